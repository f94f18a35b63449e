// The zoom tool's surfaces against python3-shapely, and its area texts and
// link dimensions written to DXF and read back by ezdxf.
#include "tools/CZoomTool.h"

#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "entities/XInsert.h"
#include "entities/XText.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DxfWriter.h"
#include "tests/common/PeerCommand.h"
#include "tests/platform/DrawingTestSupport.h"
#include "tests/tools/ToolFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace kst::test {
namespace {

// Checks the zoom tool's areas, texts and link dimensions against independent Python libraries run
// as separate processes, skipping a test when its library is not installed. For the areas, random
// polygons go to shapely through a text file and the same corners are given to the tool, whose
// result is caught by a hook in place of the surface dialog. For the drawing, texts and arrows are
// made in the document, written to DXF, read back by ezdxf and compared with the document's own
// entities as sorted rows.
class ZoomPeer : public ToolFixture {
protected:
    ZoomPeer() {
        CZoomTool::RegisterInstance();
        zoom = static_cast<CZoomTool*>(CDrawTool::FindTool(CDrawTool::kZoom));
    }
    // The hook is static and the area test's lambda refers to a local variable, so it must not
    // outlive the test.
    ~ZoomPeer() override { CZoomTool::s_surfaceDialog = {}; }
    CZoomTool* zoom = nullptr;
};

// Star-shaped rings (sorted angles, random radii) are simple; a few are
// far from the origin, as survey coordinates are.
std::vector<std::vector<XCoord>> RandomSimplePolygons(int count) {
    // A fixed seed gives the same rings on every run with the same standard library; the
    // distributions may draw differently in another one.
    std::mt19937 random(20261221);
    std::uniform_int_distribution<int> sides(3, 14);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::vector<XCoord>> out;
    for (int i = 0; i < count; ++i) {
        const int n = sides(random);
        // The angles ascend, since each jitter stays under 0.4 of a step. The widest gap is 1.4
        // steps, which for a triangle is 1.4 * 120 = 168 degrees, still under 180.
        std::vector<double> angles;
        // Jittered by less than half a step: no gap reaches half a turn.
        for (int k = 0; k < n; ++k)
            angles.push_back((k + 0.4 * unit(random)) * 2 * M_PI / n);
        const double cx = (unit(random) - 0.5) * 2000, cy = (unit(random) - 0.5) * 2000;
        const double scale = 0.1 + unit(random) * 100;
        std::vector<XCoord> ring;
        for (double a : angles) {
            // Between 0.2 and 1.2 times the scale, so no corner falls on the centre.
            const double r = scale * (0.2 + unit(random));
            ring.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a), 0.0);
        }
        // Half of them clicked the other way round.
        if (i % 2) std::reverse(ring.begin(), ring.end());
        out.push_back(std::move(ring));
    }
    return out;
}

TEST_F(ZoomPeer, ClickedPolygonAreasEqualShapelys) {
    if (!HasShapely()) GTEST_SKIP() << "python3-shapely is not installed";
    const auto polygons = RandomSimplePolygons(500);
    TempDir dir;
    {
        // The braces close the stream before Python opens the file; without them the last rings
        // could still sit in the buffer.
        std::ofstream out(dir / "rings.txt");
        char buffer[64];
        for (const auto& ring : polygons) {
            for (const XCoord& c : ring) {
                // Seventeen significant digits bring a double back unchanged, so both sides
                // measure the same ring. Two such numbers with their blanks take at most 50
                // characters.
                std::snprintf(buffer, sizeof buffer, "%.17g %.17g ", c.x, c.y);
                out << buffer;
            }
            out << "\n";
        }
    }
    const auto result = RunPython(dir.Path(), R"(import sys
from shapely.geometry import Polygon
for line in open(sys.argv[1]):
    v = [float(t) for t in line.split()]
    p = Polygon(list(zip(v[0::2], v[1::2])))
    print(p.is_valid, repr(p.area))
)",
                                  "'" + (dir / "rings.txt").string() + "'");
    ASSERT_EQ(result.status, 0) << result.output;
    std::istringstream lines(result.output);
    double shown = -1;
    // Answering false refuses the surface, since the test wants just the area that is offered.
    CZoomTool::s_surfaceDialog = [&shown](std::string&, double area, const double[2]) {
        shown = area;
        return false;
    };
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        std::string valid;
        double expected = -1;
        ASSERT_TRUE(lines >> valid >> expected) << i << ": " << result.output.substr(0, 200);
        ASSERT_EQ(valid, "True") << i;
        CDrawTool::SelectTool(CDrawTool::kZoom, CZoomTool::kModeSurface, false, false);
        for (const XCoord& c : polygons[i]) {
            const double p[3] = {c.x, c.y, 0};
            // The world point goes straight to the tool: rings lie up to about a thousand units
            // out, far beyond the 200 by 100 window, and whole pixels would round their corners.
            zoom->OnPoint(p, Device(0, 0), true);
        }
        // Reset after the clicks, so that a command that does not open the dialog fails instead of
        // being judged on an earlier value.
        shown = -1;
        zoom->OnCommand(CZoomTool::kCmdCalculer, 0);
        EXPECT_NEAR(shown, expected, 1e-9) << i;
    }
}

TEST_F(ZoomPeer, AreaTextsAndLinkDimensionsReadBackInEzdxf) {
    if (!HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    XEntityDocument* previous = XEntityDocument::GetCurrent();
    XEntityDocument::SetCurrent(&doc);
    // A failed ASSERT returns from the test at once; the destructor still puts the previous
    // current document back.
    struct Restore {
        XEntityDocument* previous;
        ~Restore() { XEntityDocument::SetCurrent(previous); }
    } restore{previous};
    ASSERT_TRUE(doc.FindBlock("ARBRE")->WriteDwg());
    doc.m_nEchelle = 200;
    const double label[2] = {12.5, 7.25};
    ASSERT_EQ(CZoomTool::WriteSurfaceTexts(doc, "Salon", 40.256, label, "STANDARD", "0", 2, 2), 0);

    CReseau* network = doc.m_arrReseaux.Add(std::make_unique<CReseau>("Plan"));
    network->m_pDoc = &doc;
    double pa[2] = {0, 0}, pb[2] = {8, 6};
    XSommetReseau *a = network->GetOrCreateSommet(pa, false, true),
                  *b = network->GetOrCreateSommet(pb, false, true);
    std::vector<XSommetReseau*> ends{a, b};
    auto* link = new XContrainte(XContrainte::kLiaison, &ends, network);
    link->m_dValeur = 10.004;
    network->AddContrainte(link);
    CZoomTool::DimensionSettings settings;
    settings.distanceLayer = settings.arrowLayer = "0";
    settings.style = "STANDARD";
    settings.rightArrow = settings.leftArrow = "ARBRE";
    settings.offset = 0.5, settings.arrows = true, settings.constrained = true;
    CZoomTool::DimensionLinkWith(doc, *link, settings, true);

    std::vector<const XText*> texts;
    std::vector<const XInsert*> inserts;
    for (std::ptrdiff_t i = 0; i < doc.GetEntityList().GetCount(); ++i) {
        if (auto* t = dynamic_cast<const XText*>(doc.GetEntityList().GetAt(i))) texts.push_back(t);
        if (auto* n = dynamic_cast<const XInsert*>(doc.GetEntityList().GetAt(i))) inserts.push_back(n);
    }
    // ASSERT, because the elements are read by index below: two texts for the surface and one for
    // the link, then an arrow at each end.
    ASSERT_EQ(texts.size(), 3u);
    ASSERT_EQ(inserts.size(), 2u);

    TempDir dir;
    const auto file = dir / "surface.dxf";
    platform::drawing::DxfWriter::Write(*doc.GetDwgDatabase(), file);
    const auto result = RunPython(dir.Path(), R"(import ezdxf, sys
doc = ezdxf.readfile(sys.argv[1])
print(len(doc.audit().errors))
msp = doc.modelspace()
for t in msp.query('TEXT'):
    print('TEXT|%s|%.6f|%.6f' % (t.dxf.text, t.dxf.insert.x, t.dxf.insert.y))
for i in msp.query('INSERT'):
    print('INSERT|%s|%.6f|%.6f' % (i.dxf.name, i.dxf.insert.x, i.dxf.insert.y))
)",
                                  "'" + file.string() + "'");
    ASSERT_EQ(result.status, 0) << result.output;
    std::istringstream lines(result.output);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "0") << result.output;
    std::vector<std::string> read;
    while (std::getline(lines, line))
        read.push_back(line);
    // Builds the same row as the Python script, so that the two lists can be compared as plain
    // strings.
    auto row = [](const char* kind, const std::string& text, double x, double y) {
        char buffer[160];
        // The file keeps the six decimals of the DXF precision setting.
        std::snprintf(buffer, sizeof buffer, "%s|%s|%.6f|%.6f", kind, text.c_str(), x, y);
        return std::string(buffer);
    };
    std::vector<std::string> expected;
    for (const XText* t : texts)
        expected.push_back(row("TEXT", t->m_text, t->m_position[0], t->m_position[1]));
    for (const XInsert* n : inserts)
        expected.push_back(row("INSERT", n->m_blockName, n->m_insertion[0], n->m_insertion[1]));
    // The order in the file need not be the document's, so both lists are sorted before they are
    // compared.
    std::sort(read.begin(), read.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(read, expected) << result.output;
    // The texts as the user reads them: the name, the area 5/3 of a height
    // below it, the link's constrained length; the arrows at the link's ends.
    EXPECT_EQ(texts[0]->m_text, "Salon");
    EXPECT_EQ(texts[1]->m_text, "S = 40.26 m2");
    // A text height of 2 mm at 1:200 is 0.4 units, so the second line sits 0.667 lower, at about
    // 6.583.
    EXPECT_NEAR(texts[1]->m_position[1], 7.25 - 5 * 0.4 / 3, 1e-9);
    EXPECT_EQ(texts[2]->m_text, "10.00");
    EXPECT_EQ(inserts[0]->m_insertion[0], 0);
    EXPECT_EQ(inserts[1]->m_insertion[0], 8);
}

} // namespace
} // namespace kst::test
