/*
 * Drives the sketch clicker as a user would, by points and by readings with a direction key, and
 * checks the constraints that reach the network. The clicker holds a pending constraint, asks the
 * host for a value where one is needed, and puts the result into the network; the next link can
 * then start from the last point. The fixture wires document, sketch, host and clicker together,
 * and the recording host lets a test answer the dialog, lay a reading ready or act while the
 * dialog is open. Refusal and cancel must leave the network untouched.
 */
#include "SketchFixture.h"

#include "building/sketch/XSketchClicks.h"
#include "building/sketch/XSketchPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using kst::test::MessageLog;
using kst::test::Sketch;
using kst::test::SketchDocument;
using sketch::ClickResult;

// A host that records the dialogs and answers them as the test says.
struct Host : sketch::XSketchHost {
    bool AskValue(XContrainte& c) override {
        // Noted before the hook runs, so the record holds the value proposed by the clicker and
        // not one the hook sets.
        asked.push_back(c.m_dValeur);
        if (onAsk) onAsk(c);
        return answer;
    }
    // Looking does not use the reading up; that takes a call of ClearReading, and those calls are
    // counted.
    double PeekReading() const override { return reading; }
    void ClearReading() override { reading = 0, ++cleared; }
    void OfferSymbol(XContrainte&) override { ++symbols; }
    void SetPrompt(const std::string& text) override { prompt = text; }
    std::vector<double> asked;
    std::function<void(XContrainte&)> onAsk;
    bool answer = true;
    double reading = 0;
    int cleared = 0;
    int symbols = 0;
    std::string prompt;
};

struct Fixture {
    // Members are built in the order of their declaration, not of this list: document, sketch,
    // host, clicker. The clicker is given the network and the host, so it has to stay last.
    Fixture() : sketch(doc), clicker(sketch.network, host) {}
    ClickResult Click(double x, double y, bool fromClick = true) {
        const double p[2] = {x, y};
        return clicker.OnPoint(p, fromClick);
    }
    // Searches the network only, in its order, so a constraint still pending is not found.
    std::vector<XContrainte*> Of(std::uint32_t kind) const {
        std::vector<XContrainte*> out;
        for (XContrainte* c : sketch.network.m_lstContraintes)
            if (c->m_nType == kind) out.push_back(c);
        return out;
    }
    SketchDocument doc;
    Sketch sketch;
    Host host;
    sketch::XSketchClicker clicker;
};

// Null gives false. Both comparisons are strict, so a tolerance of 0 would refuse even an exact
// match.
bool At(const XSommetReseau* v, double x, double y, double tolerance = 1e-9) {
    return v && std::fabs(v->m_x - x) < tolerance && std::fabs(v->m_y - y) < tolerance;
}

TEST(SketchClicks, AFourthClickWithTheCloseButtonClosesTheRoomOnItsFirstVertex) {
    Fixture f;
    f.clicker.SetKind(XContrainte::kLiaison);
    EXPECT_EQ(f.Click(0, 0), ClickResult::kGoesOn);
    EXPECT_EQ(f.Click(4, 0), ClickResult::kGoesOn);
    EXPECT_EQ(f.Click(4, 3), ClickResult::kGoesOn);
    // Installed after the third click, because the earlier sides open the dialog as well and would
    // receive the code too soon. It is set while the dialog is open, as the close button would do,
    // and takes effect when the dialog returns.
    f.host.onAsk = [&](XContrainte&) { f.clicker.m_exitCode = sketch::kDirectionClose; };
    EXPECT_EQ(f.Click(1, 2), ClickResult::kFinished);
    const auto links = f.Of(XContrainte::kLiaison);
    ASSERT_EQ(links.size(), 3u);
    ASSERT_EQ(links[2]->m_lstSommets.size(), 2u);
    // The closing side joins the end of the second link to the start of the first by pointer, so
    // the click at (1, 2) leaves no fourth vertex.
    EXPECT_EQ(links[2]->m_lstSommets[0], links[1]->m_lstSommets[1]);
    EXPECT_EQ(links[2]->m_lstSommets[1], links[0]->m_lstSommets[0]);
    EXPECT_EQ(f.sketch.network.m_lstSommets.size(), 3u);
    EXPECT_EQ(f.clicker.Pending(), nullptr);
    EXPECT_EQ(f.clicker.m_exitCode, 0);
}

TEST(SketchClicks, LinkEndsFollowTypedLengthsClickedVerticesAndReadings) {
    {
        // A typed 4: exactly 4 towards the cursor, no dialog, vertices matched within 1e-5 only.
        Fixture f;
        XSommetReseau* near = f.sketch.Vertex(4, 0.00002);
        f.clicker.SetKind(XContrainte::kLiaison);
        f.Click(0, 0);
        const double dir = std::atan2(3.0, 4.0);
        f.Click(4 * std::cos(dir), 4 * std::sin(dir), false);
        EXPECT_TRUE(f.host.asked.empty());
        XContrainte* link = f.Of(XContrainte::kLiaison).at(0);
        EXPECT_TRUE(At(link->m_lstSommets[1], 3.2, 2.4));
        EXPECT_NEAR(link->m_dValeur, 4.0, 1e-12);
        // The point lies 1.1e-5 above the vertex, just past the limit of 1e-5, so the side does
        // not end on it.
        f.Click(4, 0.00002 + 0.000011, false);
        EXPECT_NE(f.Of(XContrainte::kLiaison).at(1)->m_lstSommets[1], near);
    }
    {
        // A click near a vertex ends the side on it, and the next starts there.
        Fixture f;
        XSommetReseau* corner = f.sketch.Vertex(5, 0);
        f.clicker.m_tolerance = 0.2;
        f.clicker.SetKind(XContrainte::kLiaison);
        f.Click(0, 0);
        // About 0.14 from the corner and within the tolerance of 0.2. The last point takes the
        // corner's 5.0 and not the 5.1 clicked, so the next side starts exactly there.
        f.Click(5.1, 0.1);
        EXPECT_EQ(f.Of(XContrainte::kLiaison).at(0)->m_lstSommets[1], corner);
        EXPECT_EQ(f.clicker.m_last[0], 5.0);
        f.Click(5, 3);
        EXPECT_EQ(f.Of(XContrainte::kLiaison).at(1)->m_lstSommets[0], corner);
    }
    struct Case {
        double reading;
        double proposed;
        int cleared;
    } readings[] = {{3.25, 3.25, 1}, {0.0, 5.0, 0}};
    for (const Case& c : readings) {
        Fixture f;
        f.clicker.SetKind(XContrainte::kLiaison);
        f.Click(0, 0);
        // A reading replaces the clicked distance of 5 as the proposal and is then cleared; 0
        // means that there is none. The click still gives the direction, so 3.25 ends the side at
        // (3.25, 0).
        f.host.reading = c.reading;
        f.Click(5, 0);
        ASSERT_EQ(f.host.asked.size(), 1u);
        EXPECT_EQ(f.host.asked[0], c.proposed);
        EXPECT_EQ(f.host.cleared, c.cleared);
        EXPECT_TRUE(At(f.Of(XContrainte::kLiaison).at(0)->m_lstSommets[1], c.proposed, 0));
    }
}

TEST(SketchClicks, AttachmentModeFixesTheNewEndBesideAnUnknownVertex) {
    struct Case {
        bool fromExisting; // the dimension starts at the existing vertex
        bool startFixed, endFixed;
    } cases[] = {{false, true, false}, {true, false, true}};
    // The new vertex is the one fixed, whichever end it is, and the existing one stays free.
    for (const Case& c : cases) {
        Fixture f;
        XSommetReseau* existing = f.sketch.Vertex(5, 0);
        f.clicker.SetKind(XContrainte::kCotation);
        f.clicker.m_attachment = true;
        if (c.fromExisting) {
            f.Click(5, 0);
            EXPECT_EQ(f.Click(0, 3), ClickResult::kGoesOn);
        } else {
            f.Click(0, 3);
            f.Click(5, 0);
        }
        XContrainte* dim = f.Of(XContrainte::kCotation).at(0);
        EXPECT_EQ(dim->m_lstSommets[c.fromExisting ? 0 : 1], existing);
        EXPECT_EQ(bool(dim->m_lstSommets[0]->m_bFixed), c.startFixed);
        EXPECT_EQ(bool(dim->m_lstSommets[1]->m_bFixed), c.endFixed);
    }
}

TEST(SketchClicks, IntermediatePointsAreMeasuredFromTheLinksNearEnd) {
    Fixture f;
    XSommetReseau* a = f.sketch.Vertex(0, 0);
    XSommetReseau* b = f.sketch.Vertex(6, 0);
    XContrainte* wall = f.sketch.Add(XContrainte::kLiaison, {b, a}, 6);
    f.clicker.SetKind(XContrainte::kPointIntermediaire);
    // The first click chooses the wall and its nearer end, and adds no point: four clicks give
    // three points. The wall is stored from b to a, yet a is nearer, so the distances start at a.
    ASSERT_EQ(f.Click(0.5, 0.02), ClickResult::kGoesOn);
    for (double along : {1.0, 2.5, 4.0}) EXPECT_EQ(f.Click(along, 0), ClickResult::kGoesOn);
    const auto points = f.Of(XContrainte::kPointIntermediaire);
    ASSERT_EQ(points.size(), 3u);
    const double expected[] = {1.0, 2.5, 4.0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(points[i]->m_dValeur, expected[i], 1e-12);
        ASSERT_EQ(points[i]->m_lstSommets.size(), 3u);
        EXPECT_EQ(points[i]->m_lstSommets[0], a);
        EXPECT_EQ(points[i]->m_lstSommets[1], b);
        EXPECT_TRUE(At(points[i]->m_lstSommets[2], expected[i], 0));
        EXPECT_TRUE(points[i]->m_lstSommets[2]->m_bIntermediate);
        EXPECT_EQ(points[i]->m_pParent, wall);
        EXPECT_EQ(points[i]->m_lstSommets[2]->m_pParent, points[i]);
    }
    EXPECT_EQ(f.host.symbols, 3);
}

TEST(SketchClicks, AClockwiseArcIsStoredReversed) {
    struct Case {
        double mx, my;
        bool reversed;
    } cases[] = {{2, 1, true}, {2, -1, false}};
    // The cross product of start to middle and start to end tells the sense: (2, 1) and (4, 0)
    // give 2 * 0 - 1 * 4 = -4, clockwise, so the ends change places; (2, -1) gives 4 and the click
    // order stays.
    for (const Case& c : cases) {
        Fixture f;
        XSommetReseau* s = f.sketch.Vertex(0, 0);
        XSommetReseau* m = f.sketch.Vertex(c.mx, c.my);
        XSommetReseau* e = f.sketch.Vertex(4, 0);
        f.clicker.SetKind(XContrainte::kArc);
        f.Click(0, 0);
        f.Click(c.mx, c.my);
        EXPECT_EQ(f.Click(4, 0), ClickResult::kFinished);
        const auto arcs = f.Of(XContrainte::kArc);
        ASSERT_EQ(arcs.size(), 1u);
        EXPECT_EQ(arcs[0]->m_lstSommets,
                  c.reversed ? (std::vector<XSommetReseau*>{e, m, s}) : (std::vector<XSommetReseau*>{s, m, e}));
    }
}

TEST(SketchClicks, TwoLinksKindsMakeAnglesParallelsAndPerpendiculars) {
    Fixture f;
    XSommetReseau* o = f.sketch.Vertex(0, 0);
    XSommetReseau* x = f.sketch.Vertex(4, 0);
    XSommetReseau* y = f.sketch.Vertex(0, 2);
    XSommetReseau* t = f.sketch.Vertex(4, 2);
    f.sketch.Add(XContrainte::kLiaison, {o, x}, 4);
    f.sketch.Add(XContrainte::kLiaison, {y, o}, 2);
    f.sketch.Add(XContrainte::kLiaison, {y, t}, 4);

    f.clicker.SetKind(XContrainte::kAngle);
    f.Click(1, 0);
    EXPECT_EQ(f.Click(0, 1), ClickResult::kFinished);
    XContrainte* angle = f.Of(XContrainte::kAngle).at(0);
    // The shared vertex comes first, then the far ends in click order, although the second link is
    // stored from y to o.
    EXPECT_EQ(angle->m_lstSommets, (std::vector<XSommetReseau*>{o, x, y}));
    EXPECT_DOUBLE_EQ(angle->m_dValeur, std::numbers::pi / 2);
    // The ratios place the clicks along the links: (0, 1) is 1 of 2 from the shared vertex, and
    // (1, 0) is 1 of 4.
    EXPECT_NEAR(angle->m_dRatio2, 0.5, 1e-12);
    EXPECT_NEAR(angle->m_dRatio1, 0.25, 1e-12);

    f.clicker.SetKind(XContrainte::kParallele);
    f.Click(1, 0);
    EXPECT_EQ(f.Click(3, 2), ClickResult::kFinished);
    XContrainte* parallel = f.Of(XContrainte::kParallele).at(0);
    EXPECT_EQ(parallel->m_lstSommets, (std::vector<XSommetReseau*>{o, x, y, t}));
    EXPECT_NEAR(parallel->m_dRatio1, 0.25, 1e-12);
    EXPECT_NEAR(parallel->m_dRatio2, 0.75, 1e-12);

    f.clicker.SetKind(XContrainte::kDistancePerpendiculaire);
    f.Click(2, 5);
    EXPECT_EQ(f.Click(2, 2), ClickResult::kFinished);
    XContrainte* perpendicular = f.Of(XContrainte::kDistancePerpendiculaire).at(0);
    ASSERT_EQ(perpendicular->m_lstSommets.size(), 3u);
    EXPECT_TRUE(At(perpendicular->m_lstSommets[0], 2, 5));
    EXPECT_EQ(perpendicular->m_lstSommets[1], y);
    // (2, 2) is the foot of the perpendicular from (2, 5) onto the link from y to t, and the value
    // is the distance 3.
    EXPECT_NEAR(perpendicular->m_pt1[0], 2, 1e-12);
    EXPECT_NEAR(perpendicular->m_pt1[1], 2, 1e-12);
    EXPECT_NEAR(perpendicular->m_dValeur, 3, 1e-12);
}

TEST(SketchClicks, EveryRefusalShowsItsMessageAndChangesNothing) {
    struct Case {
        std::uint32_t kind;
        std::vector<std::pair<double, double>> before; // accepted clicks
        std::pair<double, double> refused;
        const char* message;
    } cases[] = {
        {XContrainte::kArc, {}, {9, 9}, "Vous devez cliquer sur un sommet"},
        {XContrainte::kArc, {{0, 0}}, {0, 0}, "Sommet invalide"},
        {XContrainte::kArc, {{0, 0}, {4, 0}}, {4, 0}, "Sommet invalide"},
        {XContrainte::kAngle, {{1, 0}}, {9, 9}, "Vous devez cliquer sur une liaison"},
        {XContrainte::kAngle, {{1, 0}}, {1, 0}, "Les deux liaisons doivent avoir un sommet commun"},
        {XContrainte::kAngle, {{1, 0}}, {2, 2}, "Les deux liaisons doivent avoir un sommet commun"},
        {XContrainte::kDistancePerpendiculaire, {{2, 5}}, {9, 9}, "Vous devez cliquer sur une liaison"},
        {XContrainte::kParallele, {}, {9, 9}, "Vous devez cliquer sur une liaison"},
        {XContrainte::kParallele, {{1, 0}}, {3, 0}, "Vous devez désigner deux liaisons différentes"},
        {XContrainte::kPointIntermediaire, {}, {9, 9}, "Vous devez cliquer sur une liaison"},
        {XContrainte::kPointIntermediaire, {{1, 0}}, {0, 1}, "Vous devez cliquer sur la même contrainte"},
        {XContrainte::kAlignement, {{0, 0}}, {9, 9}, "Vous devez cliquer sur un sommet existant"},
    };
    for (const Case& c : cases) {
        Fixture f;
        XSommetReseau* o = f.sketch.Vertex(0, 0);
        XSommetReseau* x = f.sketch.Vertex(4, 0);
        XSommetReseau* y = f.sketch.Vertex(0, 2);
        XSommetReseau* t = f.sketch.Vertex(4, 2);
        f.sketch.Add(XContrainte::kLiaison, {o, x}, 4);
        f.sketch.Add(XContrainte::kLiaison, {y, o}, 2);
        f.sketch.Add(XContrainte::kLiaison, {y, t}, 4);
        f.clicker.m_tolerance = 0.1;
        f.clicker.SetKind(c.kind);
        for (auto [bx, by] : c.before) ASSERT_NE(f.Click(bx, by), ClickResult::kRefused) << c.message;
        // The state is copied just before the refused click; a null pending constraint counts as
        // one without vertices.
        const XContrainte* pending = f.clicker.Pending();
        const std::size_t pendingVertices = pending ? pending->m_lstSommets.size() : 0;
        const double last[2] = {f.clicker.m_last[0], f.clicker.m_last[1]};
        const std::size_t constraints = f.sketch.network.m_lstContraintes.size();
        const std::size_t vertices = f.sketch.network.m_lstSommets.size();
        // Made after the accepted clicks, so it holds the refused click's message alone.
        MessageLog log;
        EXPECT_EQ(f.Click(c.refused.first, c.refused.second), ClickResult::kRefused) << c.message;
        ASSERT_EQ(log.texts.size(), 1u) << c.message;
        EXPECT_EQ(log.texts[0], c.message);
        EXPECT_EQ(f.clicker.Pending(), pending) << c.message;
        EXPECT_EQ(pending ? pending->m_lstSommets.size() : 0, pendingVertices) << c.message;
        EXPECT_EQ(f.clicker.m_last[0], last[0]) << c.message;
        EXPECT_EQ(f.clicker.m_last[1], last[1]) << c.message;
        EXPECT_EQ(f.sketch.network.m_lstContraintes.size(), constraints) << c.message;
        EXPECT_EQ(f.sketch.network.m_lstSommets.size(), vertices) << c.message;
    }
}

TEST(SketchClicks, ACancelledValueDialogLeavesThePendingLinkAsItWas) {
    Fixture f;
    f.clicker.SetKind(XContrainte::kLiaison);
    f.Click(0, 0);
    // Set after the first click, which asks for no value. The vertices reach the network once the
    // value is accepted, so after a cancel even the start is absent.
    f.host.answer = false;
    EXPECT_EQ(f.Click(3, 0), ClickResult::kCancelled);
    EXPECT_TRUE(f.sketch.network.m_lstContraintes.empty());
    EXPECT_TRUE(f.sketch.network.m_lstSommets.empty());
    ASSERT_NE(f.clicker.Pending(), nullptr);
    EXPECT_TRUE(f.clicker.Pending()->m_lstSommets.empty());
}

TEST(SketchClicks, AnAlignmentEndsWithItsThirdVertexAtTheNetworksHead) {
    Fixture f;
    f.sketch.Add(XContrainte::kLiaison, {f.sketch.Vertex(0, 0), f.sketch.Vertex(1, 0)}, 1);
    f.sketch.Vertex(2, 0);
    f.clicker.SetKind(XContrainte::kAlignement);
    f.Click(0, 0);
    f.Click(1, 0);
    // Two vertices are too few: the alignment stays open and the third click adds to it.
    EXPECT_EQ(f.clicker.FinishAlignment(), ClickResult::kGoesOn);
    f.Click(2, 0);
    EXPECT_EQ(f.clicker.FinishAlignment(), ClickResult::kFinished);
    ASSERT_EQ(f.sketch.network.m_lstContraintes.size(), 2u);
    EXPECT_EQ(f.sketch.network.m_lstContraintes[0]->m_nType, XContrainte::kAlignement);
    EXPECT_EQ(f.sketch.network.m_lstContraintes[0]->m_lstSommets.size(), 3u);
}

TEST(SketchClicks, ReadingsWithDirectionKeysWalkTheRoom) {
    {
        // No vertex at the last point: one is made, and key 3 goes to -x.
        Fixture f;
        f.clicker.SetKind(XContrainte::kLiaison);
        f.Click(1, 1);
        EXPECT_EQ(f.clicker.OnReading(3, 2.40), ClickResult::kGoesOn);
        XContrainte* link = f.Of(XContrainte::kLiaison).at(0);
        EXPECT_TRUE(At(link->m_lstSommets[0], 1, 1));
        EXPECT_TRUE(At(link->m_lstSommets[1], 1 - 2.40, 1, 1e-12));
        ASSERT_NE(f.clicker.Pending(), nullptr);
        EXPECT_NEAR(f.clicker.m_last[0], 1 - 2.40, 1e-12);
        EXPECT_EQ(f.host.prompt, "Point suivant");
    }
    {
        // Key 1 after two links closes the room; a new link starts on its first vertex.
        Fixture f;
        f.clicker.SetKind(XContrainte::kLiaison);
        f.Click(0, 0);
        f.clicker.OnReading(6, 4.0);
        // The same key 3 now leads to +y, a left turn from the side just walked; with no side
        // before it, it leads to -x. Key 6 led to +x from the start.
        f.clicker.OnReading(3, 3.0);
        EXPECT_TRUE(At(f.Of(XContrainte::kLiaison).at(1)->m_lstSommets[1], 4, 3, 1e-12));
        f.clicker.OnReading(1, 5.0);
        const auto links = f.Of(XContrainte::kLiaison);
        ASSERT_EQ(links.size(), 3u);
        EXPECT_EQ(links[2]->m_lstSommets[1], links[0]->m_lstSommets[0]);
        EXPECT_EQ(f.sketch.network.m_lstSommets.size(), 3u);
        EXPECT_NE(f.clicker.Pending(), nullptr);
        EXPECT_EQ(f.clicker.m_last[0], 0.0);
    }
    {
        // Readings below 1e-5, other keys or another kind do nothing.
        Fixture f;
        f.clicker.SetKind(XContrainte::kLiaison);
        f.Click(0, 0);
        // Three inputs that must be ignored are checked together by the empty network: too short a
        // length, a key without effect, and a kind other than a link.
        f.clicker.OnReading(3, 0.000001);
        f.clicker.OnReading(4, 2.0);
        f.clicker.SetKind(XContrainte::kDistance);
        f.Click(0, 0);
        f.clicker.OnReading(3, 2.0);
        EXPECT_TRUE(f.sketch.network.m_lstContraintes.empty());
    }
}

} // namespace
