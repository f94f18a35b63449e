// The site's field-book checks and codification loading as the user reaches
// them from the ribbon, and the object palette the code tool fills, through
// the real start-up.
#include "compute/ui/CCalculPointsAssistant.h"
#include "document/XAppServices.h"
#include "entities/XText.h"
#include "frame/CMainFrame.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbText.h"
#include "platform/drawing/DxfReader.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Ribbon.h"
#include "platform/text/Text.h"
#include "settings/XCommandRegistry.h"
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

constexpr std::uint32_t kSiteOperations[] = {6041, 6471, 6070, 6107, 6112, 6114, 6185};

// A view that holds the site's operations for its own menus, and one
// command no one else takes.
class GreedyView : public QWidget, public platform::CommandTarget {
public:
    static constexpr std::uint32_t kOwnCommand = 41999;
    bool OnCommand(std::uint32_t wParam, QWidget*) override {
        const std::uint32_t id = platform::CommandId(wParam);
        if (id != 6041 && id != 6185 && id != kOwnCommand) return false;
        taken.push_back(id);
        return true;
    }
    std::vector<std::uint32_t> taken;
};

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

// A text kept upright is written for the view it is seen in: once
// "Angle affichage..." turns the view a quarter turn, a text that would read
// from top to bottom on the screen is written half a turn about, in the
// drawing and in the companion file the site saves.
TEST_F(SiteOperationsTest, ATextKeptUprightIsWrittenForTheViewsDisplayAngle) {
    CKestApp app;
    SaveSite(0);
    ASSERT_TRUE(Start(app, "/dwg " + m_site));
    ASSERT_TRUE(app.OpenDrawingView());
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    QCoreApplication::processEvents();
    auto owned = std::make_unique<XText>();
    XText* text = owned.get();
    text->m_text = "RUE";
    text->m_height = 2;
    text->m_position[0] = 100, text->m_position[1] = 200;
    text->m_rotation = 3 * M_PI / 2;
    text->m_keepUpright = 1;
    doc->AddEntity(std::move(owned));
    const auto written = [&text] {
        auto mirror = text->GetDbObjectId().Open<platform::drawing::DbText>();
        return std::pair{mirror->Rotation(), mirror->Position()};
    };
    ASSERT_FALSE(text->GetDbObjectId().IsNull());
    // Unturned, it reads upwards: written as it is.
    EXPECT_NEAR(std::fmod(written().first + 2 * M_PI, 2 * M_PI), 3 * M_PI / 2, 1e-9);

    const double quarter = GetAppServices()->RadianToAngle(M_PI / 2);
    bool asked = false;
    AnswerModal<CDialogSaisie>(
        [quarter](CDialogSaisie& dialog) {
            if (auto* field = dynamic_cast<QLineEdit*>(dialog.GetDlgItem(CDialogSaisie::kEditId)))
                field->setText(QString::fromStdString(platform::text::Format("%.6lf", quarter)));
            dialog.OnCommand(platform::MakeCommand(1, platform::kNotifyClicked), nullptr);
        },
        &asked);
    EXPECT_TRUE(Send(app, CCadView::kCmdDisplayAngle));
    EXPECT_TRUE(asked);
    EXPECT_NEAR(doc->GetDisplayRotation(), 3 * M_PI / 2, 1e-9);
    // The view's x axis now points north: the text would read downwards.
    const auto [rotation, position] = written();
    EXPECT_NEAR(std::fmod(rotation + 2 * M_PI, 2 * M_PI), M_PI / 2, 1e-9);
    EXPECT_NEAR(position.x(), 102, 1e-9);
    EXPECT_NEAR(position.y(), 200, 1e-9);
    // The entity itself keeps its own.
    EXPECT_DOUBLE_EQ(text->m_rotation, 3 * M_PI / 2);

    ASSERT_TRUE(doc->OnSaveDocument(m_site));
    const fs::path site(m_site);
    const auto saved =
        platform::drawing::DxfReader::Read(site.parent_path() / (site.stem().string() + "-fdp.dxf"));
    ASSERT_NE(saved, nullptr);
    bool found = false;
    auto space = saved->ModelSpaceId().Open<platform::drawing::BlockTableRecord>();
    for (const auto& id : space->Entities()) {
        auto object = id.Open();
        const auto* mirror = dynamic_cast<const platform::drawing::DbText*>(object.get());
        if (!mirror || mirror->TextString() != "RUE") continue;
        found = true;
        EXPECT_NEAR(std::fmod(mirror->Rotation() + 2 * M_PI, 2 * M_PI), M_PI / 2, 1e-6);
        EXPECT_NEAR(mirror->Position().x(), 102, 1e-6);
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(app.ExitInstance(), 0);
}

// A view holding the same command does not hide the site's operation: the
// operation is asked first, and the view still gets what is its own only.
TEST_F(SiteOperationsTest, TheSiteOperationsComeBeforeTheActiveView) {
    CKestApp app;
    SaveSite(3.0);
    ASSERT_TRUE(Start(app, m_site));
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    auto* view = new GreedyView;
    QMdiSubWindow* child = frame.MdiArea()->addSubWindow(view);
    child->show();
    frame.MdiArea()->setActiveSubWindow(child);
    QCoreApplication::processEvents();
    ASSERT_EQ(frame.MdiArea()->currentSubWindow(), child);
    // The view is the one the routing gives its commands.
    EXPECT_TRUE(Send(app, GreedyView::kOwnCommand));
    EXPECT_EQ(view->taken, std::vector<std::uint32_t>{GreedyView::kOwnCommand});

    bool seen = false;
    AnswerModal<CCalculPointsAssistant>(
        [](CCalculPointsAssistant& assistant) {
            assistant.OnCommand(platform::MakeCommand(2, platform::kNotifyClicked), nullptr);
        },
        &seen);
    EXPECT_TRUE(Send(app, 6185));
    EXPECT_TRUE(seen);
    m_messages.clear();
    EXPECT_TRUE(Send(app, 6041));
    EXPECT_TRUE(ShownStarting("Visées doubles sur 7 depuis S1 et S1 hors tolérances"));
    EXPECT_EQ(view->taken, std::vector<std::uint32_t>{GreedyView::kOwnCommand});
    child->close();
    EXPECT_EQ(app.ExitInstance(), 0);
}

// The ribbon enables each operation while it may run (a site; for the
// codification, a site with its file) and its probe counts them without
// running any.
TEST_F(SiteOperationsTest, TheRibbonEnablesTheOperationsByTheirRules) {
    CKestApp app;
    SaveSite(3.0);
    ASSERT_TRUE(Start(app, m_site));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    const auto button = [&frame](std::uint32_t id) -> platform::RibbonButton* {
        for (int i = 0; i < frame.Ribbon()->CategoryCount(); ++i)
            if (platform::RibbonButton* b = frame.Ribbon()->Category(i)->FindByCommand(id)) return b;
        return nullptr;
    };
    const auto expectEnabled = [&](std::uint32_t id, bool enabled, const char* where) {
        EXPECT_EQ(frame.IsCommandAnswered(id), enabled) << id << ", " << where;
        if (platform::RibbonButton* b = button(id)) EXPECT_EQ(b->isEnabled(), enabled) << id << ", " << where;
    };
    frame.UpdateCommandStates();
    for (std::uint32_t id : kSiteOperations)
        expectEnabled(id, true, "saved site");

    m_messages.clear();
    XCommandRegistry::SetProbing(true);
    for (std::uint32_t id : kSiteOperations) {
        const std::uint64_t before = XCommandRegistry::TakenCount(id);
        EXPECT_TRUE(Send(app, id)) << id;
        EXPECT_EQ(XCommandRegistry::TakenCount(id), before + 1) << id;
    }
    XCommandRegistry::SetProbing(false);
    EXPECT_TRUE(m_messages.empty());

    // A site without its file has no codification to load.
    doc->SetPathName("");
    frame.UpdateCommandStates();
    for (std::uint32_t id : kSiteOperations)
        expectEnabled(id, id != 6070, "site without its file");
    EXPECT_FALSE(Send(app, 6070));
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
