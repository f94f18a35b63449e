#include "settings/FormatBase.h"

#include "platform/text/Text.h"
#include "settings/XColourNames.h"

#include <QtCore/QHash>
#include <QtCore/QRectF>
#include <QtCore/QVarLengthArray>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QGlyphRun>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QRawFont>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <optional>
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
    // The text shaped, placed from the baseline's start, for the devices
    // that draw glyphs as they are given (PDF).
    QList<QGlyphRun> glyphs;
    enum State : unsigned char {
        kMeasured, // drawn through the painter's text output
        kSeenOnce, // shaped once, its glyphs not kept
        kShaped,   // glyphs holds the whole text
    } state = kMeasured;
};

// Whether the painter's device takes shaped glyphs without a change of its
// output: the PDF engine writes the same glyphs at the same places whether
// it is handed a text or its glyphs. The text's direction is then found
// from the text, as the painter's own text output finds it.
bool TakesGlyphRuns(const QPainter& p) {
    const QPaintEngine* engine = p.paintEngine();
    return engine && engine->type() == QPaintEngine::Pdf && p.layoutDirection() == Qt::LayoutDirectionAuto &&
           p.transform().isAffine();
}

// The text shaped once: its glyphs from the baseline's start, their advance
// and ink as QFontMetrics gives them. Null when the text needs the painter's
// own text path (decorations, more than one line).
std::optional<XTextBox> ShapedBox(const QFont& font, const QString& text) {
    if (font.underline() || font.overline() || font.strikeOut() || font.letterSpacing() != 0 ||
        font.wordSpacing() != 0)
        return std::nullopt;
    for (const QChar c : text)
        if (c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph ||
            c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QChar(0x9c))
            return std::nullopt;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LayoutDirectionAuto);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) return std::nullopt;
    line.setNumColumns(text.size());
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    if (layout.lineCount() != 1 || line.textLength() != text.size()) return std::nullopt;
    XTextBox box;
    box.state = XTextBox::kShaped;
    box.advance = qRound(line.horizontalAdvance());
    const qreal baseline = line.y() + line.ascent();
    // The ink as the font engine bounds it: the baseline's start, then every
    // glyph's box at its place.
    qreal left = 0, top = 0, right = 0, bottom = 0;
    for (QGlyphRun run : line.glyphRuns()) {
        QVector<QPointF> positions = run.positions();
        const QVector<quint32> indexes = run.glyphIndexes();
        const QRawFont raw = run.rawFont();
        for (int i = 0; i < positions.size(); ++i) {
            positions[i].ry() -= baseline;
            const QRectF b = raw.boundingRect(indexes[i]).translated(positions[i]);
            left = std::min(left, b.left());
            top = std::min(top, b.top());
            right = std::max(right, b.right());
            bottom = std::max(bottom, b.bottom());
        }
        run.setPositions(positions);
        run.setBoundingRect(QRectF());
        box.glyphs.append(run);
    }
    box.ink = QRectF(left, top, right - left, bottom - top);
    return box;
}

// The boxes of the texts drawn, measured once per font: shaping is the cost
// of a long report, whose cells repeat the same texts page after page. The
// glyphs are kept from a text's second time on: the many texts drawn once
// (a report's numbers) would otherwise hold about 400 bytes each.
class XTextBoxes {
public:
    XTextBox Of(const QFont& font, int dpi, bool glyphs, const QFontMetrics& fm, const QString& text) {
        Texts& texts = TextsOf(font, dpi, glyphs).texts;
        auto it = texts.find(text);
        if (it != texts.end() && it->state != XTextBox::kSeenOnce) return *it;
        std::optional<XTextBox> shaped;
        if (glyphs) shaped = ShapedBox(font, text);
        if (!shaped)
            shaped = XTextBox{fm.horizontalAdvance(text), QFontMetricsF(font).boundingRect(text), {}};
        if (it != texts.end()) {
            *it = *shaped;
        } else {
            if (texts.size() >= kMaxTexts) texts.clear();
            XTextBox kept = *shaped;
            if (kept.state == XTextBox::kShaped) {
                kept.state = XTextBox::kSeenOnce;
                kept.glyphs.clear();
            }
            texts.insert(text, std::move(kept));
        }
        return *shaped;
    }
    int Advance(const QFont& font, int dpi, bool glyphs, const QFontMetrics& fm, const QString& text) {
        Texts& texts = TextsOf(font, dpi, glyphs).texts;
        auto it = texts.constFind(text);
        return it != texts.constEnd() ? it->advance : fm.horizontalAdvance(text);
    }
    // The font's height and ascent, read once.
    std::pair<int, int> HeightAndAscent(const QFont& font, int dpi, bool glyphs, const QFontMetrics& fm) {
        Font& f = TextsOf(font, dpi, glyphs);
        if (f.height < 0) {
            f.height = fm.height();
            f.ascent = fm.ascent();
        }
        return {f.height, f.ascent};
    }

private:
    using Texts = QHash<QString, XTextBox>;
    static constexpr int kMaxTexts = 200000;
    static constexpr std::size_t kMaxFonts = 64;
    struct Font {
        QFont font;
        int dpi;
        bool glyphs;
        Texts texts;
        int height = -1, ascent = 0;
    };
    Font& TextsOf(const QFont& font, int dpi, bool glyphs) {
        auto same = [&](const Font& f) { return f.dpi == dpi && f.glyphs == glyphs && f.font == font; };
        if (m_last < m_fonts.size() && same(m_fonts[m_last])) return m_fonts[m_last];
        for (m_last = 0; m_last < m_fonts.size(); ++m_last)
            if (same(m_fonts[m_last])) return m_fonts[m_last];
        if (m_fonts.size() >= kMaxFonts) m_fonts.clear();
        m_fonts.push_back({font, dpi, glyphs, {}});
        m_last = m_fonts.size() - 1;
        return m_fonts.back();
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

// What the runs of one text are measured and drawn with.
struct XTextRunContext {
    XTextBoxes& boxes;
    const QFont& font;
    int dpi;
    bool glyphs; // the boxes' glyphs are drawn
    const QFontMetrics& fm;
    int height, ascent;

    int Advance(const QString& text) const { return boxes.Advance(font, dpi, glyphs, fm, text); }
};

// One text-out: the run at (x, top), clipped to the rectangle; x advances.
// The run's glyphs, when its box holds them, are drawn without shaping it
// again.
void DrawTextRun(QPainter& dc, const QRect& rect, const XTextRunContext& c, const XTextBox* box, int width,
                 int& x, int top, const QString& run) {
    if (run.isEmpty()) return;
    if (dc.backgroundMode() == Qt::OpaqueMode)
        dc.fillRect(QRect(x, top, width, c.height).intersected(rect), dc.background());
    if (box && box->state == XTextBox::kShaped) {
        const QPointF origin(x, top + c.ascent);
        for (const QGlyphRun& glyphs : box->glyphs)
            dc.drawGlyphRun(origin, glyphs);
    } else {
        dc.drawText(QPoint(x, top + c.ascent), run);
    }
    x += width;
}

// A text with a fill, or none: drawn clipped, run after run.
void DrawClippedRuns(QPainter& dc, const QRect& rect, std::string_view text, unsigned colourCode,
                     const XTextRunContext& c, int fillCount, int x, int top) {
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
        const char ch0 = text[i];
        if (ch0 == kFillMarker || ch0 == kBlankMarker) {
            DrawTextRun(dc, rect, c, nullptr, c.Advance(run), x, top, run);
            run.clear();
            if (i + 1 >= text.size()) break;
            const size_t n = CharLength(text, i + 1);
            const QString ch = Q(text.substr(i + 1, n));
            const int advance = c.Advance(ch);
            if (ch0 == kFillMarker) {
                for (int k = 0; k < fillCount; ++k)
                    DrawTextRun(dc, rect, c, nullptr, advance, x, top, ch);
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
    DrawTextRun(dc, rect, c, nullptr, c.Advance(run), x, top, run);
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
    // Glyphs shaped for the measuring painter are drawn only on that painter.
    const bool glyphs = &measuring == &dc && TakesGlyphRuns(dc);
    // Plain names, not a structured binding: the lambdas below use them.
    const std::pair<int, int> metrics = boxes.HeightAndAscent(font, dpi, glyphs, fm);
    const int height = metrics.first, ascent = metrics.second;
    const XTextRunContext c{boxes, font, dpi, glyphs, fm, height, ascent};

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
    const XTextBox whole = boxes.Of(font, dpi, glyphs, fm, plain);
    const int w = whole.advance;
    const int f = fill.isEmpty() ? 0 : c.Advance(fill);
    const int fillCount = f > 0 ? (rect.width() - w) / f : 0;

    int x = rect.left();
    if (!leftAligned) x = rect.left() + rect.width() - (fillCount < 1 ? w : w + fillCount * f);
    const int top = (rect.top() + rect.top() + rect.height() - height) / 2;

    if (!fill.isEmpty() || text.empty()) {
        DrawClippedRuns(dc, rect, text, colourCode, c, fillCount, x, top);
        return;
    }
    // The runs between the blank markers, their boxes, where each starts,
    // and whether the ink of all of them lies inside the rectangle.
    struct XRun {
        QString text;
        XTextBox box;
        int x;
    };
    QVarLengthArray<XRun, 4> runs;
    const QRectF room(rect);
    bool inside = true;
    QString run;
    auto endRun = [&] {
        if (run.isEmpty()) return;
        // A text without markers is one run, measured already.
        XTextBox b = run == plain ? whole : boxes.Of(font, dpi, glyphs, fm, run);
        inside = inside && room.contains(b.ink.translated(x, top + ascent));
        const int advance = b.advance;
        runs.append({std::move(run), std::move(b), x});
        x += advance;
        run.clear();
    };
    for (size_t i = 0; i < text.size();) {
        // A fill marker here is the text's last byte: it ends the text.
        if (text[i] == kBlankMarker || text[i] == kFillMarker) {
            endRun();
            if (i + 1 >= text.size()) break;
            const size_t n = CharLength(text, i + 1);
            x += c.Advance(Q(text.substr(i + 1, n)));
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
    for (const XRun& r : runs) {
        int at = r.x;
        DrawTextRun(dc, rect, c, &r.box, r.box.advance, at, top, r.text);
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
