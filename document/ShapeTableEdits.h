// Edits of the codes that name a GIS table, made from the table editor.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CKestDoc;
class CShapeRecord;
class CShapeRecordDesc;
class XEntity;

// The fields' defaults written into the value list of every code of the
// table: all fields with a negative index, else only that field's entry
// (in a list that has it). The codification is then modified.
void GeneraliseShapeDefaults(CKestDoc& doc, const CShapeRecordDesc& table, std::ptrdiff_t fieldIndex);

// The record of a GIS object, or of a coded object's GIS data, when it
// belongs to the table of that name; null otherwise.
CShapeRecord* ShapeRecordOfTable(XEntity* entity, const std::string& table);

// The values of the site's records follow their table's fields: each record
// of the table, GIS object or coded object, loses the value of a removed
// field and has its values put in the fields' new order. A record whose
// value count is not the table's is left to be attached again, but never
// keeps a value of a removed field.
// False for an index past the end.
bool RemoveShapeField(CKestDoc& doc, CShapeRecordDesc& table, std::size_t index);
// The fields become those at order[0], order[1]...; false (nothing moves)
// for an order that is not a permutation of the fields.
bool ReorderShapeFields(CKestDoc& doc, CShapeRecordDesc& table, const std::vector<std::size_t>& order);
// One field taken from one place to another (to brought into the table).
bool MoveShapeField(CKestDoc& doc, CShapeRecordDesc& table, std::size_t from, std::size_t to);
