// The drawing view's snap to survey objects, the choice among close
// candidates and the handle arrows of the code vertex under edit.
#include "building/CReseau.h"
#include "building/sketch/XSommetReseau.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "tests/view/PlanViewFixture.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"
#include "view/ui/XCadViewWidget.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace {

using platform::drawing::GsView;

using Window = kst::test::PlanWindow;
using kst::test::PlanView;

// Shared scene for the snap tests. The view shows 200 x 100 pixels at 100 pixels to the world
// unit, with Y up, so world (0.03, 0) is device (103, 50) and world (0.02, -0.02) is device (102,
// 52). Distances in the tests below are chosen on that scale.
struct Snap : ::testing::Test {
    Snap() {
        // Each bit stands at the number of the snap kind it lets through: 0x10 is bit 4 for
        // stations and observations, 0x200 is bit 9 for network vertices, 0x4000 is bit 14 for
        // pivot nodes. SurveySnapKind and the candidate lists give back those same numbers 4, 9
        // and 14.
        doc.m_nSnapMode = 0x10 | 0x4000 | 0x200;
        view.SetWindow(&window);
        view.StoreExtents();
    }
    ~Snap() override { view.SetWindow(nullptr); }
    // The document's array takes the station; the pointer returned is a plain reference to it for
    // the test.
    CStationVavo* Station(const char* name, double x, double y, double z) {
        auto s = std::make_unique<CStationVavo>(&doc);
        s->m_strNumSt = name;
        s->m_dXst = x, s->m_dYst = y, s->m_dZst = z;
        return doc.m_arrStations.Add(std::move(s));
    }
    CVisee* Visee(const char* name, double x, double y, double z) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = z;
        return doc.m_arrVisees.Add(std::move(v));
    }
    // Device (100, 50) is world (0, 0).
    bool SnapAt(XDevicePoint p, double out[3]) { return view.SnapToSurveyObjects(out, p, nullptr); }

    // The order matters: members are destroyed from the last to the first, so the view goes before
    // the document it was given, and the fake services outlive both.
    FakeAppServices app;
    CKestDoc doc;
    Window window;
    PlanView view{&doc};
};

TEST_F(Snap, AStationWithinTheSquareWindowSnapsFirstInArrayOrder) {
    // The tolerance of 0.06 is 6 pixels at 100 pixels to the unit. The cases below sit just inside
    // and just outside it.
    ASSERT_NEAR(view.Transform().GetPickTolerance(), 0.06, 1e-12);
    // The two axes are tested apart. (0.05, 0.05) lies about 0.071 from the cursor, which a circle
    // of 0.06 would refuse, yet it snaps because neither offset passes 0.06. The other cases step
    // over the limit on one axis: 0.059 is in, 0.061 is out.
    struct Case {
        double dx, dy;
        bool snaps;
    } cases[] = {{0.05, 0.05, true}, {0.07, 0, false}, {0, -0.059, true}, {-0.061, 0, false}};
    for (const Case& c : cases) {
        // A new document for each case, since a station left from the case before could answer in
        // place of the one under test.
        CKestDoc d;
        d.m_nSnapMode = 0x10;
        PlanView v(&d);
        v.SetWindow(&window);
        v.StoreExtents();
        auto s = std::make_unique<CStationVavo>(&d);
        s->m_dXst = c.dx, s->m_dYst = c.dy, s->m_dZst = 3;
        d.m_arrStations.Add(std::move(s));
        double out[3] = {0, 0, 0};
        XDevicePoint p{100, 50};
        EXPECT_EQ(v.SnapToSurveyObjects(out, p, nullptr), c.snaps) << c.dx << " " << c.dy;
        if (c.snaps) {
            EXPECT_DOUBLE_EQ(out[0], c.dx);
            EXPECT_DOUBLE_EQ(out[2], 3);
            // The device point is passed by reference and moves onto the object found: an offset
            // of 0.05 takes x from 100 to 105. Rounding is needed because 0.05 * 100 may not be
            // exactly 5.
            EXPECT_EQ(p.x, 100 + static_cast<int>(std::lround(c.dx * 100)));
            EXPECT_EQ(v.SurveySnapKind(), 4);
        }
        // The view is local to the loop and the window belongs to the fixture, so they are parted
        // before the view is destroyed.
        v.SetWindow(nullptr);
    }
    // Observations come after every station, the first near station wins.
    Visee("V", 0, 0, 9);
    Station("S1", 0.03, 0, 1);
    Station("S2", 0.0, 0, 2);
    double out[3] = {0, 0, 0};
    ASSERT_TRUE(SnapAt({100, 50}, out));
    // The Z tells which object answered. S1 wins with 1 although it is 3 pixels away, while S2 (Z
    // 2) and the observation V (Z 9) lie right under the cursor: the search stops at the first hit
    // and does not look for the nearest.
    EXPECT_DOUBLE_EQ(out[2], 1);
}

TEST_F(Snap, FindViseeAtTakesTheFirstNearObservationOrCollectsThemAll) {
    Visee("far", 0.07, 0, 0);
    CVisee* a = Visee("A", 0.05, -0.05, 3);
    CVisee* b = Visee("B", -0.01, 0, 0);
    // "far" comes first in the array but is 0.07 away on X, past the 0.06 limit, so A answers. B
    // is closer to the cursor than A and still loses, being later in the array.
    EXPECT_EQ(view.FindViseeAt({100, 50}, nullptr), a);
    std::vector<CVisee*> all;
    // With a vector to fill, the result is in the vector and the return value is null even though
    // two observations were found.
    EXPECT_EQ(view.FindViseeAt({100, 50}, &all), nullptr);
    EXPECT_EQ(all, (std::vector<CVisee*>{a, b}));
}

TEST_F(Snap, TheStandingWordZeroOrTheOverrideOffNeverSnaps) {
    Station("S", 0, 0, 0);
    double out[3] = {5, 5, 5};
    // The standing word must be non-zero before anything snaps, so an override of 0x10 cannot wake
    // a standing 0. A non-zero override then replaces the standing word: 0x4000 over 0x10 looks
    // for pivot nodes alone and passes over the station. Bit 0x1 turns the snap off, even beside
    // 0x10 as in 0x11. An override of 0 leaves the standing word in force.
    struct Case {
        std::uint16_t standing, once;
        bool snaps;
    } cases[] = {{0x10, 0, true}, {0, 0x10, false}, {0x10, 0x1, false}, {0x11, 0, false}, {0x10, 0x4000, false}};
    for (const Case& c : cases) {
        doc.m_nSnapMode = c.standing;
        doc.SnapOverride = c.once;
        EXPECT_EQ(SnapAt({100, 50}, out), c.snaps) << c.standing << " " << c.once;
    }
    // Without a snap the answer is the cursor's world point.
    EXPECT_NEAR(out[0], 0, 1e-12);
    EXPECT_NEAR(out[1], 0, 1e-12);
}

TEST_F(Snap, AListCollectsStationsObservationsPivotNodesAndNetworkVerticesOnce) {
    Station("S", 0.01, 0.01, 1);
    Visee("V", 0.01, 0.01, 1); // the station's place: not twice
    Visee("W", -0.02, 0, 2);
    auto object = std::make_unique<XAlignement>();
    XAlignement* line = object.get();
    doc.AddEntity(std::move(object));
    auto pivot = std::make_unique<CCodeVertex>();
    // The pivot itself is 0.5 away and out of reach. It is found through its sub-vertex near the
    // cursor, and the candidate then carries the pivot's own coordinates, Z 7 included.
    pivot->m_dX = 0.5, pivot->m_dY = 0.25, pivot->m_dZ = 7;
    CCodeVertex* p = pivot.get();
    line->AddVertex(pivot, 1);
    auto other = std::make_unique<XAlignement>();
    XAlignement* joined = other.get();
    doc.AddEntity(std::move(other));
    auto sub = std::make_unique<CCodeVertex>();
    sub->m_dX = 0.02, sub->m_dY = -0.02, sub->m_dZ = 0;
    CCodeVertex* s = sub.get();
    joined->AddVertex(sub, 1);
    p->AddSubVertex(s);

    auto network = std::make_unique<CReseau>("R");
    auto vertex = std::make_unique<XSommetReseau>();
    vertex->m_x = 0.03, vertex->m_y = 0.03;
    // The vertex is within reach at (0.03, 0.03), but the candidate it adds to a list takes the
    // position of the observation it holds, here (10, 20, 30).
    CVisee* held = Visee("N", 10, 20, 30); // far away: only the vertex is near
    vertex->m_pVisee = held;
    // The network gets bare pointers and the document gets a bare pointer to the network, while
    // the test keeps both in its own unique_ptrs. That is why the links are cut by hand further
    // down.
    network->m_lstSommets.push_back(vertex.get());
    doc.SetCurReseau(network.get());

    XSnapPointList list;
    double out[3] = {0, 0, 0};
    XDevicePoint at{100, 50};
    // When a list is passed, the call returns false although it found four candidates; callers
    // must look at the list.
    EXPECT_FALSE(view.SnapToSurveyObjects(out, at, &list));
    ASSERT_EQ(list.size(), 4u);
    // The order is that of the search: stations, observations, pivot nodes, network vertices. V is
    // missing since it shares the station's place and height.
    const XSnapPoint expected[] = {{0.01, 0.01, 1, 4}, {-0.02, 0, 2, 4}, {0.5, 0.25, 7, 14}, {10, 20, 30, 9}};
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_DOUBLE_EQ(list[i].x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(list[i].z, expected[i].z) << i;
        EXPECT_EQ(list[i].kind, expected[i].kind) << i;
    }
    // Without a list a network vertex answers with its plane point and Z 0.
    doc.m_nSnapMode = 0x200;
    ASSERT_TRUE(SnapAt({100, 50}, out));
    EXPECT_DOUBLE_EQ(out[0], 0.03);
    EXPECT_DOUBLE_EQ(out[2], 0);
    EXPECT_EQ(view.SurveySnapKind(), 9);
    // The network and its vertex are destroyed at the end of this test, before the fixture's
    // document, so the document must let go of the network first. The observation belongs to the
    // document, so the vertex drops its pointer too.
    doc.SetCurReseau(nullptr);
    vertex->m_pVisee = nullptr;

    // The tools reach the same search through their seam.
    CCadView::InstallSurveySnap();
    doc.m_nSnapMode = 0x4000;
    double found[3] = {0, 0, 0};
    std::int32_t kind = 0;
    // Device (102, 52) is world (0.02, -0.02), right on the sub-vertex. The answer is again the
    // pivot's, kind 14 with Z 7.
    EXPECT_TRUE(CDrawTool::s_surveySnap(&view, {102, 52}, false, found, kind));
    EXPECT_EQ(kind, 14);
    EXPECT_DOUBLE_EQ(found[2], 7);
    // The hook is static and would stay installed for the tests that run after this one.
    CDrawTool::s_surveySnap = nullptr;
}

// A point is dropped when it matches one already in the list on all three coordinates within a
// small limit. 0.000009 is taken as the same point, even though its kind is 14 and not 4, while
// 0.00002 is a new one, on X or on Z alone. Three of the four remain.
TEST(SnapCandidates, AddSnapPointAndTheNearestCandidate) {
    XSnapPointList list;
    AddSnapPoint(list, 0, 0, 0, 4);
    AddSnapPoint(list, 0.000009, 0, 0, 14);
    AddSnapPoint(list, 0.00002, 0, 0, 9);
    AddSnapPoint(list, 0, 0, 0.00002, 9);
    EXPECT_EQ(list.size(), 3u);
    XSnapPoint out;
    const double at[2] = {1, 0};
    // An empty list has no nearest candidate, so the call reports failure.
    EXPECT_FALSE(NearestSnapCandidate(at, {}, out));
    // (1, 0) is as far from (0, 0) as from (2, 0): the first wins.
    XSnapPointList tie{{0, 0, 0, 4}, {2, 0, 0, 9}, {1, 1.5, 0, 14}};
    ASSERT_TRUE(NearestSnapCandidate(at, tie, out));
    EXPECT_EQ(out.kind, 4);
}

// PickSnapCandidate has short ways out that need no click: an empty list fails, a single candidate
// answers, and candidates that all but coincide answer with the first. The array passed in is both
// the reference point and the place of the result.
TEST_F(Snap, OneCandidateOrCandidatesWithinATenthOfAMillimetreAnswerAtOnce) {
    double out[3] = {0, 0, 0};
    XSnapPointList empty;
    EXPECT_FALSE(view.PickSnapCandidate(out, empty));
    XSnapPointList one{{1, 2, 3, 4}};
    ASSERT_TRUE(view.PickSnapCandidate(out, one));
    EXPECT_EQ(out[2], 3);
    // The limit holds per axis and in plan. An offset of 0.00009 on both X and Y passes, though
    // the diagonal is about 0.00013, and the heights 3 and 5 are not compared.
    XSnapPointList close{{1, 2, 3, 4}, {1.00009, 2.00009, 5, 14}};
    ASSERT_TRUE(view.PickSnapCandidate(out, close));
    EXPECT_EQ(out[2], 3);
    // "ZoomFlash" off: the nearest to the incoming point, the first on a tie.
    app.options.m_bZoomFlash = 0;
    // From (0, 0) the points at -1 and 1 are equally far, so the first answers with Z 1. From 2.5
    // the distances are 3.5, 1.5 and 0.5, so the third answers.
    XSnapPointList two{{-1, 0, 1, 4}, {1, 0, 2, 4}, {3, 0, 3, 4}};
    double in[3] = {0, 0, 0};
    ASSERT_TRUE(view.PickSnapCandidate(in, two));
    EXPECT_EQ(in[2], 1);
    double right[3] = {2.5, 0, 0};
    ASSERT_TRUE(view.PickSnapCandidate(right, two));
    EXPECT_EQ(right[2], 3);
    // Without a window to click in, nothing is chosen.
    app.options.m_bZoomFlash = 1;
    EXPECT_FALSE(view.PickSnapCandidate(out, two));
    // Giving up must leave the automatic centring option as it was.
    EXPECT_EQ(app.options.m_bAutoCentrage, 1);
}

// Here the pick waits for a real click. PickSnapCandidate does not return until the user has
// answered, so the test posts its mouse events from a timer that fires while the call is waiting,
// and notes the view's state from there.
TEST(SnapPick, TheReleaseNearestTheSecondAnswersItAndTheCameraComesBack) {
    kst::test::EnsureApplication();
    FakeAppServices app;
    CKestDoc doc;
    auto owned = std::make_unique<PlanView>(&doc);
    // The widget takes the view over, so the test keeps a bare pointer that is good as long as the
    // widget lives.
    PlanView* view = owned.get();
    XCadViewWidget widget(std::move(owned));
    widget.resize(200, 100);
    widget.show();
    view->StoreExtents();
    view->CommandLine().SetPrompt("Point :");
    XSnapPointList list{{0, 0, 1, 4}, {10, 0, 2, 14}};
    XDevicePoint first{}, second{};
    std::string prompt;
    double fieldDuring = 0;
    int autoDuring = -1;
    // The zero timer is queued before the call and runs inside its wait. The lambda writes to the
    // locals declared above by reference, and the checks on them come after the call has returned.
    QTimer::singleShot(0, [&] {
        const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
        // The pixels must be asked for here, with the zoomed camera. At a field of 30 over 200
        // pixels the candidates are about 67 pixels apart; at the usual field of 2 they would be
        // 1000 apart and the second would be out of the window.
        view->Transform().WorldToScreen(a, first);
        view->Transform().WorldToScreen(b, second);
        prompt = view->CommandLine().GetPrompt();
        fieldDuring = view->gs.FieldWidth();
        autoDuring = app.options.m_bAutoCentrage;
        QMouseEvent move(QEvent::MouseMove, QPointF(second.x - 2, second.y + 1), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &move);
        // The release is 3 pixels from the second candidate and some 64 from the first, so the
        // choice is by nearness and needs no exact hit.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(second.x - 3, second.y), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &release);
    });
    double out[3] = {0, 0, 0};
    ASSERT_TRUE(view->PickSnapCandidate(out, list));
    EXPECT_EQ(out[2], 2);
    EXPECT_EQ(prompt, "Cliquer à proximité du point à désigner");
    EXPECT_EQ(autoDuring, 0);
    EXPECT_EQ(app.options.m_bAutoCentrage, 1);
    // Both candidates were on screen: a field 3 times the larger side both ways.
    EXPECT_DOUBLE_EQ(fieldDuring, 30);
    for (const XDevicePoint& p : {first, second}) {
        EXPECT_GT(p.x, 0);
        EXPECT_LT(p.x, 200);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, 100);
    }
    EXPECT_LT(first.x, second.x);
    // The camera, the prompt, the centring option and the marker pointer are all put back. The
    // pointer matters most, as it refers to a list that belongs to the caller.
    EXPECT_DOUBLE_EQ(view->gs.FieldWidth(), 2);
    EXPECT_DOUBLE_EQ(view->gs.Target().x(), 0);
    EXPECT_EQ(view->CommandLine().GetPrompt(), "Point :");
    EXPECT_EQ(view->m_pSnapMarkers, nullptr);

    // A view hidden while the user chooses answers nothing.
    QTimer::singleShot(0, [&] { widget.hide(); });
    // Without a way out on hiding, the call would wait for a click that can no longer come. Mouse
    // tracking must be off again as well.
    EXPECT_FALSE(view->PickSnapCandidate(out, list));
    EXPECT_FALSE(widget.IsTracking());
}

TEST(HandleArrow, FiveVerticesFromTheSizeToTwiceItClosed) {
    XPolyline arrow;
    // A vertex left in the polyline beforehand must be gone afterwards: the arrow is rebuilt, not
    // added to, hence exactly five vertices.
    arrow.AddVertex(std::make_unique<XVertex>(9, 9, 9));
    const double at[3] = {0, 0, 4};
    CCadView::BuildHandleArrow(at, 0, 1, false, arrow);
    // For size 1 the arrow starts at 1 and its tip is at 2. The shoulders stand a quarter of the
    // size short of the tip and a quarter to each side of the axis. The Z is that of the handle's
    // point.
    const double expected[5][2] = {{1, 0.25}, {1.75, 0.25}, {2, 0}, {1.75, -0.25}, {1, -0.25}};
    ASSERT_EQ(arrow.GetVertexList().size(), 5u);
    int i = 0;
    for (const auto& v : arrow.GetVertexList()) {
        EXPECT_NEAR(v->m_x, expected[i][0], 1e-12) << i;
        EXPECT_NEAR(v->m_y, expected[i][1], 1e-12) << i;
        EXPECT_EQ(v->m_z, 4);
        ++i;
    }
    EXPECT_TRUE(arrow.IsClosed());
    // Doubled and turned a quarter: from 2 to 3 along Y.
    CCadView::BuildHandleArrow(at, M_PI / 2, 1, true, arrow);
    // The flag pushes the arrow one size further out and does not stretch it: it starts at 2, ends
    // at 3 and keeps its half width of 0.25. The quarter turn takes (2, 0.25) to (-0.25, 2).
    EXPECT_NEAR(arrow.FirstVertex()->m_y, 2, 1e-12);
    EXPECT_NEAR(arrow.FirstVertex()->m_x, -0.25, 1e-12);
    EXPECT_NEAR(arrow.VertexAt(2)->m_y, 3, 1e-12);
}

} // namespace

namespace {

TEST_F(Snap, LabelsFollowTheSwitchesAndThePickShowsItsMarkers) {
    kst::test::EnsureApplication();
    Visee("S1.1", -0.5, 0.2, 0)->m_strStation = "S1";
    Visee("K", 0, 0.2, 0)->m_nFlags = 0x1;      // a known point
    Visee("G", 0.5, 0.2, 0)->m_nFlags = 0x8001; // always shown
    Station("S1", 0, -0.2, 0);
    auto shot = [&] {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view.DrawOverlay(painter);
        return image;
    };
    auto crossAt = [&](const QImage& image, double x, double y) {
        const double w[3] = {x, y, 0};
        XDevicePoint p;
        view.Transform().WorldToScreen(w, p);
        // The pixel tested is the end of the cross's right arm, 3 pixels from the centre, so a
        // mark reduced to a single pixel would not pass.
        return image.pixelColor(p.x + 3, p.y) == QColor(255, 0, 0);
    };
    // S1.1 follows the observation switch and K, with flag 0x1, the known point switch. G, with
    // 0x8001, shows when either of the two is on, as the second and third cases prove, and goes
    // when all the switches are off.
    struct Case {
        int visee, point, station;
        bool sight, known, always, stationShown;
    } cases[] = {{1, 1, 1, true, true, true, true},
                 {0, 1, 0, false, true, true, false},
                 {1, 0, 1, true, false, true, true},
                 {0, 0, 0, false, false, false, false}};
    for (const Case& c : cases) {
        view.m_bNumptVisee = c.visee, view.m_bNumptPoint = c.point, view.m_bNumptStation = c.station;
        const QImage image = shot();
        EXPECT_EQ(crossAt(image, -0.5, 0.2), c.sight) << c.visee << c.point;
        EXPECT_EQ(crossAt(image, 0, 0.2), c.known) << c.visee << c.point;
        EXPECT_EQ(crossAt(image, 0.5, 0.2), c.always) << c.visee << c.point;
        EXPECT_EQ(crossAt(image, 0, -0.2), c.stationShown) << c.station;
    }
    view.m_bNumptVisee = view.m_bNumptPoint = view.m_bNumptStation = 1;
    shot().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/survey-labels.png"));

    // The candidates of a pick, one marker of each kind.
    XSnapPointList markers{{-0.8, 0, 0, 1}, {-0.55, 0, 0, 3}, {-0.3, 0, 0, 4},  {-0.05, 0, 0, 6},
                           {0.2, 0, 0, 7},  {0.45, 0, 0, 10}, {0.7, 0, 0, 11}, {0.9, 0, 0, 14}};
    // The view borrows the address of a local list, so the pointer is cleared as soon as the
    // picture is taken.
    view.m_pSnapMarkers = &markers;
    const QImage image = shot();
    view.m_pSnapMarkers = nullptr;
    image.save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/snap-markers.png"));
    // The square of an end point: 6 pixels from its centre, magenta.
    const double end[3] = {-0.8, 0, 0};
    XDevicePoint p;
    view.Transform().WorldToScreen(end, p);
    // The point 6 pixels to the left is on the square's side. The white centre checked next shows
    // that the square is not filled.
    EXPECT_EQ(image.pixelColor(p.x - 6, p.y), QColor(255, 0, 255));
    EXPECT_EQ(image.pixelColor(p.x, p.y), QColor(Qt::white));
    // A survey point's square has its diagonals.
    const double survey[3] = {-0.3, 0, 0};
    view.Transform().WorldToScreen(survey, p);
    // Two pixels right and down from the centre is inside the square's sides, so magenta there can
    // come from a diagonal.
    EXPECT_EQ(image.pixelColor(p.x + 2, p.y + 2), QColor(255, 0, 255));
}

// The marks laid out once and put down again are the marks drawn afresh
// (a picture recorder's painter draws them afresh), and they follow what
// changes: an observation added, one moved and told, the view panned.
TEST_F(Snap, KeptMarksAreTheMarksDrawnAfresh) {
    kst::test::EnsureApplication();
    view.m_bNumptVisee = view.m_bNumptPoint = view.m_bNumptStation = 1;
    Visee("S1.1", -0.5, 0.2, 0)->m_strStation = "S1";
    CVisee* known = Visee("K12", 0, 0.2, 0);
    known->m_nFlags = 0x1;
    Visee("G", 0.5, 0.2, 0)->m_nFlags = 0x8001;
    Visee("LOIN", 0.98, -0.3, 0); // its name runs out of the window
    Visee("", -0.2, -0.4, 0);     // a cross without a name
    Station("S1", 0, -0.2, 0);
    Station("S2", -0.9, 0.45, 0);
    auto kept = [&] {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view.DrawOverlay(painter);
        return image;
    };
    auto afresh = [&] {
        QPicture recorded;
        {
            // The inner block ends the painter, which completes the recording before it is played
            // back.
            QPainter painter(&recorded);
            view.DrawOverlay(painter);
        }
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        recorded.play(&painter);
        return image;
    };
    // The marks as plain painter calls draw them, one after the other.
    auto plain = [&] {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Opaque mode gives each name a white ground, which is part of the picture being compared.
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(Qt::white);
        QFont font;
        font.setPixelSize(12);
        painter.setFont(font);
        auto mark = [&](double x, double y, const std::string& name) {
            const double w[3] = {x, y, 0};
            XDevicePoint p;
            view.Transform().WorldToScreen(w, p);
            painter.setPen(QPen(QColor(255, 0, 0), 1));
            painter.drawLine(p.x - 3, p.y, p.x + 3, p.y);
            painter.drawLine(p.x, p.y - 3, p.x, p.y + 3);
            if (name.empty()) return;
            painter.setPen(Qt::black);
            painter.drawText(p.x + 6, p.y - 10, QString::fromStdString(name));
        };
        for (std::size_t i = 0; i < doc.GetViseeCount(); ++i)
            mark(doc.GetViseeAt(i)->m_dXpt, doc.GetViseeAt(i)->m_dYpt, doc.GetViseeAt(i)->m_strPoint);
        for (std::size_t i = 0; i < doc.GetStationCount(); ++i)
            mark(doc.GetStationAt(i)->m_dXst, doc.GetStationAt(i)->m_dYst, doc.GetStationAt(i)->m_strNumSt);
        return image;
    };
    const QImage first = kept();
    EXPECT_EQ(first, plain());
    EXPECT_EQ(first, afresh());
    EXPECT_EQ(kept(), first); // from the kept picture
    // The blank image guards the comparisons: pictures without any mark would also be equal to one
    // another.
    QImage white(200, 100, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_NE(first, white);

    Visee("NEUF", 0.3, -0.3, 0);
    // No OnUpdate follows the addition, so the next paint has to notice the new observation and
    // not put the old picture back.
    const QImage added = kept();
    EXPECT_NE(added, first);
    EXPECT_EQ(added, afresh());

    known->m_dXpt = 0.2;
    // The observation is moved in place and the array does not change, so the view is told through
    // OnUpdate before the next paint.
    view.OnUpdate(nullptr, 2, nullptr);
    const QImage moved = kept();
    EXPECT_NE(moved, added);
    EXPECT_EQ(moved, plain());
    EXPECT_EQ(moved, afresh());

    // Marks are laid out in pixels, so a pan makes the kept picture stale although no survey
    // object has changed.
    view.gs.PanDevice(7, -3);
    const QImage panned = kept();
    EXPECT_NE(panned, moved);
    EXPECT_EQ(panned, afresh());
}

// Marks closer together than a pixel are one pixel, without their names; a
// mark alone in its pixel keeps its cross and name.
TEST_F(Snap, MarksWithinAPixelAreOnePixel) {
    kst::test::EnsureApplication();
    view.m_bNumptVisee = view.m_bNumptPoint = view.m_bNumptStation = 1;
    // A and B fall at 130.1 and 130.2 pixels across, both on pixel 130. C falls on pixel 70 with
    // nothing near it.
    Visee("A", 0.301, 0.2, 0);
    Visee("B", 0.302, 0.2, 0);
    Visee("C", -0.3, 0.2, 0);
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        view.DrawOverlay(painter);
    }
    XDevicePoint crowded, alone;
    const double a[3] = {0.301, 0.2, 0}, c[3] = {-0.3, 0.2, 0};
    view.Transform().WorldToScreen(a, crowded);
    view.Transform().WorldToScreen(c, alone);
    EXPECT_EQ(image.pixelColor(crowded.x, crowded.y), QColor(255, 0, 0));
    // A cross has arms of 3 pixels, so white at 2 pixels from the centre means that no cross was
    // drawn.
    EXPECT_EQ(image.pixelColor(crowded.x + 2, crowded.y), QColor(Qt::white));
    // A name would start 6 pixels to the right with its baseline 10 pixels above the mark. The box
    // scanned here would catch the feet of its letters.
    int inked = 0;
    for (int y = crowded.y - 14; y < crowded.y; ++y)
        for (int x = crowded.x + 5; x < crowded.x + 20; ++x)
            inked += image.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_EQ(inked, 0); // no name
    EXPECT_EQ(image.pixelColor(alone.x + 3, alone.y), QColor(255, 0, 0));
}

// A name is drawn only where it can be read: its ground meets no cross and
// no name drawn before it (a station's before an observation's, then in
// array order). The kept picture, the painter's calls and plain painting
// agree, and marks appended after a paint are the marks a fresh paint gives.
TEST_F(Snap, NamesShowOnlyWhereTheyCanBeReadAndAppendedMarksMatchAFreshPaint) {
    kst::test::EnsureApplication();
    view.m_bNumptVisee = view.m_bNumptPoint = view.m_bNumptStation = 1;
    auto kept = [&] {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view.DrawOverlay(painter);
        return image;
    };
    auto afresh = [&] {
        QPicture recorded;
        {
            QPainter painter(&recorded);
            view.DrawOverlay(painter);
        }
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        recorded.play(&painter);
        return image;
    };
    // Every cross (a pixel for those crowded), and the names given.
    auto plain = [&](const std::set<std::string>& named, const std::set<std::string>& crowded) {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(Qt::white);
        QFont font;
        font.setPixelSize(12);
        painter.setFont(font);
        auto mark = [&](double x, double y, const std::string& name) {
            const double w[3] = {x, y, 0};
            XDevicePoint p;
            view.Transform().WorldToScreen(w, p);
            painter.setPen(QPen(QColor(255, 0, 0), 1));
            // Crowded marks are looked up by name, so the names used in this test must differ from
            // one another.
            if (crowded.count(name)) {
                painter.drawPoint(p.x, p.y);
                return;
            }
            painter.drawLine(p.x - 3, p.y, p.x + 3, p.y);
            painter.drawLine(p.x, p.y - 3, p.x, p.y + 3);
        };
        auto label = [&](double x, double y, const std::string& name) {
            if (!named.count(name)) return;
            const double w[3] = {x, y, 0};
            XDevicePoint p;
            view.Transform().WorldToScreen(w, p);
            painter.setPen(Qt::black);
            painter.drawText(p.x + 6, p.y - 10, QString::fromStdString(name));
        };
        auto every = [&](auto each) {
            for (std::size_t i = 0; i < doc.GetViseeCount(); ++i)
                each(doc.GetViseeAt(i)->m_dXpt, doc.GetViseeAt(i)->m_dYpt, doc.GetViseeAt(i)->m_strPoint);
            for (std::size_t i = 0; i < doc.GetStationCount(); ++i)
                each(doc.GetStationAt(i)->m_dXst, doc.GetStationAt(i)->m_dYst,
                     doc.GetStationAt(i)->m_strNumSt);
        };
        // Two passes over the same marks: all the crosses first, then the names, so that no cross
        // is painted over a name.
        every(mark);
        every(label);
        return image;
    };
    // A row of marks 2 pixels apart: the first name covers the others'.
    for (int i = 0; i < 6; ++i)
        Visee(("D" + std::to_string(i)).c_str(), -0.9 + i * 0.02, 0.0, 0);
    // Names that would overlap, their crosses apart: the first keeps its own.
    Visee("PREMIER", 0.1, 0.2, 0);
    // The crosses are at pixels 110 and 120 and the names start at 116 and 126 on the same line,
    // so the second name would run into the first.
    Visee("SECOND", 0.2, 0.2, 0);
    // An observation of a station's place: the station's name shows.
    Visee("LUI", 0.6, -0.3, 0);
    // Both marks fall on pixel (160, 80) and yet keep a cross, unlike two observations on one
    // pixel. The station's name is placed first, which leaves no room for LUI.
    Station("ST", 0.6, -0.3, 0);
    // A name whose ground would cover another mark's cross.
    Visee("CACHE", -0.5, -0.3, 0);
    // HAUT's cross is centred on pixel (60, 65). CACHE's name would start at x 56 with its
    // baseline at y 70 and so run across that cross; CACHE keeps its cross and loses its name.
    Visee("HAUT", -0.4, -0.15, 0);
    const QImage first = kept();
    EXPECT_EQ(first, afresh());
    EXPECT_EQ(first, plain({"D0", "PREMIER", "ST", "HAUT"}, {}));

    struct Case {
        const char* what;
        const char* name;
        double x, y;
    } cases[] = {
        {"alone", "NOUVEAU", -0.2, 0.35},
        {"on the pixel of another", "MEME", 0.1, 0.2},
        {"its cross over a name", "DESSUS", -0.25, -0.02},
        {"its name over a cross", "NOM", -0.95, -0.15},
    };
    for (const Case& c : cases) {
        // The observations stay in the document from one case to the next, so each append meets
        // the marks of the cases before it.
        Visee(c.name, c.x, c.y, 0);
        const QImage added = kept();
        EXPECT_EQ(added, afresh()) << c.what;
        // The kept picture is dropped so that the next paint starts from nothing; it must equal
        // the one reached by appending.
        view.InvalidateOverlay();
        EXPECT_EQ(kept(), added) << c.what;
    }
    // The crowded pair lost its names, which let the second show its own;
    // that one's cross keeps DESSUS unnamed.
    EXPECT_EQ(kept(), plain({"D0", "SECOND", "ST", "NOUVEAU"}, {"PREMIER", "MEME"}));
}

} // namespace

#include "codification/CCode.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"

#include "tests/instruments/LinkTestSupport.h"

#include <QProcess>

#include <filesystem>

namespace {

// Two codes of voirie.cod, a symbol and a line, each with an object about (0, 0).
struct Capture : Snap {
    Capture() {
        kst::test::EnsureApplication();
        // The icon folders are named after this path without its extension: voirie.cod gives
        // voirie/icon48 and voirie/icon115x95 beside it.
        doc.m_strCodificationPath = (dir / "voirie.cod").string();
        // The third name contains a path step and, joined to the icon folder, would lead out of
        // it. It checks that a code's name is not taken as a path.
        for (const auto& [name, kind] : {std::pair{"ARB", CCode::kSymbol}, std::pair{"BOR", std::int16_t(2)},
                                         std::pair{"../X", CCode::kSymbol}}) {
            auto code = std::make_unique<CCode>();
            code->m_strCode = name;
            code->m_nType = kind;
            doc.m_arrCodes.Add(std::move(code));
            auto object = std::make_unique<XAlignement>();
            object->m_strCodeName = name;
            // The three objects cover the same 10 x 10 pixels about (100, 50), so one click there
            // reaches all the codes.
            object->m_extents = {-0.05, -0.05, 0.05, 0.05, 0, 0};
            doc.AddEntity(std::move(object));
        }
        // The handler stands in for the message box: it records the question and gives back the
        // answer the test has set. It holds this fixture's address, so the destructor has to
        // remove it.
        SetXMessageHandler([this](unsigned, const std::string& text) {
            questions.push_back(text);
            return answer;
        });
    }
    ~Capture() override { SetXMessageHandler(nullptr); }
    kst::test::TempDir dir;
    std::vector<std::string> questions;
    int answer = kIdNo;
};

TEST_F(Capture, CtrlShiftWritesTheSmallIconOfEachCodeAndAsksBeforeReplacing) {
    kst::test::RecordingLinkHost host;
    const std::filesystem::path arb = dir / "voirie" / "icon48" / "ARB.bmp";
    EXPECT_TRUE(view.TakeCaptureClick(0x8 | 0x4, {100, 50}));
    ASSERT_TRUE(std::filesystem::exists(arb));
    EXPECT_TRUE(std::filesystem::exists(dir / "voirie" / "icon48" / "BOR.bmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "X.bmp")) << "a name that is no plain file name";
    EXPECT_TRUE(questions.empty());
    // The status messages arrive through the event loop, one for each file written, so the test
    // pumps events until both are there or 30 seconds have passed.
    ASSERT_TRUE(kst::test::PumpUntil([&] { return host.Statuses().size() >= 2; }, std::chrono::seconds(30)));
    EXPECT_EQ(host.Statuses().front(), "popup: Image " + arb.string() + " enregistrée");
    QImage icon(QString::fromStdString(arb.string()));
    EXPECT_EQ(icon.size(), QSize(48, 48));
    QProcess gdal;
    gdal.start("gdalinfo", {QString::fromStdString(arb.string())});
    // The peer reader, when installed, sees the same size.
    if (gdal.waitForStarted(30000)) {
        ASSERT_TRUE(gdal.waitForFinished(30000));
        EXPECT_EQ(gdal.exitCode(), 0);
        EXPECT_TRUE(gdal.readAllStandardOutput().contains("Size is 48, 48"));
    }

    // No to the question keeps the file; the large icon is for symbols only.
    const auto written = std::filesystem::last_write_time(arb);
    EXPECT_EQ(view.CaptureCodeIcon({100, 50}, true), 0);
    // Two questions, one for each icon already on disk. The code with the path step asks nothing,
    // as it has no file to replace.
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], "Le fichier " + arb.string() + " existe déjà, voulez-vous le remplacer?");
    EXPECT_EQ(std::filesystem::last_write_time(arb), written);
    EXPECT_TRUE(view.TakeCaptureClick(0x8 | 0x20, {100, 50}));
    EXPECT_EQ(QImage(QString::fromStdString((dir / "voirie" / "icon115x95" / "ARB.bmp").string())).size(),
              QSize(115, 95));
    // BOR is a line code, so the same click writes the large icon of ARB alone.
    EXPECT_FALSE(std::filesystem::exists(dir / "voirie" / "icon115x95" / "BOR.bmp"));
    // Away from the objects nothing is saved, nor without a codification.
    EXPECT_EQ(view.CaptureCodeIcon({190, 5}, false), 0);
    doc.m_strCodificationPath.clear();
    answer = kIdYes;
    // The answer is now yes, so the 0 comes from the empty codification path and not from a
    // refused question.
    EXPECT_EQ(view.CaptureCodeIcon({100, 50}, true), 0);
    EXPECT_FALSE(view.TakeCaptureClick(0x8, {100, 50}));
    // The release of a capture's press is the capture's, once.
    EXPECT_TRUE(view.TakeCaptureRelease());
    EXPECT_FALSE(view.TakeCaptureRelease());
}

} // namespace

#include "building/sketch/XSommetReseau.h"
#include "entities/XLine.h"

namespace {

// Records the rectangles the view asks to have repainted. A null rectangle is kept as an empty
// one, and the erase flag starts as true so that a false seen later must come from a call.
struct RecordingWindow : Window {
    void InvalidateRect(const XDeviceRect* r, bool erase) override {
        rects.push_back(r ? *r : XDeviceRect{});
        erased = erase;
    }
    std::vector<XDeviceRect> rects;
    bool erased = true;
};

TEST_F(Snap, AnEntitysRectangleGrowsByTheAxesAndALabelsRoom) {
    RecordingWindow w;
    view.SetWindow(&w);
    XLine line;
    line.m_extents = {-0.1, -0.1, 0.1, 0.2, 0, 0}; // pixels 90..110, 30..60
    view.InvalidateEntityRect(&line);
    XSommetReseau vertex;
    vertex.m_extents = {0, 0, 0, 0, 0, 0};
    view.InvalidateEntityRect(&vertex);
    ASSERT_EQ(w.rects.size(), 2u);
    auto box = [](const XDeviceRect& r) { return std::vector<int>{r.left, r.top, r.right, r.bottom}; };
    // The line's box grows by 40 pixels on each side: 90..110 becomes 50..150 and 30..60 becomes
    // -10..100. The result is not cut to the window, hence the negative top.
    EXPECT_EQ(box(w.rects[0]), (std::vector<int>{50, -10, 150, 100}));
    // The vertex has no extent of its own: its point at (100, 50) grows by 46 pixels each way.
    EXPECT_EQ(box(w.rects[1]), (std::vector<int>{54, 4, 146, 96}));
    EXPECT_FALSE(w.erased);
    // The recording window is local, so the view goes back to the fixture's window before it
    // disappears.
    view.SetWindow(&window);
}

} // namespace

namespace {

// A drawer that keeps the texts it receives and ignores other shapes, so that positions can be
// checked without painting.
struct TextDrawer : platform::drawing::Drawer {
    void Polyline(const std::vector<platform::drawing::Point3d>&, bool) override {}
    void Polygon(const std::vector<platform::drawing::Point3d>&) override {}
    void Text(const platform::drawing::TextPrimitive& t) override { texts.push_back(t); }
    void Point(const platform::drawing::Point3d&) override {}
    std::vector<platform::drawing::TextPrimitive> texts;
};

TEST(OverlayDrawable, FlagsByModeAndRightAlignedTextLines) {
    FakeAppServices app;
    OdEdKestManager overlay;
    app.dwgMode = true;
    // The two modes share 256 and differ in the rest: 257 is 256 + 1 in drawing mode, 320 is 256 +
    // 64 outside it.
    EXPECT_EQ(overlay.SetAttributes(), 257u);
    app.dwgMode = false;
    EXPECT_EQ(overlay.SetAttributes(), 320u);
    EXPECT_FALSE(overlay.WorldDraw());
    TextDrawer drawer;
    double y = 100;
    // The text is right-aligned by counting characters: the seven of "Dh 1.25" at 2 each start it
    // at 50 - 14 = 36, the two of "dZ" at 46. The height y is passed by reference and drops by 12
    // after each line, from 100 to 88 and then 76, so successive calls stack downwards.
    OdEdKestManager::DrawTextLine(drawer, y, 50, 12, "Dh 1.25", 2, 10);
    OdEdKestManager::DrawTextLine(drawer, y, 50, 12, "dZ", 2, 10);
    ASSERT_EQ(drawer.texts.size(), 2u);
    EXPECT_DOUBLE_EQ(drawer.texts[0].position.x(), 36);
    EXPECT_DOUBLE_EQ(drawer.texts[0].position.y(), 100);
    EXPECT_DOUBLE_EQ(drawer.texts[1].position.x(), 46);
    EXPECT_DOUBLE_EQ(drawer.texts[1].position.y(), 88);
    EXPECT_DOUBLE_EQ(y, 76);
}

} // namespace
