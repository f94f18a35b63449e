/*
 * Lays out a formatted text without font metrics: PlainLines strips the format codes and cuts the
 * contents into lines, Box turns their count and longest length into a rectangle around the
 * location, and the extents and the drawing both place that rectangle with the same matrix. The
 * setters and DxfInFields keep the height and the spacing above 0, the width at 0 or more, the
 * attachment in 1..9 and the normal at length 1, and the layout counts on it.
 */
#include "platform/drawing/DbMText.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/Drawer.h"
#include "platform/drawing/DxfFiler.h"
#include "platform/text/Text.h"

#include <cmath>
#include <numbers>

namespace platform::drawing {

namespace {
constexpr double kDegrees = 180.0 / std::numbers::pi;
constexpr double kCharWidth = 0.6;     // of the height, without font metrics
constexpr double kLinePitch = 5.0 / 3; // line pitch of the files, in heights
constexpr size_t kChunk = 250;         // the files cut long texts in pieces
} // namespace

void DbMText::SetBackgroundFill(bool on) {
    AssertWriteEnabled();
    m_backgroundFill = on;
}
void DbMText::SetUseBackgroundColor(bool on) {
    AssertWriteEnabled();
    m_useBackgroundColor = on;
}
void DbMText::SetShowBorders(bool on) {
    AssertWriteEnabled();
    m_showBorders = on;
}

void DbMText::SetLocation(const Point3d& p) {
    AssertWriteEnabled();
    m_location = p;
}
void DbMText::SetContents(const std::string& text) {
    AssertWriteEnabled();
    m_contents = text;
}
void DbMText::SetTextHeight(double h) {
    if (!(h > 0)) throw DrawingError(ErrorCode::InvalidInput, "hauteur de texte non positive");
    AssertWriteEnabled();
    m_height = h;
}
void DbMText::SetWidth(double w) {
    // 0 is allowed and means no set width: Box then measures the text.
    if (w < 0) throw DrawingError(ErrorCode::InvalidInput, "largeur négative");
    AssertWriteEnabled();
    m_width = w;
}
void DbMText::SetAttachmentPoint(int a) {
    if (a < 1 || a > 9) throw DrawingError(ErrorCode::InvalidInput, "point d'attache hors de 1..9");
    AssertWriteEnabled();
    m_attachment = a;
}
void DbMText::SetRotation(double radians) {
    AssertWriteEnabled();
    m_rotation = radians;
}
void DbMText::SetLineSpacingFactor(double f) {
    if (!(f > 0)) throw DrawingError(ErrorCode::InvalidInput, "interligne non positif");
    AssertWriteEnabled();
    m_lineSpacing = f;
}
void DbMText::SetTextStyle(ObjectId style) {
    AssertWriteEnabled();
    m_style = style.GetHandle();
}
void DbMText::SetNormal(const Vector3d& n) {
    if (n.norm() == 0) throw DrawingError(ErrorCode::InvalidInput, "normale nulle");
    AssertWriteEnabled();
    m_normal = n.normalized();
}

void DbMText::OnAppended() {
    DbEntity::OnAppended();
    if (!m_style || !GetDatabase()->Lookup(m_style)) m_style = GetDatabase()->Textstyle().GetHandle();
}

std::vector<std::string> DbMText::PlainLines() const {
    // Starts with one line, so empty contents still give one and the line count in Box is at least
    // 1.
    std::vector<std::string> lines(1);
    const std::string& s = m_contents;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '{' || c == '}') continue;
        // A lone backslash at the very end has nothing to escape and is kept as text.
        if (c != '\\' || i + 1 >= s.size()) {
            lines.back().push_back(c);
            continue;
        }
        char k = s[++i];
        if (k == 'P' || k == 'X') {
            lines.emplace_back();
        } else if (k == '\\' || k == '{' || k == '}') {
            lines.back().push_back(k);
        } else if (k == '~') {
            lines.back().push_back(' ');
        } else if (std::string_view("ACFHQTWfchpqtw").find(k) != std::string_view::npos) {
            // A code with an argument up to ";".
            size_t end = s.find(';', i);
            // i is left on the ";" and the loop steps past it: \H2.5;Text gives Text. Without a
            // ";" the rest of the contents is swallowed.
            i = end == std::string::npos ? s.size() : end;
        } else if (k == 'S') {
            size_t end = s.find(';', i);
            std::string stack = s.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            // Stacked fractions are shown on one line: \S1#2; gives 1/2.
            for (char& ch : stack)
                if (ch == '^' || ch == '#') ch = '/';
            lines.back() += stack;
            i = end == std::string::npos ? s.size() : end;
        }
        // \L \l \O \o \K \k: underline and the like, nothing to show here.
    }
    return lines;
}

void DbMText::Box(double& x0, double& y0, double& w, double& h) const {
    std::vector<std::string> lines = PlainLines();
    size_t longest = 0;
    for (const std::string& l : lines)
        longest = std::max(longest, platform::text::CharCount(l));
    w = m_width > 0 ? m_width : kCharWidth * m_height * double(longest);
    // The first line takes one height and each further one a pitch: two lines of height 3 at
    // factor 1 give 3 + 5 = 8.
    h = m_height + (double(lines.size()) - 1) * m_height * kLinePitch * m_lineSpacing;
    // Attachments run row by row from the top left. 5 gives column 1 and row 1, so a box 8 high
    // goes from -4 to 4 around the location; 1 gives column 0 and row 0, and the box hangs from 0
    // down to -8.
    int col = (m_attachment - 1) % 3, row = (m_attachment - 1) / 3;
    x0 = -w * col / 2.0;
    y0 = row == 0 ? -h : (row == 1 ? -h / 2 : 0);
}

bool DbMText::GetGeomExtents(Extents3d& extents) const {
    if (m_contents.empty()) return false;
    double x0, y0, w, h;
    Box(x0, y0, w, h);
    Matrix3d m =
        PlacementMatrix(OcsToWorld(m_normal).inverse() * m_location, Vector3d(1, 1, 1), m_rotation, m_normal);
    extents = Extents3d();
    // Bit 0 of i picks the right side and bit 1 the top, which goes through the four corners.
    for (int i = 0; i < 4; ++i)
        extents.AddPoint(m * Point3d(x0 + ((i & 1) ? w : 0), y0 + ((i & 2) ? h : 0), 0));
    return true;
}

void DbMText::WorldDraw(Drawer& drawer) const {
    double x0, y0, w, h;
    Box(x0, y0, w, h);
    Matrix3d m =
        PlacementMatrix(OcsToWorld(m_normal).inverse() * m_location, Vector3d(1, 1, 1), m_rotation, m_normal);
    std::vector<std::string> lines = PlainLines();
    double pitch = m_height * kLinePitch * m_lineSpacing;
    int col = (m_attachment - 1) % 3;
    for (size_t i = 0; i < lines.size(); ++i) {
        TextPrimitive t;
        double lw = kCharWidth * m_height * double(platform::text::CharCount(lines[i]));
        double x = x0 + (w - lw) * col / 2.0;
        t.position = m * Point3d(x, y0 + h - m_height - double(i) * pitch, 0);
        t.height = m_height;
        t.rotation = m_rotation;
        t.text = lines[i];
        t.style = TextStyle();
        t.normal = m_normal;
        drawer.Text(t);
    }
}

void DbMText::TransformBy(const Matrix3d& m) {
    // The text direction in world space has to be taken before m_normal and m_rotation change; it
    // is turned back into an angle at the end, in the plane of the new normal.
    Vector3d x = m.linear() *
                 (OcsToWorld(m_normal).linear() * Vector3d(std::cos(m_rotation), std::sin(m_rotation), 0));
    Vector3d n = m.linear() * m_normal;
    // The scale within the text plane: the volume scale divided by the stretch along the normal. A
    // uniform 2 gives sqrt(8 / 2) = 2, a stretch along the normal alone gives 1. The floor avoids
    // a division by 0.
    double k = std::sqrt(std::abs(m.linear().determinant()) / std::max(1e-300, n.norm()));
    AssertWriteEnabled();
    m_location = m * m_location;
    m_normal = n.normalized();
    m_height *= k;
    m_width *= k;
    Vector3d lx = OcsToWorld(m_normal).inverse().linear() * x;
    m_rotation = std::atan2(lx.y(), lx.x());
}

void DbMText::DxfOutFields(DxfOut& out) const {
    DxfOutEntity(out, "AcDbMText");
    out.Point(10, m_location);
    out.Real(40, m_height);
    out.Real(41, m_width);
    out.Int(71, m_attachment);
    out.Int(72, 1);
    // Long texts go in pieces: 3 for all but the last, 1 for the last.
    out.Chunks(3, 1, m_contents, kChunk);
    std::string style = out.NameOf(TextStyle());
    out.Str(7, style.empty() ? std::string("Standard") : style);
    if (m_normal != Vector3d::UnitZ()) out.Point(210, m_normal);
    if (m_rotation != 0) out.Real(50, m_rotation * kDegrees);
    out.Int(73, 1);
    out.Real(44, m_lineSpacing);
}

void DbMText::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    m_location = in.Point(10);
    m_height = in.Real(40, 1);
    if (!(m_height > 0)) m_height = 1;
    m_width = std::max(0.0, in.Real(41, 0));
    long a = in.Int(71, 1);
    m_attachment = int(a >= 1 && a <= 9 ? a : 1);
    // The pieces are joined as the file holds them, then read: an escape
    // or a character may straddle two of them.
    std::string raw;
    for (const DxfTag& t : in.Tags())
        if (t.code == 3) raw += t.value;
    // The last piece is added after the others wherever its tag stands.
    if (const DxfTag* last = in.Find(1)) raw += last->value;
    m_contents = DxfIn::TextOf(raw);
    const DxfTag* style = in.Find(7);
    DxfContext& ctx = in.Context();
    m_style = (style ? ctx.TextStyleOfTag(*style) : ctx.TextStyleByName("Standard", in.Line())).GetHandle();
    Vector3d n = in.Point(210, Vector3d::UnitZ());
    if (n.norm() == 0) in.Fail("normale nulle");
    m_normal = n.normalized();
    // Code 50 wins over the direction of code 11. That direction is in world space, so m_normal
    // must be set first; (0,1,0) with a normal along z gives pi / 2.
    if (in.Has(50)) {
        m_rotation = in.Real(50) / kDegrees;
    } else if (in.Has(11)) {
        Vector3d x = OcsToWorld(m_normal).inverse().linear() * in.Point(11);
        m_rotation = std::atan2(x.y(), x.x());
    } else {
        m_rotation = 0;
    }
    double f = in.Real(44, 1);
    m_lineSpacing = f > 0 ? f : 1;
}

} // namespace platform::drawing
