// The text forms of entry fields: a variable to the text of its control and
// back.
#include "ui/fields/ColourCombo.h"
#include "ui/fields/GEntryField.h"

#include "platform/text/Text.h"
#include "settings/XDate.h"
#include "settings/XDateTime.h"
#include "settings/XMessageHook.h"
#include "settings/XTime.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

using platform::text::Format;

namespace {

constexpr double kPi = 3.141592653589793;

// "%lf" as sscanf reads it, but with "." whatever the locale.
bool ScanDouble(std::string_view text, double& value) {
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
    // Text after the number is ignored ("12.5 m" gives 12.5), and value is left untouched on
    // failure.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && text[i] == '+') ++i;
    double v = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
    // "nan" and "inf" read as numbers there, and are none.
    if (ec != std::errc() || end == text.data() + i || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool ScanLong(std::string_view text, long& value) {
    // sscanf needs a terminating NUL, which a string_view does not promise, hence the copy.
    const std::string s(text);
    return std::sscanf(s.c_str(), "%ld", &value) == 1;
}

// Up to three two-digit numbers run together ("%02d%02d%02d"): how many were read.
int ScanPairs(std::string_view text, int& a, int& b, int& c) {
    const std::string s(text);
    // Pairs that are not read stay 0: "1503" gives 15, 3, 0 and returns 2. On empty input sscanf
    // returns EOF, which is turned into 0.
    a = b = c = 0;
    const int n = std::sscanf(s.c_str(), "%2d%2d%2d", &a, &b, &c);
    return n < 0 ? 0 : n;
}

// The digits of a fraction written as a whole number with zeros on the left.
std::string PaddedDigits(double scaled, int digits) {
    // Truncating before formatting stops "%.0f" from rounding up: 599.96 gives "599", not "600",
    // so minutes just below 60 never show as 60. With 4 digits, 5 gives "0005".
    std::string s = Format("%.0f", std::trunc(scaled));
    if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
    return s;
}

// The leading digits of text from pos as the fraction 0.d1d2...dn.
double FractionDigits(const std::string& text, size_t pos) {
    // "25" gives 2 * 0.1 + 5 * 0.01 = 0.25. Reading stops at the first non-digit, and a pos at the
    // end gives 0.
    double fraction = 0, scale = 0.1;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        fraction += (text[pos++] - '0') * scale;
        scale /= 10;
    }
    return fraction;
}

// The first count characters of a UTF-8 text.
std::string FirstChars(std::string_view text, int count) {
    // Counts code points rather than bytes; a shorter text comes back whole.
    size_t pos = 0;
    for (int i = 0; i < count && pos < text.size(); ++i)
        platform::text::NextCodePoint(text, pos);
    return std::string(text.substr(0, pos));
}

// The longest start of text that fits bytes bytes without cutting a character.
size_t FittingBytes(std::string_view text, size_t bytes) {
    // For a 2-byte character followed by a 3-byte one and a limit of 4, pos goes to 2 and then 5,
    // so the result is 2.
    size_t pos = 0, fit = 0;
    while (pos < text.size()) {
        platform::text::NextCodePoint(text, pos);
        if (pos > bytes) break;
        fit = pos;
    }
    return fit;
}

} // namespace

// The access width must match the real variable, or neighbouring memory would be read. m_pVar must
// not be null; callers test it first.
long GEntryField::ReadInteger() const {
    if (m_nType == 1) return *static_cast<const std::int16_t*>(m_pVar);
    if (m_bLongVariable) return *static_cast<const long*>(m_pVar);
    return *static_cast<const std::int32_t*>(m_pVar);
}

// Keeps the same order of tests as ReadInteger, so a value is written with the width it is read
// with.
void GEntryField::WriteInteger(long value) {
    if (m_nType == 1)
        *static_cast<std::int16_t*>(m_pVar) = static_cast<std::int16_t>(value);
    else if (m_bLongVariable)
        *static_cast<long*>(m_pVar) = value;
    else
        *static_cast<std::int32_t*>(m_pVar) = static_cast<std::int32_t>(value);
}

// The fixed table takes precedence over the array. An index out of range, a null table entry or an
// array shorter than m_nChoiceCount gives an empty text.
std::string GEntryField::ChoiceText(int index) const {
    if (index < 0 || index >= m_nChoiceCount) return {};
    if (m_pChoiceTexts) return m_pChoiceTexts[index] ? m_pChoiceTexts[index] : "";
    if (m_pChoiceArray && index < static_cast<int>(m_pChoiceArray->size())) return (*m_pChoiceArray)[index];
    return {};
}

// Both date cases call this before they return 0, whereas an unreadable number returns 0 without a
// message.
void GEntryField::ReportInvalidDate() const {
    XShowMessage(kMbOk, "Date Invalide");
}

// Returns a pointer into out, valid until out changes. An empty value such as a blank date returns
// "", while nullptr means there is no variable or the type has no text form; UpdateControl reports
// that as a failure.
const char* GEntryField::FormatValue(std::string& out) const {
    out.clear();
    if (!m_pVar && m_nType != 0) return nullptr;
    switch (m_nType) {
    case 1:
    case 2: {
        const long v = ReadInteger();
        if (m_bCheckBox) {
            // Masking with 31 keeps the shift between 0 and 31. The result is the bit's weight:
            // value 5 with bit 2 gives "4".
            out = Format("%ld", v & (1L << (m_nWidth & 31)));
        } else if ((m_pChoiceTexts || m_pChoiceArray) && v >= 0 && v < m_nChoiceCount) {
            // A value outside the choices falls through to its plain number, so it stays visible.
            out = ChoiceText(static_cast<int>(v));
        } else {
            out = Format("%ld", v);
        }
        break;
    }
    case 3:
        out = Format("%.*f", m_nDecimals, static_cast<double>(*static_cast<const float*>(m_pVar)));
        break;
    case 4:
        out = Format("%.*f", m_nDecimals, *static_cast<const double*>(m_pVar));
        break;
    case 5:
        if (m_nDecimals == -1) {
            const auto& s = *static_cast<const std::string*>(m_pVar);
            // The width limits a string object by characters; a char buffer is shown up to its
            // NUL.
            out = m_nWidth < 1 ? s : FirstChars(s, m_nWidth);
        } else {
            out = static_cast<const char*>(m_pVar);
        }
        break;
    case 6: {
        const auto& date = *static_cast<const XDate*>(m_pVar);
        // Day number 0 stands for no date and shows as an empty text.
        if (date.GetDayNumber() == 0) break;
        int d, m, y;
        date.GetDate(d, m, y);
        // Plain digits without separators, which ScanPairs reads back: 5 March 2021 becomes
        // "050321".
        out = Format("%02d%02d%02d", d, m, y % 100);
        break;
    }
    case 7: {
        unsigned h, m, s;
        static_cast<const XTime*>(m_pVar)->GetTime(h, m, s);
        out = Format("%02u%02u%02u", h, m, s);
        break;
    }
    case 8: {
        const std::uint32_t c = *static_cast<const std::uint32_t*>(m_pVar);
        out = StandardColourName(c);
        // Colours without a standard name are written from the low byte up: 0x00FF8000 gives
        // "RGB(0,128,255)".
        if (out.empty()) out = Format("RGB(%u,%u,%u)", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        break;
    }
    case 9: {
        const auto& dt = *static_cast<const XDateTime*>(m_pVar);
        int y, m, d, hh, mm, ss;
        if (dt.m_dt == 0.0 || !dt.GetDateTime(y, m, d, hh, mm, ss)) break;
        out = Format("%02d%02d%02d", d, m, y % 100);
        break;
    }
    case 10:
        FormatAngle(out, *static_cast<const XAngle*>(m_pVar));
        break;
    default:
        return nullptr;
    }
    return out.c_str();
}

// The angle is stored in radians. Unit 0 shows it as it is, 1 in gradians and 2 in degrees, so a
// right angle reads about 1.57, 100 or 90. Units 3 and 4 write degrees and minutes, or degrees,
// minutes and seconds, as digits run together.
int GEntryField::FormatAngle(std::string& out, const XAngle& angle) const {
    const double value = angle.m_dValue;
    switch (angle.m_nUnit) {
    case 0:
        out = Format("%lf", value);
        break;
    case 1:
        out = Format("%lf", value * 200.0 / kPi);
        break;
    case 2:
        out = Format("%lf", value * 180.0 / kPi);
        break;
    case 3:
    case 4: {
        // Sexagesimal forms are written for the size of the angle, a sign in front.
        const double deg = std::fabs(value) * 180.0 / kPi;
        const int d = static_cast<int>(std::trunc(deg));
        // Two whole digits plus m_nDecimals + 1 fraction digits, matched by scale. For 12.5625
        // degrees with 2 decimals, unit 3 has 33.75 minutes, scaled by 1000 to 33750, and gives
        // "01233750".
        const int digits = m_nDecimals + 3;
        const double scale = std::pow(10.0, m_nDecimals + 1);
        if (angle.m_nUnit == 3) {
            const double minutes = deg * 60.0 - d * 60.0;
            out = Format("%03d%s", d, PaddedDigits(minutes * scale, digits).c_str());
        } else {
            // The same 12.5625 degrees make 45225 seconds, so 753 whole minutes and 45 seconds
            // remain; less 720 minutes for the degrees, the text is "0123345000".
            const long wholeMinutes = static_cast<long>(std::trunc(deg * 3600.0 / 60.0));
            const double seconds = deg * 3600.0 - wholeMinutes * 60.0;
            out = Format("%03d%02ld%s", d, wholeMinutes - d * 60L,
                         PaddedDigits(seconds * scale, digits).c_str());
        }
        // Added last, because an angle such as -0.5 degrees has 0 whole degrees and would
        // otherwise lose its sign.
        if (value < 0) out.insert(0, "-");
        break;
    }
    default:
        out.clear();
        break;
    }
    return static_cast<int>(out.size());
}

// Parses text into the variable and returns 1, or 0 when the text is refused. A null variable
// counts as success because there is nothing to store.
int GEntryField::SetValueFromText(std::string_view text) {
    if (m_nType == 0) return 0;
    if (!m_pVar) return 1;
    switch (m_nType) {
    case 1:
    case 2: {
        if (m_bCheckBox) {
            long set = 0;
            ScanLong(text, set);
            const long bit = 1L << (m_nWidth & 31);
            // Changes just the one bit, so several check boxes can share a variable.
            WriteInteger(set ? (ReadInteger() | bit) : (ReadInteger() & ~bit));
            return 1;
        }
        long v = 0;
        // An unreadable number leaves the variable as it was, whatever its width.
        if (!ScanLong(text, v)) return 0;
        WriteInteger(v);
        return 1;
    }
    case 3: {
        double v;
        if (!ScanDouble(text, v)) return 0;
        *static_cast<float*>(m_pVar) = static_cast<float>(v);
        return 1;
    }
    case 4: {
        double v;
        if (!ScanDouble(text, v)) return 0;
        *static_cast<double*>(m_pVar) = v;
        return 1;
    }
    case 5:
        if (m_nDecimals == -1) {
            // The cut comes before the trim, so leading blanks use up width: with width 5, "
            // abcdef" is cut to "  abc" and stored as "abc".
            std::string s = m_nWidth > 0 ? FirstChars(text, m_nWidth) : std::string(text);
            *static_cast<std::string*>(m_pVar) = std::string(platform::text::Trim(s));
            return 1;
        } else {
            if (m_nWidth < 1) return 0;
            char* buffer = static_cast<char*>(m_pVar);
            // The width counts bytes here, and the buffer must hold one more for the NUL. Unlike a
            // string object, the text is not trimmed.
            const size_t n = FittingBytes(text, static_cast<size_t>(m_nWidth));
            std::memcpy(buffer, text.data(), n);
            buffer[n] = '\0';
            return 1;
        }
    case 6: {
        const std::string_view rest = platform::text::Trim(text);
        auto& date = *static_cast<XDate*>(m_pVar);
        if (rest.empty()) {
            date.SetDayNumber(0);
            return 1;
        }
        int d, m, y;
        ScanPairs(rest, d, m, y);
        // Two-digit years up to 10 belong to 2000, the rest to 1900: 10 gives 2010 and 11 gives
        // 1911. A missing year was read as 0 and gives 2000.
        y += y <= 10 ? 2000 : 1900;
        // Tested before the date is touched, so a refused entry keeps the old value.
        if (!XDate::IsValid(d, m, y)) {
            ReportInvalidDate();
            return 0;
        }
        date.SetDate(d, m, y);
        return 1;
    }
    case 7: {
        int h, m, s;
        // Missing pairs count as 0, so "0930" is 9:30:00; only text that does not start with a
        // number is refused.
        if (ScanPairs(text, h, m, s) == 0) return 0;
        static_cast<XTime*>(m_pVar)->SetTime(static_cast<unsigned>(h), static_cast<unsigned>(m),
                                             static_cast<unsigned>(s));
        return 1;
    }
    case 8:
        // Nothing is stored here; ReadControl writes the colour straight from its combo.
        return 1;
    case 9: {
        const std::string_view rest = platform::text::Trim(text);
        auto& dt = *static_cast<XDateTime*>(m_pVar);
        if (rest.empty()) {
            dt.m_dt = 0.0;
            return 1;
        }
        int d, m, y;
        // Digits run together, as "050321", are read in pairs. A text such as "5/3/2021" stops the
        // pairs at the first slash and is read again with separators and a full year.
        if (ScanPairs(rest, d, m, y) != 3) {
            d = m = y = 0;
            const std::string s(rest);
            std::sscanf(s.c_str(), "%2d/%2d/%d", &d, &m, &y);
        }
        // The pivot is 20 here but 10 for a plain date, so "15" means 2015 in this case and 1915
        // in that one. Years from 100 up are taken as written.
        if (y < 100) y += y <= 20 ? 2000 : 1900;
        const XDateTime saved = dt;
        int y2, m2, d2, hh, mm, ss;
        // The value is set and read back, so a day that does not exist is caught even if
        // SetDateTime would carry it into the next month. On a mismatch the saved value returns.
        // Each date entered this way gets the time 12:30:30.
        if (!dt.SetDateTime(y, m, d, 12, 30, 30) || !dt.GetDateTime(y2, m2, d2, hh, mm, ss) || y2 != y ||
            m2 != m || d2 != d || hh != 12 || mm != 30 || ss != 30) {
            dt = saved;
            ReportInvalidDate();
            return 0;
        }
        dt.m_status = XDateTime::kValid;
        return 1;
    }
    case 10: {
        auto& angle = *static_cast<XAngle*>(m_pVar);
        std::string s(platform::text::Trim(text));
        bool negative = false;
        // The sign is taken off first because "%3d" would count it as one of the three degree
        // places, and a sign on 0 degrees would be lost.
        if ((angle.m_nUnit == 3 || angle.m_nUnit == 4) && !s.empty() && s[0] == '-') {
            negative = true;
            s.erase(0, 1);
        }
        double v = 0;
        switch (angle.m_nUnit) {
        case 0:
        case 1:
        case 2:
            if (!ScanDouble(s, v)) return 0;
            angle.m_dValue = angle.m_nUnit == 0 ? v : angle.m_nUnit == 1 ? v * kPi / 200.0 : v * kPi / 180.0;
            return 1;
        case 3: {
            int d = 0, m = 0, used = 0;
            // "%n" gives the number of characters used and is not counted in n. It is reached only
            // after both numbers, so the fraction is read only for n == 2. "01233750" gives 12, 33
            // and used 5, then the fraction 0.75. One minute is pi / 10800 radians.
            const int n = std::sscanf(s.c_str(), "%3d%2d%n", &d, &m, &used);
            if (n < 1) return 0;
            const double fraction = n == 2 ? FractionDigits(s, static_cast<size_t>(used)) : 0.0;
            v = (m + fraction) * kPi / 10800.0 + d * kPi / 180.0;
            break;
        }
        case 4: {
            int d = 0, m = 0, sec = 0, used = 0;
            // Works as for unit 3 with one more pair: "0123345000" gives 12, 33, 45 and used 7.
            // One second is pi / 648000 radians.
            const int n = std::sscanf(s.c_str(), "%3d%2d%2d%n", &d, &m, &sec, &used);
            if (n < 1) return 0;
            const double fraction = n == 3 ? FractionDigits(s, static_cast<size_t>(used)) : 0.0;
            v = m * kPi / 10800.0 + d * kPi / 180.0 + (sec + fraction) * kPi / 648000.0;
            break;
        }
        default:
            return 0;
        }
        // Puts back the sign taken off above; units 0 to 2 have already returned, with their sign
        // read by ScanDouble.
        angle.m_dValue = negative ? -v : v;
        return 1;
    }
    default:
        return 1;
    }
}
