// The link sockets against socat peers on 127.0.0.1: the "@" lines, the
// companion program's JSON texts, and the server that takes one peer only.
#include "instruments/CClientSocket.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/CommandTemplate.h"
#include "instruments/InterfaceCall.h"
#include "platform/system/Event.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <fstream>
#include <functional>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Qt allows one application object and keeps references to argc and argv, so they are static and
// outlive the call. An object that already exists is used as it is.
QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

// Qt's socket events are handled on this thread only while it processes events, so a plain sleep
// would keep them from arriving. The condition is tested before the limit, and false means the
// time ran out.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s) {
    App();
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Port 0 lets the system choose a free port. It is known to be free only at this moment, so the
// caller binds it straight away.
std::uint16_t FreePort() {
    platform::io::TcpSocket probe;
    probe.Listen("127.0.0.1", 0, 1);
    return probe.LocalPort();
}

class Socat {
public:
    // args is taken by value because argv points into its strings until the spawn is done. The
    // program name goes in first, as an insertion moves the strings, and the list ends with a null
    // pointer.
    explicit Socat(std::vector<std::string> args) {
        args.insert(args.begin(), "socat");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, "socat", nullptr, nullptr, argv.data(), environ) != 0) m_pid = 0;
    }
    ~Socat() {
        // 0 means the program did not start; kill with pid 0 would signal the whole process group
        // of the tests. waitpid then collects the ended child.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool Started() const { return m_pid > 0; }

private:
    pid_t m_pid = 0;
};

class LinkSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        link.CreateEvents(0x7FFF, false);
        link.hNotifyWnd = window.Handle();
        const std::uint32_t ids[6] = {0x408, 0x406, 0x402, 0x403, 0x409, 0x401};
        std::copy(std::begin(ids), std::end(ids), link.MsgIds);
        link.FluxProtocol = 16;
    }
    // A peer that listens, sends its text once connected, and writes what
    // it receives into the file.
    std::uint16_t StartPeer(const std::string& text) {
        const std::uint16_t port = FreePort();
        // The text passes through the shell and printf, so a backslash and r in it become a CR,
        // and it may hold neither a single quote nor a bare percent sign.
        const std::string script = "printf '" + text + "'; cat > " + (dir / "got").string();
        peer = std::make_unique<Socat>(std::vector<std::string>{
            "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr", "SYSTEM:" + script});
        // socat takes a single connection here, so a trial connection would use it up. Trying to
        // listen on the port tells the same: it fails once socat holds it. After 200 turns of 10
        // ms, about two seconds, the port is returned anyway.
        for (int i = 0; i < 200; ++i) {
            platform::io::TcpSocket probe;
            if (!probe.Listen("127.0.0.1", port, 1)) break; // taken: socat listens
            probe.Close();
            std::this_thread::sleep_for(10ms);
        }
        return port;
    }
    std::string Got() const {
        std::ifstream in(dir / "got", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    std::unique_ptr<Socat> peer;
    CRecepThreadInfo link;
};

TEST_F(LinkSocketTest, AtLinesSetTheBatteryOrOverflow) {
    link.FormatFichier = 3;
    const std::uint16_t port = StartPeer("@MBATT,1\\r");
    ASSERT_TRUE(link.ClientSocket.Connect("127.0.0.1", port));
    ASSERT_TRUE(PumpUntil([&] { return link.BatteryPercent == 0; }));
    EXPECT_EQ(host.Statuses().back(), "popup: Batterie faible");
    EXPECT_TRUE(window.WaitFor(platform::kWmUser + 25, 30s));

    // The same line while the received text is unread only overflows.
    link.BatteryPercent = 50;
    link.SetRecepText("unread");
    link.ClientSocket.HandleAtLines("@MBATT,1\r");
    EXPECT_EQ(link.BatteryPercent, 50);
    EXPECT_TRUE(window.WaitFor(0x406, 30s));

    // An acknowledged opening asks for the measure fields and the battery.
    link.ClearRecepText();
    link.ClientSocket.HandleAtLines("@IWCCS,\x06\r");
    ASSERT_TRUE(PumpUntil([&] { return Got().size() >= 20; }));
    EXPECT_EQ(Got(), "@MFILD,2,2," + ComputeSocketBCC("@MFILD,2,2,") + "\r@MBATT," +
                         ComputeSocketBCC("@MBATT,") + "\r");
    link.ClientSocket.HandleAtLines("@OCOND,a,b,c\r");
    EXPECT_TRUE(link.InfoLines.empty());
    link.ClientSocket.ShutdownAndClose();
}

TEST_F(LinkSocketTest, JsonTextsAndTheirEpsg) {
    link.FormatFichier = 18;
    struct Case {
        const char* text;
        int accepted;
    } cases[] = {
        {R"({"x": 0, "epsg": 2154})", 1}, {R"({"x": 12.5, "epsg": 2154})", 0},
        {R"({"x":12.5,"epsg":4326})", 1}, {R"({"x": "3", "epsg": "2154", "EPSG": "4326"})", 1},
        {R"({"x": 1, "epsg": 4e32})", 0},
    };
    for (const Case& c : cases) {
        // Without this, a text accepted in one case could still be unread in the next.
        link.ClearRecepText();
        EXPECT_EQ(link.ClientSocket.HandleJsonText(c.text), c.accepted) << c.text;
    }
    EXPECT_EQ(host.Statuses(), std::vector<std::string>(2, "popup: L'EPSG sélectionné doit être 4326"));
    EXPECT_DOUBLE_EQ(ReadJsonNumber(R"({"x":12.5})", "x"), 12.5);
    EXPECT_DOUBLE_EQ(ReadJsonNumber(R"({"x" : -3e2})", "x"), -300);
    EXPECT_DOUBLE_EQ(ReadJsonNumber(R"({"y":1})", "x"), 0);
}

TEST(CompanionTexts, EachWholeTextIsTakenInOrderAndAnOpenOneWaits) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> texts;
        std::string left;
    };
    // Braces are matched by depth, and those inside a string are not counted, even after an
    // escaped quote. A text that does not open with a brace runs to its EOT. Whole texts are
    // removed from the bytes and an open one is left for the next read.
    const Case cases[] = {
        {"one object", R"({"a":1})", {R"({"a":1})"}, ""},
        {"two objects in one read", R"({"a":1}{"b":{"c":2}})", {R"({"a":1})", R"({"b":{"c":2}})"}, ""},
        {"ended by EOT, blanks between", "{\"a\":1}\x04\r\n {\"b\":2}\x04", {R"({"a":1})", R"({"b":2})"}, ""},
        {"braces within strings", R"({"t":"}{\"}"}{"u":1})", {R"({"t":"}{\"}"})", R"({"u":1})"}, ""},
        {"an object cut by the read", R"({"a":1}{"b":)", {R"({"a":1})"}, R"({"b":)"},
        {"a text of another form", "#l=3\x04{\"a\":1}", {"#l=3", R"({"a":1})"}, ""},
        {"nothing whole", "\x04 ", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = c.bytes;
        EXPECT_EQ(TakeCompanionTexts(bytes), c.texts);
        EXPECT_EQ(bytes, c.left);
    }
    // The cut object is whole once the rest comes.
    std::string bytes = R"({"b":)";
    bytes += R"(2})";
    EXPECT_EQ(TakeCompanionTexts(bytes), std::vector<std::string>{R"({"b":2})"});
}

// Two texts in one write reach the link one after the other: the second
// waits until the first is taken, then the reception is signalled again.
TEST_F(LinkSocketTest, TwoCompanionTextsInOneWriteAreBothReceivedInOrder) {
    link.FormatFichier = 18;
    platform::Event received;
    // The test's own event replaces the link's; it is a local, so the link must let go of it
    // before the test ends.
    link.hReceivedEvent = &received;
    const std::uint16_t port =
        StartPeer(std::string(R"({"pointMove":1,"ident":1})") + R"({"pointMove":1,"ident":2})");
    ASSERT_TRUE(link.ClientSocket.Connect("127.0.0.1", port));
    std::vector<std::string> taken;
    ASSERT_TRUE(PumpUntil([&] {
        // A wait of 0 ms only polls, so the loop keeps processing events. A signal stands for one
        // text to take; taking the first is what lets the second come.
        if (received.Wait(std::chrono::milliseconds(0))) {
            std::string text;
            link.GetRecepText(text, true);
            if (!text.empty()) taken.push_back(text);
        }
        return taken.size() == 2;
    }));
    EXPECT_EQ(taken,
              (std::vector<std::string>{R"({"pointMove":1,"ident":1})", R"({"pointMove":1,"ident":2})"}));
    link.hReceivedEvent = nullptr;
    link.ClientSocket.ShutdownAndClose();
}

TEST_F(LinkSocketTest, CompanionCommandsEndWithEot) {
    link.FormatFichier = 18;
    const std::uint16_t port = StartPeer("");
    ASSERT_TRUE(link.ClientSocket.Connect("127.0.0.1", port));
    link.m_bRunning = true;
    link.pAppareil = &link.m_appareil; // as while the driver routine runs
    EXPECT_EQ(link.SendJsonSync(CRecepThreadInfo::kJsonStopInsertion, nullptr), 1u);
    // The bytes may reach the file in pieces, so the wait is for the closing EOT and not for the
    // first byte.
    ASSERT_TRUE(PumpUntil([&] { return !Got().empty() && Got().back() == '\x04'; }));
    EXPECT_EQ(Got(), std::string(R"({ "type": "aucun", "command" : "stopInsertion" })") + "\x04");
    link.m_bRunning = false;
    link.pAppareil = nullptr;
    link.ClientSocket.ShutdownAndClose();
}

TEST_F(LinkSocketTest, TheServerTakesOnlyItsPeer) {
    link.FormatFichier = 0;
    const std::uint16_t port = FreePort();
    ASSERT_TRUE(link.ServerSocket.Listen(port, ""));
    {
        // The stranger differs from the later peer by the loopback address it binds.
        Socat stranger({"-u", "OPEN:/dev/null", "TCP:127.0.0.1:" + std::to_string(port) + ",bind=127.0.0.2"});
        // The condition is never true: this runs the event loop for 500 ms, so that the server has
        // time to see the stranger.
        PumpUntil([] { return false; }, 500ms);
    }
    EXPECT_FALSE(link.ClientSocket.IsOpen());
    Socat friendPeer({"-u", "SYSTEM:printf P1", "TCP:127.0.0.1:" + std::to_string(port)});
    ASSERT_TRUE(PumpUntil([&] {
        std::string text;
        // Passing false leaves the text in place, so it can be looked at again until both
        // characters are there.
        link.GetRecepText(text, false);
        return text == "P1";
    }));
    EXPECT_TRUE(window.WaitFor(0x402, 30s));
    link.ServerSocket.Close();
    link.ClientSocket.ShutdownAndClose();
}

TEST(InterfaceCallTest, WorkRunsOnTheInterfaceThreadOrNotAtAllAfterAStop) {
    App();
    std::thread::id ranOn;
    bool ok = false;
    std::thread worker(
        [&] { ok = RunOnInterfaceThread([&] { ranOn = std::this_thread::get_id(); }, nullptr); });
    ASSERT_TRUE(PumpUntil([&] { return ranOn != std::thread::id(); }));
    // ok is written by the worker after the call returns, so it is read only once the worker has
    // ended.
    worker.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    platform::Event stop(true);
    bool ran = false;
    std::thread stopped([&] { ok = RunOnInterfaceThread([&] { ran = true; }, &stop); });
    // This thread processes no events while it sleeps, so the work cannot run and the worker
    // waits. Setting the stop releases it with false.
    std::this_thread::sleep_for(100ms);
    stop.Set();
    stopped.join();
    EXPECT_FALSE(ok);
    // A call still queued would be delivered here; the work must not run any more, as its caller
    // has gone.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

} // namespace
