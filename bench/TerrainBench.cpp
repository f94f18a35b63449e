// Terrain models at survey scale: 100,000 and 1,000,000 points of a smooth synthetic
// terrain in the Lambert-93 range. The Delaunay library timed alone on the
// points (the peer), then our Delaunay step on the same points, the whole
// triangulation of a polyline (duplicates, faces), 1 m contour lines, and
// cut and fill against a level. The peak resident memory of the process is
// given as a counter after each.
#include "surfaces/entities/XPolyline.h"
#include "surfaces/terrain/Delaunay.h"
#include "surfaces/terrain/XContours.h"
#include "surfaces/terrain/XMeshCubature.h"
#include "surfaces/terrain/XSurfaceMesh.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct Terrain {
    std::vector<std::array<double, 3>> points;
    explicit Terrain(int kPoints) {
        std::mt19937_64 random(2026);
        std::uniform_real_distribution<double> x(652000, 653000), y(6862000, 6863000);
        points.reserve(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            const double px = x(random), py = y(random);
            points.push_back(
                {px, py, 80 + 15 * std::sin(px / 170) * std::cos(py / 230) + 0.004 * (px - 652000)});
        }
    }
};

// The same site at 100,000 and at 1,000,000 points: the growth of each step.
const Terrain& Points(int n) {
    static std::map<int, std::unique_ptr<Terrain>> terrains;
    auto& t = terrains[n];
    if (!t) t = std::make_unique<Terrain>(n);
    return *t;
}

std::vector<std::array<double, 2>> Plan(int n) {
    std::vector<std::array<double, 2>> plan;
    plan.reserve(static_cast<std::size_t>(n));
    for (const auto& p : Points(n).points)
        plan.push_back({p[0], p[1]});
    return plan;
}

std::unique_ptr<XPolyline> Polyline(int n) {
    auto p = std::make_unique<XPolyline>();
    for (const auto& q : Points(n).points)
        p->AddVertex(std::make_unique<XVertex>(q[0], q[1], q[2]));
    return p;
}

double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024;
    return 0;
}

void Library(benchmark::State& state) {
    using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
    using Vb = CGAL::Triangulation_vertex_base_with_info_2<std::uint32_t, Kernel>;
    using Tds = CGAL::Triangulation_data_structure_2<Vb>;
    using Triangulation = CGAL::Delaunay_triangulation_2<Kernel, Tds>;
    const auto plan = Plan(static_cast<int>(state.range(0)));
    std::size_t faces = 0;
    for (auto _ : state) {
        // From the same coordinates as our step: the points with their positions.
        std::vector<std::pair<Kernel::Point_2, std::uint32_t>> input;
        input.reserve(plan.size());
        for (std::uint32_t i = 0; i < plan.size(); ++i)
            input.emplace_back(Kernel::Point_2(plan[i][0], plan[i][1]), i);
        Triangulation t(input.begin(), input.end());
        faces = t.number_of_faces();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = static_cast<double>(faces);
    state.counters["peak_MB"] = PeakMegabytes();
}

void DelaunayStep(benchmark::State& state) {
    const auto plan = Plan(static_cast<int>(state.range(0)));
    std::size_t faces = 0;
    for (auto _ : state) {
        faces = DelaunayTriangles(plan).size();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = static_cast<double>(faces);
    state.counters["peak_MB"] = PeakMegabytes();
}

// A digest of everything the triangulation leaves: each face's corners in
// order with its box, circle and edge flags, then the surface's box and its
// vertices' flags. Equal digests before and after a change of the step say
// that no triangle moved.
std::uint32_t MeshDigest(const XPolyline& p) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            h = (h ^ bytes[i]) * 1099511628211ull;
    };
    auto box = [&](const XEntityExtents& e) {
        const double b[6] = {e.xmin, e.ymin, e.xmax, e.ymax, e.zmax, e.zmin};
        mix(b, sizeof b);
    };
    for (const auto& f : p.GetFaceList()) {
        for (int k = 0; k < 3; ++k) {
            const double c[3] = {f->m_p[k]->m_x, f->m_p[k]->m_y, f->m_p[k]->m_z};
            mix(c, sizeof c);
        }
        box(f->GetExtents());
        mix(f->m_circumCentre, sizeof f->m_circumCentre);
        mix(&f->m_circumRadius, sizeof f->m_circumRadius);
        mix(&f->m_edgeFlags, sizeof f->m_edgeFlags);
    }
    box(p.GetExtents());
    for (const auto& v : p.GetVertexList())
        mix(&v->m_flags, sizeof v->m_flags);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

void TriangulateWhole(benchmark::State& state) {
    std::size_t faces = 0;
    std::uint32_t digest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto p = Polyline(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        Triangulate(*p);
        faces = p->GetFaceList().size();
        state.PauseTiming();
        digest = MeshDigest(*p);
        p.reset();
        state.ResumeTiming();
    }
    state.counters["faces"] = static_cast<double>(faces);
    state.counters["mesh_digest"] = static_cast<double>(digest);
    state.counters["peak_MB"] = PeakMegabytes();
}

XPolyline& Surface(int n) {
    static std::map<int, std::unique_ptr<XPolyline>> surfaces;
    auto& surface = surfaces[n];
    if (!surface) {
        surface = Polyline(n);
        Triangulate(*surface);
    }
    return *surface;
}

void Contours(benchmark::State& state) {
    XPolyline& surface = Surface(static_cast<int>(state.range(0)));
    std::size_t lines = 0, vertices = 0;
    std::uint64_t h = 0;
    for (auto _ : state) {
        lines = vertices = 0;
        h = 1469598103934665603ull;
        CreateContours(surface, 1.0, nullptr, 1, 15, [&](std::unique_ptr<XPolyline> p) {
            ++lines;
            vertices += p->GetVertexList().size();
            // Every vertex of every line, in the order they come: equal
            // digests say that no contour moved.
            for (const auto& v : p->GetVertexList()) {
                const double c[3] = {v->m_x, v->m_y, v->m_z};
                const auto* bytes = reinterpret_cast<const unsigned char*>(c);
                for (std::size_t i = 0; i < sizeof c; ++i)
                    h = (h ^ bytes[i]) * 1099511628211ull;
            }
        });
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["contour_digest"] = static_cast<double>(static_cast<std::uint32_t>(h ^ (h >> 32)));
    state.counters["peak_MB"] = PeakMegabytes();
}

void CutAndFill(benchmark::State& state) {
    XPolyline& surface = Surface(static_cast<int>(state.range(0)));
    double e[6] = {0, 0, 0, 0, 0, 0};
    GetMeshExtents(surface, e);
    XPolyline level;
    const double box[4] = {e[0], e[1], e[2], e[3]};
    MakeHorizontalPlane(level, box, 85);
    double cut = 0, fill = 0;
    for (auto _ : state) {
        double a, b, c, d;
        ComputeCubature(surface, level, cut, fill, a, b, c, d);
    }
    state.counters["cut_m3"] = cut;
    state.counters["fill_m3"] = fill;
    state.counters["peak_MB"] = PeakMegabytes();
}

} // namespace

BENCHMARK(Library)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(100000)->Arg(1000000);
BENCHMARK(DelaunayStep)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(100000)->Arg(1000000);
BENCHMARK(TriangulateWhole)->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(100000)->Arg(1000000);
BENCHMARK(Contours)->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(100000)->Arg(1000000);
BENCHMARK(CutAndFill)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(1000000);
