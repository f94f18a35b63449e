// The free point names of one run of filings, from one walk of the field
// book: a command that names many new points in a row, each the first free
// name after the last, asks for them all at once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CKestDoc;

// The first count names that GetNextFreePointName gives from name (at least
// one), as if each were taken before the next is asked: the first free name,
// then the free ones after it.
std::vector<std::string> NextFreePointNames(const CKestDoc& doc, std::string name, bool next,
                                            std::size_t count,
                                            const std::vector<std::string>* exclusions = nullptr);
