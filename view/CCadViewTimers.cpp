/*
 * Runs two single-shot timers of the view, each made at its first arming and reused. InitialUpdate
 * starts the backup cycle, which saves m_fondsDePlan and arms itself again while its option stays
 * positive. The measure timer fires once per arming and hands over to m_onMeasureTimer.
 */
#include "view/CCadView.h"

#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "settings/XGeneralOptions.h"

#include <QTimer>

namespace {

std::unique_ptr<QTimer> SingleShot(std::function<void()> onTimeout) {
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, std::move(onTimeout));
    return timer;
}

} // namespace

void CCadView::InitialUpdate() {
    ReadAtFirstUpdate();
    ArmBackupTimer();
}

void CCadView::ArmBackupTimer() {
    XAppServices* app = GetAppServices();
    const std::int32_t hours = app ? app->GetOptions().m_nBackupFdpTimer : 0;
    if (hours <= 0) return;
    if (!m_backupTimer) m_backupTimer = SingleShot([this] { OnBackupTimer(); });
    // Multiplied in 64 bits and capped so that the cast to int holds: 600000 gives 2160000000,
    // which becomes 2147483647.
    m_backupTimer->start(static_cast<int>(std::min<std::int64_t>(std::int64_t{hours} * 3600, 0x7FFFFFFF)));
}

void CCadView::OnBackupTimer() {
    if (m_backupTimer) m_backupTimer->stop();
    XAppServices* app = GetAppServices();
    if (!app || app->GetOptions().m_nBackupFdpTimer < 1) return;
    if (m_pDocument) DrawingOf(m_pDocument)->m_fondsDePlan.SaveModified(true);
    ArmBackupTimer();
}

bool CCadView::IsBackupTimerArmed() const {
    return m_backupTimer && m_backupTimer->isActive();
}

int CCadView::BackupTimerPeriod() const {
    return m_backupTimer ? m_backupTimer->interval() : 0;
}

void CCadView::ArmMeasureTimer() {
    if (!m_measureTimer) m_measureTimer = SingleShot([this] { OnMeasureTimer(); });
    m_measureTimer->stop();
    XAppServices* app = GetAppServices();
    const int seconds = app ? app->GetOptions().m_wDetectionDelai : 0;
    // An option of 3 gives 3000 ms; zero, or no application services, gives 100 ms.
    m_measureTimer->start(seconds > 0 ? seconds * 1000 : 100);
    m_nTimerMesure = kTimerMesure;
}

void CCadView::OnMeasureTimer() {
    if (m_measureTimer) m_measureTimer->stop();
    // Cleared before the callback, so that a callback that arms the timer again keeps the value
    // ArmMeasureTimer sets.
    m_nTimerMesure = 0;
    if (m_onMeasureTimer) m_onMeasureTimer();
}

int CCadView::MeasureTimerPeriod() const {
    return m_measureTimer && m_measureTimer->isActive() ? m_measureTimer->interval() : 0;
}
