// What the field book's small dialogs check a text with: that it reads as
// a point, or as a point list, of the site.
#pragma once

#include "document/XDocFieldBook.h"

#include <string>

namespace observationdialogs {

inline bool ReadsAsPoint(const XDocFieldBook& doc, const std::string& text) {
    double x = 0, y = 0, z = 0;
    return doc.GetPointCoord(x, y, z, text);
}

inline bool ReadsAsPointList(const XDocFieldBook& doc, const std::string& text) {
    XDocFieldBook::XPointList list;
    const bool read = doc.ParsePointFormula(text, list) == 1;
    XDocFieldBook::DeleteUnattachedEntities(list);
    return read;
}

} // namespace observationdialogs
