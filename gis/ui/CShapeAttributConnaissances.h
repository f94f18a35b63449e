// One field description of a GIS table: name, type, width, precision,
// description, default and the four ways it is filled and exported. OK
// refuses a name with a blank and a width that is not above 0.
#pragma once

#include "ui/GDialog.h"

class CShapeAttributeDesc;

class CShapeAttributConnaissances : public GDialog {
public:
    static constexpr unsigned kTemplateId = 9269;
    enum Control : int {
        kType = 4375,
        kName = 4376,
        kWidth = 4377,
        kDecimals = 4378,
        kDescription = 11110,
        kDefault = 4379,
        kLastEntry = 4380,
        kMandatory = 11250,
        kWorkOnly = 11294,
        kExportedIfFilled = 11281,
    };

    explicit CShapeAttributConnaissances(CShapeAttributeDesc& field, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CShapeAttributeDesc& m_field;
};

// Runs the dialog on the field; true on OK. The field grids' editor.
bool EditShapeField(CShapeAttributeDesc& field, QWidget* parent);
