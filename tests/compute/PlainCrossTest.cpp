// The plain crosses that stations and observations draw on the program's own
// devices: a window context through a view, and a vector device.
#include "compute/CStationVavo.h"
#include "entities/XPlanView.h"
#include "fieldbook/CVisee.h"
#include "tests/entities/RecordingDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Window context that records. It keeps the lines and the current pen and drops every other
// drawing call, so a cross drawn as a polyline or a filled rectangle would leave lines empty and
// fail the count of two.
class LineRecorder : public XDeviceContext {
public:
    bool IsPrinting() const override { return false; }
    // Gives back the pen held until now, as the caller needs it to restore the context afterwards.
    XPen SelectPen(const XPen& p) override {
        XPen previous = pen;
        pen = p;
        ++selections;
        return previous;
    }
    void SetTextColor(std::uint32_t) override {}
    void DrawLine(XDevicePoint a, XDevicePoint b) override { lines.push_back({a, b}); }
    void DrawPolyline(const std::vector<XDevicePoint>&) override {}
    void FillRect(const XDeviceRect&, std::uint32_t) override {}
    void FrameRect(const XDeviceRect&) override {}
    void DrawText(int, int, const std::string&, int) override {}
    int TextWidth(const std::string&) const override { return 0; }

    // Deliberately unusual starting values: a drawing that ends by selecting some other pen of its
    // own fails the comparison with this one.
    XPen pen{XPen::kNull, 9, 0x123456, {}, false};
    int selections = 0;
    std::vector<std::pair<XDevicePoint, XDevicePoint>> lines;
};

// Vector counterpart of LineRecorder. It counts the pen selections itself and leaves the handling
// of the current pen to RecordingDevice.
class SegmentRecorder : public kst::test::RecordingDevice {
public:
    // The arms expected below are 0.75 long, three times this 0.25. Both are exact in binary, so
    // the end points can be compared with EXPECT_EQ.
    SegmentRecorder() : RecordingDevice(0.25f) {}
    std::shared_ptr<AdaptedPen> SelectPen(std::shared_ptr<AdaptedPen> p) override {
        ++selections;
        return RecordingDevice::SelectPen(std::move(p));
    }
    void DrawLine(const double a[3], const double b[3]) override {
        // The ends arrive as pointers into the caller's arrays, so their numbers are copied before
        // the call returns.
        segments.push_back(
            {std::array<double, 3>{a[0], a[1], a[2]}, std::array<double, 3>{b[0], b[1], b[2]}});
    }

    int selections = 0;
    std::vector<std::pair<std::array<double, 3>, std::array<double, 3>>> segments;
};

// One drawing entity with its two ways of drawing, so that a station and an observation go through
// the very same checks.
struct Case {
    const char* what;
    std::function<void(XDeviceContext&, const XEntityView&)> draw;
    std::function<void(AdaptedDC&)> vector;
    std::array<double, 3> at; // where the vector cross is centred
};

TEST(PlainCrossTest, StationsAndObservationsDrawACrossOfThreePixels) {
    CStationVavo station;
    station.m_dXst = 10, station.m_dYst = 20, station.m_dZst = 5;
    CVisee visee;
    visee.m_dXpt = 10, visee.m_dYpt = 20, visee.m_dZpt = 7;
    // The heights differ, 5 and 7, so each vector cross has to take the height of its own entity.
    // The lambdas refer to the local station and visee, which outlive the loop.
    const Case cases[] = {
        {"station",
         [&](XDeviceContext& dc, const XEntityView& v) { station.DrawSymbol(dc, v); },
         [&](AdaptedDC& d) { station.DrawVector(d, true); },
         {10, 20, 5}},
        {"observation",
         [&](XDeviceContext& dc, const XEntityView& v) { visee.DrawCross(dc, v); },
         [&](AdaptedDC& d) { visee.DrawVector(d, true); },
         {10, 20, 7}},
    };
    // 0.5 m a pixel from (0, 0), 100 pixels high: (10, 20) is pixel (20, 60).
    const XPlanView view(0, 0, 0.5, 100, 100);
    for (const Case& c : cases) {
        LineRecorder dc;
        const XPen before = dc.pen;
        c.draw(dc, view);
        ASSERT_EQ(dc.lines.size(), 2u) << c.what;
        XDevicePoint centre;
        const double world[3] = {10, 20, 0};
        view.WorldToScreen(world, centre);
        // With the centre at pixel (20, 60) the horizontal arm runs from (17, 60) to (22, 60) and
        // the vertical one starts at (20, 57).
        EXPECT_EQ(dc.lines[0].first, (XDevicePoint{centre.x - 3, centre.y})) << c.what;
        EXPECT_EQ(dc.lines[0].second, (XDevicePoint{centre.x + 2, centre.y}))
            << c.what << ": last pixel left out";
        EXPECT_EQ(dc.lines[1].first, (XDevicePoint{centre.x, centre.y - 3})) << c.what;
        EXPECT_EQ(dc.selections, 2) << c.what << ": the entity's pen, then the one before";
        EXPECT_EQ(dc.pen, before) << c.what;

        SegmentRecorder device;
        // A shared pointer is kept, so the later comparison asks for the same pen object and not
        // merely for an equal one.
        const auto original = device.pen;
        c.vector(device);
        ASSERT_EQ(device.segments.size(), 2u) << c.what;
        const auto& p = c.at;
        // For the station the first segment goes from (9.25, 20, 5) to (10.75, 20, 5); the second
        // varies y in the same way.
        EXPECT_EQ(device.segments[0].first, (std::array<double, 3>{p[0] - 0.75, p[1], p[2]})) << c.what;
        EXPECT_EQ(device.segments[0].second, (std::array<double, 3>{p[0] + 0.75, p[1], p[2]})) << c.what;
        EXPECT_EQ(device.segments[1].first, (std::array<double, 3>{p[0], p[1] - 0.75, p[2]})) << c.what;
        EXPECT_EQ(device.segments[1].second, (std::array<double, 3>{p[0], p[1] + 0.75, p[2]})) << c.what;
        EXPECT_EQ(device.pen, original) << c.what << ": the device's pen comes back";
        EXPECT_EQ(device.selections, 2) << c.what;
    }
}

} // namespace
