// The street names of the directory that answer a typed or looked-up name:
// the scored candidates of the matching dialog, its lieux-dits listing, and
// the one street of a postal code that a name written in the drawing names.
#pragma once

#include "gis/streets/CFantoirNatureHandler.h"

#include <string>
#include <string_view>
#include <vector>

namespace streets {

// Lower case (ASCII letters), then the accented lower-case letters à á â ã ä
// è é ê ë î ï ô ö û ü become plain; other characters stay.
std::string FoldAccents(std::string_view word);

// The type label, a blank and the name, upper-cased (ASCII letters).
std::string FormatStreetLabel(std::string_view typeLabel, std::string_view name);

struct MatchLines {
    bool communeFound = false; // false: the caller shows string 58955
    std::vector<std::string> lines;
};

// The streets of the postal code's communes sharing words with the name,
// best score first, each label once, in the order found within a score.
MatchLines MatchStreetName(std::string_view searched, std::string_view postalCode,
                           CFantoirNatureHandler& types);
// "LIEUDIT " and the name of every lieu-dit of the postal code's communes.
MatchLines ListLieuxDits(std::string_view postalCode);

// A street label cut into its type codes and the rest of its words, each
// part without its trailing blank: "IMPASSE DES LILAS" gives "IMP" and
// "DES LILAS".
void SplitStreetLabel(std::string_view label, std::string& typeCodes, std::string& name,
                      CFantoirNatureHandler& types);
// The code of the first type whose full word equals the word ignoring case.
std::string FindStreetTypeCode(std::string_view word, CFantoirNatureHandler& types);

struct FoundStreet {
    std::string commune, inseeCode, rivoliCode;
};
// The street of that label in the communes of the postal code: the only one
// found, or among several the first whose commune is named exactly like the
// locality; false when none is found or none is so named.
bool FindStreetByName(std::string_view label, std::string_view postalCode, std::string_view locality,
                      FoundStreet& out, CFantoirNatureHandler& types);

} // namespace streets

namespace streets {

// The street name of a directory record: the type's full word (none when
// the code is not a type), a blank and the label, upper-cased.
std::string DirectoryStreetName(std::string_view typeCode, std::string_view label,
                                CFantoirNatureHandler& types);

// A street name written at (x, y) of the drawing, found in the directory:
// the position converted to WGS84 by the latitude/longitude settings, its
// address asked of the reverse-geocoding service, then the street of that
// name among the communes of the address's postal code. False at once when
// the directory may not be used (option off or failed in this run);
// conversionFailed tells the caller to beep.
bool FindVoieInDirectory(std::string_view name, double x, double y, int option, FoundStreet& out,
                         CFantoirNatureHandler& types, bool* conversionFailed = nullptr);

} // namespace streets
