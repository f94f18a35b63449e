// The list controls of the background maps and external references
// dialogs: a multi-selection list with columns, under the class name their
// templates give. The cells' colours follow CFondDePlanManager's rule.
#pragma once

#include "view/CFondDePlanManager.h"

#include <QColor>

void RegisterMapListClass(const char* className);

inline QColor MapListColour(CFondDePlanManager::Rgb c) {
    return QColor(c.r, c.g, c.b);
}
