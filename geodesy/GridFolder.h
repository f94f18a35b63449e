// The grid files of the geodesy data folder, as the dialogs that choose a
// grid list them. The folder is read by its path: the process's current
// folder is never changed, so that another thread's relative paths still
// mean what they meant.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Every form of geoid grid the reader knows: the dialogs offer them all.
inline const std::initializer_list<std::string_view> kGeoidGridExtensions = {".geo", ".byn", ".gtx", ".tif",
                                                                              ".tiff"};

// The names of the folder's files ending in each extension (case ignored),
// one group per extension in the order given, each sorted by name. An absent
// or unreadable folder lists nothing.
std::vector<std::string> ListGridFiles(std::initializer_list<std::string_view> extensions);
std::vector<std::string> ListGridFiles(const std::filesystem::path& folder,
                                       std::initializer_list<std::string_view> extensions);
