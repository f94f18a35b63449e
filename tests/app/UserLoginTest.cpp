// The operators of the session: the login dialog's choice and its checks,
// and the start and the command "Utilisateurs..." answered through it.
#include "app/CUserLoginDialog.h"
#include "frame/CMainFrame.h"
#include "platform/gui/Commands.h"
#include "tests/app/StartupFixture.h"

#include <QListWidget>

namespace {

// The notification goes straight to OnCommand, without an event loop, so its effect can be checked
// on the next line.
void Click(platform::Dialog& dialog, int id) {
    dialog.OnCommand(platform::MakeCommand(id, platform::kNotifyClicked), nullptr);
}

// Rows are walked by index instead of through selectedItems(), so the names come back in list
// order however they were clicked and compare directly with a fixed vector.
std::vector<std::string> Selected(const QListWidget& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->isSelected()) names.push_back(list.item(i)->text().toStdString());
    return names;
}

class UserLoginTest : public StartupTest {
protected:
    void SetUp() override { ResumeModalLoops(); }
};

TEST_F(UserLoginTest, TheChoiceIsJoinedInListOrderAndOneIsRequired) {
    // "Martin" and "martin" differ only in case: a match that ignored it would also select the
    // last row and break the preselection check.
    const std::vector<std::string> names = {"Dupont", "Martin", "Zoé", "martin"};
    // Blanks around the names and an empty item between two "/" still
    // preselect both; the comparison keeps the case.
    std::string target = "  Martin / /Zoé ";
    {
        // The target string works both ways: it gives the preselection on opening and receives the
        // joined names on OK. The last argument makes a choice compulsory.
        CUserLoginDialog dialog(&names, &target, true);
        ASSERT_TRUE(dialog.Create());
        dialog.show();
        ASSERT_NE(dialog.List(), nullptr);
        EXPECT_EQ(dialog.windowTitle(), QString("Utilisateurs"));
        ASSERT_EQ(dialog.List()->count(), 4);
        EXPECT_EQ(Selected(*dialog.List()), (std::vector<std::string>{"Martin", "Zoé"}));
        // Clicked in the other order, kept in the list's.
        dialog.List()->item(2)->setSelected(false);
        // Rows 1 and 2 start selected. Both are cleared, then row 1 is chosen before row 0, so
        // joining by click order would give "Martin/Dupont" instead.
        dialog.List()->item(1)->setSelected(false);
        dialog.List()->item(1)->setSelected(true);
        dialog.List()->item(0)->setSelected(true);
        Click(dialog, platform::kIdOk);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(target, "Dupont/Martin");
    }
    {
        CUserLoginDialog dialog(&names, &target, true);
        ASSERT_TRUE(dialog.Create());
        dialog.show();
        dialog.List()->clearSelection();
        Click(dialog, platform::kIdOk);
        // The first dialog raised no message, so this single one comes from the refused OK. The
        // assertion also guards the index below.
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0], "Vous devez sélectionner au moins un utilisateur");
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        Click(dialog, platform::kIdCancel);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(target, "Dupont/Martin") << "Cancel stores nothing";
    }
    // Where none is required, none is a choice.
    CUserLoginDialog dialog(&names, &target, false);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    dialog.List()->clearSelection();
    Click(dialog, platform::kIdOk);
    // The count is still the one left by the refusal above, so this empty OK raised no message of
    // its own.
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(target, "");
}

TEST_F(UserLoginTest, TheStartAndTheCommandAskThroughTheDialog) {
    // A byte-order mark, digits and blanks, an accented first letter: cut off.
    std::ofstream(m_program / "users.ini", std::ios::binary) << "\xEF\xBB\xBF"
                                                                "Dupont\r\n  12 Martin\r\n\xC3\x89tienne\r\n";
    CKestApp app;
    bool seen = false;
    std::vector<std::string> offered;
    // The answer is set up before Start because the dialog is expected during it. The locals
    // captured by reference must outlive that call.
    AnswerModal<CUserLoginDialog>(
        [&](CUserLoginDialog& dialog) {
            for (int i = 0; i < dialog.List()->count(); ++i)
                offered.push_back(dialog.List()->item(i)->text().toStdString());
            Click(dialog, platform::kIdOk); // none chosen: refused
            dialog.List()->item(1)->setSelected(true);
            dialog.List()->item(0)->setSelected(true);
            Click(dialog, platform::kIdOk);
        },
        &seen);
    ASSERT_TRUE(Start(app, m_site));
    ASSERT_TRUE(seen);
    EXPECT_EQ(offered, (std::vector<std::string>{"Dupont", "Martin", "tienne"}));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "Vous devez sélectionner au moins un utilisateur");
    EXPECT_EQ(app.GetOperatorNames(), "Dupont/Martin");
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr) << "the start went on";

    // "Utilisateurs..." offers the choice again, preselected; the site's
    // current usage record follows.
    doc->m_pCurStatistique = doc->m_arrStatistiques.Add(std::make_unique<CStatistiqueUser>());
    // The flag is still true from the start; without the reset the later check would pass with no
    // dialog shown.
    seen = false;
    std::vector<std::string> preselected;
    AnswerModal<CUserLoginDialog>(
        [&](CUserLoginDialog& dialog) {
            // Read before row 0 is deselected, so this holds what the dialog itself preselected.
            preselected = Selected(*dialog.List());
            dialog.List()->item(0)->setSelected(false);
            Click(dialog, platform::kIdOk);
        },
        &seen);
    EXPECT_TRUE(app.m_pRuntime->MainFrame()->OnCommand(platform::MakeCommand(6539, platform::kNotifyClicked),
                                                       nullptr));
    ASSERT_TRUE(seen);
    EXPECT_EQ(preselected, (std::vector<std::string>{"Dupont", "Martin"}));
    EXPECT_EQ(app.GetOperatorNames(), "Martin");
    EXPECT_EQ(doc->m_pCurStatistique->m_strUser, "Martin");
    app.ExitInstance();
}

} // namespace
