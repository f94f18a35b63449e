/*
 * Reduces field values to distinct ones and writes up to two criteria as a rule's condition text.
 */
#include "view/ShapeRuleCriteria.h"

#include "platform/text/Text.h"

#include <algorithm>

namespace kst::view {

std::vector<std::string> DistinctFieldValues(const std::vector<std::string>& values, bool ignoreCase) {
    std::vector<std::string> kept;
    for (const std::string& value : values) {
        const bool listed = std::any_of(kept.begin(), kept.end(), [&value, ignoreCase](const std::string& k) {
            return ignoreCase ? k.size() == value.size() && platform::text::EqualsNoCase(k, value) : k == value;
        });
        // The first spelling met is the one kept: "Bois" then "BOIS" gives only "Bois" when case
        // is ignored.
        if (!listed) kept.push_back(value);
    }
    return kept;
}

std::string ShapeRuleCondition(bool first, const std::string& field, const std::string& value, bool second,
                               const std::string& field2, const std::string& value2) {
    std::string condition;
    if (!first || field.empty() || value.empty()) return condition;
    condition = field + "=" + value;
    // The space follows the "&", so A=1 and B=2 give "A=1& B=2".
    if (second && !field2.empty() && !value2.empty()) condition += "& " + field2 + "=" + value2;
    return condition;
}

} // namespace kst::view
