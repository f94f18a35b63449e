#include "ui/controls/BtnMesure.h"

#include "ui/controls/CustomControls.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

void BtnMesure::SetPicture(unsigned baseId, std::uint32_t) {
    update();
    LoadImage(baseId, 0, 1.0f);
}

void BtnMesure::paintEvent(QPaintEvent*) {
    // The picture is loaded once the button has its size; it is not reloaded on later sizes.
    if (m_face.isNull() && BaseId() != 0 && width() > 2) LoadImage(BaseId(), 0, 1.0f);
    QPainter p(this);
    PaintFace(p);
    if (m_state == 0) return;
    const int W = width(), H = height();
    const double u = W / 80.0;
    const QColor frame = m_state == 1   ? QColor(Qt::red)
                         : m_state == 2 ? QColor(0, 0xFF, 0xFF)
                                        : QColor(Qt::green);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(frame, 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(2, 2), QPoint(W - 2, H - 2)));
    p.setPen(QPen(Qt::black, 1));
    const QPointF c(W / 2, H / 2);
    for (double r : {23 * u, 46 * u / 3, 23 * u / 3})
        p.drawEllipse(c, r, r);
    p.drawLine(QPointF(c.x() - 23 * u, c.y()), QPointF(c.x() + 23 * u, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - 23 * u), QPointF(c.x(), c.y() + 23 * u));

    const double a = m_first / 100.0 * M_PI / 180.0, b = m_second / 100.0 * M_PI / 180.0;
    const double S = m_lengthFactor / 1000.0, T = m_tolerance / 1000.0;
    const int r = static_cast<int>(8 * u);
    int pp = static_cast<int>(std::trunc(a * S / 0.005 + W / 2));
    int q = static_cast<int>(std::trunc(b * S / 0.005 + H / 2));
    pp = std::min(std::max(pp, r), W - r);
    q = std::min(std::max(q, r), H - r);
    bool green = true;
    if (MeasuringModeValue() == 0 || m_state == 1)
        green = T > std::sqrt((a * S) * (a * S) + (b * S) * (b * S));
    p.setBrush(green ? Qt::green : Qt::red);
    // The first tilt places the ball vertically, the second horizontally.
    p.drawEllipse(QRect(QPoint(q - r, pp - r), QPoint(q + r, pp + r)));
}
