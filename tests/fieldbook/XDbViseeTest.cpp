/*
 * Draws observations through the DWG and DGN mirrors into a drawer that records primitives, then
 * checks the kinds, colours and positions that come out. The fixture's Draw ties a fresh CVisee to
 * a stub document, points both mirrors at it and returns what one of them emitted. Tests change
 * the stub document before calling Draw, since its labels, view and tolerances are read while
 * drawing. Sightings without coordinates need a document that also finds their station, so that
 * test builds its own. The last test paints a grid of symbols into a picture and samples one
 * pixel.
 */
#include "fieldbook/XDbVisee.h"
#include "fieldbook/XDgVisee.h"

#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "fieldbook/CViseeStation.h"
#include "settings/XGeneralOptions.h"
#include "tests/common/ImageDrawer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>

namespace {

using kst::test::ImageDrawer;
using Primitive = ImageDrawer::Primitive;

// A document whose answers are plain fields that a test sets before drawing. GetViseeLabels fills
// the labels even when it returns false, so a caller must go by the result.
struct LabelDoc : CViseeDocument {
    bool hasView = true;
    ViseeLabels labels;
    XGeneralOptions options;
    // The deviations 0.05 and 0.02 used by the pennant test lie on either side of the 0.03 here;
    // changing one calls for a look at the other.
    Tolerances tolerances{0.03, 0.05, 0, 0};
    bool GetViseeLabels(ViseeLabels& out) const override {
        out = labels;
        return hasView;
    }
    const XGeneralOptions& GetViseeOptions() const override { return options; }
    Tolerances GetTolerances() const override { return tolerances; }
};

class XDbViseeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { kst::test::EnsureGuiApplication(); }
    std::vector<Primitive> Draw(std::uint32_t flags, const std::function<void(CVisee&)>& edit = {},
                                bool dgn = false) {
        CVisee v;
        v.SetDocument(&doc);
        v.m_strPoint = "101";
        v.m_dXpt = 100;
        v.m_dYpt = 200;
        v.m_dZpt = 12.5;
        v.m_nFlags = flags;
        // The edit runs after the defaults are set, so it can override any of them, and before
        // anything is drawn.
        if (edit) edit(v);
        XDbVisee dwgMirror;
        XDgVisee dgnMirror;
        dwgMirror.m_pVisee = dgnMirror.m_pVisee = &v;
        // The view is centred on the observation at 10 pixels per unit.
        ImageDrawer drawer(200, 200, 10, {100, 200, 0});
        if (dgn)
            static_cast<const platform::drawing::DgGraphicsElement&>(dgnMirror).ViewportDraw(drawer);
        else
            dwgMirror.ViewportDraw(drawer);
        return drawer.Primitives();
    }
    // Returns the first match as a pointer into the caller's list, so the list must outlive the
    // pointer.
    static const Primitive* FindCircle(const std::vector<Primitive>& list, bool filled) {
        for (const Primitive& p : list)
            if (p.kind == Primitive::kCircle && p.fill == filled) return &p;
        return nullptr;
    }
    LabelDoc doc;
};

TEST_F(XDbViseeTest, KnownPointsShowTheirKnowledgeDisc) {
    // Colours are held with red in the low byte: 0x00FFFF is red plus green, hence yellow, and
    // 0xFF7D00 is blue 255, green 125, red 0.
    const struct {
        std::uint32_t flags;
        std::uint32_t color;
        double radius;
    } cases[] = {
        {0x3, 0x00FF00, 10},     // X, Y and Z known: green
        {0x10003, 0x00FFFF, 15}, // a calibration point: yellow, larger
        {0x1, 0xFF7D00, 10},     // X, Y only
        {0x10002, 0x007DFF, 10}, // Z only: plain, whatever the calibration
    };
    for (const auto& c : cases) {
        const auto drawn = Draw(c.flags);
        // The list needs a name of its own because disc points into it.
        const Primitive* disc = FindCircle(drawn, true);
        ASSERT_NE(disc, nullptr) << std::hex << c.flags;
        EXPECT_EQ(disc->color, c.color) << std::hex << c.flags;
        EXPECT_NEAR(disc->radiusPixels, c.radius, 1e-9) << std::hex << c.flags;
        EXPECT_EQ(disc->alpha, 100);
    }
    EXPECT_EQ(FindCircle(Draw(0), true), nullptr);
}

TEST_F(XDbViseeTest, TheDgnMirrorDrawsAsTheDwgOne) {
    for (std::uint32_t flags : {0x3u, 0x10003u, 0x8000u, 0x4000u, 0x1000u, 0x0u}) {
        // The deviation of 0.05 is given to both mirrors so that flag 0x8000 brings out the same
        // tolerance colour in each.
        const auto dwg = Draw(flags, [](CVisee& v) { v.m_dEcartXY = 0.05; });
        const auto dgn = Draw(
            flags, [](CVisee& v) { v.m_dEcartXY = 0.05; }, true);
        // Equal sizes must be established first: the loop indexes both lists up to the length of
        // the DWG one.
        ASSERT_EQ(dgn.size(), dwg.size()) << std::hex << flags;
        for (std::size_t i = 0; i < dwg.size(); ++i) {
            EXPECT_EQ(dgn[i].kind, dwg[i].kind);
            EXPECT_EQ(dgn[i].color, dwg[i].color);
            EXPECT_EQ(dgn[i].points, dwg[i].points);
            EXPECT_EQ(dgn[i].text, dwg[i].text);
        }
    }
}

TEST_F(XDbViseeTest, StakeOutPennantIsRedBeyondTolerance) {
    // The pennant is recognised by its shape, as the first polygon with three points.
    auto pennant = [](const std::vector<Primitive>& drawn) -> const Primitive* {
        for (const Primitive& p : drawn)
            if (p.kind == Primitive::kPolygon && p.points.size() == 3) return &p;
        return nullptr;
    };
    const auto beyond = Draw(0x8000, [](CVisee& v) { v.m_dEcartXY = 0.05; });
    const Primitive* out = pennant(beyond);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->color, 0x0000FFu);
    const auto within = Draw(0x8000, [](CVisee& v) { v.m_dEcartXY = 0.02; });
    const Primitive* in = pennant(within);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->color, 0x00FF00u);
}

TEST_F(XDbViseeTest, NothingWithoutLabelsAViewOrForAStation) {
    // Shows that flags of 0 do draw something, so the empty results below come from the changed
    // condition.
    EXPECT_FALSE(Draw(0).empty());
    EXPECT_TRUE(Draw(CVisee::kIsStation).empty());
    doc.labels = {false, false, false, false, false};
    EXPECT_TRUE(Draw(0x3).empty()) << "not even the cross";
    // The default labels come back first, so that the missing view alone explains the next empty
    // drawing.
    doc.labels = {};
    doc.hasView = false;
    EXPECT_TRUE(Draw(0).empty());
}

// A station at (50, 60), known in plan and height, with a zero orientation so that directions need
// no correction.
struct StationAt : CViseeStation {
    std::string name = "S";
    const std::string& GetStationName() const override { return name; }
    double GetStationX() const override { return 50; }
    double GetStationY() const override { return 60; }
    double GetStationZ() const override { return 0; }
    double GetInstrumentHeight() const override { return 0; }
    double GetOrientation() const override { return 0; }
    bool IsKnownInPlan() const override { return true; }
    bool IsKnownInHeight() const override { return true; }
};

struct StationDoc : LabelDoc {
    StationAt station;
    // The interface hands out a mutable station from a const method, hence the cast. Names other
    // than "S" find nothing.
    CViseeStation* FindViseeStation(std::string_view name) const override {
        return name == "S" ? const_cast<StationAt*>(&station) : nullptr;
    }
};

TEST_F(XDbViseeTest, AngleOnlySightingPointsFromItsStation) {
    StationDoc withStation;
    CVisee v;
    v.SetDocument(&withStation);
    v.m_strStation = "S";
    v.m_strPoint = "V";
    // No coordinates are set, so the symbol has to be placed from the station and the direction.
    // The angles are in gons, where 100 is a quarter turn.
    v.m_dAz = 100;
    v.m_dDz = 100;
    v.m_dG = 100; // east
    XDbVisee mirror;
    mirror.m_pVisee = &v;
    // At one pixel per unit, centred on the station, pixel lengths add directly to coordinates: 50
    // + 20 = 70 for the tail and 50 + 105 = 155 for the tip.
    ImageDrawer drawer(400, 400, 1, {50, 60, 0});
    mirror.ViewportDraw(drawer);
    const Primitive* arrow = nullptr;
    const Primitive* name = nullptr;
    for (const Primitive& p : drawer.Primitives()) {
        // The arrow is told apart by its seven points; point 0 is its tail and point 3 its tip.
        if (p.kind == Primitive::kPolyline && p.points.size() == 7) arrow = &p;
        if (p.kind == Primitive::kText && p.text == "V") name = &p;
    }
    ASSERT_NE(arrow, nullptr);
    EXPECT_NEAR(arrow->points[0].x(), 70, 1e-9) << "20 px from the station";
    EXPECT_NEAR(arrow->points[3].x(), 155, 1e-9) << "the tip at 105 px";
    EXPECT_NEAR(arrow->points[3].y(), 60, 1e-9);
    ASSERT_NE(name, nullptr);
    EXPECT_GT(name->points[0].x(), 155) << "the name beyond the tip";
}

TEST_F(XDbViseeTest, SymbolsPaintIntoAPicture) {
    ImageDrawer drawer(320, 320, 4, {100, 200, 0});
    std::vector<std::unique_ptr<CVisee>> visees;
    const std::uint32_t flags[] = {0x3, 0x10003, 0x1, 0x2, 0x8000, 0x4000, 0x1000, 0};
    for (std::size_t i = 0; i < std::size(flags); ++i) {
        auto v = std::make_unique<CVisee>();
        v->SetDocument(&doc);
        v->m_strPoint = std::to_string(i + 1);
        // Four columns at x = 73, 91, 109 and 127, in two rows at y = 212 and 188. At 4 pixels per
        // unit the columns stand 72 pixels apart, which keeps the symbols separate.
        v->m_dXpt = 100 + (static_cast<double>(i % 4) - 1.5) * 18;
        v->m_dYpt = 200 + (i < 4 ? 12 : -12);
        v->m_dZpt = 10 + i;
        v->m_nFlags = flags[i];
        v->m_dEcartXY = 0.05;
        XDbVisee mirror;
        mirror.m_pVisee = v.get();
        mirror.ViewportDraw(drawer);
        visees.push_back(std::move(v));
    }
    // A known point's disc: green over the black background at its centre's side.
    const QPointF at = drawer.Screen({100 - 1.5 * 18 + 0.5, 212 - 0.5, 0}); // 2 px beside the cross
    // The sample falls in the first symbol, flags 0x3, whose centre is (73, 212). The disc is
    // translucent, so the checks use bounds instead of its exact colour.
    const QColor seen = drawer.Image().pixelColor(at.toPoint());
    EXPECT_GT(seen.green(), 60);
    EXPECT_LT(seen.red(), 20);
    // Kept beside the test program, for a look; the test may run from any folder.
    ASSERT_TRUE(drawer.Image().save(KST_TEST_OUTPUT "/visee-symbols.png"));
}

} // namespace
