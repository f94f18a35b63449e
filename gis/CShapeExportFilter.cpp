/*
 * Builds the list of output formats and keeps export models as archive files, one per name. Load
 * and Save first check m_strName, then get the path from FileName and leave the records to Read
 * and Write, whose order of fields must stay the same on both sides. Archive failures travel as
 * exceptions up to Load and Save, where they become a result code or false. Listing and deleting
 * work on the folder alone: model names are recovered from file names, without opening a file.
 */
#include "gis/CShapeExportFilter.h"

#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "settings/ProgramFolders.h"

#include <algorithm>
#include <system_error>

namespace {

constexpr const char* kExtension = ".exs";

void WriteList(platform::Archive& ar, const std::vector<std::string>& list) {
    ar.WriteCount(list.size());
    for (const std::string& text : list)
        ar.WriteString(text);
}

std::vector<std::string> ReadList(platform::Archive& ar) {
    std::vector<std::string> list;
    // Each text takes at least its one-byte length.
    for (std::size_t i = 0, n = ar.ReadCount(1); i < n; ++i)
        list.push_back(ar.ReadString());
    return list;
}

} // namespace

std::vector<CShapeFormat> GetShapeFormats(bool dwgMode) {
    // Both MapInfo entries use the same driver, so the driver name alone doesn't identify a
    // format: the extension and the option tell .tab from .mif.
    std::vector<CShapeFormat> formats = {
        {"ESRI Shapefile", "ESRI Shapefile", ".shp", ""},
        {"KML", "KML", ".kml", ""},
        {"GML", "GML", ".gml", ""},
        {"Mapinfo File", "Fichier MapInfo (tab)", ".tab", ""},
        {"Mapinfo File", "Fichier MapInfo (MIF/MID)", ".mif", "FORMAT=MIF"},
        {"CSV", "CSV", ".csv", ""},
        {"XLSX", "Tableur OOXML (XLSX)", ".xlsx", ""},
        {"ODS", "Tableur OpenDocument (ODS)", ".ods", ""},
        {"FileGDB", "FileGDB", ".gdb", ""},
        {"GPKG", "GeoPackage", ".gpkg", ""},
    };
    // Added last, so the other formats keep the same positions in both modes.
    if (dwgMode) formats.push_back({"DxfPCI", "DxfPCI", ".dxf", ""});
    return formats;
}

bool CShapeExportFilter::IsValidName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3, from an accented letter,
    // would be negative, fall below 0x20 and get the name refused.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            return false;
    return true;
}

// Plain text concatenation, no separator added: "/lib/plan-" and "routes" give
// "/lib/plan-routes.exs". The name isn't checked here, so callers run IsValidName first.
std::filesystem::path CShapeExportFilter::FileName(const std::string& pathBase, std::string_view name) {
    return std::filesystem::path(pathBase + std::string(name) + kExtension);
}

void CShapeExportFilter::Write(platform::Archive& ar) const {
    ar.WriteU32(1);
    ar.WriteString(m_strName);
    WriteList(ar, m_arrTables);
    WriteList(ar, m_arrThemes);
    WriteList(ar, m_arrCodes);
}

CShapeExportFilter::LoadResult CShapeExportFilter::Read(platform::Archive& ar) {
    const std::uint32_t version = ar.ReadU32();
    if (version != 1 && version != 2) return LoadResult::BadVersion;
    // The records go into a local model, so an exception halfway leaves this one as it was.
    CShapeExportFilter read;
    read.m_strName = ar.ReadString();
    read.m_arrTables = ReadList(ar);
    read.m_arrThemes = ReadList(ar);
    read.m_arrCodes = ReadList(ar);
    *this = std::move(read);
    return LoadResult::Ok;
}

CShapeExportFilter::LoadResult CShapeExportFilter::Load(const std::string& pathBase) {
    // Tested ahead of IsValidName, which refuses an empty name too and would have it reported as
    // BadName.
    if (m_strName.empty()) return LoadResult::EmptyName;
    if (!IsValidName(m_strName)) return LoadResult::BadName;
    const std::filesystem::path file = FileName(pathBase, m_strName);
    std::error_code error;
    // The error-code form doesn't throw: a folder of that name, or a path that can't be examined,
    // also counts as Missing.
    if (!std::filesystem::is_regular_file(file, error)) return LoadResult::Missing;
    try {
        platform::Archive ar = platform::Archive::Load(file);
        // On success the name stored in the file replaces the one the file was found by.
        return Read(ar);
    } catch (const std::exception&) {
        return LoadResult::Unreadable;
    }
}

bool CShapeExportFilter::Save(const std::string& pathBase) const {
    if (!IsValidName(m_strName)) return false;
    try {
        platform::Archive ar;
        Write(ar);
        ar.SaveTo(FileName(pathBase, m_strName));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string ShapeModelPathBase(const std::string& codificationPathBase) {
    return codificationPathBase.empty() ? GetConfigFolder() : codificationPathBase;
}

std::vector<std::string> FillExportModelList(const std::string& pathBase) {
    std::vector<std::string> names;
    const std::filesystem::path base = std::filesystem::path(pathBase);
    // A base ending in a separator names a folder and no file prefix.
    const bool folderOnly = !pathBase.empty() && (pathBase.back() == '/' || pathBase.back() == '\\');
    // A base with no folder part is looked up in ".", which is also where the relative path made
    // by FileName leads.
    const std::filesystem::path folder =
        folderOnly ? base : base.has_parent_path() ? base.parent_path() : std::filesystem::path(".");
    const std::string prefix = folderOnly ? std::string() : base.filename().string();
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const std::string file = it->path().filename().string();
        const std::size_t ext = std::string(kExtension).size();
        // The length test comes first: it keeps the offsets of both comparisons in range and drops
        // a file whose model name would be empty. With the prefix "plan-" (5) and ".exs" (4),
        // "plan-routes.exs" (15) passes and yields 6 characters from position 5, "routes".
        if (file.size() <= prefix.size() + ext || file.compare(0, prefix.size(), prefix) != 0 ||
            file.compare(file.size() - ext, ext, kExtension) != 0)
            continue;
        names.push_back(file.substr(prefix.size(), file.size() - prefix.size() - ext));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> DeleteExportModels(const std::string& pathBase, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (!CShapeExportFilter::IsValidName(name)) continue;
        // A failed removal isn't reported by itself: the file is still there, so its name shows
        // again in the list returned below.
        std::error_code error;
        std::filesystem::remove(CShapeExportFilter::FileName(pathBase, name), error);
    }
    return FillExportModelList(pathBase);
}

std::string ExportModelLoadMessage(CShapeExportFilter::LoadResult result, const std::string& fileName) {
    using R = CShapeExportFilter::LoadResult;
    switch (result) {
    case R::Missing:
        return "Le fichier modèle " + fileName + " n'existe pas";
    case R::BadName:
        return "Le nom du modèle " + fileName + " ne doit comporter ni répertoire ni caractère \\ / : * ? \" < > |";
    case R::BadVersion:
        return "Le fichier modèle " + fileName + " est d'une version inconnue";
    case R::Unreadable:
        return "Le fichier modèle " + fileName + " est illisible";
    // Ok and EmptyName end here, with an empty text.
    default:
        return {};
    }
}
