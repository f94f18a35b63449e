/*
 * Keeps hatch boundaries as closed loops of 2D vertices with bulges, in the plane set by a normal
 * and an elevation, along with the fill settings. Reading turns lines, arcs, ellipses and splines
 * into that one form, so drawing, extents, transforms and writing handle a single kind of loop.
 * DxfInFields walks the tags strictly in order, because the same code means different things at
 * different depths, and DxfOutFields writes them in the order it expects. Boundary handles read
 * from a file are those of the file until ResolveReferences has run.
 */
#include "platform/drawing/DbHatch.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/Drawer.h"
#include "platform/drawing/DxfFiler.h"

#include <cmath>
#include <numbers>

namespace platform::drawing {

namespace {
// Angles are radians in memory and degrees in the file: writing multiplies by this, reading
// divides.
constexpr double kDegrees = 180.0 / std::numbers::pi;

// Reads the tags of a hatch in their order, the way the files nest them.
class Cursor {
public:
    // Only references to the filer and its tags are kept, so a cursor must not outlive them.
    Cursor(const DxfIn& in, size_t start) : m_in(in), m_tags(in.Tags()), m_i(start) {}
    // False at the end of the tags too, so optional groups can be tested without a separate bounds
    // check.
    bool AtCode(int code) const { return m_i < m_tags.size() && m_tags[m_i].code == code; }
    // For required groups: the end of the tags or another code fails, and the position moves only
    // on a match.
    const DxfTag& Take(int code) {
        if (m_i >= m_tags.size()) m_in.Fail("hachure tronquée : code " + std::to_string(code) + " attendu");
        if (m_tags[m_i].code != code)
            m_in.Fail("hachure : code " + std::to_string(code) + " attendu, code " +
                          std::to_string(m_tags[m_i].code) + " trouvé",
                      m_tags[m_i].line);
        return m_tags[m_i++];
    }
    double Real(int code) { return DxfIn::RealOf(Take(code)); }
    long Int(int code) { return DxfIn::IntOf(Take(code)); }
    // A count, checked against what it could at most announce.
    long Count(int code) {
        const DxfTag& t = Take(code);
        long n = DxfIn::IntOf(t);
        // An item takes at least one tag, so a count above the number of tags cannot be true.
        // Refusing it here keeps a damaged file from driving a huge loop.
        if (n < 0 || size_t(n) > m_tags.size())
            m_in.Fail("hachure : nombre impossible " + std::to_string(n), t.line);
        return n;
    }
    Point2d Point(int code) {
        // x is read into a local first because the order in which call arguments are evaluated is
        // not fixed; two reads in one call could take y before x.
        double x = Real(code);
        return Point2d(x, Real(code + 10));
    }
    size_t Index() const { return m_i; }

private:
    const DxfIn& m_in;
    const std::vector<DxfTag>& m_tags;
    size_t m_i;
};

// The sweep of an edge from start to end, counter-clockwise or not; the
// angles of clockwise edges are given mirrored.
double EdgeSweep(double& start, double end, bool ccw) {
    // start is changed through its reference for clockwise edges, so callers must use it only
    // after this call. A clockwise edge from 30 to 90 degrees gets start -30 and sweep -60, and so
    // runs from -30 down to -90.
    if (ccw) return SweepBetween(start, end);
    start = -start;
    return -SweepBetween(-end, start);
}

void AddArcEdge(std::vector<PolylineVertex>& v, const Point2d& c, double r, double start, double end,
                bool ccw) {
    const double sweep = EdgeSweep(start, end, ccw);
    // A bulge stands for at most a quarter turn here, so that a whole circle
    // keeps vertices of its own and its bulges stay finite.
    const int parts = int(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9));
    // The 1e-9 taken off before rounding up keeps a full circle at 4 parts when the division lands
    // a hair above 4. The minimum of 1 keeps a vertex for an edge with no sweep.
    const int n = std::max(1, parts);
    start = ReducedAngle(start);
    for (int k = 0; k < n; ++k) {
        // k stops before n, so the end point is not added: the next edge begins there, or the loop
        // closes onto its first vertex.
        const double a = start + sweep * k / n;
        PolylineVertex p;
        p.point = c + r * Point2d(std::cos(a), std::sin(a));
        // A bulge is the tangent of a quarter of the arc's angle: a quarter turn gives tan(pi/8),
        // about 0.414. It takes the sign of the sweep, negative for clockwise.
        p.bulge = std::tan(sweep / n / 4);
        v.push_back(p);
    }
}

void AddEllipseEdge(std::vector<PolylineVertex>& v, const Point2d& center, const Point2d& major, double ratio,
                    double start, double end, bool ccw) {
    const double sweep = EdgeSweep(start, end, ccw);
    start = ReducedAngle(start);
    // The major axis turned a quarter turn counter-clockwise and shortened: (4,0) with ratio 0.5
    // gives (0,2).
    const Point2d minor(-major.y() * ratio, major.x() * ratio);
    // An elliptical arc has no bulge form, so it becomes straight chords; its end point is left to
    // the next edge, as for arcs.
    const int steps = ChordCount(sweep);
    for (int j = 0; j < steps; ++j) {
        const double t = start + sweep * j / steps;
        v.push_back({center + major * std::cos(t) + minor * std::sin(t)});
    }
}
} // namespace

void DbHatch::SetPattern(int patternType, const std::string& name) {
    if (patternType < 0 || patternType > 2 || name.empty())
        throw DrawingError(ErrorCode::InvalidInput, "motif de hachure invalide");
    AssertWriteEnabled();
    m_patternType = patternType;
    m_pattern = name;
    // The solid flag follows from the name alone. It decides whether WorldDraw fills the loops and
    // whether the pattern groups are written.
    m_solid = name == "SOLID";
}
void DbHatch::SetPatternAngle(double radians) {
    AssertWriteEnabled();
    m_angle = radians;
}
void DbHatch::SetPatternScale(double scale) {
    if (!(scale > 0)) throw DrawingError(ErrorCode::InvalidInput, "échelle de motif non positive");
    AssertWriteEnabled();
    m_scale = scale;
}
void DbHatch::SetPatternSpace(double spacing) {
    if (!(spacing > 0)) throw DrawingError(ErrorCode::InvalidInput, "espacement de hachure non positif");
    AssertWriteEnabled();
    m_space = spacing;
    // Only a user-defined pattern derives its line from the spacing. The type and the angle must
    // be set first, since changing them later does not rebuild the line.
    if (m_patternType != kUserDefined) return;
    HatchPatternLine line;
    line.angle = m_angle;
    // The offset is perpendicular to the line: spacing 2 gives (0,2) at angle 0 and (-2,0) at a
    // quarter turn.
    line.offset = Point2d(-spacing * std::sin(m_angle), spacing * std::cos(m_angle));
    m_lines = {line};
}
void DbHatch::SetAssociative(bool associative) {
    AssertWriteEnabled();
    m_associative = associative;
}
void DbHatch::SetHatchObjectType(int type) {
    AssertWriteEnabled();
    m_gradient = type == kGradientObject;
    // A gradient is a solid fill of its colours.
    if (m_gradient) m_pattern = "SOLID", m_solid = true, m_lines.clear();
}
void DbHatch::SetGradient(int, const std::string& name) {
    AssertWriteEnabled();
    m_gradientName = name;
}
void DbHatch::SetGradientColors(std::vector<HatchGradientColor> colors) {
    AssertWriteEnabled();
    m_gradientColors = std::move(colors);
}
void DbHatch::SetGradientShift(double shift) {
    AssertWriteEnabled();
    m_gradientShift = shift;
}
void DbHatch::SetPatternLines(std::vector<HatchPatternLine> lines) {
    AssertWriteEnabled();
    m_lines = std::move(lines);
}
void DbHatch::SetHatchStyle(int style) {
    AssertWriteEnabled();
    m_style = style;
}
void DbHatch::SetElevation(double z) {
    AssertWriteEnabled();
    m_elevation = z;
}
void DbHatch::SetNormal(const Vector3d& n) {
    if (n.norm() == 0) throw DrawingError(ErrorCode::InvalidInput, "normale nulle");
    AssertWriteEnabled();
    m_normal = n.normalized();
}
void DbHatch::AppendLoop(const HatchLoop& loop) {
    // Two vertices are enough, because two bulged segments can enclose an area, such as a circle
    // made of two half turns.
    if (loop.vertices.size() < 2)
        throw DrawingError(ErrorCode::InvalidInput, "contour de moins de deux sommets");
    AssertWriteEnabled();
    m_loops.push_back(loop);
}
void DbHatch::ClearLoops() {
    AssertWriteEnabled();
    m_loops.clear();
}
void DbHatch::SetSeedPoints(std::vector<Point2d> seeds) {
    AssertWriteEnabled();
    m_seeds = std::move(seeds);
}

std::vector<std::vector<Point3d>> DbHatch::LoopPoints() const {
    Matrix3d ocs = OcsToWorld(m_normal);
    std::vector<std::vector<Point3d>> out;
    for (const HatchLoop& l : m_loops) {
        std::vector<Point3d> pts;
        for (const Point2d& p : TessellateBulges(l.vertices, true))
            pts.push_back(ocs * Point3d(p.x(), p.y(), m_elevation));
        // The closed tessellation ends on its first point again; it is dropped because Polygon and
        // the closed Polyline join the ends themselves.
        if (pts.size() > 1) pts.pop_back();
        out.push_back(std::move(pts));
    }
    return out;
}

bool DbHatch::GetGeomExtents(Extents3d& extents) const {
    extents = Extents3d();
    const Matrix3d ocs = OcsToWorld(m_normal);
    for (const HatchLoop& l : m_loops)
        extents.AddExtents(BulgeExtents(l.vertices, true, ocs, m_elevation));
    // A hatch without loops adds nothing to the empty extents, and the result reports that it has
    // none.
    return extents.IsValid();
}

void DbHatch::WorldDraw(Drawer& drawer) const {
    for (const auto& loop : LoopPoints()) {
        // A pattern hatch shows only its outlines here; the pattern lines are not drawn.
        if (m_solid)
            drawer.Polygon(loop);
        else
            drawer.Polyline(loop, true);
    }
}

void DbHatch::TransformBy(const Matrix3d& m) {
    Matrix3d ocs = OcsToWorld(m_normal);
    Vector3d n = (m.linear() * m_normal).normalized();
    Matrix3d toNew = OcsToWorld(n).inverse();
    // A negative determinant is a reflection, which reverses the way arcs turn in the plane, so a
    // bulge of 0.5 must become -0.5.
    bool mirrored = m.linear().determinant() < 0;
    double z = m_elevation;
    std::vector<HatchLoop> loops = m_loops;
    for (HatchLoop& l : loops)
        for (PolylineVertex& v : l.vertices) {
            // Each vertex goes from the old plane to the world, through the transform, then into
            // the new plane. m_elevation must keep its old value until the loop ends, hence the
            // separate z.
            Point3d w = toNew * (m * (ocs * Point3d(v.point.x(), v.point.y(), m_elevation)));
            v.point = Point2d(w.x(), w.y());
            if (mirrored) v.bulge = -v.bulge;
            z = w.z();
        }
    // The work is done on a copy, so the members are still untouched if write access is refused.
    AssertWriteEnabled();
    m_loops = std::move(loops);
    m_elevation = z;
    m_normal = n;
}

void DbHatch::DxfOutFields(DxfOut& out) const {
    DxfOutEntity(out, "AcDbHatch");
    // Only z counts in this point: it carries the elevation.
    out.Point(10, Point3d(0, 0, m_elevation));
    out.Point(210, m_normal);
    out.Str(2, m_pattern);
    out.Int(70, m_solid ? 1 : 0);
    out.Int(71, m_associative ? 1 : 0);
    out.Int(91, long(m_loops.size()));
    for (const HatchLoop& l : m_loops) {
        bool bulges = false;
        for (const PolylineVertex& v : l.vertices)
            bulges = bulges || v.bulge != 0;
        // Loops read as separate edges are held as vertices by now, so the polyline bit is always
        // set, whatever the stored type says.
        out.Int(92, l.type | HatchLoop::kPolyline);
        // One flag for the whole loop: a single bulged vertex makes every vertex carry a group 42,
        // and with the flag at 0 the reader expects none.
        out.Int(72, bulges ? 1 : 0);
        out.Int(73, 1);
        out.Int(93, long(l.vertices.size()));
        for (const PolylineVertex& v : l.vertices) {
            out.Point2(10, v.point.x(), v.point.y());
            if (bulges) out.Real(42, v.bulge);
        }
        // Only entities of the same database that still stand.
        std::vector<Handle> sources;
        if (const Database* db = GetDatabase())
            for (Handle h : l.boundaryObjects)
                if (const auto* e = dynamic_cast<const DbEntity*>(db->Lookup(h)); e && !e->IsErased())
                    sources.push_back(h);
        // The list is filtered before it is counted, because the reader takes exactly this many
        // 330 groups.
        out.Int(97, long(sources.size()));
        for (Handle h : sources)
            out.HandleOf(330, h);
    }
    out.Int(75, m_style);
    out.Int(76, m_patternType);
    // The reader skips this block for a solid hatch too; the two conditions must stay the same, or
    // the seed points would not be found.
    if (!m_solid) {
        out.Real(52, m_angle * kDegrees);
        // A user-defined pattern gives its spacing where others give their scale.
        out.Real(41, m_patternType == kUserDefined ? m_space : m_scale);
        out.Int(77, 0);
        out.Int(78, long(m_lines.size()));
        for (const HatchPatternLine& p : m_lines) {
            out.Real(53, p.angle * kDegrees);
            out.Real(43, p.base.x());
            out.Real(44, p.base.y());
            out.Real(45, p.offset.x());
            out.Real(46, p.offset.y());
            out.Int(79, long(p.dashes.size()));
            for (double d : p.dashes)
                out.Real(49, d);
        }
    }
    out.Int(98, long(m_seeds.size()));
    for (const Point2d& s : m_seeds)
        out.Point2(10, s.x(), s.y());
    // Without group 450 the reader leaves the gradient off, so a plain hatch ends here.
    if (!m_gradient) return;
    out.Int(450, 1);
    out.Int(451, 0);
    out.Int(452, 0);
    out.Int(453, long(m_gradientColors.size()));
    for (const HatchGradientColor& c : m_gradientColors) {
        out.Real(463, c.value);
        out.Int(63, 0);
        out.Int(421, long(c.rgb & 0xFFFFFF));
    }
    out.Real(460, 0);
    out.Real(461, m_gradientShift);
    out.Real(462, 0);
    out.Str(470, m_gradientName);
}

// Needs the loops left by DxfInFields. A handle with no entity behind it is dropped, while the
// loop keeps its geometry.
void DbHatch::ResolveReferences(DxfResolver& resolver) {
    // The file's handles become the database's; a loop keeps only the
    // entities the reader kept.
    for (HatchLoop& l : m_loops) {
        std::vector<Handle> kept;
        for (Handle h : l.boundaryObjects)
            if (DbObject* o = resolver.Find(h); dynamic_cast<DbEntity*>(o)) kept.push_back(o->GetHandle());
        l.boundaryObjects = std::move(kept);
    }
}

void DbHatch::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    // Reading appends to these lists, so they are emptied first in case the object already held a
    // hatch.
    m_loops.clear();
    m_lines.clear();
    m_seeds.clear();
    const auto& tags = in.Tags();
    size_t start = 0;
    // The common entity groups come before this marker and are read by lookup, not by order; the
    // cursor must start after them.
    while (start < tags.size() && !(tags[start].code == 100 && tags[start].value == "AcDbHatch"))
        ++start;
    if (start == tags.size()) {
        // R12 has no hatches; a record without its subclass starts at the
        // first hatch code.
        start = 0;
        while (start < tags.size() && tags[start].code != 10)
            ++start;
    } else {
        ++start;
    }
    Cursor c(in, start);
    if (c.AtCode(10)) {
        c.Take(10);
        // x and y are taken only to reach z, the elevation.
        c.Take(20);
        m_elevation = c.Real(30);
    }
    m_normal = Vector3d::UnitZ();
    if (c.AtCode(210)) {
        // Declarators in one declaration are evaluated from left to right, so the three reads
        // follow the file's order. The same holds for the radius and angles below.
        double x = c.Real(210), y = c.Real(220), z = c.Real(230);
        m_normal = Vector3d(x, y, z);
        if (m_normal.norm() == 0) in.Fail("normale nulle");
        m_normal.normalize();
    }
    m_pattern = DxfIn::Text(c.Take(2));
    m_solid = c.Int(70) != 0;
    m_associative = c.Int(71) != 0;
    long loops = c.Count(91);
    for (long i = 0; i < loops; ++i) {
        HatchLoop loop;
        loop.type = int(c.Int(92));
        if (loop.type & HatchLoop::kPolyline) {
            // Here 72 says whether bulges follow; in a loop of edges the same code gives the kind
            // of edge.
            bool bulges = c.Int(72) != 0;
            // The closed flag is read past and dropped: loops are treated as closed everywhere.
            c.Int(73);
            long n = c.Count(93);
            for (long k = 0; k < n; ++k) {
                PolylineVertex v;
                v.point = c.Point(10);
                if (bulges) v.bulge = c.Real(42);
                loop.vertices.push_back(v);
            }
        } else {
            long edges = c.Count(93);
            for (long k = 0; k < edges; ++k) {
                long type = c.Int(72);
                if (type == 1) {
                    PolylineVertex v;
                    v.point = c.Point(10);
                    // The end point is consumed but not stored, since the next edge starts there:
                    // four line edges make a square of four vertices.
                    c.Point(11);
                    loop.vertices.push_back(v);
                } else if (type == 2) {
                    Point2d center = c.Point(10);
                    double r = c.Real(40), s = c.Real(50) / kDegrees, e = c.Real(51) / kDegrees;
                    AddArcEdge(loop.vertices, center, r, s, e, c.Int(73) != 0);
                } else if (type == 3) {
                    // The major axis is relative to the centre, not a second position;
                    // AddEllipseEdge adds it to the centre.
                    Point2d center = c.Point(10), major = c.Point(11);
                    double ratio = c.Real(40), s = c.Real(50) / kDegrees, e = c.Real(51) / kDegrees;
                    AddEllipseEdge(loop.vertices, center, major, ratio, s, e, c.Int(73) != 0);
                } else if (type == 4) {
                    c.Int(94);
                    bool rational = c.Int(73) != 0;
                    c.Int(74);
                    // Both counts come before both lists. The knots are read only to bring the
                    // cursor to the control points.
                    long knots = c.Count(95), controls = c.Count(96);
                    for (long j = 0; j < knots; ++j)
                        c.Real(40);
                    for (long j = 0; j < controls; ++j) {
                        // Control points stand for the curve: close enough for a boundary.
                        loop.vertices.push_back({c.Point(10)});
                        // The weight is not used, but left unread it would stand where the next
                        // control point is expected.
                        if (rational && c.AtCode(42)) c.Real(42);
                    }
                    if (c.AtCode(97)) {
                        long fits = c.Count(97);
                        for (long j = 0; j < fits; ++j) {
                            // The curve passes through its fit points: they stand
                            // for it when it has no control points.
                            Point2d p = c.Point(11);
                            if (!controls) loop.vertices.push_back({p});
                        }
                        if (c.AtCode(12)) c.Point(12);
                        if (c.AtCode(13)) c.Point(13);
                    }
                } else {
                    in.Fail("hachure : sorte d'arête inconnue " + std::to_string(type));
                }
            }
        }
        long sources = c.Count(97);
        for (long k = 0; k < sources; ++k)
            loop.boundaryObjects.push_back(DxfIn::HandleOf(c.Take(330)));
        // A boundary that encloses nothing (a spline of neither control nor
        // fit points) bounds nothing either.
        if (loop.vertices.size() >= 2) m_loops.push_back(std::move(loop));
    }
    m_style = int(c.Int(75));
    m_patternType = int(c.Int(76));
    // SetPattern throws for such a type; a file is read on with the predefined kind.
    if (m_patternType < 0 || m_patternType > 2) m_patternType = kPreDefined;
    if (!m_solid) {
        m_angle = c.AtCode(52) ? c.Real(52) / kDegrees : 0;
        m_scale = c.AtCode(41) ? c.Real(41) : 1;
        // Corrected before the next line, so a user-defined spacing taken from it is positive as
        // well.
        if (!(m_scale > 0)) m_scale = 1;
        // The counterpart of the writer's group 41: a user-defined pattern with 41 at 2.5 gets
        // spacing 2.5 and scale 1.
        if (m_patternType == kUserDefined) m_space = m_scale, m_scale = 1;
        if (c.AtCode(77)) c.Int(77);
        long lines = c.AtCode(78) ? c.Count(78) : 0;
        for (long i = 0; i < lines; ++i) {
            HatchPatternLine p;
            p.angle = c.Real(53) / kDegrees;
            p.base.x() = c.Real(43);
            p.base.y() = c.Real(44);
            p.offset.x() = c.Real(45);
            p.offset.y() = c.Real(46);
            long dashes = c.Count(79);
            for (long k = 0; k < dashes; ++k)
                p.dashes.push_back(c.Real(49));
            m_lines.push_back(std::move(p));
        }
    }
    // The value is dropped, but it must be consumed or the seed count behind it would not be seen.
    if (c.AtCode(47)) c.Real(47);
    if (c.AtCode(98)) {
        long seeds = c.Count(98);
        for (long i = 0; i < seeds; ++i)
            m_seeds.push_back(c.Point(10));
    }
    // The gradient is reset before the early return, so a plain hatch read into a used object
    // keeps nothing of the old one.
    m_gradient = false;
    m_gradientName.clear();
    m_gradientColors.clear();
    m_gradientShift = 0;
    if (!c.AtCode(450) || c.Int(450) == 0) return;
    m_gradient = true;
    if (c.AtCode(451)) c.Int(451);
    if (c.AtCode(452)) c.Int(452);
    const long colors = c.AtCode(453) ? c.Count(453) : 0;
    for (long i = 0; i < colors; ++i) {
        HatchGradientColor color;
        // Each colour must open with 463; its other two groups may be absent, and without 421 the
        // default rgb stays.
        color.value = c.Real(463);
        if (c.AtCode(63)) c.Int(63);
        // Only the low 24 bits are kept, as in writing.
        if (c.AtCode(421)) color.rgb = std::uint32_t(c.Int(421)) & 0xFFFFFF;
        m_gradientColors.push_back(color);
    }
    // These optional groups are still tried in a fixed order: one that comes early stops the
    // cursor, and the later ones keep their reset values.
    if (c.AtCode(460)) c.Real(460);
    if (c.AtCode(461)) m_gradientShift = c.Real(461);
    if (c.AtCode(462)) c.Real(462);
    if (c.AtCode(470)) m_gradientName = DxfIn::Text(c.Take(470));
}

} // namespace platform::drawing
