/*
 * Stands between the document and a GDAL module loaded at run time. Exports and imports fetch the
 * module through GisGdalFor, which tells the user when it is missing, while the two availability
 * queries just answer false. ReadOgrFile brings layers in and MergeOgrLayerFields reconciles a
 * layer's fields with an existing table, both asking the user through the services passed in. The
 * rest works on paths, rule conditions and code suffixes without GDAL.
 */
#include "gis/XOgrExchange.h"

#include "geodesy/GdalModules.h"
#include "gis/CShapeExportFilter.h"
#include "settings/Texts.h"

#include "gis/XGisGdal.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr std::int32_t kOftDate = 9; // OGR's date field type
} // namespace

namespace {

// Replaces the first %s alone; a pattern without one comes back unchanged. The text is joined, not
// formatted, so a percent sign in arg stays as it is.
std::string Format1(const char* pattern, const std::string& arg) {
    std::string out;
    const std::string p(pattern);
    const auto at = p.find("%s");
    if (at == std::string::npos) return p;
    out = p.substr(0, at) + arg + p.substr(at + 2);
    return out;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

} // namespace

std::vector<XOgrFormat> BuildShapeFormats(bool dwgMode) {
    std::vector<XOgrFormat> rows;
    for (const CShapeFormat& offered : GetShapeFormats(dwgMode)) {
        // The commercial FileGDB driver is not built into Debian's GDAL; its
        // open one writes the same ".gdb" folders.
        const std::string driver = offered.m_strDriver == "FileGDB" ? "OpenFileGDB" : offered.m_strDriver;
        // Each offered format gives one row and none is skipped, so an index chosen in the
        // GetShapeFormats list picks the same format here.
        rows.push_back({driver, offered.m_strLabel, offered.m_strExtension, offered.m_strOptions});
    }
    return rows;
}

namespace {
XGisExchangeServices* g_gisServices = nullptr;
} // namespace

XGisExchangeServices* GetGisExchangeServices() {
    return g_gisServices;
}

void SetGisExchangeServices(XGisExchangeServices* services) {
    // The pointer is kept without ownership: the installed object must outlive its use, or be
    // replaced by null first.
    g_gisServices = services;
}

XGisGdal* GisGdal(std::string& error) {
    return GdalModule<XGisGdal>("libkst_gis_gdal.so", error);
}

namespace {
// The module, or null once the user was told it is missing.
XGisGdal* GisGdalFor(XGisExchangeServices& services) {
    std::string missing;
    XGisGdal* gdal = GisGdal(missing);
    if (!gdal) services.ShowMessage(missing, XGisExchangeServices::Icon::Error);
    return gdal;
}
} // namespace

// Without the module no driver is there to use: the caller says which.
bool IsOgrDriverAvailable(const std::string& driver) {
    std::string missing;
    XGisGdal* gdal = GisGdal(missing);
    return gdal && gdal->IsDriverAvailable(driver);
}

bool IsGdalVersionSupported() {
    std::string missing;
    XGisGdal* gdal = GisGdal(missing);
    return gdal && gdal->IsVersionSupported();
}

std::string CutAtExtension(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = path.find_last_of('.');
    // A dot at or before the start of the name is no extension: in "/a.b/job" the name starts at 5
    // and the last dot is at 2, so the path comes back whole.
    if (dot == std::string::npos || dot <= nameStart) return path;
    return path.substr(0, dot);
}

SOgrExportResult ExportOgrTable(const XOgrFormat& format, const std::string& folder,
                                const std::string& layerName, const SGisTable& table, int epsg,
                                XGisExchangeServices& services) {
    // An empty table returns before the module is loaded, so no message appears and m_ok stays
    // false.
    if (table.m_objects.empty()) return {};
    XGisGdal* gdal = GisGdalFor(services);
    return gdal ? gdal->Export(format, folder, layerName, table, epsg, services) : SOgrExportResult{};
}

bool ReadOgrFile(const std::string& path, std::vector<SOgrLayerRead>& layers,
                 XGisExchangeServices& services) {
    XGisGdal* gdal = GisGdalFor(services);
    if (!gdal) return false;
    // Layers already in the list belong to the caller; a refusal below cuts back to this count and
    // drops just what this file added.
    const std::size_t before = layers.size();
    const SOgrReadOutcome read = gdal->Read(path, layers);
    if (!read.m_opened) {
        std::string text = Format1("Impossible d'ouvrir le fichier %s", path);
        if (!read.m_openFailure.empty()) text += "\n" + FillText(GetString(59751), {read.m_openFailure});
        services.ShowMessage(text, XGisExchangeServices::Icon::Error);
        return false;
    }
    if (!read.m_complete) return false;
    if (!read.m_stopped) return true;
    // Nothing read from the file is kept unless the user says so.
    const std::string said =
        FillText(GetString(59750), {path, read.m_stopLayer, std::to_string(read.m_stopRead)}) + "\n" +
        FillText(GetString(59751), {read.m_stopReason});
    if (read.m_total == 0) {
        services.ShowMessage(said + "\n" + GetString(59753), XGisExchangeServices::Icon::Error);
        layers.resize(before);
        return false;
    }
    if (!services.AskYesNo(said + "\n" + FillText(GetString(59752), {std::to_string(read.m_total)}))) {
        layers.resize(before);
        return false;
    }
    return true;
}

// Works on tableFields in place, so what the user accepted before a refusal stays in it. A caller
// that must drop everything on a refusal passes a copy, as AddOgrLayerTable does.
bool MergeOgrLayerFields(std::vector<SGisField>& tableFields, const std::string& tableName,
                         const std::vector<SGisField>& layerFields, XGisExchangeServices& services,
                         bool* changed) {
    const std::string differs =
        Format1("Le dessin de l'enregistrement %s est différent de celui déjà existant", tableName);
    for (const SGisField& ogr : layerFields) {
        SGisField* field = nullptr;
        // Of two fields with the same name the last is taken. The pointer is looked up again for
        // each layer field because push_back below may move the vector's storage.
        for (auto& f : tableFields)
            if (f.m_name == ogr.m_name) field = &f;
        if (field == nullptr) {
            std::string ask = "Le champ " + ogr.m_name + " n'existe pas dans la table " + tableName +
                              " de la bibliothèque, voulez-vous l'ajouter?";
            if (!services.AskYesNo(ask)) {
                services.ShowMessage(differs, XGisExchangeServices::Icon::Information);
                return false;
            }
            tableFields.push_back(ogr);
            if (changed) *changed = true;
            continue;
        }
        // A width of 0 in the file demands nothing: as far as width goes, 20 in the table against
        // 0 conforms and 20 against 30 does not, unless the table's field is a date. The precision
        // has no such exception, so 2 against 3 asks the user.
        const bool conforms =
            (field->m_width == ogr.m_width || field->m_type == kOftDate || ogr.m_width == 0) &&
            field->m_precision == ogr.m_precision && (field->m_type == ogr.m_type || ogr.m_precision == 0);
        if (conforms) continue;
        const std::string ask =
            Format1("La définition du champ %s n'est pas conforme à celle de la table de la "
                    "bibliothèque, voulez-vous mettre à jour la table de la bibliothèque?",
                    ogr.m_name);
        if (!services.AskYesNo(ask)) {
            services.ShowMessage(differs, XGisExchangeServices::Icon::Information);
            return false;
        }
        field->m_precision = ogr.m_precision;
        field->m_name = ogr.m_name;
        field->m_width = ogr.m_width;
        field->m_type = ogr.m_type;
        if (changed) *changed = true;
    }
    return true;
}

bool MatchRuleCondition(const std::string& condition,
                        const std::function<bool(const std::string&, std::string&)>& valueOf) {
    // "A=1 & B=2" is cut into "A=1" and "B=2", and both must hold. A term without "=" is passed
    // over, so an empty condition matches.
    std::size_t start = 0;
    while (start <= condition.size()) {
        auto end = condition.find('&', start);
        if (end == std::string::npos) end = condition.size();
        const std::string term = Trim(condition.substr(start, end - start));
        const auto eq = term.find('=');
        if (eq != std::string::npos) {
            const std::string name = Trim(term.substr(0, eq));
            const std::string wanted = Trim(term.substr(eq + 1));
            std::string value;
            if (!valueOf(name, value) || value != wanted) return false;
        }
        start = end + 1;
    }
    return true;
}

bool IsDxfImportPath(const std::string& path) {
    auto at = path.find(".dxf");
    if (at == std::string::npos) at = path.find(".DXF");
    // "plan.dxf" is found at 4 with size 8 and passes; "a.dxf.bak" is found at 1 with size 9 and
    // does not.
    return at != std::string::npos && path.size() >= 4 && at == path.size() - 4;
}

bool CreateJobDirFor(const std::string& documentPath, std::string& folder, XGisExchangeServices& services) {
    const std::string path = Trim(documentPath);
    if (path.empty()) return false;
    // Trimmed again because the cut can expose a space: "job .dat" gives "job ". The folder name
    // is set before the checks, so the caller has it even when they fail.
    folder = Trim(CutAtExtension(path));
    std::error_code ec;
    if (!fs::exists(folder, ec)) {
        if (!fs::create_directory(folder, ec) || ec) {
            services.ShowMessage(Format1("Impossible de créer le répertoire %s", folder),
                                 XGisExchangeServices::Icon::Information);
            return false;
        }
        return true;
    }
    if (fs::is_directory(folder, ec)) return true;
    services.ShowMessage(Format1("Un fichier %s existe déjà, impossible de créer le répertoire", folder),
                         XGisExchangeServices::Icon::Information);
    return false;
}

std::vector<std::string> RuleNodeSuffixes(bool symbol, bool optionBit0, std::size_t nodes, bool polygon) {
    if (symbol) return {optionBit0 ? ".0" : ".5"};
    if (nodes < 2) return {};
    // Three nodes of a polygon give ".1", ".1", ".3". The test above guarantees that back()
    // exists.
    std::vector<std::string> out(nodes, ".1");
    out.back() = polygon ? ".3" : ".0";
    return out;
}
