// Points typed on the view's command line at the line tool's prompt draw
// what clicks at those points draw; a refused text says why and leaves the
// prompt waiting, with nothing drawn.
#include "ToolFixture.h"

#include "fieldbook/CVisee.h"
#include "tools/CLineTool.h"

#include <cmath>

namespace {

using kst::test::ToolFixture;

// The program's default: angles in grads.
struct GradsApp : kst::test::ToolApp {
    double AngleUnitToRadian(double a) const override { return a * M_PI / 200; }
};

struct Segment {
    double x1, y1, z1, x2, y2, z2;
};

class LineToolTyped : public ToolFixture {
protected:
    LineToolTyped() {
        CLineTool::RegisterInstance();
        doc.m_pCurLayer = dynamic_cast<XLayer*>(doc.FindLayerByName("0"));
        CDrawTool::SelectTool(CLineTool::kShape);
        view.m_bActive = true;
    }
    GradsApp grads; // the application from here on
    void Type(const std::string& text) {
        for (char c : text)
            view.OnChar(static_cast<unsigned char>(c), 1, 0);
        view.OnChar(13, 1, 0);
    }
    std::vector<Segment> Lines() {
        std::vector<Segment> out;
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* l = dynamic_cast<XLine*>(e)) out.push_back({l->m_x1, l->m_y1, l->m_z1, l->m_x2, l->m_y2, l->m_z2});
        return out;
    }
    void AddPoint(const char* name, double x, double y, double z) {
        auto visee = std::make_unique<CVisee>();
        visee->m_strPoint = name;
        visee->m_dXpt = x, visee->m_dYpt = y, visee->m_dZpt = z;
        visee->m_nFlags |= CVisee::kKnownXY | CVisee::kKnownZ;
        doc.AddVisee(visee, -1, 0, nullptr);
    }
};

TEST_F(LineToolTyped, TypedPointsDrawTheLineClicksDraw) {
    // 10 at 50 grads from (100, 200).
    const double h = 10 * std::sqrt(0.5);
    Click(100, 200);
    Click(100 + h, 200 + h);
    CDrawTool::Current()->OnCancel();
    ASSERT_EQ(Lines().size(), 1u);

    CDrawTool::SelectTool(CLineTool::kShape);
    Type("100,200");
    EXPECT_TRUE(view.CommandLine().GetInput().empty());
    EXPECT_EQ(view.CommandLine().GetPrompt(), "du point: ");
    Type("@10<50");
    CDrawTool::Current()->OnCancel();
    const std::vector<Segment> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    const Segment &byClicks = lines[0], &typed = lines[1];
    EXPECT_DOUBLE_EQ(typed.x1, byClicks.x1);
    EXPECT_DOUBLE_EQ(typed.y1, byClicks.y1);
    EXPECT_DOUBLE_EQ(typed.z1, byClicks.z1);
    EXPECT_NEAR(typed.x2, byClicks.x2, 1e-9);
    EXPECT_NEAR(typed.y2, byClicks.y2, 1e-9);
    EXPECT_DOUBLE_EQ(typed.z2, byClicks.z2);
    EXPECT_TRUE(grads.messages.empty());
}

TEST_F(LineToolTyped, EachFormAndAFieldBookNameGiveTheirPoints) {
    AddPoint("12", 30, 40, 7);
    AddPoint("S9", -3, -4, 2);
    Type("1,2,3");
    Type("@4,0");      // (5, 2, 3)
    Type("12");        // (30, 40, 7)
    Type("S9");        // (-3, -4, 2)
    Type("-1.5,.5");   // height kept from the point before
    Type("@2<100");    // grads: straight up
    CDrawTool::Current()->OnCancel();
    const std::vector<Segment> lines = Lines();
    ASSERT_EQ(lines.size(), 5u);
    const double ends[][3] = {{5, 2, 3}, {30, 40, 7}, {-3, -4, 2}, {-1.5, 0.5, 2}, {-1.5, 2.5, 2}};
    EXPECT_DOUBLE_EQ(lines[0].x1, 1);
    EXPECT_DOUBLE_EQ(lines[0].z1, 3);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(lines[i].x2, ends[i][0], 1e-9) << i;
        EXPECT_NEAR(lines[i].y2, ends[i][1], 1e-9) << i;
        EXPECT_NEAR(lines[i].z2, ends[i][2], 1e-9) << i;
    }
    EXPECT_TRUE(grads.messages.empty());
}

TEST_F(LineToolTyped, RefusedTextSaysWhyAndThePromptWaitsAgain) {
    auto angles = std::make_unique<CVisee>();
    angles->m_strPoint = "A1"; // a direction sighted, no distance
    angles->m_dAz = 120;
    doc.AddVisee(angles, -1, 0, nullptr);
    Type("1,1");
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"abc", "« abc » : ce n'est ni des coordonnées ni un point du carnet."},
        {"P404", "« P404 » : ce n'est ni des coordonnées ni un point du carnet."},
        {"A1", "Le point « A1 » n'a pas de coordonnées calculées."},
        {"1,,2", "Coordonnées illisibles : « 1,,2 ». Tapez x,y ou x,y,z, @dx,dy pour un déplacement, "
                 "@distance<angle pour un point polaire, ou un nom de point."},
        {"@10<", "Coordonnées illisibles : « @10< ». Tapez x,y ou x,y,z, @dx,dy pour un déplacement, "
                 "@distance<angle pour un point polaire, ou un nom de point."},
    };
    for (const auto& c : cases) {
        grads.messages.clear();
        Type(c.text);
        ASSERT_EQ(grads.messages.size(), 1u) << c.text;
        EXPECT_EQ(grads.messages[0], c.message);
        EXPECT_TRUE(view.CommandLine().GetInput().empty()) << c.text;
        EXPECT_EQ(view.CommandLine().GetPrompt(), "du point: ") << c.text;
    }
    EXPECT_TRUE(Lines().empty());
    // The chain goes on from the point before the refusals.
    Type("@1,0");
    CDrawTool::Current()->OnCancel();
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_DOUBLE_EQ(Lines()[0].x1, 1);
    EXPECT_DOUBLE_EQ(Lines()[0].x2, 2);
}

} // namespace
