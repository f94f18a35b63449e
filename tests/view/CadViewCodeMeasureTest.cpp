// The code-and-measure button of the drawing view: a code asked for a new
// observation, then the code tool fed from the command line and the field
// work asked to measure or to record.
#include "document/CKestDoc.h"
#include "document/XSaisieCode.h"
#include "fieldbook/CVisee.h"
#include "tests/document/FakeAppServices.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Pressing the button asks the code assistant for a code. If one is given, the code tool becomes
// current, the command line receives the code and the view sends a further command to its parts.
// The assistant is replaced by a callback that supplies code and accept, and an attached part
// records the command ids it gets. Both the drawing tools and the assistant hooks are shared
// beyond one test, so the fixture sets them up and puts them back.
struct Commands : XViewPart {
    explicit Commands(std::vector<int>& seen) : seen(seen) {}
    bool OnViewCommand(int command) override {
        seen.push_back(command);
        return true;
    }
    std::vector<int>& seen;
};

struct CodeMeasure : ::testing::Test {
    CodeMeasure() {
        CDrawTool::ClearRegistry();
        for (int shape : {CDrawTool::kSelection, CDrawTool::kCode})
            CDrawTool::Register(std::make_unique<CDrawTool>(shape));
        CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
        app.options.m_bInterpretGeocodif = 1;
        doc.OnNewDocument();
        view.AttachPart(std::make_unique<Commands>(seen));
        XCodeEntryDialogs dialogs;
        // Each call must come from this view with an observation that has no code yet. The
        // callback writes the code even when it is about to refuse, so a refusal must hold
        // although a code is present.
        dialogs.assistant = [this](CKestDoc&, CVisee& v, XCodeEntryView* from, int, bool, bool) {
            asked.push_back(&v);
            EXPECT_EQ(from, &view);
            EXPECT_TRUE(v.m_strCode.empty());
            v.m_strCode = code;
            return accept;
        };
        // Setting the hooks returns the ones in force before, which the destructor needs to
        // restore them.
        before = SetCodeEntryDialogs(dialogs);
    }
    ~CodeMeasure() override {
        SetCodeEntryDialogs(before);
        CDrawTool::ClearRegistry();
    }
    FakeAppServices app;
    CKestDoc doc;
    CCadView view{&doc};
    std::vector<int> seen;
    std::vector<CVisee*> asked;
    std::string code = "BORD";
    bool accept = true;
    XCodeEntryDialogs before;
};

TEST_F(CodeMeasure, AGivenCodeGoesToTheCodeToolAndAsksForAMeasure) {
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdCodeMeasure));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kCode);
    // The code reaches the command line with a star added, so BORD becomes BORD*.
    EXPECT_EQ(view.CommandLine().GetInput(), "BORD*");
    EXPECT_EQ(seen, (std::vector<int>{CCadView::kCmdMeasure}));
    EXPECT_EQ(doc.GetViseeCount(), 0u) << "the observation asked for is not filed";

    // The link recording: the record command instead.
    doc.m_linkInstrument.ContinuActive = 1;
    seen.clear();
    view.OnCodeMeasureButton();
    EXPECT_EQ(seen, (std::vector<int>{CCadView::kCmdRecord}));
}

TEST_F(CodeMeasure, NoCodeChangesNothing) {
    // There are two ways to end without a code: the assistant refuses although it has filled in
    // BORD, or it accepts with an empty code. The tool, the command line and the recorded commands
    // must stay untouched in both.
    for (bool accepted : {false, true}) {
        accept = accepted;
        code = accepted ? "" : "BORD";
        view.CommandLine().Clear();
        view.OnCodeMeasureButton();
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection) << accepted;
        EXPECT_TRUE(view.CommandLine().GetInput().empty()) << accepted;
    }
    // The assistant was asked in both rounds, so nothing happened because of its answer and not
    // because the button did nothing.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(seen.empty());
}

} // namespace
