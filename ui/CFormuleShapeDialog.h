// The metadata-access dialog of the formula editor: a GIS table, one of its
// fields, an order and an optional sort field, written as the "SHAPE."
// reference that formulas read.
#pragma once

#include "ui/CFormuleDialog.h"

#include "ui/GDialog.h"

#include <string>

class CFormuleShapeDialog : public GDialog {
public:
    static constexpr int kTemplateId = 9257;
    enum Control : int {
        kTable = 1443,
        kField = 4624,
        kSortField = 11122,
        kOrder = 11108,
        kLastNode = 11120,
        kDescending = 4547,
    };

    // result receives the reference on OK; order is the first order shown.
    CFormuleShapeDialog(const XFormulaEditorSources& sources, std::string& result, int order = 1,
                        QWidget* parent = nullptr);

    // Fills the field and sort-field lists for the chosen table.
    void FillFields();

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    const XFormulaEditorSources& m_sources;
    std::string& m_strResult;
    int m_nOrder;
};
