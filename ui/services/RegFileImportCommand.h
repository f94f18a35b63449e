// The registry-file import as the program runs it: at start-up for
// "default.reg", and from the options dialog for a ".reg" file the user
// picks in the configuration folder. A file that cannot be read, or whose
// keys could not all be stored or lay outside the program's settings, is
// reported by a beep (and in the log).
#pragma once

#include "settings/RegFileImport.h"

#include <string>

// With a path: imports that file. Without one: with ask false, the program
// folder's "default.reg"; with ask true, asks for a file first (nothing is
// imported when the user cancels).
XRegImportResult ImportRegFile(const std::string& path, bool ask);
