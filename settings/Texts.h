// Every user-visible text, fetched by its string-table id.
//
// A translation table may stand beside the program (TRADUCTION.txt in the
// program folder, same form as the program's own table files); its texts take
// the place of the program's own, id by id. Texts come back through a ring of
// 20 slots per thread: a text stays valid until 20 further lookups on the same
// thread, so callers that keep one longer copy it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

// Name of the optional translation table in the program folder.
inline constexpr const char* kTranslationFileName = "TRADUCTION.txt";

// The text of an id, "" when neither table has it. With useOwnTable the
// translation table is skipped.
const std::string& GetString(std::uint32_t id, bool useOwnTable = false);

// The text of an id used as a printf format: a translated text whose
// conversions differ from the program's own is not used, so a translation
// can never make the formatting read arguments that were not given.
std::string GetFormatString(std::uint32_t id);
// The conversion letters of a format, in order ("%-8s|%.3lf" gives "sf").
std::string FormatConversions(const std::string& format);

// Copies the text of an id into dest; true when it is not empty.
bool XLoadStringMessage(std::uint32_t id, std::string& dest);

// Loads the translation table from a file (the start-up does it with the
// program folder's file). A missing or unreadable file leaves none loaded;
// malformed lines are skipped. Returns whether a table is now loaded.
bool LoadTranslationTable(const std::filesystem::path& file);
void UnloadTranslationTable();
bool TranslationTableLoaded();

// Replaces the "%s", "%d" and "%lf" markers of a string-table text, in
// order, by the given values (already written as text). A translated text
// is data: a marker beyond the values stays as it is and nothing else of
// the text is read as a format.
std::string FillText(const std::string& text, std::initializer_list<std::string> values);
