// The DWG drawing view: its device and palette, the coalesced redraw, the
// point markers, the camera commands and a drawing read from a DXF file
// written by a peer.
#include "cad/dwgview/CDwgViewer.h"
#include "cad/ui/XDwgViewWidget.h"
#include "document/CKestDoc.h"
#include "entities/XEntityDocument.h"
#include "entities/XLine.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DxfReader.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"
#include "view/CDrawTool.h"
#include "view/ui/XCadViewWidget.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// QApplication keeps references to argc and argv for its whole life, so all three are static. The
// instance check lets this share an application created earlier in the same process; a second one
// would break Qt's rule of one per process.
QApplication& App() {
    static int argc = 1;
    static char name[] = "tests_view";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    return *static_cast<QApplication*>(QApplication::instance());
}

// The widget owns the viewer and `viewer` is a plain pointer into it, valid as long as `widget`
// is. The document is declared first so that it is destroyed last, after the view that points to
// it.
struct Viewer : ::testing::Test {
    Viewer() {
        App();
        auto v = std::make_unique<CDwgViewer>(&doc);
        viewer = v.get();
        widget = std::make_unique<XCadViewWidget>(std::move(v));
        widget->resize(400, 300);
        // Set before the first update so that redraw requests are counted from the start. The hook
        // merely counts: nothing is painted until a test calls Paint().
        viewer->m_postRedraw = [this] { ++posted; };
        viewer->OnInitialUpdate();
        viewer->OnSize(400, 300);
    }
    // Calls the view's drawing directly, without the widget. The image has the size given to
    // OnSize, so a point from WorldToScreen can be used as a pixel index. QImage leaves its pixels
    // uninitialised; what the tests read is what OnRedraw put there.
    QImage Paint() {
        QImage image(400, 300, QImage::Format_RGB32);
        QPainter p(&image);
        viewer->OnRedraw(p);
        return image;
    }
    CKestDoc doc;
    CDwgViewer* viewer;
    std::unique_ptr<XCadViewWidget> widget;
    int posted = 0;
};

TEST_F(Viewer, ASiteWithoutDrawingGetsAnEmptyDatabaseAndADevice) {
    ASSERT_TRUE(doc.m_pDwgDatabase);
    ASSERT_TRUE(viewer->GetDevice());
    EXPECT_EQ(doc.GetDwgViewer(), viewer);
    EXPECT_EQ(widget->ViewClassName(), "CDwgViewer");
    // The view window of a new document: (0, 0)-(100, 100) about (50, 50).
    EXPECT_DOUBLE_EQ(viewer->GetGsView()->Target().x(), 50);
    // Zoom extents of an empty document shows 1000-1030, 5000-5030.
    viewer->ZoomExtents();
    // The centre of the default extents: (1000 + 1030) / 2 = 1015 and (5000 + 5030) / 2 = 5015.
    EXPECT_DOUBLE_EQ(viewer->GetGsView()->Target().x(), 1015);
    EXPECT_DOUBLE_EQ(viewer->GetGsView()->Target().y(), 5015);
    // The window is 4:3 and the extents are a square of 30, so the box shown has to be larger than
    // the square in one direction. Hence bounds rather than equality, with 1e-9 for rounding.
    const auto box = viewer->GetGsView()->VisibleWorldBox();
    EXPECT_LE(box.MinPoint().x(), 1000 + 1e-9);
    EXPECT_GE(box.MaxPoint().y(), 5030 - 1e-9);
}

TEST_F(Viewer, TenPaintRequestsGiveOneDeviceUpdate) {
    // Read before the clearing Paint(), which makes an update of its own. The two paints of this
    // test therefore give before + 2, however many requests came between them.
    const int before = viewer->GetDevice()->Stats().updates;
    posted = 0;
    Paint(); // whatever was pending
    for (int i = 0; i < 10; ++i)
        viewer->RequestRedraw();
    // The first request posts and leaves the redraw pending; the nine that follow find it pending
    // and post nothing. The paint then clears that state, or later requests would be swallowed.
    EXPECT_EQ(posted, 1);
    Paint();
    EXPECT_EQ(viewer->GetDevice()->Stats().updates, before + 2);
    EXPECT_FALSE(viewer->IsRedrawPending());
}

TEST_F(Viewer, BlackAndWhitePalette) {
    viewer->Settings().blackAndWhite = true;
    viewer->Settings().blackBackground = false;
    // The device's palette is checked after this call, which carries the changed settings over to
    // it. Entry 0 is the background; the other 255 must all be black, whatever colour they had.
    viewer->ApplyPalette();
    const auto& pal = viewer->GetDevice()->LogicalPalette();
    EXPECT_EQ(pal[0], 0xFFFFFFu);
    for (int i = 1; i < 256; ++i)
        ASSERT_EQ(pal[i], 0u) << i;
    EXPECT_EQ(viewer->GetDevice()->BackgroundColor(), 0xFFFFFFu);
}

// The point is put at (50, 50), the middle of a new document's window, so its marker and name lie
// well inside the image. The cross's arms are 3 pixels long: red at +3, no longer red at +4.
TEST_F(Viewer, PointMarkersAndMouseReadOuts) {
    auto v = std::make_unique<CVisee>();
    v->m_strPoint = "12";
    v->m_dXpt = 50;
    v->m_dYpt = 50;
    doc.m_arrVisees.Add(std::move(v));
    const QImage image = Paint();
    XDevicePoint p;
    const double w[3] = {50, 50, 0};
    viewer->Transform().WorldToScreen(w, p);
    EXPECT_EQ(image.pixelColor(p.x + 3, p.y), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(p.x, p.y - 3), QColor(255, 0, 0));
    EXPECT_NE(image.pixelColor(p.x + 4, p.y), QColor(255, 0, 0));
    // The name is written in the colour that stands out from the background,
    // on the dark background of the colour palette as on a white one.
    auto nameShows = [&](const QImage& shot, const QColor& ink) {
        // Searches 24 rows above the point, from 6 to 29 pixels to its right, which leaves out the
        // cross and its 3 pixel arms. One pixel of the exact ink is enough, since antialiased
        // edges blend with the background.
        for (int y = p.y - 24; y < p.y; ++y)
            for (int x = p.x + 6; x < p.x + 30; ++x)
                if (shot.valid(x, y) && shot.pixelColor(x, y) == ink) return true;
        return false;
    };
    // Ink and background differ in each pair, so a match cannot come from the empty ground.
    for (const auto& [back, ink] : {std::pair{0x000000u, QColor(Qt::white)}, std::pair{0xFFFFFFu, QColor(Qt::black)}}) {
        viewer->Settings().blackAndWhite = false;
        viewer->Settings().background = back;
        viewer->ApplyPalette();
        EXPECT_TRUE(nameShows(Paint(), ink)) << std::hex << back;
    }

    // The mouse is placed on the pixel of (50, 50), and each pane must show that coordinate with
    // two decimals, padded on the left to 10 characters.
    std::map<std::uint32_t, std::string> panes;
    platform::SetPaneTextHandler([&](std::uint32_t pane, const std::string& t) { panes[pane] = t; });
    viewer->OnMouseMove(0, p);
    // The handler captures the local `panes` by reference, so it has to be removed before the test
    // returns.
    platform::SetPaneTextHandler({});
    EXPECT_EQ(panes[1050], "     50.00");
    EXPECT_EQ(panes[1051], "     50.00");
}

TEST_F(Viewer, WheelEdgeMarginAndHints) {
    const double field = viewer->GetGsView()->FieldWidth();
    // The base view's wheel (the DWG view's own goes through its editor).
    viewer->CCadView::OnMouseWheel(120, {200, 150});
    // One step in and one step out do not cancel: the two factors multiply to 0.99, as 0.9 times
    // 1.1 does, not to 1.
    viewer->CCadView::OnMouseWheel(-120, {200, 150});
    EXPECT_NEAR(viewer->GetGsView()->FieldWidth(), field * 0.99, 1e-9);

    struct Clicks : CDrawTool {
        Clicks() : CDrawTool(kSelection) {}
        void OnLButtonDown(XCadView*, unsigned, XDevicePoint p) override { got.push_back(p); }
        std::vector<XDevicePoint> got;
    };
    auto owned = std::make_unique<Clicks>();
    // The registry takes ownership, so the plain pointer is kept for reading the clicks and must
    // not be used after ClearRegistry(). The registry is shared by the whole process; a tool left
    // in it would still be there for the next test.
    Clicks* tool = owned.get();
    CDrawTool::Register(std::move(owned));
    // No application: the margin is 0 and a click in the corner reaches the tool.
    viewer->CCadView::OnLButtonDown(0, {0, 0});
    EXPECT_EQ(tool->got.size(), 1u);
    CDrawTool::ClearRegistry();

    // Hints above 47 do nothing; 13 from the view itself does not repaint it.
    const int before = widget->PaintCount();
    // The Paint() that follows clears any pending redraw. Without it the later hint 13 would be
    // merged into the pending one and `posted` would stay at 0.
    posted = 0;
    Paint();
    viewer->OnUpdate(nullptr, 48, nullptr);
    viewer->OnUpdate(viewer, 13, nullptr);
    EXPECT_EQ(posted, 0);
    // With no sender, the view is not the source of the hint and must ask for a redraw. It posts
    // one request, but the widget's paint count stays as it was.
    doc.UpdateAllViews(nullptr, 13);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(widget->PaintCount(), before);
}

TEST_F(Viewer, ADxfWrittenByAPeerShowsWhole) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    kst::test::TempDir dir;
    const auto dxf = dir.Path() / "plan.dxf";
    const auto r = kst::test::RunPython(dir.Path(), R"(
import sys, ezdxf
from ezdxf import bbox
doc = ezdxf.new('R2000')
msp = doc.modelspace()
msp.add_line((1000, 2000), (1080, 2040), dxfattribs={'color': 1})
msp.add_lwpolyline([(1010, 2010), (1050, 2010), (1050, 2030), (1010, 2030)], close=True, dxfattribs={'color': 3})
msp.add_polyline2d([(1060, 2000), (1070, 2020), (1090, 2005)], dxfattribs={'color': 5})
msp.add_arc((1030, 2050), 10, 0, 180, dxfattribs={'color': 2})
msp.add_circle((1100, 2020), 15, dxfattribs={'color': 4})
msp.add_point((995, 1995), dxfattribs={'color': 6})
doc.saveas(sys.argv[1])
e = bbox.extents(msp)
print('%.4f %.4f %.4f %.4f' % (e.extmin.x, e.extmin.y, e.extmax.x, e.extmax.y))
)",
                                        "'" + dxf.string() + "'");
    // The script prints one line, the four extents with 4 decimals, which sscanf reads back. That
    // rounding is why the comparisons below allow 1e-3.
    ASSERT_EQ(r.status, 0) << r.output;
    double peer[4];
    ASSERT_EQ(std::sscanf(r.output.c_str(), "%lf %lf %lf %lf", &peer[0], &peer[1], &peer[2], &peer[3]), 4);

    // A view over a document whose database is the file's.
    CKestDoc site;
    // Set before the view is built and initialised, since a site without a database is given an
    // empty one.
    site.m_pDwgDatabase =
        std::shared_ptr<platform::drawing::Database>(platform::drawing::DxfReader::Read(dxf));
    auto owned = std::make_unique<CDwgViewer>(&site);
    CDwgViewer* v = owned.get();
    XCadViewWidget w(std::move(owned));
    w.resize(640, 400);
    v->OnInitialUpdate();
    v->OnSize(640, 400);
    // By the script's figures the box runs from the point at (995, 1995) to x = 1100 + 15 = 1115
    // at the circle's right and y = 2050 + 10 = 2060 at the arc's top. A curve measured by its
    // centre or ends alone would miss these.
    const auto ours = v->ComputeExtents();
    EXPECT_NEAR(ours.MinPoint().x(), peer[0], 1e-3);
    EXPECT_NEAR(ours.MinPoint().y(), peer[1], 1e-3);
    EXPECT_NEAR(ours.MaxPoint().x(), peer[2], 1e-3);
    EXPECT_NEAR(ours.MaxPoint().y(), peer[3], 1e-3);
    v->ZoomExtents();
    const auto shown = v->GetGsView()->VisibleWorldBox();
    // 120 by 65 units go into a 640 by 400 window, so the width decides the scale and the height
    // has room to spare.
    EXPECT_LE(shown.MinPoint().x(), peer[0]);
    EXPECT_LE(shown.MinPoint().y(), peer[1]);
    EXPECT_GE(shown.MaxPoint().x(), peer[2]);
    EXPECT_GE(shown.MaxPoint().y(), peer[3]);

    QImage image(640, 400, QImage::Format_RGB32);
    {
        QPainter p(&image);
        v->OnRedraw(p);
    }
    // Every entity is in the picture: the red line, the green square, the blue circle.
    auto count = [&](QColor c) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == c;
        return n;
    };
    // The line spans 80 of the 120 units across, several hundred pixels, so 100 exact matches
    // leave room for margins and blended edges.
    EXPECT_GT(count(QColor(255, 0, 0)), 100);
    EXPECT_GT(count(QColor(0, 255, 0)), 100);
    // Colour 4 of the DXF index is cyan, hence green and blue both at 255 for the circle.
    EXPECT_GT(count(QColor(0, 255, 255)), 100);
    const std::string png = std::string(KST_TEST_OUTPUT) + "/dwg-view.png";
    EXPECT_TRUE(image.save(QString::fromStdString(png)));
}

// The window as the surveyor sees it: a polygon selection waiting for its
// first point shows its French prompt in the command box; the pictures are
// kept under the build folder.
TEST(DwgViewWindow, PromptAndZoomAsShown) {
    App();
    CKestDoc site;
    site.OnNewDocument();
    site.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    XEntityDocument::SetCurrent(&site);
    // Five parallel lines, each shifted 10 to the east: the last runs from x = 1040 to 1080, so
    // together they cover 1000-1080 by 2000-2030.
    for (int i = 0; i < 5; ++i)
        site.AddEntity(
            std::make_unique<XLine>(XEntityExtents{1000.0 + 10 * i, 2000, 1040.0 + 10 * i, 2030, 0, 0}, 0));
    auto owned = std::make_unique<CDwgViewer>(&site);
    CDwgViewer* v = owned.get();
    XDwgViewWidget w(std::move(owned));
    w.resize(640, 400);
    w.show();
    v->OnInitialUpdate();
    v->OnSize(640, 400);
    v->m_bActive = true;
    v->ZoomExtents();
    const std::string folder = KST_TEST_OUTPUT;
    std::string shown;
    // Armed before the command, because OnCommand(35238) waits for input and returns when the
    // selection ends. The timer fires inside that wait, copies the prompt while it is displayed,
    // then sends Escape (27) to end the selection. Armed afterwards, it would never be reached.
    QTimer::singleShot(50, [&] {
        QApplication::processEvents();
        shown = v->m_strCommandLine;
        w.grab().save(QString::fromStdString(folder + "/dwg-polygon-prompt.png"));
        v->OnChar(27, 1, 0);
    });
    v->OnCommand(35238);
    EXPECT_EQ(shown, "Premier point du polygone:");
    const double field = v->GetGsView()->FieldWidth();
    v->RunCommandText("zoom 2x ", true);
    // Magnifying by 2 shows half the width.
    EXPECT_NEAR(v->GetGsView()->FieldWidth(), field / 2, 1e-9);
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QString::fromStdString(folder + "/dwg-zoom.png")));
    // The current document is a global pointer and `site` is local, so it is reset before `site`
    // goes away.
    XEntityDocument::SetCurrent(nullptr);
}

} // namespace
