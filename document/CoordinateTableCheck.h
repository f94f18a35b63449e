// The cross-check of the four places a survey drawing repeats its points:
// the coordinate tables (block references "COORDONNEES", one per point, with
// NUMERO, X, Y, Z), the vertex labels (references "SOMMET" with NUMERO and
// ALTITUDE, placed on the vertex), the side dimensions (texts along the
// sides of polylines) and the field book. Each disagreement is put to the
// user, the side the user picks is repaired at once, and everything found
// and done goes to the report.
//
// Rows find their labels through an index of names and a grid of cells of
// the position tolerance, so tens of thousands of rows and labels are
// checked without comparing every pair; the questions come in the order a
// walk of every label for every row asks them. Sides find their dimension
// texts through a tree of the texts by angle holding their values sorted.
#pragma once

#include <functional>
#include <string>

class CKestDoc;

// The question box: a style (buttons and icon bits of the message box) and
// the finished text; returns the button pressed.
using DrawingQuestion = std::function<int(unsigned int style, const std::string& text)>;

// Runs the whole check over the document's entity list and field book.
// Yes to "Voulez vous fusionner les sommets %s et %s?" gives the label the
// row's name (its NUMERO rewritten) and reports the label updated in the
// drawing; No changes nothing.
void VerifyCoordinateTables(CKestDoc& doc, const DrawingQuestion& ask);
