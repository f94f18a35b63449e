// The criteria of the dialogs that tie shapes to codes: the values a field
// takes over the shapes, and the condition text of an import rule.
#pragma once

#include <string>
#include <vector>

namespace kst::view {

// The values in their order, each once: a value equal to one already kept
// (regardless of case when ignoreCase) is skipped.
std::vector<std::string> DistinctFieldValues(const std::vector<std::string>& values, bool ignoreCase);

// The condition of a rule: empty without a first criterion, else
// "FIELD=VALUE", then "& FIELD2=VALUE2" when the second one is given too.
// A criterion with an empty field or value counts as not given.
std::string ShapeRuleCondition(bool first, const std::string& field, const std::string& value, bool second,
                               const std::string& field2, const std::string& value2);

} // namespace kst::view
