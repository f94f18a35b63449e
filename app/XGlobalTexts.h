// Word lists shared by the dialogs of several subsystems: serial parity and
// handshake names, computation type names and the three side choices.
//
// They are filled once early in the start, after the translation table is
// loaded, so that each entry is the translated text when there is one. Users
// read them by index and never change them.
#pragma once

#include "compute/CCalculVavo.h"

#include <array>
#include <string>

extern std::array<std::string, 5> ParityNames;
extern std::array<std::string, 4> HandshakeNames;
// CalculTypeNames belongs to the computations (compute/CCalculVavo.h); it is filled here.
extern std::array<std::string, 3> SideNames;

// Fills (or refills) every table from the string table. Always true.
bool LoadGlobalTexts();
