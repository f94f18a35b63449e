// One field description of a GIS table: name, type, width, precision,
// description, default and the four ways it is filled and exported. OK
// refuses a name with a blank and a width that is not above 0.
//
// The default is a formula: while the dialog is open the formula editor
// lists and tries the records of a sample observation, station, code vertex,
// code object and criterion, and the site's folder record.
#pragma once

#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "compute/CStationVavo.h"
#include "entities/XEntityMesures.h"
#include "fieldbook/CVisee.h"
#include "settings/XDico.h"
#include "ui/GDialog.h"

#include <optional>

class CKestDoc;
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
        kEditDefault = 990,
        kLastEntry = 4380,
        kMandatory = 11250,
        kWorkOnly = 11294,
        kExportedIfFilled = 11281,
    };

    // Formulas of the default see the site's records when doc is given.
    explicit CShapeAttributConnaissances(CShapeAttributeDesc& field, QWidget* parent = nullptr,
                                         CKestDoc* doc = nullptr);
    ~CShapeAttributConnaissances() override;

    // Opens the default's entry aid (the formula editor).
    void OnEditDefault();
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CShapeAttributeDesc& m_field;
    std::string m_strDefault;
    CVisee m_visee;
    CStationVavo m_station;
    CCodeVertex m_vertex;
    XCode m_objet;
    XEntityMesures m_critere;
    // Declared last: the site's dictionary points at the samples above until
    // it is restored.
    std::optional<XDicoBindingScope> m_bindings;
};

// Runs the dialog on the field; true on OK. The field grids' editor.
bool EditShapeField(CShapeAttributeDesc& field, QWidget* parent, CKestDoc* doc = nullptr);
