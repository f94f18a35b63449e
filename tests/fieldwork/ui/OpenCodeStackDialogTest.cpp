// "Pile des codes ouverts" (6250) of the drawing view: the open codes in
// their stack's order, and a chosen line bringing the view to the code's
// current observation; a code without one, or gone meanwhile, moves nothing.
#include "fieldwork/ui/COpenCodeStackDialog.h"

#include "codification/CCode.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "fieldwork/ui/CFieldWorkPart.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"
#include "tests/view/PlanViewFixture.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace {

struct OpenCodeStackDialogTest : ::testing::Test {
    OpenCodeStackDialogTest() {
        app.currentDoc = &doc;
        doc.OnNewDocument();
        view.SetWindow(&window);
        view.AttachPart(std::make_unique<CFieldWorkPart>(doc, view, nullptr));
    }
    ~OpenCodeStackDialogTest() override { GModalDialog::SetResponder({}); }
    CCode* Open(const char* name, const char* description, CVisee* last) {
        auto code = std::make_unique<CCode>(name, CCode::kAlignment, &doc);
        code->m_strDescription = description;
        code->m_pLastVisee = last;
        return doc.AddOpenCode(std::move(code));
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    kst::test::PlanWindow window;
    kst::test::PlanView view{&doc};
};

TEST_F(OpenCodeStackDialogTest, AChosenOpenCodeBringsTheViewToItsCurrentObservation) {
    CVisee wall, border;
    wall.m_dXpt = 20;
    wall.m_dYpt = 10;
    border.m_dXpt = -5;
    border.m_dYpt = 3;
    Open("MUR", "Mur de clôture", &wall);
    Open("HAIE", "", nullptr);
    Open("BORD", "", &border);

    std::vector<std::string> lines;
    std::vector<std::pair<double, double>> targets;
    int opened = 0;
    GModalDialog::SetResponder([&](GModalDialog& d) {
        auto* stack = dynamic_cast<COpenCodeStackDialog*>(&d);
        if (!stack) return 2;
        ++opened;
        EXPECT_EQ(d.windowTitle().toStdString(), "Pile des codes ouverts");
        QListWidget* list = stack->List();
        if (!list) return 2;
        for (int i = 0; i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
        // The user's choices, one after the other: each line where the view
        // then stands.
        for (int row : {0, 1, 2}) {
            list->setCurrentRow(row);
            targets.emplace_back(view.gs.Target().x(), view.gs.Target().y());
        }
        // A code closed while the dialog is open: its line moves nothing.
        doc.RemoveOpenCode(doc.GetOpenCodeAt(2));
        list->setCurrentRow(0);
        list->setCurrentRow(2);
        targets.emplace_back(view.gs.Target().x(), view.gs.Target().y());
        d.Press(2);
        return d.Result();
    });
    ASSERT_TRUE(view.OnCommand(CFieldWorkPart::kCmdPileCodesOuverts));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"MUR\tMur de clôture", "HAIE", "BORD"}));
    const std::vector<std::pair<double, double>> expected = {{20, 10}, {20, 10}, {-5, 3}, {20, 10}};
    ASSERT_EQ(targets.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(targets[i].first, expected[i].first, 1e-6) << i;
        EXPECT_NEAR(targets[i].second, expected[i].second, 1e-6) << i;
    }
}

} // namespace
