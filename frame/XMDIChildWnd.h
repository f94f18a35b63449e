// The frame of a view inside the main window, the same for every template.
//
// Switching between document windows is kept quiet: the main window stops
// drawing, the new view's pane layout and ribbon categories are put in
// place in a deferred step, and only then does everything draw once. The
// view that is left may save its layout first (the AutoSaveBureau option)
// and the ribbon remembers its category.
#pragma once

#include <QMdiSubWindow>

class CMainFrame;
class XDocTemplate;

class XMDIChildWnd : public QMdiSubWindow {
public:
    explicit XMDIChildWnd(const XDocTemplate* docTemplate);
    const XDocTemplate* Template() const { return m_pTemplate; }

    // The area made activated the active child in place of deactivated
    // (either may be null).
    static void OnMDIActivate(CMainFrame& frame, QMdiSubWindow* activated, QMdiSubWindow* deactivated);

    // True while a deferred activation runs: activations do not nest.
    static bool s_bActivationSuppressed;

protected:
    // A drawing window stays open while its document measures through an
    // instrument link: the links would go on filing into a closed view.
    void closeEvent(QCloseEvent* event) override;

private:
    // The deferred step: layout, ribbon, then drawing on again.
    static void ActivateView(CMainFrame& frame, QWidget* view);

    const XDocTemplate* m_pTemplate;
};
