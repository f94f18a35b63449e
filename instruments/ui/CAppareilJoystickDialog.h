// "Joystick": four arrows turning the instrument at the slider's speed.
#pragma once

#include "instruments/CAppareil.h"
#include "ui/GModalDialog.h"

class CAppareilJoystickDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 695;
    enum : int {
        kSliderId = 2534,
        kUpId = 32919,
        kRightId = 32923,
        kDownId = 32925,
        kLeftId = 32928,
        kHorizontalId = 32930,
        kStopId = 32922,
        kLightId = 6502,
        kSearchId = 6508,
    };
    static constexpr int kExtraArrowIds[] = {32918, 32920, 32924, 32926};

    explicit CAppareilJoystickDialog(CAppareil& driver, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    int Speed() const;

protected:
    bool OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool ArrowOfKey(int key, CAppareil::XArrow& arrow) const;
    void OnArrow(CAppareil::XArrow arrow);
    CAppareil& m_driver;
};
