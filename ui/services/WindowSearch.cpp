#include "ui/services/WindowSearch.h"

#include "platform/gui/Controls.h"

#include <QWidget>

namespace {

QString TextOf(const QWidget* w) {
    QString text = platform::ControlText(w);
    if (text.isEmpty()) text = w->windowTitle();
    return text.left(255);
}

} // namespace

QWidget* FindChildWindowByTitle(const QWidget* parent, const QString& title) {
    if (!parent) return nullptr;
    for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString text = TextOf(child);
        if (!text.isEmpty() && text.compare(title.left(255), Qt::CaseInsensitive) == 0) return child;
        if (QWidget* found = FindChildWindowByTitle(child, title)) return found;
    }
    return nullptr;
}
