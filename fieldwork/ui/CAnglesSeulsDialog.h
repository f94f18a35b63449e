// "Angles seuls": what becomes of a sight measured without a distance. The
// choice is written into the caller's integer: 2 fold onto the previous
// point, 1 keep the angles, 3 the height from the previous point, 0 give the
// sight up (Escape or the close box: leaving a question files nothing).
#pragma once

#include "ui/GModalDialog.h"

class CAnglesSeulsDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 381;
    enum : int { kRabattement = 1, kAnglesSeuls = 2, kElevation = 3660 };

    explicit CAnglesSeulsDialog(int& choice, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    void OnOK() override;
    void OnCancel() override;

private:
    int& m_nChoice;
};
