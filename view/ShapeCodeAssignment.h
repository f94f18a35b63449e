// What the dialog that turns GIS objects into coded objects works on: the
// standalone GIS objects of the drawing grouped by table, the criteria that
// pick some of them, the pickers their geometry allows, the codes already
// tied to a table, and the checks before an assignment or a stored rule.
#pragma once

#include "view/ShapeCriterion.h"

#include <cstdint>
#include <string>
#include <vector>

class CKestDoc;
class XShape;

class XShapeAssignment {
public:
    explicit XShapeAssignment(const CKestDoc& doc);

    // The distinct tables of the drawing's own GIS objects, in drawing order.
    const std::vector<std::string>& Tables() const { return m_tables; }
    void ChooseTable(const std::string& table);
    const std::string& Table() const { return m_table; }
    const std::vector<XShape*>& Shapes() const { return m_shapes; }
    // Of the first GIS object of the table (0 without one).
    std::int32_t GeometryType() const;
    std::vector<std::string> FieldNames() const;
    // The values of a field over the table's objects, each once (regardless
    // of case when ignoreCase).
    std::vector<std::string> FieldValues(const std::string& field, bool ignoreCase) const;
    // No criteria: every object of the table. Otherwise those whose record
    // holds each (field, value) pair. False, the selection as it was, when a
    // criterion has an empty field or value, or the first object has no
    // record (the dialog beeps).
    bool Rebuild(const std::vector<kst::view::XShapeCriterion>& criteria);
    const std::vector<XShape*>& Selected() const { return m_selected; }

private:
    const CKestDoc& m_doc;
    std::vector<std::string> m_tables;
    std::string m_table;
    std::vector<XShape*> m_shapes;
    std::vector<XShape*> m_selected;
};

// Which pickers a geometry type allows: the symbol pickers for points, the
// alignment picker for lines and polygons (the 2.5D forms included), none
// for any other type.
struct XShapePickers {
    bool symbols = false;
    bool alignment = false;
};
XShapePickers ShapeCodePickers(std::int32_t geometryType);

// The codes of the codification whose table is exactly the (trimmed) name,
// in codification order; none for an empty name.
std::vector<std::string> CodesOfShapeTable(const CKestDoc& doc, const std::string& table);

// The assignment is refused while an object is being coded: 61957.
std::uint32_t RefuseShapeCommands(const CKestDoc& doc);

// Why the objects cannot be assigned to the code: 0 when they can, 61956
// without a code of the codification (found regardless of case), 61954
// with no object selected.
std::uint32_t CheckShapeAssignment(const CKestDoc& doc, const std::string& code, std::size_t selected);

// Stores the rule of the table, the code and the criteria in the document's
// rules. 0 when stored (the condition in condition), else the id of the
// message that refuses it: 61956 without a code of the codification,
// 61951 when a criterion holds "&" or "=" (its condition would read
// otherwise), and 1 without a table (nothing to say).
std::uint32_t AddShapeAssignmentRule(CKestDoc& doc, const std::string& table, const std::string& code,
                                     const std::vector<kst::view::XShapeCriterion>& criteria,
                                     std::string& condition);
