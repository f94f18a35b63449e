// The codification the program folder ships: a library of the codes of a
// French topographic survey with its prototype drawing, which a site uses
// when the libraries folder holds none of the user's own, so that a new
// site draws its coded points at once rather than asking in an empty list.
#pragma once

#include <string>

// The starter library's name, as a site stores the codification it uses.
inline constexpr const char* kStarterCodificationName = "Topographie";

// The starter library's file in the program folder; empty when the program
// folder lacks it or, in DGN mode, whose libraries need a DGN prototype
// that it does not have.
std::string StarterCodificationPath(bool dwgMode);

// Whether the folder holds a codification (".cod", any case).
bool FolderHasCodification(const std::string& folder);
