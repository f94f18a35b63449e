// The heights of a batch's network adjusted by least squares on the height
// differences of every usable observation of the field book.
#include "compute/CCalculVavo.h"

#include "compute/CPolygonale.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/UserAbort.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <Eigen/Dense>
#include <Eigen/SparseCholesky>

#include <cctype>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace {

// Angles are held in gons, 400 to the circle, so 100 gon becomes pi/2.
constexpr double kGonToRad = M_PI / 200.0;
constexpr int kMaxIterations = 100;

// True when the height may serve as a given. A non-zero m_dHauteurSt counts only without the
// decimetric GPS flag, whereas the known and computed flags count regardless of it.
bool HasOwnHeight(const CStationVavo& p) {
    return (p.m_nFlags & (CStationVavo::kKnownZ | CStationVavo::kComputedZ)) ||
           (p.m_dHauteurSt != 0.0 && !(p.m_nFlags & CStationVavo::kDecimetricGps));
}

// Zero in either coordinate is read as no position.
bool IsGnssPlaced(const CStationVavo& p) {
    return p.m_dLatitudeSt != 0.0 && p.m_dLongitudeSt != 0.0 && !(p.m_nFlags & CStationVavo::kDecimetricGps);
}

bool IsHeightFixed(const CStationVavo& p) {
    return HasOwnHeight(p) || IsGnssPlaced(p);
}

// The name of the point a reference target stands for ("12R", "12R3" give "12"); empty when none.
std::string ReferenceBase(const std::string& name) {
    // A lone "R" has no point name before it, so it yields no base.
    if (name.size() < 2) return {};
    const auto isR = [](char c) { return c == 'R' || c == 'r'; };
    if (isR(name.back())) return name.substr(0, name.size() - 1);
    // Only one digit may follow the R: "12R3" gives "12", "12R34" gives nothing, and "R3" is too
    // short. The cast keeps isdigit defined for accented characters, whose char value can be
    // negative.
    if (name.size() >= 3 && std::isdigit(static_cast<unsigned char>(name.back())) &&
        isR(name[name.size() - 2]))
        return name.substr(0, name.size() - 2);
    return {};
}

// The column of a point's height; -1 when its height is fixed.
int Column(const CSommetCalcul& p) {
    // The marker has three meanings: -2 is a fixed height, -1 a variable of the point's own
    // numbered by m_dIndex, and 0 or more the column borrowed from its base.
    if (p.m_dMarker == -2.0) return -1;
    if (p.m_dMarker == -1.0) return static_cast<int>(p.m_dIndex);
    return static_cast<int>(p.m_dMarker);
}

// One linearised observation: the sum of coefficient times height correction, plus b, is the
// residual to minimise. Coefficients and b both carry the weight, so a weight of 2 counts four
// times in the sum of squares. The observation is kept for the report.
struct Row {
    CVisee* visee;
    std::vector<std::pair<int, double>> coefficients;
    double b;
};

} // namespace

// Numbers the unknown heights, then repeats building rows, solving for corrections and adding them
// to m_dZst until the corrections are small. Heights change in place during the passes, so a
// stopped run leaves partly adjusted values behind it.
int CCalculVavo::CalculLotZ(std::vector<CStationVavo*>&, int) {
    if (!m_pDocument) return kCalculFailed;
    CStationDocument& document = *m_pDocument;
    CPolygonale& network = *m_pPolygonale;
    // The destructor releases the stations on every way out, including the failure and stop
    // returns inside the loop.
    struct Release {
        CPolygonale& network;
        ~Release() { network.ReleaseStations(); }
    } release{network};

    // Points and their variables.
    for (const auto& p : network.m_sommets) {
        // A computed flag left by an earlier run would make HasOwnHeight treat the point as fixed
        // and take it out of the adjustment.
        p->m_nFlags = static_cast<std::uint16_t>(p->m_nFlags & ~CStationVavo::kComputedZ);
        p->m_dIndex = 1.0;
    }
    network.EnsureStations();
    int n = 0;
    std::vector<std::pair<CSommetCalcul*, CSommetCalcul*>> sharing;
    for (const auto& owned : network.m_sommets) {
        CSommetCalcul& p = *owned;
        p.m_dIndex = 1.0;
        // A marker the plane left means nothing for the heights.
        p.m_dMarker = -1.0;
        bool linked = false;
        const std::string base = ReferenceBase(p.m_strNumSt);
        if (!base.empty() && !(p.m_nFlags & CStationVavo::kKnownZ) && !IsGnssPlaced(p)) {
            if (const CStationVavo* s = document.FindStationByName(base)) {
                if (HasOwnHeight(*s)) {
                    p.m_dZst = p.m_dZ0st = s->m_dZst;
                    p.m_dMarker = -2.0;
                    linked = true;
                } else if (CSommetCalcul* b = network.FindSommet(base); b && b != &p) {
                    // Both points start from the same height and later receive the same
                    // correction, which keeps them equal.
                    p.m_dZst = p.m_dZ0st = b->m_dZst;
                    sharing.emplace_back(&p, b);
                    linked = true;
                }
            }
        }
        // This test comes after the linking, so a point with a height of its own stays fixed even
        // when it has a base.
        if (IsHeightFixed(p))
            p.m_dMarker = -2.0;
        else if (!linked)
            p.m_dIndex = n++;
    }
    // A point shares the variable of its base once every base has its own,
    // whatever their order in the list.
    for (auto [p, b] : sharing)
        if (p->m_dMarker != -2.0) {
            // With base 12 in column 1, 12R gets marker 1 and adds no unknown. If the base turns
            // out fixed, so does the point.
            p->m_dMarker = Column(*b) < 0 ? -2.0 : Column(*b);
            p->m_dIndex = p->m_dMarker;
        }
    if (n == 0) return kCalculDone;

    const XGeneralOptions& options = document.GetViseeOptions();
    // The vertices by name, the first of a name as the network finds it.
    std::unordered_map<std::string_view, const CSommetCalcul*> byName;
    // Walking backwards lets the earliest vertex of a duplicated name overwrite the later ones.
    // The keys are views into the vertices' own names, which must not change while the map is in
    // use.
    for (auto it = network.m_sommets.rbegin(); it != network.m_sommets.rend(); ++it)
        byName[(*it)->m_strNumSt] = it->get();
    auto find = [&](const std::string& name) -> const CSommetCalcul* {
        const auto found = byName.find(name);
        return found == byName.end() ? nullptr : found->second;
    };
    const bool sparse = network.UsesSparseSolver();
    const std::string singular =
        "Il manque des paramètres pour pouvoir résoudre le système par les moindres carrés en Z";
    std::vector<Row> rows;
    Eigen::VectorXd x = Eigen::VectorXd::Zero(n);
    int iteration = 0;
    // Reaching the iteration limit is not a failure: the last heights are reported and kept.
    for (bool converged = false; !converged && iteration < kMaxIterations;) {
        ++iteration;
        StepLotProgress(90 + std::min(iteration, 9),
                        platform::text::Format(GetFormatString(33634).c_str(), iteration));
        rows.clear();
        for (std::size_t i = 0, count = document.GetViseeCount(); i < count; ++i) {
            CVisee* o = document.GetViseeAt(i);
            if (!o || (options.m_bInvalideHP0 && o->m_dHp == 0.0)) continue;
            double w = 1.0;
            if (o->m_nFlags & CVisee::kPondAlt) {
                w = o->m_dPondAlt;
                // A zero weight drops the observation entirely, so it gets no line in the report
                // either.
                if (w == 0.0) continue;
            } else if (o->IsGPS()) {
                w = options.m_dPonderationGPS;
            }
            const CSommetCalcul* t = find(o->m_strPoint);
            const CSommetCalcul* s = find(o->m_strStation);
            // In these cases the target height comes from the observation itself, m_dZpt, and the
            // station is the only possible unknown.
            const bool own = (o->m_nFlags & CVisee::kKnownZ) || o->IsGPS();
            if (!s || !o->HasMeasures()) continue;
            if (own ? HasOwnHeight(*s) : (!t || (HasOwnHeight(*s) && HasOwnHeight(*t)))) continue;
            const double z = o->GetDzCorrige() * kGonToRad;
            // The angle is counted from the vertical: 100 gon gives practically no height
            // difference, 50 gon gives one equal to the horizontal distance. At exactly 0 the
            // division is impossible and the cosine branch is used instead.
            const double tz = std::tan(z);
            // From the measured horizontal distance: the projection's scale
            // factor belongs to the plane coordinates only.
            const double dh = tz == 0.0 ? std::cos(z) * o->m_dDsp : o->GetDhMesuree() / tz;
            Row row{o, {}, 0.0};
            // Target height as seen from the station: 100.0 + 1.5 - 1.8 + 2.3 = 102.0. With the
            // target at 101.9, a fixed station and weight 1, b is 0.1 and the coefficient -1, so
            // the solution raises the target by 0.1.
            const double up = s->m_dZst + s->m_dHt - o->m_dHp + dh;
            if (!own) {
                if (Column(*s) >= 0) row.coefficients.emplace_back(Column(*s), w);
                if (Column(*t) >= 0) row.coefficients.emplace_back(Column(*t), -w);
                row.b = w * (up - t->m_dZst);
            } else {
                if (Column(*s) >= 0) row.coefficients.emplace_back(Column(*s), w);
                row.b = w * (up - o->m_dZpt);
            }
            rows.push_back(std::move(row));
        }
        if (rows.empty()) break;
        Eigen::VectorXd right = Eigen::VectorXd::Zero(n);
        // Accumulates minus the transposed coefficients times b, the right side of the normal
        // equations.
        for (const Row& r : rows)
            for (auto [j, a] : r.coefficients)
                right(j) -= a * r.b;
        if (sparse) {
            // Rows of one or two coefficients: the normal matrix has a few
            // entries per column, factorised without filling it in.
            std::vector<Eigen::Triplet<double>> entries;
            entries.reserve(rows.size() * 4);
            for (const Row& r : rows)
                for (auto [j, a] : r.coefficients)
                    for (auto [k, c] : r.coefficients)
                        entries.emplace_back(j, k, a * c);
            Eigen::SparseMatrix<double> normal(n, n);
            // Triplets falling on the same cell are summed, which is what accumulates the rows.
            normal.setFromTriplets(entries.begin(), entries.end());
            const Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> ldlt(normal);
            // A height that nothing ties to a fixed one leaves a pivot of
            // nothing, or of rounding only.
            const Eigen::VectorXd d = ldlt.info() == Eigen::Success ? ldlt.vectorD() : Eigen::VectorXd();
            // Two points tied only to each other with weight 1 give pivots 1 and 0, and are
            // refused here. The size test must come first, since a failed factorisation leaves d
            // empty and minCoeff needs at least one element.
            if (d.size() != n || d.minCoeff() <= 1e-12 * std::max(d.maxCoeff(), 1.0)) {
                Message(singular, kMbIconInformation);
                return kCalculFailed;
            }
            x = ldlt.solve(right);
        } else {
            Eigen::MatrixXd normal = Eigen::MatrixXd::Zero(n, n);
            for (const Row& r : rows)
                for (auto [j, a] : r.coefficients)
                    for (auto [k, c] : r.coefficients)
                        normal(j, k) += a * c;
            const Eigen::FullPivLU<Eigen::MatrixXd> lu(normal);
            if (!lu.isInvertible()) {
                Message(singular, kMbIconInformation);
                return kCalculFailed;
            }
            x = lu.solve(right);
        }
        // Points sharing a column all receive its correction; fixed ones are skipped.
        for (const auto& p : network.m_sommets)
            if (const int j = Column(*p); j >= 0) p->m_dZst += x(j);
        // Converged once no height moves by more than half a millimetre.
        converged = x.cwiseAbs().maxCoeff() <= 0.0005;
        // Stopped by the user: the dispatcher gives the heights back.
        if (CheckUserAbort()) return kCalculStopped;
    }

    const char* rule = "+-----------+-----------+-----------+\n";
    Report(-1, "%s", GetString(33228).c_str());
    Report(-1, GetFormatString(33229).c_str(), iteration);
    Report(-1, "%s", rule);
    Report(-1, "%s", GetString(33230).c_str());
    Report(-1, "%s", rule);
    const CViseeDocument::Tolerances tol = document.GetTolerances();
    bool told = false;
    // These are the rows of the last pass, whose b predates the last correction; adding the
    // coefficients times x gives the residual at the final heights.
    for (const Row& r : rows) {
        double v = r.b;
        for (auto [j, a] : r.coefficients)
            v += a * x(j);
        const CVisee& o = *r.visee;
        if (std::fabs(v) > tol.height) {
            // One box for the run; every row out of tolerance is starred.
            if (!told)
                Message(platform::text::Format(
                            "Visée de %s vers %s: résidus dénivellée %.3lf m  Hors tolérances\n",
                            o.m_strStation.c_str(), o.m_strPoint.c_str(), v),
                        kMbIconInformation);
            told = true;
            Report(-1, "| %9s | %9s | %9.3lf |********\n", o.m_strStation.c_str(), o.m_strPoint.c_str(), v);
        } else {
            Report(-1, "| %9s | %9s | %9.3lf |\n", o.m_strStation.c_str(), o.m_strPoint.c_str(), v);
        }
    }
    Report(-1, "%s", rule);
    for (const auto& p : network.m_sommets) {
        Report(-1, "Sommet %10s: Z=%.3lf\n", p->m_strNumSt.c_str(), p->m_dZst);
        // Known and GNSS-placed stations keep their height; the others take the adjusted one from
        // their vertex.
        if (CStationVavo* s = p->m_pStation;
            s && !(s->m_nFlags & CStationVavo::kKnownZ) && !IsGnssPlaced(*s)) {
            s->m_dZst = p->m_dZst;
            s->Set(4, true);
        }
        p->m_nFlags |= CStationVavo::kComputedZ;
    }
    return kCalculDone;
}
