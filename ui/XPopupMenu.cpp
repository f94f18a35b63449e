#include "ui/XPopupMenu.h"

#include <QAction>
#include <QMenu>

namespace {
XPopupMenu::Responder& TheResponder() {
    static XPopupMenu::Responder responder;
    return responder;
}
} // namespace

void XPopupMenu::SetResponder(Responder responder) {
    TheResponder() = std::move(responder);
}

void XPopupMenu::AppendItem(int command, const std::string& text, bool enabled, bool checked) {
    m_items.push_back({command, text, enabled, checked});
}

void XPopupMenu::AppendSeparator() {
    m_items.push_back({});
}

bool XPopupMenu::HasCommand(int command) const {
    for (const Item& item : m_items)
        if (item.command == command && command != 0) return true;
    return false;
}

void XPopupMenu::EnableItem(int command, bool enabled) {
    for (Item& item : m_items)
        if (item.command == command && command != 0) item.enabled = enabled;
}

bool XPopupMenu::IsEmpty() const {
    for (const Item& item : m_items)
        if (item.command != 0) return false;
    return true;
}

int XPopupMenu::TrackCommand(QWidget* owner, QPoint globalPoint, bool center) const {
    if (IsEmpty()) return 0;
    if (TheResponder()) return TheResponder()(*this);
    QMenu menu(owner);
    for (const Item& item : m_items) {
        if (item.command == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(item.text));
        action->setData(item.command);
        action->setEnabled(item.enabled);
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
    QPoint at = globalPoint;
    if (center) at -= QPoint(menu.sizeHint().width() / 2, menu.sizeHint().height() / 2);
    QAction* chosen = menu.exec(at);
    return chosen ? chosen->data().toInt() : 0;
}
