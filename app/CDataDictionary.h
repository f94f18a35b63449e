// The data dictionary: every record kind and field that formulas, grids,
// reports and exchange formats name as CATEGORY.FIELD.
//
// The categories are shared by every XDico of the process and built once at
// start; users then bind a live object of the kind to the category and read
// its fields by name. Building again updates each field in place, so each
// category keeps one record per field.
//
// The secret values of the GNSS receiver parameters (SIM PIN, access-point
// and GPRS passwords) are left out: a formula, grid or export must never
// read them in clear.
#pragma once

#include "surfaces/terrain/XMailleRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

// The plain records that have no class of their own; whoever binds their
// category supplies one.
struct XResultRecord {
    std::string m_strLigne, m_strSommet;
    double m_dX = 0, m_dY = 0, m_dZ = 0, m_dXCentre = 0, m_dYCentre = 0, m_dRayon = 0, m_dDistance = 0,
           m_dGisement = 0;
};

// Registers every category whose kind exists in the program.
void BuildDataDictionary();

// The Windows ANSI upper case of a text (accented letters included).
std::string AnsiUpper(std::string_view utf8);
