// The driver object of a link: the object on which the link's brand
// routines run, reached through the link's pAppareil while the link's driver
// routine runs on its worker thread. This layer holds its sends, its reply
// wait and the continuous-reception thread it owns.
#pragma once

#include "instruments/CSendMessage.h"
#include "instruments/HiTargetRecords.h"
#include "instruments/XChcLibrary.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class CRecepThreadInfo;
class CSetupProgress;
class CGPSParam;

class CAppareil {
public:
    // Sends a sequence of commands ("|"-separated); 1 when every command
    // succeeded, 0 at the first failure (the rest is not sent).
    std::uint32_t SendSequence(const char* templ, const char* expectedReply, bool wait, std::uint32_t timeOut,
                               std::string* replyOut);
    // The same for a template already turned into the line's bytes
    // (Windows-1252, escapes decoded), with its expected reply in bytes.
    std::uint32_t SendBytes(const std::string& bytes, const std::string& expectedReply, bool wait,
                            std::uint32_t timeOut, std::string* replyOut);
    // Sends one prepared command: written at once when neither wait nor
    // chcReply is set, else by the link thread, which awaits the reply.
    std::int32_t SendCommandMessage(CSendMessage message, bool wait, bool chcReply, std::string* replyOut);
    // The commands of the CHC library, in order, stopping at a failure.
    std::uint32_t SendChcCommands(std::vector<CHC_tagCMD>& commands, bool wait, bool chcReply);
    // On the link thread: collects received text until one of the expected
    // texts (CR LF separated, "0x..H" escapes) arrives or the time is over.
    // The 1-based index of the match, 0 for none; status tells why.
    std::int32_t WaitReply(std::string& replyOut, std::uint32_t timeOutMs, const char* expected,
                           std::uint32_t* status = nullptr);

    // The reply filter: false when the line was consumed (a status, an
    // event, an error shown), true when it is still to be decoded. Families
    // 0 and 10 change the line in place.
    bool FilterReply(std::string& line);
    // A Sokkia status line; always false.
    bool ReadStatusLine(const std::string& line, std::uint32_t& codeOut);
    void ToggleMesureContinue();
    void ReadRegister32(const std::string& line);
    // The robotic routines' look at the target lock (Geotronics register 32,
    // GeoCOM lock state, and the battery at most every two minutes): 1 when
    // a status was read, 0 for none or a family without one.
    std::uint32_t ReadTrackingStatus();
    // A line received unasked becomes a station or an observation; true when
    // an observation was handed to the view.
    bool ReceiveObservation();
    // The bytes of a CHC receiver through its library; true when the GNSS
    // handler left a position line to decode.
    bool ParseChcData(std::string& line);
    // The measure with distance ("CMDmesSD", action 53): the built-in GeoCOM
    // requests of a LEICA for "DEFAUT", else the driver's text; what the
    // instrument answers becomes the link's observation for the view.
    void MesureSD();
    // GeoCOM replies of an angle request (two values) and of a measure
    // (angles and slope distance): the observation is stored as the link's
    // and the view told; an error code or a missing value gives nothing.
    void ReadGeoComAngles(const std::string& reply);
    void ReadGeoComMeasure(const std::string& reply);

    // The reply of a receiver "SET" or "GET" command, cut after the keyword
    // it repeats: reply becomes the text (with translate the message of its
    // numeric code) or "invalid response"; true when the status is "OK".
    static bool ReadSetGetReply(const std::string& keyword, std::string& reply, bool translate);
    // The message of the receiver error code at the start of text, or text.
    static std::string ReplyCodeText(const std::string& text);
    // The lock state of a GeoCOM lock-status reply: the integer after the
    // colon and the first comma that follows it; false without them.
    static bool ReadLockState(const std::string& reply, int& state);

    // The single orders of the driver file, each by its action code: the
    // driver line is sent, "DEFAUT" runs the family's built-in order, an
    // empty line does nothing. CurrentAction holds the code while one runs.
    void StopProcess();
    void SetModeSuivi();
    void SetCompensateur();
    void SetModeManuel();
    void SetAnglesSeuls();
    void ReadBatterie();
    void SetModeSureFixe();
    void SetModeNormalFixe();
    void SetModeExtrapolation();
    // The ATR mode 0 to 4 (normal, low visibility, low visibility always,
    // high reflectivity, high reflectivity always).
    void SetModeMesure(int mode);
    void SetModeContinu();
    void SetModeFin();
    void PowerOff();
    void ShowParametres();
    // The remote control's stop: the view's rotation flag cleared and the
    // driver's stop order sent without waiting.
    void StopRotation();
    // The end of continuous measuring, and the view's measure mode sent
    // again after an order that changed it.
    void KillContinu();
    void RestoreMeasureMode();

    // Measuring and robotic orders of a total station.
    void MesureHV();
    void MesureChangeFace();
    void ShowPilotageDialog();
    bool TrackLightOff();
    bool TrackLightOn();
    void LockOff();
    void LockOn();
    void LaserOn();
    void LaserOff();
    void SetModeNormal();
    void SetModeRapide();
    void ShowNivelle();
    void ToggleInterrogations();

    // Target types and tracking modes.
    void ReflecteurOn();
    void ReflecteurOff();
    void ReflecteurSheetOn();
    void Reflecteur360On();
    void SetModeTracking();
    void SetModeTrackingRapide();
    void StopMesureLeica();

    // A GNSS receiver made a base (301, the new base station filed and made
    // current), a radio rover (313) or an RTK rover on a caster or fed by the
    // tablet (302): the driver's sequence, or the built-in set-ups of GRIL,
    // CHC and Hi-Target receivers. CurrentAction holds the code meanwhile.
    void InitBase();
    void InitMobile();
    void InitRTK();
    // The internal radio of a CHC receiver, under the caller's progress
    // window: true when the radio runs and its settings were answered.
    bool InitChcRadio(CSetupProgress& progress);
    // The radio module of a Hi-Target receiver set to the driver's values
    // after the user edited them; every problem is shown.
    void ConfigureHiTargetRadio();

    // Runs the order of a requested action code on the link thread; false
    // for a code that has none here.
    bool RunAction(int code);

    // The start-up of a link just opened (command 152): the driver's own
    // sequence, or for "DEFAUT" and "AUTO" the family's built-in one, which
    // identifies the instrument and leaves it in its normal measure mode.
    // CurrentAction is 0 at its end.
    void InitLiaison();
    // The instrument's information on demand (command 254).
    void ShowInformation();
    // The register start-up of a GEOTRONICS register protocol, one row set
    // per way in: version 3, version 4 (with the compensator calibration)
    // and after the radio connection of a remote station. False, after its
    // message, at the first register the instrument did not accept.
    enum RegisterStartUp { kRegisterVersion3, kRegisterVersion4, kRegisterAfterRadio };
    bool GeotronicsRegisterStartUp(RegisterStartUp variant);
    // CHC receivers: the position and tilt-sensor output the link reads
    // (true unless the last exchange failed), and the rover mode.
    bool ChcRequestNmeaOutput();
    bool ChcStartRover();
    // The receiver's modem stopped (command 306) and the receiver reset
    // (command 314).
    void StopModem();
    void ResetReceiver();
    // A motorised instrument: the telescope turned to LastAngles (a relative
    // turn towards LastPosition for the TopCon 802), the station set-up read
    // back from a LEICA, the telescope set horizontal, the prism searched
    // and its result awaited, the automatic search switched, and a remote
    // GEOTRONICS reached through its radio modems.
    void PosiAbsolue();
    void StationGetCoord();
    void PositionHorizontal();
    void SearchPrism();
    // True when the prism was found (for a GEOTRONICS, when the search was sent).
    bool WaitPrismSearch();
    void RechercheAutoOff();
    void RechercheAutoOn();
    void InitRadio();
    // The modems' set-up up to the dial of the instrument's modem; false
    // after the failing step's message.
    bool ConnectRadio();
    // An angle in grads as the seven digits of TOPCON and SOKKIA commands
    // (tenths of a milligrad): the last seven characters of the printf of
    // "0000000%.0lf" (topcon) or "000000%.0lf" of the angle x 10000.
    static std::string AngleDigits7(double grads, bool topcon);
    // What the TopCon 802 relative turn starts from: the station (X, Y, Z,
    // instrument height, orientation V0), the prism height, the target and
    // the angles of the view's last observation, all in metres and grads.
    struct XTurnGeometry {
        double xs = 0, ys = 0, zs = 0, hi = 0, v0 = 0;
        double hp = 0;
        double xp = 0, yp = 0, zp = 0;
        double lastHz = 0, lastV = 0;
    };
    // The turn in grads: dHz in (-200, 200], dV in (-350, 50].
    static void TopconTurnAngles(const XTurnGeometry& geometry, double& dHz, double& dV);
    // The "T10" command template of a turn.
    static std::string TopconTurnCommand(double dHz, double dV);
    // Readers of the replies of these routines; none reads past its text.
    // A GeoCOM station reply (2009): X, Y, Z and the instrument height;
    // false with fewer than five fields.
    static bool ReadStationReply(const std::string& reply, double values[4]);
    // A GeoCOM angle reply (2107): the fields after the nine-character
    // header split on commas (return code, Hz, V, ...).
    static std::vector<std::string> ReadGeoComFields(const std::string& reply);
    // The state character after the first "Q" of a TOPCON search-state
    // reply; 0 without one.
    static char ReadTopconSearchState(const std::string& reply);
    // A SOKKIA "*PA" reply: 0 too short (not found), 1 a window search (the
    // fifth character is '1'), 2 another form.
    static int ReadSokkiaPaReply(const std::string& reply);
    // A LEICA or SOKKIA search wait that gets no text from the instrument
    // for this long ends by itself (ms).
    std::uint32_t m_nSearchSilenceMs = 120000;

    // The quoted text parameter of the GEOMAX commands.
    std::string m_strGeomaxParameter;

    // The field dialogs' orders. The horizontal angle (action 57) asked in
    // its dialog and set, as the command of a family for an angle in grads
    // (empty for a family without one); the search window around the last
    // target (172), whose bounds are whole grads in [0, 400]; the Bluetooth
    // scan (308), whose reply gives the lines "name : address" offered, and
    // the device a chosen line names (empty for none).
    void SetAzimut();
    static std::string SetAzimutCommand(std::uint16_t family, std::uint16_t protocol, double grads);
    struct XSearchWindow {
        int left = 0, right = 0, top = 0, bottom = 0;
    };
    static XSearchWindow SearchWindow(int h, int width, int height, int centre);
    void SendSearchWindow();
    void ScanBluetooth();
    static std::vector<std::string> ReadBluetoothScan(const std::string& reply);
    static std::string BluetoothChoice(const std::string& line);
    // The camera dialog (action 126).
    void ShowVisionDialog();
    // The remote control's arrows: a press while a rotation runs stops it,
    // else starts one at the slider's speed (1 to 100) in the direction.
    enum XArrow { kArrowUp, kArrowDown, kArrowLeft, kArrowRight };
    struct XRotationOrder {
        std::string command; // empty: nothing to send
        bool wait = false;
        bool stopFirst = false; // the driver's stop, waited for, before it
        bool saveSpeed = false;
        bool errorPending = false;
    };
    static XRotationOrder RotationOrder(std::uint16_t family, std::uint16_t protocol, XArrow arrow, int speed,
                                        const std::string& line);
    void RotationArrow(XArrow arrow, int speed);
    // The two tilt readings of a level request, in grads: the GeoCOM cross
    // and length inclinations, the Sokkia a (item 7) and b (item 6); false
    // for a reply that does not carry them.
    static bool ReadGeoComTilt(const std::string& reply, double& cross, double& length);
    static bool ReadSokkiaTilt(const std::string& reply, double& a, double& b);
    // Register 32 of a GEOTRONICS: its three-character state and flags.
    struct XRegister32 {
        std::string text;
        bool targetLocked = false, measureReady = false, instrumentReady = false;
    };
    static bool ReadRegister32State(const std::string& line, XRegister32& state);
    // The state applied to the link; the text into textOut, else the status bar.
    void ReadRegister32(const std::string& line, std::string* textOut);
    // A GEOTRONICS label of the label list ("30; PPM" writable, "32: ..."
    // read only): read into value (false without a reply), or value written
    // and value set to what the instrument echoes. The write's result is 0
    // or the string id of the message shown.
    static std::string LabelNumber(const std::string& item);
    bool ReadGeotronicsLabel(const std::string& item, std::string& value);
    std::uint32_t WriteGeotronicsLabel(const std::string& item, std::string& value);
    // The Hi-Target recording manager's opening: the receiver in command
    // mode (false when it refuses: nothing listed), then its functions set
    // for recording (RINEX, Wi-Fi, virtual USB on, volume 16), the message
    // 26041 when they cannot be read.
    bool HiTargetOpenRecordManager();
    // Stops the receiver's recordings ("$$FS", not awaited).
    bool HiTargetStopRecordings();
    // The Hi-Target toolbox: the receiver's tilt sensor calibrated, kind 2
    // the electronic bubble, 3 the compass, 4 the deviation of the pole.
    // The user is asked first (No sends nothing); the receiver is put in
    // command mode, then calibrated under the wait cursor, and the result
    // shown. True when the receiver says it is calibrated.
    bool HiTargetCalibration(std::uint8_t kind);
    void CalibrateBubble() { HiTargetCalibration(2); }
    void CalibrateCompass() { HiTargetCalibration(3); }
    void CalibrateDeviation() { HiTargetCalibration(4); }
    // Action 304 ("CMDEnregistrerPos"): for "DEFAUT" on a Hi-Target
    // receiver, the recording manager; nothing for a driver's own text or
    // another protocol.
    void ShowHiTargetFileRecordDialog();
    // A static recording asked of a Hi-Target receiver: its period and
    // elevation mask read, the request completed by ask (false sends
    // nothing), then the period and mask set and the recording started
    // under the first eight characters of the name; the start is written to
    // the report. True when the receiver started it; a failure shows its
    // message.
    struct XHiTargetRecording {
        std::string name;
        std::int16_t period = 0;
        std::uint16_t mask = 0;
        std::uint16_t heightMm = 0;
    };
    bool HiTargetRecordStatic(const std::function<bool(XHiTargetRecording&)>& ask);
    // Stonex receivers: one "GET," query of a status page, its line (label
    // and value, a caster login masked) in line; false when the receiver did
    // not answer. A "SET," maintenance command: -1 without an answer, 0
    // refused (the receiver's error shown), 1 done.
    bool StonexQueryValue(const std::string& key, const std::string& label, bool translate,
                          std::string& line);
    int StonexCommand(const std::string& key);
    // What the settings dialogs of a LEICA and of a GEOTRONICS show, read
    // from the instrument; a request without an answer leaves its field.
    // The tracking light is one of the XLight values, -1 until read.
    enum XLight { kLightLow, kLightMedium, kLightHigh, kLightOff };
    struct XStationSettings {
        std::string serial, instrument, configuration, version, release;
        int lock = 1, compensator = 1, reflector = 1;
        int light = -1;
        int energy = 0;
    };
    void ReadLeicaSettings(XStationSettings& settings);
    void ReadGeotronicsSettings(XStationSettings& settings);

    // Hi-Target receivers: one "$$" frame each; the readers copy the answer
    // into the record (untouched on failure) and, with the trace on, dump it.
    bool HiTargetGetMainframe(CHiTargetReceiverMainframeParameters& record);
    bool HiTargetSetWorkMode(const CHiTargetReceiverMainframeParameters& record);
    bool HiTargetGetMotherboard(CMotherboardConfigurationInfo& record);
    bool HiTargetSetMotherboard(const CMotherboardConfigurationInfo& record);
    bool HiTargetGetGprs(CHiTargetGPRSParameters& record);
    bool HiTargetSetGprs(const CHiTargetGPRSParameters& record);
    bool HiTargetGetFunctions(CHiTargetFunctionParameters& record);
    bool HiTargetSetFunctions(const CHiTargetFunctionParameters& record);
    bool HiTargetGetApn(CHiTargetAPNUsernamePassword& record);
    bool HiTargetSetApn(const CHiTargetAPNUsernamePassword& record);
    bool HiTargetGetRecordSettings(std::uint8_t& period, std::uint8_t& mask);
    bool HiTargetSetRecordSettings(std::uint8_t period, std::uint8_t mask);
    bool HiTargetGetFileEntry(std::uint16_t index, CHiTargetFileEntry& entry);
    // name8: the file name, cut or padded with zero bytes to eight.
    bool HiTargetStartRecording(std::string_view name8, std::uint16_t heightMm);
    bool HiTargetGetFileStatus(std::string_view name8, std::uint16_t value, CRawFileInformation& info);
    // Number 0 formats the memory card.
    bool HiTargetDeleteFile(std::uint16_t number);
    bool HiTargetCommandMode(std::uint8_t mode);
    bool HiTargetCalibrate(std::uint8_t kind);
    void HiTargetPowerOff();
    bool HiTargetRadioPassthrough(bool on);
    // The receiver's files as list lines, at most kMaxHiTargetFiles.
    static constexpr std::size_t kMaxHiTargetFiles = 80;
    std::vector<std::string> HiTargetListFiles(std::vector<CHiTargetFileEntry>* entries = nullptr);
    // The network server of a GPRS record: a name (not beginning with a
    // digit) or four dotted numbers 0 to 255; false, after a message, when
    // the address is refused (the record is then untouched).
    static bool SetGprsServerAddress(CHiTargetGPRSParameters& record, const std::string& text);
    // The trace dumps of the records, into the report.
    static void DumpFunctionSettings(const CHiTargetFunctionParameters& record);
    static void DumpGprsParameters(const CHiTargetGPRSParameters& record);
    static void DumpMainframeParameters(const CHiTargetReceiverMainframeParameters& record);
    static void DumpWorkMode(const CMotherboardConfigurationInfo& record);

    // The four groups of a CHC receiver's messages, with the mask of their
    // items; the GNSS handler is true when it replaced line by the
    // receiver's position sentence.
    bool OnChcGnssMessage(std::uint32_t mask, std::string& line);
    void OnChcReceiverMessage(std::uint32_t mask);
    void OnChcCommMessage(std::uint32_t mask);
    void OnChcRadioMessage(std::uint32_t mask);

    // Trimble receivers: data-collector packets of configuration records.
    bool SendDataCollectorPacket(const std::uint8_t* records, std::uint32_t n, std::uint8_t flag);
    bool TrimbleOutputsOff();
    bool TrimbleSetOutputs();
    bool TrimbleSetupRecords(bool a, bool b, bool c, bool d, std::uint8_t e);

    // The Hi-Target receiver's records, as its last answers filled them.
    CHiTargetReceiverMainframeParameters m_hiTargetMainframe;
    CMotherboardConfigurationInfo m_hiTargetMotherboard;
    CHiTargetGPRSParameters m_hiTargetGprs;
    CHiTargetAPNUsernamePassword m_hiTargetApn;
    // The text of the last reply, the reply buffer of every exchange.
    std::string m_strReponse;
    CRecepThreadInfo* m_pRecepInfo = nullptr;
    // The continuous-reception thread, not joinable when stopped.
    std::thread m_pThreadReception;
    // The thread running the link's driver routine while it runs: the
    // orders it runs itself make their exchanges in place.
    std::atomic<std::thread::id> m_driverThread{};
    // Periodic measuring: the driver routine asks for a measure every 451 ms.
    std::atomic<std::uint8_t> m_bMesureContinue{0};
    // The request number of the GEOMAX ZOOM90 protocol.
    std::uint8_t m_nRequestNumber = 0;

private:
    // One "$$" exchange; the reply copy in answer when asked.
    bool SendHiTargetFrame(const std::string& frame, const char* reply, std::uint32_t timeOut, bool wait,
                           std::string* answer = nullptr);
    // A CHC text into the report; mode -2 also as the status text while
    // this instrument link runs, mode 1 also in an OK/Cancel box.
    void ChcPrint(int mode, const std::string& text);
    // A command list the library built, unless empty; true when all written.
    bool SendChcBuilt(std::vector<CHC_tagCMD>& commands);
    void SendUnasked(const char* templ);
    // The branches of the base, rover and RTK set-ups; true on success.
    bool BaseDriverSequence(const std::string& line);
    bool RunGrilRows(bool base, const char** failedName);
    void FileBaseStation();
    bool ChcInitBase();
    bool ChcInitMobile();
    bool ChcInitRtk();
    // 1 on the caster, 0 failed, -1 a receiver without modem (said in the report).
    int ChcModemOnCaster(CSetupProgress& progress, const CGPSParam& param);
    bool HiTargetInitBaseOrRover(bool base);
    bool HiTargetInitRtk();
    // A builder's commands sent (wait on, decode off); true when nothing was
    // built. built tells whether there was something to send.
    bool SendBuilt(std::vector<CHC_tagCMD>& commands, bool wait = true, bool* built = nullptr);
    // The answer of the last exchange fed to the CHC library, then parsed
    // until a message of group with a mask bit of items arrives.
    bool ParseChcAnswer(std::uint32_t group, std::uint32_t items);
    void GeotronicsStatus(int code);
    void GeotronicsRadio(const std::string& line);
    // The filing half of a reception, on the interface thread.
    bool FileReceivedLine(const std::string& text);
    void ReadGeoComObservation(const std::string& reply, bool withDistance);
    // The reply to a measure goes through the reception of observations.
    void ReceiveReply(const std::string& reply);
    void MesureGeoCom();
    void MesureGeotronics();
    // One driver line of an order: empty sends nothing, "DEFAUT" (an order
    // the family has no built-in form of) sends nothing and says so.
    std::uint32_t SendDriverLine(int code, const std::string& line, const char* expectedReply = nullptr,
                                 bool wait = true, std::string* replyOut = nullptr);
    void PlainCommand(int code, const char* lineName);
    void TargetSwitch(int code, const char* lineName);
    void TrackingMode(int code, const char* lineName);
    void SetModeNormalOrRapide(bool rapide);
    bool TrackLight(int code, const char* lineName);
};
