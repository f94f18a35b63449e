// The sensor-library link's driver against a fake instrument: loading,
// connection settings and cancel, orders, measurements, tracking, turns,
// targets, GNSS positions and the caster's settings check.
#include "instruments/trimble/CTrimbleSensor.h"

#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CGPSParam.h"
#include "instruments/CLinkThread.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "instruments/LinkHooks.h"
#include "instruments/LinkOrders.h"
#include "instruments/trimble/RecepThreadProcTrimbleSDK.h"
#include "instruments/trimble/SensorReports.h"
#include "instruments/trimble/XTrimbleDialogs.h"
#include "settings/InstrumentSections.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/FakeSensor.h"
#include "tests/instruments/LinkTestSupport.h"
#include "tests/instruments/SensorPostLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace platform::sensor;
using kst::test::FakeSensor;

constexpr std::uint32_t kInformation = 0x401;
constexpr std::uint32_t kState = 0x408;

class TrimbleSensorTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.currentDoc = &doc;
        CRecepThreadInfo& link = doc.m_linkInstrument;
        link.FormatFichier = 13;
        link.CMDassembly = "Fake.Sensor.dll";
        link.Port.PortName = "USB";
        link.hNotifyWnd = window.Handle();
        link.MsgIds[CRecepThreadInfo::kMsgState] = kState;
        link.MsgIds[CRecepThreadInfo::kMsgInformation] = kInformation;
        TrimbleDialogs() = {};
    }
    void TearDown() override { TrimbleDialogs() = {}; }

    // A sensor on the main link, connected to the fake.
    FakeSensor& Connect() {
        sensor.SetRecepThreadInfo(&doc.m_linkInstrument, &doc);
        EXPECT_TRUE(sensor.ConnectDriver());
        auto* fake = dynamic_cast<FakeSensor*>(sensor.getSensorInterface());
        EXPECT_TRUE(fake);
        EXPECT_TRUE(sensor.OnConnect());
        fake->Drain();
        return *fake;
    }
    // The information codes posted, in order.
    std::vector<std::uintptr_t> Codes() const {
        std::vector<std::uintptr_t> codes;
        for (const auto& p : window.Posts())
            if (p.message == kInformation) codes.push_back(p.wParam);
        return codes;
    }
    std::size_t IndexOf(std::uintptr_t code) const {
        const auto codes = Codes();
        return static_cast<std::size_t>(std::find(codes.begin(), codes.end(), code) - codes.begin());
    }
    bool HasMessage(const std::string& text) const {
        const auto all = host.Messages();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    std::unique_ptr<CVisee> Visee() {
        auto out = std::make_unique<CVisee>();
        doc.m_linkInstrument.CopyVisee(*out);
        return out;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::SensorPostLog window;
    FakeAppServices app;
    CKestDoc doc;
    kst::test::FakeSensorDriver driver;
    CTrimbleSensor sensor;
};

// --- Loading ---

TEST(TrimbleLinkTest, WithoutTheSensorLayerTheLinkSaysSoAndItsThreadEnds) {
    kst::test::RecordingLinkHost host;
    SetSensorLinkRunner({});
    CRecepThreadInfo link;
    link.CreateEvents(0x7FFF, false);
    link.FormatFichier = 13;
    link.hStartEvent->Set();
    EXPECT_EQ(RecepThreadProc(link), 0u);
    const auto messages = host.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(
        messages[0],
        "Impossible d'initialiser l'interface Trimble, vérifier que le SDK Précision a bien été installé");
}

TEST_F(TrimbleSensorTest, ADriverNameThatIsEmptyNotBareOrNotRegisteredLoadsNothing) {
    sensor.SetRecepThreadInfo(&doc.m_linkInstrument, &doc);
    doc.m_linkInstrument.CMDassembly.clear();
    EXPECT_FALSE(sensor.ConnectDriver());
    EXPECT_TRUE(HasMessage("Problème du fichier pilote sta : Vous devez configurer un chemin d'accès pour le "
                           "pilote de l'appareil"));
    for (const char* name : {"../x", "/usr/lib/Fake.Sensor.dll", "Absent.dll"}) {
        doc.m_linkInstrument.CMDassembly = name;
        EXPECT_FALSE(sensor.ConnectDriver()) << name;
        EXPECT_FALSE(sensor.getSensorInterface()) << name;
        const auto messages = host.Messages();
        EXPECT_EQ(messages.back().rfind("Erreur: ", 0), 0u) << messages.back();
        EXPECT_NE(messages.back().find(name), std::string::npos) << messages.back();
    }
    EXPECT_FALSE(driver.Last());
    // The name is the registered one whatever its case.
    doc.m_linkInstrument.CMDassembly = "fake.sensor.DLL";
    EXPECT_TRUE(sensor.ConnectDriver());
}

TEST_F(TrimbleSensorTest, ALinkThatCannotLoadItsDriverPostsStateThreeAndEnds) {
    doc.m_linkInstrument.CMDassembly = "../x";
    EXPECT_EQ(RecepThreadProcTrimbleSDK(doc.m_linkInstrument, &doc), 0u);
    ASSERT_TRUE(window.WaitFor(kState, 30s, 3));
}

// --- Connection ---

TEST_F(TrimbleSensorTest, ConnectionSettingsFollowThePortAndTheMode) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.CMDCOOMChannel = 3;
    link.CMDCOOMNetworkID = 9;
    link.CMDCOOMMode = 4;
    link.Port.PortName = "USB";
    auto usb = CTrimbleSensor::BuildConnectionSettings(link);
    ASSERT_TRUE(usb);
    EXPECT_EQ(usb->type, 0);
    EXPECT_TRUE(usb->parameters.empty());

    link.Port.PortName = "COM7";
    link.CMDCOOMMode = 2;
    auto radio = CTrimbleSensor::BuildConnectionSettings(link);
    ASSERT_TRUE(radio);
    EXPECT_EQ(radio->type, 5);
    ASSERT_EQ(radio->parameters.size(), 2u);
    EXPECT_EQ(radio->parameters[0].kind, ParameterKind::Serial);
    EXPECT_EQ(radio->parameters[0].port, 7);
    EXPECT_EQ(radio->parameters[1].kind, ParameterKind::Radio);
    EXPECT_EQ(radio->parameters[1].channel, 3);
    EXPECT_EQ(radio->parameters[1].networkId, 9);

    struct Case {
        std::uint32_t mode;
        int type;
        std::vector<ParameterKind> kinds;
    };
    for (const Case& c : {Case{0, 3, {ParameterKind::Serial}}, Case{1, 3, {ParameterKind::BluetoothSocket}},
                          Case{3, 7, {ParameterKind::BluetoothSocket, ParameterKind::Radio}},
                          Case{4, 2, {ParameterKind::BluetoothSocket}}, Case{5, 13, {ParameterKind::Ip}}}) {
        link.CMDCOOMMode = c.mode;
        link.CMDCOOMAdresseIP = "127.0.0.1";
        link.CMDCOOMSocketPort = "5017";
        auto s = CTrimbleSensor::BuildConnectionSettings(link);
        ASSERT_TRUE(s) << c.mode;
        EXPECT_EQ(s->type, c.type) << c.mode;
        ASSERT_EQ(s->parameters.size(), c.kinds.size()) << c.mode;
        for (std::size_t i = 0; i < c.kinds.size(); ++i)
            EXPECT_EQ(s->parameters[i].kind, c.kinds[i]) << c.mode;
        if (c.mode == 5) {
            EXPECT_EQ(s->parameters[0].host, "127.0.0.1");
            EXPECT_EQ(s->parameters[0].ipPort, 5017);
        } else if (c.mode != 0) {
            EXPECT_EQ(s->parameters[0].port, 7) << c.mode;
        }
    }
    link.CMDCOOMMode = 6;
    EXPECT_FALSE(CTrimbleSensor::BuildConnectionSettings(link));
}

TEST_F(TrimbleSensorTest, APortCalledComInBluetoothModeIsRefusedWithoutConnecting) {
    doc.m_linkInstrument.Port.PortName = "COM";
    doc.m_linkInstrument.CMDCOOMMode = 1;
    sensor.SetRecepThreadInfo(&doc.m_linkInstrument, &doc);
    ASSERT_TRUE(sensor.ConnectDriver());
    EXPECT_FALSE(sensor.OnConnect());
    EXPECT_TRUE(HasMessage("Port invalide COM"));
    EXPECT_TRUE(driver.Last()->Calls().empty());
}

TEST_F(TrimbleSensorTest, ConnectingReportsConnectedAndAConnectedSensorOpensNoSecondAttempt) {
    bool dialogShown = false;
    TrimbleDialogs().connect = [&](CConnectSession& session) {
        dialogShown = true;
        EXPECT_TRUE(kst::test::PumpUntil([&] { return session.ShouldClose(); }, 30s));
    };
    FakeSensor& fake = Connect();
    EXPECT_TRUE(dialogShown);
    ASSERT_TRUE(window.WaitFor(kInformation, 30s, 1));
    EXPECT_EQ(doc.m_linkInstrument.CurrentAction, 0);
    EXPECT_EQ(doc.m_linkInstrument.FluxProtocol, 0);
    EXPECT_EQ(doc.m_linkInstrument.InstrumentSerial, "SN123");
    // A station (no positions) asks for its set-up.
    bool setUp = false;
    for (const auto& p : window.Posts())
        setUp |= p.message == platform::kWmCommand && p.wParam == 6255;
    EXPECT_TRUE(setUp);

    dialogShown = false;
    EXPECT_FALSE(sensor.OnConnect());
    EXPECT_FALSE(dialogShown);
    const auto calls = fake.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "BeginConnect:0"), 1);

    // The instrument's own state changes reach the view as link states.
    fake.RaiseState(ConnectionState::Disconnected);
    EXPECT_TRUE(window.WaitFor(kInformation, 30s, 3));
}

TEST_F(TrimbleSensorTest, CancelDuringTheAttemptCancelsItAndKeepsTheWindowUntilTheEnd) {
    driver.script.holdConnect = true;
    std::vector<std::string> titles;
    bool closedBeforeCancel = true;
    TrimbleDialogs().connect = [&](CConnectSession& session) {
        titles.push_back(session.Title());
        EXPECT_TRUE(session.IsConnecting());
        EXPECT_TRUE(session.Cancel());
        titles.push_back(session.Title());
        closedBeforeCancel = session.ShouldClose();
        EXPECT_TRUE(kst::test::PumpUntil([&] { return session.ShouldClose(); }, 30s));
        // Once the attempt ended, Cancel only closes.
        EXPECT_FALSE(session.Cancel());
    };
    sensor.SetRecepThreadInfo(&doc.m_linkInstrument, &doc);
    ASSERT_TRUE(sensor.ConnectDriver());
    EXPECT_FALSE(sensor.OnConnect());
    EXPECT_FALSE(closedBeforeCancel);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0], "Connexion en cours...");
    EXPECT_EQ(titles[1], "Arrêt de la connexion...");
    const auto calls = driver.Last()->Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "CancelConnect"), calls.end());
    // A cancelled attempt shows nothing.
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_EQ(doc.m_linkInstrument.CurrentAction, 0);
}

TEST_F(TrimbleSensorTest, TheCalibrationWaitAtConnectionEndsAtOnceOnTheStop) {
    kst::test::FakeSensorDriver calibrating("Trimble.Ssi.Driver.5600.dll");
    calibrating.script.calibration = true;
    doc.m_linkInstrument.CMDassembly = "Trimble.Ssi.Driver.5600.dll";
    sensor.SetRecepThreadInfo(&doc.m_linkInstrument, &doc);
    ASSERT_TRUE(sensor.ConnectDriver());
    std::thread stopper([&] {
        if (calibrating.WaitForSensor(30s) && calibrating.Last()->WaitForCall("BeginRunCalibration", 30s))
            doc.m_linkInstrument.hStopEvent->Set();
    });
    const auto start = std::chrono::steady_clock::now();
    sensor.OnConnect();
    stopper.join();
    // Far less than the 50 s the calibration would otherwise be waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_TRUE(sensor.StopRequested());
    const auto calls = calibrating.Last()->Calls();
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "ConfirmStep"), calls.end());
}

TEST_F(TrimbleSensorTest, AFailedConnectionIsToldByItsKind) {
    driver.script.connectError = std::make_exception_ptr(SensorError(ErrorKind::TimeOut, "pas de réponse"));
    sensor.SetRecepThreadInfo(&doc.m_linkInstrument, &doc);
    ASSERT_TRUE(sensor.ConnectDriver());
    EXPECT_FALSE(sensor.OnConnect());
    EXPECT_TRUE(HasMessage("Délai d'attente dépassé\n\tpas de réponse"));
    EXPECT_EQ(doc.m_linkInstrument.CurrentAction, 0);
}

TEST_F(TrimbleSensorTest, StateCodesOfTheSdkAreTranslated) {
    EXPECT_EQ(CTrimbleSensor::LinkStateCode(ConnectionState::Connected), 1);
    EXPECT_EQ(CTrimbleSensor::LinkStateCode(ConnectionState::Connecting), 0);
    EXPECT_EQ(CTrimbleSensor::LinkStateCode(ConnectionState::Disconnected), 3);
    EXPECT_EQ(CTrimbleSensor::LinkStateCode(ConnectionState::Disconnecting), 2);
    EXPECT_EQ(CTrimbleSensor::LinkStateCode(ConnectionState::LinkDown), 4);
}

// --- Orders ---

TEST_F(TrimbleSensorTest, ClearStopWithNothingPendingOnlyResets) {
    FakeSensor& fake = Connect();
    const auto before = fake.Calls().size();
    const auto posts = window.Posts().size();
    doc.m_linkInstrument.CurrentAction = 0;
    sensor.RunOrder(52);
    EXPECT_EQ(fake.Calls().size(), before);
    EXPECT_EQ(window.Posts().size(), posts);
    doc.m_linkInstrument.CurrentAction = 7;
    sensor.RunOrder(52);
    EXPECT_EQ(doc.m_linkInstrument.CurrentAction, 0);
    EXPECT_EQ(fake.Calls().size(), before);
    // A pending measurement is cancelled, 15 before and after.
    doc.m_linkInstrument.CurrentAction = 53;
    sensor.RunOrder(52);
    fake.Drain();
    EXPECT_EQ(fake.Calls().back(), "BeginCancelMeasure");
    const auto codes = Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 15u), 2);
}

TEST_F(TrimbleSensorTest, OrdersStoredBeforeTheThreadWakesAllRunInTurn) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    driver.script.measure.angles = Angles{1.0, 1.5};
    ASSERT_TRUE(StoreLinkOrder(link, 53));
    ASSERT_TRUE(StoreLinkOrder(link, 151));
    ASSERT_TRUE(StoreLinkOrder(link, 58));
    std::thread thread([&] { RecepThreadProcTrimbleSDK(link, &doc); });
    ASSERT_TRUE(driver.WaitForSensor(30s));
    FakeSensor* fake = driver.Last();
    ASSERT_TRUE(fake->WaitForCall("BeginChangeFace", 30s));
    const auto calls = fake->Calls();
    const auto at = [&](const char* call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    EXPECT_LT(at("BeginMeasure"), at("TrackLight:0"));
    EXPECT_LT(at("TrackLight:0"), at("BeginChangeFace"));
    link.hStopEvent->Set();
    thread.join();
    EXPECT_TRUE(window.WaitFor(kInformation, 30s, 12));
}

TEST_F(TrimbleSensorTest, AFullQueueBeepsAndKeepsTheOrderOut) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    for (std::size_t i = 0; i < kMaxQueuedOrders; ++i)
        ASSERT_TRUE(StoreLinkOrder(link, 54));
    EXPECT_FALSE(StoreLinkOrder(link, 53));
    EXPECT_EQ(host.beeps, 1);
    int taken = 0;
    while (const auto order = TakeLinkOrder(link)) {
        EXPECT_EQ(*order, 54);
        ++taken;
    }
    EXPECT_EQ(taken, 16);
}

// --- Measurement ---

TEST_F(TrimbleSensorTest, AMeasurePostsElevenThenTwelveWithTheAnglesInGradsAndTheOffset) {
    driver.script.measure.angles = Angles{6.2, 1.5};
    driver.script.measure.slopeDistance = 100.0;
    doc.m_linkInstrument.CMDAzOffset = 0.2;
    FakeSensor& fake = Connect();
    sensor.RunOrder(53);
    fake.Drain();
    EXPECT_LT(IndexOf(11), IndexOf(12));
    ASSERT_LT(IndexOf(12), Codes().size());
    const auto v = Visee();
    EXPECT_NEAR(v->m_dAz, 7.4366, 1e-4);
    EXPECT_NEAR(v->m_dDz, 1.5 * 200 / std::numbers::pi, 1e-9);
    EXPECT_EQ(v->m_nFlags & (0x8 | 0x200 | 0x20 | 0x10), 0x8u | 0x200u | 0x20u);
    EXPECT_EQ(doc.m_linkInstrument.CurrentAction, 0);
    // Precision 0: no parameter.
    EXPECT_FALSE(fake.lastMeasureSettings.standardDeviation);
    EXPECT_EQ(fake.lastMeasureSettings.mode, 1);
}

TEST_F(TrimbleSensorTest, DistancesTakeThePrismConstantThenThePpmAndFlagTheirAngles) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.Targets.push_back(std::make_unique<CTarget>());
    link.Targets[0]->type = 3;
    link.Targets[0]->constante = -0.0344;
    Connect();
    Observations distanceOnly;
    distanceOnly.slopeDistance = 100.0;
    ASSERT_TRUE(sensor.UpdateViseeRecue(distanceOnly, false));
    auto v = Visee();
    EXPECT_NEAR(v->m_dDsp, 99.9656, 1e-9);
    EXPECT_NEAR(v->m_dCstePrisme, -0.0344, 1e-12);
    EXPECT_EQ(v->m_nFlags & (0x10 | 0x20), 0x10u);
    link.SensorPpm = 10;
    ASSERT_TRUE(sensor.UpdateViseeRecue(distanceOnly, false));
    EXPECT_NEAR(Visee()->m_dDsp, 99.9666, 1e-6);
    // While the site is written nothing is taken.
    link.m_nMeasureBusy = 1;
    EXPECT_FALSE(sensor.UpdateViseeRecue(distanceOnly, true));
    link.m_nMeasureBusy = 0;
}

TEST_F(TrimbleSensorTest, APrecisionSettingIsClampedIntoTheInstrumentsLimits) {
    XInstrumentOptions options;
    options.m_dEcartTypeTrimble = 0.5;
    WriteKeyTRIMBLE(options);
    FakeSensor& fake = Connect();
    sensor.RunOrder(53);
    fake.Drain();
    ASSERT_TRUE(fake.lastMeasureSettings.standardDeviation);
    EXPECT_DOUBLE_EQ(*fake.lastMeasureSettings.standardDeviation, 0.01);
}

TEST_F(TrimbleSensorTest, AFailedMeasureTravelsAsItsStatusRecord) {
    driver.script.measureError = std::make_exception_ptr(
        SensorError(ErrorKind::InvalidMeasurement, "Mesure invalide", InvalidReasons{true, false, true}));
    FakeSensor& fake = Connect();
    sensor.RunOrder(53);
    fake.Drain();
    ASSERT_LT(IndexOf(14), Codes().size());
    EXPECT_EQ(doc.m_linkInstrument.CurrentAction, 0);
    const CSensorStatut s = CTrimbleSensor::StatusOf(
        SensorError(ErrorKind::InvalidMeasurement, "Mesure invalide", InvalidReasons{true, false, true}));
    EXPECT_EQ(s.code, 9);
    EXPECT_EQ(s.message, "Mesure invalide : écart type non atteint : distance des cibles hors des limites "
                         "définies");
    EXPECT_EQ(CTrimbleSensor::StatusOf(SensorError(ErrorKind::Busy, "x")).code, 3);
    EXPECT_EQ(CTrimbleSensor::StatusOf(std::runtime_error("x")).code, 13);
}

TEST_F(TrimbleSensorTest, IdleAnglesAreReadAsAnglesOnly) {
    driver.script.idle = Angles{0.5, 1.0};
    Connect();
    sensor.RunOrder(54);
    const auto v = Visee();
    EXPECT_NEAR(v->m_dAz, 0.5 * 200 / std::numbers::pi, 1e-9);
    EXPECT_EQ(v->m_dDsp, 0.0);
    EXPECT_EQ(v->m_nFlags & 0x208, 0x208u);
    EXPECT_LT(IndexOf(12), Codes().size());
}

TEST_F(TrimbleSensorTest, ATurnThatFailsPostsTwentySevenThenTwentySix) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.LastAngles[0] = 100;
    link.LastAngles[1] = 50;
    link.CMDAzOffset = 0.1;
    FakeSensor& fake = Connect();
    sensor.RunOrder(125);
    EXPECT_NEAR(fake.lastTurn.horizontal, std::numbers::pi / 2 - 0.1, 1e-12);
    EXPECT_NEAR(fake.lastTurn.vertical, std::numbers::pi / 4, 1e-12);
    EXPECT_EQ(IndexOf(27), Codes().size());
    fake.script.turnError = std::make_exception_ptr(SensorError(ErrorKind::Busy, "occupé"));
    sensor.RunOrder(125);
    const auto codes = Codes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[codes.size() - 2], 27u);
    EXPECT_EQ(codes.back(), 26u);
}

TEST_F(TrimbleSensorTest, AFollowTimeOutsideItsLimitsIsAskedAgainAndCancelStops) {
    std::vector<double> answers = {20.0, 3.5};
    int asked = 0;
    TrimbleDialogs().askNumber = [&](const std::string& prompt, double& value) {
        EXPECT_EQ(prompt, "Temps de suivi du prisme");
        if (asked >= static_cast<int>(answers.size())) return false;
        value = answers[static_cast<std::size_t>(asked++)];
        return true;
    };
    FakeSensor& fake = Connect();
    sensor.RunOrder(61);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(HasMessage("La valeur saisie doit être comprise entre 0.500 et 10.000"));
    EXPECT_DOUBLE_EQ(fake.followTimeSet, 3.5);
    answers = {20.0};
    asked = 0;
    fake.followTimeSet = -1;
    sensor.RunOrder(61);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(fake.followTimeSet, -1);
}

TEST_F(TrimbleSensorTest, TheSearchWindowOrderOpensItsDialogAndSendsNothing) {
    int shown = 0;
    TrimbleDialogs().searchWindow = [&] { ++shown; };
    FakeSensor& fake = Connect();
    const auto before = fake.Calls();
    sensor.RunOrder(105);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(fake.Calls(), before);
}

TEST_F(TrimbleSensorTest, TheVisionOrderOpensItsWindowOnTheLinksSensor) {
    std::vector<Sensor*> shown;
    TrimbleDialogs().vision = [&](CTrimbleSensor& link) { shown.push_back(link.getSensorInterface()); };
    FakeSensor& fake = Connect();
    sensor.RunOrder(126);
    EXPECT_EQ(shown, std::vector<Sensor*>{&fake});
}

TEST_F(TrimbleSensorTest, TrackingFacesAndPowerReportThroughTheirCodes) {
    FakeSensor& fake = Connect();
    sensor.RunOrder(204);
    fake.Drain();
    EXPECT_LT(IndexOf(16), IndexOf(17));
    Observations tracked;
    tracked.angles = Angles{1, 1};
    tracked.slopeDistance = 12;
    fake.RaiseTracking(tracked);
    fake.Drain();
    EXPECT_LT(IndexOf(13), Codes().size());
    sensor.RunOrder(207);
    fake.Drain();
    EXPECT_LT(IndexOf(18), IndexOf(19));
    // Face one reported gives the code of face two.
    sensor.RunOrder(58);
    fake.Drain();
    bool face = false;
    for (const auto& p : window.Posts())
        face |= p.message == kInformation && p.wParam == 6;
    EXPECT_TRUE(face);
    EXPECT_EQ(doc.m_linkInstrument.CurrentAction, 0);
    EXPECT_EQ(doc.m_linkInstrument.InstrumentBattery, 80u);
}

// --- Targets ---

TEST_F(TrimbleSensorTest, TheCurrentTargetIsAppliedByItsKindAndRefusedWhileDisconnected) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    sensor.SetRecepThreadInfo(&link, &doc);
    sensor.SetTarget();
    EXPECT_TRUE(HasMessage("Impossible de positionner le type de prisme"));

    link.Targets.push_back(std::make_unique<CTarget>());
    link.Targets[0]->type = 6;
    link.Targets[0]->id = 4;
    link.Targets[0]->workingMode = 2;
    link.Targets[0]->p360CheckIdMode = 1;
    FakeSensor& fake = Connect();
    ASSERT_EQ(fake.targetsSet.size(), 1u);
    EXPECT_EQ(fake.targetsSet[0].targetId, 4);
    EXPECT_EQ(fake.targetsSet[0].checkIdMode360, 1);
    EXPECT_EQ(fake.targetsSet[0].workingMode, 2);
    EXPECT_LT(IndexOf(29), Codes().size());

    // The instrument's change reaches the view as a record of its own.
    Target changed;
    changed.type = 8;
    changed.kind = TargetKind::MultiTrack360;
    changed.targetId = 5;
    changed.multitrackCheckIdMode = 1;
    sensor.UpdateTarget(changed);
    EXPECT_TRUE(window.WaitFor(kInformation, 30s, 9));
}

// --- GNSS ---

class TrimbleGnssTest : public TrimbleSensorTest {
protected:
    void SetUp() override {
        TrimbleSensorTest::SetUp();
        driver.script.positioning = true;
        driver.script.satellites = true;
        doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
        doc.m_tolerance.Coord = 0.05;
        doc.m_tolerance.Hauteur = 0.05;
        // A base set-up command keeps the chain from the caster.
        doc.m_linkInstrument.Command(301) = "X";
    }
    Observations Position() const {
        Observations o;
        o.coordinate = GeoCoordinate{0.8, 0.04, 100.0};
        o.satellites = 14;
        o.solutionType = 2;
        o.precision = Precision{0.02, 0.03};
        return o;
    }
};

TEST_F(TrimbleGnssTest, AReceiverStartsPositionsAndItsSatellitesReachTheDocument) {
    FakeSensor& fake = Connect();
    EXPECT_EQ(doc.m_linkInstrument.FluxProtocol, 12);
    ASSERT_TRUE(fake.WaitForCall("BeginStartSatelliteStreaming", 30s));
    fake.Drain();
    fake.RaiseSatellites({SatelliteInfo{12, 2, true, 45.7, 30.2, 41.9, 38.1, true}, SatelliteInfo{5}});
    fake.RaisePosition(Position());
    fake.Drain();
    ASSERT_TRUE(window.WaitFor(kInformation, 30s, 28));
    ASSERT_EQ(doc.m_arSatellites.size(), 2u);
    EXPECT_EQ(doc.m_arSatellites[0]->m_nSysteme, 1);
    EXPECT_EQ(doc.m_arSatellites[0]->m_nAzimut, 45);
    EXPECT_EQ(doc.m_arSatellites[0]->m_nSNR1, 41);
    EXPECT_EQ(doc.m_nGpsMode, 4);
    EXPECT_EQ(doc.m_nNbSat, 14);
    const auto v = Visee();
    EXPECT_DOUBLE_EQ(v->m_dLatitude, 0.8);
    EXPECT_DOUBLE_EQ(v->m_dHPos, 0.02);
    EXPECT_DOUBLE_EQ(v->m_dGpsVPos, 0.03);
    // No station set-up for a receiver.
    for (const auto& p : window.Posts())
        EXPECT_FALSE(p.message == platform::kWmCommand && p.wParam == 6255);
}

TEST_F(TrimbleGnssTest, QualityAgeAndPrecisionFollowTheReceiversParts) {
    for (const auto& [solution, quality] : {std::pair{0, 1}, {1, 3}, {2, 4}, {3, 4}, {4, 1}, {6, 9}, {8, 1}})
        EXPECT_EQ(CTrimbleSensor::QualityCode(solution), quality) << solution;
    Connect();
    Observations o = Position();
    o.correctionAge = 75;
    o.attitude = Attitude{0.1, 0.05, 0.2};
    o.groundPrecision = Precision{0.021, 0.031};
    ASSERT_TRUE(sensor.UpdateViseeRecue(o, doc.m_linkInstrument));
    auto v = Visee();
    EXPECT_EQ(v->m_dAge, 15);
    EXPECT_DOUBLE_EQ(v->m_dHPos, 0.021);
    EXPECT_EQ(doc.m_Bubble.m_nType, 2);
    EXPECT_GT(doc.m_Bubble.m_dAvCanne, 0);

    // RTK error 15: no tilt, the plain precision.
    o.rtkErrorStatus = 15;
    ASSERT_TRUE(sensor.UpdateViseeRecue(o, doc.m_linkInstrument));
    v = Visee();
    EXPECT_EQ(doc.m_Bubble.m_nType, 0);
    EXPECT_EQ(doc.m_Bubble.m_dAvCanne, 0);
    EXPECT_EQ(doc.m_Bubble.m_dGisCanne, 0);
    EXPECT_DOUBLE_EQ(v->m_dHPos, 0.02);

    // A ground precision off the plain one by more than the tolerance.
    o.rtkErrorStatus.reset();
    o.groundPrecision = Precision{0.2, 0.031};
    ASSERT_TRUE(sensor.UpdateViseeRecue(o, doc.m_linkInstrument));
    v = Visee();
    EXPECT_EQ(doc.m_Bubble.m_nType, 0);
    EXPECT_EQ(v->m_dAvCanne, 0);
    EXPECT_DOUBLE_EQ(v->m_dHPos, 0.02);
    EXPECT_DOUBLE_EQ(v->m_dVPos, 0.03);

    // Without any coordinate the position is dropped.
    Observations none;
    none.satellites = 3;
    EXPECT_FALSE(sensor.UpdateViseeRecue(none, doc.m_linkInstrument));
}

TEST_F(TrimbleGnssTest, ATiltedPoleMovesThePointToItsFoot) {
    Connect();
    sensor.SetAntennaHeight(2.0);
    CAssociationEllipseProjection& system = *doc.m_pCoordinateSystem;
    double lon = 0, lat = 0, h = 0;
    ASSERT_TRUE(system.PlanaireToGeographiqueWGS84(650000, 6860000, 100, lon, lat, h));
    Observations o;
    o.groundCoordinate = GeoCoordinate{lat, lon, h};
    o.attitude = Attitude{0, -10 * std::numbers::pi / 180, 0};
    o.solutionType = 2;
    ASSERT_TRUE(sensor.UpdateViseeRecue(o, doc.m_linkInstrument));
    EXPECT_NEAR(doc.m_Bubble.m_dAvCanne, 10 * std::numbers::pi / 180, 1e-12);
    EXPECT_NEAR(doc.m_Bubble.m_dGisCanne, std::numbers::pi / 2, 1e-12);
    const auto v = Visee();
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(system.GeographiqueWGS84ToPlanaire(v->m_dLongitude, v->m_dLatitude, v->m_dHauteur, x, y, z));
    EXPECT_NEAR(x - 650000, -2.0 * std::sin(10 * std::numbers::pi / 180), 1e-4);
    EXPECT_NEAR(x - 650000, -0.347, 1e-3);
    EXPECT_NEAR(y - 6860000, 0, 1e-4);
    EXPECT_NEAR(z - 100, 1.970, 1e-3);
    // With no antenna height the plain coordinate is taken (none here).
    sensor.SetAntennaHeight(0);
    EXPECT_FALSE(sensor.UpdateViseeRecue(o, doc.m_linkInstrument));
}

TEST_F(TrimbleGnssTest, AnIncompleteCasterSetUpListsWhatIsMissing) {
    driver.script.rtk = true;
    CGPSParam param;
    ReadKeyGPS(param);
    param.ServerAddress.clear();
    param.CasterMountPoint = "MNT1";
    param.Method = 1;
    WriteKeyGPS(param);
    FakeSensor& fake = Connect();
    sensor.OnInitRTK_NTRIP();
    EXPECT_TRUE(HasMessage("Il manque des paramètres dans la boite de dialogue Options => GPS => Paramètres "
                           "GPS.\n Paramètres manquants:\n\tURL ou adresse IP\n"));
    const auto calls = fake.Calls();
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "BeginStartSurvey"), calls.end());

    param.ServerAddress = "127.0.0.1";
    param.GprsSocketPort = 2101;
    WriteKeyGPS(param);
    sensor.OnInitRTK_NTRIP();
    ASSERT_TRUE(fake.WaitForCall("BeginStartSurvey", 30s));
    fake.Drain();
    EXPECT_EQ(fake.lastSurvey.link.kind, 1);
    EXPECT_EQ(fake.lastSurvey.source.mountPoint, "MNT1");
    fake.RaiseSurveyState(0);
    EXPECT_TRUE(window.WaitFor(kInformation, 30s, 30));
}

} // namespace
