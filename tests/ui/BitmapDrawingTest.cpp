/*
 * Draws small hand-made pictures, a segment bar and a framed header into white QImages and checks
 * the resulting pixels. The painting is done in inner blocks, so each QPainter has ended before
 * its image is read. The checks then measure the painted area or sample single colours. White
 * counts as untouched, so a colour other than white marks what was drawn.
 */
#include "ui/controls/XBitmap.h"

#include "tests/ui/UiTestApp.h"

#include <gtest/gtest.h>

#include <QtGui/QPainter>

namespace {

QImage Blank(int w, int h, QColor c = Qt::white) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(c);
    return image;
}

// The bounding box of the pixels that differ from white.
QRect Painted(const QImage& image) {
    // The box starts null, and uniting a null QRect with a pixel gives that pixel, so an untouched
    // image yields a null box.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white)) box |= QRect(x, y, 1, 1);
    return box;
}

class BitmapDrawingTest : public ::testing::Test {
protected:
    // DrawFramed draws text, and Qt needs its application object before fonts can be used.
    void SetUp() override { kst::test::EnsureApplication(); }
};

} // namespace

TEST_F(BitmapDrawingTest, CentredAndClipped) {
    QImage picture = Blank(32, 32, Qt::red);
    picture.setPixelColor(0, 0, Qt::blue);
    const XBitmap bitmap(picture);
    QImage small = Blank(100, 50);
    {
        QPainter p(&small);
        bitmap.DrawCentered(p, QRect(0, 0, 20, 10), kRopCopy);
    }
    // A picture larger than the area is not centred: it keeps its top-left corner, hence the blue
    // pixel at (0, 0), and loses what exceeds 20 x 10.
    EXPECT_EQ(Painted(small), QRect(0, 0, 20, 10));
    EXPECT_EQ(small.pixelColor(0, 0), QColor(Qt::blue));
    QImage large = Blank(100, 50);
    {
        QPainter p(&large);
        bitmap.DrawCentered(p, QRect(0, 0, 100, 50), kRopCopy);
    }
    // (100 - 32) / 2 = 34 and (50 - 32) / 2 = 9.
    EXPECT_EQ(Painted(large), QRect(34, 9, 32, 32));
    // Transparent: the top-left pixel's colour leaves the background.
    QImage clear = Blank(100, 50);
    {
        QPainter p(&clear);
        bitmap.DrawCentered(p, QRect(0, 0, 100, 50), kRopTransparent);
    }
    EXPECT_EQ(clear.pixelColor(34, 9), QColor(Qt::white));
    EXPECT_EQ(clear.pixelColor(35, 9), QColor(Qt::red));
    XBitmap none;
    int w = 1, h = 1;
    EXPECT_EQ(none.GetSize(w, h), 0);
    EXPECT_EQ(w, 0);
}

TEST_F(BitmapDrawingTest, PictureGrid) {
    // 3 columns, 2 rows of 10 x 8 cells; cell (2, 1) is green inside.
    QImage grid = Blank(30, 16, Qt::white);
    // The magenta pixels carry the layout: three along the top edge for the columns, two down the
    // left edge for the rows.
    for (int x = 0; x < 3; ++x)
        grid.setPixelColor(x, 0, Qt::magenta);
    for (int y = 0; y < 2; ++y)
        grid.setPixelColor(0, y, Qt::magenta);
    for (int y = 9; y < 16; ++y)
        for (int x = 21; x < 30; ++x)
            grid.setPixelColor(x, y, Qt::green);
    const XBitmap bitmap(grid);
    int columns = 0, rows = 0;
    bitmap.GetCellCounts(columns, rows);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 2);
    QImage out = Blank(40, 40);
    {
        QPainter p(&out);
        bitmap.DrawCell(p, QRect(0, 0, 40, 40), 2, 1, kRopCopy);
        bitmap.DrawCell(p, QRect(0, 0, 40, 40), 3, 0, kRopCopy); // outside: nothing
    }
    // The cell starts at (20, 8), but its first column and row are not drawn. The remaining 9 x 7
    // pixels are centred, rounding down: (40 - 9) / 2 = 15 and (40 - 7) / 2 = 16.
    EXPECT_EQ(Painted(out), QRect(15, 16, 9, 7));
    EXPECT_EQ(out.pixelColor(15, 16), QColor(Qt::green));
}

TEST_F(BitmapDrawingTest, SegmentBarAndRectangles) {
    QImage none = Blank(99, 20, Qt::white);
    {
        QPainter p(&none);
        p.setBackground(QColor(10, 20, 30));
        DrawSegmentBar(p, QRect(0, 0, 99, 20), 0);
    }
    // The bar is inset by 2 pixels on each side, 99 - 4 = 95 by 20 - 4 = 16, and takes the
    // painter's background colour.
    EXPECT_EQ(Painted(none), QRect(2, 2, 95, 16));
    EXPECT_EQ(none.pixelColor(50, 10), QColor(10, 20, 30));
    QImage full = Blank(120, 20, Qt::white);
    {
        QPainter p(&full);
        p.setBackground(QColor(10, 20, 30));
        DrawSegmentBar(p, QRect(0, 0, 99, 20), 100);
    }
    // Ten segments, the last one reaching 3 pixels past the shrunk edge.
    EXPECT_EQ(Painted(full), QRect(2, 2, 98, 16));
    EXPECT_EQ(full.pixelColor(4, 5), QColor(255, 255, 0));
    EXPECT_EQ(full.pixelColor(94, 5), QColor(255, 255, 0));

    QRect r;
    // The left edge lies right of the right edge; only that pair has to be swapped.
    r.setCoords(10, 5, 2, 8);
    NormalizeRect(r);
    EXPECT_EQ(r, QRect(QPoint(2, 5), QPoint(10, 8)));

    QImage face = Blank(80, 20);
    QRect header(0, 0, 80, 20);
    {
        QPainter p(&face);
        XBitmap::DrawFramed(p, header, "Nom", false, true);
    }
    // The rectangle is changed in place, so a caller that still needs the full header must keep a
    // copy.
    EXPECT_EQ(header, QRect(0, 0, 20, 20));
    EXPECT_EQ(face.pixelColor(79, 19), QColor(Qt::black));
    EXPECT_EQ(face.pixelColor(0, 0), QColor(Qt::white));
}
