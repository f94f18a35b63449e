// The drawing view's field work on the main instrument link: the link's
// messages handed over as measurements, each turned into an observation of
// the field book with its station, face, point name and coordinates.
//
// The drawing view owns one and registers it as the link's view; every
// operation runs on the interface thread.
#pragma once

#include "fieldbook/CVisee.h"
#include "fielddata/CompanionMessages.h"
#include "fielddata/LocatorLine.h"
#include "fielddata/ReceivedLines.h"
#include "fieldwork/CImuCalibration.h"
#include "fieldwork/CInstrumentStatus.h"
#include "fieldwork/CMesureStatus.h"
#include "instruments/XLinkView.h"
#include "platform/system/WindowPost.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CAssociationEllipseProjection;
class CImplantation;
class CKestDoc;
class XDocCalibration;
class XDocFieldBook;
class XDocLinks;
class XDocCodification;
class XDocDrawing;
class XDocCodedEdits;
class XDico;
class CRecepThreadInfo;
class CStationVavo;

// The battery buttons of the instrument ribbon: the tablet's, the
// instrument's (34299), and the known levels of the links (button id, text).
struct XBatteryDisplay {
    std::string tablet;
    std::string instrument;
    bool low = false;
    struct Level {
        int id;
        std::string text;
    };
    std::vector<Level> levels;
};
// The tablet's battery percentage from the power supplies under root (the
// first of type Battery); -1 when none shows one.
int ReadTabletBattery(const std::string& root = "/sys/class/power_supply");

class CFieldWork : public XLinkView, public XFieldDataView, public XCompanionView {
public:
    // The view modes the measurements look at.
    enum Mode { kModeResection = 4, kModeStakeOut = 5, kModeSurvey = 6 };
    // The main link's state code that hands over a measurement.
    static constexpr std::uint32_t kStateMeasurement = 12;

    explicit CFieldWork(CKestDoc& doc);
    ~CFieldWork() override;
    CFieldWork(const CFieldWork&) = delete;
    CFieldWork& operator=(const CFieldWork&) = delete;

    // The commands of the field work (the view's WM_COMMAND ids).
    enum Command {
        kCmdEnregistrer = 2268,
        kCmdDemandeMesure = 6517,
        kCmdValider = 6941,
        kCmdCoordonneesBase = 6950,
        kCmdVision = 34293,
        kCmdImplantationSuivant = 34263,
        kCmdPaneMesure = 4054,
        kCmdPaneHauteur = 4055,
        kCmdPaneOutils = 4056,
        kCmdPaneMoyennage = 11226,
        kCmdPaneSaisie = 4059,
        kCmdSaisie = 956,
        kCmdRecherchePrisme = 6508,
        kCmdInitRadio = 34829,
        kCmdRappelAntenne = 7197,
        kCmdMiseEnStation = 6255,
        kCmdPivot = 34861,
        kCmdConnexionReseau = 6952,
        kCmdConfigGps = 34715,
        // Averaging (6970), tracing (7260) and the computation (34151) are
        // GNSS commands below.
    };
    // The view's layout mode in which Enter measures.
    static constexpr int kLayoutMeasureOnEnter = 3;

    // XLinkView
    // A receiver's positions are always handed over: one that comes while a
    // box is open is kept as the last measurement (ProcessMesure).
    bool IsProcessingMeasure() const override { return m_nProcessMesure != 0 && !IsGnss(); }
    void SetCurStation(CStationVavo* station) override { m_pCurStation = station; }
    const CStationVavo* GetCurStation() const override { return m_pCurStation; }
    CStationVavo* GetCurStationToUpdate() override { return m_pCurStation; }
    void UpdateStationDrawing(CStationVavo& station) override;
    double GetPrismHeight() const override { return m_dHauteurPrisme; }
    void GetLastObservationAngles(double& hz, double& v) const override {
        hz = m_lastMesure.m_dAz;
        v = m_lastMesure.m_dDz;
    }
    int GetMeasureMode() const override { return m_nMesureMode; }
    void SetMeasureMode(int mode) override { m_nMesureMode = mode; }
    bool IsRotationRunning() const override { return m_bRotationRunning; }
    void SetRotationRunning(bool running) override { m_bRotationRunning = running; }
    void UpdatePositionDisplay(bool) override {
        if (onPositionChanged) onPositionChanged();
    }
    // The start-up of a link: the document's values and the wait cursor,
    // each brought to the interface thread.
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void SetAntennaConstant(double metres) override;
    bool IsCasterStreamOpen() const override;
    void StopInstrumentNtripStream() override;
    CRecepThreadInfo* GetInstrumentLink() override;
    // A GSI error reply's meaning, asked by the link's own reply filter.
    void DecodeLeicaEvent(const std::string& line, std::string& errorText, std::uint32_t& errorCode) override;
    // XCompanionView: the drawing view's transform, its selection (posted
    // to its window as WM_USER + 0x1A) and its rotation, when it allows it.
    const XEntityView* CompanionEntityView() const override {
        return companionEntityView ? companionEntityView() : nullptr;
    }
    void SelectCompanionEntity(XEntity* entity) override;
    void RotateCompanionView(double angle) override;
    std::function<const XEntityView*()> companionEntityView;
    std::function<void(double angle)> onRotateView;
    std::function<void(XEntity* entity)> onCompanionDesignation;
    // XFieldDataView
    void SetInstrumentBattery(double value) override { m_dBatterieAppareil = value; }
    // The measure pane shows the main link's state again.
    void UpdateMesureStatus() override { UpdateMesureStatus(false); }
    // Continuous measuring makes the measure button the record button: the
    // link's thread asks the view's window to refresh the pane.
    void ChangeMeasureButton(std::uint32_t from, std::uint32_t to) override;
    void UpdateMesureStatus(bool blink);
    // The measure bar shows itself while the main instrument is connected.
    std::function<void(bool connected)> onMesureBarLayout;
    // The ribbon's GNSS quality line (edit 34207), refreshed with the pane.
    std::function<void(const std::string&)> onGnssQuality;
    // The view's position readout, after a station or a measurement that
    // gives the rod a position, and after each measurement or position the
    // link reports.
    std::function<void()> onPositionChanged;
    // The view's caret, placed once the main link connected and gone once
    // it disconnected.
    std::function<void()> onCaret;
    // The view's drawing state: 3 once the main link connected, 0 once it
    // disconnected.
    std::function<void(int state)> onDrawingState;

    // The main link's data-received message: the received text decoded
    // into a station, filed, or a measurement, processed.
    void OnInstrumentData(std::uintptr_t code);
    // A state code of a link (the localisation antenna's when antenna):
    // status texts and speech, the measuring flags, and the measurements
    // handed over (codes 12, 13 and 28) taken into the field book. value is
    // the code's integer (codes 20, 22, 29, 30) or its flag.
    void OnLinkState(std::uint32_t code, std::intptr_t value, bool antenna = false);
    // The text of a link's raw trace: control bytes spelled out.
    static std::string PrintableTrace(std::string_view text);
    // One new measurement: filed, kept for display, or dropped. False when
    // it was refused or dropped for want of a station.
    bool ProcessMesure(std::unique_ptr<CVisee> observation);
    // A receiver's position taken as the last measurement only: shown, and
    // what the next record files.
    void KeepShownPosition(CVisee& observation);
    // The next point name, past every name of the field book.
    void GetNextPointName(std::string& name);
    // The local fit and the height offset of the localisation (none here
    // yet), then the pole-tilt uncertainty.
    void ApplyLocalisation(CVisee& observation) override;
    // A measurement the link's own driver decoded, before the link keeps it
    // for the view: the instrument's state from the line (batteries,
    // compensator, a receiver's fix) and the pole tilt's uncertainty shown
    // in the measure pane. The tilt's shift itself is applied once, when
    // the view files the measurement (ProcessMesure).
    void PrepareReceivedVisee(CRecepThreadInfo& link, CVisee& observation, const std::string& text) override;

    // One message a link posted to the drawing view (WM_USER + 0x01 ...
    // 0x2C); false for a message that is not the field work's.
    bool OnLinkMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    // The sensor SDK driver's trace text (NUL-terminated UTF-16, the
    // sender's, copied at once and never kept) goes to the report alone,
    // while the links are traced.
    void OnDriverTrace(const char16_t* text);
    // The one-shot auto-measure timer: the document's automatic detection
    // flag, then a record on a continuous link or a measure request.
    void OnAutoMeasureTimer();

    // The checks of a new sighting against the field book: back sight,
    // double point, known point, face index, angles only, then the drawing
    // tool and the code step. False when the sighting was removed (the
    // caller must not touch it then).
    // newEntry: the document took the sighting as a new entry (AddVisee's 1).
    bool CheckNewVisee(CVisee& observation, bool newEntry = true);
    // The earlier sighting of this sighting's station from the station it
    // names (distances within 0.07 m), or of a point at the same place.
    CVisee* FindForwardSight(const CVisee& observation) const;
    CVisee* FindSightAtSamePosition(const CVisee& observation) const;

    // Files the last measurement after its checks ("Enregistrer", "Valider").
    void OnEnregistrer();
    // A GNSS stream that stays silent longer than the validity of a
    // measurement loses its fix: the receiver's state goes back to no fix
    // and the status says it, once per silence. Called at intervals by the
    // window that owns the field work, and before each record.
    void CheckGnssStream();
    // The tick count the ages of positions are measured with.
    std::function<std::uint64_t()> ticks;
    // "Demande une mesure": the instrument measures with its distance.
    void OnDemandeMesure();
    // A key of the command line; the command text, the view's layout mode
    // and the current drawing tool decide whether Enter measures. True when
    // the key was taken (a record, a measure asked, or "Traitement en cours").
    bool OnCommandLineKey(unsigned key, const std::string& commandText, int layoutMode, int currentTool);
    bool OnUpdateDemandeMesure() const;
    bool OnUpdateEnregistrer() const;
    void OnCoordonneesBase();
    void OnVision();
    // "Initialisation radio" (34829): the radio modems of the main link's
    // driver set up at once.
    void OnRadioInit();
    // "Lance la recherche du prisme" (6508): the main link's instrument
    // searches its prism while the link runs.
    void OnRecherchePrisme();
    // The measure pane's buttons and commands: true when handled; the
    // pane's commands are checked against the view's own update rules.
    bool OnCommand(int command);
    // The arrow keys' commands: turn the connected instrument at the saved
    // speed (2314 right, 2315 left, 2316 down, 2317 up), 7029 stops it.
    bool OnArrowCommand(int command);
    bool IsCommandEnabled(int command) const;
    // The tick of the field commands (the instrument ribbon's, the station
    // set-up's, averaging, caster stream and tracing).
    bool IsCommandMarked(int command) const;
    // The measure pane's button as the ribbon shows it.
    bool IsMeasureButtonEnabled() const;

    // The dialogs of the road, answered by the windows that install them
    // (without one: the back sight and the stake-out result count as
    // cancelled, the angles-only choice keeps the angles).
    struct BackSight {
        std::string name;
        double distance = 0.0; // difference of horizontal distances
        double dz = 0.0;
        double hp = 0.0; // editable
    };
    std::function<bool(BackSight&)> backSightDialog;
    // 1 keep the angles, 2 fold onto the previous point, 3 height from it.
    std::function<int()> anglesOnlyDialog;
    // The stake-out result: the measured point's code may change there.
    std::function<bool(const CVisee& target, CVisee& measured)> stakeOutDialog;
    // The drawing tool in progress takes the point: -1 when no tool took
    // it, 0 when the point was removed, 1 when it stays.
    std::function<int(CVisee&)> onToolHandOff;
    // The code step after a new sighting, told whether the document took it
    // as a new entry; false when it was removed.
    std::function<bool(CVisee&, bool newEntry)> onCodeStep;
    // The stake-out steps after a staked point: the next point, the choice
    // dialog, the end; the pivot set from the staked point.
    std::function<void()> onStakeOutChoice;
    std::function<void()> onStakeOutEnd;
    std::function<void(const CVisee&)> onStakeOutPivot;
    // What the staked object adds to the report for the target (x, y, z),
    // empty for none; whether the next point is asked for; the next point
    // when the object takes it itself (true: done).
    std::function<std::string(const double target[3])> stakeOutReportLines;
    std::function<bool()> stakeOutAsksNext;
    std::function<bool()> onStakeOutNext;
    // Keeping the new point in sight: the view centred on a point with a
    // factor of its field, and the world box it shows (x min, y min, x max,
    // y max; false when unknown).
    std::function<void(const double world[3], double factor)> onCentreOn;
    std::function<bool(double box[4])> onVisibleBox;
    // A sighting filed as the field book's last, its checks passed: the
    // drawing view computes it, moves the traverse or orients its station,
    // applies its codes, turns and centres on it. When set, it does the
    // centring that keeping the point in sight does otherwise.
    std::function<void(CVisee&)> onNewObservation;
    // The main link is open and the last position lies within a sixth of
    // the shown width or height from an edge of the view.
    bool IsPositionNearEdge() const;
    // The command sent to the view itself (the pane's buttons, the timer).
    std::function<void(int command)> onViewCommand;
    // The entry mode the pane's entry button switches.
    bool m_bSaisie = false;
    // The view that owns the field work, left out of its update hints.
    const void* m_pViewSender = nullptr;
    // The drawing view looks horizontally: a double point compares heights.
    bool m_bElevationView = false;

    // Stake-out: the point to stake and the height added to it, taken from
    // the view's stake-out when it has one (its target moves with its
    // commands and with the rod).
    double m_dImplantX = 0.0, m_dImplantY = 0.0, m_dImplantZ = 0.0;
    double m_dImplantHeightOffset = 0.0;
    const CImplantation* m_pImplantation = nullptr;
    // After a staked point no next-point question (a polyline, an axis).
    bool m_bStakeOutContinuous = false;

    // The instrument's status line and the averaging of GNSS positions.
    CInstrumentStatus m_status;
    // The pole IMU's status word and tilt, as the receiver last gave them.
    XImuState m_imu;
    // The measure pane (the view's bar, or the frame's pane in pane mode)
    // and what its pictures follow; none until a window is given.
    XMesurePane* m_pMesurePane = nullptr;
    CMesureStatus m_mesureStatus;
    int m_nStakeOutOption = 0;
    bool m_bCameraReady = false;
    // GNSS tracing files positions as they come (the tracing command sets it).
    bool m_bTracage = false;
    // A record waits for a levelled pole.
    bool m_bBubbleRecord = false;
    // The tick of the last measurement of the main link.
    std::uint64_t m_nLastMesureTicks = 0;
    // The tick of the last GNSS position recorded: a position is filed once.
    std::uint64_t m_nRecordedTicks = 0;
    // The tick of the localisation antenna's last position.
    std::uint64_t m_nAntennaTicks = 0;
    // The localisation antenna's last position, in plane coordinates, while
    // its link is open and the position is under 2 s old; false otherwise.
    bool RecentAntennaFix(CVisee& out);
    // Set by a GNSS connection, consumed by its first position.
    bool m_bDomainCheck = false;
    // The auto-measure timer is armed.
    bool m_bAutoMeasureArmed = false;
    // The document's automatic detection flag, set by the timer.
    bool m_bAutoDetection = false;
    // The instrument's last error text.
    std::string m_strLastInstrumentError;
    // The connection toggle of the instrument (the last argument of the
    // error codes 3 and 4).
    std::function<void(bool)> onConnectToggle;
    // "Connexion appareil..." (6183): the main link is connected with the
    // settings the connection dialog confirms (quiet: the saved ones), or
    // stopped when it runs. Each way says why when it cannot.
    void ConnecterAppareil(bool quiet);
    // "Localisation GPS..." (32943): the localisation antenna is connected
    // the same way, or stopped once the user confirms.
    void OnLocalisationGps();
    // The connection dialog of a link under a settings name; true when
    // confirmed (none installed: cancelled).
    std::function<bool(CRecepThreadInfo& link, const std::string& settingsName)> connectionDialog;

    // The order dispatch of the instrument commands: the sensor SDK's link
    // thread is given the order and woken (the view does not wait); any
    // other family's driver runs its routine for it at once.
    void DispatchOrder(std::uint16_t order);
    // The continuous measuring switched on or off (6519).
    void ToggleContinu();
    // Turns a robotic instrument towards a point from the current station
    // (the prism height counted on the point).
    void TournerVers(double x, double y, double z);
    // "&Rappeler l'appareil..." (6243), and the click of its drawing tool:
    // the point clicked (at the station's height) or the sight under it.
    void OnRappelerAppareil();
    void RecallInstrumentTo(double x, double y, const CVisee* underClick);
    // The designation of a point to turn to: with the main link open it
    // becomes the link's target and the instrument searches around it.
    void PointTo(double x, double y, double z);
    // The same designation, as the drawing's local tool makes it.
    void SetSearchCentre(double x, double y, double z) { PointTo(x, y, z); }
    // The recall onto the localisation antenna (7197): the antenna's current
    // position carried into the station frame by a fit on the sightings
    // measured with it, the instrument turned there and the prism searched.
    void OnRappelAntenne();
    // The commands of the instrument ribbon, with their update rules:
    // false from OnInstrumentCommand for a command that is not one.
    bool OnInstrumentCommand(int command);
    bool IsInstrumentCommandEnabled(int command) const;
    bool IsInstrumentCommandMarked(int command) const;
    // The battery buttons' texts (the tablet's percentage, -1 unknown).
    XBatteryDisplay BatteryDisplay(int tabletPercent) const;
    // The battery message (WM_USER + 0x19): the texts on the ribbon's
    // buttons, and "Batterie faible" below 10 %.
    void ShowBatteries(int tabletPercent);
    // What those commands open or select, set by the windows: the drawing
    // tool and its mode, whether the recall tool waits for its click, the
    // TSM parameters, the tool box and the recording dialog.
    std::function<void(int tool, int mode)> selectTool;
    std::function<bool()> isRecallArmed;
    std::function<void()> onTsmParameters;
    std::function<void()> onToolBox;
    std::function<void()> onRecordingDialog;
    // "Paramètres recherche..." (6515) by the main link's family: the
    // window read from the settings, shown in the family's dialog, then sent
    // at once (TOPCON, SOKKIA) or only stored (LEICA, GEOTRONICS, which also
    // arms the centring click).
    struct SearchWindow {
        std::uint16_t family = 0;
        int horizontal = 0, vertical = 0;
        int centre = 100; // GEOTRONICS: the vertical centre (grads)
        // SOKKIA, LEICA: "DEFAUT", "POWERSEARCH" or "POWERSEARCH360".
        std::string mode;
    };
    // The family's dialog on the window; false when cancelled (none
    // installed: cancelled).
    std::function<bool(SearchWindow&)> searchWindowDialog;
    void OnPlageRecherche();
    // "Config GPS" (34715): the configuration grid of the main link's driver
    // variables, when it has any (none installed: nothing).
    std::function<void(CRecepThreadInfo& link)> variablesDialog;
    void OnConfigGps();
    // The rotation step of the remote control (0 to 3), and the pole bubble
    // correction of this session.
    int m_nRotationStep = 0;
    bool m_bCorrectionBulle = true;
    CKestDoc& Document() { return m_doc; }

    // The later steps of the road, run where they are set: the station
    // set-up command, the resection sight handler and the two-face
    // processing (true when the sighting stands).
    std::function<void()> onStationSetup;
    std::function<void(CVisee&)> onResectionSight;
    std::function<bool(CVisee&)> onTwoFace = [this](CVisee& sighting) { return CheckNewVisee(sighting); };

    // --- the GNSS side of the view (CFieldWorkGnss.cpp) --------------------
    enum GnssCommand {
        kCmdInitialiserBase = 9404,
        kCmdModeTrace = 7260,
        kCmdMoyennage = 6970,
        kCmdConnecterCasterRecepteur = 34442,
        kCmdDeconnecterCasterRecepteur = 34443,
        kCmdInitMobile = 25312,
        kCmdInitRtk = 9406,
        kCmdScanBluetooth = 34727,
        kCmdFichiers = 34760,
        kCmdMesureGps = 34206,
        kCmdLockStatePoll = 35166,
        kCmdSortir = 34150,
        kCmdCalculer = 34151,
        kCmdStyleCotation = 34312,
        kCmdLocalisation = 6969,
        kCmdOpenCodeList = 32948,
        kCmdCode = 34730,
    };
    // The GNSS commands and the ribbon's instrument entries; false for
    // other ids.
    bool OnGnssCommand(int command);
    // Whether a GNSS command can be given now (false greys its button).
    bool IsGnssCommandEnabled(int command) const;
    // "Initialiser base...": the base receiver's position asked for, then
    // its base programme started.
    void OnInitialiserBase();
    // The base dialog's OK: the entered point (name, X, Y, Z) and the
    // antenna height checked against the receiver and turned into the WGS84
    // position the receiver needs, kept as the main link's base record with
    // order 301. False, after the reason, when the dialog must stay.
    bool ConfigureBase(const CStationVavo& base, double ht);
    // "Moyennage..." and, for a receiver, the measure pane's averaging
    // button: averaging switched on after its dialog, or off at once.
    void OnMoyennage();
    // The pane's averaging button: the averaging for a receiver, the prism
    // search for a total station (the stake-out without one).
    void OnMoyennageOuRecherche();
    // "Mode trace": tracing switched on after its dialog, or off at once.
    void OnModeTrace();
    // The raw-data recording programme of an Ashtech-speaking receiver,
    // after its dialog.
    void EnregistrerPositionAshtech();
    // What the recording dialog refuses of a site name and a period (the
    // French text), none when both stand.
    static const char* CheckRecording(const std::string& site, double period);
    // The receiver asked to join or leave a caster by itself.
    void OnConnecterCasterRecepteur();
    void OnDeconnecterCasterRecepteur();
    // The messages of the correction stream and of the localisation
    // antenna's link (WM_USER + 0x14 ... 0x17); each answers 0.
    void OnAntennaSendDone();
    void OnAntennaData(std::uintptr_t wParam);
    void OnAntennaOverflow();
    void OnAntennaError();
    // "Mesure GPS": the localisation antenna's last position filed.
    void OnMesureGps();
    // The instrument's lock state asked and read into the two lock flags;
    // false when nothing was read.
    bool QueryLockState();
    // A register-32 reply ("32=n"): the lock flags and the three-letter
    // state, into statusOut or, without it, the main window's text.
    void DecodeLockState(const std::string& reply, std::string* statusOut = nullptr);
    void DecodeRegister32(const std::string& text, std::string& statusOut) override {
        DecodeLockState(text, &statusOut);
    }
    // The three-letter state of a register-32 value and its two flags,
    // without touching any link; false when the reply holds no '='.
    static bool ReadLockState(std::string_view reply, std::string& text, bool& first, bool& second);

    // The ribbon's list of open codes (32948) chose the entry at index: the
    // view goes to the code's last observation and the code becomes the
    // current one, last of the list. A negative index chooses nothing.
    void OnOpenCodeSelected(int index);
    // The entry chosen in that list (-1: none), read by the window that
    // holds it.
    std::function<int()> openCodeListIndex;
    // "Code": the one selected line, block reference or polyline without
    // faces becomes a coded object of the code chosen for it; true when it
    // did.
    bool OnCode();
    // The measure pane's button before its measure: false when it only
    // stopped a measurement under way.
    bool PrepareMeasureButton();

    // The dialogs of the GNSS commands, answered by the windows that install
    // them (none: cancelled).
    // The base point: 1 OK (ConfigureBase passed), 2 cancelled, 3 a point
    // to pick in the drawing.
    static constexpr int kBasePick = 3;
    std::function<int(CStationVavo& base, double& ht)> baseDialog;
    std::function<bool(double picked[3])> pickPoint;
    std::function<bool()> averagingDialog;
    std::function<bool()> tracingDialog;
    std::function<bool(std::string& site, double& period)> recordingDialog;
    // The current drawing tool and its step, and the default tool taken.
    std::function<int()> currentTool;
    std::function<int()> currentToolStep;
    std::function<void()> cancelTool;
    // The stake-out command that replaces the prism search.
    std::function<void()> onImplantation;
    // Pane 0 of the status bar (none: the main window's status text).
    std::function<void(const std::string&)> onStatusPane;
    void ShowStatusPane(const std::string& text);
    // The averaging in progress (cleared whenever it is switched).
    bool m_bMoyennageRunning = false;
    int m_nMoyennageCount = 0;
    // The antenna's quality at its last position.
    int m_nAntennaNbSat = 0;
    double m_dAntennaPdop = 0.0;
    int m_nAntennaGpsMode = 0;
    // The correction stream's message counter (0 ... 10).
    int m_nNtripCounter = 0;
    // The site name and the period of the last recording programme.
    std::string m_strSiteRecord = "SIT1";
    double m_dPeriodeRecord = 1.0;

    // --- the detection link (CFieldWorkDetection.cpp) --------------------
    // Its three messages (WM_USER + 0x10 ... 0x12): a received text made a
    // detection, a depth or a gas reading; the overflow and the error only
    // say so on the status bar.
    void OnDetectionData();
    void OnDetectionOverflow();
    void OnDetectionError();
    // The locator's last GNSS status, as its GNSS records report it.
    fielddata::XDetectorGnss m_detectorGnss;
    // The station GNSS detections are filed from (by name: the field book
    // owns its stations and may drop one).
    std::string m_strDetectionStation;
    // The tick of the detection link's last reading.
    std::uint64_t m_nDetectionTicks = 0;
    // The observation being staked out (none), which takes the next
    // positioned detection, and the stake-out step that follows it.
    std::function<CVisee*()> stakeOutObservation;
    std::function<void(CVisee& staked)> onStakeOutDetection;
    // The gas tracker's bar takes its texts; the sounder's ribbon edit
    // (34761) shows its last line.
    std::function<void(const std::string& text)> onGasTrackerData;
    std::function<void(const std::string& text)> onSounderText;
    // The automatic detection timer (351) started again, in milliseconds.
    std::function<void(int ms)> onDetectionTimer;
    // The code step's automatic codes and the locator's additional distance.
    std::function<void(CVisee&, bool newEntry, double additionalDistance)> onDetectionCodeStep;
    // The additional distance of the detection under its code step.
    double m_dDetectionAdditionalDistance = 0.0;

    CStationVavo* m_pCurStation = nullptr;
    CVisee m_lastMesure;
    std::string m_strNextPoint;
    double m_dHauteurPrisme = 0.0;
    int m_nMode = kModeSurvey;
    double m_dBatterieAppareil = 0.0;
    // Bit 0: the measure command may ask the instrument. The instrument
    // routines of the link thread set it too.
    std::atomic<int> m_nMesureMode{1};
    std::atomic<bool> m_bRotationRunning{false};
    // The view's command-line prompt (the RTK link's state).
    std::string m_strCommandPrompt;
    // The instrument status line (its batteries).
    std::string m_strInstrumentStatus;
    // The drawing view's window, which takes the commands the companion
    // program's lines ask for.
    platform::WindowHandle m_hViewWnd = 0;

private:
    // Finds the station of the measurement; false when the measurement must
    // be dropped.
    bool FindStation(CVisee& observation);
    // False when the observation was removed.
    bool AfterFiling(CVisee& observation, bool filed);
    bool IsGnss() const;
    // The status line learns of the localisation antenna.
    void PrepareStatus();
    // The view follows the last point (not turned here).
    void KeepInSight();
    // GNSS tracing: a new position is kept far or late enough from the last.
    bool IsTracedPositionKept(const CVisee& observation) const;
    // The localisation antenna's last position, when fresh and good enough.
    void BorrowAntennaPosition(CVisee& observation);
    // The step of OnEnregistrer for a GNSS receiver: false when the
    // position is refused or the averaging only started.
    bool CheckGnssRecord(CVisee& observation);
    // The GNSS filter of the settings: false when the position is refused
    // (told, or asked). With doubt, a failure that would be asked is not:
    // its reason goes there, for the record's one question.
    bool PassesGnssFilter(const CVisee& observation, std::string* doubt = nullptr);
    // The roads of a detection: false when it was refused (the caller
    // deletes it then).
    bool FileGnssDetection(std::unique_ptr<CVisee>& observation);
    void FilePositionedDetection(std::unique_ptr<CVisee> observation);
    bool ConvertDetection(CVisee& observation);
    bool m_bDetectionData = false;
    void RecordStakeOut(std::unique_ptr<CVisee> observation);
    void TakeStakeOutTarget();
    // The stations named by a sighting: its own and a base name's.
    std::string ReducedName(const std::string& name) const;
    // A back sight proposal answered OK: the name (and the position of a
    // point with its own) taken.
    bool ProposeBackSight(CVisee& observation, const CVisee* reference, BackSight sight);
    void ReportCollimation(const CVisee& observation);
    // The angles-only choice; false when the observation was removed.
    bool AskAnglesOnly(CVisee& observation);
    // Code 28: the position in plane coordinates and the domain check.
    bool ConvertPosition(CRecepThreadInfo& link);
    void CheckDomain(double latitude, double longitude);

    // A streaming receiver's position without a pivot asks for one once,
    // not at every position; a record asks again.
    bool m_bPivotAsked = false;
    // The silence of the GNSS stream was told.
    bool m_bStreamSilent = false;

    CKestDoc& m_doc;
    XDocCalibration& m_calibration;
    XDocFieldBook& m_fieldBook;
    XDocLinks& m_links;
    XDocCodification& m_codification;
    XDocDrawing& m_drawing;
    XDocCodedEdits& m_codedEdits;
    std::uint16_t m_nProcessMesure = 0;
    std::uint16_t m_nInstrumentData = 0;
    // A record runs: its boxes may be open.
    bool m_bRecording = false;
};

// The domain of a coordinate system: defined when its four bounds are not
// 0; a longitude above pi counts from -pi.
bool HasDomain(const CAssociationEllipseProjection& system);
bool IsInDomain(const CAssociationEllipseProjection& system, double latitude, double longitude);
