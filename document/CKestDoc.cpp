#include "document/CKestDoc.h"

#include "document/XAppServices.h"
#include "document/XClipboardFormats.h"
#include "platform/text/Text.h"
#include "settings/SettingsStore.h"

#include <chrono>

namespace {

constexpr int kIdOk = 1;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// Driver events a link of each kind uses: every one of the fifteen, or for
// the distance meter the first and the fourth to the eleventh.
constexpr std::uint32_t kAllDriverEvents = 0x7FFF;
constexpr std::uint32_t kDistoDriverEvents = 0x1 | 0x7F8;

const char* const kGenererFlag = ".\\Initialisation\\Generer\\Flag";
const char* const kGenererPlanExclusion = ".\\Initialisation\\Generer\\Plan Exclusion";

} // namespace

CKestDoc::CKestDoc() {
    m_nCreatedTicks = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                     std::chrono::steady_clock::now().time_since_epoch())
                                                     .count());
    m_nAnonymousBlock = 1;
    UpdatePaperSize();
    ReadGenererSettings();
    XClipboardFormats::RegisterAll();
    CreateLinkEvents();
    LoadConstraintStyles();
}

CKestDoc::~CKestDoc() {
    m_pDefaultCode1.reset();
    m_pDefaultCode2.reset();
    m_pDefaultCode3.reset();
    DeleteContents();
}

void CKestDoc::ReadGenererSettings() {
    ReadKeyString(kGenererPlanExclusion, m_strPlanExclusion, 256, "");
    std::string text;
    if (ReadKeyString(kGenererFlag, text, 64, "-1"))
        m_nGenererFlags = static_cast<std::int32_t>(platform::text::ToLong(text));
    else
        m_nGenererFlags = -1;
    if (m_nGenererFlags == -1) {
        m_nGenererFlags = kDefaultGenererFlags;
        WriteKeyLong(kGenererFlag, m_nGenererFlags);
    }
}

void CKestDoc::CreateLinkEvents() {
    m_linkInstrument.CreateEvents(kAllDriverEvents, true);
    m_linkGpsAntenne.CreateEvents(kAllDriverEvents, true);
    m_linkDisto.CreateEvents(kDistoDriverEvents, false);
    m_linkDetecteur.CreateEvents(kAllDriverEvents, false);
}

XLogFont CKestDoc::DefaultConstraintFont() {
    XLogFont font;
    font.lfHeight = 11;
    return font;
}

const std::array<std::uint32_t, CKestDoc::kConstraintStyles>& CKestDoc::DefaultConstraintColours() {
    static const std::array<std::uint32_t, kConstraintStyles> colours{0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                                                      0xFF00FF, 0xFF00FF, 0xFFFF00, 0x0000FF};
    return colours;
}

void CKestDoc::LoadConstraintStyles() {
    // The program's resource container is not part of this build yet: the
    // styles start from their defaults and are marked for writing back, as
    // when the container has no such entry.
    m_lfContrainte.fill(DefaultConstraintFont());
    m_crContrainte = DefaultConstraintColours();
    m_bContrainteDirty = true;
}

void CKestDoc::SetModifiedFlag(bool modified) {
    if (m_pCurStatistique) m_pCurStatistique->StampChange();
    XCadDoc::SetModifiedFlag(modified);
}

void CKestDoc::MarkDataModified() {
    SetModifiedFlag(true);
    m_bDataModified = true;
}

double CKestDoc::GetScaleFactor() const {
    if (m_nEchelle == 0 || m_nEchelleReference == 0) return 1.0;
    return static_cast<double>(m_nEchelle) / m_nEchelleReference;
}

void CKestDoc::AddDefault(XObArray<CAttributDefaultItem>& list, const std::string& name,
                          const std::vector<std::string>& values) {
    CAttributDefaultItem* item = nullptr;
    for (CAttributDefaultItem* it : list.Items())
        if (it->m_strName == name) {
            item = it;
            break;
        }
    if (item)
        item->m_arrValues.clear();
    else
        item = list.Add(std::make_unique<CAttributDefaultItem>(name));
    item->m_arrValues.insert(item->m_arrValues.end(), values.begin(), values.end());
}

void CKestDoc::AddAttributDefault(const std::string& name, const std::vector<std::string>& values) {
    AddDefault(m_arrAttributDefaults, name, values);
}

void CKestDoc::AddGisAttributDefault(const std::string& name, const std::vector<std::string>& values) {
    AddDefault(m_arrGisAttributDefaults, name, values);
}

int CKestDoc::InsertCalcul(std::unique_ptr<CCalculVavo> calcul, std::ptrdiff_t index) {
    MarkDataModified();
    if (index >= 0 && index <= m_arrCalculs.GetCount() - 1)
        m_arrCalculs.InsertAt(index, std::move(calcul));
    else
        m_arrCalculs.Add(std::move(calcul));
    return 1;
}

int CKestDoc::ResolveDuplicateCode(std::unique_ptr<CCode> code, std::ptrdiff_t index) {
    XCadDoc::SetModifiedFlag(true);
    m_bCodificationModified = true;
    bool exists = false;
    for (CCode* c : m_arrCodes.Items())
        if (c->m_strCode == code->m_strCode) {
            exists = true;
            break;
        }
    if (exists) {
        int answer = m_duplicateCodeDialog ? m_duplicateCodeDialog(*code, *this) : kIdNo;
        if (answer != kIdYes && answer != kIdOk) return answer;
    }
    if (index >= 0 && index < m_arrCodes.GetCount() - 1)
        m_arrCodes.InsertAt(index + 1, std::move(code));
    else
        m_arrCodes.Add(std::move(code));
    return 1;
}

void CKestDoc::DeleteContents() {
    // Constraint networks first: they hold vertices and constraints that
    // live in the drawing tables.
    while (CReseau* reseau = m_arrReseaux.GetLast()) {
        reseau->RemoveConstraints();
        m_arrReseaux.RemoveAt(m_arrReseaux.GetCount() - 1);
    }
    m_pCurReseau = nullptr;

    DeleteTables();

    m_arrCalculs.DeleteAll();

    while (!m_arrCodes.IsEmpty()) {
        m_arrCodes.RemoveAt(m_arrCodes.GetCount() - 1);
        m_bCodificationLoaded = false;
    }

    m_arrAttributDefaults.DeleteAll();
    m_arrGisAttributDefaults.DeleteAll();

    m_pCurStatistique = nullptr;
    m_arrStatistiques.DeleteAll();

    m_nAux11 = 0;
    m_nAux12 = 0;
    m_nAux13 = 0;
}
