// The tools' right-button menus as popups over the view's window.
#pragma once

#include "ui/XPopupMenu.h"
#include "view/XCadView.h"

#include <QPoint>
#include <QWidget>

#include <vector>

void InstallLocalToolMenu();

// A tool's menu items (an id, 0 for a separator, and a text) at the device
// point of the view; the command chosen, 0 for none.
template <class Item>
int RunToolMenu(XCadView* view, const std::vector<Item>& items, XDevicePoint p) {
    auto* owner = view ? dynamic_cast<QWidget*>(view->GetWindow()) : nullptr;
    if (!owner) return 0;
    XPopupMenu menu;
    for (const auto& item : items) {
        if (item.id == 0)
            menu.AppendSeparator();
        else
            menu.AppendItem(item.id, item.text);
    }
    return menu.TrackCommand(owner, owner->mapToGlobal(QPoint(p.x, p.y)), false);
}
