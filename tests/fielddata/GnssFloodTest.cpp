// A GNSS receiver that floods its serial line, through a pseudo-terminal
// pair, into a GPS driver's link and the program's own sentence decoder:
// what the flood costs is counted and said, sentence for sentence.
#include "document/CKestDoc.h"
#include "fielddata/ReceivedLines.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/XLinkView.h"
#include "tests/common/FakeLinkView.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fielddata/GnssPeerSupport.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The view a link hands its positions to, always ready to take one.
using TakingView = kst::test::QuietLinkView;

class GnssFloodTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
        app.currentDoc = &doc;
        doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
        ASSERT_TRUE(doc.m_pCoordinateSystem->Load("RGF93 - Lambert 93"));
        fielddata::InstallReceivedLineDecoders();
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    CKestDoc doc;
};

// About 10 MB/s of GGA sentences: every sentence either becomes a position
// handed to the view or is counted as lost, and the count said is all of it.
TEST_F(GnssFloodTest, ALossSaidIsEverySentenceSentThatGaveNoPosition) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
    link.CreateEvents(0x7FFF, false);
    link.Port.PortName = "COM7";
    link.FormatFichier = 10;
    link.hNotifyWnd = window.Handle();
    const std::uint32_t ids[6] = {0x408, 0x406, 0x402, 0x403, 0x409, 0x401};
    std::copy(std::begin(ids), std::end(ids), link.MsgIds);
    TakingView view;
    link.pCadView = &view;
    link.pReceptionTarget = &doc;
    std::atomic<std::uint64_t> taken{0}, said{0}, tellings{0};
    window.onPost = [&](std::uint32_t message, std::uintptr_t wParam) {
        if (message == 0x401 && wParam == 28) ++taken;
        if (message == 0x406) {
            said += wParam;
            ++tellings;
        }
    };
    kst::test::InstrumentEmulator receiver(pty.Far());
    ASSERT_TRUE(receiver.IsOpen());
    ASSERT_TRUE(link.Port.Open(false, &link));
    link.m_bRunning = true;
    std::thread driver([&] { link.RunDriver(); });
    for (const auto ready = std::chrono::steady_clock::now() + 30s;
         !link.pAppareil.load() && std::chrono::steady_clock::now() < ready;)
        std::this_thread::sleep_for(1ms);

    constexpr std::uint64_t kSentences = 150000;
    std::string sent;
    for (std::uint64_t i = 0; i < kSentences; ++i) {
        char body[96];
        std::snprintf(body, sizeof body, "GPGGA,%06u.00,4851.50000,N,00221.00000,E,4,12,0.7,%u.25,M,46.9,M,,",
                      static_cast<unsigned>(i % 240000), static_cast<unsigned>(100 + i % 900));
        sent += kst::test::Nmea(body);
    }
    std::thread flood([&] {
        const auto start = std::chrono::steady_clock::now();
        constexpr std::size_t kBlock = 16384;
        for (std::size_t at = 0; at < sent.size(); at += kBlock) {
            receiver.Send(sent.substr(at, kBlock));
            std::this_thread::sleep_until(start + std::chrono::microseconds((at + kBlock) / 10));
        }
    });
    flood.join();
    // Every sentence is accounted for once the reader has caught up.
    for (const auto deadline = std::chrono::steady_clock::now() + 30s;
         taken + link.LostMessages() < kSentences && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(5ms);
    for (const auto deadline = std::chrono::steady_clock::now() + 30s;
         said < link.LostMessages() && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(5ms);
    link.hStopEvent->Set();
    driver.join();
    link.m_bRunning = false;
    link.Port.Close();
    window.onPost = {};
    link.pCadView = nullptr;
    link.pReceptionTarget = nullptr;

    EXPECT_GT(taken.load(), 0u);
    // What is said is all that was counted, and what was counted with what
    // was taken is the whole flood.
    EXPECT_EQ(said.load(), link.LostMessages()) << tellings << " telling(s)";
    EXPECT_EQ(link.LostMessages(), kSentences - taken);
    EXPECT_GT(said.load(), 0u) << "the flood cost nothing: it was no flood";
}

} // namespace
