// The back-end's progress meter on the program's dock button: what a dock
// sees of a ten-step operation, the stop question included.
#include "app/XCadRuntime.h"
#include "frame/CMainFrame.h"
#include "tests/app/StartupFixture.h"
#include "tests/common/SessionBus.h"

#include <QKeyEvent>

// Starts the program on a private session bus, drives a progress meter through ten steps with an
// Escape halfway, and flattens each captured dock update into one string. The whole sequence is
// then compared in order, so a missing, extra or misplaced signal fails the test.
TEST_F(StartupTest, ATenStepOperationShowsOnTheDockButtonAndPausesForTheStopQuestion) {
    kst::test::SessionBus bus(m_dir.Path());
    ASSERT_TRUE(bus.Ok()) << "dbus-daemon and dbus-monitor are needed (tools/install-deps)";
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    ASSERT_TRUE(app.m_taskbarProgress.IsAvailable());
    XProgressMeter* meter = app.m_pRuntime->Cad()->NewProgressMeter();
    ASSERT_NE(meter, nullptr);
    CMainFrame* frame = app.m_pRuntime->MainFrame();

    meter->Start("Chargement");
    meter->SetLimit(10);
    for (int i = 0; i < 10; ++i) {
        // Steps 0 to 4 are done by now, so the question must fall between 0.5 and 0.6 in the
        // expected list.
        if (i == 5) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(frame, &release);
            m_answer = 7; // No: the operation goes on
        }
        meter->MeterProgress();
    }
    meter->Stop();
    EXPECT_TRUE(Shown("Voulez-vous vraiment interrompre\nChargement ?"));

    // state (visible, urgent) or value: what each signal carries.
    std::vector<std::string> expected = {"true false"};
    // Zero is its own case because it is expected as "double 0", not "double 0.0"; p = 5 gives
    // "double 0.5".
    for (int p = 0; p <= 5; ++p)
        expected.push_back(p == 0 ? "double 0" : "double 0." + std::to_string(p));
    // Urgent goes on for the question and off once it is answered, the button staying visible.
    expected.insert(expected.end(), {"true true", "true false"});
    for (int p = 6; p <= 9; ++p)
        expected.push_back("double 0." + std::to_string(p));
    expected.insert(expected.end(), {"double 1", "false false"});
    const auto updates = bus.WaitForUpdates(expected.size());
    std::vector<std::string> seen;
    for (const auto& u : updates) {
        const auto& p = u.properties;
        if (p.count("progress")) {
            EXPECT_EQ(p.at("progress-visible"), "boolean true");
            seen.push_back(p.at("progress"));
        } else {
            // Skips the eight characters of "boolean ", so "boolean true" and "boolean false"
            // become "true false".
            seen.push_back(p.at("progress-visible").substr(8) + " " + p.at("urgent").substr(8));
        }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_FALSE(app.m_taskbarProgress.IsInitialised());
}
