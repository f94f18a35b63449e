// The raster tool (an image placed with one click, reshaped by its corners,
// its commands) and the insert tool (a block reference moved by its grip).
#include "tests/tools/ToolFixture.h"

#include "tests/ui/UiTestApp.h"

#include "entities/XAttDef.h"
#include "entities/XDisplaySettings.h"
#include "entities/XInsert.h"
#include "entities/XPainterDevice.h"
#include "entities/XRaster.h"
#include "tools/CCmdTool.h"
#include "tools/CInsertTool.h"
#include "tools/CRasterTool.h"
#include "tools/CSelectTool.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace kst::test {
namespace {

// Places, reshapes and reorders raster images and moves a block reference by its grip, calling the
// tools directly and reading the entities back. The dialog object installs itself on construction,
// answers a request for an image with the path in its file field, and puts the former dialogs back
// on destruction. The fixture registers the tools, writes a picture of 200 by 100 pixels and gives
// its path to that object. To hold a grip without the mouse, a test sets the tool's entity, its
// vertex and step 6; the next point then finishes the move.
struct ImageChoice : XRasterDialogs {
    ImageChoice() { previous = XRasterDialogs::Set(this); }
    ~ImageChoice() override { XRasterDialogs::Set(previous); }
    std::string ChooseImageFile(void*) override {
        // Counted even when the answer is empty, so a test can tell a click refused before the
        // question from a question left unanswered.
        ++asked;
        return file;
    }
    bool AskGroundPoint(XEntityDocument*, double[3]) override { return false; }
    // Keeps the address only: null means the calibration was never opened, otherwise it tells
    // which image it was opened for.
    void EditCalibration(XRaster& r) override { edited = &r; }
    void ShowInformation(const std::string&) override {}
    XRasterDialogs* previous = nullptr;
    std::string file;
    int asked = 0;
    XRaster* edited = nullptr;
};

struct RasterTools : ToolFixture {
    RasterTools() {
        doc.m_pCurLayer = dynamic_cast<XLayer*>(doc.FindLayerByName("0"));
        CRasterTool::RegisterInstance();
        CInsertTool::RegisterInstance();
        CCmdTool::RegisterInstance();
        // The cast is not checked at run time, so it relies on the registration above having filed
        // this class under kShape.
        raster = static_cast<CRasterTool*>(CDrawTool::FindTool(CRasterTool::kShape));
        insert = static_cast<CInsertTool*>(CDrawTool::FindTool(CInsertTool::kShape));
        // A picture twice as wide as high.
        QImage image(200, 100, QImage::Format_RGB32);
        // The proportions come back in the expected corners: 200 by 100 pixels become 10 by 5
        // units.
        image.fill(Qt::blue);
        png = (dir / "plan.png").string();
        image.save(QString::fromStdString(png), "PNG");
        choice.file = png;
    }
    // The callback captures a test's local variables by reference, so it is dropped before a later
    // test could call it.
    ~RasterTools() override { CCmdTool::s_showRibbonContext = nullptr; }
    // Keeps the order of the entity list, so back() is the image filed last as long as no command
    // has reordered the list.
    std::vector<XRaster*> Rasters() const {
        std::vector<XRaster*> out;
        for (XEntity* e : doc.m_lstEntities.Items())
            if (auto* r = dynamic_cast<XRaster*>(e)) out.push_back(r);
        return out;
    }
    // Returns the last image in the document, which is an older one when the click files nothing.
    // Tests of a refused click therefore compare the number of images instead of using the result.
    XRaster* PlaceAt(double x, double y) {
        CDrawTool::SelectTool(CRasterTool::kShape);
        Click(x, y);
        return Rasters().empty() ? nullptr : Rasters().back();
    }

    // A click handed to the tool of a grip, as the selection tool does.
    void ClickOn(CDrawTool* grip, double x, double y, double z = 0) {
        // The world point reaches the tool unrounded and with the z given here; q is the same
        // point in pixels.
        const double p[3] = {x, y, z};
        XDevicePoint q{0, 0};
        view.Transform().WorldToScreen(p, q);
        grip->OnPoint(p, q, true);
    }

    // The folder is constructed before the dialog object and destroyed after it, and both exist
    // before the constructor body writes the picture.
    TempDir dir;
    ImageChoice choice;
    std::string png;
    CRasterTool* raster = nullptr;
    CInsertTool* insert = nullptr;
};

using Corners = std::array<std::array<double, 3>, 4>;
// Corners and axes are compared within 1e-12, because the rotated case is computed from sines and
// cosines. The message counts corners from 1, as the grips do.
void ExpectCorners(const double got[4][3], const Corners& want, const char* name) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(got[i][j], want[i][j], 1e-12) << name << " corner " << i + 1 << " axis " << j;
}

TEST_F(RasterTools, OneClickPlacesTheImageAndEndsTheTool) {
    const XRaster* r = PlaceAt(3, 4);
    ASSERT_NE(r, nullptr);
    // The clicked point is the first corner and the others follow counterclockwise: (3, 4) plus a
    // width of 10 and a height of 5 gives (13, 4), (13, 9) and (3, 9).
    ExpectCorners(r->m_corners, {{{3, 4, 0}, {13, 4, 0}, {13, 9, 0}, {3, 9, 0}}}, "placed");
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    EXPECT_FALSE(raster->IsBusy());

    // A point typed in absolute coordinates places it as a click would.
    CDrawTool::SelectTool(CRasterTool::kShape);
    raster->OnTypedInput("20,30", &view);
    ASSERT_EQ(Rasters().size(), 2u);
    ExpectCorners(Rasters().back()->m_corners, {{{20, 30, 0}, {30, 30, 0}, {30, 35, 0}, {20, 35, 0}}},
                  "typed");

    // No image chosen: nothing is filed and the tool ends.
    choice.file.clear();
    PlaceAt(0, 0);
    EXPECT_EQ(Rasters().size(), 2u);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);

    // Without a current layer the click is refused before any image is asked.
    choice.file = png;
    doc.m_pCurLayer = nullptr;
    const int asked = choice.asked;
    PlaceAt(0, 0);
    EXPECT_EQ(Rasters().size(), 2u);
    EXPECT_EQ(choice.asked, asked);
    // This is the only message of the whole test, so the choice left without an image above was
    // silent.
    EXPECT_EQ(app.messages.size(), 1u);
}

// Runs the geometry alone, without document or view. The corner opposite the grip stays, the held
// corner takes the point, and the two neighbours take its projections on the sides leaving the
// fixed corner. For grip 3 and the point (20, 8) the fixed corner is (0, 0), so corner 2 goes to
// (20, 0) and corner 4 to (0, 8).
TEST(RasterReshape, TheImageStaysARectangleAboutTheOppositeCorner) {
    const double c = std::cos(0.5), s = std::sin(0.5);
    struct Case {
        const char* name;
        Corners before;
        // Counted from 1. Grip 9 acts as grip 4: corner 2 stays at (10, 0), and the point (-1, 6)
        // sends corner 1 to (-1, 0) and corner 3 to (10, 6).
        int grip;
        std::array<double, 3> point;
        // In the short case the point reaches 0.000005 along the bottom side, so corner 2 stays at
        // (10, 0), while 7 along the other side moves corner 4 to (0, 7). In the rotated case only
        // the held corner takes the point's z of 2; its neighbours keep 0.
        Corners after;
    } cases[] = {
        {"third corner of an unrotated image",
         {{{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}}},
         3,
         {20, 8, 0},
         {{{0, 0, 0}, {20, 0, 0}, {20, 8, 0}, {0, 8, 0}}}},
        {"first corner",
         {{{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}}},
         1,
         {-2, -1, 0},
         {{{-2, -1, 0}, {10, -1, 0}, {10, 5, 0}, {-2, 5, 0}}}},
        {"any other grip is the fourth",
         {{{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}}},
         9,
         {-1, 6, 0},
         {{{-1, 0, 0}, {10, 0, 0}, {10, 6, 0}, {-1, 6, 0}}}},
        // A projection shorter than 1e-5 leaves that neighbour where it was.
        {"short projection",
         {{{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}}},
         3,
         {0.000005, 7, 0},
         {{{0, 0, 0}, {10, 0, 0}, {0.000005, 7, 0}, {0, 7, 0}}}},
        {"rotated image",
         {{{0, 0, 0}, {10 * c, 10 * s, 0}, {10 * c - 5 * s, 10 * s + 5 * c, 0}, {-5 * s, 5 * c, 0}}},
         3,
         {20 * c - 8 * s, 20 * s + 8 * c, 2},
         {{{0, 0, 0}, {20 * c, 20 * s, 0}, {20 * c - 8 * s, 20 * s + 8 * c, 2}, {-8 * s, 8 * c, 0}}}},
    };
    for (const Case& k : cases) {
        double corners[4][3];
        // The corners are reshaped in place, so each case works on a copy. Both sides hold twelve
        // doubles in the same order, which is what makes the byte copy valid.
        std::memcpy(corners, k.before.data(), sizeof corners);
        CRasterTool::ReshapeCorners(corners, k.grip, k.point.data());
        ExpectCorners(corners, k.after, k.name);
    }
}

TEST_F(RasterTools, ACornerGripReshapesTheImage) {
    XRaster* r = PlaceAt(0, 0);
    ASSERT_NE(r, nullptr);
    // These three settings stand for a grip already taken: the image, the corner counted from 1,
    // and the step in which the next point ends the move.
    raster->m_pEntity = r;
    raster->m_nVertex = 3;
    raster->SetStep(6);
    ClickOn(raster, 20, 8);
    ExpectCorners(r->m_corners, {{{0, 0, 0}, {20, 0, 0}, {20, 8, 0}, {0, 8, 0}}}, "dragged");
    // The extents have to follow the corners; writing the corners alone would leave them at 10 and
    // 5.
    EXPECT_DOUBLE_EQ(r->m_extents.xmax, 20);
    EXPECT_DOUBLE_EQ(r->m_extents.ymax, 8);
    EXPECT_FALSE(raster->IsBusy());
}

TEST_F(RasterTools, PictureOfAnImageWithItsFourGrips) {
    EnsureApplication();
    // The settings are shared beyond this test, so a copy is taken before the grip size changes
    // and put back at the end.
    const XDisplaySettings saved = XDisplaySettings::Current();
    XDisplaySettings::Current().gripSize = 9;
    QImage plan(200, 100, QImage::Format_RGB32);
    plan.fill(QColor(200, 200, 170));
    // Written over the fixture's picture, whose path the dialog object still answers with, so it
    // has to be saved before the image is placed.
    plan.save(QString::fromStdString(png), "PNG");
    XRaster* r = PlaceAt(-40, 10);
    ASSERT_NE(r, nullptr);
    raster->m_pEntity = r;
    raster->m_nVertex = 3;
    raster->SetStep(6);
    ClickOn(raster, 120, 80);
    // The grip of the third corner held again, the cursor further out.
    raster->m_pEntity = r;
    raster->m_nVertex = 3;
    raster->SetStep(6);
    // A move without a click: the corners stay as the last click left them, and only the tracking
    // goes out to (135, 92).
    raster->OnMouseMove(&view, 0, Device(135, 92));
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The handles are drawn last so that nothing covers the pixels sampled below. The inner
        // block ends the painter before the image is read and saved.
        QPainter painter(&image);
        XPainterDevice device(painter);
        r->Draw(device, view.Transform(), true);
        raster->PaintTracking(painter, view);
        r->DrawHandles(device, view.Transform(), 1, 3);
    }
    // The four corners carry a grip, the held one in another colour.
    QColor colours[5];
    for (int i = 1; i <= 4; ++i) {
        const auto v = r->GetVertex(i);
        XDevicePoint d{0, 0};
        view.Transform().WorldToScreen(v.data(), d);
        // The clamp keeps the sample inside the 200 by 100 picture if a corner falls on or past
        // its edge.
        colours[i] = image.pixelColor(std::clamp(d.x, 0, 199), std::clamp(d.y, 0, 99));
        EXPECT_NE(colours[i], QColor(Qt::white)) << i;
    }
    EXPECT_EQ(colours[1], colours[2]);
    EXPECT_EQ(colours[1], colours[4]);
    EXPECT_NE(colours[1], colours[3]);
    // Saving does not create folders, so this one has to exist first.
    QDir(KST_TEST_OUTPUT).mkpath("screenshots");
    EXPECT_TRUE(image.save(QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath("raster_grips.png")));
    // The grip taken for the picture is still held, so it is let go before the document
    // disappears.
    raster->OnCancel();
    XDisplaySettings::Current() = saved;
}

TEST_F(RasterTools, TheSelectionToolPaintsTheHeldCornersOutline) {
    CSelectTool::RegisterInstance();
    // A press takes a grip only while this switch is on.
    app.options.m_bAccrochageActif = 1;
    XRaster* r = PlaceAt(0, 10);
    ASSERT_NE(r, nullptr);
    doc.Select(r);
    CDrawTool* selection = CDrawTool::FindTool(CDrawTool::kSelection);
    // A press on the third corner hands it to the raster tool.
    selection->OnLButtonDown(&view, CSelectTool::kLeftButton, Device(10, 15));
    ASSERT_EQ(selection->GetStep(), 6);
    selection->OnMouseMove(&view, CSelectTool::kLeftButton, Device(60, 60));
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // The image itself is not drawn here, so a pixel that is no longer white comes from the
        // tracking.
        selection->PaintTracking(painter, view);
    }
    // The outline runs along the new top side, above the image as it is.
    int dark = 0;
    // The held corner at (60, 60) gives a top side from x 0 to 60. More than 10 of the 56 columns
    // scanned are enough, so a broken line passes as well.
    for (int x = 52; x < 108; ++x)
        dark += image.pixelColor(x, 40) != QColor(Qt::white);
    EXPECT_GT(dark, 10);
    selection->OnCancel();
}

TEST_F(RasterTools, CommandsOnTheSelectedImage) {
    XRaster* first = PlaceAt(0, 0);
    XRaster* second = PlaceAt(50, 0);
    ASSERT_TRUE(first && second);
    doc.Select(first);
    // Front means the end of the entity list. The command also empties the selection, so the image
    // has to be selected again before the next one.
    raster->OnCommand(CRasterTool::kCmdFront, 0);
    EXPECT_EQ(doc.GetSelection().GetCount(), 0u);
    EXPECT_EQ(doc.m_lstEntities.Items().back(), first);
    // With the selection empty the commands have no image to act on.
    raster->OnCommand(CRasterTool::kCmdBack, 0);
    EXPECT_EQ(doc.m_lstEntities.Items().back(), first);
    doc.Select(first);
    raster->OnCommand(CRasterTool::kCmdBack, 0);
    EXPECT_EQ(doc.GetSelection().GetCount(), 0u);
    EXPECT_EQ(doc.m_lstEntities.Items().front(), first);

    // The proportions: restored from the image; without one nothing changes.
    first->m_corners[2][1] = first->m_corners[3][1] = 30;
    doc.Select(first);
    raster->OnCommand(CRasterTool::kCmdProportions, 0);
    EXPECT_NEAR(first->m_corners[2][1], 5, 1e-12);
    choice.file.clear();
    // It has no file name, and the cleared choice supplies none, so there are no pixels to take
    // proportions from.
    XRaster bare(XEntityExtents{0, 0, 10, 20, 0, 0}, "");
    bare.m_corners[2][1] = 30;
    raster->m_pEntity = &bare;
    raster->OnCommand(CRasterTool::kCmdProportions, 0);
    EXPECT_EQ(bare.m_corners[2][1], 30);
    // The pointer must not outlive the local image; with it null, the next command works on the
    // selected one.
    raster->m_pEntity = nullptr;

    // The calibration opens only over homologous points.
    raster->OnCommand(CRasterTool::kCmdCalibration, 0);
    EXPECT_EQ(choice.edited, nullptr);
    // A single point is enough for the calibration to open.
    first->HomologousPoints().AddPoint(1, 1, 100, 100, true);
    raster->OnCommand(CRasterTool::kCmdCalibration, 0);
    EXPECT_EQ(choice.edited, first);

    // "&Point homologue...": the image alone selected, the command tool's option 10.
    doc.Select(second);
    // The tool's own entity and the selected one differ on purpose: the command has to take the
    // former and leave it as the whole selection.
    raster->m_pEntity = first;
    raster->OnCommand(CRasterTool::kCmdHomologous, 0);
    ASSERT_EQ(doc.GetSelection().GetCount(), 1u);
    EXPECT_EQ(doc.GetSelection().GetAt(0), first);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kCommand);
    EXPECT_EQ(CDrawTool::State().option, CCmdTool::kOptHomologous);
}

TEST_F(RasterTools, AReferenceGripMovesItsInsertionAndAttributes) {
    auto* reference = new XInsert(XEntityExtents{});
    reference->m_blockName = "ARBRE";
    reference->m_insertion[0] = 1, reference->m_insertion[1] = 2, reference->m_insertion[2] = 7;
    auto attribute = std::make_unique<XAttrib>(XEntityExtents{});
    attribute->m_tag = "NUM";
    // One unit right of and above the insertion at (1, 2), so a move to (11, 22) has to carry it
    // to (12, 23).
    attribute->m_position[0] = 2, attribute->m_position[1] = 3;
    reference->AddAttribute(std::move(attribute));
    doc.m_pCurLayer->AddEntity(reference, false, true);
    // A refused move leaves the reference where it was and beeps once, yet the grip ends in both
    // cases.
    struct Case {
        const char* block;
        double x, y;
        bool moves;
    } cases[] = {{"ARBRE", 11, 22, true}, {"*X12", 40, 40, false}};
    for (const Case& c : cases) {
        reference->m_blockName = c.block;
        // Read anew for each case, since the second starts at (11, 22), where the first left the
        // reference.
        const double before[3] = {reference->m_insertion[0], reference->m_insertion[1],
                                  reference->m_insertion[2]};
        const int beeps = app.beeps;
        insert->m_pEntity = reference;
        insert->m_nVertex = 1;
        insert->SetStep(6);
        // The point carries a z of 99 that must not reach the reference, which keeps its own
        // height of 7.
        ClickOn(insert, c.x, c.y, 99);
        EXPECT_DOUBLE_EQ(reference->m_insertion[0], c.moves ? c.x : before[0]) << c.block;
        EXPECT_DOUBLE_EQ(reference->m_insertion[1], c.moves ? c.y : before[1]) << c.block;
        EXPECT_DOUBLE_EQ(reference->m_insertion[2], 7) << c.block;
        EXPECT_EQ(app.beeps, beeps + (c.moves ? 0 : 1)) << c.block;
        EXPECT_FALSE(insert->IsBusy());
    }
    // Read after both cases, so it also shows that the refused move left the attribute alone.
    const auto* moved = dynamic_cast<const XAttrib*>(reference->GetAttributes().front().get());
    EXPECT_DOUBLE_EQ(moved->m_position[0], 12);
    EXPECT_DOUBLE_EQ(moved->m_position[1], 23);

    // A selected reference shows the command tool's "Commandes" context.
    std::vector<std::uint32_t> contexts;
    CCmdTool::s_showRibbonContext = [&](const XRibbonContext& context) {
        contexts.push_back(context.contextId);
    };
    doc.Select(reference);
    insert->ShowRibbonContext();
    ASSERT_EQ(contexts.size(), 1u);
    EXPECT_EQ(contexts[0], CCmdTool::kContextSelection);
}

} // namespace
} // namespace kst::test
