// The system's file dialog as the program asks for it: a filter written as
// "description|patterns|description|patterns||", patterns separated by ';'.
#pragma once

#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QWidget;

namespace platform {

// The filter as the dialog's name filters, one per pair: "Kest (*.gsi)|*.*||"
// gives "Kest (*.gsi) (*)", the description shown as written (by a dialog
// that hides the filters' details), the pattern applied ("*.*" matches every
// name); "Tous les fichiers (*)|*.*||" gives "Tous les fichiers (*)", its
// patterns once. An empty or unpaired part ends it.
QStringList NameFilters(std::string_view filter);

struct OpenFileRequest {
    std::string filter;
    // A check box under the file list, with its starting state; none when empty.
    std::string checkBox;
    bool checked = true;
    // The folder it opens in (the last one used when empty), and the
    // extension added to a name typed without one.
    std::string folder;
    std::string defaultSuffix;
};

// An open dialog for an existing file; the chosen path, or nothing on Cancel.
// The check box's final state is written back into the request.
std::optional<std::string> AskOpenFile(QWidget* parent, OpenFileRequest& request);

// A save dialog offering the formats in order (descriptions such as
// "Format DXF R12 (*.dxf)"), the proposed name and format first; the
// chosen path and format index, or nothing on Cancel.
std::optional<std::pair<std::string, int>> AskSaveFile(QWidget* parent, const std::vector<std::string>& formats,
                                                       const std::string& proposed, int preselected);

} // namespace platform
