// The criteria of the shapefile selections and rules as (field, value)
// pairs: a shape matches when each field is one of its attributes with that
// value. A rule's condition is written as text joined by "&" and "=", so a
// criterion holding either cannot be stored and read back as it was given.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kst::view {

struct XShapeCriterion {
    std::string field, value;
};

// Every criterion holds on the shape's attributes (name, value); a field the
// shape does not carry fails. No criteria: every shape matches.
bool ShapeMatchesCriteria(const std::vector<std::pair<std::string, std::string>>& attributes,
                          const std::vector<XShapeCriterion>& criteria);

// 0 when the criteria can be written in a rule's condition, else the id of
// the message that refuses them (a field or value holding "&" or "=").
std::uint32_t RefuseShapeCriteria(const std::vector<XShapeCriterion>& criteria);

} // namespace kst::view
