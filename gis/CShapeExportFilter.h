// The GIS output formats offered by the export, and the export models: a
// named choice of tables, codification themes and codes, kept one per
// ".exs" file beside the codification library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Archive;
}

struct CShapeFormat {
    std::string m_strDriver = "ESRI Shapefile"; // the GDAL driver
    std::string m_strLabel = "ESRI Shapefile";  // what the user sees
    std::string m_strExtension = ".shp";
    std::string m_strOptions; // one creation option NAME=VALUE, or none
};

// The formats in the order they are offered; "DxfPCI" only in DWG mode.
std::vector<CShapeFormat> GetShapeFormats(bool dwgMode);

class CShapeExportFilter {
public:
    enum class LoadResult { Ok, EmptyName, BadName, Missing, BadVersion, Unreadable };

    // A name that makes one file in the models' folder: not empty, no
    // folder separator, drive colon, wildcard or control character, and
    // not "." or "..".
    static bool IsValidName(std::string_view name);
    // The path base of the codification (its path without extension, then
    // "-"), or, with no codification, the configuration folder's path with
    // a separator; the model's file is the base, the name and ".exs".
    static std::filesystem::path FileName(const std::string& pathBase, std::string_view name);

    // Reads the model's file (named after m_strName) in place of what it
    // held; the model is untouched unless the whole file was read.
    LoadResult Load(const std::string& pathBase);
    // Writes the file through a temporary file renamed over the old one;
    // false for a name that is no plain file name or a write that failed.
    bool Save(const std::string& pathBase) const;

    // The file's records: version 1 (2 is read alike), the name, the
    // tables, the themes and the codes.
    void Write(platform::Archive& ar) const;
    // Reads a model; BadVersion for a version other than 1 or 2; an archive
    // error for a short or damaged file.
    LoadResult Read(platform::Archive& ar);

    std::string m_strName;
    std::vector<std::string> m_arrTables;
    std::vector<std::string> m_arrThemes;
    std::vector<std::string> m_arrCodes;
};

// Where the models of a codification live: its path base, or with no
// codification loaded (an empty base) the configuration folder, never the
// current folder of the moment.
std::string ShapeModelPathBase(const std::string& codificationPathBase);
// The names of the models found under the path base ("base*.exs"), sorted.
std::vector<std::string> FillExportModelList(const std::string& pathBase);
// Deletes the files of the named models (names that are no plain file name
// are passed over) and gives the list as it now stands.
std::vector<std::string> DeleteExportModels(const std::string& pathBase, const std::vector<std::string>& names);
// The French message for a load that failed, with the file name.
std::string ExportModelLoadMessage(CShapeExportFilter::LoadResult result, const std::string& fileName);
