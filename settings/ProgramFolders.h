// The program's folders and the small services around them: the program
// folder and the defaults beneath it, the making of missing folders with the
// program's messages, and the line splitting of text files.
//
// Folder texts always end with "/". The program folder is the install
// prefix's share/kestrane/ (platform::folders::ProgramData). Only CreatePath
// and CreatePathOfFile speak to the user; everything else reports by its
// result.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The program folder with its trailing "/"; empty when it cannot be found.
std::string GetModulePath();
std::string GetDefaultBibliothequesPath(); // program folder + "BIBLIO/"
std::string GetDefaultModelesPath();       // program folder + "MODELES/"
std::string GetSymbStaPath();              // program folder + "SYMB/STA/"
// The unnamed value of ".\Config\", else the program folder + "config/";
// always with a trailing "/".
std::string GetConfigFolder();
// The instrument drivers: the unnamed value of ".\Pilote\", else the
// user's "$XDG_DATA_HOME/Quorvane/Pilotes/" (drivers are written as well as
// read, and the program folder is read-only).
std::string GetPilotePath();
// The default folder of the rolling backups: the program folder + "sauve/"
// where files can be written there, else the user's
// "$XDG_DATA_HOME/Quorvane/sauve/" (an installed program folder is
// read-only, and a backup that cannot be written is no backup).
std::string GetDefaultBackupPath();
// The user's home folder, empty when unknown.
std::string GetUserProfilePath();
// The program file's path with the text after its last "." replaced by the
// extension; empty when the name has no ".".
std::string GetResourceFilePath();
std::string GetIniFilePath();

// Makes every missing folder of the path, left to right. True when the whole
// path exists at the end. With report, a failure shows text 54563 naming the
// folder that could not be made.
bool CreatePath(std::string_view path, bool report);
// Makes each folder of the list that is missing, without a message (empty
// entries are skipped): the start-up makes those the program writes into, so
// that a fresh machine has them. A folder that cannot be made is logged.
// True when every one exists at the end.
bool CreateMissingFolders(std::initializer_list<std::string_view> folders);
// Makes the folder part of a file path (everything before the last "/").
// True at once when it exists or is the root; with ask, the user confirms
// first (text 54564, OK/Cancel) and failures are reported.
bool CreatePathOfFile(std::string_view filePath, bool ask);

// Appends every line of the text: a line ends at "\n", a "\r" before it is
// dropped, and the text after the last "\n" is the last line (so "" gives one
// empty line and a text ending with "\n" an empty last line).
void SplitLines(std::string_view text, std::vector<std::string>& lines);

// True when the environment variable QUORVANE is set, whatever its value:
// the developer-only menu entries and commands are shown then.
bool IsDeveloperMode();
// True when the program runs with the rights of the system administrator.
bool IsAdministrator();
// True when the server that a network feature is about to use answers; the
// feature gives its own server (no outside address is built in).
bool IsInternetConnected(const std::string& host, int port = 443);
