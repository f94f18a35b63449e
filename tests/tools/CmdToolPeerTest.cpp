// The command tool's edits against a peer: a drawing written by ezdxf is
// moved, rotated, scaled and mirrored by the tool, saved as DXF, and ezdxf
// finds what its own matrices give for the same operations.
#include "tests/tools/ToolFixture.h"

#include "entities/XDisplaySettings.h"
#include "platform/drawing/DxfWriter.h"
#include "settings/XMessageHook.h"
#include "tests/platform/DrawingTestSupport.h"
#include "tools/CCmdTool.h"

#include <cmath>
#include <fstream>

namespace kst::test {
namespace {

// The fixed seed gives the same drawing on each run, so a failing comparison can be run again on
// the same coordinates. The script writes 500 lines and 500 polylines of four vertices, the 1000
// entities the test counts after the import.
const char* const kWriteDrawing = R"PY(
import sys, random, ezdxf
random.seed(7)
doc = ezdxf.new("R2000")
msp = doc.modelspace()
for i in range(500):
    msp.add_line((random.uniform(-500, 500), random.uniform(-500, 500)),
                 (random.uniform(-500, 500), random.uniform(-500, 500)))
for i in range(500):
    msp.add_lwpolyline([(random.uniform(-500, 500), random.uniform(-500, 500)) for _ in range(4)])
doc.saveas(sys.argv[1])
)PY";

// The same operations by ezdxf's matrices (row vectors: chain applies its
// first matrix first), every coordinate of the tool's file within 1e-9 m of
// the expected one, then the audit.
const char* const kCompare = R"PY(
import sys, math, ezdxf
from ezdxf.math import Matrix44
def about(x, y, m):
    return Matrix44.chain(Matrix44.translate(-x, -y, 0), m, Matrix44.translate(x, y, 0))
t = math.atan2(4, 3)
m = Matrix44.chain(
    Matrix44.translate(12.5, -3.25, 0),
    about(1, 2, Matrix44.z_rotate(0.7)),
    Matrix44.scale(2.5, 2.5, 2.5),
    Matrix44.chain(Matrix44.z_rotate(-t), Matrix44.scale(1, -1, 1), Matrix44.z_rotate(t)))
def points(path, transform):
    out = []
    for e in ezdxf.readfile(path).modelspace():
        if e.dxftype() == "LINE":
            ps = [e.dxf.start, e.dxf.end]
        elif e.dxftype() == "LWPOLYLINE":
            ps = [(p[0], p[1], 0) for p in e.get_points("xy")]
        elif e.dxftype() == "POLYLINE":
            ps = [v.dxf.location for v in e.vertices]
        else:
            continue
        ps = [m.transform(p) for p in ps] if transform else [ezdxf.math.Vec3(p) for p in ps]
        out.append(tuple((round(p.x, 6), round(p.y, 6), p.x, p.y) for p in ps))
    return sorted(out)
expected, got = points(sys.argv[1], True), points(sys.argv[2], False)
if len(expected) != len(got):
    print("count", len(expected), len(got)); sys.exit(1)
worst = 0
for a, b in zip(expected, got):
    if len(a) != len(b):
        print("vertices", a, b); sys.exit(1)
    for p, q in zip(a, b):
        worst = max(worst, abs(p[2] - q[2]), abs(p[3] - q[3]))
print("worst", worst)
sys.exit(0 if worst <= 1e-9 else 1)
)PY";

// The four edits below and the matrix chain in kCompare state the same operations with the same
// numbers in the same order. A change to one needs the same change to the other, since the
// operations do not commute.
TEST(CmdToolPeer, EzdxfFindsItsOwnMatricesInTheEditedDrawing) {
    if (!HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    TempDir dir;
    IsolatedUserFolders folders;
    ToolApp app;
    app.dwgMode = true;
    const XDisplaySettings saved = XDisplaySettings::Current();
    XDisplaySettings::Current().dwgBackEnd = true;
    // No is the answer to any message, so the run cannot stop at a question. The former handler is
    // kept for the end of the test.
    const auto before = SetXMessageHandler([](unsigned, const std::string&) { return kIdNo; });
    {
        // The inner block destroys the view and the document while the display settings and the
        // message handler they ran under are still in force. Both are put back after it.
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        doc.OnNewDocument();
        doc.LoadDrawingAtOpening();
        const std::filesystem::path in = dir.Path() / "in.dxf", out = dir.Path() / "out.dxf";
        const auto made = RunPython(dir.Path(), kWriteDrawing, "'" + in.string() + "'");
        ASSERT_EQ(made.status, 0) << made.output;
        ASSERT_TRUE(doc.ImportDwgDxf(in.string()));
        ASSERT_EQ(doc.m_lstEntities.GetCount(), 1000);

        // Only two tools are registered: the command tool under test and the selection tool that a
        // finished command goes back to.
        CDrawTool::ClearRegistry();
        CDrawTool::Register(std::make_unique<SelectionTool>());
        CCmdTool::RegisterInstance();
        ToolView view{&doc};
        CDrawTool::SetCurrentView(&view);
        // The four edits share this one selection. Nothing selects again between them, so each
        // edit has to leave the selection in place for the next.
        for (XEntity* e : doc.m_lstEntities.Items())
            doc.Select(e);
        CDrawTool* tool = CDrawTool::FindTool(CDrawTool::kCommand);
        // Points go to the tool in world coordinates with a dummy device position, since these
        // options pick nothing on screen. The count of points must be exactly what the option
        // needs: the check that the selection tool is current again fails if the command still
        // waits.
        auto edit = [&](int option, std::initializer_list<std::array<double, 2>> points) {
            CDrawTool::SelectTool(CDrawTool::kCommand, option);
            for (const auto& p : points) {
                const double w[3] = {p[0], p[1], 0};
                tool->OnPoint(w, {0, 0}, true);
            }
            EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection) << option;
        };
        edit(CCmdTool::kOptMove, {{0, 0}, {12.5, -3.25}});
        // The reference (11, 2) lies along +x from the centre (1, 2), and the target lies at 0.7
        // rad on a circle of radius 10 about it, so the turn is 0.7 rad.
        edit(CCmdTool::kOptRotate, {{1, 2}, {11, 2}, {1 + 10 * std::cos(0.7), 2 + 10 * std::sin(0.7)}});
        // Reference and target are 10 and 25 from the base point, which gives the factor 25 / 10 =
        // 2.5 of the expected matrix.
        edit(CCmdTool::kOptScale, {{0, 0}, {10, 0}, {25, 0}});
        // The axis runs from the origin through (3, 4), at the angle atan2(4, 3) that kCompare
        // turns to the x axis, flips and turns back.
        edit(CCmdTool::kOptMirror, {{0, 0}, {3, 4}});

        // Sixteen decimals, so that the file keeps what the edits computed.
        platform::drawing::DxfWriteOptions options;
        options.precision = 16;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before Python opens it.
        std::ofstream(out, std::ios::binary)
            << platform::drawing::DxfWriter::WriteToString(*doc.m_pDwgDatabase, options);
        // The script sorts both lists by coordinates before it pairs them, so the order of
        // entities in the file does not matter. Its printed worst difference is shown on failure.
        const auto compared = RunPython(dir.Path(), kCompare, "'" + in.string() + "' '" + out.string() + "'");
        EXPECT_EQ(compared.status, 0) << compared.output;
        const auto audit = RunCommand("/usr/bin/python3 -m ezdxf audit '" + out.string() + "' 2>&1");
        EXPECT_EQ(audit.status, 0) << audit.output;
        EXPECT_NE(audit.output.find("No errors found"), std::string::npos) << audit.output;
        // The tools go while the document and the view they worked on still exist.
        CDrawTool::ClearRegistry();
    }
    XEntityDocument::SetCurrent(nullptr);
    SetXMessageHandler(before);
    XDisplaySettings::Current() = saved;
}

} // namespace
} // namespace kst::test
