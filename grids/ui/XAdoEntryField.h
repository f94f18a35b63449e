// The entry field of a dialog for one column of a recordset: the field's
// type, width and decimals follow the column's kind.
#pragma once

#include "grids/data/XAdoRecordset.h"

#include <memory>

class GEntryField;

// Null when no column of the recordset is bound to that variable or, with
// checkBox, when the column is not an integer one (a check box then sets bit 1).
std::unique_ptr<GEntryField> MakeEntryField(const XAdoRecordset& recordset, unsigned controlId,
                                            void* variable, bool checkBox);
