#include "platform/drawing/DbText.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/Drawer.h"
#include "platform/drawing/DxfFiler.h"
#include "platform/text/Text.h"

#include <cmath>
#include <numbers>

namespace platform::drawing {

namespace {
constexpr double kDegrees = 180.0 / std::numbers::pi;
// Width of a character relative to the height, for extents without fonts.
constexpr double kCharWidth = 0.6;
} // namespace

void DbText::SetPosition(const Point3d& p) {
    AssertWriteEnabled();
    m_position = p;
}
void DbText::SetAlignmentPoint(const Point3d& p) {
    AssertWriteEnabled();
    m_alignment = p;
}
void DbText::SetTextString(const std::string& text) {
    AssertWriteEnabled();
    m_text = text;
}
void DbText::SetHeight(double h) {
    if (!(h > 0)) throw DrawingError(ErrorCode::InvalidInput, "hauteur de texte non positive");
    AssertWriteEnabled();
    m_height = h;
}
void DbText::SetRotation(double radians) {
    AssertWriteEnabled();
    m_rotation = radians;
}
void DbText::SetWidthFactor(double f) {
    if (!(f > 0)) throw DrawingError(ErrorCode::InvalidInput, "facteur de largeur non positif");
    AssertWriteEnabled();
    m_widthFactor = f;
}
void DbText::SetOblique(double radians) {
    AssertWriteEnabled();
    m_oblique = radians;
}
void DbText::SetTextStyle(ObjectId style) {
    AssertWriteEnabled();
    m_style = style.GetHandle();
}
void DbText::SetHorizontalMode(int mode) {
    if (mode < 0 || mode > 5)
        throw DrawingError(ErrorCode::InvalidInput, "justification horizontale hors de 0..5");
    AssertWriteEnabled();
    m_hmode = short(mode);
}
void DbText::SetVerticalMode(int mode) {
    if (mode < 0 || mode > 3)
        throw DrawingError(ErrorCode::InvalidInput, "justification verticale hors de 0..3");
    AssertWriteEnabled();
    m_vmode = short(mode);
}
void DbText::SetNormal(const Vector3d& n) {
    AssertWriteEnabled();
    m_normal = n;
}
void DbText::SetThickness(double t) {
    AssertWriteEnabled();
    m_thickness = t;
}

void DbText::OnAppended() {
    DbEntity::OnAppended();
    if (!m_style || !GetDatabase()->Lookup(m_style)) m_style = GetDatabase()->Textstyle().GetHandle();
}

Point3d DbText::PlacementPoint() const {
    return (m_hmode == 0 && m_vmode == 0) ? m_position : m_alignment;
}

bool DbText::GetGeomExtents(Extents3d& extents) const {
    size_t n = platform::text::CharCount(m_text);
    if (n == 0) return false;
    double w = kCharWidth * m_height * m_widthFactor * double(n);
    double h = m_height;
    double x0 = 0, y0 = 0;
    double rotation = m_rotation;
    Point3d origin = PlacementPoint();
    if (m_hmode == kAligned || m_hmode == kFit) {
        // The text runs from the position to the alignment point.
        Vector3d d = m_alignment - m_position;
        w = std::hypot(d.x(), d.y());
        rotation = std::atan2(d.y(), d.x());
        origin = m_position;
    } else if (m_hmode == kCenter || m_hmode == kMiddle) {
        x0 = -w / 2;
    } else if (m_hmode == kRight) {
        x0 = -w;
    }
    if (m_hmode == kMiddle || m_vmode == kVMiddle)
        y0 = -h / 2;
    else if (m_vmode == kTop)
        y0 = -h;
    Matrix3d m = PlacementMatrix(origin, Vector3d(1, 1, 1), rotation, Vector3d::UnitZ());
    extents = Extents3d(m * Point3d(x0, y0, 0), m * Point3d(x0 + w, y0 + h, 0));
    extents.AddPoint(m * Point3d(x0 + w, y0, 0));
    extents.AddPoint(m * Point3d(x0, y0 + h, 0));
    return true;
}

void DbText::WorldDraw(Drawer& drawer) const {
    TextPrimitive t;
    t.position = m_position;
    t.height = m_height;
    t.rotation = m_rotation;
    t.widthFactor = m_widthFactor;
    t.oblique = m_oblique;
    t.text = m_text;
    t.style = TextStyle();
    t.normal = m_normal;
    drawer.Text(t);
}

void DbText::TransformBy(const Matrix3d& m) {
    AssertWriteEnabled();
    Vector3d x = m.linear() * Vector3d(std::cos(m_rotation), std::sin(m_rotation), 0);
    Vector3d y = m.linear() * Vector3d(-std::sin(m_rotation), std::cos(m_rotation), 0);
    m_position = m * m_position;
    m_alignment = m * m_alignment;
    m_rotation = std::atan2(x.y(), x.x());
    m_height *= y.norm();
    if (y.norm() > 0) m_widthFactor *= x.norm() / y.norm();
}

void DbText::DxfOutText(DxfOut& out, const char* subclass) const {
    DxfOutEntity(out, subclass);
    if (m_thickness != 0) out.Real(39, m_thickness);
    out.Point(10, m_position);
    out.Real(40, m_height);
    out.Str(1, m_text);
    if (m_rotation != 0) out.Real(50, m_rotation * kDegrees);
    if (m_widthFactor != 1) out.Real(41, m_widthFactor);
    if (m_oblique != 0) out.Real(51, m_oblique * kDegrees);
    out.Str(7, out.NameOf(TextStyle()).empty() ? std::string("Standard") : out.NameOf(TextStyle()));
    if (m_hmode) out.Int(72, m_hmode);
    if (m_hmode || m_vmode) out.Point(11, m_alignment);
    if (m_normal != Vector3d::UnitZ()) out.Point(210, m_normal);
}

void DbText::DxfOutFields(DxfOut& out) const {
    DxfOutText(out, "AcDbText");
    out.Subclass("AcDbText");
    if (m_vmode) out.Int(73, m_vmode);
}

void DbText::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    m_thickness = in.Real(39);
    m_position = in.Point(10);
    m_height = in.Real(40, 1);
    if (!(m_height > 0)) m_height = 1;
    m_text = in.Str(1);
    m_rotation = in.Real(50) / kDegrees;
    m_widthFactor = in.Real(41, 1);
    if (!(m_widthFactor > 0)) m_widthFactor = 1;
    m_oblique = in.Real(51) / kDegrees;
    const DxfTag* style = in.Find(7);
    DxfContext& ctx = in.Context();
    m_style = (style ? ctx.TextStyleOfTag(*style) : ctx.TextStyleByName("Standard", in.Line())).GetHandle();
    long h = in.Int(72), v = in.Has(74) ? in.Int(74) : in.Int(73);
    m_hmode = short(h >= 0 && h <= 5 ? h : 0);
    m_vmode = short(v >= 0 && v <= 3 ? v : 0);
    m_alignment = in.Point(11, m_position);
    m_normal = in.Point(210, Vector3d::UnitZ());
}

} // namespace platform::drawing
