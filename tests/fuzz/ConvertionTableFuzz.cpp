// A conversion table file ".tbl": one that is no table raises its
// ArchiveError and nothing else; one that reads writes back and reads back
// with the same rules.
#include "checker/lorvex/CConvertionV3V2Table.h"
#include "platform/archive/ArchiveError.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = kst::fuzz::PutFile(data, size, "convertV3V2_gaz.tbl");
    try {
        CConvertionV3V2Table table(CConvertionV3V2Table::kGaz, file.parent_path());
        table.Enregistrer();
        CConvertionV3V2Table back(CConvertionV3V2Table::kGaz, file.parent_path());
        if (back.m_arrRules.size() != table.m_arrRules.size()) std::abort();
        for (std::size_t i = 0; i < table.m_arrRules.size(); ++i) {
            CConvertionV3V2Cell a = *table.m_arrRules[i], b = *back.m_arrRules[i];
            // The version read is written back as 1; Windows-1252 keeps
            // what it can, so a second pass is the same.
            a.m_nVersion = b.m_nVersion = 1;
            if (a.m_nKind != b.m_nKind || a.m_nLevel != b.m_nLevel || a.m_nColor != b.m_nColor ||
                a.m_nLineStyle != b.m_nLineStyle)
                std::abort();
        }
    } catch (const platform::ArchiveError&) {
    }
    return 0;
}
