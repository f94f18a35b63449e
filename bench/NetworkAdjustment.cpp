// A least-squares batch made from known coordinates: 400 stations (2,025 at
// 10,000 vertices) on a square grid 150 m apart sighting their neighbours
// both ways, four points a station each sighted from two stations, the four
// corners known, seeded noise of 2 mm and 0.5 mgon. The batch's plane solve beside plain
// sparse solves (of the batch's own residuals, and of a textbook form of
// them), the dense solve at smaller sizes, and the whole run with heights.
#include "compute/CCalculVavo.h"
#include "compute/CPolygonale.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "compute/LotLeftovers.h"
#include "fieldbook/CVisee.h"
#include "platform/system/HeapRoom.h"

#include <benchmark/benchmark.h>
#include <ceres/ceres.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <string_view>
#include <unordered_map>

#include "tests/compute/Book.h"
#include "tests/compute/GridNetwork.h"

namespace {

constexpr double kGon = M_PI / 200.0;

struct Network {
    Book book;
    std::string formula;
    std::vector<GridTruth> truth;
};

std::unique_ptr<Network> Make(int side) {
    auto n = std::make_unique<Network>();
    n->truth = BuildGridNetwork(n->book, side, 150.0, 4, 0.002, 0.0005, 2026u, &n->formula);
    // Weights entered by hand, so that the plain solve below weighs alike.
    for (auto& v : n->book.visees) {
        v->m_nFlags |= CVisee::kPondDist | CVisee::kPondAngle;
        v->m_dPondDist = v->m_dPondAngle = 1.0;
    }
    n->book.tolerances.coord = n->book.tolerances.height = 1.0;
    return n;
}

// The processor time of the whole process, every thread's: on a shared
// machine it tells the work from the waits for a processor, and it counts
// the time that threads spend spinning.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Runs the batch's record once; the time of the whole record (and its
// processor time into cpu when given).
double RunLot(Network& n, std::uint16_t flags, int sparse, double* cpu = nullptr) {
    for (std::size_t i = 0; i < n.book.stations.size(); ++i) {
        CStationVavo& s = *n.book.stations[i];
        if (!(s.m_nFlags & CStationVavo::kKnownXY)) s.m_dXst = s.m_dYst = s.m_dZst = s.m_dV0 = 0.0;
        s.m_nFlags &= CStationVavo::kKnownXY | CStationVavo::kKnownZ;
    }
    n.book.report.clear();
    n.book.calculs.clear();
    CCalculVavo& c = n.book.Calcul(11, n.formula, flags);
    c.GetPolygonale().m_nSparse = sparse;
    const double cpuStart = ProcessSeconds();
    const auto start = std::chrono::steady_clock::now();
    const int result = c.Execute();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (cpu) *cpu = ProcessSeconds() - cpuStart;
    // The solver the batch leaves is freed on a thread of its own while the
    // result shows, and the pages of its room may still be in the making:
    // both waited for here, untimed, so that the plain solves that follow
    // have the machine as the batch had it.
    WaitForLotLeftovers();
    platform::WaitForHeapRoom();
    return result == 1 ? seconds : -1.0;
}

// A textbook form of the residuals written straight into a sparse Ceres problem: X, Y of
// every free vertex, V0 of every station, one distance and one transverse
// residual per sighting; started from the truth moved by a metre.
struct Distance {
    double d;
    template <typename T> bool operator()(const T* s, const T* t, T* r) const {
        const T ex = t[0] - s[0], ey = t[1] - s[1];
        r[0] = ceres::sqrt(ex * ex + ey * ey) - d;
        return true;
    }
};
struct Direction {
    double az, d;
    template <typename T> bool operator()(const T* s, const T* t, const T* v0, T* r) const {
        const T bearing = ceres::atan2(t[0] - s[0], t[1] - s[1]);
        T diff = bearing - (v0[0] + az * kGon);
        diff = ceres::atan2(ceres::sin(diff), ceres::cos(diff));
        r[0] = d * diff;
        return true;
    }
};

std::map<std::string, std::array<double, 2>>
PlainSolve(const Network& n, double& seconds, double* cpu = nullptr,
           ceres::SparseLinearAlgebraLibraryType library = ceres::EIGEN_SPARSE, double firstRadius = 0.0,
           int* iterations = nullptr) {
    std::map<std::string, std::array<double, 2>> xy;
    std::map<std::string, double> v0;
    for (std::size_t i = 0; i < n.truth.size(); ++i) {
        const GridTruth& t = n.truth[i];
        const bool known =
            i < n.book.stations.size() && (n.book.stations[i]->m_nFlags & CStationVavo::kKnownXY);
        xy[t.name] = {t.x + (known ? 0.0 : 1.0), t.y - (known ? 0.0 : 1.0)};
        if (i < n.book.stations.size()) v0[t.name] = t.v0 * kGon + 0.01;
    }
    ceres::Problem problem;
    for (const auto& v : n.book.visees) {
        double* s = xy.at(v->m_strStation).data();
        double* t = xy.at(v->m_strPoint).data();
        problem.AddResidualBlock(new ceres::AutoDiffCostFunction<Distance, 1, 2, 2>(new Distance{v->m_dDh}),
                                 nullptr, s, t);
        problem.AddResidualBlock(
            new ceres::AutoDiffCostFunction<Direction, 1, 2, 2, 1>(new Direction{v->m_dAz, v->m_dDh}),
            nullptr, s, t, &v0.at(v->m_strStation));
    }
    for (const auto& s : n.book.stations)
        if (s->m_nFlags & CStationVavo::kKnownXY)
            problem.SetParameterBlockConstant(xy.at(s->m_strNumSt).data());
    ceres::Solver::Options options;
    options.linear_solver_type = ceres::SPARSE_NORMAL_CHOLESKY;
    options.sparse_linear_algebra_library_type = library;
    options.use_postordering = true; // as the batch orders its factorisation
    options.max_num_iterations = 100;
    options.logging_type = ceres::SILENT;
    if (firstRadius > 0) options.initial_trust_region_radius = firstRadius;
    ceres::Solver::Summary summary;
    const double cpuStart = ProcessSeconds();
    const auto start = std::chrono::steady_clock::now();
    ceres::Solve(options, &problem, &summary);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (cpu) *cpu = ProcessSeconds() - cpuStart;
    if (iterations) *iterations = static_cast<int>(summary.iterations.size());
    return xy;
}

// The batch's own residuals written straight into a sparse Ceres problem,
// with the batch's solver and its options (Eigen's factorisation on one
// thread, ordering the unknowns itself): corrections (x, y) of every
// vertex, held where the vertex is known, and a correction of every
// station's orientation, about approximate values that are the truth moved
// by a metre; the distance as a length, the direction as the transverse
// offset that the tangent of its turn gives. The time is the building of
// the problem and the solve, by name lookups made once.
struct SameDistance {
    double xs, ys, xt, yt, d;
    template <typename T> bool operator()(const T* ds, const T* dt, T* r) const {
        const T ex = (xt + dt[0]) - (xs + ds[0]);
        const T ey = (yt + dt[1]) - (ys + ds[1]);
        r[0] = ceres::sqrt(ex * ex + ey * ey) - d;
        return true;
    }
};
struct SameDirection {
    SameDirection(double xs, double ys, double xt, double yt, double v0Gon, double azGon) {
        dx = xt - xs;
        dy = yt - ys;
        d0 = std::sqrt(dx * dx + dy * dy);
        double o = v0Gon + azGon;
        NormalizeGrades(o);
        double g = ComputeGisement(xs, ys, xt, yt);
        if (o - g > 200) g += 400;
        if (o - g < -200) g -= 400;
        turn = (g - o) * kGon;
    }
    template <typename T> bool operator()(const T* ds, const T* dt, const T* dv0, T* r) const {
        const T a = dt[0] - ds[0];
        const T b = dt[1] - ds[1];
        r[0] = d0 * ((b * dx - a * dy) / (d0 * d0 + a * dx + b * dy) - ceres::tan(turn - dv0[0]));
        return true;
    }
    double dx, dy, d0, turn;
};

struct SameVertex {
    double x, y, v0Gon;
    bool known;
    std::array<double, 2> correction{0.0, 0.0};
    double v0Correction = 0.0;
};

// The vertices solved, by name: the approximate values plus their corrections.
std::map<std::string, std::array<double, 2>> PlainSameSolve(const Network& n, double& seconds, double& cpu,
                                                            int* iterations = nullptr) {
    const double cpuStart = ProcessSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::unordered_map<std::string_view, std::size_t> byName;
    std::vector<SameVertex> vertices(n.truth.size());
    byName.reserve(n.truth.size());
    for (std::size_t i = 0; i < n.truth.size(); ++i) {
        const GridTruth& t = n.truth[i];
        const bool known =
            i < n.book.stations.size() && (n.book.stations[i]->m_nFlags & CStationVavo::kKnownXY);
        vertices[i] = {t.x + (known ? 0.0 : 1.0), t.y - (known ? 0.0 : 1.0), t.v0 + 0.01 / kGon, known};
        byName.emplace(t.name, i);
    }
    ceres::Problem problem;
    for (const auto& v : n.book.visees) {
        SameVertex& s = vertices[byName.at(v->m_strStation)];
        SameVertex& t = vertices[byName.at(v->m_strPoint)];
        if (s.known && t.known) continue;
        problem.AddResidualBlock(new ceres::AutoDiffCostFunction<SameDistance, 1, 2, 2>(
                                     new SameDistance{s.x, s.y, t.x, t.y, v->m_dDh}),
                                 nullptr, s.correction.data(), t.correction.data());
        problem.AddResidualBlock(new ceres::AutoDiffCostFunction<SameDirection, 1, 2, 2, 1>(
                                     new SameDirection(s.x, s.y, t.x, t.y, s.v0Gon, v->m_dAz)),
                                 nullptr, s.correction.data(), t.correction.data(), &s.v0Correction);
    }
    for (SameVertex& v : vertices)
        if (v.known && problem.HasParameterBlock(v.correction.data()))
            problem.SetParameterBlockConstant(v.correction.data());
    ceres::Solver::Options options;
    options.trust_region_strategy_type = ceres::LEVENBERG_MARQUARDT;
    options.linear_solver_type = ceres::SPARSE_NORMAL_CHOLESKY;
    options.sparse_linear_algebra_library_type = ceres::EIGEN_SPARSE;
    options.use_postordering = true;
    options.num_threads = 1;
    options.max_num_iterations = 100;
    options.logging_type = ceres::SILENT;
    ceres::Solver::Summary summary;
    ceres::Solve(options, &problem, &summary);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu = ProcessSeconds() - cpuStart;
    if (iterations) *iterations = static_cast<int>(summary.iterations.size());
    std::map<std::string, std::array<double, 2>> xy;
    for (std::size_t i = 0; i < n.truth.size(); ++i)
        xy[n.truth[i].name] = {vertices[i].x + vertices[i].correction[0],
                               vertices[i].y + vertices[i].correction[1]};
    return xy;
}

// The batch in plan beside the plain solves in the same run, at a grid side
// (20: 2,000 vertices, 45: 10,125, 100: 50,000), and the largest coordinate difference
// between each and the batch. The batch's time is the whole record's (the
// list, the approximate values, the report); the plain solve of its own
// residuals (plain_same) counts the building of its problem and the solve;
// the textbook one the solve alone, with the factorisation the batch uses
// (Eigen's) and with Ceres' default one (SuiteSparse's, whose OpenMP threads
// spin while they wait), and once more with the batch's wide first radius,
// which tells what the batch gains by that option from what it gains by the
// rest of its work. The processor times count every thread.
void BM_LotBesidePlainCeres(benchmark::State& state) {
    auto n = Make(static_cast<int>(state.range(0)));
    double lot = 0, plain = 0, suite = 0, lotCpu = 0, plainCpu = 0, suiteCpu = 0, largest = 0;
    double plainSame = 0, sameCpu = 0, largestSame = 0, wide = 0;
    int sameIterations = 0, plainIterations = 0, wideIterations = 0;
    for (auto _ : state) {
        lot = RunLot(*n, CCalculVavo::kPasDePointsDeDetail, -1, &lotCpu);
        if (lot < 0) state.SkipWithError("the batch failed");
        const auto same = PlainSameSolve(*n, plainSame, sameCpu, &sameIterations);
        const auto solved = PlainSolve(*n, plain, &plainCpu, ceres::EIGEN_SPARSE, 0.0, &plainIterations);
        PlainSolve(*n, suite, &suiteCpu, ceres::SUITE_SPARSE);
        PlainSolve(*n, wide, nullptr, ceres::EIGEN_SPARSE, 1e8, &wideIterations);
        largest = largestSame = 0;
        for (const auto& s : n->book.stations) {
            const auto& p = solved.at(s->m_strNumSt);
            largest = std::max({largest, std::fabs(p[0] - s->m_dXst), std::fabs(p[1] - s->m_dYst)});
            const auto& q = same.at(s->m_strNumSt);
            largestSame = std::max({largestSame, std::fabs(q[0] - s->m_dXst), std::fabs(q[1] - s->m_dYst)});
        }
    }
    state.counters["lot_s"] = lot;
    state.counters["plain_ceres_s"] = plain;
    state.counters["lot_over_plain"] = plain > 0 ? lot / plain : 0.0;
    state.counters["plain_same_s"] = plainSame;
    state.counters["lot_over_plain_same"] = plainSame > 0 ? lot / plainSame : 0.0;
    state.counters["plain_same_cpu_s"] = sameCpu;
    state.counters["lot_over_plain_same_cpu"] = sameCpu > 0 ? lotCpu / sameCpu : 0.0;
    state.counters["plain_same_iterations"] = sameIterations;
    state.counters["largest_same_mm"] = largestSame * 1000.0;
    state.counters["plain_same_us_per_vertex"] = plainSame * 1e6 / static_cast<double>(n->truth.size());
    // What the batch adds to the solve of its own residuals, a vertex: the
    // part that is ours, which grows as the network does, not as its
    // factorisation does.
    state.counters["lot_over_solve_us_per_vertex"] =
        (lot - plainSame) * 1e6 / static_cast<double>(n->truth.size());
    state.counters["plain_suitesparse_s"] = suite;
    state.counters["plain_iterations"] = plainIterations;
    state.counters["plain_wide_radius_s"] = wide;
    state.counters["plain_wide_radius_iterations"] = wideIterations;
    state.counters["lot_over_plain_wide_radius"] = wide > 0 ? lot / wide : 0.0;
    state.counters["lot_cpu_s"] = lotCpu;
    state.counters["plain_ceres_cpu_s"] = plainCpu;
    state.counters["plain_suitesparse_cpu_s"] = suiteCpu;
    state.counters["lot_us_per_vertex"] = lot * 1e6 / static_cast<double>(n->truth.size());
    state.counters["largest_mm"] = largest * 1000.0;
    state.counters["vertices"] = static_cast<double>(n->truth.size());
}
BENCHMARK(BM_LotBesidePlainCeres)->Arg(20)->Arg(45)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// The batch forced dense or sparse at a grid side (stations per row, five
// vertices per station).
void BM_LotBySize(benchmark::State& state) {
    auto n = Make(static_cast<int>(state.range(0)));
    double seconds = 0;
    for (auto _ : state) {
        seconds = RunLot(*n, CCalculVavo::kPasDePointsDeDetail, static_cast<int>(state.range(1)));
        if (seconds < 0) state.SkipWithError("the batch failed");
    }
    state.counters["vertices"] = static_cast<double>(n->truth.size());
    state.counters["sparse"] = static_cast<double>(state.range(1));
}
BENCHMARK(BM_LotBySize)
    ->ArgsProduct({{2, 3, 4, 5, 6, 8, 10}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Every vertex of the batch, plane and heights, solved by the record's
// passes with the given factorisations (-1 by size, 0 dense, 1 sparse): X,
// Y, V0 (stations only) and Z by name; the time of the passes.
std::map<std::string, std::array<double, 4>> SolveVertices(Network& n, int sparse, double& seconds) {
    for (const auto& s : n.book.stations) {
        if (!(s->m_nFlags & CStationVavo::kKnownXY)) s->m_dXst = s->m_dYst = s->m_dZst = s->m_dV0 = 0.0;
        s->m_nFlags &= CStationVavo::kKnownXY | CStationVavo::kKnownZ;
    }
    n.book.report.clear();
    n.book.calculs.clear();
    CCalculVavo& c =
        n.book.Calcul(11, n.formula, CCalculVavo::kPasDePointsDeDetail | CCalculVavo::kAltimetrie);
    c.GetPolygonale().m_nSparse = sparse;
    std::map<std::string, std::array<double, 4>> out;
    std::vector<CStationVavo*> stations;
    const auto start = std::chrono::steady_clock::now();
    const bool done = c.PrepareLot() == 1 && c.CalculLot(stations, 0) == 1 && c.CalculLotZ(stations, 0) == 1;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (done)
        for (const auto& v : c.GetPolygonale().m_sommets)
            out[v->m_strNumSt] = {v->m_dXst, v->m_dYst, v->m_pStation ? v->m_dV0 : 0.0, v->m_dZst};
    c.ClearWork();
    return out;
}

// A grid of the given side solved dense, as the batch solves networks below
// its size threshold, beside the sparse path: the largest differences over
// every vertex. At side 20 (2,000 vertices) the dense solve takes about ten
// minutes.
void BM_LotDenseAgainstSparse(benchmark::State& state) {
    auto n = Make(static_cast<int>(state.range(0)));
    double sparse = 0, dense = 0, xy = 0, v0 = 0, z = 0, truthXY = 0, truthZ = 0;
    for (auto _ : state) {
        const auto bySparse = SolveVertices(*n, 1, sparse);
        const auto byDense = SolveVertices(*n, 0, dense);
        if (bySparse.size() != n->truth.size() || byDense.size() != bySparse.size()) {
            state.SkipWithError("a solve failed");
            break;
        }
        for (const auto& [name, s] : bySparse) {
            const auto& d = byDense.at(name);
            double turn = std::fmod(std::fabs(s[2] - d[2]), 400.0);
            turn = std::min(turn, 400.0 - turn);
            xy = std::max({xy, std::fabs(s[0] - d[0]), std::fabs(s[1] - d[1])});
            v0 = std::max(v0, turn);
            z = std::max(z, std::fabs(s[3] - d[3]));
        }
        // How far the noise leaves the solution from the truth: a solve
        // that did not run would leave metres.
        for (const GridTruth& t : n->truth) {
            const auto& s = bySparse.at(t.name);
            truthXY = std::max({truthXY, std::fabs(s[0] - t.x), std::fabs(s[1] - t.y)});
            truthZ = std::max(truthZ, std::fabs(s[3] - t.z));
        }
    }
    state.counters["truth_xy_mm"] = truthXY * 1000.0;
    state.counters["truth_z_mm"] = truthZ * 1000.0;
    state.counters["sparse_s"] = sparse;
    state.counters["dense_s"] = dense;
    state.counters["largest_xy_mm"] = xy * 1000.0;
    state.counters["largest_v0_mgon"] = v0 * 1000.0;
    state.counters["largest_z_mm"] = z * 1000.0;
    state.counters["vertices"] = static_cast<double>(n->truth.size());
}
BENCHMARK(BM_LotDenseAgainstSparse)->Arg(6)->Arg(20)->Unit(benchmark::kSecond)->Iterations(1);

// The whole record of 2,000 vertices with heights.
void BM_Lot2000WithHeights(benchmark::State& state) {
    auto n = Make(20);
    double seconds = 0;
    for (auto _ : state) {
        seconds = RunLot(*n, CCalculVavo::kPasDePointsDeDetail | CCalculVavo::kAltimetrie, -1);
        if (seconds < 0) state.SkipWithError("the batch failed");
    }
    state.counters["run_s"] = seconds;
}
BENCHMARK(BM_Lot2000WithHeights)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
