/*
 * Parses a definition of picture numbers and draws a value as the picture it selects. Parse fills
 * the four fields that PictureId uses to turn a number into an id, and Draw hands that id to one
 * process-wide picture source. The source is shared by all formats, so setting it changes what
 * every one of them draws.
 */
#include "settings/FormatBitmap.h"

#include "platform/text/Text.h"
#include "settings/FormatNombre.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

FormatBitmap::PictureSource& Source() {
    static FormatBitmap::PictureSource source;
    return source;
}

// Reads "%d,%d,%d,%d" the way scanf does: stops at the first number or comma
// that is not there. Returns the count of numbers read.
int ReadNumbers(std::string_view text, int (&out)[4]) {
    // Slots past the returned count keep the caller's values. Blanks may follow a comma but not
    // precede it: "10, 15" gives 2, "10 ,15" gives 1.
    int count = 0;
    size_t i = 0;
    while (count < 4) {
        if (count > 0) {
            if (i >= text.size() || text[i] != ',') break;
            ++i;
        }
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        size_t j = i;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const size_t digits = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            ++j;
        if (j == digits) break;
        // Clamped while still a long, which may be wider than int, so the cast cannot change the
        // value.
        out[count++] = static_cast<int>(std::clamp(
            std::strtol(std::string(text.substr(i, j - i)).c_str(), nullptr, 10), -2147483647L, 2147483647L));
        i = j;
    }
    return count;
}

} // namespace

void FormatBitmap::SetPictureSource(PictureSource source) {
    Source() = std::move(source);
}

bool FormatBitmap::Parse(std::string_view definition) {
    if (definition.size() < 7 || !platform::text::EqualsNoCase(definition.substr(0, 7), "Bitmap "))
        return false;
    int n[4] = {0, 0, 0, 0};
    const int count = ReadNumbers(definition.substr(7), n);
    if (count < 2) return false;
    m_nFirst = n[0];
    m_nLast = n[1];
    // An omitted outer picture repeats the nearer end of the range: "Bitmap 10,15" shows 10 below
    // and 15 above.
    m_nBelow = count >= 3 ? n[2] : n[0];
    m_nAbove = count >= 4 ? n[3] : n[1];
    return true;
}

bool FormatBitmap::GetDefinition(std::string& out) const {
    out = platform::text::Format("Bitmap %d,%d", m_nFirst, m_nLast);
    if (m_nBelow > 0) out += platform::text::Format(",%d", m_nBelow);
    if (m_nAbove > 0) out += platform::text::Format(",%d", m_nAbove);
    return true;
}

int FormatBitmap::PictureId(double value) const {
    // The clamp keeps the cast to long long defined. NaN and infinities count as 0, and -0.5
    // truncates to 0, so these draw the first picture.
    const double n = std::isfinite(value) ? std::trunc(std::clamp(value, -1.0e9, 1.0e9)) : 0.0;
    const long long id = static_cast<long long>(m_nFirst) + static_cast<long long>(n);
    // With "Bitmap 10,15,3,4", value 2 gives 12, -1 gives 3 and 7 gives 4.
    if (id < m_nFirst) return m_nBelow != 0 ? m_nBelow : m_nFirst;
    if (id > m_nLast) return m_nAbove != 0 ? m_nAbove : m_nLast;
    return static_cast<int>(id);
}

void DrawImageCentered(QPainter& dc, const QRect& rect, const QImage& image) {
    if (image.isNull()) return;
    const int w = std::min(image.width(), rect.width());
    const int h = std::min(image.height(), rect.height());
    const int x = (rect.left() + rect.left() + rect.width() - w) / 2;
    const int y = (rect.top() + rect.top() + rect.height() - h) / 2;
    dc.drawImage(QPoint(x, y), image, QRect(0, 0, w, h));
}

bool FormatBitmap::Draw(QPainter& dc, const QRect& rect, int typeCode, const void* value, QPainter*) const {
    double v = 0.0;
    if (!GetNumericValue(typeCode, value, v)) return false;
    const int id = PictureId(v);
    if (id < 1) return false;
    // Without a source nothing is painted, yet the value still counts as drawn.
    if (Source()) DrawImageCentered(dc, rect, Source()(id));
    return true;
}
