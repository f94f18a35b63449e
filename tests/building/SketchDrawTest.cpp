/*
 * Draws, picks and hovers over the constraints and vertices of small sketches, then compares what
 * came out with positions worked out by hand. A test builds a document, a Sketch over it and some
 * entities, and hands them a recording device together with a plan view of 0.01 units a pixel. The
 * device keeps pens, lines, polylines and texts in call order, so the assertions read them by
 * index. Documents that override the label flags or the font decide which labels appear and in
 * which face.
 */
#include "SketchFixture.h"

#include "entities/XDisplaySettings.h"
#include "entities/XPlanView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kst::test::Sketch;
using kst::test::SketchDocument;

// Records what an entity draws, in device pixels.
class Device : public XDeviceContext {
public:
    bool IsPrinting() const override { return false; }
    // Hands back the pen it replaces, which lets the drawing code restore it. Restoring is a
    // selection too, so pens[0] is the first pen the entity chose and pen is whatever it left
    // behind.
    XPen SelectPen(const XPen& p) override {
        XPen previous = pen;
        pen = p;
        pens.push_back(p);
        return previous;
    }
    void SetTextColor(std::uint32_t c) override { textColor = c; }
    void DrawLine(XDevicePoint a, XDevicePoint b) override { lines.push_back({a, b}); }
    void DrawPolyline(const std::vector<XDevicePoint>& p) override { polylines.push_back(p); }
    // Filled and framed rectangles and DrawText leave no record, so a test that needs them must
    // store them here first.
    void FillRect(const XDeviceRect&, std::uint32_t) override {}
    void FrameRect(const XDeviceRect&) override {}
    void DrawText(int, int, const std::string&, int) override {}
    // Six pixels a character: "4.00" is 24 wide, and the 12 added in the distance test is half of
    // that.
    int TextWidth(const std::string& t) const override { return int(t.size()) * 6; }
    XFontRecord SelectFont(const XFontRecord& f) override {
        XFontRecord previous = font;
        font = f;
        return previous;
    }
    // Copies the font and colour in force at the call, because later selections would otherwise
    // change what the test sees.
    void TextOut(int x, int y, const std::string& t) override {
        texts.push_back({x, y, t, font.escapement, textColor, font.faceName});
    }
    void MeasureText(const std::string& t, int& w, int& h) const override {
        w = TextWidth(t);
        h = 10;
    }

    struct Text {
        int x, y;
        std::string text;
        int escapement;
        std::uint32_t color;
        std::string face;
    };
    XPen pen;
    std::vector<XPen> pens;
    XFontRecord font;
    std::uint32_t textColor = 0;
    std::vector<std::pair<XDevicePoint, XDevicePoint>> lines;
    std::vector<std::vector<XDevicePoint>> polylines;
    std::vector<Text> texts;
};

// The flags are a plain member, so a case can set them before anything is drawn.
struct LabelDocument : SketchDocument {
    ContrainteLabels labels;
    ContrainteLabels GetContrainteLabels() const override { return labels; }
};

TEST(SketchDraw, ADistanceIsADashedRedLineWithItsValueAndItsErrorWhenAsked) {
    const struct {
        std::int32_t flags;
        double value; // the wall measures 4
        std::vector<std::string> texts;
    } cases[] = {
        {0xFF, 4.0, {"4.00", "0.00"}}, // all: the value and the error
        {0x01, 4.5, {"4.50"}},         // the value only
        {0x40, 4.5, {"-0.50"}},        // only the error, always
        {0x80, 4.02, {}},              // the error beyond its tolerance only: within
        {0x80, 4.5, {"-0.50"}},        // beyond it
        {0x02, 4.5, {}},               // another kind's bit
    };
    for (const auto& c : cases) {
        // A new document and device for each case keep the texts of one from being counted in the
        // next.
        LabelDocument doc;
        doc.labels.flags = c.flags;
        Sketch s(doc);
        XContrainte* wall = s.Add(XContrainte::kDistance, {s.Vertex(0, 0), s.Vertex(4, 0)}, c.value);
        Device dc;
        XPlanView view(0, 0, 0.01, 800, 200); // 100 pixels a unit
        wall->Draw(dc, view, true);
        ASSERT_EQ(dc.lines.size(), 1u);
        EXPECT_EQ(dc.lines[0].second.x - dc.lines[0].first.x, 400);
        // Two selections at least: the dashed red pen, then the one that puts the old pen back.
        ASSERT_GE(dc.pens.size(), 2u);
        EXPECT_EQ(dc.pens[0].color, 0x0000FFu);
        EXPECT_EQ(dc.pens[0].style, XPen::kDash);
        EXPECT_EQ(dc.pen, XPen()); // restored
        std::vector<std::string> texts;
        for (const auto& t : dc.texts)
            texts.push_back(t.text);
        // Compares order as well as content, the value coming before the error. The error is
        // measure minus value: 4 - 4.5 gives "-0.50".
        EXPECT_EQ(texts, c.texts) << std::hex << c.flags << " " << c.value;
        if (c.flags == 0xFF) {
            // The value a third along, above the line; the error under it, in cyan.
            ASSERT_EQ(dc.texts.size(), 2u);
            // The left edge plus half the width is the centre of the text, expected at 400 / 3 =
            // 133.3 pixels along the line; 1.5 pixels are left for rounding.
            EXPECT_NEAR(dc.texts[0].x + 12, dc.lines[0].first.x + 400 / 3.0, 1.5);
            // Device y grows downwards, so a smaller y is higher up. The error is tested by its
            // bottom edge, y plus the fixed height of 10.
            EXPECT_LT(dc.texts[0].y, dc.lines[0].first.y);
            EXPECT_GT(dc.texts[1].y + 10, dc.lines[0].first.y);
            EXPECT_EQ(dc.texts[1].color, 0xFFFF00u);
            // Escapements are tenths of a degree: 3600 is a full turn, hence horizontal text.
            EXPECT_EQ(dc.texts[0].escapement, 3600);
        }
    }
}

// Writes the group number into the face name, so the recorded text tells which group was asked
// for.
struct FontDocument : LabelDocument {
    bool GetContrainteFont(int group, XFontRecord& font) const override {
        font.faceName = "groupe " + std::to_string(group);
        return true;
    }
};

// The value's font follows the kind, the error's follows its size. An error of 0.02 or 0 takes
// group 6 and one of 0.5 takes group 7, whatever the kind.
TEST(SketchDraw, LabelsTakeTheFontOfTheirKindGroupAndTheErrorsThatOfTheirTolerance) {
    const struct {
        std::uint32_t kind;
        double value; // the side measures 4
        std::string valueFont, errorFont;
    } cases[] = {
        {XContrainte::kDistance, 4.02, "groupe 0", "groupe 6"},
        {XContrainte::kCotation, 4.5, "groupe 0", "groupe 7"},
        {XContrainte::kLiaison, 4.5, "groupe 1", "groupe 7"},
        {XContrainte::kDistancePerpendiculaire, 4.0, "groupe 3", "groupe 6"},
        {XContrainte::kParallele, 4.0, "groupe 5", "groupe 6"},
    };
    for (const auto& c : cases) {
        FontDocument doc;
        Sketch s(doc);
        XContrainte* side = s.Add(c.kind, {s.Vertex(0, 0), s.Vertex(4, 0)}, c.value);
        // DrawLabels is called without Draw, so the measure is set by hand. That gives the same 4
        // to kinds that elsewhere take three or four vertices.
        side->m_dMesure = 4;
        Device dc;
        side->DrawLabels(dc, {0, 100}, {400, 100});
        ASSERT_EQ(dc.texts.size(), 2u) << int(c.kind);
        EXPECT_EQ(dc.texts[0].face, c.valueFont) << int(c.kind);
        EXPECT_EQ(dc.texts[1].face, c.errorFont) << int(c.kind);
        EXPECT_EQ(dc.texts[0].escapement, 3600);
    }
}

TEST(SketchDraw, LinksAreSolidAndAnUnvaluedDistanceHasNoLabel) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau *a = s.Vertex(0, 0), *b = s.Vertex(0, 3);
    XContrainte* link = s.Add(XContrainte::kLiaison, {a, b}, 3.0);
    // A value of 0 counts as no value: the line is still drawn, but without label or error.
    XContrainte* free = s.Add(XContrainte::kDistance, {a, b}, 0.0);
    Device dc;
    XPlanView view(0, 0, 0.01, 800, 800);
    link->Draw(dc, view, true);
    EXPECT_EQ(dc.pens[0].style, XPen::kSolid);
    EXPECT_EQ(dc.pens[0].color, 0x00FF00u);
    // A vertical label reads upwards.
    ASSERT_FALSE(dc.texts.empty());
    // 4500 tenths are 450 degrees, a quarter turn past the full turn that horizontal labels carry.
    EXPECT_EQ(dc.texts[0].escapement, 4500);
    Device other;
    free->Draw(other, view, true);
    EXPECT_EQ(other.lines.size(), 1u);
    EXPECT_TRUE(other.texts.empty());
}

// Handles are numbered from 1, so GetVertex(3) is the last of three. An alignment ends with the
// middle of its last segment, (4, 2) to (0, 2), which is (2, 2). A parallel ends with a point
// halfway between its sides y = 0 and y = 2, which is (2, 1).
TEST(SketchDraw, HandlesFollowTheKind) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau *a = s.Vertex(0, 0), *b = s.Vertex(4, 0), *c = s.Vertex(4, 2), *d = s.Vertex(0, 2);
    XContrainte* wall = s.Add(XContrainte::kDistance, {a, b}, 4);
    EXPECT_EQ(wall->GetVertexCount(), 1);
    EXPECT_EQ(wall->GetVertex(1), (std::array<double, 3>{2, 0, 0}));
    XContrainte* line = s.Add(XContrainte::kAlignement, {a, b, c, d}, 0);
    ASSERT_EQ(line->GetVertexCount(), 3);
    EXPECT_EQ(line->GetVertex(3), (std::array<double, 3>{2, 2, 0}));
    XContrainte* parallel = s.Add(XContrainte::kParallele, {a, b, d, c}, 2);
    ASSERT_EQ(parallel->GetVertexCount(), 3);
    EXPECT_EQ(parallel->GetVertex(3), (std::array<double, 3>{2, 1, 0}));
    // The circle through (0, 0), (2, 2) and (4, 0) has its centre at (2, 0), and that is where the
    // arc's handle sits.
    XContrainte* arc = s.Add(XContrainte::kArc, {a, s.Vertex(2, 2), b}, 0);
    EXPECT_EQ(arc->GetVertexCount(), 1);
    EXPECT_NEAR(arc->GetVertex(1)[0], 2, 1e-12);
    EXPECT_NEAR(arc->GetVertex(1)[1], 0, 1e-12);
}

TEST(SketchDraw, HeldAndIntermediateVerticesShowTheirCircles) {
    SketchDocument doc;
    Sketch s(doc);
    XPlanView view(0, 0, 0.01, 400, 400);
    const struct {
        bool fixed, intermediate;
        std::size_t circles;
        std::uint32_t colour;
    } cases[] = {{false, false, 0, 0x00FF00}, {true, false, 1, 0x00FF00}, {false, true, 1, 0x00FFFF}};
    for (const auto& c : cases) {
        XSommetReseau* v = s.Vertex(1, 1, c.fixed, c.intermediate);
        Device dc;
        v->Draw(dc, view, true);
        EXPECT_EQ(dc.polylines.size(), c.circles);
        EXPECT_EQ(dc.pens[0].color, c.colour);
        if (c.circles) {
            const auto& circle = dc.polylines[0];
            // Takes points 0 and 8 of the circle as opposite ends of a horizontal diameter, with
            // point 0 on the right. A circle drawn with another number of points needs another
            // index here.
            const int radius = circle[0].x - (circle[0].x + circle[8].x) / 2;
            EXPECT_EQ(radius, c.intermediate ? 2 : 4);
        }
    }
}

} // namespace

namespace {

// A side of 4 along x and an alignment of it with a point beyond.
struct SideAndLine {
    // The order of the members matters: s keeps a reference to doc, and the constraints need the
    // vertices declared before them.
    SketchDocument doc;
    Sketch s{doc};
    XSommetReseau *a = s.Vertex(0, 0), *b = s.Vertex(4, 0), *c = s.Vertex(8, 1);
    XContrainte* side = s.Add(XContrainte::kDistance, {a, b}, 4);
    XContrainte* line = s.Add(XContrainte::kAlignement, {a, b, c}, 0);
};

// The second leg of the alignment runs from (4, 0) to (8, 1) and so passes through (6, 0.5). The
// arc is the upper half of a circle of radius 10 about the origin: its centre is no hit, while
// (7.07, 7.07) lies 9.998 from it and is one.
TEST(SketchDraw, PicksAndWindowsFollowTheShapeOfTheKind) {
    SideAndLine f;
    Sketch& s = f.s;
    XContrainte *side = f.side, *line = f.line;
    XContrainte* arc = s.Add(XContrainte::kArc, {s.Vertex(10, 0), s.Vertex(0, 10), s.Vertex(-10, 0)}, 0);
    const struct {
        XContrainte* constraint;
        double x, y;
        bool hit;
    } picks[] = {
        {side, 2, 0.05, true}, {side, 2, 0.5, false}, {line, 6, 0.5, true},    {line, 6, -0.5, false},
        {arc, 0, 10.05, true}, {arc, 0, 0, false},    {arc, 7.07, 7.07, true},
    };
    for (const auto& p : picks) {
        const double pick[3] = {p.x, p.y, 0};
        double result[3] = {0, 0, 0};
        const int answer = p.constraint->HitTest(pick, result, 0.2, 0, nullptr);
        EXPECT_EQ(answer != 0, p.hit) << p.x << " " << p.y;
        if (p.hit) {
            EXPECT_LT(std::hypot(result[0] - p.x, result[1] - p.y), 0.2);
        }
    }
    // A window through the side, one beside it inside its box; the arc's
    // middle crosses nothing.
    const double through[4] = {1, -1, 2, 1}, beside[4] = {5, 0.1, 5.5, 0.2}, middle[4] = {-5, -1, 5, 5};
    EXPECT_TRUE(side->IntersectsRect(through));
    EXPECT_TRUE(line->IntersectsRect(through));
    EXPECT_FALSE(line->IntersectsRect(beside));
    EXPECT_FALSE(arc->IntersectsRect(middle));
    const double top[4] = {-1, 9, 1, 11};
    EXPECT_TRUE(arc->IntersectsRect(top));
    // The helper returns the vertex, not its constraint, so the loop finds the constraint by kind.
    // Its point (1, 0) touches the window, yet the window must not take it.
    XSommetReseau* foot = s.Intermediate(side, 1.0);
    for (XContrainte* k : s.network.m_lstContraintes)
        if (k->m_nType == XContrainte::kPointIntermediaire) {
            EXPECT_FALSE(k->IntersectsRect(through));
        }
    EXPECT_NE(foot, nullptr);
}

} // namespace

namespace {

// Fixes the pick tolerance at 0.1 units: the point 0.02 off the side is on it, the point 1 off is
// not.
class PickView : public XPlanView {
public:
    using XPlanView::XPlanView;
    double GetPickTolerance() const override { return 0.1; }
};

TEST(SketchDraw, TheHoverOverASideDrawsItsVectorAndOverOtherKindsNothing) {
    SideAndLine f;
    XContrainte *side = f.side, *line = f.line;
    side->SetDrawn(true), line->SetDrawn(true); // as the view has drawn them
    PickView view(0, 0, 0.01, 800, 200);
    const double on[3] = {2, 0.02, 0}, off[3] = {2, 1, 0};
    Device dc;
    side->DrawHoverMeasure(dc, view, off);
    // This point is also within reach of the alignment's first leg, so it is the kind and not the
    // distance that keeps it silent.
    line->DrawHoverMeasure(dc, view, on);
    EXPECT_TRUE(dc.lines.empty() && dc.polylines.empty());
    XDisplaySettings& settings = XDisplaySettings::Current();
    // Current() gives out settings that outlive this test. They are put back before the
    // assertions, since a failing ASSERT leaves the function at once.
    const XDisplaySettings kept = settings;
    settings.markerSize = 20; // markers shown
    side->DrawHoverMeasure(dc, view, on);
    settings = kept;
    // The vector and its normal, each with its arrow, from the hit point.
    ASSERT_EQ(dc.lines.size(), 6u);
    EXPECT_EQ(dc.lines[0].first.x, 200);
    EXPECT_EQ(dc.lines[0].second.x - dc.lines[0].first.x, 20);
}

} // namespace
