// The level display: a picture with a black ball placed by the owner's
// values, clamped inside the face.
#pragma once

#include "platform/gui/Controls.h"

#include <QImage>

#include <cstdint>

// What one bubble control draws; the owner keeps it and moves the ball.
struct XBubbleData {
    QWidget* window = nullptr;
    double x = 0, y = 0;
    double xMin = -1, xMax = 1;
    double yMin = -1, yMax = 1;
    std::uint8_t xOff = 0, yOff = 0;

    // Takes the bubble control of that id in dialog and has it draw from
    // this record.
    void setWindowCtrl(const QWidget* dialog, int controlId);
    void setRangeX(double minimum, double maximum) {
        xMin = minimum;
        xMax = maximum;
    }
    void setRangeY(double minimum, double maximum) {
        yMin = minimum;
        yMax = maximum;
    }
    // Keeps the ball centred along X, along Y, or both.
    void setFixed(bool fixedX, bool fixedY) {
        xOff = fixedX ? 1 : 0;
        yOff = fixedY ? 1 : 0;
    }
    void setX(double value) { x = value; }
    void setY(double value) { y = value; }
    // Repaints the control at once.
    void Paint() const;
};
using BubbleData = XBubbleData;

class BubbleCtrl : public platform::TextWidget {
public:
    explicit BubbleCtrl(QWidget* parent);
    void SetPicture(unsigned id);
    void SetData(BubbleData* data) {
        m_data = data;
        update();
    }
    // Repainted at once, without erasing, after the owner moved the ball.
    void Refresh() { repaint(); }
    // The centre of the ball in client pixels.
    QPoint BallCentre() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    void LoadImage(unsigned id);
    QImage m_picture;
    unsigned m_id = 0;
    BubbleData* m_data = nullptr;
    bool m_loading = false;
};
