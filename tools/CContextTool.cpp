/*
 * Serves the right-click menu, the prompt options and the ribbon from what the derived tool builds
 * for its present state. Menu and ribbon context are built again at each request, so nothing has
 * to be kept in step. The other two methods set the prompt on activation and let go of a held
 * object.
 */
#include "tools/CContextTool.h"

#include "settings/Texts.h"
#include "ui/XPopupMenu.h"
#include "view/XCadView.h"

void CContextTool::OnRButtonDown(XCadView*, unsigned, XDevicePoint p) {
    XPopupMenu menu;
    BuildContextMenu(menu);
    OnMenuChoice(menu.TrackCommand(nullptr, QPoint(p.x, p.y), false));
}

std::vector<XPromptOption> PromptOptionsOfMenu(const XPopupMenu& menu) {
    std::vector<XPromptOption> out;
    for (const XPopupMenu::Item& item : menu.Items()) {
        // A command of 0 marks the separator, and the entries after it are not offered.
        if (item.command == 0) break;
        if (item.enabled) out.push_back({item.command, item.text});
    }
    return out;
}

std::vector<XPromptOption> CContextTool::PromptOptions() const {
    XPopupMenu menu;
    BuildContextMenu(menu);
    return PromptOptionsOfMenu(menu);
}

void CContextTool::ShowRibbonContext() {
    XRibbonContext context;
    if (!Ribbon() || !BuildRibbonContext(context)) {
        CDrawTool::ShowRibbonContext();
        return;
    }
    Ribbon()(context);
}

void CContextTool::ActivateWithPrompt(int promptId) {
    CDrawTool::OnActivate();
    if (XCadView* view = GetCurrentView())
        view->CommandLine().SetPromptFormat("%s", ::GetString(promptId).c_str());
}

void CContextTool::ReleaseHeldEntity(bool owned) {
    Suspend(false);
    if (owned) {
        delete m_pEntity;
    } else if (m_pEntity) {
        if (XCadView* view = GetCurrentView()) view->InvalidateEntity(m_pEntity);
    }
    // Cleared before the base cancel, which must not meet a freed object.
    m_pEntity = nullptr;
    if (XCadView* view = GetCurrentView()) view->CommandLine().Clear();
    CDrawTool::OnCancel();
}
