#include "fielddata/ui/GasTrackerDock.h"

#include "document/DetectionMerge.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "fielddata/ui/CDialogBarGasTracker.h"
#include "instruments/CRecepThreadInfo.h"

#include <QCoreApplication>
#include <QMainWindow>

#include <chrono>
#include <thread>

namespace {

constexpr int kReplyWaitMs = 2000;

} // namespace

bool CreateGasTrackerBar(QWidget* parent, QDockWidget*& pane, CDialogBarGasTracker*& bar) {
    pane = bar = new CDialogBarGasTracker(parent);
    return bar->Create();
}

void StartGasTrackerBar(CDialogBarGasTracker& bar, CKestDoc& doc, QMainWindow& frame) {
    CGasTracker& tracker = bar.Tracker();
    CRecepThreadInfo* link = &LinksOf(&doc)->m_linkDetecteur;
    // The frame outlives the document's link only while the link runs: the
    // pane is hidden, and its hooks cleared, when the link ends.
    tracker.send = [link](const std::string& frame) { link->SendCommand(frame); };
    tracker.sendWait = [link](const std::string& frame) {
        std::string reply;
        if (!link->SendCommand(frame, nullptr, kReplyWaitMs, nullptr, &reply)) return std::string();
        return reply;
    };
    bar.show();
    // Docked among the other right-hand panes it would get a sliver: it
    // takes its dialog's height, as far as the frame has room.
    frame.resizeDocks({&bar}, {bar.DefaultSize().height()}, Qt::Vertical);
    // The link's thread takes a moment to start its driver, which every
    // waited command needs: the first request would go unanswered.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyWaitMs);
    while (link->m_bRunning && !link->pAppareil.load() && std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    bar.Start();
}

void StopGasTrackerBar(CDialogBarGasTracker& bar) {
    bar.hide();
    bar.StopTimers();
    bar.Tracker().send = {};
    bar.Tracker().sendWait = {};
}

std::optional<XGasReading> GasTrackerBarReading(CDialogBarGasTracker& bar) {
    const CGasTracker& tracker = bar.Tracker();
    const int selected = bar.Selected();
    if (selected < 0 || selected >= static_cast<int>(tracker.m_measures.size())) return std::nullopt;
    const CGasTrackerMeasure& m = tracker.m_measures[static_cast<std::size_t>(selected)];
    return XGasReading{m.gain, m.value, m.quality, m.saturation, tracker.m_nMode, bar.GetMeasuresText()};
}
