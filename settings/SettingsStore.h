// The settings store: every setting is a text value in the registry tree,
// addressed by a path such as ".\Initialisation\GPS\PROFIL".
//
// A path that begins with ".\" is relative to the application key
// (Software\Quorvane\<text 5016> under roots 1 and 2, <text 5016> under root
// 0); any other path is used as it stands under the root. Every character of
// the expanded path is cleaned into a valid key name the same way on reading
// and on writing, so "Pente (%)" lives under "Pente ___". The text after the
// last "\" is the value name; an empty one is the key's unnamed value.
// Nothing is cached: each call is one access to the store. Failures are
// reported by the result (a failed write is also logged with its path), and
// callers fall back to their defaults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace settings {
// Root numbers, in the order of the system's predefined keys.
inline constexpr int kClassesRoot = 0;
inline constexpr int kCurrentUser = 1;
inline constexpr int kLocalMachine = 2;
// Longest expanded path the store accepts.
inline constexpr size_t kMaxKeyPath = 143;
} // namespace settings

struct XKeyPath {
    std::string key;
    std::optional<std::string> value; // nullopt: the unnamed value
};

// The expanded and cleaned path, nullopt when the application key name cannot
// be loaded or the result is longer than settings::kMaxKeyPath.
std::optional<std::string> ExpandKeyPath(std::string_view path, int root = settings::kCurrentUser);
// The same, cut at its last "\" into key and value name.
std::optional<XKeyPath> ExpandKeyPathSplit(std::string_view path, int root = settings::kCurrentUser);

// Cleaning of one character (a Unicode code point) into a key-name character.
char CleanKeyChar(char32_t c);

// Copies defaultText into dest (at most bufferSize - 1 characters), then reads
// the value over it. True only when the value exists, is a text and fits in
// bufferSize - 1 characters; otherwise dest keeps the default.
bool ReadKeyString(std::string_view path, std::string& dest, size_t bufferSize, std::string_view defaultText,
                   int root = settings::kCurrentUser);
// The value as a number under the "C" locale; 0.0 when missing or not a number.
double ReadKeyDouble(std::string_view path, int root = settings::kCurrentUser);

// Creates the key with every missing parent and sets the text value. False
// when the path cannot be expanded or the value cannot be stored (a failed
// write leaves the previous value in place).
bool WriteKeyString(std::string_view path, std::string_view text, int root = settings::kCurrentUser);
bool WriteKeyShort(std::string_view path, std::int16_t value, int root = settings::kCurrentUser);
bool WriteKeyLong(std::string_view path, std::int32_t value, int root = settings::kCurrentUser);
bool WriteKeyDouble(std::string_view path, double value, int root = settings::kCurrentUser);

// After a secret is written: every write moves into the store's file and its
// log is emptied, so no earlier version of a value stays there.
bool FlushSettingsStore();

// True when the value exists, whatever its type.
bool KeyValueExists(std::string_view path, int root = settings::kCurrentUser);

// The whole path names a key. Empties name, then sets it to the subkey at the
// zero-based index; true while there is one.
bool EnumSubKey(std::string_view path, size_t index, std::string& name, size_t nameSize = 256,
                int root = settings::kCurrentUser);

// The text after the last "\" names a subkey of the key before it; deletes it
// unless it has subkeys of its own. True once the parent key exists.
bool DeleteKeyPath(std::string_view path, int root = settings::kCurrentUser);
