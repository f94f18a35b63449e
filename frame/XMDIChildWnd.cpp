#include "frame/XMDIChildWnd.h"

#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "frame/CMainFrame.h"
#include "frame/XDocTemplate.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"
#include "view/CCadView.h"
#include "view/ui/XCadViewWidget.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QPointer>

bool XMDIChildWnd::s_bActivationSuppressed = false;

namespace {
CCadView* DrawingViewOf(QWidget* widget) {
    const auto* drawing = dynamic_cast<const XCadViewWidget*>(widget);
    return drawing ? drawing->View() : nullptr;
}
} // namespace

XMDIChildWnd::XMDIChildWnd(const XDocTemplate* docTemplate) : m_pTemplate(docTemplate) {
    setWindowTitle(QString::fromStdString(docTemplate->GetDocString(1)));
}

void XMDIChildWnd::closeEvent(QCloseEvent* event) {
    if (const auto* drawing = dynamic_cast<const XCadViewWidget*>(widget()); drawing && drawing->View()) {
        const XDocLinks* doc = LinksOf(drawing->View()->GetDocument());
        if (doc && (doc->m_pThreadInstrument || doc->m_pThreadGpsAntenne)) {
            XMessageBoxId(kMbIconInformation, 25124);
            event->ignore();
            return;
        }
    }
    QMdiSubWindow::closeEvent(event);
}

void XMDIChildWnd::OnMDIActivate(CMainFrame& frame, QMdiSubWindow* activated, QMdiSubWindow* deactivated) {
    // Every child of the area takes part, the report frames too.
    QMdiSubWindow* from = deactivated;
    QMdiSubWindow* to = activated;
    if (from && to) frame.SetRedraw(false);
    // A drawing view that is left lets go of its caret and links panel.
    if (CCadView* left = from ? DrawingViewOf(from->widget()) : nullptr) left->OnActivateView(false);
    // Leaving a view for another one: its layout, when asked, and its
    // category. The last window closing does neither.
    if (from && activated && !s_bActivationSuppressed && from->widget()) {
        if (frame.AutoSaveLayouts()) frame.SaveStateForView(from->widget());
        frame.SaveViewCategoryOf(from->widget(), false);
    }
    if (!to || s_bActivationSuppressed || !to->widget()) {
        if (!to) frame.SetRedraw(true);
        // The frame's layout step is skipped, but the view is the active one.
        if (CCadView* entered = to ? DrawingViewOf(to->widget()) : nullptr) entered->OnActivateView(true);
        return;
    }
    QWidget* view = to->widget();
    view->setUpdatesEnabled(false);
    QPointer<QWidget> guard(view);
    QPointer<CMainFrame> frameGuard(&frame);
    QMetaObject::invokeMethod(
        &frame,
        [guard, frameGuard] {
            if (frameGuard && guard)
                ActivateView(*frameGuard, guard);
            else if (frameGuard)
                frameGuard->SetRedraw(true);
        },
        Qt::QueuedConnection);
}

void XMDIChildWnd::ActivateView(CMainFrame& frame, QWidget* view) {
    s_bActivationSuppressed = true;
    frame.SetRedraw(false);
    frame.OnViewActivated(view);
    // The view's own activation comes after the frame's layout, so that its
    // ribbon refresh has the last word; a view left meanwhile stays left.
    CCadView* drawing = DrawingViewOf(view);
    const QMdiArea* area = frame.MdiArea();
    if (drawing && area && area->currentSubWindow() == view->parentWidget()) drawing->OnActivateView(true);
    view->setUpdatesEnabled(true);
    s_bActivationSuppressed = false;
    frame.SetRedraw(true);
    frame.update();
}
