/*
 * Carries driver commands to an instrument and brings its replies back. A template is either run
 * as a script or expanded, converted to Windows-1252 and split into elements, each sent as one
 * exchange. An exchange that awaits a reply is passed through the link's CurCommand and a pair of
 * events to the link thread, or run in place when the caller is the driver thread itself. The
 * reply wait gathers the received pieces until an expected text, an event or the deadline ends it.
 * CommandLock guards CurCommand, and SendLock the writes made here.
 */
#include "instruments/CAppareil.h"

#include "instruments/CDrvScript.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/CommandTemplate.h"
#include "instruments/GeoComTransactions.h"
#include "instruments/HiTargetRecords.h"
#include "instruments/LinkHooks.h"
#include "instruments/LinkKinds.h"
#include "instruments/LinkTrace.h"
#include "instruments/StatusMessages.h"
#include "instruments/XLinkHost.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"
#include "settings/XMessageHook.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

// When set, it takes the place of RunScriptFile for every script started by RunDriverScript.
DriverScriptRunner g_scriptRunner;

std::string TrimLeft(std::string s) {
    // For a text of blanks only, the search gives npos and erase then empties the string.
    s.erase(0, s.find_first_not_of(" \t"));
    return s;
}
std::string TrimRight(std::string s) {
    auto e = s.find_last_not_of(" \t\r\n");
    s.erase(e == std::string::npos ? 0 : e + 1);
    return s;
}

} // namespace

void SetDriverScriptRunner(DriverScriptRunner runner) {
    g_scriptRunner = std::move(runner);
}

int RunDriverScript(CRecepThreadInfo& link, const std::string& templ, XDico* dictionary) {
    // Skips the six letters of "SCRIPT", so "SCRIPT  start.txt " gives "start.txt". The min keeps
    // a shorter text from making substr throw; it yields an empty name, refused below.
    const std::string name = TrimRight(TrimLeft(templ.substr(std::min<std::size_t>(6, templ.size()))));
    const std::filesystem::path file = std::filesystem::path(GetPilotePath()) / name;
    // Only a plain file name: a driver file must not reach outside its folder.
    const bool bare =
        !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
    // With an error code the file test does not throw, and a path that cannot be examined counts
    // as absent.
    std::error_code ec;
    if (!bare || !std::filesystem::is_regular_file(file, ec)) {
        LinkMessage(kMbIconInformation, FillMessage("Le fichier %s n'est pas présent sur le disque",
                                                    {bare ? file.string() : name}));
        return 0;
    }
    return g_scriptRunner ? g_scriptRunner(link, file, dictionary) : RunScriptFile(link, file, dictionary);
}

// Returns 0 for an empty template or a variable that cannot be expanded, before anything is sent.
// The word SCRIPT is recognised in capitals at the very start, and not on a socket link, where it
// is sent as ordinary text.
std::uint32_t CAppareil::SendSequence(const char* templ, const char* expectedReply, bool wait,
                                      std::uint32_t timeOut, std::string* replyOut) {
    if (!templ || !*templ) return 0;
    std::string text = templ;
    if (m_pRecepInfo->FluxProtocol != links::kProtocolSocket && text.compare(0, 6, "SCRIPT") == 0) {
        // Notification is switched off while the script runs, then set back to its earlier value
        // rather than simply to on.
        const std::uint8_t saved = m_pRecepInfo->NotifyByMessage.exchange(0);
        int result = RunDriverScript(*m_pRecepInfo, text, nullptr);
        m_pRecepInfo->NotifyByMessage = saved;
        return static_cast<std::uint32_t>(result & 0xFF);
    }
    // Local variables of the driver; the texts go to the line in Windows-1252.
    if (!m_pRecepInfo->ExpandLocalVariables(text, nullptr)) return 0;
    return SendBytes(platform::text::ToCp1252(text),
                     expectedReply ? platform::text::ToCp1252(expectedReply) : std::string(), wait, timeOut,
                     replyOut);
}

std::uint32_t CAppareil::SendBytes(const std::string& bytes, const std::string& expectedReply, bool wait,
                                   std::uint32_t timeOut, std::string* replyOut) {
    CRecepThreadInfo& link = *m_pRecepInfo;
    // A socket link gets the whole text in one piece: no splitting at "|", no escapes or
    // checksums, and no wait, so expectedReply, wait, timeOut and replyOut have no effect here.
    if (link.FluxProtocol == links::kProtocolSocket) {
        if (IsLinkTrace()) link.Trace(">> ", bytes);
        std::lock_guard lock(link.SendLock);
        return link.ClientSocket.SendText(bytes.c_str()) ? 1 : 0;
    }
    if (bytes.empty()) return 0;
    const std::uint8_t saved = link.NotifyByMessage.exchange(0);
    std::uint32_t result = 0;
    for (const std::string& element : SplitSequence(bytes)) {
        CSendMessage message;
        {
            // The lock covers just this reset and copy, because SendCommandMessage takes it again
            // for the exchange.
            std::lock_guard lock(link.CommandLock);
            link.CurCommand = CSendMessage();
            link.CurCommand.TimeOut = timeOut;
            message = link.CurCommand;
        }
        ParseSequenceElement(element, expectedReply, message);
        std::string missing;
        // An unknown variable stops the sequence by break, not return, so that the notification
        // flag is restored below. Elements already sent stay sent.
        if (!ExpandLocalVariableRefs(link.LocalVariables, message.Command, &missing)) {
            LinkMessage(kMbIconInformation, FillMessage("Variable %s non trouvée", {missing}));
            result = 0;
            break;
        }
        // Escapes are decoded after the variables are expanded, so a variable's value may itself
        // contain escapes.
        DecodeHexEscapes(message.Command);
        // A byte 0 named by an escape ends the command.
        if (auto nul = message.Command.find('\0'); nul != std::string::npos) message.Command.resize(nul);
        ReplaceGmax(message.Command, link.FluxProtocol == links::kProtocolGeomaxZoom90
                                         ? m_nRequestNumber
                                         : GeoComTransactionOf(*this));
        // The BCC replacements come last because they must work on the command with its variables,
        // escapes and request number already in place.
        ReplaceBCC(message.Command, link.FormatFichier, link.FluxProtocol);
        ReplaceBCCGPS(message.Command, link.FormatFichier);
        // An element with its own expected reply is waited for even if the caller asked for no
        // wait, and then a zero time-out becomes the default one.
        const bool elementWaits = wait || !message.Reply.empty();
        if (!message.Reply.empty() && message.TimeOut == 0) message.TimeOut = CSendMessage::kDefaultTimeOut;
        result = static_cast<std::uint32_t>(SendCommandMessage(message, elementWaits, false, replyOut));
        if (result == 0) break;
    }
    link.NotifyByMessage = saved;
    return result;
}

std::int32_t CAppareil::SendCommandMessage(CSendMessage message, bool wait, bool chcReply,
                                           std::string* replyOut) {
    CRecepThreadInfo& link = *m_pRecepInfo;
    // Held until the return, the wait included, so another thread's exchange cannot replace
    // CurCommand while this one is under way.
    std::lock_guard lock(link.CommandLock);
    link.CurCommand = message;
    link.CurCommand.WaitReply = wait ? 1 : 0;
    if (!wait && !chcReply) {
        int ok;
        {
            std::lock_guard send(link.SendLock);
            ok = link.Port.Write(message.Command.data(), static_cast<std::uint32_t>(message.Command.size()),
                                 nullptr);
        }
        link.CurCommand.Status = ok ? CSendMessage::kDone : CSendMessage::kWriteFailed;
        if (!ok) link.Post(CRecepThreadInfo::kMsgSendError);
        return ok;
    }
    // A waited exchange needs both events and an attached driver object; without them it fails at
    // once as a time-out, with nothing written.
    if (!link.hCommandEvent || !link.hCommandDoneEvent || !link.pAppareil.load()) {
        link.CurCommand.Status = CSendMessage::kTimeOut;
        return 0;
    }
    // Until the link thread says otherwise the exchange has not happened: a
    // thread that never answers leaves a time-out, never a success.
    link.CurCommand.Status = CSendMessage::kTimeOut;
    // The reset must come before the command is handed over: done later it could erase the
    // answer's signal, and left out, an old signal could end the wait early.
    link.hCommandDoneEvent->Reset();
    if (std::this_thread::get_id() == m_driverThread.load()) {
        // An order the driver routine runs: no other thread would serve it.
        link.OnCommand();
    } else {
        link.hCommandEvent->Set();
    }
    // Room for the link thread to write the command before its own wait.
    const std::uint32_t bound = 2 * std::max<std::uint32_t>(link.CurCommand.TimeOut, 500);
    if (platform::WaitForObjectPumping(*link.hCommandDoneEvent, bound) != platform::kWaitObject0) {
        // The link thread is stuck: end its wait so that it leaves CurCommand
        // alone before the next exchange.
        if (link.hCancelEvent) link.hCancelEvent->Set();
        platform::WaitForObjectPumping(*link.hCommandDoneEvent, 1000);
        // WaitReply listens to this event, so leaving it set could cancel the next exchange.
        if (link.hCancelEvent) link.hCancelEvent->Reset();
        // Written again because the link thread may have changed the status while it was being
        // stopped.
        link.CurCommand.Status = CSendMessage::kTimeOut;
    }
    if (link.CurCommand.Status != CSendMessage::kDone) {
        if (link.CurCommand.Status == CSendMessage::kWriteFailed) link.Post(CRecepThreadInfo::kMsgSendError);
        return 0;
    }
    // The caller's text is filled on success only; after a failure it keeps its former content.
    if (replyOut) *replyOut = m_strReponse;
    // The CHC reply handling of the reply filter belongs to the receiver layer.
    return 1;
}

std::uint32_t CAppareil::SendChcCommands(std::vector<CHC_tagCMD>& commands, bool wait, bool chcReply) {
    bool ok = true;
    for (const CHC_tagCMD& command : commands) {
        CSendMessage message;
        // Bytes beyond kMaxBytes are dropped, not sent as a further command.
        message.Command = command.bytes.substr(0, CHC_tagCMD::kMaxBytes);
        message.TimeOut = 10000;
        if (!SendCommandMessage(message, wait, chcReply, nullptr)) {
            ok = false;
            break;
        }
    }
    // The loop leaves by break so that the library gets its commands back after a failure too. An
    // empty list counts as success.
    GetChcLibrary().CHCReleaseLPCMD(commands);
    return ok ? 1 : 0;
}

std::int32_t CAppareil::WaitReply(std::string& replyOut, std::uint32_t timeOutMs, const char* expected,
                                  std::uint32_t* status) {
    CRecepThreadInfo& link = *m_pRecepInfo;
    if (status) *status = CSendMessage::kTimeOut;
    // On a link that is not running, replyOut is left as it was and the status stays a time-out.
    if (!link.m_bRunning) {
        link.WaitingReply = 0;
        return 0;
    }
    replyOut.clear();
    link.WaitingReply = 1;
    std::vector<std::string> alternatives;
    if (expected && *expected) {
        std::string text = expected;
        DecodeHexEscapes(text);
        std::size_t pos = 0;
        for (;;) {
            // At most five alternatives are made: once four are stored, the rest is kept whole as
            // the fifth, line breaks included. "OK\r\nERR" gives two, and receiving "ERR" returns
            // 2.
            auto lf = alternatives.size() < 4 ? text.find('\n', pos) : std::string::npos;
            std::string a = text.substr(pos, lf == std::string::npos ? std::string::npos : lf - pos);
            if (lf != std::string::npos && !a.empty() && a.back() == '\r') a.pop_back();
            alternatives.push_back(std::move(a));
            if (lf == std::string::npos) break;
            pos = lf + 1;
        }
    }
    XLinkHost* host = GetLinkHost();
    // The order matters: the index returned by the wait is tested below as 0 reply, 1 cancel, 2
    // abort and 3 stop.
    platform::Event* const events[] = {link.hReplyEvent, link.hCancelEvent,
                                       host ? host->AbortEvent() : nullptr, link.hStopEvent};
    // One deadline covers the whole reply; a piece that arrives does not extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeOutMs);
    std::int32_t result = 0;
    bool received = false;
    std::uint32_t why = CSendMessage::kTimeOut;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        const int got = platform::WaitForEvents(events, -1, left);
        if (got != 0) {
            if (got == 1) why = CSendMessage::kCancelled;
            if (got == 2) why = CSendMessage::kAborted;
            if (got == 3) {
                // A stop ends the wait, then the driver routine.
                link.hStopEvent->Set();
                why = CSendMessage::kCancelled;
            }
            break;
        }
        link.Port.Acknowledge(&link);
        std::string text;
        link.GetRecepText(text, true);
        while (!replyOut.empty() && replyOut.back() == '\0')
            replyOut.pop_back();
        link.Trace("<<< ", text, true);
        replyOut += text;
        received = true;
        // With no expected text, the first piece received is the answer.
        if (alternatives.empty()) {
            result = 1;
            break;
        }
        // The search covers all the text gathered so far, so an answer cut between two pieces is
        // still found. If several alternatives are present, the first listed wins.
        for (std::size_t i = 0; i < alternatives.size() && !result; ++i)
            if (replyOut.find(alternatives[i]) != std::string::npos)
                result = static_cast<std::int32_t>(i + 1);
        // A binary "$$" answer is known by its tag but read whole: a payload
        // holding CR LF reaches the link in pieces.
        if (result && !IsHiTargetAnswerWhole(replyOut, alternatives[result - 1])) result = 0;
        if (result) break;
    }
    // Separates a silent instrument from one that answered something else; a cancel or an abort
    // keeps its own reason.
    if (why == CSendMessage::kTimeOut && received) why = CSendMessage::kNoMatch;
    if (status) *status = result ? CSendMessage::kDone : why;
    link.WaitingReply = 0;
    return result;
}
