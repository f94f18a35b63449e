// BMP files and bare packed bitmaps: any bytes read without harm, and what
// was read converts, draws, and writes a file that reads back the same.
#include "tests/fuzz/FuzzSupport.h"
#include "ui/controls/XDib.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_dib";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    XDib dib;
    if (!DibLoadFile(dib, buffer, true)) return 0;
    const QImage image = DibToBitmap(dib);
    QImage out(16, 16, QImage::Format_RGB32);
    {
        QPainter painter(&out);
        DibPaint(dib, painter, 0, 0, 16, 16, nullptr, 0, 0, -1, -1);
        DibPaint(dib, painter, 0, 0, -1, -1, nullptr, 1, 1, 3, 3, kSrcInvert);
    }
    const auto file = DibFileBytes(dib);
    QByteArray again(reinterpret_cast<const char*>(file.data()), int(file.size()));
    QBuffer second(&again);
    second.open(QIODevice::ReadOnly);
    XDib reread;
    if (!DibLoadFile(reread, second) || reread.block != dib.block) std::abort();
    return 0;
}
