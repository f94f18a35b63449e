#include "StartupFixture.h"

#include "fieldbook/ui/CCarnetView.h"
#include "frame/CMainFrame.h"
#include "grids/XResourceFile.h"
#include "platform/gui/FrameView.h"
#include "reports/ui/CPadView.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

int CountPads(CMainFrame& frame) {
    int n = 0;
    for (QMdiSubWindow* child : frame.MdiArea()->subWindowList())
        if (dynamic_cast<CPadView*>(child->widget())) ++n;
    return n;
}

TEST_F(StartupTest, CommandOfTheResultsOpensThePadOrActivatesTheOpenOne) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(CountPads(frame), 0);

    app.SendFrameCommand(56426);
    ASSERT_EQ(CountPads(frame), 1);
    auto* pad = dynamic_cast<CPadView*>(frame.MdiArea()->currentSubWindow()->widget());
    ASSERT_NE(pad, nullptr);
    doc->PrintReport(-1, "Calcul exécuté\n");
    EXPECT_TRUE(pad->toPlainText().endsWith("Calcul exécuté\n"));

    // Back to the field book, then the command again: the same pad comes up.
    frame.MdiArea()->setActiveSubWindow(frame.MdiArea()->subWindowList()[0]);
    app.SendFrameCommand(56426);
    EXPECT_EQ(CountPads(frame), 1);
    EXPECT_EQ(frame.MdiArea()->currentSubWindow()->widget(), pad);
    // The active pad answers its own commands through the frame.
    EXPECT_FALSE(pad->IsWordWrap());
    frame.OnCommand(1644, nullptr);
    EXPECT_TRUE(pad->IsWordWrap());
    frame.OnCommand(1644, nullptr);

    // The field book's command brings the open field book back; closed, it opens a new one.
    app.SendFrameCommand(1348);
    EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 2);
    EXPECT_NE(dynamic_cast<CCarnetView*>(frame.MdiArea()->currentSubWindow()->widget()), nullptr);
    delete frame.MdiArea()->currentSubWindow();
    ASSERT_TRUE(app.OpenCarnetView());
    EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 2);
    auto* carnet = dynamic_cast<CCarnetView*>(frame.MdiArea()->currentSubWindow()->widget());
    ASSERT_NE(carnet, nullptr);
    EXPECT_EQ(carnet->GetArray()->GetCount(), static_cast<std::size_t>(doc->m_arrVisees.GetCount()));
    app.ExitInstance();
}

TEST_F(StartupTest, EachViewCommandOpensItsViewOnceAndBringsItBack) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    const auto current = [&]() -> std::string {
        QMdiSubWindow* child = frame.MdiArea()->currentSubWindow();
        const auto* view = child ? dynamic_cast<const platform::FrameView*>(child->widget()) : nullptr;
        return view ? view->ViewClassName() : std::string();
    };
    const std::pair<std::uint32_t, const char*> commands[] = {
        {56428, "CDwgViewer"}, {1349, "CStationView"}, {56427, "CCalculView"},
        {6065, "CCodeView"},   {6415, "CMetresView"},  {6452, "CTantiemeView"},
        {6470, "CVerifView"},  {56426, "CPadView"},    {1348, "CCarnetView"}};
    // The site opens on its field book; each command adds its own view once.
    int frames = frame.MdiArea()->subWindowList().size();
    std::string last = current();
    for (const auto& [command, view] : commands) {
        app.SendFrameCommand(static_cast<int>(command));
        EXPECT_EQ(current(), view) << command;
        if (view != last && std::string(view) != "CCarnetView") ++frames;
        last = view;
        EXPECT_EQ(frame.MdiArea()->subWindowList().size(), frames) << command;
    }
    app.SendFrameCommand(56428);
    EXPECT_EQ(current(), "CDwgViewer");
    EXPECT_EQ(frame.MdiArea()->subWindowList().size(), frames);
    app.ExitInstance();
}

TEST_F(StartupTest, ASiteWithoutConstraintStylesWritesTheDefaultsWhenEmptied) {
    const std::string container = XResourceFile::ProgramContainerPath();
    ASSERT_FALSE(fs::exists(container));
    {
        CKestApp app;
        ASSERT_TRUE(Start(app, m_site));
        CKestDoc* doc = app.GetCurrentDocument();
        EXPECT_EQ(doc->m_lfContrainte[0].lfFaceName, "Courier New");
        EXPECT_EQ(doc->m_crContrainte[1], 0x00FF00u);
        app.ExitInstance();
    }
    XResourceFile file(container);
    ASSERT_TRUE(file.OpenEntry("Contrain", CKestDoc::kConstraintEntryType));
    std::string bytes(file.GetEntryLength(), '\0');
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    EXPECT_EQ(bytes.size(), 2u + 8u * 64u);
    std::array<XLogicalFont, CKestDoc::kConstraintStyles> fonts;
    std::array<std::uint32_t, CKestDoc::kConstraintStyles> colours{};
    ASSERT_TRUE(CKestDoc::ParseConstraintStyles(bytes, fonts, colours));
    EXPECT_EQ(fonts[7], CKestDoc::DefaultConstraintFont());
    EXPECT_EQ(colours, CKestDoc::DefaultConstraintColours());
    EXPECT_FALSE(CKestDoc::ParseConstraintStyles(bytes.substr(0, 100), fonts, colours));
    bytes[0] = 2;
    EXPECT_FALSE(CKestDoc::ParseConstraintStyles(bytes, fonts, colours));
}

} // namespace
