// The dimensioned perimeter over the survey document: a polyline through a
// point list or through stored contours, an arrow block at both ends of
// each side and its length beside it, a side that two contours share
// dimensioned once.
#pragma once

#include <string>
#include <vector>

class CContour;
class CKestDoc;
class QWidget;
class XPolyline;
struct XPolyCoteChoice;

// With contours, dialog 411 over them; otherwise dialog 475 over the point
// list of the polyline given, if any. Nothing when cancelled, when no
// codification gets loaded, or when a list does not parse (its message);
// fewer than two points show 53300. Every polyline before that one is drawn.
void GeneratePolyligneCotee(CKestDoc& doc, const std::vector<CContour*>* contours, XPolyline* polyline,
                            QWidget* parent = nullptr);

// The work after the dialog: each point list drawn as a polyline (kept when
// the choice asks) and the sides of all of them dimensioned once each.
// False when a list does not parse or has fewer than two points (53300);
// the polylines of the lists before it stay and nothing is dimensioned.
bool DrawPolyligneCotee(CKestDoc& doc, const std::vector<std::string>& pointTexts,
                        const XPolyCoteChoice& choice);
