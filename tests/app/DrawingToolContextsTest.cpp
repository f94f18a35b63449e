// The contexts of the circle, sheet-box and multimedia tools on the main
// window's ribbon, as the program installs their hooks: their panels and
// the texts the profiles give their buttons; pictures of them are written
// under the build folder.
#include "app/install/Install.h"

#include "fieldbook/CVisee.h"
#include "frame/CMainFrame.h"
#include "media/multimedia/XMultimedia.h"
#include "platform/gui/Ribbon.h"
#include "settings/Texts.h"
#include "tests/tools/ToolFixture.h"
#include "tests/ui/UiTestApp.h"
#include "tools/CCaseTool.h"
#include "tools/CChaiseTool.h"
#include "tools/CCircleTool.h"
#include "tools/CMultimediaTool.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using kst::test::ToolFixture;

// Puts the tools' static hooks in front of a real main window, so that a tool selected on the test
// document shows its context on that window's ribbon. Tests select a tool or click, then read the
// category through Shown, which gives null while the context is hidden. The hooks and the current
// tool are static and outlast a test, so the destructor resets them before the frame is destroyed.
class DrawingToolContexts : public ToolFixture {
protected:
    DrawingToolContexts() {
        // Qt widgets need an application object, so it has to exist before the main window is
        // made.
        kst::test::EnsureApplication();
        frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame->LoadFrame());
        // The hooks get the frame through a lambda that holds this fixture's address, so they must
        // not be called once the fixture is gone.
        InstallCodeToolHooks([this] { return frame.get(); });
        CCircleTool::RegisterInstance();
        CChaiseTool::RegisterInstance();
        CCaseTool::RegisterInstance();
        CMultimediaTool::RegisterInstance();
        doc.m_pCurLayer = dynamic_cast<XLayer*>(doc.FindLayerByName("0"));
    }
    ~DrawingToolContexts() override {
        // The tool is changed while the hooks and the frame are still in place, so whatever
        // leaving the old tool does to the ribbon finds a live window. The hooks are cleared after
        // that.
        CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
        CCircleTool::s_showRibbonContext = nullptr;
        CCaseTool::s_showRibbonContext = nullptr;
        CMultimediaTool::s_showRibbonContext = nullptr;
        CMultimediaTool::s_choosePoint = nullptr;
        CDrawTool::s_hideContextCategories = nullptr;
    }
    platform::RibbonCategory* Shown(std::uint32_t contextId) const {
        platform::Ribbon* r = frame->Ribbon();
        const int index = r->FindContext(contextId);
        // The index is tested first, so a negative result of the search is not passed on to the
        // ribbon. An unknown context and a hidden one both give null.
        return index >= 0 && r->IsCategoryVisible(index) ? r->Category(index) : nullptr;
    }
    static std::vector<std::string> PanelNames(const platform::RibbonCategory& c) {
        std::vector<std::string> names;
        for (platform::RibbonPanel* p : c.Panels())
            names.push_back(p->Name().toStdString());
        return names;
    }
    // Whether a label of the category (panel names are labels too) reads the text.
    static bool HasLabel(const platform::RibbonCategory& c, const std::string& text) {
        // The search goes through nested widgets as well, so labels inside the panels are found.
        // The text must match in full.
        for (const QLabel* label : c.findChildren<QLabel*>())
            if (label->text().toStdString() == text) return true;
        return false;
    }
    void Save(const char* name) {
        QDir(KST_TEST_OUTPUT).mkpath("screenshots");
        frame->resize(1200, 300);
        frame->show();
        // Showing and resizing take effect through events. They are run here so that the picture
        // is taken of a ribbon already laid out at the new width.
        QCoreApplication::processEvents();
        const QString path = QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath(name);
        EXPECT_TRUE(frame->Ribbon()->grab().toImage().save(path)) << name;
    }
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(DrawingToolContexts, CircleInProgressShowsItsRadiusAndSnaps) {
    CDrawTool::SelectTool(CCircleTool::kShape);
    // This click starts the circle and brings up context 33087. Before it the tool shows 33070, as
    // the last test checks.
    Click(10, 10);
    platform::RibbonCategory* shown = Shown(33087);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Name().toStdString(), "Cercle");
    EXPECT_EQ(PanelNames(*shown), (std::vector<std::string>{"Cercle", "Accrochages"}));
    ASSERT_NE(shown->FindByCommand(32957), nullptr);
    EXPECT_EQ(shown->FindByCommand(32957)->text(), QString("Rayon"));
    ASSERT_NE(shown->FindByCommand(32958), nullptr);
    EXPECT_EQ(shown->FindByCommand(32958)->text(), QString("Quitter"));
    Save("circle_tool_context.png");
    // The circle is left unfinished by the test, so it is cancelled before the fixture changes
    // tools.
    CDrawTool::Current()->OnCancel();
}

TEST_F(DrawingToolContexts, SheetBoxToolWaitingSaysWhatToDo) {
    CDrawTool::SelectTool(CCaseTool::kShape);
    // No click comes before this: the context of the waiting tool appears on selection alone.
    platform::RibbonCategory* shown = Shown(34200);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ContextName().toStdString(), "Création");
    EXPECT_EQ(PanelNames(*shown), (std::vector<std::string>{"Casé"}));
    EXPECT_TRUE(HasLabel(*shown, "Cliquer à l'écran pour créer un casé"));
    EXPECT_NE(shown->FindByCommand(32957), nullptr);
    Save("case_tool_context.png");
}

TEST_F(DrawingToolContexts, MarkerShowsItsCommandsAndItsObservation) {
    auto* marker = new XMultimedia(XEntityExtents{1, 1, 1, 1, 0, 0});
    doc.m_pCurLayer->AddEntity(marker, false, true);
    auto visee = std::make_unique<CVisee>();
    // The station and the point make up the label "ST1->204" expected further down.
    visee->m_strStation = "ST1";
    visee->m_strPoint = "204";
    visee->m_dXpt = visee->m_dYpt = 1;
    doc.AddVisee(visee, -1);
    // The link uses the sighting held by the document, read back after AddVisee, and not the local
    // pointer that was passed in.
    marker->LinkToVisee(doc.m_arrVisees.GetLast());
    CDrawTool* tool = CDrawTool::FindTool(CMultimediaTool::kShape);
    // The marker is given to the tool directly and the context asked for by hand, which spares the
    // test a click on the drawing.
    tool->m_pEntity = marker;
    tool->ShowRibbonContext();
    // The tool is a shared registered instance. Its entity is reset so that no later use of it
    // meets a marker whose document has gone.
    tool->m_pEntity = nullptr;
    platform::RibbonCategory* shown = Shown(33081);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(PanelNames(*shown), (std::vector<std::string>{"Multimédia", "Modification", "Visée associée"}));
    EXPECT_TRUE(HasLabel(*shown, "ST1->204"));
    EXPECT_FALSE(HasLabel(*shown, "Aucune"));
    // The first entry fixes the type of the others as a pair of a number and a character pointer.
    // The button text is turned into a std::string below so that characters are compared, not
    // addresses.
    for (const auto& [command, text] : {std::pair{32957u, "Ajouter"},
                                        {32958u, "Explorer"},
                                        {32959u, "Supprimer"},
                                        {32960u, "Déplacer"},
                                        {32961u, "Rotation"},
                                        {32962u, "Visée"}}) {
        ASSERT_NE(shown->FindByCommand(command), nullptr) << command;
        EXPECT_EQ(shown->FindByCommand(command)->text().toStdString(), text) << command;
    }
    Save("multimedia_tool_context.png");
}

TEST_F(DrawingToolContexts, BatterBoardToolHidesTheToolContexts) {
    CDrawTool::SelectTool(CCircleTool::kShape);
    // The waiting circle's context is required to be visible first, otherwise its absence after
    // the change of tool would prove nothing.
    ASSERT_NE(Shown(33070), nullptr);
    CDrawTool::SelectTool(CChaiseTool::kShape);
    Click(0, 0);
    EXPECT_EQ(Shown(33070), nullptr);
    EXPECT_EQ(Shown(33087), nullptr);
}

} // namespace
