// The picture cache's BMP files, read from the user's cache folder: any
// bytes read without harm, and what the cache's own reader accepts is what
// Qt's decoder makes of the same bytes, pixel for pixel.
#include "platform/gui/ImageFiles.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_cachebmp";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const QImage own = platform::ReadArgbBmp(bytes);
    if (own.isNull()) return 0;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    const QImage qt = reader.read();
    if (qt.size() != own.size() || qt.format() != own.format()) std::abort();
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            if (qt.pixel(x, y) != own.pixel(x, y)) std::abort();
    return 0;
}
