#include "instruments/CDrvScript.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkTrace.h"
#include "instruments/StatusMessages.h"
#include "instruments/XLinkHost.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "settings/TextSubstitution.h"
#include "settings/XMessageHook.h"

#include <cstdio>

KST_IMPLEMENT_SERIAL(CDrvCmd, "CDrvCmd", 1)

namespace {

constexpr unsigned int kQuestion = 0x24;
constexpr int kAnswerYes = 6;

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The text between the first and the last double quote, when at least two
// characters lie between them.
std::string MessageOf(const std::string& action) {
    const auto first = action.find('"');
    const auto last = action.rfind('"');
    if (first == std::string::npos || last == first || last - first - 1 < 2) return {};
    return action.substr(first + 1, last - first - 1);
}

void Progress(int percent, const std::string& text) {
    if (XLinkHost* host = GetLinkHost()) host->ScriptProgress(percent, text);
}

bool Cancelled() {
    XLinkHost* host = GetLinkHost();
    return host && host->IsScriptCancelled();
}

} // namespace

void CDrvCmd::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteU16(DRVTYPE);
        ar.WriteString(DRVLABEL);
        ar.WriteString(DRVSENDCMD);
        ar.WriteU32(DRVWAITTIME);
        ar.WriteString(DRVEXPECTED);
        ar.WriteString(DRVPOSITIVEACTION);
        ar.WriteString(DRVNEGATIVEACTION);
        ar.WriteString(DRVTIMEOUTACTION);
        ar.WriteString(DRVDESCRIPTION);
        ar.WriteString(DRVMESSAGE);
        return;
    }
    DRVTYPE = ar.ReadU16();
    DRVLABEL = ar.ReadString();
    DRVSENDCMD = ar.ReadString();
    DRVWAITTIME = ar.ReadU32();
    DRVEXPECTED = ar.ReadString();
    DRVPOSITIVEACTION = ar.ReadString();
    DRVNEGATIVEACTION = ar.ReadString();
    DRVTIMEOUTACTION = ar.FileVersion() >= 2 ? ar.ReadString() : DRVNEGATIVEACTION;
    DRVDESCRIPTION = ar.ReadString();
    DRVMESSAGE = ar.ReadString();
}

void CDrvScript::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.SetFileVersion(2);
        ar.WriteU16(2);
        ar.WriteObjectArray(m_steps);
        return;
    }
    ar.SetFileVersion(ar.ReadU16());
    ar.ReadObjectArray(m_steps);
}

void CDrvScript::Load(const std::filesystem::path& file) {
    platform::Archive ar = platform::Archive::Load(file);
    Serialize(ar);
}

std::vector<std::string> CDrvScript::Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const auto lf = text.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        std::size_t end = lf;
        if (end > start && text[end - 1] == '\r') --end;
        lines.push_back(text.substr(start, end - start));
        start = lf + 1;
    }
}

int CDrvScript::FindLabel(const std::string& label) const {
    for (std::size_t i = 0; i < m_steps.size(); ++i)
        if (m_steps[i] && m_steps[i]->DRVLABEL == label) return static_cast<int>(i);
    return -1;
}

int CDrvScript::DoAction(int i, const std::string& action) {
    const std::string message = MessageOf(action);
    if (!action.empty() && action[0] == '?' && !message.empty()) {
        const auto yesEnd = action.find(' ', 2);
        if (yesEnd == std::string::npos) return i + 1;
        const std::string yes = Trim(action.substr(1, yesEnd - 1));
        const auto noEnd = action.find(' ', yesEnd + 1);
        const std::string no =
            Trim(noEnd == std::string::npos ? action.substr(yesEnd + 1)
                                            : action.substr(yesEnd + 1, noEnd - yesEnd - 1));
        return FindLabel(LinkMessage(kQuestion, message) == kAnswerYes ? yes : no);
    }
    if (!action.empty() && action[0] == '"') {
        if (!message.empty()) LinkMessage(kMbIconInformation, message);
        return i + 1;
    }
    const auto blank = action.find(' ', 1);
    const std::string label = Trim(blank == std::string::npos ? action : action.substr(0, blank));
    if (!message.empty()) LinkMessage(kMbIconInformation, message);
    return FindLabel(label);
}

bool CDrvScript::Run(CRecepThreadInfo& link, XDico* dictionary) {
    if (m_steps.empty()) return false;
    const std::uint8_t saved = link.NotifyByMessage.exchange(0);
    const int count = static_cast<int>(m_steps.size());
    int i = 0;
    std::uint32_t r = 1;
    std::uint32_t steps = 0;
    bool cancelled = false;
    while (i >= 0 && i < count) {
        if (Cancelled()) {
            cancelled = true;
            break;
        }
        if (++steps > kMaxSteps) {
            LinkMessage(kMbIconInformation, "Script interrompu: trop d'étapes");
            r = 0;
            break;
        }
        const CDrvCmd* step = m_steps[static_cast<std::size_t>(i)].get();
        if (!step || step->DRVTYPE > 1) {
            // A missing step or one of an unknown kind is skipped.
            ++i;
            continue;
        }
        if (step->DRVTYPE == 0) {
            Progress(count == 1 ? 0 : i * 100 / (count - 1), step->DRVMESSAGE);
            std::string reply;
            if (!step->DRVSENDCMD.empty()) {
                link.WaitingReply = 1;
                r = link.SendCommand(step->DRVSENDCMD, dictionary,
                                     static_cast<std::int32_t>(step->DRVWAITTIME),
                                     step->DRVEXPECTED.empty() ? nullptr : step->DRVEXPECTED.c_str(), &reply);
                if (!r) link.WaitingReply = 0;
            } else {
                r = 1;
            }
            if (IsLinkTrace() && !step->DRVMESSAGE.empty()) Progress(-1, " << " + reply);
        } else {
            std::string value;
            if (step->DRVSENDCMD.compare(0, 5, "$VAR$") == 0) {
                if (dictionary) SubstituteVariables(*dictionary, step->DRVSENDCMD, value, true);
            } else if (const CLocalVariables* v = link.FindLocalVariable(step->DRVSENDCMD)) {
                value = v->valeur;
            }
            r = 0;
            const auto expected = Lines(step->DRVEXPECTED);
            for (std::size_t k = 0; k < expected.size(); ++k)
                if (expected[k] == value) {
                    r = static_cast<std::uint32_t>(k + 1);
                    break;
                }
        }
        if (r > 0) {
            if (step->DRVPOSITIVEACTION.empty()) {
                ++i;
            } else {
                const auto actions = Lines(step->DRVPOSITIVEACTION);
                // A result past the last line takes the last line.
                i = DoAction(i, actions[std::min<std::size_t>(r, actions.size()) - 1]);
                if (i < 0 && step->DRVTYPE == 0) r = 0;
            }
        } else {
            i = step->DRVNEGATIVEACTION.empty() ? i + 1 : DoAction(i, step->DRVNEGATIVEACTION);
        }
    }
    link.NotifyByMessage = saved;
    Progress(-2, {});
    return r != 0 && !cancelled;
}

int RunScriptFile(CRecepThreadInfo& link, const std::filesystem::path& file, XDico* dictionary) {
    // A script may send "SCRIPT" itself: a script calling itself is stopped.
    static thread_local int depth = 0;
    if (depth >= 8) {
        LinkMessage(kMbIconInformation, "Script interrompu: trop d'étapes");
        return 0;
    }
    struct Depth {
        Depth() { ++depth; }
        ~Depth() { --depth; }
    } nested;
    CDrvScript script;
    try {
        script.Load(file);
    } catch (const std::exception& e) {
        LinkMessage(kMbIconInformation, std::string("Script ") + file.filename().string() + ": " + e.what());
        return 0;
    }
    return script.Run(link, dictionary) ? 1 : 0;
}
