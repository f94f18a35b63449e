/*
 * Translates between street-type codes and the words they stand for, from two constant tables
 * merged on first use. Build walks the codes in order and gives each its written-out label, or the
 * code itself when it has none. Both lookups call Build first and then scan the merged list from
 * the front, so table order settles which entry wins.
 */
#include "gis/streets/CFantoirNatureHandler.h"

#include <array>
#include <cctype>

namespace {

// Codes in table order; only a few carry a written-out label, the others
// are their own label.
constexpr std::array<const char*, 182> kCodes = {
    "RUE",  "CHE",  "IMP",  "RTE",  "ALL",  "PL",   "AV",   "LOT",  "RES",  "CHEM", "RLE",  "BD",   "SQ",
    "VC",   "CITE", "PAS",  "SEN",  "CR",   "GR",   "CRS",  "QUAI", "TRA",  "RPT",  "MTE",  "CD",   "HAM",
    "CLOS", "VOIE", "COUR", "HLM",  "VLA",  "QUA",  "VEN",  "N",    "PROM", "PARC", "PTR",  "PONT", "CAMI",
    "DOM",  "ESP",  "COTE", "CHV",  "ZA",   "AUT",  "D",    "CAR",  "CC",   "RUIS", "FG",   "PLE",  "CAE",
    "TSSE", "MAIL", "CTRE", "PLA",  "PASS", "FRM",  "ACH",  "PTTE", "ZI",   "ZAC",  "PLAN", "CHS",  "ESC",
    "VGE",  "ZONE", "PTE",  "RPE",  "MAIS", "ESPA", "ART",  "CHL",  "MAR",  "VCHE", "TOUR", "PORT", "COR",
    "CHT",  "GPL",  "CTR",  "CAN",  "PCH",  "ROC",  "HAB",  "CPG",  "PKG",  "DSC",  "GAL",  "ENC",  "VTE",
    "PIST", "VALL", "PRV",  "LIGN", "DRA",  "DIG",  "VAL",  "ECL",  "FOS",  "BRG",  "CF",   "CASR", "PLAG",
    "BSN",  "REM",  "ILOT", "CAMP", "JARD", "CORO", "GARE", "LEVE", "ZUP",  "DEVI", "CRX",  "RUET", "PRT",
    "VOIR", "RAC",  "CALL", "HLE",  "VIL",  "VIA",  "VOY",  "RULT", "BRTL", "PLCI", "TUN",  "RIVE", "TRT",
    "MAS",  "PAE",  "NTE",  "STDE", "ANGL", "BORD", "COL",  "BRE",  "PTA",  "FORT", "JTE",  "CHP",  "RTD",
    "BER",  "COIN", "FON",  "EMBR", "ETNG", "MRN",  "POT",  "ZAD",  "AIRE", "PORQ", "TRAB", "PHAR", "POST",
    "RVE",  "VIAD", "LICE", "SAS",  "CIVE", "PLN",  "AER",  "ECA",  "CLR",  "ILE",  "ARC",  "VOUT", "PLT",
    "DARS", "CARE", "HLG",  "CHA",  "PNT",  "LAC",  "BASE", "TPL",  "TRN",  "GBD",  "AGL",  "FD",   "ENV"};

struct Label {
    const char* code;
    const char* label;
};
constexpr std::array<Label, 14> kLabels = {{{"CHE", "CHEMIN"},
                                            {"IMP", "IMPASSE"},
                                            {"RTE", "ROUTE"},
                                            {"ALL", "ALLEE"},
                                            {"PL", "PLACE"},
                                            {"AV", "AVENUE"},
                                            {"LOT", "LOTISSEMENT"},
                                            {"RES", "RESIDENCE"},
                                            {"CHEM", "CHEMIN"},
                                            {"BD", "BOULEVARD"},
                                            {"SQ", "SQUARE"},
                                            {"PAS", "PASSAGE"},
                                            {"SEN", "SENTIER"},
                                            {"TRA", "TRAVERSE"}}};

// Compares byte by byte with no accent folding, so "Allee" equals "ALLEE" but "Allée" does not.
// The casts matter because std::tolower is undefined for negative char values.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

void CFantoirNatureHandler::Build() {
    // A filled table is left alone, so the lookups can call this each time.
    if (!m_entries.empty()) return;
    m_entries.reserve(kCodes.size());
    for (const char* code : kCodes) {
        // The size declared for kCodes must match its entries: a short list would end in null
        // pointers, which cannot initialise a string.
        std::string label = code;
        // The scan goes on after a match, now comparing the new label. This works as long as no
        // label is itself a code listed further down.
        for (const Label& l : kLabels)
            if (label == l.code) label = l.label;
        m_entries.emplace_back(code, std::move(label));
    }
}

// "CHE" gives "CHEMIN" and "RUE" gives "RUE", while "che" gives an empty string.
std::string CFantoirNatureHandler::GetLabel(std::string_view code) {
    Build();
    for (const auto& e : m_entries)
        if (e.first == code) return e.second;
    return {};
}

// Only labels are searched. "chemin" gives "CHE", not "CHEM", since both carry that label and
// "CHE" comes first; the word "CHE" itself finds nothing, because its label is written out.
std::string CFantoirNatureHandler::FindCode(std::string_view word) {
    Build();
    for (const auto& e : m_entries)
        if (EqualNoCase(e.second, word)) return e.first;
    return {};
}
