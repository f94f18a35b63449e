#include "entities/XBandedDrawing.h"

#include "entities/InsertTransform.h"
#include "entities/XEntity.h"
#include "entities/XPainterDevice.h"
#include "entities/XPlanView.h"
#include "platform/drawing/PictureBands.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Fewer rows than these are drawn by the one thread.
constexpr int kLeastRows = 256;
// Pixels about an entity's box that its pen or its pixels' rounding reach.
constexpr float kReach = 3;
// Rows drawn about a band, where its picture's edges may cut the entities
// otherwise than the whole picture's would.
constexpr int kMargin = 8;

} // namespace

bool DrawEntitiesInBands(QImage& picture, const XPlanView& view, std::size_t count,
                         const std::function<XEntity&(std::size_t)>& at) {
    using namespace platform::drawing;
    const int height = picture.height();
    const int threads = BandThreads();
    if (threads < 2 || height < kLeastRows || count == 0 || count > (1u << 30) || !XPlanView::PlainOf(view))
        return false;
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const XPlanView::Frame frame = view.PlanFrame();
    if (!(frame.scale > 0) || !std::isfinite(frame.scale)) return false;

    // The rows of each entity's box, worked out on every core: reading the
    // entities is most of it.
    std::vector<float> rows(2 * count);
    DrawInBands(0, static_cast<int>(count), 1024, [&](int first, int last) {
        for (int i = first; i < last; ++i) {
            const XEntityExtents& e = at(static_cast<std::size_t>(i)).GetExtents();
            const double top = frame.height - (std::max(e.ymin, e.ymax) - frame.originY) / frame.scale;
            const double bottom = frame.height - (std::min(e.ymin, e.ymax) - frame.originY) / frame.scale;
            const bool known = std::isfinite(top) && std::isfinite(bottom);
            rows[2 * i] = known ? static_cast<float>(std::max(top, -1e9)) - kReach : -1e9f;
            rows[2 * i + 1] = known ? static_cast<float>(std::min(bottom, 1e9)) + kReach : 1e9f;
        }
    });
    // One band a thread: a thinner band draws more of its entities twice,
    // those across its edges.
    const int bandRows = std::max(2 * kMargin + 2, (height + threads - 1) / threads);
    const int bands = (height + bandRows - 1) / bandRows;
    if (bands < 2) return false;

    // Each band's entities, in the list's order: a band then reads only its
    // own, not the whole list's boxes, which cost as much as drawing them.
    std::vector<std::vector<std::uint32_t>> ofBand(static_cast<std::size_t>(bands));
    for (auto& own : ofBand)
        own.reserve(2 * count / static_cast<std::size_t>(bands) + 16);
    for (std::size_t i = 0; i < count; ++i) {
        const float top = rows[2 * i], bottom = rows[2 * i + 1];
        if (bottom < -kMargin || top >= height + kMargin) continue;
        const int first = std::max(0, static_cast<int>(std::floor((top - kMargin) / bandRows)) - 1);
        const int last = std::min(bands - 1, static_cast<int>(std::floor((bottom + kMargin) / bandRows)));
        for (int band = first; band <= last; ++band) {
            const int from = std::max(0, band * bandRows - kMargin),
                      to = std::min(height, (band + 1) * bandRows + kMargin);
            if (bottom >= from && top < to)
                ofBand[static_cast<std::size_t>(band)].push_back(static_cast<std::uint32_t>(i));
        }
    }

    const PictureRows pixels(picture);
    const InsertTransform placing = InsertTransform::Current();
    const auto drawBand = [&](int band) {
        const int top = band * bandRows, bottom = std::min(height, top + bandRows);
        const int from = std::max(0, top - kMargin), to = std::min(height, bottom + kMargin);
        // The band's rows and a margin about them, as the picture holds them:
        // what the band draws near the edges of its own picture stays in the
        // margin, which is not put back.
        const QImage rowsOf = pixels.Rows(from, to);
        const qsizetype line = static_cast<qsizetype>(picture.width()) * 4;
        thread_local std::vector<uchar> store;
        store.resize(static_cast<std::size_t>(line) * static_cast<std::size_t>(to - from));
        for (int y = 0; y < to - from; ++y)
            std::memcpy(store.data() + y * line, rowsOf.constScanLine(y), static_cast<std::size_t>(line));
        {
            QImage own(store.data(), picture.width(), to - from, line, picture.format());
            QPainter painter(&own);
            XPainterDevice device(painter);
            const XPainterDevice::Held held(device);
            // The band's view: the picture's, its rows counted from the margin.
            XPlanView bandView(frame.originX, frame.originY, frame.scale, picture.width(),
                               static_cast<int>(frame.height) - from);
            bandView.ClipAs(view);
            InsertTransformScope scope;
            InsertTransform::Current() = placing;
            // An entity across two bands is drawn by both at once.
            const XEntity::PensOfThisThread pens;
            // A band's entities lie apart in memory, and the list is far
            // larger than the core's cache: their places are read first, all
            // at once, then those a few places ahead are asked for while one
            // is drawn.
            const std::vector<std::uint32_t>& drawn = ofBand[static_cast<std::size_t>(band)];
            std::vector<XEntity*> entities(drawn.size());
            for (std::size_t n = 0; n < drawn.size(); ++n)
                entities[n] = &at(drawn[n]);
            constexpr std::size_t kAhead = 6;
            for (std::size_t n = 0; n < entities.size(); ++n) {
                if (n + kAhead < entities.size()) {
                    const char* ahead = reinterpret_cast<const char*>(entities[n + kAhead]);
                    for (std::size_t offset = 0; offset < sizeof(XEntity); offset += 64)
                        __builtin_prefetch(ahead + offset);
                }
                entities[n]->Draw(device, bandView, true);
            }
        }
        QImage out = pixels.Rows(top, bottom);
        for (int y = 0; y < bottom - top; ++y)
            std::memcpy(out.scanLine(y), store.data() + (y + top - from) * line,
                        static_cast<std::size_t>(line));
    };
    DrawInBands(0, bands, 1, [&](int first, int last) {
        for (int j = first; j < last; ++j)
            drawBand(j);
    });
    return true;
}
