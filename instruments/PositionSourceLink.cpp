#include "instruments/PositionSourceLink.h"

#include "fieldbook/CVisee.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/StatusMessages.h"
#include "platform/system/Event.h"
#include "settings/SettingsStore.h"
#include "settings/XMessageHook.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <QTcpSocket>
#include <QTimer>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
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

std::unique_ptr<QTcpSocket> ConnectGpsd(const PositionSourceChoice& choice) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QString::fromStdString(choice.host), choice.port);
    if (!socket->waitForConnected(kConnectWaitMs)) return nullptr;
    return socket;
}

std::unique_ptr<QGeoPositionInfoSource> CreateQtSource(const std::string& plugin) {
    QGeoPositionInfoSource* source =
        plugin.empty() ? QGeoPositionInfoSource::createDefaultSource(nullptr)
                       : QGeoPositionInfoSource::createSource(QString::fromStdString(plugin), nullptr);
    return std::unique_ptr<QGeoPositionInfoSource>(source);
}

std::string GpsdSilent(const PositionSourceChoice& choice) {
    return "gpsd ne répond pas sur " + choice.host + ":" + std::to_string(choice.port);
}

// gpsd's stream read by Qt's NMEA reading; the fields it leaves out of a GGA
// sentence are kept beside the position it gives.
class GpsdNmeaSource : public QNmeaPositionInfoSource {
public:
    GpsdNmeaSource() : QNmeaPositionInfoSource(QNmeaPositionInfoSource::RealTimeMode) {}
    GgaExtras lastGga;
    bool hasGga = false;
    GsaDilutions lastGsa;
    bool hasGsa = false;

protected:
    bool parsePosInfoFromNmeaData(const char* data, int size, QGeoPositionInfo* posInfo,
                                  bool* hasFix) override {
        // gpsd's own JSON reports come in the same stream.
        if (size <= 0 || data[0] != '$') return false;
        GgaExtras extras;
        if (ReadGgaExtras(data, static_cast<std::size_t>(size), extras)) {
            lastGga = extras;
            hasGga = true;
        }
        if (GsaDilutions dilutions; ReadGsaDilutions(data, static_cast<std::size_t>(size), dilutions)) {
            lastGsa = dilutions;
            hasGsa = true;
        }
        if (!QNmeaPositionInfoSource::parsePosInfoFromNmeaData(data, size, posInfo, hasFix)) return false;
        // Qt passes on no position without a date, which a receiver that
        // sends GGA alone never gives: the last date seen, else today's.
        const QDateTime stamp = posInfo->timestamp();
        if (stamp.date().isValid())
            m_lastDate = stamp.date();
        else if (stamp.time().isValid())
            posInfo->setTimestamp(
                QDateTime(m_lastDate.isValid() ? m_lastDate : QDateTime::currentDateTimeUtc().date(),
                          stamp.time(), Qt::UTC));
        return true;
    }

private:
    QDate m_lastDate;
};

void FilePosition(CRecepThreadInfo& link, const QGeoPositionInfo& info, const GgaExtras* gga,
                  const GsaDilutions* gsa) {
    const QGeoCoordinate c = info.coordinate();
    if (!c.isValid()) return;
    CVisee v;
    constexpr double kToRadians = std::numbers::pi / 180;
    v.m_dLatitude = c.latitude() * kToRadians;
    v.m_dLongitude = c.longitude() * kToRadians;
    v.m_nLatitudeTag = v.m_nLongitudeTag = 0;
    // Qt gives the altitude of the sentence, above the geoid; the link files
    // ellipsoidal heights as every receiver link does.
    double height = c.type() == QGeoCoordinate::Coordinate3D ? c.altitude() : 0.0;
    if (gga && gga->hasSeparation) height += gga->separation;
    v.m_dZpt = v.m_dHauteur = height;
    if (gga) {
        v.m_nNbSat = gga->satellites;
        v.m_dGpsMode = gga->quality;
        v.m_dHdop = gga->hdop;
    } else if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)) {
        v.m_dGpsMode = 1;
    }
    // The dilutions of the receiver's last GSA, as a receiver link gives
    // them; a GGA's own horizontal one first.
    if (gsa) {
        v.m_dPdop = gsa->pdop;
        v.m_dVdop = gsa->vdop;
        if (v.m_dHdop <= 0) v.m_dHdop = gsa->hdop;
    }
    if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
        v.m_strAttrib[4] =
            "Précision " + std::to_string(info.attribute(QGeoPositionInfo::HorizontalAccuracy));
    link.SetVisee(v);
    link.Post(CRecepThreadInfo::kMsgInformation, 28, 1);
}

std::string ErrorText(QGeoPositionInfoSource::Error error) {
    switch (error) {
    case QGeoPositionInfoSource::AccessError:
        return "l'accès à la position de la tablette est refusé";
    case QGeoPositionInfoSource::ClosedError:
        return "la source de position a été fermée";
    default:
        return "la source de position ne répond pas";
    }
}

void Tell(const std::string& why) {
    LinkMessage(kMbOk | kMbIconInformation, "Capteur de position de la tablette: " + why);
}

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
    bool fallBack = false;
    PositionSourceChoice choice = ReadChoice(fallBack);
    if (choice.gpsd) {
        if (ConnectGpsd(choice)) return choice;
        if (!fallBack) {
            why = GpsdSilent(choice);
            return std::nullopt;
        }
        why = GpsdSilent(choice);
        choice = PositionSourceChoice{};
    }
    if (CreateQtSource(choice.plugin)) return choice;
    const QStringList names = QGeoPositionInfoSource::availableSources();
    if (!choice.plugin.empty())
        why = "la source \"" + choice.plugin + "\" n'existe pas sur ce système";
    else if (why.empty() || names.isEmpty())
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
    QEventLoop loop;
    std::unique_ptr<QTcpSocket> socket;
    std::unique_ptr<QGeoPositionInfoSource> source;
    GpsdNmeaSource* nmea = nullptr;
    if (choice->gpsd) {
        socket = ConnectGpsd(*choice);
        if (!socket) {
            Tell(GpsdSilent(*choice));
            return;
        }
        // gpsd sends the receiver's sentences only to a client that asks.
        socket->write("?WATCH={\"enable\":true,\"nmea\":true}\n");
        auto reader = std::make_unique<GpsdNmeaSource>();
        nmea = reader.get();
        reader->setDevice(socket.get());
        source = std::move(reader);
        QObject::connect(socket.get(), &QTcpSocket::disconnected, &loop, [&] {
            Tell("gpsd a fermé la connexion");
            loop.quit();
        });
    } else {
        source = CreateQtSource(choice->plugin);
        if (!source) {
            Tell("la source de position ne s'est pas ouverte");
            return;
        }
    }
    source->setUpdateInterval(0);
    QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, &loop,
                     [&](const QGeoPositionInfo& info) {
                         FilePosition(link, info, nmea && nmea->hasGga ? &nmea->lastGga : nullptr,
                                      nmea && nmea->hasGsa ? &nmea->lastGsa : nullptr);
                     });
    QObject::connect(source.get(), qOverload<QGeoPositionInfoSource::Error>(&QGeoPositionInfoSource::error),
                     &loop, [&](QGeoPositionInfoSource::Error error) {
                         if (error == QGeoPositionInfoSource::NoError) return;
                         Tell(ErrorText(error));
                         loop.quit();
                     });
    QTimer stopWatch;
    QObject::connect(&stopWatch, &QTimer::timeout, &loop, [&] {
        if (!link.hStopEvent || link.hStopEvent->IsSet()) loop.quit();
    });
    stopWatch.start(50);
    source->startUpdates();
    loop.exec();
    source->stopUpdates();
    if (socket) socket->disconnect();
}

} // namespace links
