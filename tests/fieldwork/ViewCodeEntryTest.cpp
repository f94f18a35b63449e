// The drawing view as the context of an observation's code entry, through
// the code tool's hook: the view's next point name and command line, the
// field work's station, entry switch and prism height.
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/XSaisieCode.h"
#include "fieldbook/CVisee.h"
#include "fieldwork/ui/CFieldWorkPart.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tool of the observations' kind, which takes a coded one as its own.
struct ViseeTool : CDrawTool {
    ViseeTool() : CDrawTool(13) {}
    void ShowRibbonContext() override { ++ribbons; }
    int ribbons = 0;
};

ViseeTool& TheViseeTool() {
    if (!CDrawTool::FindTool(13)) CDrawTool::Register(std::make_unique<ViseeTool>());
    return dynamic_cast<ViseeTool&>(*CDrawTool::FindTool(13));
}

class ViewCodeEntryTest : public ::testing::Test {
protected:
    ViewCodeEntryTest() {
        doc.OnNewDocument();
        auto station = std::make_unique<CStationVavo>();
        station->m_strNumSt = "ST1";
        doc.AddStation(station, -1, false);
        auto taken = std::make_unique<CVisee>();
        taken->m_strPoint = "200";
        doc.AddVisee(taken, -1);
        view.m_strNumpt = "200";
        view.AttachPart(std::make_unique<CFieldWorkPart>(doc, view, nullptr));
        work = &CFieldWorkPart::Of(view)->Work();
        before = SetCodeEntryDialogs({});
    }
    ~ViewCodeEntryTest() override {
        SetCodeEntryDialogs(before);
        CDrawTool::SetCurrentId(CDrawTool::kSelection);
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    CCadView view{&doc};
    CFieldWork* work = nullptr;
    XCodeEntryDialogs before;
    CVisee visee;
};

TEST_F(ViewCodeEntryTest, TheAssistantAsksTheDrawingViewItCameFrom) {
    struct Seen {
        XCodeEntryView* view = nullptr;
        std::string name, typed;
        bool station = false;
        int field = -1;
    } seen;
    XCodeEntryDialogs dialogs;
    dialogs.assistant = [&](CKestDoc&, CVisee& v, XCodeEntryView* from, int field, bool, bool) {
        seen.view = from;
        seen.field = field;
        if (!from) return false;
        from->GetNextPointName(seen.name);
        seen.station = from->HasCurrentStation();
        seen.typed = from->TakeCommandLineText();
        from->SetPrismHeight(1.8);
        v.m_strCode = "ARB.0.";
        return true;
    };
    SetCodeEntryDialogs(dialogs);

    view.CommandLine().SetPrompt("Au point: ");
    view.CommandLine().SetInput("MUR.1");
    work->m_pCurStation = doc.FindStationByName("ST1");
    EXPECT_TRUE(CCadView::EnterViseeCode(doc, visee, &view));
    EXPECT_EQ(seen.view, static_cast<XCodeEntryView*>(&view));
    EXPECT_EQ(seen.field, XSaisieCode::kCode);
    EXPECT_EQ(seen.name, "201") << "200 is taken";
    EXPECT_TRUE(seen.station);
    EXPECT_EQ(seen.typed, "MUR.1");
    EXPECT_EQ(view.CommandLine().Text(), "");
    // The next measurement of the field work takes the height, the view keeps it.
    EXPECT_EQ(work->m_dHauteurPrisme, 1.8);
    EXPECT_EQ(view.m_dHt, 1.8);
    EXPECT_EQ(view.GetLastCode(), "ARB.0.");

    // No current station; a view that is no drawing view codes without context.
    work->m_pCurStation = nullptr;
    EXPECT_TRUE(CCadView::EnterViseeCode(doc, visee, &view));
    EXPECT_FALSE(seen.station);
    CKestScrollView other(&doc, 0);
    EXPECT_FALSE(CCadView::EnterViseeCode(doc, visee, &other));
    EXPECT_EQ(seen.view, nullptr);
    EXPECT_FALSE(CCadView::EnterViseeCode(doc, visee, nullptr));
}

TEST_F(ViewCodeEntryTest, WithoutInterpretationTheEntrySwitchAndTheConstraintToolDecide) {
    app.options.m_bInterpretGeocodif = 0;
    int asked = 0;
    bool answer = true;
    XCodeEntryDialogs dialogs;
    dialogs.shortCode = [&](CKestDoc&, CVisee&, CVisee*, CStationVavo*) {
        ++asked;
        return answer;
    };
    SetCodeEntryDialogs(dialogs);
    ViseeTool& tool = TheViseeTool();
    tool.m_pEntity = nullptr;
    const int ribbons = tool.ribbons;
    visee.m_strCode = "BOR.1.";

    // switch, constraint tool current, answer: asked, coded, accepted
    const struct {
        bool entrySwitch, constraint, answer;
        int asked;
        bool coded, accepted;
    } cases[] = {
        {false, false, true, 0, true, true},   {true, false, true, 1, true, true},
        {true, false, false, 1, false, false}, {true, true, true, 0, false, true},
        {false, true, true, 0, false, true},
    };
    for (const auto& c : cases) {
        work->m_bSaisie = c.entrySwitch;
        CDrawTool::SetCurrentId(c.constraint ? CCadView::kConstraintTool : CDrawTool::kSelection);
        answer = c.answer;
        asked = 0;
        tool.m_pEntity = nullptr;
        const int ribbonsBefore = tool.ribbons;
        view.SetLastCode("prev");
        EXPECT_EQ(CCadView::EnterViseeCode(doc, visee, &view), c.accepted)
            << c.entrySwitch << c.constraint << c.answer;
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(tool.m_pEntity == &visee, c.coded);
        EXPECT_EQ(tool.ribbons - ribbonsBefore, c.coded ? 1 : 0);
        EXPECT_EQ(view.GetLastCode(), c.coded ? "BOR.1." : "prev");
    }
    EXPECT_GT(tool.ribbons, ribbons);
    // The observation had no name: the view gave it its next one.
    EXPECT_EQ(visee.m_strPoint, "201");
}

} // namespace
