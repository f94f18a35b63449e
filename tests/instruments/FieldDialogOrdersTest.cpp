// What the field dialogs of a total station send and read: the horizontal
// angle, the search window, the Bluetooth scan, the remote control's
// rotations, the electronic level and the GEOTRONICS labels, against
// instrument emulators on pseudo-terminal pairs, and their readers alone.
#include "compute/CStationVavo.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/InstrumentDialogs.h"
#include "instruments/LevelReadout.h"
#include "instruments/XLinkView.h"
#include "settings/InstrumentSections.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsStore.h"
#include "tests/common/FakeLinkView.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using kst::test::Answers;
using kst::test::InstrumentEmulator;

constexpr std::uint32_t kAllEvents = 0x7FFF;

using FakeView = kst::test::StationLinkView;

using NoTarget = kst::test::NoReceptionTarget;

// Runs a real link and its driver thread against an emulated instrument at the other end of a
// pseudo-terminal pair. A test picks the instrument family through FormatFichier and FluxProtocol,
// puts the replies in answers, calls the driver from the test's own thread and reads what reached
// the far end with Sent.
class FieldDialogOrdersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
        // Maps the name COM7 to the near end of the pair. It has to be stored before Port.Open,
        // which is given only the port name.
        WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
        link.CreateEvents(kAllEvents, false);
        link.Port.PortName = "COM7";
        link.pCadView = &view;
        link.pReceptionTarget = &target;
        // The callback looks at answers on each request, so a test can change the replies with
        // answers.Set while the link stays open.
        instrument = std::make_unique<InstrumentEmulator>(
            pty.Far(), [this](const std::string& in) { return answers(in); });
        ASSERT_TRUE(instrument->IsOpen());
        ASSERT_TRUE(link.Port.Open(false, &link));
        link.m_bRunning = true;
        driver = std::thread([this] { link.RunDriver(); });
        // RunDriver publishes pAppareil from its own thread, so the fixture polls for it. The
        // limit of 30 s turns a driver that never starts into a failed test instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!link.pAppareil.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(link.pAppareil.load());
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp failed, possibly before the thread was
        // started; joining it then would throw.
        if (driver.joinable()) {
            // The stop event must come before the join, or the join would wait for a loop nobody
            // ended. The transport is closed after that, when the driver thread can no longer be
            // using it.
            link.hStopEvent->Set();
            driver.join();
            link.m_bRunning = false;
        }
        link.CloseTransport();
        link.pCadView = nullptr;
        link.pReceptionTarget = nullptr;
        // The handlers a test installs capture its local variables by reference, and those are
        // gone by now. Clearing them keeps a later test from calling into them.
        SetInstrumentDialogs({});
    }
    CAppareil& Driver() { return link.m_appareil; }
    // Returns only the bytes that arrived since the previous call, after 50 ms for those still on
    // their way. Calling it moves the mark, so a test can also call it and drop the result to
    // start from a clean point.
    std::string Sent() {
        std::this_thread::sleep_for(50ms);
        const std::string all = instrument->Received();
        std::string fresh = all.substr(std::min(m_seen, all.size()));
        m_seen = all.size();
        return fresh;
    }
    bool HasMessage(const std::string& text) const {
        const auto all = host.Messages();
        return std::find(all.begin(), all.end(), text) != all.end();
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::PtyPair pty;
    // Members are destroyed in reverse order: the emulator goes before the answers its callback
    // reads, and the link before the view and the target it points to. Keep that order when adding
    // members.
    Answers answers;
    std::unique_ptr<InstrumentEmulator> instrument;
    FakeView view;
    NoTarget target;
    CRecepThreadInfo link;
    std::thread driver;
    std::size_t m_seen = 0;
};

TEST_F(FieldDialogOrdersTest, TheAngleTypedIsSetOnTheInstrument) {
    double typed = 100.0;
    bool confirmed = true;
    XInstrumentDialogs dialogs;
    // Stands in for the operator: it writes the typed angle and returns whether it was confirmed.
    // The check inside shows that action 57 is current while the dialog is open; it must be back
    // to 0 afterwards.
    dialogs.setAzimut = [&](CAppareil&, double& grads) {
        EXPECT_EQ(link.CurrentAction, 57);
        grads = typed;
        return confirmed;
    };
    SetInstrumentDialogs(dialogs);
    link.FormatFichier = 2;
    ASSERT_TRUE(Driver().RunAction(57));
    // 100 grads are a quarter turn, sent here in radians: 100 * pi / 200 = 1.57079633.
    EXPECT_EQ(Sent(), "%R1Q,2113:1.57079633\r\n");
    EXPECT_EQ(link.CurrentAction, 0);

    typed = 123.4567;
    link.FormatFichier = 3;
    link.FluxProtocol = 0;
    Driver().SetAzimut();
    const std::string topcon = Sent();
    // The angle goes out in thousandths of a grad on seven digits: 123.4567 rounds to 123.457,
    // hence 0123457. Only the start and the end are compared, as the check characters stand
    // between them.
    EXPECT_EQ(topcon.rfind("ZB1+0123457g", 0), 0u) << topcon;
    EXPECT_EQ(topcon.substr(topcon.size() - 3), "\x03\r\n") << topcon;

    // Cancelled, or a family without the order: nothing.
    confirmed = false;
    Driver().SetAzimut();
    confirmed = true;
    link.FormatFichier = 10;
    Driver().SetAzimut();
    // One read covers both calls above, the cancelled one and the one for family 10.
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(link.CurrentAction, 0);
}

TEST(SetAzimutCommand, ByFamily) {
    struct Case {
        // The expected texts are templates, not yet the bytes on the line: 0xDH, 0xAH, 0x3H and
        // 0x4H stand for those byte values, and #BCC# and #GMAX# are filled in on sending. In the
        // turn fractions, 500 grads come back to 100 and 100 / 400 = 0.25, while -100 becomes 300
        // and gives 0.75. A family without the order yields an empty string.
        std::uint16_t family, protocol;
        double grads;
        const char* command;
    } cases[] = {
        {2, 0, 100.0, "%R1Q,2113#GMAX#:1.570796330xDH0xAH"},
        {0, 3, 12.34567, "WG,103=12.34570x4H"},
        {7, 0, 123.4567, "0x1HCT0x2H!HAN12345670x3H#BCC#0x4H0xAH0xDH"},
        // A socket TOPCON takes fractions of a turn of an angle in [0, 400).
        {3, 16, 500.0, "@IHANG,0.25000,#BCC#\r"},
        {3, 9, -100.0, "@IHANG,0.75000,#BCC#\r"},
        {3, 0, 123.4567, "ZB1+0123457g#BCC#0x3H0xDH0xAH"},
        {1, 0, 100.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(CAppareil::SetAzimutCommand(c.family, c.protocol, c.grads), c.command);
    }
}

TEST(SearchWindow, BoundsStayWithinATurn) {
    struct Case {
        // The window reaches half its width and half its height to either side of h and centre.
        // With h 390 and width 100, left is 340 and right is 440 - 400 = 40, so left may be
        // greater than right. The vertical bounds wrap too: 10 - 15 = -5 becomes 395.
        int h, width, height, centre, left, right, top, bottom;
    } cases[] = {
        {390, 100, 100, 100, 340, 40, 50, 150},
        {20, 100, 100, 100, 370, 70, 50, 150},
        // 400 stays 400; a far negative value comes round more than once.
        {350, 100, 100, 100, 300, 400, 50, 150},
        {-790, 20, 30, 10, 0, 20, 395, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        const CAppareil::XSearchWindow w = CAppareil::SearchWindow(c.h, c.width, c.height, c.centre);
        EXPECT_EQ(w.left, c.left);
        EXPECT_EQ(w.right, c.right);
        EXPECT_EQ(w.top, c.top);
        EXPECT_EQ(w.bottom, c.bottom);
    }
}

TEST_F(FieldDialogOrdersTest, TheSearchWindowAroundTheLastTarget) {
    link.FormatFichier = 0;
    link.FluxProtocol = 4;
    link.ErrorPending = 0;
    // Without a station nothing is sent.
    ASSERT_TRUE(Driver().RunAction(172));
    EXPECT_EQ(Sent(), "");

    CStationVavo station;
    station.m_dV0 = 80;
    // The view keeps a bare pointer to this local, so it is reset at the end of the test, before
    // TearDown stops the driver thread.
    view.station = &station;
    // Due east at 100 m: bearing 100, less V0 80. Level: the centre stays 100.
    link.LastPosition[0] = 100;
    link.LastPosition[1] = 0;
    link.LastPosition[2] = 0;
    Driver().SendSearchWindow();
    // The bearing less V0 is 20, and a window 100 wide around it runs from -30, that is 370, to
    // 70. Two orders go out, each closed by its own 0x04.
    EXPECT_EQ(Sent(), "PV,15=L370R70T50B150\x04PV,13=#1\x04");
    EXPECT_EQ(link.ErrorPending, 0u);

    // 101.6 m above at 100 m: 50.5 grads up, the window's centre at 50.
    link.LastPosition[2] = 101.6;
    link.FluxProtocol = 5;
    Driver().SendSearchWindow();
    // The centre at 50 puts the top at 0 and the bottom at 100. Protocol 5 sends the second order
    // without a value and leaves ErrorPending at 1, where protocol 4 left it at 0.
    EXPECT_EQ(Sent(), "PV,15=L370R70T0B100\x04PV,13\x04");
    EXPECT_EQ(link.ErrorPending, 1u);
    EXPECT_EQ(link.CurrentAction, 0);
    view.station = nullptr;
}

TEST(BluetoothScan, ReplyLinesAndTheChoice) {
    // An entry ends at a star and needs seven comma-separated items; the fifth and sixth make the
    // line, so 0 and dev1 give "0 : dev1". Text after the last star is dropped, even with enough
    // items.
    const std::string reply = "$PASHR,BTH,SCN,2,0,dev1,00:11:22:33:44:55*3A\r\n"
                              ",1, a , b, c ,*12" // five items: no line
                              "$PASHR,BTH,SCN,x,y,dev2, AA:BB *77 trailing,no,star,a,b,c,d";
    EXPECT_EQ(CAppareil::ReadBluetoothScan(reply), (std::vector<std::string>{"0 : dev1", "y : dev2"}));
    EXPECT_TRUE(CAppareil::ReadBluetoothScan("").empty());
    EXPECT_TRUE(CAppareil::ReadBluetoothScan("a,b,c,d,e,f,g").empty());

    // The choice is the trimmed text before the first colon; later colons belong to the address.
    // No colon, or nothing before it, gives an empty choice.
    EXPECT_EQ(CAppareil::BluetoothChoice(" base 1 : 00:11"), "base 1");
    EXPECT_EQ(CAppareil::BluetoothChoice(": 00:11"), "");
    EXPECT_EQ(CAppareil::BluetoothChoice("no colon"), "");
    EXPECT_EQ(CAppareil::BluetoothChoice(""), "");
}

TEST_F(FieldDialogOrdersTest, TheBaseChosenAmongTheScannedDevicesIsStored) {
    link.FormatFichier = 10;
    link.PilotFileName = "Ashtech.sta";
    const std::filesystem::path file = std::filesystem::path(GetPilotePath()) / link.PilotFileName;
    // Unanswered scan: the message, no second command.
    Driver().ScanBluetooth();
    EXPECT_TRUE(HasMessage("Impossible de scanner les périphèriques bluetooth"));
    EXPECT_EQ(Sent(), "$PASHS,BTH,SCN\r\n");
    EXPECT_FALSE(std::filesystem::exists(file));

    answers.Set({{"PASHS", "$PASHR,ACK*3D\r\nOK\r\n"},
                 {"PASHQ", "$PASHR,BTH,1,2,3,base,00:A0:96*11$PASHR,BTH,1,2,3,far,11:22*22\r\n"}});
    std::vector<std::string> offered;
    std::string choice = ": nothing";
    XInstrumentDialogs dialogs;
    // The handler reads choice by reference, so the second scan below can pick another line
    // without installing new dialogs.
    dialogs.baseBluetooth = [&](CAppareil&, const std::vector<std::string>& lines, std::string& chosen) {
        offered = lines;
        chosen = choice;
        return true;
    };
    SetInstrumentDialogs(dialogs);
    ASSERT_TRUE(Driver().RunAction(308));
    EXPECT_EQ(offered, (std::vector<std::string>{"3 : base", "3 : far"}));
    // A line beginning with the colon stores nothing and writes no file.
    EXPECT_TRUE(link.Command(308).empty());
    EXPECT_FALSE(std::filesystem::exists(file));

    choice = "3 : far";
    Driver().ScanBluetooth();
    // What is stored is the part before the colon, the fifth item of the reply, and not the device
    // name after it.
    EXPECT_EQ(link.Command(308), "3");
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("3"), std::string::npos);
}

TEST(RotationOrder, ByFamilyDirectionAndSpeed) {
    using A = CAppareil;
    // At speed 100 family 1 reaches 160 vertically, or 180 with protocol 20, and half of that at
    // 50. Family 3 scales 127 and drops the fraction: 127 * 50 / 100 = 63.5 gives 063. Its socket
    // protocols scale 12, and family 2 scales 0.74, so 50 gives 0.37. The bar in a family 2
    // command separates two orders.
    struct Case {
        std::uint16_t family, protocol;
        A::XArrow arrow;
        int speed;
        const char* line;
        const char* command;
        bool wait;
    } cases[] = {
        {1, 0, A::kArrowDown, 100, "DEFAUT", "*JH+00V+160xDH0xAH", false},
        {1, 20, A::kArrowDown, 100, "DEFAUT", "*JH+00V+180xDH0xAH", false},
        {1, 0, A::kArrowUp, 50, "DEFAUT", "*JH+00V-080xDH0xAH", false},
        {1, 0, A::kArrowLeft, 100, "DEFAUT", "*JH+16V+000xDH0xAH", true},
        {1, 0, A::kArrowRight, 100, "DEFAUT", "*JH-16V+000xDH0xAH", false},
        // Slider at 1: the jog value is 0 whatever the direction.
        {1, 0, A::kArrowUp, 1, "DEFAUT", "*JH+00V+000xDH0xAH", false},
        {1, 0, A::kArrowRight, 1, "DEFAUT", "*JH+00V+000xDH0xAH", false},
        {3, 0, A::kArrowDown, 100, "DEFAUT", "T1A-127#BCC#0x3H0xDH0xAH", false},
        {3, 0, A::kArrowLeft, 50, "DEFAUT", "T1B+063#BCC#0x3H0xDH0xAH", false},
        {3, 0, A::kArrowUp, 1, "DEFAUT", "T1A+001#BCC#0x3H0xDH0xAH", false},
        {3, 16, A::kArrowRight, 100, "DEFAUT", "@RSSPD,0,-12,#BCC#\r", false},
        {3, 9, A::kArrowDown, 50, "DEFAUT", "@RSSPD,6,0,#BCC#\r", false},
        {2, 0, A::kArrowDown, 100, "x", "0xDH%R1Q,6001#GMAX#:10xDH0xAH|%R1Q,6004#GMAX#:0.00,0.740xDH0xAH",
         true},
        {2, 0, A::kArrowRight, 50, "x", "0xDH%R1Q,6001#GMAX#:10xDH0xAH|%R1Q,6004#GMAX#:-0.37,0.000xDH0xAH",
         true},
        {2, 0, A::kArrowLeft, 50, "", "", false},
        // The driver's own line, sent as written; "DEFAUT" without a built-in form is not.
        {0, 3, A::kArrowUp, 70, "PV,9=10x4H", "PV,9=10x4H", false},
        {0, 3, A::kArrowUp, 70, "DEFAUT", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const A::XRotationOrder order = A::RotationOrder(c.family, c.protocol, c.arrow, c.speed, c.line);
        EXPECT_EQ(order.command, c.command);
        EXPECT_EQ(order.wait, c.wait);
        // Family 2 asks for a stop first, but only when the arrow's line is not empty. The text of
        // that line does not matter there: "x" is enough to get the built-in order.
        EXPECT_EQ(order.stopFirst, c.family == 2 && *c.line);
    }
}

TEST_F(FieldDialogOrdersTest, ArrowsToggleTheRotation) {
    link.FormatFichier = 2;
    link.Command(106) = "STOP0xDH";
    link.Command(109) = "";
    link.Command(108) = "x";
    // The instrument answers the GeoCOM requests, not the stop.
    answers.Set({{"%R1Q", "%R1P,0,0:0\r\n"}});
    // The line of the pressed arrow is empty: nothing sent, yet the rotation counts.
    Driver().RotationArrow(CAppareil::kArrowUp, 100);
    EXPECT_EQ(Sent(), "");
    EXPECT_TRUE(view.rotation);
    Driver().RotationArrow(CAppareil::kArrowDown, 100);
    EXPECT_EQ(Sent(), "STOP\r");
    EXPECT_FALSE(view.rotation);

    // Left starts a rotation after the stop, saving the speed.
    Driver().RotationArrow(CAppareil::kArrowLeft, 40);
    // The stop goes first, then the two orders, the first of which opens with a carriage return of
    // its own. Speed 40 gives 0.74 * 0.4 = 0.296, sent as 0.30.
    EXPECT_EQ(Sent(), "STOP\r\r%R1Q,6001:1\r\n%R1Q,6004:0.30,0.00\r\n");
    EXPECT_TRUE(view.rotation);
    EXPECT_EQ(link.ErrorPending, 1u);
    std::int32_t saved = 0;
    ReadKeyVitesseRotation(saved);
    EXPECT_EQ(saved, 40);
    // Up during the leftward rotation only stops it.
    Driver().RotationArrow(CAppareil::kArrowUp, 100);
    EXPECT_EQ(Sent(), "STOP\r");
    EXPECT_FALSE(view.rotation);
}

TEST(TiltReaders, GeoComAndSokkiaReplies) {
    double c = 1, l = 1;
    // The tilts are the sixth and seventh values after the colon, in radians, and are returned in
    // grads: 0.0001 * 200 / pi = 0.00637.
    ASSERT_TRUE(CAppareil::ReadGeoComTilt("%R1P,0,0:0,1.5,1.6,0,0,0.0001,-0.0002,0,0\r\n", c, l));
    EXPECT_NEAR(c, 0.0001 * 200 / M_PI, 1e-12);
    EXPECT_NEAR(l, -0.0002 * 200 / M_PI, 1e-12);
    EXPECT_EQ(XLevelReadout::ValueText(c), "0.00637 g");
    EXPECT_EQ(XLevelReadout::ValueText(l), "-0.01273 g");
    // Nine values are needed after the colon. The first text has the two tilts but stops at seven,
    // the second has eight.
    for (const char* bad : {"%R1P,0,0:0,1.5,1.6,0,0,0.0001,-0.0002", ":0,1,2,3,4,5,6,7", "no colon", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(CAppareil::ReadGeoComTilt(bad, c, l));
    }
    double a = 0, b = 0;
    // The last two items are in degrees and come back swapped and in grads: 1.8 / 0.9 = 2 goes to
    // the first result, 0.9 / 0.9 = 1 to the second.
    ASSERT_TRUE(CAppareil::ReadSokkiaTilt("Ee, 1, 2, 3, 4, 5, 0.9, 1.8\r\n", a, b));
    EXPECT_DOUBLE_EQ(a, 2.0);
    EXPECT_DOUBLE_EQ(b, 1.0);
    EXPECT_FALSE(CAppareil::ReadSokkiaTilt("Ee,1,2,3,4,5,6", a, b));
    EXPECT_FALSE(CAppareil::ReadSokkiaTilt("Ef,1,2,3,4,5,6,7", a, b));
}

TEST_F(FieldDialogOrdersTest, TheLevelOfALeica) {
    link.FormatFichier = 2;
    XLevelReadout level;
    XLevelReadout::XDisplay display;
    answers.Set({{"%R1Q,2003", "%R1P,0,0:0,1.5,1.6,0,0,0.0001,-0.0002,0,0\r\n"}});
    ASSERT_EQ(level.Refresh(Driver(), display), XLevelReadout::kShown);
    EXPECT_EQ(Sent(), "%R1Q,2003:0\r");
    EXPECT_EQ(XLevelReadout::ValueText(display.first), "0.00637 g");
    EXPECT_EQ(XLevelReadout::ValueText(display.second), "-0.01273 g");
    // The bubble moves against the first tilt and along the second. The caption lists them the
    // other way round, with three decimals.
    EXPECT_NEAR(display.bubbleX, -0.00637, 1e-5);
    EXPECT_NEAR(display.bubbleY, -0.01273, 1e-5);
    EXPECT_FALSE(display.stateShown);
    EXPECT_EQ(display.caption, "Visée: -0.013: Tourillon: 0.006: État --");

    // Seven items: nothing changes.
    answers.Set({{"%R1Q,2003", "%R1P,0,0:0,1,2,3,4,5,6\r\n"}});
    // An emptied display shows whether Refresh wrote to it. This short reply does not count as a
    // failure either, or the second silent refresh below would already be the third and close the
    // level.
    display = {};
    EXPECT_EQ(level.Refresh(Driver(), display), XLevelReadout::kUnchanged);
    EXPECT_TRUE(display.caption.empty());

    // Two failures, a good reading, two failures: open; the third in a row closes.
    answers.Set({});
    EXPECT_EQ(level.Refresh(Driver(), display), XLevelReadout::kUnchanged);
    EXPECT_EQ(level.Refresh(Driver(), display), XLevelReadout::kUnchanged);
    answers.Set({{"%R1Q,2003", "%R1P,0,0:0,1.5,1.6,0,0,0.0001,-0.0002,0,0\r\n"}});
    EXPECT_EQ(level.Refresh(Driver(), display), XLevelReadout::kShown);
    answers.Set({});
    EXPECT_EQ(level.Refresh(Driver(), display), XLevelReadout::kUnchanged);
    EXPECT_EQ(level.Refresh(Driver(), display), XLevelReadout::kUnchanged);
    EXPECT_EQ(level.Refresh(Driver(), display), XLevelReadout::kClose);
    EXPECT_FALSE(level.m_bBusy);

    // Busy: a tick during a refresh does nothing.
    level.m_bBusy = true;
    // Drops the requests of the refreshes above, so that the empty result below speaks for the
    // busy tick alone.
    Sent();
    EXPECT_EQ(level.Refresh(Driver(), display), XLevelReadout::kUnchanged);
    EXPECT_EQ(Sent(), "");
}

TEST_F(FieldDialogOrdersTest, TheLevelOfASokkiaAndOfOtherFamilies) {
    link.FormatFichier = 1;
    XLevelReadout level;
    XLevelReadout::XDisplay display;
    answers.Set({{"Ee", "Ee,1,2,3,4,5,0,0.9\r\n"}});
    ASSERT_EQ(level.Refresh(Driver(), display), XLevelReadout::kShown);
    EXPECT_EQ(Sent(), "Ee\r");
    EXPECT_TRUE(display.stateShown);
    EXPECT_FALSE(display.good);
    // Here the signs are the opposite of the Leica's: the first tilt, 0.9 / 0.9 = 1, moves the
    // bubble by +1 in X, and the second moves it by -1 in Y further down.
    EXPECT_DOUBLE_EQ(display.bubbleX, 1.0);
    answers.Set({{"Ee", "Ee,1,2,3,4,5,0.9,0.9\r\n"}});
    level.Refresh(Driver(), display);
    EXPECT_TRUE(display.good);
    EXPECT_DOUBLE_EQ(display.bubbleY, -1.0);

    // Every failure counts on a SOKKIA, good readings between them or not.
    answers.Set({});
    EXPECT_EQ(level.Refresh(Driver(), display), XLevelReadout::kUnchanged);
    EXPECT_EQ(level.Refresh(Driver(), display), XLevelReadout::kUnchanged);
    answers.Set({{"Ee", "Ee,1,2,3,4,5,0.9,0.9\r\n"}});
    EXPECT_EQ(level.Refresh(Driver(), display), XLevelReadout::kShown);
    answers.Set({});
    // This is the third failure in all, after two before the good reading. On a Leica that reading
    // would have started the count again.
    EXPECT_EQ(level.Refresh(Driver(), display), XLevelReadout::kClose);

    // A GEOTRONICS is not asked and never closes the level.
    link.FormatFichier = 0;
    Sent();
    // A new readout is needed because the first one has already counted its failures up to
    // closing. Four rounds go past the three that close the level for the other families.
    XLevelReadout other;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(other.Refresh(Driver(), display), XLevelReadout::kUnchanged);
    EXPECT_EQ(Sent(), "");
}

TEST_F(FieldDialogOrdersTest, Register32AndTheLabels) {
    struct Case {
        // 13 is 8 + 4 + 1 and 5 is 4 + 1, so the 8 is what turns the last mark from @ to - and
        // clears InstrumentReady. The 1 and the 4 are set or clear together in these cases. A
        // leading > and a line end are accepted.
        const char* line;
        const char* text;
        bool locked, ready, instrumentReady;
    } cases[] = {
        {"32=13", "O*-", true, true, false},
        {"32=0", "--@", false, false, true},
        {">32=5\r\n", "O*@", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string text;
        Driver().ReadRegister32(c.line, &text);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(link.TargetLocked, c.locked ? 1u : 0u);
        // MeasureReady holds 4 when set, not 1, so code must not compare it with 1.
        EXPECT_EQ(link.MeasureReady, c.ready ? 4u : 0u);
        EXPECT_EQ(link.InstrumentReady, c.instrumentReady ? 1u : 0u);
    }
    // Without "=" nothing changes.
    std::string text = "kept";
    Driver().ReadRegister32("32", &text);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(link.InstrumentReady, 1u);

    link.FormatFichier = 0;
    link.FluxProtocol = 4;
    answers.Set({{"RG,30", "30=12\r\n"}, {"RG,201", "201=V2.3\r\n"}, {"WG,12", "12=1.50\r\n"}});
    std::string value;
    // The label's number is what stands before the semicolon or colon; the rest is text for the
    // reader. The value is what follows "=" in the reply, without the line end, and may be text
    // such as V2.3.
    EXPECT_TRUE(Driver().ReadGeotronicsLabel("30; PPM", value));
    EXPECT_EQ(value, "12");
    EXPECT_EQ(Sent(), "RG,30\x04");
    EXPECT_TRUE(Driver().ReadGeotronicsLabel("201: version", value));
    EXPECT_EQ(value, "V2.3");
    Sent();
    EXPECT_FALSE(Driver().ReadGeotronicsLabel("no label", value));

    value = "1.5";
    EXPECT_EQ(Driver().WriteGeotronicsLabel("12;beep", value), 0u);
    EXPECT_EQ(Sent(), "WG,12=1.5\x04");
    // After a successful write the value is replaced by the one the instrument reports, so 1.5
    // comes back as 1.50.
    EXPECT_EQ(value, "1.50");

    // Refused: read only, empty, or a value that would change the command.
    value = "1";
    EXPECT_EQ(Driver().WriteGeotronicsLabel("32: Informations; x", value), 53033u);
    EXPECT_TRUE(HasMessage("Ce lable ne peut pas être écrit dans l'appareil"));
    value = "";
    EXPECT_EQ(Driver().WriteGeotronicsLabel("12;beep", value), 53032u);
    // The bar would start a second order, # and $ would be taken as marks to fill in, and a
    // carriage return would end the line early. The value is left as typed so that it can be
    // corrected.
    for (const char* bad : {"1|WG,13=0", "1#tps#9", "$1", "1\r"}) {
        value = bad;
        EXPECT_EQ(Driver().WriteGeotronicsLabel("12;beep", value), 53931u) << bad;
        EXPECT_EQ(value, bad);
    }
    EXPECT_TRUE(HasMessage("La valeur du label ne peut contenir ni |, ni #, ni $"));
    // Covers all the refusals since the accepted write: none of them sent anything.
    EXPECT_EQ(Sent(), "");

    // A reply without "=" leaves the value as typed.
    answers.Set({{"WG,12", "12\r\n"}});
    value = "7";
    Driver().WriteGeotronicsLabel("12;beep", value);
    EXPECT_EQ(value, "7");
}

} // namespace
