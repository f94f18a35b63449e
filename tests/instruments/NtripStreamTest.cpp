// The correction stream: each receiver protocol's framing, and the stream's
// worker between str2str as the caster and a receiver on a pseudo-terminal.
#include "instruments/NtripStream.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/HiTargetRecords.h"
#include "instruments/LinkKinds.h"
#include "instruments/LinkTrace.h"
#include "instruments/NtripClient.h"
#include "instruments/NtripFraming.h"
#include "instruments/XChcLibrary.h"
#include "platform/io/TcpSocket.h"
#include "platform/system/Event.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/CasterPeers.h"
#include "tests/instruments/LinkTestSupport.h"
#include "tests/instruments/RecordingChcLibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Byte i is (7i + 0xD3) mod 256, so a block opens D3 DA E1. As 7 is odd, no value comes twice
// within 256 bytes, and a chunk that is lost, doubled or out of order shows up in a comparison.
std::string Bytes(std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i)
        out += static_cast<char>((i * 7 + 0xD3) & 0xFF);
    return out;
}

TEST(NtripFraming, EachReceiverGetsItsFrames) {
    const std::string data = Bytes(200);
    // STONEX: one frame, its CRC-32 last.
    auto frames = FrameCorrections(links::kProtocolStonex, data);
    ASSERT_EQ(frames.size(), 1u);
    // The length stands little-endian in bytes 6 and 7 of the header: 200 is C8 00.
    EXPECT_EQ(frames[0].substr(0, 8), std::string("\xCC\x33\x00\x00\x01\x00\xC8\x00", 8));
    EXPECT_EQ(frames[0].substr(8, 200), data);
    // The CRC covers the payload alone, not the 8 header bytes. It starts at 8 + 200 = 208 with
    // its low byte first, so its high byte is at 211.
    const std::uint32_t crc = Crc32(data.size(), reinterpret_cast<const std::uint8_t*>(data.data()));
    EXPECT_EQ(static_cast<std::uint8_t>(frames[0][208]), crc & 0xFF);
    EXPECT_EQ(static_cast<std::uint8_t>(frames[0][211]), crc >> 24);
    // At 4084 bytes the block comes back as it went in, with no frame round it. The stream must
    // therefore read less than this at once for STONEX, which the loop at the end of this test
    // checks.
    EXPECT_EQ(FrameCorrections(links::kProtocolStonex, Bytes(4084)), std::vector<std::string>{Bytes(4084)});

    // TOPCON GRIL: chunks of 128 written together, each ">>" length+3 "c" chunk checksum CR.
    frames = FrameCorrections(links::kProtocolGril, data);
    ASSERT_EQ(frames.size(), 1u);
    // The length is three hex digits and counts 3 more than the chunk: 128 + 3 = 131 = 0x83.
    EXPECT_EQ(frames[0].substr(0, 6), ">>083c");
    // A full chunk takes 6 bytes of head, 128 of data, 2 of checksum and a CR, 137 in all. The CR
    // is at 136 and the next chunk's head at 137, in the same string.
    const std::size_t second = 6 + 128 + 3;
    EXPECT_EQ(frames[0][second - 1], '\r');
    EXPECT_EQ(frames[0].substr(second, 6), ">>04Bc"); // 72 + 3
    // The checksum is worked out again by hand: for each byte of head and chunk, turn the sum left
    // by 2 bits, then xor the byte in. One last turn without a byte follows, and the result is
    // written as two capital hex digits.
    std::uint8_t c = 0;
    for (std::size_t i = 0; i < 6 + 128; ++i)
        c = static_cast<std::uint8_t>(((c << 2) | (c >> 6)) ^ static_cast<std::uint8_t>(frames[0][i]));
    c = static_cast<std::uint8_t>((c << 2) | (c >> 6));
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", c);
    EXPECT_EQ(frames[0].substr(6 + 128, 2), hex);

    // GEOFENNEL: chunks of 55, each "$$VD" 0x18 length chunk xor CR LF.
    frames = FrameCorrections(links::kProtocolGeoFennel, data);
    // 200 = 3 * 55 + 35, so there are four chunks. Here each one is a string of its own, where
    // GRIL's chunks share one. The last carries length 0x23 = 35, the plain chunk size with
    // nothing added.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[3].substr(0, 6), std::string("$$VD\x18\x23", 6)); // 200 - 165 = 35
    EXPECT_EQ(frames[3].substr(frames[3].size() - 2), "\r\n");

    // Hi-Target: chunks of 780, length + 1 little-endian, 0x02; longer blocks are dropped.
    frames = FrameCorrections(links::kProtocolGpsHiTarget, Bytes(1000));
    // 1000 = 780 + 220. The second length is 220 + 1 = 221 = 0xDD, written DD 00, and the 0x02
    // comes after it.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].substr(0, 7), std::string("$$GI\xDD\x00\x02", 7)); // 220 + 1
    EXPECT_TRUE(FrameCorrections(links::kProtocolGpsHiTarget, Bytes(4086)).empty());
    // CHC corrections are not framed here: the result is empty, and the stream sends what the CHC
    // library makes of them instead.
    EXPECT_TRUE(FrameCorrections(links::kProtocolGpsChc, data).empty());
    // Other receivers take the caster's bytes as they come.
    EXPECT_EQ(FrameCorrections(0, data), std::vector<std::string>{data});

    // The most the stream reads at once is framed whole: no framed receiver
    // gets a raw block, none is dropped.
    for (const std::uint16_t protocol :
         {links::kProtocolStonex, links::kProtocolGril, links::kProtocolGpsHiTarget}) {
        SCOPED_TRACE(protocol);
        frames = FrameCorrections(protocol, Bytes(CorrectionReadSize(protocol)));
        ASSERT_FALSE(frames.empty());
        // A raw block would open with the first two bytes of the pattern, D3 DA. Anything else at
        // the front means that a header was put there.
        EXPECT_NE(frames[0].substr(0, 2), Bytes(2));
    }
    EXPECT_EQ(CorrectionReadSize(0), 4096u);
}

constexpr const char* kStr2str = "/usr/bin/str2str";

// str2str as a caster of one mount point whose corrections come from a pipe
// the test writes to; it binds every address itself, the test reaches it
// through 127.0.0.1 only.
class PipedCaster {
public:
    // Makes the pipe, starts the caster on its reading end and keeps the writing end for Write. If
    // the pipe cannot be made, m_pid stays 0 and Running gives false, which the tests assert on
    // before going further.
    PipedCaster() {
        m_port = kst::test::FreeLocalPort();
        int fds[2];
        if (::pipe(fds) != 0) return;
        m_input = fds[1];
        m_pid = kst::test::SpawnCaster({"-out", "ntripc://user:secret@:" + std::to_string(m_port) +
                                                    "/MOUNT1:Site;RTCM 3.2;1005(10);2;GPS;NET;FRA"},
                                       fds[0], fds[1]);
        ::close(fds[0]);
        // The process exists before its port listens, so the port is tried up to 300 times with 10
        // ms between tries. Without this wait the first connection of a test could be refused.
        for (int i = 0; m_pid > 0 && i < 300; ++i) {
            platform::io::TcpSocket p;
            if (p.Connect("127.0.0.1", m_port, 100)) break;
            std::this_thread::sleep_for(10ms);
        }
    }
    ~PipedCaster() { Stop(); }
    // May be called again: the destructor calls it after a test already has. Both members are
    // reset for this, so the pipe is not closed twice. The m_pid > 0 test also matters because
    // kill with pid 0 would signal the test's own process group. waitpid returns once the caster
    // has ended, so its port no longer listens afterwards.
    void Stop() {
        if (m_input >= 0) ::close(m_input);
        m_input = -1;
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        m_pid = 0;
    }
    // False once the caster is stopped, and false also when the pipe took only part of the bytes.
    bool Write(const std::string& bytes) {
        return m_input >= 0 &&
               ::write(m_input, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // Keeps its value after Stop, so that a test can then knock at a port where the caster no
    // longer listens.
    std::uint16_t Port() const { return m_port; }
    bool Running() const { return m_pid > 0; }

private:
    std::uint16_t m_port = 0;
    pid_t m_pid = 0;
    int m_input = -1;
};

TEST(NtripStreamTest, CorrectionsReachTheReceiverFramed) {
    // A machine without the tool skips the test instead of failing it.
    if (::access(kStr2str, X_OK) != 0) GTEST_SKIP() << "str2str (Debian package rtklib) is missing";
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready());
    PipedCaster caster;
    ASSERT_TRUE(caster.Running());

    CRecepThreadInfo link;
    // The events come first: the start, send, stop and ended events used below are taken from the
    // link through GetNtripEvent.
    link.CreateEvents(0x7FFF, true);
    link.FluxProtocol = links::kProtocolStonex;
    // With 0 here the corrections come out on NtripPort, which is the port the emulated receiver
    // listens to.
    link.CMDNTRIPCOMShared = 0;
    // The port is known to the link only as COM8. This key ties that name to the near end of the
    // pseudo-terminal, so it must be written before Open.
    WriteKeyString(".\\Initialisation\\Ports\\COM8", pty.Near());
    link.NtripPort.PortName = "COM8";
    ASSERT_TRUE(link.NtripPort.Open(false, &link));
    link.NtripNotifyWnd = window.Handle();
    kst::test::InstrumentEmulator receiver(pty.Far());
    ASSERT_TRUE(receiver.IsOpen());

    // The mount-point request, as the view's caster command sends it.
    ASSERT_TRUE(link.NtripSocket.Connect("127.0.0.1", caster.Port(), 2000));
    char credentials[64];
    EncodeNtripCredentials(credentials, sizeof credentials, "user", "secret");
    const std::string request =
        std::string("GET /MOUNT1 HTTP/1.0\r\nUser-Agent: NTRIP Test/1.0\r\nAccept: */*\r\n"
                    "Connection: close\r\nAuthorization: Basic ") +
        credentials + "\r\n\r\n";
    ASSERT_TRUE(link.NtripSocket.Send(request.data(), request.size()));
    // The answer "ICY 200 OK" with its CR LF is exactly 12 bytes. Asking for no more than 12 - got
    // leaves any corrections behind it in the socket for the stream to read.
    char answer[64] = {};
    std::size_t got = 0;
    for (const auto deadline = std::chrono::steady_clock::now() + 30s;
         got < 12 && std::chrono::steady_clock::now() < deadline;) {
        // The socket does not block: nothing yet reads as an error.
        const long n = link.NtripSocket.Receive(answer + got, 12 - got);
        // Zero means that the caster closed the connection. The loop ends and the assertion below
        // shows what had come by then.
        if (n == 0) break;
        if (n < 0)
            std::this_thread::sleep_for(10ms);
        else
            got += static_cast<std::size_t>(n);
    }
    ASSERT_EQ(std::string(answer, got), "ICY 200 OK\r\n");

    {
        // The worker gets a scope of its own so that it is gone before the checks on the socket
        // and the closing of the port that follow.
        CNtripThread stream(link);
        link.GetNtripEvent(kNtripStart)->Set();
        // 300 is 0x012C, so a frame that holds the whole block needs both bytes of its length
        // field. The caster may also hand the block over in parts, which gives several smaller
        // frames.
        const std::string corrections = Bytes(300);
        ASSERT_TRUE(caster.Write(corrections));
        // The receiver gets STONEX frames whose payloads are the corrections in order.
        std::string payload;
        for (const auto deadline = std::chrono::steady_clock::now() + 30s;
             payload.size() < corrections.size() && std::chrono::steady_clock::now() < deadline;) {
            receiver.WaitReceived(1, 100ms);
            const std::string in = receiver.Received();
            // Each round parses everything received so far from the start again, so the payload is
            // emptied first; otherwise frames seen in the last round would be added twice.
            payload.clear();
            for (std::size_t at = 0; at + 8 <= in.size();) {
                const std::size_t n = static_cast<std::uint8_t>(in[at + 6]) |
                                      (static_cast<std::size_t>(static_cast<std::uint8_t>(in[at + 7])) << 8);
                // The last frame is not complete yet: wait for more. A frame is 8 + n + 4 bytes,
                // so a payload of 300 needs 312.
                if (at + 8 + n + 4 > in.size()) break;
                payload += in.substr(at + 8, n);
                at += 8 + n + 4;
            }
        }
        EXPECT_EQ(payload, corrections);
        // Zero stands for no data so far; the stream has noted a time once corrections came
        // through.
        EXPECT_GT(link.NtripLastDataTicks.load(), 0u);

        // The receiver's position goes to the caster when asked.
        {
            // The worker takes the text from another thread, hence the lock. The text is put in
            // place before the send event is set, so that the worker finds it when it wakes.
            std::lock_guard lock(link.NtripLock);
            link.NtripTexts[1] = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
        }
        link.GetNtripEvent(kNtripSend)->Set();
        EXPECT_TRUE(window.WaitFor(kNtripMsgSent, 30s));
        // A sent position is cleared from its slot. The check comes after the wait for the sent
        // message, since the slot may still be full before it.
        EXPECT_TRUE(link.NtripTexts[1].empty());

        // A caster that goes away is told once, and the stream still stops.
        caster.Stop();
        EXPECT_TRUE(window.WaitFor(kNtripMsgError, 30s));
        // Closed with the position unread: a reset, told as a close.
        EXPECT_NE(link.NtripCounters[0].load(), 0u);
        EXPECT_EQ(NtripFailureText(link),
                  "Le caster a fermé la connexion: les corrections ne sont plus reçues");
        // Time for a second error message to turn up, if the stream were to repeat itself while
        // the connection stays dead.
        std::this_thread::sleep_for(1500ms);
        int errors = 0;
        for (const auto& post : window.Posts())
            errors += post.message == kNtripMsgError;
        EXPECT_EQ(errors, 1);
        // The failure does not end the worker by itself as far as the link is concerned: it is
        // still told to stop, and the ended event is its answer.
        link.GetNtripEvent(kNtripStop)->Set();
        EXPECT_TRUE(link.GetNtripEvent(kNtripEnded)->Wait(30s));
    }
    // The stream closes the socket, while the port is left to the caller, who closes it once the
    // worker is gone.
    EXPECT_FALSE(link.NtripSocket.IsOpen());
    link.NtripPort.Close();
}

// Sends the built request to a real caster with a good account, a wrong password and an unknown
// mount point, then tries a stopped caster and an empty address, and checks the text the user gets
// for each failure.
TEST(NtripStreamTest, TheCasterCommandsRequestIsAcceptedOrRefusedByARealCaster) {
    if (::access(kStr2str, X_OK) != 0) GTEST_SKIP() << "str2str (Debian package rtklib) is missing";
    kst::test::IsolatedUserFolders folders;
    PipedCaster caster;
    ASSERT_TRUE(caster.Running());

    // The account is the Base64 of "user:secret". A position that is given goes after the blank
    // line that ends the headers, closed by CR LF.
    EXPECT_EQ(BuildMountPointRequest("MOUNT1", "user", "secret", "$GPGGA"),
              "GET /MOUNT1 HTTP/1.0\r\nUser-Agent: NTRIP NtripQuorvaneClient/$Revision: 1.14 $\r\n"
              "Accept: */*\r\nConnection: close\r\nAuthorization: Basic dXNlcjpzZWNyZXQ=\r\n\r\n$GPGGA\r\n");

    struct Case {
        const char* mount;
        const char* password;
        bool accepted;
        const char* refusal;
    };
    for (const Case& c : {Case{"MOUNT1", "secret", true, ""},
                          Case{"MOUNT1", "wrong", false, "identifiant ou mot de passe refusé"},
                          Case{"ABSENT", "secret", false, "point de montage inconnu"}}) {
        SCOPED_TRACE(std::string(c.mount) + " " + c.password);
        platform::io::TcpSocket socket;
        std::string error;
        const std::string request = BuildMountPointRequest(c.mount, "user", c.password, "");
        EXPECT_EQ(OpenCasterConnection(socket, "127.0.0.1", caster.Port(), request, error), c.accepted);
        // The socket is left open only when the caster accepted; after a refusal the caller has
        // nothing to close.
        EXPECT_EQ(socket.IsOpen(), c.accepted);
        if (!c.accepted) {
            // rfind with position 0 gives 0 only if the text starts with the expected words. What
            // follows the first line is not compared, only shown when the check fails.
            EXPECT_EQ(error.rfind(std::string("Abonnement au caster impossible : ") + c.refusal + "\n", 0),
                      0u)
                << error;
        }
        // The corrections that follow the answer are left to the stream.
        if (c.accepted) {
            // Written after the answer was read, these four bytes must still be there for the next
            // reader of the socket.
            ASSERT_TRUE(caster.Write("RTCM"));
            std::string got;
            for (const auto deadline = std::chrono::steady_clock::now() + 30s;
                 got.size() < 4 && std::chrono::steady_clock::now() < deadline;) {
                char b[16];
                const long n = socket.Receive(b, sizeof b);
                // Zero and negative results are both treated as nothing yet; the deadline ends the
                // loop if the bytes never come.
                if (n > 0)
                    got.append(b, static_cast<std::size_t>(n));
                else
                    std::this_thread::sleep_for(10ms);
            }
            EXPECT_EQ(got, "RTCM");
        }
    }
    platform::io::TcpSocket socket;
    std::string error;
    caster.Stop();
    EXPECT_FALSE(OpenCasterConnection(socket, "127.0.0.1", caster.Port(), "GET / HTTP/1.0\r\n\r\n", error));
    // A caster that is down is told as such, not as a missing Internet.
    EXPECT_EQ(error.rfind("Le caster 127.0.0.1:" + std::to_string(caster.Port()) +
                              " ne répond pas (connexion refusée)",
                          0),
              0u)
        << error;
    // An empty address is refused with a message of its own, apart from the one for a caster that
    // does not answer.
    EXPECT_FALSE(OpenCasterConnection(socket, "", 2101, "", error));
    EXPECT_EQ(error, "Adresse ou port du caster invalide");
}

// The receiver on the far side of a pseudo-terminal pair, fed through the
// link's gateway port.
struct GatewayReceiver {
    // Runs after all members are built, so pty and window are ready for use here. The port is
    // opened on the near end while receiver holds the far end. The link keeps the window's handle,
    // so this object must outlive any stream on the link; the tests close NtripPort themselves
    // before it goes.
    explicit GatewayReceiver(CRecepThreadInfo& link, std::uint16_t protocol = 0) {
        link.CreateEvents(0x7FFF, true);
        link.FluxProtocol = protocol;
        link.CMDNTRIPCOMShared = 0;
        WriteKeyString(".\\Initialisation\\Ports\\COM8", pty.Near());
        link.NtripPort.PortName = "COM8";
        opened = pty.Ready() && link.NtripPort.Open(false, &link);
        link.NtripNotifyWnd = window.Handle();
    }
    // Waits (bounded) for count bytes and gives what came.
    std::string Take(std::size_t count) {
        // Received is not emptied by a call, so count is a total since the start and not the
        // number of new bytes: after Take(100), another 50 are awaited with Take(150). When the 30
        // s run out the result is shorter than count, and the caller has to check its size.
        for (const auto deadline = std::chrono::steady_clock::now() + 30s;
             receiver.Received().size() < count && std::chrono::steady_clock::now() < deadline;)
            receiver.WaitReceived(count, 100ms);
        return receiver.Received();
    }
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    bool opened = false;
    // Must stay below pty: members are built in the order of their declaration, and this one is
    // built from the far end of the pair.
    kst::test::InstrumentEmulator receiver{pty.Far()};
};

// Counts what the window has recorded up to now. The figure is final only once the stream's ended
// event has come, as later posts would add to it.
std::size_t Count(const kst::test::RecordingWindow& window, std::uint32_t message) {
    std::size_t n = 0;
    for (const auto& post : window.Posts())
        n += post.message == message;
    return n;
}

constexpr const char* kRoverGga =
    "$GPGGA,123519.00,4807.03812,N,00231.00047,E,4,12,0.7,545.4,M,46.9,M,1.0,0001*5C\r\n";

TEST(NtripStreamTest, Str2strsEpochsReachTheReceiverByteForByteAndTheCasterHearsTheRover) {
    if (::access(kStr2str, X_OK) != 0) GTEST_SKIP() << "str2str (Debian package rtklib) is missing";
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::RelayCaster caster;
    ASSERT_TRUE(caster.Ready()) << "str2str did not start as a caster";
    // The link connects to the tap and not to the caster, so the bytes of both directions can be
    // compared as they were on the wire.
    kst::test::ByteTap tap(caster.Port());
    CRecepThreadInfo link;
    GatewayReceiver gateway(link);
    ASSERT_TRUE(gateway.opened && gateway.receiver.IsOpen());

    std::string error;
    ASSERT_TRUE(OpenCasterConnection(link.NtripSocket, "127.0.0.1", tap.Port(),
                                     BuildMountPointRequest("MOUNT1", "user", "secret", kRoverGga), error))
        << error;
    {
        CNtripThread stream(link);
        link.GetNtripEvent(kNtripStart)->Set();
        // 25 epochs of 4,275 bytes: reads of the caster fill the whole buffer.
        const std::string sent = kst::test::SendEpochsPaced(
            caster, 25, [&](std::size_t size) { return gateway.Take(size).size() >= size; });
        // 25 * 4275 = 106,875 bytes. Each epoch is longer than the 4096 that one read takes for a
        // receiver without framing.
        ASSERT_EQ(sent.size(), 25u * 4275u);
        const std::string got = gateway.Take(sent.size());
        ASSERT_EQ(got.size(), sent.size());
        EXPECT_TRUE(got == sent) << "the receiver's bytes differ from the caster's";
        // 125 frames over 25 epochs is 5 in each, found whole although the reads cut through them.
        EXPECT_EQ(kst::test::CountRtcm3Frames(got), 125);
        // Byte for byte what the caster put on the wire after its answer.
        EXPECT_TRUE(tap.Down() == "ICY 200 OK\r\n" + sent);

        // Every sixth position of the rover goes to the caster, which hears it.
        link.m_strLastGGA = kRoverGga;
        // The count is raised by one for each position and goes back to 0 when one is queued.
        // Twelve positions thus queue two, the sixth and the twelfth.
        int queued = 0;
        for (int position = 0; position < 12; ++position) {
            ++link.m_nGGACount;
            queued += QueuePositionForCaster(link);
        }
        EXPECT_EQ(queued, 2);
        EXPECT_TRUE(caster.WaitBack(kRoverGga, 30s)) << caster.Back();
        EXPECT_TRUE(gateway.window.WaitFor(kNtripMsgSent, 30s));
        // This finds the position sent along with the request, straight after the blank line of
        // the headers.
        EXPECT_NE(tap.Up().find(std::string("\r\n\r\n") + kRoverGga), std::string::npos) << tap.Up();
        // Nothing follows a sentence on the wire: the caster reads sentences.
        EXPECT_EQ(tap.Up().find('\0'), std::string::npos);

        // A caster that dies is told, in French, and only once.
        caster.Kill();
        EXPECT_TRUE(gateway.window.WaitFor(kNtripMsgError, 30s));
        EXPECT_EQ(link.NtripCounters[0].load(), kCasterClosed);
        EXPECT_EQ(NtripFailureText(link),
                  "Le caster a fermé la connexion: les corrections ne sont plus reçues");
        link.GetNtripEvent(kNtripStop)->Set();
        EXPECT_TRUE(link.GetNtripEvent(kNtripEnded)->Wait(30s));
        // Counted after the ended event, when the worker can post nothing more.
        EXPECT_EQ(Count(gateway.window, kNtripMsgError), 1u);
    }
    link.NtripPort.Close();
}

// A plain listening socket plays the caster here, so the test decides exactly what is sent and
// when, and can then keep the connection open without a word. It does not need str2str.
TEST(NtripStreamTest, AFullBufferIsForwardedAndACasterGoneSilentIsTold) {
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    CRecepThreadInfo link;
    GatewayReceiver gateway(link);
    ASSERT_TRUE(gateway.opened && gateway.receiver.IsOpen());
    platform::io::TcpSocket listener, caster;
    // Port 0 lets the system choose a free port; LocalPort tells which one it was.
    ASSERT_TRUE(listener.Listen("127.0.0.1", 0, 1));
    ASSERT_TRUE(link.NtripSocket.Connect("127.0.0.1", listener.LocalPort(), 30000));
    ASSERT_TRUE(kst::test::Readable(listener.Descriptor(), 30s));
    ASSERT_TRUE(listener.Accept(caster, "127.0.0.1"));
    // The bytes wait before the stream starts: its first reads are full.
    const std::string sent = Bytes(3 * 4096 + 1000);
    ASSERT_TRUE(caster.Send(sent.data(), sent.size()));
    {
        CNtripThread stream(link);
        link.GetNtripEvent(kNtripStart)->Set();
        EXPECT_TRUE(gateway.Take(sent.size()) == sent);
        // Three full reads, each told and each forwarded.
        EXPECT_EQ(Count(gateway.window, kNtripMsgOverflow), 3u);
        // Open but mute: told once the corrections are as old as the bar shows.
        EXPECT_TRUE(gateway.window.WaitFor(kNtripMsgError, 30s));
        // The code differs from kCasterClosed because the connection is still open: the caster
        // socket lives on in this test.
        EXPECT_EQ(link.NtripCounters[0].load(), kCasterSilent);
        EXPECT_EQ(NtripFailureText(link), "Le caster ne répond plus: aucune correction depuis 10 s");
        link.GetNtripEvent(kNtripStop)->Set();
        EXPECT_TRUE(link.GetNtripEvent(kNtripEnded)->Wait(30s));
    }
    link.NtripPort.Close();
}

// The wait is 1000 ms doubled once per failure, with 30,000 as the limit: four failures give
// 16,000, and five would give 32,000 and are cut to 30,000. The last two cases are counts far
// beyond the width of a 32-bit shift, where the limit must hold all the same.
TEST(NtripStreamTest, TheWaitBeforeAskingACasterAgainDoublesUpToItsLimit) {
    const struct {
        std::uint32_t failed, wait;
    } cases[] = {{0, 1000}, {1, 2000}, {2, 4000}, {4, 16000}, {5, 30000}, {40, 30000}, {0xFFFFFFFFu, 30000}};
    for (const auto& c : cases)
        EXPECT_EQ(NtripRetryDelayMs(c.failed), c.wait) << c.failed << " failed";
}

// No stream runs here, so nothing takes the text or clears the event, and both can be looked at
// directly after each call.
TEST(NtripStreamTest, EverySixthPositionIsQueuedUnlessABaseStartHoldsTheLink) {
    CRecepThreadInfo link;
    link.CreateEvents(0x7FFF, true);
    platform::Event& send = *link.GetNtripEvent(kNtripSend);
    // No position yet: nothing to send, however many sentences came.
    link.m_nGGACount = 9;
    EXPECT_FALSE(QueuePositionForCaster(link));
    link.m_strLastGGA = kRoverGga;
    // Five is one short of the sixth position: nothing is queued and the event stays as it was.
    link.m_nGGACount = 5;
    EXPECT_FALSE(QueuePositionForCaster(link));
    EXPECT_FALSE(send.IsSet());
    link.m_nGGACount = 6;
    EXPECT_TRUE(QueuePositionForCaster(link));
    EXPECT_EQ(link.m_nGGACount, 0);
    EXPECT_EQ(link.NtripTexts[1], kRoverGga);
    EXPECT_TRUE(send.IsSet());
    // Reset by hand, so that the last check can only see an event set by the call before it.
    send.Reset();
    link.CurrentAction = 152;
    link.m_nGGACount = 6;
    // The result is still true although the event is not set. It tells that a sixth position was
    // taken up, not that the worker was woken to send it.
    EXPECT_TRUE(QueuePositionForCaster(link));
    EXPECT_FALSE(send.IsSet());
}

// Three facts decide the verdict: whether the name failed to resolve, the error of the connection,
// and whether the machine has a network. Without a network the answer is kNoNetwork, even for a
// refused connection; ENETUNREACH gives the same although a network is reported.
TEST(NtripClientTest, ACasterThatIsDownIsToldApartFromAMachineWithoutNetwork) {
    using R = CasterReach;
    struct Case {
        bool unresolved;
        int error;
        bool network;
        R expected;
    };
    for (const Case& c : {Case{false, ECONNREFUSED, true, R::kDown}, Case{false, ETIMEDOUT, true, R::kDown},
                          Case{false, EHOSTUNREACH, true, R::kDown}, Case{true, 0, true, R::kUnknownHost},
                          Case{true, 0, false, R::kNoNetwork}, Case{false, ENETUNREACH, true, R::kNoNetwork},
                          Case{false, ECONNREFUSED, false, R::kNoNetwork}})
        EXPECT_EQ(JudgeCasterFailure(c.unresolved, c.error, c.network), c.expected) << c.error;
    EXPECT_EQ(CasterUnreachableText(R::kNoNetwork, "caster.example", 2101, ENETUNREACH),
              "Votre tablette n'est pas connectée à Internet, la liaison avec le caster ne pourra pas se "
              "faire.\nEtablissez Internet sur la tablette");
    // Nobody listens on the port of this machine: the caster is down.
    const std::uint16_t nobody = kst::test::FreeLocalPort();
    int error = 0;
    EXPECT_EQ(ReachCaster("127.0.0.1", nobody, error), R::kDown);
    EXPECT_EQ(error, ECONNREFUSED);
    EXPECT_EQ(
        CasterUnreachableText(R::kDown, "127.0.0.1", nobody, error)
            .rfind("Le caster 127.0.0.1:" + std::to_string(nobody) + " ne répond pas (connexion refusée)", 0),
        0u);
    platform::io::TcpSocket listener;
    ASSERT_TRUE(listener.Listen("127.0.0.1", 0, 1));
    // The connection is never accepted by the test. The system completes it from the listener's
    // queue, which is enough for the caster to count as reached.
    EXPECT_EQ(ReachCaster("127.0.0.1", listener.LocalPort(), error), R::kReached);
}

TEST(NtripEncodingTest, CasterDayCodesAreCapitalsOfTheDay) {
    // The first letter of each code follows the day of the month alone, the
    // second the day of the week alone.
    std::map<int, std::string> byDay;
    std::map<int, std::string> byWeekDay;
    for (int day = 1; day <= 31; ++day)
        for (int week = 0; week < 7; ++week) {
            std::string a, b;
            MakeCasterDayCodes(day, week, a, b);
            ASSERT_EQ(a.size(), 2u);
            ASSERT_EQ(b.size(), 2u);
            for (char ch : a + b)
                ASSERT_TRUE(ch >= 'A' && ch <= 'Z') << day << " " << week;
            const std::string fromDay = {a[0], b[0]}, fromWeek = {a[1], b[1]};
            // emplace keeps the first pair stored for this day and gives it back for the six other
            // week days, so each later pair is compared with the first one. The line below does
            // the same for the week day over all 31 days.
            EXPECT_EQ(byDay.emplace(day, fromDay).first->second, fromDay) << day;
            EXPECT_EQ(byWeekDay.emplace(week, fromWeek).first->second, fromWeek) << week;
        }
    // Codes that never changed would pass the loops above; these two lines rule that out.
    EXPECT_NE(byDay[1], byDay[2]);
    EXPECT_NE(byWeekDay[0], byWeekDay[1]);
}

// The CHC library's correction commands: each block the library is given
// comes back as commands of at most 100 bytes, each byte turned by 0x5A, so
// that what reaches the receiver shows it went through the library.
class DiffDataLibrary : public kst::test::RecordingChcLibrary {
public:
    // Called from the stream's thread while the test reads the fields from its own, hence the
    // lock. It keeps one handle per block, so the size of handles is the number of blocks. A block
    // of 250 bytes becomes commands of 100, 100 and 50.
    int CHCGetCmdSendDiffDataToOEM(std::uint64_t handle, const char* bytes, std::size_t count,
                                   std::vector<CHC_tagCMD>& commands) override {
        std::lock_guard lock(m_lock);
        handles.push_back(handle);
        for (std::size_t at = 0; at < count; at += 100) {
            CHC_tagCMD command;
            for (std::size_t i = at; i < std::min(count, at + 100); ++i)
                command.bytes += static_cast<char>(bytes[i] ^ 0x5A);
            commands.push_back(std::move(command));
        }
        return 0;
    }
    // Counts the lists given back. The test compares this with the number of blocks to see that no
    // list is kept.
    void CHCReleaseLPCMD(std::vector<CHC_tagCMD>& commands) override {
        std::lock_guard lock(m_lock);
        ++released;
        commands.clear();
    }
    std::mutex m_lock;
    std::vector<std::uint64_t> handles;
    int released = 0;
};

TEST(NtripStreamTest, ChcReceiversGetTheirCorrectionsAsTheLibrarysCommands) {
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    auto owned = std::make_unique<DiffDataLibrary>();
    // Ownership goes to SetChcLibrary on the next line; this pointer is for looking inside and is
    // good only until the former library is put back at the end of the test.
    DiffDataLibrary* library = owned.get();
    auto previous = SetChcLibrary(std::move(owned));
    CRecepThreadInfo link;
    GatewayReceiver gateway(link, links::kProtocolGpsChc);
    ASSERT_TRUE(gateway.opened && gateway.receiver.IsOpen());
    // A number of its own, to be found again among the handles the library was called with.
    link.ChcHandle = 7;
    platform::io::TcpSocket listener, caster;
    ASSERT_TRUE(listener.Listen("127.0.0.1", 0, 1));
    ASSERT_TRUE(link.NtripSocket.Connect("127.0.0.1", listener.LocalPort(), 30000));
    ASSERT_TRUE(kst::test::Readable(listener.Descriptor(), 30s));
    ASSERT_TRUE(listener.Accept(caster, "127.0.0.1"));
    const std::string sent = Bytes(300);
    {
        CNtripThread stream(link);
        link.GetNtripEvent(kNtripStart)->Set();
        ASSERT_TRUE(caster.Send(sent.data(), sent.size()));
        std::string got = gateway.Take(sent.size());
        ASSERT_EQ(got.size(), sent.size());
        // Xor with the same value twice gives the byte back. Bytes that had gone round the library
        // would come out wrong here.
        for (char& c : got)
            c = static_cast<char>(c ^ 0x5A);
        EXPECT_TRUE(got == sent) << "the commands do not carry the caster's bytes in order";
        link.GetNtripEvent(kNtripStop)->Set();
        EXPECT_TRUE(link.GetNtripEvent(kNtripEnded)->Wait(30s));
    }
    {
        std::lock_guard lock(library->m_lock);
        ASSERT_FALSE(library->handles.empty());
        EXPECT_EQ(library->handles.front(), 7u);
        // One release for each conversion.
        EXPECT_EQ(library->released, static_cast<int>(library->handles.size()));
    }
    EXPECT_EQ(Count(gateway.window, kNtripMsgError), 0u);
    link.NtripPort.Close();
    SetChcLibrary(std::move(previous));
}

// For conditions that have no event to wait on: looks every 10 ms for up to 30 s. The pause is in
// the loop's step, so the first look comes at once and a true result returns without delay.
bool Eventually(const std::function<bool()>& done) {
    for (const auto deadline = std::chrono::steady_clock::now() + 30s;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(10ms))
        if (done()) return true;
    return false;
}

TEST(NtripStreamTest, CorrectionsHeldDuringAReplyWaitAreCountedAndNoSecretIsTraced) {
    if (::access(kStr2str, X_OK) != 0) GTEST_SKIP() << "str2str (Debian package rtklib) is missing";
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    PipedCaster caster;
    ASSERT_TRUE(caster.Running());
    CRecepThreadInfo link;
    GatewayReceiver gateway(link);
    ASSERT_TRUE(gateway.opened && gateway.receiver.IsOpen());
    // On before the connection is opened, so that the request with its account falls within the
    // trace that is searched at the end.
    SetLinkTrace(true);
    std::string error;
    ASSERT_TRUE(OpenCasterConnection(link.NtripSocket, "127.0.0.1", caster.Port(),
                                     BuildMountPointRequest("MOUNT1", "user", "secret", ""), error))
        << error;
    {
        CNtripThread stream(link);
        // Set before the start event, so that even the first read of the stream finds the link
        // waiting for a reply.
        link.WaitingReply = 1;
        link.GetNtripEvent(kNtripStart)->Set();
        ASSERT_TRUE(caster.Write(Bytes(500)));
        // All 500 must be counted before the wait is lifted, or those still on their way would be
        // forwarded. The caster may deliver them in several reads that add up.
        EXPECT_TRUE(Eventually([&] { return link.NtripHeldBytes == 500; }));
        link.WaitingReply = 0;
        const std::string after = Bytes(10);
        ASSERT_TRUE(caster.Write(after));
        // Take gives everything the receiver ever got. Equality with these 10 bytes therefore also
        // shows that the 500 held ones were dropped and not sent late.
        EXPECT_TRUE(gateway.Take(after.size()) == after);
        const std::string told = "500 octets de corrections non transmis pendant l'attente d'une réponse";
        EXPECT_TRUE(Eventually([&] {
            for (const std::string& r : host.Reports())
                if (r.find(told) != std::string::npos) return true;
            return false;
        }));
        // The count starts again at 0 once it has been reported.
        EXPECT_EQ(link.NtripHeldBytes, 0u);
        link.GetNtripEvent(kNtripStop)->Set();
        EXPECT_TRUE(link.GetNtripEvent(kNtripEnded)->Wait(30s));
    }
    SetLinkTrace(false);
    // The account must appear neither in clear nor as the Base64 of "user:secret" that the request
    // carries.
    for (const std::string& r : host.Reports()) {
        EXPECT_EQ(r.find("secret"), std::string::npos) << r;
        EXPECT_EQ(r.find("dXNlcjpzZWNyZXQ="), std::string::npos) << r;
    }
    link.NtripPort.Close();
}

TEST(NtripEncodingTest, TheGprsRecordTakesShortAndLongCasterAccounts) {
    using G = CHiTargetGPRSParameters;
    char encoded[16];
    // An empty password keeps the colon: "user:" is 5 bytes, which makes 8 characters of Base64.
    EXPECT_EQ(EncodeNtripCredentials(encoded, sizeof encoded, "user", ""), 8u);
    EXPECT_STREQ(encoded, "dXNlcjo=");

    // The limit is 28 characters of Base64. 21 bytes give exactly 28 and stay in the short form of
    // 160; 22 give 32 and need the long form of 190.
    const struct {
        std::size_t bytes; // of "user:password", whose Base64 is 4/3 as long
        std::size_t length;
    } cases[] = {{9, 160}, {21, 160}, {22, 190}, {60, 190}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        G record;
        // A record that held a long account before.
        record.bytes.fill(0x77);
        const std::string text(c.bytes, 'k');
        const std::string code = Base64Encode(text);
        EXPECT_EQ(SetGprsCredentialField(record, text), c.length);
        if (c.length == 160) {
            EXPECT_EQ(record.Text(G::kVrsPassword, 30), code);
            EXPECT_EQ(record.Byte(G::kVrsPassword + code.size()), 0);
            // The short form must clear the mark and the extension as well, or the rest of an
            // earlier long account would still count.
            EXPECT_EQ(record.Byte(G::kLongFormMark), 0);
            EXPECT_EQ(record.Text(G::kExtension, 30), "");
        } else {
            // The long form splits the code: the first 28 characters and a zero in the password
            // field, the rest in the extension. 22 bytes leave 4 characters for it. 60 bytes give
            // 80 characters and leave 52, of which the first 30 are compared.
            EXPECT_EQ(record.Text(G::kVrsPassword, 30), code.substr(0, 28));
            EXPECT_EQ(record.Byte(G::kVrsPassword + 28), 0);
            EXPECT_EQ(record.Byte(G::kLongFormMark), 0xAA);
            EXPECT_EQ(record.Text(G::kExtension, 30), code.substr(28, 30));
        }
        // Nothing beyond the fields is touched.
        EXPECT_EQ(record.Byte(G::kVrsPassword - 1), 0x77);
        EXPECT_EQ(record.Byte(G::kVrsSource), 0x77);
    }
}

} // namespace
