// What a start and an exit leave behind, through the program's own start-up:
// the main window opens over the whole screen the first time and where the
// user left it afterwards, and the ribbon profiles the program came with are
// not rewritten when nothing changed.
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "frame/CMainFrame.h"
#include "frame/ribbon/CUserProfileDictionary.h"
#include "tests/app/StartupFixture.h"
#include "tests/common/FileHelpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <fstream>
#include <iterator>

namespace {

class WindowPlacementTest : public StartupTest {};

constexpr auto& Bytes = kst::test::ReadFile;

TEST_F(WindowPlacementTest, FirstStartIsMaximizedLaterStartsKeepTheSizeLeft) {
    SaveSmallSite(m_site);
    {
        CKestApp app;
        ASSERT_TRUE(Start(app, m_site));
        CMainFrame& frame = *app.m_pRuntime->MainFrame();
        QApplication::processEvents();
        EXPECT_TRUE(frame.isMaximized());
        frame.showNormal();
        frame.setGeometry(60, 50, 520, 400);
        QApplication::processEvents();
        app.ExitInstance();
    }
    {
        CKestApp app;
        ASSERT_TRUE(Start(app, m_site));
        CMainFrame& frame = *app.m_pRuntime->MainFrame();
        QApplication::processEvents();
        EXPECT_FALSE(frame.isMaximized());
        EXPECT_EQ(frame.geometry().size(), QSize(520, 400));
        EXPECT_TRUE(frame.isVisible());
        // Left maximized: maximized again.
        frame.showMaximized();
        QApplication::processEvents();
        app.ExitInstance();
    }
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    QApplication::processEvents();
    EXPECT_TRUE(app.m_pRuntime->MainFrame()->isMaximized());
    app.ExitInstance();
}

TEST_F(WindowPlacementTest, TheProfilesTheProgramCameWithAreNotRewrittenAtExit) {
    // The program folder's profiles, as the program itself writes them.
    const fs::path config = m_program / "config";
    fs::create_directories(config);
    {
        CUserProfileDictionary shipped;
        auto p = std::make_unique<CUserProfile>();
        p->m_strName = "Atelier";
        RegisterAllCategories(*p);
        shipped.m_arProfiles.push_back(std::move(p));
        shipped.UpdateProfiles();
        ASSERT_TRUE(shipped.Save(config));
    }
    const fs::path file = config / CUserProfileDictionary::kFileName;
    const std::string before = Bytes(file);
    const auto stamp = fs::last_write_time(file) - std::chrono::hours(1);
    fs::last_write_time(file, stamp);

    SaveSmallSite(m_site);
    for (int run = 0; run < 2; ++run) {
        CKestApp app;
        ASSERT_TRUE(Start(app, m_site));
        ASSERT_EQ(GetUserProfiles().m_arProfiles.size(), 1u) << "the program folder's file is read";
        app.ExitInstance();
    }
    EXPECT_EQ(Bytes(file), before);
    EXPECT_EQ(fs::last_write_time(file), stamp);
    EXPECT_FALSE(fs::exists(CUserProfileDictionary::UserFolder() / CUserProfileDictionary::kFileName))
        << "nothing changed, nothing written";
}

} // namespace
