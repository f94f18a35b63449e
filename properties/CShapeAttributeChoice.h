// What the "..." of a GIS object's attribute offers and how the chosen text
// becomes the attribute's typed value. The GIS object's own record belongs
// to the GIS exchange; these are the parts of the choice that stand alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The choices of a domain text in brackets, "[a|b|c]" giving a, b and c;
// none for a domain that does not begin with "[".
std::vector<std::string> ShapeDomainChoices(std::string_view domain);

struct XShapeDateTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

// A date (field type 9), time (10) or date-time (11) read in fixed forms,
// never in the user's locale, so that a value reads alike on every machine:
// dates "aaaammjj", "jj/mm/aaaa" or ISO "aaaa-mm-jj", times "hh:mm:ss" or
// "hh:mm", a date-time a date and a time separated by a space or "T".
// False (the value is invalid) when the text has none of these forms.
bool ParseShapeDateTime(std::string_view text, int fieldType, XShapeDateTime& out);
