// The site's field-book checks and codification loading as the user reaches
// them from the ribbon, and the object palette the code tool fills, through
// the real start-up.
#include "compute/ui/CCalculPointsAssistant.h"
#include "document/XAppServices.h"
#include "frame/CMainFrame.h"
#include "platform/gui/Commands.h"
#include "surfaces/ui/CDialogSaisie.h"
#include "tests/app/StartupFixture.h"
#include "tools/CCodeTool.h"
#include "view/CCadView.h"
#include "view/ui/XCadViewWidget.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cmath>

namespace {

class SiteOperationsTest : public StartupTest {
protected:
    void SetUp() override { ResumeModalLoops(); }
    bool Send(CKestApp& app, std::uint32_t id) {
        return app.m_pRuntime->MainFrame()->OnCommand(platform::MakeCommand(id, platform::kNotifyClicked),
                                                      nullptr);
    }
    // Station S1 with point 7 sighted twice, the two positions apart.
    void SaveSite(double apart) {
        CKestDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.InsertNewStation(0);
        doc.m_arrStations[0]->m_strNumSt = "S1";
        for (double x : {10.0, 10.0 + apart}) {
            auto visee = std::make_unique<CVisee>();
            visee->m_strStation = "S1";
            visee->m_strPoint = "7";
            visee->m_dXpt = x;
            visee->m_dYpt = 5;
            doc.AddVisee(visee, -1);
        }
        ASSERT_TRUE(doc.OnSaveDocument(m_site));
    }
    bool ShownStarting(const std::string& start) const {
        for (const std::string& m : m_messages)
            if (m.rfind(start, 0) == 0) return true;
        return false;
    }
};

TEST_F(SiteOperationsTest, TheDoublePointsAndTheFieldBookCheckReportWhatTheyFind) {
    CKestApp app;
    SaveSite(3.0);
    ASSERT_TRUE(Start(app, m_site));
    ASSERT_NE(app.GetCurrentDocument(), nullptr);
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    for (std::uint32_t id : {6041u, 6471u, 6070u})
        EXPECT_TRUE(frame.IsCommandAnswered(id)) << id;
    // The code tool's objects go to the frame's object palette.
    EXPECT_NE(CCodeTool::s_pPalette, nullptr);

    m_messages.clear();
    EXPECT_TRUE(Send(app, 6041)); // "Points doubles"
    EXPECT_TRUE(ShownStarting("Visées doubles sur 7 depuis S1 et S1 hors tolérances"));

    m_messages.clear();
    EXPECT_TRUE(Send(app, 6471)); // "Vérification carnet"
    EXPECT_TRUE(Shown("Carnet vérifié avec succès"));

    // "Calcul par abscisses et ordonnées": the assistant on its page.
    bool seen = false;
    int choice = -1;
    AnswerModal<CCalculPointsAssistant>(
        [&](CCalculPointsAssistant& assistant) {
            choice = assistant.Choice();
            assistant.OnCommand(platform::MakeCommand(2, platform::kNotifyClicked), nullptr);
        },
        &seen);
    EXPECT_TRUE(Send(app, 6185));
    EXPECT_TRUE(seen);
    EXPECT_EQ(choice, CCalculPointsAssistant::kAbscisseOrdonnee);
    EXPECT_EQ(app.ExitInstance(), 0);
}

// "Angle affichage..." asks the view's angle in the site's unit and turns
// the drawing view to it; a cancel leaves it as it was.
TEST_F(SiteOperationsTest, TheDisplayAngleTurnsTheDrawingView) {
    CKestApp app;
    SaveSite(0);
    ASSERT_TRUE(Start(app, "/dwg " + m_site));
    ASSERT_TRUE(app.OpenDrawingView());
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    CCadView* view = nullptr;
    for (QMdiSubWindow* child : frame.MdiArea()->subWindowList())
        if (auto* widget = dynamic_cast<XCadViewWidget*>(child->widget());
            auto* cad = widget ? dynamic_cast<CCadView*>(widget->View()) : nullptr) {
            view = cad;
            frame.MdiArea()->setActiveSubWindow(child);
        }
    ASSERT_NE(view, nullptr);
    QCoreApplication::processEvents();
    frame.UpdateCommandStates();
    EXPECT_TRUE(frame.IsCommandAnswered(CCadView::kCmdDisplayAngle));
    const auto answer = [](const char* text, int button) {
        return [text, button](CDialogSaisie& dialog) {
            if (auto* field = dynamic_cast<QLineEdit*>(dialog.GetDlgItem(CDialogSaisie::kEditId)))
                field->setText(text);
            dialog.OnCommand(platform::MakeCommand(button, platform::kNotifyClicked), nullptr);
        };
    };
    bool seen = false;
    AnswerModal<CDialogSaisie>(answer("50", 1), &seen);
    EXPECT_TRUE(Send(app, CCadView::kCmdDisplayAngle));
    EXPECT_TRUE(seen);
    const double turned = GetAppServices()->AngleToRadian(50);
    EXPECT_NEAR(view->Transform().m_dTwist, turned, 1e-9);
    seen = false;
    AnswerModal<CDialogSaisie>(answer("80", 2), &seen);
    EXPECT_TRUE(Send(app, CCadView::kCmdDisplayAngle));
    EXPECT_TRUE(seen);
    EXPECT_NEAR(view->Transform().m_dTwist, turned, 1e-9);
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(SiteOperationsTest, TheOperationsWaitForASite) {
    CKestApp app;
    ASSERT_TRUE(Start(app, ""));
    ASSERT_EQ(app.GetCurrentDocument(), nullptr);
    for (std::uint32_t id : {6041u, 6471u, 6070u, 6107u, 6112u, 6114u, 6185u})
        EXPECT_FALSE(app.m_pRuntime->MainFrame()->IsCommandAnswered(id)) << id;
    EXPECT_EQ(app.ExitInstance(), 0);
}

} // namespace
