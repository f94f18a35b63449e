// The mitre points and chainage base points of axis stake-out against
// shapely's mitred parallel offsets and interpolation, on random polylines.
#include "fieldwork/CibleImplantation.h"

#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

namespace {

struct Peer {
    std::vector<std::array<double, 2>> right, left, interpolated;
};

std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        if (pclose(pipe) != 0) out.clear();
    }
    return out;
}

std::vector<std::array<double, 2>> ReadPoints(std::istringstream& line) {
    std::size_t n = 0;
    line >> n;
    std::vector<std::array<double, 2>> points(n);
    for (auto& p : points)
        line >> p[0] >> p[1];
    return points;
}

std::unique_ptr<XPolyline> RandomAxis(std::mt19937& random, int vertices) {
    std::uniform_real_distribution<double> length(3, 10), turn(5, 60);
    std::bernoulli_distribution left(0.5);
    auto p = std::make_unique<XPolyline>();
    double x = 500, y = 300, heading = std::uniform_real_distribution<double>(0, 2 * M_PI)(random);
    for (int i = 0; i < vertices; ++i) {
        p->AddVertex(std::make_unique<XVertex>(x, y, 0));
        const double d = length(random);
        x += d * std::cos(heading), y += d * std::sin(heading);
        heading += (left(random) ? 1 : -1) * turn(random) * M_PI / 180;
    }
    return p;
}

// Every target met stepping with "&Suivant" from the origin to the end.
template <class F> void Walk(CibleImplantation& r, F&& visit) {
    const double end = r.m_dPK0 + r.Axe()->Length();
    r.SetSegment(0);
    r.m_dPK = r.m_dPK0;
    r.m_bSommet = 0;
    UpdateCibleImplantation(r);
    visit();
    for (int guard = 0; guard < 10000; ++guard) {
        if (r.m_dPK >= end - 1e-9 && r.Segment() + 1 == r.Axe()->SegmentCount()) break;
        ImplantationPKSuivant(r);
        visit();
    }
}

TEST(ImplantationPeerTest, MitrePointsAndBasePointsAreShapelysOffsetsAndInterpolation) {
    if (RunCommand("/usr/bin/python3 -c 'import shapely' 2>/dev/null && echo ok") != "ok\n")
        GTEST_SKIP() << "python3-shapely n'est pas installé (tools/install-deps l'installe)";
    std::mt19937 random(52);
    kst::test::TempDir dir;
    const auto input = dir.Path() / "axes.txt";
    std::vector<std::unique_ptr<XPolyline>> axes;
    std::vector<std::vector<std::array<double, 3>>> mitres[2];
    std::vector<std::vector<std::array<double, 3>>> bases; // pk, x, y
    {
        std::ofstream out(input);
        out.precision(17);
        for (int k = 0; k < 20; ++k) {
            auto axis = RandomAxis(random, 6 + k % 9);
            out << "L " << axis->GetVertexList().size();
            for (const auto& v : axis->GetVertexList())
                out << ' ' << v->m_x << ' ' << v->m_y;
            out << '\n';
            CibleImplantation& r = *CibleImplantation::GetOrCreate(axis.get());
            r.m_dPK0 = 100;
            r.m_dDeport = 2;
            for (int side = 0; side < 2; ++side) {
                r.m_nMode = side ? CibleImplantation::kPKGauche : CibleImplantation::kPKDroite;
                r.m_dPas = 0;
                std::vector<std::array<double, 3>> found;
                Walk(r, [&] {
                    if (r.m_bSommet) found.push_back({r.m_ptCible[0], r.m_ptCible[1], 0});
                });
                mitres[side].push_back(found);
            }
            r.m_nMode = CibleImplantation::kPKDroite;
            r.m_dPas = 20;
            std::vector<std::array<double, 3>> visited;
            Walk(r, [&] { visited.push_back({r.m_dPK, r.m_ptBase[0], r.m_ptBase[1]}); });
            out << "Q " << visited.size();
            for (const auto& v : visited)
                out << ' ' << v[0] - r.m_dPK0;
            out << '\n';
            bases.push_back(visited);
            axes.push_back(std::move(axis));
        }
    }
    const std::string answer = RunCommand("/usr/bin/python3 " KST_SHAPELY_SCRIPT " " + input.string());
    ASSERT_FALSE(answer.empty());
    std::istringstream lines(answer);
    std::string text;
    std::vector<Peer> peers;
    while (std::getline(lines, text)) {
        std::istringstream line(text);
        std::string tag;
        line >> tag;
        if (tag == "R")
            peers.emplace_back().right = ReadPoints(line);
        else if (tag == "G")
            peers.back().left = ReadPoints(line);
        else if (tag == "I")
            peers.back().interpolated = ReadPoints(line);
    }
    ASSERT_EQ(peers.size(), axes.size());
    std::size_t checked = 0;
    for (std::size_t k = 0; k < axes.size(); ++k) {
        SCOPED_TRACE(k);
        const std::size_t inner = axes[k]->GetVertexList().size() - 2;
        const std::vector<std::array<double, 2>>* sides[2] = {&peers[k].right, &peers[k].left};
        for (int side = 0; side < 2; ++side) {
            ASSERT_EQ(mitres[side][k].size(), inner);
            ASSERT_EQ(sides[side]->size(), inner);
            for (std::size_t i = 0; i < inner; ++i) {
                EXPECT_NEAR(mitres[side][k][i][0], (*sides[side])[i][0], 1e-9);
                EXPECT_NEAR(mitres[side][k][i][1], (*sides[side])[i][1], 1e-9);
                ++checked;
            }
        }
        ASSERT_EQ(peers[k].interpolated.size(), bases[k].size());
        for (std::size_t i = 0; i < bases[k].size(); ++i) {
            EXPECT_NEAR(bases[k][i][1], peers[k].interpolated[i][0], 1e-9);
            EXPECT_NEAR(bases[k][i][2], peers[k].interpolated[i][1], 1e-9);
            ++checked;
        }
    }
    EXPECT_GT(checked, 400u);
}

} // namespace
