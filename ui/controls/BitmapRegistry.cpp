#include "ui/controls/BitmapRegistry.h"

#include "platform/gui/ImageFiles.h"
#include "platform/system/Folders.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <map>

std::unique_ptr<BitmapRegistry> BitmapRegistry::instance;

// A static library's resources must be registered by hand.
static int InitResourcesOnce() {
    Q_INIT_RESOURCE(kst_ui_resources);
    Q_INIT_RESOURCE(kst_ui_start_resources);
    return 0;
}

void BitmapRegistry::InitResources() {
    static const int done = InitResourcesOnce();
    (void)done;
}

namespace {

std::map<unsigned, QByteArray>& RegisteredSvg() {
    static std::map<unsigned, QByteArray> svg;
    return svg;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The SVG text of a resource id; empty when it has none.
QByteArray SvgResource(unsigned id) {
    BitmapRegistry::InitResources();
    id &= 0xFFFF;
    auto it = RegisteredSvg().find(id);
    if (it != RegisteredSvg().end()) return it->second;
    QFile file(QStringLiteral(":/icons/%1.svg").arg(id));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage PlainBitmapResource(unsigned id) {
    BitmapRegistry::InitResources();
    return platform::ReadImageFile(QStringLiteral(":/icons/%1.png").arg(id & 0xFFFF));
}

// Qt writes BMP files in 24 bits, which would turn the transparent cells of
// a strip black: the cache keeps 32-bit pixels with their alpha channel under
// a version 5 header, which Qt reads back as ARGB.
bool WriteBmp32(const QImage& source, const QString& path) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const quint32 w = static_cast<quint32>(image.width()), h = static_cast<quint32>(image.height());
    constexpr quint32 kFileHeader = 14, kInfoHeader = 124;
    const quint32 pixels = w * h * 4;
    QByteArray bytes;
    bytes.reserve(static_cast<int>(kFileHeader + kInfoHeader + pixels));
    const auto u16 = [&bytes](quint32 v) {
        bytes.append(static_cast<char>(v & 0xFF));
        bytes.append(static_cast<char>((v >> 8) & 0xFF));
    };
    const auto u32 = [&u16](quint32 v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    bytes.append("BM", 2);
    u32(kFileHeader + kInfoHeader + pixels);
    u32(0);
    u32(kFileHeader + kInfoHeader);
    u32(kInfoHeader);
    u32(w);
    u32(static_cast<quint32>(-static_cast<qint32>(h))); // rows top-down
    u16(1);
    u16(32);
    u32(3); // bit fields
    u32(pixels);
    u32(2835); // 72 dpi
    u32(2835);
    u32(0);
    u32(0);
    for (quint32 mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) u32(mask);
    u32(0x73524742); // "sRGB"
    bytes.append(QByteArray(kInfoHeader - 60, '\0')); // end points, gammas, intent, profile
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // A little-endian row is already the file's bytes.
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
            bytes.append(reinterpret_cast<const char*>(row), static_cast<int>(w * 4));
        else
            for (int x = 0; x < image.width(); ++x)
                u32(row[x]);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QImage NewImage(QSize size, QColor fill) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

void Paint(QImage& image, QSvgRenderer& renderer, const QRectF& target) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, target);
}

// The picture rendered at a cell width, the height following the view box.
QImage RenderAtWidth(QSvgRenderer& renderer, int width) {
    const QRect vb = renderer.viewBox();
    if (vb.width() <= 0 || vb.height() <= 0) return {};
    int w = vb.width(), h = vb.height();
    if (width > 0) {
        h = static_cast<int>(static_cast<long long>(width) * vb.height() / vb.width());
        w = width;
    }
    if (w <= 0 || h <= 0) return {};
    QImage image = NewImage(QSize(w, h), Qt::white);
    Paint(image, renderer, QRectF(0, 0, w, h));
    return image;
}

// Normal, focused and pressed faces of one picture side by side.
QImage StripOf(const QImage& cell) {
    const int w = cell.width(), h = cell.height();
    QImage strip = NewImage(QSize(3 * w, h), Qt::transparent);
    QPainter p(&strip);
    for (int face = 0; face < 3; ++face)
        p.drawImage(face * w, 0, ButtonFace(cell, face));
    return strip;
}

} // namespace

QImage ButtonFace(const QImage& normal, int face) {
    if (face <= 0 || normal.isNull()) return normal;
    const int w = normal.width(), h = normal.height();
    QImage image = NewImage(normal.size(), Qt::transparent);
    QPainter p(&image);
    if (face == 1) {
        p.drawImage(0, 0, normal);
        p.fillRect(0, 0, w, h, QColor(105, 176, 238, 64));
    } else {
        p.fillRect(0, 0, w, 2, Qt::white);
        p.fillRect(0, 0, 2, h, Qt::white);
        p.drawImage(2, 2, normal);
        p.fillRect(0, 0, w, h, QColor(105, 176, 238, 128));
    }
    return image;
}

std::string BitmapRegistry::DefaultCacheFolder() {
    return (platform::folders::UserCache() / "Quorvane" / "Bitmaps").string();
}

BitmapRegistry::BitmapRegistry(std::string folder) : m_folder(std::move(folder)) {
    while (m_folder.size() > 1 && m_folder.back() == '/')
        m_folder.pop_back();
    QDir().mkpath(Q(m_folder));
    if (QCoreApplication::instance())
        m_programFile = QCoreApplication::applicationFilePath().toStdString();
    else
        m_programFile = platform::folders::Executable().string();
}

void BitmapRegistry::setCacheFolder(std::string folder) {
    instance.reset(new BitmapRegistry(std::move(folder)));
}

BitmapRegistry* BitmapRegistry::getInstance() {
    return instance.get();
}

void BitmapRegistry::RegisterSvgResource(unsigned id, QByteArray svg) {
    if (svg.isNull())
        RegisteredSvg().erase(id & 0xFFFF);
    else
        RegisteredSvg()[id & 0xFFFF] = std::move(svg);
}

std::string BitmapRegistry::Md5Hex(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray(bytes.data(), static_cast<int>(bytes.size())),
                                    QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

std::string BitmapRegistry::Stamp(const std::string& file) const {
    const QDateTime t = QFileInfo(Q(file)).lastModified();
    return (t.isValid() ? t : QDateTime::fromSecsSinceEpoch(0))
        .toLocalTime()
        .toString("yyyyMMddhhmmss")
        .toStdString();
}

std::string BitmapRegistry::CacheFile(const std::string& key, const std::string& stamp) const {
    return m_folder + "/" + key + stamp + ".bmp";
}

QImage BitmapRegistry::Lookup(const std::string& file) const {
    return platform::ReadImageFile(Q(file), "bmp");
}

void BitmapRegistry::deleteMatching(const std::string& pattern) {
    QDir dir(Q(m_folder));
    const QStringList names = dir.entryList({Q(pattern)}, QDir::Files);
    for (const QString& name : names)
        QFile::remove(dir.filePath(name)); // a file that stays is skipped
}

QImage BitmapRegistry::saveBitmap(const QImage& image, const std::string& path) {
    if (image.isNull()) return {};
    const QString target = Q(path);
    const QString temp = target + ".tmp";
    if (WriteBmp32(image, temp)) {
        QFile::remove(target);
        if (!QFile::rename(temp, target)) QFile::remove(temp);
    }
    return image;
}

QImage BitmapRegistry::CachedResource(const std::string& key, unsigned id,
                                      const std::function<QImage(QSvgRenderer&)>& render) {
    const std::string file = CacheFile(key, ProgramStamp());
    if (QImage cached = Lookup(file); !cached.isNull()) return cached;
    const QByteArray svg = SvgResource(id);
    if (svg.isEmpty()) return PlainBitmapResource(id);
    deleteMatching(key + "*.bmp");
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return {};
    return saveBitmap(render(renderer), file);
}

QImage BitmapRegistry::getResourceBitmap(unsigned id, int width) {
    const std::string key = std::to_string(id & 0xFFFF) + "#" + std::to_string(width) + "#";
    return CachedResource(key, id, [width](QSvgRenderer& r) { return RenderAtWidth(r, width); });
}

QImage BitmapRegistry::getButtonStrip(unsigned id, int cellWidth) {
    // Strips keep a name form of their own, apart from single pictures.
    const std::string key = std::to_string(id & 0xFFFF) + "#" + std::to_string(cellWidth) + "x3#";
    return CachedResource(key, id, [cellWidth](QSvgRenderer& r) {
        const QImage cell = RenderAtWidth(r, cellWidth);
        return cell.isNull() ? cell : StripOf(cell);
    });
}

QImage BitmapRegistry::getOverlayButtonStrip(unsigned baseId, unsigned overlayId, float scale,
                                             int cellWidth) {
    if (scale <= 0 || scale > 1) scale = 1;
    const std::string key = std::to_string(baseId & 0xFFFF) + "-" + std::to_string(overlayId & 0xFFFF) + "#" +
                            std::to_string(cellWidth) + "#";
    const std::string file = CacheFile(key, ProgramStamp());
    if (QImage cached = Lookup(file); !cached.isNull()) return cached;
    const QByteArray base = SvgResource(baseId), overlay = SvgResource(overlayId);
    if (base.isEmpty() || overlay.isEmpty()) return PlainBitmapResource(baseId);
    deleteMatching(key + "*.bmp");
    QSvgRenderer renderer(base);
    if (!renderer.isValid()) return {};
    QImage cell = RenderAtWidth(renderer, cellWidth);
    if (cell.isNull() || !renderer.load(overlay) || !renderer.isValid()) return {};
    const QRect ovb = renderer.viewBox();
    if (ovb.width() <= 0 || ovb.height() <= 0) return {};
    const double W = cell.width(), H = cell.height();
    double ow, oh;
    if (W >= H) {
        oh = H * scale;
        ow = oh * ovb.width() / ovb.height();
    } else {
        ow = W * scale;
        oh = ow * ovb.height() / ovb.width();
    }
    const double dx = (W - ow) * 0.5, dy = (H - oh) * 0.5;
    Paint(cell, renderer, QRectF(std::min(dx, dy), dy, ow, oh));
    return saveBitmap(StripOf(cell), file);
}

QImage BitmapRegistry::getSvgBitmap(const std::string& path, QSize size, std::optional<QColor> background) {
    const QString qpath = Q(path);
    if (!qpath.endsWith(".svg", Qt::CaseInsensitive)) {
        const QImage image = platform::ReadImageFile(qpath);
        return image.isNull() ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const std::string key =
        Md5Hex(path) + "#" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + "#";
    const std::string file = CacheFile(key, Stamp(path));
    if (QImage cached = Lookup(file); !cached.isNull()) return cached;
    deleteMatching(key + "*.bmp");
    QSvgRenderer renderer(QString::fromLatin1(path.c_str()));
    if (!renderer.isValid() || size.isEmpty()) return {};
    QColor fill = background ? QColor(background->red(), background->green(), background->blue())
                             : QColor(Qt::transparent);
    QImage image = NewImage(size, fill);
    const float W = static_cast<float>(size.width()), H = static_cast<float>(size.height());
    const QSizeF vb = renderer.viewBoxF().size();
    const float w = static_cast<float>(vb.width()), h = static_cast<float>(vb.height());
    QRectF target;
    if (W * h >= H * w) {
        const float drawn = H * w / h;
        target = QRectF((W - drawn) * 0.5f, 0, drawn, H);
    } else {
        const float drawn = W * h / w;
        target = QRectF(0, (H - drawn) * 0.5f, W, drawn);
    }
    Paint(image, renderer, target);
    return saveBitmap(image, file);
}

std::string BitmapRegistry::getCodeIconBitmap(const std::string& path, QSize size, bool transparent) {
    const std::string key =
        Md5Hex(path) + "#" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + "S#";
    const std::string file = CacheFile(key, Stamp(path));
    if (QFileInfo::exists(Q(file))) return file;
    deleteMatching(key + "*.bmp");
    QSvgRenderer renderer(QString::fromLatin1(path.c_str()));
    if (!renderer.isValid() || size.isEmpty()) return {};
    QImage image = NewImage(size, transparent ? QColor(Qt::transparent) : QColor(Qt::white));
    Paint(image, renderer, QRectF(0, 0, size.width(), size.height()));
    saveBitmap(image, file);
    // The caller finds the file itself: say so only when it was written.
    return QFileInfo::exists(Q(file)) ? file : std::string();
}

std::string BitmapRegistry::getRibbonImage(const std::string& name, std::vector<int> ids, QSize cell) {
    if (ids.empty() || cell.isEmpty()) return {};
    const std::string key =
        name + "#" + std::to_string(cell.width()) + "x" + std::to_string(cell.height()) + "#";
    // The pictures registered at start-up (the desktop theme's) may change
    // while the program does not: their text takes part in the stamp. The
    // program's own change only with it, which the stamp names already: they
    // are not read for it, or every start would read them all.
    QCryptographicHash pictures(QCryptographicHash::Md5);
    for (int id : ids) {
        if (id < 0) continue;
        const auto registered = RegisteredSvg().find(static_cast<unsigned>(id) & 0xFFFF);
        if (registered == RegisteredSvg().end()) continue;
        pictures.addData(QByteArray::number(id));
        pictures.addData(registered->second);
    }
    const std::string file =
        CacheFile(key, ProgramStamp() + "-" + pictures.result().toHex().left(8).toStdString());
    if (QFileInfo::exists(Q(file))) return file;
    deleteMatching(key + "*.bmp");
    QImage strip =
        NewImage(QSize(static_cast<int>(ids.size()) * cell.width(), cell.height()), Qt::transparent);
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] < 0) continue;
        const QByteArray svg = SvgResource(static_cast<unsigned>(ids[i]));
        if (svg.isEmpty()) continue;
        QSvgRenderer renderer(svg);
        if (!renderer.isValid()) continue;
        Paint(strip, renderer, QRectF(static_cast<double>(i) * cell.width(), 0, cell.width(), cell.height()));
    }
    saveBitmap(strip, file);
    return QFileInfo::exists(Q(file)) ? file : std::string();
}

void BitmapRegistry::purgeAll() {
    deleteMatching("*#*#*.bmp");
}
void BitmapRegistry::purgeFile(const std::string& path) {
    deleteMatching(Md5Hex(path) + "#*.bmp");
}
void BitmapRegistry::purgeResource(unsigned id) {
    deleteMatching(std::to_string(id) + "#*.bmp");
}
void BitmapRegistry::purgeName(const std::string& name) {
    deleteMatching(name + "#*x*.bmp");
}
