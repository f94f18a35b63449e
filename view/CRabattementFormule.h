// The plane of a folding computation (type 10) in its formula:
// !(x1,y1,z1) (x2,y2,z2) (x3,y3,z3)!points!dx!dy!, read back through the
// document's point formula (two points give the vertical plane through them)
// and written with four decimals for the points and three for the offsets.
#pragma once

#include <string>

class CCalculVavo;
class XDocFieldBook;
class CProjectionPlane;

// Reads the plane and the points to fold; nothing is read from an empty
// formula, and the plane is set only when its three fields are there. The
// temporary points of the coordinates never reach the document.
void ReadRabattementFormule(XDocFieldBook& doc, CCalculVavo& calcul, CProjectionPlane& plane,
                            std::string& points);
// sep: the formula separator of the computation's document.
std::string MakeRabattementFormule(char sep, const CProjectionPlane& plane, const std::string& points);
