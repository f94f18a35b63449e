/*
 * Moves data and commands between one instrument and the program. A worker loop (RunDriver, or the
 * simpler RunByteLoop) sleeps on a list of events and answers each with a read, a write, a wait
 * for a reply or a measuring action, while RunDriver's second thread brings bytes in from the
 * line. Other threads hand work over by filling a shared field under its lock and then setting the
 * matching event; the outcome comes back as a done event or a posted window message. The event
 * pointers are null until CreateEvents has run, so it has to come before either loop. RunDriver
 * starts the reception thread itself and joins it before it returns.
 */
#include "instruments/CRecepThreadInfo.h"

#include "instruments/CGPSParam.h"
#include "instruments/COMMSection.h"
#include "instruments/CommandTemplate.h"
#include "instruments/GPSSection.h"
#include "instruments/GeoComTransactions.h"
#include "instruments/HiTargetRecords.h"
#include "instruments/LinkHooks.h"
#include "instruments/LinkTrace.h"
#include "instruments/StatusMessages.h"
#include "instruments/StonexPages.h"
#include "instruments/XLinkHost.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/TextSubstitution.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <utility>

namespace {

std::atomic<std::int32_t> g_casterMode{0};

// When set, OnReceived hands each reception to this function before it considers the link's own
// decoding; a true result is what posts kMsgInformation. It has no lock, so it is to be set while
// no link thread runs.
ObservationReceiver g_receiver;

// Commands of the view that the driver routine posts.
constexpr std::uintptr_t kCmdDemandeMesure = 6517;
constexpr std::uintptr_t kCmdInterrogation = 35166;
constexpr std::uintptr_t kCmdConnexion = 6183;
constexpr std::uint32_t kBeepExclamation = 0x30;
// The bound of a stop: a reception thread that has not ended by then is
// still joined, but the stop is logged.
constexpr std::uint32_t kStopWaitMs = 5000;

} // namespace

std::int32_t DriverCasterMode() {
    return g_casterMode.load();
}

void SetDriverCasterMode(std::int32_t mode) {
    g_casterMode = mode;
}

void SetObservationReceiver(ObservationReceiver receiver) {
    g_receiver = std::move(receiver);
}
const ObservationReceiver& GetObservationReceiver() {
    return g_receiver;
}

// The members keep a raw pointer back to this object, so it has to stay at one address; the
// deleted copy operations see to that.
CRecepThreadInfo::CRecepThreadInfo() {
    Port.m_pOwner = this;
    NtripPort.m_pOwner = this;
    ClientSocket.m_pOwner = this;
    ServerSocket.m_pClient = &ClientSocket;
    m_appareil.m_pRecepInfo = this;
    Reset();
}

// The reception thread uses the port and the events of this object, so it is joined in the body,
// before any member is destroyed. Destroying a std::thread that is still joinable would end the
// process.
CRecepThreadInfo::~CRecepThreadInfo() {
    if (m_appareil.m_pThreadReception.joinable()) StopContinuousReception();
    ClearLists();
}

// A mask of 0x12 has bits 1 and 4 set and so creates the received and the stop event. Calling
// again replaces the events whose bit is set, which destroys the old ones: no thread may be
// waiting on them then.
void CRecepThreadInfo::CreateEvents(std::uint32_t driverMask, bool ntrip) {
    for (int i = 0; i < kDriverEventCount; ++i)
        if (driverMask & (1u << i)) m_driverEvents[i] = std::make_unique<platform::Event>();
    if (ntrip)
        for (auto& e : m_ntripEvents)
            e = std::make_unique<platform::Event>();
    // The order must follow the DriverEvent enum entry by entry: index 9 is kWaitReplyEvent and so
    // has to be hWaitReplyEvent here.
    platform::Event** named[kDriverEventCount] = {
        &hStartEvent,         &hReceivedEvent,     &hReplyEvent,       &hCancelEvent,       &hStopEvent,
        &hThreadEndedEvent,   &hSendTextEvent,     &hCommandEvent,     &hCommandDoneEvent,  &hWaitReplyEvent,
        &hWaitReplyDoneEvent, &hContinuStartEvent, &hContinuStopEvent, &hContinuEndedEvent, &hMeasureEvent};
    // Pointers of events that were not created become null, which is what several senders test
    // before they signal.
    for (int i = 0; i < kDriverEventCount; ++i)
        *named[i] = m_driverEvents[i].get();
}

int CRecepThreadInfo::CountEvents() const {
    int n = 0;
    for (const auto& e : m_driverEvents)
        n += e ? 1 : 0;
    for (const auto& e : m_ntripEvents)
        n += e ? 1 : 0;
    return n;
}

// Call it with the link stopped: it also clears pAppareil and WaitingReply, which a running
// RunDriver relies on. The port, the events, PilotFileName and the last observation are left as
// they are.
void CRecepThreadInfo::Reset() {
    CMDCOOMChannel = 0;
    CMDCOOMNetworkID = 1;
    CMDCOOMMode = 0;
    CMDCOOMPIN.clear();
    CMDCOOMAdresseBluetooth.clear();
    CMDCOOMPUK.clear();
    CMDCOOMAdresseIP.clear();
    CMDCOOMSocketPort = "5555";
    ChcHandle = 0;
    BatteryPercent = -1;
    WaitingReply = 0;
    pAppareil = nullptr;
    LastReplyTicks = platform::TickCount();
    CurrentAction = 0;
    LastAngles[0] = 0;
    LastAngles[1] = 100.0;
    LastAngles[2] = 0;
    std::fill(std::begin(LastPosition), std::end(LastPosition), 0.0);
    MeasureReady = 0;
    InstrumentReady = 0;
    ReplyErrorCode = 0;
    ErrorPending = 1;
    ContinuActive = 0;
    StatusLinesOn = 1;
    AutoInterrogation = 0;
    TargetLocked = 0;
    FluxProtocol = 0;
    bStartContinu = 0;
    SmartPole = 0;
    SmartPoleBluetooth.clear();
    CMDEofChar = 0;
    CMDassembly.clear();
    FormatFichier = 0;
    CMDlibelle.clear();
    PortSettings.clear();
    PortSettingsAlt.clear();
    CMDAcquittement.clear();
    Line6Value = 0;
    rawMode = 0;
    CMDJSONsync = 0;
    CMDWebInterface.clear();
    CMDAzOffset = 0.0;
    CurTargetIndex = 0;
    SensorPpm = 0.0;
    // The antenna constants and the last pole height outlive a new driver.
    std::map<int, std::string> kept;
    for (int line : {311, 315})
        if (auto it = m_commands.find(line); it != m_commands.end()) kept.insert(*it);
    m_commands = std::move(kept);
    ClearTargets();
}

// With clear, the oldest queued text moves up into RecepText. From "A" with "B" and "C" queued,
// the call returns "A", leaves "B" as the received text and "C" queued, and signals again. Without
// clear it only looks, and nothing moves.
bool CRecepThreadInfo::GetRecepText(std::string& out, bool clear) {
    bool next = false;
    {
        std::lock_guard lock(RecepLock);
        out = RecepText;
        if (clear) RecepText.clear();
        if (clear && !m_queuedTexts.empty()) {
            RecepText = std::move(m_queuedTexts.front());
            m_queuedTexts.pop_front();
            next = true;
        }
    }
    // Set after the lock is released, so that the thread it wakes can take RecepLock at once.
    if (next && hReceivedEvent) hReceivedEvent->Set();
    return true;
}

void CRecepThreadInfo::QueueRecepText(const std::string& text) {
    {
        std::lock_guard lock(RecepLock);
        // Both have to be empty for the text to go straight in; otherwise it could overtake texts
        // already queued.
        if (RecepText.empty() && m_queuedTexts.empty())
            RecepText = text;
        else
            m_queuedTexts.push_back(text);
    }
    // Several sets of an auto-reset event may wake the reader only once. The texts that remain are
    // not stranded, because GetRecepText signals again for each one it moves up.
    if (hReceivedEvent) hReceivedEvent->Set();
}

// Replaces the current text only: queued texts keep their places and no event is set, so a caller
// that wants the reader to wake has to signal it.
bool CRecepThreadInfo::SetRecepText(const std::string& text) {
    std::lock_guard lock(RecepLock);
    RecepText = text;
    return true;
}

// The two totals part when the loss is told. After 3 lost messages, a telling and 2 more,
// m_floodMessages is 2 while m_lostMessages is 5.
void CRecepThreadInfo::CountLostMessages(std::uint64_t count) {
    if (count == 0) return;
    std::lock_guard lock(RecepLock);
    m_floodMessages += count;
    m_lostMessages += count;
}

void CRecepThreadInfo::TellLostMessages() {
    std::uint64_t lost = 0;
    {
        std::lock_guard lock(RecepLock);
        // Read and zeroed in one locked step, so that two callers cannot tell the same loss twice.
        // The printing and posting below run without the lock.
        lost = std::exchange(m_floodMessages, 0);
    }
    if (lost == 0) return;
    std::fprintf(stderr, "kestrane: %s\n",
                 platform::text::Format(GetString(60225).c_str(), Port.PortName.c_str(),
                                        static_cast<unsigned long long>(lost))
                     .c_str());
    Post(kMsgOverflow, static_cast<std::uintptr_t>(lost));
}

// The inner block releases RecepLock before the call below, because TellLostMessages takes the
// same mutex, which is not recursive; calling it with the lock held would block for ever.
void CRecepThreadInfo::TellLostMessagesIfCaughtUp() {
    {
        std::lock_guard lock(RecepLock);
        if (m_floodMessages == 0 || !RecepText.empty() || !m_queuedTexts.empty()) return;
    }
    TellLostMessages();
}

std::uint64_t CRecepThreadInfo::LostMessages() const {
    std::lock_guard lock(RecepLock);
    return m_lostMessages;
}

void CRecepThreadInfo::NoteBytesReceived() {
    m_lastBytesTicks = platform::TickCount();
}

// Drops the queued texts as well, without counting them as lost.
bool CRecepThreadInfo::ClearRecepText() {
    std::lock_guard lock(RecepLock);
    RecepText.clear();
    m_queuedTexts.clear();
    return true;
}

bool CRecepThreadInfo::CopyVisee(CVisee& out) {
    // Measurement, point name and code are copied under one lock, so a reader never gets the name
    // of one observation with the values of another.
    std::lock_guard lock(ViseeLock);
    out.CopyMeasurement(LastVisee);
    out.m_strPoint = LastVisee.m_strPoint;
    out.m_strCode = LastVisee.m_strCode;
    return true;
}

bool CRecepThreadInfo::SetVisee(const CVisee& observation) {
    std::lock_guard lock(ViseeLock);
    // The name and code the instrument sent go with the measurement.
    LastVisee.CopyMeasurement(observation);
    LastVisee.m_strPoint = observation.m_strPoint;
    LastVisee.m_strCode = observation.m_strCode;
    return true;
}

void CRecepThreadInfo::ClearLocalVariables() {
    LocalVariables.clear();
}
void CRecepThreadInfo::ClearTargets() {
    Targets.clear();
}
void CRecepThreadInfo::ClearLists() {
    ClearLocalVariables();
    ClearTargets();
}

CLocalVariables* CRecepThreadInfo::FindLocalVariable(std::string_view name) const {
    // The leading :: selects the free function; without it the name would resolve to this member.
    return ::FindLocalVariable(LocalVariables, name);
}

// Format 10 settles it alone, while 12 and 13 also depend on TsmInstrumentKind and FluxProtocol,
// so the answer can change when those fields do.
bool CRecepThreadInfo::IsGPS() const {
    return FormatFichier == 10 || (FormatFichier == 12 && TsmInstrumentKind == 1) ||
           (FormatFichier == 13 && FluxProtocol == 12);
}

// The index must be one of the six kMsg values, 0 to 5. A zero in MsgIds switches that message
// off: nothing is posted and the result is false.
bool CRecepThreadInfo::Post(int index, std::uintptr_t wParam, std::intptr_t lParam) const {
    const platform::WindowHandle window = hNotifyWnd.load();
    if (!window || !MsgIds[index]) return false;
    return platform::PostToWindow(window, MsgIds[index], wParam, lParam);
}

bool CRecepThreadInfo::PostCommand(std::uint32_t command) const {
    const platform::WindowHandle window = hNotifyWnd.load();
    return window && platform::PostToWindow(window, platform::kWmCommand, command, 0);
}

// Expects text already in line form, Windows-1252, since the secrets are converted to that before
// they are searched for.
std::string CRecepThreadInfo::MaskSecrets(std::string text) const {
    CGPSParam gps;
    ReadKeyGPS(gps);
    const std::string* secrets[] = {&CMDCOOMPIN, &CMDCOOMPUK, &gps.PinCode, &gps.AccessPointPassword,
                                    &gps.GprsPassword};
    for (const std::string* secret : secrets) {
        // An empty text is found at every position, so without this test the loop below would
        // insert "***" for ever.
        if (secret->empty()) continue;
        // The same bytes the instrument receives.
        const std::string bytes = platform::text::ToCp1252(*secret);
        // The search resumes after the three asterisks, so a secret that itself consists of
        // asterisks cannot match its own mask again. With the secret "1234", "PIN 1234 1234" is
        // replaced at 4, searched again from 7, and the second one is found at 8.
        for (std::size_t at = text.find(bytes); at != std::string::npos; at = text.find(bytes, at + 3))
            text.replace(at, bytes.size(), "***");
    }
    return MaskStonexSecrets(MaskHiTargetSecrets(std::move(text)));
}

void CRecepThreadInfo::Trace(const char* prefix, std::string_view bytes, bool keepLineEnds) const {
    // Tested first, so that a link without a trace does not pay for reading the GPS settings in
    // MaskSecrets.
    if (!IsLinkTrace()) return;
    // Only written bytes, whose prefix begins with ">>", are reduced to their length; replies go
    // on to the ordinary masking.
    if (TraceCredentialsMasked && std::string_view(prefix).rfind(">>", 0) == 0) {
        LinkReport(prefix +
                   platform::text::Format("(commande CHC de %d octets, identifiants masqués)",
                                          static_cast<int>(bytes.size())) +
                   "\n");
        return;
    }
    // A trace line stays readable: a long reply is cut, and says so.
    constexpr std::size_t kMaxTraced = 2048;
    std::string shown = TraceForm(MaskSecrets(std::string(bytes.substr(0, kMaxTraced))), keepLineEnds);
    if (bytes.size() > kMaxTraced) shown += "...";
    LinkReport(prefix + shown + (keepLineEnds ? "" : "\n"));
}

// Program variables are replaced first, so a local reference contained in one of their values is
// expanded too. When the result is false, text may already have had its program variables replaced
// and should not be sent.
bool CRecepThreadInfo::ExpandLocalVariables(std::string& text, XDico* dictionary) {
    if (dictionary) {
        std::string result;
        SubstituteVariables(*dictionary, text, result, false);
        text = std::move(result);
    }
    std::string missing;
    if (ExpandLocalVariableRefs(LocalVariables, text, &missing)) return true;
    LinkMessage(kMbIconInformation, FillMessage("Variable %s non trouvée", {missing}));
    return false;
}

// The order matters: variables first, since their values may hold characters to convert or escapes
// to decode, and the checks last, because they have to cover the bytes that really go out.
bool CRecepThreadInfo::PrepareTemplate(std::string& text, XDico* dictionary) {
    if (!ExpandLocalVariables(text, dictionary)) return false;
    text = platform::text::ToCp1252(text);
    DecodeHexEscapes(text);
    // Checks apply at any length: a marker sent as it stands is a wrong
    // command for the instrument.
    ReplaceBCC(text, FormatFichier, FluxProtocol);
    ReplaceBCCGPS(text, FormatFichier);
    return true;
}

// Takes one of three ways: a script, a "#bin#" command, or a template, which goes through
// CAppareil while the driver routine runs and through PendingSendText otherwise.
std::uint32_t CRecepThreadInfo::SendCommand(const std::string& command, XDico* dictionary,
                                            std::int32_t timeOut, const char* expectedReply,
                                            std::string* replyOut) {
    if (command.compare(0, 6, "SCRIPT") == 0) {
        // The script runs on the document's main instrument link, which the
        // script runner knows; this layer hands it the link it was sent on.
        return static_cast<std::uint32_t>(RunDriverScript(*this, command, dictionary) & 0xFF);
    }
    // The search starts at index 1, so there is at least one character before the marker. Only
    // that part is sent: "abc#bin#xyz" sends "abc". It gets its hex escapes decoded, but no
    // variables and no checks, and it needs the driver routine.
    if (auto bin = command.find("#bin#", 1); bin != std::string::npos) {
        CAppareil* app = pAppareil.load();
        if (!app) return 0;
        CSendMessage message;
        message.Command = platform::text::ToCp1252(command.substr(0, bin));
        DecodeHexEscapes(message.Command);
        message.TimeOut = CSendMessage::kDefaultTimeOut;
        message.WaitReply = 1;
        return static_cast<std::uint32_t>(app->SendCommandMessage(message, false, false, nullptr));
    }
    std::string text = command;
    if (!PrepareTemplate(text, dictionary)) return 0;
    // A time-out of 1 or more asks for a reply; a negative one is raised to 0 before the unsigned
    // cast, which would otherwise make it a huge delay.
    if (CAppareil* app = pAppareil.load())
        return app->SendBytes(text, expectedReply ? platform::text::ToCp1252(expectedReply) : std::string(),
                              timeOut >= 1, static_cast<std::uint32_t>(std::max(timeOut, 0)), replyOut);
    {
        // There is room for one text only: a later one takes the place of one not yet written. The
        // lock is released before the event is set, as OnSendText needs it.
        std::lock_guard lock(SendLock);
        PendingSendText = text;
    }
    if (!hSendTextEvent) return 0;
    hSendTextEvent->Set();
    // Means handed over, not written: the outcome of the write is posted by OnSendText as kMsgSent
    // or kMsgSendError.
    return 1;
}

std::uint32_t CRecepThreadInfo::SendCommandStr(std::string_view command, XDico* dictionary,
                                               std::int32_t timeOut, const char* expectedReply,
                                               std::string* replyOut) {
    // Cuts at the first zero byte, so "AB\0CD" sends "AB". Without one, find gives npos and the
    // whole view is taken.
    return SendCommand(std::string(command.substr(0, command.find('\0'))), dictionary, timeOut, expectedReply,
                       replyOut);
}

std::int32_t CRecepThreadInfo::SendCommandText(const std::string& text, XDico* dictionary) {
    if (text.empty()) return 1;
    // The end byte goes in before the expansion, so the text is still treated as a template and
    // its variables are replaced.
    return static_cast<std::int32_t>(SendCommand(text + "\x04", dictionary, 0, nullptr, nullptr));
}

std::int32_t CRecepThreadInfo::SendCommandWait(std::string& replyOut, std::uint32_t timeOut,
                                               const char* expected) {
    if (!m_bRunning || !hWaitReplyEvent || !hWaitReplyDoneEvent) return 0;
    // Held for the whole exchange, since CurCommand carries both the request to the link thread
    // and its result. The fields must be complete before hWaitReplyEvent is set.
    std::lock_guard lock(CommandLock);
    CurCommand.TimeOut = timeOut;
    CurCommand.Reply = expected ? platform::text::ToCp1252(expected) : std::string();
    CurCommand.Matched = 0;
    WaitingReply = 1;
    // A wait that ran out here may have left its done event set later; unless it is cleared, it
    // would end this wait at once with an old result.
    hWaitReplyDoneEvent->Reset();
    hWaitReplyEvent->Set();
    // The link thread ends its own wait at the time-out; a little more lets
    // it say so.
    platform::WaitForObjectPumping(*hWaitReplyDoneEvent, timeOut + 1000);
    replyOut = pAppareil.load() || Tsm.IsOpen() ? m_appareil.m_strReponse : std::string();
    WaitingReply = 0;
    return CurCommand.Matched;
}

std::int32_t CRecepThreadInfo::WritePort(const char* bytes, std::uint32_t count, std::uint32_t* written) {
    // Keeps a block of the stream from landing in the middle of a command. SendLock is not
    // recursive, so the caller must not hold it.
    std::lock_guard lock(SendLock);
    return Port.Write(bytes, count, written);
}

// --- The driver routine ---

std::int32_t CRecepThreadInfo::RunDriver() {
    std::uint64_t lastRequest = platform::TickCount();
    m_appareil.m_pRecepInfo = this;
    m_appareil.m_driverThread = std::this_thread::get_id();
    // From here on SendCommand goes through CAppareil instead of leaving its text in
    // PendingSendText.
    pAppareil = &m_appareil;
    NotifyByMessage = 0;
    // Protocol 16 gets neither the purge nor the reception thread; the event loop below serves it
    // all the same. For the others the purge has to come before the thread starts, so that it
    // cannot drop a fresh reply.
    if (FluxProtocol != 16) {
        Port.Purge();
        Port.Dcb.EofChar = static_cast<std::int8_t>(CMDEofChar);
        ClearRecepText();
        StartContinuousReception();
    }
    // The position in this list is the case number in the switch below, with the stop at 0, so the
    // two have to change together.
    platform::Event* const events[] = {hStopEvent,    hReceivedEvent, hSendTextEvent,
                                       hMeasureEvent, hCommandEvent,  hWaitReplyEvent};
    for (;;) {
        // Worked out again on each pass. While neither flag is set the wait has no limit, so a
        // flag raised meanwhile takes effect only after the next event. Each event also restarts
        // the 750 ms, so requests go out only on a quiet link.
        const bool beat = m_appareil.m_bMesureContinue || AutoInterrogation;
        const int got = platform::WaitForEvents(events, -1, std::chrono::milliseconds(beat ? 750 : -1));
        if (got == platform::kWaitTimedOut) {
            // No new request is added while an action is under way or a reply is awaited.
            if (CurrentAction != 0 || WaitingReply) continue;
            const std::uint64_t now = platform::TickCount();
            if (m_appareil.m_bMesureContinue) {
                // A beat that timed out has lasted about 750 ms, which is past 451, so measuring
                // asks on each quiet beat. The interrogation below needs 2001: beats at 750 and
                // 1500 ms are too early and the one at 2250 ms asks.
                if (now - lastRequest >= 451) {
                    platform::PostToWindow(hNotifyWnd, platform::kWmCommand, kCmdDemandeMesure);
                    lastRequest = now;
                }
            } else if (AutoInterrogation && now - lastRequest >= 2001) {
                platform::PostToWindow(hNotifyWnd, platform::kWmCommand, kCmdInterrogation);
                lastRequest = now;
            }
            continue;
        }
        if (got == platform::kWaitFailed) {
            Post(kMsgState, 1);
            LinkBeep(kBeepExclamation);
            // Keeps a wait that fails at once from turning into a busy loop.
            platform::SleepMs(100);
            continue;
        }
        if (got == 0) break;
        switch (got) {
        case 1:
            OnReceived();
            break;
        case 2:
            OnSendText();
            break;
        case 3:
            OnMeasure();
            break;
        case 4:
            OnCommand();
            break;
        case 5:
            OnWaitReply();
            break;
        }
    }
    // The reception thread goes first, because it still fills the received text and uses the port;
    // the state is cleared once nothing else works on it. Clearing pAppareil sends later commands
    // back to the queue.
    if (m_appareil.m_pThreadReception.joinable()) StopContinuousReception();
    ForgetGeoComRequests(m_appareil);
    m_appareil.m_bMesureContinue = 0;
    AutoInterrogation = 0;
    WaitingReply = 0;
    pAppareil = nullptr;
    m_appareil.m_driverThread = std::thread::id();
    return 0;
}

// Both copies are needed: Port.Dcb serves the line as it is now, and CMDEofChar is what RunDriver
// and RunByteLoop copy into it when they start.
void CRecepThreadInfo::SetEndOfMessage(std::uint8_t eof) {
    CMDEofChar = eof;
    std::lock_guard lock(SendLock);
    Port.Dcb.EofChar = static_cast<std::int8_t>(eof);
}

void CRecepThreadInfo::RunByteLoop() {
    Port.Purge();
    ClearRecepText();
    Port.Dcb.EofChar = static_cast<std::int8_t>(CMDEofChar);
    platform::Event* const events[] = {hStopEvent, hSendTextEvent};
    platform::Event* const stop[] = {hStopEvent};
    // A line that keeps failing is told once and retried once a second.
    bool reported = false;
    // The pause is itself a wait for the stop, so a stop during it is answered at once. True means
    // that the stop came; the event is used up by then, so the caller has to leave its loop.
    auto failed = [&] {
        if (!reported) {
            Post(kMsgState, 1);
            LinkBeep(kBeepExclamation);
            reported = true;
        }
        return platform::WaitForEvents(stop, -1, std::chrono::milliseconds(1000)) == 0;
    };
    for (;;) {
        // A meter that stays silent keeps the one wait: nothing times out.
        const int got = platform::WaitForEvents(events, Port.Descriptor(), std::chrono::milliseconds(-1));
        if (got == 0) break;
        if (got == 1) {
            OnSendText();
            continue;
        }
        // With two events in the list, 2 stands for the port's descriptor. A read that fails, or
        // any other result of the wait, goes on to the retry below.
        if (got == 2 && Port.AddReceived(this, 0, nullptr)) {
            // One good read ends the failure, so the next one is told again.
            reported = false;
            continue;
        }
        if (failed()) break;
    }
}

void CRecepThreadInfo::CloseTransport() {
    Port.Close();
    AuxPort.Close();
    Tsm.Close();
}

// The first match decides who gets the text: formats that are only announced, a dialog, the
// installed receiver, the link's own decoder when there is a reception target, and otherwise a
// plain message.
void CRecepThreadInfo::OnReceived() {
    {
        std::lock_guard lock(RecepLock);
        if (!RecepText.empty()) Trace("<< ", RecepText);
    }
    if (FormatFichier == 14 || FormatFichier == 16 || FormatFichier == 19) {
        Post(kMsgReceived, 0);
        return;
    }
    if (m_bNotifyDialog) {
        Port.Acknowledge(this);
        Post(kMsgReceived, 0);
        return;
    }
    if (const auto& receiver = GetObservationReceiver()) {
        // The condition covers both tests before the ?: applies: 28 for a GNSS link or format 18,
        // 12 for the rest.
        if (receiver(*this)) Post(kMsgInformation, IsGPS() || FormatFichier == 18 ? 28 : 12);
        TellLostMessagesIfCaughtUp();
        return;
    }
    if (pReceptionTarget.load()) {
        if (m_appareil.ReceiveObservation()) Post(kMsgInformation, IsGPS() || FormatFichier == 18 ? 28 : 12);
        // What the text cost is counted by now: said when nothing waits.
        TellLostMessagesIfCaughtUp();
        return;
    }
    Port.Acknowledge(this);
    Post(kMsgReceived, 0);
}

void CRecepThreadInfo::OnSendText() {
    std::lock_guard lock(SendLock);
    // Taken out before the write, so a text is sent once and is not kept for a retry when the
    // write fails. An event whose text an earlier call already took finds it empty and does
    // nothing.
    std::string text = std::exchange(PendingSendText, {});
    if (text.empty()) return;
    std::uint32_t written = 0;
    if (Port.WriteText(text.data(), static_cast<std::uint32_t>(text.size()), &written))
        Post(kMsgSent, written);
    else
        Post(kMsgSendError);
}

void CRecepThreadInfo::OnCommand() {
    const bool waits = CurCommand.WaitReply != 0;
    if (waits) {
        m_appareil.m_strReponse.clear();
        // Set before the write, so that a fast reply is not taken for
        // unsolicited data.
        WaitingReply = 1;
    }
    CurCommand.Status = CSendMessage::kDone;
    bool ok;
    {
        // Held for the write only: other threads can write to the port while the reply is awaited.
        std::lock_guard lock(SendLock);
        ok = Port.Write(CurCommand.Command.data(), static_cast<std::uint32_t>(CurCommand.Command.size()),
                        nullptr);
    }
    if (ok) {
        m_appareil.m_strReponse.clear();
        if (waits) {
            std::uint32_t status = CSendMessage::kDone;
            CurCommand.Matched = static_cast<std::uint16_t>(
                m_appareil.WaitReply(m_appareil.m_strReponse, CurCommand.TimeOut,
                                     CurCommand.Reply.empty() ? nullptr : CurCommand.Reply.c_str(), &status));
            // The status of the wait counts only when nothing matched; a match always reports
            // kDone.
            CurCommand.Status = CurCommand.Matched ? CSendMessage::kDone : status;
        }
    } else {
        CurCommand.Status = CSendMessage::kWriteFailed;
    }
    // Cleared before the done event, so that the sender it wakes finds the exchange finished.
    WaitingReply = 0;
    if (hCommandDoneEvent) hCommandDoneEvent->Set();
}

// Matched gets the number, from 1, of the expected text that was found. With "OK\r\nERR" expected,
// a reply containing "ERR" gives 2, and 0 means that none came.
void CRecepThreadInfo::OnWaitReply() {
    std::string reply = CurCommand.Reply;
    // At most five alternatives: what follows the fourth CR LF stays one.
    std::vector<std::string> alternatives;
    std::size_t pos = 0;
    if (!reply.empty()) {
        for (;;) {
            // From "a\r\nb\r\nc\r\nd\r\ne\r\nf" the first four are cut off singly; with four
            // stored the search stops and the fifth is "e\r\nf".
            auto crlf = alternatives.size() < 4 ? reply.find("\r\n", pos) : std::string::npos;
            alternatives.push_back(
                reply.substr(pos, crlf == std::string::npos ? std::string::npos : crlf - pos));
            if (crlf == std::string::npos) break;
            pos = crlf + 2;
        }
    }
    CurCommand.Status = CSendMessage::kDone;
    CurCommand.Matched = 0;
    m_appareil.m_strReponse.clear();
    // Fixed once, and each pass waits only for what is left, so a reply that trickles in cannot
    // stretch the time-out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(CurCommand.TimeOut);
    XLinkHost* host = GetLinkHost();
    platform::Event* const events[] = {hReplyEvent, hCancelEvent, host ? host->AbortEvent() : nullptr,
                                       hStopEvent};
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            CurCommand.Status = CSendMessage::kTimeOut;
            break;
        }
        const int got = platform::WaitForEvents(events, -1, left);
        if (got == 0) {
            Port.Acknowledge(this);
            {
                std::lock_guard lock(RecepLock);
                std::string& r = m_appareil.m_strReponse;
                // Zero bytes at the end are removed before the next piece is added, so that a
                // reply split over two receptions is searched as one: "AB\0" followed by "CD\0"
                // becomes "ABCD\0".
                while (!r.empty() && r.back() == '\0')
                    r.pop_back();
                Trace("<< ", RecepText);
                r += RecepText;
                RecepText.clear();
            }
            // Without an expected text, the first reception ends the wait as a match.
            if (alternatives.empty()) {
                CurCommand.Matched = 1;
                break;
            }
            const std::string& r = m_appareil.m_strReponse;
            std::size_t start = 0;
            // Each part between zero bytes is tried against all the alternatives before the next
            // part, so the earliest part wins, not the first alternative: with "OK" and "ERR"
            // expected, "ERR\0OK" gives 2.
            while (start <= r.size() && !CurCommand.Matched) {
                auto nul = r.find('\0', start);
                std::string_view segment(r.data() + start,
                                         (nul == std::string::npos ? r.size() : nul) - start);
                std::size_t skip = 0;
                while (skip < segment.size() && ((static_cast<unsigned char>(segment[skip]) < 0x20 &&
                                                  segment[skip] != '\r' && segment[skip] != '\n') ||
                                                 segment[skip] == 0x7F))
                    ++skip;
                segment.remove_prefix(skip);
                for (std::size_t i = 0; i < alternatives.size(); ++i) {
                    const std::string& a = alternatives[i];
                    // An alternative starting with "*" accepts any part. So does an empty one,
                    // such as the second of "OK\r\n", since an empty text is found everywhere.
                    if ((!a.empty() && a[0] == '*') || segment.find(a) != std::string_view::npos) {
                        CurCommand.Matched = static_cast<std::uint16_t>(i + 1);
                        break;
                    }
                }
                if (nul == std::string::npos) break;
                start = nul + 1;
            }
            if (CurCommand.Matched) break;
            continue;
        }
        // The numbers are positions in events: 1 cancel, 2 the host's abort, 3 the stop. The
        // events are auto-reset, so this wait has used up the stop, and it is set again for
        // RunDriver to see.
        if (got == 1)
            CurCommand.Status = CSendMessage::kCancelled;
        else if (got == 2)
            CurCommand.Status = CSendMessage::kAborted;
        else if (got == 3) {
            // The stop ends the wait and then the routine itself.
            hStopEvent->Set();
            CurCommand.Status = CSendMessage::kCancelled;
        } else
            CurCommand.Status = CSendMessage::kTimeOut;
        break;
    }
    // Reached on every way out of the loop, the time-out included, because SendCommandWait is
    // waiting for it.
    if (hWaitReplyDoneEvent) hWaitReplyDoneEvent->Set();
}

void CRecepThreadInfo::OnMeasure() {
    // -1 and the codes without an order are ignored.
    m_appareil.RunAction(RequestedAction);
}

// --- Continuous reception ---

void CRecepThreadInfo::StartContinuousReception() {
    // When this returns early no thread exists, which is why callers test joinable before they
    // stop it.
    if (!hContinuStopEvent || !hContinuEndedEvent || !Port.IsOpen()) return;
    // A stop left from an earlier run would end the new thread at once, and an old ended event
    // would make StopContinuousReception believe it had finished. Both are cleared before the
    // thread starts.
    hContinuStopEvent->Reset();
    hContinuEndedEvent->Reset();
    // The previous thread must have been joined: assigning over a joinable std::thread ends the
    // process.
    m_appareil.m_pThreadReception = std::thread([this] { ContinuousReception(); });
    if (hContinuStartEvent) hContinuStartEvent->Set();
}

// The bounded wait comes before the join so that the calling thread's messages are still handled
// meanwhile. The join itself has no limit.
void CRecepThreadInfo::StopContinuousReception() {
    if (hContinuStopEvent) hContinuStopEvent->Set();
    if (hContinuEndedEvent &&
        platform::WaitForObjectPumping(*hContinuEndedEvent, kStopWaitMs) != platform::kWaitObject0)
        std::fprintf(stderr, "kestrane: the reception thread of %s did not stop within %u ms\n",
                     Port.PortName.c_str(), kStopWaitMs);
    if (m_appareil.m_pThreadReception.joinable()) m_appareil.m_pThreadReception.join();
}

void CRecepThreadInfo::ContinuousReception() {
    if (rawMode) Port.bRaw = 1;
    platform::Event* const stop[] = {hContinuStopEvent};
    // A line that keeps failing is told once, not beeped each second.
    bool reported = false;
    auto failed = [this, &stop, &reported] {
        if (!reported) {
            Post(kMsgState, 1);
            LinkBeep(kBeepExclamation);
            reported = true;
        }
        // A line that keeps failing is retried once a second, never in a
        // tight loop.
        return platform::WaitForEvents(stop, -1, std::chrono::milliseconds(1000)) == 0;
    };
    // A Bluetooth link is read with recv in the other branch and tries to reconnect; any other
    // line is read through the port and retried once a second.
    if (!Port.pBtSocket) {
        // The line was purged before this thread started: a purge here could
        // drop a command written meanwhile.
        for (;;) {
            const int got = platform::WaitForEvents(stop, Port.Descriptor(), std::chrono::milliseconds(-1));
            if (got == 0) break;
            if (got == 1 && Port.AddReceived(this, 0, nullptr)) {
                reported = false;
                continue;
            }
            if (failed()) break;
        }
    } else {
        char chunk[CRS232::kRecvBufferSize];
        for (;;) {
            const int got = platform::WaitForEvents(stop, Port.Descriptor(), std::chrono::milliseconds(-1));
            if (got == 0) break;
            // One event is in the list, so 1 means that the descriptor is ready. MSG_DONTWAIT
            // keeps a wake-up without data from blocking the thread, which could then not see the
            // stop.
            long n = got == 1 ? ::recv(Port.Descriptor(), chunk, sizeof chunk, MSG_DONTWAIT) : -1;
            if (n > 0) {
                Port.AddReceived(this, static_cast<std::int32_t>(n), chunk);
                continue;
            }
            // Nothing to read yet, so the line is still good. A result of 0, the other end having
            // closed, goes on to the reconnection.
            if (n < 0 && errno == EAGAIN) continue;
            Post(kMsgState, 1);
            LinkBeep(kBeepExclamation);
            try {
                Port.pBtSocket->Connect();
                continue;
            } catch (const platform::io::BluetoothException& e) {
                SlatevMsg("%s", e.what());
            }
            // The reconnection failed: the view is asked to connect and this thread ends rather
            // than trying again.
            platform::PostToWindow(hNotifyWnd, platform::kWmCommand, kCmdConnexion);
            break;
        }
        // An exception leaving the thread function would end the process, and the ended event
        // below has to be set in any case.
        try {
            Port.pBtSocket->Close();
        } catch (...) {
        }
    }
    hContinuEndedEvent->Set();
}

// --- Named link sections ---

void ReadKeyCOMM(std::string_view name, CRecepThreadInfo& link) {
    std::string port, format;
    XDcb dcb;
    std::uint16_t timeOut[3];
    // Calls the overload with separate values, which reads the store into locals; the link is
    // touched only afterwards, under its lock.
    ReadKeyCOMM(name, port, dcb, timeOut[0], timeOut[1], timeOut[2], format);
    std::lock_guard guard(link.SendLock);
    link.Port.PortName = std::move(port);
    link.Port.Dcb = dcb;
    std::copy(std::begin(timeOut), std::end(timeOut), std::begin(link.Port.ReadTimeOut));
    link.PilotFileName = std::move(format);
}

void WriteKeyCOMM(std::string_view name, const CRecepThreadInfo& link) {
    std::string port, format;
    XDcb dcb;
    std::uint16_t timeOut[3];
    {
        // Copies port name, settings, times and driver name in one go, so the section written
        // never mixes values from before and after a change made under SendLock.
        std::lock_guard guard(link.SendLock);
        port = link.Port.PortName;
        dcb = link.Port.Dcb;
        std::copy(std::begin(link.Port.ReadTimeOut), std::end(link.Port.ReadTimeOut), std::begin(timeOut));
        format = link.PilotFileName;
    }
    WriteKeyCOMM(name, port, dcb, timeOut[0], timeOut[1], timeOut[2], format);
}
