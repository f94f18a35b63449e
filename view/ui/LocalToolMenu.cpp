#include "view/ui/LocalToolMenu.h"

#include "ui/XPopupMenu.h"
#include "view/CLocalTool.h"
#include "view/XCadView.h"

#include <QWidget>

void InstallLocalToolMenu() {
    CLocalTool::s_runMenu = [](XCadView* view, const std::vector<CLocalTool::MenuItem>& items, XDevicePoint p) {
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
    };
}
