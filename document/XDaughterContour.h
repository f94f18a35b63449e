// The cadastral contour a daughter parcel takes from one face of its
// mother's cut: points at the face's vertices, then a contour on them,
// named and coloured by the user.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CContour;
class CKestDoc;
class XParcelle;
class XPolyline;

// The creation dialog on the proposed name and colour index; false on Cancel.
using XContourNamer = std::function<bool(std::string& name, std::int16_t& colour)>;

// Field-book points at the face's vertices (the first number confirmed by
// the user, proposed from "C1"), then a contour named "<section><number>-cad"
// in colour 7 that the namer may change, its point list read from the face,
// filed in the document and rebuilt from its points. The contour made, the
// document holding it; null when the numbering or the naming is cancelled,
// the name is empty (after its message) or the face's points cannot be
// named, in which case no contour is left behind.
CContour* MakeDaughterContour(CKestDoc& doc, const XParcelle& fille, const XPolyline& face,
                              const XContourNamer& namer);
