#include "surfaces/editing/CAutocadLink.h"

#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace {

std::atomic<bool> g_bReceiving{false};

int CopyHistoryCommand() {
    return settings::ReadSectionLong(".\\Initialisation\\DAO\\Autocad2000", 0) != 0
               ? CAutocadLink::kCopyHistory2000
               : CAutocadLink::kCopyHistory;
}

// What follows the first line break (CR LF, or a lone CR or LF).
std::string_view DropFirstLine(std::string_view text) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) return {};
    std::size_t next = end + 1;
    if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
    return text.substr(next);
}

} // namespace

XAutocadPeer& DefaultAutocadPeer() {
    static XNoAutocadPeer peer;
    return peer;
}

CAutocadLink& InitGlobalBuffer(CAutocadLink& link, XAutocadPeer* peer) {
    link = CAutocadLink{};
    link.m_pPeer = peer;
    return link;
}

void FreeGlobalBuffer(CAutocadLink& link) {
    link.m_strPrevious.clear();
    link.m_strCurrent.clear();
    link.m_bPrevious = link.m_bCurrent = false;
}

bool FindAutocadWindow(CAutocadLink& link) {
    link.Peer().FindWindows();
    return true;
}

bool StartAutocadLink(CAutocadLink& link) {
    XAutocadPeer& peer = link.Peer();
    FindAutocadWindow(link);
    if (peer.HasCommandWindow()) peer.PostMenuCommand(CopyHistoryCommand());
    std::string text;
    bool present = false;
    if (!peer.ReadClipboardText(text, present)) return false;
    if (present) {
        FreeGlobalBuffer(link);
        link.m_strCurrent = std::move(text);
        link.m_bCurrent = true;
    }
    return true;
}

std::string_view NewHistoryPart(std::string_view previous, std::string_view current) {
    while (previous.size() > current.size())
        previous = DropFirstLine(previous);
    while (!previous.empty()) {
        if (current.substr(0, previous.size()) == previous) return current.substr(previous.size());
        previous = DropFirstLine(previous);
    }
    return current;
}

void ReadHistoryPoints(std::string_view part, std::vector<XCoord>& points) {
    while (!part.empty()) {
        const std::size_t end = std::min(part.find_first_of("\r\n"), part.size());
        const std::string_view line = part.substr(0, std::min(end, CAutocadLink::kMaxLine));
        part = DropFirstLine(part);
        const std::size_t x = line.find("X =");
        const std::size_t y = line.find("Y =");
        if (x == std::string_view::npos || y == std::string_view::npos) continue;
        const std::size_t z = line.find("Z =");
        points.emplace_back(platform::text::ToDouble(line.substr(x + 3)),
                            platform::text::ToDouble(line.substr(y + 3)),
                            z == std::string_view::npos ? 0.0 : platform::text::ToDouble(line.substr(z + 3)));
    }
}

bool ReceiveAutocadPoints(CAutocadLink& link, std::vector<XCoord>& points) {
    if (g_bReceiving.exchange(true)) return false;
    struct Release {
        ~Release() { g_bReceiving = false; }
    } release;
    XAutocadPeer& peer = link.Peer();
    FindAutocadWindow(link);
    if (!peer.HasCommandWindow()) return false;
    peer.PostMenuCommand(CopyHistoryCommand());
    std::string text;
    bool present = false;
    if (!peer.ReadClipboardText(text, present)) return false;
    if (!present) return true;
    link.m_strPrevious = std::move(link.m_strCurrent);
    link.m_bPrevious = link.m_bCurrent;
    link.m_strCurrent = std::move(text);
    link.m_bCurrent = true;
    const std::string_view part = link.m_bPrevious ? NewHistoryPart(link.m_strPrevious, link.m_strCurrent)
                                                   : std::string_view(link.m_strCurrent);
    ReadHistoryPoints(part, points);
    return true;
}

bool CopyScriptToClipboard(CAutocadLink& link, const std::string& script) {
    XAutocadPeer& peer = link.Peer();
    FindAutocadWindow(link);
    if (!peer.HasCommandWindow()) return false;
    try {
        std::string copy(script);
        if (!peer.WriteClipboardText(copy)) return false;
    } catch (const std::bad_alloc&) {
        XShowMessage(kMbIconInformation, GetString(CAutocadLink::kNoMemoryId));
        return false;
    }
    peer.PostMenuCommand(CAutocadLink::kPaste);
    return true;
}

bool SendEscapeToAutocad(CAutocadLink& link) {
    XAutocadPeer& peer = link.Peer();
    FindAutocadWindow(link);
    if (!peer.HasViewWindow()) return false;
    peer.SendEscape();
    return true;
}
