// The clipboard as the grid views use it: their records' bytes under the
// program's own format, with the selection's text beside them for other
// programs.
#pragma once

#include <string>

// Replaces the clipboard's content.
void PutRecordsOnClipboard(const std::string& format, const std::string& bytes, const std::string& text);
// False when the clipboard holds nothing under the format.
bool ClipboardRecords(const std::string& format, std::string& bytes);
