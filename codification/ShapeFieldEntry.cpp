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

ShapeFieldFill ShapeFieldFillOf(std::string_view spec) {
    if (spec.empty()) return ShapeFieldFill::kFree;
    switch (spec[0]) {
    case '#': return ShapeFieldFill::kCounter;
    case '=': return ShapeFieldFill::kFormula;
    case '?': return ShapeFieldFill::kQuestion;
    case '[': return ShapeFieldFill::kChoice;
    default: return ShapeFieldFill::kFree;
    }
}

bool IsComputedShapeField(std::string_view spec) {
    const ShapeFieldFill fill = ShapeFieldFillOf(spec);
    return fill == ShapeFieldFill::kCounter || fill == ShapeFieldFill::kFormula ||
           fill == ShapeFieldFill::kQuestion;
}

ShapeChoices ParseShapeChoices(std::string_view spec) {
    ShapeChoices out;
    if (ShapeFieldFillOf(spec) != ShapeFieldFill::kChoice) return out;
    std::string_view items = spec.substr(1);
    if (const std::size_t close = items.rfind(']'); close != std::string_view::npos)
        items = items.substr(0, close);
    for (std::size_t start = 0;;) {
        const std::size_t bar = items.find('|', start);
        AddChoice(out, items.substr(start, bar == std::string_view::npos ? bar : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return out;
}

std::string ShapeDateText(int year, int month, int day) {
    return platform::text::Format("%04d%02d%02d", year, month, day);
}

std::string ShapeClosingRefusal(const std::vector<ShapeFieldState>& fields) {
    for (const ShapeFieldState& field : fields)
        if (field.value.empty() && (field.flags & kShapeFieldMandatory))
            return FillText(GetString(26147), {field.name});
    return {};
}
