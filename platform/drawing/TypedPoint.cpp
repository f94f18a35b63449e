/*
 * Reads what is typed for a point and sorts it by form, the first that fits deciding: text led by
 * @ is relative to the context's last point, then comes a name the context's lookup knows, then
 * absolute coordinates, then a lone number as a distance. What fits none of these is an unknown
 * name, while a broken relative or comma form is malformed. Numbers in every form go through
 * ReadWholeNumber, so they obey the same rules. Blank text returns the result as constructed.
 */
#include "platform/drawing/TypedPoint.h"

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace platform::drawing {

namespace {

std::string Trim(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b]))
        ++b;
    while (e > b && blank(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

// Empty pieces are kept: "1,,2" gives three parts, and the empty one then fails as a number
// instead of being skipped.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// Two or three numbers parted by commas.
bool ReadCoordinates(const std::string& text, double values[3], bool& hasZ) {
    const std::vector<std::string> parts = Split(text, ',');
    if (parts.size() < 2 || parts.size() > 3) return false;
    // A failure at a later part leaves the earlier values already written, so values count only
    // when this returns true.
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!ReadWholeNumber(parts[i], values[i])) return false;
    hasZ = parts.size() == 3;
    if (!hasZ) values[2] = 0;
    return true;
}

} // namespace

// Whole means that the entire trimmed text must be the number; fractions such as "2.5" pass. value
// is written only on success.
bool ReadWholeNumber(const std::string& text, double& value) {
    // Made once and kept, so that the decimal sign is a point whatever locale the program runs in;
    // a comma has to stay free to part coordinates.
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string t = Trim(text);
    if (t.empty()) return false;
    // strtod would also take hexadecimal, "inf" and "nan", which nobody
    // types for a coordinate.
    for (char ch : t)
        if (!(std::isdigit(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' || ch == '+' || ch == 'e' ||
              ch == 'E'))
            return false;
    char* end = nullptr;
    const double v = c ? strtod_l(t.c_str(), &end, c) : std::strtod(t.c_str(), &end);
    // "1-2" passes the character check but strtod stops after the 1, and "1e999" overflows to
    // infinity; both are refused here.
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

TypedPoint ParseTypedPoint(const std::string& text, const TypedPointContext& context) {
    TypedPoint out;
    const std::string t = Trim(text);
    if (t.empty()) return out;
    const Point3d& last = context.last;
    double v[3] = {0, 0, 0};

    if (t[0] == '@') {
        const std::string rest = t.substr(1);
        const std::size_t angle = rest.find('<');
        // Set ahead of the parsing, so that the early returns below report it.
        out.kind = TypedPoint::Malformed;
        if (angle != std::string::npos) {
            double r = 0, a = 0;
            if (!ReadWholeNumber(rest.substr(0, angle), r) || !ReadWholeNumber(rest.substr(angle + 1), a))
                return out;
            // Without a converter, 400 units make a full turn: "@10<100" gives pi/2, a point 10
            // further along y.
            const double radians = context.angleToRadian ? context.angleToRadian(a) : a * std::numbers::pi / 200.0;
            out.point = Point3d(last.x() + r * std::cos(radians), last.y() + r * std::sin(radians), last.z());
            out.hasZ = true;
            out.kind = TypedPoint::Point;
            return out;
        }
        bool hasZ = false;
        if (!ReadCoordinates(rest, v, hasZ)) return out;
        // With two numbers v[2] is 0, so the last point's height carries over.
        out.point = Point3d(last.x() + v[0], last.y() + v[1], last.z() + v[2]);
        out.hasZ = true;
        out.kind = TypedPoint::Point;
        return out;
    }

    // A name of the field book wins over a number: survey points are mostly
    // numbered, and a name is what the surveyor has in front of him.
    if (context.findPoint && context.findPoint(t, out.point)) {
        out.hasZ = true;
        out.kind = TypedPoint::Point;
        return out;
    }

    if (t.find(',') != std::string::npos || t.find('<') != std::string::npos) {
        // Here hasZ tells a typed height from the 0 filled in for "5,7".
        if (t.find('<') == std::string::npos && ReadCoordinates(t, v, out.hasZ)) {
            out.point = Point3d(v[0], v[1], v[2]);
            out.kind = TypedPoint::Point;
        } else {
            out.kind = TypedPoint::Malformed;
        }
        return out;
    }
    // The sign is kept: "-5" is a distance of -5.
    if (ReadWholeNumber(t, out.distance)) {
        out.kind = TypedPoint::Distance;
        return out;
    }
    out.kind = TypedPoint::UnknownName;
    return out;
}

} // namespace platform::drawing
