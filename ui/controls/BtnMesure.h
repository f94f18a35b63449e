// The measure button: a picture button that also shows the instrument's tilt
// as a target with a ball, framed by the state of the measure.
#pragma once

#include "ui/controls/VexaButton.h"

class BtnMesure : public VexaButton {
public:
    explicit BtnMesure(QWidget* parent) : VexaButton(parent, true) {}

    void SetPicture(unsigned baseId, std::uint32_t overlay = 0) override;
    void SetPushed(bool) override {}

    // Degrees times 100 and factors times 1000, truncated, as stored.
    int m_state = 0;
    long m_first = 0, m_second = 0;
    long m_lengthFactor = 0, m_tolerance = 0;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override {}
};
