// The codification the program folder ships: a library of the codes of a
// French topographic survey with its prototype drawing, which a site uses
// when the libraries folder holds none of the user's own, so that a new
// site draws its coded points at once rather than asking in an empty list.
#pragma once

#include <string>

// The starter library's name, as a site stores the codification it uses.
inline constexpr const char* kStarterCodificationName = "Topographie";

// The folder of the program's "Symb" that holds the starter library of DGN
// mode, with its DGN prototype and its cell library.
inline constexpr const char* kStarterDgnFolder = "DGN";

// The starter library's file in the program folder for the mode; empty when
// the program folder lacks it.
std::string StarterCodificationPath(bool dwgMode);

// Whether the folder holds a codification (".cod", any case).
bool FolderHasCodification(const std::string& folder);
