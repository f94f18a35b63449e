// Qt Positioning's, Qt Network's and Qt Bluetooth's part of the tablet's
// position source and of the Bluetooth low-energy meters, loaded when a link
// of theirs first starts (XQtLinks.h).
#include "instruments/XQtLinks.h"
#include "platform/system/LoadedModules.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>
#include <QEventLoop>
#include <QGeoPositionInfoSource>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QNmeaPositionInfoSource>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <vector>

namespace links {
namespace {

// The loop ends within this of the link's stop event.
constexpr int kStopWatchMs = 50;

// The lambda holds the loop and the events by reference, so both must outlive the timer. Ticks are
// delivered only while the loop runs, so a stop set before exec is still seen at the first tick.
void WatchStop(QTimer& watch, QEventLoop& loop, XLinkEvents& events) {
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (events.Stopped()) loop.quit();
    });
    watch.start(kStopWatchMs);
}

// Empty text gives the null UUID, which RunMeter takes as no preference. Text that already starts
// with a brace is passed on unchanged.
QBluetoothUuid Uuid(std::string text) {
    if (text.empty()) return QBluetoothUuid();
    if (text.front() != '{') text = "{" + text + "}";
    return QBluetoothUuid(QString::fromStdString(text));
}

// Bluetooth's own services (access, attributes, device information,
// battery...) are 16-bit ones of the 0x18xx block.
bool IsStandardService(const QBluetoothUuid& uuid) {
    // ok stays false for a UUID that has no 16-bit form, such as a maker's own 128-bit one, which
    // therefore counts as non-standard. For example 0x180F masks to 0x1800 and is standard, while
    // 0xFE59 masks to 0xFE00 and is not.
    bool ok = false;
    const quint16 value = uuid.toUInt16(&ok);
    return ok && (value & 0xFF00) == 0x1800;
}

// Runs one meter session on the calling thread and returns when it is over. Each step is started
// by the signal of the one before: connected, services discovered, service details read,
// subscription written, then values until the loop quits. The handlers capture locals by
// reference, which holds because they run inside loop.exec().
void RunMeter(const BleMeter& meter, XLinkEvents& events) {
    const QBluetoothAddress remote(QString::fromStdString(meter.address));
    if (remote.isNull()) {
        events.Tell("l'adresse \"" + meter.address + "\" n'est pas une adresse Bluetooth");
        return;
    }
    const QBluetoothUuid wantedService = Uuid(meter.service);
    const QBluetoothUuid wantedCharacteristic = Uuid(meter.characteristic);

    QEventLoop loop;
    QBluetoothDeviceInfo device(remote, QString(), 0);
    device.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    std::unique_ptr<QLowEnergyController> controller(QLowEnergyController::createCentral(device));
    // Declared after the controller so that it is destroyed first on every way out.
    std::unique_ptr<QLowEnergyService> service;
    std::vector<QBluetoothUuid> services;
    // Quitting only marks the loop to end: the current handler still runs to its end before exec
    // returns.
    auto fail = [&](const std::string& text) {
        events.Tell(text);
        loop.quit();
    };
    // Takes the first characteristic that can push values, matches the wanted UUID if one is set,
    // and has a client configuration descriptor to write to. A candidate without that descriptor
    // is passed over and the search goes on.
    auto subscribe = [&] {
        const QList<QLowEnergyCharacteristic> all = service->characteristics();
        for (const QLowEnergyCharacteristic& c : all) {
            const bool notifies =
                c.properties() & (QLowEnergyCharacteristic::Notify | QLowEnergyCharacteristic::Indicate);
            if (!notifies || (!wantedCharacteristic.isNull() && c.uuid() != wantedCharacteristic)) continue;
            const QLowEnergyDescriptor config =
                c.descriptor(QBluetoothUuid::ClientCharacteristicConfiguration);
            if (!config.isValid()) continue;
            // Notification wins when both are offered. The descriptor is a 16-bit little-endian
            // value, so the bytes 01 00 mean 1 (notify) and 02 00 mean 2 (indicate).
            const bool indicate = !(c.properties() & QLowEnergyCharacteristic::Notify);
            service->writeDescriptor(config, QByteArray::fromHex(indicate ? "0200" : "0100"));
            return;
        }
        fail("le distancemètre n'offre pas de mesure à suivre");
    };
    QObject::connect(controller.get(), &QLowEnergyController::connected, &loop,
                     [&] { controller->discoverServices(); });
    // Services are only collected here; the choice waits for discoveryFinished, when the list is
    // complete.
    QObject::connect(controller.get(), &QLowEnergyController::serviceDiscovered, &loop,
                     [&](const QBluetoothUuid& uuid) { services.push_back(uuid); });
    QObject::connect(controller.get(), &QLowEnergyController::discoveryFinished, &loop, [&] {
        QBluetoothUuid chosen;
        // With no wanted service, the first one outside the standard block is taken; otherwise
        // only an exact match will do.
        for (const QBluetoothUuid& uuid : services)
            if (wantedService.isNull() ? !IsStandardService(uuid) : uuid == wantedService) {
                chosen = uuid;
                break;
            }
        if (chosen.isNull()) return fail("le service de mesure du distancemètre est introuvable");
        service.reset(controller->createServiceObject(chosen));
        if (!service) return fail("le service de mesure du distancemètre est introuvable");
        // Both handlers are connected before discoverDetails, so no state change is missed. The
        // characteristics are known only once the state is ServiceDiscovered, which is why
        // subscribe waits for it.
        QObject::connect(service.get(), &QLowEnergyService::stateChanged, &loop,
                         [&](QLowEnergyService::ServiceState state) {
                             if (state == QLowEnergyService::ServiceDiscovered) subscribe();
                         });
        QObject::connect(service.get(), &QLowEnergyService::characteristicChanged, &loop,
                         [&](const QLowEnergyCharacteristic&, const QByteArray& value) {
                             // The pointer refers to the signal's own byte array and is good only
                             // during the call; a receiver that keeps the value must copy it.
                             events.Value(reinterpret_cast<const std::uint8_t*>(value.constData()),
                                          static_cast<std::size_t>(value.size()));
                         });
        service->discoverDetails();
    });
    QObject::connect(controller.get(), &QLowEnergyController::disconnected, &loop,
                     [&] { fail("la liaison avec le distancemètre est perdue"); });
    // The signal shares its name with a getter, so qOverload has to pick the one that takes an
    // error.
    QObject::connect(controller.get(), qOverload<QLowEnergyController::Error>(&QLowEnergyController::error),
                     &loop, [&](QLowEnergyController::Error) {
                         fail("connexion impossible au distancemètre " + meter.address + " (" +
                              controller->errorString().toStdString() + ")");
                     });
    QTimer stopWatch;
    WatchStop(stopWatch, loop, events);
    // Returns at once; the connection and all that follows happen inside exec.
    controller->connectToDevice();
    loop.exec();
    service.reset();
    // This is QObject's disconnect: it drops the signal handlers, not the radio link. It must come
    // before disconnectFromDevice, whose disconnected signal would otherwise report a lost link
    // after an ordinary stop.
    controller->disconnect();
    controller->disconnectFromDevice();
}

// Blocks the calling thread for up to waitMs and needs no event loop; null when the connection is
// not made in that time.
std::unique_ptr<QTcpSocket> ConnectGpsd(const std::string& host, std::uint16_t port, int waitMs) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QString::fromStdString(host), port);
    if (!socket->waitForConnected(waitMs)) return nullptr;
    return socket;
}

// Created without a parent, so the returned pointer is the sole owner; null when Qt has no such
// source.
std::unique_ptr<QGeoPositionInfoSource> CreateQtSource(const std::string& plugin) {
    QGeoPositionInfoSource* source =
        plugin.empty() ? QGeoPositionInfoSource::createDefaultSource(nullptr)
                       : QGeoPositionInfoSource::createSource(QString::fromStdString(plugin), nullptr);
    return std::unique_ptr<QGeoPositionInfoSource>(source);
}

// gpsd's stream read by Qt's NMEA reading; each sentence goes to the link
// first, for the fields Qt's reading leaves out.
class GpsdNmeaSource : public QNmeaPositionInfoSource {
public:
    // Real-time mode delivers positions as the data arrives instead of replaying them at the pace
    // of their time stamps.
    explicit GpsdNmeaSource(XLinkEvents& events)
        : QNmeaPositionInfoSource(QNmeaPositionInfoSource::RealTimeMode), m_events(events) {}

protected:
    bool parsePosInfoFromNmeaData(const char* data, int size, QGeoPositionInfo* posInfo,
                                  bool* hasFix) override {
        // gpsd's own JSON reports come in the same stream.
        if (size <= 0 || data[0] != '$') return false;
        // Handed over before parsing, so the link also gets the sentences from which Qt makes no
        // position.
        m_events.Sentence(data, static_cast<std::size_t>(size));
        if (!QNmeaPositionInfoSource::parsePosInfoFromNmeaData(data, size, posInfo, hasFix)) return false;
        // Qt passes on no position without a date, which a receiver that
        // sends GGA alone never gives: the last date seen, else today's.
        const QDateTime stamp = posInfo->timestamp();
        // A dated sentence refreshes m_lastDate and keeps its stamp. A later one with only a time,
        // say 12:00:00, gets that date in UTC. With neither date nor time the stamp is left as it
        // is.
        if (stamp.date().isValid())
            m_lastDate = stamp.date();
        else if (stamp.time().isValid())
            posInfo->setTimestamp(
                QDateTime(m_lastDate.isValid() ? m_lastDate : QDateTime::currentDateTimeUtc().date(),
                          stamp.time(), Qt::UTC));
        return true;
    }

private:
    XLinkEvents& m_events;
    // Invalid until the first dated sentence arrives.
    QDate m_lastDate;
};

SourcePosition ToPosition(const QGeoPositionInfo& info) {
    const QGeoCoordinate c = info.coordinate();
    SourcePosition p;
    p.valid = c.isValid();
    p.latitude = c.latitude();
    p.longitude = c.longitude();
    // Qt gives NaN for a missing altitude or accuracy, so the value is read only when its flag is
    // true and is otherwise 0.
    p.hasAltitude = c.type() == QGeoCoordinate::Coordinate3D;
    p.altitude = p.hasAltitude ? c.altitude() : 0.0;
    p.hasAccuracy = info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy);
    p.accuracy = p.hasAccuracy ? info.attribute(QGeoPositionInfo::HorizontalAccuracy) : 0.0;
    return p;
}

// The caller filters out NoError first, since the default branch would describe it as a source
// that does not answer.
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

// Both kinds of source end up behind the same QGeoPositionInfoSource pointer, so the signals, the
// stop watch and the loop below serve either. A failure to open is told and returns before the
// loop starts.
void RunSource(bool gpsd, const std::string& host, std::uint16_t port, int waitMs, const std::string& plugin,
               XLinkEvents& events) {
    QEventLoop loop;
    // The socket is declared before the source, so the source that reads from it is destroyed
    // first.
    std::unique_ptr<QTcpSocket> socket;
    std::unique_ptr<QGeoPositionInfoSource> source;
    if (gpsd) {
        socket = ConnectGpsd(host, port, waitMs);
        if (!socket) {
            events.Tell("gpsd ne répond pas sur " + host + ":" + std::to_string(port));
            return;
        }
        // gpsd sends the receiver's sentences only to a client that asks.
        socket->write("?WATCH={\"enable\":true,\"nmea\":true}\n");
        auto reader = std::make_unique<GpsdNmeaSource>(events);
        reader->setDevice(socket.get());
        source = std::move(reader);
        QObject::connect(socket.get(), &QTcpSocket::disconnected, &loop, [&] {
            events.Tell("gpsd a fermé la connexion");
            loop.quit();
        });
    } else {
        source = CreateQtSource(plugin);
        if (!source) {
            events.Tell("la source de position ne s'est pas ouverte");
            return;
        }
    }
    // An interval of 0 asks for positions as often as the source has them.
    source->setUpdateInterval(0);
    QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, &loop,
                     [&](const QGeoPositionInfo& info) { events.Position(ToPosition(info)); });
    QObject::connect(source.get(), qOverload<QGeoPositionInfoSource::Error>(&QGeoPositionInfoSource::error),
                     &loop, [&](QGeoPositionInfoSource::Error error) {
                         if (error == QGeoPositionInfoSource::NoError) return;
                         events.Tell(ErrorText(error));
                         loop.quit();
                     });
    QTimer stopWatch;
    WatchStop(stopWatch, loop, events);
    // Started only after the handlers are connected, so that the first position or error is not
    // lost.
    source->startUpdates();
    loop.exec();
    source->stopUpdates();
    // Again QObject's disconnect: without it, closing the socket on destruction could run the
    // handler above and tell the user that gpsd closed the connection after a normal stop.
    if (socket) socket->disconnect();
}

// Holds no state of its own: each call builds what it needs and releases it before returning.
class QtLinkCalls : public XQtLinks {
public:
    bool HasBleAdapter() override { return !QBluetoothLocalDevice::allDevices().isEmpty(); }
    void RunBle(const BleMeter& meter, XLinkEvents& events) override { RunMeter(meter, events); }
    bool GpsdAnswers(const std::string& host, std::uint16_t port, int waitMs) override {
        // Only a probe: the temporary socket is closed as soon as the comparison is done.
        return ConnectGpsd(host, port, waitMs) != nullptr;
    }
    // The source is created and dropped without being started.
    bool SourceOpens(const std::string& plugin) override { return CreateQtSource(plugin) != nullptr; }
    bool AnySourceInstalled() override { return !QGeoPositionInfoSource::availableSources().isEmpty(); }
    void RunPositions(bool gpsd, const std::string& host, std::uint16_t port, int waitMs,
                      const std::string& plugin, XLinkEvents& events) override {
        RunSource(gpsd, host, port, waitMs, plugin, events);
    }
};

} // namespace
} // namespace links

// The cast to XQtLinks* comes before the conversion to void*, so the receiver must cast back to
// exactly that type. The object is static, built on the first call and shared by later ones; the
// caller must not delete it.
KST_MODULE_EXPORT void* KstModule() {
    static links::QtLinkCalls module;
    return static_cast<links::XQtLinks*>(&module);
}
