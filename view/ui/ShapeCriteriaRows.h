// What the two shapefile dialogs share in their criteria rows: lists
// refilled without notifying, the chosen text of a list, a ticked box.
#pragma once

#include <string>
#include <vector>

class QComboBox;
class QWidget;

// The items in order; the first chosen when select, else none.
void FillShapeCombo(QComboBox* combo, const std::vector<std::string>& items, bool select = true);
// The chosen item's text; empty when none is chosen.
std::string ChosenText(const QComboBox* combo);
bool IsTicked(const QWidget* box);
