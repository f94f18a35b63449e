// Starting other programs: a command line, and the program that the desktop
// associates with a file type (the codification dialogs open a code's symbol
// file with it, the multimedia notes their text).
//
// A command line is split into words here and started without a shell, so
// that nothing in it but its words reaches the program. The show state of a
// first window has no counterpart on this desktop and is ignored.
//
// They stand with the settings, below the domain folders that call them,
// because they need no window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kSwShowNormal = 1;
inline constexpr int kSwShow = 5;

// Result codes of QueryAssociation.
inline constexpr std::uint32_t kAssocOk = 0;
inline constexpr std::uint32_t kAssocFileNotFound = 0x80070002;  // no key, buffer or length
inline constexpr std::uint32_t kAssocNoAssociation = 0x80070483; // no program for the key
inline constexpr std::uint32_t kAssocInvalidArgument = 0x80070057;
inline constexpr std::uint32_t kAssocBufferTooSmall = 0x80004003; // beyond 776 characters

// What QueryAssociation is asked for; only the program's path has an
// answer here.
inline constexpr int kAssocStrExecutable = 2;
// Flags as FindAssociatedExecutable passes them: types without a program
// are skipped (an unknown type has none here), no truncation (the answer's
// length is checked).
inline constexpr std::uint32_t kAssocInitIgnoreUnknown = 0x400;
inline constexpr std::uint32_t kAssocNoTruncate = 0x20;

// The words of a command line: blanks separate them, double quotes group
// (a doubled quote inside them is a quote), nothing else is special.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// Starts the command line's first word (searched on PATH when it has no
// '/') with the other words as its arguments. False for an empty or null
// line, or when the program cannot be started.
bool LaunchProcess(const char* commandLine, int showState);

// The full path of the program associated with the key (".svg" or a file
// name) in buffer, cut to *length bytes with its NUL; *length then holds
// the text's length. False when no program is known or the answer is empty.
bool FindAssociatedExecutable(const char* key, char* buffer, std::uint32_t* length);

// The association query: kAssocOk with the answer in buffer (cut to
// *length bytes with its NUL, *length then its length), kAssocFileNotFound
// when the key, the buffer or the length is missing or empty, or the code
// of the failure. extra (a verb) has no counterpart and is not read.
std::uint32_t QueryAssociation(std::uint32_t flags, int kind, const char* key, const char* extra,
                               char* buffer, std::uint32_t* length);

// Starts the program associated with the key on the arguments, which it
// receives as one argument (a text in double quotes without them), in the
// place of the file codes of its desktop entry or after its own arguments.
// Nothing is spliced into a command line. False when no program is
// associated or it cannot be started.
bool OpenWithAssociatedProgram(const char* arguments, const char* key, int showState);
