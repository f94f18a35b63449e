#include "surfaces/terrain/Delaunay.h"

#include "platform/system/HeapRoom.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>

#include <utility>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<std::uint32_t, Kernel>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase>;
using Triangulation = CGAL::Delaunay_triangulation_2<Kernel, DataStructure>;

// The library's vertices and faces take some 150 bytes a point, asked of
// the heap as the triangulation grows: past this many points, room for the
// next of them is made ahead every this many points, its pages made on
// threads of their own (platform/system/HeapRoom.h), rather than by this
// thread at a fault each. No larger: the room left over and the step's
// memory, freed together at the end, must stay below what the heap keeps,
// or the heap gives it all back and what comes next finds fresh pages.
constexpr std::uint32_t kRoomEvery = 200000;
constexpr std::size_t kRoom = 64u << 20;

} // namespace

std::vector<std::array<std::uint32_t, 3>> DelaunayTriangles(const std::vector<std::array<double, 2>>& points,
                                                            std::vector<std::uint32_t>& order) {
    std::vector<std::array<std::uint32_t, 3>> triangles;
    order.clear();
    if (points.size() < 3) return triangles;
    std::vector<std::pair<Kernel::Point_2, std::uint32_t>> input;
    input.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        input.emplace_back(Kernel::Point_2(points[i][0], points[i][1]), static_cast<std::uint32_t>(i));
    // One range, sorted along a space-filling curve by the library, then
    // inserted in that order, each point from the face of the one before.
    // This is what the library's own range insertion does, but it sorts an
    // array of positions that reach the points indirectly, after copying
    // them apart from their positions; sorting the pairs themselves reads
    // memory in order and is markedly faster. Each vertex keeps its
    // number along the curve, so no corner is ever searched for. The points
    // are distinct, so every insertion makes a vertex.
    using Entry = std::pair<Kernel::Point_2, std::uint32_t>;
    using SortTraits = CGAL::Spatial_sort_traits_adapter_2<Kernel, CGAL::First_of_pair_property_map<Entry>>;
    CGAL::spatial_sort(input.begin(), input.end(), SortTraits());
    order.resize(input.size());
    Triangulation triangulation;
    Triangulation::Face_handle hint;
    for (std::uint32_t at = 0; at < input.size(); ++at) {
        if (at > 0 && at % kRoomEvery == 0) platform::PrepareHeapRoom(kRoom);
        const Entry& entry = input[at];
        order[at] = entry.second;
        const Triangulation::Vertex_handle v = triangulation.insert(entry.first, hint);
        if (v == Triangulation::Vertex_handle()) continue;
        v->info() = at;
        hint = v->face();
    }
    if (triangulation.dimension() < 2) return triangles;
    triangles.reserve(triangulation.number_of_faces());
    for (auto face = triangulation.finite_faces_begin(); face != triangulation.finite_faces_end(); ++face)
        triangles.push_back({face->vertex(0)->info(), face->vertex(1)->info(), face->vertex(2)->info()});
    return triangles;
}

std::vector<std::array<std::uint32_t, 3>>
DelaunayTriangles(const std::vector<std::array<double, 2>>& points) {
    std::vector<std::uint32_t> order;
    auto triangles = DelaunayTriangles(points, order);
    for (auto& t : triangles)
        for (std::uint32_t& k : t)
            k = order[k];
    return triangles;
}
