/*
 * Tests shapes against field/value criteria and refuses criteria whose text would clash with the
 * separators of a rule's condition.
 */
#include "view/ShapeCriterion.h"

#include <algorithm>

namespace kst::view {

bool ShapeMatchesCriteria(const std::vector<std::pair<std::string, std::string>>& attributes,
                          const std::vector<XShapeCriterion>& criteria) {
    // all_of over an empty list is true, which gives the match without criteria. Names and values
    // are compared exactly, case included.
    return std::all_of(criteria.begin(), criteria.end(), [&attributes](const XShapeCriterion& c) {
        return std::any_of(attributes.begin(), attributes.end(),
                           [&c](const auto& a) { return a.first == c.field && a.second == c.value; });
    });
}

std::uint32_t RefuseShapeCriteria(const std::vector<XShapeCriterion>& criteria) {
    constexpr std::uint32_t kSeparatorInCriterion = 61951;
    for (const XShapeCriterion& c : criteria)
        for (const std::string* text : {&c.field, &c.value})
            if (text->find_first_of("&=") != std::string::npos) return kSeparatorInCriterion;
    return 0;
}

} // namespace kst::view
