// The list of layer renamings read from a text file, one pair a line:
// "old;new" (or "old,new" when the line has no ";").
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Appends to the list, for each line of the bytes that has two fields, the
// old name then the new one (blanks around a name removed, a line with a
// single field or an empty name ignored). The file is Windows-1252, as the
// program's text files are. The count of pairs appended.
int ReadLayerRenameList(std::string_view bytes, std::vector<std::string>& list);
