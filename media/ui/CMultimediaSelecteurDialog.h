// The multimedia selector: four big buttons, photo, text note, sound note
// and exit; the dialog's result is the button chosen (exit: cancel).
#pragma once

#include "ui/GDialog.h"

class CMultimediaSelecteurDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 11320;
    explicit CMultimediaSelecteurDialog(QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
};
