// The view transform over a graphics view, the zoom history of the view
// base and the routing of keys to the current tool.
#include "view/CDrawTool.h"
#include "view/XCadView.h"
#include "view/XViewTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using platform::drawing::GsView;

// Shared scene of the fixture tests. The camera looks straight down the z axis at (50, 50), and
// the 100 x 100 field is fitted to the viewport height of 100 pixels, so one pixel is one unit and
// the visible width is 200, not 100. The expected numbers in these tests depend on this.
struct Fixture : ::testing::Test {
    Fixture() {
        gs.SetViewport(0, 0, 200, 100);
        gs.SetView({50, 50, 100}, {50, 50, 0}, {0, 1, 0}, 100, 100);
        t.SetGsView(&gs);
    }
    GsView gs;
    XViewTransform t;
};

TEST_F(Fixture, WorldToScreenGuardsTheDeviceRangeAndRoundsHalvesAway) {
    // One unit per pixel about (50, 50) at device (100, 50).
    XDevicePoint p;
    // Device x is 100 + (x - 50), so this point lands exactly on 1073741823, the largest
    // coordinate still accepted. The next point lies one unit further and yields the marker
    // (-1000, -1000) instead.
    const double edge[3] = {50 + 1073741823.0 - 100, 50, 0};
    t.WorldToScreen(edge, p);
    EXPECT_EQ(p.x, 1073741823);
    const double beyond[3] = {50 + 1073741823.0 - 99, 50, 0};
    t.WorldToScreen(beyond, p);
    EXPECT_EQ(p, (XDevicePoint{-1000, -1000}));
    // Both halves are needed: 102.5 to 103 rules out truncation and rounding to even. The -2.5
    // below rules out adding 0.5 and taking the floor, which would give -2.
    const double half[3] = {52.5, 50 + 2.5, 0}; // device (102.5, 47.5)
    t.WorldToScreen(half, p);
    EXPECT_EQ(p, (XDevicePoint{103, 48}));
    EXPECT_EQ(RoundDevice(2.5), 3);
    EXPECT_EQ(RoundDevice(-2.5), -3);
    // The rectangle and eye conversions clamp instead of failing.
    XDeviceRect r;
    const double box[6] = {-1e300, 0, 1e300, 10, 0, 0};
    t.WorldRectToScreen(r, box);
    EXPECT_EQ(r.left, -1073741823);
    EXPECT_EQ(r.right, 1073741823);
    const double eye[3] = {1e200, 0, 0};
    t.EyeToScreen(eye, p);
    EXPECT_EQ(p.x, 1073741823);
    // And back: device to world.
    double w[3] = {0, 0, 0};
    // Device y grows downwards and world y upwards: row 40 is 10 above the centre row 50, so y is
    // 50 + 10.
    t.ScreenToWorld(w, {110, 40});
    EXPECT_DOUBLE_EQ(w[0], 60);
    EXPECT_DOUBLE_EQ(w[1], 60);
}

TEST_F(Fixture, DeviceRectPrintMappingAndAxes) {
    ASSERT_TRUE(t.SetDeviceRect({0, 0, 200, 100}, &gs));
    EXPECT_DOUBLE_EQ(t.m_extents[2] - t.m_extents[0], 200);
    EXPECT_DOUBLE_EQ(t.m_extents[3] - t.m_extents[1], 100);
    EXPECT_DOUBLE_EQ(t.GetScaleX(), 1);
    EXPECT_DOUBLE_EQ(t.GetScaleY(), 1);
    EXPECT_DOUBLE_EQ(t.GetPickTolerance(), 6); // the default aperture
    EXPECT_DOUBLE_EQ(t.PixelsToWorld(0), 0);
    // An empty width or a missing view is refused before anything is stored, so the scale of the
    // last good call stays in force.
    EXPECT_FALSE(t.SetDeviceRect({0, 0, 0, 100}, &gs));
    EXPECT_FALSE(t.SetDeviceRect({0, 0, 200, 100}, nullptr));
    EXPECT_DOUBLE_EQ(t.GetScaleX(), 1); // unchanged

    const double box[6] = {0, 0, 100, 50, 0, 0};
    // A positive last argument is the scale denominator itself, 1 / 500 = 0.002. With 0 the scale
    // is derived from the paper width and the box width.
    t.SetPrintMapping(200, 100, {0, 0, 2000, 1000}, box, 500);
    EXPECT_DOUBLE_EQ(t.PrintScale(), 0.002);
    t.SetPrintMapping(200, 100, {0, 0, 2000, 1000}, box, 0);
    EXPECT_DOUBLE_EQ(t.PrintScale(), 0.002); // 200 / (100 * 1000)

    // The y axis leans by 0.00002 towards x, so the axes are not perpendicular. Even this small a
    // lean is rejected, and the stored y axis keeps its old x component of 0.
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0.00002, 1, 0}, z[3] = {0, 0, 1};
    EXPECT_FALSE(t.SetCoordinateSystem(o, x, y, z));
    EXPECT_DOUBLE_EQ(t.m_yAxis[0], 0);
    // The two points differ only in z, so the line of sight has no direction in the xy plane from
    // which to take a twist. The result must be twist 0 with x along world x. Two equal points
    // give no line at all and fail.
    const double a[3] = {10, 10, 0}, b[3] = {10, 10, 50};
    ASSERT_TRUE(t.LookAt(a, b));
    EXPECT_DOUBLE_EQ(t.m_dTwist, 0);
    EXPECT_DOUBLE_EQ(t.m_xAxis[0], 1);
    EXPECT_FALSE(t.LookAt(a, a));
    // 2 * M_PI is not an exact full turn in floating point, hence the tolerance on the axis
    // components.
    t.SetRotation(2 * M_PI);
    EXPECT_NEAR(t.m_xAxis[0], 1, 1e-12);
    EXPECT_NEAR(t.m_xAxis[1], 0, 1e-12);
}

// The order follows the fields of XEntityExtents, with zmax before zmin. The six-value tables
// below are written in the same order, so swapping the last two here would break the height cases.
std::array<double, 6> Values(const XEntityExtents& e) {
    return {e.xmin, e.ymin, e.xmax, e.ymax, e.zmax, e.zmin};
}

void ExpectBox(const XEntityExtents& got, const std::array<double, 6>& want, const std::string& what) {
    const std::array<double, 6> v = Values(got);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(v[i], want[i], 1e-9) << what << ", value " << i;
}

TEST(ViewRects, OwnMappingTurnsDeviceRectanglesIntoEyeBoxesUnordered) {
    // Client 200 x 100, 0.5 and 0.25 eye units per pixel, lower-left corner
    // at eye (1000, 2000).
    XViewTransform t;
    // With the graphics view switched off, the transform works from its own rectangle, scales and
    // extents. Eye x is 1000 + 0.5 * x and eye y is 2000 + 0.25 * (100 - y): the part {20, 40, 60,
    // 80} gives 1010 to 1030 and 2005 to 2015. In the last case 100 - top is 2147483748, which
    // does not fit in an int, so the subtraction has to be done in a wider type.
    t.m_bGsView = 0;
    t.m_rcDevice = {0, 0, 200, 100};
    t.m_dScaleX = 0.5;
    t.m_dScaleY = 0.25;
    t.m_extents = {1000, 2000, 1100, 2025, 7, 3};
    struct Case {
        const char* what;
        XDeviceRect r;
        std::array<double, 6> eye;
    } cases[] = {
        {"the client area", {0, 0, 200, 100}, {1000, 2000, 1100, 2025, 0, 0}},
        {"a part", {20, 40, 60, 80}, {1010, 2005, 1030, 2015, 0, 0}},
        {"left beyond right, top below bottom", {60, 80, 20, 40}, {1030, 2015, 1010, 2005, 0, 0}},
        {"beyond the 32-bit range",
         {0, -2147483647 - 1, 0, 2147483647},
         {1000, 2000 - 2147483547 * 0.25, 1000, 2000 + 2147483748.0 * 0.25, 0, 0}},
    };
    for (const Case& c : cases) {
        // Filled with ones so that a value left unwritten shows up. The expected heights are 0
        // although the extents carry 7 and 3.
        XEntityExtents e{1, 1, 1, 1, 1, 1};
        t.ScreenRectToEye(e, c.r);
        ExpectBox(e, c.eye, c.what);
    }
    // Without axes the world box is that eye box, still unordered.
    XEntityExtents w;
    // Left beyond right stays that way: xmin is 1030 and xmax 1010. A caller that needs an ordered
    // box has to sort it.
    t.ScreenRectToWorld(w, {60, 80, 20, 40});
    ExpectBox(w, {1030, 2015, 1010, 2005, 0, 0}, "world without axes");
}

TEST_F(Fixture, GraphicsViewOrdersTheEyeBoxWhicheverCornersComeFirst) {
    // One unit per pixel, device (100, 50) on eye (0, 0), y upwards in eye.
    for (const XDeviceRect& r : {XDeviceRect{90, 40, 130, 70}, XDeviceRect{130, 70, 90, 40},
                                 XDeviceRect{90, 70, 130, 40}, XDeviceRect{130, 40, 90, 70}}) {
        // Whichever corners are given, columns 90 to 130 become eye -10 to 30 and rows 70 to 40
        // become -20 to 10. The world box is the same box moved by the target (50, 50).
        XEntityExtents e{1, 1, 1, 1, 1, 1};
        t.ScreenRectToEye(e, r);
        ExpectBox(e, {-10, -20, 30, 10, 0, 0}, "eye");
        t.ScreenRectToWorld(e, r);
        ExpectBox(e, {40, 30, 80, 60, 0, 0}, "world");
    }
}

// The world box has to enclose the turned corners of the eye box. At 45 degrees the unit square's
// corners go to (0, 0), (h, h), (-h, h) and (0, 2h), which gives x from -h to h and y from 0 to
// 2h. Heights come out ordered even when zmax and zmin were given the wrong way round.
TEST(ViewRects, EyeBoxesToWorldKeepTheBoxOfAllCorners) {
    const double h = std::sqrt(0.5);
    struct Case {
        const char* what;
        std::array<double, 3> origin, x, y, z;
        std::array<double, 6> eye, world;
    } cases[] = {
        {"translated frame",
         {10, 20, 30},
         {1, 0, 0},
         {0, 1, 0},
         {0, 0, 1},
         {1, 2, 3, 4, 6, 5},
         {11, 22, 13, 24, 36, 35}},
        {"quarter turn",
         {0, 0, 0},
         {0, 1, 0},
         {-1, 0, 0},
         {0, 0, 1},
         {0, 0, 2, 1, 0, 0},
         {-1, 0, 0, 2, 0, 0}},
        {"heights given upside down",
         {0, 0, 0},
         {1, 0, 0},
         {0, 1, 0},
         {0, 0, 1},
         {0, 0, 1, 1, 2, 5},
         {0, 0, 1, 1, 5, 2}},
        // Two opposite corners alone would give a box of width 0.
        {"45 degrees",
         {0, 0, 0},
         {h, h, 0},
         {-h, h, 0},
         {0, 0, 1},
         {0, 0, 1, 1, 0, 0},
         {-h, 0, h, 2 * h, 0, 0}},
    };
    for (const Case& c : cases) {
        XViewTransform t;
        t.m_bGsView = 0;
        ASSERT_TRUE(t.SetCoordinateSystem(c.origin.data(), c.x.data(), c.y.data(), c.z.data())) << c.what;
        const XEntityExtents in{c.eye[0], c.eye[1], c.eye[2], c.eye[3], c.eye[4], c.eye[5]};
        XEntityExtents out;
        t.EyeRectToWorld(out, in);
        ExpectBox(out, c.world, c.what);
        // The point conversions agree with the box on its low corner.
        double world[3], back[3];
        // Index 5 is zmin, so this is the low corner. Converting it to world and back must return
        // the same point.
        const double eye[3] = {c.eye[0], c.eye[1], c.eye[5]};
        t.EyeToWorld(world, eye);
        ASSERT_TRUE(t.WorldToEye(world, back));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(back[i], eye[i], 1e-9) << c.what;
    }
    // A view whose axes were never set copies, unordered boxes included.
    XViewTransform bare;
    // Without axes the eye-to-world conversions pass values through unchanged, whereas WorldToEye
    // reports failure. Callers have to check its result.
    bare.m_bGsView = 0;
    XEntityExtents out;
    bare.EyeRectToWorld(out, {5, 6, 1, 2, 3, 4});
    ExpectBox(out, {5, 6, 1, 2, 3, 4}, "no axes");
    double w[3] = {0, 0, 0};
    const double e[3] = {1, 2, 3};
    bare.EyeToWorld(w, e);
    EXPECT_EQ(w[2], 3);
    EXPECT_FALSE(bare.WorldToEye(e, w));
}

// A window of a given size that counts what the view asks of it.
struct Window : XViewWindow {
    // The same 200 x 100 size as the fixture's viewport, so device coordinates mean the same in
    // both.
    XDeviceRect ClientRect() const override { return {0, 0, 200, 100}; }
    void InvalidateRect(const XDeviceRect*, bool) override { ++invalidations; }
    void UpdateWindow() override {}
    void PostPaint() override { ++paints; }
    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        return answer;
    }
    void SetPaneText(std::uint32_t pane, const std::string& text) override { panes[pane] = text; }
    int invalidations = 0, paints = 0;
    bool answer = false;
    std::vector<std::string> questions;
    std::map<std::uint32_t, std::string> panes;
};

// Hands one view pointer both to the transform and to GetGsView, so the two agree. The pointer is
// borrowed, and null is accepted for tests of the view's own mapping.
struct BaseView : XCadView {
    explicit BaseView(GsView* g) : gs(g) { m_transform.SetGsView(g); }
    GsView* GetGsView() override { return gs; }
    GsView* gs;
};

TEST_F(Fixture, ZoomHistoryKeepsTenAndFactorOneCentres) {
    Window w;
    BaseView v(&gs);
    v.SetWindow(&w);
    v.StoreExtents();
    v.ZoomAtDevicePoint({150, 50}, 1.0);
    ASSERT_EQ(v.ZoomHistory().size(), 1u);
    // A reference into the history, good only until the pushes below drop this entry.
    const auto& e = v.ZoomHistory().back();
    EXPECT_DOUBLE_EQ(e[2] - e[0], 200);      // same size
    EXPECT_DOUBLE_EQ((e[0] + e[2]) / 2, 50); // eye x of device 150: 50 right of the target
    // Twelve pushes follow the one entry already there, thirteen in total. With ten kept, the zoom
    // entry and those starting with 0 and 1 fall out, leaving 2 at the front.
    for (int i = 0; i < 12; ++i)
        v.PushZoom({double(i), 0, 1, 1, 0, 0});
    EXPECT_EQ(v.ZoomHistory().size(), XCadView::kZoomHistory);
    EXPECT_EQ(v.ZoomHistory().front()[0], 2); // the oldest went first
}

TEST(ViewRects, ZoomToDeviceRectShowsTheRectangleThroughTheOwnMapping) {
    Window w;
    BaseView v(nullptr);
    v.SetWindow(&w);
    XViewTransform& t = v.Transform();
    t.m_bGsView = 0;
    t.m_extents = {0, 0, 200, 100, 0, 0};
    // Derives the scales from the extents and the window's client area, here 200 / 200, so the
    // window must be set first.
    ASSERT_TRUE(v.StoreExtents());
    EXPECT_DOUBLE_EQ(t.GetScaleX(), 1);
    const int before = w.invalidations;
    // The rectangle has the client area's 2:1 shape, so it fills the window without distortion:
    // 100 units over 200 pixels and 50 over 100 both give 0.5.
    v.ZoomToDeviceRect({50, 25, 150, 75});
    EXPECT_EQ(t.m_extents, (std::array<double, 6>{50, 25, 150, 75, 0, 0}));
    EXPECT_DOUBLE_EQ(t.GetScaleX(), 0.5);
    EXPECT_DOUBLE_EQ(t.GetScaleY(), 0.5);
    EXPECT_GT(w.invalidations, before);
}

// Records each key by the handler it arrived through, so a key that was swallowed or sent to the
// wrong handler can be told apart.
struct KeyTool : CDrawTool {
    KeyTool() : CDrawTool(CDrawTool::kSelection) {}
    void OnKeyDown(XCadView*, unsigned key, unsigned, unsigned) override { downs.push_back(key); }
    void OnKeyUp(XCadView*, unsigned key, unsigned, unsigned) override { ups.push_back(key); }
    void OnChar(XCadView*, unsigned ch, unsigned, unsigned) override { chars.push_back(ch); }
    std::vector<unsigned> downs, ups, chars;
};

TEST_F(Fixture, KeysReachTheToolOnlyWhileTheViewIsActive) {
    auto owned = std::make_unique<KeyTool>();
    // The registry takes ownership on the next line. This plain pointer stays usable until
    // ClearRegistry at the end.
    KeyTool* tool = owned.get();
    CDrawTool::Register(std::move(owned));
    BaseView v(&gs);
    v.OnKeyDown(119, 1, 0);
    EXPECT_FALSE(v.m_bOrtho); // F8 of an inactive view
    v.OnKeyDown('A', 1, 0);
    v.OnChar('a', 1, 0);
    v.OnKeyUp('A', 1, 0); // key-up whatever the flag
    EXPECT_TRUE(tool->downs.empty());
    EXPECT_TRUE(tool->chars.empty());
    EXPECT_EQ(tool->ups.size(), 1u);
    // Activation also makes this the tools' current view. From here on key-downs and characters
    // pass through to the tool, except those the view handles itself.
    v.OnActivateView(true);
    EXPECT_EQ(CDrawTool::GetCurrentView(), &v);
    v.OnKeyDown(119, 1, 0);
    EXPECT_TRUE(v.m_bOrtho);
    v.OnKeyDown('A', 1, 0);
    v.OnChar('a', 1, 0);
    EXPECT_EQ(tool->downs, std::vector<unsigned>{'A'}); // F8 is the view's own
    EXPECT_EQ(tool->chars, std::vector<unsigned>{'a'});
    // The registry is shared beyond this test, so the tool is removed to keep it from receiving
    // keys elsewhere.
    CDrawTool::ClearRegistry();
}

TEST(CommandLine, PromptAndTypedTextOfAnyLength) {
    XCommandWnd c;
    std::vector<std::string> shown;
    // Collects each text sent for display, so the number of refreshes can be checked as well as
    // the last text.
    c.m_refresh = [&](const std::string& t) { shown.push_back(t); };
    c.SetPrompt("Point : ");
    c.AddChar('1');
    // The character code is stored as UTF-8, two bytes here. The backspace below must remove both
    // bytes together, or half a character would remain after the 1.
    c.AddChar(0xE9); // é
    c.AddChar(7);    // ignored
    EXPECT_EQ(c.Text(), "Point : 1\xC3\xA9");
    c.AddChar(8);
    EXPECT_EQ(c.GetInput(), "1");
    c.AddChar(8);
    const std::size_t before = shown.size();
    c.AddChar(8); // nothing to remove: no refresh
    EXPECT_EQ(shown.size(), before);
    // A prompt of 1000 characters must come through formatting uncut, so no short fixed-size
    // buffer will do.
    c.SetPromptFormat("%s", std::string(1000, 'x').c_str());
    EXPECT_EQ(c.GetPrompt().size(), 1000u);
    // Clearing drops the prompt as well as the typed text and still refreshes, so the last text
    // shown is empty.
    c.Clear();
    EXPECT_EQ(shown.back(), "");
}

} // namespace
