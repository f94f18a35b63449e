/*
 * Checks a codification as a whole, printing each problem to the document's report and returning
 * false if there was at least one. No check stops the next, so one run lists everything. It also
 * changes the document in one case, when a label code still carries a block.
 */
#include "codification/ui/CodificationVerification.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "document/XDocCodification.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <filesystem>
#include <system_error>

namespace {

// The error_code overload does not throw on a file system error, so a path that cannot be examined
// counts as absent.
bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

// The extension is cut at the last dot: lib/roads.cod gives the icon48 folder inside lib/roads. A
// path without a dot gives an empty string, which skips the icon check below.
std::string CodificationIconFolder(const std::string& codificationPath) {
    const std::size_t dot = codificationPath.rfind('.');
    if (dot == std::string::npos) return {};
    return (std::filesystem::path(codificationPath.substr(0, dot)) / "icon48").string();
}

bool VerifyCodification(XDocCodification& doc, const std::string& stationCode,
                        const std::function<bool(CCode&)>& checkDefinition) {
    bool result = true;
    const CCode* zero = doc.FindCode("0");
    if (!zero || zero->m_nType != CCode::kPoint) {
        doc.PrintReportText(0, GetString(25209));
        result = false;
    }
    const CCode* station = doc.FindCode(stationCode);
    if (!station || station->m_nType != CCode::kSymbol || !station->TestOption(CCode::kPonctuel)) {
        doc.PrintReportText(0, FillMessage(GetString(25210), {stationCode}));
        result = false;
    }
    const std::vector<CCode*>& codes = doc.m_arrCodes.Items();
    // Every code is checked, whatever the answers before it.
    for (CCode* code : codes)
        if (checkDefinition && !checkDefinition(*code)) result = false;

    for (std::size_t a = 0; a < codes.size(); ++a) {
        CCode& first = *codes[a];
        // A label's block is removed without a report and without failing the check, but the
        // document is marked as modified.
        if (first.IsLabel())
            if (CDeport* offset = first.GetDeport(0); offset && !offset->m_strBlock.empty()) {
                offset->m_strBlock.clear();
                doc.SetModifiedFlag(true);
                doc.m_bCodificationModified = true;
            }
        if (first.m_nGeometrie == 0 || first.m_strTable.empty()) continue;
        // Starting at a + 1 compares each pair once. If three codes share a table with geometries
        // 1, 2 and 2, the first is reported against both others and the last two agree.
        for (std::size_t b = a + 1; b < codes.size(); ++b) {
            const CCode& other = *codes[b];
            if (other.m_nGeometrie == 0 || other.m_strTable != first.m_strTable ||
                other.m_nGeometrie == first.m_nGeometrie)
                continue;
            doc.PrintReportText(0, FillMessage(GetString(25265), {first.m_strCode}));
            doc.PrintReportText(0, FillMessage(GetString(25265), {other.m_strCode}));
            doc.PrintReportText(0, GetString(26097));
            doc.PrintReportText(0, "\n");
            result = false;
        }
    }

    const std::string folder = CodificationIconFolder(doc.m_strCodificationPath);
    if (!folder.empty())
        for (const CCode* code : codes) {
            const std::filesystem::path base = std::filesystem::path(folder) / code->m_strCode;
            const std::string bmp = base.string() + ".bmp";
            const std::string svg = base.string() + ".svg";
            // Either format is enough; the message names both.
            if (Exists(bmp) || Exists(svg)) continue;
            doc.PrintReportText(0, FillMessage("Ni l'icône %s ni %s n'existe\n", {svg, bmp}));
            result = false;
        }
    return result;
}
