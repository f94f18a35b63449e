// The tablet's compass: found through the sensor framework, read into the
// status bar and, while an instrument is connected, turning the views.
#include "frame/CMainFrame.h"
#include "frame/CMySensorEvents.h"

#include "document/XAppServices.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "platform/text/Text.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"
#include "ui/services/XStatusBar.h"
#include "view/CCadView.h"

#include <QCompass>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace {

constexpr const char* kCompassKey = ".\\Initialisation\\localisation\\compasTablette";
constexpr unsigned kStrNoSensorManager = 61706;
// A turn of the views waits for the heading to move this much (radians).
constexpr double kRefreshTurn = 0.17;
// How long a compass has to give its first reading.
constexpr int kFirstReadingMs = 500;

// The heading at the last turn of the views, for every frame.
double s_dLastRefreshHeading = 0;

void StoreCompassSetting(XGeneralOptions& options, bool on) {
    options.m_bCompasTablette = on ? 1 : 0;
    WriteKeyString(kCompassKey, on ? "1" : "0");
}

bool HasReading(QCompass& sensor) {
    const QCompassReading* reading = sensor.reading();
    return reading && reading->timestamp() != 0;
}

// Waits a little for a started sensor's first reading.
bool AwaitReading(QCompass& sensor) {
    if (HasReading(sensor)) return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&sensor, &QSensor::readingChanged, &loop, &QEventLoop::quit);
    timer.start(kFirstReadingMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return HasReading(sensor);
}

} // namespace

void CMySensorEvents::Attach(QCompass* sensor) {
    if (m_connection) QObject::disconnect(m_connection);
    m_pSensor = sensor;
    if (sensor)
        m_connection = QObject::connect(sensor, &QSensor::readingChanged, this, [this] { OnDataUpdated(); });
}

void CMySensorEvents::OnDataUpdated() {
    if (!m_pSensor || !m_pSensor->reading()) return;
    if (QThread::currentThread() == m_frame.thread()) {
        m_frame.OnSensorData(m_pSensor, m_pSensor->reading());
        return;
    }
    QPointer<QCompass> sensor(m_pSensor);
    CMainFrame* frame = &m_frame;
    QMetaObject::invokeMethod(
        frame,
        [frame, sensor] {
            if (sensor && sensor->reading()) frame->OnSensorData(sensor, sensor->reading());
        },
        Qt::QueuedConnection);
}

bool CMainFrame::InitSensors(SensorCategory category) {
    if (category != SensorCategory::Orientation) {
        XMessageBox(kMbOk, "%s", GetString(kStrNoSensorManager).c_str());
        return false;
    }
    if (m_pSensor) return true;
    if (!m_pSensorEvents) m_pSensorEvents = std::make_unique<CMySensorEvents>(*this);
    for (const QByteArray& identifier : QSensor::sensorsForType(QCompass::type)) {
        auto* sensor = new QCompass(this);
        sensor->setIdentifier(identifier);
        if (!sensor->connectToBackend() || !sensor->start() || !AwaitReading(*sensor)) {
            delete sensor;
            continue;
        }
        m_pSensor = sensor;
        if (m_pStatusBar) {
            m_pStatusBar->AddPane(kPaneCompass, -m_pStatusBar->GetTextWidth(QString::fromUtf8("0360°")),
                                  XStatusBar::kStyleRight);
        }
        OnSensorData(sensor, sensor->reading());
        StoreCompassSetting(Options(), true);
        m_pSensorEvents->Attach(sensor);
        break;
    }
    return true;
}

void CMainFrame::ReleaseSensors() {
    if (!m_pSensor) return;
    if (m_pSensorEvents) m_pSensorEvents->Attach(nullptr);
    m_pSensor->stop();
    delete m_pSensor;
    m_pSensor = nullptr;
    if (m_pStatusBar) m_pStatusBar->RemovePane(kPaneCompass);
}

void CMainFrame::OnSensorData(QSensor* sensor, QCompassReading* reading) {
    if (!sensor || !reading || sensor != m_pSensor) return;
    const double angle = reading->azimuth();
    m_dHeading = angle * M_PI / 180;
    CCadView::s_dCompassHeading = m_dHeading;
    if (m_pStatusBar) SetPaneText(kPaneCompass, platform::text::Format("%.0lf°", 360 - angle));
    if (std::fabs(m_dHeading - s_dLastRefreshHeading) <= kRefreshTurn) return;
    s_dLastRefreshHeading = m_dHeading;
    XDocLinks* doc = LinksOf(CurrentDocument());
    if (doc && doc->m_linkInstrument.m_bRunning.load()) doc->UpdateAllViews(nullptr, 46);
}

// The compass is 1 after start-up only when one answered.
void CMainFrame::StartSensors() {
    XGeneralOptions& options = Options();
    const bool wanted = options.m_bCompasTablette != 0;
    StoreCompassSetting(options, false);
    if (wanted) InitSensors(SensorCategory::Orientation);
}
