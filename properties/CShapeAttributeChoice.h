// What the "..." of a GIS object's attribute offers and how the chosen text
// becomes the attribute's typed value. The GIS object's own record belongs
// to the GIS exchange; these are the parts of the choice that stand alone.
#pragma once

#include "settings/CShapeRecord.h"

#include <string>
#include <string_view>
#include <vector>

// The choices of a domain text in brackets, "[a|b|c]" giving a, b and c;
// none for a domain that does not begin with "[".
inline std::vector<std::string> ShapeDomainChoices(std::string_view domain) {
    return ShapeChoiceItems(domain);
}
