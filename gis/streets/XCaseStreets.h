// The street list of a map-sheet box built from the street directory: the
// streets added from a directory record or from the street names written
// inside the sheet, and the one principal street.
#pragma once

#include <cstddef>
#include <string_view>

class CFantoirNatureHandler;
class XCase;
class XCaseDocument;

namespace streets {

// The box's missing identification cells placed, the texts of all its
// cells written, and the drawing shown again.
void RefreshCaseCells(XCase& box);

// Appends the street of a directory record (named by DirectoryStreetName,
// plan count 1, not principal), clears the box's members and has its cells
// placed and written again.
bool AddVoieFromDirectory(XCase& box, std::string_view communeName, std::string_view typeCode,
                          std::string_view label, std::string_view communeCode, std::string_view streetId,
                          CFantoirNatureHandler& types);

// Adds the streets whose names are the non-empty 2D texts of level 4 lying
// strictly inside the box, found in the directory by their position; a
// text already naming a street of the box (exactly) is not looked up. The
// number added; 0 with string 58993 when the option is off. `unconverted`
// counts the positions the coordinate system could not convert, for the
// caller's beep.
int UpdateVoiesFromTextes(XCase& box, int option, CFantoirNatureHandler& types, int* unconverted = nullptr);

// Every box of the document in turn, as the list of sheets asks: a box
// that gained a street has its street cells replaced and rewritten. The
// number of streets added; with the option off, string 58993 once.
int UpdateAllCasesFromTextes(XCaseDocument& cases, int option, CFantoirNatureHandler& types,
                             int* unconverted = nullptr);

// When street `principal` is marked principal, every other street of the
// box loses the mark.
void ClearOtherPrincipal(XCase& box, std::size_t principal);

} // namespace streets
