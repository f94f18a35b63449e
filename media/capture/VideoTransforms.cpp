#include "media/capture/VideoTransforms.h"

#include "media/capture/XMediaGstreamer.h"
#include "settings/XMessageHook.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

QImage::Format QtFormat(VideoPixelFormat pixel) {
    switch (pixel) {
    case VideoPixelFormat::kRgb555:
        return QImage::Format_RGB555;
    case VideoPixelFormat::kRgb565:
        return QImage::Format_RGB16;
    case VideoPixelFormat::kRgb24:
        return QImage::Format_BGR888; // bytes B, G, R
    case VideoPixelFormat::kRgb32:
        return QImage::Format_RGB32; // bytes B, G, R, x
    default:
        return QImage::Format_Invalid;
    }
}

int BytesPerPixel(VideoPixelFormat pixel) {
    switch (pixel) {
    case VideoPixelFormat::kRgb555:
    case VideoPixelFormat::kRgb565:
        return 2;
    case VideoPixelFormat::kRgb24:
        return 3;
    case VideoPixelFormat::kRgb32:
        return 4;
    default:
        return 0;
    }
}

// The frame's buffer seen as a picture, or a null one when the buffer is too
// short for the format.
QImage Wrap(std::uint8_t* data, std::size_t length, const VideoFrameFormat& f) {
    const QImage::Format format = QtFormat(f.pixel);
    if (!data || format == QImage::Format_Invalid || f.width <= 0 || f.height <= 0 ||
        length < std::size_t(f.stride) * std::size_t(f.height))
        return QImage();
    QImage image(data, f.width, f.height, f.stride, format);
    // Point sizes are read at 96 dots per inch, as on the screen.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
}

// Clears the frame to black and draws the source through the transform.
void Redraw(QImage& target, const QImage& source, const QTransform& world) {
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(target.rect(), Qt::black);
    painter.setWorldTransform(world);
    painter.drawImage(0, 0, source);
}

// GDI+ rotate-flip types 1 to 4 and 6 on a whole frame: quarter turns are
// scaled by W'/H' and drawn at the left edge, the rest of the frame black.
void RotateFlip(QImage& frame, int type) {
    const int w = frame.width(), h = frame.height();
    if (type == 2 || type == 4 || type == 6) {
        // Same size, drawn unscaled over the whole frame: a plain copy.
        const QImage turned = frame.mirrored(type != 6, type != 4);
        const int bytes = std::min<int>(turned.bytesPerLine(), frame.bytesPerLine());
        for (int y = 0; y < h; ++y)
            std::memcpy(frame.scanLine(y), turned.constScanLine(y), std::size_t(bytes));
        return;
    }
    if (type != 1 && type != 3) return;
    // The turn and the scale in one drawing: a quarter turn clockwise takes
    // (x, y) to (h - y, x), the other one to (y, w - x).
    const QTransform turn = type == 1 ? QTransform(0, 1, -1, 0, h, 0) : QTransform(0, -1, 1, 0, 0, w);
    const double s = double(h) / double(w); // W' / H' of the turned picture
    Redraw(frame, frame.copy(), turn * QTransform::fromScale(float(s), float(s)));
}

} // namespace

std::int32_t VideoRowStride(std::int32_t width, VideoPixelFormat pixel) {
    return (width * BytesPerPixel(pixel) + 3) & ~3;
}

bool XVideoTransform::CheckInputType(const std::string& capsText) {
    std::string missing;
    XMediaGstreamer* gst = MediaGstreamer(missing);
    return gst && gst->IsFilterInput(capsText);
}

bool XVideoTransform::SetMediaType(const VideoFrameFormat& format) {
    if (QtFormat(format.pixel) == QImage::Format_Invalid) return false;
    std::lock_guard lock(m_lock);
    m_format = format;
    if (m_format.stride <= 0) m_format.stride = VideoRowStride(format.width, format.pixel);
    return true;
}

bool ZoomTransform::SetPosition(std::int32_t x, std::int32_t y) {
    const double z = m_dFactor.load();
    const auto px = static_cast<std::int32_t>(x * (z - 1)), py = static_cast<std::int32_t>(y * (z - 1));
    std::lock_guard lock(m_lock); // the frame size is the streaming thread's
    if (px > m_format.width || px < 0 || py > m_format.height || py < 0) return false;
    m_nX.store(px);
    m_nY.store(py);
    return true;
}

void ZoomTransform::GetPosition(std::int32_t& x, std::int32_t& y) const {
    const double z = m_dFactor.load();
    if (z == 1.0) { // no enlarged area, no position
        x = y = 0;
        return;
    }
    x = static_cast<std::int32_t>(m_nX.load() / (z - 1));
    y = static_cast<std::int32_t>(m_nY.load() / (z - 1));
}

void ZoomTransform::SetZoom(double factor) {
    if (!(factor >= 1.0)) factor = 1.0; // NaN too
    m_dFactor.store(factor > 8.0 ? 8.0 : factor);
}

void ZoomTransform::Translation(std::int32_t w, std::int32_t h, double z, std::int32_t& tx,
                                std::int32_t& ty) {
    tx = -(static_cast<std::int32_t>(w - w / z) / 2);
    ty = -(static_cast<std::int32_t>(h - h / z) / 2);
}

void ZoomTransform::Transform(std::uint8_t* data, std::size_t length) {
    std::lock_guard lock(m_lock);
    const double z = m_dFactor.load();
    if (z == 1.0) return; // the identity: nothing would change
    QImage frame = Wrap(data, length, m_format);
    if (frame.isNull()) return;
    std::int32_t tx, ty;
    Translation(m_format.width, m_format.height, z, tx, ty);
    QTransform world;
    world.scale(z, z);
    world.translate(tx, ty);
    Redraw(frame, frame.copy(), world);
}

void OrientationTransform::Transform(std::uint8_t* data, std::size_t length) {
    std::lock_guard lock(m_lock);
    const std::int32_t mode = m_nMode.load();
    if (mode < 1 || mode > 7) return;
    QImage frame = Wrap(data, length, m_format);
    if (frame.isNull()) return;
    switch (mode) {
    case 5:
        RotateFlip(frame, 1);
        RotateFlip(frame, 4);
        break;
    case 7:
        RotateFlip(frame, 1);
        RotateFlip(frame, 6);
        break;
    default:
        RotateFlip(frame, mode);
        break;
    }
}

void TextOverlayTransform::AddText(const std::string& text, std::uint32_t id, std::int32_t x, std::int32_t y,
                                   std::int32_t width, std::int32_t height, std::uint32_t colour,
                                   float size) {
    OverlayText record;
    record.text = CutToChars(text, OverlayText::kMaxChars);
    record.x = float(x);
    record.y = float(y);
    record.width = float(width);
    record.height = float(height);
    record.argb = 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    record.size = size;
    std::lock_guard lock(m_lock);
    m_texts[id] = std::move(record);
}

void TextOverlayTransform::ClearTexts() {
    std::lock_guard lock(m_lock);
    m_texts.clear();
}

void TextOverlayTransform::RemoveText(std::uint32_t id) {
    std::lock_guard lock(m_lock);
    m_texts.erase(id);
}

std::map<std::uint32_t, OverlayText> TextOverlayTransform::GetTexts() {
    std::lock_guard lock(m_lock);
    return m_texts;
}

void TextOverlayTransform::Transform(std::uint8_t* data, std::size_t length) {
    std::lock_guard lock(m_lock);
    if (m_texts.empty()) return;
    QImage frame = Wrap(data, length, m_format);
    if (frame.isNull()) return;
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const auto& entry : m_texts) {
        const OverlayText& t = entry.second;
        QFont font(QStringLiteral("Arial"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSizeF(t.size > 0 ? t.size : 1.0);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(t.argb));
        painter.drawText(QRectF(t.x, t.y, t.width, t.height), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         QString::fromStdString(t.text));
    }
}

GstElement* MakeVideoTransformElement(XVideoTransform* filter, const char* name) {
    std::string missing;
    XMediaGstreamer* gst = MediaGstreamer(missing);
    return gst ? gst->MakeFilterElement(filter, name) : nullptr;
}
