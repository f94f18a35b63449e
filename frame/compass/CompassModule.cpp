// Qt Sensors' part of the tablet's compass, loaded when the frame first looks
// for one (XTabletCompass.h).
#include "frame/XTabletCompass.h"
#include "platform/system/LoadedModules.h"

#include <QCompass>
#include <QEventLoop>
#include <QTimer>

namespace {

bool HasReading(QCompass& sensor) {
    const QCompassReading* reading = sensor.reading();
    // A timestamp of zero marks a sensor that has not delivered yet.
    return reading && reading->timestamp() != 0;
}

// Waits a little for a started sensor's first reading.
bool AwaitReading(QCompass& sensor, int waitMs) {
    // A reading may come as early as start(), before the signal below is connected; without this
    // test the loop could wait its full time for nothing.
    if (HasReading(sensor)) return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&sensor, &QSensor::readingChanged, &loop, &QEventLoop::quit);
    timer.start(waitMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Either the timer or a reading ends the loop, so the sensor is asked again.
    return HasReading(sensor);
}

class Compass : public XTabletCompass {
public:
    // readings is kept by reference and must outlive this object.
    Compass(std::unique_ptr<QCompass> sensor, XCompassReadings& readings) : m_sensor(std::move(sensor)) {
        // Direct: the sink hops to its own thread when the backend reads on another.
        QObject::connect(
            m_sensor.get(), &QSensor::readingChanged, m_sensor.get(),
            [this, &readings] {
                if (const QCompassReading* reading = m_sensor->reading()) readings.Azimuth(reading->azimuth());
            },
            Qt::DirectConnection);
    }
    ~Compass() override {
        // Disconnected first, so that stopping the sensor sends nothing more to readings.
        QObject::disconnect(m_sensor.get(), nullptr, nullptr, nullptr);
        m_sensor->stop();
    }
    double Azimuth() const override {
        const QCompassReading* reading = m_sensor->reading();
        return reading ? reading->azimuth() : 0;
    }

private:
    std::unique_ptr<QCompass> m_sensor;
};

class Compasses : public XTabletCompasses {
public:
    std::unique_ptr<XTabletCompass> OpenFirstAnswering(XCompassReadings& readings, int waitMs) override {
        for (const QByteArray& identifier : QSensor::sensorsForType(QCompass::type)) {
            auto sensor = std::make_unique<QCompass>();
            // The identifier must be set before connectToBackend, which picks the backend by it.
            // The wait applies to each sensor: with waitMs 500, two silent ones take about a
            // second.
            sensor->setIdentifier(identifier);
            if (sensor->connectToBackend() && sensor->start() && AwaitReading(*sensor, waitMs))
                return std::make_unique<Compass>(std::move(sensor), readings);
        }
        return nullptr;
    }
};

} // namespace

KST_MODULE_EXPORT void* KstModule() {
    static Compasses compasses;
    // The cast comes before the void pointer, as the receiver can only cast back to the same type.
    // The object is static: callers must not delete it.
    return static_cast<XTabletCompasses*>(&compasses);
}
