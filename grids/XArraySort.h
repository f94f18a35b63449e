// Sorting a grid's object array by a sort text: keys separated by ",",
// each a dictionary variable, descending when followed by " DESC" (any text
// after the last space of a key). Objects equal on every key keep their
// order.
#pragma once

#include <string>
#include <vector>

class XDico;
class XRowArray;

struct XSortKey {
    std::string variable;
    bool descending = false;
    bool operator==(const XSortKey&) const = default;
};

std::vector<XSortKey> ParseSortText(const std::string& sortText);

// What the sort dialog's OK makes of the sort text: with addToCurrent the
// variable becomes one more key unless a key of that very variable is
// already there (the text then stays as it was); otherwise the variable
// starts a new sort text. A descending key gets " DESC".
std::string AddSortKey(const std::string& sortText, const std::string& variable, bool addToCurrent,
                       bool descending);

// Sorts the array by the keys, each object made current in turn under the
// category to read its values. Nothing moves when the first key's variable
// is unknown to the dictionary; an unknown later key compares equal. False
// when no key was given or nothing could be read.
bool SortRows(XRowArray& rows, XDico& dico, const std::string& category, const std::string& sortText);
