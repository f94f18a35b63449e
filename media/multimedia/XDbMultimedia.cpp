/*
 * Draws the symbol of a multimedia object and keeps its counterparts in the two drawing databases.
 * WriteDwg and WriteDgn create a mirror and give it a plain pointer back to the object; DrawSymbol
 * reads position, direction and name through that pointer at each draw, so those are not copied
 * for display. RegisterClass has to run before WriteDwg, which otherwise returns false.
 * UpdateDwgEntity later carries a changed position into the DWG mirror.
 */
#include "media/multimedia/XDbMultimedia.h"

#include "entities/XDeviceContext.h"
#include "entities/XEntityDocument.h"
#include "media/multimedia/XMultimedia.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/ClassRegistry.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DgClassRegistry.h"
#include "platform/drawing/Drawer.h"

#include <cmath>
#include <numbers>

using namespace platform::drawing;

namespace {

constexpr double kDegree = std::numbers::pi / 180;

} // namespace

void GenericDrawMultimedia::DrawSymbol(ViewportDrawer& d) const {
    const XMultimedia* m = m_pMultimedia;
    if (!m) return;
    const Point3d p(m->m_x, m->m_y, m->m_z);
    double px = 1, py = 1;
    d.PixelDensity(p, px, py);
    // Written as a negated test so that a NaN density is refused along with zero and negative
    // ones, before anything divides by it.
    if (!(px > 0) || !(py > 0)) return;
    // At 2 pixels per unit h is 3, which puts the name 4.5 units right of the point and 1.5 below
    // it.
    const double h = 6 / px; // the world length of 6 pixels
    const double alpha = m->m_dDirection;
    const bool fill = d.Fill();

    d.SetTrueColor(kMagenta);
    d.SetFill(true);
    // The screen's normal: the eye looks down it.
    const Vector3d normal = d.ScreenXAxis().cross(d.ScreenYAxis()).normalized();
    d.Circle(p, kDotRadius / py, normal);

    // Two pairs of thin wedges, symmetric about the direction.
    static constexpr double kPairs[4][2] = {{8, 12}, {28, 32}, {-28, -32}, {-8, -12}};
    for (const auto& pair : kPairs) {
        const double a1 = alpha + pair[0] * kDegree, a2 = alpha + pair[1] * kDegree;
        auto corner = [&](double a, double pixels) {
            // The offset has no z part, so the wedges lie in the world's XY plane at the object's
            // height, while the dot faces the viewer.
            return Point3d(p + Vector3d(std::cos(a) * pixels / px, std::sin(a) * pixels / py, 0));
        };
        const Point3d a = corner(a1, kWedgeFrom), b = corner(a1, kWedgeTo), c = corner(a2, kWedgeTo),
                      dd = corner(a2, kWedgeFrom);
        d.Polygon({a, b, c, dd, a});
    }

    // The name, horizontal on screen, 1.5 h right of and 0.5 h below the
    // dot, in the colour that stands out from the background.
    XFontRecord font;
    if (const XEntityDocument* doc = m->m_pDoc)
        doc->GetScreenFont(font);
    else
        XEntityDocument::DefaultScreenFont(font);
    TextPrimitive text;
    text.position = d.EyeToWorld(p, 1.5 * h, -0.5 * h);
    // The minus sign turns a negative font height into a positive text height: -20 at 2 pixels per
    // unit gives 5.
    text.height = -double(font.height) / py * 0.5;
    const Vector3d xAxis = d.ScreenXAxis();
    // Following the screen's x axis keeps the name level when the view is twisted.
    text.rotation = std::atan2(xAxis.y(), xAxis.x());
    text.text = m->m_strName;
    d.SetTrueColor(d.BackgroundColor() ^ 0xFFFFFF);
    d.Text(text);
    d.SetFill(fill);
}

// The DWG mirror.

void XDbMultimedia::RegisterClass() {
    ClassInfo info;
    info.className = kClassName;
    info.dxfName = kClassName;
    info.appName = "XMultimediaDb | Description: Kestrane Run - time Extension";
    info.proxyFlags = 14; // transform, colour change and layer change allowed
    info.dwgVersion = 23;
    info.maintenanceVersion = 55;
    info.create = [] { return std::make_unique<XDbMultimedia>(); };
    ClassRegistry::Register(std::move(info));
}

void XDbMultimedia::UnregisterClass() {
    ClassRegistry::Unregister(kClassName);
}

const ClassInfo* XDbMultimedia::CustomClass() const {
    return ClassRegistry::Find(kClassName);
}

// The DGN mirror.

void XDgMultimedia::RegisterClass() {
    DgClassRegistry::RegisterType<XDgMultimedia>(kClassName, "DgLine3d");
}

void XDgMultimedia::UnregisterClass() {
    DgClassRegistry::Unregister(kClassName);
}

const DgClassInfo* XDgMultimedia::CustomClass() const {
    return DgClassRegistry::Find(kClassName);
}

// The object's side.

bool XMultimedia::WriteDwg(ObjectId space) {
    if (!CanMirror()) return false;
    // An object that already has a mirror keeps it; a second call adds none.
    if (!m_idDwg.IsNull()) return true;
    if (!ClassRegistry::Find(XDbMultimedia::kClassName)) return false; // not registered: no mirror
    return WriteDwgMirror(space, [this](bool) -> std::unique_ptr<DbEntity> {
        auto mirror = std::make_unique<XDbMultimedia>();
        mirror->SetPosition(Point3d(m_x, m_y, m_z));
        mirror->m_pMultimedia = this;
        return mirror;
    });
}

bool XMultimedia::WriteDgn(DgElementId owner, int flag) {
    if (!CanMirror()) return false;
    const double at[3] = {m_x, m_y, m_z};
    return WriteDgnMirror(owner, flag, XDgMultimedia::kClassName, at, [this](DgLine& line) {
        auto* mirror = dynamic_cast<XDgMultimedia*>(&line);
        // The back pointer exists on XDgMultimedia alone, so a line of another type is answered
        // with false.
        if (mirror) mirror->m_pMultimedia = this;
        return mirror != nullptr;
    });
}

void XMultimedia::UpdateDwgEntity() {
    // UpdateExtents calls this for unmirrored objects too, hence the silent return.
    if (m_idDwg.IsNull() || !m_idDwg.IsValid() || m_idDwg.IsErased()) return;
    try {
        {
            auto mirror = m_idDwg.Open<XDbMultimedia>(OpenMode::ForWrite);
            // The reactor comes off before the position changes, so that this edit is not reported
            // back to the object. The inner block ends the write access before the reactor is
            // attached again.
            mirror->RemoveReactor(DwgReactor());
            mirror->SetPosition(Point3d(m_x, m_y, m_z));
        }
        ReattachReactor();
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
}
