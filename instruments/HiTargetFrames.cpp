#include "instruments/HiTargetRecords.h"

#include "instruments/CAppareil.h"
#include "instruments/LinkTrace.h"
#include "instruments/StatusMessages.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Where an answer's payload begins, after the tag and the length field.
constexpr std::size_t kPayload = 6;

} // namespace

std::uint8_t HiTargetChecksum(const char* bytes, std::size_t count) {
    std::uint8_t check = 0;
    for (std::size_t i = 2; i < count; ++i)
        check ^= static_cast<std::uint8_t>(bytes[i]);
    return check;
}

std::string BuildHiTargetFrame(const char* code, std::string_view payload,
                               std::optional<std::uint16_t> lengthField) {
    const std::uint16_t length = lengthField.value_or(static_cast<std::uint16_t>(payload.size()));
    std::string frame = "$$";
    frame += code[0];
    frame += code[1];
    frame += static_cast<char>(length & 0xFF);
    frame += static_cast<char>(length >> 8);
    frame.append(payload);
    frame += static_cast<char>(HiTargetChecksum(frame.data(), frame.size()));
    frame += "\r\n";
    return frame;
}

std::optional<std::size_t> FindHiTargetAnswer(std::string_view reply, const char* code) {
    for (std::size_t p = 0; p + 4 < reply.size(); ++p)
        if (reply[p] == '$' && reply[p + 1] == '$' && reply[p + 2] == code[0] && reply[p + 3] == code[1])
            return p;
    return std::nullopt;
}

bool IsHiTargetAnswerWhole(std::string_view reply, std::string_view expected) {
    const auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (expected.size() != 4 || expected[0] != '$' || expected[1] != '$' || !capital(expected[2]) ||
        !capital(expected[3]))
        return true;
    const std::size_t p = reply.find(expected);
    if (p == std::string_view::npos) return true;
    if (reply.size() - p < kPayload) return false;
    const std::size_t length =
        static_cast<std::uint8_t>(reply[p + 4]) | (static_cast<std::uint8_t>(reply[p + 5]) << 8);
    return reply.size() - p - kPayload >= length;
}

bool CopyHiTargetAnswer(std::string_view reply, const char* code, std::uint8_t* record, std::size_t size) {
    const auto p = FindHiTargetAnswer(reply, code);
    if (!p || reply.size() - *p < kPayload || reply.size() - *p - kPayload < size) return false;
    std::memcpy(record, reply.data() + *p + kPayload, size);
    return true;
}

bool ReadHiTargetFileEntry(std::string_view reply, CHiTargetFileEntry& entry) {
    constexpr std::size_t kEntry = 32;
    const auto p = FindHiTargetAnswer(reply, "FM");
    if (!p || reply.size() - *p < kPayload + kEntry) return false;
    if (static_cast<std::uint8_t>(reply[*p + 4]) != kEntry) return false;
    const std::string_view e = reply.substr(*p + kPayload, kEntry);
    entry.name.assign(e.data(), strnlen(e.data(), 8));
    entry.extension.clear();
    for (char c : e.substr(8, 3))
        if (c != '\0') entry.extension += c;
    entry.size = 0;
    for (int i = 31; i >= 28; --i)
        entry.size = (entry.size << 8) | static_cast<std::uint8_t>(e[i]);
    return true;
}

std::string FormatHiTargetFileEntry(const CHiTargetFileEntry& entry) {
    char line[64];
    std::snprintf(line, sizeof line, "%8s.%3s %u", entry.name.c_str(), entry.extension.c_str(), entry.size);
    return line;
}

std::string MaskHiTargetSecrets(std::string text) {
    struct Field {
        std::size_t offset, width;
    };
    struct Frame {
        const char* code;
        std::vector<Field> fields; // later fields first: masking shortens the text
    };
    using G = CHiTargetGPRSParameters;
    using A = CHiTargetAPNUsernamePassword;
    static const Frame kFrames[] = {
        {"GC", {{G::kExtension, G::kCredentialWidth}, {G::kVrsPassword, G::kCredentialWidth}}},
        {"GA", {{A::kPassword, A::kWidth}}},
    };
    for (const Frame& frame : kFrames) {
        for (std::size_t from = 0;;) {
            const auto p = FindHiTargetAnswer(std::string_view(text).substr(from), frame.code);
            if (!p) break;
            const std::size_t at = from + *p;
            std::size_t declared = 0;
            if (text.size() - at >= kPayload)
                declared =
                    static_cast<std::uint8_t>(text[at + 4]) | (static_cast<std::uint8_t>(text[at + 5]) << 8);
            // Only what the frame says it carries and what was received.
            const std::size_t payload =
                std::min(declared, text.size() - std::min(text.size(), at + kPayload));
            for (const Field& f : frame.fields) {
                if (f.offset >= payload) continue;
                text.replace(at + kPayload + f.offset, std::min(f.width, payload - f.offset), "***");
            }
            from = at + 4;
        }
    }
    return text;
}

// The routines of the driver object, one frame each.

namespace {

std::string Payload(const std::uint8_t* bytes, std::size_t count) {
    return std::string(reinterpret_cast<const char*>(bytes), count);
}

std::string Name8(std::string_view name) {
    std::string n(name.substr(0, 8));
    n.resize(8, '\0');
    return n;
}

std::string HighFirst(std::uint16_t value) {
    return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

// The reply of a failed read, byte by byte, as the report's hexadecimal form.
void ReportHex(std::string_view bytes) {
    std::string line;
    char hex[8];
    for (char c : bytes) {
        if (c == '\r')
            line += "CR ";
        else if (c == '\n')
            line += "LF ";
        else {
            std::snprintf(hex, sizeof hex, "%02X ", static_cast<std::uint8_t>(c));
            line += hex;
        }
    }
    LinkReport(line + "\n");
}

} // namespace

bool CAppareil::SendHiTargetFrame(const std::string& frame, const char* reply, std::uint32_t timeOut,
                                  bool wait, std::string* answer) {
    CSendMessage message;
    // The frame's length is the string's: zero bytes of the payload go out.
    message.Command = frame;
    message.TimeOut = timeOut;
    message.Tries = 1;
    message.WaitReply = 1;
    message.Reply = reply ? reply : "";
    std::string received;
    const bool ok = SendCommandMessage(message, wait, false, answer ? &received : nullptr) != 0;
    if (answer) *answer = std::move(received);
    return ok;
}

bool CAppareil::HiTargetGetMainframe(CHiTargetReceiverMainframeParameters& record) {
    std::string answer;
    if (!SendHiTargetFrame(BuildHiTargetFrame("VC", {}), "$$VC", 10000, true, &answer)) return false;
    if (!CopyHiTargetAnswer(answer, "VC", record.bytes.data(), record.kSize)) return false;
    if (IsLinkTrace()) DumpMainframeParameters(record);
    return true;
}

bool CAppareil::HiTargetSetWorkMode(const CHiTargetReceiverMainframeParameters& record) {
    using M = CHiTargetReceiverMainframeParameters;
    const std::string payload{static_cast<char>(record.Byte(M::kWorkPattern)),
                              static_cast<char>(record.Byte(M::kDataChaining)),
                              '\xFF',
                              static_cast<char>(record.Byte(M::kRadioChannel)),
                              static_cast<char>(record.Byte(M::kRadioPower)),
                              static_cast<char>(record.Byte(M::kBaudCode)),
                              '\xFF'};
    return SendHiTargetFrame(BuildHiTargetFrame("VC", payload), "$$VC", 10000, true);
}

bool CAppareil::HiTargetGetMotherboard(CMotherboardConfigurationInfo& record) {
    std::string answer;
    if (!SendHiTargetFrame(BuildHiTargetFrame("IB", {}), "$$IB", 5000, true, &answer)) return false;
    if (!CopyHiTargetAnswer(answer, "IB", record.bytes.data(), record.kSize)) return false;
    if (IsLinkTrace()) DumpWorkMode(record);
    return true;
}

bool CAppareil::HiTargetSetMotherboard(const CMotherboardConfigurationInfo& record) {
    return SendHiTargetFrame(BuildHiTargetFrame("IB", Payload(record.bytes.data(), record.kSize)), "$$IB",
                             5000, true);
}

bool CAppareil::HiTargetGetGprs(CHiTargetGPRSParameters& record) {
    std::string answer;
    if (!SendHiTargetFrame(BuildHiTargetFrame("GC", {}), "$$GC", 5000, true, &answer)) return false;
    // The long form when the receiver sent it, else the short form, which
    // leaves the extension as it was.
    if (!CopyHiTargetAnswer(answer, "GC", record.bytes.data(), record.kSize) &&
        !CopyHiTargetAnswer(answer, "GC", record.bytes.data(), record.kShortSize))
        return false;
    if (IsLinkTrace()) DumpGprsParameters(record);
    return true;
}

bool CAppareil::HiTargetSetGprs(const CHiTargetGPRSParameters& record) {
    const bool longForm = record.Byte(record.kLongFormMark) == 0xAA;
    const std::size_t n = longForm ? record.kSize : record.kShortSize;
    return SendHiTargetFrame(BuildHiTargetFrame("GC", Payload(record.bytes.data(), n)), "$$GC", 5000, true);
}

bool CAppareil::HiTargetGetFunctions(CHiTargetFunctionParameters& record) {
    std::string answer;
    const bool sent = SendHiTargetFrame(BuildHiTargetFrame("IK", {}), "$$IK", 5000, true, &answer);
    if (!sent || !CopyHiTargetAnswer(answer, "IK", record.bytes.data(), record.kSize)) {
        if (IsLinkTrace()) ReportHex(answer);
        return false;
    }
    if (IsLinkTrace()) DumpFunctionSettings(record);
    return true;
}

bool CAppareil::HiTargetSetFunctions(const CHiTargetFunctionParameters& record) {
    return SendHiTargetFrame(BuildHiTargetFrame("IK", Payload(record.bytes.data(), record.kSize)), "$$IK",
                             5000, true);
}

bool CAppareil::HiTargetGetApn(CHiTargetAPNUsernamePassword& record) {
    std::string answer;
    if (!SendHiTargetFrame(BuildHiTargetFrame("GA", {}), "$$GA", 5000, true, &answer)) return false;
    if (!CopyHiTargetAnswer(answer, "GA", record.bytes.data(), record.kSize)) return false;
    if (IsLinkTrace()) {
        using A = CHiTargetAPNUsernamePassword;
        LinkReport("Nom d'utilisateur APN : " + record.Text(A::kUser, A::kWidth - 1) + "\n");
        LinkReport("Mot de passe APN : " + MaskedSecret(record.Text(A::kPassword, A::kWidth - 1)) + "\n");
    }
    return true;
}

bool CAppareil::HiTargetSetApn(const CHiTargetAPNUsernamePassword& record) {
    return SendHiTargetFrame(BuildHiTargetFrame("GA", Payload(record.bytes.data(), record.kSize)), "$$GA",
                             5000, true);
}

bool CAppareil::HiTargetGetRecordSettings(std::uint8_t& period, std::uint8_t& mask) {
    std::string answer;
    std::uint8_t settings[2];
    if (!SendHiTargetFrame(BuildHiTargetFrame("FJ", {}), "$$FJ", 2000, true, &answer)) return false;
    if (!CopyHiTargetAnswer(answer, "FJ", settings, sizeof settings)) return false;
    period = settings[0];
    mask = settings[1];
    if (IsLinkTrace())
        LinkReport(platform::text::Format("période en seconde %d, filtre en élévation %d\n", period, mask));
    return true;
}

bool CAppareil::HiTargetSetRecordSettings(std::uint8_t period, std::uint8_t mask) {
    SendHiTargetFrame(
        BuildHiTargetFrame("FJ", std::string{static_cast<char>(period), static_cast<char>(mask)}), nullptr,
        2000, false);
    return true;
}

bool CAppareil::HiTargetGetFileEntry(std::uint16_t index, CHiTargetFileEntry& entry) {
    const std::string payload{'\x01', static_cast<char>(index & 0xFF), static_cast<char>(index >> 8)};
    std::string answer;
    if (!SendHiTargetFrame(BuildHiTargetFrame("FM", payload), "$$FM", 5000, true, &answer)) return false;
    return ReadHiTargetFileEntry(answer, entry);
}

bool CAppareil::HiTargetStartRecording(std::string_view name8, std::uint16_t heightMm) {
    if (!SendHiTargetFrame(BuildHiTargetFrame("FC", Name8(name8) + HighFirst(heightMm)), nullptr, 2000, true))
        return false;
    const int code = m_strReponse.empty() ? -1 : static_cast<std::uint8_t>(m_strReponse[0]);
    static const char* const kMessages[] = {nullptr,
                                            "Vous devez être en enregistrement statique",
                                            "Le fichier existe déjà",
                                            "Input erreur",
                                            "erreur",
                                            "Nom généré automatiquement"};
    if (code >= 1 && code <= 5) LinkMessage(kMbIconInformation, kMessages[code]);
    return code == 0 || code == 5;
}

bool CAppareil::HiTargetGetFileStatus(std::string_view name8, std::uint16_t value,
                                      CRawFileInformation& info) {
    std::string answer;
    // The query form: the same payload with a length field of 0.
    if (!SendHiTargetFrame(BuildHiTargetFrame("FC", Name8(name8) + HighFirst(value), 0), "$$FC", 5000, true,
                           &answer))
        return false;
    if (!CopyHiTargetAnswer(answer, "FC", info.bytes.data(), info.kSize)) return false;
    if (IsLinkTrace()) {
        // Bytes 13 to 16, high byte first, as a packed date and time: 7 bits
        // of year from 1980, month, day, hour, minute, seconds in twos.
        const std::uint32_t t = (std::uint32_t(info.Byte(13)) << 24) | (info.Byte(14) << 16) |
                                (info.Byte(15) << 8) | info.Byte(16);
        LinkReport(platform::text::Format("%s %s %d/%d/%d %d:%d:%d %d\n", info.Text(0, 8).c_str(),
                                          info.Byte(8) ? "enregistrement" : "pas d'enregistrement",
                                          int((t >> 16) & 31), int((t >> 21) & 15), int(1980 + (t >> 25)),
                                          int((t >> 11) & 31), int((t >> 5) & 63), int((t & 31) * 2),
                                          int(info.Value())));
    }
    return true;
}

bool CAppareil::HiTargetDeleteFile(std::uint16_t number) {
    const std::uint16_t value = static_cast<std::uint16_t>(number << 3);
    const std::string payload{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    if (!SendHiTargetFrame(BuildHiTargetFrame("FD", payload), nullptr, 2000, true)) return false;
    const int code = m_strReponse.empty() ? -1 : static_cast<std::uint8_t>(m_strReponse[0]);
    if (code == 0) return true;
    LinkMessage(kMbIconInformation, code == 1 ? "Mode non statique" : "Erreur");
    return false;
}

bool CAppareil::HiTargetCommandMode(std::uint8_t mode) {
    return SendHiTargetFrame(BuildHiTargetFrame("MH", std::string(1, static_cast<char>(mode))), nullptr, 2000,
                             false);
}

bool CAppareil::HiTargetCalibrate(std::uint8_t kind) {
    const std::string frame = BuildHiTargetFrame("KB", std::string{static_cast<char>(kind), '\x02'});
    if (kind < 2 || kind > 4) return SendHiTargetFrame(frame, nullptr, 2000, false);
    std::string answer;
    const bool sent = SendHiTargetFrame(frame, "$$KB", kind == 2 ? 20000 : 120000, true, &answer);
    m_strReponse.clear();
    if (!sent) return false;
    const auto p = FindHiTargetAnswer(answer, "KB");
    return p && answer.size() > *p + 6 && answer[*p + 6] == '\0';
}

void CAppareil::HiTargetPowerOff() {
    SendHiTargetFrame(BuildHiTargetFrame("SG", {}), nullptr, 2000, false);
}

bool CAppareil::HiTargetRadioPassthrough(bool on) {
    return SendHiTargetFrame(BuildHiTargetFrame("GQ", std::string(1, on ? '\x0A' : '\x0B')),
                             on ? "GQ" : "$$GQ", 5000, true);
}

std::vector<std::string> CAppareil::HiTargetListFiles(std::vector<CHiTargetFileEntry>* entries) {
    std::vector<std::string> lines;
    if (entries) entries->clear();
    CHiTargetFileEntry entry;
    // The list holds kMaxHiTargetFiles entries: none beyond is asked.
    for (bool got = HiTargetGetFileEntry(0, entry); got && lines.size() < kMaxHiTargetFiles;) {
        lines.push_back(FormatHiTargetFileEntry(entry));
        if (entries) entries->push_back(entry);
        if (lines.size() < kMaxHiTargetFiles)
            got = HiTargetGetFileEntry(static_cast<std::uint16_t>(lines.size()), entry);
    }
    return lines;
}

bool CAppareil::SetGprsServerAddress(CHiTargetGPRSParameters& record, const std::string& text) {
    using G = CHiTargetGPRSParameters;
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) {
        record.SetText(G::kDomain, G::kDomainWidth, text);
        record.bytes[G::kAddressMode] = 1;
        return true;
    }
    std::vector<int> parts;
    bool valid = true;
    for (std::size_t from = 0; from <= text.size();) {
        std::size_t dot = text.find('.', from);
        if (dot == std::string::npos) dot = text.size();
        std::string part = text.substr(from, dot - from);
        part.erase(0, part.find_first_not_of(" \t"));
        part.erase(part.find_last_not_of(" \t") + 1);
        if (!part.empty()) {
            // A part the byte cannot hold would reach the receiver as
            // another address: "300" as 44.
            const bool digits = part.find_first_not_of("0123456789") == std::string::npos;
            const int value = digits && part.size() <= 3 ? std::atoi(part.c_str()) : -1;
            if (value < 0 || value > 255) valid = false;
            parts.push_back(value);
        }
        from = dot + 1;
    }
    if (!valid || parts.size() != 4) {
        LinkMessage(kMbIconInformation, platform::text::Format("Adresse IP invalide %s", text.c_str()));
        return false;
    }
    for (std::size_t i = 0; i < 4; ++i)
        record.bytes[G::kIp + i] = static_cast<std::uint8_t>(parts[i]);
    record.bytes[G::kAddressMode] = 0;
    return true;
}
