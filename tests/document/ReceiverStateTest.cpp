// The receiver state a link thread hands to the site: the dilutions and the
// electronic bubble, whose window repaints on the interface thread.
#include "document/CKestDoc.h"
#include "instruments/XLinkHost.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Atomic, since the thread that repaints need not be the one that reads the values.
std::atomic<int> g_repaints{0};
std::atomic<double> g_pitch{0}, g_roll{0};

// The count goes up last: whoever sees the new count also sees the pitch and roll that belong to
// it.
void RecordRepaint(std::uintptr_t, double pitch, double roll, int) {
    g_pitch = pitch;
    g_roll = roll;
    ++g_repaints;
}

TEST(ReceiverState, TheBubbleAndTheDilutionsAreStoredAndTheBubbleRepaints) {
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    app.currentDoc = &doc;
    SetBubbleWindowUpdater(&RecordRepaint);
    doc.m_Bubble.m_hWndBulle = 1;
    g_repaints = 0;

    XReceiverState dops;
    dops.hasDops = true;
    dops.pdop = 1.5f;
    dops.hdop = 0.8f;
    dops.vdop = 1.2f;
    dops.tdop = 0.6f;
    doc.StoreReceiverState(dops);
    EXPECT_FLOAT_EQ(doc.m_fPDOP, 1.5f);
    EXPECT_FLOAT_EQ(doc.m_fHDOP, 0.8f);
    EXPECT_FLOAT_EQ(doc.m_fVDOP, 1.2f);
    EXPECT_FLOAT_EQ(doc.m_fTDOP, 0.6f);
    // A state that carries only dilutions leaves the bubble window alone, though an updater and a
    // window handle are set.
    EXPECT_EQ(g_repaints, 0);

    // From a link thread: stored at once, repainted once the interface
    // thread runs the update.
    XReceiverState bubble;
    bubble.hasBubble = true;
    bubble.bubbleValid = 1;
    bubble.firstTilt = 0.25;
    bubble.secondTilt = -0.5;
    bubble.thirdValue = 90.0;
    bubble.tick = 1234;
    // Set to 1 beforehand, so the 0 expected below can only come from the stored state.
    doc.m_Bubble.m_bCompensation = 1;
    std::thread link([&] { doc.StoreReceiverState(bubble); });
    // After the join the fields can be read without a race, and their values show that storing did
    // not wait for the repaint.
    link.join();
    EXPECT_EQ(doc.m_Bubble.m_bCalibree, 1);
    EXPECT_EQ(doc.m_Bubble.m_bCompensation, 0);
    EXPECT_DOUBLE_EQ(doc.m_Bubble.m_dTangage, 0.25);
    EXPECT_DOUBLE_EQ(doc.m_Bubble.m_dRoulis, -0.5);
    // The third value arrives in degrees and is kept in radians: 90 becomes pi / 2.
    EXPECT_NEAR(doc.m_Bubble.m_dAvCanne, 1.5707963, 1e-6);
    EXPECT_EQ(doc.m_Bubble.m_nTick, 1234u);
    // Runs the waiting updates on this thread until the repaint is counted; the 30 seconds are
    // only an upper limit.
    EXPECT_TRUE(kst::test::PumpUntil([] { return g_repaints.load() == 1; }, 30s));
    EXPECT_DOUBLE_EQ(g_pitch, 0.25);
    EXPECT_DOUBLE_EQ(g_roll, -0.5);
    // The updater is shared by the process, so it must not stay set for later tests.
    SetBubbleWindowUpdater(nullptr);
}

} // namespace
