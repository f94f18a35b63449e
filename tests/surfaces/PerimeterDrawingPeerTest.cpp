// The tint, the grid and the interpolated points as another program reads
// them from the companion drawing: ezdxf finds the band and the solids under
// everything, the grid's lines and texts and the points where they belong.
#include "surfaces/ui/PerimeterDrawingCommands.h"

#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "document/XStyle.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/platform/DrawingTestSupport.h"
#include "tests/ui/UiTestApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Builds a drawing with a grid, interpolated points and two tints, writes it as DXF and has ezdxf
// check it in a separate Python process. Four generator calls fill one document, and the script
// holds the numbers those calls must give, so a changed input in the test needs a matching change
// here. The script stops at the first mismatch and prints the values found; it prints ok only at
// the end. Points are compared in file order, from x 10 down to 0. The file is then read back,
// written again and put through the same script.
const char* const kCheck = R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
def fail(*what):
    print(*what); sys.exit(1)
def near(a, b, what):
    if abs(a - b) > 1e-9: fail(what, a, b)
# Drawn first: first in the sort table when the file has one, else in the file.
order = [e for e in msp.entities_in_redraw_order()]
head = [e.dxftype() for e in order[:4]]
if head != ['SOLID', 'SOLID', 'SOLID', 'LWPOLYLINE']: fail('head', head)
for s in order[:3]:
    for v in (s.dxf.vtx0, s.dxf.vtx1, s.dxf.vtx2, s.dxf.vtx3):
        near(v.z, -2.0, 'solid z')
band = order[3]
# One width all along: the constant width, or the same at every vertex.
for x, y, start, end, bulge in band.get_points('xyseb'):
    near(start if start or end else band.dxf.const_width, 1.25, 'band width')
    near(end if start or end else band.dxf.const_width, 1.25, 'band width')
xs = sorted(x for x, y in band.get_points('xy'))
near(xs[0], 0.625, 'band inside')
centres = set()
ticks = 0
for line in msp.query('LINE'):
    a, b = line.dxf.start, line.dxf.end
    length = (b - a).magnitude
    if abs(length - 1.0) < 1e-9:
        centres.add((round((a.x + b.x) / 2, 9), round((a.y + b.y) / 2, 9)))
    elif abs(length - 0.5) < 1e-9:
        ticks += 1
    else:
        fail('line', a, b)
expected = {(float(x), float(y)) for x in range(20, 81, 10) for y in range(20, 81, 10)}
if centres != expected: fail('crosses', sorted(centres ^ expected)[:5])
if ticks != 36: fail('ticks', ticks)
texts = sorted(t.dxf.text for t in msp.query('TEXT'))
if len(texts) != 41: fail('texts', len(texts))
points = [(p.dxf.location.x, p.dxf.location.y, p.dxf.location.z) for p in msp.query('POINT')]
want = [(10, 0, 0), (7.5, 0, 0), (5, 0, 0), (2.5, 0, 0), (0, 0, 0)]
if len(points) != len(want): fail('points', points)
for got, exp in zip(points, want):
    for g, e in zip(got, exp):
        near(g, e, 'point')
print('ok')
)PY";

TEST(PerimeterDrawingPeer, EzdxfReadsTheBandFirstAndTheGridAndPointsWhereTheyBelong) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    FakeAppServices services;
    CKestDoc doc;
    services.currentDoc = &doc;
    // A message raised by a generator counts as a failure, with its text in the report. The
    // previous handler is kept so that it can be put back once the generators have run.
    const XMessageHandler before = SetXMessageHandler([](unsigned, const std::string& text) {
        ADD_FAILURE() << text;
        return kIdOk;
    });
    ASSERT_TRUE(doc.OnNewDocument());
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    doc.m_nCodificationState = 1;
    doc.m_nEchelle = 1000;
    doc.m_nEchelleReference = 1000;
    // The choices below refer to layers and style by name, so these exist before the first
    // generator runs.
    for (const char* name : {"TEINTE", "GRILLE", "POINTS", "ALTI"})
        ASSERT_NE(doc.AddLayer(name), nullptr) << name;
    doc.AddStyle("COORD")->m_dHauteur = 2.5;

    // The first point is repeated to close the ring. The corners run counter-clockwise, which puts
    // the tint band on the inner side.
    const char* square = "(0,0) (100,0) (100,100) (0,100) (0,0)";
    // The callback fills the choice in place and returns true to go ahead. With step 10 the script
    // expects whole crosses from 20 to 80 both ways, 7 x 7 = 49 centres, and 36 ticks of half a
    // cross's width, which is 9 for each of the four sides.
    ASSERT_EQ(GenerateCarroyage(doc, nullptr,
                                [&](XCarroyageChoice& c) {
                                    c.points = square;
                                    c.layer = "GRILLE";
                                    c.style = "COORD";
                                    c.scale = 1000;
                                    c.step = 10;
                                    c.crossWidth = 1;
                                    c.size = 0;
                                    c.inside = 1;
                                    return true;
                                }),
              1);
    // The altitude climbs from 10 to 20 over 10 units, so a step of 2.5 from base 0 gives 10,
    // 12.5, 15, 17.5 and 20 at x 0, 2.5, 5, 7.5 and 10. Both ends count, hence 5. The script's
    // total of 41 texts equals the 36 ticks plus these 5 points.
    ASSERT_EQ(InterpolatePoints(doc, nullptr,
                                [](XInterpolationChoice& c) {
                                    c.points = "(0,0,10) (10,0,20)";
                                    c.pointLayer = "POINTS";
                                    c.altitudeLayer = "ALTI";
                                    c.altitudeStyle = "COORD";
                                    c.base = 0;
                                    c.step = 2.5;
                                    // With this at 0 the script expects the points at z 0, not at
                                    // their interpolated altitude.
                                    c.points3d = 0;
                                    return true;
                                }),
              5);
    // The tints are generated after the grid and the points, so order of creation alone would
    // leave them on top, while the script wants them underneath. Width 2.5 at scale 500 gives 2.5
    // x 500 / 1000 = 1.25. The band's centre line runs half of that inside the square, hence the
    // smallest x of 0.625 in the script.
    ASSERT_EQ(GenerateTeintePerimetre(doc, nullptr, nullptr,
                                      [&](XTeinteChoice& t) {
                                          t.points = square;
                                          t.layer = "TEINTE";
                                          t.scale = 500;
                                          t.width = 2.5;
                                          return true;
                                      }),
              1);
    // A 2D drawing's polylines are light ones, which carry the band's
    // width; its solids are flat. The solids' altitude shows where the
    // drawing is 3D, as it is made for them here.
    doc.m_nGenererFlags |= XEntityDocument::kFlag3D;
    // Four points with the first repeated make a closed triangle: three sides, so three solids.
    // They are made after the band yet expected ahead of it in the redraw order, so the latest
    // tint goes to the very bottom. The result is 1 for the tint, not 3 for its solids.
    ASSERT_EQ(GenerateTeintePerimetre(doc, nullptr, nullptr,
                                      [](XTeinteChoice& t) {
                                          t.points = "(200,0) (300,0) (300,100) (200,0)";
                                          t.layer = "TEINTE";
                                          t.scale = 1000;
                                          t.width = 2;
                                          t.altitude = -2.0;
                                          t.colour = 4;
                                          t.solids = true;
                                          return true;
                                      }),
              1);
    // The 3D flag is on for the solids alone; it is cleared before the file is written.
    doc.m_nGenererFlags &= ~XEntityDocument::kFlag3D;
    SetXMessageHandler(before);

    const std::filesystem::path file = std::filesystem::path(KST_TEST_OUTPUT) / "tint-grid-fdp.dxf";
    ASSERT_TRUE(doc.WriteDrawingFile(file.string()));
    const kst::test::TempDir dir;
    // The single quotes keep a path with spaces in one argument.
    const auto peer = kst::test::RunPython(dir.Path(), kCheck, "'" + file.string() + "'");
    EXPECT_EQ(peer.output, "ok\n");
    // The audit looks at the file's structure, which the script does not check. Error output is
    // merged in so that it shows up in the failure text.
    const auto audit = kst::test::RunCommand("/usr/bin/python3 -m ezdxf audit '" + file.string() + "' 2>&1");
    EXPECT_NE(audit.output.find("No errors found"), std::string::npos) << audit.output;

    // Read back and written again, the drawing keeps its order, and its
    // draw-order table is made once more rather than copied beside a new one.
    const std::unique_ptr<platform::drawing::Database> back = platform::drawing::DxfReader::Read(file);
    ASSERT_NE(back, nullptr);
    const std::filesystem::path again = dir.Path() / "again.dxf";
    // The second file is made only from what the reader brought back, so passing the same script
    // again shows that order, widths and positions survived both reading and writing.
    platform::drawing::DxfWriter::Write(*back, again);
    EXPECT_EQ(kst::test::RunPython(dir.Path(), kCheck, "'" + again.string() + "'").output, "ok\n");
    // The script does not count draw-order tables, so a second one beside the first has to be
    // looked for separately.
    const auto count = kst::test::RunPython(
        dir.Path(),
        "import ezdxf, sys\nd = ezdxf.readfile(sys.argv[1])\nprint(len(d.objects.query('SORTENTSTABLE')))\n",
        "'" + again.string() + "'");
    EXPECT_EQ(count.output, "1\n");
    const auto audit2 =
        kst::test::RunCommand("/usr/bin/python3 -m ezdxf audit '" + again.string() + "' 2>&1");
    EXPECT_NE(audit2.output.find("No errors found"), std::string::npos) << audit2.output;
}

} // namespace
