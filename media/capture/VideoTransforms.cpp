#include "media/capture/VideoTransforms.h"

#include "settings/XMessageHook.h"

#include <gst/base/gstbasetransform.h>
#include <gst/gst.h>
#include <gst/video/video.h>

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
    GstCaps* caps = gst_caps_from_string(capsText.c_str());
    if (!caps) return false;
    GstVideoInfo info;
    bool ok = gst_caps_get_size(caps) >= 1 &&
              std::strcmp(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "video/x-raw") == 0 &&
              gst_video_info_from_caps(&info, caps);
    if (ok) {
        const GstVideoFormat f = GST_VIDEO_INFO_FORMAT(&info);
        ok = f == GST_VIDEO_FORMAT_RGB15 || f == GST_VIDEO_FORMAT_RGB16 || f == GST_VIDEO_FORMAT_BGR ||
             f == GST_VIDEO_FORMAT_BGRx;
    }
    gst_caps_unref(caps);
    return ok;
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

// The GStreamer side: one in-place element type whose instances each run one
// of the filters above.
namespace {

struct KstVideoFilter {
    GstBaseTransform parent;
    XVideoTransform* filter;
};
struct KstVideoFilterClass {
    GstBaseTransformClass parent_class;
};

GType kst_video_filter_get_type();
G_DEFINE_TYPE(KstVideoFilter, kst_video_filter, GST_TYPE_BASE_TRANSFORM)

gboolean FilterSetCaps(GstBaseTransform* base, GstCaps* in, GstCaps*) {
    auto* self = reinterpret_cast<KstVideoFilter*>(base);
    GstVideoInfo info;
    if (!self->filter || !gst_video_info_from_caps(&info, in)) return FALSE;
    VideoFrameFormat format;
    format.width = GST_VIDEO_INFO_WIDTH(&info);
    format.height = GST_VIDEO_INFO_HEIGHT(&info);
    format.stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    format.rateNumerator = GST_VIDEO_INFO_FPS_N(&info);
    format.rateDenominator = GST_VIDEO_INFO_FPS_D(&info);
    switch (GST_VIDEO_INFO_FORMAT(&info)) {
    case GST_VIDEO_FORMAT_RGB15:
        format.pixel = VideoPixelFormat::kRgb555;
        break;
    case GST_VIDEO_FORMAT_RGB16:
        format.pixel = VideoPixelFormat::kRgb565;
        break;
    case GST_VIDEO_FORMAT_BGR:
        format.pixel = VideoPixelFormat::kRgb24;
        break;
    case GST_VIDEO_FORMAT_BGRx:
        format.pixel = VideoPixelFormat::kRgb32;
        break;
    default:
        return FALSE;
    }
    return self->filter->SetMediaType(format);
}

GstFlowReturn FilterTransformIp(GstBaseTransform* base, GstBuffer* buffer) {
    auto* self = reinterpret_cast<KstVideoFilter*>(base);
    if (!self->filter) return GST_FLOW_OK;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READWRITE)) return GST_FLOW_ERROR;
    self->filter->Transform(map.data, map.size);
    gst_buffer_unmap(buffer, &map);
    return GST_FLOW_OK;
}

void kst_video_filter_class_init(KstVideoFilterClass* klass) {
    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    GstCaps* caps =
        gst_caps_from_string("video/x-raw, format=(string){ RGB15, RGB16, BGR, BGRx }, "
                             "width=(int)[1,max], height=(int)[1,max], framerate=(fraction)[0/1,max]");
    gst_element_class_add_pad_template(element,
                                       gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, caps));
    gst_element_class_add_pad_template(element,
                                       gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, caps));
    gst_caps_unref(caps);
    gst_element_class_set_static_metadata(element, "Kestrane video filter", "Filter/Effect/Video",
                                          "Zoom, orientation or title texts on each frame", "Kestrane");
    GstBaseTransformClass* transform = GST_BASE_TRANSFORM_CLASS(klass);
    transform->set_caps = FilterSetCaps;
    transform->transform_ip = FilterTransformIp;
    transform->passthrough_on_same_caps = FALSE;
}

void kst_video_filter_init(KstVideoFilter* self) {
    self->filter = nullptr;
    gst_base_transform_set_in_place(GST_BASE_TRANSFORM(self), TRUE);
}

} // namespace

void RegisterVideoTransforms() {
    // Statically, without a plugin file: only the program makes these.
    gst_element_register(nullptr, "kstvideofilter", GST_RANK_NONE, kst_video_filter_get_type());
}

GstElement* MakeVideoTransformElement(XVideoTransform* filter, const char* name) {
    auto* element =
        static_cast<GstElement*>(g_object_new(kst_video_filter_get_type(), "name", name, nullptr));
    reinterpret_cast<KstVideoFilter*>(element)->filter = filter;
    return element;
}
