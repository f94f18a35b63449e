// The rules of the shape data entry that stand alone: how a field of a
// code's table is filled, the choice list of a choice field, the text a
// chosen date becomes, and the empty mandatory field that keeps the entry
// from being accepted.
//
// A field specification is the text after the colon of the code's
// "NAME:definition" entry (CCode::GetFieldValue).
#pragma once

#include "settings/CShapeRecord.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The definition of a field among a code's "NAME:definition" entries, the first entry
// of that exact name; empty when none.
std::string ShapeFieldDefinition(const std::vector<std::string>& entries, std::string_view field);

enum class ShapeFieldFill { kCounter, kFormula, kQuestion, kChoice, kFree };

// By the first character: '#' counter, '=' formula, '?' question, '[' choice
// list, anything else (an empty definition too) free entry.
ShapeFieldFill ShapeFieldFillOf(std::string_view definition);
// Counters, formulas and questions are computed: their entry is disabled and
// they are left out while computed fields are hidden.
bool IsComputedShapeField(std::string_view definition);

// The items of a choice definition "[a|b!text|*]": the value each stores and the
// text it shows; "*" alone allows free entry besides the list and is not
// listed; "\*" offers the value "*" itself.
struct ShapeChoices {
    std::vector<std::string> values;
    std::vector<std::string> texts;
    bool freeEntry = false;
};
ShapeChoices ParseShapeChoices(std::string_view definition);

// A date of the calendar as the record holds it: "%04d%02d%02d".
std::string ShapeDateText(int year, int month, int day);

// The message that stops OK, 26147 "Vous devez obligatoirement saisir le
// champ %s" naming the first empty mandatory field in record order; empty
// when the record may be accepted.
std::string ShapeClosingRefusal(const CShapeRecord& record);
