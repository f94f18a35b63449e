// The receiver state that a link thread read from a GNSS receiver's
// messages, stored in the site.
#include "document/CKestDoc.h"
#include "document/XAppServices.h"
#include "instruments/XLinkHost.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <cmath>
#include <mutex>

void CKestDoc::StoreReceiverState(const XReceiverState& state) {
    {
        std::lock_guard lock(m_gnssLock);
        if (state.hasDops) {
            m_fPDOP = state.pdop;
            m_fHDOP = state.hdop;
            m_fVDOP = state.vdop;
            m_fTDOP = state.tdop;
        }
        if (state.hasBubble) {
            CBubble& bubble = m_Bubble;
            bubble.m_bCalibree = state.bubbleValid;
            bubble.m_bCompensation = 0;
            bubble.m_dTangage = state.firstTilt;
            bubble.m_dRoulis = state.secondTilt;
            // The pole's tilt is held in radians.
            bubble.m_dAvCanne = state.thirdValue * M_PI / 180.0;
            bubble.m_nTick = state.tick;
        }
    }
    if (!state.hasBubble) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        std::lock_guard lock(m_gnssLock);
        m_Bubble.Update();
        return;
    }
    // The window is the interface thread's; the site may be closed by the
    // time the repaint runs, so it is looked up again there.
    CKestDoc* self = this;
    QMetaObject::invokeMethod(
        app,
        [self] {
            XAppServices* services = GetAppServices();
            if (!services || services->GetCurrentDocument() != self) return;
            std::lock_guard lock(self->m_gnssLock);
            self->m_Bubble.Update();
        },
        Qt::QueuedConnection);
}
