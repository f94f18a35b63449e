/*
 * Supplies the tree widget built for a dialog template's class name, and restyles such a list for
 * the large-font layout.
 */
#include "view/ui/MapListControl.h"

#include <algorithm>

#include "platform/gui/Controls.h"
#include "settings/Texts.h"

#include <QFont>
#include <QFontMetrics>
#include <QTreeWidget>

void RegisterMapListClass(const char* className) {
    const QString name = QString::fromUtf8(className);
    // The factory runs after this function has returned, so it holds its own copy of the name
    // instead of the caller's pointer.
    platform::RegisterControlClass(className, [name](const platform::ControlTemplate& item, QWidget* parent) {
        auto* tree = new QTreeWidget(parent);
        platform::SetControlIdentity(tree, item.id, name, item.style);
        tree->setRootIsDecorated(false);
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree->setAllColumnsShowFocus(true);
        return static_cast<QWidget*>(tree);
    });
}

void ApplyMapListLook(QTreeWidget* list, bool largeFont) {
    if (!list) return;
    list->setIconSize(largeFont ? QSize(24, 24) : QSize(16, 16));
    if (!largeFont) return;
    QFont font(QString::fromStdString(::GetString(53360)));
    font.setPixelSize(28);
    font.setWeight(QFont::Bold);
    list->setFont(font);
    // The style sheet fixes the row height, so it must follow the font: a font 40 pixels high
    // gives rows of 40, one of 20 gives 26.
    const int row = std::max(26, QFontMetrics(font).height());
    list->setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; }").arg(row));
}
