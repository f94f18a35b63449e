// What the shape data entry (dialog 852) decides without a display: how a
// field of a code's table is filled, the choice list of a choice field, the
// text a chosen date becomes, the empty mandatory field that keeps the
// dialog open on OK, and Cancel, which always closes with the record as it
// was opened (mended: 10.104 let an empty mandatory field block Cancel and
// kept the values typed before it).
//
// A field specification is the text after the colon of the code's
// "NAME:spec" entry (CCode::GetFieldValue).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ShapeFieldFill { kCounter, kFormula, kQuestion, kChoice, kFree };

// By the first character: '#' counter, '=' formula, '?' question, '[' choice
// list, anything else (an empty spec too) free entry.
ShapeFieldFill ShapeFieldFillOf(std::string_view spec);
// Counters, formulas and questions are computed: their entry is disabled and
// they are left out while computed fields are hidden.
bool IsComputedShapeField(std::string_view spec);

// The items of a choice spec "[a|b!text|*]": the value each stores and the
// text it shows; "*" alone allows free entry besides the list and is not
// listed; "\*" offers the value "*" itself.
struct ShapeChoices {
    std::vector<std::string> values;
    std::vector<std::string> texts;
    bool freeEntry = false;
};
ShapeChoices ParseShapeChoices(std::string_view spec);

// A date of the calendar as the record holds it: "%04d%02d%02d".
std::string ShapeDateText(int year, int month, int day);

// Flag 2 of a field description: the field must be filled.
inline constexpr std::uint32_t kShapeFieldMandatory = 2;

struct ShapeFieldState {
    std::string name;
    std::string value;
    std::uint32_t flags = 0;
};
// The message that stops OK, 26147 "Vous devez obligatoirement saisir le
// champ %s" naming the first empty mandatory field in record order; empty
// when the dialog may close.
std::string ShapeClosingRefusal(const std::vector<ShapeFieldState>& fields);

// One opening of the entry over the record's fields: OK closes unless its
// refusal is not empty; Cancel gives the fields back their values at the
// opening, and the dialog closes.
class ShapeEntrySession {
public:
    explicit ShapeEntrySession(std::vector<ShapeFieldState>& fields) : m_fields(fields), m_opened(fields) {}
    std::string Ok() const { return ShapeClosingRefusal(m_fields); }
    void Cancel() { m_fields = m_opened; }

private:
    std::vector<ShapeFieldState>& m_fields;
    std::vector<ShapeFieldState> m_opened;
};
