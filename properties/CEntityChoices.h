// What the choice dialogs of the properties pane check and change: the
// layer, line type or colour typed or chosen, applied to the document's
// selected entities once every check has passed; and the text a choice in a
// list gives back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class XCadDoc;

// Each returns 0 when applied, else the string id of the message it showed
// (nothing changed then). Observations and stations keep their layer and
// line type; the colour changes on every selected entity.
std::uint32_t ApplyLayerChoice(XCadDoc& doc, const std::string& name);
std::uint32_t ApplyLineTypeChoice(XCadDoc& doc, const std::string& name);
// The colour as the edit reads it (a 16-bit number): -1 by layer, 0 by block,
// up to 255.
std::uint32_t ApplyColourChoice(XCadDoc& doc, std::int16_t colour);

// The result of a list choice: the selected item's text up to its last "!"
// (the rest is a label shown in the list only); without a selection (-1) the
// current text stays.
std::string ListChoiceResult(const std::vector<std::string>& items, int selected, const std::string& current);
// The item to preselect: the first whose text equals current, case ignored; -1 when none.
int ListChoiceInitial(const std::vector<std::string>& items, const std::string& current);
