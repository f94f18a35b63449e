// The zoom tool's zooms, distance measures, print window and surfaces.
#include "tools/CZoomTool.h"

#include "entities/XText.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/DrawingViewSections.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/tools/ToolFixture.h"
#include "tests/ui/UiTestApp.h"
#include "tools/ui/CDialogImprimer.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include <map>
#include <random>

namespace kst::test {
namespace {

// Stands in for a view whose output would reach a printer: the override counts calls, so a test
// can tell both whether and when the tool printed.
struct PrintingView : ToolView {
    using ToolView::ToolView;
    void Print(bool) override { ++prints; }
    int prints = 0;
};

// Hands the tool its ribbon, dialog and message outlets as static hooks, so the tests read what it
// would have shown. The hooks outlive one test, which is why the destructor has to undo them.
class ZoomToolTest : public ToolFixture {
protected:
    // Registration comes first because the tool is then looked up by its id; the cast relies on
    // kZoom being held by a CZoomTool.
    ZoomToolTest() {
        CZoomTool::RegisterInstance();
        zoom = static_cast<CZoomTool*>(CDrawTool::FindTool(CDrawTool::kZoom));
        CZoomTool::s_setRibbonEdit = [this](int id, const std::string& text) {
            // A later write to the same box replaces the earlier one, so after several clicks the
            // map holds the values of the last segment.
            boxes[id] = text;
            return true;
        };
        // Answering kIdOk lets the tool carry on without a user, and the text is kept so that a
        // test can compare it.
        previous = SetXMessageHandler([this](unsigned, const std::string& text) {
            messages.push_back(text);
            return kIdOk;
        });
        view.StoreExtents();
    }
    // The lambdas capture this fixture, or locals of a test body, so they must be dropped before
    // the next test could call them. The message handler goes back to the one that was installed
    // before.
    ~ZoomToolTest() override {
        CZoomTool::s_setRibbonEdit = {};
        CZoomTool::s_printDialog = {};
        CZoomTool::s_surfaceDialog = {};
        SetXMessageHandler(previous);
    }
    // Sends one click in both forms the tool takes, the world point and the pixel it falls on in
    // the current view.
    void Measure(double x, double y, double z) {
        const double p[3] = {x, y, z};
        zoom->OnPoint(p, Device(x, y), true);
    }
    // Width of the visible field in world units, right edge minus left edge. A larger value means
    // the view is zoomed out.
    double Width() { return view.Transform().m_extents[2] - view.Transform().m_extents[0]; }

    CZoomTool* zoom = nullptr;
    std::map<int, std::string> boxes;
    std::vector<std::string> messages;
    XMessageHandler previous;
};

TEST_F(ZoomToolTest, BearingsReadInGradsFromNorthWhateverTheAngleSettings) {
    const XCoord o(0, 0, 0);
    // A full turn is 400 grads, counted clockwise from the positive y axis: north is 0, east a
    // quarter turn at 100, south 200.
    EXPECT_NEAR(CZoomTool::Measure(o, {0, 10, 0}).g, 0.0, 1e-9);
    EXPECT_NEAR(CZoomTool::Measure(o, {10, 0, 0}).g, 100.0, 1e-9);
    EXPECT_NEAR(CZoomTool::Measure(o, {0, -10, 0}).g, 200.0, 1e-9);
    // A segment too short for a bearing has none and no slope.
    const CZoomTool::Segment s = CZoomTool::Measure(o, {0.000001, 0, 5});
    EXPECT_EQ(s.g, 0.0);
    EXPECT_EQ(s.p, 0.0);
    // The height difference survives even when the plan length is too small for the other values:
    // second height minus first, 5 - 0.
    EXPECT_DOUBLE_EQ(s.dh, 5.0);
}

TEST_F(ZoomToolTest, MeasureFillsTheRibbonBoxesAndCumulatesTheHorizontalLengths) {
    CDrawTool::SelectTool(CDrawTool::kZoom, CZoomTool::kModeMeasure, false, false);
    EXPECT_EQ(view.CommandLine().GetPrompt(), ::GetString(53997));
    Measure(0, 0, 10);   // A
    Measure(30, 40, 20); // B: 50 horizontally
    Measure(30, 100, 0); // C: 60 more, heading north
    // The plain boxes describe only the last segment, B to C, while the cumulated ones run from A:
    // 50 + 60 = 110.
    EXPECT_EQ(boxes[CZoomTool::kBoxD], "60.000");
    EXPECT_EQ(boxes[CZoomTool::kBoxCumulD], "110.000");
    EXPECT_EQ(boxes[CZoomTool::kBoxG], "0.0000");
    // The slope length adds the height difference to the plan length: sqrt(60² + 20²) = 63.246.
    // From A to B it is sqrt(50² + 10²) = 50.990, which brings the total to 114.236.
    EXPECT_EQ(boxes[CZoomTool::kBoxDsp], "63.246");
    EXPECT_EQ(boxes[CZoomTool::kBoxCumulDsp], "114.236");
    // The slope is signed and relative to the plan length, -20 / 60, so going down from B to C
    // reads negative.
    EXPECT_EQ(boxes[CZoomTool::kBoxP], "-33.33 %");
    EXPECT_EQ(boxes[CZoomTool::kBoxDH], "-20.000");
    EXPECT_EQ(zoom->Points().size(), 3u);

    // A cancel drops the points; the next click starts a new list.
    zoom->OnCancel();
    EXPECT_TRUE(zoom->Points().empty());
    EXPECT_FALSE(zoom->IsBusy());
    // Emptied so that the check below sees only what the click after the cancel writes. One point
    // makes no segment, hence no box is filled.
    boxes.clear();
    Measure(5, 5, 0);
    EXPECT_EQ(zoom->Points().size(), 1u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ZoomToolTest, LiveMeasureDropsTheSlopeValuesWhenAHeightIsZero) {
    // With 3 east and 4 north the length is 5 and the bearing atan(3/4) = 40.9666 grads. The slope
    // is a plain ratio here, 2 / 5 = 0.4, not a percentage, and dH is l minus t, 10 - 12. In the
    // last row both heights are set but the plan length is 0, so the slope values are left out as
    // well and the bearing reads 100.
    struct Case {
        XCoord l, t;
        const char* text;
    } cases[] = {
        {{0, 0, 10}, {3, 4, 12}, "D=5.000 Dsp=5.385 G=40.9666 P=0.4000 dH=-2.000"},
        {{0, 0, 0}, {3, 4, 12}, "D=5.000 G=40.9666"},
        {{0, 0, 10}, {3, 4, 0}, "D=5.000 G=40.9666"},
        {{0, 0, 10}, {0, 0, 12}, "D=0.000 G=100.0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CZoomTool::LiveMeasureText(c.l, c.t), c.text);

    // Moving while measuring writes the line through the snap.
    CDrawTool::SelectTool(CDrawTool::kZoom, CZoomTool::kModeMeasure, false, false);
    Measure(0, 0, 0);
    // The cursor is 20 north of the only clicked point, whose height is 0, so the short form
    // without slope values is expected.
    zoom->OnMouseMove(&view, 0, Device(0, 20));
    EXPECT_EQ(view.CommandLine().GetPrompt(), "D=20.000 G=0.0000");
}

TEST_F(ZoomToolTest, ClickZoomsScaleTheFieldAndDragZoomsAddOneRecord) {
    // A plain click shows 1.5 times the width, with the middle button half.
    for (const auto& [flags, ratio] :
         {std::pair<unsigned, double>{0u, 1.5}, {CZoomTool::kMiddleButton, 0.5}}) {
        // The field of the whole client area under the view's own mapping.
        view.ZoomToDeviceRect(view.ClientRect());
        // Taken after the field has been reset, as is the record count, so that neither includes
        // the effect of the reset itself.
        const double before = Width();
        const std::size_t records = view.ZoomHistory().size();
        CDrawTool::SelectTool(CDrawTool::kZoom, CZoomTool::kModeWindow, false, false);
        zoom->OnLButtonDown(&view, 0, {100, 50});
        // Press and release on the same pixel make it a click rather than a window. The middle
        // button is recognised from the flags of the release, since the press carries none.
        zoom->OnLButtonUp(&view, flags, {100, 50});
        EXPECT_NEAR(Width() / before, ratio, 1e-9) << flags;
        // A click zoom changes the field without adding to the history, unlike the drags below.
        EXPECT_EQ(view.ZoomHistory().size(), records);
        // Mode 0 ends on the release.
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    }
    // More drags than the history can hold, so both the growth by one and the stop at the limit
    // are exercised.
    for (int i = 0; i < 12; ++i) {
        const std::size_t records = view.ZoomHistory().size();
        // Selected again in each round because the release has ended the tool.
        CDrawTool::SelectTool(CDrawTool::kZoom, CZoomTool::kModeWindow, false, false);
        zoom->OnLButtonDown(&view, 0, {20, 20});
        zoom->OnMouseMove(&view, 1, {120, 70});
        zoom->OnLButtonUp(&view, 0, {120, 70});
        EXPECT_EQ(view.ZoomHistory().size(), std::min<std::size_t>(records + 1, XCadView::kZoomHistory));
    }
    EXPECT_EQ(view.ZoomHistory().size(), 10u);

    // A factor below 1 narrows the field and so magnifies: mode 3 halves the width, mode 6 shows
    // four times as much.
    for (const auto& [mode, factor] : {std::pair<int, double>{3, 0.5}, {4, 0.25}, {5, 2.0}, {6, 4.0}}) {
        CDrawTool::SelectTool(CDrawTool::kZoom, mode, false, false);
        const double before = Width();
        // These modes act on the press, so no release is sent.
        zoom->OnLButtonDown(&view, 0, {100, 50});
        EXPECT_NEAR(Width() / before, factor, 1e-9) << mode;
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kZoom); // stays for more clicks
    }
}

TEST_F(ZoomToolTest, PrintWindowPrintsAtOnceWithoutTheWindowBitElseAfterTwoCorners) {
    PrintingView printing(&doc);
    CDrawTool::SetCurrentView(&printing);
    std::int32_t chosen = 1;
    // The hook plays the user: it fills both references and returns true for an accepted dialog.
    // Capturing chosen by reference lets the second half change the answer without a new hook.
    CZoomTool::s_printDialog = [&chosen](std::int32_t& flags, std::int32_t& scale) {
        flags = chosen, scale = 500;
        return true;
    };
    CDrawTool::SelectTool(CDrawTool::kZoom, CZoomTool::kModePrintWindow, false, false);
    // Flags 1 lack the window bit 4, so selecting the tool is enough to print and to end it.
    EXPECT_EQ(printing.prints, 1);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);

    chosen = 4;
    CDrawTool::SelectTool(CDrawTool::kZoom, CZoomTool::kModePrintWindow, false, false);
    // With the window bit set the tool is still waiting for its corners, so the count has not
    // moved.
    EXPECT_EQ(printing.prints, 1);
    // Neither point is the lower left corner: a has the larger x and b the larger y. The stored
    // box must therefore be sorted per axis, giving -20, 10 to 50, 40.
    const double a[3] = {50, 10, 0}, b[3] = {-20, 40, 0};
    // Both clicks pass the same pixel, so the box can only come from the world points.
    zoom->OnPoint(a, {0, 0}, true);
    zoom->OnPoint(b, {0, 0}, true);
    EXPECT_EQ(printing.prints, 2);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    std::int32_t flags = 0, scale = 0;
    double box[4] = {0, 0, 0, 0};
    // Reads back what the tool stored. The variables start at zero, so the expected values cannot
    // be left over from the dialog hook.
    ReadKeyImpression(flags, scale, box[0], box[1], box[2], box[3]);
    EXPECT_EQ(flags, 4);
    EXPECT_EQ(scale, 500);
    EXPECT_DOUBLE_EQ(box[0], -20);
    EXPECT_DOUBLE_EQ(box[1], 10);
    EXPECT_DOUBLE_EQ(box[2], 50);
    EXPECT_DOUBLE_EQ(box[3], 40);
    // The printing view is a local of this test, so the tools must stop pointing at it before it
    // is destroyed.
    CDrawTool::SetCurrentView(&view);
}

TEST_F(ZoomToolTest, SurfaceOfClickedPointsAndOfTheSmallestContourUnderTheCursor) {
    const std::vector<XCoord> rectangle = {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}};
    // Every order of clicking: crossed rings included, the sum is made
    // positive, so only the orders that trace the outline give the area.
    const auto before = [](const XCoord& a, const XCoord& b) { return a.x + a.y * 100 < b.x + b.y * 100; };
    std::vector<XCoord> order = rectangle;
    // next_permutation visits all 24 orders only when it starts from the sorted one and uses the
    // same comparison. The key x + 100y is distinct for the four corners: 0, 10, 400 and 410.
    std::sort(order.begin(), order.end(), before);
    int outlines = 0;
    do {
        // The 16 crossed orders form two equal triangles of opposite sign, so their sum is 0 and
        // not 40.
        if (std::fabs(CZoomTool::PlaneArea(order) - 40.0) < 1e-9) ++outlines;
    } while (std::next_permutation(order.begin(), order.end(), before));
    EXPECT_EQ(outlines, 8); // 4 starts x 2 directions
    // This order runs clockwise, so the signed sum would be -40.
    EXPECT_DOUBLE_EQ(CZoomTool::PlaneArea({rectangle[2], rectangle[1], rectangle[0], rectangle[3]}), 40.0);
    // Two points enclose nothing, and the answer is exactly zero.
    EXPECT_EQ(CZoomTool::PlaneArea({{0, 0, 0}, {5, 5, 0}}), 0.0);

    auto square = [](double x0, double y0, double side) {
        auto p = std::make_unique<XPolyline>();
        for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}})
            p->AddVertex(std::make_unique<XVertex>(x0 + dx * side, y0 + dy * side, 0.0));
        // Closing joins the last corner to the first, so the first one is not repeated as a
        // vertex.
        p->SetClosed(true);
        return p;
    };
    // The small square lies inside the big one, 400 against 10000. The far one is smaller still,
    // 25, but holds none of the test points. These pointers keep ownership; the calls below borrow
    // raw ones.
    auto big = square(0, 0, 100), small = square(10, 10, 20), far = square(500, 500, 5);
    const double inSmall[3] = {15, 15, 0}, inBigOnly[3] = {80, 80, 0}, nowhere[3] = {300, 300, 0};
    // The result is an index into the list passed in, not an area: the small square stands second
    // here, the big one in the next call.
    EXPECT_EQ(CZoomTool::SmallestContaining({big.get(), small.get(), far.get()}, inSmall), 1);
    EXPECT_EQ(CZoomTool::SmallestContaining({small.get(), big.get()}, inBigOnly), 1);
    // No contour holds the point, which is reported as -1.
    EXPECT_EQ(CZoomTool::SmallestContaining({big.get(), small.get()}, nowhere), -1);

    // Clicked points measured and reported through the dialog.
    double shownArea = -1, label[2] = {0, 0};
    CZoomTool::s_surfaceDialog = [&](std::string&, double area, const double at[2]) {
        shownArea = area, label[0] = at[0], label[1] = at[1];
        return true;
    };
    CDrawTool::SelectTool(CDrawTool::kZoom, CZoomTool::kModeSurface, false, false);
    // The same outline, starting from another corner. The height of 7 must not matter, since the
    // area is measured in plan.
    for (const XCoord& c : {rectangle[2], rectangle[3], rectangle[0], rectangle[1]}) {
        const double p[3] = {c.x, c.y, 7};
        zoom->OnPoint(p, Device(c.x, c.y), true);
    }
    EXPECT_EQ(view.CommandLine().GetPrompt(), ::GetString(57394));
    zoom->OnCommand(CZoomTool::kCmdCalculer, 0);
    EXPECT_DOUBLE_EQ(shownArea, 40.0);
    // The label point is the middle of the rectangle, 10 / 2 and 4 / 2.
    EXPECT_DOUBLE_EQ(label[0], 5.0);
    EXPECT_DOUBLE_EQ(label[1], 2.0);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);

    // No point, no zone and no contour: the message, and the tool ends.
    CDrawTool::SelectTool(CDrawTool::kZoom, CZoomTool::kModeSurface, false, false);
    zoom->OnCommand(CZoomTool::kCmdCalculer, 0);
    // Fatal on failure, because the next line reads the first element. A count of one also shows
    // that the successful measure before gave no message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], ::GetString(54106));
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
}

TEST_F(ZoomToolTest, MenusAndRibbonFollowTheMode) {
    struct Case {
        int mode;
        std::size_t items;
        std::int32_t category;
    } cases[] = {{0, 0, 33170},   {3, 1, 33170},  {9, 16, 33171},
                 {10, 17, 33172}, {11, 0, 33173}, {12, 0, 33197}};
    for (const Case& c : cases) {
        CDrawTool::SelectTool(CDrawTool::kZoom, c.mode, false, false);
        EXPECT_EQ(zoom->ContextMenu().size(), c.items) << c.mode;
        XRibbonContext context;
        ASSERT_TRUE(zoom->BuildRibbonContext(context));
        EXPECT_EQ(context.categoryId, c.category);
        EXPECT_EQ(context.FindPanel(58778) != nullptr, c.mode == 9);
        // Every mode from 9 up in the table has this panel, while the one above belongs to mode 9
        // alone.
        EXPECT_EQ(context.FindPanel(6057) != nullptr, c.mode >= 9);
        zoom->OnCancel();
    }
}

TEST_F(ZoomToolTest, SurfaceLabelsAreWrittenUnderTheNameOrAloneAtTheLabelPoint) {
    const double at[2] = {100, 50};
    // Each row spoils one argument: an empty style, a zero size, an unknown style, an unknown
    // layer. The function returns the number of the message for it, and 0 when the texts were
    // written.
    struct Refused {
        const char* style;
        const char* layer;
        double size;
        int message;
    } refused[] = {{"", "0", 3, 54109},
                   {"STANDARD", "0", 0, 54110},
                   {"NONE", "0", 3, 54111},
                   {"STANDARD", "NONE", 3, 54112}};
    const auto before = doc.GetEntityList().GetCount();
    for (const Refused& r : refused)
        EXPECT_EQ(CZoomTool::WriteSurfaceTexts(doc, "", 1, at, r.style, r.layer, r.size, 0), r.message)
            << r.message;
    // The arguments must be checked before anything is added, so a refused call leaves the drawing
    // as it was.
    EXPECT_EQ(doc.GetEntityList().GetCount(), before);

    doc.m_nEchelle = 500;
    // Collects the texts added since a given index. It counts on new entities going to the end of
    // the list, and skips those that are not texts.
    auto texts = [this](std::ptrdiff_t from) {
        std::vector<const XText*> out;
        for (std::ptrdiff_t i = from; i < doc.GetEntityList().GetCount(); ++i)
            if (auto* t = dynamic_cast<const XText*>(doc.GetEntityList().GetAt(i))) out.push_back(t);
        return out;
    };
    // The last argument is the number of decimals: 2 turns 40.256 into 40.26, and 0 below turns it
    // into 40.
    ASSERT_EQ(CZoomTool::WriteSurfaceTexts(doc, "", 40.256, at, "STANDARD", "0", 3, 2), 0);
    auto alone = texts(before);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0]->m_text, "S = 40.26 m2");
    EXPECT_DOUBLE_EQ(alone[0]->m_position[1], 50);
    EXPECT_DOUBLE_EQ(alone[0]->m_height, 1.5); // 500 x 3 mm

    const auto next = doc.GetEntityList().GetCount();
    ASSERT_EQ(CZoomTool::WriteSurfaceTexts(doc, "Salon", 40.256, at, "STANDARD", "0", 3, 0), 0);
    auto named = texts(next);
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[0]->m_text, "Salon");
    EXPECT_EQ(named[1]->m_text, "S = 40 m2");
    EXPECT_DOUBLE_EQ(named[0]->m_position[1], 50);
    // With a name, the name takes the label point and the area goes below it by five thirds of the
    // text height: 5 * 1.5 / 3 = 2.5, so y is 47.5.
    EXPECT_NEAR(named[1]->m_position[1], 50 - 5 * 1.5 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(named[1]->m_position[0], 100);
}

// The folder is created first because saving an image does not create it. Pending events are run
// after show so that the widget is laid out before it is grabbed.
void SaveShot(QWidget& widget, const char* name) {
    QDir(KST_TEST_OUTPUT).mkpath("screenshots");
    widget.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.grab().toImage().save(QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath(name)))
        << name;
}

TEST_F(ZoomToolTest, PrintDialogBindsTheFlagBitsAndTheScaleAndChangesThemOnOkOnly) {
    EnsureApplication();
    LoadUiResources();
    // Both the window bit 4 and the scale bit 8 are set, which makes 12 and leaves the display
    // option unticked.
    std::int32_t flags = 4 | 8, scale = 250;
    {
        CDialogImprimer dialog(flags, scale);
        ASSERT_TRUE(dialog.Create());
        auto checked = [&dialog](int id) {
            auto* box = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id));
            // A missing control, or one that is not a button, counts as unticked instead of being
            // dereferenced.
            return box && box->isChecked();
        };
        EXPECT_FALSE(checked(CDialogImprimer::kAffichage));
        EXPECT_TRUE(checked(CDialogImprimer::kFenetre));
        EXPECT_TRUE(checked(CDialogImprimer::kEchelle));
        auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(CDialogImprimer::kScale));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text().toStdString(), "250");
        SaveShot(dialog, "dialog_449.png");
        // These edits touch the controls only; the cancel must throw them away.
        qobject_cast<QAbstractButton*>(dialog.GetDlgItem(CDialogImprimer::kFenetre))->setChecked(false);
        platform::SetControlText(edit, "500");
        dialog.OnCommand(platform::MakeCommand(platform::kIdCancel, 0), nullptr);
    }
    // Still 12 and 250, the values the dialog was opened with.
    EXPECT_EQ(flags, 12);
    EXPECT_EQ(scale, 250);
    CDialogImprimer dialog(flags, scale);
    ASSERT_TRUE(dialog.Create());
    qobject_cast<QAbstractButton*>(dialog.GetDlgItem(CDialogImprimer::kFenetre))->setChecked(false);
    platform::SetControlText(dialog.GetDlgItem(CDialogImprimer::kScale), "500");
    dialog.OnCommand(platform::MakeCommand(platform::kIdOk, 0), nullptr);
    // Unticking the window option removes bit 4 and keeps the scale bit: 12 - 4 = 8.
    EXPECT_EQ(flags, 8);
    EXPECT_EQ(scale, 500);
}

TEST_F(ZoomToolTest, MeasuredLineIsDrawnWithItsRibbonBoxes) {
    EnsureApplication();
    CDrawTool::SelectTool(CDrawTool::kZoom, CZoomTool::kModeMeasure, false, false);
    Measure(0, 0, 10);
    Measure(30, 40, 20);
    // Moves the free end of the rubber line away from the last click at 30, 40, so there is a line
    // to paint.
    zoom->OnMouseMove(&view, 0, Device(60, -20));
    QImage image(420, 160, QImage::Format_RGB32);
    // A new QImage holds undefined pixels. The white ground also gives the black pixel test below
    // its meaning.
    image.fill(Qt::white);
    QPainter painter(&image);
    zoom->PaintTracking(painter, view);
    // The first row is drawn at 10 and each next one 14 pixels lower, in the right half of the
    // image beside the measured line.
    int y = 110;
    for (int id : {CZoomTool::kBoxD, CZoomTool::kBoxDsp, CZoomTool::kBoxG, CZoomTool::kBoxCumulD,
                   CZoomTool::kBoxCumulDsp, CZoomTool::kBoxP, CZoomTool::kBoxDH}) {
        painter.drawText(210, y - 100, QString("%1: %2").arg(id).arg(QString::fromStdString(boxes[id])));
        y += 14;
    }
    painter.drawText(4, 150, QString::fromStdString(view.CommandLine().GetPrompt()));
    // Painting must be finished before the image is read and saved.
    painter.end();
    // The rubber line leaves the last point.
    XDevicePoint last{0, 0};
    // Turns the last clicked world point into its pixel with the transform of the view that was
    // painted, so the check follows the mapping instead of a fixed position.
    view.Transform().WorldToScreen(CDrawTool::State().last, last);
    EXPECT_EQ(image.pixelColor(last.x, last.y), QColor(Qt::black));
    QDir(KST_TEST_OUTPUT).mkpath("screenshots");
    EXPECT_TRUE(image.save(QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath("zoom_measure.png")));
}

} // namespace
} // namespace kst::test
