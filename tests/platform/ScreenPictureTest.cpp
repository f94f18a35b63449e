// Pictures of the screen's size on large pages: the same pictures as plain
// ones, in their shape, their painting and their copies.
#include "platform/drawing/ScreenPicture.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cstdint>

using platform::drawing::NewScreenPicture;

namespace {

void PaintSome(QImage& image) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(12, 34, 56));
    painter.drawLine(3, 5, image.width() - 7, image.height() - 2);
    painter.fillRect(QRect(10, 10, 40, 20), QColor(200, 10, 90));
}

} // namespace

// Each picture has the size, format and rows of the plain picture, and
// paints as it does, whether it is large or small, of any depth.
TEST(ScreenPicture, PaintsAsAPlainPictureOfItsSizeAndFormat) {
    struct Case {
        QSize size;
        QImage::Format format;
    };
    const Case cases[] = {
        {{1920, 1080}, QImage::Format_RGB32},  {{1921, 1081}, QImage::Format_ARGB32_Premultiplied},
        {{1501, 1003}, QImage::Format_RGB888}, {{3840, 2160}, QImage::Format_RGB32},
        {{100, 60}, QImage::Format_RGB32},     {{1, 1}, QImage::Format_ARGB32_Premultiplied},
    };
    for (const auto& [size, format] : cases) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        QImage mine = NewScreenPicture(size, format), plain(size, format);
        ASSERT_FALSE(mine.isNull());
        EXPECT_EQ(mine.size(), size);
        EXPECT_EQ(mine.format(), format);
        EXPECT_EQ(mine.bytesPerLine(), plain.bytesPerLine());
        PaintSome(mine);
        PaintSome(plain);
        EXPECT_TRUE(mine == plain);
    }
    EXPECT_TRUE(NewScreenPicture(QSize(0, 10), QImage::Format_RGB32).isNull());
    EXPECT_TRUE(NewScreenPicture(QSize(), QImage::Format_RGB32).isNull());
}

// A copy shares the pixels until one of the two is written: the other is
// left as it was, and each is freed with its last copy.
TEST(ScreenPicture, CopiesAreWrittenApart) {
    QImage picture = NewScreenPicture(QSize(1920, 1080), QImage::Format_RGB32);
#ifdef __linux__
    // On the large pages' bounds: the pixels are the picture's own block.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(picture.constBits()) % (std::uintptr_t{1} << 21), 0u);
#endif
    picture.fill(Qt::white);
    QImage copy = picture;
    copy.setPixel(7, 9, qRgb(1, 2, 3));
    EXPECT_EQ(picture.pixel(7, 9), qRgb(255, 255, 255));
    EXPECT_EQ(copy.pixel(7, 9), qRgb(1, 2, 3));
    picture.setPixel(8, 9, qRgb(4, 5, 6));
    EXPECT_EQ(copy.pixel(8, 9), qRgb(255, 255, 255));
    picture = QImage();
    EXPECT_EQ(copy.pixel(7, 9), qRgb(1, 2, 3));
}
