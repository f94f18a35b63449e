// The dock button's progress as a dock reads it: the launcher-entry signals
// on a session bus of the test's own.
#include "platform/gui/TaskbarProgress.h"

#include "tests/common/SessionBus.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"

#include <gtest/gtest.h>

using platform::TaskbarProgress;

namespace {

// Brings up the application before the test and gives it a folder for its private bus. A skip in
// SetUp also skips the test's body, so a machine without the two D-Bus tools reports a skip and
// not a failure.
class TaskbarProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        if (!std::filesystem::exists("/usr/bin/dbus-daemon") ||
            !std::filesystem::exists("/usr/bin/dbus-monitor"))
            GTEST_SKIP() << "dbus-daemon and dbus-monitor are needed (tools/install-deps)";
    }
    kst::test::TempDir dir;
};

} // namespace

// Runs one sequence of calls against a real bus and compares the signals received with a table, in
// order. The bus is started before Init, since Init looks for it once and does not try again.
TEST_F(TaskbarProgressTest, StatesAndValuesReachTheDockForTheDesktopEntry) {
    kst::test::SessionBus bus(dir.Path());
    ASSERT_TRUE(bus.Ok());
    TaskbarProgress taskbar;
    EXPECT_FALSE(taskbar.IsInitialised());
    ASSERT_TRUE(taskbar.Init(true));
    EXPECT_TRUE(taskbar.IsInitialised());
    EXPECT_FALSE(taskbar.StartedSystemLibrary()) << "the flag starts nothing here";
    // Counted after the first Init, so that the second one can be seen to add nothing.
    const std::size_t connections = bus.Connections();
    EXPECT_TRUE(taskbar.Init(true));
    EXPECT_EQ(bus.Connections(), connections) << "a second Init connects nothing more";

    // One call and the signal expected from it. A null progress means that the signal must not
    // carry that property at all.
    struct Step {
        int state;          // -1: a value
        std::uint32_t done; // of 200
        const char* visible;
        const char* urgent;
        const char* progress;
    };
    // The rows depend on their order, as a value keeps the state set before it: 50 of 200 gives
    // 0.25 and stays visible after kNormal, while 400 of 200 is held at 1 and stays hidden after
    // kIndeterminate. Paused and error both show as urgent. A state of 5 gives the same signal as
    // 0.
    const Step steps[] = {
        {TaskbarProgress::kNormal, 0, "boolean true", "boolean false", nullptr},
        {-1, 50, "boolean true", "boolean false", "double 0.25"},
        {TaskbarProgress::kPaused, 0, "boolean true", "boolean true", nullptr},
        {TaskbarProgress::kError, 0, "boolean true", "boolean true", nullptr},
        {TaskbarProgress::kIndeterminate, 0, "boolean false", "boolean false", nullptr},
        {-1, 400, "boolean false", "boolean false", "double 1"},
        {0, 0, "boolean false", "boolean false", nullptr},
        {5, 0, "boolean false", "boolean false", nullptr},
    };
    for (const Step& s : steps) {
        if (s.state < 0)
            taskbar.SetValue(nullptr, s.done, 200);
        else
            taskbar.SetState(nullptr, s.state);
    }
    // One signal is expected for each call. The sizes must be equal before the loop, which uses
    // the same index in both lists.
    const auto updates = bus.WaitForUpdates(std::size(steps));
    ASSERT_EQ(updates.size(), std::size(steps));
    for (std::size_t i = 0; i < updates.size(); ++i) {
        EXPECT_EQ(updates[i].entry, "application://kestrane.desktop") << i;
        const auto& p = updates[i].properties;
        EXPECT_EQ(p.at("progress-visible"), steps[i].visible) << i;
        EXPECT_EQ(p.at("urgent"), steps[i].urgent) << i;
        // A missing property is read as an empty text, which matches a null in the table; calling
        // at() on it would throw.
        EXPECT_EQ(p.count("progress") ? p.at("progress") : std::string(),
                  steps[i].progress ? steps[i].progress : "")
            << i;
    }
    taskbar.Release();
    EXPECT_FALSE(taskbar.IsInitialised());
    EXPECT_FALSE(taskbar.IsAvailable());
}

// Without a bus, Init returns false yet counts as done: IsInitialised tells that it was tried,
// IsAvailable whether there is anything to talk to. The calls that follow must then do nothing,
// without failing.
TEST_F(TaskbarProgressTest, WithoutASessionBusNothingHappens) {
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // The value is copied before unsetenv, as the pointer from getenv may no longer be valid once
    // the environment changes.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    TaskbarProgress taskbar;
    EXPECT_FALSE(taskbar.Init(false));
    EXPECT_TRUE(taskbar.IsInitialised());
    EXPECT_FALSE(taskbar.IsAvailable());
    taskbar.SetState(nullptr, TaskbarProgress::kNormal);
    taskbar.SetValue(nullptr, 1, 2);
    // Not tried again once initialised, even with a bus there now.
    kst::test::SessionBus bus(dir.Path());
    ASSERT_TRUE(bus.Ok());
    EXPECT_FALSE(taskbar.Init(false));
    taskbar.SetState(nullptr, TaskbarProgress::kNormal);
    // A bus is now running, so an empty list shows that the second Init and the state set after it
    // sent nothing.
    EXPECT_TRUE(bus.Updates().empty());
    if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
}
