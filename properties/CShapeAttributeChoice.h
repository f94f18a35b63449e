// What the "..." of a GIS object's attribute offers and how the chosen text
// becomes the attribute's typed value. The GIS object's own record belongs
// to the GIS exchange; these are the parts of the choice that stand alone.
#pragma once

#include "settings/CShapeRecord.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The choices of a domain text in brackets, "[a|b|c]" giving a, b and c;
// none for a domain that does not begin with "[".
inline std::vector<std::string> ShapeDomainChoices(std::string_view domain) {
    return ShapeChoiceItems(domain);
}

// Runs the list choice (dialog 853) over the items: text comes in empty
// and holds the choice on OK (empty when nothing was selected). The pane's
// window installs the dialog; without one nothing is chosen.
using ShapeListChooser = std::function<bool(const std::vector<std::string>& items, std::string& text)>;
ShapeListChooser SetShapeListChooser(ShapeListChooser chooser);

// A list-domain attribute takes the item chosen in its list: its text
// becomes the choice and its typed value is read from it by the field's
// type, dates in their fixed forms. False when the attribute has no list
// domain or the choice was cancelled (the attribute is unchanged then).
bool ChooseShapeAttributeValue(CShapeField& field);
