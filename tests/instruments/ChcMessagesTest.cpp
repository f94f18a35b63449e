// The messages of a CHC receiver as its library reports them: what is
// printed, what reaches the document through the link's host, and which
// follow-up commands go out on the line.
#include "instruments/CRecepThreadInfo.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"
#include "tests/instruments/RecordingChcLibrary.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using kst::test::RecordingChcLibrary;
using Message = RecordingChcLibrary::Message;

// Hands out a copy of the states taken under the lock, so a test can walk through them without
// holding it while more states may still be added.
class StateHost : public kst::test::RecordingLinkHost {
public:
    void ReceiverState(const XReceiverState& state) override {
        std::lock_guard lock(m_mutex);
        states.push_back(state);
    }
    std::vector<XReceiverState> States() {
        std::lock_guard lock(m_mutex);
        return states;
    }

private:
    std::mutex m_mutex;
    std::vector<XReceiverState> states;
};

// Puts nothing between the texts, so an expected passage of several lines is found even when the
// link reported it in more than one piece.
std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts)
        all += t;
    return all;
}

// Runs a link against a scripted receiver library. Each test fills in Message records, passes them
// to Receive and then checks the returned line, the host's records or the bytes that arrived at
// the far end of the line.
class ChcMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto fake = std::make_unique<RecordingChcLibrary>();
        // The raw pointer has to be taken before the move. From then on the installed library owns
        // the fake, and chc is valid only until TearDown puts the previous one back.
        chc = fake.get();
        previous = SetChcLibrary(std::move(fake));
        link.ChcHandle = 7;
    }
    void TearDown() override {
        // The port is closed while the fake is still installed; the next line takes the fake out,
        // after which chc must not be used.
        link.Port.Close();
        SetChcLibrary(std::move(previous));
    }
    // Hands the messages to the link as one received block.
    bool Receive(std::vector<Message> messages, std::string* lineOut = nullptr) {
        // The vector is the function's own copy, so its messages can be moved out while the test's
        // Message stays intact, to be altered and sent again.
        for (Message& m : messages)
            chc->script.push_back(std::move(m));
        // What the receiver said comes from the script; these bytes only stand for a received
        // block, which ParseChcData may replace with a sentence.
        std::string line = "\xAA\x55 block";
        const bool replaced = link.m_appareil.ParseChcData(line);
        if (lineOut) *lineOut = line;
        return replaced;
    }
    // The line of the link, with a receiver on its far side.
    std::unique_ptr<kst::test::InstrumentEmulator> OpenLine() {
        // EXPECT rather than ASSERT, because a fatal assertion returns void and would not compile
        // in a function that returns a value.
        EXPECT_TRUE(pty.Ready());
        // The setting maps the port name COM7 to the near end of the pseudo-terminal, so it must
        // be written before Open looks for the port.
        WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
        link.Port.PortName = "COM7";
        auto receiver = std::make_unique<kst::test::InstrumentEmulator>(pty.Far());
        EXPECT_TRUE(link.Port.Open(false, &link));
        // The caller owns the emulator and has to keep it for as long as it reads what was
        // received.
        return receiver;
    }

    // Members are destroyed in reverse order, so link goes first, then the pseudo-terminal and the
    // host, and the isolated folders last.
    kst::test::IsolatedUserFolders folders;
    StateHost host;
    kst::test::PtyPair pty;
    CRecepThreadInfo link;
    RecordingChcLibrary* chc = nullptr;
    std::unique_ptr<XChcLibrary> previous;
};

TEST_F(ChcMessagesTest, APositionSentenceReplacesTheLineAndSkipsTheNmeaList) {
    Message m;
    m.group = 1;
    // One bit announces the position sentence and the other the NMEA list. With both set the
    // sentence wins and the list is not even read from the library; with 0x800000 alone the line
    // is not replaced.
    m.items = 0x10000 | 0x800000;
    m.gga = "$GPGGA,120000.00,4851.0000,N,00221.0000,E,4,12,0.8,35.0,M,47.0,M,1.0,0000*5C\r\n";
    m.nmea = {{1, 1}};
    std::string line;
    EXPECT_TRUE(Receive({m}, &line));
    EXPECT_EQ(line, m.gga);
    EXPECT_FALSE(chc->Called("CHCGetNMEAOutputList"));
    EXPECT_TRUE(host.Messages().empty());

    // Without the position, the list is shown in one box.
    m.items = 0x800000;
    m.nmea = {{1, 1}, {4, 5}};
    EXPECT_FALSE(Receive({m}));
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0], "Type NMEA : 1 Fréquence NMEA : 1\nType NMEA : 4 Fréquence NMEA : 5\n");
}

TEST_F(ChcMessagesTest, TheOutputPortIsNamedByItsBit) {
    Message bt, odd;
    bt.group = odd.group = 1;
    bt.items = odd.items = 0x40000;
    bt.io.outputPort = 8;
    bt.io.flags[11] = 1; // GGA
    // 3 has two bits set, 1 and 2, so it matches no single port and the name is printed empty.
    odd.io.outputPort = 3;
    Receive({bt, odd});
    const std::string report = Joined(host.Reports());
    EXPECT_NE(report.find("\nCONFIGURATION GNSS\nSortie : BT\nAucun : Non\nCMR : Non\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find("GGA : Oui\n"), std::string::npos);
    EXPECT_NE(report.find("Sortie : \nAucun : Non\n"), std::string::npos);
    EXPECT_NE(report.find("ROT : Non\n"), std::string::npos);
}

TEST_F(ChcMessagesTest, TheBubbleAndTheDilutionsReachTheHost) {
    Message stale, good, refused, dops;
    stale.group = good.group = refused.group = dops.group = 1;
    stale.items = good.items = refused.items = 0x2000;
    // The three angles are in 3600ths of a degree, and the first two swap places: 7200 becomes
    // firstTilt 2.0, 3600 becomes secondTilt 1.0 and 10800 becomes thirdValue 3.0. The last number
    // is the status: 3 reports the bubble as not valid, 1 as valid.
    stale.bubble = {0, {3600, 7200, 10800}, 3};
    good.bubble = {0, {3600, 7200, 10800}, 1};
    refused.bubble = good.bubble;
    refused.bubbleResult = -1;
    dops.items = 0x400;
    // The library's order is not that of the state: the second value is the vertical dilution and
    // the third the horizontal one. The braced list lives until the end of this statement, long
    // enough for the copy.
    std::copy_n(std::begin({1.5, 2.5, 3.5, 4.5}), 4, dops.dops);
    Receive({stale, good, refused, dops});
    const auto states = host.States();
    // Four messages give three states: a bubble that the library refuses to read, here with -1,
    // sends nothing to the host.
    ASSERT_EQ(states.size(), 3u);
    EXPECT_TRUE(states[0].hasBubble);
    EXPECT_EQ(states[0].bubbleValid, 0);
    EXPECT_EQ(states[1].bubbleValid, 1);
    EXPECT_DOUBLE_EQ(states[1].firstTilt, 2.0);
    EXPECT_DOUBLE_EQ(states[1].secondTilt, 1.0);
    EXPECT_DOUBLE_EQ(states[1].thirdValue, 3.0);
    EXPECT_GT(states[1].tick, 0u);
    EXPECT_FALSE(states[2].hasBubble);
    ASSERT_TRUE(states[2].hasDops);
    EXPECT_FLOAT_EQ(states[2].pdop, 1.5f);
    EXPECT_FLOAT_EQ(states[2].hdop, 3.5f);
    EXPECT_FLOAT_EQ(states[2].vdop, 2.5f);
    EXPECT_FLOAT_EQ(states[2].tdop, 4.5f);
}

TEST_F(ChcMessagesTest, TheReceiverStartUpSendsWhatTheLibraryBuilt) {
    auto receiver = OpenLine();
    Message start;
    start.group = 2;
    start.items = 0x1000;
    start.query = {{"\xAA\x03"}};
    start.communicationType = {{"\xAA\x02"}};
    // No initialisation: no communication type and no "connected", but the
    // information query still goes.
    Receive({start});
    // Received keeps everything since the line was opened, so the counts waited for add up: 2
    // bytes, then 6 more to make 8, then 2 more to make 10.
    ASSERT_TRUE(receiver->WaitReceived(2, 30s));
    EXPECT_EQ(receiver->Received(), "\xAA\x03");
    EXPECT_FALSE(chc->Called("CHCGetCmdUpdateCommunicationType"));
    for (const std::string& s : host.Statuses())
        EXPECT_EQ(s.find("GPS CHC connecté"), std::string::npos);

    start.init = {{"\xAA\x01"}};
    Receive({start});
    ASSERT_TRUE(receiver->WaitReceived(8, 30s));
    // After the first query come the initialisation, the communication type and the query again,
    // in that order.
    EXPECT_EQ(receiver->Received(), "\xAA\x03\xAA\x01\xAA\x02\xAA\x03");
    EXPECT_NE(Joined(host.Statuses()).find("GPS CHC connecté"), std::string::npos);

    // A receiver with the tilt sensor that supports it starts its tilt output.
    Message info;
    info.group = 2;
    info.items = 0x800;
    info.info.gSensor = 2;
    info.info.serialNumber = "SN1";
    info.magneticSupport = 2;
    info.tilt = {{"\xAA\x07"}};
    Receive({info});
    ASSERT_TRUE(receiver->WaitReceived(10, 30s));
    EXPECT_EQ(receiver->Received().substr(8), "\xAA\x07");
    EXPECT_NE(
        Joined(host.Reports()).find("\nInformations sur l'antenne GNSS\nModèle : 0\nNuméro de série : SN1\n"),
        std::string::npos);
}

TEST_F(ChcMessagesTest, EveryPasswordPrintsMasked) {
    Message comm, radio;
    comm.group = 3;
    comm.items = 0x4 | 0x10;
    comm.wifi = {"site-ap", "wifipass", 2};
    comm.modem = {"*99#", "apnuser", "modempw", "internet"};
    radio.group = 4;
    radio.items = 0x80000;
    radio.cors = {"corsuser", "corspw1", "MOUNT"};
    Receive({comm, radio});
    // Each expected mask is as long as its password: eight stars for the Wi-Fi one, seven for the
    // modem and CORS ones.
    const std::string report = Joined(host.Reports());
    EXPECT_NE(
        report.find("SSID Wi-Fi : site-ap\nMot de passe Wi-Fi : ********\nType de mot de passe Wi-Fi : 2\n"),
        std::string::npos)
        << report;
    EXPECT_NE(
        report.find("APN : internet\nNuméro d'appel : *99#\nUtilisateur : apnuser\nMot de passe : *******\n"),
        std::string::npos);
    EXPECT_NE(report.find("Utilisateur CORS : corsuser\nMot de passe CORS : *******\nSource CORS : MOUNT\n"),
              std::string::npos);
    // Searches the whole report, so a password that also appears outside its masked line makes the
    // test fail.
    for (const char* secret : {"wifipass", "modempw", "corspw1"})
        EXPECT_EQ(report.find(secret), std::string::npos) << secret;
}

// Uses no fixture, so it gets the library installed by default; this relies on TearDown having put
// that one back after the tests before it.
TEST(ChcStandIn, RefusesEveryItemReader) {
    XChcLibrary& standIn = GetChcLibrary();
    ChcEBubbleInfo bubble;
    std::vector<CHC_tagCMD> commands;
    // A value other than zero shows that a refused read leaves the caller's variable as it was.
    std::int32_t value = 5;
    EXPECT_NE(standIn.CHCGetEBubbleInfo(0, bubble), 0);
    EXPECT_NE(standIn.CHCGetCmdInitReceiver(0, commands), 0);
    EXPECT_TRUE(commands.empty());
    EXPECT_NE(standIn.CHCGetBattteyLife(0, value), 0);
    EXPECT_EQ(value, 5);
}

} // namespace
