// The reply filter of the main instrument: the lines an instrument sends
// unasked (status numbers, events, errors, register values) are shown,
// answered and consumed here before anything decodes them as data.
#include "instruments/CAppareil.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/GeotronicsReplies.h"
#include "instruments/LinkHooks.h"
#include "instruments/StatusMessages.h"
#include "instruments/XLinkView.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

const char* Text(std::uint32_t id) {
    return GetString(id).c_str();
}

std::string Trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

std::vector<std::string> SplitTrimmed(std::string_view s, char sep) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const auto comma = s.find(sep, start);
        items.push_back(
            Trim(s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return items;
}

// The Topcon error codes, English as the instruments' reference gives them.
const char* TopconErrorText(int code) {
    switch (code) {
    case 114:
    case 115:
        return "Instrument incliné";
    case 180:
    case 181:
        return "MESUREZ À NOUVEAU : délai dépassé au réglage de la lumière pour la mesure d'angle";
    case 200:
        return "MESUREZ À NOUVEAU : erreur du distancemètre";
    case 210:
        return "Hors de portée : erreur du distancemètre";
    case 251:
        return "Rallumez l'instrument : erreur de l'autotest";
    case 297:
        return "L'instrument est occupé";
    case 369:
        return "Calez l'instrument à nouveau";
    case 540:
        return "Moteur arrêté : erreur de l'entraînement des moteurs";
    case 572:
        return "Délai dépassé : le pointage n'a pas abouti à temps";
    case 575:
        return "Cible non accrochée : cible perdue";
    case 577:
        return "Hors de portée : limite de l'angle vertical";
    case 579:
        return "Délai dépassé : la recherche de la cible a échoué";
    case 840:
        return "L'instrument est commandé par un autre terminal";
    default:
        return nullptr;
    }
}

} // namespace

void CAppareil::ReadRegister32(const std::string& line) {
    CRecepThreadInfo& link = *m_pRecepInfo;
    const auto at = line.find("32=");
    link.StatusText = at == std::string::npos ? std::string() : Trim(line.substr(at + 3));
    if (at == std::string::npos) return;
    // Bit 0 the lock on the prism, bit 2 a measure possible, bit 3 the
    // instrument busy.
    const long state = std::strtol(line.c_str() + at + 3, nullptr, 10);
    link.TargetLocked = static_cast<std::uint32_t>(state & 1);
    link.MeasureReady = static_cast<std::uint32_t>(state & 4);
    link.InstrumentReady = (state & 8) ? 0 : 1;
}

void CAppareil::SendUnasked(const char* templ) {
    // Written at once: the filter runs on the link thread, the one that
    // would collect an answer, and the answer is not used.
    SendSequence(templ, nullptr, false, 0, nullptr);
}

void CAppareil::GeotronicsStatus(int code) {
    ApplyGeotronicsCode(
        *m_pRecepInfo, code, [this](const char* templ) { SendUnasked(templ); },
        [this] { ToggleMesureContinue(); });
}

void CAppareil::GeotronicsRadio(const std::string& line) {
    ApplyGeotronicsRadio(*m_pRecepInfo, line, [this](const char* templ) { SendUnasked(templ); });
}

bool CAppareil::ReadStatusLine(const std::string& line, std::uint32_t& codeOut) {
    CRecepThreadInfo& link = *m_pRecepInfo;
    if (link.StatusLinesOn && line.compare(0, 4, "*ST1") == 0) {
        SendUnasked("*ST00xDH0xAH");
        const auto items = SplitTrimmed(line.size() > 5 ? std::string_view(line).substr(5) : "", ',');
        if (items.size() >= 4) {
            std::string text;
            const std::int32_t code = DecodeInstrumentError(items[0], &text);
            codeOut = static_cast<std::uint32_t>(code);
            link.ReplyErrorText = text;
            if (code == 0) {
                const std::uint32_t ready = items[0] == "5" ? 1 : 0;
                link.MeasureReady = ready;
                link.TargetLocked = ready;
                codeOut = static_cast<std::uint32_t>(DecodeInstrumentError(items[1], nullptr));
            }
        }
    }
    if (line.compare(0, 4, "!ERR") == 0) link.ReplyErrorText = GetString(33485);
    return false;
}

bool CAppareil::FilterReply(std::string& line) {
    CRecepThreadInfo& link = *m_pRecepInfo;
    switch (link.FormatFichier) {
    case 0: {
        XGeotronicsWalk walk;
        walk.battery = [&link](int level) { ApplyGeotronicsBattery(link, level); };
        walk.register32 = [this](const std::string& piece) { ReadRegister32(piece); };
        walk.radio = [this](const std::string& piece) { GeotronicsRadio(piece); };
        walk.status = [this](int code) {
            GeotronicsStatus(code);
            return false;
        };
        if (WalkGeotronicsReply(line, walk)) return true;
        link.ReplyErrorText.clear();
        link.ReplyErrorCode = 0;
        return false;
    }
    case 1: {
        std::uint32_t code = link.ReplyErrorCode;
        ReadStatusLine(line, code);
        link.ReplyErrorCode = code;
        return true;
    }
    case 2: {
        std::string text = line;
        if (text.empty()) return true;
        XLinkView* view = link.pCadView;
        if (text[0] == '@') {
            const auto lf = text.find('\n');
            if (lf == std::string::npos) return true;
            text.resize(lf);
            if (text.compare(0, 5, "@W127") == 0) {
                link.ReplyErrorText.clear();
                link.ReplyErrorCode = 0;
                return false;
            }
            std::uint32_t code = 0;
            std::string error;
            if (view) view->DecodeLeicaEvent(text, error, code);
            link.ReplyErrorText = error;
            link.ReplyErrorCode = code;
            if (!error.empty()) SlatevMsgText("%s", error.c_str());
            return true;
        }
        if (text.compare(0, 4, "%R1P") == 0 && text.size() > 5 && text[5] != '0') {
            const auto c1 = text.find(',');
            const auto c2 = c1 == std::string::npos ? c1 : text.find(',', c1 + 1);
            if (c2 != std::string::npos) {
                SlatevMsg(Text(33973), text.substr(c1 + 1, c2 - c1 - 1).c_str());
                link.ErrorPending = 1;
            }
            return true;
        }
        std::uint32_t code = 0;
        std::string error;
        if (view) view->DecodeLeicaEvent(std::string(), error, code);
        return true;
    }
    case 3: {
        if (link.FluxProtocol == 9 || link.FluxProtocol == 16) {
            for (std::size_t i = 1; i + 1 < line.size(); ++i) {
                if (line[i] != 'E' || line[i + 1] < '0' || line[i + 1] > '9') continue;
                const int code = std::atoi(line.substr(i + 1, 3).c_str());
                if (const char* text = TopconErrorText(code)) {
                    SlatevMsg("%s", text);
                    return false;
                }
                return true;
            }
            return true;
        }
        if (line.compare(0, 2, "QR") != 0) return true;
        if (line.size() > 2 && line[2] == '0') {
            SlatevMsg("%s", Text(53110));
            if (link.ContinuOnLock) ToggleMesureContinue();
        } else {
            SlatevMsg("%s", Text(53111));
            SendUnasked("0x6H0060x3H0xDH");
        }
        return false;
    }
    case 10: {
        if (link.FluxProtocol != 19) return true;
        if (line.size() < 3) return ParseChcData(line);
        std::string nmea, binary;
        bool open = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (!open && c == '$' && i + 1 < line.size() && line[i + 1] == 'G') open = true;
            if (!open) {
                binary += c;
                continue;
            }
            nmea += c;
            if (c == '*' && i + 4 < line.size() && line[i + 3] == '\r' && line[i + 4] == '\n') {
                nmea.append(line, i + 1, 4);
                i += 4;
                open = false;
            }
        }
        line = nmea;
        if (!binary.empty()) ParseChcData(binary);
        return !line.empty();
    }
    default:
        return true;
    }
}
