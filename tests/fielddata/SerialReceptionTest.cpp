// A field book dumped by an instrument emulator over a pseudo-terminal pair:
// what the main link receives is collected as the reception dialog does,
// stored beside the site and read.
#include "fielddata/FieldBookReception.h"

#include "document/CKestDoc.h"
#include "instruments/CRecepThreadInfo.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The test stands in for the window, the driver thread and the emulator at once. The link posts
// messages, a callback takes the text out, and the test thread feeds it to the reception.
TEST(SerialReceptionTest, NumberedWordsDumpedOnTheSerialLine) {
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    CKestDoc doc;
    doc.SetPathName((dir / "site.kst").string());
    // With site1.aga already taken, the reception must pick the next free number, hence site2.aga
    // below. The temporary stream closes at the end of this statement, so the file exists before
    // the reception looks.
    std::ofstream(dir / "site1.aga") << "older";

    CRecepThreadInfo link;
    WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
    link.CreateEvents(0x7FFF, false);
    link.Port.PortName = "COM7";
    link.hNotifyWnd = window.Handle();
    const std::uint32_t ids[6] = {0x408, 0x406, 0x402, 0x403, 0x409, 0x401};
    std::copy(std::begin(ids), std::end(ids), link.MsgIds);
    std::mutex mutex;
    std::vector<std::string> chunks;
    // Takes the text out as soon as it is announced and only stores it. The lock guards the list
    // against the test thread, which empties it below.
    window.onPost = [&](std::uint32_t message, std::uintptr_t) {
        if (message != 0x402) return;
        std::string text;
        link.GetRecepText(text, true);
        std::lock_guard lock(mutex);
        chunks.push_back(text);
    };

    kst::test::InstrumentEmulator instrument(pty.Far());
    ASSERT_TRUE(instrument.IsOpen());
    ASSERT_TRUE(link.Port.Open(false, &link));
    link.m_bRunning = true;
    // No ASSERT may return between here and the join: destroying a joinable std::thread ends the
    // program.
    std::thread driver([&] { link.RunDriver(); });
    // The driver routine empties the line when it starts: the dump begins after.
    for (const auto ready = std::chrono::steady_clock::now() + 30s;
         !link.pAppareil.load() && std::chrono::steady_clock::now() < ready;)
        std::this_thread::sleep_for(1ms);

    const std::string book =
        "2=S1\r\n3=1.55\r\n5=12 7=123.4567 8=99.8765 9=25.432\r\n5=13 7=10 8=100 9=5\r\n";
    instrument.Send(book);
    XReceptionCarnet reception(doc, 0);
    std::size_t received = 0;
    for (const auto deadline = std::chrono::steady_clock::now() + 30s;
         received < book.size() && std::chrono::steady_clock::now() < deadline;) {
        // Swapping under the lock leaves Append to run without it, so a post is not held up while
        // a chunk is filed.
        std::vector<std::string> ready;
        {
            std::lock_guard lock(mutex);
            ready.swap(chunks);
        }
        for (const std::string& chunk : ready) {
            reception.Append(chunk);
            received += chunk.size();
        }
        std::this_thread::sleep_for(2ms);
    }
    // The stop event must come before the join, or the join would wait on a running driver. The
    // port closes only once that thread is gone.
    link.hStopEvent->Set();
    driver.join();
    link.m_bRunning = false;
    link.Port.Close();

    ASSERT_EQ(reception.Text(), book);
    const std::string path = reception.Finish();
    EXPECT_EQ(path, (dir / "site2.aga").string());
    std::ifstream in(path, std::ios::binary);
    std::stringstream stored;
    stored << in.rdbuf();
    EXPECT_EQ(stored.str(), book);
    // Each "5=" line makes one sight, so this book gives points 12 and 13.
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 2);
    EXPECT_EQ(doc.m_arrVisees[0]->m_strStation, "S1");
    EXPECT_EQ(doc.m_arrVisees[1]->m_strPoint, "13");
}

} // namespace
