// Co-ownership shares made from a plan of unit and room outlines.
#pragma once

#include <string>

class CKestDoc;

// A new shares table "Copropriété" with one row per room polyline of the
// room layer inside each closed unit polyline of the unit layer, named by
// the texts inside them, its area net of the rooms drawn within it. Open
// outlines are selected and the user asked whether to go on (No keeps the
// rows made). The unit-name layer may be missing; without a unit or room
// layer nothing is made.
void BuildTantiemesFromContours(CKestDoc& doc, const std::string& unitLayer, const std::string& unitNameLayer,
                                const std::string& roomLayer, const std::string& roomNameLayer);
