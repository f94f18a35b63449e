// GIS tables written to and read from GIS files through GDAL/OGR. The types
// here are the plain form of a table and its objects (fields, values,
// points, polylines) that the document fills from its GIS objects before an
// export and turns back into GIS objects after an import, so that GDAL stays
// behind this one file pair.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CKestDoc;
struct CShapeFormat;

// What the exchange asks of the user; the application installs dialogs over
// it, tests answer from a script.
class XGisExchangeServices {
public:
    enum class Icon { Information, Warning, Error };
    virtual ~XGisExchangeServices() = default;
    virtual void ShowMessage(const std::string& text, Icon icon) = 0;
    virtual bool AskYesNo(const std::string& text) = 0;
    // The status-bar line of the OGR errors.
    virtual void StatusText(const std::string& text) = 0;
    // The progress of a long run, 0 to 100; false when the user cancelled.
    virtual bool Progress(int percent) {
        (void)percent;
        return true;
    }
    // The choices of the export and import commands; false when the user
    // cancelled (without windows, everything is cancelled).
    // A folder, starting in folder and put back into it.
    virtual bool ChooseFolder(const std::string& title, std::string& folder) {
        (void)title;
        (void)folder;
        return false;
    }
    // The export's format row (index into formats) and its models (none:
    // every table). The document gives the models' place and is opaque here.
    virtual bool ChooseExportFormat(CKestDoc* doc, const std::vector<CShapeFormat>& formats, int& format,
                                    std::vector<std::string>& models) {
        (void)doc;
        (void)formats;
        (void)format;
        (void)models;
        return false;
    }
    // The coordinate system of the written files, by name, starting on name.
    virtual bool ChooseCoordinateSystem(std::string& name) {
        (void)name;
        return false;
    }
    // Existing files to read; filter is "label|patterns|...||".
    virtual bool ChooseFilesToOpen(const std::string& filter, std::vector<std::string>& paths) {
        (void)filter;
        (void)paths;
        return false;
    }
    // The wait cursor over a long step.
    virtual void SetBusy(bool busy) { (void)busy; }
};

// The services the commands use, installed by the application; none until then.
XGisExchangeServices* GetGisExchangeServices();
void SetGisExchangeServices(XGisExchangeServices* services);

// One output format offered by the export, as GDAL writes it (the export
// dialog's list is CShapeFormat, whose "FileGDB" names the user's choice).
struct XOgrFormat {
    std::string m_driver;
    std::string m_label;
    std::string m_extension;
    std::string m_option; // one creation option, empty for none
};

// The export dialog's rows (GetShapeFormats), in its order, each naming the
// driver Debian's GDAL writes it with.
std::vector<XOgrFormat> BuildShapeFormats(bool dwgMode);

// Field types are OGR's own codes: 0 integer, 2 real, 4 string, 9 date,
// 10 time, 11 date and time, 12 64-bit integer.
struct SGisField {
    std::string m_name;
    std::int32_t m_type = 4;
    std::int32_t m_width = 0;
    std::int32_t m_precision = 0;
    bool m_notExported = false;
};

struct SGisDate {
    bool m_valid = false;
    int m_year = 0, m_month = 0, m_day = 0, m_hour = 0, m_minute = 0;
    double m_second = 0;
};

// One value of a record, read by its field's type.
struct SGisValue {
    std::int64_t m_integer = 0;
    double m_real = 0;
    std::string m_text;
    SGisDate m_date;
};

struct SGisVertex {
    double x = 0, y = 0, z = 0;
};

struct SGisPolyline {
    std::vector<SGisVertex> m_vertices;
    bool m_closed = false;
};

// A GIS object: values parallel to the table's fields, an OGR geometry type,
// and its members (arcs already replaced by chords).
struct SGisObject {
    std::vector<SGisValue> m_values;
    std::int32_t m_geometryType = 0;
    std::vector<SGisVertex> m_points;
    std::vector<SGisPolyline> m_polylines;
};

struct SGisTable {
    std::string m_name;
    std::vector<SGisField> m_fields;
    std::vector<SGisObject> m_objects;
};

// Whether GDAL has a driver of that name.
bool IsOgrDriverAvailable(const std::string& driver);

// Accepts GDAL 2.4 and every later version (3.x included).
bool IsGdalVersionSupported();

// The text of OGR error codes 1 to 9 on the status bar; nothing for others.
void ReportOgrError(int ogrError, XGisExchangeServices& services);
std::string OgrErrorText(int ogrError);

// The file name without its extension: cut at the last dot of the last path
// component only, a leading dot kept.
std::string CutAtExtension(const std::string& path);

struct SOgrExportResult {
    bool m_cancelled = false; // the old files were left as they were
    bool m_ok = false;        // data source, layer and every field made
    int m_written = 0;        // features the layer accepted
    int m_failed = 0;         // objects not written
};

// Writes one table into folder/layerName+extension with the layer type of
// its first object's geometry type and, when epsg is not 0, that coordinate
// system. The data source is made in a temporary folder beside the target
// and moved over the old files once closed.
SOgrExportResult ExportOgrTable(const XOgrFormat& format, const std::string& folder,
                                const std::string& layerName, const SGisTable& table, int epsg,
                                XGisExchangeServices& services);

// One layer of a file read back: its fields and one object per feature.
struct SOgrLayerRead {
    SGisTable m_table;
};

// Reads every layer of a GIS file; false with "Impossible d'ouvrir le
// fichier %s" when GDAL cannot open it.
bool ReadOgrFile(const std::string& path, std::vector<SOgrLayerRead>& layers, XGisExchangeServices& services);

// Merges the fields of a layer into an existing table's fields, asking to
// add missing fields and to update fields that do not conform; false (with
// the message about the table) when the user refuses, so the layer is
// skipped.
bool MergeOgrLayerFields(std::vector<SGisField>& tableFields, const std::string& tableName,
                         const std::vector<SGisField>& layerFields, XGisExchangeServices& services,
                         bool* changed = nullptr);

// Whether a record matches an import rule's condition (FIELD=VALUE terms
// joined by "&", compared exactly after trimming); valueOf gives the text of
// the named field, false when the record has no such field.
bool MatchRuleCondition(const std::string& condition,
                        const std::function<bool(const std::string&, std::string&)>& valueOf);

// Whether a path goes to the DXF import instead of GDAL: its first ".dxf"
// (or, without one, ".DXF") ends it.
bool IsDxfImportPath(const std::string& path);

// The folder named after a survey file (its path without the file name's
// extension), made when missing; false with a message when a file of that
// name is in the way or the folder cannot be made, or for an empty path.
bool CreateJobDirFor(const std::string& documentPath, std::string& folder, XGisExchangeServices& services);

// The suffixes that an import rule gives the codes of the observations of
// one object: "CODE.5" for a symbol's point (".0" with the code's option
// bit 0); for a line, ".1" for each node and, for the last, ".3" when it
// closes a polygon, ".0" otherwise. Empty for fewer than two line nodes.
std::vector<std::string> RuleNodeSuffixes(bool symbol, bool optionBit0, std::size_t nodes, bool polygon);
