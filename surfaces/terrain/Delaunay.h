// The plan Delaunay triangulation behind the surface models.
//
// The triangulation library stays inside Delaunay.cpp: its headers are heavy,
// so the rest of the program sees only index triples. The predicates are
// exact, so nearly collinear or cocircular points never break the result.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The triangles of the points as triples of their positions in the input,
// anticlockwise, in the library's face order. Empty when the points span no
// area (fewer than three, or all on one line). The points must be finite and
// pairwise distinct.
std::vector<std::array<std::uint32_t, 3>> DelaunayTriangles(const std::vector<std::array<double, 2>>& points);
// The same triangles in the same order, their corners numbered along the
// order in which the points were inserted (near points near each other),
// order holding each number's position in the input: a caller that reads
// the corners of a large set then reads memory mostly in order.
std::vector<std::array<std::uint32_t, 3>> DelaunayTriangles(const std::vector<std::array<double, 2>>& points,
                                                            std::vector<std::uint32_t>& order);
