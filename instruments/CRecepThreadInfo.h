// One instrument link: which instrument is behind it and how to talk to it
// (the settings and command strings of its driver file), the line it talks
// through, the command in progress, the text received and not yet consumed,
// the events and locks by which the interface thread and the link's worker
// thread meet, the window messages it posts, and the last observation and
// station that the instrument produced.
//
// The document holds four links for its whole life and creates their events
// when it is built; the link owns them from then on. The worker thread runs
// RunDriver; it touches the received text only under RecepLock, writes to
// the port only under SendLock, and works on CurCommand only between the
// command event and its done event, while the sender holds CommandLock. The
// flags the two threads share are atomic.
#pragma once

#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "instruments/CAppareil.h"
#include "instruments/CClientSocket.h"
#include "instruments/CLocalVariables.h"
#include "instruments/CRS232.h"
#include "instruments/CSendMessage.h"
#include "instruments/CTarget.h"
#include "instruments/CTsmLink.h"
#include "instruments/NtripCasterAddress.h"
#include "platform/io/TcpSocket.h"
#include "platform/system/Event.h"
#include "platform/system/WindowPost.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class XDico;
class XLinkView;
class XReceptionTarget;

// One receiver model a GNSS driver offers, with its antenna constant (m).
struct CReceiverModel {
    std::string name;
    double antennaConstant = 0;
};

class CRecepThreadInfo {
public:
    static constexpr int kDriverEventCount = 15;
    static constexpr int kNtripEventCount = 6;
    // Indexes of the driver events, bit i of CreateEvents' mask.
    enum DriverEvent {
        kStartEvent,
        kReceivedEvent,
        kReplyEvent,
        kCancelEvent,
        kStopEvent,
        kThreadEndedEvent,
        kSendTextEvent,
        kCommandEvent,
        kCommandDoneEvent,
        kWaitReplyEvent,
        kWaitReplyDoneEvent,
        kContinuStartEvent,
        kContinuStopEvent,
        kContinuEndedEvent,
        kMeasureEvent,
    };
    // Indexes of MsgIds.
    enum { kMsgState, kMsgOverflow, kMsgReceived, kMsgSent, kMsgSendError, kMsgInformation };
    // Which of the document's four links this is.
    enum LinkKindCode { kLinkInstrument, kLinkGpsAntenna, kLinkDisto, kLinkDetecteur };

    CRecepThreadInfo();
    ~CRecepThreadInfo();
    CRecepThreadInfo(const CRecepThreadInfo&) = delete;
    CRecepThreadInfo& operator=(const CRecepThreadInfo&) = delete;

    // Creates the driver events whose mask bit is set (bit i: event i) and,
    // with ntrip, the six stream events; auto-reset and unsignalled.
    void CreateEvents(std::uint32_t driverMask, bool ntrip);
    int CountEvents() const;
    // Null for an event the link does not use.
    platform::Event* GetDriverEvent(int index) const { return m_driverEvents.at(index).get(); }
    platform::Event* GetNtripEvent(int index) const { return m_ntripEvents.at(index).get(); }

    // The reset values of the driver fields (before a driver file is read).
    void Reset();

    bool GetRecepText(std::string& out, bool clear);
    bool SetRecepText(const std::string& text);
    // A text that waits its turn behind the one received: it becomes the
    // received text once that one is taken, and the reception is signalled
    // again. Texts that come whole and apart (the companion's) are never
    // run together nor dropped.
    void QueueRecepText(const std::string& text);
    // Whole messages received and never made into a measurement: dropped
    // unread by the overflow rule, ignored while another was handled, or
    // passed over by a later position of the same text. They are counted
    // as they go and said once the reader has caught up (60225), so that a
    // flood is told with what it cost.
    void CountLostMessages(std::uint64_t count);
    // Says the loss counted since it was last said, when there is one.
    void TellLostMessages();
    // The same, only when no received text waits to be read.
    void TellLostMessagesIfCaughtUp();
    // Whole messages lost since the link was made.
    std::uint64_t LostMessages() const;
    // The tick of the last bytes the line brought, whole messages or not:
    // a flow that floods is not a flow that stopped.
    std::uint64_t LastBytesTicks() const { return m_lastBytesTicks.load(); }
    void NoteBytesReceived();
    bool ClearRecepText();
    bool CopyVisee(CVisee& out);
    bool SetVisee(const CVisee& observation);
    void ClearLocalVariables();
    void ClearTargets();
    void ClearLists();
    const std::string& GetCommandText() const { return CurCommand.Command; }

    // --- Sending (any thread) ---
    // Sends one template; waits for a reply when timeOut is 1 or more. 1 on
    // success, 0 on failure. Without the driver routine the text is queued
    // for the link thread. Local variables are always expanded, program
    // variables with a dictionary.
    std::uint32_t SendCommand(const std::string& command, XDico* dictionary = nullptr,
                              std::int32_t timeOut = 0, const char* expectedReply = nullptr,
                              std::string* replyOut = nullptr);
    std::uint32_t SendCommandStr(std::string_view command, XDico* dictionary = nullptr,
                                 std::int32_t timeOut = 0, const char* expectedReply = nullptr,
                                 std::string* replyOut = nullptr);
    // The text and one byte 4, no reply awaited; 1 at once for an empty text.
    std::int32_t SendCommandText(const std::string& text, XDico* dictionary = nullptr);
    // After a command sent without waiting: waits for the next reply. The
    // index of the expected text that matched (1 for any reply without
    // one), 0 at once when the link does not run.
    std::int32_t SendCommandWait(std::string& replyOut, std::uint32_t timeOut, const char* expected);
    // The traced write on Port under SendLock (the NTRIP corrections): 1 on
    // success, 0 when the write failed.
    std::int32_t WritePort(const char* bytes, std::uint32_t count, std::uint32_t* written);

    // Replaces "$VAR$" forms (with a dictionary) and "$LVR$" references;
    // false, after "Variable %s non trouvée", when a local variable is missing.
    bool ExpandLocalVariables(std::string& text, XDico* dictionary);

    // --- The driver routine (the link's worker thread) ---
    std::int32_t RunDriver();
    // The distance meter's loop: bytes in, queued texts out, until the stop.
    void RunByteLoop();
    // Closes what the link talks through: its port, its pipes, its sockets.
    void CloseTransport();

    // --- Driver files ---
    // Reads PilotFileName from the catalogue or the driver folder.
    bool ReadPilotFile(bool fromCatalogue);
    // Reads the bytes of a driver file (Windows-1252); true when line 0 was met.
    bool ReadPilotText(std::string_view bytes);
    bool WritePilotFile();
    // The bytes WritePilotFile writes.
    std::string PilotFileText() const;
    std::string& Command(int line) { return m_commands[line]; }
    const std::string& Command(int line) const;
    // A command string by its key ("CMDmesSD"); an empty text when none.
    const std::string& Command(std::string_view key) const;
    bool ReadLocalVariable(std::string_view line);
    CLocalVariables* FindLocalVariable(std::string_view name) const;
    bool IsGPS() const;
    // Appends the receiver models of CMDreceiverList ("name constant|...").
    void ParseReceiverList(std::vector<CReceiverModel>& models) const;
    // Applies PortSettings (PortSettingsAlt with alternative) of the form
    // "COM3:9600,N,8,1" to Port; 0, and nothing changed, for any other form.
    std::int32_t ApplyPortSettings(bool alternative);
    // The picture of the driver's instrument under SYMB/STA/: the longest
    // prefix of the driver's base name, else the GNSS or station picture.
    // True when that file exists.
    bool FindInstrumentPicture(std::string& path) const;
    // The target at CurTargetIndex; null when the index is outside the table.
    CTarget* GetCurTarget() const;
    // Selects a target and sets it up on the instrument by its family; false
    // (CurTargetIndex -1 for an index outside the table or a refused set-up)
    // when it is not. The interrogation and the periodic measuring are as
    // they were afterwards.
    bool SetCurTarget(std::int32_t index);
    // The sensor's correction in parts per million (SensorPpm).
    void UpdateWithSensorPpm(double& distance) const;
    // Before a GNSS receiver connects to its caster: the caster settings are
    // complete, the caster answers, and its source table offers the mount
    // point (or the user picks another). False once the user was told why.
    bool CheckCasterAccess();

    // --- The companion program (SOCKET links of its family) ---
    enum JSONCommand { kJsonDelete, kJsonMesure, kJsonStopInsertion };
    // Sends a command to the companion program, ended by byte 4: delete
    // (with the entity's JSON description), mesure (from the observation
    // when one is given) or stopInsertion. The send's result; 1 for nothing
    // to send, 0 for an unknown action.
    std::uint32_t SendJsonSync(JSONCommand action, const CVisee* observation,
                               const std::string& entityJson = {});

    // --- GeoCOM replies ---
    std::int32_t CheckGeoComReply(const std::string& reply);
    static std::int32_t GetGeoComReturnCode(const std::string& reply);
    std::int32_t ShowGeoComError(std::int32_t code);

    // The trace form of bytes with the link's secrets (PIN, PUK, receiver
    // passwords) shown as "***".
    std::string MaskSecrets(std::string text) const;
    void Trace(const char* prefix, std::string_view bytes, bool keepLineEnds = false) const;
    // Posts MsgIds[index], or the command, to hNotifyWnd (read once: another
    // thread may change it meanwhile); false without a window.
    bool Post(int index, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) const;
    bool PostCommand(std::uint32_t command) const;

    // --- Fields ---
    LocalVariableList LocalVariables;

    LinkKindCode LinkKind = kLinkInstrument;
    CRS232 Port;
    CTsmLink Tsm;
    // The TCP sockets of a SOCKET link (interface thread).
    CServerSocket ServerSocket;
    CClientSocket ClientSocket;
    std::uint32_t CMDCOOMChannel = 0;
    std::uint32_t CMDCOOMNetworkID = 1;
    std::uint32_t CMDCOOMMode = 0;
    std::string CMDCOOMPIN;
    std::string CMDCOOMAdresseBluetooth;
    std::string CMDCOOMPUK;
    std::string CMDCOOMAdresseIP;
    std::string CMDCOOMSocketPort = "5555";

    CSendMessage CurCommand;

    std::uint64_t ChcHandle = 0;
    // While set, the trace shows what is written by its length only: the
    // CHC commands then carry the receiver's modem or caster credentials.
    std::atomic<bool> TraceCredentialsMasked{false};
    std::int32_t BatteryPercent = -1;
    std::uint8_t TsmInstrumentKind = 0;
    // Changed by the interface thread (CDistoNotify::Redirect) while the
    // link thread posts to it.
    std::atomic<platform::WindowHandle> hNotifyWnd{0};

    platform::Event* hStartEvent = nullptr;
    platform::Event* hReceivedEvent = nullptr;
    std::atomic<std::uint8_t> WaitingReply{0};
    platform::Event* hReplyEvent = nullptr;
    platform::Event* hCancelEvent = nullptr;
    platform::Event* hStopEvent = nullptr;
    platform::Event* hThreadEndedEvent = nullptr;
    platform::Event* hSendTextEvent = nullptr;
    platform::Event* hCommandEvent = nullptr;
    platform::Event* hCommandDoneEvent = nullptr;
    platform::Event* hWaitReplyEvent = nullptr;
    platform::Event* hWaitReplyDoneEvent = nullptr;
    platform::Event* hContinuStartEvent = nullptr;
    platform::Event* hContinuStopEvent = nullptr;
    platform::Event* hContinuEndedEvent = nullptr;

    CAppareil m_appareil;
    std::atomic<CAppareil*> pAppareil{nullptr};
    platform::Event* hMeasureEvent = nullptr;
    std::atomic<std::int16_t> RequestedAction{-1};
    std::uint32_t MsgIds[6] = {};

    std::atomic<std::uint64_t> LastReplyTicks{0};
    std::vector<std::string> InfoLines;

    // SendLock guards every write to Port and PendingSendText; CommandLock
    // whole exchanges (a sender's own thread may enter again from a pumping
    // wait, as before); RecepLock RecepText; ViseeLock LastVisee.
    mutable std::mutex SendLock;
    std::recursive_mutex CommandLock;
    mutable std::mutex RecepLock;
    mutable std::mutex ViseeLock;

    std::atomic<std::uint16_t> CurrentAction{0};
    double LastAngles[3] = {0, 100.0, 0};
    double LastPosition[3] = {0, 0, 0};
    std::string RecepText;                 // under RecepLock
    std::deque<std::string> m_queuedTexts; // under RecepLock
    CVisee LastVisee;                      // under ViseeLock
    std::atomic<std::uint32_t> MeasureReady{0};
    std::atomic<std::uint32_t> InstrumentBattery{0};
    std::atomic<std::uint32_t> InstrumentReady{0};
    std::atomic<std::uint32_t> ReplyErrorCode{0};
    std::string StatusText;
    std::atomic<std::uint32_t> ErrorPending{1};
    std::atomic<std::uint32_t> ReflectorlessMode{0};
    // The last measure command asked for a distance.
    std::atomic<bool> DistanceMode{false};
    // The instrument found its target (state code 29); the state of the
    // receiver's RTK link (state code 30), -1 before the first.
    std::atomic<std::uint32_t> TargetFound{0};
    std::atomic<std::int32_t> RtkState{-1};
    CStationVavo LastStation;
    std::atomic<std::uint32_t> ContinuActive{0};
    std::atomic<std::uint32_t> ContinuOnLock{0};
    std::atomic<std::uint32_t> StatusLinesOn{1};
    std::atomic<std::uint16_t> AutoInterrogation{0};
    std::string PendingSendText; // under SendLock
    std::string ReplyErrorText;
    std::atomic<std::uint32_t> TargetLocked{0};
    // The ATR and LOCK states of a tracking total station, as its replies
    // last reported them.
    std::atomic<std::uint32_t> ATRFlag{0};
    std::atomic<std::uint32_t> LOCKFlag{0};
    std::uint16_t FluxProtocol = 0;
    std::uint8_t bStartContinu = 0;
    std::atomic<std::uint8_t> NotifyByMessage{0};
    std::int16_t SmartPole = 0;
    // The receiver's last GGA sentence, whole with its checksum and CR LF
    // (sent back to a caster), and how many came (interface thread).
    std::string m_strLastGGA;
    std::int32_t m_nGGACount = 0;
    std::string SmartPoleBluetooth;

    // The second line of a TOPCON searching through its RC-2 remote
    // (opened with the "RS232" section's settings when first needed).
    CRS232 AuxPort;
    std::uint16_t CMDNTRIPCOMShared = 1;
    CRS232 NtripPort;
    // The connection to the caster of the corrections; closed when none.
    platform::io::TcpSocket NtripSocket;
    // The tick of the last correction block written to the receiver.
    std::atomic<std::uint64_t> NtripLastDataTicks{0};
    // The window told of the stream (the drawing view).
    platform::WindowHandle NtripNotifyWnd = 0;
    // [1] the text to send to the caster (the receiver's position), emptied
    // once sent; [2] the text after the mount-point request. Under NtripLock.
    std::string NtripTexts[3];
    mutable std::mutex NtripLock;
    // [1] the last error writing corrections, [2] the last error sending [1].
    std::atomic<std::uint32_t> NtripCounters[3] = {};
    // Correction bytes not forwarded while a command awaited its reply,
    // since the trace last told of them (written by the stream thread).
    std::atomic<std::uint64_t> NtripHeldBytes{0};
    // The caster the stream connects to again when it goes (filled by the
    // caster command before the stream starts, read by the stream while it
    // runs).
    XNtripCasterAddress NtripCaster;

    std::uint8_t CMDEofChar = 0;
    // A modem and its instrument end their messages differently: the line
    // cuts messages at this character from now on.
    void SetEndOfMessage(std::uint8_t eof);
    std::string CMDassembly;
    // The driver file's bare name (".sta"), joined to its folder when opened.
    std::string PilotFileName;
    std::uint16_t FormatFichier = 0;
    std::string CMDlibelle;
    std::string PortSettings;
    std::string PortSettingsAlt;
    std::string CMDAcquittement;
    std::uint16_t Line6Value = 0;
    std::uint16_t rawMode = 0;
    std::string CMDLastHp;
    std::uint8_t CMDJSONsync = 0;
    std::string CMDWebInterface;
    double CMDAzOffset = 0.0;
    std::string InstrumentModel;
    std::string InstrumentSerial;
    std::string InstrumentMaker;
    // The drawing view that drives the link and the document it files into,
    // set by the document while the link runs; null for none.
    std::atomic<XLinkView*> pCadView{nullptr};
    std::atomic<XReceptionTarget*> pReceptionTarget{nullptr};
    std::int32_t CurTargetIndex = 0;
    std::vector<std::unique_ptr<CTarget>> Targets;
    double SensorPpm = 0.0;

    // The companion program's socket is connected and exchanging.
    std::atomic<bool> m_bConnected{false};
    // Mirrors the document's thread pointer of this link: set exactly while
    // the link's worker thread exists, so that senders below the document
    // can tell a connected link.
    std::atomic<bool> m_bRunning{false};
    // The link feeds a dialog that keeps what it receives (a field book
    // dumped by the instrument): each complete message is acknowledged and
    // posted as received, never decoded into observations.
    std::atomic<bool> m_bNotifyDialog{false};
    // Held at 1 while the site file is written, so that measurements
    // arriving meanwhile are not turned into observations.
    std::atomic<int> m_nMeasureBusy{0};

private:
    friend class CAppareil;
    friend class CRS232;
    // Step of a received message: acknowledged, traced, handed on.
    void OnReceived();
    void OnSendText();
    void OnCommand();
    void OnWaitReply();
    void OnMeasure();
    void StartContinuousReception();
    void StopContinuousReception();
    void ContinuousReception();
    // The text of a template ready for the line: Windows-1252 bytes with
    // variables, short escapes and checks applied; false when it must not be sent.
    bool PrepareTemplate(std::string& text, XDico* dictionary);
    void ApplyLineOverrides(int line, const std::string& value, bool& haveLine0, int fileLine);

    std::map<int, std::string> m_commands; // command strings by driver-file line
    // Lines the program does not write itself, carried over as read.
    std::map<int, std::string> m_keptLines;
    int m_unreadMessages = 0; // under RecepLock
    // Received bytes the overflow rule dropped unread: in all, and in the
    // flood under way, which is said once, when the reader caught up.
    std::uint64_t m_overflowBytes = 0; // under RecepLock
    std::uint64_t m_floodMessages = 0; // under RecepLock: lost and not yet said
    std::uint64_t m_lostMessages = 0;  // under RecepLock
    std::atomic<std::uint64_t> m_lastBytesTicks{0};
    std::array<std::unique_ptr<platform::Event>, kDriverEventCount> m_driverEvents;
    std::array<std::unique_ptr<platform::Event>, kNtripEventCount> m_ntripEvents;
};

// The process-wide "connexion à un caster" flag of the driver files, as the
// last driver file read set it (0 before); any thread may ask.
std::int32_t DriverCasterMode();
void SetDriverCasterMode(std::int32_t mode);

// The named link section (".\Initialisation\COMM\<name>\...") read into a link
// and written from it: port name, line settings, end-of-message times and
// driver file name. Both take the link's SendLock only while they copy,
// never while the store is read or written, so the caller must not hold it.
void ReadKeyCOMM(std::string_view name, CRecepThreadInfo& link);
void WriteKeyCOMM(std::string_view name, const CRecepThreadInfo& link);
