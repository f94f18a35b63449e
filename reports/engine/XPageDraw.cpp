// How each page object draws itself on a report surface.
#include "reports/engine/XPageObjects.h"
#include "reports/engine/XReportValue.h"

#include "settings/XFormat.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <strings.h>
#include <vector>

// Builds the font for the text objects from their stored fields. A size of 1 or more is the
// height; otherwise the rectangle's height is used, so sides at 100 and 250 give -150. The
// negative sign follows the logical font convention, where it means character height without
// internal leading.
XFontRecord PageFont(int size, const XReportRect& rect, const std::string& face, int flags, int orientation) {
    XFontRecord f;
    f.height = size >= 1 ? -size : -std::abs(rect.Height());
    // Logical fonts count angles in tenths of a degree: 45 becomes 450.
    f.escapement = f.orientation = orientation * 10;
    f.weight = (flags & 1) ? 700 : 400;
    f.italic = flags & 2;
    f.underline = flags & 4;
    f.strikeOut = flags & 8;
    f.charSet = 1;
    f.clipPrecision = 17;
    f.outPrecision = 0;
    f.quality = 0;
    f.faceName = face;
    return f;
}

// Draws a line in one of three ways: a black straight one through the rule escape when there is
// one, another straight one wider than 50 as a filled box, and the rest with a pen.
void DrawRule(XReportDC& dc, int x1, int y1, int x2, int y2, int width, std::uint32_t color) {
    const int w = std::max(width, 0);
    const int h = w / 2;
    const bool straight = x1 == x2 || y1 == y2;
    XReportRect r = XReportRect{x1, y1, x2, y2}.Normalized();
    // Grows the box by half the width on all sides, ends included: width 20 from (0,0) to (100,0)
    // covers -10 to 110 across. Callers that need exact ends must shorten the line first.
    r.Inflate(h);
    if (color == 0 && straight && dc.RuleEscapeAvailable()) {
        dc.RuleRect(r);
        return;
    }
    if (straight && w > 50) {
        dc.Fill(r, color);
        return;
    }
    dc.Line(x1, y1, x2, y2, w, color);
}

// Tries the rule escape first, then a plain fill, then an outlined rectangle. The rectangle given
// is the centre line of the pen, so the ink reaches half the width outside it.
void DrawFrame(XReportDC& dc, const XReportRect& rect, int width, std::uint32_t border, std::uint32_t fill,
               bool transparent) {
    const int w = std::max(width, 0);
    const int h = w / 2;
    const bool white = fill == 0xFFFFFF || fill == 0xFFFFFFFF;
    if (border == 0 && dc.RuleEscapeAvailable()) {
        // A white fill is treated as none on this path: the four rules are sent and the inside is
        // not painted.
        if (transparent || white) {
            DrawRule(dc, rect.left, rect.top, rect.right, rect.top, w, 0);
            DrawRule(dc, rect.right, rect.top, rect.right, rect.bottom, w, 0);
            DrawRule(dc, rect.left, rect.bottom, rect.right, rect.bottom, w, 0);
            DrawRule(dc, rect.left, rect.top, rect.left, rect.bottom, w, 0);
            return;
        }
        // Black inside a black border is one solid box, sent as a single rule. Other fills go on
        // to the general code below.
        if (fill == 0) {
            XReportRect r = rect;
            r.Inflate(h);
            dc.RuleRect(r);
            return;
        }
    }
    // Border and fill of one colour show no edge between them, so a single fill grown by half the
    // pen covers both.
    if (!transparent && border == fill) {
        XReportRect r = rect;
        r.Inflate(h);
        dc.Fill(r, border);
        return;
    }
    dc.Rectangle(rect, w < 1 ? 0 : w, border, !transparent, fill);
}

namespace {

void Shrink(XReportRect& r, int d) {
    r.Inflate(-d);
}

// Keeps a pen from being wider than its box: 80 in a box of 200 by 50 becomes 50. Zero and
// negative widths give 0.
int LimitWidth(int w, const XReportRect& r) {
    if (w <= 0) return 0;
    return std::min({w, std::abs(r.Width()), std::abs(r.Height())});
}

// Gives at least one line, even for empty text, and keeps empty lines: "a", two line ends and "b"
// give three entries, the middle one empty.
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return lines;
}

std::string CrLfToBlanks(std::string text) {
    // Two characters replace two, so the rest of the text does not shift and the search can go on
    // at i + 2.
    for (std::size_t i = text.find("\r\n"); i != std::string::npos; i = text.find("\r\n", i + 2))
        text.replace(i, 2, "  ");
    return text;
}

int AlignedX(const XReportRect& r, int cx, int format) {
    // Right is tested before centre, so a format with both bits set aligns right. Between 0 and
    // 100 with cx 38, right gives 60 and centre gives 30.
    if (format & 2) return r.right - (cx + 2);
    if (format & 1) return (r.right - (cx + 2) + r.left) / 2;
    return r.left;
}

} // namespace

bool XPageRect::Draw(XReportDC& dc, int pass) {
    // Draws in passes 0 and 2 and answers false for others. Pass 2 repeats the outline without the
    // fill.
    if (pass != 0 && pass != 2) return false;
    const XReportRect outer = m_Rect.Normalized();
    XReportRect r = outer;
    const bool filled = !m_bTransparent && pass != 2;
    if (m_Round < 1) {
        const bool equal =
            m_Width1[0] == m_Width1[1] && m_Width1[1] == m_Width1[2] && m_Width1[2] == m_Width1[3];
        // One frame is enough when the sides are equal, or when the fill has the border's colour
        // and would hide their differences.
        if ((filled && m_Color1 == m_Color2) || equal) {
            const int w = LimitWidth(m_Width1[0], r);
            // Moves the pen's centre line inwards so that the ink stays within the object: width
            // 20 in a box from 0 to 100 runs along 10 and covers 0 to 20.
            Shrink(r, w / 2);
            DrawFrame(dc, r, w, m_Color1, m_Color2, m_bTransparent || pass == 2);
        } else {
            // The fill has to come before the sides, which are drawn over it.
            if (filled) dc.Fill(r, m_Color2);
            const int top = LimitWidth(m_Width1[0], r), bottom = LimitWidth(m_Width1[1], r);
            const int left = LimitWidth(m_Width1[2], r), right = LimitWidth(m_Width1[3], r);
            XReportRect s = r;
            Shrink(s, top / 2);
            DrawRule(dc, s.left, s.top, s.right, s.top, top, m_Color1);
            // Starts again from the full box, since each side is moved in by half of its own
            // width.
            s = r;
            Shrink(s, bottom / 2);
            DrawRule(dc, s.left, s.bottom, s.right, s.bottom, bottom, m_Color1);
            s = r;
            Shrink(s, left / 2);
            DrawRule(dc, s.left, s.top, s.left, s.bottom, left, m_Color1);
            s = r;
            Shrink(s, right / 2);
            DrawRule(dc, s.right, s.top, s.right, s.bottom, right, m_Color1);
        }
    } else {
        // A rounded frame has a single pen, so the widest of the four sides is used.
        const int w = LimitWidth(*std::max_element(m_Width1, m_Width1 + 4), r);
        Shrink(r, w / 2);
        dc.RoundRect(r, m_Round, w, m_Color1, !m_bTransparent && pass != 2, m_Color2);
    }
    if (m_nLines > 1) {
        const int g = m_Width2[0] < 1 ? 0 : m_Width2[0];
        // Rows divide the outer box, whatever the border's width: 3 lines over a height of 300 put
        // rules at 100 and 200.
        for (int i = 1; i < m_nLines; ++i) {
            const int y =
                outer.top + static_cast<int>(static_cast<float>(outer.bottom - outer.top) * i / m_nLines);
            // DrawRule lengthens both ends by half the width; taking g / 2 off beforehand makes
            // the rule end on the outer box.
            DrawRule(dc, outer.left + g / 2, y, outer.right - g / 2, y, g, m_Color1);
        }
    }
    if (m_nCols > 1) {
        const int g = m_Width2[1] < 1 ? 0 : m_Width2[1];
        for (int i = 1; i < m_nCols; ++i) {
            const int x =
                outer.left + static_cast<int>(static_cast<float>(outer.right - outer.left) * i / m_nCols);
            DrawRule(dc, x, outer.top + g / 2, x, outer.bottom - g / 2, g, m_Color1);
        }
    }
    return true;
}

bool XPageCircle::Draw(XReportDC& dc, int pass) {
    if (pass != 0 && pass != 2) return false;
    XReportRect r = m_Rect.Normalized();
    const int w = LimitWidth(m_Width, r);
    Shrink(r, w / 2);
    // A negative stored width reaches Ellipse as -1 in pass 0, while pass 2 passes the limited
    // width, which is then 0.
    const int pen = m_Width < 0 && pass == 0 ? -1 : w;
    dc.Ellipse(r, pen, m_Color1, !m_bTransparent && pass != 2, m_Color2);
    return true;
}

bool XPageLine::Draw(XReportDC& dc, int pass) {
    if (pass != 0 && pass != 2) return false;
    // Changes the stored object, not just this drawing: a negative width stays 0 afterwards.
    if (m_Width < 0) m_Width = 0;
    // The corners go in as stored, because normalising them would flip the slope of a rising line.
    DrawRule(dc, m_Rect.left, m_Rect.top, m_Rect.right, m_Rect.bottom, m_Width, m_Color);
    return true;
}

const std::vector<XPageText::XLaidOutLine>& XPageText::LaidOut(XReportDC& dc, const XFontRecord& font) {
    // A page header's texts are the same on every page: measured once, in
    // the font they are drawn in.
    if (m_layoutValid && m_layoutFont == font && m_layoutText == m_Text) return m_layout;
    m_layout.clear();
    // Line ends split the text only when it is upright and of fixed size. Otherwise it is laid out
    // as one line with blanks in their place.
    const bool lines = m_Orientation == 0 && m_Size >= 1;
    for (std::string& line : lines ? SplitCrLf(m_Text) : std::vector<std::string>{CrLfToBlanks(m_Text)}) {
        XLaidOutLine laid{std::move(line)};
        dc.TextExtent(laid.text, laid.cx, laid.cy);
        m_layout.push_back(std::move(laid));
    }
    m_layoutFont = font;
    m_layoutText = m_Text;
    m_layoutValid = true;
    return m_layout;
}

bool XPageText::Draw(XReportDC& dc, int pass) {
    if (pass != 0) return false;
    // Nothing is drawn, yet the answer is true: the pass was handled.
    if (m_Text.empty() || (m_bNoPrinted && dc.IsPrinting())) return true;
    const XReportRect r = m_Rect.Normalized();
    dc.SetReportTextColor(m_Color1);
    const XFontRecord font = PageFont(m_Size, m_Rect, m_Face, m_Flag, m_Orientation);
    // Must come before Metrics and LaidOut, which measure with the selected font.
    dc.SelectReportFont(font);
    const XTextMetrics tm = dc.Metrics();
    const std::vector<XLaidOutLine>& laidOut = LaidOut(dc, font);
    int x = r.left;
    // Raises upright text by the blank space above its letters, so that these begin at the top of
    // the rectangle.
    int y = r.top - (m_Orientation == 0 ? tm.internalLeading : 0);
    if (m_Orientation == 0 && m_Size >= 1) {
        for (const XLaidOutLine& line : laidOut) {
            // Drawing stops at the first empty line, or once a line would start at or below the
            // bottom.
            if (line.text.empty() || y >= r.bottom) break;
            dc.TextOutClipped(AlignedX(r, line.cx, m_wFormat), y, line.text, r);
            y += tm.height + tm.externalLeading;
        }
        return true;
    }
    // Safe to take without a test, as LaidOut gives at least one line for any text.
    const std::string& line = laidOut.front().text;
    const int cx = laidOut.front().cx, cy = laidOut.front().cy;
    const int w = cx + 2;
    if (m_Orientation == 0) {
        x = AlignedX(r, cx, m_wFormat);
    } else {
        // Finds the starting corner that puts the middle of the turned text on the middle of the
        // rectangle. At 90 degrees with w 200, cy 40 and the centre at (500,500), it is (480,600),
        // and the text runs upwards from there.
        const double a = m_Orientation * M_PI / 180.0;
        x = static_cast<int>(cy * std::sin(a) * -0.5) - static_cast<int>(w * std::cos(a) * 0.5) +
            (r.left + r.right) / 2;
        y = static_cast<int>(cy * std::cos(a) * -0.5) - static_cast<int>(w * std::sin(a) * -0.5) +
            (r.top + r.bottom) / 2;
    }
    dc.TextOutClipped(x, y, line, r);
    return true;
}

namespace {

// A logo is an image file, drawn in the rectangle with its proportions kept
// and anchored at the top left.
void DrawLogo(XReportDC& dc, const std::string& path, XReportRect r) {
    QImage image;
    if (path.empty() || !image.load(QString::fromStdString(path)) || image.isNull()) return;
    if (r.Width() <= 0 || r.Height() <= 0) return;
    // Image pixels per report unit in each direction; the larger ratio decides the scale. An image
    // of 400 by 100 in a box of 200 by 200 gives 2 and 0.5, so it is drawn 200 wide and 50 high.
    const double sx = static_cast<double>(image.width()) / r.Width();
    const double sy = static_cast<double>(image.height()) / r.Height();
    if (sy > sx)
        r.right = r.left + static_cast<int>(image.width() / sy);
    else
        r.bottom = r.top + static_cast<int>(image.height() / sx);
    dc.Painter().drawImage(QRect(r.left, r.top, r.Width(), r.Height()), image);
}

// A named string, so that the reference in XPageVar::Draw can bind to it without building one for
// each cell.
const std::string kStandard = "Standard";

} // namespace

bool XPageVar::Draw(XReportDC& dc, int pass) {
    if (pass != 0) return false;
    const bool isText = m_pValue && m_pValue->m_nType == 5;
    // On a continuation just the text values with a negative size are drawn again; the others
    // count as handled and leave their place blank.
    if (m_bContinuation && !(m_Size < 0 && isText)) return true;
    dc.SetReportTextColor(m_Color1);
    dc.SelectReportFont(PageFont(m_Size, m_Rect, m_Face, m_Flag, 0));
    const XTextMetrics tm = dc.Metrics();
    XReportRect r = m_Rect.Normalized();
    // Kept because r.top is raised next, while the placeholder's frame has to stay on the real
    // edge.
    const int frameTop = r.top;
    r.top -= tm.internalLeading;
    // Without a value, as in a model being designed, the object shows a grey frame and its own
    // text.
    if (!m_pValue || !m_pValue->HasValue()) {
        dc.Rectangle({r.left, frameTop, r.right, r.bottom}, 0, 0xC0C0C0, false, 0);
        dc.TextOutClipped(r.left, r.top, m_Text, r);
        return true;
    }
    // The value of this variable is the path of an image, drawn in the unraised rectangle; letter
    // case in the name does not matter.
    if (isText && strcasecmp(m_Text.c_str(), "<infos.logo>") == 0) {
        DrawLogo(dc, m_pValue->m_strText, m_Rect.Normalized());
        return true;
    }
    QPainter& p = dc.Painter();
    dc.ApplyTextStyle();
    const std::string& format = m_Format.empty() ? kStandard : m_Format;
    // Most cells hold one line: drawn from the value itself, not a copy.
    const bool oneLine = isText && m_pValue->m_strText.find("\r\n") == std::string::npos;
    if (isText && m_Size > 0 && oneLine) {
        const XFormat* f = dc.ValueFormat(format, 5);
        // The same stops as in the loop below: no empty text, and no line starting at or below the
        // bottom.
        if (f && !m_pValue->m_strText.empty() && r.top < r.bottom)
            f->Draw(p, 5, &m_pValue->m_strText, QRect(r.left, r.top, r.Width(), tm.height));
    } else if (isText && m_Size > 0) {
        const XFormat* f = dc.ValueFormat(format, 5);
        int y = 0;
        for (const std::string& line : SplitCrLf(m_pValue->m_strText)) {
            if (line.empty() || r.top + y >= r.bottom) break;
            if (f) f->Draw(p, 5, &line, QRect(r.left, r.top + y, r.Width(), tm.height));
            y += tm.height + tm.externalLeading;
        }
    } else if (isText) {
        // With no fixed size the text has the whole rectangle for one line, so line ends become
        // blanks.
        const XFormat* f = dc.ValueFormat(format, 5);
        if (f && oneLine) {
            f->Draw(p, 5, &m_pValue->m_strText, QRect(r.left, r.top, r.Width(), r.Height()));
        } else if (f) {
            const std::string line = CrLfToBlanks(m_pValue->m_strText);
            f->Draw(p, 5, &line, QRect(r.left, r.top, r.Width(), r.Height()));
        }
    } else if (const XFormat* f = dc.ValueFormat(format, m_pValue->m_nType)) {
        // Other types pass their type number with the address of the value, and both must agree.
        // When no format is found, nothing is drawn.
        f->Draw(p, m_pValue->m_nType, m_pValue->Address(), QRect(r.left, r.top, r.Width(), r.Height()));
    }
    return true;
}
