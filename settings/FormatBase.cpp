#include "settings/FormatBase.h"

#include "platform/text/Text.h"
#include "settings/XColourNames.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

XFormatLocale& FormatLocale() {
    static XFormatLocale locale;
    return locale;
}

unsigned FindColourWord(std::string_view text, size_t& length) {
    for (unsigned code = 1; code <= kFormatColourCount; ++code) {
        const std::string& word = FormatColourWord(code);
        if (!word.empty() && text.size() >= word.size() &&
            platform::text::EqualsNoCase(text.substr(0, word.size()), word)) {
            length = word.size();
            return code;
        }
    }
    length = 0;
    return 0;
}

const std::string& GetColourWord(int index) {
    return FormatColourWord(index >= 1 && index <= 7 ? static_cast<unsigned>(index) + 1 : 1);
}

QColor ColourOfCode(unsigned code) {
    static const QColor colours[] = {QColor(0, 0, 0),     QColor(255, 0, 0),    QColor(0, 255, 0),
                                     QColor(0, 0, 255),   QColor(255, 255, 0),  QColor(255, 0, 255),
                                     QColor(0, 255, 255), QColor(255, 255, 255)};
    return code >= 1 && code <= 8 ? colours[code - 1] : QColor();
}

size_t CharLength(std::string_view text, size_t pos) {
    size_t next = pos;
    platform::text::NextCodePoint(text, next);
    return next > pos ? next - pos : 1;
}

namespace {

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

// One text-out: the run at (x, top), clipped to the rectangle; x advances.
void DrawTextRun(QPainter& dc, const QRect& rect, const QFontMetrics& fm, int& x, int top,
                 const QString& run) {
    if (run.isEmpty()) return;
    const int width = fm.horizontalAdvance(run);
    if (dc.backgroundMode() == Qt::OpaqueMode)
        dc.fillRect(QRect(x, top, width, fm.height()).intersected(rect), dc.background());
    dc.drawText(QPoint(x, top + fm.ascent()), run);
    x += width;
}

} // namespace

void DrawFormattedText(QPainter& dc, const QRect& rect, std::string_view text, unsigned colourCode,
                       bool leftAligned, QPainter* measure) {
    dc.save();
    if (colourCode != 0) dc.setPen(ColourOfCode(colourCode));
    dc.setClipRect(rect, dc.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    const QFontMetrics fm = measure ? measure->fontMetrics() : dc.fontMetrics();

    // Width of the text without markers; the fill character does not count.
    QString plain;
    QString fill;
    for (size_t i = 0; i < text.size();) {
        if ((text[i] == kFillMarker || text[i] == kBlankMarker) && i + 1 < text.size()) {
            const size_t n = CharLength(text, i + 1);
            if (text[i] == kFillMarker)
                fill = Q(text.substr(i + 1, n));
            else
                plain += Q(text.substr(i + 1, n));
            i += 1 + n;
            continue;
        }
        if (text[i] == kFillMarker || text[i] == kBlankMarker) {
            ++i;
            continue;
        }
        const size_t n = CharLength(text, i);
        plain += Q(text.substr(i, n));
        i += n;
    }
    const int w = fm.horizontalAdvance(plain);
    const int f = fill.isEmpty() ? 0 : fm.horizontalAdvance(fill);
    const int fillCount = f > 0 ? (rect.width() - w) / f : 0;

    int x = rect.left();
    if (!leftAligned) x = rect.left() + rect.width() - (fillCount < 1 ? w : w + fillCount * f);
    const int top = (rect.top() + rect.top() + rect.height() - fm.height()) / 2;

    if (text.empty()) {
        if (dc.backgroundMode() == Qt::OpaqueMode) dc.fillRect(rect, dc.background());
        dc.restore();
        return;
    }
    QString run;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == kFillMarker || c == kBlankMarker) {
            DrawTextRun(dc, rect, fm, x, top, run);
            run.clear();
            if (i + 1 >= text.size()) break;
            const size_t n = CharLength(text, i + 1);
            const QString ch = Q(text.substr(i + 1, n));
            if (c == kFillMarker) {
                for (int k = 0; k < fillCount; ++k)
                    DrawTextRun(dc, rect, fm, x, top, ch);
            } else {
                x += fm.horizontalAdvance(ch);
            }
            i += 1 + n;
            continue;
        }
        const size_t n = CharLength(text, i);
        run += Q(text.substr(i, n));
        i += n;
    }
    DrawTextRun(dc, rect, fm, x, top, run);
    dc.restore();
}

bool FormatBase::Parse(std::string_view) {
    return false;
}
bool FormatBase::GetDefinition(std::string&) const {
    return false;
}
bool FormatBase::Draw(QPainter&, const QRect&, int, const void*, QPainter*) const {
    return false;
}
