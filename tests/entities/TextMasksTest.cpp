#include "platform/drawing/TextMasks.h"
#include "entities/XPainterDevice.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace {

struct Turned {
    int height, escapement, weight;
    QPoint at, again; // the second place, drawn by another device from the kept mask
    const char* text;
    bool italic = false;
    QImage::Format format = QImage::Format_RGB32;
    bool clipped = false; // the painter draws
};

// The text as the painter alone draws it, from the font the device makes.
void PaintText(QImage& image, const Turned& t, QPoint at) {
    QPainter painter(&image);
    if (t.clipped) painter.setClipRect(10, 10, 150, 100);
    QFont font("DejaVu Sans");
    font.setPixelSize(-t.height);
    font.setWeight(t.weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(t.italic);
    painter.setFont(font);
    painter.setPen(QColor(0x10, 0x20, 0x40));
    painter.translate(at);
    painter.rotate(-t.escapement / 10.0);
    painter.drawText(0, QFontMetrics(font).ascent(), t.text);
}

void DeviceText(QImage& image, const Turned& t, QPoint at) {
    QPainter painter(&image);
    if (t.clipped) painter.setClipRect(10, 10, 150, 100);
    XPainterDevice dc(painter);
    dc.SelectFont({.height = t.height,
                   .escapement = t.escapement,
                   .weight = t.weight,
                   .italic = t.italic,
                   .faceName = "DejaVu Sans"});
    dc.SetTextColor(0x402010);
    dc.TextOut(at.x(), at.y(), t.text);
}

// A picture with a background that is not plain: the blending of a glyph's
// edges shows over colours and over lines.
QImage Background(QImage::Format format) {
    QImage image(200, 130, format);
    image.fill(QColor(0xF0, 0xE0, 0xC0));
    QPainter painter(&image);
    painter.setPen(QColor(0x20, 0xA0, 0x30));
    for (int x = 0; x < 200; x += 9)
        painter.drawLine(x, 0, 199 - x, 129);
    return image;
}

struct Difference {
    int inked = 0; // pixels the painter changed
    int off = 0;   // pixels more than two levels away from the painter's
    int worst = 0; // the largest difference of a channel
};

Difference Compare(const QImage& mine, const QImage& painters, const QImage& background) {
    Difference d;
    for (int y = 0; y < mine.height(); ++y)
        for (int x = 0; x < mine.width(); ++x) {
            const QRgb a = mine.pixel(x, y), b = painters.pixel(x, y);
            d.inked += b != background.pixel(x, y);
            const int worst = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
            d.off += worst > 2;
            d.worst = std::max(d.worst, worst);
        }
    return d;
}

// The mask of "Borne 12" in a 12-pixel font, turned by escapement.
void BorneMask(TextMask& mask, int escapement) {
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    QTextLayout layout("Borne 12", font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    ASSERT_TRUE(MakeTextMask(mask, font, QPainter::TextAntialiasing, layout.glyphRuns(), 0, escapement));
}

} // namespace

// Turned texts are the painter's, wherever they are drawn from their kept
// masks: a glyph one pixel aside or turned the other way changes a good
// share of the text's pixels by far more than its edges' rounding.
TEST(TextMasks, TurnedTextsAreThoseOfThePainter) {
    const Turned cases[] = {
        {-12, 450, 400, {60, 70}, {120, 80}, "Borne 12"},
        {-12, 1234, 400, {40, 90}, {100, 100}, "12.50"},
        {-4, 1234, 400, {50, 50}, {150, 30}, "12.50"},
        {-6, 150, 400, {20, 20}, {90, 60}, "12.5"},
        {-9, 3010, 700, {50, 40}, {130, 50}, "B 12"},
        {-17, 2100, 400, {150, 60}, {80, 90}, "12.5"},
        {-20, -450, 400, {30, 10}, {100, 20}, "Arbre", true},
        {-14, 3599, 400, {20, 60}, {60, 100}, "Borne 12"},
        {-14, 4650, 400, {100, 60}, {40, 40}, "12.50"},
        {-12, 1350, 400, {-5, 40}, {195, 125}, "Borne 12"}, // partly outside the picture
        {-12, 670, 400, {60, 70}, {10, 110}, "Borne 12", false, QImage::Format_ARGB32_Premultiplied},
        {-12, 670, 400, {60, 70}, {10, 110}, "Borne 12", false, QImage::Format_RGB32, true},
        {-12, 300, 400, {60, 70}, {130, 20}, "12.50"}, // a half pixel's rounding: the painter's
    };
    for (const Turned& t : cases)
        for (const QPoint at : {t.at, t.again}) {
            const QImage background = Background(t.format);
            QImage mine = background, painters = background;
            DeviceText(mine, t, at);
            PaintText(painters, t, at);
            const Difference d = Compare(mine, painters, background);
            const std::string where =
                std::string(t.text) + " at " + std::to_string(t.escapement) + ", " + std::to_string(at.x());
            EXPECT_GT(d.inked, 10) << where;
            EXPECT_LE(d.off, d.inked / 50) << where;
            EXPECT_LE(d.worst, 24) << where;
        }
}

// Masks are let go a turn after the budget is filled, those used since kept.
TEST(TextMasks, TheCacheKeepsToItsBudget) {
    TextMask mask;
    ASSERT_NO_FATAL_FAILURE(BorneMask(mask, 450));
    ASSERT_FALSE(mask.coverage.empty());
    TextMaskCache cache(20000);
    auto key = [](int escapement) { return TextMaskKey{"DejaVu Sans", 12, escapement, 0, "Borne 12"}; };
    std::size_t most = 0;
    for (int e = 1; e <= 400; ++e) {
        cache.Add(key(e), mask);
        // The first mask, used all along, stays.
        ASSERT_NE(cache.Find(key(1)), nullptr) << e;
        most = std::max(most, cache.Bytes());
    }
    EXPECT_LE(most, 40000u);
    EXPECT_EQ(cache.Find(key(2)), nullptr);
    EXPECT_NE(cache.Find(key(400)), nullptr);
    const TextMask* found = cache.Find(key(1));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->coverage, mask.coverage);
    EXPECT_EQ(cache.Find(TextMaskKey{"DejaVu Sans", 13, 1, 0, "Borne 12"}), nullptr);
    EXPECT_EQ(cache.Find(TextMaskKey{"DejaVu Sans", 12, 1, 1, "Borne 12"}), nullptr);
    EXPECT_EQ(cache.Find(TextMaskKey{"DejaVu Sans", 12, 1, 0, "Borne 13"}), nullptr);
}

// The masks of the turn before are each found again, in whatever order they
// are asked for, however their places in the table collide.
TEST(TextMasks, TheCacheFindsEveryMaskOfTheTurnBefore) {
    TextMask mask;
    mask.spans = {{0, 0, 2}};
    mask.coverage = {128, 255};
    auto key = [](int escapement) { return TextMaskKey{"DejaVu Sans", 12, escapement, 0, "Borne 12"}; };
    TextMaskCache one(1u << 30);
    one.Add(key(0), mask);
    constexpr int kCount = 300;
    TextMaskCache cache(one.Bytes() * kCount);
    // The last one turns the others over.
    for (int e = 0; e <= kCount; ++e)
        cache.Add(key(e), mask);
    for (int i = 0; i < kCount; ++i) {
        const int e = i * 7 % kCount;
        const TextMask* found = cache.Find(key(e));
        ASSERT_NE(found, nullptr) << e;
        EXPECT_EQ(found->coverage, mask.coverage) << e;
    }
}

// A mask blended across any of the picture's edges lights, within it, the
// pixels it lights in a larger picture, and no pixel around it: the picture
// is a window of the larger one's memory.
TEST(TextMasks, MasksAreClippedToThePicture) {
    TextMask mask;
    ASSERT_NO_FATAL_FAILURE(BorneMask(mask, 1234));
    constexpr int kWidth = 37, kHeight = 29, kMargin = 80;
    const QRgb colour = qRgb(0x10, 0x20, 0x40);
    const QColor background(0xF0, 0xE0, 0xC0);
    QImage plain(kWidth + 2 * kMargin, kHeight + 2 * kMargin, QImage::Format_RGB32);
    plain.fill(background);
    int inked = 0; // places where the text lies partly or wholly in the window
    for (int y = -45; y <= 55; y += 2)
        for (int x = -70; x <= 65; x += 3) {
            QImage outer = plain.copy(), large = plain.copy();
            QImage window(outer.bits() + kMargin * outer.bytesPerLine() + kMargin * 4, kWidth, kHeight,
                          outer.bytesPerLine(), QImage::Format_RGB32);
            BlendTextMask(window, x, y, mask, colour);
            BlendTextMask(large, x + kMargin, y + kMargin, mask, colour);
            QImage expected = plain.copy();
            QPainter(&expected).drawImage(kMargin, kMargin, large, kMargin, kMargin, kWidth, kHeight);
            ASSERT_EQ(outer, expected) << x << ", " << y;
            inked += outer != plain;
        }
    EXPECT_GT(inked, 300);
}

// Every pixel of a stretch is blended as the painter blends one pixel under
// its coverage, whatever the stretch's length and wherever it ends in the
// line, and no pixel beside the stretches changes: the last pixels of a
// stretch go eight or four at a time only where these lie in the line and in
// the mask's own coverage. The same by four alone, as without AVX2.
TEST(TextMasks, StretchesBlendEachPixelAsThePainterBlendsIt) {
    auto scaled = [](std::uint32_t x, std::uint32_t a) {
        std::uint32_t rb = (x & 0xFF00FFu) * a;
        rb = ((rb + ((rb >> 8) & 0xFF00FFu) + 0x800080u) >> 8) & 0xFF00FFu;
        std::uint32_t ag = ((x >> 8) & 0xFF00FFu) * a;
        ag = (ag + ((ag >> 8) & 0xFF00FFu) + 0x800080u) & 0xFF00FF00u;
        return ag | rb;
    };
    constexpr int kWidth = 40, kHeight = 24;
    std::mt19937 random(11);
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    const QRgb colour = qRgb(0x10, 0x80, 0xE0);
    // Stretches of 1 to 19 pixels, one a row, their ends at each place near
    // the line's end; coverage of every kind, runs of none and of full too.
    for (int shift : {-3, 0, 3}) {
        TextMask mask;
        // First, one that ends the picture's last line, more coverage after it.
        mask.spans.push_back({kHeight - 3, kWidth - 13, 13});
        for (int i = 0; i < 13; ++i)
            mask.coverage.push_back(static_cast<std::uint8_t>(19 * i + 7));
        for (int count = 1; count <= 19; ++count) {
            const int begin = kWidth - count - (count % 6);
            mask.spans.push_back({static_cast<std::int16_t>(count), static_cast<std::int16_t>(begin),
                                  static_cast<std::int16_t>(count)});
            for (int i = 0; i < count; ++i) {
                // Two stretches wholly under none and wholly under full.
                const unsigned kind = count == 12 ? 0 : count == 16 ? 1 : random() % 4;
                mask.coverage.push_back(static_cast<std::uint8_t>(kind == 0   ? 0
                                                                  : kind == 1 ? 255
                                                                              : random()));
            }
        }
        // Last, a stretch at the end of the picture's last line, its last
        // two pixels at the end of the coverage: past either, a sanitized run
        // sees four read.
        mask.spans.push_back({kHeight - 3, kWidth - 6, 6});
        for (int i = 0; i < 6; ++i)
            mask.coverage.push_back(static_cast<std::uint8_t>(40 * i + 15));
        mask.coverage.shrink_to_fit();
        mask.left = kWidth, mask.right = 0, mask.top = 1, mask.bottom = kHeight - 2;
        for (const TextMask::Span& span : mask.spans) {
            mask.left = std::min(mask.left, span.begin);
            mask.right =
                std::max<std::int16_t>(mask.right, static_cast<std::int16_t>(span.begin + span.count));
        }
        QImage expected = picture.copy();
        const std::uint8_t* cover = mask.coverage.data();
        for (const TextMask::Span& span : mask.spans)
            for (int i = 0; i < span.count; ++i) {
                const std::uint32_t c = *cover++;
                const int x = shift + span.begin + i, y = 2 + span.y;
                if (x < 0 || x >= kWidth || c == 0) continue;
                const std::uint32_t s = scaled(colour, c);
                expected.setPixel(x, y, s + scaled(expected.pixel(x, y), 255 - (s >> 24)));
            }
        for (const bool byFour : {false, true}) {
            QImage mine = picture.copy();
            BlendTextMask(mine, shift, 2, mask, colour, byFour);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    ASSERT_EQ(mine.pixel(x, y), expected.pixel(x, y))
                        << x << ", " << y << " shifted " << shift << (byFour ? " by four" : "");
        }
    }
}
