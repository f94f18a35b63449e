// The link record without a line: message cutting, GeoCOM replies and the
// Bluetooth transport's own checks.
#include "instruments/CRecepThreadInfo.h"
#include "instruments/StatusMessages.h"
#include "platform/io/Bluetooth.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// No line is opened here: Add hands bytes to the port as if they had just been read, and Take
// draws out what the link has made of them. The link is declared last, so it is destroyed first,
// while the window it posts to and the host still exist.
class LinkRecordTest : public ::testing::Test {
protected:
    // The events must exist before a test waits on them. The window handle and the two message ids
    // send the link's posts to the recording window, where a test can tell an overflow notice by
    // 0x406.
    LinkRecordTest() {
        link.CreateEvents(0x7FFF, false);
        link.hNotifyWnd = window.Handle();
        link.MsgIds[CRecepThreadInfo::kMsgOverflow] = 0x406;
        link.MsgIds[CRecepThreadInfo::kMsgReceived] = 0x402;
    }
    void Add(const std::string& bytes) {
        link.Port.AddReceived(&link, static_cast<int>(bytes.size()), bytes.data());
    }
    // Passing true empties the received text as it is read, so a Take returns only what was
    // completed since the one before.
    std::string Take() {
        std::string text;
        link.GetRecepText(text, true);
        return text;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    CRecepThreadInfo link;
};

TEST_F(LinkRecordTest, MessagesAreCutAtTheirEndCharacter) {
    // The leading CR LF ends no message and is dropped. M1 and M2 are complete, and the LF after
    // M2's CR stays with it; M3 has no end character yet and is completed below as M3x.
    Add("\r\nM1\rM2\r\nM3");
    // Both complete messages together, the partial one waits.
    EXPECT_EQ(Take(), "M1\rM2\r\n");
    EXPECT_TRUE(link.hReceivedEvent->Wait(0ms));
    Add("x");
    EXPECT_EQ(Take(), "");
    Add("\r");
    EXPECT_EQ(Take(), "M3x\r");
    // An ETX, EOT or ACK ends a message too, and a reply awaited sets the
    // reply event instead.
    link.WaitingReply = 1;
    Add("ok\x06");
    EXPECT_EQ(Take(), "ok\x06");
    EXPECT_TRUE(link.hReplyEvent->Wait(0ms));
    link.WaitingReply = 0;
    // An end character above 127 ends messages like any other.
    link.CMDEofChar = 200;
    // The literal is split because B is a hex digit and would be read as part of the escape. 200
    // is 0xC8, which is negative in a signed char, so the comparison has to be made on unsigned
    // values.
    Add("A\xC8"
        "B");
    EXPECT_EQ(Take(), "A\xC8");
    // In raw mode nothing waits for an end character: the B left from before comes out together
    // with the new bytes, leading CR LF included.
    link.Port.bRaw = 1;
    Add("\r\nraw");
    EXPECT_EQ(Take(), "B\r\nraw");
}

TEST_F(LinkRecordTest, AFifthUnreadMessageKeepsOnlyTheNewest) {
    // Four unread messages fit and post nothing. The fifth drops all four, so M5 alone is left to
    // read.
    for (int i = 1; i <= 4; ++i)
        Add("M" + std::to_string(i) + "\r");
    EXPECT_TRUE(window.Posts().empty());
    EXPECT_EQ(link.RecepText, "M1\rM2\rM3\rM4\r");
    Add("M5\r");
    EXPECT_EQ(Take(), "M5\r");
}

TEST_F(LinkRecordTest, AFloodIsToldOnceWithTheMessagesItDropped) {
    // Two floods: the first drops two texts of four messages, the second
    // one. Each is told once, when the reader has caught up, never while it
    // runs, with the whole messages it dropped.
    link.Port.PortName = "COM3";
    // M1 to M4 fill the text, N5 drops them, N6 to N8 fill it again and N9 drops N5 to N8. Eight
    // messages are lost and N9 remains.
    for (int i = 1; i <= 4; ++i)
        Add("M" + std::to_string(i) + "\r");
    for (int i = 5; i <= 9; ++i)
        Add("N" + std::to_string(i) + "\r");
    EXPECT_EQ(Take(), "N9\r");
    EXPECT_TRUE(window.Posts().empty());
    // Reading N9 posted nothing by itself; the notice comes with the next message to arrive after
    // the text was emptied.
    Add("A\r");
    ASSERT_TRUE(window.WaitFor(0x406, 30s));
    EXPECT_EQ(Take(), "A\r");
    for (int i = 1; i <= 5; ++i)
        Add("B" + std::to_string(i) + "\r");
    Take();
    Add("C\r");
    Add("D\r");
    ASSERT_TRUE(kst::test::PumpUntil(
        [&] {
            int n = 0;
            for (const auto& p : window.Posts())
                n += p.message == 0x406;
            return n == 2;
        },
        30s));
    std::vector<std::uintptr_t> told;
    for (const auto& p : window.Posts())
        if (p.message == 0x406) told.push_back(p.wParam);
    // The notice carries the number of messages lost in its flood, eight for the first and four
    // for the second, while LostMessages keeps the running total of 12.
    EXPECT_EQ(told, (std::vector<std::uintptr_t>{4 + 4, 4}));
    EXPECT_EQ(link.LostMessages(), 12u);
}

TEST_F(LinkRecordTest, ABurstNeverLosesACompleteMessage) {
    std::string burst;
    // Starting at 1000 keeps the number at four digits, so each message is 4 + 95 + 1 = 100 bytes
    // and the burst 10000. They arrive in one call, and none counts as an overflow although there
    // are far more than four.
    for (int i = 0; i < 100; ++i)
        burst += std::to_string(1000 + i) + std::string(95, 'y') + "\r";
    // More than the reception buffer in one hand: the complete messages leave
    // before the buffer starts again.
    Add(burst + "tail");
    EXPECT_EQ(Take(), burst);
    EXPECT_TRUE(window.Posts().empty());
    Add("\r");
    EXPECT_EQ(Take(), "tail\r");
}

TEST_F(LinkRecordTest, GeoComReturnCodes) {
    link.MeasureReady = 1;
    EXPECT_EQ(link.CheckGeoComReply("%R1P,0,0:0"), 1);
    EXPECT_TRUE(host.Statuses().empty());
    // A refusing code returns 0 and clears MeasureReady, which was set to 1 above so that the
    // change shows. 1284 only informs and lets the reply pass, 11 passes without a word, and so
    // does text that is no such reply.
    EXPECT_EQ(link.CheckGeoComReply("%R1P,0,0:517"), 0);
    EXPECT_EQ(link.MeasureReady, 0u);
    ASSERT_EQ(host.Statuses().size(), 1u);
    EXPECT_EQ(host.Statuses()[0], "popup: Aucune cible détectée.");
    EXPECT_EQ(link.CheckGeoComReply("%R1P,0,0:1284"), 1);
    ASSERT_EQ(host.Statuses().size(), 2u);
    EXPECT_EQ(host.Statuses()[1], "bar: Info : la précision ne peut pas être garantie");
    EXPECT_EQ(host.beeps, 2);
    EXPECT_EQ(link.CheckGeoComReply("%R1P,0,0:11"), 1);
    EXPECT_EQ(link.CheckGeoComReply("OK"), 1);
    EXPECT_EQ(host.Statuses().size(), 2u);
    EXPECT_EQ(CRecepThreadInfo::GetGeoComReturnCode("%R1P,0,0:3087,1"), 3087);
    EXPECT_EQ(CRecepThreadInfo::GetGeoComReturnCode("%R1P,0,0"), -1);
}

TEST_F(LinkRecordTest, UnknownLocalVariablesSendNothing) {
    ASSERT_TRUE(link.ReadLocalVariable("Radio;CANAL;Canal;*3.0;12;1"));
    EXPECT_EQ(link.SendCommand("CH$LVR$CANAL$"), 1u);
    {
        std::lock_guard lock(link.SendLock);
        EXPECT_EQ(link.PendingSendText, "CH12");
        link.PendingSendText.clear();
    }
    // The first command may have set this event. It is reset so that the check below speaks of the
    // refused command alone.
    link.hSendTextEvent->Reset();
    EXPECT_EQ(link.SendCommand("CH$LVR$MODE$"), 0u);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0], "Variable MODE non trouvée");
    EXPECT_FALSE(link.hSendTextEvent->IsSet());
    // A script is a bare file of the driver folder.
    EXPECT_EQ(link.SendCommand("SCRIPT ../../etc/passwd"), 0u);
    EXPECT_EQ(host.Messages()[1], "Le fichier ../../etc/passwd n'est pas présent sur le disque");
}

// The voice is a program found along PATH: a stand-in first on the path
// writes down what it was given to say, so the test sees the very text.
TEST(SpeechTest, SpeaksOnlyWhenTheOptionIsOn) {
    struct SpeakingHost : kst::test::RecordingLinkHost {
        bool IsSpeechOn() const override { return on; }
        bool on = false;
    } host;
    kst::test::TempDir dir;
    const std::filesystem::path spoken = dir.Path() / "spoken.txt";
    const std::filesystem::path voice = dir.Path() / "espeak-ng";
    // The script writes each argument followed by a bar into a side file and renames it, so
    // spoken.txt appears only once it is whole. The exec keeps the process alive under the same
    // id, which gives IsSpeaking something to see and StopSpeech something to end.
    std::ofstream(voice) << "#!/bin/sh\nprintf '%s|' \"$@\" > '" << spoken.string() << ".part'\nmv '"
                         << spoken.string() << ".part' '" << spoken.string() << "'\nexec sleep 30\n";
    std::filesystem::permissions(voice, std::filesystem::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "/usr/bin:/bin";
    setenv("PATH", (dir.Path().string() + ":" + savedPath).c_str(), 1);
    // The destructor puts PATH back even when an ASSERT leaves the test early.
    struct RestorePath {
        std::string path;
        ~RestorePath() { setenv("PATH", path.c_str(), 1); }
    } restore{savedPath};
    const auto said = [&] {
        std::ifstream in(spoken);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    TextToSpeech("Batterie faible");
    EXPECT_FALSE(IsSpeaking());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(std::filesystem::exists(spoken)) << "spoken with the option off";

    host.on = true;
    ASSERT_TRUE(IsSpeechVoiceAvailable());
    TextToSpeech("Batterie faible");
    ASSERT_TRUE(
        kst::test::PumpUntil([&] { return std::filesystem::exists(spoken); }, std::chrono::seconds(30)))
        << "nothing was spoken with the option on";
    EXPECT_EQ(said(), "-v|fr|--|Batterie faible|");
    EXPECT_TRUE(IsSpeaking()) << "the voice still speaks";
    StopSpeech();
    EXPECT_FALSE(IsSpeaking());
}

TEST(BluetoothTest, TheTransportChecksItsArguments) {
    EXPECT_THROW(
        {
            try {
                platform::io::BluetoothSocket::Create("00:11:22:33:44:55", 0);
            } catch (const platform::io::BluetoothException& e) {
                EXPECT_STREQ(e.what(), "Le canal bluetooth doit être une valeur positive");
                // Thrown again so that EXPECT_THROW still sees it after the text was checked.
                throw;
            }
        },
        platform::io::BluetoothException);
    auto tooLong = platform::io::BluetoothSocket::Create(std::string(40, 'A'), 1);
    try {
        tooLong->Connect();
        ADD_FAILURE() << "a 40-character address connected";
    } catch (const platform::io::BluetoothException& e) {
        EXPECT_STREQ(e.what(), "La taille de l'adresse est invalide");
    }
    // 39 characters pass the length check and fail as an address.
    auto longest =
        platform::io::BluetoothSocket::Create("Appareil (00:11:22:33:44:5" + std::string(12, 'Z') + ")", 1);
    // The text is 26 characters, twelve letters Z and the closing parenthesis, 39 in all.
    try {
        longest->Connect();
        ADD_FAILURE() << "a malformed address connected";
    } catch (const platform::io::BluetoothException& e) {
        // rfind from position 0 tests the prefix only, as what follows depends on the failure.
        EXPECT_EQ(std::string(e.what()).rfind("Impossible de se connecter: ", 0), 0u);
    }
    EXPECT_THROW(platform::io::FindSerialPortChannel(std::string(40, 'A')), platform::io::BluetoothException);
    EXPECT_EQ(platform::io::BluetoothAddressOf("Station (00:11:22:33:44:55)"), "00:11:22:33:44:55");
}

TEST(BluetoothTest, InquiryWithoutAnAdapterFindsNothing) {
    if (platform::io::HasBluetoothAdapter()) GTEST_SKIP() << "this machine has a Bluetooth adapter";
    EXPECT_TRUE(platform::io::InquireBluetoothDevices().empty());
    EXPECT_EQ(platform::io::FindSerialPortChannel("00:11:22:33:44:55"), -1);
}

TEST(BluetoothTest, ConnectionToARealDevice) {
    // The connection needs a radio and a paired instrument, which a test
    // machine has only where KESTRANE_BT_DEVICE names one.
    const char* device = std::getenv("KESTRANE_BT_DEVICE");
    if (!platform::io::HasBluetoothAdapter() || !device)
        GTEST_SKIP() << "no Bluetooth adapter or no KESTRANE_BT_DEVICE: the connection test is skipped";
    const int channel = platform::io::FindSerialPortChannel(device);
    ASSERT_GT(channel, 0);
    auto socket = platform::io::BluetoothSocket::Create(device, channel);
    socket->Connect();
    EXPECT_GE(socket->GetHandle(), 0);
    socket->Close();
}

} // namespace
