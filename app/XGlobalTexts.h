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

const std::array<std::string, 5>& ParityNames();
const std::array<std::string, 4>& HandshakeNames();
// CalculTypeNames belongs to the computations (compute/CCalculVavo.h), which
// fill it when asked here.
const std::array<std::string, 3>& SideNames();

// Fills (or refills) every table from the string table. Always true.
bool LoadGlobalTexts();
