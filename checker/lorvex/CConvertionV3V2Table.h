// The rules of one network family for the V3 to V2+ conversion, kept in a
// table file of the configuration folder; the base-map table falls back on
// built-in rules when its file is absent.
#pragma once

#include "checker/lorvex/CConvertionV3V2Cell.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CConvertionV3V2Table {
public:
    enum Kind : std::uint32_t { kFondDePlan = 0, kElectricite = 1, kGaz = 2, kAutresReseaux = 3 };

    // Loads the table of its kind from the configuration folder. A file that
    // is there but is no table raises platform::ArchiveError, nothing kept.
    CConvertionV3V2Table(std::uint32_t kind, const std::filesystem::path& configFolder);

    static const char* FileName(std::uint32_t kind);
    void RemplirTableParDefaut();
    void Vider() { m_arrRules.clear(); }
    // The first rule of that V3 name (exact); null when none.
    CConvertionV3V2Cell* Chercher(const std::string& v3Name) const;
    // Writes the table to its file (a temporary file renamed over it);
    // raises platform::ArchiveError when it cannot.
    void Enregistrer() const;

    std::uint32_t m_nKind;
    std::filesystem::path m_strPath;
    std::vector<std::unique_ptr<CConvertionV3V2Cell>> m_arrRules;
};
