// The field-book readers: each takes the document and the full path of a
// file, adds what the file holds at the end of the field book (never
// clearing it) and returns 1, or 0 when the file cannot be opened (after
// "Impossible d'ouvrir le fichier %s") or is refused whole (its units or
// its column layout are not those the reader takes; the reason is told and
// nothing is filed). A line a reader cannot take is skipped and named, a
// value it cannot read is left unmeasured and its line named; the others
// are read all the same.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class CKestDoc;
class CStationVavo;
class CVisee;

// Numbered words ("2=S1 3=1.55 ..."); a file whose first line begins with
// "<?xml" is handed to ImportJobXml.
int ImportCarnetGeotronics(CKestDoc& doc, const std::string& path);
// The XML job file of the same data collectors, one element to a line.
int ImportJobXml(CKestDoc& doc, const std::string& path);

// Leica GSI8 and GSI16 lines.
int ImportCarnetLeica(CKestDoc& doc, const std::string& path);
// The decoders below take a line as its bytes (Windows-1252), not UTF-8:
// they cut it in columns first and convert each text field after.
//
// One GSI line into the observation and station slots. In file mode the
// pending observation is filed when a new point word comes, and a station
// line files a new current station; in live mode the caller's observation
// and station are filled. prismHeight is the height kept from line to line.
// Returns the bits 1 point, 2 horizontal angle, 4 zenith, 8 distance, 64
// station; 0 for a line without words and for one whose measured word has a
// unit digit outside the table (nothing of it is taken: see
// GsiLineHasUnknownUnit), and for one whose point, station coordinate or
// station height word is cut short. Any other word that cannot be read is
// passed over: its value stays unmeasured.
int DecodeGsiLine(CKestDoc& doc, std::string_view line, CStationVavo*& station,
                  std::unique_ptr<CVisee>& visee, double& prismHeight, bool fileMode);
bool GsiLineHasUnknownUnit(std::string_view line);

// Sokkia SDR field books, short (SDR2x, SDR5x) and long form.
int ImportCarnetSokkia(CKestDoc& doc, const std::string& path);

// Topcon GTS, raw and column layouts.
int ImportCarnetTopcon(CKestDoc& doc, const std::string& path);

// Zeiss REC (R4, M5 and the older layout).
int ImportCarnetZeiss(CKestDoc& doc, const std::string& path);

// Nikon text field books (numbered, two-letter and tab records) and DR2.
int ImportCarnetNikon(CKestDoc& doc, const std::string& path);
int ImportCarnetNikonDr2(CKestDoc& doc, const std::string& path);

// PSION prism heights and codes merged into the sights already there.
int MergeCarnetPsion(CKestDoc& doc, const std::string& path);

// GGA sentences logged by a receiver (".nme"), wherever a line holds one
// ("$GPGGA" first, then "$GNGGA", "$GLGGA"); a sight without a name takes
// the next free point name. A GGA that gives no position is named.
int ImportCarnetNmea(CKestDoc& doc, const std::string& path);
// The TOPCON FS2 text field book: STN, SS, SD, HD, XYZ and NOTE lines.
int ImportCarnetTopconFs2(CKestDoc& doc, const std::string& path);
// The Vantrel point file ("P*.jsr": 22-byte records of MBF reals and a
// code) with its figure file beside it ('F' for the first letter of the
// name): each point on a figure takes the figure's code, and once per
// figure it lies on; a missing figure file leaves the points alone.
int ImportCarnetVantrel(CKestDoc& doc, const std::string& path);
// Angle lists ("%d %d %lf %lf %lf %lf": station, point, angles, slope
// distance, prism height). A line that is none asks whether to go on;
// Cancel returns 0 at once, keeping what was filed.
int ImportCarnetPdt(CKestDoc& doc, const std::string& path);
// Locator readings of the RD8X (".ent") and VLOC (".csv") exports merged
// into the detection fields of the first sight of each named point. A
// header of the wrong item count is told and nothing merged (0).
int ImportDetectionRD8X(CKestDoc& doc, const std::string& path);
int ImportDetectionVLOC(CKestDoc& doc, const std::string& path);

// What the GTS decoder keeps from record to record: the pending offset and
// the last target height. The file reader starts each file with a fresh one,
// so one file's offset or height never reaches the next file's sights.
struct XGtsState {
    int offsetCode = 0;
    double offsetValue = 0;
    double targetHeight = 0;
};
// One GTS record. In file mode a point record files a new sight at once
// and the records after it complete it in place; a station record finds or
// files the station. In live mode the caller's observation and station are
// filled. A failed unit check drops the record: its message goes to
// unitError when given, else to a box. Returns the bits 1 point, 2
// horizontal angle, 4 zenith, 8 distance, 16 easting and northing, 32
// height, 64 station.
int DecodeGtsRecord(CKestDoc& doc, std::string_view record, CStationVavo*& station, CVisee*& visee,
                    XGtsState& state, bool fileMode, std::string* unitError = nullptr);

// What the REC decoder keeps from line to line: the open observation, the
// current station, the count of values read into the open observation, the
// current station name and the previous point name.
struct XRecState {
    std::unique_ptr<CVisee> visee;
    CStationVavo* station = nullptr;
    int valueCount = 1;
    std::string stationName;
    std::string previousPoint;
    XRecState();
    ~XRecState();
};
// One REC line. Returns -1 when the point-number columns of the settings do
// not fit the line's identification block (nothing of the line is taken;
// the message goes to columnError when given, else to a box), else 1 when a
// point name was read, plus 64 for a station line.
int DecodeRecLine(CKestDoc& doc, std::string_view line, XRecState& state, bool fileMode,
                  std::string* columnError = nullptr);
