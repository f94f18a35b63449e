/*
 * Edits a multiline style and carries it to and from its DXF fields. The setters pass
 * AssertWriteEnabled before they touch a member, so a refused change leaves the style as it was.
 * Group 62 serves both the fill and the elements, so the order of the groups in a record carries
 * meaning for DxfInFields.
 */
#include "platform/drawing/DbMlineStyle.h"

#include "platform/drawing/DxfFiler.h"

#include <algorithm>

namespace platform::drawing {

namespace {
// A colour index outside the palette reads as by layer.
int ColourOf(const DxfTag& tag) {
    // 0 to 257 are kept as they are; 300 or -1 becomes 256.
    const long colour = DxfIn::IntOf(tag);
    return colour >= 0 && colour <= 257 ? int(colour) : 256;
}
} // namespace

void DbMlineStyle::SetName(const std::string& name) {
    AssertWriteEnabled();
    m_name = name;
}

void DbMlineStyle::SetDescription(const std::string& text) {
    AssertWriteEnabled();
    m_description = text;
}

void DbMlineStyle::SetElements(std::vector<Element> elements) {
    AssertWriteEnabled();
    // Offsets -0.5, 0.5, 0 are stored as 0.5, 0, -0.5. The sort is stable, so elements at the same
    // offset keep the caller's order.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const Element& a, const Element& b) { return a.offset > b.offset; });
    m_elements = std::move(elements);
}

std::vector<DbMlineStyle::Element> DbMlineStyle::DefaultElements() {
    return {Element{0.5, 256, "BYLAYER"}, Element{-0.5, 256, "BYLAYER"}};
}

void DbMlineStyle::DxfOutFields(DxfOut& out) const {
    out.Subclass("AcDbMlineStyle");
    out.Str(2, m_name);
    out.Int(70, m_flags);
    out.Str(3, m_description);
    out.Int(62, m_fillColour);
    out.Real(51, m_startAngle);
    out.Real(52, m_endAngle);
    // DxfInFields does not read this count back; it starts an element at each 49 it meets.
    out.Int(71, long(m_elements.size()));
    for (const Element& e : m_elements) {
        out.Real(49, e.offset);
        out.Int(62, e.colour);
        out.Str(6, e.linetype.empty() ? std::string("BYLAYER") : e.linetype);
    }
}

void DbMlineStyle::DxfInFields(DxfIn& in) {
    m_name = in.Str(2);
    m_flags = int(in.Int(70));
    m_description = in.Str(3);
    m_startAngle = in.Real(51, 90);
    m_endAngle = in.Real(52, 90);
    m_elements.clear();
    // The fill colour is the 62 before the first element; each element is
    // its 49 and the 62 and 6 that follow it.
    bool inElements = false;
    // The first 62 ahead of the elements is the fill; a second one there is ignored.
    bool fillSeen = false;
    for (const DxfTag& t : in.Tags()) {
        if (t.code == 49) {
            inElements = true;
            // A new element starts at colour 256 and "BYLAYER", so a 49 with no 62 or 6 after it
            // is still complete.
            Element e;
            e.offset = DxfIn::RealOf(t);
            m_elements.push_back(e);
        } else if (t.code == 62 && !inElements && !fillSeen) {
            m_fillColour = ColourOf(t);
            fillSeen = true;
        } else if (t.code == 62 && inElements) {
            m_elements.back().colour = ColourOf(t);
        } else if (t.code == 6 && inElements) {
            m_elements.back().linetype = DxfIn::Text(t);
        }
    }
}

} // namespace platform::drawing
