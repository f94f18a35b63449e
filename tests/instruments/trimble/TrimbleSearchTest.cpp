#include "instruments/trimble/TrimbleSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

using namespace platform::sensor;

// A search that completes when the test says so, on a thread of its own.
class ScriptedSearch : public Search {
public:
    SearchLimits HorizontalLimits() override { return {0, 2 * M_PI}; }
    SearchLimits VerticalLimits() override { return {0, 0.5}; }
    void BeginSearch(const SearchWindow& window, Completion done) override {
        if (refuse) throw std::runtime_error("no");
        asked = window;
        m_done = std::move(done);
    }
    void EndSearch(const AsyncResult& result) override { ThrowIfFailed(result); }
    void CancelSearch() override {
        ++cancels;
        if (cancelFails) throw SensorError(ErrorKind::Sensor, "refused");
    }
    void Complete(std::exception_ptr error = {}) {
        AsyncResult r;
        r.error = error;
        std::thread([this, r] { m_done(r); }).join();
    }

    SearchWindow asked;
    bool refuse = false, cancelFails = false;
    int cancels = 0;

private:
    Completion m_done;
};

TEST(TrimbleSearch, WindowInGradsClampedToTheLimits) {
    ScriptedSearch search;
    CSearchSession session(search);
    ASSERT_TRUE(session.Start(100, 2500));
    EXPECT_NEAR(search.asked.horizontal, M_PI / 2, 1e-12);
    EXPECT_DOUBLE_EQ(search.asked.vertical, 0.5);
    EXPECT_EQ(session.Title(), "Recherche...");
    search.Complete();
    ASSERT_TRUE(session.WaitFinished(30000));
    EXPECT_EQ(session.Outcome(), "");
    EXPECT_FALSE(session.Cancel()); // over: Cancel closes
}

TEST(TrimbleSearch, CancelWaitsForTheCompletion) {
    ScriptedSearch search;
    CSearchSession session(search);
    ASSERT_TRUE(session.Start(10, 5));
    EXPECT_TRUE(session.Cancel()); // stays open
    EXPECT_EQ(session.Title(), "arrêt recherche...");
    EXPECT_EQ(search.cancels, 1);
    EXPECT_FALSE(session.IsFinished());
    search.Complete(std::make_exception_ptr(SensorError(ErrorKind::Cancelled, "cancelled")));
    ASSERT_TRUE(session.WaitFinished(30000));
    EXPECT_EQ(session.Outcome(), ""); // a cancelled search closes silently
    EXPECT_FALSE(session.Cancel());
    EXPECT_EQ(search.cancels, 1);
}

TEST(TrimbleSearch, FailuresAndTheirMessages) {
    {
        ScriptedSearch search;
        search.refuse = true;
        CSearchSession session(search);
        EXPECT_FALSE(session.Start(10, 5));
    }
    {
        ScriptedSearch search;
        search.cancelFails = true;
        CSearchSession session(search);
        ASSERT_TRUE(session.Start(10, 5));
        EXPECT_FALSE(session.Cancel()); // the stop failed: close now
        EXPECT_FALSE(session.IsSearching());
    }
    struct Case {
        std::exception_ptr error;
        std::string outcome;
        bool beep;
    } cases[] = {
        {std::make_exception_ptr(SensorError(ErrorKind::NoTarget, "Pas de cible")), "Pas de cible", true},
        {std::make_exception_ptr(SensorError(ErrorKind::TimeOut, "Délai")), "Délai", true},
        {std::make_exception_ptr(SensorError(ErrorKind::Driver, "x")), "Recherche impossible", false},
        {std::make_exception_ptr(std::runtime_error("x")), "Recherche impossible", false},
    };
    for (const Case& c : cases) {
        ScriptedSearch search;
        CSearchSession session(search);
        ASSERT_TRUE(session.Start(10, 5));
        search.Complete(c.error);
        ASSERT_TRUE(session.WaitFinished(30000));
        bool beep = !c.beep;
        EXPECT_EQ(session.Outcome(&beep), c.outcome);
        EXPECT_EQ(beep, c.beep);
    }
}

} // namespace
