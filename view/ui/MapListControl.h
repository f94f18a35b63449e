// The list controls of the background maps and external references
// dialogs: a multi-selection list with columns, under the class name their
// templates give. The cells' colours follow CFondDePlanManager's rule.
#pragma once

#include "view/CFondDePlanManager.h"

#include <QColor>

class QTreeWidget;

void RegisterMapListClass(const char* className);
// The list's font and state pictures: in the large-font layout "Arial
// Black" of 28 pixels, bold, with pictures of 24 pixels on rows of 26 at
// least; otherwise the dialog's own.
void ApplyMapListLook(QTreeWidget* list, bool largeFont);

inline QColor MapListColour(CFondDePlanManager::Rgb c) {
    return QColor(c.r, c.g, c.b);
}
