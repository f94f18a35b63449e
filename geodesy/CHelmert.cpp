/*
 * Fits a plane transformation (translation, rotation and optional uniform scale) to pairs of
 * source and target points by least squares, and applies it in both directions. Compute derives
 * the centroids, then m_a and m_b, then the residuals and the angle from two parallel point lists;
 * the conversions, the matrix and the getters read those results. Editing points without a refit
 * leaves the old results in force, so Compute must run before the next conversion. m_nEchelle
 * selects the scaled formula when nonzero, else a pure rotation by m_dAngle.
 */
#include "geodesy/CHelmert.h"

#include "geodesy/GeodesyServices.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>

using platform::text::Format;

KST_IMPLEMENT_SERIAL(CHelmert, "CHelmert", 1)

namespace {
constexpr double kPi = 3.141592653589793;
} // namespace

// Without refit, the centroids and coefficients used by the conversions stay as they were. A batch
// can therefore be added cheaply and fitted once by Compute, which rebuilds the sums from the
// lists.
bool CHelmert::AddPoint(double xs, double ys, double xt, double yt, bool refit) {
    m_Source.emplace_back(xs, ys, 0);
    m_Target.emplace_back(xt, yt, 0);
    m_sxS += xs;
    m_syS += ys;
    m_sxT += xt;
    m_syT += yt;
    return refit ? Compute(false) : true;
}

// Working relative to the centroids makes the source centroid land on the target one. m_a and m_b
// are the scale times cosine and sine; a positive m_b turns clockwise with y upwards.
void CHelmert::Scaled(double x, double y, double& X, double& Y) const {
    const double dx = x - m_cxS, dy = y - m_cyS;
    X = m_cxT + m_a * dx + m_b * dy;
    Y = m_cyT - m_b * dx + m_a * dy;
}

void CHelmert::RotationOnly(double x, double y, double& X, double& Y) const {
    const double dx = x - m_cxS, dy = y - m_cyS, c = std::cos(m_dAngle), s = std::sin(m_dAngle);
    X = m_cxT + c * dx + s * dy;
    Y = m_cyT - s * dx + c * dy;
}

// Needs at least one pair, since the mean divides by the count. Each pass starts its statistics
// afresh, so a second pass replaces the first one's figures.
void CHelmert::ResidualPass(bool scaled, bool report, double& sumSquares) {
    m_dEcartMoyen = 0;
    sumSquares = 0;
    const size_t n = m_Target.size();
    for (size_t i = 0; i < n; ++i) {
        const XCoord& s = m_Source[i];
        XCoord& t = m_Target[i];
        double X, Y;
        if (scaled)
            Scaled(s.x, s.y, X, Y);
        else
            RotationOnly(s.x, s.y, X, Y);
        const double ex = X - t.x, ey = Y - t.y, d = std::sqrt(ex * ex + ey * ey);
        // The residual distance is stored in the target's z, replacing any height held there.
        t.z = d;
        if (i == 0 || d > m_dEcartMax) m_dEcartMax = d;
        m_dEcartMoyen += d;
        sumSquares += d * d;
        if (report && scaled)
            WriteGeodesyReport(Format("    %.3lf %.3lf => %.3lf %.3lf : ecarts X%.3lf Y%.3lf D%.3lf\n", s.x,
                                      s.y, t.x, t.y, ex, ey, d));
        else if (report)
            WriteGeodesyReport(
                Format("    %.3lf %.3lf => %.3lf %.3lf : ecart %.3lf\n", s.x, s.y, t.x, t.y, d));
    }
    m_dEcartMoyen /= double(n);
}

bool CHelmert::Compute(bool report) {
    const size_t n = m_Target.size();
    m_dAngle = 0;
    m_dEchelleX = m_dEchelleY = 1.0;
    if (n < 1) return false;
    m_sxS = m_syS = m_sxT = m_syT = 0;
    for (size_t i = 0; i < n; ++i) {
        m_sxS += m_Source[i].x;
        m_syS += m_Source[i].y;
        m_sxT += m_Target[i].x;
        m_syT += m_Target[i].y;
    }
    m_cxS = m_sxS / double(n);
    m_cyS = m_syS / double(n);
    m_cxT = m_sxT / double(n);
    m_cyT = m_syT / double(n);
    if (report)
        WriteGeodesyReport("\nTransformation de HELMERT\n   Liste des points pour la transformation\n");

    // Least-squares sums on centred coordinates. Source (0,0), (10,0) and target (0,0), (0,20)
    // give sa = 0, sb = -100, sq = 50, hence m_a = 0 and m_b = -2: a quarter turn anticlockwise at
    // scale 2.
    double sa = 0, sb = 0, sq = 0;
    double minX = m_Source[0].x, maxX = minX, minY = m_Source[0].y, maxY = minY;
    for (size_t i = 0; i < n; ++i) {
        const double dx = m_Source[i].x - m_cxS, dy = m_Source[i].y - m_cyS;
        const double DX = m_Target[i].x - m_cxT, DY = m_Target[i].y - m_cyT;
        sa += DX * dx + DY * dy;
        sb += DX * dy - DY * dx;
        sq += dx * dx + dy * dy;
        minX = std::min(minX, m_Source[i].x);
        maxX = std::max(maxX, m_Source[i].x);
        minY = std::min(minY, m_Source[i].y);
        maxY = std::max(maxY, m_Source[i].y);
    }
    if (std::fabs(sq) > 1e-5) {
        m_a = sa / sq;
        m_b = sb / sq;
    } else if (n == 1) {
        // One pair fixes no rotation or scale, so the fit is a pure translation and still
        // succeeds.
        m_a = 1;
        m_b = 0;
    } else {
        // Several source points at practically one spot also leave only the translation between
        // centroids, but count as failure; the residual statistics are not refreshed on this path.
        m_a = 1;
        m_b = 0;
        return false;
    }

    const std::int32_t callerFlag = m_nEchelle;
    m_nEchelle = 1;
    double sumSquares = 0;
    // The scaled pass runs even when scale is switched off, but its lines are then kept out of the
    // report.
    ResidualPass(true, report && callerFlag != 0, sumSquares);

    // Angle and scales come from mapping the source bounding box: its diagonal gives the overall
    // scale and rotation, its lower and left edges the scale along each axis.
    const double ds = std::hypot(maxX - minX, maxY - minY);
    double x1, y1, x2, y2;
    Scaled(minX, minY, x1, y1);
    Scaled(maxX, maxY, x2, y2);
    const double dt = std::hypot(x2 - x1, y2 - y1);
    m_dEchelleX = m_dEchelleY = 1.0;
    if (dt <= 1e-5) {
        m_dAlterationLineaire = 0;
        m_dAngle = 0;
    } else {
        // Shortening counts as positive, per thousand: a target twice as long as the source gives
        // (0.5 - 1) * 1000 = -500.
        m_dAlterationLineaire = (ds / dt - 1) * 1000;
        if (ds > 1e-5) m_dEchelleX = m_dEchelleY = dt / ds;
        // Source direction minus target direction, matching the clockwise sign of RotationOnly.
        // The difference is not reduced to one turn: the quarter turn above yields 3π/2, whose
        // sine and cosine equal those of -π/2.
        m_dAngle = std::atan2(minY - maxY, minX - maxX) - std::atan2(y1 - y2, x1 - x2);
        // A box without width or height would divide by zero here, so that axis keeps the
        // diagonal's scale.
        if (maxX - minX > 1e-5) {
            double xe, ye;
            Scaled(maxX, minY, xe, ye);
            m_dEchelleX = std::hypot(xe - x1, ye - y1) / (maxX - minX);
        }
        if (maxY - minY > 1e-5) {
            double xn, yn;
            Scaled(minX, maxY, xn, yn);
            m_dEchelleY = std::hypot(xn - x1, yn - y1) / (maxY - minY);
        }
    }

    m_nEchelle = callerFlag;
    // This pass must follow the angle's computation, as it rotates by m_dAngle. Its residuals then
    // feed the EMQ, and a zero alteration makes GetScale return 1.
    if (m_nEchelle == 0) {
        ResidualPass(false, report, sumSquares);
        m_dAlterationLineaire = 0;
    }
    m_dEMQ = std::sqrt(sumSquares / double(n));
    if (report) {
        WriteGeodesyReport(Format("\n    altération linéaire:         %.3lf mm/m\n", m_dAlterationLineaire));
        WriteGeodesyReport(Format("    écart planimétrique maximum: %.3lf m\n", m_dEcartMax));
        WriteGeodesyReport(Format("    écart planimétrique moyen:   %.3lf m\n", m_dEcartMoyen));
        WriteGeodesyReport(Format("    angle de rotation:           %.5lf gr\n", m_dAngle * 200 / kPi));
        if (!m_Target.empty())
            WriteGeodesyReport(Format("    EMQ:                         %.3lf \n\n", m_dEMQ));
    }
    return true;
}

// Without points the input is copied and the result is false, whereas ReverseConvert leaves its
// outputs untouched.
bool CHelmert::Convert(double x, double y, double* X, double* Y) const {
    if (m_Target.empty()) {
        *X = x;
        *Y = y;
        return false;
    }
    if (m_nEchelle != 0)
        Scaled(x, y, *X, *Y);
    else
        RotationOnly(x, y, *X, *Y);
    return true;
}

bool CHelmert::ReverseConvert(double X, double Y, double* x, double* y) const {
    if (m_Target.empty()) return false;
    const double dX = X - m_cxT, dY = Y - m_cyT;
    if (m_nEchelle != 0) {
        // The inverse divides by the squared scale. With m_a = 0, m_b = -2 and centroids (5,0) and
        // (0,10), the target (0,20) gives d = 4 and returns to (10,0).
        const double d = m_a * m_a + m_b * m_b;
        *x = m_cxS + (m_a * dX - m_b * dY) / d;
        *y = m_cyS + (m_b * dX + m_a * dY) / d;
    } else {
        const double c = std::cos(m_dAngle), s = std::sin(m_dAngle);
        *x = m_cxS + c * dX - s * dY;
        *y = m_cyS + s * dX + c * dY;
    }
    return true;
}

// Gives ReverseConvert as a row-by-row 3x3 matrix for column vectors (X, Y, 1). The caller must
// size the matrix beforehand; near-zero coefficients, as after Reset, are refused in both modes.
bool CHelmert::GetReverseMatrix(XMatrix& m) const {
    if (m.rows != 3 || m.columns != 3 || m.values.size() != 9) return false;
    if (m_a * m_a < 1e-5 && m_b * m_b < 1e-5) return false;
    double c, s;
    if (m_nEchelle != 0) {
        const double d = m_a * m_a + m_b * m_b;
        c = m_a / d;
        s = m_b / d;
    } else {
        c = std::cos(m_dAngle);
        s = std::sin(m_dAngle);
    }
    const double row[9] = {c, -s, m_cxS - c * m_cxT + s * m_cyT, s, c, m_cyS - s * m_cxT - c * m_cyT, 0,
                           0, 1};
    std::copy(std::begin(row), std::end(row), m.values.begin());
    return true;
}

void CHelmert::Reset() {
    m_Source.clear();
    m_Target.clear();
    m_cxT = m_cyT = m_cxS = m_cyS = 0;
    m_sxT = m_syT = m_sxS = m_syS = 0;
    m_a = m_b = 0;
}

// Copies x and y only: z stays as the caller had it, because the stored target z holds a residual
// after a fit.
bool CHelmert::GetPoint(int i, XCoord& source, XCoord& target) const {
    if (i < 0 || size_t(i) >= m_Source.size() || size_t(i) >= m_Target.size()) return false;
    source.x = m_Source[size_t(i)].x;
    source.y = m_Source[size_t(i)].y;
    target.x = m_Target[size_t(i)].x;
    target.y = m_Target[size_t(i)].y;
    return true;
}

void CHelmert::SetSourcePoint(int i, const XCoord& p) {
    if (i >= 0 && size_t(i) < m_Source.size()) m_Source[size_t(i)] = p;
}

void CHelmert::SetTargetPoint(int i, const XCoord& p) {
    if (i >= 0 && size_t(i) < m_Target.size()) m_Target[size_t(i)] = p;
}

// Removes the same index from both lists to keep the pairs aligned; the fit stays unchanged until
// Compute.
void CHelmert::RemovePoint(int i) {
    if (i < 0 || size_t(i) >= m_Source.size()) return;
    m_Source.erase(m_Source.begin() + i);
    if (size_t(i) < m_Target.size()) m_Target.erase(m_Target.begin() + i);
}

// This is the shift between centroids, not the image of the origin. In the quarter-turn example
// the shift is (-5, 10), although (0,0) maps to (0,0).
double CHelmert::GetTranslationX() const {
    return m_Target.empty() ? 0.0 : m_cxT - m_cxS;
}
double CHelmert::GetTranslationY() const {
    return m_Target.empty() ? 0.0 : m_cyT - m_cyS;
}

// Inverts the alteration formula: -500 gives 1 / (-0.5 + 1) = 2.
double CHelmert::GetScale() const {
    if (std::fabs(m_dAlterationLineaire) <= 1e-5) return 1.0;
    return 1.0 / (m_dAlterationLineaire / 1000 + 1);
}

void CHelmert::Serialize(platform::Archive& ar) {
    // The order of this table is the archive layout, with m_b ahead of m_a; both directions walk
    // it, so reordering it would break existing archives.
    double* values[] = {&m_cxT,   &m_cyT, &m_cxS, &m_cyS, &m_sxT,       &m_syT,
                        &m_sxS,   &m_syS, &m_b,   &m_a,   &m_dEcartMax, &m_dAlterationLineaire,
                        &m_dAngle};
    if (ar.IsStoring()) {
        for (double* v : values)
            ar.WriteF64(*v);
        ar.WriteI32(m_nEchelle);
        for (auto* points : {&m_Source, &m_Target}) {
            ar.WriteCount(points->size());
            for (const XCoord& p : *points)
                ar.WriteObject(&p);
        }
        return;
    }
    for (double* v : values)
        *v = ar.ReadF64();
    m_nEchelle = ar.ReadI32();
    for (auto* points : {&m_Source, &m_Target}) {
        const size_t n = ar.ReadCount(2);
        std::vector<XCoord> read;
        for (size_t i = 0; i < n; ++i) {
            // Read as a link: the archive keeps the point alive, so that a
            // later back-reference to it still reaches it.
            const XCoord* p = ar.ReadObjectReference<XCoord>();
            if (!p) throw platform::ArchiveError(platform::ArchiveCause::BadIndex, "Point homologue absent");
            read.push_back(*p);
        }
        *points = std::move(read);
    }
    // Compute indexes the source list by the target count, so unequal lists must be rejected
    // first.
    if (m_Source.size() != m_Target.size())
        throw platform::ArchiveError(platform::ArchiveCause::Generic, "Points homologues incomplets");
    // Refits from the points just read, which also restores values that are not archived, such as
    // the axis scales and the EMQ. m_nEchelle has to be read before this, since it selects the
    // residual pass.
    Compute(false);
}
