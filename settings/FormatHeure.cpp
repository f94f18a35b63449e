/*
 * Compiles a time definition into a short pattern and prints times through it. Parse reduces each
 * run of field letters to one or two lower-case letters, which FormatText later expands using the
 * shared locale's separators. Colour and alignment are kept outside the pattern and applied by
 * Draw.
 */
#include "settings/FormatHeure.h"

#include "platform/text/Text.h"
#include "settings/XColourNames.h"

namespace text = platform::text;

bool FormatHeure::Parse(std::string_view definition) {
    // Cleared first, and set again only at the end, so a failed parse leaves an empty pattern
    // rather than the previous format.
    m_nColour = 0;
    m_bRight = false;
    m_strPattern.clear();
    if (text::CharCount(definition) >= kMaxDefinitionLength) return false;
    const std::string def = ResolveDefinition(definition, "StandardHeure");
    // Checked again because a stored name may resolve to a longer definition than the name itself.
    if (text::CharCount(def) >= kMaxDefinitionLength) return false;
    XPatternState st;
    for (size_t i = 0; i < def.size();) {
        const char c = def[i];
        // Shared elements go first, so that letters inside quoted text are not read as time
        // fields.
        if (const int r = ParseCommonElement(def, i, st); r != 0) {
            if (r < 0) return false;
            continue;
        }
        // Takes a whole run in either case: "H" gives "h", while "HH" and "hHh" both give "hh".
        // Days have a single form, whatever the run's length.
        const auto run = [&](char a, char b, std::string_view one, std::string_view two) {
            size_t j = i;
            while (j < def.size() && (def[j] == a || def[j] == b))
                ++j;
            st.pattern += j - i >= 2 ? two : one;
            i = j;
        };
        if (c == ' ' || c == '-' || c == '.' || c == '/' || c == ':') {
            st.pattern += c;
            ++i;
        } else if (c == 'H' || c == 'h') {
            run('H', 'h', "h", "hh");
        } else if (c == 'J' || c == 'j') {
            run('J', 'j', "j", "j");
        } else if (c == 'M' || c == 'm') {
            run('M', 'm', "m", "mm");
        } else if (c == 'S' || c == 's') {
            // Tested before the seconds run, which would otherwise take the "S" and leave
            // "tandard" to fail the parse.
            if (text::EqualsNoCase(std::string_view(def).substr(i, 8), "Standard")) {
                st.pattern += 'S';
                i += 8;
            } else {
                run('S', 's', "s", "ss");
            }
        } else {
            return false;
        }
    }
    m_nColour = st.colour;
    m_bRight = st.right;
    m_strPattern = std::move(st.pattern);
    return true;
}

bool FormatHeure::GetDefinition(std::string& out) const {
    out.clear();
    // Alignment and colour are not in the pattern, so they are written back in front of it.
    if (m_bRight) out += '>';
    if (m_nColour != 0) out += "[" + FormatColourWord(m_nColour) + "]";
    out += PatternDefinition(m_strPattern, 'S', "Standard");
    return true;
}

void FormatHeure::FormatText(XTime time, std::string& out) const {
    out.clear();
    unsigned h, m, s;
    time.GetTime(h, m, s);
    // A zero time prints as empty text, without even the pattern's literal characters.
    if (h == 0 && m == 0 && s < 1) return;
    // Hours may exceed a day: 26 hours become 1 day and 2 hours. The days show only through "j" or
    // "S"; "hh" alone prints "02".
    const unsigned days = h / 24;
    h %= 24;
    const XFormatLocale& loc = FormatLocale();
    const std::string_view p = m_strPattern;
    for (size_t i = 0; i < p.size();) {
        if (PrintCommonElement(p, i, out)) continue;
        const char c = p[i];
        const bool pair = i + 1 < p.size() && p[i + 1] == c;
        switch (c) {
        case '/':
            out += loc.date;
            break;
        case ':':
            out += loc.time;
            break;
        case 'h':
            out += text::Format(pair ? "%02u" : "%u", h);
            break;
        case 'm':
            out += text::Format(pair ? "%02u" : "%u", m);
            break;
        case 's':
            out += text::Format(pair ? "%02u" : "%u", s);
            break;
        case 'j':
            out += text::Format("%.5g", static_cast<double>(days));
            break;
        case 'S':
            // With ":" as separator, 26 h 5 min 9 s prints "1:02:05:09"; under one day the day
            // part is left out.
            if (days > 0) out += text::Format("%.5g", static_cast<double>(days)) + loc.time;
            out += text::Format("%02u", h) + loc.time + text::Format("%02u", m) + loc.time +
                   text::Format("%02u", s);
            break;
        default:
            out += c;
            break;
        }
        // Only doubled field letters are consumed together; a doubled separator such as "::" is
        // printed one at a time.
        i += pair && (c == 'h' || c == 'm' || c == 's') ? 2 : 1;
    }
}

bool FormatHeure::Draw(QPainter& dc, const QRect& rect, int typeCode, const void* value,
                       QPainter* measure) const {
    // The cast below relies on this check: type code 7 is taken to mean that value points to an
    // XTime.
    if (typeCode != 7 || !value) return false;
    std::string out;
    FormatText(*static_cast<const XTime*>(value), out);
    DrawFormattedText(dc, rect, out, m_nColour, !m_bRight, measure);
    return true;
}
