// The parallel of a line growing vertex by vertex, followed by a track that
// keeps what the new span cannot change, against the parallel built whole
// at every vertex: the same vertices, value for value.
#include "surfaces/entities/XParallelTrack.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One line to grow and the offset settings to follow it with; both ways of building the parallel
// get the same settings.
struct Growth {
    const char* name;
    int vertices;
    // The vertex n's place, and the bulge its arc to the next takes once that one is there.
    std::function<void(int, double&, double&, double&)> at;
    const char* offset;
    const char* height;
    int side;
};

// Flattens a polyline into rows of numbers that gtest can compare and print. A null polyline gives
// no rows, so it equals one without vertices.
std::vector<std::vector<double>> Values(const XPolyline* p) {
    std::vector<std::vector<double>> out;
    if (p)
        for (const auto& v : p->GetVertexList())
            out.push_back({v->m_x, v->m_y, v->m_z, v->m_bulge, v->m_radius, v->m_arcCentre[0],
                           v->m_arcCentre[1], double(v->m_paramCount)});
    return out;
}

class ParallelTrackTest : public ::testing::TestWithParam<Growth> {};

// Two identical lines grow together. One is offset afresh at each vertex, the other through a
// single track kept for the whole loop, so state carried over from earlier builds is put to the
// test at each step.
TEST_P(ParallelTrackTest, EachBuildIsTheWholeParallel) {
    const Growth& g = GetParam();
    XPolyline whole, followed;
    XParallelTrack track;
    int resumed = 0;
    for (int n = 0; n < g.vertices; ++n) {
        double x = 0, y = 0, bulge = 0;
        g.at(n, x, y, bulge);
        for (XPolyline* line : {&whole, &followed}) {
            // The height climbs in steps of 0.1 per whole unit of x: x = 2.5 gives z = 0.2.
            auto v = std::make_unique<XVertex>(x, y, 0.1 * std::floor(x));
            v->m_params[0] = n, v->m_paramCount = 1;
            // The arc to the new vertex is set on the one before.
            if (XVertex* last = line->LastVertex()) {
                // The previous vertex is computed again only for its bulge; px and py are dropped.
                // The newest vertex therefore has no bulge set until its successor arrives.
                double px = 0, py = 0, b = 0;
                g.at(n - 1, px, py, b);
                last->m_bulge = b;
            }
            line->AddVertex(std::move(v));
            line->UpdateExtents();
        }
        double firstWhole = 0, firstFollowed = 0;
        std::unique_ptr<XPolyline> expected =
            whole.OffsetByFormula(g.offset, g.height, firstWhole, M_PI / 2, M_PI / 3, g.side);
        const XPolyline* got =
            track.Build(followed, g.offset, g.height, firstFollowed, M_PI / 2, M_PI / 3, g.side);
        // Doubles are compared exactly, with no tolerance, and the test stops at the first vertex
        // where the two differ.
        ASSERT_EQ(Values(got), Values(expected.get())) << g.name << ", vertex " << n;
        ASSERT_EQ(firstFollowed, firstWhole);
        // The source lines must match too, so Build may not leave the followed line different from
        // what OffsetByFormula leaves.
        ASSERT_EQ(Values(&followed), Values(&whole)) << g.name << ", vertex " << n;
        if (track.Stable() > 0) {
            ++resumed;
            // What stayed is what the last result began with.
            ASSERT_TRUE(track.Replaced());
        }
    }
    // Equal results alone would also pass if the track rebuilt everything each time. More than
    // half the builds must keep something: at least 31 of 60 for the zigzag.
    EXPECT_GT(resumed * 2, g.vertices) << g.name;
}

INSTANTIATE_TEST_SUITE_P(Lines, ParallelTrackTest,
                         ::testing::Values(Growth{"zigzag_with_arcs", 60,
                                                  [](int n, double& x, double& y, double& b) {
                                                      x = 2.0 * n, y = (n % 2) * 3.0,
                                                      b = n % 3 == 0 ? 0.3 : 0;
                                                  },
                                                  "2.5", "0.5", 1},
                                           Growth{"inner_side_of_a_spiral", 70,
                                                  [](int n, double& x, double& y, double& b) {
                                                      const double a = n * 0.35, r = 6 + 0.08 * n;
                                                      // A turn takes about 18 vertices (2π / 0.35) and
                                                      // widens the radius by about 1.44, less than the
                                                      // offset of 3, so the parallel reaches across
                                                      // neighbouring turns.
                                                      x = r * std::cos(a), y = r * std::sin(a),
                                                      b = n % 5 == 2 ? -0.2 : 0;
                                                  },
                                                  "3", "", 1},
                                           Growth{"back_at_a_slant", 80,
                                                  [](int n, double& x, double& y, double& b) {
                                                      // The line runs out to (40, 0) and comes back rising
                                                      // 0.25 per vertex. Until n = 56, at (24, 4), the way
                                                      // back is closer to the way out than the offset of
                                                      // 4, so late vertices can affect early spans.
                                                      if (n < 40)
                                                          x = n, y = 0;
                                                      else
                                                          x = 80 - n, y = 0.25 * (n - 40);
                                                      b = 0;
                                                  },
                                                  "4", "", 1},
                                           Growth{"right_side_with_a_repeated_vertex", 40,
                                                  [](int n, double& x, double& y, double& b) {
                                                      // Vertex 21 falls exactly on vertex 20, since y is
                                                      // computed from the x just assigned; this gives a
                                                      // span of zero length. The next vertex is at x = 22.
                                                      x = n == 21 ? 20 : n, y = std::sin(x / 4.0), b = 0;
                                                  },
                                                  "-1.5!2", "-0.25", -1}),
                         [](const ::testing::TestParamInfo<Growth>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST(ParallelTrack, PlainFormulasOnly) {
    // Plain means numbers alone: empty, signed, decimal, two joined by "!", or with spaces around.
    for (const char* plain : {"", "2", "-1.5", "0.5!0.25", " 3 "})
        EXPECT_TRUE(XParallelTrack::IsPlainFormula(plain));
    // A "$" reference, an operator, a word or even brackets around a single number make a formula
    // not plain.
    for (const char* other : {"$1", "2*E", "LARG", "(1)"})
        EXPECT_FALSE(XParallelTrack::IsPlainFormula(other));
}

} // namespace
