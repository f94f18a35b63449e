#include "instruments/DistoBleLink.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/StatusMessages.h"
#include "platform/system/Event.h"
#include "platform/text/Text.h"
#include "settings/SettingsStore.h"
#include "settings/XMessageHook.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>
#include <QEventLoop>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QTimer>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

namespace links {

namespace {

// Beyond any meter's reach: a value that large is a damaged one.
constexpr double kLongestDistance = 10000.0;

void Tell(const std::string& why) {
    LinkMessage(kMbOk | kMbIconInformation, "Distancemètre Bluetooth: " + why);
}

QBluetoothUuid UuidSetting(const char* key) {
    std::string text;
    ReadKeyString(key, text, 64, "");
    if (text.empty()) return QBluetoothUuid();
    if (text.front() != '{') text = "{" + text + "}";
    return QBluetoothUuid(QString::fromStdString(text));
}

// Bluetooth's own services (access, attributes, device information,
// battery...) are 16-bit ones of the 0x18xx block.
bool IsStandardService(const QBluetoothUuid& uuid) {
    bool ok = false;
    const quint16 value = uuid.toUInt16(&ok);
    return ok && (value & 0xFF00) == 0x1800;
}

} // namespace

bool IsBlePort(std::string_view portName) {
    return portName.starts_with(kBlePortPrefix);
}

bool FindBleAdapter(std::string& why) {
    if (!QBluetoothLocalDevice::allDevices().isEmpty()) return true;
    why = "aucun adaptateur Bluetooth n'est présent sur cette machine";
    return false;
}

std::optional<std::string> DistoBleReadingLine(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size < 4) return std::nullopt;
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i)
        word = word << 8 | bytes[i];
    const double metres = std::bit_cast<float>(word);
    // Below a tenth of a millimetre the sentence would read 0.0000: no meter
    // measures that, and the line reader rightly takes it for no reading.
    if (!std::isfinite(metres) || metres < 0.0001 || metres > kLongestDistance) return std::nullopt;
    // The serial meters' sentence, the distance both as horizontal and as
    // slope distance: a meter that gives no inclination gives no reduction.
    const std::string d = platform::text::Format("%.4f", metres);
    return "$PLTIT,HV," + d + ",M,0.0,D,0.0,D," + d + ",M\r\n";
}

void RunDistoBleLoop(CRecepThreadInfo& link) {
    std::string why;
    if (!FindBleAdapter(why)) {
        Tell(why);
        return;
    }
    const std::string address = link.Port.PortName.substr(kBlePortPrefix.size());
    const QBluetoothAddress remote(QString::fromStdString(address));
    if (remote.isNull()) {
        Tell("l'adresse \"" + address + "\" n'est pas une adresse Bluetooth");
        return;
    }
    const QBluetoothUuid wantedService = UuidSetting(kDistoBleServiceKey);
    const QBluetoothUuid wantedCharacteristic = UuidSetting(kDistoBleCharacteristicKey);

    QEventLoop loop;
    QBluetoothDeviceInfo device(remote, QString(), 0);
    device.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    std::unique_ptr<QLowEnergyController> controller(QLowEnergyController::createCentral(device));
    std::unique_ptr<QLowEnergyService> service;
    std::vector<QBluetoothUuid> services;
    auto fail = [&](const std::string& text) {
        Tell(text);
        loop.quit();
    };
    auto subscribe = [&] {
        const QList<QLowEnergyCharacteristic> all = service->characteristics();
        for (const QLowEnergyCharacteristic& c : all) {
            const bool notifies =
                c.properties() & (QLowEnergyCharacteristic::Notify | QLowEnergyCharacteristic::Indicate);
            if (!notifies || (!wantedCharacteristic.isNull() && c.uuid() != wantedCharacteristic)) continue;
            const QLowEnergyDescriptor config =
                c.descriptor(QBluetoothUuid::ClientCharacteristicConfiguration);
            if (!config.isValid()) continue;
            const bool indicate = !(c.properties() & QLowEnergyCharacteristic::Notify);
            service->writeDescriptor(config, QByteArray::fromHex(indicate ? "0200" : "0100"));
            return;
        }
        fail("le distancemètre n'offre pas de mesure à suivre");
    };
    QObject::connect(controller.get(), &QLowEnergyController::connected, &loop,
                     [&] { controller->discoverServices(); });
    QObject::connect(controller.get(), &QLowEnergyController::serviceDiscovered, &loop,
                     [&](const QBluetoothUuid& uuid) { services.push_back(uuid); });
    QObject::connect(controller.get(), &QLowEnergyController::discoveryFinished, &loop, [&] {
        QBluetoothUuid chosen;
        for (const QBluetoothUuid& uuid : services)
            if (wantedService.isNull() ? !IsStandardService(uuid) : uuid == wantedService) {
                chosen = uuid;
                break;
            }
        if (chosen.isNull()) return fail("le service de mesure du distancemètre est introuvable");
        service.reset(controller->createServiceObject(chosen));
        if (!service) return fail("le service de mesure du distancemètre est introuvable");
        QObject::connect(service.get(), &QLowEnergyService::stateChanged, &loop,
                         [&](QLowEnergyService::ServiceState state) {
                             if (state == QLowEnergyService::ServiceDiscovered) subscribe();
                         });
        QObject::connect(service.get(), &QLowEnergyService::characteristicChanged, &loop,
                         [&](const QLowEnergyCharacteristic&, const QByteArray& value) {
                             const auto line =
                                 DistoBleReadingLine(reinterpret_cast<const std::uint8_t*>(value.constData()),
                                                     static_cast<std::size_t>(value.size()));
                             if (!line) return;
                             link.SetRecepText(*line);
                             link.Post(CRecepThreadInfo::kMsgReceived, line->size());
                         });
        service->discoverDetails();
    });
    QObject::connect(controller.get(), &QLowEnergyController::disconnected, &loop,
                     [&] { fail("la liaison avec le distancemètre est perdue"); });
    QObject::connect(controller.get(), qOverload<QLowEnergyController::Error>(&QLowEnergyController::error),
                     &loop, [&](QLowEnergyController::Error) {
                         fail("connexion impossible au distancemètre " + address + " (" +
                              controller->errorString().toStdString() + ")");
                     });
    QTimer stopWatch;
    QObject::connect(&stopWatch, &QTimer::timeout, &loop, [&] {
        if (!link.hStopEvent || link.hStopEvent->IsSet()) loop.quit();
    });
    stopWatch.start(50);
    controller->connectToDevice();
    loop.exec();
    service.reset();
    controller->disconnect();
    controller->disconnectFromDevice();
}

} // namespace links
