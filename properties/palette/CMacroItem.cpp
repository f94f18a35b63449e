/*
 * Turns an item's one-line text into name, icon, links and colour, and writes those fields back in
 * the same form. The constructor peels the text from its end: the colour first, then the links,
 * then the icon, each step leaving a shorter name for the next. Rows and items are owned by their
 * page, so clearing its vectors frees them.
 */
#include "properties/palette/CMacroItem.h"

#include "codification/CCode.h"
#include "document/XDocCodification.h"

#include <algorithm>

std::string_view TrimPaletteBlanks(std::string_view s) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

namespace {

// Pieces of s between the separators, trimmed, the empty ones dropped.
std::vector<std::string> Pieces(std::string_view s, char separator) {
    // Dropping empty pieces closes the gap they leave: "A!!B" gives A and B, so B becomes the
    // first link.
    std::vector<std::string> out;
    while (true) {
        const auto at = s.find(separator);
        const auto piece = TrimPaletteBlanks(s.substr(0, at));
        if (!piece.empty()) out.emplace_back(piece);
        if (at == std::string_view::npos) break;
        s.remove_prefix(at + 1);
    }
    return out;
}

// The leading decimal number of a colour piece, kept to its low 8 bits.
std::uint32_t LeadingByte(std::string_view s) {
    std::uint32_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        // The mask keeps a long run of digits from overflowing and leaves the low 8 bits exact:
        // 300 ends as 44.
        value = (value * 10 + static_cast<std::uint32_t>(c - '0')) & 0xFFFFu;
    }
    return value & 0xFFu;
}

} // namespace

CMacroItem::CMacroItem(std::string_view itemText, std::string macro, const XDocCodification* document)
    : m_strName(itemText), m_strMacro(std::move(macro)) {
    const auto bracket = m_strName.rfind('[');
    if (bracket != std::string::npos && bracket > 0) {
        // The closing bracket stays on the last piece, where the digit scan stops at it:
        // "[255,128,0]" gives 0x0080FF. With more or fewer than three pieces the bracket part is
        // still cut off, but no colour is set.
        const auto parts = Pieces(std::string_view(m_strName).substr(bracket + 1), ',');
        if (parts.size() == 3)
            m_nColour = LeadingByte(parts[0]) | LeadingByte(parts[1]) << 8 | LeadingByte(parts[2]) << 16;
        m_strName.resize(bracket);
    }
    const auto links = Pieces(m_strName, '!');
    if (links.size() >= 2) {
        m_strName = links[0];
        m_strLink1 = links[1];
        if (links.size() > 2) m_strLink2 = links[2];
        if (links.size() > 3) m_strLink3 = links[3];
    }
    const auto colon = m_strName.find(':');
    if (colon != std::string::npos && colon > 0) {
        m_strIcon = m_strName.substr(colon + 1);
        m_strName.resize(colon);
    } else {
        // The name without its link codes: with them, the written line would
        // read back with the icon's extension as a link code.
        m_strIcon = m_strName;
    }
    if (m_strIcon.find('.') == std::string::npos) m_strIcon += ".svg";
    m_strDescription = m_strName;
    if (document) {
        // An empty name is looked up as code "0".
        if (const CCode* code = document->FindCode(m_strName.empty() ? std::string_view("0") : m_strName))
            m_strDescription = code->m_strDescription;
    }
}

std::string CMacroItem::ItemLine() const {
    std::string line = m_strName;
    if (!m_strIcon.empty()) line += ":" + m_strIcon;
    // A link is written only after the ones before it, because reading closes gaps and would move
    // a later link forward.
    if (!m_strLink1.empty()) {
        line += "!" + m_strLink1;
        if (!m_strLink2.empty()) {
            line += "!" + m_strLink2;
            if (!m_strLink3.empty()) line += "!" + m_strLink3;
        }
    }
    // White is 0x00FFFFFF, so it stays distinct from the no-colour value, whose high byte is set
    // too.
    if (m_nColour != kNoPaletteColour)
        line += "[" + std::to_string(m_nColour & 0xFF) + "," + std::to_string(m_nColour >> 8 & 0xFF) + "," +
                std::to_string(m_nColour >> 16 & 0xFF) + "]";
    if (!m_strMacro.empty()) line += "=" + m_strMacro;
    return line;
}

CCmdMenuItem::CCmdMenuItem(std::int32_t id, std::string_view text, std::int32_t kind,
                           std::string_view tooltip, std::int32_t image)
    : m_nId(id), m_nKind(kind), m_nImage(image) {
    // Characters, not bytes: a cut inside a UTF-8 sequence would leave an
    // invalid text.
    std::size_t chars = 0, end = 0;
    for (; end < tooltip.size(); ++end) {
        if ((static_cast<unsigned char>(tooltip[end]) & 0xC0) == 0x80) continue;
        // Only the first byte of each character is counted, so the loop stops at the start of the
        // 80th and keeps 79 whole ones.
        if (chars++ == kPaletteTooltipLength) break;
    }
    m_strTooltip = tooltip.substr(0, end);
    for (char c : text)
        if (c != '&') m_strText += c;
}

void DeletePageEntries(PalettePages& pages) {
    for (auto& page : pages)
        page->m_arrRows.clear();
}

void DeletePageItems(PalettePages& pages) {
    for (auto& page : pages)
        page->m_arrItems.clear();
}
