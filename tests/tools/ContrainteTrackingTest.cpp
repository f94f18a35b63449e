// What the constraint tool shows over the view while a constraint is
// pending: a rubber line, or the yellow arm of the link with, for angles,
// the arc swept from the cursor to the last point; and that following the
// mouse repaints only that box.
#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "tests/tools/ToolFixture.h"
#include "tools/CContrainteTool.h"
#include "tools/XContrainteTracking.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using kst::test::ToolFixture;

class TrackingTool : public ToolFixture {
protected:
    TrackingTool() {
        CContrainteTool::RegisterInstance();
        doc.m_arrReseaux.Add(std::make_unique<CReseau>("Plan"));
        network = doc.m_arrReseaux.GetAt(doc.m_arrReseaux.GetCount() - 1);
        network->m_pDoc = &doc;
        doc.SetCurReseau(network);
    }
    CContrainteTool* Select(int kind) {
        return static_cast<CContrainteTool*>(CDrawTool::SelectTool(CContrainteTool::kShape, kind));
    }
    // World (x, y) is device (50 + x, 100 - y).
    static XDevicePoint At(double x, double y) {
        return XDevicePoint{static_cast<int>(50 + x), static_cast<int>(100 - y)};
    }
    void Click(CContrainteTool* tool, double x, double y) { tool->OnLButtonDown(&view, 0, At(x, y)); }
    void Move(double x, double y) {
        view.window.cursor = At(x, y);
        // As the view hands a move to the current tool.
        if (CDrawTool* tool = CDrawTool::Current()) tool->OnMouseMove(&view, 0, At(x, y));
    }
    CReseau* network = nullptr;
};

TEST_F(TrackingTool, ShapesByKind) {
    XSommetReseau a, b;
    a.m_x = 0, a.m_y = 0;
    b.m_x = 40, b.m_y = 0;
    const std::vector<XSommetReseau*> ends = {&a, &b};
    const double last[3] = {10, 0, 0};
    const double cursor[3] = {0, 10, 0};
    struct Case {
        std::uint32_t kind;
        bool line, arm, arc;
    } cases[] = {{XContrainte::kLiaison, true, false, false},
                 {XContrainte::kDistancePerpendiculaire, true, false, false},
                 {XContrainte::kPointIntermediaire, false, true, false},
                 {XContrainte::kAngle, false, true, true}};
    for (const Case& c : cases) {
        XContrainte pending(c.kind, &ends, nullptr);
        const XContrainteTracking t = ContrainteTracking(&pending, last, cursor, view.Transform());
        EXPECT_EQ(t.line, c.line) << c.kind;
        EXPECT_EQ(t.arm, c.arm) << c.kind;
        EXPECT_EQ(t.arc, c.arc) << c.kind;
        if (t.line) {
            EXPECT_EQ(t.lineFrom, At(10, 0));
            EXPECT_EQ(t.lineTo, At(0, 10));
        }
        if (t.arm) {
            EXPECT_EQ(t.armFrom, At(0, 0));
            EXPECT_EQ(t.armTo, At(40, 0));
        }
        if (t.arc) {
            // About the first vertex, radius 10, from the cursor (up, 90°)
            // counter-clockwise round to the last point (right, 0°).
            EXPECT_EQ(t.circle.left, 40);
            EXPECT_EQ(t.circle.right, 60);
            EXPECT_NEAR(t.startDegrees, 90, 1e-9);
            EXPECT_NEAR(t.spanDegrees, 270, 1e-9);
        }
        // The repainted box holds every piece.
        const XDeviceRect box = t.Bounds();
        const auto inside = [&box](XDevicePoint p) {
            return p.x > box.left && p.x < box.right && p.y > box.top && p.y < box.bottom;
        };
        if (t.line) EXPECT_TRUE(inside(t.lineFrom) && inside(t.lineTo)) << c.kind;
        if (t.arm) EXPECT_TRUE(inside(t.armFrom) && inside(t.armTo)) << c.kind;
        if (t.arc)
            EXPECT_TRUE(inside({t.circle.left, t.circle.top}) && inside({t.circle.right, t.circle.bottom}));
    }
    // Nothing pending, the cursor on the last point, an arm not yet known,
    // or a circle too wide to draw: nothing, the arm only.
    XContrainte link(XContrainte::kLiaison, &ends, nullptr);
    EXPECT_TRUE(ContrainteTracking(nullptr, last, cursor, view.Transform()).Empty());
    EXPECT_TRUE(ContrainteTracking(&link, last, last, view.Transform()).Empty());
    XContrainte bare(XContrainte::kAngle, nullptr, nullptr);
    EXPECT_TRUE(ContrainteTracking(&bare, last, cursor, view.Transform()).Empty());
    XContrainte angle(XContrainte::kAngle, &ends, nullptr);
    const double far[3] = {20000, 0, 0};
    const XContrainteTracking wide = ContrainteTracking(&angle, far, cursor, view.Transform());
    EXPECT_TRUE(wide.arm);
    EXPECT_FALSE(wide.arc);
}

TEST_F(TrackingTool, TheMouseMovesTheRubberLineWithoutRedrawingTheDrawing) {
    CContrainteTool* tool = Select(XContrainte::kLiaison);
    Click(tool, 0, 0);
    ASSERT_TRUE(tool->IsBusy());
    view.window.invalidations = view.window.wholeInvalidations = 0;
    Move(30, 40);
    EXPECT_GT(view.window.invalidations, 0);
    EXPECT_EQ(view.window.wholeInvalidations, 0);
    EXPECT_EQ(view.CommandLine().GetPrompt(), "50.000 Au point: ");
    XContrainteTracking shown = tool->Tracking();
    ASSERT_TRUE(shown.line);
    EXPECT_EQ(shown.lineFrom, At(0, 0));
    EXPECT_EQ(shown.lineTo, At(30, 40));

    // Painted over the picture: the line's pixels change, nothing else.
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        tool->PaintTracking(painter, view);
    }
    EXPECT_NE(image.pixel(At(15, 20).x, At(15, 20).y), QColor(Qt::white).rgb());
    EXPECT_EQ(image.pixel(At(40, 20).x, At(40, 20).y), QColor(Qt::white).rgb());
    // On the black drawing of the viewers it shows as well.
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        tool->PaintTracking(painter, view);
    }
    EXPECT_NE(image.pixel(At(15, 20).x, At(15, 20).y), QColor(Qt::black).rgb());
    EXPECT_EQ(image.pixel(At(40, 20).x, At(40, 20).y), QColor(Qt::black).rgb());

    // Hidden while suspended, and gone once cancelled.
    tool->Suspend(false);
    EXPECT_TRUE(tool->Tracking().Empty());
    tool->Suspend(true);
    Move(30, 40);
    EXPECT_FALSE(tool->Tracking().Empty());
    tool->OnCancel();
    EXPECT_TRUE(tool->Tracking().Empty());
}

TEST_F(TrackingTool, PointingOnLinksTurnsObjectSnapOff) {
    doc.m_nSnapMode = 1;
    Select(XContrainte::kLiaison);
    Move(5, 5);
    EXPECT_EQ(doc.m_nSnapMode, 1);
    for (int kind : {XContrainte::kAngle, XContrainte::kParallele, XContrainte::kPointIntermediaire}) {
        doc.m_nSnapMode = 1;
        Select(kind);
        Move(5, 5);
        EXPECT_EQ(doc.m_nSnapMode, CKestDoc::kSnapNone) << kind;
    }
}

} // namespace
