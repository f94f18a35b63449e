#include "settings/FormatBase.h"

#include "platform/text/Text.h"
#include "settings/XColourNames.h"

#include <QtCore/QHash>
#include <QtCore/QRectF>
#include <QtCore/QVarLengthArray>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QPaintDevice>
#include <QtGui/QPainter>

#include <utility>
#include <vector>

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

// A text's advance and the box of its ink from the baseline's start, in one
// font on one device.
struct XTextBox {
    int advance = 0;
    QRectF ink; // holds the ink, and begins at the baseline's start or before it
};

// The boxes of the texts drawn, measured once per font: shaping is the cost
// of a long report, whose cells repeat the same texts page after page.
class XTextBoxes {
public:
    const XTextBox& Of(const QFont& font, int dpi, const QFontMetrics& fm, const QString& text) {
        Texts& texts = TextsOf(font, dpi);
        auto it = texts.find(text);
        if (it == texts.end()) {
            if (texts.size() >= kMaxTexts) texts.clear();
            it = texts.insert(text, {fm.horizontalAdvance(text), QFontMetricsF(font).boundingRect(text)});
        }
        return *it;
    }
    int Advance(const QFont& font, int dpi, const QFontMetrics& fm, const QString& text) {
        Texts& texts = TextsOf(font, dpi);
        auto it = texts.constFind(text);
        return it != texts.constEnd() ? it->advance : fm.horizontalAdvance(text);
    }

private:
    using Texts = QHash<QString, XTextBox>;
    static constexpr int kMaxTexts = 200000;
    static constexpr std::size_t kMaxFonts = 64;
    struct Font {
        QFont font;
        int dpi;
        Texts texts;
    };
    Texts& TextsOf(const QFont& font, int dpi) {
        if (m_last < m_fonts.size() && m_fonts[m_last].dpi == dpi && m_fonts[m_last].font == font)
            return m_fonts[m_last].texts;
        for (m_last = 0; m_last < m_fonts.size(); ++m_last)
            if (m_fonts[m_last].dpi == dpi && m_fonts[m_last].font == font) return m_fonts[m_last].texts;
        if (m_fonts.size() >= kMaxFonts) m_fonts.clear();
        m_fonts.push_back({font, dpi, {}});
        m_last = m_fonts.size() - 1;
        return m_fonts.back().texts;
    }
    std::vector<Font> m_fonts;
    std::size_t m_last = 0;
};

XTextBoxes& TextBoxes() {
    thread_local XTextBoxes boxes;
    return boxes;
}

int DpiOf(const QPainter& p) {
    return p.device() ? p.device()->logicalDpiY() : 0;
}

// One text-out: the run at (x, top), clipped to the rectangle; x advances.
void DrawTextRun(QPainter& dc, const QRect& rect, const QFontMetrics& fm, int width, int& x, int top,
                 const QString& run) {
    if (run.isEmpty()) return;
    if (dc.backgroundMode() == Qt::OpaqueMode)
        dc.fillRect(QRect(x, top, width, fm.height()).intersected(rect), dc.background());
    dc.drawText(QPoint(x, top + fm.ascent()), run);
    x += width;
}

// A text with a fill, or none: drawn clipped, run after run.
void DrawClippedRuns(QPainter& dc, const QRect& rect, std::string_view text, unsigned colourCode,
                     const QFontMetrics& fm, XTextBoxes& boxes, const QFont& font, int dpi, int fillCount,
                     int x, int top) {
    dc.save();
    if (colourCode != 0) dc.setPen(ColourOfCode(colourCode));
    dc.setClipRect(rect, dc.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    if (text.empty()) {
        if (dc.backgroundMode() == Qt::OpaqueMode) dc.fillRect(rect, dc.background());
        dc.restore();
        return;
    }
    QString run;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == kFillMarker || c == kBlankMarker) {
            DrawTextRun(dc, rect, fm, boxes.Advance(font, dpi, fm, run), x, top, run);
            run.clear();
            if (i + 1 >= text.size()) break;
            const size_t n = CharLength(text, i + 1);
            const QString ch = Q(text.substr(i + 1, n));
            const int advance = boxes.Advance(font, dpi, fm, ch);
            if (c == kFillMarker) {
                for (int k = 0; k < fillCount; ++k)
                    DrawTextRun(dc, rect, fm, advance, x, top, ch);
            } else {
                x += advance;
            }
            i += 1 + n;
            continue;
        }
        const size_t n = CharLength(text, i);
        run += Q(text.substr(i, n));
        i += n;
    }
    DrawTextRun(dc, rect, fm, boxes.Advance(font, dpi, fm, run), x, top, run);
    dc.restore();
}

} // namespace

void DrawFormattedText(QPainter& dc, const QRect& rect, std::string_view text, unsigned colourCode,
                       bool leftAligned, QPainter* measure) {
    const QPainter& measuring = measure ? *measure : dc;
    const QFont font = measuring.font();
    const int dpi = DpiOf(measuring);
    const QFontMetrics fm = measuring.fontMetrics();
    XTextBoxes& boxes = TextBoxes();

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
    const XTextBox& box = boxes.Of(font, dpi, fm, plain);
    const int w = box.advance;
    const int f = fill.isEmpty() ? 0 : boxes.Advance(font, dpi, fm, fill);
    const int fillCount = f > 0 ? (rect.width() - w) / f : 0;

    int x = rect.left();
    if (!leftAligned) x = rect.left() + rect.width() - (fillCount < 1 ? w : w + fillCount * f);
    const int top = (rect.top() + rect.top() + rect.height() - fm.height()) / 2;

    if (!fill.isEmpty() || text.empty()) {
        DrawClippedRuns(dc, rect, text, colourCode, fm, boxes, font, dpi, fillCount, x, top);
        return;
    }
    // The runs between the blank markers, where each starts, and whether
    // the ink of all of them lies inside the rectangle.
    QVarLengthArray<std::pair<QString, int>, 4> runs;
    const QRectF room(rect);
    bool inside = true;
    QString run;
    auto endRun = [&] {
        if (run.isEmpty()) return;
        const XTextBox& b = boxes.Of(font, dpi, fm, run);
        inside = inside && room.contains(b.ink.translated(x, top + fm.ascent()));
        runs.append({run, x});
        x += b.advance;
        run.clear();
    };
    for (size_t i = 0; i < text.size();) {
        // A fill marker here is the text's last byte: it ends the text.
        if (text[i] == kBlankMarker || text[i] == kFillMarker) {
            endRun();
            if (i + 1 >= text.size()) break;
            const size_t n = CharLength(text, i + 1);
            x += boxes.Advance(font, dpi, fm, Q(text.substr(i + 1, n)));
            i += 1 + n;
            continue;
        }
        const size_t n = CharLength(text, i);
        run += Q(text.substr(i, n));
        i += n;
    }
    endRun();
    // Ink inside the rectangle in the painter's own colour is drawn as it
    // stands: the clip would cut nothing, and the painter's state saved,
    // clipped and restored for every cell is most of the time and of the
    // size of a long report.
    const bool plainState = inside && colourCode == 0;
    if (!plainState) {
        dc.save();
        if (colourCode != 0) dc.setPen(ColourOfCode(colourCode));
        dc.setClipRect(rect, dc.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    for (const auto& [runText, runX] : runs) {
        int at = runX;
        DrawTextRun(dc, rect, fm, boxes.Advance(font, dpi, fm, runText), at, top, runText);
    }
    if (!plainState) dc.restore();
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
