/*
 * Draws an observation's symbols and labels at sizes given in screen pixels, and registers the
 * mirror's class. Draw first settles whether anything is wanted and where the observation stands,
 * then builds a PixelFrame from the viewport's pixel density there, through which the symbols get
 * their corners. Symbols follow one another on the same drawer, so each sets the colour it needs
 * and puts back the fill or transparency it changed. The three class methods share kClassName, the
 * key by which the registry finds the class.
 */
#include "fieldbook/XDbVisee.h"

#include "entities/XDbPoint.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "fieldbook/CViseeStation.h"
#include "platform/drawing/ClassRegistry.h"
#include "platform/drawing/Drawer.h"
#include "platform/text/Text.h"
#include "settings/XGeneralOptions.h"

#include <cmath>
#include <numbers>

using namespace platform::drawing;

namespace {

// Red is the low byte in these colours, which the calibration points' "color |= 0xFF" relies on
// too.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;

// Points given in screen pixels about the observation's position.
struct PixelFrame {
    // Held by reference, so a frame must not outlive the drawer it was built on.
    const ViewportDrawer& drawer;
    Point3d origin;
    double px, py;
    Point3d At(double x, double y) const { return drawer.EyeToWorld(origin, x / px, y / py); }
    // Along a bearing (gon, clockwise from north) and across it, in pixels.
    Point3d Along(double bearing, double along, double across) const {
        // A full turn is 400 gon: a bearing of 100 gives d = (1,0) and n = (0,-1), so positive
        // across lies to the right of the bearing. The offsets are taken in the drawing's XY
        // plane, not the screen's, so what is built on them turns with the view.
        const double g = bearing * std::numbers::pi / 200.0;
        const Vector3d d(std::sin(g), std::cos(g), 0.0), n(d.y(), -d.x(), 0.0);
        return origin + (d * along + n * across) / px;
    }
};

// Takes two opposite corners; it comes out solid because Draw has switched fill on.
void Bar(ViewportDrawer& d, const PixelFrame& f, double x0, double y0, double x1, double y1) {
    d.Polygon({f.At(x0, y0), f.At(x1, y0), f.At(x1, y1), f.At(x0, y1)});
}

} // namespace

void GenericDrawVisee::Draw(ViewportDrawer& d) const {
    const CVisee* v = m_pVisee;
    if (!v || v->Is(13)) return;
    const CViseeDocument* doc = v->GetDocument();
    CViseeDocument::ViseeLabels labels;
    if (!doc || !doc->GetViseeLabels(labels)) return;
    const bool name = v->Is(0) ? labels.nameKnown : labels.nameSightings;
    const bool height = v->Is(1) ? labels.heightKnown : labels.heightSightings;
    // With no label wanted the symbols are left out too, not just the texts.
    if (!name && !height && !labels.code) return;

    Point3d p(v->m_dXpt, v->m_dYpt, v->m_dZpt);
    const bool angleOnly = v->IsAngleOnly();
    // If the station is not found, the observation's own coordinates stay in use.
    if (angleOnly)
        if (const CViseeStation* s = doc->FindViseeStation(v->m_strStation))
            p = Point3d(s->GetStationX(), s->GetStationY(), s->GetStationZ());
    double px = 1, py = 1;
    d.PixelDensity(p, px, py);
    // Written as negations so that a NaN density is refused as well; both values are divisors
    // below.
    if (!(px > 0) || !(py > 0)) return;
    const PixelFrame f{d, p, px, py};
    // The inverse of the background: white on black, black on white.
    const std::uint32_t ink = d.BackgroundColor() ^ 0xFFFFFF;
    const CViseeDocument::Tolerances tol = doc->GetTolerances();
    const XGeneralOptions& options = doc->GetViseeOptions();
    const Vector3d normal = Vector3d::UnitZ();

    const int alpha = d.Transparency();
    const bool fill = d.Fill();
    d.SetFill(true);

    if (v->Is(12)) {
        d.SetTrueColor(ink);
        Bar(d, f, -3, 10, 3, 30);
        Bar(d, f, -3, -30, 3, -10);
        Bar(d, f, -30, -3, -10, 3);
        Bar(d, f, 10, -3, 30, 3);
    }

    d.SetTrueColor(v->IsGPS() ? kGreen : kRed);
    d.Polyline({f.At(-5, 0), f.At(5, 0)});
    d.Polyline({f.At(0, -5), f.At(0, 5)});

    if (options.m_bShowViseeHorsTolerance && v->IsGPS() &&
        (v->m_dGpsHPos > tol.coord || v->m_dGpsVPos > tol.height)) {
        d.SetFill(false);
        d.Circle(p, 20 / px, normal);
        d.SetFill(true);
    }

    // Labels, horizontal on screen, one line under the other beside the point.
    const double h = doc->GetLabelFontPixels() * 0.5 / py;
    const Vector3d xAxis = d.ScreenXAxis();
    const double rotation = std::atan2(xAxis.y(), xAxis.x());
    // Counts down from the point: with h = 6 the label offsets are 1, -7 and -15. Only a label
    // that is drawn moves it, so an omitted one leaves no gap.
    double line = h / 3;
    auto text = [&](const Point3d& at, const std::string& s) {
        TextPrimitive t;
        t.position = at;
        t.height = h;
        t.rotation = rotation;
        t.text = s;
        d.Text(t);
    };
    auto beside = [&](const std::string& s) {
        text(d.EyeToWorld(p, h / 2, line - h / 6), s);
        line -= 4 * h / 3;
    };
    d.SetTrueColor(ink);
    if (name) {
        // The name of an angle-only sighting goes past the arrow's tip at 105 pixels, by half a
        // text height turned into pixels. It does not use up a line, so the next label takes the
        // first one.
        if (angleOnly)
            text(f.Along(v->m_dG, 105 + h / 2 * px, 0), v->m_strPoint);
        else
            beside(v->m_strPoint);
    }
    if (height) beside(platform::text::Format("%.*lf", doc->GetHeightDecimals(), v->m_dZpt));
    if (labels.code) beside(v->m_strCode);

    if (v->Is(0) || v->Is(1)) {
        d.SetTransparency(100);
        // Flags 0 and 1 together keep the general colour, flag 0 alone takes the XY one and flag 1
        // alone the Z one.
        std::uint32_t color = options.m_crConnaissance;
        double radius = 10;
        if (v->Is(0) && !v->Is(1)) color = options.m_crConnaissanceXY;
        if (!v->Is(0)) color = options.m_crConnaissanceZ;
        if (v->Is(0) && v->Is(16)) {
            color |= 0xFF; // red at full for the points of the GNSS calibration
            radius = 15;
        }
        d.SetTrueColor(color);
        d.Circle(p, radius / px, normal);
        d.SetTransparency(alpha);
    }

    if (!v->GetDetection().m_strDetecteur.empty()) {
        d.SetTransparency(100);
        // A red square marks a detected observation with neither GNSS nor measures, a green
        // diamond any other detected one.
        if (!v->IsGPS() && !v->HasMeasures()) {
            d.SetTrueColor(kRed);
            Bar(d, f, -10, -10, 10, 10);
        } else {
            d.SetTrueColor(kGreen);
            d.Polygon({f.At(-10, 0), f.At(0, -10), f.At(10, 0), f.At(0, 10)});
        }
        d.SetTransparency(alpha);
        d.SetTrueColor(ink);
    }

    if (v->Is(15)) {
        d.SetTrueColor(ink);
        d.Polyline({f.At(0, 0), f.At(0, 30)});
        // One residual over its tolerance is enough for red; a residual equal to it stays green.
        const bool out = v->m_dEcartZ > tol.height || v->m_dEcartXY > tol.coord;
        d.SetTrueColor(out ? kRed : kGreen);
        d.Polygon({f.At(0, 30), f.At(14, 24), f.At(0, 18)});
    }

    if (v->Is(14)) {
        d.SetTrueColor(ink);
        d.SetFill(false);
        d.Circle(p, 15 / px, normal);
        d.Circle(p, 20 / px, normal);
        d.SetFill(true);
        // The four ticks run from 12 to 22 pixels and so cross both rings.
        d.Polyline({f.At(0, 12), f.At(0, 22)});
        d.Polyline({f.At(0, -12), f.At(0, -22)});
        d.Polyline({f.At(-12, 0), f.At(-22, 0)});
        d.Polyline({f.At(12, 0), f.At(22, 0)});
    }

    if (angleOnly) {
        const double g = v->m_dG;
        d.SetTrueColor(ink);
        // Outline of an arrow along the bearing: a shaft 3 pixels wide from 20 to 70, then a head
        // 15 wide narrowing to its tip at 105.
        d.Polyline({f.Along(g, 20, -1.5), f.Along(g, 70, -1.5), f.Along(g, 70, -7.5), f.Along(g, 105, 0),
                    f.Along(g, 70, 7.5), f.Along(g, 70, 1.5), f.Along(g, 20, 1.5)},
                   true);
    }

    d.SetTransparency(alpha);
    d.SetFill(fill);
}

// Must run before mirrors are made: CVisee::WriteDwg gets its instance from the class found under
// this name and gives up when there is none.
void XDbVisee::RegisterClass() {
    RegisterPointClass(kClassName, "XViseeDb", [] { return std::make_unique<XDbVisee>(); });
}

void XDbVisee::UnregisterClass() {
    ClassRegistry::Unregister(kClassName);
}

// Looked up at each call, so the answer follows registration and removal.
const ClassInfo* XDbVisee::CustomClass() const {
    return ClassRegistry::Find(kClassName);
}
