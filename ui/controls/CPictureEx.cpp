#include "ui/controls/CPictureEx.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMetaObject>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

// No picture of the control is larger than that; a file claiming more
// (a GIF screen can say 65,535 a side in four bytes) is refused before
// anything is allocated.
constexpr std::int64_t kMaxPixels = 16 * 1024 * 1024;
constexpr qint64 kMaxFileBytes = qint64(1) << 30;
// What the decoded frames of one animation may hold together.
constexpr std::int64_t kMaxFramePixels = 64 * 1024 * 1024;

std::uint16_t Le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::size_t ColourTableBytes(std::uint8_t packed) {
    return (packed & 0x80) ? 3 * (std::size_t(1) << ((packed & 7) + 1)) : 0;
}

// The end of a sub-block chain starting at p, or none when it reaches past
// the data.
std::optional<std::size_t> SkipSubBlocks(const std::uint8_t* data, std::size_t size, std::size_t p) {
    for (;;) {
        if (p >= size) return std::nullopt;
        const std::size_t length = data[p];
        p += length + 1;
        if (length == 0) return p;
    }
}

bool Fits(std::int64_t w, std::int64_t h) {
    return w > 0 && h > 0 && w * h <= kMaxPixels;
}

} // namespace

std::optional<GifLayout> WalkGif(const std::uint8_t* data, std::size_t size) {
    if (size < 13 || std::memcmp(data, "GIF", 3) != 0) return std::nullopt;
    GifLayout layout;
    layout.screen = QSize(Le16(data + 6), Le16(data + 8));
    layout.headerEnd = 13 + ColourTableBytes(data[10]);
    std::size_t p = layout.headerEnd;
    std::optional<GifFrameSpan> control;
    while (p < size) {
        const std::uint8_t kind = data[p];
        if (kind == 0x3B) break;
        if (kind == 0x21) {
            if (p + 2 > size) break;
            const std::uint8_t label = data[p + 1];
            if (label == 0xF9) {
                if (p + 8 > size) break;
                GifFrameSpan span;
                span.begin = p;
                span.delay = Le16(data + p + 4);
                span.disposal = (data[p + 3] >> 2) & 7;
                control = span;
                p += 8;
            } else if (label == 0xFF || label == 0xFE || label == 0x01) {
                const std::size_t fixed = label == 0xFF ? 14 : label == 0xFE ? 2 : 15;
                if (p + fixed > size) break;
                const auto next = SkipSubBlocks(data, size, p + fixed);
                if (!next) break;
                if (label == 0x01) {
                    // A plain-text block counts as a frame, as its image would.
                    GifFrameSpan span = control.value_or(GifFrameSpan{});
                    if (!control) span.begin = p;
                    span.end = *next;
                    span.text = true;
                    layout.frames.push_back(span);
                    control.reset();
                }
                p = *next;
            } else {
                break;
            }
        } else if (kind == 0x2C) {
            if (p + 11 > size) break;
            const std::size_t table = ColourTableBytes(data[p + 9]);
            if (p + 11 + table > size) break;
            const auto next = SkipSubBlocks(data, size, p + 11 + table);
            if (!next) break;
            GifFrameSpan span = control.value_or(GifFrameSpan{});
            if (!control) span.begin = p;
            span.end = *next;
            span.offset = QPoint(Le16(data + p + 1), Le16(data + p + 3));
            span.size = QSize(Le16(data + p + 5), Le16(data + p + 7));
            layout.frames.push_back(span);
            control.reset();
            p = *next;
        } else {
            break;
        }
    }
    return layout;
}

std::string FrameGif(const std::uint8_t* data, const GifLayout& layout, const GifFrameSpan& frame) {
    std::string out(reinterpret_cast<const char*>(data), layout.headerEnd);
    out.append(reinterpret_cast<const char*>(data) + frame.begin, frame.end - frame.begin);
    out.push_back(';');
    return out;
}

std::uint32_t FrameWaitMilliseconds(std::uint32_t delay) {
    return delay >= 5 ? std::uint32_t(delay * 10u) : 100u;
}

CPictureEx::CPictureEx(QWidget* parent) : QWidget(parent), m_background(qRgb(255, 255, 255)) {}

CPictureEx::~CPictureEx() {
    Unload();
}

QColor CPictureEx::GetBackgroundColour() const {
    return QColor::fromRgb(m_background.load());
}

QImage CPictureEx::Shown() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_shown;
}

bool CPictureEx::LoadFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) {
        Unload();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        Unload();
        return false;
    }
    return LoadMemory(bytes.constData(), std::size_t(bytes.size()));
}

void CPictureEx::Prepare(QSize size) {
    m_pictureSize = size;
    resize(size);
    m_background = palette().color(QPalette::Button).rgb();
    m_work = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_work.fill(palette().color(QPalette::Window));
    std::lock_guard<std::mutex> guard(m_lock);
    m_shown = m_work;
    m_loaded = true;
}

bool CPictureEx::LoadMemory(const void* memory, std::size_t size) {
    Unload();
    if (!memory || size == 0 || size > std::size_t(kMaxFileBytes)) return false;
    const auto* data = static_cast<const std::uint8_t*>(memory);
    const QByteArray whole = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    const auto layout = WalkGif(data, size);
    // The still pictures: anything that is not a GIF, and a GIF of one frame.
    auto loadStill = [&](const char* format) {
        QBuffer buffer;
        buffer.setData(whole);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        const QSize claimed = reader.size();
        if (claimed.isValid() && !Fits(claimed.width(), claimed.height())) return false;
        QImage image = reader.read();
        if (image.isNull() || !Fits(image.width(), image.height())) return false;
        m_picture = std::move(image);
        Prepare(m_picture.size());
        return true;
    };
    if (!layout) return loadStill(nullptr);
    m_isGif = true;
    if (layout->frames.empty() || !Fits(layout->screen.width(), layout->screen.height())) {
        Unload();
        return false;
    }
    if (layout->frames.size() == 1) {
        if (loadStill("GIF")) return true;
        Unload();
        return false;
    }
    std::int64_t held = 0;
    const QRect screen(QPoint(0, 0), layout->screen);
    for (const GifFrameSpan& span : layout->frames) {
        const std::string bytes = FrameGif(data, *layout, span);
        const QRect area = QRect(span.offset, span.size) & screen;
        if (span.text || area.isEmpty()) continue;
        held += std::int64_t(area.width()) * area.height();
        if (held > kMaxFramePixels) break;
        // Qt's reader gives the whole screen with the frame at its offset.
        const QImage decoded =
            QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "GIF");
        if (decoded.isNull()) continue;
        Frame frame;
        frame.picture = decoded.copy(area).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        frame.offset = area.topLeft();
        frame.size = area.size();
        frame.delay = span.delay;
        frame.disposal = span.disposal;
        m_frames.push_back(std::move(frame));
    }
    if (m_frames.empty()) {
        Unload();
        return false;
    }
    Prepare(layout->screen);
    return true;
}

bool CPictureEx::Draw() {
    if (!m_loaded) return false;
    if (m_frames.size() >= 2) {
        if (m_thread.joinable()) return false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_exit = false;
        }
        m_playing = true;
        m_thread = std::thread([this] { Animate(); });
        return false;
    }
    if (m_picture.isNull()) return false;
    QPainter painter(&m_work);
    painter.drawImage(0, 0, m_picture);
    painter.end();
    Publish(m_work);
    repaint();
    return true;
}

void CPictureEx::Stop() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_exit = true;
    }
    m_stop.notify_all();
    if (m_thread.joinable()) m_thread.join();
    m_playing = false;
    std::lock_guard<std::mutex> guard(m_lock);
    m_exit = false;
}

void CPictureEx::Unload() {
    Stop();
    m_frames.clear();
    m_picture = QImage();
    m_work = QImage();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_shown = QImage();
    }
    m_pictureSize = QSize();
    m_background = qRgb(255, 255, 255);
    m_currentFrame = 0;
    m_isGif = false;
    m_loaded = false;
}

void CPictureEx::SetBackgroundColour(QColor colour) {
    if (!m_loaded) return;
    m_background = colour.rgb();
    // A playing animation owns its image: the colour reaches it at its next
    // clearing.
    if (m_playing) return;
    m_work.fill(colour);
    Publish(m_work);
}

void CPictureEx::WaitUnlessStopped(std::chrono::milliseconds delay) {
    std::unique_lock<std::mutex> lock(m_lock);
    m_stop.wait_for(lock, delay, [this] { return m_exit; });
}

void CPictureEx::Publish(const QImage& work) {
    QImage finished = work.copy();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_shown = std::move(finished);
    }
    // Posted: the control may be painting; a control destroyed meanwhile
    // drops what was posted to it.
    QMetaObject::invokeMethod(
        this, [this] { update(); }, Qt::QueuedConnection);
}

void CPictureEx::Dispose(QImage& work, const Frame& frame, QImage& saved) const {
    QPainter painter(&work);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (frame.disposal == 2) {
        painter.fillRect(QRect(frame.offset, frame.size), QColor::fromRgb(m_background.load()));
    } else if (frame.disposal == 3 && !saved.isNull()) {
        painter.drawImage(frame.offset, saved);
        saved = QImage();
    }
}

void CPictureEx::Animate() {
    auto stopped = [this] {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_exit;
    };
    QImage saved;
    unsigned index = std::min<unsigned>(m_currentFrame, unsigned(m_frames.size() - 1));
    // A restart first disposes of the frame the stop interrupted.
    Dispose(m_work, m_frames[index], saved);
    while (!stopped()) {
        const Frame& frame = m_frames[index];
        if (frame.disposal == 3) saved = m_work.copy(QRect(frame.offset, frame.size));
        {
            QPainter painter(&m_work);
            painter.drawImage(frame.offset, frame.picture);
        }
        Publish(m_work);
        const std::chrono::milliseconds delay(FrameWaitMilliseconds(frame.delay));
        if (m_wait)
            m_wait(*this, delay);
        else
            WaitUnlessStopped(delay);
        if (stopped()) break;
        Dispose(m_work, frame, saved);
        if (++index == m_frames.size()) {
            index = 0;
            m_work.fill(QColor::fromRgb(m_background.load()));
        }
        m_currentFrame = index;
    }
    m_playing = false;
}

void CPictureEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_shown.isNull()) painter.drawImage(QRect(QPoint(0, 0), m_pictureSize), m_shown);
}
