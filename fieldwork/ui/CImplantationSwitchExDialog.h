// What to stake out: dialog 447 on entering stake-out, dialog 8503 when a
// line or a polyline is designated without saying how. Every button ends
// the dialog with its own id; a description button answers as its button.
#pragma once

#include "ui/GModalDialog.h"

class CKestDoc;

class CImplantationSwitchExDialog : public GModalDialog {
public:
    static constexpr unsigned kEntryTemplateId = 447;
    static constexpr unsigned kLineTemplateId = 8503;

    // With a document, the choices the drawing cannot serve are hidden: the
    // terrain model without a surface, the segment choices without polylines
    // or lines.
    explicit CImplantationSwitchExDialog(unsigned templateId, QWidget* parent = nullptr,
                                         const CKestDoc* doc = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;

private:
    const CKestDoc* m_pDoc = nullptr;
};
