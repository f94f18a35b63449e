#include "entities/XRasterImage.h"

#include "settings/Texts.h"

#include <QImageReader>
#include <QString>

#include <algorithm>
#include <cstdio>

#include <filesystem>
#include <map>
#include <system_error>

namespace {

std::map<std::string, std::weak_ptr<XRasterImage>>& Loaded() {
    static std::map<std::string, std::weak_ptr<XRasterImage>> loaded;
    return loaded;
}

XRasterImage::Limits& CurrentLimits() {
    static XRasterImage::Limits limits;
    return limits;
}

// The notices not yet told, in order, one for each file.
std::vector<std::pair<std::string, std::string>>& Notices() {
    static std::vector<std::pair<std::string, std::string>> notices;
    return notices;
}

void Notify(const std::string& path, const std::string& text) {
    std::fprintf(stderr, "kestrane: %s\n", text.c_str());
    for (auto& [file, notice] : Notices())
        if (file == path) {
            notice = text;
            return;
        }
    Notices().emplace_back(path, text);
}

// The bytes of the decoded pictures that are held now.
std::uint64_t BytesHeld() {
    std::uint64_t bytes = 0;
    for (const auto& [path, weak] : Loaded())
        if (auto image = weak.lock(); image && !image->IsNull())
            bytes += static_cast<std::uint64_t>(image->Full().sizeInBytes());
    return bytes;
}

// What a pixel takes once Qt has decoded it, from the format its reader
// says before decoding: 16 bits a channel (a 16-bit RGBA PNG) take 8 bytes.
// A reader that cannot say is taken at the most Qt decodes to.
std::uint64_t DecodedBytesPerPixel(QImageReader& reader) {
    const QImage::Format format = reader.imageFormat();
    const int bits = format == QImage::Format_Invalid ? 0 : QImage::toPixelFormat(format).bitsPerPixel();
    constexpr std::uint64_t kWidest = 8; // RGBA64, the widest format Qt 5 decodes to
    return bits > 0 ? std::max<std::uint64_t>(1, static_cast<std::uint64_t>(bits + 7) / 8) : kWidest;
}

std::string Number(std::uint64_t n) {
    return std::to_string(n);
}

} // namespace

void XRasterImage::SetLimits(const Limits& limits) {
    CurrentLimits() = limits;
}

XRasterImage::Limits XRasterImage::GetLimits() {
    return CurrentLimits();
}

std::vector<std::string> XRasterImage::TakeNotices() {
    std::vector<std::string> texts;
    for (auto& [path, text] : Notices())
        texts.push_back(std::move(text));
    Notices().clear();
    return texts;
}

std::shared_ptr<XRasterImage> XRasterImage::Load(const std::string& path) {
    auto& loaded = Loaded();
    for (auto it = loaded.begin(); it != loaded.end();)
        it = it->second.expired() ? loaded.erase(it) : std::next(it);
    if (auto it = loaded.find(path); it != loaded.end())
        if (auto shared = it->second.lock()) return shared;
    if (path.empty()) return std::make_shared<XRasterImage>(QImage());
    // Only a plain file is read: a site naming a device or a pipe must not
    // hang its opening.
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::u8path(path), error)) {
        Notify(path, FillText(GetString(59966), {path, GetString(59967)}));
        return std::make_shared<XRasterImage>(QImage());
    }
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(false);
    // The size from the header, before a single pixel is decoded.
    const QSize size = reader.size();
    std::shared_ptr<XRasterImage> shared;
    if (size.isValid() && size.width() > 0 && size.height() > 0) {
        const Limits limits = CurrentLimits();
        const std::uint64_t w = static_cast<std::uint64_t>(size.width()),
                            h = static_cast<std::uint64_t>(size.height());
        const std::uint64_t perPixel = DecodedBytesPerPixel(reader);
        const std::uint64_t bytes = w * h * perPixel;
        std::string notice;
        if (w * h > limits.pixels)
            notice =
                FillText(GetString(59964), {path, Number(w), Number(h), Number(limits.pixels / 1'000'000)});
        else if (BytesHeld() + bytes > limits.bytes)
            notice = FillText(GetString(59965),
                              {path, Number(w), Number(h), Number(perPixel), Number(limits.bytes >> 20)});
        if (!notice.empty()) {
            Notify(path, notice);
            shared = std::make_shared<XRasterImage>(size.width(), size.height(), notice);
        }
    }
    if (!shared) {
        QImage image;
        // A damaged file gives no picture rather than half of one.
        if (!reader.read(&image)) {
            Notify(path, FillText(GetString(59966), {path, reader.errorString().toStdString()}));
            return std::make_shared<XRasterImage>(QImage());
        }
        shared = std::make_shared<XRasterImage>(std::move(image));
    }
    loaded[path] = shared;
    return shared;
}

const QImage& XRasterImage::ForDeviceSize(double width, double height) const {
    int level = 0;
    while (level < 12 && (m_image.width() >> (level + 1)) >= width &&
           (m_image.height() >> (level + 1)) >= height && (m_image.width() >> (level + 1)) > 0 &&
           (m_image.height() >> (level + 1)) > 0)
        ++level;
    if (level == 0) return m_image;
    if (m_reducedLevel != level || m_reduced.isNull()) {
        m_reduced = m_image.scaled(m_image.width() >> level, m_image.height() >> level, Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
        m_reducedLevel = level;
    }
    return m_reduced;
}
