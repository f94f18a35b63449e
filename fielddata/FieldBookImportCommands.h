// The "Importer carnet" commands whose readers are in this folder: each asks
// for an existing file with its own default extension, pattern and filter,
// runs its reader on the document, then (all but the PSION and detection
// merges) the field-book check when the option of checking after an import
// is on.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CKestDoc;

struct XFieldBookImportCommand {
    std::string label;     // "Format LEICA..."
    std::string prompt;    // the command's prompt, empty when it has none
    std::string extension; // default extension, without the dot
    std::string pattern;   // the file name proposed
    std::string filter;    // "Kest (*.gsi)|*.*||": description|pattern pairs
    int (*reader)(CKestDoc&, const std::string&) = nullptr;
    bool check = true; // the field-book check may follow
};

const std::vector<XFieldBookImportCommand>& FieldBookImportCommands();
// The command of that label; none when no command has it.
const XFieldBookImportCommand* FindFieldBookImportCommand(const std::string& label);

// Asks the path of the file to import (the window layer installs a file
// dialog); none when the user cancelled.
using XAskImportPath = std::function<std::optional<std::string>(const XFieldBookImportCommand&)>;

// The command on the document: 0 when cancelled, else the reader's result.
// One closing message tells the import: the sights and stations read, the
// lines refused, the report file and the check's finding. A file that could
// not be opened or was refused whole is not checked.
int RunFieldBookImport(CKestDoc& doc, const XFieldBookImportCommand& command, const XAskImportPath& ask);

// "Format Kestrane...": its file dialog takes several files (no reader: the
// files are merged by RunKestraneMerge).
const XFieldBookImportCommand& KestraneMergeCommand();
// Merges the sites in order, empty paths passed over; the first that fails
// is told ("Impossible de fusionner le fichier %s") and ends the loop, what
// came before staying. The coded objects are rebuilt once and the views
// refreshed; when every file merged, the field-book check runs if its option
// is on, else "Fusion terminée" is told. The count of files merged.
int RunKestraneMerge(CKestDoc& doc, const std::vector<std::string>& paths);
