/*
 * Compiles a number definition into up to three sections and prints values through the section
 * that fits. Parse first looks for the sexagesimal markers and otherwise builds each section's
 * pattern, placeholder counts and scaling flags. FormatText picks a section from the unscaled
 * value, scales it, turns it into digits and lets the pattern consume them one by one. Draw
 * converts the typed value and passes the text on with the section's colour and alignment, while
 * GetDefinition rebuilds the definition from the sections. A new Parse discards the sections, so
 * pointers from GetSection do not outlive it.
 */
#include "settings/FormatNombre.h"

#include "platform/text/Text.h"
#include "settings/XColourNames.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace text = platform::text;

namespace {

constexpr double kPi = 3.141592653589793;

bool IsPlaceholder(char c) {
    return c == '#' || c == '0' || c == '?';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// An operator of kNone falls to the default and accepts any value, which is how a section without
// a condition becomes a catch-all.
bool Holds(unsigned op, double limit, double v) {
    switch (op) {
    case FormatNombre::kEq:
        return v == limit;
    case FormatNombre::kNe:
        return v != limit;
    case FormatNombre::kGt:
        return v > limit;
    case FormatNombre::kGe:
        return v >= limit;
    case FormatNombre::kLt:
        return v < limit;
    case FormatNombre::kLe:
        return v <= limit;
    default:
        return true;
    }
}

// A whole number for the sexagesimal texts, kept within what "%d" prints.
long long Whole(double v) {
    if (!std::isfinite(v)) return 0;
    // The clamp comes before the cast, as converting a double outside the range of long long is
    // undefined. 9.0e15 also lies below 2^53, up to which a double holds whole numbers exactly.
    return static_cast<long long>(std::trunc(std::clamp(v, -9.0e15, 9.0e15)));
}

// Removes the trailing zeros of the fraction, then a trailing point; the
// digits of an exponent stay.
void TrimFraction(std::string& digits) {
    const size_t point = digits.find('.');
    // Without a point the zeros are part of the whole number, so 100 stays 100.
    if (point == std::string::npos) return;
    size_t e = digits.find_first_of("eE", point);
    std::string exponent;
    if (e != std::string::npos) {
        exponent = digits.substr(e);
        digits.erase(e);
    }
    while (digits.size() > point + 1 && digits.back() == '0')
        digits.pop_back();
    if (digits.size() == point + 1) digits.pop_back();
    digits += exponent;
}

// "%lf" gives six decimals, so a limit of 2.5 goes from 2.500000 to 2.5 and anything finer than
// six decimals is rounded.
std::string TrimmedNumber(double v) {
    std::string s = text::Format("%lf", v);
    TrimFraction(s);
    return s;
}

} // namespace

unsigned FindComparisonOperator(std::string_view t, size_t& length) {
    struct Op {
        const char* text;
        unsigned code;
    };
    // Two-character operators stand before the single ones: with < first, <=5 would match as < and
    // leave =5 behind.
    static const Op ops[] = {{"<>", FormatNombre::kNe}, {"!=", FormatNombre::kNe}, {"<=", FormatNombre::kLe},
                             {">=", FormatNombre::kGe}, {">", FormatNombre::kGt},  {"<", FormatNombre::kLt},
                             {"=", FormatNombre::kEq}};
    for (const Op& op : ops) {
        if (t.substr(0, std::strlen(op.text)) == op.text) {
            length = std::strlen(op.text);
            return op.code;
        }
    }
    length = 0;
    return FormatNombre::kNone;
}

// printf's "%.*g" and "%.*f" under the C locale, which std::to_chars gives
// exactly and many times faster (large exports write millions of numbers).
static std::string PrintfForm(double value, std::chars_format form, int digits) {
    char buffer[400];
    // A negative precision skips std::to_chars and takes the printf path below, as does a result
    // that does not fit the buffer. The largest double needs 309 digits before the point, so that
    // happens with very long fractions.
    const auto r = digits < 0 ? std::to_chars_result{buffer, std::errc::invalid_argument}
                              : std::to_chars(buffer, buffer + sizeof buffer, value, form, digits);
    if (r.ec != std::errc()) return form == std::chars_format::general ? text::Format("%.*g", digits, value)
                                                                        : text::Format("%.*lf", digits, value);
    return std::string(buffer, r.ptr);
}

std::string FormatSignificant(double value, int digits) {
    std::string s = PrintfForm(value, std::chars_format::general, digits);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// The type code decides the cast: 1 and 2 are 16-bit and 32-bit integers, 3 a float and 4 a
// double. When the result is false, out keeps its former value.
bool GetNumericValue(int typeCode, const void* value, double& out) {
    if (!value) return false;
    switch (typeCode) {
    case 1:
        out = *static_cast<const std::int16_t*>(value);
        return true;
    case 2:
        out = *static_cast<const std::int32_t*>(value);
        return true;
    case 3:
        out = *static_cast<const float*>(value);
        return true;
    case 4:
        out = *static_cast<const double*>(value);
        return true;
    default:
        return false;
    }
}

void FormatNombre::Reset() {
    for (auto& s : m_sections)
        s.reset();
    m_bAbsolute = m_bHours = m_bSeconds = false;
    m_nMinutes = m_nDecimalMinutes = m_nDegrees = 0;
}

// Looks for hh, mm, ss, dd or ddd anywhere outside quotes. When none is there the fields stay
// zero, and the false result sends Parse on to the placeholder syntax.
bool FormatNombre::ParseSexagesimal(std::string_view def) {
    std::string bare;
    bool quoted = false;
    for (size_t i = 0; i < def.size(); ++i) {
        // A quote after a backslash is an escaped character and does not open or close quoted
        // text.
        if (def[i] == '"' && !(i > 0 && def[i - 1] == '\\')) {
            quoted = !quoted;
            continue;
        }
        if (!quoted) bare += def[i];
    }
    const std::string_view s = bare.empty() ? def : std::string_view(bare);
    const auto has = [&](const char* marker) { return s.find(marker) != std::string_view::npos; };
    m_bHours = has("hh");
    m_bSeconds = has("ss");
    m_nDegrees = has("ddd") ? 3 : (has("dd") ? 2 : 0);
    m_nMinutes = has("mm") ? 1 : 0;
    // Counts the m on both sides of the point: ddmm.mmm gives two minute digits and three
    // decimals, which FormatSexagesimal uses as field width and precision.
    if (const size_t point = s.find(".mm"); point != std::string_view::npos) {
        int before = 0;
        for (size_t k = point; k > 0 && s[k - 1] == 'm'; --k)
            ++before;
        int after = 0;
        for (size_t k = point + 1; k < s.size() && s[k] == 'm'; ++k)
            ++after;
        m_nMinutes = before;
        m_nDecimalMinutes = after;
    }
    if (!IsSexagesimal()) return false;
    // A default section gives FormatText an unconditional match with no colour and no scaling; its
    // empty pattern is not read in sexagesimal form.
    m_sections[0] = std::make_unique<Section>();
    return true;
}

bool FormatNombre::Parse(std::string_view definition) {
    Reset();
    if (text::CharCount(definition) >= kMaxDefinitionLength) return false;
    const std::string def = ResolveDefinition(definition, "StandardNombre");
    if (text::CharCount(def) >= kMaxDefinitionLength) return false;
    // Must come before the placeholder loop, which refuses letters such as h, d and m.
    if (ParseSexagesimal(def)) return true;

    int count = 0;
    Section* sec = nullptr;
    bool point = false, star = false, lastPlaceholder = false;
    bool intZero = false, intQuery = false, decQuery = false, decHash = false;
    // Starts a section and clears the state that belongs to one section, so a point or a fill in
    // the first does not count against the second.
    const auto open = [&]() {
        m_sections[static_cast<size_t>(count)] = std::make_unique<Section>();
        sec = m_sections[static_cast<size_t>(count)].get();
        ++count;
        point = star = lastPlaceholder = false;
        intZero = intQuery = decQuery = decHash = false;
    };
    open();
    for (size_t i = 0; i < def.size();) {
        const char c = def[i];
        // Remembers whether the previous element was a placeholder, since a space means grouping
        // or scaling directly after one and plain text elsewhere.
        const bool afterPlaceholder = lastPlaceholder;
        lastPlaceholder = false;
        if (IsPlaceholder(c)) {
            if (sec->standard) return false;
            char stored = c;
            // Before the point a 0 makes the placeholders after it 0 as well, and a ? turns a
            // later # into ?. So #0# is stored as #00, and no optional position follows a forced
            // one.
            if (!point) {
                ++sec->integers;
                if (intZero)
                    stored = '0';
                else if (intQuery && c == '#')
                    stored = '?';
                intZero = intZero || stored == '0';
                intQuery = intQuery || stored == '?';
            } else {
                // The fraction mirrors this rule: after a # the rest become #, and after a ? a 0
                // becomes ?. The point is forced by the 0 as written, even when it is stored as
                // something else.
                ++sec->decimals;
                if (c == '0') sec->forcedPoint = true;
                if (decHash)
                    stored = '#';
                else if (decQuery && c == '0')
                    stored = '?';
                decQuery = decQuery || stored == '?';
                decHash = decHash || stored == '#';
            }
            sec->pattern += stored;
            lastPlaceholder = true;
            ++i;
        } else if (c == '.' || c == ',') {
            if (point || sec->standard) return false;
            point = true;
            sec->pattern += '.';
            ++i;
        } else if (c == ' ' && afterPlaceholder) {
            // Spaces between two placeholders switch on grouping; spaces after the last one each
            // divide by 1000, so two of them show 5000000 as 5. Neither kind enters the pattern,
            // and GetDefinition has to put them back.
            size_t j = i;
            while (j < def.size() && def[j] == ' ')
                ++j;
            if (j < def.size() && IsPlaceholder(def[j]))
                sec->grouping = true;
            else
                sec->thousands = static_cast<int>(j - i);
            i = j;
        } else if (c == '%') {
            if (sec->standard) return false;
            sec->percent = true;
            sec->pattern += '%';
            ++i;
        } else if (c == ' ' || c == '(' || c == ')' || c == '+' || c == '-' || c == '/' || c == ':' ||
                   c == 'F') {
            sec->pattern += c;
            ++i;
        } else if (const int r = ParseTextElement(def, i, sec->pattern, star); r != 0) {
            if (r < 0) return false;
        } else if (c == '<' || c == '>') {
            sec->left = c == '<';
            ++i;
        } else if (c == 'S' || c == 's') {
            if (!sec->standard && text::EqualsNoCase(std::string_view(def).substr(i, 8), "Standard")) {
                // Standard takes the place of the placeholders, so it cannot share a section with
                // them or with scaling; the branches above refuse them after it.
                if (sec->thousands || sec->grouping || sec->percent || sec->integers || sec->decimals)
                    return false;
                sec->standard = true;
                sec->pattern += 'S';
                i += 8;
            } else {
                ++i;
            }
        } else if (c == '[') {
            const std::string_view rest = std::string_view(def).substr(i + 1);
            size_t opLength = 0;
            const unsigned op = FindComparisonOperator(rest, opLength);
            // A bracket holds a condition or a colour. An operator with no digit behind it falls
            // through to the colour lookup.
            if (op != kNone) {
                size_t k = opLength;
                const size_t start = k;
                if (k < rest.size() && (rest[k] == '+' || rest[k] == '-')) ++k;
                size_t digits = 0;
                for (; k < rest.size() && IsDigit(rest[k]); ++k)
                    ++digits;
                if (k < rest.size() && rest[k] == '.')
                    for (++k; k < rest.size() && IsDigit(rest[k]); ++k)
                        ++digits;
                if (digits > 0) {
                    if (k >= rest.size() || rest[k] != ']') return false;
                    sec->op = op;
                    sec->value = text::ToDouble(rest.substr(start, k - start));
                    // Steps over the bracket, the k characters inside and the closing bracket: for
                    // [>=100] k is 5 and i moves by 7.
                    i += 1 + k + 1;
                    continue;
                }
            }
            const size_t close = rest.find(']');
            if (close == std::string_view::npos) return false;
            size_t wordLength = 0;
            const unsigned colour = FindColourWord(rest.substr(0, close), wordLength);
            if (colour == 0) return false;
            sec->colour = colour;
            i += 1 + close + 1;
        } else if (c == ';') {
            if (count == 3) return false;
            open();
            ++i;
        } else {
            return false;
        }
    }
    // The third section takes what the first two leave, so a condition written there is dropped.
    if (m_sections[2]) m_sections[2]->op = kNone;
    // With no conditions in the first two sections, the second is reached by its place and its
    // pattern shows the sign in its own way: under 0;(0) the value -5 prints as (5).
    m_bAbsolute = m_sections[1] && m_sections[0]->op == kNone && m_sections[1]->op == kNone;
    return true;
}

std::string FormatNombre::FormatSexagesimal(double v) const {
    // Degrees and decimal minutes are run together with leading zeros: 0.5 radian is 28.6479
    // degrees, and ddmm.mm prints 2838.87.
    if (m_nDegrees && m_nDecimalMinutes && m_nMinutes) {
        const double g = v * 180.0 / kPi;
        const double d = std::trunc(g);
        return text::Format("%0*.0f%0*.*lf", m_nDegrees, d, m_nMinutes + 1 + m_nDecimalMinutes,
                            m_nDecimalMinutes, (g - d) * 60.0);
    }
    // Angles above pi are measured from the full turn and negative ones are made positive; both
    // get # instead of a space after the d. With degrees, minutes and seconds, 0.5 radian gives
    // 28d 38m 52.4031s.
    if (m_nDegrees) {
        const char* sign = " ";
        if (v > kPi) {
            v = 2 * kPi - v;
            sign = "#";
        } else if (v < 0) {
            v = -v;
            sign = "#";
        }
        const double g = v * 180.0 / kPi;
        const long long d = Whole(g);
        const double f = g - static_cast<double>(d);
        const long long m = Whole(f * 60.0);
        const double s = (f - static_cast<double>(m) / 60.0) * 3600.0;
        std::string out = text::Format("%2lldd%s", d, sign);
        if (m_nMinutes) out += text::Format("%2lldm ", m);
        if (m_bSeconds) out += text::Format("%.4fs", s);
        return out;
    }
    // Splits a count of seconds: 3725 is 1 hour, 2 minutes and 5 seconds. Hours are taken out even
    // when they are not printed, so the minutes stay below 60, and fractions of a second are cut
    // off.
    const long long h = Whole(v / 3600.0);
    const double r = v - 3600.0 * static_cast<double>(h);
    const long long m = Whole(r / 60.0);
    const long long s = Whole(r - 60.0 * static_cast<double>(m));
    std::string out;
    if (m_bHours) out += text::Format("%2lld h ", h);
    if (m_nMinutes) out += text::Format("%2lld mn ", m);
    if (m_bSeconds) out += text::Format("%2lld s", s);
    return out;
}

void FormatNombre::FormatText(double v, std::string& out, unsigned& colour, bool& left) const {
    out.clear();
    const Section* s0 = m_sections[0].get();
    const Section* s1 = m_sections[1].get();
    const Section* s2 = m_sections[2].get();
    // Sign conditions that a section without one takes by its place.
    unsigned op0 = s0 ? s0->op : kNone, op1 = s1 ? s1->op : kNone;
    double limit0 = s0 ? s0->value : 0.0, limit1 = s1 ? s1->value : 0.0;
    if (s2) {
        // Three sections without conditions mean above zero, below zero and the rest, which
        // includes zero. With two, the first takes zero as well and the second whatever remains.
        if (op0 == kNone) op0 = kGt, limit0 = 0.0;
        if (op1 == kNone) op1 = kLt, limit1 = 0.0;
    } else if (s1 && op0 == kNone) {
        op0 = kGe, limit0 = 0.0;
    }
    // Used when no section matches, for instance 5 under [>100]0, so the value still prints, in
    // general notation and without colour.
    Section standard;
    standard.standard = true;
    standard.pattern = "S";
    const Section* sec = &standard;
    if (s0 && Holds(op0, limit0, v))
        sec = s0;
    else if (s1 && Holds(op1, limit1, v))
        sec = s1;
    else if (s2)
        sec = s2;
    colour = sec->colour;
    left = sec->left;

    // Absolute value and scaling come after the choice of section, because the conditions apply to
    // the value as given.
    if (m_bAbsolute && v < 0) v = -v;
    for (int k = 0; k < sec->thousands; ++k)
        v /= 1000.0;
    if (sec->percent) v *= 100.0;
    if (IsSexagesimal()) {
        out = FormatSexagesimal(v);
        return;
    }

    const XFormatLocale& loc = FormatLocale();
    std::string digits;
    if (sec->standard) {
        digits = FormatSignificant(v, 15);
    } else {
        digits = PrintfForm(v, std::chars_format::fixed, sec->decimals);
        // Drops the zero before the point, turning 0.50 into .50 and -0.50 into -.50, so that the
        // integer placeholders decide whether a zero shows there.
        if (digits.compare(0, 2, "-0") == 0)
            digits.erase(1, 1);
        else if (digits.compare(0, 1, "0") == 0)
            digits.erase(0, 1);
    }
    TrimFraction(digits);
    int I = 0, D = 0;
    if (sec->standard) {
        if (const size_t p = digits.find('.'); p != std::string::npos) digits.replace(p, 1, loc.decimal);
        if (const size_t p = digits.find('-'); p != std::string::npos) digits.replace(p, 1, loc.minus);
    } else {
        const size_t start = !digits.empty() && digits[0] == '-' ? 1 : 0;
        const size_t p = digits.find('.');
        I = static_cast<int>((p == std::string::npos ? digits.size() : p) - start);
        D = p == std::string::npos ? 0 : static_cast<int>(digits.size() - p - 1);
    }
    int P = sec->integers;
    // Without a 0 among the decimals and without decimal digits, the point is still written, but
    // behind the blank marker.
    const bool pointHidden = !sec->forcedPoint && D == 0;

    size_t pos = 0;
    bool appended = false, onlyGaps = true;
    // c is the number of integer positions left, this one included, so a separator precedes the
    // sixth and third from the end but not the first position written. It gets the blank marker
    // while nothing but gaps has been written.
    const auto group = [&](int c) {
        if (sec->grouping && appended && c >= 3 && c % 3 == 0) {
            if (onlyGaps) out += kBlankMarker;
            out += loc.thousands;
        }
    };
    const auto digit = [&]() {
        if (pos < digits.size() && digits[pos] != '.') out += digits[pos++];
        appended = true;
        onlyGaps = false;
    };
    const std::string& pattern = sec->pattern;
    for (size_t i = 0; i < pattern.size();) {
        // Quoted text, markers and escapes print as in the other formats.
        if (PrintCommonElement(pattern, i, out)) continue;
        const char c = pattern[i];
        if (IsPlaceholder(c) || c == '.') {
            // The sign waits for the first placeholder or point, so text before it in the pattern,
            // such as an opening bracket, precedes the minus.
            if (pos < digits.size() && digits[pos] == '-') {
                out += loc.minus;
                ++pos;
            }
            // Digits beyond the placeholders all go out at the first one, so no number is cut:
            // with # ##0, 1234567 writes 123 here and 4567 through the four placeholders. A point
            // triggers it too, for patterns with no integer placeholder.
            for (; I > P; --I) {
                group(I);
                digit();
            }
            if (c == '.') {
                if (pointHidden) out += kBlankMarker;
                out += loc.decimal;
                if (pos < digits.size() && digits[pos] == '.') ++pos;
            } else if (I <= 0 && P <= 0) {
                if (D >= 1) {
                    digit();
                    --D;
                } else if (c == '0') {
                    out += '0';
                    appended = true;
                    onlyGaps = false;
                } else if (c == '?') {
                    out += kBlankMarker;
                    out += '5';
                    appended = true;
                }
            } else if (I < P) {
                if (c != '#') {
                    group(P);
                    if (c == '0') {
                        out += '0';
                        onlyGaps = false;
                    } else {
                        out += kBlankMarker;
                        out += '5';
                    }
                    appended = true;
                }
                --P;
            } else {
                group(I);
                digit();
                --I;
                --P;
            }
            ++i;
        } else if (c == '+') {
            out += loc.plus;
            ++i;
        } else if (c == '-') {
            out += loc.minus;
            ++i;
        } else if (c == 'F') {
            out += loc.currency;
            ++i;
        } else if (c == 'S') {
            out += digits;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
}

// Works for parsed placeholder formats; a sexagesimal one keeps its counts but not its text, so
// the result is false and out is empty.
bool FormatNombre::GetDefinition(std::string& out) const {
    out.clear();
    if (IsSexagesimal() || !m_sections[0]) return false;
    for (int k = 0; k < 3 && m_sections[static_cast<size_t>(k)]; ++k) {
        const Section& s = *m_sections[static_cast<size_t>(k)];
        if (k > 0) out += ';';
        if (s.left) out += '<';
        if (s.op != kNone) {
            // Indexed by the Op values, so the order must follow that enumeration.
            static const char* const ops[] = {"", "=", "<>", ">", ">=", "<", "<="};
            out += '[';
            out += ops[s.op];
            out += TrimmedNumber(s.value);
            out += ']';
        }
        if (s.colour != 0) out += "[" + FormatColourWord(s.colour) + "]";
        int integer = 0, placeholders = 0;
        bool beforePoint = true;
        const int total = s.integers + s.decimals;
        for (size_t i = 0; i < s.pattern.size();) {
            if (DefineCommonElement(s.pattern, i, out)) continue;
            const char c = s.pattern[i];
            if (c == 'S' && s.standard) {
                out += "Standard";
                ++i;
                continue;
            }
            if (c == '.') beforePoint = false;
            if (IsPlaceholder(c)) {
                if (beforePoint && s.grouping) {
                    // The grouping spaces are rebuilt from the placeholder count. Fewer than four
                    // placeholders are filled up, so # 0 comes back as # ##0; longer patterns get
                    // a space wherever a multiple of three remains.
                    if (s.integers < 4 && integer == 0) {
                        out += "# ";
                        out.append(static_cast<size_t>(std::max(0, 3 - s.integers)), '#');
                    } else if (s.integers >= 4 && integer > 0 && (s.integers - integer) % 3 == 0) {
                        out += ' ';
                    }
                }
                if (beforePoint) ++integer;
                ++placeholders;
            }
            out += c;
            ++i;
            // The scaling spaces must directly follow the last placeholder, or Parse would read
            // them as plain text.
            if (IsPlaceholder(c) && placeholders == total) out.append(static_cast<size_t>(s.thousands), ' ');
        }
    }
    return true;
}

bool FormatNombre::Draw(QPainter& dc, const QRect& rect, int typeCode, const void* value,
                        QPainter* measure) const {
    double v = 0.0;
    if (!GetNumericValue(typeCode, value, v)) return false;
    try {
        std::string out;
        unsigned colour = 0;
        bool left = false;
        FormatText(v, out, colour, left);
        DrawFormattedText(dc, rect, out, colour, left, measure);
        return true;
    } catch (const std::exception&) {
        // An exception while formatting or drawing ends here and is reported like a value of the
        // wrong type.
        return false;
    }
}
