#include "platform/drawing/GsEntityPainter.h"

#include <cmath>

namespace platform::drawing {

using namespace gs;

namespace {
// On the plan, a point's height takes no part in where it shows.
GsView::Matrix4d ToScreen(const GsView::Matrix4d& m, bool planOnly) {
    GsView::Matrix4d toScreen = m;
    if (planOnly) toScreen.col(2).setZero();
    return toScreen;
}
} // namespace

void GsDevice::PaintEntities(QPainter& painter, EntityList& list, const GsView& view, const QRect& clip,
                             bool strip, bool background) {
    GsEntityPainter(*this, painter, list, view, clip, strip, background).Paint();
}

GsDevice::Batches& GsEntityPainter::BatchesOf(GsDevice& device) {
    if (!device.m_batches) device.m_batches = std::make_unique<Batches>();
    return *device.m_batches;
}

GsEntityPainter::GsEntityPainter(GsDevice& device, QPainter& painter, GsDevice::EntityList& list,
                                 const GsView& view, const QRect& clip, bool strip, bool background)
    : device(device), painter(painter), list(list), view(view), clip(clip), strip(strip),
      background(background), m(view.WorldToDeviceMatrix()), k(view.PixelsPerUnit()),
      viewing(view.ViewingMatrix()),
      plan(std::abs(std::abs(viewing(2, 2)) - 1) < 1e-12 && !view.IsPerspective()),
      toScreen(ToScreen(m, device.m_planOnly)), screen(view, toScreen), m00(toScreen(0, 0)),
      m01(toScreen(0, 1)), m02(toScreen(0, 2)), m03(toScreen(0, 3)), m10(toScreen(1, 0)), m11(toScreen(1, 1)),
      m12(toScreen(1, 2)), m13(toScreen(1, 3)), batches(BatchesOf(device)), lines(batches.lines),
      highlightLines(batches.highlightLines), points(batches.points),
      texts(batches.texts), toGrid{m00, m01, m02, m03, m10, m11, m12, m13}, placed(batches.placed) {
    if (plan) {
        const GsView::Matrix4d inv = m.inverse();
        const Point3d a = GsView::Transform(inv, Point3d(clip.left() - 1, clip.top() - 1, 0));
        const Point3d b = GsView::Transform(inv, Point3d(clip.right() + 2, clip.bottom() + 2, 0));
        cull[0] = std::min(a.x(), b.x());
        cull[1] = std::min(a.y(), b.y());
        cull[2] = std::max(a.x(), b.x());
        cull[3] = std::max(a.y(), b.y());
    }
    device.m_layerColors.clear();
    device.m_layerWeights.clear();
    batches.Clear();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A whole picture drawn in bands on the machine's cores: what makes it
    // so is known before the walk, so that the walk can leave the chains of
    // points to the bands. Their rows are told by their entity's box where a
    // point's height takes no part in its row.
    chainsInBands = plan && m12 == 0 && CanRasterDirectly(painter) &&
                    BandsFor(clip.intersected(static_cast<QImage*>(painter.device())->rect()));
}

void GsEntityPainter::Paint() {
    if (background) {
        // The background written by the bands as they draw their lines, when
        // nothing is painted before them: one pass over the picture's
        // memory, each band's rows by the core that then draws them, rather
        // than a pass of its own.
        fillInBands = chainsInBands && list.drawnEdits == device.m_cacheEdits && !list.drawnBeforeLines &&
                      device.FillsInBands(painter, clip);
        if (!fillInBands && !device.FillInBands(painter, clip))
            painter.fillRect(clip, ToQColor(device.m_background));
    }
    Walk();
    PaintPictures();
    painter.setBrush(Qt::NoBrush);
    picture = CanRasterDirectly(painter) ? static_cast<QImage*>(painter.device()) : nullptr;
    area = picture ? clip.intersected(picture->rect()) : QRect();
    antialiased = painter.testRenderHint(QPainter::TextAntialiasing);
    // The font is looked at again at each paint, the application's may have
    // changed.
    batches.foundKind = -1;
    batches.turnedFace.clear();
    // Taken before any band reads it.
    TakeTurnedFace();
    PlaceTexts();
    PaintLines();
    PaintPenBatches();
    PaintTexts();
    device.m_stats.primitivesPainted += painted;
}

bool GsEntityPainter::BandsFor(const QRect& area) const {
    return CanRasterDirectly(painter) && area.height() >= kLeastBandedRows &&
           area.width() >= kLeastBandedRows && BandThreads() > 1 && device.Property("DrawInBands");
}

GsDevice::Batches::BandRows GsEntityPainter::BandRowsOf(const QRect& area) {
    Batches::BandRows bands;
    bands.top = area.top(), bands.lowest = area.bottom();
    bands.rows = std::max(32, (area.height() + BandThreads() - 1) / BandThreads());
    bands.count = (area.height() + bands.rows - 1) / bands.rows;
    return bands;
}

} // namespace platform::drawing
