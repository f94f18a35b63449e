/*
 * Interprets the definitions of shape fields and checks a record before it is accepted. A
 * definition found by ShapeFieldDefinition is classed by its first character, and
 * ParseShapeChoices splits a choice list into parallel values and texts. The functions keep no
 * state between calls.
 */
#include "codification/ShapeFieldEntry.h"

#include "platform/text/Text.h"
#include "settings/Texts.h"

namespace {

// One item of a choice list: the value before the last '!' not escaped by
// '\', the text after it; without one, the item is both.
void AddChoice(ShapeChoices& out, std::string_view item) {
    if (item == "*") {
        out.freeEntry = true;
        return;
    }
    if (item == "\\*") item = "*";
    // The scan runs from the end, so "a!b!c" stores "a!b" and shows "c". An escaped '!' does not
    // cut, and its backslash stays in the strings.
    std::size_t bang = std::string_view::npos;
    for (std::size_t i = item.size(); i-- > 0;)
        if (item[i] == '!' && (i == 0 || item[i - 1] != '\\')) {
            bang = i;
            break;
        }
    if (bang == std::string_view::npos) {
        out.values.emplace_back(item);
        out.texts.emplace_back(item);
    } else {
        out.values.emplace_back(item.substr(0, bang));
        out.texts.emplace_back(item.substr(bang + 1));
    }
}

} // namespace

std::string ShapeFieldDefinition(const std::vector<std::string>& entries, std::string_view field) {
    for (const std::string& entry : entries)
        if (entry.size() > field.size() && entry.compare(0, field.size(), field) == 0 &&
            entry[field.size()] == ':')
            return entry.substr(field.size() + 1);
    return {};
}

ShapeFieldFill ShapeFieldFillOf(std::string_view definition) {
    if (definition.empty()) return ShapeFieldFill::kFree;
    switch (definition[0]) {
    case '#':
        return ShapeFieldFill::kCounter;
    case '=':
        return ShapeFieldFill::kFormula;
    case '?':
        return ShapeFieldFill::kQuestion;
    case '[':
        return ShapeFieldFill::kChoice;
    default:
        return ShapeFieldFill::kFree;
    }
}

bool IsComputedShapeField(std::string_view definition) {
    const ShapeFieldFill fill = ShapeFieldFillOf(definition);
    return fill == ShapeFieldFill::kCounter || fill == ShapeFieldFill::kFormula ||
           fill == ShapeFieldFill::kQuestion;
}

ShapeChoices ParseShapeChoices(std::string_view definition) {
    ShapeChoices out;
    for (const std::string& item : ShapeChoiceItems(definition))
        AddChoice(out, item);
    return out;
}

std::string ShapeDateText(int year, int month, int day) {
    // The zero padding keeps eight digits for years up to 9999: 7 March 2024 gives "20240307".
    return platform::text::Format("%04d%02d%02d", year, month, day);
}

std::string ShapeClosingRefusal(const CShapeRecord& record) {
    // The search ends at the first field found, so the user is told of one missing field at a
    // time.
    for (const CShapeField& field : record.m_arrFields)
        if (field.m_strText.empty() && field.IsMandatory())
            return FillText(GetString(26147), {field.m_strName});
    return {};
}
