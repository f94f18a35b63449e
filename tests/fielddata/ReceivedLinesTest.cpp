// Received lines decoded by the main link's device family: block-checked
// frames, "@" replies, SOKKIA replies and errors, label lines and
// three-field records, the prism constant; and a station and a sighting sent
// by an instrument on a pseudo-terminal pair.
#include "fielddata/ReceivedLines.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkHooks.h"
#include "instruments/XLinkView.h"
#include "tests/common/FakeLinkView.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kBatteryMessage = 0x400 + 0x19;

// The battery starts at -1, a level that the tests do not send, so a view that was not told
// differs from one told 0 or 80.
struct FakeView : kst::test::QuietLinkView, XFieldDataView {
    void SetInstrumentBattery(double value) override { battery = value; }
    void UpdateMesureStatus() override { ++refreshes; }
    double battery = -1;
    int refreshes = 0;
};

class ReceivedLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        link.hNotifyWnd = window.Handle();
        link.pCadView = &view;
    }
    // Family decoders are set through a free function and the ones from Record capture this
    // fixture. They have to be removed here, before the fixture is destroyed, or a later test
    // could call into a dead object.
    void TearDown() override {
        for (int family : {2, 3, 10, 18})
            fielddata::SetFamilyDecoder(family, {});
    }
    // The sighting is reset before the line is dispatched, so what a test reads from it comes from
    // that line alone. The link, the station and the document keep their state: battery level,
    // measuring flags and queued commands carry over from one call to the next. Leaving out the
    // protocol sets it back to 0.
    int Dispatch(const std::string& text, std::uint16_t family, std::uint16_t protocol = 0) {
        link.FormatFichier = family;
        link.FluxProtocol = protocol;
        observation.InitMesures();
        return DispatchReceivedLine(doc, text, station, observation, link);
    }
    // Looks for an exact match among the statuses recorded since the host was made, so a match may
    // come from an earlier call in the same test. The "popup: " or "bar: " prefix is part of the
    // text compared.
    bool HasStatus(const std::string& status) const {
        const auto all = host.Statuses();
        return std::find(all.begin(), all.end(), status) != all.end();
    }
    // Takes the queued text and leaves the queue empty, under the lock that guards it. A second
    // call gives "" unless something was queued in between, and a bare call serves to drop what
    // earlier lines queued.
    std::string Sent() {
        std::lock_guard lock(link.SendLock);
        return std::exchange(link.PendingSendText, {});
    }
    // A decoder of the family that keeps what it was given and answers result.
    std::vector<std::string>& Record(int family, int result) {
        // Besides noting the text, the decoder sets a distance of 10.0, which lets a test see
        // later corrections to it. It does not look at the text it is given.
        fielddata::SetFamilyDecoder(
            family, [this, result](CKestDoc&, const std::string& text, CStationVavo&, CVisee& v, CRecepThreadInfo&) {
                given.push_back(text);
                v.m_dDsp = 10.0;
                return result;
            });
        // The list is shared by the recorded families and is not cleared here: calling Record
        // again changes the answer but keeps the texts already given.
        return given;
    }

    // Members are built in this order and destroyed in reverse, so the isolated folders are in
    // place before the document and the link exist and outlast them both.
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    FakeAppServices app;
    FakeView view;
    CKestDoc doc;
    CRecepThreadInfo link;
    CStationVavo station;
    CVisee observation;
    std::vector<std::string> given;
};

// The count runs from the creation of the window, so tests compare it with the total expected so
// far and not with the posts of the last line.
int BatteryPosts(const kst::test::RecordingWindow& window) {
    const auto posts = window.Posts();
    return static_cast<int>(std::count_if(posts.begin(), posts.end(),
                                          [](const auto& p) { return p.message == kBatteryMessage; }));
}

TEST_F(ReceivedLinesTest, TopconFramesReachTheDecoderOnlyWithTheirBlockCheck) {
    Record(3, fielddata::kComplete);
    // "MEASa": the exclusive-or of its bytes is 123.
    EXPECT_EQ(Dispatch("MEASa124\x03", 3), fielddata::kNothing);
    EXPECT_TRUE(given.empty());
    EXPECT_TRUE(host.Statuses().empty());
    EXPECT_EQ(Dispatch("MEASa123\x03", 3), fielddata::kMeasurement);
    // The decoder receives the body without its three check digits and its ETX, and with a space
    // put in front.
    EXPECT_EQ(given, std::vector<std::string>{" MEASa"});

    // Two frames: the first measurement ends the scan.
    given.clear();
    EXPECT_EQ(Dispatch("MEASa123\x03\r\nMEASa123\x03", 3), fielddata::kMeasurement);
    EXPECT_EQ(given.size(), 1u);
    // With an answer of 0 the scan goes on to the second frame. The list was not cleared, so its
    // size goes from 1 to 3.
    Record(3, 0);
    EXPECT_EQ(Dispatch("MEASa123\x03\r\nMEASa123\x03", 3), fielddata::kNothing);
    EXPECT_EQ(given.size(), 3u);

    // A body of 135 characters (ETX counted) is skipped, as is one without
    // digits; one of 134 is read.
    given.clear();
    // An even number of equal letters cancels out, which leaves the code of "{", 123. The body is
    // 130 + 1 + 3 digits + ETX = 135 characters, so its length is the reason for the refusal and
    // not its check.
    const std::string longest = std::string(130, 'A') + "{"; // exclusive-or 123
    EXPECT_EQ(Dispatch(longest + "123\x03", 3), fielddata::kNothing);
    EXPECT_EQ(Dispatch("MEASaxyz\x03", 3), fielddata::kNothing);
    EXPECT_TRUE(given.empty());
    // With an odd number of letters one "A" remains: 0x41 xor 0x7B = 0x3A, or 58, written as three
    // digits. The body is 129 + 1 + 3 + 1 = 134 characters. The recorded decoder still answers 0,
    // hence kNothing although the frame was read.
    const std::string longer = std::string(129, 'A') + "{"; // exclusive-or 58
    EXPECT_EQ(Dispatch(longer + "058\x03", 3), fielddata::kNothing);
    EXPECT_EQ(given.size(), 1u);
}

TEST_F(ReceivedLinesTest, Ln100RepliesSetTheBatteryAndTheInstrumentInformation) {
    constexpr std::uint16_t kLn100 = 9;
    Record(3, 0);
    // Level 3 is stored as 10 and level 1 as 0. The reply is also passed on to the family decoder,
    // whose answer of 0 gives kNothing.
    EXPECT_EQ(Dispatch("@MBATT,3", 3, kLn100), fielddata::kNothing);
    EXPECT_EQ(link.InstrumentBattery, 10u);
    EXPECT_EQ(BatteryPosts(window), 1);
    EXPECT_FALSE(HasStatus("popup: Batterie faible"));
    EXPECT_EQ(given, std::vector<std::string>{"@MBATT,3"});
    const int beeps = host.beeps;
    Dispatch("@MBATT,1", 3, kLn100);
    EXPECT_EQ(link.InstrumentBattery, 0u);
    EXPECT_TRUE(HasStatus("popup: Batterie faible"));
    EXPECT_EQ(host.beeps, beeps + 1);
    EXPECT_EQ(BatteryPosts(window), 2);
    // A level of 9 leaves the stored 0 as it was.
    Dispatch("@MBATT,9", 3, kLn100);
    EXPECT_EQ(link.InstrumentBattery, 0u);

    given.clear();
    // \x15 is NAK: the command named in the reply was refused. The user is told and the line stops
    // there, without reaching the decoder.
    EXPECT_EQ(Dispatch("@MFILD,\x15", 3, kLn100), fielddata::kNothing);
    EXPECT_TRUE(HasStatus("popup: Erreur sur commande: @MFILD"));
    EXPECT_TRUE(given.empty());

    // One received line can hold several replies separated by CR. The first gives eight
    // information lines and the second appends two more, so their order in the list follows the
    // order of the replies.
    Dispatch("@ONUMB,LN-100,123456,1.0,2.0,3.0,4.0,5.0,6.0\r@OCOND,0,1", 3, kLn100);
    const std::vector<std::string> info = {"Modèle:\tLN-100",     "N° série:\t123456",  "Version DCPU:\t1.0",
                                           "Version EDM:\t2.0",   "Version MD:\t3.0",   "Version TIPU:\t4.0",
                                           "Version SLCPU:\t5.0", "Version FPGA:\t6.0", "Status DCPU:\t0",
                                           "Status EDM:\t1"};
    EXPECT_EQ(link.InfoLines, info);

    // Drops whatever the replies above queued, so that the next check sees what the ACK (\x06)
    // alone causes to be sent.
    Sent();
    Dispatch("@IWCCS,\x06", 3, kLn100);
    EXPECT_EQ(Sent(), "@MBATT,\r"); // the last of the two commands
    EXPECT_EQ(Dispatch("@", 3, kLn100), fielddata::kNothing);
}

TEST_F(ReceivedLinesTest, SokkiaRepliesGiveAnglesAndDistances) {
    struct Case {
        const char* text;
        int result;
        double dsp, dz, az;
    };
    // In the plain form the decimal point is implied by the leading digits: four for the distance
    // and three for the angles, so 12345678 is 1234.5678 as a distance and 123.45678 as an angle.
    // In the "Ea" form the four-digit code sets the units and directions: with 0111, 12.3 becomes
    // 100 - 12.3 = 87.7 and 100 becomes 400 - 100 = 300; with 2000, 100 feet become 30.48 m and
    // 45.3000, read as 45°30', becomes 45.5 / 0.9 = 50.5555 gon. The "*ST" replies give the
    // horizontal angle before the vertical one, the reverse of "Ea".
    const Case cases[] = {
        {"12345678 09876543 12345678", 2, 1234.5678, 98.76543, 123.45678},
        {"1234567 0987654 1234567", 2, 1234.567, 98.7654, 123.4567},
        {"0000000 1000000 2000000", 2, 0, 100, 200},
        {"12345678 09876543 12345678\tjunk{}", 2, 1234.5678, 98.76543, 123.45678},
        {"Ea,0111,0,0,0,0,12.3,100", 2, 0, 87.7, 300},
        {"Ea,2000,0,0,0,100,90.0000,45.3000", 2, 30.48, 100, 50.5555555555},
        {"Ea,0311,0,0,0,5,90,90", 2, 5, 100 - 100, 400 - 100},
        {"Ea,011,0,0,0,5,1,1", 0, 0, 0, 0},
        {"Ea,0111,0,0", 0, 0, 0, 0},
        {"12 34", 0, 0, 0, 0},
        {"*ST1,3,80,123.4,99.5", 2, 0, 99.5, 123.4},
        {"*ST2,5,80,123.4,99.5,12.5", 2, 12.5, 99.5, 123.4},
        {"*ST2,5,80", 0, 0, 0, 0},
        {"?unknown", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Dispatch(c.text, 1), c.result);
        // For a refused line the test checks the result alone; the content of the sighting is left
        // open.
        if (!c.result) continue;
        EXPECT_NEAR(observation.m_dDsp, c.dsp, 1e-9);
        EXPECT_NEAR(observation.m_dDz, c.dz, 1e-9);
        EXPECT_NEAR(observation.m_dAz, c.az, 1e-9);
        // A distance of zero counts as no distance: the line is still a measurement, with angles
        // only.
        EXPECT_EQ(observation.m_nFlags, c.dsp != 0 ? CVisee::kWithDistance : CVisee::kAnglesOnly);
    }
    EXPECT_TRUE(host.Statuses().empty());
}

TEST_F(ReceivedLinesTest, SokkiaStateRepliesSetTheMeasuringFlagsAndTheBattery) {
    link.m_bRunning = true;
    // State 5 raises both flags and the next field, 80, is the battery level. It goes to the link,
    // to the view and, as a change of level, to the notified window. The reply is also answered
    // with a stop command.
    Dispatch("*ST1,5,80,1,2", 1);
    EXPECT_EQ(Sent(), "*ST0\r\n");
    EXPECT_TRUE(link.MeasureReady && link.TargetLocked);
    EXPECT_EQ(view.battery, 80);
    EXPECT_EQ(link.InstrumentBattery, 80u);
    EXPECT_EQ(BatteryPosts(window), 1);
    Dispatch("*ST1,3,80,1,2", 1);
    EXPECT_FALSE(link.MeasureReady || link.TargetLocked);
    EXPECT_EQ(BatteryPosts(window), 1); // the level did not change
    // Empties the queue, so the stop command checked next can come from the distance error alone.
    Sent();

    // A distance error: the state stop goes out unless the link measures on.
    EXPECT_EQ(Dispatch("*ST2,5,80,1,2,E200", 1), 0);
    EXPECT_EQ(Sent(), "*ST0\r\n");
    link.ContinuActive = 1;
    EXPECT_EQ(Dispatch("*ST2,5,80,1,2,E200", 1), 0);
    EXPECT_EQ(Sent(), "");

    // The state decoder of the reply filter, while distances are measured.
    EXPECT_EQ(DecodeSokkiaStateReply(doc, "*ST1,5,42,1,2", link, &view), 0);
    link.DistanceMode = true;
    EXPECT_EQ(DecodeSokkiaStateReply(doc, "*ST1,5,42,1,2", link, &view), 1);
    EXPECT_EQ(view.battery, 42);
    EXPECT_EQ(view.refreshes, 1);
    EXPECT_EQ(DecodeSokkiaStateReply(doc, "!ERR", link, &view), 0);
    EXPECT_TRUE(HasStatus("popup: Erreur appareil"));
}

TEST_F(ReceivedLinesTest, SokkiaErrorsAreToldAndStopTheDecoding) {
    // The code decides where the error is told: E571 goes to a popup and E200 to the status bar.
    // The sighting keeps the empty flags it was reset to.
    EXPECT_EQ(Dispatch("E571 0 0", 1), fielddata::kNothing);
    EXPECT_TRUE(HasStatus("popup: Erreur de mesure: E571 moteur bloqué"));
    EXPECT_EQ(observation.m_nFlags, 0u);
    EXPECT_EQ(Dispatch("E200 0 0", 1), fielddata::kNothing);
    EXPECT_TRUE(HasStatus("bar: Erreur de mesure: E200 pas de signal sur le prisme"));
    // A brace inside the fields makes the line a transmission error, whereas the braces after a
    // tab in the reply table above are ignored.
    EXPECT_EQ(Dispatch("1234{567 1 2", 1), fielddata::kNothing);
    EXPECT_TRUE(HasStatus("bar: Erreur de transmission"));
    // An error code can also stand in place of the distance in an "Ea" reply. E112 has no wording
    // of its own here, so the message ends with the code.
    EXPECT_EQ(Dispatch("Ea,0111,0,0,0,E112,1,1", 1), fielddata::kNothing);
    EXPECT_TRUE(HasStatus("popup: Erreur de mesure: E112"));

    std::string text;
    EXPECT_EQ(SokkiaErrorText("E591", &text), 591);
    EXPECT_EQ(text, "Erreur de mesure: E591 erreur communication RC/station");
    // The result is the number of the error. A bare "E" gives 1, a number too large is held at
    // INT32_MAX, and 0 means that the text is no error.
    EXPECT_EQ(SokkiaErrorText("E", &text), 1);
    EXPECT_EQ(SokkiaErrorText("E99999999999999999999", &text), INT32_MAX);
    EXPECT_EQ(SokkiaErrorText("5", &text), 0);
    // The links' error decoder is this one once installed.
    fielddata::InstallReceivedLineDecoders();
    EXPECT_EQ(DecodeInstrumentError("E575", &text), 575);
    EXPECT_EQ(text, "Erreur de mesure: E575 prisme non trouvé");
    // The installed decoder and dispatcher outlive the test, and TearDown removes family decoders
    // only, so they are taken out by hand.
    SetInstrumentErrorDecoder({});
    CKestDoc::SetLineDispatcher({});
}

TEST_F(ReceivedLinesTest, LabelLinesFillTheSightingOrTheStation) {
    // The result is a sum of bits: 1 for the name, 2 for the horizontal angle, 4 for the vertical
    // angle and 8 for the distance, so 15 here. The code adds nothing to it.
    EXPECT_EQ(DecodeLabelObservation("5=1001 4=BORNE 7=123.4567 8=98.7654 9=25.432", observation), 15);
    EXPECT_EQ(observation.m_strPoint, "1001");
    EXPECT_EQ(observation.m_strCode, "BORNE");
    EXPECT_EQ(observation.m_dAz, 123.4567);
    EXPECT_EQ(observation.m_dDz, 98.7654);
    EXPECT_EQ(observation.m_dDsp, 25.432);
    EXPECT_EQ(observation.m_nFlags, CVisee::kWithDistance);

    observation.InitMesures();
    // 2 + 8 = 10: the vertical angle is missing, yet the distance is enough for the distance flag.
    EXPECT_EQ(DecodeLabelObservation("9=25.4 7=1", observation), 10);
    EXPECT_EQ(observation.m_nFlags, CVisee::kWithDistance);
    observation.InitMesures();
    // A text value runs up to the next label, keeping its inner spaces and losing those at its
    // end. The coordinates give 16 + 32 = 48. Nothing is taken after the label -1, so the name
    // stays empty.
    EXPECT_EQ(DecodeLabelObservation("4=A B C   39=12.5 38=1 37=2 -1=5 5=X", observation), 48);
    EXPECT_EQ(observation.m_strCode, "A B C");
    EXPECT_EQ(observation.m_dZpt, 12.5);
    EXPECT_EQ(observation.m_dXpt, 1);
    EXPECT_EQ(observation.m_dYpt, 2);
    EXPECT_EQ(observation.m_strPoint, "");
    EXPECT_EQ(observation.m_nFlags, CVisee::kKnownXY | CVisee::kKnownZ);

    observation.InitMesures();
    // The parts of the code are joined with label 4 first, although 80 comes before it in the
    // line. A code alone is no measurement, hence 0.
    EXPECT_EQ(DecodeLabelObservation("80=A 4=B 100=C", observation), 0);
    EXPECT_EQ(observation.m_strCode, "BAC");

    observation.InitMesures();
    const int beeps = host.beeps;
    // A label without "=" makes the whole line count as 0, but the name has already been written.
    // A caller has to go by the result and not by the content of the sighting.
    EXPECT_EQ(DecodeLabelObservation("30 5=1001 7=1 8=2 9=3", observation), 0);
    EXPECT_TRUE(HasStatus("bar: Erreur de syntaxe"));
    EXPECT_EQ(host.beeps, beeps + 1);
    EXPECT_EQ(observation.m_strPoint, "1001");

    // The name is what makes a station: with it the result is 64, while a height alone gives 0.
    EXPECT_EQ(DecodeLabelStation("2=ST1 3=1.55", station), 64);
    EXPECT_EQ(station.m_strNumSt, "ST1");
    EXPECT_EQ(station.GetInstrumentHeight(), 1.55);
    EXPECT_EQ(DecodeLabelStation("3=1.60", station), 0);
}

TEST_F(ReceivedLinesTest, ShortRecordsNeedThreeFieldsOfSevenCharacters) {
    // The distance is in millimetres, 0012345 being 12.345 m. The angles are degrees, minutes and
    // seconds turned into gons: 0900000 is 90°, or 100 gon.
    EXPECT_EQ(Dispatch("0012345 0900000 0450000", 17), fielddata::kMeasurement);
    EXPECT_NEAR(observation.m_dDsp, 12.345, 1e-12);
    EXPECT_NEAR(observation.m_dDz, 100, 1e-12);
    EXPECT_NEAR(observation.m_dAz, 50, 1e-12);
    EXPECT_EQ(DecodeShortRecord("0012345 0900000 0450000", observation), 14);
    // A distance of zero drops bit 8, so 14 becomes 6. The angle 0453000 is 45°30', and 45.5 / 0.9
    // = 50.5555 gon.
    EXPECT_EQ(DecodeShortRecord("0000000 0900000 0453000", observation), 6);
    EXPECT_NEAR(observation.m_dAz, 50.5555555555, 1e-9);
    // In turn: a field of eight characters, two fields, four fields, and an empty line.
    for (const char* bad :
         {"00123456 0900000 0450000", "0012345 0900000", "0012345 0900000 0450000 0000000", ""})
        EXPECT_EQ(DecodeShortRecord(bad, observation), 0) << bad;
}

TEST_F(ReceivedLinesTest, TheDispatcherReadsEachFamily) {
    // With this correction bit set, the constant of the header is added to measured distances:
    // 25.000 + 0.02 = 25.02.
    doc.m_header.m_nCorrections = 0x4;
    doc.m_header.m_dConstantePrisme = 0.02;

    // GEOTRONICS: a sighting, one without its name, a station.
    EXPECT_EQ(Dispatch("5=1001 7=100.0000 8=100.0000 9=25.000", 0), fielddata::kMeasurement);
    EXPECT_NEAR(observation.m_dDsp, 25.02, 1e-12);
    EXPECT_NEAR(observation.m_dCstePrisme, 0.02, 1e-12);
    // A sighting received without a name takes the one that follows the last sighting filed, so P7
    // leads to P8. The document owns the filed sighting after Add.
    auto filed = std::make_unique<CVisee>();
    filed->m_strPoint = "P7";
    doc.m_arrVisees.Add(std::move(filed));
    EXPECT_EQ(Dispatch("37=10 38=20 39=30", 0), fielddata::kMeasurement);
    EXPECT_EQ(observation.m_strPoint, "P8");
    EXPECT_EQ(observation.m_dCstePrisme, 0.0);
    EXPECT_EQ(Dispatch("2=ST1 3=1.55", 0), fielddata::kStation);
    EXPECT_EQ(station.m_strNumSt, "ST1");
    EXPECT_EQ(Dispatch("3=1.55", 0), fielddata::kNothing);

    // A distance of 0.000005 m keeps the prism constant the decoder left.
    EXPECT_EQ(Dispatch("9=0.000005 7=1 8=2", 0), fielddata::kMeasurement);
    EXPECT_NEAR(observation.m_dDsp, 0.000005, 1e-12);
    EXPECT_EQ(observation.m_dCstePrisme, 0.0);

    // LEICA's measuring state lines decode nothing.
    Record(2, fielddata::kComplete);
    EXPECT_EQ(Dispatch("0177/0001+000", 2), fielddata::kNothing);
    EXPECT_TRUE(link.MeasureReady);
    EXPECT_EQ(Dispatch("0123/0001+000", 2), fielddata::kNothing);
    EXPECT_FALSE(link.MeasureReady);
    EXPECT_EQ(Dispatch("?", 2), fielddata::kNothing);
    EXPECT_TRUE(given.empty());
    EXPECT_EQ(Dispatch("110001+00001001 21.324", 2), fielddata::kMeasurement);
    EXPECT_NEAR(observation.m_dDsp, 10.02, 1e-12);

    // A family whose decoder is not there decodes nothing; the companion
    // program's measurements mark the document.
    EXPECT_EQ(Dispatch("$GPGGA,1", 10), fielddata::kNothing);
    Record(18, 1);
    EXPECT_EQ(Dispatch("{\"mesure\":1}", 18), fielddata::kMeasurement);
    EXPECT_TRUE(doc.m_bCompanionMeasure);

    // A family without a decoder shows the text.
    EXPECT_EQ(Dispatch("PSION 12", 8), fielddata::kNothing);
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"PSION 12"});
}

// An instrument of the label family on a pseudo-terminal pair: its station
// is filed at the default place and becomes the view's, its sighting is
// decoded and handed to the view.
TEST(ReceivedLinesLinkTest, AStationAndASightingFromTheSerialLine) {
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    FakeAppServices app;
    FakeView view;
    // The document is declared after the window, the ports and the view that it points to, so it
    // is destroyed before them.
    CKestDoc doc;
    app.currentDoc = &doc;
    doc.m_hLinkNotifyWnd = window.Handle();
    doc.m_pLinkView = &view;
    doc.m_linkInstrument.Port.PortName = pty.Near();
    doc.m_linkInstrument.FormatFichier = 0;
    // Installed before the link is connected, so that the first line received already finds its
    // dispatcher.
    fielddata::InstallReceivedLineDecoders();
    kst::test::InstrumentEmulator instrument(pty.Far());
    ASSERT_TRUE(instrument.IsOpen());
    doc.ConnectInstrument();
    ASSERT_TRUE(doc.m_pThreadInstrument);

    instrument.Send("2=ST1 3=1.55\r\n");
    kst::test::PumpUntil([&] { return doc.m_arrStations.GetCount() >= 1; }, 30s);
    const CStationVavo* st1 = doc.FindStationByName("ST1");
    ASSERT_TRUE(st1);
    // The line carries a name and a height but no coordinates, so the station gets the default
    // ones.
    EXPECT_EQ(st1->m_dXst, 1000.0);
    EXPECT_EQ(st1->m_dYst, 5000.0);
    EXPECT_EQ(st1->m_dZst, 100.0);
    EXPECT_EQ(st1->GetInstrumentHeight(), 1.55);
    EXPECT_EQ(view.current, st1);

    instrument.Send("5=1001 7=100.0000 8=100.0000 9=25.000\r\n");
    EXPECT_TRUE(window.WaitFor(0x401, 30s, 12));
    CVisee taken;
    doc.m_linkInstrument.CopyVisee(taken);
    EXPECT_EQ(taken.m_strPoint, "1001"); // the name goes with the measurement
    EXPECT_EQ(taken.m_dAz, 100.0);
    EXPECT_EQ(taken.m_dDz, 100.0);
    // No correction was set in this document's header, so the distance stays as it was sent.
    EXPECT_EQ(taken.m_dDsp, 25.0);
    EXPECT_EQ(taken.m_nFlags, CVisee::kWithDistance);

    // The link is stopped before the hooks are cleared, so that it does not look for a decoder
    // while they are being replaced.
    doc.StopAllLinks();
    CKestDoc::SetLineDispatcher({});
    SetInstrumentErrorDecoder({});
}

} // namespace
