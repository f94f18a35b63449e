#include "instruments/PositionSourceLink.h"

#include "fieldbook/CVisee.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/StatusMessages.h"
#include "instruments/XQtLinks.h"
#include "platform/system/Event.h"
#include "settings/SettingsStore.h"
#include "settings/XMessageHook.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

namespace links {

namespace {

constexpr std::uint16_t kGpsdPort = 2947;
constexpr int kConnectWaitMs = 2000;

std::vector<std::string_view> SplitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

bool ToDouble(std::string_view text, double& out) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

bool ToInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// "gpsd", "gpsd:<host>:<port>" or a source name.
PositionSourceChoice ReadChoice(bool& fallBack) {
    std::string text;
    ReadKeyString(kPositionSourceKey, text, 256, "");
    PositionSourceChoice choice;
    fallBack = text.empty();
    if (text.empty() || text == "gpsd" || text.starts_with("gpsd:")) {
        choice.gpsd = true;
        choice.host = "127.0.0.1";
        choice.port = kGpsdPort;
        if (text.size() > 5) {
            const std::string rest = text.substr(5);
            const std::size_t colon = rest.rfind(':');
            int port = 0;
            if (colon == std::string::npos) {
                choice.host = rest;
            } else {
                if (colon > 0) choice.host = rest.substr(0, colon);
                if (ToInt(std::string_view(rest).substr(colon + 1), port) && port > 0 && port < 65536)
                    choice.port = static_cast<std::uint16_t>(port);
            }
        }
    } else {
        choice.plugin = text;
    }
    return choice;
}

std::string GpsdSilent(const PositionSourceChoice& choice) {
    return "gpsd ne répond pas sur " + choice.host + ":" + std::to_string(choice.port);
}

void Tell(const std::string& why) {
    LinkMessage(kMbOk | kMbIconInformation, "Capteur de position de la tablette: " + why);
}

// Each position becomes the link's last observation, with the fields of the
// receiver's last GGA and GSA sentences that the source's reading leaves out.
class SourceEvents : public XLinkEvents {
public:
    explicit SourceEvents(CRecepThreadInfo& link) : m_link(link) {}
    bool Stopped() override { return !m_link.hStopEvent || m_link.hStopEvent->IsSet(); }
    void Tell(const std::string& why) override { links::Tell(why); }
    void Value(const std::uint8_t*, std::size_t) override {}
    void Sentence(const char* data, std::size_t size) override {
        if (GgaExtras extras; ReadGgaExtras(data, size, extras)) m_gga = extras;
        if (GsaDilutions dilutions; ReadGsaDilutions(data, size, dilutions)) m_gsa = dilutions;
    }
    void Position(const SourcePosition& p) override {
        if (!p.valid) return;
        CVisee v;
        constexpr double kToRadians = std::numbers::pi / 180;
        v.m_dLatitude = p.latitude * kToRadians;
        v.m_dLongitude = p.longitude * kToRadians;
        v.m_nLatitudeTag = v.m_nLongitudeTag = 0;
        // The source gives the altitude of the sentence, above the geoid; the
        // link files ellipsoidal heights as every receiver link does.
        double height = p.hasAltitude ? p.altitude : 0.0;
        if (m_gga && m_gga->hasSeparation) height += m_gga->separation;
        v.m_dZpt = v.m_dHauteur = height;
        if (m_gga) {
            v.m_nNbSat = m_gga->satellites;
            v.m_dGpsMode = m_gga->quality;
            v.m_dHdop = m_gga->hdop;
        } else if (p.hasAccuracy) {
            v.m_dGpsMode = 1;
        }
        // The dilutions of the receiver's last GSA, as a receiver link gives
        // them; a GGA's own horizontal one first.
        if (m_gsa) {
            v.m_dPdop = m_gsa->pdop;
            v.m_dVdop = m_gsa->vdop;
            if (v.m_dHdop <= 0) v.m_dHdop = m_gsa->hdop;
        }
        if (p.hasAccuracy) v.m_strAttrib[4] = "Précision " + std::to_string(p.accuracy);
        m_link.SetVisee(v);
        m_link.Post(CRecepThreadInfo::kMsgInformation, 28, 1);
    }

private:
    CRecepThreadInfo& m_link;
    std::optional<GgaExtras> m_gga;
    std::optional<GsaDilutions> m_gsa;
};

} // namespace

bool ReadGgaExtras(const char* data, std::size_t size, GgaExtras& out) {
    std::string_view text(data, size);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    if (const std::size_t star = text.rfind('*'); star != std::string_view::npos) text = text.substr(0, star);
    if (text.size() < 6 || text[0] != '$' || text.substr(3, 3) != "GGA") return false;
    const std::vector<std::string_view> f = SplitFields(text);
    if (f.size() < 12) return false;
    GgaExtras extras;
    if (!ToInt(f[6], extras.quality)) return false;
    ToInt(f[7], extras.satellites);
    ToDouble(f[8], extras.hdop);
    extras.hasSeparation = ToDouble(f[11], extras.separation);
    out = extras;
    return true;
}

bool ReadGsaDilutions(const char* data, std::size_t size, GsaDilutions& out) {
    std::string_view text(data, size);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    if (const std::size_t star = text.rfind('*'); star != std::string_view::npos) text = text.substr(0, star);
    if (text.size() < 6 || text[0] != '$' || text.substr(3, 3) != "GSA") return false;
    const std::vector<std::string_view> f = SplitFields(text);
    if (f.size() < 18) return false;
    GsaDilutions dilutions;
    if (!ToDouble(f[15], dilutions.pdop) || !ToDouble(f[16], dilutions.hdop) ||
        !ToDouble(f[17], dilutions.vdop))
        return false;
    out = dilutions;
    return true;
}

std::optional<PositionSourceChoice> FindPositionSource(std::string& why) {
    XQtLinks* qt = QtLinks(why);
    if (!qt) return std::nullopt;
    bool fallBack = false;
    PositionSourceChoice choice = ReadChoice(fallBack);
    if (choice.gpsd) {
        if (qt->GpsdAnswers(choice.host, choice.port, kConnectWaitMs)) return choice;
        why = GpsdSilent(choice);
        if (!fallBack) return std::nullopt;
        choice = PositionSourceChoice{};
    }
    if (qt->SourceOpens(choice.plugin)) return choice;
    const bool installed = qt->AnySourceInstalled();
    if (!choice.plugin.empty())
        why = "la source \"" + choice.plugin + "\" n'existe pas sur ce système";
    else if (why.empty() || !installed)
        why = why.empty() ? "aucune source de position n'est installée"
                          : why + ", et aucune autre source n'est installée";
    else
        why += ", et aucune autre source ne donne de position";
    return std::nullopt;
}

void RunPositionSourceLoop(CRecepThreadInfo& link) {
    std::string why;
    const std::optional<PositionSourceChoice> choice = FindPositionSource(why);
    if (!choice) {
        Tell(why);
        return;
    }
    SourceEvents events(link);
    QtLinks(why)->RunPositions(choice->gpsd, choice->host, choice->port, kConnectWaitMs, choice->plugin,
                               events);
}

} // namespace links
