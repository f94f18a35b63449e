// What the computation sheet and the parameter dialogs know of each
// computation type (its help text, picture, which dialog edits it), and the
// formula texts they write and read back: station lists, the projection
// field, the geodetic projection, calibration and Helmert layouts.
//
// Every writer takes the separator of the record's document, so that a site
// whose separator is "#" gets "#A#B#".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CCalculVavo;
class CStationDocument;
class CStationVavo;
class CVisee;

// The string id of a type's help text, 0 for none (17 and beyond).
unsigned CalculHelpTextId(int type);
// The picture id of a type, 0 for none.
int CalculPictureId(int type);
// The generic formula dialog offers "&Assist" for types 1, 2, 4, 10, 11, 14 and 16.
bool CalculHasAssist(int type);
// A new record of the sheet cannot do without stations, except for types 10, 14, 15 and 16.
bool CalculNeedsStations(int type);
// A record as the sheet makes one: the constructor's values, the type and the
// altimetry option (left out while the type's heights are still to come).
std::unique_ptr<CCalculVavo> MakeNewCalcul(CStationDocument* document, int type);

// sep, then each name followed by sep; empty for no name.
std::string MakeListFormula(char sep, const std::vector<std::string>& names);
// The fields of a formula between its separators (none when it does not
// start with one). A field cut by the end of the text is not a field.
std::vector<std::string> SplitFormulaFields(std::string_view formula, char sep);
// Every field equal to from becomes to; the rest of the text stays as it is.
std::string RenameFormulaField(std::string_view formula, char sep, const std::string& from,
                               const std::string& to);

// The projection field "projection|transformation grid|geoid grid": both
// grids empty when the field lacks either cut.
struct XProjectionField {
    std::string projection, grid, geoid;
};
XProjectionField SplitProjectionField(std::string_view field);
// Type 14: sep proj|grid|geoid sep points sep 1|0 sep.
std::string MakeProjectionFormula(char sep, const XProjectionField& p, const std::string& points,
                                  bool stations);
// Type 16: sep references sep proj|grid|geoid sep points sep scale sep stations sep; each
// reference followed by one blank.
std::string MakeCalibrationFormula(char sep, const std::vector<std::string>& references,
                                   const XProjectionField& p, const std::string& points, bool scaled,
                                   bool stations);
// Type 15: sep pairs joined by one blank sep points sep 1|0 sep.
std::string MakeHelmertFormula(char sep, const std::vector<std::string>& pairs, const std::string& points,
                               bool scaled);

// A point of a Helmert pair as the list shows it: its name, or "(%.3lf, %.3lf)"
// (with a third value when a height was given).
std::string HelmertPointText(const CVisee& point, bool named);
// The preview's alteration for a linear alteration in mm/m: 1 / (1 + a / 1000), 1.0 for |a| <= 1e-5.
double HelmertAlteration(double millimetresPerMetre);

// Observation terms of the selection dialogs.
bool IsViseeKnownPoint(const CVisee& v);
bool HasMeasuredGnss(const CVisee& v);

// The stations a new batch starts with: every station when the document has
// no computation; otherwise the stations not yet determined, then the
// positioned or known stations they sight or resume.
std::vector<CStationVavo*> BatchCandidates(const CStationDocument& document);
