// The registration of the program's documents with the desktop: a MIME type
// for the document extension and a desktop entry that opens such files with
// the program, both under the user's data folder ($XDG_DATA_HOME), which is
// where a desktop looks for what one user installed.
#pragma once

#include <filesystem>
#include <string>

struct XDocumentType {
    std::string applicationName;      // "Kestrane"
    std::string extension;            // without its dot: "kst"
    std::string description;          // the document type's name (text 5017)
    std::filesystem::path executable; // the program's full path
};

// The MIME type given to the documents: "application/x-<application>-<extension>",
// lower case.
std::string DocumentMimeType(const XDocumentType& type);
// The text of a desktop entry's Exec key that runs the program on one file.
std::string DesktopExecLine(const std::filesystem::path& executable);

// Writes <dataHome>/mime/packages/<application>.xml and
// <dataHome>/applications/<application>.desktop, then refreshes the desktop's
// caches when their tools are installed; files that already hold the same
// are left as they are. False when a file cannot be written or the
// description is missing.
bool RegisterDocumentTypes(const std::filesystem::path& dataHome, const XDocumentType& type);
