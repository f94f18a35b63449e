// The program's version, as the about box, the update check and the reports
// show it.
//
// The version is the build's own (major.minor.patch); program files on this
// platform carry no version block, so another file has no version to read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The prefix followed by the program's file version text ("0.1.0").
std::string GetFileVersionString(std::string_view prefix = {});
// The product version's three numbers; true when known, else all three 0.
bool GetProductVersion(std::uint32_t& major, std::uint32_t& minor, std::uint32_t& third);
// major * 256 + minor, or 0xFFFFFFFF when unknown.
std::uint32_t GetProductVersionNumber();
// As GetProductVersion for a file: an empty path (or the program's own file)
// gives the program's version; any other file has none and gives false.
bool GetProductVersionOfFile(std::uint32_t& majorMinor, std::uint32_t& third,
                             const std::filesystem::path& file = {});
