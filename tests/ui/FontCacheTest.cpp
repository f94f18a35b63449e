/*
 * Checks how font descriptions become Qt fonts and how the font cache shares, evicts and releases
 * its slots. The cache is state common to all XFont objects, so the fixture empties it around each
 * test; the slot numbers expected below depend on that and on the order of the requests.
 */
#include "ui/controls/XFont.h"

#include "tests/ui/UiTestApp.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each n gives another size, hence another description and another cache entry.
XLogFont Description(int n) {
    XLogFont d;
    InitLogFont(d, "DejaVu Sans", 8 + n, 400);
    return d;
}

class FontCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        // Needs the application first, as Qt fonts do; with an empty cache the first font
        // requested lands in slot 0.
        XFont::ReleaseFontCache();
    }
    void TearDown() override { XFont::ReleaseFontCache(); }
};

} // namespace

TEST_F(FontCacheTest, Descriptions) {
    XLogFont d;
    InitLogFont(d, std::string(40, 'F'), 10, 700);
    // The face name field holds 31 characters and a terminator, so a name of 40 is cut.
    EXPECT_EQ(std::strlen(d.lfFaceName), 31u);
    EXPECT_LT(d.lfHeight, 0);
    EXPECT_EQ(d.lfWeight, 700);
    EXPECT_EQ(d.lfCharSet, 1);
    const QFont font = XFont::MakeFont(d);
    // A negative height is the pixel size with its sign changed.
    EXPECT_EQ(font.pixelSize(), -d.lfHeight);
    EXPECT_EQ(font.weight(), QFont::Bold);
    XLogFont italic = Description(0);
    italic.lfItalic = 1;
    EXPECT_TRUE(XFont::MakeFont(italic).italic());
}

// A positive height is the whole line the font takes, as the stored layouts
// mean it; the heavy face they name falls back to one of its widths.
TEST_F(FontCacheTest, PositiveHeightIsTheCellAndTheHeavyFaceKeepsItsWidths) {
    XLogFont d;
    std::strcpy(d.lfFaceName, "Arial Black");
    d.lfWeight = 700;
    for (int height : {14, 20, 28}) {
        d.lfHeight = height;
        const QFont font = XFont::MakeFont(d);
        EXPECT_NEAR(QFontMetrics(font).height(), height, 1) << height;
        // The line height includes the space around the letters, so the pixel size has to come out
        // smaller than the height asked for.
        EXPECT_LT(font.pixelSize(), height);
    }
    d.lfHeight = 20;
    const QFontMetrics heavy(XFont::MakeFont(d));
    QFont plain(QStringLiteral("Liberation Sans"));
    plain.setPixelSize(XFont::MakeFont(d).pixelSize());
    plain.setBold(true);
    // Not the far wider stand-in fontconfig offers for a missing face.
    EXPECT_LE(heavy.horizontalAdvance(QStringLiteral("600012.625")),
              QFontMetrics(plain).horizontalAdvance(QStringLiteral("600012.625")) + 2);
}

TEST_F(FontCacheTest, SameDescriptionSameFont) {
    XFont a, b, own;
    ASSERT_TRUE(a.CreateFontIndirectCached(Description(0)));
    ASSERT_TRUE(b.CreateFontIndirectCached(Description(0)));
    EXPECT_TRUE(a.IsShared());
    EXPECT_EQ(a.GetFont(), b.GetFont());
    EXPECT_EQ(XFont::CachedFont(0), a.GetFont());
    own.CreateFontIndirect(Description(0));
    EXPECT_FALSE(own.IsShared());
    EXPECT_NE(own.GetFont(), a.GetFont());

    // Bytes after the face name's terminator count.
    XLogFont other = Description(0);
    // "DejaVu Sans" has 11 letters, so index 30 lies beyond its terminator: both names read the
    // same as strings, yet they must take two slots.
    other.lfFaceName[30] = 'x';
    XFont c;
    c.CreateFontIndirectCached(other);
    EXPECT_NE(c.GetFont(), a.GetFont());
    EXPECT_EQ(XFont::CachedFont(1), c.GetFont());
}

TEST_F(FontCacheTest, LeastRecentlyUsedSlotIsReused) {
    XFont fonts[kFontCacheSize];
    for (int i = 0; i < kFontCacheSize; ++i)
        fonts[i].CreateFontIndirectCached(Description(i));
    for (int i = 0; i < kFontCacheSize; ++i)
        ASSERT_EQ(XFont::CachedFont(i), fonts[i].GetFont());
    XFont again;
    // Asking for description 0 again makes slot 0 the most recently used. Slot 1 is then the
    // oldest, and the next new description replaces it.
    again.CreateFontIndirectCached(Description(0));
    EXPECT_EQ(again.GetFont(), fonts[0].GetFont());
    XFont fresh;
    fresh.CreateFontIndirectCached(Description(100));
    EXPECT_EQ(XFont::CachedFont(0), fonts[0].GetFont());
    EXPECT_EQ(XFont::CachedFont(1), fresh.GetFont());
    // The evicted font stays usable by its holder.
    ASSERT_NE(fonts[1].GetFont(), nullptr);
    EXPECT_EQ(fonts[1].GetFont()->pixelSize(), -Description(1).lfHeight);

    // Slot 2 is now the oldest, but the emptied slot 5 is filled first, without evicting anything.
    XFont::ReleaseCachedFont(5);
    EXPECT_EQ(XFont::CachedFont(5), nullptr);
    XFont refill;
    refill.CreateFontIndirectCached(Description(200));
    EXPECT_EQ(XFont::CachedFont(5), refill.GetFont());
    // An index past the last slot gives null.
    EXPECT_EQ(XFont::CachedFont(20), nullptr);
}
