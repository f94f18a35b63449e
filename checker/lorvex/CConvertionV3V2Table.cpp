#include "checker/lorvex/CConvertionV3V2Table.h"

#include "platform/archive/Archive.h"

#include <system_error>
#include <vector>

const char* CConvertionV3V2Table::FileName(std::uint32_t kind) {
    switch (kind) {
    case kElectricite:
        return "convertV3V2_elec.tbl";
    case kGaz:
        return "convertV3V2_gaz.tbl";
    case kAutresReseaux:
        return "convertV3V2_ar.tbl";
    default:
        return "convertV3V2_fdp.tbl";
    }
}

CConvertionV3V2Table::CConvertionV3V2Table(std::uint32_t kind, const std::filesystem::path& configFolder)
    : m_nKind(kind), m_strPath(configFolder / FileName(kind)) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(m_strPath, ec)) {
        bool opened = false;
        try {
            platform::Archive ar = platform::Archive::Load(m_strPath);
            opened = true;
            std::vector<std::unique_ptr<CConvertionV3V2Cell>> rules;
            ar.ReadObjectArray(rules);
            // A damaged file may hold empty entries: they are no rule.
            std::erase_if(rules, [](const auto& rule) { return !rule; });
            m_arrRules = std::move(rules);
            return;
        } catch (const platform::ArchiveError&) {
            // A file that cannot be opened counts as absent; one that opens
            // but holds no table is the caller's to report.
            if (opened) throw;
        }
    }
    if (kind == kFondDePlan) RemplirTableParDefaut();
}

CConvertionV3V2Cell* CConvertionV3V2Table::Chercher(const std::string& v3Name) const {
    for (const auto& rule : m_arrRules)
        if (rule->m_strV3 == v3Name) return rule.get();
    return nullptr;
}

void CConvertionV3V2Table::Enregistrer() const {
    platform::Archive ar;
    ar.WriteObjectArray(m_arrRules);
    ar.SaveTo(m_strPath);
}
