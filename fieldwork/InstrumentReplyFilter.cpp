/*
 * Takes each reply of the main instrument, picks a filter by the link's device family, and decides
 * whether the line goes on to decoding or ends here. On the way the filters update the link's lock
 * and error flags, show messages in the view, and may rewrite the line in place: a GeoCOM
 * measurement leaves as a GSI line. GeoCOM and some Topcon replies are read against the link's
 * current command text, so that text must still be the request being answered. The one state kept
 * between calls is the distance retry counter, which any passed line resets.
 */
#include "fieldwork/InstrumentReplyFilter.h"

#include "fielddata/ReceivedLines.h"
#include "fieldwork/CFieldWork.h"
#include "instruments/CAppareil.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GeotronicsReplies.h"
#include "instruments/LinkKinds.h"
#include "instruments/StatusMessages.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

constexpr unsigned int kSoundError = 0x10;
constexpr std::uint16_t kOrderPilotage = 124;

// Repeats of "distance not measured" asked of the instrument; set back to 1
// whenever a line is passed on.
std::atomic<std::uint16_t> g_distanceRetries{1};

const char* Text(std::uint32_t id) {
    return GetString(id).c_str();
}

const char* YesNo(std::uint32_t flag) {
    return Text(flag ? 52084 : 52083);
}

// One GeoCOM number: a plain decimal of a sensible length, read under the C
// locale. A field that is none (400 digits, letters, empty) is no value.
bool ReadGeoComNumber(std::string_view field, double& value) {
    // Checked first, so the copy and the conversion stay small whatever the instrument sends.
    if (field.empty() || field.size() > 32) return false;
    const std::string text(field);
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole field has to be consumed: "1.5x" is refused, and so are overflow, infinity and
    // NaN.
    return end == text.c_str() + text.size() && errno == 0 && std::isfinite(value);
}

// The number after the comma that follows ":" ("%R1P,0,0:RC,value").
bool ReadValueAfterCode(const std::string& line, long& value) {
    // For "%R1P,0,0:0,1" the value is 1. The search starts at the colon because the header has
    // commas of its own. True only means the comma was there: text that is no number reads as 0.
    const auto colon = line.find(':');
    if (colon == std::string::npos) return false;
    const auto comma = line.find(',', colon);
    if (comma == std::string::npos) return false;
    value = std::strtol(line.c_str() + comma + 1, nullptr, 10);
    return true;
}

// The return code after ":", as text.
std::string ReturnCode(const std::string& line) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) return {};
    const auto comma = line.find(',', colon);
    // Without a comma the code runs to the end of the line, which may leave a line ending in it;
    // callers read the leading digits or the first character.
    return line.substr(colon + 1, comma == std::string::npos ? std::string::npos : comma - colon - 1);
}

// The comma-terminated fields after the return code.
std::vector<std::string_view> TerminatedFields(const std::string& line) {
    // The views point into `line`, so they have to be read before the line is rewritten.
    std::vector<std::string_view> fields;
    const auto colon = line.find(':');
    if (colon == std::string::npos) return fields;
    auto start = line.find(',', colon);
    if (start == std::string::npos) return fields;
    ++start;
    // Stops after three fields. Text after the last comma is not a field: "0:0,1.2,1.5,7.3" gives
    // two, and a closing comma is needed for the third.
    for (auto comma = line.find(',', start); comma != std::string::npos && fields.size() < 3;
         comma = line.find(',', start)) {
        fields.emplace_back(std::string_view(line).substr(start, comma - start));
        start = comma + 1;
    }
    return fields;
}

double RadiansToGrads(double radians) {
    return radians * 200.0 / std::numbers::pi;
}

void ShowFlags(CFieldWork& view, const CRecepThreadInfo& link) {
    view.m_strInstrumentStatus =
        platform::text::Format(Text(53108), YesNo(link.ATRFlag), YesNo(link.LOCKFlag));
    SlatevMsgText("%s", view.m_strInstrumentStatus.c_str());
}

// Skips leading 0x19 bytes only to see whether anything else is there: a line made of nothing
// else, or an empty one, is consumed. Otherwise the untouched line is walked, and the callbacks
// receive its battery, register, radio and status pieces.
bool FilterGeotronics(CFieldWork& view, CRecepThreadInfo& link, std::string& line) {
    std::size_t lead = 0;
    while (lead < line.size() && line[lead] == 0x19)
        ++lead;
    if (lead == line.size()) return false;
    auto send = [&link](const char* templ) { link.SendCommandStr(templ); };
    XGeotronicsWalk walk;
    walk.battery = [&link](int level) { ApplyGeotronicsBattery(link, level); };
    walk.register32 = [&view, &link](const std::string& piece) {
        link.m_appareil.ReadRegister32(piece);
        view.m_strInstrumentStatus = link.StatusText;
    };
    walk.radio = [&link, &send](const std::string& piece) { ApplyGeotronicsRadio(link, piece, send); };
    walk.status = [&view, &link, &send](int code) {
        // A distance the instrument could not measure while it is locked on
        // its prism is asked again, a few times, before it is said.
        if (code == 3 && link.DistanceMode && g_distanceRetries < 8 && link.LOCKFlag && link.ATRFlag) {
            // The counter starts at 1 and must be below 8, so there are at most seven repeats in a
            // row before the code is handled like the others.
            link.SendCommandStr("RG0x4H#delay#500");
            ++g_distanceRetries;
            return true;
        }
        ApplyGeotronicsCode(link, code, send, [&view] { view.ToggleContinu(); });
        return false;
    };
    return WalkGeotronicsReply(line, walk);
}

// The reply does not say which request it answers, so the command text selects the branch. Unknown
// requests pass unchanged; a recognised request may still be consumed when the instrument refuses
// it.
bool FilterGeoComReply(CFieldWork& view, CRecepThreadInfo& link, std::string& line) {
    const std::string& command = link.GetCommandText();
    auto has = [&command](const char* s) { return command.find(s) != std::string::npos; };
    if (has("%R1Q,9019") || has("%R1Q,9021")) {
        long value = 0;
        if (ReadValueAfterCode(line, value)) {
            // 9019 changes the ATR flag alone, while 9021 copies the same value to the lock flag.
            // A reply without a value leaves both as they were, and the flags are shown either
            // way.
            link.ATRFlag = value != 0 ? 1 : 0;
            if (has("%R1Q,9021")) link.LOCKFlag = link.ATRFlag.load();
        }
        ShowFlags(view, link);
        return true;
    }
    if (has("%R1Q,6021")) {
        const long code = std::strtol(ReturnCode(line).c_str(), nullptr, 10);
        // Codes 0 and 27 both go on to read the lock value; other codes beep and consume the line
        // before any flag is touched.
        if (code != 0 && code != 27) {
            SlatevMsg("%s", Text(53109));
            LinkBeep(kSoundError);
            return false;
        }
        long value = 0;
        if (ReadValueAfterCode(line, value)) link.ATRFlag = link.LOCKFlag = value != 0 ? 1 : 0;
        view.m_strInstrumentStatus = platform::text::Format(Text(53019), YesNo(link.LOCKFlag));
        SlatevMsgText("%s", view.m_strInstrumentStatus.c_str());
        if (!link.LOCKFlag) link.ErrorPending = 1;
        return true;
    }
    if (has("%R1Q,9029") || has("%R1Q,9052")) {
        // Only the first character of the code is compared, so a trailing line ending does not
        // matter. An empty code counts as failure.
        if (ReturnCode(line).compare(0, 1, "0") == 0) {
            SlatevMsgText("%s", Text(53038));
            if (link.ContinuOnLock) view.ToggleContinu();
        } else {
            SlatevMsgText("%s", Text(53039));
        }
        // Raised after success as well as failure.
        link.ErrorPending = 1;
        return true;
    }
    const bool angles = has("%R1Q,2107");
    const bool measure = has("%R1Q,2108") || (has("%R1Q,17017") && (has(":0") || has(":2")));
    if (!angles && !measure) return true;
    const std::string code = ReturnCode(line);
    // The emptiness test is needed because strtol turns an empty text into 0, which would pass for
    // success.
    const bool accepted = !code.empty() && std::strtol(code.c_str(), nullptr, 10) == 0;
    if (!accepted) {
        // A refused angle request also drops both flags; a refused measurement leaves them alone.
        if (angles) link.ATRFlag = link.LOCKFlag = 0;
        return false;
    }
    const auto fields = TerminatedFields(line);
    double hz = 0.0, v = 0.0, distance = 0.0;
    if (angles) {
        // The angles are the two numbers after the return code, the second
        // one ended by a comma or by the end of the line.
        const auto colon = line.find(':');
        const auto c1 = line.find(',', colon);
        const auto c2 = c1 == std::string::npos ? c1 : line.find(',', c1 + 1);
        // With fewer than two values the line passes on as received, as it does below when a
        // number cannot be read.
        if (c2 == std::string::npos) return true;
        const auto c3 = line.find(',', c2 + 1);
        const std::string_view first = std::string_view(line).substr(c1 + 1, c2 - c1 - 1);
        const std::string_view second =
            std::string_view(line).substr(c2 + 1, c3 == std::string::npos ? std::string::npos : c3 - c2 - 1);
        if (!ReadGeoComNumber(first, hz) || !ReadGeoComNumber(second, v)) return true;
        line = GeoComToGsiLine(hz, v, 0.0);
        return true;
    }
    if (fields.size() < 3) return true;
    if (!ReadGeoComNumber(fields[0], hz) || !ReadGeoComNumber(fields[1], v) ||
        !ReadGeoComNumber(fields[2], distance))
        return true;
    // A zero or negative distance is reported and consumed, so no measurement line is made from
    // it.
    if (distance <= 0.0) {
        link.ErrorPending = 1;
        SlatevMsgText("%s", Text(52103));
        return false;
    }
    line = GeoComToGsiLine(hz, v, distance);
    return true;
}

// Sorts the line by its first character: '@' for a GSI error or warning, '%' for a GeoCOM reply,
// anything else for an ordinary line. Only "%R1P" replies reach the GeoCOM filter.
bool FilterLeica(CFieldWork& view, CRecepThreadInfo& link, std::string& line) {
    if (line.empty()) return true;
    if (line[0] == '@') {
        const auto lf = line.find('\n');
        // Without a line feed the message is passed on whole and its meaning is not looked up.
        if (lf == std::string::npos) return true;
        std::string head = line.substr(0, lf);
        while (!head.empty() && head.back() == '\r')
            head.pop_back();
        // This warning takes along whatever follows it in the same line, since the return comes
        // before the erase.
        if (head.compare(0, 5, "@W127") == 0) return false;
        // "@E159" runs the remote control through its row of the table.
        LeicaErrorText(view, head);
        // Only the message is removed; data received behind it goes on. With "@E112", a line feed
        // and a measurement, the measurement is what passes.
        line.erase(0, lf + 1);
        return true;
    }
    if (line[0] != '%') {
        // An empty reply clears the command prompt, so an earlier error text goes away once an
        // ordinary line arrives.
        LeicaErrorText(view, std::string());
        return true;
    }
    if (line.compare(0, 4, "%R1P") != 0) {
        const auto c1 = line.find(',');
        const auto c2 = c1 == std::string::npos ? c1 : line.find(',', c1 + 1);
        // The text between the first two commas is shown when the character at index 5 is not '0'.
        // The line is passed on all the same.
        if (line.size() > 5 && line[5] != '0' && c2 != std::string::npos) {
            SlatevMsg(Text(33973), line.substr(c1 + 1, c2 - c1 - 1).c_str());
            link.ErrorPending = 1;
        }
        return true;
    }
    return FilterGeoComReply(view, link, line);
}

bool FilterTopcon(CFieldWork& view, CRecepThreadInfo& link, const std::string& line) {
    if (line.compare(0, 2, "QR") == 0) {
        if (line.size() > 2 && line[2] == '0') {
            SlatevMsgText("%s", Text(53110));
            if (link.ContinuOnLock) view.ToggleContinu();
        } else {
            SlatevMsgText("%s", Text(53111));
            link.SendCommandStr("0x6H0060x3H0xDH");
        }
        return false;
    }
    // A line starting with 0x06 is consumed only while the command text contains C067; for other
    // commands it passes.
    return !(link.GetCommandText().find("C067") != std::string::npos && !line.empty() && line[0] == 0x06);
}

// One row of the message table: the letter and number of the reply, the id of its text, and
// whether the error also dispatches the pilotage order.
struct LeicaMeaning {
    char kind;
    std::uint32_t number;
    std::uint32_t text;
    bool pilotage;
};

constexpr LeicaMeaning kLeicaMeanings[] = {
    {'E', 112, 53075, false}, {'E', 117, 53076, false}, {'E', 119, 53077, false}, {'E', 139, 53078, true},
    {'E', 144, 53079, false}, {'E', 150, 53080, false}, {'E', 158, 53081, false}, {'E', 159, 53082, true},
    {'E', 182, 53083, false}, {'E', 190, 53084, false}, {'E', 191, 53085, false}, {'E', 194, 53086, false},
    {'E', 197, 53087, false}, {'W', 127, 53088, false}, {'W', 100, 53089, false}, {'W', 101, 53090, false},
};

// The letter counts as well as the number, so E and W messages with one number stay apart.
const LeicaMeaning* FindLeicaMeaning(char kind, std::uint32_t number) {
    for (const LeicaMeaning& m : kLeicaMeanings)
        if (m.kind == kind && m.number == number) return &m;
    return nullptr;
}

} // namespace

std::string GeoComToGsiLine(double hz, double v, double distance) {
    auto angle = [](double radians) {
        // A GSI word is eight digits: padded with zeros, not blanks.
        const std::string digits =
            platform::text::Format("00000000%.0lf", RadiansToGrads(radians) * 100000.0);
        return digits.substr(digits.size() - 8);
    };
    // The distance is written in millimetres, padded with blanks to eight: 12.345 m becomes "
    // 12345".
    return platform::text::Format("11...0+         21...2+%s 22...2+%s 31...0%8.0lf ", angle(hz).c_str(),
                                  angle(v).c_str(), distance * 1000.0);
}

void ResetDistanceRetries() {
    g_distanceRetries = 1;
}

void LeicaErrorText(CFieldWork& view, const std::string& reply, std::string* text, std::uint32_t* code) {
    // Both pointers are needed for the returning mode; with only one of them the call acts on the
    // view.
    const bool out = text && code;
    const char kind = reply.size() >= 3 ? reply[1] : '\0';
    if (kind != 'E' && kind != 'W') {
        if (out) {
            *code = 0;
            text->clear();
        } else {
            view.m_strCommandPrompt.clear();
        }
        return;
    }
    // Digits only, and few: a reply of 400 digits is no known number.
    std::uint32_t number = 0;
    // At most six digits are read, from index 2 to 7, so the number cannot overflow 32 bits.
    // "@E159" gives 159.
    for (std::size_t i = 2; i < reply.size() && i < 8 && reply[i] >= '0' && reply[i] <= '9'; ++i)
        number = number * 10 + static_cast<std::uint32_t>(reply[i] - '0');
    const LeicaMeaning* meaning = FindLeicaMeaning(kind, number);
    if (out) {
        *code = meaning || kind == 'E' ? number : 0;
        *text = meaning ? GetString(meaning->text) : std::string();
        return;
    }
    // An unknown number leaves the prompt as it is, but an E reply still sets the link flags
    // below.
    if (meaning) view.m_strCommandPrompt = GetString(meaning->text);
    if (kind != 'E') return;
    CRecepThreadInfo* link = view.GetInstrumentLink();
    link->ErrorPending = 1;
    link->ATRFlag = 0;
    link->TargetLocked = 0;
    // Dispatched last, after the flags are set; in the table this concerns errors 139 and 159.
    if (meaning && meaning->pilotage) view.DispatchOrder(kOrderPilotage);
}

bool FilterInstrumentReply(CFieldWork& view, std::string& line) {
    CRecepThreadInfo& link = *view.GetInstrumentLink();
    bool pass = true;
    switch (link.FormatFichier) {
    case links::kFamilyTsm:
        // The TSM and Sokkia handlers return nonzero for a line they have dealt with, the reverse
        // of `pass`.
        pass = link.Tsm.HandleStatusMessage(link, line) == 0;
        break;
    case links::kFamilySokkia:
        pass = DecodeSokkiaStateReply(view.Document(), line, link, &view) == 0;
        break;
    case links::kFamilyGeotronics:
        pass = FilterGeotronics(view, link, line);
        break;
    case links::kFamilyLeica:
        pass = FilterLeica(view, link, line);
        break;
    case links::kFamilyTopcon:
        pass = FilterTopcon(view, link, line);
        break;
    default:
        break;
    }
    // Consumed lines leave the counter alone, which is what lets successive "not measured" replies
    // add up to the limit.
    if (pass) g_distanceRetries = 1;
    return pass;
}
