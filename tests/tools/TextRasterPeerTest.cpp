// The text, insert and raster tools against a peer: texts placed and turned,
// a block reference moved by its grip and an image reshaped and sent behind
// the drawing, saved as DXF, are read by ezdxf with the heights, rotations,
// insertion points and image corners the tools gave them, the image drawn
// first; the file passes ezdxf's audit.
#include "tests/tools/ToolFixture.h"

#include "entities/XDisplaySettings.h"
#include "entities/XInsert.h"
#include "entities/XRaster.h"
#include "entities/XText.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"
#include "tests/platform/DrawingTestSupport.h"
#include "tools/CInsertTool.h"
#include "tools/CRasterTool.h"
#include "tools/CTextTool.h"

#include <QImage>

#include <cmath>
#include <fstream>

namespace kst::test {
namespace {

// The expected values come as a Python literal: texts (x, y, height,
// rotation in radians), the reference's point and the image's corners.
const char* const kCompare = R"PY(
import sys, math, ast, ezdxf
expected = ast.literal_eval(open(sys.argv[2]).read())
doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
worst = 0
def near(a, b, what):
    global worst
    worst = max(worst, abs(a - b))
    if abs(a - b) > 1e-9:
        print(what, a, b); sys.exit(1)
texts = [e for e in msp if e.dxftype() == "TEXT"]
if len(texts) != len(expected["texts"]):
    print("texts", len(texts)); sys.exit(1)
for e, (x, y, h, r) in zip(texts, expected["texts"]):
    near(e.dxf.insert.x, x, "text x"); near(e.dxf.insert.y, y, "text y")
    near(e.dxf.height, h, "height")
    near(math.radians(e.dxf.rotation), r, "rotation")
inserts = [e for e in msp if e.dxftype() == "INSERT"]
# A plan drawing's reference is written flat: its Z stays the program's.
x, y = expected["insert"]
near(inserts[0].dxf.insert.x, x, "insert x"); near(inserts[0].dxf.insert.y, y, "insert y")
image = [e for e in msp if e.dxftype() == "IMAGE"][0]
o, u, v = image.dxf.insert, image.dxf.u_pixel, image.dxf.v_pixel
w, h = image.dxf.image_size[0], image.dxf.image_size[1]
corners = [o, o + u * w, o + u * w + v * h, o + v * h]
for c, (ex, ey) in zip(corners, expected["corners"]):
    near(c.x, ex, "corner x"); near(c.y, ey, "corner y")
# Drawn first: first in the sort table when the file has one, else in the file.
order = [h for h, _ in sorted(msp.get_redraw_order(), key=lambda p: int(p[1], 16))] or \
        [e.dxf.handle for e in msp]
if order[0] != image.dxf.handle:
    print("draw order", order[:3], image.dxf.handle); sys.exit(1)
print("worst", worst)
)PY";

// Seventeen significant digits bring a double back unchanged when Python reads it, so the
// comparison sees only what the drawing file lost.
std::string G(double v) {
    return platform::text::Format("%.17g", v);
}

TEST(TextRasterPeer, EzdxfReadsWhatTheToolsMade) {
    if (!HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    TempDir dir;
    IsolatedUserFolders folders;
    ToolApp app;
    app.dwgMode = true;
    // A copy, not a reference: the settings changed on the next line are restored from it at the
    // end.
    const XDisplaySettings saved = XDisplaySettings::Current();
    XDisplaySettings::Current().dwgBackEnd = true;
    // Answers no to any question, so that no message box can hold up the test.
    const auto before = SetXMessageHandler([](unsigned, const std::string&) { return kIdNo; });
    // Stands in for the raster dialogs. Only the file choice gives an answer, and its path is
    // filled in once the picture has been written; the ground point is refused, so the image gets
    // its place from the click.
    struct Images : XRasterDialogs {
        std::string ChooseImageFile(void*) override { return file; }
        bool AskGroundPoint(XEntityDocument*, double[3]) override { return false; }
        void EditCalibration(XRaster&) override {}
        void ShowInformation(const std::string&) override {}
        std::string file;
    } images;
    XRasterDialogs* previous = XRasterDialogs::Set(&images);
    {
        // The inner scope ends the document and the view before the dialogs, the message handler
        // and the settings are put back.
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        doc.OnNewDocument();
        doc.LoadDrawingAtOpening();
        doc.m_pCurLayer = dynamic_cast<XLayer*>(doc.FindLayerByName("0"));
        // At 1:500 a text of 2 mm on paper is 2.0 * 500 / 1000 = 1.0 high in the drawing, the
        // height expected of the first text.
        doc.m_nEchelle = 500;
        XStyle* style = doc.FindStyle("STANDARD") ? doc.FindStyle("STANDARD") : doc.AddStyle("STANDARD");
        // Used when the paper size is 0, as for the second text.
        style->m_dHauteur = 3.0;
        doc.m_header.m_dAngleDessin = 0.3;
        auto block = std::make_unique<XBlock>();
        block->m_name = "ARBRE";
        block->AddEntity(new XLine(XEntityExtents{0, 0, 2, 1, 0, 0}, 0), doc.FindLayerByName("0"));
        // The document takes the block over, so from here on it is reached through the returned
        // pointer only.
        XBlock* kept = doc.AdoptBlock(std::move(block));
        ASSERT_NE(kept, nullptr);
        kept->UpdateExtents();
        // Only a block that has no record yet is written, which avoids recording it twice.
        if (kept->m_blockRecordId.IsNull()) {
            ASSERT_TRUE(kept->WriteDwg());
        }

        CDrawTool::ClearRegistry();
        CDrawTool::Register(std::make_unique<SelectionTool>());
        CTextTool::RegisterInstance();
        CInsertTool::RegisterInstance();
        CRasterTool::RegisterInstance();
        ToolView view{&doc};
        CDrawTool::SetCurrentView(&view);
        // Calls the tool directly with ground coordinates. The device point stays at (0, 0), so no
        // result may depend on the screen position.
        auto click = [&](CDrawTool* tool, double x, double y, double z = 0) {
            const double p[3] = {x, y, z};
            tool->OnPoint(p, {0, 0}, true);
        };

        // Two texts: one on the drawing angle with the paper size, one of the
        // style's height turned towards a point.
        std::int32_t flag = 1;
        CTextTool::s_strStyle = "STANDARD";
        // Captures flag by reference, so changing it between two texts changes the next answer: 1
        // takes the drawing angle and 0 leaves the direction to a second click.
        CTextTool::s_enterText = [&](CKestDoc&, std::string& value, std::int32_t& angle) {
            value = "B12";
            angle = flag;
            return true;
        };
        CDrawTool* text = CDrawTool::SelectTool(CTextTool::kShape);
        CTextTool::s_dSize = 2.0;
        click(text, 10, 20);
        flag = 0;
        CTextTool::s_dSize = 0;
        // Selected again because a text on the drawing angle is finished by its first click, which
        // ends the tool.
        text = CDrawTool::SelectTool(CTextTool::kShape);
        click(text, 30, 40);
        // The first click placed the text and this one gives its direction: from (30, 40) to (35,
        // 45) is (5, 5), a rotation of 45 degrees.
        click(text, 35, 45);

        // A reference moved by its grip.
        auto* reference = new XInsert(XEntityExtents{});
        reference->m_blockName = "ARBRE";
        // The Z of 7 differs from the 3 of the click below, so the check that it is still 7 shows
        // that the grip moves the reference in plan only.
        reference->m_insertion[0] = 1, reference->m_insertion[1] = 2, reference->m_insertion[2] = 7;
        doc.m_pCurLayer->AddEntity(reference, false, true);
        CDrawTool* insert = CDrawTool::FindTool(CInsertTool::kShape);
        // The entity, the grip number and the step are what a picked grip leaves in the tool. They
        // are set by hand here and must be in place before the point is given.
        insert->m_pEntity = reference;
        insert->m_nVertex = 1;
        insert->SetStep(6);
        click(insert, 100.25, 200.5, 3);

        // An image placed, its third corner dragged, then sent behind.
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        images.file = (dir.Path() / "plan.png").string();
        // The picture has to be on disk before the click, when the tool asks for a file and loads
        // it.
        picture.save(QString::fromStdString(images.file), "PNG");
        CDrawTool* raster = CDrawTool::SelectTool(CRasterTool::kShape);
        click(raster, -5, -5);
        XRaster* image = nullptr;
        for (XEntity* e : doc.m_lstEntities.Items())
            if (auto* r = dynamic_cast<XRaster*>(e)) image = r;
        ASSERT_NE(image, nullptr);
        raster->m_pEntity = image;
        raster->m_nVertex = 3;
        raster->SetStep(6);
        click(raster, 25.5, 11.25);
        // The command works on the selection, so the image is selected first.
        doc.Select(image);
        raster->OnCommand(CRasterTool::kCmdBack, 0);

        // Builds a Python dictionary as text. The script pairs the texts with those of the file by
        // position, so they are written in the order of the entity list; the trailing commas are
        // valid in Python.
        std::string expected = "{'texts': [";
        for (XEntity* e : doc.m_lstEntities.Items())
            if (auto* t = dynamic_cast<XText*>(e))
                expected += "(" + G(t->m_position[0]) + "," + G(t->m_position[1]) + "," + G(t->m_height) +
                            "," + G(t->m_rotation) + "),";
        expected += "], 'insert': (" + G(reference->m_insertion[0]) + "," + G(reference->m_insertion[1]) +
                    "), 'corners': [";
        for (const auto& c : image->m_corners)
            expected += "(" + G(c[0]) + "," + G(c[1]) + "),";
        expected += "]}";
        // What the tools were asked for, before the peer reads the file.
        const std::vector<XEntity*> items = doc.m_lstEntities.Items();
        EXPECT_EQ(items.front(), image);
        EXPECT_DOUBLE_EQ(dynamic_cast<XText*>(items[1])->m_height, 1.0);
        EXPECT_DOUBLE_EQ(dynamic_cast<XText*>(items[2])->m_height, 3.0);
        EXPECT_NEAR(dynamic_cast<XText*>(items[2])->m_rotation, std::atan2(5.0, 5.0), 1e-12);
        EXPECT_DOUBLE_EQ(reference->m_insertion[2], 7);

        const std::filesystem::path out = dir.Path() / "out.dxf", values = dir.Path() / "expected.txt";
        // The unnamed stream closes at the end of the statement, so the values are on disk before
        // Python opens them. The drawing below is written the same way.
        std::ofstream(values) << expected;
        platform::drawing::DxfWriteOptions options;
        // Enough digits to keep rounding in the file below the 1e-9 the script allows.
        options.precision = 16;
        std::ofstream(out, std::ios::binary)
            << platform::drawing::DxfWriter::WriteToString(*doc.m_pDwgDatabase, options);
        // The script reads the drawing from its first argument and the expected values from its
        // second; the quotes keep a path with spaces in one piece.
        const auto compared =
            RunPython(dir.Path(), kCompare, "'" + out.string() + "' '" + values.string() + "'");
        EXPECT_EQ(compared.status, 0) << compared.output;
        // The error output is joined to the normal one, so a failure shows the full report. Both
        // the exit status and the wording are checked.
        const auto audit = RunCommand("/usr/bin/python3 -m ezdxf audit '" + out.string() + "' 2>&1");
        EXPECT_EQ(audit.status, 0) << audit.output;
        EXPECT_NE(audit.output.find("No errors found"), std::string::npos) << audit.output;
        CDrawTool::ClearRegistry();
        // The lambda refers to flag, which ends with this scope, so the hook must not outlive it.
        CTextTool::s_enterText = nullptr;
    }
    XRasterDialogs::Set(previous);
    XEntityDocument::SetCurrent(nullptr);
    SetXMessageHandler(before);
    XDisplaySettings::Current() = saved;
    // The size and the style are static and shared with the other text tests, so they go back to
    // the values those tests also leave behind.
    CTextTool::s_dSize = 2.0;
    CTextTool::s_strStyle.clear();
}

} // namespace
} // namespace kst::test
