// The end of a field-book reception: the received text stored as the next
// free numbered file beside the site, then read by the reader of the
// instrument's format (the device family of the main link's driver).
#pragma once

#include <string>
#include <string_view>

class CKestDoc;

// The stored file's extension by device family: ".aga", ".sdr", ".gif",
// ".gts", ".rec", ".nik", ".pst", ".dr2", ".ats", else ".brt".
std::string ReceptionExtension(int family);

// Runs the reader of the family on the file; -1 when the family has none
// (PENTAX, GNSS and the live families), else the reader's result.
int ReadFieldBookOfFamily(CKestDoc& doc, int family, const std::string& path);

// The base of the numbered names: the site's path up to its last "."; for
// an untitled site, the program's site folder (made when missing), never
// the current directory.
std::string ReceptionBaseName(const CKestDoc& doc);

// Stores the bytes as received under base + n + extension for the first n
// of 1 ... 9999 whose file does not exist, through a temporary renamed into
// place. Empty text: nothing stored, empty answer. All names taken:
// "Impossible de créer le fichier carnet" (stop icon), empty answer. A
// write failure is told and answers empty too.
std::string StoreFieldBookReception(CKestDoc& doc, std::string_view received, int family);

// Stores and reads: the stored path, empty when nothing was stored.
std::string FinishFieldBookReception(CKestDoc& doc, std::string_view received, int family);
