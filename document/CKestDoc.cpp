#include "document/CKestDoc.h"

#include "document/ToleranceClasses.h"
#include "document/XAppServices.h"
#include "document/XClipboardFormats.h"
#include "platform/text/Text.h"
#include "settings/CodeGenerationSections.h"
#include "settings/DrawingViewSections.h"
#include "settings/SettingsStore.h"
#include "settings/XGeneralOptions.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr int kIdOk = 1;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// Driver events a link of each kind uses: every one of the fifteen, or for
// the distance meter the first and the fourth to the eleventh.
constexpr std::uint32_t kAllDriverEvents = 0x7FFF;
constexpr std::uint32_t kDistoDriverEvents = 0x1 | 0x7F8;

} // namespace

CKestDoc::CKestDoc() {
    m_nCreatedTicks = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                     std::chrono::steady_clock::now().time_since_epoch())
                                                     .count());
    m_nAnonymousBlock = 1;
    UpdatePaperSize();
    ReadKeyGenererForDocument(m_nGenererFlags, m_strPlanExclusion);
    XClipboardFormats::RegisterAll();
    CreateLinkEvents();
    LoadConstraintStyles();
    ReadKeyAccrochage(m_nSnapType, m_nSnapExclusif, m_nSnapResolution3D);
}

CKestDoc::~CKestDoc() {
    DeleteFallbackCodes();
    DeleteContents();
    // New observations and entities must not go to a document that is gone.
    if (CViseeDocument::GetCurrent() == this) CViseeDocument::SetCurrent(nullptr);
    if (XEntityDocument::GetCurrent() == this) XEntityDocument::SetCurrent(nullptr);
}

void CKestDoc::CreateLinkEvents() {
    m_linkInstrument.CreateEvents(kAllDriverEvents, true);
    m_linkGpsAntenne.CreateEvents(kAllDriverEvents, true);
    m_linkDisto.CreateEvents(kDistoDriverEvents, false);
    m_linkDetecteur.CreateEvents(kAllDriverEvents, false);
}

XLogicalFont CKestDoc::DefaultConstraintFont() {
    XLogicalFont font;
    font.lfHeight = 11;
    font.lfWeight = 400;
    font.lfCharSet = 1;
    font.lfOutPrecision = 4;
    font.lfQuality = 2;
    font.lfFaceName = "Courier New";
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

void CKestDoc::LoadTolerances() {
    ReadKeyToleranceOfClass(m_header.m_nPrecision, m_tolerance);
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
    // Emptying draws nothing: the clipping of the drawing is off meanwhile.
    XAppServices* app = GetAppServices();
    const std::int16_t clipping = app ? app->GetOptions().m_bClipping : 0;
    if (app) app->GetOptions().m_bClipping = 0;

    // Constraint networks first: they hold vertices and constraints that
    // live in the drawing tables.
    while (CReseau* reseau = m_arrReseaux.GetLast()) {
        reseau->RemoveConstraints();
        m_arrReseaux.RemoveAt(m_arrReseaux.GetCount() - 1);
    }
    m_pCurReseau = nullptr;

    DeleteTables();

    // The calibration, the lists and the legs refer to observations: they let go of them first.
    m_calibrationGnss.Reset();
    m_pCurListeImplantation = nullptr;
    m_arrListesImplantation.DeleteAll();
    m_lstOwned.clear();
    m_pCurPlane = nullptr;
    m_arrPlanes.clear();
    while (!m_arrVisees.IsEmpty())
        RemoveViseeAt(m_arrVisees.GetCount() - 1);

    m_arrCalculs.DeleteAll();
    m_arrStations.DeleteAll();

    // Open codes are working copies that may name the codes: they go first.
    CloseAllOpenCodes();
    DeleteCodes();
    m_arrStylesAttribut.DeleteAll();
    m_shapeDirectory.RemoveAll();
    m_arrShapeRules.DeleteAll();
    // The dictionary points at the variables' values: it lets go of them first.
    m_arrVariablesGlobales.clear();
    RegisterGlobalVariables();

    m_arrAttributDefaults.DeleteAll();
    m_arrGisAttributDefaults.DeleteAll();

    m_pCurStatistique = nullptr;
    m_arrStatistiques.DeleteAll();

    // The drawing database goes once no entity refers to it any more.
    m_pDwgDatabase.reset();
    m_pDgnDatabase.reset();

    m_fondsDePlan.m_arrFonds.DeleteAll();
    WriteKeyAccrochage(m_nSnapType, m_nSnapExclusif, m_nSnapResolution3D);
    m_nAux11 = 0;
    m_nAux12 = 0;
    m_nAux13 = 0;
    if (app) app->GetOptions().m_bClipping = clipping;
}

void CKestDoc::RenumberVisees(std::ptrdiff_t from) {
    for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(from, 0); i < m_arrVisees.GetCount(); ++i)
        m_arrVisees[i]->SetIdentity(i);
}

int CKestDoc::InsertNewStation(std::ptrdiff_t index) {
    index = std::clamp<std::ptrdiff_t>(index, 0, m_arrStations.GetCount());
    m_arrStations.InsertAt(index, std::make_unique<CStationVavo>(this));
    MarkDataModified();
    return 1;
}

CVisee* CKestDoc::InsertNewVisee(std::ptrdiff_t index) {
    std::ptrdiff_t count = m_arrVisees.GetCount();
    index = std::clamp<std::ptrdiff_t>(index, 0, count);
    auto visee = std::make_unique<CVisee>();
    if (index > 0) {
        const CVisee* previous = m_arrVisees[index - 1];
        visee->m_strStation = previous->m_strStation;
        visee->m_dHp = previous->m_dHp;
        std::string name = previous->m_strPoint;
        GetNextFreePointName(name, true);
        visee->m_strPoint = name;
    }
    CVisee* raw = visee.get();
    AddVisee(visee, index == count ? -1 : index);
    return raw;
}

std::unique_ptr<CVisee> CKestDoc::RemoveViseeAt(std::ptrdiff_t index) {
    if (CVisee* member = m_arrVisees.GetAt(index)) RemoveViseeFromListes(member);
    std::unique_ptr<CVisee> visee = m_arrVisees.RemoveAt(index);
    RenumberVisees(index);
    return visee;
}

bool CKestDoc::IsPointNameUsed(const std::string& name) const {
    for (const CVisee* v : m_arrVisees.Items())
        if (v->m_strPoint == name) return true;
    return false;
}

bool CKestDoc::IsStationName(const std::string& name) const {
    return FindStationByName(name) != nullptr;
}

void CKestDoc::GetNextFreePointName(std::string& name, bool next,
                                    const std::vector<std::string>* exclusions) const {
    if (name.empty()) {
        const std::vector<CVisee*> visees = m_arrVisees.Items();
        for (auto it = visees.rbegin(); it != visees.rend(); ++it) {
            const std::string& p = (*it)->m_strPoint;
            if (p.rfind("ST", 0) != 0 && p.find('I') == std::string::npos) {
                name = p;
                break;
            }
        }
        if (name.empty() && !visees.empty()) name = visees.front()->m_strPoint;
        if (name.empty()) name = "0";
    }
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    const std::string prefix = name.substr(0, digits);
    // Long runs of digits cannot overflow the count: the number saturates.
    long long n = 0;
    for (size_t i = digits; i < name.size(); ++i)
        n = n > 100000000000000000LL ? n : n * 10 + (name[i] - '0');
    if (!next) --n;
    n = std::max(n, 0LL);
    for (;;) {
        ++n;
        std::string candidate = prefix + std::to_string(n);
        bool excluded =
            exclusions && std::find(exclusions->begin(), exclusions->end(), candidate) != exclusions->end();
        if (!excluded && !IsPointNameUsed(candidate) && !IsStationName(candidate)) {
            name = candidate;
            return;
        }
    }
}

void CKestDoc::SetBackgroundMapModified(int map) {
    if (CFondDePlan* f = m_fondsDePlan.Find(static_cast<std::uint16_t>(map)))
        f->m_nState |= CFondDePlan::kModified;
    XCadDoc::SetModifiedFlag(true);
}

bool CKestDoc::IsJsonExchangeOn() const {
    constexpr int kProtocolSocket = 16;
    return m_linkInstrument.m_bRunning &&
           m_linkInstrument.m_nFamille == CRecepThreadInfo::kFamilleCompagnon &&
           m_linkInstrument.m_nProtocole == kProtocolSocket && m_linkInstrument.m_bConnected;
}
