/*
 * Stores, checks and describes a single rule, leaving the selection and the formula to its
 * criterion. Checking turns each entity the criterion reports into a result that points back to
 * this rule, so the rule must outlive those results.
 */
#include "checker/rulebook/CRegle.h"

#include "building/quantities/XCritereDocument.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XDico.h"

KST_IMPLEMENT_SERIAL(CRegle, "CRegle", 1)

void CRegle::Serialize(platform::Archive& ar) {
    // Code and description carry no tags in the archive, so both branches must keep the same
    // order. The criterion follows them and handles both directions itself.
    if (ar.IsStoring()) {
        ar.WriteString(m_strCode);
        ar.WriteString(m_strDescription);
    } else {
        ar.ReadString(m_strCode);
        ar.ReadString(m_strDescription);
    }
    m_critere.Serialize(ar);
}

int CRegle::Verify(std::vector<std::unique_ptr<CResultVerif>>& results) {
    return Verify(XCritereDocument::GetCurrent(), results);
}

// Results are appended, so failures of rules checked earlier stay in the list. The returned count
// comes from the criterion, not from the list's length.
int CRegle::Verify(const XCritereDocument& drawing, std::vector<std::unique_ptr<CResultVerif>>& results) {
    std::vector<const XEntity*> failures;
    const int count = m_critere.Verify(drawing, failures);
    for (const XEntity* e : failures)
        results.push_back(std::make_unique<CResultVerif>(this, e));
    return count;
}

void CRegle::FormatLine(std::string& text) const {
    text = platform::text::Format(GetFormatString(54177).c_str(), m_strCode.c_str(), m_strDescription.c_str(),
                                  m_critere.m_strSelection.c_str(), m_critere.m_strFormule.c_str());
}

void CRegle::RegisterRecord(XDico& dico, CRegle* prototype) {
    dico.AddCategory("REGLE", prototype);
    dico.AddString("CODE", &CRegle::m_strCode, 256);
    dico.AddString("DESCRIPTION", &CRegle::m_strDescription, 1024);
    // Selection and formula live inside m_critere, out of reach of a plain pointer to a CRegle
    // member, so a function supplies their address.
    dico.AddString("SELECTION",
                   XDicoRef<std::string>::Of<CRegle>([](CRegle& r) { return &r.m_critere.m_strSelection; }),
                   1024);
    dico.AddString("CRITERE",
                   XDicoRef<std::string>::Of<CRegle>([](CRegle& r) { return &r.m_critere.m_strFormule; }),
                   1024);
}
