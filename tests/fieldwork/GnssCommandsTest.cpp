// The GNSS commands of the drawing view: the instrument's lock state, the
// localisation antenna's measurement, averaging and tracing switches, the
// base's checks and position (against PROJ's cs2cs), and the raw recording
// programme as a receiver on a pseudo-terminal reads it.
#include "fieldwork/CFieldWork.h"

#include "codification/CCode.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "fielddata/ReceivedLines.h"
#include "fieldwork/GnssPreferencesDialog.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CHelmert.h"
#include "instruments/CGPSParam.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "instruments/LinkHooks.h"
#include "platform/system/Event.h"
#include "settings/ProgramFolders.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Members are built in declaration order and torn down in reverse, so work, which is built on doc,
// comes after it and goes first. The fake services and the recording host stand before doc and
// outlive it.
class GnssCommandsTest : public ::testing::Test {
protected:
    // Time is replaced by the clock member, which the lambda reads at each call. A test ages a fix
    // by adding milliseconds to clock, so the limits can be checked exactly and without sleeping.
    void SetUp() override {
        app.currentDoc = &doc;
        work.ticks = [this] { return clock; };
    }
    // The DGPS and FLOAT questions share this phrase while the plain refusals lack it, so the
    // count separates questions from notices.
    int Questions() const {
        int n = 0;
        for (const std::string& m : host.Messages())
            if (m.find("voulez-vous rejeter") != std::string::npos) ++n;
        return n;
    }
    // An empty list gives an empty string, so a comparison fails normally instead of calling
    // back() on an empty vector.
    std::string LastMessage() const {
        const auto messages = host.Messages();
        return messages.empty() ? std::string() : messages.back();
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    kst::test::RecordingLinkHost host;
    CKestDoc doc;
    CFieldWork work{doc};
    std::uint64_t clock = 100000;
};

// The number after '=' is a bit mask. Bit 0 gives 'O' and LOCKFlag, bit 2 gives '*' and ATRFlag,
// and bit 3 turns the closing '@' into '-'. So 13 = 8 + 4 + 1 reads "O*-" with both flags set, and
// an empty value reads like 0.
TEST_F(GnssCommandsTest, TheLockStateReadsItsThreeBitsIntoTextAndFlags) {
    struct Case {
        const char* reply;
        const char* text;
        int atr, lock;
    } cases[] = {{"32=5", "O*@", 1, 1}, {"32=8", "---", 0, 0}, {"32=1", "O-@", 0, 1},
                 {"32=4", "-*@", 1, 0}, {"32=", "--@", 0, 0},  {"32=13", "O*-", 1, 1}};
    CRecepThreadInfo& link = doc.m_linkInstrument;
    // The cases share one link, so their order matters: 5 sets both flags and 8 must clear them
    // again. A decoder that only ever set flags would fail at the second case.
    for (const Case& c : cases) {
        std::string text;
        work.DecodeLockState(c.reply, &text);
        EXPECT_EQ(text, c.text) << c.reply;
        EXPECT_EQ(static_cast<int>(link.ATRFlag), c.atr) << c.reply;
        EXPECT_EQ(static_cast<int>(link.LOCKFlag), c.lock) << c.reply;
    }
    // Without '=' nothing changes, the text given included.
    std::string kept = "kept";
    work.DecodeLockState("32:5", &kept);
    EXPECT_EQ(kept, "kept");
    // This 1 is what the last case, 32=13, left behind.
    EXPECT_EQ(static_cast<int>(link.ATRFlag), 1);
    // The link's register-32 road reaches the same decoding.
    std::string status;
    work.DecodeRegister32("32=8", status);
    EXPECT_EQ(status, "---");
}

// The position lives in the antenna link, and its age is the clock minus m_nAntennaTicks.
// OnMesureGps either adds a CVisee to the document or leaves the list alone and reports why, so
// the checks go by the list's count and the last message.
TEST_F(GnssCommandsTest, MesureGpsFilesAFreshPositionAndAsksOnlyForWeakFixes) {
    CVisee antenna;
    antenna.m_strPoint = "100";
    antenna.m_dXpt = 1000.0, antenna.m_dYpt = 2000.0, antenna.m_dZpt = 50.0;
    antenna.m_dLatitude = 0.8, antenna.m_dLongitude = 0.04;
    doc.m_linkGpsAntenne.SetVisee(antenna);
    doc.m_dCsteAntenne = 0.1;
    work.m_dHauteurPrisme = 2.0;
    work.m_nAntennaTicks = clock;
    // The questions ask whether to reject the measurement, so answering No keeps it.
    host.answer = [](unsigned, const std::string&) { return kIdNo; };

    // 2001 ms is too old, 2000 ms is not.
    clock += 2001;
    doc.m_nGpsMode = 4;
    work.OnMesureGps();
    EXPECT_EQ(LastMessage(), "Pas de mesures disponibles");
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    // The age is now exactly 2000 ms, the last value accepted. The clock stays here, so the later
    // measurements of this test are also taken at the limit.
    clock -= 1;
    work.OnMesureGps();
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 1);
    const CVisee* filed = doc.m_arrVisees.GetAt(0);
    EXPECT_DOUBLE_EQ(filed->m_dHp, 2.0);
    EXPECT_DOUBLE_EQ(filed->m_dCsteAntenne, 0.1);
    // The antenna's height is brought down to the ground point: 50.0 - 2.0 (prism height) - 0.1
    // (antenna constant) = 47.9.
    EXPECT_NEAR(filed->m_dZpt, 47.9, 1e-9);
    EXPECT_EQ(Questions(), 0);

    // Mode 9 asks nothing; 2 and 5 ask with their names.
    doc.m_nGpsMode = 9;
    work.OnMesureGps();
    EXPECT_EQ(Questions(), 0);
    doc.m_nGpsMode = 2;
    work.OnMesureGps();
    EXPECT_EQ(LastMessage(), "Mode de mesures DGPS, voulez-vous rejeter la mesure?");
    doc.m_nGpsMode = 5;
    // From here the host answers Yes, which rejects the FLOAT measurement, so the count taken just
    // before the call must not move.
    host.answer = [](unsigned, const std::string&) { return kIdYes; };
    const auto before = doc.m_arrVisees.GetCount();
    work.OnMesureGps();
    EXPECT_EQ(LastMessage(), "Mode de mesures FLOAT, voulez-vous rejeter la mesure?");
    EXPECT_EQ(doc.m_arrVisees.GetCount(), before);

    // A position that carries its prism height keeps its height terms.
    antenna.m_dHp = 1.5;
    antenna.m_dCsteAntenne = 0.25;
    doc.m_linkGpsAntenne.SetVisee(antenna);
    doc.m_nGpsMode = 4;
    work.OnMesureGps();
    const CVisee* own = doc.m_arrVisees.GetAt(doc.m_arrVisees.GetCount() - 1);
    EXPECT_DOUBLE_EQ(own->m_dZpt, 50.0);
    EXPECT_DOUBLE_EQ(own->m_dCsteAntenne, 0.25);

    // A local fix files nothing; nor does stake-out.
    const auto count = doc.m_arrVisees.GetCount();
    doc.m_nGpsMode = 0;
    work.OnMesureGps();
    EXPECT_EQ(LastMessage(), "GPS en mode local");
    // The mode goes back to 4, which was accepted above, so that only the stake-out mode can be
    // the cause of the refusal.
    doc.m_nGpsMode = 4;
    work.m_nMode = CFieldWork::kModeStakeOut;
    work.OnMesureGps();
    EXPECT_EQ(LastMessage(),
              "Impossible de prendre une mesure de localisation en orientation ou en implantation");
    EXPECT_EQ(doc.m_arrVisees.GetCount(), count);
}

// Both switches are toggles. Switching on goes through a dialog that can cancel, switching off
// opens none, and the dialog counters prove it.
TEST_F(GnssCommandsTest, AveragingAndTracingSwitchOnThroughTheirDialogsAndOffAtOnce) {
    int dialogs = 0;
    work.averagingDialog = [&] {
        ++dialogs;
        app.options.m_bMoyennageAuto = 1;
        app.options.m_dMoyennageEcartXY = 0.2;
        return true;
    };
    doc.m_linkInstrument.FormatFichier = 10;
    work.OnGnssCommand(CFieldWork::kCmdPaneMoyennage);
    EXPECT_EQ(app.options.m_bMoyennage, 1);
    EXPECT_DOUBLE_EQ(app.options.m_dMoyennageEcartXY, 0.05);
    // The status pane's command switched averaging on and the ordinary command switches it off:
    // both work on the same option. The dialog count stays at 1.
    work.OnGnssCommand(CFieldWork::kCmdMoyennage);
    EXPECT_EQ(app.options.m_bMoyennage, 0);
    EXPECT_EQ(dialogs, 1);
    // Cancelled: it stays off.
    work.averagingDialog = [&] { return false; };
    work.OnMoyennage();
    EXPECT_EQ(app.options.m_bMoyennage, 0);

    // A total station without prism search stakes out instead.
    doc.m_linkInstrument.FormatFichier = 0;
    int stakeOuts = 0;
    work.onImplantation = [&] { ++stakeOuts; };
    // The same pane command that opened the averaging dialog with format 10 now calls
    // onImplantation, because its meaning depends on the connected instrument's FormatFichier.
    work.OnGnssCommand(CFieldWork::kCmdPaneMoyennage);
    EXPECT_EQ(stakeOuts, 1);

    int tracing = 0;
    // The comma expression counts the call and then returns true, which stands for an accepted
    // dialog.
    work.tracingDialog = [&] { return ++tracing, true; };
    work.OnGnssCommand(CFieldWork::kCmdModeTrace);
    EXPECT_TRUE(work.m_bTracage);
    work.OnGnssCommand(CFieldWork::kCmdModeTrace);
    EXPECT_FALSE(work.m_bTracage);
    EXPECT_EQ(tracing, 1);
}

// CheckRecording returns nullptr for acceptable input and otherwise the text to show. Four
// characters pass and five do not. A period of 0.1 passes while 0.05 is refused although it is
// above zero.
TEST_F(GnssCommandsTest, TheRecordingDialogRefusesLongNamesAndShortPeriods) {
    // A name shorter than four characters is accepted here. It is filled up when sent, as the
    // recording programme's test shows with "__AB".
    EXPECT_EQ(CFieldWork::CheckRecording("AB", 1.0), nullptr);
    EXPECT_EQ(CFieldWork::CheckRecording("ABCD", 0.1), nullptr);
    EXPECT_STREQ(CFieldWork::CheckRecording("ABCDE", 1.0), "Le nom du site doit avoir 4 caractères");
    EXPECT_STREQ(CFieldWork::CheckRecording("AB", 0.05), "La période d'enregistrement doit être positive");
    EXPECT_TRUE(work.IsGnssCommandEnabled(CFieldWork::kCmdMesureGps));
    // The dimension-style list is the drawing view's sketch command: the
    // field work leaves it alone.
    EXPECT_TRUE(work.IsGnssCommandEnabled(CFieldWork::kCmdStyleCotation));
}

// ConfigureBase first requires a coordinate system, then compares the entered point with the
// receiver's last position if that is recent, and only then fills LastStation and requests the
// action. A false return leaves the dialog open.
TEST_F(GnssCommandsTest, TheBaseIsRefusedFarFromTheReceiverAndStoredAsProjSeesIt) {
    CStationVavo base;
    base.m_strNumSt = "B1";
    base.m_dXst = 652000.0, base.m_dYst = 6862000.0, base.m_dZst = 100.0;
    // No coordinate system: the dialog stays.
    EXPECT_FALSE(work.ConfigureBase(base, 1.5));
    EXPECT_EQ(LastMessage(), "Vous devez choisir un système de coordonnées dans les préférences");
    doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");

    // The receiver 70.0 m away is near enough, 70.01 m is not; a receiver
    // silent for 5 s is not asked.
    work.m_lastMesure.m_dXpt = 652000.0 + 42.0;
    work.m_lastMesure.m_dYpt = 6862000.0 + 56.0;
    work.m_nLastMesureTicks = clock;
    EXPECT_TRUE(work.ConfigureBase(base, 1.5)) << LastMessage();
    // Keeping 42 m on one axis, the other becomes the square root of 4901.4001 - 1764, about
    // 56.0125 m, which puts the receiver 70.01 m away.
    work.m_lastMesure.m_dYpt = 6862000.0 + std::sqrt(70.01 * 70.01 - 42.0 * 42.0);
    EXPECT_FALSE(work.ConfigureBase(base, 1.5));
    EXPECT_EQ(LastMessage(),
              "Les coordonnées saisies sont éloignées de 70 mètres des coordonnées reçues du GPS, "
              "initialisation impossible");
    // The receiver is still 70.01 m off, but its position is now 5000 ms old, so the distance test
    // is skipped and the same base is accepted.
    clock += 5000;
    EXPECT_TRUE(work.ConfigureBase(base, 1.5));

    // LastStation holds both forms of the base: the plane coordinates as entered, and the
    // latitude, longitude and height derived from them.
    const CStationVavo& record = doc.m_linkInstrument.LastStation;
    EXPECT_EQ(record.m_strNumSt, "B1");
    EXPECT_DOUBLE_EQ(record.m_dHt, 1.5);
    EXPECT_DOUBLE_EQ(record.m_dXst, 652000.0);
    EXPECT_EQ(doc.m_linkInstrument.RequestedAction, 301);
    // GTEST_SKIP leaves the test body at once, so it stands after the checks that need no external
    // tool. Anything added below it runs only where cs2cs is installed.
    if (::access("/usr/bin/cs2cs", X_OK) != 0) GTEST_SKIP() << "cs2cs (Debian package proj-bin) is missing";
    // The independent conversion goes from Lambert 93 (EPSG:2154) to geographic coordinates with a
    // height (EPSG:4979), which are printed in the order latitude, longitude, height. Twelve
    // decimals keep the printed text finer than the tolerance used below.
    FILE* pipe = ::popen("echo 652000 6862000 100 | /usr/bin/cs2cs -f %.12f EPSG:2154 EPSG:4979", "r");
    ASSERT_TRUE(pipe);
    char line[256] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, pipe));
    ::pclose(pipe);
    double latitude = 0, longitude = 0, height = 0;
    std::istringstream(line) >> latitude >> longitude >> height;
    constexpr double kDegree = std::numbers::pi / 180.0;
    // The record holds radians and cs2cs prints degrees, hence the division. A tolerance of 1e-9
    // degree is about 0.1 mm on the ground.
    EXPECT_NEAR(record.m_dLatitudeSt / kDegree, latitude, 1e-9);
    EXPECT_NEAR(record.m_dLongitudeSt / kDegree, longitude, 1e-9);
    // The stored height belongs to the antenna, not to the ground mark: the converted height plus
    // the 1.5 m given to ConfigureBase.
    EXPECT_NEAR(record.m_dHauteurSt, height + 1.5, 0.001);
}

// On a calibrated site the entered point is local: it reaches the receiver
// as the projection's point the calibration maps onto it, and is kept as
// entered.
TEST_F(GnssCommandsTest, TheBaseOfACalibratedSiteIsTakenBackThroughTheFit) {
    // The base is configured once without calibration to get reference values, then again from its
    // local coordinates. Both runs must give the receiver the same geographic position.
    doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
    CStationVavo base;
    base.m_strNumSt = "B1";
    base.m_dXst = 652000.0, base.m_dYst = 6862000.0, base.m_dZst = 100.0;
    ASSERT_TRUE(work.ConfigureBase(base, 1.5));
    const CStationVavo& record = doc.m_linkInstrument.LastStation;
    // These are copies on purpose. record refers to LastStation itself, which the second
    // ConfigureBase overwrites, so comparing through the reference alone would compare the new
    // values with themselves.
    const double latitude = record.m_dLatitudeSt, longitude = record.m_dLongitudeSt;
    const double height = record.m_dHauteurSt;

    // Local = projection + (1000, -2000) turned by nothing, heights 2.5 up.
    auto fit = std::make_unique<CHelmert>();
    // Each pair gives the projection point first and the local point second. The three points do
    // not lie on one line, and they fit the shift exactly, so the fit leaves no residual to blur
    // the comparison.
    for (const auto& p :
         std::vector<std::array<double, 2>>{{651000, 6861000}, {653000, 6861000}, {652000, 6863500}})
        fit->AddPoint(p[0], p[1], p[0] + 1000.0, p[1] - 2000.0, false);
    ASSERT_TRUE(fit->Compute(false));
    doc.m_calibrationGnss.m_pFit = std::move(fit);
    doc.m_calibrationGnss.m_dShiftZ = 2.5;
    CStationVavo local;
    local.m_strNumSt = "B1";
    // Taken back through the fit, 653000 - 1000 = 652000, 6860000 + 2000 = 6862000 and 102.5 - 2.5
    // = 100, which is the base of the first run.
    local.m_dXst = 653000.0, local.m_dYst = 6860000.0, local.m_dZst = 102.5;
    ASSERT_TRUE(work.ConfigureBase(local, 1.5));
    // The angles are in radians, so 1e-12 is a few micrometres on the ground.
    EXPECT_NEAR(record.m_dLatitudeSt, latitude, 1e-12);
    EXPECT_NEAR(record.m_dLongitudeSt, longitude, 1e-12);
    EXPECT_NEAR(record.m_dHauteurSt, height, 1e-6);
    EXPECT_DOUBLE_EQ(record.m_dXst, local.m_dXst);
    EXPECT_DOUBLE_EQ(record.m_dYst, local.m_dYst);
    EXPECT_DOUBLE_EQ(record.m_dZst, local.m_dZst);
    doc.m_calibrationGnss.m_pFit.reset();
}

// PrepareMeasureButton returns true when the measurement may go ahead and false when the press was
// used to stop a running one. Tool 15 survives at step 24 but is cancelled at step 2, while tool
// 100 at that same step is left alone.
TEST_F(GnssCommandsTest, TheMeasureButtonKeepsAToolWaitingForItsPointAndStopsABusySensor) {
    int cancelled = 0;
    int tool = 15, step = 24;
    work.currentTool = [&] { return tool; };
    work.currentToolStep = [&] { return step; };
    work.cancelTool = [&] { ++cancelled; };
    EXPECT_TRUE(work.PrepareMeasureButton());
    EXPECT_EQ(cancelled, 0);
    step = 2;
    EXPECT_TRUE(work.PrepareMeasureButton());
    EXPECT_EQ(cancelled, 1);
    tool = 100;
    EXPECT_TRUE(work.PrepareMeasureButton());
    EXPECT_EQ(cancelled, 1);
    // A sensor-library instrument measuring is told to stop instead.
    platform::Event command;
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.FormatFichier = 13;
    // The link holds a bare pointer to an event local to this test, while the document belongs to
    // the fixture and lives longer. The pointer must be cleared before the body ends.
    link.hCommandEvent = &command;
    link.m_nMeasureBusy = 1;
    EXPECT_FALSE(work.PrepareMeasureButton());
    // The stop takes two parts: the order number is stored in RequestedAction, and the event is
    // set to signal it.
    EXPECT_EQ(link.RequestedAction, 52);
    EXPECT_TRUE(command.IsSet());
    link.hCommandEvent = nullptr;
}

TEST_F(GnssCommandsTest, ASensorLibraryBaseIsLeftToItsDriverAndTheCorrectionCounterRuns) {
    platform::Event command;
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.FormatFichier = 13;
    link.hCommandEvent = &command;
    int dialogs = 0;
    // This dialog is there to prove that it is not opened: the counter must still be 0 once the
    // base command has gone to the driver.
    work.baseDialog = [&](CStationVavo&, double&) { return ++dialogs, kIdCancel; };
    // Without its driver line nothing happens; with it, order 301 and the event.
    work.OnGnssCommand(CFieldWork::kCmdInitialiserBase);
    EXPECT_FALSE(command.IsSet());
    ASSERT_TRUE(link.ReadPilotText("0 13\r\n2 12\r\n301 DEFAUT\r\n"));
    ASSERT_EQ(link.Command("CMDinitBase"), "DEFAUT");
    // The format is set again after the driver text has been read, so the check does not depend on
    // what the reading left in it.
    link.FormatFichier = 13;
    work.OnGnssCommand(CFieldWork::kCmdInitialiserBase);
    EXPECT_EQ(link.RequestedAction, 301);
    EXPECT_TRUE(command.IsSet());
    EXPECT_EQ(dialogs, 0);
    link.hCommandEvent = nullptr;

    // The correction stream's messages without an antenna link.
    std::vector<std::string> pane;
    work.onStatusPane = [&](const std::string& text) { pane.push_back(text); };
    // Message 0x414 moves a sign in the status pane: the first one shows "|" and the eleventh "-".
    // Messages 0x415 and 0x416 then replace it with a number and an overflow text.
    for (int i = 0; i < 11; ++i)
        work.OnLinkMessage(0x414, 0, 0);
    EXPECT_EQ(pane.front(), "|");
    EXPECT_EQ(pane.back(), "-");
    work.OnLinkMessage(0x415, 0, 0);
    EXPECT_EQ(pane.back(), "1");
    work.OnLinkMessage(0x416, 0, 0);
    EXPECT_EQ(pane.back(), "NTRIP overflow");
}

// Choosing an open code centres the view on its last observation, makes it current and moves it to
// the end of the list. The indexes therefore change after a choice, and the second half of the
// test depends on that.
TEST_F(GnssCommandsTest, AnOpenCodeChosenInTheRibbonBecomesCurrentAndLastAndIsShown) {
    CVisee last;
    last.m_dXpt = 10.0, last.m_dYpt = 20.0, last.m_dZpt = 5.0;
    auto first = std::make_unique<CCode>();
    // The code holds only a bare pointer to this local observation. The codes are closed at the
    // end of the test, before the observation goes out of scope.
    first->m_pLastVisee = &last;
    CCode* chosen = doc.AddOpenCode(std::move(first));
    CCode* other = doc.AddOpenCode(std::make_unique<CCode>());
    std::vector<std::array<double, 3>> centred;
    work.onCentreOn = [&](const double p[3], double) { centred.push_back({p[0], p[1], p[2]}); };
    work.OnOpenCodeSelected(-1);
    work.OnOpenCodeSelected(1); // no observation yet: nothing
    // The code added last is the current one, and neither the index -1 nor a code without an
    // observation changes that.
    EXPECT_EQ(doc.GetCurrentOpenCode(), other);
    work.OnOpenCodeSelected(0);
    ASSERT_EQ(centred.size(), 1u);
    // The view is centred in plan only: the height passed on is 0.0 although the observation's is
    // 5.0.
    EXPECT_EQ(centred[0], (std::array<double, 3>{10.0, 20.0, 0.0}));
    EXPECT_EQ(doc.GetCurrentOpenCode(), chosen);
    // The list went from chosen, other to other, chosen, which is why index 0 below means the
    // other code.
    EXPECT_EQ(doc.GetOpenCodeAt(1), chosen);

    // The list's command takes the entry the list shows chosen; without a
    // list (or a choice) it does nothing.
    last.m_dXpt = 30.0;
    other->m_pLastVisee = &last;
    work.OnGnssCommand(CFieldWork::kCmdOpenCodeList);
    int index = -1;
    // The index is captured by reference, so changing the variable changes what the list reports:
    // first -1 for no choice, then 0.
    work.openCodeListIndex = [&index] { return index; };
    work.OnGnssCommand(CFieldWork::kCmdOpenCodeList);
    EXPECT_EQ(centred.size(), 1u);
    index = 0;
    work.OnGnssCommand(CFieldWork::kCmdOpenCodeList);
    ASSERT_EQ(centred.size(), 2u);
    EXPECT_EQ(centred[1], (std::array<double, 3>{30.0, 20.0, 0.0}));
    EXPECT_EQ(doc.GetCurrentOpenCode(), other);
    EXPECT_EQ(doc.GetOpenCodeAt(1), other);
    doc.CloseAllOpenCodes();
}

// The antenna's start checks the codification state before the driver. The first refusal is silent
// and the second gives a message, and neither may leave a thread behind in m_pThreadGpsAntenne.
TEST_F(GnssCommandsTest, TheLocalisationAntennaNeedsAGnssDriver) {
    std::filesystem::create_directories(GetPilotePath());
    // The driver's line "0 0" declares format 0, which is not a GNSS receiver. The file must
    // exist, so that the refusal comes from its content.
    std::ofstream(std::filesystem::path(GetPilotePath()) / "Station.sta") << "0 0\r\n";
    work.connectionDialog = [](CRecepThreadInfo& antenna, const std::string&) {
        antenna.PilotFileName = "Station.sta";
        return true;
    };
    // Without a codification to code its points the antenna stops first,
    // quietly: the choice of a codification was the answer.
    work.OnGnssCommand(CFieldWork::kCmdLocalisation);
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_FALSE(doc.m_pThreadGpsAntenne);
    // The localisation button connects the antenna while it is closed.
    doc.m_nCodificationState = 1;
    work.OnGnssCommand(CFieldWork::kCmdLocalisation);
    EXPECT_EQ(LastMessage(), "Vous devez choisir un pilote de GPS pour le mode localisation");
    EXPECT_FALSE(doc.m_pThreadGpsAntenne);
}

// With the GNSS data validated at connection the antenna's constant is the
// one the preferences store; either way an empty instrument parameters
// command becomes "*", and the ribbon follows the link both ways.
TEST_F(GnssCommandsTest, TheLocalisationAntennaConnectsWithTheStoredConstantAndStopsOnYes) {
    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    std::filesystem::create_directories(GetPilotePath());
    work.connectionDialog = [&](CRecepThreadInfo& antenna, const std::string& settings) {
        EXPECT_EQ(settings, "GPS");
        // The stop writes the driver back, with the port cut to its stored
        // length: each connection reads a fresh one.
        std::ofstream(std::filesystem::path(GetPilotePath()) / "Rover.gps") << "0 10\r\n";
        antenna.PilotFileName = "Rover.gps";
        antenna.Port.PortName = pty.Near();
        return true;
    };
    doc.m_nCodificationState = 1;
    std::vector<int> pages;
    // The replaced dialog is global and its lambda refers to the local pages, so it has to be
    // removed before the test ends.
    SetGnssPreferencesDialog([&pages](int mode) {
        pages.push_back(mode);
        CGPSParam gps;
        ReadKeyGPS(gps);
        gps.AntennaOffset = 0.125;
        WriteKeyGPS(gps);
        return 2; // cancelled: what is stored still counts
    });
    XGeneralOptions& options = kst::document::DocumentOptions();
    const std::int16_t validation = options.m_bValidationDonneesGPS;
    host.answer = [](unsigned, const std::string&) { return kIdYes; };
    // With validation on, page 2 opens once and the stored 0.125 replaces the 0.4 set in the
    // document. With validation off no page opens, 0.4 stays, and a parameters command that is
    // already filled is left as it is.
    struct Case {
        bool validation;
        const char* parameters;
        const char* after;
        double constant;
        std::vector<int> pages;
    } cases[] = {{true, "", "*", 0.125, {2}}, {false, "SCRIPT P", "SCRIPT P", 0.4, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.validation);
        options.m_bValidationDonneesGPS = c.validation ? 1 : 0;
        // Entry 148 is the one read back below by the name CMDappareilParametres.
        doc.m_linkInstrument.Command(148) = c.parameters;
        doc.m_dCsteAntenne = 0.4;
        pages.clear();
        app.ribbonRebuilds.clear();
        work.OnLocalisationGps();
        ASSERT_TRUE(doc.m_pThreadGpsAntenne) << LastMessage();
        EXPECT_EQ(pages, c.pages);
        EXPECT_DOUBLE_EQ(doc.m_dCsteAntenne, c.constant);
        EXPECT_EQ(doc.m_linkInstrument.Command("CMDappareilParametres"), c.after);
        EXPECT_FALSE(app.ribbonRebuilds.empty());

        // The rebuilds caused by connecting are dropped, so the later check can only be met by
        // those of the stop.
        app.ribbonRebuilds.clear();
        work.OnLocalisationGps();
        EXPECT_EQ(LastMessage(), "Voulez-vous arrêter la localisation par gps?");
        EXPECT_FALSE(doc.m_pThreadGpsAntenne);
        EXPECT_FALSE(app.ribbonRebuilds.empty()) << "the Localisation category goes with the link";
    }
    options.m_bValidationDonneesGPS = validation;
    SetGnssPreferencesDialog({});
    // The pseudo-terminal is local to this test while the document outlives it, so links must be
    // stopped before the pair is closed.
    doc.StopAllLinks();
}

TEST(GnssRecordingPeerTest, TheReceiverReadsTheProgrammeInOrderWithoutTheSecondPeriod) {
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    kst::test::RecordingLinkHost host;
    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    CKestDoc doc;
    app.currentDoc = &doc;
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.Port.PortName = pty.Near();
    link.FormatFichier = 10;
    // The emulator has no responder: it only records. It is opened before the document connects,
    // so no byte of the programme can be missed.
    kst::test::InstrumentEmulator receiver(pty.Far());
    ASSERT_TRUE(receiver.IsOpen());
    doc.ConnectInstrument();
    ASSERT_TRUE(doc.m_pThreadInstrument);
    CFieldWork work(doc);
    work.recordingDialog = [](std::string& site, double& period) {
        site = "AB";
        period = 0.1;
        return true;
    };
    work.EnregistrerPositionAshtech();
    // The site "AB" is filled on the left with underscores to four characters, and the period 0.1
    // is written with two decimals. The interval command RCI appears once.
    const std::string expected = "$PASHS,REC,S\r\n$PASHS,RCI,0.10\r\n$PASHS,EPG,999\r\n$PASHS,RNG,0\r\n"
                                 "$PASHS,SIT,__AB\r\n$PASHS,REC,R\r\n";
    // The wait ends once enough bytes have arrived or after 30 s. The comparison that follows is
    // what checks their order and content.
    EXPECT_TRUE(receiver.WaitReceived(expected.size(), 30s));
    EXPECT_EQ(receiver.Received(), expected);
    EXPECT_EQ(host.Messages().back(), "Vérifiez que la diode du GPS clignotte à la période demandée");
    doc.StopAllLinks();
}

} // namespace

namespace {

// A link on a pseudo-terminal whose instrument answers as told.
struct PeerLink {
    // The instrument is built from the pair's far end, so pty has to be declared before it. As
    // members are ready before the constructor's body runs, the emulator is already listening when
    // ConnectInstrument opens the near end.
    explicit PeerLink(std::uint16_t family, std::uint16_t protocol,
                      kst::test::InstrumentEmulator::Responder respond, const std::string& driver = {})
        : instrument(pty.Far(), std::move(respond)) {
        app.currentDoc = &doc;
        CRecepThreadInfo& link = doc.m_linkInstrument;
        link.Port.PortName = pty.Near();
        link.FormatFichier = family;
        link.FluxProtocol = protocol;
        // The driver's lines are read before the link runs, as a connection does.
        if (!driver.empty()) link.ReadPilotText(driver);
        doc.ConnectInstrument();
    }
    // The links stop before any member is destroyed. Otherwise the emulator and the pair would be
    // in play while a link was still running, since instrument is destroyed first.
    ~PeerLink() { doc.StopAllLinks(); }
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    kst::test::RecordingLinkHost host;
    kst::test::PtyPair pty;
    CKestDoc doc;
    kst::test::InstrumentEmulator instrument;
};

// QueryLockState sends the request that suits the instrument's family and returns true once the
// reply has been taken in. Each block has its own PeerLink, so the first link is closed before the
// second opens.
TEST(LockStatePeerTest, GeotronicsAndLeicaRepliesSetTheLockFlags) {
    {
        // The emulator answers only a request for register 32. The reply 5 = 4 + 1 sets both flags
        // and gives the same "O*@" as the direct decoding test.
        PeerLink peer(0, 3, [](const std::string& in) {
            return in.find("RG,32") != std::string::npos ? std::string("32=5\r\n") : std::string();
        });
        ASSERT_TRUE(peer.doc.m_pThreadInstrument);
        CFieldWork work(peer.doc);
        EXPECT_TRUE(work.QueryLockState());
        CRecepThreadInfo& link = peer.doc.m_linkInstrument;
        EXPECT_EQ(link.ATRFlag, 1u);
        EXPECT_EQ(link.LOCKFlag, 1u);
        EXPECT_EQ(link.StatusText, "O*@");
        // The request must end with the byte 0x04, not with a line end.
        EXPECT_NE(peer.instrument.Received().find("RG,32\x04"), std::string::npos);
    }
    {
        PeerLink peer(2, 0, [](const std::string& in) {
            return in.find("%R1Q,6021") != std::string::npos ? std::string("%R1P,0,0:0,2\r\n")
                                                             : std::string();
        });
        ASSERT_TRUE(peer.doc.m_pThreadInstrument);
        CFieldWork work(peer.doc);
        CRecepThreadInfo& link = peer.doc.m_linkInstrument;
        // Both flags start at 1, so the zeros below can only come from the reply, whose final
        // value 2 means neither is set.
        link.ATRFlag = 1;
        link.LOCKFlag = 1;
        EXPECT_TRUE(work.QueryLockState());
        EXPECT_EQ(link.ATRFlag, 0u);
        EXPECT_EQ(link.LOCKFlag, 0u);
    }
}

TEST(CasterOrderPeerTest, TheReceiverIsAskedToJoinAndLeaveItsCaster) {
    {
        // Without the driver's lines nothing goes out.
        PeerLink silent(10, 0, {});
        ASSERT_TRUE(silent.doc.m_pThreadInstrument);
        CFieldWork work(silent.doc);
        work.OnGnssCommand(CFieldWork::kCmdConnecterCasterRecepteur);
        work.OnGnssCommand(CFieldWork::kCmdDeconnecterCasterRecepteur);
        // Silence cannot be waited for like a reply, so the test allows 300 ms for stray bytes to
        // arrive before checking that there are none.
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(silent.instrument.Received(), "");
    }
    PeerLink peer(10, 0, {}, "0 10\r\n309 CASTER,ON0xDH0xAH\r\n310 CASTER,OFF0xDH0xAH\r\n");
    ASSERT_TRUE(peer.doc.m_pThreadInstrument);
    ASSERT_EQ(peer.doc.m_linkInstrument.Command("CMDConnexionCaster"), "CASTER,ON0xDH0xAH");
    CFieldWork work(peer.doc);
    work.OnGnssCommand(CFieldWork::kCmdConnecterCasterRecepteur);
    work.OnGnssCommand(CFieldWork::kCmdDeconnecterCasterRecepteur);
    const std::string expected = "CASTER,ON\r\nCASTER,OFF\r\n";
    EXPECT_TRUE(peer.instrument.WaitReceived(expected.size(), 30s));
    EXPECT_EQ(peer.instrument.Received(), expected);
}

} // namespace
