// The SDR coordinate exports: the selected sights (and with stations, every
// station) as SDR 08 records. Written to a temporary file renamed over the
// chosen one; 1 when written, 0 when nothing was (after the message).
#pragma once

#include <string>
#include <vector>

class CKestDoc;
class CVisee;

// Short form: a point must be a number of at most four digits, since its
// record has four columns for it; any other is named and nothing written.
int ExportSdr2x(CKestDoc& doc, const std::string& path, const std::vector<CVisee*>& sights,
                bool withStations);
// Long form: names of up to sixteen characters.
int ExportSdr33(CKestDoc& doc, const std::string& path, const std::vector<CVisee*>& sights,
                bool withStations);
