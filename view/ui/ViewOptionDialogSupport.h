// What the drawing view's option dialogs share: the codification's layers
// in their lists, the chosen names read back, the picture of a message.
#pragma once

#include <string>
#include <vector>

class CKestDoc;
class QWidget;

namespace kst::view {

inline constexpr unsigned kMbIconStop = 0x10;
inline constexpr unsigned kMbIconInformation = 0x40;

// Fills the list or combo box with the layers of the loaded codification.
void FillCodificationLayers(const CKestDoc* doc, QWidget* dialog, int controlId);
// Makes the combo box show that name when it lists it, else nothing.
void ChooseComboName(QWidget* dialog, int controlId, const std::string& name);
// The combo box's shown name (empty when nothing is chosen).
std::string ComboName(QWidget* dialog, int controlId);
// The selected rows of a list box, in list order.
std::vector<std::string> SelectedRows(QWidget* dialog, int controlId);
// A list box where any number of rows can be chosen.
void AllowManyRows(QWidget* dialog, int controlId);
// Whether the document holds a layer of that name (an empty name: no).
bool HasLayer(const CKestDoc* doc, const std::string& name);

} // namespace kst::view
