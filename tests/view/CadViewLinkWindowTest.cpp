// The drawing view as the window of its document's links: the first view
// takes the post, posted commands run on the interface thread, and a closed
// view is named by no link.
#include "document/CKestDoc.h"
#include "platform/system/WindowPost.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"
#include "tests/ui/UiTestApp.h"
#include "view/CCadView.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(CadViewLinkWindow, TheFirstViewIsTheLinksWindowAndCommandsReachItOnItsThread) {
    kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    CKestDoc doc;
    auto first = std::make_unique<CCadView>(&doc);
    CCadView second(&doc);
    ASSERT_NE(first->GetLinkWindow(), 0u);
    EXPECT_EQ(doc.m_hLinkNotifyWnd, first->GetLinkWindow());

    std::vector<std::uint32_t> seen;
    std::thread::id where;
    first->m_onLinkMessage = [&](std::uint32_t message, std::uintptr_t, std::intptr_t) {
        seen.push_back(message);
        where = std::this_thread::get_id();
    };
    std::thread([&] {
        platform::PostToWindow(first->GetLinkWindow(), 0x402);
        // With no GNSS receiver running, the caster command says so.
        platform::PostToWindow(first->GetLinkWindow(), platform::kWmCommand, CCadView::kCmdConnexionCaster);
    }).join();
    EXPECT_TRUE(seen.empty()) << "nothing runs on the link's thread";
    ASSERT_TRUE(kst::test::PumpUntil([&] { return !host.Messages().empty(); }, 30s));
    EXPECT_EQ(seen, std::vector<std::uint32_t>{0x402});
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_EQ(host.Messages().back(), "Aucun récepteur GNSS n'est connecté");
    EXPECT_FALSE(doc.m_pNtripThread);

    // A closed view leaves no link naming its window, and a late post finds nothing.
    const platform::WindowHandle gone = first->GetLinkWindow();
    doc.m_linkInstrument.hNotifyWnd = gone;
    doc.m_linkDisto.hNotifyWnd = gone;
    doc.m_linkGpsAntenne.hNotifyWnd = second.GetLinkWindow();
    first.reset();
    EXPECT_EQ(doc.m_hLinkNotifyWnd, 0u);
    EXPECT_EQ(doc.m_linkInstrument.hNotifyWnd, 0u);
    EXPECT_EQ(doc.m_linkDisto.hNotifyWnd, 0u);
    EXPECT_EQ(doc.m_linkGpsAntenne.hNotifyWnd, second.GetLinkWindow());
    EXPECT_FALSE(platform::PostToWindow(gone, 0x402));
}

} // namespace
