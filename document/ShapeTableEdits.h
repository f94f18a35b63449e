// Edits of the codes that name a GIS table, made from the table editor.
#pragma once

#include <cstddef>

class CKestDoc;
class CShapeRecordDesc;

// The fields' defaults written into the value list of every code of the
// table: all fields with a negative index, else only that field's entry
// (in a list that has it). The codification is then modified.
void GeneraliseShapeDefaults(CKestDoc& doc, const CShapeRecordDesc& table, std::ptrdiff_t fieldIndex);
