/*
 * Turns a list of profile points into the lines and texts of a long or cross profile, with its
 * table of values below the curve. An axis is first reduced to points holding chainage and height,
 * which the long profile can take directly. Both drawing functions fix the comparison level, then
 * go through the points once for curve and values, and finish with rules, titles and scale mark. A
 * shared builder converts sizes to drawing units and collects the entities in a result that owns
 * them and is moved out to the caller. Distances along the profile keep their true length, while
 * heights are stretched by the ratio of the two scales.
 */
#include "surfaces/profiles/XProfilDrawing.h"

#include "entities/XEntityStyle.h"
#include "entities/XLine.h"
#include "entities/XText.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>

using platform::text::Format;

// These members are defined here, where the entity headers are included, because destroying owned
// entities needs their complete types.
XProfilDrawing::XProfilDrawing() = default;
XProfilDrawing::XProfilDrawing(XProfilDrawing&&) noexcept = default;
XProfilDrawing& XProfilDrawing::operator=(XProfilDrawing&&) noexcept = default;
XProfilDrawing::~XProfilDrawing() = default;

namespace {

constexpr double kRotated = M_PI / 2;
// A segment shorter than this in plan has no slope worth writing.
constexpr double kNoSlope = 0.001;

// What both profiles share: the sizes in drawing units and the way lines and
// texts are made.
class Builder {
public:
    // Table sizes are given in hundredths and text heights in thousandths, both multiplied by the
    // X scale: a hauteur of 1 at 1/500 gives rows 5 units high. The members m_ex and m_ez must
    // stay declared before m_h and m_w, whose initialisers use m_ex.
    explicit Builder(const XProfilDrawingParams& p)
        : m_p(p), m_ex(p.echelleX), m_ez(p.echelleZ), m_h(p.hauteur / 100 * m_ex),
          m_w(p.largeur / 100 * m_ex) {
        for (int k = 0; k < 5; ++k) {
            m_heights[k] = p.heights[k] / 1000 * m_ex;
            // A height left at zero takes the scaled height of its style, or stays 0 without a
            // style.
            if (m_heights[k] <= 1e-5) m_heights[k] = S(k);
        }
    }

    double S(int kind) const { return m_p.styles[kind] ? m_p.styles[kind]->GetScaledHeight() : 0; }
    double H(int kind) const { return m_heights[kind]; }
    // The comparison level zc falls on y0, the top of the table. With scales of 1/500 in X and
    // 1/100 in Z, a point 2 above zc is drawn 10 above y0.
    double Y(double z, double zc) const { return m_p.y0 + (z - zc) * m_ex / m_ez; }

    void Line(double x1, double y1, double x2, double y2) {
        m_out.entities.push_back(std::make_unique<XLine>(XEntityExtents{x1, y1, x2, y2, 0, 0}, 0));
    }
    // The box's first corner is the insertion point; texts are always centred
    // vertically in their box. An empty text would draw nothing and its
    // mirror refuses it, so none is made.
    void Text(double x1, double y1, double x2, double y2, const std::string& value, int kind, bool centred,
              bool rotated) {
        if (value.empty()) return;
        auto text = std::make_unique<XText>(XEntityExtents{x1, y1, x2, y2, 0, 0});
        text->SetTextStyleAndHeight(value, m_p.styles[kind], H(kind), centred ? 1 : 0, 1,
                                    rotated ? kRotated : 0);
        m_out.entities.push_back(std::move(text));
    }

    // The comparison level and the scale mark above the title column.
    void LevelAndScale(double xs, double zc) {
        const double y0 = m_p.y0, sd = S(kProfilDistance);
        const std::string level = Format("%.2lf", zc);
        Text(xs - sd * level.size(), y0 + m_h / 5, xs, y0 + m_h / 5 + sd, level, kProfilDistance, true,
             false);
        // The mark is centred on the title column, two row heights above the table so that it
        // clears the profile name. Its upright carries the Z scale and its foot the X scale.
        const double xm = xs - m_w / 2, half = 0.005 * m_ex, ym = y0 + 2 * m_h;
        Line(xm - half, ym, xm + half, ym);
        Line(xm - half, ym, xm - half, ym + 0.01 * m_ex);
        const std::string z = Format("1/%d", m_p.echelleZ), x = Format("1/%d", m_p.echelleX);
        const double yz = ym + 0.012 * m_ex;
        Text(xm - half, yz, xm - half + sd * z.size(), yz + sd, z, kProfilDistance, true, false);
        Text(xm + 0.007 * m_ex, ym, xm + 0.007 * m_ex + sd * x.size(), ym + sd, x, kProfilDistance, false,
             false);
    }

    // Held by reference, so the parameters must outlive the builder.
    const XProfilDrawingParams& m_p;
    const double m_ex, m_ez, m_h, m_w;
    double m_heights[5];
    XProfilDrawing m_out;
};

} // namespace

std::vector<XProfilPoint> ProfilPointsFromAxis(const XPolyline& axis) {
    const auto& vertices = axis.GetVertexList();
    std::vector<XProfilPoint> points;
    if (vertices.empty()) return points;
    // One walk for every chainage: a vertex-by-vertex length would walk the
    // axis once per vertex.
    // Axis records carry no point name, as the work records they stand for.
    const std::vector<double> lengths = axis.GetCumulativeLengths(false);
    points.reserve(vertices.size() + 1);
    std::size_t i = 0;
    for (const auto& vertex : vertices)
        points.push_back({{}, lengths[i++], 0, vertex->m_z});
    // A closed axis ends on a repeat of its first vertex's height, so that the closing segment is
    // drawn too.
    if (axis.IsClosed()) points.push_back({{}, lengths.back(), 0, vertices.front()->m_z});
    return points;
}

// Horizontal position comes from the plan distance between successive points, so it adds up along
// bends. Points made from an axis carry their chainage in x and 0 in y, and the same formula gives
// back their spacing.
XProfilDrawing DrawProfilEnLong(const std::vector<XProfilPoint>& points, const XProfilDrawingParams& p) {
    Builder b(p);
    // The result is a member of the builder, so it needs an explicit move: its owned entities
    // cannot be copied.
    if (points.empty()) return std::move(b.m_out);
    const double h = b.m_h, W = b.m_w, x0 = p.x0, y0 = p.y0;
    // N shifts every row under the optional number row down by one. The order is numbers,
    // altitudes, distances, slopes, so with numbers and slopes there are four rows.
    const int N = p.numeros ? 1 : 0;
    const int rows = 2 + N + (p.pentes ? 1 : 0);
    double zc = p.planComp;
    // The value -1 asks for an automatic level, below the lowest point by 0.05 times the Z scale,
    // then truncated. A low of 103.7 at 1/100 gives 98.7, hence 98.
    if (zc == -1) {
        double low = points.front().z;
        for (const XProfilPoint& q : points)
            low = std::min(low, q.z);
        zc = std::trunc(low - p.echelleZ * 0.05);
    }
    b.m_out.planComp = zc;
    const double sa = b.S(kProfilAltitude), sn = b.S(kProfilNumero);

    double x = x0, chainage = p.pk;
    double xPrev = x0, yPrev = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const XProfilPoint& q = points[k];
        double d = 0;
        if (k > 0) {
            d = std::hypot(q.x - points[k - 1].x, q.y - points[k - 1].y);
            x += d;
        }
        const double y = b.Y(q.z, zc);
        const std::string altitude = Format("%.2lf", q.z);
        if (k == 0) {
            b.Line(x, y0 - rows * h, x, y);
            if (N)
                b.Text(x, y0 - h, x + q.name.size() * b.H(kProfilNumero), y0, q.name, kProfilNumero, false,
                       false);
            // The first altitude stands to the right of its vertical, since the title column lies
            // on the left; later ones stand to the left of theirs.
            b.Text(x + 1.25 * sa, y0 - (N + 1) * h, x + 0.25 * sa, y0 - N * h, altitude, kProfilAltitude,
                   false, true);
            if (p.cumulees)
                b.Text(x + 1.25 * sa, y0 - (N + 2) * h, x + 0.25 * sa, y0 - (N + 1) * h,
                       Format("%.2lf", chainage), kProfilAltitude, false, true);
        } else {
            if (N) {
                // The vertical is broken across the number row so that it does not cross the
                // number centred on it.
                b.Line(x, y, x, y0);
                b.Line(x, y0 - h, x, y0 - rows * h);
            } else {
                b.Line(x, y0 - rows * h, x, y);
            }
            b.Line(xPrev, yPrev, x, y);
            if (N) {
                const double half = sn * q.name.size() / 2;
                b.Text(x - half, y0 - h, x + half, y0, q.name, kProfilNumero, true, false);
            }
            b.Text(x - 0.25 * sa, y0 - (N + 1) * h, x - 1.25 * sa, y0 - N * h, altitude, kProfilAltitude,
                   true, true);
            const double length = std::fabs(d);
            b.Text(xPrev, y0 - (N + 2) * h, x, y0 - (N + 1) * h, Format("%.2lf", length), kProfilDistance,
                   true, false);
            // The chainage starts at pk, apart from the drawing position: with pk 100 and segments
            // of 30 and 40 it reads 100, 130, 170. It shares the distance row, written upright
            // along the verticals.
            chainage += length;
            if (p.cumulees)
                b.Text(x - 0.25 * sa, y0 - (N + 2) * h, x - 1.25 * sa, y0 - (N + 1) * h,
                       Format("%.2lf", chainage), kProfilAltitude, true, true);
            // The threshold also prevents a division by zero when two points coincide in plan. A
            // rise of 0.5 over 25 is written "/ p=0.0200"; a level segment takes the backslash.
            if (p.pentes && length > kNoSlope) {
                const double slope = (q.z - points[k - 1].z) / length;
                b.Text(xPrev, y0 - (N + 3) * h, x, y0 - (N + 2) * h,
                       Format(slope > 0 ? "/ p=%.4lf" : "\\ p=%.4lf", slope), kProfilPente, true, false);
            }
        }
        xPrev = x, yPrev = y;
    }

    const double xs = x0, xe = x;
    std::vector<double> rules = {y0, y0 - h, y0 - 2 * h};
    if (N) rules.push_back(y0 - 3 * h);
    if (p.pentes) rules.push_back(y0 - rows * h);
    for (double r : rules)
        b.Line(xs - W, r, xe, r);
    b.Line(xs - W, y0, xs - W, y0 - rows * h);

    if (N) b.Text(xs - W, y0 - h, xs, y0, GetString(53331), kProfilCartouche, true, false);
    b.Text(xs - W, y0 - (N + 1) * h, xs, y0 - N * h, GetString(53329), kProfilCartouche, true, false);
    b.Text(xs - W, y0 - (N + 2) * h, xs, y0 - (N + 1) * h, GetString(53330), kProfilCartouche, true, false);
    if (p.pentes)
        b.Text(xs - W, y0 - (N + 3) * h, xs, y0 - (N + 2) * h, GetString(53332), kProfilCartouche, true,
               false);
    b.Text(xs - W, y0 + h, xs, y0 + 1.5 * h, p.name, kProfilCartouche, true, false);
    b.LevelAndScale(xs, zc);
    return std::move(b.m_out);
}

// The table has two fixed rows, altitudes and distances; the options for numbers, slopes and
// chainages are not read here.
XProfilDrawing DrawProfilEnTravers(const std::vector<XProfilPoint>& points, const XProfilDrawingParams& p) {
    Builder b(p);
    if (points.empty()) return std::move(b.m_out);
    const double h = b.m_h, W = b.m_w, x0 = p.x0, y0 = p.y0;
    double zc = p.planComp;
    double low = points.front().z, xmin = points.front().x, xmax = points.front().x;
    for (const XProfilPoint& q : points) {
        low = std::min(low, q.z);
        xmin = std::min(xmin, q.x);
        xmax = std::max(xmax, q.x);
    }
    if (zc == -1) zc = std::trunc(low);
    b.m_out.planComp = zc;
    const double sa = b.S(kProfilAltitude);

    double xPrev = 0, yPrev = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const XProfilPoint& q = points[k];
        // Offsets are shifted so that the smallest falls on x0: points at -12, 0 and 8 are drawn
        // at x0, x0 + 12 and x0 + 20.
        const double x = x0 + q.x - xmin, y = b.Y(q.y, zc);
        const std::string altitude = Format("%.2lf", q.z);
        b.Line(x, y, x, y0 - 2 * h);
        if (k == 0) {
            // Measured from the table's left end, wherever the first point lies.
            b.Text(x0 + 1.25 * sa, y0 - h, x0 + 0.25 * sa, y0, altitude, kProfilAltitude, false, true);
        } else {
            b.Line(xPrev, yPrev, x, y);
            b.Text(x - 0.25 * sa, y0 - h, x - 1.25 * sa, y0, altitude, kProfilAltitude, true, true);
            // Points are joined in list order and x may decrease, so the distance is written
            // without its sign.
            b.Text(xPrev, y0 - 2 * h, x, y0 - h, Format("%.2lf", std::fabs(q.x - points[k - 1].x)),
                   kProfilDistance, true, false);
        }
        xPrev = x, yPrev = y;
    }

    for (double r : {y0, y0 - h, y0 - 2 * h})
        b.Line(x0 - W, r, x0 + xmax - xmin, r);
    b.Line(x0 - W, y0, x0 - W, y0 - 2 * h);
    b.Text(x0 - W, y0 - h, x0, y0, GetString(53329), kProfilCartouche, true, false);
    b.Text(x0 - W, y0 - 2 * h, x0, y0 - h, GetString(53330), kProfilCartouche, true, false);
    b.Text(x0 - W, y0 + h, x0, y0 + 1.5 * h, p.name, kProfilCartouche, true, false);
    b.LevelAndScale(x0, zc);
    return std::move(b.m_out);
}
