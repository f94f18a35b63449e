#include "settings/FormatString.h"

#include "platform/text/Text.h"
#include "settings/XColourNames.h"

#include <cstring>

namespace text = platform::text;

std::string_view TextValue(const void* value, bool isStringObject) {
    if (!value) return {};
    if (isStringObject) return *static_cast<const std::string*>(value);
    return static_cast<const char*>(value);
}

bool FormatString::Parse(std::string_view definition) {
    m_nColour = 0;
    m_bRight = m_bBlankWhenEmpty = false;
    m_strPattern.clear();
    const std::string def =
        text::EqualsNoCase(definition, "Standard") ? std::string("@") : std::string(definition);
    if (text::CharCount(def) >= kMaxDefinitionLength) return false;
    XPatternState st;
    for (size_t i = 0; i < def.size();) {
        const char c = def[i];
        if (const int r = ParseCommonElement(def, i, st); r != 0) {
            if (r < 0) return false;
            continue;
        }
        if (c == ' ' || c == '-' || c == '.' || c == '/' || c == ':' || c == '@')
            st.pattern += c;
        else if (c == '0')
            m_bBlankWhenEmpty = true;
        else
            return false;
        ++i;
    }
    m_nColour = st.colour;
    m_bRight = st.right;
    m_strPattern = std::move(st.pattern);
    return true;
}

bool FormatString::GetDefinition(std::string& out) const {
    out.clear();
    if (m_bRight) out += '>';
    if (m_bBlankWhenEmpty) out += '0';
    if (m_nColour != 0) out += "[" + FormatColourWord(m_nColour) + "]";
    out += PatternDefinition(m_strPattern, '\0', "");
    return true;
}

void FormatString::FormatText(std::string_view value, std::string& out) const {
    out.clear();
    if (m_bBlankWhenEmpty && value.empty()) return;
    const std::string_view p = m_strPattern;
    for (size_t i = 0; i < p.size();) {
        if (PrintCommonElement(p, i, out)) continue;
        if (p[i] == '@')
            out += value;
        else
            out += p[i];
        ++i;
    }
}

bool FormatString::Draw(QPainter& dc, const QRect& rect, int typeCode, const void* value,
                        QPainter* measure) const {
    if (typeCode != 5 || !value) return false;
    // A cell shows the end of a long text.
    const std::string_view v = *static_cast<const std::string*>(value);
    size_t start = v.size();
    for (int chars = 0; start > 0 && chars < 512; ++chars) {
        --start;
        while (start > 0 && (static_cast<unsigned char>(v[start]) & 0xC0) == 0x80)
            --start;
    }
    std::string out;
    FormatText(v.substr(start), out);
    DrawFormattedText(dc, rect, out, m_nColour, !m_bRight, measure);
    return true;
}
