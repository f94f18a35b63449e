#include "instruments/GeotronicsReplies.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/StatusMessages.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace {

constexpr unsigned int kSoundError = 0x10;   // MB_ICONHAND
constexpr unsigned int kSoundWarning = 0x30; // MB_ICONEXCLAMATION

constexpr XGeotronicsCode kCodes[] = {
    {1, 53098, kSoundError, -1, true},    {2, 53099, kSoundError, -1, false},
    {3, 53100, kSoundWarning, -1, false}, {8, 53101, kSoundWarning, -1, false},
    {20, 53102, kSoundError, -1, false},  {30, 53102, kSoundError, -1, false},
    {35, 53102, kSoundError, -1, false},  {242, 53102, kSoundError, -1, false},
    {21, 53018, kSoundError, -1, false},  {23, 53103, kSoundError, -1, false},
    {158, 53104, kSoundError, 0, false},  {161, 53104, kSoundError, 0, false},
    {300, 53104, kSoundError, 0, false},  {159, 53105, kSoundError, 1, false},
    {301, 53105, kSoundError, 1, false},  {244, 53106, kSoundError, -1, false},
    {247, 53106, kSoundError, -1, false}, {245, 53107, kSoundError, -1, false},
};

// Only the leading digits count; a number too long for an int is no code.
int LeadingNumber(const std::string& piece) {
    const char* p = piece.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\r')
        ++p;
    long value = 0;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    for (int digits = 0; *p >= '0' && *p <= '9'; ++p) {
        if (++digits > 9) return 0;
        value = value * 10 + (*p - '0');
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

const XGeotronicsCode* FindGeotronicsCode(int code) {
    const auto it = std::find_if(std::begin(kCodes), std::end(kCodes),
                                 [code](const XGeotronicsCode& row) { return row.code == code; });
    return it == std::end(kCodes) ? nullptr : it;
}

bool WalkGeotronicsReply(std::string& line, const XGeotronicsWalk& walk) {
    // 0x19 marks the instrument's own status lines: those are consumed once
    // shown, unless they carry a register value.
    const bool status = !line.empty() && line[0] == 0x19;
    std::size_t lead = 0;
    while (lead < line.size() && line[lead] == 0x19)
        ++lead;
    const std::string text = line.substr(lead);
    std::string last;
    std::size_t pos = 0;
    for (;;) {
        const auto lf = text.find('\n', pos);
        last = text.substr(pos, lf == std::string::npos ? std::string::npos : lf - pos);
        if (last.find('=') != std::string::npos) {
            if (last.find("13=") != std::string::npos) {
                if (walk.battery) walk.battery(std::atoi(last.c_str() + last.find('=') + 1));
            } else if (last.find("32=") != std::string::npos) {
                if (walk.register32) walk.register32(last);
            } else {
                // A record of labels may come one label a line: the walk
                // ends here and the rest of the text goes with this line,
                // its line ends made blanks below.
                last = text.substr(pos);
            }
            break;
        }
        if (last.find('.') == std::string::npos) {
            if (walk.status && walk.status(LeadingNumber(last))) return false;
        } else if (walk.radio) {
            walk.radio(last);
        }
        if (lf == std::string::npos) break;
        pos = lf + 1;
    }
    for (char& c : last)
        if (c == '\n' || c == '\t' || c == '\r' || c == '>' || c == 0x04) c = ' ';
    line = last;
    return line.empty() || !status || line.find('=') != std::string::npos;
}

void ApplyGeotronicsCode(CRecepThreadInfo& link, int code, const std::function<void(const char*)>& send,
                         const std::function<void()>& resume) {
    const XGeotronicsCode* row = FindGeotronicsCode(code);
    if (!row) return;
    const std::string& text = GetString(row->text);
    if (code == 3)
        SlatevMsgText("%s", text.c_str());
    else
        SlatevMsg("%s", text.c_str());
    LinkBeep(row->sound);
    if (row->box) LinkMessage(kMbIconError, text);
    if (row->target == 0) {
        link.TargetLocked = 0;
        link.ATRFlag = 0;
    }
    if (row->target == 1) {
        link.TargetLocked = 1;
        link.ATRFlag = 1;
        if (link.ErrorPending) {
            if (send) send("PV,15=10x4H");
            link.ErrorPending = 0;
        }
        if (link.ContinuOnLock && resume) resume();
        link.TargetLocked = 1;
    }
}

void ApplyGeotronicsRadio(CRecepThreadInfo& link, const std::string& piece,
                          const std::function<void(const char*)>& send) {
    const std::string_view code(piece.data(), std::min<std::size_t>(3, piece.size()));
    auto askRadio = [&link, &send](bool sound) {
        if (LinkMessage(kMbYesNo | kMbIconInformation, GetString(53094)) == kIdYes) {
            const std::string& reinit = link.Command(163);
            if (!reinit.empty() && send) send(reinit.c_str());
        }
        if (sound) LinkBeep(kSoundError);
    };
    auto say = [](std::uint32_t id) {
        SlatevMsg("%s", GetString(id).c_str());
        LinkBeep(kSoundError);
    };
    if (code == "3.6")
        askRadio(true);
    else if (code == "4.6")
        say(53095);
    else if (code == "7.6")
        askRadio(false);
    else if (code == "10.")
        say(53096);
    else if (code == "14.")
        say(53097);
}

void ApplyGeotronicsBattery(CRecepThreadInfo& link, int level) {
    link.InstrumentBattery = static_cast<std::uint32_t>(level);
    SlatevMsg(GetString(53093).c_str(), level);
}
