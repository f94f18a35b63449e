// The application's per-user profile: integer and text values by section
// and key, kept in the settings store under the program's profile key.
#pragma once

#include <string>

// The settings path of a profile value.
std::string ProfilePath(const std::string& section, const std::string& entry);
int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue);
std::string GetProfileString(const std::string& section, const std::string& entry,
                             const std::string& defaultValue);
bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value);
