// The window of the drawing generation's review bar (template 464): a pane
// docked at the bottom of the main frame, only there, while the view it
// belongs to reviews. It shows what the view's bar state holds and hands
// its clicks to it; a button the view gives no handler is greyed.
#pragma once

#include "ui/services/XPaneDialog.h"

class CCadView;
class QWidget;

class CGenerationBarPane : public XPaneDialog {
public:
    // The list's tab stops, in dialog units.
    static constexpr int kTabStops[] = {10, 20, 45, 70, 95, 115, 160};

    CGenerationBarPane(CCadView& view, QWidget* parent);
    ~CGenerationBarPane() override;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // One control of the bar shown again (0: all of them).
    void Refresh(int control);
    // The view's review is over: the pane shows and sends nothing more.
    void Detach();

protected:
    void OnInitPane() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CCadView* m_pView;
    bool m_bFilling = false;
    bool m_bEnterDown = false;
};

// The view's bar gets its window: opened docked at the bottom of the main
// window holding viewWindow (floating when there is none), closed and
// destroyed with the review. Uninstall closes it and takes the hooks back.
void InstallGenerationBar(CCadView& view, QWidget* viewWindow);
void UninstallGenerationBar(CCadView& view);
