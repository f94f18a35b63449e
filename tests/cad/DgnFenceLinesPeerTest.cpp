// The DGN window's selection by fence, window polygon and crossing polygon
// against shapely's predicates, on a V7 drawing that GDAL's DGN driver
// writes from random lines and line strings.
#include "cad/dgnview/CDgnViewer.h"
#include "cad/ui/XDgnViewWidget.h"
#include "document/CKestDoc.h"
#include "entities/XEntityDocument.h"
#include "platform/drawing/DgElement.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "tests/common/PeerCommand.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace platform::drawing;

namespace {

// Writes the CSV and answers, one line each: "B index xmin ymin xmax ymax"
// for every feature, then "S mode index..." for modes 4, 5 and 6.
constexpr const char* kScript = R"py(
import random, sys
from shapely.geometry import LineString, Polygon
random.seed(116)
rows = []
for i in range(1000):
    n = 2 if i % 2 == 0 else random.randint(3, 6)
    x, y = random.randint(0, 960), random.randint(0, 960)
    pts = [(x, y)]
    for _ in range(n - 1):
        pts.append((min(1000, max(0, pts[-1][0] + random.randint(-40, 40))),
                    min(1000, max(0, pts[-1][1] + random.randint(-40, 40)))))
    rows.append(pts)
with open(sys.argv[1], "w") as f:
    f.write("WKT,id\n")
    for i, pts in enumerate(rows):
        f.write('"LINESTRING (%s)",%d\n' % (",".join("%d %d" % p for p in pts), i))
fence = LineString([(50, 500), (950, 520), (500, 950)])
polygon = Polygon([(200, 200), (800, 250), (750, 800), (300, 700)])
for i, pts in enumerate(rows):
    b = LineString(pts).bounds
    print("B %d %g %g %g %g" % (i, b[0], b[1], b[2], b[3]))
lines = [LineString(p) for p in rows]
print("S 4 " + " ".join(str(i) for i, l in enumerate(lines) if l.intersects(fence)))
print("S 5 " + " ".join(str(i) for i, l in enumerate(lines) if l.within(polygon)))
print("S 6 " + " ".join(str(i) for i, l in enumerate(lines) if l.intersects(polygon)))
)py";

std::string Key(double xmin, double ymin, double xmax, double ymax) {
    std::ostringstream k;
    k << std::lround(xmin) << ' ' << std::lround(ymin) << ' ' << std::lround(xmax) << ' '
      << std::lround(ymax);
    return k.str();
}

} // namespace

TEST(DgnFencePeer, TheThreeModesSelectWhatShapelyFinds) {
    if (!std::filesystem::exists("/usr/bin/ogr2ogr")) GTEST_SKIP() << "ogr2ogr (gdal-bin) missing";
    if (!kst::test::HasShapely()) GTEST_SKIP() << "python3-shapely missing";
    kst::test::TempDir dir;
    const std::filesystem::path script = dir.Path() / "lines.py", csv = dir.Path() / "lines.csv",
                                dgn = dir.Path() / "fence-lines.dgn";
    // The temporary stream is closed at the end of this statement, so Python finds the whole
    // script.
    std::ofstream(script) << kScript;
    // One run writes the CSV and prints the expected answers; the fixed seed in the script keeps
    // file and answers the same from run to run.
    const auto answer = kst::test::RunCommand("/usr/bin/python3 " + script.string() + " " + csv.string());
    ASSERT_EQ(answer.status, 0) << answer.output;
    const auto written =
        kst::test::RunCommand("/usr/bin/ogr2ogr -f DGN " + dgn.string() + " " + csv.string());
    ASSERT_EQ(written.status, 0) << written.output;
    // The drawing stays beside the test program for a look at it.
    std::error_code ignored;
    // A failed copy is ignored through the error code, as the test does not depend on it. The link
    // /proc/self/exe gives the program's own path on Linux.
    std::filesystem::copy_file(
        dgn, std::filesystem::read_symlink("/proc/self/exe").parent_path() / "fence-lines.dgn",
        std::filesystem::copy_options::overwrite_existing, ignored);

    // Elements are recognised by their box: the key leads from a range in the drawing to the
    // feature's index in the CSV.
    std::map<std::string, int> byBox;
    std::map<int, std::set<int>> expected;
    std::istringstream in(answer.output);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "B") {
            int i;
            double x0, y0, x1, y1;
            words >> i >> x0 >> y0 >> x1 >> y1;
            byBox[Key(x0, y0, x1, y1)] = i;
        } else if (tag == "S") {
            int mode, i;
            words >> mode;
            while (words >> i)
                expected[mode].insert(i);
        }
    }
    // Two features with the same box would overwrite each other in the map; 1000 keys prove that
    // each box names one feature.
    ASSERT_EQ(byBox.size(), 1000u);

    CKestDoc site;
    XEntityDocument::SetCurrent(&site);
    site.m_pDgnDatabase = DgnReader::Read(dgn);
    auto owned = std::make_unique<CDgnViewer>(&site);
    CDgnViewer* v = owned.get();
    XDgnViewWidget w(std::move(owned));
    w.resize(640, 640);
    ASSERT_TRUE(v->OnInitialUpdate());
    v->OnSize(640, 640);
    // The script keeps its coordinates between 0 and 1000, so this box, with a margin of 10, has
    // the whole drawing in view.
    const double box[4] = {-10, -10, 1010, 1010};
    v->ZoomToWorldRect(box);

    // The same corners as in the script; the two must be changed together. The polygon's first
    // corner is not repeated at the end, in either place.
    const std::vector<Point3d> fence = {{50, 500, 0}, {950, 520, 0}, {500, 950, 0}};
    const std::vector<Point3d> polygon = {{200, 200, 0}, {800, 250, 0}, {750, 800, 0}, {300, 700, 0}};
    for (int mode : {4, 5, 6}) {
        // Mode 4 is compared with intersects on the open fence, 5 with within and 6 with
        // intersects on the polygon.
        const auto elements = v->editorObject().SelectElements(mode == 4 ? fence : polygon,
                                                               static_cast<SelectionMode>(mode), 6);
        std::set<int> got;
        for (const DgElementId& id : elements) {
            const auto* g =
                dynamic_cast<const DgGraphicsElement*>(site.m_pDgnDatabase->Lookup(id.GetNumber()));
            ASSERT_NE(g, nullptr);
            Extents3d range;
            ASSERT_TRUE(g->GetRange(range));
            const auto it = byBox.find(
                Key(range.MinPoint().x(), range.MinPoint().y(), range.MaxPoint().x(), range.MaxPoint().y()));
            ASSERT_NE(it, byBox.end()) << "an element the CSV does not have";
            got.insert(it->second);
        }
        // Guards against an agreement of two empty sets, which would prove nothing.
        EXPECT_FALSE(expected[mode].empty()) << mode;
        EXPECT_EQ(got, expected[mode]) << "mode " << mode;
    }
    // Done while site still exists, so the global pointer does not outlive it.
    XEntityDocument::SetCurrent(nullptr);
}
