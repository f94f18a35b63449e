#include "view/ui/MapListControl.h"

#include "platform/gui/Controls.h"

#include <QTreeWidget>

void RegisterMapListClass(const char* className) {
    const QString name = QString::fromUtf8(className);
    platform::RegisterControlClass(className, [name](const platform::ControlTemplate& item, QWidget* parent) {
        auto* tree = new QTreeWidget(parent);
        platform::SetControlIdentity(tree, item.id, name, item.style);
        tree->setRootIsDecorated(false);
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree->setAllColumnsShowFocus(true);
        return static_cast<QWidget*>(tree);
    });
}
