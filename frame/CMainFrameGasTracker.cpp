// The gas detector's pane of the main frame: shown while a gas detector is
// the document's detection link, sending its frames on that link.
#include "document/DetectionMerge.h"
#include "document/GasTrackerPane.h"
#include "fielddata/ui/GasTrackerDock.h"
#include "frame/CMainFrame.h"

#include <QPointer>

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
        return GasTrackerBarReading(*bar);
    });
}

void CMainFrame::RemoveGasTrackerHandler() {
    SetGasTrackerPaneHandler({});
    SetGasReadingSource({});
}

void CMainFrame::ShowGasTracker(CKestDoc& doc) {
    if (m_pGasTrackerBar) StartGasTrackerBar(*m_pGasTrackerBar, doc, *this);
}

void CMainFrame::HideGasTracker() {
    if (m_pGasTrackerBar) StopGasTrackerBar(*m_pGasTrackerBar);
}
