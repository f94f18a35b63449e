/*
 * Prepares the assignment of GIS objects to codes. XShapeAssignment gathers the table names on
 * construction, ChooseTable then fills the shape list that the other queries read, and Rebuild
 * narrows it to a selection. The free functions look up or check codes and store a rule. The shape
 * pointers are borrowed from the drawing, so they hold only as long as those entities exist.
 */
#include "view/ShapeCodeAssignment.h"

#include "codification/CShapeToObjectRule.h"
#include "document/GisFiles.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "entities/XShape.h"
#include "platform/text/Text.h"
#include "view/CSelectionCommandsPart.h"
#include "view/ShapeRuleCriteria.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kNoSelection = 61954;
constexpr std::uint32_t kNoCode = 61956;
constexpr std::uint32_t kOpenObjects = 61957;
constexpr std::uint32_t kSeparatorInCriterion = 61951;
// GDAL's flag of the 2.5D geometry types.
constexpr std::uint32_t kWkb25DBit = 0x80000000u;

// The kind test is what makes the static_cast to XShape in the callers valid; shapes with a parent
// are left out.
bool IsStandaloneShape(const XEntity* e) {
    return e && e->m_nKind == XShape::kKind && e->m_pParent == nullptr;
}

} // namespace

XShapeAssignment::XShapeAssignment(const CKestDoc& doc) : m_doc(doc) {
    for (XEntity* e : DrawingOf(&doc)->GetEntityList().Items()) {
        if (!IsStandaloneShape(e)) continue;
        const std::string table = ShapeTableName(*static_cast<XShape*>(e));
        if (!table.empty() && std::find(m_tables.begin(), m_tables.end(), table) == m_tables.end())
            m_tables.push_back(table);
    }
}

// Every shape of the table starts out selected, the same result as Rebuild without criteria.
void XShapeAssignment::ChooseTable(const std::string& table) {
    m_table = table;
    m_shapes.clear();
    for (XEntity* e : DrawingOf(&m_doc)->GetEntityList().Items())
        if (IsStandaloneShape(e) && ShapeTableName(*static_cast<XShape*>(e)) == table)
            m_shapes.push_back(static_cast<XShape*>(e));
    m_selected = m_shapes;
}

// The first shape stands for the whole table, here and in FieldNames.
std::int32_t XShapeAssignment::GeometryType() const {
    return m_shapes.empty() ? 0 : m_shapes.front()->m_nGeometryType;
}

std::vector<std::string> XShapeAssignment::FieldNames() const {
    std::vector<std::string> out;
    if (!m_shapes.empty())
        for (const auto& [name, value] : ShapeAttributes(*m_shapes.front()))
            out.push_back(name);
    return out;
}

std::vector<std::string> XShapeAssignment::FieldValues(const std::string& field, bool ignoreCase) const {
    std::vector<std::string> values;
    for (const XShape* shape : m_shapes)
        for (const auto& [name, value] : ShapeAttributes(*shape))
            if (name == field) values.push_back(value);
    return kst::view::DistinctFieldValues(values, ignoreCase);
}

bool XShapeAssignment::Rebuild(const std::vector<kst::view::XShapeCriterion>& criteria) {
    if (!criteria.empty()) {
        // All refusals come before the selection is cleared, which is how a false return keeps the
        // previous one.
        for (const auto& c : criteria)
            if (c.field.empty() || c.value.empty()) return false;
        if (m_shapes.empty() || !m_shapes.front()->HasRecord()) return false;
    }
    m_selected.clear();
    for (XShape* shape : m_shapes)
        if (kst::view::ShapeMatchesCriteria(ShapeAttributes(*shape), criteria)) m_selected.push_back(shape);
    return true;
}

// The 2.5D flag is the top bit, so such a type arrives as a negative number: -2147483647 is
// 0x80000001 unsigned, and clearing the flag leaves 1, a point. Types such as 2001 or 3002 are
// matched whole and only without the flag.
XShapePickers ShapeCodePickers(std::int32_t geometryType) {
    const auto type = static_cast<std::uint32_t>(geometryType);
    const std::uint32_t flat = type & ~kWkb25DBit;
    const bool flagged = (type & kWkb25DBit) != 0;
    XShapePickers pickers;
    if (type == 1 || type == 2001 || type == 3001 || (flagged && flat == 1))
        pickers.symbols = true;
    else if ((!flagged && (type == 2 || type == 3 || type == 4 || type == 2002 || type == 3002 ||
                           type == 3003 || type == 3004)) ||
             (flagged && (flat == 2 || flat == 3 || flat == 4)))
        pickers.alignment = true;
    return pickers;
}

std::vector<std::string> CodesOfShapeTable(const CKestDoc& doc, const std::string& table) {
    std::vector<std::string> out;
    // Only the argument is trimmed; each code's table is compared as stored, case included.
    const std::string name(platform::text::Trim(table));
    if (name.empty()) return out;
    for (const CCode* code : CodificationOf(&doc)->m_arrCodes.Items())
        if (code && code->m_strTable == name) out.push_back(code->m_strCode);
    return out;
}

std::uint32_t RefuseShapeCommands(const CKestDoc& doc) {
    return CodificationOf(&doc)->GetOpenCodeCount() > 0 ? kOpenObjects : 0;
}

std::uint32_t CheckShapeAssignment(const CKestDoc& doc, const std::string& code, std::size_t selected) {
    // The code is tested before the selection, so when both are lacking the message is the one
    // about the code.
    if (code.empty() || !CodificationOf(&doc)->FindCode(code)) return kNoCode;
    if (selected < 1) return kNoSelection;
    return 0;
}

std::uint32_t AddShapeAssignmentRule(CKestDoc& doc, const std::string& table, const std::string& code,
                                     const std::vector<kst::view::XShapeCriterion>& criteria,
                                     std::string& condition) {
    if (code.empty() || !CodificationOf(&doc)->FindCode(code)) return kNoCode;
    if (platform::text::Trim(table).empty()) return 1;
    if (kst::view::RefuseShapeCriteria(criteria) != 0) return kSeparatorInCriterion;
    // Both terms of both criteria are evaluated as arguments even when their flags are false, so
    // an index past the end must yield an empty string. With a single criterion, term(1, true)
    // returns "".
    const auto term = [&criteria](std::size_t i, bool field) -> std::string {
        if (i >= criteria.size()) return {};
        return field ? criteria[i].field : criteria[i].value;
    };
    condition = kst::view::ShapeRuleCondition(!criteria.empty(), term(0, true), term(0, false),
                                              criteria.size() > 1, term(1, true), term(1, false));
    CShapeToObjectRule rule;
    rule.m_strLayer = table;
    rule.m_strCode = code;
    rule.m_strCondition = condition;
    AddShapeToObjectRule(doc, rule);
    return 0;
}
