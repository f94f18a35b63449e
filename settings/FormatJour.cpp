/*
 * Turns a date definition such as jj/mm/aaaa into a compact pattern and prints day numbers and
 * date-time values through it. Parse resolves a stored name, shortens runs of letters and leaves
 * colour, alignment and pattern in the members, from which GetDefinition writes a definition back.
 * Draw picks FormatDayNumber or FormatDateTime by type code; both split the value into parts and
 * hand them to Print, which walks the pattern. Parse has to succeed first, since an empty pattern
 * prints nothing.
 */
#include "settings/FormatJour.h"

#include "platform/text/Text.h"
#include "settings/XColourNames.h"
#include "settings/XDate.h"

#include <algorithm>

namespace text = platform::text;

namespace {

constexpr std::uint32_t kFirstDay = 693596;           // 1 January 1900
// 200 years of 365 days give 73000, and 49 leap days make 73049, as 1900 is not a leap year. Both
// limits count as valid days.
constexpr std::uint32_t kLastDay = kFirstDay + 73049; // 1 January 2100

// Callers add the result to their index, so they call this on a character that matches; a result
// of 0 would stop their loops from advancing.
size_t RunLength(std::string_view s, size_t i, auto same) {
    size_t j = i;
    while (j < s.size() && same(s[j]))
        ++j;
    return j - i;
}

} // namespace

// Colour, alignment and pattern gather in a local state and reach the members after the last
// character, so a definition refused half way leaves the defaults and an empty pattern.
bool FormatJour::Parse(std::string_view definition) {
    m_nColour = 0;
    m_bRight = false;
    m_strPattern.clear();
    if (text::CharCount(definition) >= kMaxDefinitionLength) return false;
    const std::string def = ResolveDefinition(definition, "StandardDate");
    // Checked again because a short stored name can resolve to a long definition.
    if (text::CharCount(def) >= kMaxDefinitionLength) return false;
    XPatternState st;
    for (size_t i = 0; i < def.size();) {
        const char c = def[i];
        // Shared elements are tried first, so that letters in quotes or after a backslash are
        // stored as text and not read as date letters.
        if (const int r = ParseCommonElement(def, i, st); r != 0) {
            if (r < 0) return false;
            continue;
        }
        // Skips the whole run but stores at most cap letters: jjjjjj is kept as jjjj, the longest
        // form Print tells apart.
        const auto run = [&](auto same, size_t cap, char stored) {
            const size_t n = RunLength(def, i, same);
            st.pattern.append(std::min(n, cap), stored);
            i += n;
        };
        if (c == ' ' || c == '-' || c == '.' || c == '/' || c == ':') {
            st.pattern += c;
            ++i;
        } else if (c == 'a' || c == 'A') {
            const size_t n = RunLength(def, i, [](char x) { return x == 'a' || x == 'A'; });
            // The year has two forms: a, aa and aaa are stored as aa, longer runs as aaaa.
            st.pattern += n >= 4 ? "aaaa" : "aa";
            i += n;
        } else if (c == 'j' || c == 'J') {
            run([](char x) { return x == 'j' || x == 'J'; }, 4, 'j');
        } else if (c == 'm') {
            // Case matters here: m is the month and M the minutes, while a, j and h are accepted
            // in either case.
            run([](char x) { return x == 'm'; }, 4, 'm');
        } else if (c == 'M') {
            run([](char x) { return x == 'M'; }, 4, 'M');
        } else if (c == 'H' || c == 'h') {
            run([](char x) { return x == 'H' || x == 'h'; }, 4, 'H');
        } else if (c == 'S') {
            run([](char x) { return x == 'S'; }, 4, 'S');
        } else if (c == 's') {
            if (text::EqualsNoCase(std::string_view(def).substr(i, 8), "Standard")) {
                // The word shrinks to the letter s, which Print expands to a full date. An s that
                // does not begin the word is dropped.
                st.pattern += 's';
                i += 8;
            } else {
                ++i;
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

// Alignment and colour are written first, wherever they stood in the parsed text, and left
// alignment is the default and gets no sign. The keyword is in lower case because Parse reads a
// capital S as seconds.
bool FormatJour::GetDefinition(std::string& out) const {
    out.clear();
    if (m_bRight) out += '>';
    if (m_nColour != 0) out += "[" + FormatColourWord(m_nColour) + "]";
    out += PatternDefinition(m_strPattern, 's', "standard");
    return true;
}

void FormatJour::Print(int day, int month, int year, int weekDay, int hour, int minute, int second,
                       bool withTime, std::string& out) const {
    const XFormatLocale& loc = FormatLocale();
    const std::string_view p = m_strPattern;
    for (size_t i = 0; i < p.size();) {
        if (PrintCommonElement(p, i, out)) continue;
        const char c = p[i];
        // The run length selects the form: for the 5th of March, j gives 5, jj gives 05 and mm
        // gives 03.
        const size_t n = RunLength(p, i, [c](char x) { return x == c; });
        switch (c) {
        case '/':
            out += loc.date;
            // Separators advance one at a time, so a doubled one prints twice.
            i += 1;
            continue;
        case ':':
            out += loc.time;
            i += 1;
            continue;
        case 'a': {
            const std::string y = text::Format("%04d", year);
            out += n >= 4 ? y : y.substr(y.size() - 2);
            break;
        }
        case 'j':
            if (n == 1)
                out += text::Format("%d", day);
            else if (n == 2)
                out += text::Format("%02d", day);
            else if (n == 3)
                out += XDate::GetDayName(weekDay).substr(0, 3);
            else
                out += XDate::GetDayName(weekDay);
            break;
        case 'm':
            if (n == 1)
                out += text::Format("%d", month);
            else if (n == 2)
                out += text::Format("%02d", month);
            else if (n == 3)
                out += XDate::GetMonthShortName(month);
            else
                out += XDate::GetMonthName(month);
            break;
        case 's':
            // Here the run length is a repeat count, as two adjacent keywords are stored as ss.
            for (size_t k = 0; k < n; ++k)
                out += text::Format("%02d", day) + loc.date + text::Format("%02d", month) + loc.date +
                       text::Format("%04d", year);
            break;
        case 'H':
        case 'M':
        case 'S':
            // The run length is the least width: HH prints 7 as 07. A plain day number has no
            // time, so the letters themselves are printed.
            if (withTime)
                out +=
                    text::Format("%0*d", static_cast<int>(n), c == 'H' ? hour : (c == 'M' ? minute : second));
            else
                out.append(n, c);
            break;
        default:
            out.append(n, c);
            break;
        }
        i += n;
    }
}

void FormatJour::FormatDayNumber(std::uint32_t dayNumber, std::string& out) const {
    out.clear();
    if (dayNumber < kFirstDay || dayNumber > kLastDay) return;
    const XDate date(dayNumber);
    int d, m, y;
    date.GetDate(d, m, y);
    Print(d, m, y, date.GetDayOfWeek(), 0, 0, 0, false, out);
}

void FormatJour::FormatDateTime(const XDateTime& value, std::string& out) const {
    out.clear();
    if (value.m_dt == 0.0) return;
    int y = -1, mo = -1, d = -1, h = -1, mi = -1, s = -1, weekDay = -1;
    if (value.GetDateTime(y, mo, d, h, mi, s)) {
        XDate date;
        date.SetDate(d, mo, y);
        weekDay = date.GetDayOfWeek();
    } else {
        // Overwrites whatever the failed call left in the parts; weekDay still holds its initial
        // -1.
        y = mo = d = h = mi = s = -1;
    }
    Print(d, mo, y, weekDay, h, mi, s, true, out);
}

// The type code decides the cast, so value must point to an XDate for 6 and an XDateTime for 9. A
// day out of range gives an empty text, which still counts as drawn.
bool FormatJour::Draw(QPainter& dc, const QRect& rect, int typeCode, const void* value,
                      QPainter* measure) const {
    if (!value) return false;
    std::string out;
    if (typeCode == 6)
        FormatDayNumber(static_cast<const XDate*>(value)->GetDayNumber(), out);
    else if (typeCode == 9)
        FormatDateTime(*static_cast<const XDateTime*>(value), out);
    else
        return false;
    DrawFormattedText(dc, rect, out, m_nColour, !m_bRight, measure);
    return true;
}
