// What to stake out: dialog 447 on entering stake-out, dialog 8503 when a
// line or a polyline is designated without saying how. Every button ends
// the dialog with its own id; a description button answers as its button.
#pragma once

#include "ui/GModalDialog.h"

class CImplantationSwitchExDialog : public GModalDialog {
public:
    static constexpr unsigned kEntryTemplateId = 447;
    static constexpr unsigned kLineTemplateId = 8503;

    explicit CImplantationSwitchExDialog(unsigned templateId, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
};
