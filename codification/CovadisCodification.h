// The code lines of an outside text codification: a file of sections whose
// "[Definitions_Codes]" section holds one code a line, fields cut at ";".
// Only the fields the program uses are kept; the document checks each line
// against its drawing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CovadisCodeLine {
    std::string name;        // the code's name, its kind suffix decoded
    bool lineCode = false;   // an alignment code
    int points = 0;          // the number of points of the suffix
    std::string description; // field 2
    std::string block;       // field 9
    std::string lineType;    // field 10
    std::string symbolLayer; // field 11
    std::string lineLayer;   // field 12
};

// Decodes the kind suffix of a name field ("ARBRE-2", "HAIE-L-0", "BORD#1").
void DecodeCovadisName(std::string_view field, CovadisCodeLine& out);
// The code lines of a whole file (Windows-1252, lines ended by CR LF, LF or
// CR): every line after "[Definitions_Codes]" that has at least 7 fields.
std::vector<CovadisCodeLine> ReadCovadisCodeLines(std::string_view bytes);
