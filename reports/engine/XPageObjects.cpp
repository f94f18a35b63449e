/*
 * Reads and writes the fields of page objects, creates an object from its type code, and keeps a
 * variable's name and operator inside its text. The derived Serialize methods here run
 * XPageGeneric::Serialize first, then their own fields, and stop at the first transfer that fails.
 * As one Xfer call serves both directions, the order of the calls is the stored layout, and the
 * version decides which fields belong to it.
 */
#include "reports/engine/XPageObjects.h"

#include "reports/engine/XModelArchive.h"

#include <cctype>
#include <strings.h>

namespace {

// The sides are stored as 16-bit values, so they pass through a temporary array; r is assigned
// only after all four have been transferred.
bool XferRect(XModelArchive& ar, XReportRect& r) {
    std::int16_t v[4] = {static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
                         static_cast<std::int16_t>(r.right), static_cast<std::int16_t>(r.bottom)};
    for (auto& x : v)
        if (!ar.Xfer(x)) return false;
    r = {v[0], v[1], v[2], v[3]};
    return true;
}

} // namespace

bool XPageGeneric::Serialize(XModelArchive& ar, int) {
    return ar.Xfer(m_NumAsso) && XferRect(ar, m_Rect);
}

bool XPageRect::Serialize(XModelArchive& ar, int version) {
    if (!XPageGeneric::Serialize(ar, version) || !ar.Xfer(m_Color1) || !ar.Xfer(m_Color2)) return false;
    if (version >= 0x102) {
        for (auto& w : m_Width1)
            if (!ar.Xfer(w)) return false;
        for (auto& w : m_Width2)
            if (!ar.Xfer(w)) return false;
        return ar.Xfer(m_nCols) && ar.Xfer(m_nLines) && ar.Xfer(m_Round) && ar.Xfer(m_bTransparent);
    }
    // The older layout: one border width, one grid width, four words of
    // which the last is the rounding.
    std::int16_t border = m_Width1[0], grid = m_Width2[0];
    // The first three words go out as zero and are dropped on reading, but they must be
    // transferred so that the rounding and m_bTransparent keep their places.
    std::int16_t words[4] = {0, 0, 0, m_Round};
    if (!ar.Xfer(border) || !ar.Xfer(grid) || !ar.Xfer(m_nCols) || !ar.Xfer(m_nLines)) return false;
    for (auto& w : words)
        if (!ar.Xfer(w)) return false;
    if (!ar.Xfer(m_bTransparent)) return false;
    // One stored border serves all four sides: 10 gives {10, 10, 10, 10}, and the single grid
    // width likewise fills both directions.
    for (auto& w : m_Width1)
        w = border;
    m_Width2[0] = m_Width2[1] = grid;
    m_Round = words[3];
    return true;
}

bool XPageCircle::Serialize(XModelArchive& ar, int version) {
    return XPageGeneric::Serialize(ar, version) && ar.Xfer(m_Color1) && ar.Xfer(m_Color2) &&
           ar.Xfer(m_Width) && ar.Xfer(m_bTransparent);
}

bool XPageLine::Serialize(XModelArchive& ar, int version) {
    return XPageGeneric::Serialize(ar, version) && ar.Xfer(m_Color) && ar.Xfer(m_Width);
}

bool XPageText::Serialize(XModelArchive& ar, int version) {
    return XPageGeneric::Serialize(ar, version) && ar.Xfer(m_Color1) && ar.Xfer(m_Color2) &&
           ar.Xfer(m_Size) && ar.XferString(m_Face, 32) && ar.Xfer(m_Flag) && ar.Xfer(m_wFormat) &&
           ar.XferString(m_Text, 255) && ar.Xfer(m_Orientation) && ar.Xfer(m_bNoPrinted) &&
           ar.Xfer(m_bTransparent);
}

bool XPageVar::Serialize(XModelArchive& ar, int version) {
    if (!XPageGeneric::Serialize(ar, version) || !ar.Xfer(m_Color1)) return false;
    // Below 0x101 no size is stored: a new object's m_Size stays 0, and GetFontHeight then follows
    // the rectangle.
    if (version >= 0x101 && !ar.Xfer(m_Size)) return false;
    return ar.XferString(m_Face, 32) && ar.Xfer(m_Flag) && ar.XferString(m_Text, 255) &&
           ar.XferString(m_Format, 40);
}

std::unique_ptr<XPageGeneric> CreatePageObject(int type) {
    switch (type) {
    case kPageRect:
        return std::make_unique<XPageRect>();
    case kPageCircle:
        return std::make_unique<XPageCircle>();
    case kPageLine:
        return std::make_unique<XPageLine>();
    case kPageVar:
        return std::make_unique<XPageVar>();
    case kPageText:
        return std::make_unique<XPageText>();
    case kPageOle:
        return std::make_unique<XPageOle>();
    default:
        return nullptr;
    }
}

// Wider than CreatePageObject: 4663 and 4664 pass here but create nothing, so a null result must
// still be expected.
bool IsValidPageType(int type) {
    return type >= 4660 && type <= 4667;
}

namespace {

struct OperatorPrefix {
    const char* text;
    int op;
};
constexpr OperatorPrefix kOperators[] = {{"[mini]", kOpMin}, {"[maxi]", kOpMax}, {"[somme]", kOpSum}};

} // namespace

// For "<[SOMME]Total>" the prefix matches without regard to case, n is 7, start is 8 and end is
// 13, giving Total and kOpSum. On failure name is untouched, but op may already have changed.
bool GetVariableReference(const XPageGeneric& object, std::string& name, int& op) {
    const std::string text = object.GetText();
    if (text.empty() || text[0] != '<') return false;
    std::size_t start = 1;
    op = kOpNone;
    for (const auto& o : kOperators) {
        const std::size_t n = std::char_traits<char>::length(o.text);
        if (text.size() >= 1 + n && strncasecmp(text.c_str() + 1, o.text, n) == 0) {
            op = o.op;
            start = 1 + n;
            break;
        }
    }
    const std::size_t end = text.find('>', start);
    if (end == std::string::npos) return false;
    name = text.substr(start, end - start);
    return true;
}

void SetVariableReference(XPageGeneric& object, const std::string& name, int op) {
    std::string oldName;
    int oldOp = kOpNone;
    GetVariableReference(object, oldName, oldOp);
    // Needs the parse above for its fallback: op 9 on a text with [mini] keeps kOpMin. kOpNone is
    // in range and matches no table entry, so it removes the prefix.
    if (op < kOpNone || op > kOpSum) op = oldOp;
    std::string text = "<";
    for (const auto& o : kOperators)
        if (o.op == op) text += o.text;
    text += name.empty() ? oldName : name;
    text += ">";
    object.SetText(text);
}
