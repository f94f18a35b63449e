// The sky plot of the satellites the receiver tracks: the horizon circle,
// the rings of 60 and 30 degrees of elevation, and each satellite as a
// square of its constellation's colour with its number. It paints itself
// as a flat button; DrawSkyPlot draws into any painter, an image included.
#pragma once

#include <QAbstractButton>

#include <memory>
#include <optional>
#include <vector>

class CKestDoc;
class XDocLinks;
class CSatellite;
class QPainter;

class CSatelliteLookup : public QAbstractButton {
public:
    struct Style {
        QColor background = Qt::white;
        QColor pen = Qt::black;
        int lineWidth = 1;
        // The elevation mask's circle in red, degrees; none without.
        std::optional<double> maskDegrees;
    };
    // The view's display settings: its background, its line width, white
    // lines on a dark screen (on screen only).
    static Style DisplayStyle(bool screen);

    explicit CSatelliteLookup(CKestDoc* doc, QWidget* parent = nullptr);
    // rect's upper left corner is 0,0.
    static void DrawSkyPlot(QPainter& painter, const QRect& rect,
                            const std::vector<std::unique_ptr<CSatellite>>& satellites, const Style& style);
    // The mark's centre of a satellite in a rectangle of w by h.
    static QPointF MarkCentre(int w, int h, int azimuthDeg, int elevationDeg);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    XDocLinks* m_pLinks;
};
