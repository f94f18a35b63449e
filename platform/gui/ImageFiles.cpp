#include "platform/gui/ImageFiles.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <array>

namespace platform {

QImage ReadImageFile(const QString& path, const char* format) {
    // Qt looks for a file that is not there under each suffix its plugins
    // know, loading them all to learn which.
    if (!QFileInfo::exists(path)) return {};
    static constexpr std::array<const char*, 7> kBuiltIn = {"bmp", "png", "pbm", "pgm", "ppm", "xbm", "xpm"};
    const QByteArray named = format ? QByteArray(format).toLower() : QFileInfo(path).suffix().toLower().toLatin1();
    const bool builtIn =
        std::any_of(kBuiltIn.begin(), kBuiltIn.end(), [&](const char* f) { return named == f; });
    if (builtIn) {
        QImageReader reader(path, named);
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        if (!image.isNull()) return image;
    }
    QImageReader reader(path, format);
    return reader.read();
}

} // namespace platform
