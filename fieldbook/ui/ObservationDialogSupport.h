// What the field book's small dialogs check a text with: that it reads as
// a point, or as a point list, of the site.
#pragma once

#include "document/CKestDoc.h"

#include <string>

namespace observationdialogs {

inline bool ReadsAsPoint(const CKestDoc& doc, const std::string& text) {
    double x = 0, y = 0, z = 0;
    return doc.GetPointCoord(x, y, z, text);
}

inline bool ReadsAsPointList(const CKestDoc& doc, const std::string& text) {
    CKestDoc::XPointList list;
    const bool read = doc.ParsePointFormula(text, list) == 1;
    CKestDoc::DeleteUnattachedEntities(list);
    return read;
}

} // namespace observationdialogs
