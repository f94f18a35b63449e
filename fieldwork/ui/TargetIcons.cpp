#include "fieldwork/ui/TargetIcons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

#include <cmath>

namespace {

constexpr int kSide = 32;
const QColor kGlass(250, 200, 40), kRim(70, 70, 70), kLaser(220, 30, 30);

// A round prism seen from the front: its rim and the three facet edges.
void Prism(QPainter& p, QPointF c, double r) {
    p.setPen(QPen(kRim, r > 6 ? 2 : 1));
    p.setBrush(kGlass);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(kRim.lighter(160), 1));
    for (int k = 0; k < 3; ++k) {
        const double a = M_PI / 2 + k * 2 * M_PI / 3;
        p.drawLine(c, c + QPointF(std::cos(a) * r, -std::sin(a) * r));
    }
}

// Prisms set round a ring, as the all-round reflectors are.
void Ring(QPainter& p, double r, int count, double prism) {
    const QPointF c(kSide / 2.0, kSide / 2.0);
    for (int k = 0; k < count; ++k) {
        const double a = k * 2 * M_PI / count;
        Prism(p, c + QPointF(std::cos(a) * r, std::sin(a) * r), prism);
    }
}

void Led(QPainter& p, QPointF c, QColor colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(c, 3, 3);
}

void Draw(QPainter& p, int type) {
    const QPointF c(kSide / 2.0, kSide / 2.0);
    switch (type) {
    case 0: // no reflector: the beam and its spot
        p.setPen(QPen(kLaser, 2));
        p.drawLine(QPointF(2, 30), c);
        p.setBrush(kLaser);
        p.drawEllipse(c, 4, 4);
        p.setPen(QPen(kLaser, 1));
        for (int k = 0; k < 8; ++k) {
            const double a = k * M_PI / 4;
            p.drawLine(c + QPointF(std::cos(a) * 7, std::sin(a) * 7),
                       c + QPointF(std::cos(a) * 12, std::sin(a) * 12));
        }
        break;
    case 1: // prism
        Prism(p, c, 13);
        break;
    case 2: // active all-round target: its light on top
        Ring(p, 10, 6, 5);
        Led(p, c, QColor(40, 190, 60));
        break;
    case 3: // passive all-round target
        Ring(p, 10, 6, 5);
        break;
    case 4: // identified prism: the prism and its code light
        Prism(p, c, 11);
        Led(p, QPointF(26, 5), QColor(40, 120, 220));
        break;
    case 5: // passive target of the tracking kind: two rings
        Ring(p, 11, 8, 4);
        Prism(p, c, 5);
        break;
    case 6: { // reflective sheet
        p.setPen(QPen(kRim, 1));
        p.setBrush(Qt::white);
        const QRectF sheet(5, 5, 22, 22);
        p.drawRect(sheet);
        p.setBrush(Qt::black);
        p.drawPie(sheet.adjusted(3, 3, -3, -3), 0, 90 * 16);
        p.drawPie(sheet.adjusted(3, 3, -3, -3), 180 * 16, 90 * 16);
        break;
    }
    case 7: // mini all-round target
        Ring(p, 6, 6, 3.5);
        break;
    default:
        break;
    }
}

} // namespace

QIcon TargetIcon(int type) {
    if (type < 0 || type >= kTargetIconCount) {
        QStyle* style = QApplication::style();
        return style ? style->standardIcon(QStyle::SP_MessageBoxQuestion) : QIcon();
    }
    QPixmap image(kSide, kSide);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        Draw(p, type);
    }
    return QIcon(image);
}
