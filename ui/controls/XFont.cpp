/*
 * Turns font descriptions into Qt fonts and shares them through one process-wide table of slots. A
 * cached request compares the description with the filled slots, then takes an empty slot or
 * evicts the one with the oldest stamp. Slots and XFont objects hold the same font by shared
 * pointer, so emptying a slot never invalidates a font still held. The table has no lock, so its
 * callers must not run concurrently.
 */
#include "ui/controls/XFont.h"

#include <QFontMetricsF>

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// The three arrays run in parallel by slot. A null font marks a slot empty; a stamp is the clock
// value of the slot's last use, and the clock counts cached requests.
struct Cache {
    std::array<std::shared_ptr<const QFont>, kFontCacheSize> fonts;
    std::array<XLogFont, kFontCacheSize> records{};
    std::array<std::uint32_t, kFontCacheSize> stamps{};
    std::uint32_t clock = 0;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

void Empty(Cache& c, int slot) {
    c.fonts[static_cast<size_t>(slot)].reset();
    c.records[static_cast<size_t>(slot)] = XLogFont{};
    c.stamps[static_cast<size_t>(slot)] = 0;
}

// The first call fixes the value for the whole run; without a GUI application or a screen it is
// 96.
int ScreenDpiY() {
    static const int dpi = [] {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                return static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
        return 96;
    }();
    return dpi;
}

// a × b / c rounded half away from zero, as the system's helper does.
int MulDiv(int a, int b, int c) {
    // The product is formed in 64 bits so that it cannot overflow. 10 points at 96 dpi: (960 + 36)
    // / 72 gives 13.
    const long long p = static_cast<long long>(a) * b;
    const long long q = (std::llabs(p) + c / 2) / c;
    return static_cast<int>(p < 0 ? -q : q);
}

// Each limit lies midway between two hundreds and the first one above the weight wins: 400 is
// Normal, 700 is Bold, 850 and up is Black.
QFont::Weight WeightOf(std::int32_t w) {
    if (w <= 0) return QFont::Normal;
    static const std::pair<int, QFont::Weight> table[] = {
        {150, QFont::Thin},   {250, QFont::ExtraLight}, {350, QFont::Light}, {450, QFont::Normal},
        {550, QFont::Medium}, {650, QFont::DemiBold},   {750, QFont::Bold},  {850, QFont::ExtraBold}};
    for (const auto& [limit, weight] : table)
        if (w < limit) return weight;
    return QFont::Black;
}

} // namespace

void InitLogFont(XLogFont& font, std::string_view faceName, int points, int weight) {
    // Clearing the whole record zeroes the bytes after the name, so equal arguments give
    // byte-equal records and hit the same cache slot.
    font = XLogFont{};
    const size_t n = std::min<size_t>(faceName.size(), sizeof font.lfFaceName - 1);
    std::memcpy(font.lfFaceName, faceName.data(), n);
    font.lfHeight = -MulDiv(points, ScreenDpiY(), 72);
    font.lfWeight = weight;
    font.lfCharSet = 1; // the default character set
}

QFont XFont::MakeFont(const XLogFont& d) {
    // The length is bounded because a name may fill all 32 bytes without a terminator.
    const size_t n = strnlen(d.lfFaceName, sizeof d.lfFaceName);
    const QString face = QString::fromLatin1(d.lfFaceName, static_cast<int>(n));
    QFont font(face);
    // The heavy face of the stored layouts is seldom installed here, and the
    // usual stand-in is far wider: the columns sized for it would cut their
    // numbers. The face of the same widths comes first.
    if (face.compare(QLatin1String("Arial Black"), Qt::CaseInsensitive) == 0)
        font.setFamilies({face, QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setWeight(WeightOf(d.lfWeight));
    // A height of 0 sets no size and leaves Qt's default.
    if (d.lfHeight < 0) {
        font.setPixelSize(-d.lfHeight);
    } else if (d.lfHeight > 0) {
        // A positive height is the whole cell, ascent and descent: the
        // character size is what leaves that much room.
        font.setPixelSize(d.lfHeight);
        // The font is measured at the requested size, then scaled by the ratio: a height of 20
        // that measures 25 becomes 400 / 25 = 16 pixels.
        const qreal cell = QFontMetricsF(font).height();
        if (cell > 0) font.setPixelSize(std::max(1, qRound(d.lfHeight * d.lfHeight / cell)));
    }
    font.setItalic(d.lfItalic != 0);
    font.setUnderline(d.lfUnderline != 0);
    font.setStrikeOut(d.lfStrikeOut != 0);
    return font;
}

bool XFont::CreateFontIndirect(const XLogFont& description) {
    m_font = std::make_shared<const QFont>(MakeFont(description));
    m_bShared = false;
    return true;
}

bool XFont::CreateFontIndirectCached(const XLogFont& description) {
    Cache& c = TheCache();
    m_bShared = true;
    if (c.clock == 0)
        for (int i = 0; i < kFontCacheSize; ++i)
            Empty(c, i);
    // Zero means the cache was never used, so a wrapped clock skips it; otherwise the next request
    // would empty every slot.
    if (++c.clock == 0) c.clock = 1;
    for (int i = 0; i < kFontCacheSize; ++i) {
        const auto slot = static_cast<size_t>(i);
        // The record has no padding, so comparing raw bytes is reliable.
        if (c.fonts[slot] && std::memcmp(&c.records[slot], &description, sizeof description) == 0) {
            c.stamps[slot] = c.clock;
            m_font = c.fonts[slot];
            return true;
        }
    }
    int target = -1;
    for (int i = 0; i < kFontCacheSize && target < 0; ++i)
        if (!c.fonts[static_cast<size_t>(i)]) target = i;
    // With no slot empty, the smallest stamp is the least recently used; ties go to the lowest
    // slot.
    if (target < 0) {
        target = 0;
        for (int i = 1; i < kFontCacheSize; ++i)
            if (c.stamps[static_cast<size_t>(i)] < c.stamps[static_cast<size_t>(target)]) target = i;
    }
    const auto slot = static_cast<size_t>(target);
    c.stamps[slot] = c.clock;
    c.records[slot] = description;
    // A holder of the evicted font keeps its own reference.
    c.fonts[slot] = std::make_shared<const QFont>(MakeFont(description));
    m_font = c.fonts[slot];
    return true;
}

void XFont::ReleaseCachedFont(int slot) {
    if (slot >= 0 && slot < kFontCacheSize) Empty(TheCache(), slot);
}

void XFont::ReleaseFontCache() {
    for (int i = 0; i < kFontCacheSize; ++i)
        Empty(TheCache(), i);
}

// The pointer carries no ownership: it lasts only while the slot or some XFont still holds the
// font.
const QFont* XFont::CachedFont(int slot) {
    if (slot < 0 || slot >= kFontCacheSize) return nullptr;
    return TheCache().fonts[static_cast<size_t>(slot)].get();
}
