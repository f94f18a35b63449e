// The layers of the library drawing: the list of the document's layers and
// a work copy of the selected one (name, line type, colour, active), which
// OK writes back; a layer may be created or deleted.
#pragma once

#include "ui/GDialog.h"

#include <cstdint>
#include <string>

class XDocDrawing;

class CDXFPlanDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 556;
    enum Control : int {
        kList = 1143,
        kName = 1393,
        kLineType = 1390,
        kColor = 1392,
        kActive = 1144,
        kDelete = 23,
        kCreate = 22
    };

    CDXFPlanDialog(XDocDrawing* doc, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // The selected layer into the work copy (a name not found clears it).
    void OnSelectLayer();
    void OnDelete();
    // A new layer through the document's own layer creation, its name the
    // one typed when no layer has it; the new layer is then selected.
    void OnCreate();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillList(int select);

    XDocDrawing* m_pDoc;
    std::string m_strName, m_strLineType;
    std::int16_t m_nColor = 0;
    std::int16_t m_nActive = 1;
};
