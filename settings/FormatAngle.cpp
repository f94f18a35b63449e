#include "settings/FormatAngle.h"

#include "platform/text/Text.h"

#include <cmath>

namespace text = platform::text;

namespace {

constexpr double kPi = 3.141592653589793;

// Width: consecutive marker letters or points from the first marker;
// decimals: the marker letters right after the first "." and a marker.
FormatAngle::Part PartOf(std::string_view def, char marker, bool widthToEnd) {
    FormatAngle::Part part;
    const size_t first = def.find(marker);
    if (first == std::string_view::npos) return part;
    part.on = true;
    if (widthToEnd) {
        part.width = static_cast<int>(text::CharCount(def.substr(first)));
    } else {
        size_t j = first;
        while (j < def.size() && (def[j] == marker || def[j] == '.'))
            ++j;
        part.width = static_cast<int>(j - first);
    }
    const char pointed[] = {'.', marker, '\0'};
    if (const size_t p = def.find(pointed); p != std::string_view::npos) {
        size_t j = p + 1;
        while (j < def.size() && def[j] == marker)
            ++j;
        part.decimals = static_cast<int>(j - p - 1);
    }
    return part;
}

// Widths and decimals large enough for any definition, small enough for printf.
int Bound(int n) {
    return std::clamp(n, 0, 300);
}

long long Whole(double v) {
    return std::isfinite(v) ? static_cast<long long>(std::trunc(std::clamp(v, -9e15, 9e15))) : 0;
}

} // namespace

bool FormatAngle::Parse(std::string_view definition) {
    *this = FormatAngle();
    const std::string def = ResolveDefinition(definition, "StandardAngle");
    m_bNorthSouth = def.find_first_of("NS") != std::string::npos;
    m_bEastWest = def.find_first_of("WE") != std::string::npos;
    m_radians = PartOf(def, '0', true);
    m_degrees = PartOf(def, 'd', false);
    if (m_degrees.on) m_minutes = PartOf(def, 'm', false);
    if (m_minutes.on) m_seconds = PartOf(def, 's', false);
    m_grads = PartOf(def, 'g', true);
    return m_radians.on || m_degrees.on || m_grads.on;
}

void FormatAngle::FormatText(XAngle& angle, std::string& out) const {
    out.clear();
    double v = angle.m_dValue;
    std::string prefix;
    if (m_bNorthSouth || m_bEastWest) {
        const bool first = v >= 0 && v < kPi;
        prefix = m_bEastWest ? (first ? "E " : "W ") : (first ? "N " : "S ");
        angle.m_nUnit = kAngleRadians;
        v = std::fabs(v);
        if (std::isfinite(v)) v = std::fabs(std::fmod(v + kPi, 2 * kPi) - kPi);
    }
    if (m_radians.on) {
        angle.m_nUnit = kAngleRadians;
        out = prefix + text::Format("%0*.*lf", Bound(m_radians.width), Bound(m_radians.decimals), v);
    }
    if (m_grads.on) {
        angle.m_nUnit = kAngleGrads;
        out =
            prefix + text::Format("%0*.*lf", Bound(m_grads.width), Bound(m_grads.decimals), v * 200.0 / kPi);
    }
    if (m_degrees.on) {
        const double g = v * 180.0 / kPi;
        const long long d = Whole(g);
        if (m_minutes.on && m_seconds.on) {
            angle.m_nUnit = kAngleDegMinSec;
            const long long m = Whole(g * 60.0);
            out =
                prefix + text::Format("%0*lld°%0*lld'%0*.*lf\"", Bound(m_degrees.width), d,
                                      Bound(m_minutes.width), m - 60 * d, Bound(m_seconds.width),
                                      Bound(m_seconds.decimals), g * 3600.0 - 60.0 * static_cast<double>(m));
        } else if (m_minutes.on) {
            angle.m_nUnit = kAngleDegMinutes;
            out = prefix + text::Format("%0*lld°%0*.*lf'", Bound(m_degrees.width), d, Bound(m_minutes.width),
                                        Bound(m_minutes.decimals), g * 60.0 - 60.0 * static_cast<double>(d));
        } else {
            angle.m_nUnit = kAngleDegrees;
            out = prefix + text::Format("%0*.*lf", Bound(m_degrees.width), Bound(m_degrees.decimals), g);
        }
    }
}

bool FormatAngle::Draw(QPainter& dc, const QRect& rect, int typeCode, const void* value,
                       QPainter* measure) const {
    if (typeCode != 10 || !value) return false;
    XAngle angle = *static_cast<const XAngle*>(value);
    std::string out;
    FormatText(angle, out);
    DrawFormattedText(dc, rect, out, 0, true, measure);
    return true;
}
