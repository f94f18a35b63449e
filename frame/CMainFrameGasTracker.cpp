// The gas detector's pane of the main frame: shown while a gas detector is
// the document's detection link, sending its frames on that link.
#include "document/DetectionMerge.h"
#include "document/GasTrackerPane.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "fielddata/ui/CDialogBarGasTracker.h"
#include "frame/CMainFrame.h"
#include "instruments/CRecepThreadInfo.h"

#include <QCoreApplication>
#include <QPointer>

#include <chrono>
#include <thread>

namespace {

constexpr int kReplyWaitMs = 2000;

} // namespace

void CMainFrame::InstallGasTrackerHandler() {
    QPointer<CMainFrame> self(this);
    SetGasTrackerPaneHandler([self](CKestDoc& doc, bool show) {
        if (!self) return;
        if (show)
            self->ShowGasTracker(doc);
        else
            self->HideGasTracker();
    });
    // The observation filed takes the pane's selected measure.
    SetGasReadingSource([self]() -> std::optional<XGasReading> {
        CDialogBarGasTracker* bar = self ? self->m_pGasTrackerBar : nullptr;
        if (!bar) return std::nullopt;
        const CGasTracker& tracker = bar->Tracker();
        const int selected = bar->Selected();
        if (selected < 0 || selected >= static_cast<int>(tracker.m_measures.size())) return std::nullopt;
        const CGasTrackerMeasure& m = tracker.m_measures[static_cast<std::size_t>(selected)];
        return XGasReading{m.gain, m.value, m.quality, m.saturation, tracker.m_nMode, bar->GetMeasuresText()};
    });
}

void CMainFrame::RemoveGasTrackerHandler() {
    SetGasTrackerPaneHandler({});
    SetGasReadingSource({});
}

void CMainFrame::ShowGasTracker(CKestDoc& doc) {
    if (!m_pGasTrackerBar) return;
    CGasTracker& tracker = m_pGasTrackerBar->Tracker();
    CRecepThreadInfo* link = &LinksOf(&doc)->m_linkDetecteur;
    // The frame outlives the document's link only while the link runs: the
    // pane is hidden, and its hooks cleared, when the link ends.
    tracker.send = [link](const std::string& frame) { link->SendCommand(frame); };
    tracker.sendWait = [link](const std::string& frame) {
        std::string reply;
        if (!link->SendCommand(frame, nullptr, kReplyWaitMs, nullptr, &reply)) return std::string();
        return reply;
    };
    m_pGasTrackerBar->show();
    // Docked among the other right-hand panes it would get a sliver: it
    // takes its dialog's height, as far as the frame has room.
    resizeDocks({m_pGasTrackerBar}, {m_pGasTrackerBar->DefaultSize().height()}, Qt::Vertical);
    // The link's thread takes a moment to start its driver, which every
    // waited command needs: the first request would go unanswered.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyWaitMs);
    while (link->m_bRunning && !link->pAppareil.load() && std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_pGasTrackerBar->Start();
}

void CMainFrame::HideGasTracker() {
    if (!m_pGasTrackerBar) return;
    m_pGasTrackerBar->hide();
    m_pGasTrackerBar->StopTimers();
    m_pGasTrackerBar->Tracker().send = {};
    m_pGasTrackerBar->Tracker().sendWait = {};
}
