/*
 * Holds the fixed column tables of the field book and returns one of them by the name of its kind.
 * Each row is a set of constant strings with a width and flags, and the order of the rows is the
 * order of the columns. The tables are built once and handed out by reference, so callers share
 * them and a caller that wants other widths or flags has to work on its own copy.
 */
#include "fieldbook/CCarnetColumns.h"

#include <map>
#include <string>

namespace {

// Three decimals, negative red; positive blue (F1) or red (F2).
constexpr const char* F1 = "# ##0.000;[Rouge]-# ##0.000;[Bleu]# ##0.000";
// Differs from F1 only in the colour of the third section. The Hp columns use it, while F1 serves
// the coordinates and the height.
constexpr const char* F2 = "# ##0.000;[Rouge]-# ##0.000;[Rouge]# ##0.000";

// The flags add up: 0x09 is shown and not removable but still editable, 0x21 is shown and not
// editable, and 0x00 is hidden while staying editable and removable. Station, Visée and Code
// therefore cannot be removed, whereas X, Y and Z can be removed but not typed into. An empty
// format or picture means that the table sets none for that column. The variable is the name
// looked up in the dictionary, so a title can be changed without touching the data, but a variable
// cannot.
const std::vector<XCarnetColumn> kVisee = {
    {"Station", "STATION", "", "", 51, 0x09},
    {"Visée", "POINT", "", "", 44, 0x09},
    {"Date", "DATE", "jj/mm/aa HH:MM:SS", "", 60, 0x21},
    {"Code", "CODE", "", "", 122, 0x09},
    {"Az", "AZ", "0.0000", "*12.4", 63, 0x01},
    {"Dz", "DZ", "0.0000", "*12.4", 63, 0x01},
    {"Dsp", "DSP", "0.000", "*12.3", 57, 0x01},
    {"Hp", "HP", F2, "*12.3", 38, 0x01},
    {"X", "XPT", F1, "*12.3", 88, 0x21},
    {"Y", "YPT", F1, "*12.3", 88, 0x21},
    {"Z", "ZPT", F1, "*12.3", 71, 0x21},
    {"Dh", "DH", "0.000", "*12.3", 57, 0x00},
    {"G", "G", "0.0000\\ \\g\\r", "*12.4", 71, 0x00},
    {"Lat", "LATITUDE", "ddmmss", "*12.9", 104, 0x01},
    {"Lon", "LONGITUDE", "ddmmss", "*12.9", 104, 0x01},
    {"Age", "AGE", "", "", 50, 0x01},
    {"Hauteur", "HAUTEUR", F1, "*12.3", 71, 0x21},
    {"Cste Antenne", "CSTEANTENNE", "0.00", "*12.3", 33, 0x01},
    {"Cste prisme", "CSTEPRISME", "0.00", "*12.3", 33, 0x01},
    {"Attribut A", "ATTRIBA", "", "", 72, 0x01},
    {"Attribut B", "ATTRIBB", "", "", 72, 0x01},
    {"Attribut C", "ATTRIBC", "", "", 72, 0x01},
    {"Attribut D", "ATTRIBD", "", "", 72, 0x01},
    {"Attribut E", "ATTRIBE", "", "", 72, 0x00},
    {"Attribut F", "ATTRIBF", "", "", 72, 0x00},
    {"Attribut G", "ATTRIBG", "", "", 72, 0x00},
    {"Attribut H", "ATTRIBH", "", "", 72, 0x00},
    {"Attribut I", "ATTRIBI", "", "", 72, 0x00},
    {"Attribut J", "ATTRIBJ", "", "", 72, 0x00},
    {"Détecteur", "DETECTEUR", "", "", 57, 0x00},
    {"Angle compas", "COMPASSANGLE", "0.00", "*12.2", 71, 0x01},
    {"Fréquence", "FREQUENCE", "0.00", "*12.2", 71, 0x01},
    {"Profondeur", "PROFONDEUR", "0.00", "*12.2", 71, 0x01},
    {"Signal", "SIGNAL", "0.00", "*12.2", 71, 0x01},
    {"Intensité", "INTENSITE", "0.00", "*12.2", 71, 0x01},
    {"Phase", "PHASE", "0.00", "*12.2", 71, 0x01},
    {"Force Signal", "SIGNALSTRENGTH", "0.00", "*12.2", 71, 0x01},
    {"Gain", "GAIN", "0.00", "*12.2", 71, 0x01},
    {"Mode", "MODE", "", "", 71, 0x01},
    {"Type de marker", "MARKERTYPE", "", "", 71, 0x01},
    {"Signal du marker", "MARKERSIGNAL", "0.00", "*12.2", 71, 0x01},
    {"Gain du marker", "MARKERGAIN", "0.00", "*12.2", 71, 0x01},
    {"Profondeur du marker", "MARKERPROFONDEUR", "0.00", "*12.2", 71, 0x01},
    {"cap compas", "CAPDETEC", "0.00", "*12.2", 71, 0x01},
    {"Confiance Décalage", "DOFFSET", "0.00000", "*12.5", 71, 0x01},
    {"GPS mode", "GPSMODE", "", "", 71, 0x01},
    {"V prec", "VPOS", "0.000", "*12.3", 71, 0x01},
    {"H prec", "HPOS", "0.000", "*12.3", 71, 0x01},
    {"GPS V prec", "GPSVPOS", "0.000", "*12.3", 71, 0x01},
    {"GPS H prec", "GPSHPOS", "0.000", "*12.3", 71, 0x01},
    {"PDOP", "PDOP", "0.00", "*12.2", 71, 0x01},
    {"VDOP", "VDOP", "0.00", "*12.2", 71, 0x01},
    {"HDOP", "HDOP", "0.00", "*12.2", 71, 0x01},
    {"nb sat", "NBSAT", "", "", 71, 0x01},
    {"G Canne", "GISCANNE", "0.0000", "*12.4", 71, 0x01},
    {"HV Canne", "AVCANNE", "0.0000", "*12.4", 71, 0x01},
    {"Tangage", "TANGAGE", "0.0000", "*12.4", 71, 0x01},
    {"Roulage", "ROULIS", "0.0000", "*12.4", 71, 0x01},
};

// Two columns show the horizontal distance: the test for a column already
// present compares variable names exactly, so "Dh" and "DH" both stay.
const std::vector<XCarnetColumn> kViseeV0 = {
    {"Station", "STATION", "", "", 56, 0x29}, {"Point", "POINT", "", "", 46, 0x29},
    {"V0", "V0", "0.0000", "", 66, 0x21},     {"Dsp", "DSP", "", "", 49, 0x21},
    {"X", "XPT", "", "", 80, 0x21},           {"Y", "YPT", "", "", 65, 0x21},
    {"Z", "ZPT", "", "", 70, 0x21},           {"Dh", "Dh", "", "", 56, 0x21},
    {"Az", "AZ", "", "", 20, 0x20},           {"Dz", "DZ", "", "", 20, 0x20},
    {"Hp", "HP", F2, "*12.3", 57, 0x21},      {"Dh", "DH", "0.000", "*12.3", 57, 0x21},
};

// Here 0x29 joins all three flags, 0x01 + 0x08 + 0x20: the station and the point are shown, fixed
// and read-only. Dsp, with 0x01 alone, is the one column of this table that can be edited.
const std::vector<XCarnetColumn> kCoordonnees = {
    {"Station", "STATION", "", "", 51, 0x29},  {"Visée", "POINT", "", "", 51, 0x29},
    {"X", "XPT", F1, "*12.3", 91, 0x21},       {"Y", "YPT", F1, "*12.3", 91, 0x21},
    {"Z", "ZPT", F1, "*12.3", 91, 0x21},       {"Dsp", "DSP", "0.000", "*12.3", 71, 0x01},
    {"Dh", "DH", "0.000", "*12.3", 71, 0x21},  {"Az", "AZ", "0.0000", "*12.4", 71, 0x21},
    {"Dz", "DZ", "0.0000", "*12.4", 71, 0x21}, {"Hp", "HP", F2, "*12.3", 57, 0x21},
};

// Every column carries 0x20, so this table only displays results. The three deviations come before
// the coordinates they belong to, and the one on V0 has four decimals where the others have three.
const std::vector<XCarnetColumn> kMiseEnStation = {
    {"Station", "STATION", "", "", 51, 0x29},
    {"Visée", "POINT", "", "", 51, 0x29},
    {"ECART PLANI", "ECARTXY", "0.000", "*12.3", 91, 0x21},
    {"ECART ALTI", "ECARTZ", "0.000", "*12.3", 91, 0x21},
    {"ECART V0", "ECARTV0", "0.0000", "*12.4", 91, 0x21},
    {"X", "XPT", F1, "*12.3", 91, 0x21},
    {"Y", "YPT", F1, "*12.3", 91, 0x21},
    {"Z", "ZPT", F1, "*12.3", 91, 0x21},
};

// The same columns as kMiseEnStation without the deviation on V0; a change to a column they share
// has to be made in both tables to keep them alike.
const std::vector<XCarnetColumn> kCalibration = {
    {"Station", "STATION", "", "", 51, 0x29},
    {"Visée", "POINT", "", "", 51, 0x29},
    {"ECART PLANI", "ECARTXY", "0.000", "*12.3", 91, 0x21},
    {"ECART ALTI", "ECARTZ", "0.000", "*12.3", 91, 0x21},
    {"X", "XPT", F1, "*12.3", 91, 0x21},
    {"Y", "YPT", F1, "*12.3", 91, 0x21},
    {"Z", "ZPT", F1, "*12.3", 91, 0x21},
};

} // namespace

// The kind is compared exactly, case included: "VISEE" finds its table, "visee" gives the empty
// one. The reference stays valid as long as the program runs its normal course, since the tables
// and the empty vector are static.
const std::vector<XCarnetColumn>& GetCarnetColumns(std::string_view kind) {
    // The map holds pointers so that no table is copied, and std::less<> lets find take the
    // string_view without building a string first.
    static const std::map<std::string, const std::vector<XCarnetColumn>*, std::less<>> kinds = {
        {"VISEE", &kVisee},
        {"VISEEV0", &kViseeV0},
        {"COORDONNEES", &kCoordonnees},
        {"MISEENSTATION", &kMiseEnStation},
        {"CALIBRATION", &kCalibration}};
    // A static vector, because returning a reference to a local one would leave it dangling.
    static const std::vector<XCarnetColumn> none;
    auto it = kinds.find(kind);
    return it == kinds.end() ? none : *it->second;
}
