// The drawing view's side of the main instrument against an emulator on a
// pseudo-terminal pair: the replies it reads before the dispatcher, the
// commands of the instrument ribbon, the turn towards a point and the
// batteries shown.
#include "fieldwork/CFieldWork.h"
#include "fieldwork/InstrumentReplyFilter.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "platform/system/Event.h"
#include "settings/FieldTabletSections.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsStore.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using kst::test::InstrumentEmulator;
using kst::test::PtyPair;

// The tests hand each reply line straight to the filter. The pseudo-terminal serves the other
// direction: what the view sends through the link's port is read back from the emulator at the far
// end.
class InstrumentRepliesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Ready());
        link.CreateEvents(0x7FFF, false);
        link.Port.PortName = pty.Near();
        ASSERT_TRUE(link.Port.Open(false, &link));
        // Sent at once through the link's driver object, as while it runs.
        link.pAppareil = &link.m_appareil;
        // The retry count belongs to none of the fixture's objects, so one left by an earlier test
        // would shorten the seven retries here.
        ResetDistanceRetries();
    }
    // The pointer leads into the document's own link, so it is cleared before the members are
    // destroyed.
    void TearDown() override { link.pAppareil = nullptr; }
    bool Filter(std::string& line) { return FilterInstrumentReply(work, line); }
    // The filter may rewrite the line it is given. This form works on a copy and loses the
    // rewriting; tests that check the new text pass their own string.
    bool Filter(const char* text) {
        std::string line = text;
        return Filter(line);
    }
    bool HasStatus(const std::string& status) const {
        const auto all = host.Statuses();
        return std::find(all.begin(), all.end(), status) != all.end();
    }
    void AddStation() {
        auto s = std::make_unique<CStationVavo>();
        s->m_strNumSt = "S1";
        s->m_dXst = 1000;
        s->m_dYst = 5000;
        s->m_dZst = 100;
        s->m_dHt = 1.5;
        doc.AddStation(s, -1, false);
        // The station is looked up again by its name, because the document may have taken over
        // what s held.
        work.SetCurStation(doc.FindStationByName("S1"));
        // The prism height equals the instrument height, so the two cancel out and the vertical
        // angles can be worked out from the ground heights alone.
        work.m_dHauteurPrisme = 1.5;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    PtyPair pty;
    InstrumentEmulator instrument{pty.Far()};
    CKestDoc doc;
    CFieldWork work{doc};
    // A reference into doc, which therefore has to be declared before it. In the same way pty
    // comes before the emulator that opens its far end.
    CRecepThreadInfo& link = doc.m_linkInstrument;
};

TEST_F(InstrumentRepliesTest, GeotronicsDistanceIsAskedAgainSevenTimesWhileLocked) {
    link.FormatFichier = links::kFamilyGeotronics;
    link.DistanceMode = true;
    link.ATRFlag = 1;
    link.LOCKFlag = 1;
    // The literal is cut after \x19 because a hexadecimal escape takes all the hex digits that
    // follow: written in one piece, the 3 would become part of the escape.
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(Filter("\x19"
                            "3"))
            << i;
    // Each retry sends the three bytes R, G and 4, so seven of them make 21.
    ASSERT_TRUE(instrument.WaitReceived(21, 30s));
    std::string expected;
    for (int i = 0; i < 7; ++i)
        expected += "RG\x04";
    EXPECT_EQ(instrument.Received(), expected);
    EXPECT_FALSE(HasStatus("bar: Distance non mesurée"));
    // The eighth is said, not asked.
    EXPECT_FALSE(Filter("\x19"
                        "3"));
    EXPECT_TRUE(HasStatus("bar: Distance non mesurée"));
    // Nothing can be waited for when nothing should come, so the test leaves time for an unwanted
    // eighth request before it counts the bytes.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(instrument.Received().size(), 21u);
    // A line passed on starts the count again; without the lock no retry.
    EXPECT_TRUE(Filter("5=1001 7=1.0"));
    // The count has just started again, so retries would be allowed. The length staying at 21
    // shows that the missing lock alone stops them, while the reply is still consumed.
    link.LOCKFlag = 0;
    EXPECT_FALSE(Filter("\x19"
                        "3"));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(instrument.Received().size(), 21u);
}

TEST_F(InstrumentRepliesTest, GeotronicsBatteryEndsTheWalk) {
    link.FormatFichier = links::kFamilyGeotronics;
    // The walk through the labels stops at the battery, 13. What follows is cut from the line, so
    // the 2 after it does not raise the message about the wrong face.
    std::string line = "13=85\n2";
    EXPECT_TRUE(Filter(line));
    EXPECT_EQ(line, "13=85");
    EXPECT_EQ(link.InstrumentBattery, 85u);
    EXPECT_TRUE(HasStatus("popup: Niveau batterie: 85"));
    EXPECT_FALSE(HasStatus("popup: Instrument sur la mauvaise face"));
    // A status line of nothing but its marks is consumed.
    EXPECT_FALSE(Filter("\x19\x19"));
    // A target lock reported locks both flags.
    link.ErrorPending = 0;
    EXPECT_FALSE(Filter("\x19"
                        "159"));
    EXPECT_EQ(link.ATRFlag, 1u);
    EXPECT_EQ(link.TargetLocked, 1u);
}

TEST_F(InstrumentRepliesTest, GeoComMeasureRepliesBecomeGsiLines) {
    link.FormatFichier = links::kFamilyLeica;
    // A GeoCOM reply does not name its request. The filter takes the meaning from the command last
    // sent, which each part of the test therefore sets first.
    link.CurCommand.Command = "%R1Q,2108:5000,1";
    // Angles arrive in radians and leave in gon with five decimals: 1.5707963 is 100 gon, written
    // 10000000. The distance goes from metres to whole millimetres, 12.345 to 12345.
    const std::string gsi = "11...0+         21...2+10000000 22...2+10000000 31...0   12345 ";
    // Four hundred digits are beyond the range of a double. Such a field, as an angle or as a
    // distance, must leave the line as it came instead of yielding a GSI line.
    const std::string digits400(400, '7');
    struct Case {
        std::string line;
        bool passed;
        std::string after; // empty: unchanged
    } cases[] = {
        {"%R1P,0,0:0,1.5707963,1.5707963,12.345,0", true, gsi},
        // Without the field after the distance, or short of commas.
        {"%R1P,0,0:0,1.5707963,1.5707963,12.345", true, ""},
        {"%R1P,0,0:0", true, ""},
        {"%R1P,0,0:0,1.5707963", true, ""},
        {"%R1P,0,0:0,1.5707963,1.5707963," + digits400 + ",0", true, ""},
        {"%R1P,0,0:0," + digits400 + ",1.5707963,12.345,0", true, ""},
        {"%R1P,0,0:0,abc,1.5707963,12.345,0", true, ""},
        // A refused measure is consumed.
        {"%R1P,0,0:1284,1.5707963,1.5707963,12.345,0", false, ""},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        EXPECT_EQ(Filter(line), c.passed) << c.line;
        // A consumed line goes no further, so its text is compared only when it is passed on.
        if (c.passed) {
            EXPECT_EQ(line, c.after.empty() ? c.line : c.after) << c.line;
        }
    }
    // No distance: the instrument is re-initialised and the user told.
    link.ErrorPending = 0;
    // For the measure request 2108, a distance of 0 means that none was measured, and the line is
    // consumed. The same 0 is normal for the angle request 2107 below.
    EXPECT_FALSE(Filter("%R1P,0,0:0,1.5707963,1.5707963,0,0"));
    EXPECT_EQ(link.ErrorPending, 1u);
    EXPECT_TRUE(HasStatus("bar: Distance non mesurée"));
    // Angles alone carry a distance of 0.
    link.CurCommand.Command = "%R1Q,2107:1";
    std::string line = "%R1P,0,0:0,0.7853982,1.5707963";
    EXPECT_TRUE(Filter(line));
    EXPECT_EQ(line, "11...0+         21...2+05000000 22...2+10000000 31...0       0 ");
    // Less than half a millimetre rounds to 0: 0.0004 m is 0.4 mm.
    EXPECT_EQ(GeoComToGsiLine(0, 0, 0.0004),
              "11...0+         21...2+00000000 22...2+00000000 31...0       0 ");
}

TEST_F(InstrumentRepliesTest, GeoComLockRepliesSetTheFlags) {
    link.FormatFichier = links::kFamilyLeica;
    link.CurCommand.Command = "%R1Q,9021:";
    // The one value of the 9021 reply sets both flags, ATR and LOCK.
    EXPECT_TRUE(Filter("%R1P,0,0:0,1"));
    EXPECT_EQ(link.ATRFlag, 1u);
    EXPECT_EQ(link.LOCKFlag, 1u);
    EXPECT_EQ(work.m_strInstrumentStatus, "ATR Oui, LOCK Oui");
    link.CurCommand.Command = "%R1Q,6021:";
    link.ErrorPending = 0;
    // Return code 27 is not treated as a wrong reply: the line is passed on and the status text
    // written, but an error is left pending. Code 5 below is consumed with a message.
    EXPECT_TRUE(Filter("%R1P,0,0:27,0"));
    EXPECT_EQ(work.m_strInstrumentStatus, "Prisme Vérouillé Non");
    EXPECT_EQ(link.ErrorPending, 1u);
    EXPECT_FALSE(Filter("%R1P,0,0:5,1"));
    EXPECT_TRUE(HasStatus("popup: Réponse incorrecte"));
}

TEST_F(InstrumentRepliesTest, TopconSearchRepliesAreAnswered) {
    link.FormatFichier = links::kFamilyTopcon;
    // The digit reads the other way round from a flag: QR1 is a target not found, QR0 a target
    // caught. The first is answered with an acknowledgement of six bytes, control characters
    // included.
    EXPECT_FALSE(Filter("QR1"));
    ASSERT_TRUE(instrument.WaitReceived(6, 30s));
    EXPECT_EQ(instrument.Received(), std::string("\x06"
                                                 "006\x03\x0D"));
    EXPECT_TRUE(HasStatus("bar: cible non trouvée"));
    EXPECT_FALSE(Filter("QR0"));
    EXPECT_TRUE(HasStatus("bar: cible accrochée"));
    // An acknowledged search command is consumed, other lines passed on.
    link.CurCommand.Command = "C0670x3H";
    EXPECT_FALSE(Filter("\x06"
                        "006"));
    EXPECT_TRUE(Filter("123"));
}

TEST_F(InstrumentRepliesTest, LeicaErrorReplies) {
    link.FormatFichier = links::kFamilyLeica;
    link.pAppareil = nullptr;
    work.m_strCommandPrompt = "avant";
    link.ATRFlag = 1;
    link.ErrorPending = 0;
    // Not in the table: the prompt stays, the instrument is re-initialised.
    std::string line = "@E145\r\nreste";
    EXPECT_TRUE(Filter(line));
    EXPECT_EQ(line, "reste");
    EXPECT_EQ(work.m_strCommandPrompt, "avant");
    EXPECT_EQ(link.ErrorPending, 1u);
    EXPECT_EQ(link.ATRFlag, 0u);
    // An event may also be consumed: W127 is, while W100 is passed on and sets the prompt.
    EXPECT_FALSE(Filter("@W127\r\n"));
    EXPECT_TRUE(Filter("@W100\r\n"));
    EXPECT_EQ(work.m_strCommandPrompt, "Instrument occupé");
    // A target error asks for the remote control.
    link.RequestedAction = -1;
    EXPECT_TRUE(Filter("@E159\r\n"));
    EXPECT_EQ(work.m_strCommandPrompt, "Erreur Cible");
    EXPECT_EQ(link.RequestedAction, 124);
    // Any other line clears the prompt.
    EXPECT_TRUE(Filter("110001+00001001"));
    EXPECT_EQ(work.m_strCommandPrompt, "");

    struct Case {
        const char* reply;
        std::uint32_t code;
        const char* text;
    } cases[] = {{"@E112", 112, "Batterie faible"},
                 {"@W101", 101, "Erreur externe reçue"},
                 {"@E145", 145, ""},
                 {"@W5", 0, ""},
                 {"@X112", 0, ""},
                 {"@E", 0, ""}};
    for (const Case& c : cases) {
        // Both outputs start with values that no case expects, which shows that the decoder
        // overwrites them each time. A well-formed number outside the table, 145, keeps its code
        // with an empty text; a short number or another letter gives code 0.
        std::string text = "x";
        std::uint32_t code = 99;
        work.DecodeLeicaEvent(c.reply, text, code);
        EXPECT_EQ(code, c.code) << c.reply;
        EXPECT_EQ(text, c.text) << c.reply;
    }
}

TEST_F(InstrumentRepliesTest, CommandsFollowTheirRules) {
    link.FormatFichier = links::kFamilyTsm;
    link.ContinuActive = 1;
    link.RequestedAction = -1;
    // For the TSM, 6521 and 6524 switch the continuous mode off and on through the flag alone. The
    // requested action stays at -1, so no order is left for the link.
    EXPECT_TRUE(work.OnInstrumentCommand(6521));
    EXPECT_EQ(link.ContinuActive, 0u);
    EXPECT_EQ(link.RequestedAction, -1);
    EXPECT_TRUE(work.OnInstrumentCommand(6524));
    EXPECT_EQ(link.ContinuActive, 1u);
    EXPECT_FALSE(work.IsInstrumentCommandEnabled(6519));
    link.ContinuActive = 0;

    // A driver without the order's string greys its button and sends nothing.
    link.FormatFichier = links::kFamilyGeotronics;
    EXPECT_FALSE(work.IsInstrumentCommandEnabled(6507));
    // The result says that the command is known, not that something was sent: it is true here
    // without an order string, and false only for the foreign number 4242 at the end.
    EXPECT_TRUE(work.OnInstrumentCommand(6507));
    // Filling in the driver's string for order 156 is enough to enable the button that was greyed
    // just above.
    link.Command(156) = "LOCK0x4H";
    EXPECT_TRUE(work.IsInstrumentCommandEnabled(6507));
    // Sensitivity does nothing and stays greyed; an order running greys.
    link.Command(157) = "SENS";
    EXPECT_FALSE(work.IsInstrumentCommandEnabled(6516));
    link.CurrentAction = 53;
    EXPECT_FALSE(work.IsInstrumentCommandEnabled(6507));
    link.CurrentAction = 0;
    // This silence covers all the commands given so far in the test, those of the TSM included.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(instrument.Received(), "");

    // The sensor SDK is given the order and woken; the view does not wait.
    link.FormatFichier = links::kFamilyTrimbleSdk;
    // The event is reset first, so that finding it set proves that this command woke the link.
    link.hCommandEvent->Reset();
    EXPECT_TRUE(work.OnInstrumentCommand(6510));
    EXPECT_EQ(link.RequestedAction, 250);
    EXPECT_TRUE(link.hCommandEvent->IsSet());

    // The measure-mode bits mark their buttons.
    work.SetMeasureMode(kModeNormal | kModeFin);
    EXPECT_TRUE(work.IsInstrumentCommandMarked(6521));
    EXPECT_TRUE(work.IsInstrumentCommandMarked(6525));
    EXPECT_FALSE(work.IsInstrumentCommandMarked(6524));

    // Station coordinates need a station.
    link.FormatFichier = links::kFamilyGeotronics;
    EXPECT_TRUE(work.OnInstrumentCommand(6931));
    ASSERT_FALSE(host.Messages().empty());
    EXPECT_NE(host.Messages().back().find("Pas de station courante, vous devez créer une station"),
              std::string::npos);
    EXPECT_FALSE(work.OnInstrumentCommand(4242));
}

TEST_F(InstrumentRepliesTest, BatteriesOfBothLinks) {
    // The two levels lie on either side of the low mark: the instrument's 9 is low, the antenna's
    // 40 is not. The list keeps the instrument first.
    doc.m_linkInstrument.InstrumentBattery = 9;
    doc.m_linkGpsAntenne.InstrumentBattery = 40;
    const XBatteryDisplay display = work.BatteryDisplay(77);
    EXPECT_EQ(display.tablet, "Batterie Tablette: 77%");
    EXPECT_EQ(display.instrument, "9%");
    EXPECT_TRUE(display.low);
    ASSERT_EQ(display.levels.size(), 2u);
    EXPECT_EQ(display.levels[0].id, 34296);
    EXPECT_EQ(display.levels[0].text, "Batterie Appareil: 9%");
    EXPECT_EQ(display.levels[1].id, 59111);
    EXPECT_EQ(display.levels[1].text, "Batterie Appareil Localisation: 40%");
    // The battery message puts them on the ribbon's buttons.
    EXPECT_TRUE(work.OnLinkMessage(0x400 + 0x19, 0, 0));
    // The instrument's own button gets the short text, the antenna's button the full sentence.
    EXPECT_EQ(app.buttonTexts[34299], "9%");
    EXPECT_EQ(app.buttonTexts[59111], "Batterie Appareil Localisation: 40%");
    EXPECT_TRUE(HasStatus("popup: Batterie faible"));
    // A level of 0 does not count as low, and a tablet level of -1 gives no text at all.
    doc.m_linkInstrument.InstrumentBattery = 0;
    EXPECT_TRUE(work.BatteryDisplay(-1).tablet.empty());
    EXPECT_FALSE(work.BatteryDisplay(-1).low);

    kst::test::TempDir supplies;
    std::filesystem::create_directories(supplies.Path() / "AC");
    std::filesystem::create_directories(supplies.Path() / "BAT0");
    // The reader has to go by the type file: the mains supply has no charge to give. A battery
    // without its capacity file gives -1, as does a folder that does not exist.
    std::ofstream(supplies.Path() / "AC" / "type") << "Mains\n";
    std::ofstream(supplies.Path() / "BAT0" / "type") << "Battery\n";
    EXPECT_EQ(ReadTabletBattery(supplies.Path().string()), -1);
    // The number is followed by a line end, which must not disturb the reading.
    std::ofstream(supplies.Path() / "BAT0" / "capacity") << "64\n";
    EXPECT_EQ(ReadTabletBattery(supplies.Path().string()), 64);
    EXPECT_EQ(ReadTabletBattery((supplies.Path() / "none").string()), -1);
}

TEST_F(InstrumentRepliesTest, TurnTowardsAPoint) {
    AddStation();
    // No connection is made in this test, so the flag is raised by hand; it is lowered again
    // before the document goes.
    link.m_bRunning = true;
    link.FormatFichier = links::kFamilyGeotronics;
    link.pAppareil = nullptr;
    struct Case {
        double x, y, z;
        double hz, v;
        // Straight above, the bearing of coincident points.
    } cases[] = {{1000, 5000, 200, 100, 0}, {1100, 5000, 100, 100, 100}, {1000, 4900, 0, 200, 150}};
    // Seen from the station at 1000, 5000, 100, the angles are in gon, the bearing clockwise from
    // north and the vertical from the zenith. A point 100 m south and 100 m lower gives 200 and
    // 150.
    for (const Case& c : cases) {
        work.TournerVers(c.x, c.y, c.z);
        EXPECT_EQ(link.RequestedAction, 125);
        EXPECT_NEAR(link.LastAngles[0], c.hz, 1e-9) << c.x << " " << c.y;
        EXPECT_NEAR(link.LastAngles[1], c.v, 1e-9) << c.x << " " << c.y;
        EXPECT_DOUBLE_EQ(link.LastPosition[2], c.z);
    }

    // The TSM turns through one sentence with its checksum.
    link.FormatFichier = links::kFamilyTsm;
    link.pAppareil = &link.m_appareil;
    // The sentence carries radians with four decimals: the 100 gon of both angles is written
    // 1.5708.
    work.TournerVers(1100, 5000, 100);
    const std::string body = "PKVX,CMD,APP,Morrune,TURN,1,1.5708,1.5708";
    // The checksum is the exclusive or of the characters between the dollar and the star, in two
    // capital hex digits. The test works it out itself instead of calling the program's own
    // function.
    unsigned sum = 0;
    for (char ch : body)
        sum ^= static_cast<unsigned char>(ch);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    const std::string expected = "$" + body + tail;
    EXPECT_TRUE(instrument.WaitReceived(expected.size(), 30s));
    EXPECT_EQ(instrument.Received(), expected);
    link.m_bRunning = false;
}

// The designated point becomes the link's target and the search window
// order is given; a closed link is left alone.
TEST_F(InstrumentRepliesTest, PointToSearchesAroundTheDesignatedPoint) {
    AddStation();
    link.FormatFichier = links::kFamilyGeotronics;
    link.pAppareil = nullptr;
    link.m_bRunning = false;
    // The 0 must survive the call on the closed link. The same call gives 172 once the running
    // flag is up.
    link.RequestedAction = 0;
    work.PointTo(1100, 5000, 90);
    EXPECT_EQ(link.RequestedAction, 0);
    link.m_bRunning = true;
    work.PointTo(1100, 5000, 90);
    EXPECT_EQ(link.RequestedAction, 172);
    EXPECT_DOUBLE_EQ(link.LastPosition[0], 1100);
    EXPECT_DOUBLE_EQ(link.LastPosition[1], 5000);
    EXPECT_DOUBLE_EQ(link.LastPosition[2], 90);
    link.m_bRunning = false;
}

TEST_F(InstrumentRepliesTest, RecallTurnsToTheStakeOutPoint) {
    AddStation();
    link.m_bRunning = true;
    link.FormatFichier = links::kFamilyGeotronics;
    link.pAppareil = nullptr;
    work.m_nMode = CFieldWork::kModeStakeOut;
    work.m_dImplantX = 1100;
    work.m_dImplantY = 5000;
    // A height of 0 is taken as missing. Kept as a real height, it would lie 100 m below the
    // station at a distance of 100 m and give a vertical angle of 150 instead of 100.
    work.m_dImplantZ = 0;
    std::vector<int> tools;
    work.selectTool = [&tools](int tool, int) { tools.push_back(tool); };
    // This plays the user's answer to the question. Yes turns the instrument and selects tool 100;
    // no selects tool 102.
    host.answer = [](unsigned, const std::string&) { return kIdYes; };
    work.OnRappelerAppareil();
    EXPECT_EQ(link.RequestedAction, 125);
    // The point's missing height is the station's.
    EXPECT_DOUBLE_EQ(link.LastPosition[2], 100);
    EXPECT_NEAR(link.LastAngles[1], 100, 1e-9);
    EXPECT_EQ(tools, std::vector<int>{100});
    // No: the recall tool waits for a click.
    host.answer = [](unsigned, const std::string&) { return kIdNo; };
    work.OnRappelerAppareil();
    EXPECT_EQ(tools, (std::vector<int>{100, 102}));
    EXPECT_EQ(link.ErrorPending, 1u);
    link.m_bRunning = false;
}

// The connection toggle with the dialog confirmed: the instrument is set up
// and its station asked for; with the power-off option the instrument is
// switched off before the link goes.
TEST(InstrumentConnectionTest, ConnectsSetsUpAndPowersOffOnTheWayOut) {
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    FakeAppServices app;
    CKestDoc doc;
    CFieldWork work(doc);
    app.currentDoc = &doc;
    // The request for the station arrives as a window command, so the view needs a real handle
    // that the test can listen on.
    work.m_hViewWnd = window.Handle();
    doc.m_pLinkView = &work;
    std::filesystem::create_directories(GetPilotePath());
    // The driver file gives order 160 its string. The 0x4H at its end is sent as the byte 4, which
    // is why the emulator reads "OFF\x04" later on.
    std::ofstream(std::filesystem::path(GetPilotePath()) / "Station.sta") << "0 0\r\n160 OFF0x4H\r\n";
    // The dialogs below choose COM5; this key leads that name to the near end of the
    // pseudo-terminal.
    WriteKeyString(".\\Initialisation\\Ports\\COM5", pty.Near());
    InstrumentEmulator instrument(pty.Far());
    ASSERT_TRUE(instrument.IsOpen());
    // The options are shared by the whole program, so the former value is kept and put back at the
    // end for the tests that follow.
    const std::int16_t option = kst::document::DocumentOptions().m_bEteindreAppareil;
    kst::document::DocumentOptions().m_bEteindreAppareil = 1;
    host.answer = [](unsigned, const std::string&) { return kIdYes; };

    std::vector<int> drawingStates;
    work.onDrawingState = [&](int state) { drawingStates.push_back(state); };
    // A cancelled dialog leaves the view as it was.
    work.connectionDialog = [](CRecepThreadInfo&, const std::string&) { return false; };
    work.ConnecterAppareil(false);
    EXPECT_FALSE(doc.m_pThreadInstrument);
    // So does a driver that cannot be read.
    work.connectionDialog = [](CRecepThreadInfo& link, const std::string&) {
        link.Port.PortName = "COM5";
        link.PilotFileName = "Absent.sta";
        return true;
    };
    const int mode = work.m_nMode;
    work.ConnecterAppareil(false);
    EXPECT_FALSE(doc.m_pThreadInstrument);
    EXPECT_EQ(work.m_nMode, mode);
    // Checked after both failed attempts: neither may have announced a drawing state, or the list
    // at the end would not be 3 and 0 alone.
    EXPECT_TRUE(drawingStates.empty());
    work.connectionDialog = [](CRecepThreadInfo& link, const std::string&) {
        link.Port.PortName = "COM5";
        link.PilotFileName = "Station.sta";
        return true;
    };
    work.ConnecterAppareil(false);
    ASSERT_TRUE(doc.m_pThreadInstrument);
    const auto statuses = host.Statuses();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "popup: Station connectée"), statuses.end());
    // The command is waited for because it need not have arrived when the connection call returns.
    EXPECT_TRUE(window.WaitFor(platform::kWmCommand, 30s, 6255));

    // The call is the same as before; with a thread in place it disconnects. The switch-off order
    // has to leave while the port is still open.
    work.ConnecterAppareil(false);
    EXPECT_FALSE(doc.m_pThreadInstrument);
    EXPECT_EQ(instrument.Received(), "OFF\x04");
    EXPECT_EQ(drawingStates, (std::vector<int>{3, 0}));
    kst::document::DocumentOptions().m_bEteindreAppareil = option;
    // The links are stopped while the view, the window and the emulator declared above still
    // exist.
    doc.StopAllLinks();
}

} // namespace
