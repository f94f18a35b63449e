// The general group's layer, line type and colour rows: their "..." opens
// the choice dialog, which changes the selected entities; the row then shows
// what the first selected entity has. Typing in place is off: only the
// dialogs change these three.
#pragma once

#include "ui/grid/XPropertyGridItem.h"

class CEntityDlgProp : public XPropertyGridItem {
public:
    CEntityDlgProp(std::string name, std::string value, std::string description, int dataId);
    bool HasButton() const override { return true; }
    void OnClickButton() override;
};
