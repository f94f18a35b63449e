// Clicked points under ortho and the document's snap rules, and typed points.
#include "ToolFixture.h"

#include "fieldbook/CVisee.h"
#include "settings/Texts.h"

#include <cmath>

namespace {

using kst::test::ToolFixture;
constexpr int kNo = 7;

struct PointInput : ToolFixture {
    CDrawTool& Tool() { return *tool; }
    void SetLast(double x, double y) {
        CDrawTool::State().last[0] = x;
        CDrawTool::State().last[1] = y;
        CDrawTool::State().last[2] = 0;
    }
};

TEST_F(PointInput, OrthoTakesTheVerticalOnATieAndTheHorizontalOtherwise) {
    view.m_bOrtho = true;
    SetLast(10, 10);
    double out[3] = {0, 0, 0};
    XDevicePoint p = Device(30, 30); // exactly 45 degrees
    EXPECT_TRUE(Tool().GetClickedPoint(out, p, true, true));
    EXPECT_DOUBLE_EQ(out[0], 10);
    EXPECT_DOUBLE_EQ(out[1], 30);
    EXPECT_EQ(p, Device(10, 30));
    p = Device(40, 20);
    EXPECT_TRUE(Tool().GetClickedPoint(out, p, true, true));
    EXPECT_DOUBLE_EQ(out[0], 40);
    EXPECT_DOUBLE_EQ(out[1], 10);
    // Nothing to snap with a real one-shot mode: the constrained point passes.
    doc.m_nSnapMode = 2;
    doc.SnapOverride = 2;
    EXPECT_TRUE(Tool().GetClickedPoint(out, p, true, true));
    EXPECT_TRUE(app.messages.empty());
}

TEST_F(PointInput, ARequiredOrOneShotSnapNotFoundRefusesTheClick) {
    double out[3] = {0, 0, 0};
    XDevicePoint p = Device(5, 5);
    // No rule: the raw point is taken.
    EXPECT_TRUE(Tool().GetClickedPoint(out, p, true, true));
    EXPECT_DOUBLE_EQ(out[0], 5);
    EXPECT_DOUBLE_EQ(out[1], 5);

    doc.m_bSnapRequired = true;
    doc.m_nSnapMode = 2; // end points, nothing drawn
    EXPECT_FALSE(Tool().GetClickedPoint(out, p, true, true));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Accrochage objet non trouvé");
    EXPECT_EQ(app.types[0], 64u);
    // Without warn the refusal is silent.
    EXPECT_FALSE(Tool().GetClickedPoint(out, p, true, false));
    EXPECT_EQ(app.messages.size(), 1u);
    // "Inactif" makes the mask free: the point passes.
    doc.m_nSnapMode = 2 | CKestDoc::kSnapOff;
    EXPECT_TRUE(Tool().GetClickedPoint(out, p, true, true));

    // A one-shot mode is consumed by the click, found or not.
    doc.m_bSnapRequired = false;
    doc.SnapOverride = 1 << 1;
    EXPECT_FALSE(Tool().GetClickedPoint(out, p, true, true));
    EXPECT_EQ(doc.SnapOverride, 0);
    EXPECT_EQ(app.messages.size(), 2u);
    // Except while a vertex is dragged.
    Tool().SetStep(6);
    doc.SnapOverride = 1 << 1;
    EXPECT_FALSE(Tool().GetClickedPoint(out, p, false, false));
    EXPECT_EQ(doc.SnapOverride, 1 << 1);
}

TEST_F(PointInput, ConfirmationIsAskedForOneShotModesAndNoRefuses) {
    app.options.m_bMouseConfirm = 1;
    app.answer = kNo;
    double out[3] = {0, 0, 0};
    XDevicePoint p = Device(5, 5);
    // "&Aucun" once: the raw point is shown as the marker, then asked.
    doc.SnapOverride = CKestDoc::kSnapNone;
    EXPECT_FALSE(Tool().GetClickedPoint(out, p, true, true));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Confirmation du point cliqué?");
    EXPECT_EQ(app.types[0], 36u);
    EXPECT_EQ(Tool().m_snapMarker.kind, 12);
    EXPECT_DOUBLE_EQ(Tool().m_snapMarker.x, 5);
    app.answer = 6;
    doc.SnapOverride = CKestDoc::kSnapNone;
    EXPECT_TRUE(Tool().GetClickedPoint(out, p, true, true));
    // Only the default mask, not exclusive: no question.
    app.messages.clear();
    doc.m_nSnapMode = 2;
    EXPECT_TRUE(Tool().GetClickedPoint(out, p, true, true));
    EXPECT_TRUE(app.messages.empty());
}

TEST_F(PointInput, TypedPoints) {
    struct Case {
        const char* text;
        double lastX, lastY;
        bool ok;
        double x, y;
    };
    const Case cases[] = {
        // The application stand-in's angles are radians.
        {"@10<0", 2, 3, true, 12, 3},  {"@3,4", 1, 1, true, 4, 5},    {"7,8,9", 0, 0, true, 7, 8},
        {"-5,3", 0, 0, true, -5, 3},   {".5,3", 0, 0, true, 0.5, 3},  {"@5", 0, 0, false, 0, 0},
        {"", 0, 0, false, 0, 0},       {"x1,2", 0, 0, false, 0, 0},   {"12,5.5", 0, 0, true, 12, 5.5},
        {"1,,2", 0, 0, false, 0, 0},   {"@10<", 0, 0, false, 0, 0},   {"abc", 0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SetLast(c.lastX, c.lastY);
        double out[3] = {0, 0, 0};
        EXPECT_EQ(Tool().ParseTypedPoint(c.text, out), c.ok) << c.text;
        EXPECT_NEAR(out[0], c.x, 1e-12) << c.text;
        EXPECT_NEAR(out[1], c.y, 1e-12) << c.text;
    }
}

TEST_F(PointInput, ATypedDistanceGoesAlongTheCursor) {
    SetLast(10, 20);
    CDrawTool::State().last[2] = 3;
    view.window.cursor = Device(10, 20);
    double out[3] = {0, 0, 0};
    // The cursor on the last point: the last point itself, height included.
    ASSERT_TRUE(Tool().ParseTypedPoint("12.5", out));
    EXPECT_DOUBLE_EQ(out[0], 10);
    EXPECT_DOUBLE_EQ(out[1], 20);
    EXPECT_DOUBLE_EQ(out[2], 3);
    view.window.cursor = Device(10, 40);
    ASSERT_TRUE(Tool().ParseTypedPoint("12.5", out));
    EXPECT_DOUBLE_EQ(out[0], 10);
    EXPECT_DOUBLE_EQ(out[1], 32.5);
}

TEST_F(PointInput, ASightFromAPointIsKnownWithoutStationOrMeasuredFromIt) {
    const double p[3] = {3, 4, 0};
    CVisee* known = Tool().MakeSightFromPoint(p);
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->m_nFlags & 3u, 3u);
    EXPECT_EQ(known->m_nReserve1, 2);
    EXPECT_EQ(doc.GetViseeIndex(known), 0);

    auto station = std::make_unique<CStationVavo>(&doc);
    station->m_strNumSt = "S1";
    station->m_dXst = 0, station->m_dYst = 0, station->m_dZst = 100;
    station->SetHT(1.5);
    doc.AddStation(station, -1, false);
    const double q[3] = {10, 0, 101.5};
    CVisee* measured = Tool().MakeSightFromPoint(q);
    ASSERT_NE(measured, nullptr);
    EXPECT_EQ(measured->m_strStation, "S1");
    EXPECT_NEAR(measured->m_dAz, 100, 1e-9); // east, with V0 = 0
    EXPECT_DOUBLE_EQ(measured->m_dDh, 10);
    EXPECT_NEAR(measured->m_dDz, 100 - std::atan2(0.0001, 10) * 200 / M_PI, 1e-9);
    EXPECT_NE(measured->m_strPoint, known->m_strPoint);
    // On the station's own place: a known point.
    const double on[3] = {0, 0, 100};
    CVisee* onStation = Tool().MakeSightFromPoint(on);
    ASSERT_NE(onStation, nullptr);
    EXPECT_TRUE(onStation->m_strStation.empty());
    EXPECT_EQ(onStation->m_nFlags & 3u, 3u);
}

} // namespace
