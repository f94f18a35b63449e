// The field-book exchanges beside the SDR ones: the numbered-word writers
// (raw, coordinates, KESTFIELD), the Fennock field book, the VALMIRO and
// "N° X Y Z" lists, and the text-format import and export.
//
// Writers build the whole text, then write it as Windows-1252 through a
// temporary file renamed over the chosen one: a failed write leaves the old
// file as it was and shows "Erreur lors de l'écriture du fichier %s". They
// return 1 when written, 0 when nothing was. Readers follow the field-book
// reader contract (FieldBookReaders.h).
#pragma once

#include <string>
#include <vector>

class CKestDoc;
class CStationVavo;
class CVisee;

// The text written to path, Windows-1252. With askComplete and an existing
// file, "Le fichier %s existe déjà, voulez vous le compléter?" is asked:
// Cancel writes nothing, No replaces the file, Yes keeps its content in
// front. 1 written, 0 not (cancelled, or the failure was told).
int WriteFieldBookExport(const std::string& path, const std::string& text, bool askComplete);

// Numbered words ("5=P1" one to a line).
int ExportCarnetBrut(CKestDoc& doc, const std::string& path);
int ExportCoordAga(CKestDoc& doc, const std::string& path, const std::vector<CVisee*>& sights,
                   bool withStations);
int ExportCarnetKestfield(CKestDoc& doc, const std::string& path);

// One KESTFIELD point of a sight, at x, y, z, seen from station (none for a
// sight that carries its own position); the code text and what follows it
// as the export built them. Appends to out.
struct XKestfieldPoint {
    std::string name;
    double x = 0, y = 0, z = 0;
    std::string code;
    bool lineEnd = false;    // the "LF" mark
    std::string codedObject; // ";<name>.<k>..." of a coded object, empty for none
};
void WriteKestfieldPoint(std::string& out, const CVisee& visee, const CStationVavo* station,
                         XKestfieldPoint point);
void WriteKestfieldStation(std::string& out, const CStationVavo& station);
// The join counter of the extra points ("J.%d"): one for the whole run.
int NextKestfieldJoin();

// Fennock ".geo".
int ExportFennock(CKestDoc& doc, const std::string& path, const std::vector<CVisee*>& sights);
int ImportFennock(CKestDoc& doc, const std::string& path);

// VALMIRO lists and "N° X Y Z".
int ExportCoordValmiro(CKestDoc& doc, const std::string& path, const std::vector<CVisee*>& sights,
                       bool withStations);
int ImportCoordValmiro(CKestDoc& doc, const std::string& path);
int ExportCoordTxt(CKestDoc& doc, const std::string& path, const std::vector<CVisee*>& sights,
                   bool withStations);

// User text formats ("ecn" for the observations, "fcn" for a merge file),
// with the dictionary record VISEE bound to each observation in turn.
class XTextFormat;
// Every observation, one record a line, in the format's file (its data
// path); the title line first when the format has one. None in the field
// book: "Aucune visée dans le carnet!!" and no file.
int ExportAsciiObservations(CKestDoc& doc, XTextFormat& format);
// The format's file into new observations; with merge, the codes and prism
// heights the file gives go into the sights of the same station and point
// (No to a sight that is not there ends the import with 0, what was merged
// stays); with stakeOut, the new observations also fill a new stake-out list
// named after the file (made unique) and made current. 0 when the file
// cannot be opened.
int ImportAsciiObservations(CKestDoc& doc, XTextFormat& format, bool merge, bool stakeOut);
// The values that mark a field a merge file left out.
inline constexpr double kMergeNoHeight = 0.0000001;
inline constexpr const char* kMergeNoCode = "\u00a4\u00a4\u00a4\u00a4\u00a4\u00a4";
