// A station's set-up taken from the field book: its position from the
// observations of its point, a free-station fit on sighted known points,
// the weighted orientation, the tilt correction and the reset of what was
// computed.
#include "compute/CStationVavo.h"

#include "compute/CCalculVavo.h"
#include "compute/CStationDocument.h"
#include "compute/ViseeIndex.h"
#include "fieldbook/CVisee.h"
#include "settings/Texts.h"

#include <cmath>

namespace {

constexpr double kGonToRad = M_PI / 200.0;

// Masking both bits and comparing with one means that a known point flagged as a stake-out does
// not count as known.
bool IsKnownPoint(const CVisee& v) {
    return (v.m_nFlags & (CVisee::kKnownXY | CVisee::kStakeOut)) == CVisee::kKnownXY;
}

double Normalized(double a) {
    NormalizeGrades(a);
    return a;
}

} // namespace

// Only the plane position matters here; a target without a known height is still usable for
// orientation and fitting.
bool CStationVavo::IsUsableTarget() const {
    return (m_nFlags & (kKnownXY | kComputedXY)) || HasPreciseGnssPosition();
}

// Returns 0 and leaves the station untouched when there is no document or no observation of its
// point, and 1 once a position is written.
int CStationVavo::UpdateFromVisees() {
    if (!m_pDocument) return 0;
    std::vector<CVisee*> found;
    for (std::size_t i = 0, n = m_pDocument->GetViseeCount(); i < n; ++i) {
        CVisee* v = m_pDocument->GetViseeAt(i);
        if (!v || v->m_strPoint != m_strNumSt) continue;
        // GNSS observations go to the front, so the last one in document order ends up first: A,
        // G1, G2 gives G2, G1, A. The first entry then decides which branch is taken.
        if (v->IsGPS())
            found.insert(found.begin(), v);
        else
            found.push_back(v);
    }
    if (found.empty()) return 0;
    Set(0, false);
    Set(1, false);
    m_dLatitudeSt = m_dLongitudeSt = m_dHauteurSt = 0.0;
    m_nLatitudeTag = m_nLongitudeTag = 0;
    const CVisee& first = *found.front();
    // A GNSS observation settles the position alone, without averaging, and both known flags stay
    // cleared.
    if (first.IsGPS()) {
        ComputeFromVisee(first);
        m_dXst = first.m_dXpt;
        m_dYst = first.m_dYpt;
        m_dZst = first.m_dZpt;
        Refresh();
        return 1;
    }
    // Sums run over all observations, but a mean is used only where no known value was met. Plan
    // and height are decided separately, and the last known value wins. Heights 10.00 and 10.04,
    // neither known, give 10.02.
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (const CVisee* v : found) {
        if (IsKnownPoint(*v)) {
            m_dXst = v->m_dXpt;
            m_dYst = v->m_dYpt;
            Set(0, true);
        }
        if (v->m_nFlags & CVisee::kKnownZ) {
            m_dZst = v->m_dZpt;
            Set(1, true);
        }
        sx += v->m_dXpt;
        sy += v->m_dYpt;
        sz += v->m_dZpt;
    }
    const double n = static_cast<double>(found.size());
    if (!(m_nFlags & kKnownXY)) {
        m_dXst = sx / n;
        m_dYst = sy / n;
    }
    if (!(m_nFlags & kKnownZ)) m_dZst = sz / n;
    Refresh();
    return 1;
}

// The stored height is that of the instrument: a mark at 100.00 with m_dHt 1.50 gives 101.50.
// m_dHt must therefore be set beforehand.
void CStationVavo::ComputeFromVisee(const CVisee& visee) {
    // A blank receiver of no antenna and no pole takes the ground mark's height.
    CVisee mark;
    visee.CopyGnssPosition(mark);
    m_dLatitudeSt = mark.m_dLatitude;
    m_dLongitudeSt = mark.m_dLongitude;
    m_nLatitudeTag = m_nLongitudeTag = 0;
    m_dHauteurSt = mark.m_dHauteur + m_dHt;
}

void CStationVavo::CopyGeoPosition(const CStationVavo& other) {
    m_dLatitudeSt = other.m_dLatitudeSt;
    m_dLongitudeSt = other.m_dLongitudeSt;
    m_nLatitudeTag = other.m_nLatitudeTag;
    m_nLongitudeTag = other.m_nLongitudeTag;
    // The other station's instrument height is removed before this one's is added: 101.50 with
    // 1.50 there and 1.60 here gives 101.60.
    m_dHauteurSt = other.m_dHauteurSt - other.m_dHt + m_dHt;
}

// Returns true at once when the station is already placed, so an existing position is not fitted
// again. Otherwise it gathers the usable sights and leaves the solution to FitToKnownPoints.
bool CStationVavo::ComputeFromKnownPoints(CStationDocument& document) {
    if ((m_nFlags & kComputedXY) || HasPreciseGnssPosition() ||
        ((m_nFlags & kKnownXY) && (m_nFlags & kKnownV0)))
        return true;
    std::vector<CVisee*> list;
    ForEachViseeFrom(document, m_strNumSt, [&](CVisee& v) {
        // Written as a negation so that a distance that is not a number is rejected along with
        // zero and negative ones.
        if (!(v.m_dDsp > 0.00001)) return;
        // A station of that name takes precedence over the observation's own coordinates. Its
        // position is written into the observation because the fit reads targets from there.
        if (CStationVavo* target = document.FindStation(v.m_strPoint)) {
            if (!target->IsUsableTarget()) return;
            v.m_dXpt = target->m_dXst;
            v.m_dYpt = target->m_dYst;
        } else if (!IsKnownPoint(v)) {
            return;
        }
        list.push_back(&v);
    });
    return FitToKnownPoints(document, list);
}

// Places the sights around a provisional station at (1000, 5000), fits that figure onto the target
// coordinates by rotation, scale and shift, then takes the image of the provisional station as the
// result. A station known in plan is refused.
bool CStationVavo::FitToKnownPoints(CStationDocument& document, const std::vector<CVisee*>& gathered) {
    if (m_nFlags & kKnownXY) return false;
    m_dXst = 1000.0;
    m_dYst = 5000.0;
    // The observations of one point follow each other, the first keeping its place.
    std::vector<CVisee*> list;
    // Grouping turns A, B, A, C into A, A, B, C. The averaging loop below only joins neighbours,
    // so a scattered point would otherwise weigh as several.
    std::vector<bool> taken(gathered.size(), false);
    for (std::size_t i = 0; i < gathered.size(); ++i) {
        if (taken[i]) continue;
        for (std::size_t j = i; j < gathered.size(); ++j)
            if (!taken[j] && gathered[j]->m_strPoint == gathered[i]->m_strPoint) {
                taken[j] = true;
                list.push_back(gathered[j]);
            }
    }
    struct Pair {
        double x, y, X, Y;
    };
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < list.size();) {
        const CVisee& head = *list[i];
        if (!(head.m_dDh > 0.00001)) {
            ++i;
            continue;
        }
        double sa = 0.0, sd = 0.0, sx = 0.0, sy = 0.0;
        int count = 0;
        std::size_t j = i;
        for (; j < list.size() && list[j]->m_strPoint == head.m_strPoint; ++j) {
            const CVisee& v = *list[j];
            double a = v.m_dAz;
            if (count > 0) {
                const double mean = sa / count;
                // Keeps readings either side of zero together: 399.99 then 0.01 is taken as
                // 400.01, giving a mean of 400.00 instead of 200.00.
                if (std::fabs(a - mean) > 100.0) a += a < 200.0 ? 400.0 : -400.0;
            }
            sa += a;
            sd += v.m_dDh;
            sx += v.m_dXpt;
            sy += v.m_dYpt;
            ++count;
        }
        i = j;
        const double a = Normalized(sa / count), dh = sd / count;
        double X = sx / count, Y = sy / count;
        if (!IsKnownPoint(head))
            if (const CStationVavo* s = document.FindStation(head.m_strPoint); s && s->IsUsableTarget()) {
                X = s->m_dXst;
                Y = s->m_dYst;
            }
        // Bearings turn clockwise from the Y axis, hence the sine for X and the cosine for Y.
        const double G = (a + m_dV0) * kGonToRad;
        pairs.push_back({1000.0 + dh * std::sin(G), 5000.0 + dh * std::cos(G), X, Y});
    }
    // Two points are the minimum: the fit has four unknowns, two shifts and the pair a, b.
    if (pairs.size() < 2) return false;
    double xm = 0, ym = 0, Xm = 0, Ym = 0;
    for (const Pair& p : pairs) {
        xm += p.x;
        ym += p.y;
        Xm += p.X;
        Ym += p.Y;
    }
    const double np = static_cast<double>(pairs.size());
    xm /= np;
    ym /= np;
    Xm /= np;
    Ym /= np;
    // Least squares on centred coordinates, where a and b are the scale times the cosine and sine
    // of the rotation. S is zero when the provisional points coincide, and then no rotation can be
    // found.
    double S = 0.0, sa = 0.0, sb = 0.0;
    for (const Pair& p : pairs) {
        const double dx = p.x - xm, dy = p.y - ym, dX = p.X - Xm, dY = p.Y - Ym;
        S += dx * dx + dy * dy;
        sa += dX * dx + dY * dy;
        sb += dX * dy - dY * dx;
    }
    if (!(std::fabs(S) > 0.00001)) return false;
    const double a = sa / S, b = sb / S;
    // With (1010, 5000) matched to (60, 20) and (1000, 5010) to (50, 30), the centres are (1005,
    // 5005) and (55, 25), a is 1 and b is 0, so the station falls at (50, 20).
    m_dXst = Xm + a * (1000.0 - xm) + b * (5000.0 - ym);
    m_dYst = Ym - b * (1000.0 - xm) + a * (5000.0 - ym);

    double sum = 0.0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        double v =
            Normalized(ComputeGisement(m_dXst, m_dYst, list[i]->m_dXpt, list[i]->m_dYpt) - list[i]->m_dAz);
        if (i > 0) {
            const double mean = sum / static_cast<double>(i);
            if (std::fabs(v - mean) > 390.0 && mean > v) {
                v += 400.0;
                if (mean > v) v -= 400.0;
            }
        }
        sum += v;
    }
    if (!list.empty()) m_dV0 = Normalized(sum / static_cast<double>(list.size()));
    Refresh();
    return true;
}

// Averages bearing minus reading over this station's sights, weighted by distance. The station is
// not changed: the caller receives the result in v0. Returns false when there is no usable sight,
// or neither a list nor a document.
bool CStationVavo::ComputeV0(int& count, double& minimum, double& maximum, double& v0,
                             const std::vector<CVisee*>* visees, bool report) const {
    count = 0;
    minimum = 400.0;
    maximum = 0.0;
    v0 = 0.0;
    std::vector<CVisee*> all;
    if (!visees) {
        if (!m_pDocument) return false;
        for (std::size_t i = 0, n = m_pDocument->GetViseeCount(); i < n; ++i)
            if (CVisee* v = m_pDocument->GetViseeAt(i)) all.push_back(v);
        visees = &all;
    }
    struct Counted {
        const CVisee* visee;
        double x, y;
    };
    std::vector<Counted> counted;
    double sdv = 0.0, sd = 0.0;
    for (const CVisee* o : *visees) {
        if (!o || o->m_strStation != m_strNumSt) continue;
        if ((o->m_nFlags & CVisee::kPondAngle) && o->m_dPondAngle == 0.0) continue;
        const CStationVavo* t = m_pDocument ? m_pDocument->FindStation(o->m_strPoint) : nullptr;
        double x, y;
        if (t && t->IsUsableTarget()) {
            x = t->m_dXst;
            y = t->m_dYst;
        } else if (IsKnownPoint(*o) || o->IsGPS()) {
            x = o->m_dXpt;
            y = o->m_dYpt;
        } else {
            continue;
        }
        double v = Normalized(ComputeGisement(m_dXst, m_dYst, x, y) - o->m_dAz);
        if (count == 0) {
            minimum = maximum = v;
        } else {
            // Each value is brought within half a turn of the minimum. After 399.99, a value of
            // 0.01 counts as 400.01 and the spread is 0.02. The average may thus leave 0 to 400,
            // which the loops below correct.
            if (minimum - v > 200.0) v += 400.0;
            if (minimum - v < -200.0) v -= 400.0;
            if (v < minimum) minimum = v;
            if (v > maximum) maximum = v;
        }
        ++count;
        // A longer sight weighs more; the computed plane distance stands in when none was
        // measured. Values 10.00 at 100 m and 10.04 at 300 m give 10.03.
        const double d = o->m_dDsp != 0.0 ? o->m_dDsp : std::hypot(x - m_dXst, y - m_dYst);
        sdv += d * v;
        sd += d;
        counted.push_back({o, x, y});
    }
    if (count == 0) return false;
    v0 = sd != 0.0 ? sdv / sd : minimum;
    // A known orientation replaces the average, while count, minimum and maximum still describe
    // the observations.
    if (m_nFlags & kKnownV0) v0 = m_dV0;
    while (v0 < 0.0)
        v0 += 400.0;
    while (v0 > 400.0)
        v0 -= 400.0;
    if (report && m_pDocument) {
        CStationDocument& doc = *m_pDocument;
        doc.PrintReport(-1, GetFormatString(33894).c_str(), m_strNumSt.c_str(), count, maximum - minimum, v0);
        const std::string frame = GetFormatString(54024);
        doc.PrintReport(-1, "%s", frame.c_str());
        doc.PrintReport(-1, "%s", GetFormatString(54025).c_str());
        for (const Counted& c : counted) {
            const CVisee& o = *c.visee;
            double x = o.m_dXpt, y = o.m_dYpt;
            if (const CStationVavo* t = doc.FindStation(o.m_strPoint)) {
                x = t->m_dXst;
                y = t->m_dYst;
            }
            double v = Normalized(ComputeGisement(m_dXst, m_dYst, x, y) - o.m_dAz);
            if (v0 - v > 200.0) v += 400.0;
            if (v0 - v < -200.0) v -= 400.0;
            // Without a horizontal distance only the angular difference can be reported.
            if (!(o.m_dDh > 0.0)) {
                doc.PrintReport(-1, GetFormatString(54027).c_str(), o.m_strPoint.c_str(), o.m_dAz, v, v0 - v);
                continue;
            }
            const double theta = (v0 + o.m_dAz) * kGonToRad;
            // The angular difference is also given as a sideways length: 0.01 gon at 100 m is
            // about 0.016 m.
            doc.PrintReport(-1, GetFormatString(54026).c_str(), o.m_strPoint.c_str(), o.m_dAz, v, v0 - v,
                            o.m_dDh, o.m_dDh - std::hypot(x - m_dXst, y - m_dYst),
                            (v0 - v) * o.m_dDh * M_PI / 200.0, x - (m_dXst + o.m_dDh * std::sin(theta)),
                            y - (m_dYst + o.m_dDh * std::cos(theta)));
        }
        doc.PrintReport(-1, "%s", frame.c_str());
    }
    return true;
}

// Angles are in radians here, unlike the bearings. A height of 2 m tilted by 0.1 towards direction
// 0 shifts X by 0.1997 and Z by -0.0100. The shift is added at each call, so a second call applies
// it twice.
void CStationVavo::ApplyTilt(double* x, double* y, double* z) {
    const double h = m_dHt, t = m_dTilt, d = m_dTiltDirection;
    const double dX = h * std::sin(t) * std::cos(d), dY = h * std::sin(t) * std::sin(d);
    const double dZ = -h * (1.0 - std::cos(t));
    const bool freeXY = !(m_nFlags & kKnownXY), freeZ = !(m_nFlags & kKnownZ);
    if (freeXY) {
        m_dXst += dX;
        m_dYst += dY;
    }
    if (freeZ) m_dZst += dZ;
    // A supplied coordinate is corrected even when the station's is known. When it is free, the
    // corrected value replaces the one just computed from the station.
    if (x) {
        *x += dX;
        if (freeXY) m_dXst = *x;
    }
    if (y) {
        *y += dY;
        if (freeXY) m_dYst = *y;
    }
    if (z) {
        *z += dZ;
        if (freeZ) m_dZst = *z;
    }
}

// Known values survive, and a precise GNSS position keeps its coordinates. The orientation is
// cleared unless known, even for a GNSS station.
void CStationVavo::ClearComputedState() {
    Set(3, false);
    Set(4, false);
    Set(6, false);
    if (!HasPreciseGnssPosition()) {
        if (!(m_nFlags & kKnownXY)) m_dXst = m_dYst = 0.0;
        if (!(m_nFlags & kKnownZ)) m_dZst = m_dZ0st = 0.0;
    }
    if (!(m_nFlags & kKnownV0)) m_dV0 = 0.0;
}
