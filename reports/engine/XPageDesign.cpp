// What a model designer does with the page objects: handles, hit tests,
// property edits and the diagnostic listing.
#include "reports/engine/XPageObjects.h"

#include "reports/engine/XModelArchive.h"

#include "settings/XMessageHook.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

constexpr unsigned kMbIconStop = 0x10;
// Least distance at which a click still picks a line, so that a thin one can be caught.
constexpr int kLineHitTolerance = 40;

// Clamps to the range of the stored field: 40000 becomes 32767 instead of wrapping to a negative
// number.
std::int16_t Short(int v) {
    return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

// The extent of a text in thousandths of an inch at the screen's usual
// resolution; false where there are no fonts to measure with.
bool MeasureOnScreen(const XFontRecord& font, const std::string& text, int& cx, int& cy) {
    // Qt needs a QGuiApplication before text can be measured. With no application at all the cast
    // gets null and the answer is false as well.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    // One pixel is enough: the image only gives the painter a device, and nothing is drawn on it.
    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    XReportDC dc(painter, false, 96, 96);
    dc.SelectReportFont(font);
    dc.TextExtent(text, cx, cy);
    return true;
}

} // namespace

// Works on the corners as stored, without normalising them, so a handle keeps its name even when
// left lies beyond right. An unknown handle returns false and leaves p alone.
bool XPageGeneric::GetHandlePoint(int handle, XReportPoint& p) const {
    const XReportRect& r = m_Rect;
    switch (handle) {
    case kHandleTopLeft: p = {r.left, r.top}; return true;
    case kHandleTopRight: p = {r.right, r.top}; return true;
    case kHandleBottomRight: p = {r.right, r.bottom}; return true;
    case kHandleBottomLeft: p = {r.left, r.bottom}; return true;
    case kHandleTop: p = {(r.left + r.right) / 2, r.top}; return true;
    case kHandleRight: p = {r.right, (r.top + r.bottom) / 2}; return true;
    case kHandleBottom: p = {(r.left + r.right) / 2, r.bottom}; return true;
    case kHandleLeft: p = {r.left, (r.top + r.bottom) / 2}; return true;
    case kHandleMove: p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; return true;
    default: return false;
    }
}

// A corner handle moves its two sides and a side handle moves one. Sides may cross while being
// dragged; the rectangle is not put in order here, and code that needs it ordered calls
// Normalized.
bool XPageGeneric::MoveHandlePoint(int handle, const XReportPoint& p) {
    XReportRect& r = m_Rect;
    switch (handle) {
    case kHandleTopLeft: r.left = p.x, r.top = p.y; return true;
    case kHandleTopRight: r.right = p.x, r.top = p.y; return true;
    case kHandleBottomRight: r.right = p.x, r.bottom = p.y; return true;
    case kHandleBottomLeft: r.left = p.x, r.bottom = p.y; return true;
    case kHandleTop: r.top = p.y; return true;
    case kHandleRight: r.right = p.x; return true;
    case kHandleBottom: r.bottom = p.y; return true;
    case kHandleLeft: r.left = p.x; return true;
    case kHandleMove: {
        XReportPoint c;
        // The offset is taken from the present centre and added to all four sides, so the size is
        // kept: sides 0 and 101 have their centre at 50, and moving it to 60 gives 10 and 111.
        GetHandlePoint(kHandleMove, c);
        const int dx = p.x - c.x, dy = p.y - c.y;
        r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
        return true;
    }
    default: return false;
    }
}

// The base object handles no verb and answers 0. An item passed in is owned by the parameter and
// is destroyed on return.
int XPageGeneric::EditOle(int, std::unique_ptr<XOleItem>) {
    return 0;
}

void XPageGeneric::Dump(std::ostream& out) const {
    out << "====================================== objet\n";
    out << "Type = " << GetType() << "\n";
    out << "NumAsso = " << m_NumAsso << "\n";
    out << "left = " << m_Rect.left << "\n";
    out << "top = " << m_Rect.top << "\n";
    out << "right = " << m_Rect.right << "\n";
    out << "bottom = " << m_Rect.bottom << "\n";
    DumpFields(out);
}

// The four sides can differ, so the widest one speaks for the frame. After SetPenWidth all four
// are equal and the same value comes back, within the range of Short.
int XPageRect::GetPenWidth() const {
    return *std::max_element(m_Width1, m_Width1 + 4);
}

void XPageRect::SetPenWidth(int width) {
    for (auto& w : m_Width1)
        w = Short(width);
}

XRectStyle XPageRect::GetRectStyle() const {
    XRectStyle s;
    for (int i = 0; i < 4; ++i)
        s.width[i] = m_Width1[i];
    s.grid[0] = m_Width2[0];
    s.grid[1] = m_Width2[1];
    s.nLines = m_nLines;
    s.nCols = m_nCols;
    s.round = m_Round;
    return s;
}

// A negative value means "leave this field as it is", which lets a caller change one property
// alone: widths of {-1, -1, 20, -1} alter the left side and nothing else.
void XPageRect::SetRectStyle(const XRectStyle& s) {
    auto set = [](std::int16_t& field, int v) {
        if (v >= 0) field = Short(v);
    };
    for (int i = 0; i < 4; ++i)
        set(m_Width1[i], s.width[i]);
    set(m_Width2[0], s.grid[0]);
    set(m_Width2[1], s.grid[1]);
    set(m_nLines, s.nLines);
    set(m_nCols, s.nCols);
    set(m_Round, s.round);
}

// Tells whether the frame will be drawn through the rule escape, and so repeats the conditions of
// XPageRect::Draw, DrawFrame and DrawRule: black border, square corners, and a fill that is
// absent, white or black. Unequal sides qualify with any fill, because they are drawn as four
// separate rules. A change to those functions has to be matched here.
bool XPageRect::UsesRuleEscape(bool escapeAvailable) const {
    if (!escapeAvailable || m_Color1 != 0 || m_Round >= 1) return false;
    const bool unequal =
        m_Width1[0] != m_Width1[1] || m_Width1[1] != m_Width1[2] || m_Width1[2] != m_Width1[3];
    return m_bTransparent || m_Color2 == 0xFFFFFF || m_Color2 == 0 || m_Color2 == 0xFFFFFFFF || unequal;
}

void XPageRect::DumpFields(std::ostream& out) const {
    out << "Color1 = " << m_Color1 << "\n";
    out << "Color2 = " << m_Color2 << "\n";
    // Draw takes these in the order top, bottom, left, right; Width2 holds the row lines' width,
    // then the column lines'.
    for (int i = 0; i < 4; ++i)
        out << "Width1[" << i << "] = " << m_Width1[i] << "\n";
    for (int i = 0; i < 2; ++i)
        out << "Width2[" << i << "] = " << m_Width2[i] << "\n";
    out << "nCols = " << m_nCols << "\n";
    out << "nLines = " << m_nLines << "\n";
    out << "Round = " << m_Round << "\n";
    out << "bTransparent = " << m_bTransparent << "\n";
}

void XPageCircle::DumpFields(std::ostream& out) const {
    out << "Color1 = " << m_Color1 << "\n";
    out << "Color2 = " << m_Color2 << "\n";
    out << "Width = " << m_Width << "\n";
    out << "bTransparent = " << m_bTransparent << "\n";
}

// Picks the line when the point lies within half its width, or within the tolerance if that is
// larger: width 100 gives 50, width 10 gives 40.
int XPageLine::HitTest(const XReportPoint& p) const {
    const double x1 = m_Rect.left, y1 = m_Rect.top, x2 = m_Rect.right, y2 = m_Rect.bottom;
    const int t = std::max(std::max<int>(m_Width, 0) / 2, kLineHitTolerance);
    XReportRect box = m_Rect.Normalized();
    box.Inflate(t);
    // The distance computed below is to the endless line through both ends, so this box is what
    // rejects points beyond them.
    if (p.x < box.left || p.x > box.right || p.y < box.top || p.y > box.bottom) return kHandleNone;
    const double length = std::hypot(x2 - x1, y2 - y1);
    // Both ends coincide: the box test has already accepted the point, and the division below
    // would be by zero.
    if (length == 0) return kHandleMove;
    // Cross product over length gives the perpendicular distance. For a line from (0,0) to
    // (1000,0) and the point (500,30) it is 30000 / 1000 = 30, a hit.
    const double distance = std::abs((p.y - y1) * (x2 - x1) - (p.x - x1) * (y2 - y1)) / length;
    return distance <= t ? kHandleMove : kHandleNone;
}

// The same test as in DrawRule: black, and exactly horizontal or vertical.
bool XPageLine::UsesRuleEscape(bool escapeAvailable) const {
    return escapeAvailable && m_Color == 0 && (m_Rect.left == m_Rect.right || m_Rect.top == m_Rect.bottom);
}

void XPageLine::DumpFields(std::ostream& out) const {
    out << "Color = " << m_Color << "\n";
    out << "Width = " << m_Width << "\n";
}

void XPageWriting::SetFontFlags(int flags) {
    m_Flag = Short(flags);
    // Bold or italic changes the extent of the text, so a turned text has to be measured again.
    TextChanged();
}

// A positive m_Size is the height itself. Otherwise PageFont takes the height from the rectangle,
// so the bottom edge moves instead: top 100 and height 150 put it at 250.
void XPageWriting::SetFontHeight(int height) {
    if (m_Size > 0)
        m_Size = Short(height);
    else
        m_Rect.bottom = m_Rect.top + height;
}

void XPageWriting::SetFaceName(const std::string& face) {
    m_Face = face;
    TextChanged();
}

void XPageWriting::SetText(const std::string& t) {
    m_Text = t;
    TextChanged();
}

void XPageText::SetOrientation(int degrees) {
    // A text of fixed size is not turned; whatever angle is asked for, it goes back to 0.
    if (m_Size >= 1) {
        m_Orientation = 0;
        return;
    }
    degrees %= 360;
    // The remainder of a negative number is negative in C++, so -90 becomes 270 here.
    if (degrees < 0) degrees += 360;
    m_Orientation = static_cast<std::int16_t>(degrees);
    // Turned text is drawn around the centre of its rectangle; the format is set to centred to
    // match, and SetAlignment refuses to change it while the angle lasts.
    if (degrees) m_wFormat = 1;
    TextChanged();
}

void XPageText::SetHeightMode(int mode) {
    // Switching to a fixed size starts from the rectangle's present height, so the font keeps the
    // height it had. The absolute value covers a rectangle stored upside down.
    m_Size = mode <= 0 ? 0 : Short(std::abs(m_Rect.Height()));
    m_Orientation = 0;
}

void XPageText::SetAlignment(int format) {
    if (m_Orientation == 0) m_wFormat = Short(format);
}

void XPageText::TextChanged() {
    // A turned text takes the extent of what it shows, measured at the
    // screen's resolution, keeping its top-left corner.
    if (m_Orientation == 0 || m_Text.empty()) return;
    int cx = 0, cy = 0;
    // Measured with angle 0; the turning is worked out below. If nothing can be measured, the
    // rectangle stays as it was.
    if (!MeasureOnScreen(PageFont(m_Size, m_Rect, m_Face, m_Flag, 0), m_Text, cx, cy)) return;
    // Box around a turned w by cy rectangle. At 90 degrees with cx 198 and cy 40, w is 200 and the
    // box becomes 40 wide and 200 high.
    const double a = m_Orientation * M_PI / 180.0;
    const int w = cx + 2;
    const int width = std::abs(static_cast<int>(w * std::cos(a))) + std::abs(static_cast<int>(cy * std::sin(a)));
    const int height = std::abs(static_cast<int>(w * std::sin(a))) + std::abs(static_cast<int>(cy * std::cos(a)));
    m_Rect.right = m_Rect.left + width;
    m_Rect.bottom = m_Rect.top + height;
}

void XPageText::DumpFields(std::ostream& out) const {
    out << "Color1 = " << m_Color1 << "\n";
    out << "Color2 = " << m_Color2 << "\n";
    out << "Size = " << m_Size << "\n";
    out << "Face = " << m_Face << "\n";
    out << "Flag = " << m_Flag << "\n";
    out << "wFormat = " << m_wFormat << "\n";
    out << "Text = " << m_Text << "\n";
    out << "Orientation = " << m_Orientation << "\n";
    out << "bNoPrinted = " << m_bNoPrinted << "\n";
    out << "bTransparent = " << m_bTransparent << "\n";
}

// Three modes: 0 takes the height from the rectangle, a negative one stores -1, which lets a text
// value be drawn on continuations too, and a positive one fixes the size. A size that is already
// fixed is kept.
void XPageVar::SetHeightMode(int mode) {
    if (mode == 0)
        m_Size = 0;
    else if (mode < 0)
        m_Size = -1;
    else if (m_Size <= 0)
        m_Size = Short(std::abs(m_Rect.Height()));
}

void XPageVar::DumpFields(std::ostream& out) const {
    out << "Color1 = " << m_Color1 << "\n";
    out << "Size = " << m_Size << "\n";
    out << "Face = " << m_Face << "\n";
    out << "Flag = " << m_Flag << "\n";
    out << "Text = " << m_Text << "\n";
    out << "Format = " << m_Format << "\n";
}

// Adds nothing to the fields of the base, so m_pItem is not written or read here.
bool XPageOle::Serialize(XModelArchive& ar, int version) {
    return XPageGeneric::Serialize(ar, version);
}

// Returns 1 for a verb it handled and 0 otherwise. After either verb m_pItem is set: activation
// creates a missing item before counting, and a replacement by null installs an empty one.
int XPageOle::EditOle(int verb, std::unique_ptr<XOleItem> item) {
    switch (verb) {
    case kOleActivate:
        if (!m_pItem) m_pItem = std::make_unique<XOleItem>();
        ++m_pItem->activations;
        return 1;
    case kOleReplace:
        m_pItem = item ? std::move(item) : std::make_unique<XOleItem>();
        return 1;
    default:
        return 0;
    }
}

// The message does not stop the caller: the wrong type is still returned, 0 standing for a null
// object, and has to be tested.
int GetCheckedType(const XPageGeneric* object) {
    const int type = object ? object->GetType() : 0;
    if (type < kPageRect) XShowMessage(kMbIconStop, "Type objet incorrect !");
    return type;
}

std::string GetKindNameOfType(int type) {
    // The name belongs to the object, so a temporary one is created to ask for it. A type that
    // creates nothing gives an empty name.
    const auto object = CreatePageObject(type);
    return object ? object->GetKindName() : std::string();
}
