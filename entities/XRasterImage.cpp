#include "entities/XRasterImage.h"

#include <QImageReader>
#include <QString>

#include <filesystem>
#include <map>
#include <system_error>

namespace {

std::map<std::string, std::weak_ptr<XRasterImage>>& Loaded() {
    static std::map<std::string, std::weak_ptr<XRasterImage>> loaded;
    return loaded;
}

} // namespace

std::shared_ptr<XRasterImage> XRasterImage::Load(const std::string& path) {
    auto& loaded = Loaded();
    for (auto it = loaded.begin(); it != loaded.end();)
        it = it->second.expired() ? loaded.erase(it) : std::next(it);
    if (auto it = loaded.find(path); it != loaded.end())
        if (auto shared = it->second.lock()) return shared;
    QImage image;
    // Only a plain file is read: a site naming a device or a pipe must not
    // hang its opening.
    std::error_code error;
    if (!path.empty() && std::filesystem::is_regular_file(std::filesystem::u8path(path), error)) {
        QImageReader reader(QString::fromStdString(path));
        reader.setAutoTransform(false);
        // A damaged file gives no picture rather than half of one.
        if (!reader.read(&image)) image = QImage();
    }
    auto shared = std::make_shared<XRasterImage>(std::move(image));
    // A file that could not be read is tried again at the next load.
    if (!shared->IsNull()) loaded[path] = shared;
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
