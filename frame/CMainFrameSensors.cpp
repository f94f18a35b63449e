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

#include <QThread>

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

} // namespace

void CMySensorEvents::Azimuth(double degrees) {
    if (QThread::currentThread() == m_frame.thread()) {
        m_frame.OnSensorData(degrees);
        return;
    }
    QMetaObject::invokeMethod(
        &m_frame, [frame = &m_frame, degrees] { frame->OnSensorData(degrees); }, Qt::QueuedConnection);
}

bool CMainFrame::InitSensors(SensorCategory category) {
    if (category != SensorCategory::Orientation) {
        XMessageBox(kMbOk, "%s", GetString(kStrNoSensorManager).c_str());
        return false;
    }
    if (m_pSensor) return true;
    if (!m_pSensorEvents) m_pSensorEvents = std::make_unique<CMySensorEvents>(*this);
    // No module, no compass: the setting stays off, as when none answers.
    std::string error;
    XTabletCompasses* compasses = TabletCompasses(error);
    if (!compasses) return true;
    m_pSensor = compasses->OpenFirstAnswering(*m_pSensorEvents, kFirstReadingMs);
    if (!m_pSensor) return true;
    if (m_pStatusBar) {
        m_pStatusBar->AddPane(kPaneCompass, -m_pStatusBar->GetTextWidth(QString::fromUtf8("0360°")),
                              XStatusBar::kStyleRight);
    }
    OnSensorData(m_pSensor->Azimuth());
    StoreCompassSetting(Options(), true);
    return true;
}

void CMainFrame::ReleaseSensors() {
    if (!m_pSensor) return;
    m_pSensor.reset();
    if (m_pStatusBar) m_pStatusBar->RemovePane(kPaneCompass);
}

void CMainFrame::OnSensorData(double angle) {
    // A reading queued from another thread may arrive after the release; a
    // backend's reading that is no number would turn the views by it.
    if (!m_pSensor || !std::isfinite(angle)) return;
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
