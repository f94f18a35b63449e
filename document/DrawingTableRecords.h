// The drawing database's side of a layer, line type or text style that the
// document lets go: its table record goes too, so that the next read of the
// drawing does not bring it back, unless an object of the database still
// refers to it.
#pragma once

#include "platform/drawing/ObjectId.h"

#include <vector>

namespace kst::document {

enum class TableRecordRemoval {
    kNone,    // no record in a database
    kErased,  // the record is gone
    kInUse,   // an object of the database still refers to it: it stays
    kRefused, // the database cannot do without it (layer "0", "Continuous"...)
};

// One answer per record, in order. An entity on the layer, with the line
// type or in the style, and a layer drawn with the line type, keep a record;
// records of other databases than the first one's are left alone (kNone).
std::vector<TableRecordRemoval> EraseTableRecords(const std::vector<platform::drawing::ObjectId>& records);

} // namespace kst::document
