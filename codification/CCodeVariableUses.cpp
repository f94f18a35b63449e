// Where the codification uses a global variable, for the "Dépendances...."
// of the variables' definition dialog.
#include "codification/CCode.h"

namespace {

// A plain text search, with case: the formula is not parsed, and the name counts wherever its
// characters stand in it.
bool Holds(const std::string& formula, const std::string& name) {
    return formula.find(name) != std::string::npos;
}

bool DefaultsUse(const CAttributDefaultList& defaults, const std::string& name) {
    for (const auto& d : defaults)
        if (d && (Holds(d->m_strValeur, name) || Holds(d->m_strValidite, name))) return true;
    return false;
}

// The hatch kinds an outline offset may carry.
constexpr int kHatchUser = 19, kHatchPredefined = 20;

} // namespace

// Looks just at the formulas that the option bits bring into play, so a name left in a field of an
// unused kind is not reported. The offset formula counts for every kind.
bool CDeport::UsesVariable(const std::string& name) const {
    if (Holds(m_strDeport, name)) return true;
    const auto scales = [&] {
        return Holds(m_strEchelleX, name) || Holds(m_strEchelleY, name) || Holds(m_strEchelleZ, name);
    };
    if (TestOption(kBloc) || TestOption(kHachures) || TestOption(kAmorces)) {
        if (Holds(m_strEspacement, name) || Holds(m_strMarge, name)) return true;
        // For hatches the scales matter only when a pattern is named; for blocks they count
        // regardless.
        if ((TestOption(kBloc) || (TestOption(kHachures) && !m_strMotif.empty())) && scales()) return true;
    }
    if (TestOption(kLigne) || TestOption(kContour)) {
        if (Holds(m_strEpaisseur, name) || Holds(m_strEchelleX, name)) return true;
        const bool user = TestOption(kHatchUser), predefined = TestOption(kHatchPredefined);
        if ((user || predefined) && (Holds(m_strEchelleY, name) || Holds(m_strEchelleZ, name))) return true;
        if (user && Holds(m_strEspacement, name)) return true;
    }
    // Sub-offsets are searched the same way, to whatever depth they nest.
    for (const auto& sub : m_lstSousDeports)
        if (sub && sub->UsesVariable(name)) return true;
    return false;
}

// Appends to uses without clearing it, so a caller can gather the uses of many codes in one list.
// A code MUR with an associated code BORNE can give both MUR and MUR->BORNE.
bool CCode::FindVariableUses(const std::string& name, std::vector<std::string>& uses) const {
    bool found = false;
    bool inCode = false;
    for (const auto& deport : m_lstDeports) {
        if (!deport) continue;
        if (m_nType == kSymbol) {
            const CDeport& d = *deport;
            // A symbol is judged by its scales alone: the first sub-block scale counts under
            // option 6 or 30, the other two under option 6.
            inCode = Holds(d.m_strEchelleX, name) || Holds(d.m_strEchelleY, name) ||
                     Holds(d.m_strEchelleZ, name) ||
                     ((TestOption(6) || TestOption(30)) && Holds(d.m_strEchelleSousBloc[0], name)) ||
                     (TestOption(6) &&
                      (Holds(d.m_strEchelleSousBloc[1], name) || Holds(d.m_strEchelleSousBloc[2], name)));
        } else {
            inCode = deport->UsesVariable(name);
        }
        // The code is listed once, so the first offset that uses the variable settles it.
        if (inCode) break;
    }
    if (inCode || DefaultsUse(m_arrAttributDefaults, name)) {
        uses.push_back(m_strCode);
        found = true;
    }
    for (const auto& associated : m_arrCodesAssocies) {
        if (!associated) continue;
        const CCodeAssocieDesc& a = *associated;
        if (Holds(a.m_strDeplacementX, name) || Holds(a.m_strDeplacementY, name) ||
            Holds(a.m_strDeplacementZ, name) || Holds(a.m_strValidite, name) ||
            DefaultsUse(a.m_arrAttributs, name)) {
            uses.push_back(m_strCode + "->" + a.m_strCode);
            found = true;
        }
    }
    // The table's field values are a last resort, searched when nothing above matched; the first
    // hit adds the one entry for the table.
    if (!found)
        for (const std::string& field : m_arrChamps)
            if (Holds(field, name)) {
                uses.push_back(m_strCode + ":SHAPE(" + m_strTable + ")");
                return true;
            }
    return found;
}
