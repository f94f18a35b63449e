/*
 * Connects a link to its instrument through a sensor back-end, keeps the instrument's interfaces
 * at hand and runs the link's numbered orders. SetRecepThreadInfo must come first, then
 * ConnectDriver, which creates the driver and its sensor, then OnConnect, which starts an
 * asynchronous attempt and waits for its end or for the link's stop. A CConnectSession carries
 * title, error and end of that attempt between the completion, the waiting thread and the window.
 * After success the interfaces are fetched, events are subscribed and their results are posted to
 * the link. RunOrder dispatches later orders, and EndConnection and the destructor undo the
 * subscriptions before letting the sensor go.
 */
#include "instruments/trimble/CTrimbleSensor.h"

#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/InterfaceCall.h"
#include "instruments/LinkKinds.h"
#include "instruments/StatusMessages.h"
#include "instruments/trimble/XTrimbleDialogs.h"
#include "platform/sensor/SensorRegistry.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace platform::sensor;

namespace {
// The flux protocol of a link whose instrument delivers positions.
constexpr std::uint16_t kFluxGps = 12;
} // namespace

// Atomic because the calibration callbacks write it while the link thread polls it in
// RunCalibration. Being static, it lets those callbacks work without capturing the sensor object.
std::atomic<std::int32_t> CTrimbleSensor::m_bCalibrationStepChanged{0};

// The one shared table of dialog callbacks, built on the first call. An entry may be empty, so
// callers test it before running it; an order whose entry is empty does nothing.
XTrimbleDialogs& TrimbleDialogs() {
    static XTrimbleDialogs dialogs;
    return dialogs;
}

// --- The connection attempt ---

bool CConnectSession::Cancel() {
    // The exchange lets a single caller through: a second Cancel, or one arriving after Finish,
    // finds false and tells the window to close instead of cancelling again.
    if (!m_connecting.exchange(false)) return false;
    try {
        m_sensor.CancelConnect();
    } catch (const std::exception& error) {
        // m_connecting stays false after a refusal, so further calls also return false and the
        // window can close although the attempt may still be running.
        std::fprintf(stderr, "kestrane: the sensor refused to cancel its connection: %s\n", error.what());
        return false;
    }
    SetTitle("Arrêt de la connexion...");
    return true;
}

// The order matters: the flag drops first so that a late Cancel no longer reaches the sensor, and
// the error is stored before the event is set so that a thread woken by WaitFinished reads the
// final outcome.
void CConnectSession::Finish(std::exception_ptr error) {
    m_connecting = false;
    {
        std::lock_guard lock(m_mutex);
        m_error = std::move(error);
    }
    m_finished.Set();
}

// True when the attempt ended, false when the stop came first. The one-second limit is no
// deadline: a timeout gives neither index and the loop waits again, so a slow connection is never
// abandoned here.
bool CConnectSession::WaitFinished(platform::Event* stop) {
    platform::Event* const events[] = {&m_finished, stop};
    for (;;) {
        const int index = platform::WaitForEvents(events, -1, std::chrono::milliseconds(1000));
        if (index == 0) return true;
        if (index == 1) return false;
    }
}

// Null means success only once WaitFinished has returned true; before that it just means that no
// outcome is stored yet.
std::exception_ptr CConnectSession::Error() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

// Returns a copy made under the lock, since SetTitle may rewrite the string from another thread
// while the window shows it.
std::string CConnectSession::Title() const {
    std::lock_guard lock(m_mutex);
    return m_title;
}

void CConnectSession::SetTitle(const std::string& title) {
    {
        std::lock_guard lock(m_mutex);
        m_title = title;
    }
    // Called after the lock is released: a callback that reads Title() takes the same
    // non-recursive mutex and would otherwise deadlock.
    if (onChange) onChange();
}

void CConnectSession::Close() {
    // Set before the notification, so a callback that checks ShouldClose() already sees true.
    m_close = true;
    if (onChange) onChange();
}

// --- The driver ---

CTrimbleSensor::CTrimbleSensor() = default;

CTrimbleSensor::~CTrimbleSensor() {
    // Must run while the sensor still exists, because the interface pointers it uses belong to
    // that sensor.
    UnsubscribeAll();
    // The sensor (and the threads of its back-end) goes before its driver.
    m_sensor.reset();
    m_driver.reset();
}

// Stores plain pointers and takes no ownership: link and document must outlive their use here. The
// document may be null, in which case MainLink falls back on the given link.
void CTrimbleSensor::SetRecepThreadInfo(CRecepThreadInfo* link, CKestDoc* doc) {
    m_pRecepInfo = link;
    m_pDoc = doc;
    m_pLinks = LinksOf(doc);
}

// With a document, measurements go to the document's instrument link even if this sensor serves
// another one; without a document, to the sensor's own link.
CRecepThreadInfo& CTrimbleSensor::MainLink() const {
    return m_pDoc ? m_pLinks->m_linkInstrument : *m_pRecepInfo;
}

CRecepThreadInfo& CTrimbleSensor::PositionLink() const {
    return *m_pRecepInfo;
}

// The stop is latched: once seen, it stays true for this object even if the event is reset later,
// so every following step of the link thread agrees that it must end.
bool CTrimbleSensor::StopRequested() {
    if (m_stopSeen) return true;
    if (m_pRecepInfo && m_pRecepInfo->hStopEvent && m_pRecepInfo->hStopEvent->IsSet()) m_stopSeen = true;
    return m_stopSeen;
}

bool CTrimbleSensor::ConnectDriver() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    if (link.CMDassembly.empty()) {
        LinkMessage(kMbOk | kMbIconInformation,
                    "Problème du fichier pilote sta : Vous devez configurer un chemin "
                    "d'accès pour le pilote de l'appareil");
        return false;
    }
    // An empty m_errorMsg is the success flag for the rest of the method, so the text of an
    // earlier attempt has to be cleared first.
    m_errorMsg.clear();
    // The driver file names a back-end the program registered, never a
    // file to load: a driver file cannot choose code to run.
    try {
        m_driver = CreateDriver(link.CMDassembly);
        m_sensor = m_driver->CreateSensor();
        if (!m_sensor) m_errorMsg = "Capteur non disponible: " + link.CMDassembly;
    } catch (const std::exception& error) {
        m_errorMsg = error.what();
        // An exception with an empty text would otherwise pass for success below; the driver name
        // takes its place.
        if (m_errorMsg.empty()) m_errorMsg = link.CMDassembly;
    }
    if (!m_errorMsg.empty()) {
        LinkMessage(kMbOk | kMbIconInformation, platform::text::Format("Erreur: %s", m_errorMsg.c_str()));
        // The sensor is released before the driver that created it, as in the destructor.
        m_sensor.reset();
        m_driver.reset();
        return false;
    }
    return true;
}

// Translates the library's states into the link's own codes, which follow another order:
// Connecting gives 0, Connected 1, Disconnecting 2, Disconnected 3, LinkDown 4. A value outside
// the enumeration counts as disconnected.
int CTrimbleSensor::LinkStateCode(ConnectionState state) {
    switch (state) {
    case ConnectionState::Connected:
        return 1;
    case ConnectionState::Connecting:
        return 0;
    case ConnectionState::Disconnected:
        return 3;
    case ConnectionState::Disconnecting:
        return 2;
    case ConnectionState::LinkDown:
        return 4;
    }
    return 3;
}

// Turns the port name and the mode into a connection type and its parameter list. An empty result
// makes OnConnect give up before anything is started; only the too short port name shows a
// message, an unknown mode returns silently.
std::optional<ConnectionSettings> CTrimbleSensor::BuildConnectionSettings(CRecepThreadInfo& link) {
    ConnectionSettings settings;
    const std::string& name = link.Port.PortName;
    // USB needs no parameters: the default settings go back whatever the mode says.
    if (name == "USB") return settings;
    const auto mode = link.CMDCOOMMode;
    int number = 0;
    // Modes 1 to 4 read the number after a three-character prefix: "COM12" gives 12, while "COM"
    // alone is refused. Without digits there, atoi yields 0. Modes 0 and 5 don't use this number,
    // so their port name isn't checked.
    if (mode >= 1 && mode <= 4) {
        if (name.size() <= 3) {
            LinkMessage(kMbOk | kMbIconInformation, platform::text::Format("Port invalide %s", name.c_str()));
            return std::nullopt;
        }
        number = std::atoi(name.c_str() + 3);
    }
    ConnectionParameter serial;
    // All three parameters are filled beforehand; the switch then picks those its mode needs.
    serial.kind = ParameterKind::Serial;
    serial.port = link.Port.GetPortNumber();
    ConnectionParameter bluetooth;
    bluetooth.kind = ParameterKind::BluetoothSocket;
    bluetooth.port = number;
    ConnectionParameter radio;
    radio.kind = ParameterKind::Radio;
    radio.channel = static_cast<int>(link.CMDCOOMChannel);
    radio.networkId = static_cast<int>(link.CMDCOOMNetworkID);
    switch (mode) {
    case 0:
        settings.type = 3;
        settings.parameters = {serial};
        break;
    case 1:
        settings.type = 3;
        settings.parameters = {bluetooth};
        break;
    case 2:
        // The radio goes through a serial port, whose number the name
        // gives after its first three characters.
        serial.port = number;
        settings.type = 5;
        settings.parameters = {serial, radio};
        break;
    case 3:
        settings.type = 7;
        settings.parameters = {bluetooth, radio};
        break;
    case 4:
        settings.type = 2;
        settings.parameters = {bluetooth};
        break;
    // The network mode takes host and port from the link's own fields and ignores the port name.
    // The port is text, and atoi turns a non-numeric one into 0.
    case 5: {
        ConnectionParameter ip;
        ip.kind = ParameterKind::Ip;
        ip.host = link.CMDCOOMAdresseIP;
        ip.ipPort = std::atoi(link.CMDCOOMSocketPort.c_str());
        settings.type = 13;
        settings.parameters = {ip};
        break;
    }
    default:
        return std::nullopt;
    }
    return settings;
}

namespace {

// The texts of a failed connection: box text and bar text.
std::pair<std::string, std::string> ConnectionFailureText(const std::exception& error) {
    const char* message = error.what();
    const auto* sensor = dynamic_cast<const SensorError*>(&error);
    // An error from outside the sensor library keeps its raw text for the box, and the bar gets a
    // fixed sentence. The known kinds below use one text for both: a TimeOut saying "no reply"
    // gives "Délai d'attente dépassé", then a tabbed line "no reply".
    if (!sensor) return {message, "Échec de la connexion"};
    const char* format = nullptr;
    switch (sensor->Kind()) {
    case ErrorKind::AlreadyConnected:
        format = "Appareil déjà connecté\n\t%s";
        break;
    case ErrorKind::Authorization:
        format = "Erreur d'identification\n\t%s";
        break;
    case ErrorKind::Connection:
        format = "Erreur lors de la connexion\n\t%s";
        break;
    case ErrorKind::Driver:
        format = "Pilote incorrect\n\t%s";
        break;
    case ErrorKind::Sensor:
        format = "Le capteur a rencontré une erreur\n\t%s";
        break;
    case ErrorKind::TimeOut:
        format = "Délai d'attente dépassé\n\t%s";
        break;
    case ErrorKind::NullArgument:
        format = "Argument NULL dans la commande\n\t%s";
        break;
    default:
        // A kind without its own sentence, Cancelled among them, falls back on the bare message;
        // OnConnect filters Cancelled out before calling.
        return {message, message};
    }
    const std::string text = platform::text::Format(format, message);
    return {text, text};
}

} // namespace

bool CTrimbleSensor::OnConnect() {
    if (!m_sensor) return false;
    const ConnectionState state = m_sensor->State();
    // Only an idle or broken link may start an attempt; a connected sensor, or one in transition,
    // is left alone and the order returns false.
    if (state != ConnectionState::Disconnected && state != ConnectionState::LinkDown) return false;
    CRecepThreadInfo& link = *m_pRecepInfo;
    const auto settings = BuildConnectionSettings(link);
    if (!settings) return false;
    // Shared ownership, because the completion may run after this method has returned on a stop;
    // its captured copy keeps the session alive until then.
    auto session = std::make_shared<CConnectSession>(*m_sensor);
    try {
        // The completion needs only the sensor and the session: it may come
        // after a stop ended the thread's wait.
        Sensor* sdk = m_sensor.get();
        m_sensor->BeginConnect(*settings, [sdk, session](const AsyncResult& result) {
            std::exception_ptr error;
            try {
                sdk->EndConnect(result);
            } catch (...) {
                // An exception must not escape into the back-end's thread. It is stored and sorted
                // later by the link thread, which shows the messages.
                error = std::current_exception();
            }
            // Finish precedes Close, so whoever reacts to the closing finds the outcome already
            // stored.
            session->Finish(error);
            session->Close();
        });
    } catch (const std::exception& error) {
        LinkMessage(kMbOk | kMbIconInformation, "Impossible d'initialiser la connexion à l'appareil");
        return false;
    }
    // Marks the connect order as running. AfterConnect does its follow-up work only while this
    // value is still there, and the exits below put it back to 0.
    link.CurrentAction = 152;
    session->SetTitle("Connexion en cours...");
    // The window closes once the attempt ended; the link thread waits for
    // that end (or its stop) whether a window shows or not.
    if (const auto& dialog = TrimbleDialogs().connect)
        RunOnInterfaceThread([&] { dialog(*session); }, link.hStopEvent);
    // On a stop the attempt is cancelled but its completion isn't awaited, and no message or state
    // is posted.
    if (!session->WaitFinished(link.hStopEvent)) {
        m_stopSeen = true;
        session->Cancel();
        link.CurrentAction = 0;
        return false;
    }
    // Rethrowing is the way to recover the type held by the exception_ptr, so that the sensor's
    // errors can be told from others.
    if (const std::exception_ptr error = session->Error()) {
        try {
            std::rethrow_exception(error);
        } catch (const SensorError& failure) {
            // A cancelled attempt is no failure to report: no box and no bar text, but the link
            // state is still posted below.
            if (failure.Kind() != ErrorKind::Cancelled) {
                const auto [box, bar] = ConnectionFailureText(failure);
                SlatevMsgBarEx(0x30, "%s", bar.c_str());
                LinkMessage(kMbOk | kMbIconError, box);
            }
        } catch (const std::exception& failure) {
            const auto [box, bar] = ConnectionFailureText(failure);
            SlatevMsgBarEx(0x30, "%s", bar.c_str());
            LinkMessage(kMbOk | kMbIconError, box);
        }
        link.CurrentAction = 0;
        PostInformation(link, static_cast<std::uint32_t>(LinkStateCode(m_sensor->State())), 0);
        return false;
    }
    AfterConnect();
    return true;
}

// Borrowed pointers, valid only as long as m_sensor lives. One that the instrument lacks is null,
// so the rest of the code tests before use.
void CTrimbleSensor::FetchInterfaces() {
    Sensor& s = *m_sensor;
    _target = s.GetTargets();
    _measurement = s.GetMeasurement();
    _idleAngles = s.GetIdleAngles();
    _tracking = s.GetTracking();
    _servo = s.GetServo();
    _face = s.GetFace();
    _trackLight = s.GetTrackLight();
    _power = s.GetPower();
    _targetAiming = s.GetTargetAiming();
    _properties = s.GetProperties();
    _pressure = s.GetPressure();
    _temperature = s.GetTemperature();
    _ppmCorrectionParameter = s.GetPpmCorrectionParameter();
    _positioning = s.GetPositioning();
    _satellites = s.GetSatellites();
    _bubble = s.GetElectronicBubble();
    _inertial = s.GetInertialNavigation();
    _rtk = s.GetRtkSurvey();
}

// Needs FetchInterfaces first, since it subscribes only on interfaces that are present. The tokens
// are kept for UnsubscribeAll; those for positions, tilt, satellites and RTK are not filled here.
void CTrimbleSensor::Subscribe() {
    // Whichever sensor raises it, a state event speaks of the link it
    // serves: the document's main link or its localisation link.
    CRecepThreadInfo* link = m_pRecepInfo;
    m_tokens.state = m_sensor->ConnectionStateChanged.Subscribe([this, link](const ConnectionState& state) {
        PostInformation(*link, static_cast<std::uint32_t>(LinkStateCode(state)), 0);
    });
    if (_target)
        m_tokens.target =
            _target->TargetChanged.Subscribe([this](const Target& target) { UpdateTarget(target); });
    if (_tracking)
        m_tokens.tracking = _tracking->NewTrackingObservations.Subscribe(
            [this](const std::shared_ptr<const Observations>& observations) {
                if (observations) UpdateViseeRecue(*observations, true);
            });
    if (_power)
        m_tokens.power = _power->CurrentPowerSourceChanged.Subscribe(
            [this](const PowerSource& source) { OnPowerSource(source); });
}

// Runs in EndConnection and again in the destructor. Clearing the tokens at the end keeps the
// second pass from handing back tokens already released.
void CTrimbleSensor::UnsubscribeAll() {
    if (!m_sensor) return;
    m_sensor->ConnectionStateChanged.Unsubscribe(m_tokens.state);
    if (_target) _target->TargetChanged.Unsubscribe(m_tokens.target);
    if (_tracking) _tracking->NewTrackingObservations.Unsubscribe(m_tokens.tracking);
    if (_power) _power->CurrentPowerSourceChanged.Unsubscribe(m_tokens.power);
    if (_positioning) _positioning->NewPositioningObservations.Unsubscribe(m_tokens.positions);
    if (_bubble) _bubble->TiltValuesChanged.Unsubscribe(m_tokens.tilt);
    if (_satellites) _satellites->SatellitesUpdate.Unsubscribe(m_tokens.satellites);
    if (_rtk) {
        _rtk->SurveyStateChanged.Unsubscribe(m_tokens.rtk[0]);
        _rtk->ReferenceStationUpdated.Unsubscribe(m_tokens.rtk[1]);
        _rtk->XFillStateChanged.Unsubscribe(m_tokens.rtk[2]);
        _rtk->DatumRTCMGridResidualsUpdate.Unsubscribe(m_tokens.rtk[3]);
        _rtk->DatumRTCMParametersUpdate.Unsubscribe(m_tokens.rtk[4]);
    }
    m_tokens = {};
}

namespace {

bool SameName(std::string a, std::string b) {
    auto fold = [](std::string& s) {
        // The unsigned char parameter matters: tolower is undefined for negative values, which
        // accented letters can give where char is signed.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    };
    fold(a);
    fold(b);
    return a == b;
}

} // namespace

// Starts the calibration, waits for a first sign of progress, confirms the step, then waits for
// the end. The shared flag goes from 0 to 1 on a step and to 2 on completion; a sensor without
// calibration skips it all.
void CTrimbleSensor::RunCalibration() {
    Calibration* calibration = m_sensor->GetCalibration();
    if (!calibration) return;
    m_bCalibrationStepChanged = 0;
    const Token token = calibration->StepChanged.Subscribe([](const int&) {
        // Moves only from 0, so a step reported after the end doesn't turn 2 back into 1 and hide
        // the completion from the second wait.
        if (m_bCalibrationStepChanged == 0) m_bCalibrationStepChanged = 1;
    });
    calibration->BeginRunCalibration([calibration](const AsyncResult& result) {
        // Set before EndRunCalibration, which may throw: a failed calibration thus ends the wait
        // as well, and the connection goes on.
        m_bCalibrationStepChanged = 2;
        try {
            calibration->EndRunCalibration(result);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "kestrane: the compensator calibration failed: %s\n", error.what());
        }
    });
    // The waits run on the link thread and end at once on its stop.
    auto wait = [this](auto done) {
        // Up to 50 rounds of one second on the stop event, with the condition tested before each.
        // A flag that changes during the third round ends the wait at the next test, about three
        // seconds in.
        for (int i = 0; i < 50 && !done(); ++i) {
            if (m_pRecepInfo->hStopEvent && m_pRecepInfo->hStopEvent->Wait(std::chrono::milliseconds(1000))) {
                m_stopSeen = true;
                return;
            }
        }
    };
    wait([] { return m_bCalibrationStepChanged != 0; });
    // After a stop, or when nothing happened within the first wait, there is no step to confirm
    // and the second wait is skipped too.
    if (!m_stopSeen && m_bCalibrationStepChanged != 0) {
        calibration->ConfirmStep();
        wait([] { return m_bCalibrationStepChanged == 2; });
    }
    calibration->StepChanged.Unsubscribe(token);
}

// Runs on the link thread once the attempt has succeeded. The order counts: interfaces before the
// subscriptions that use them, then calibration and target, and only then the settings and the
// position stream.
void CTrimbleSensor::AfterConnect() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    FetchInterfaces();
    Subscribe();
    if (SameName(link.CMDassembly, "Trimble.Ssi.Driver.5600.dll")) RunCalibration();
    link.CurTargetIndex = 0;
    if (_target) SetTarget();
    // A stop seen during calibration skips the follow-up work, but the action is still cleared and
    // the state still posted below.
    if (link.CurrentAction == 152 && !m_stopSeen) {
        try {
            if (_ppmCorrectionParameter) {
                // Fixed values stand in for a thermometer or barometer the instrument lacks, so
                // the dialog has something to start from.
                const double temperature = _temperature ? _temperature->Read() : 15.0;
                const double pressure = _pressure ? _pressure->Read() : 1024.0;
                const double carrier = _ppmCorrectionParameter->CarrierWaveLength();
                const double index = _ppmCorrectionParameter->RefractiveIndex();
                if (const auto& dialog = TrimbleDialogs().ppm) {
                    // The dialog edits a copy: unless it returns true, the link keeps its previous
                    // SensorPpm.
                    double ppm = link.SensorPpm;
                    bool ok = false;
                    RunOnInterfaceThread([&] { ok = dialog(temperature, pressure, carrier, index, ppm); },
                                         link.hStopEvent);
                    if (ok) link.SensorPpm = ppm;
                }
            }
            m_antennaHeight = 0;
            if (_positioning) {
                // The height is optional; when the receiver gives none, the 0 set above remains
                // instead of a value from an earlier connection.
                if (const auto height = _positioning->AntennaHeight(0)) m_antennaHeight = *height;
            }
            // The presence of a positioning interface decides what the link delivers.
            // EndConnection reads FluxProtocol again to choose its spoken message.
            if (_positioning) {
                link.FluxProtocol = kFluxGps;
                StartPositions();
            } else {
                link.FluxProtocol = 0;
            }
            TextToSpeech("Station connectée");
            OnGetBatterieLevel();
            if (!_positioning) link.PostCommand(6255);
        } catch (const std::exception& error) {
            LinkMessage(kMbOk, error.what());
        }
    }
    link.CurrentAction = 0;
    m_rawState = static_cast<int>(m_sensor->State());
    OnGetInformation();
    PostInformation(link, static_cast<std::uint32_t>(LinkStateCode(m_sensor->State())), 0);
}

void CTrimbleSensor::EndConnection() {
    if (!m_sensor || m_sensor->State() != ConnectionState::Connected) return;
    CRecepThreadInfo& link = *m_pRecepInfo;
    // Done before Disconnect, so the state changes it causes no longer reach the link through this
    // subscription. If Disconnect throws, the error is shown and the spoken notice is skipped.
    UnsubscribeAll();
    try {
        m_sensor->Disconnect();
    } catch (const std::exception& error) {
        LinkMessage(kMbOk, error.what());
        return;
    }
    TextToSpeech(link.FluxProtocol == kFluxGps ? "GPS Déconnecté" : "Station déconnectée");
}

void CTrimbleSensor::PostInformation(CRecepThreadInfo& link, std::uint32_t code, std::intptr_t value) {
    link.Post(CRecepThreadInfo::kMsgInformation, code, value);
}

// Runs on the link thread and maps an order's number to a method or a dialog. Dialogs are handed
// to the interface thread together with the link's stop event. No result comes back to the caller:
// a failed connect order, for instance, shows only through its messages and posted state.
void CTrimbleSensor::RunOrder(int code) {
    switch (code) {
    case 52:
        OnClearStop();
        break;
    case 53:
        MesureAngleDistance();
        break;
    case 54:
        MesureAngle();
        break;
    case 57:
        OnSetAz();
        break;
    case 58:
        OnChangeFace();
        break;
    case 61:
        OnSuiviExtrapolation();
        break;
    case 125:
        OnRappel();
        break;
    case 150:
        OnLumiereSuiviOff();
        break;
    case 151:
        OnLumiereSuiviOn();
        break;
    case 152:
        OnConnect();
        break;
    case 104:
        if (const auto& dialog = TrimbleDialogs().search)
            RunOnInterfaceThread([&] { dialog(*this); }, m_pRecepInfo->hStopEvent);
        break;
    case 260:
        if (const auto& dialog = TrimbleDialogs().level)
            RunOnInterfaceThread([&] { dialog(*this); }, m_pRecepInfo->hStopEvent);
        break;
    case 313:
        if (const auto& dialog = TrimbleDialogs().radioRover)
            RunOnInterfaceThread([&] { dialog(*this); }, m_pRecepInfo->hStopEvent);
        break;
    case 312:
        if (const auto& dialog = TrimbleDialogs().receiverFiles)
            RunOnInterfaceThread([&] { dialog(*this); }, m_pRecepInfo->hStopEvent);
        break;
    case 301:
        if (const auto& dialog = TrimbleDialogs().radioBase)
            RunOnInterfaceThread([&] { dialog(*this); }, m_pRecepInfo->hStopEvent);
        break;
    case 124:
        if (const auto& dialog = TrimbleDialogs().joystick)
            RunOnInterfaceThread([&] { dialog(*this); }, m_pRecepInfo->hStopEvent);
        break;
    case 304:
        if (const auto& dialog = TrimbleDialogs().dataLogging)
            RunOnInterfaceThread([&] { dialog(*this); }, m_pRecepInfo->hStopEvent);
        break;
    case 126:
        if (const auto& dialog = TrimbleDialogs().vision)
            RunOnInterfaceThread([&] { dialog(*this); }, m_pRecepInfo->hStopEvent);
        break;
    case 165:
        if (const auto& dialog = TrimbleDialogs().chooseTarget)
            RunOnInterfaceThread([&] { dialog(*this); }, m_pRecepInfo->hStopEvent);
        break;
    case 105:
        // Unlike the other dialogs here, this one isn't given the sensor.
        if (const auto& dialog = TrimbleDialogs().searchWindow)
            RunOnInterfaceThread([&] { dialog(); }, m_pRecepInfo->hStopEvent);
        break;
    case 204:
        OnBeginStartTracking();
        break;
    case 207:
        OnBeginStopTracking();
        break;
    case 250:
        OnGetBatterieLevel();
        break;
    case 254:
        OnGetInformation();
        break;
    case 302:
        OnInitRTK();
        break;
    default:
        // Not this link's.
        break;
    }
}
