/*
 * Draws a station's symbol and labels at a constant size on screen, by dividing pixel lengths by
 * the viewport's density. The station's flags are reduced to one state, which gives both the
 * triangle's colour and the symbol's block name. Nothing is drawn without a document, or when
 * neither names nor altitudes are asked for.
 */
#include "compute/XDbStation.h"

#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "entities/XDbPoint.h"
#include "platform/drawing/ClassRegistry.h"
#include "platform/drawing/Drawer.h"
#include "platform/text/Text.h"
#include "settings/XGeneralOptions.h"

#include <cmath>
#include <numbers>
#include <string>

using namespace platform::drawing;

namespace {

constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kYellow = 0x00FFFF;

// What is known of a station, which its symbol shows.
enum class Known { XYZ, XY, Z, Gnss, Computed, Nothing };

// The first match wins: the known flags come before a precise GNSS position, and that before
// computed coordinates. A station with known XY and a GNSS position therefore gives XY.
Known KnownOf(const CStationVavo& s) {
    const bool xy = s.m_nFlags & CStationVavo::kKnownXY, z = s.m_nFlags & CStationVavo::kKnownZ;
    if (xy && z) return Known::XYZ;
    if (xy) return Known::XY;
    if (z) return Known::Z;
    if (s.HasPreciseGnssPosition()) return Known::Gnss;
    if (s.m_nFlags & CStationVavo::kComputedXY) return Known::Computed;
    return Known::Nothing;
}

std::uint32_t StateColor(Known k, const XGeneralOptions& o) {
    switch (k) {
    case Known::XYZ:
    case Known::Gnss:
        return o.m_crConnaissance;
    case Known::XY:
        return o.m_crConnaissanceXY;
    case Known::Z:
        return o.m_crConnaissanceZ;
    case Known::Computed:
        return o.m_crStationCalculee;
    case Known::Nothing:
        break;
    }
    return kYellow;
}

// The symbol's name in a file: one block per look of the symbol.
std::string SymbolName(Known k, bool preciseGnss) {
    // Indexed by the value of Known, so the names must keep the order of its enumerators.
    static const char* const kNames[] = {"STATION_XYZ",  "STATION_XY",       "STATION_Z",
                                         "STATION_GNSS", "STATION_CALCULEE", "STATION"};
    std::string name = kNames[static_cast<int>(k)];
    // The cross changes colour with a precise GNSS position, so the same state has two looks and
    // needs two blocks, such as STATION_XY and STATION_XY_GNSS.
    if (preciseGnss && k != Known::Gnss) name += "_GNSS";
    return name;
}

} // namespace

void GenericDrawStation::DrawStation(ViewportDrawer& d) const {
    const CStationVavo* st = m_pStation;
    const CStationDocument* doc = st ? st->GetDocument() : nullptr;
    bool names = false, heights = false;
    if (!doc || !doc->GetStationLabels(names, heights) || (!names && !heights)) return;

    const Point3d p(st->m_dXst, st->m_dYst, st->m_dZst);
    double px = 1, py = 1;
    d.PixelDensity(p, px, py);
    // Written as negated tests so that a NaN density also stops here; both densities are divisors
    // below.
    if (!(px > 0) || !(py > 0)) return;
    const double s = 6.0 / ((px + py) / 2);
    const Vector3d xAxis = d.ScreenXAxis();
    // The angle of the screen's X axis in the drawing: added to every direction, it keeps the
    // symbol upright in a turned view.
    const double theta = std::atan2(xAxis.y(), xAxis.x());
    const double third = 2 * std::numbers::pi / 3;

    // A corner at that many pixels from the station: turn 0 points up the screen, each further
    // turn adds 120 degrees.
    auto ring = [&](double pixels, int turn) {
        const double a = theta + std::numbers::pi / 2 + turn * third;
        return Point3d(p + Vector3d(std::cos(a), std::sin(a), 0) * (pixels / py));
    };
    const int alpha = d.Transparency();
    const bool fill = d.Fill();
    d.SetFill(true);
    const Known known = KnownOf(*st);
    d.BeginSymbol(SymbolName(known, st->HasPreciseGnssPosition()), p);
    d.SetTrueColor(StateColor(known, doc->GetViseeOptions()));
    // The outer triangle runs through turns 0, 1, 2 and the inner one back through 0, 2, 1, so the
    // filled outline leaves the middle open.
    d.Polygon({ring(15, 0), ring(15, 1), ring(15, 2), ring(15, 0), ring(10, 0), ring(10, 2), ring(10, 1),
               ring(10, 0)});

    d.SetTrueColor(st->HasPreciseGnssPosition() ? kGreen : kRed);
    for (double a : {theta, theta + std::numbers::pi / 2}) {
        const Vector3d half(5 / px * std::cos(a), 5 / py * std::sin(a), 0);
        d.Polyline({p - half, p + half});
    }
    d.EndSymbol();

    d.SetColor(7);
    // Flips the background's colour bits for contrast: black 0x000000 gives white 0xFFFFFF.
    d.SetTrueColor(d.BackgroundColor() ^ 0xFFFFFF);
    const double h = doc->GetLabelFontPixels() * 0.5 / py;
    const Point3d corner = d.EyeToWorld(p, 1.5 * s, -0.5 * s);
    auto text = [&](double offset, const std::string& t) {
        TextPrimitive primitive;
        primitive.position = corner + Vector3d(0, offset, 0);
        primitive.height = h;
        primitive.rotation = theta;
        primitive.text = t;
        d.Text(primitive);
    };
    // The altitude takes the name's place when it is alone and goes below it otherwise: with h =
    // 3, offset 1 alone, -3 under a name.
    double altitudeOffset = h / 3;
    if (names) {
        text(h / 3, st->m_strNumSt);
        altitudeOffset = -h;
    }
    if (heights) text(altitudeOffset, platform::text::Format("%.2lf", st->m_dZst));
    d.SetTransparency(alpha);
    d.SetFill(fill);
}

void XDbStation::RegisterClass() {
    RegisterPointClass(kClassName, "XStationDb", [] { return std::make_unique<XDbStation>(); });
}

void XDbStation::UnregisterClass() {
    ClassRegistry::Unregister(kClassName);
}

const ClassInfo* XDbStation::CustomClass() const {
    return ClassRegistry::Find(kClassName);
}
