// The named display formats: one settings key per format under ".\Formats\",
// its unnamed value holding the definition, mirrored by a process-wide list
// that the parsers search by name. Start-up sets the locale characters and
// makes sure the seven built-in formats exist.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Longest name (19) and definition (127) the store keeps.
inline constexpr size_t kMaxFormatName = 19;
inline constexpr size_t kMaxFormatDefinition = 127;

// Rebuilds the list from the settings, in the order the store lists the
// keys. Loading stops at a name of 20 characters or more; a key without a
// definition is skipped.
void LoadFormats();
// Sets the locale characters (the point as decimal separator while the
// option ".\Initialisation\Dessin\UsedPointAsDecimalSeparator" is set),
// loads the list and writes every built-in format that is missing.
void CreateBuiltInFormats();
// The same with the choice of the decimal point given.
void CreateBuiltInFormats(bool pointAsDecimalSeparator);
// Writes or deletes a format and reloads the list. Write returns whether
// the value was stored.
bool WriteFormat(std::string_view name, std::string_view definition);
void DeleteFormat(std::string_view name);
// The definition of a name, compared without case.
bool GetFormatDefinition(std::string_view name, std::string& definition);
bool GetFormatName(size_t index, std::string& name);
size_t GetFormatCount();
