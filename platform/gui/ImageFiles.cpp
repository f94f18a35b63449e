/*
 * Reads a picture by trying the cheapest decoder first. ReadImageFile sends a BMP to ReadArgbBmp,
 * then a built-in format to a reader held to that format, and falls through to Qt's detection
 * whenever a step gives a null image.
 */
#include "platform/gui/ImageFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace platform {

QImage ReadImageFile(const QString& path, const char* format) {
    // Qt looks for a file that is not there under each suffix its plugins
    // know, loading them all to learn which.
    if (!QFileInfo::exists(path)) return {};
    static constexpr std::array<const char*, 7> kBuiltIn = {"bmp", "png", "pbm", "pgm", "ppm", "xbm", "xpm"};
    // A format passed by the caller wins over the suffix; both are lowered, so "BMP" and "bmp"
    // take the same way.
    const QByteArray named = format ? QByteArray(format).toLower() : QFileInfo(path).suffix().toLower().toLatin1();
    const bool builtIn =
        std::any_of(kBuiltIn.begin(), kBuiltIn.end(), [&](const char* f) { return named == f; });
    if (builtIn) {
        if (named == "bmp") {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                if (QImage own = ReadArgbBmp(file.readAll()); !own.isNull()) return own;
        }
        QImageReader reader(path, named);
        // With detection off, contents that do not fit the name fail here and reach the general
        // reader below.
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        if (!image.isNull()) return image;
    }
    QImageReader reader(path, format);
    return reader.read();
}

QImage ReadArgbBmp(const QByteArray& bytes) {
    if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN) return {};
    constexpr qsizetype kFileHeader = 14, kInfoHeader = 124, kRows = kFileHeader + kInfoHeader;
    if (bytes.size() < kRows) return {};
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    const auto u16 = [b](int at) { return qFromLittleEndian<quint16>(b + at); };
    const auto u32 = [b](int at) { return qFromLittleEndian<quint32>(b + at); };
    if (b[0] != 'B' || b[1] != 'M' || u32(2) != static_cast<quint64>(bytes.size()) || u32(10) != kRows ||
        u32(14) != kInfoHeader || u16(26) != 1 || u16(28) != 32 || u32(30) != 3 || u32(54) != 0x00FF0000u ||
        u32(58) != 0x0000FF00u || u32(62) != 0x000000FFu || u32(66) != 0xFF000000u)
        return {};
    // Top-down: a negative height.
    const std::int64_t width = static_cast<qint32>(u32(18)),
                       height = -std::int64_t{static_cast<qint32>(u32(22))};
    constexpr std::int64_t kMost = 1 << 15;
    if (width <= 0 || height <= 0 || width > kMost || height > kMost) return {};
    // The size must match exactly, so the copy below cannot read past the bytes. A 16 by 16
    // picture needs 138 + 16 * 16 * 4 = 1162 bytes. The side limit keeps the product well within
    // 64 bits.
    if (bytes.size() - kRows != width * height * 4) return {};
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
    if (image.isNull()) return {};
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), b + kRows + static_cast<std::size_t>(y) * row, row);
    return image;
}

} // namespace platform
