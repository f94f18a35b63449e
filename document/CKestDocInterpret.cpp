// "Interprétation de la géocodification": the codes of a list of
// observations applied in one pass, then the stations' own codes.
#include "document/CKestDoc.h"
#include "document/InterpretViseeList.h"

#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XSymbole.h"
#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "settings/Texts.h"
#include "settings/UserAbort.h"
#include "settings/XDico.h"
#include "settings/XGeneralOptions.h"

#include <map>
#include <set>

namespace {

using kst::document::FillText;
using kst::document::TellUser;
constexpr unsigned kInformation = 64;
constexpr unsigned kQuestionYesNo = 32 | 4;
constexpr int kYes = 6;
constexpr unsigned kQuestionOkCancel = 32 | 1;
constexpr int kOk = 1;
constexpr std::int32_t kIgnoreCodes = 0x2;
constexpr std::int32_t kGenerateStations = 0x20;
// The texts of the codes, made with each observation or afterwards in passes.
constexpr std::int32_t kAltitudes = 0x8, kNumbers = 0x10, kComments = 0x2000, kPointEntities = 0x800;
constexpr std::int32_t kAltitudesAfter = 0x400, kNumbersAfter = 0x1000;

// The progress of the run, taken down however the run ends.
class Progress {
public:
    Progress() : m_app(GetAppServices()) {
        if (m_app) m_app->BeginCancellableProgress(GetString(53210));
        kst::document::ShowStatus(GetString(53210));
    }
    ~Progress() {
        kst::document::ShowStatus(" ");
        if (m_app) m_app->EndProgress();
    }
    void Step(int percent, const std::string& text) {
        if (m_app) m_app->StepProgress(percent, text);
    }

private:
    XAppServices* m_app;
};

bool AngleOnly(const CVisee& v) {
    return v.m_dDsp == 0 && v.m_dXpt == 0 && v.m_dYpt == 0 && v.m_dZpt == 0 && (v.m_dAz != 0 || v.m_dDz != 0);
}

bool NotComputed(const CVisee& v) {
    return v.m_dXpt == 0 && v.m_dYpt == 0 && v.m_dZpt == 0 && v.m_dDsp != 0;
}

// A point's sighting and its code, drawn once while points measured twice
// are averaged.
using PointCode = std::pair<std::string, std::string>;

bool AveragingDoublePoints() {
    return kst::document::DocumentOptions().m_bMoyennagePointDouble != 0;
}

// "Moyennage automatique des points doubles": the computed sightings of one
// point name take the mean of their positions, as the field work averages a
// point measured again; a known plan point keeps its X and Y, a known height
// its Z.
void AverageDoublePoints(CKestDoc& doc) {
    std::map<std::string, std::vector<CVisee*>> byPoint;
    for (CVisee* v : doc.m_arrVisees.Items())
        if (v && !AngleOnly(*v) && !NotComputed(*v) && !doc.FindStationByName(v->m_strPoint))
            byPoint[v->m_strPoint].push_back(v);
    for (auto& [name, sightings] : byPoint) {
        if (sightings.size() < 2) continue;
        double x = 0, y = 0, z = 0;
        std::size_t planimetric = 0, heights = 0;
        for (const CVisee* v : sightings) {
            if (!v->IsKnownXY()) x += v->m_dXpt, y += v->m_dYpt, ++planimetric;
            if (!(v->m_nFlags & CVisee::kKnownZ)) z += v->m_dZpt, ++heights;
        }
        for (CVisee* v : sightings) {
            const double before[] = {v->m_dXpt, v->m_dYpt, v->m_dZpt};
            if (planimetric > 1 && !v->IsKnownXY()) {
                v->m_dXpt = x / static_cast<double>(planimetric);
                v->m_dYpt = y / static_cast<double>(planimetric);
            }
            if (heights > 1 && !(v->m_nFlags & CVisee::kKnownZ)) v->m_dZpt = z / static_cast<double>(heights);
            if (before[0] != v->m_dXpt || before[1] != v->m_dYpt || before[2] != v->m_dZpt) v->UpdateMirror();
        }
    }
}

// One walk of a list of observations applying their codes, as the
// interpretation and each of the pending passes make it.
struct CodePass {
    bool skipAngleOnly = false; // sightings of angles alone draw nothing
    bool escape = true;         // Escape, confirmed, stops the walk
    // The points already drawn with their codes: a second sighting of a
    // point with the same code adds nothing to the plan. None: every one.
    std::set<PointCode>* drawn = nullptr;
    // The question after a failed code, the answer that goes on, and
    // whether stopping then closes the open codes.
    unsigned ask = kQuestionYesNo;
    int goOn = kYes;
    bool closeOnStop = false;
    std::function<void(int percent, const std::string& text)> step;
};

// False when the walk was stopped.
bool ApplyCodesOfList(CKestDoc& doc, const std::vector<CVisee*>& list, const CodePass& pass) {
    const std::size_t n = list.size();
    for (std::size_t i = 1; i <= n; ++i) {
        CVisee* v = list[i - 1];
        // A station's point is counted in the progress, never interpreted.
        if (!v || doc.FindStationByName(v->m_strPoint)) continue;
        if (pass.skipAngleOnly && AngleOnly(*v)) continue;
        if (pass.drawn && !pass.drawn->insert({v->m_strPoint, v->m_strCode}).second) continue;
        if (pass.step) pass.step(static_cast<int>(100 * i / n), FillText(GetString(52133), {v->m_strPoint}));
        if (pass.escape && CheckUserAbort()) {
            doc.CloseAllOpenCodes();
            return false;
        }
        if (!doc.ApplyObservationCodes(v, nullptr, false) &&
            TellUser(GetString(53347), pass.ask) != pass.goOn) {
            if (pass.closeOnStop) doc.CloseAllOpenCodes();
            return false;
        }
    }
    return true;
}

// The interpretation of the list once it is known, then the stations' codes.
int GenerateFromList(CKestDoc& doc, const std::vector<CVisee*>& points, bool withStations) {
    // A measured sighting without coordinates: nothing is drawn.
    for (const CVisee* v : points)
        if (v && v->m_dXpt == 0 && v->m_dYpt == 0 && v->m_dZpt == 0 && v->m_dDsp != 0) {
            TellUser(FillText(GetString(53348), {v->m_strStation, v->m_strPoint}), kInformation);
            return 0;
        }

    Progress progress;
    int numbers = 0, altitudes = 0, ignore = 0, comments = 0;
    doc.GetGenererDessinFlags(numbers, altitudes, ignore, comments);
    XCode::SetClippingSwitch(false);
    CodePass pass;
    pass.skipAngleOnly = true;
    std::set<PointCode> drawn;
    if (AveragingDoublePoints()) {
        AverageDoublePoints(doc);
        pass.drawn = &drawn;
    }
    pass.step = [&progress](int percent, const std::string& text) { progress.Step(percent, text); };
    const bool toTheEnd = ApplyCodesOfList(doc, points, pass);
    if (toTheEnd && withStations) doc.InterpretStationCodes(false);
    // Kept: "Ignorer la codification" lasts one run.
    doc.m_nGenererFlags &= ~kIgnoreCodes;
    doc.ClipCodedObjects();
    return 1;
}

} // namespace

int InterpretViseeList(CKestDoc& doc, const std::vector<CVisee*>& list) {
    return GenerateFromList(doc, list, true);
}

void CKestDoc::GetGenererDessinFlags(int& numbers, int& altitudes, int& ignore, int& comments) {
    numbers = m_nGenererFlags & 0x8;
    altitudes = m_nGenererFlags & 0x10;
    ignore = m_nGenererFlags & kIgnoreCodes;
    comments = m_nGenererFlags & 0x2000;
    if (((m_nGenererFlags & 0x400) && (m_nGenererFlags & 0x8)) ||
        ((m_nGenererFlags & 0x1000) && (m_nGenererFlags & 0x10)))
        m_nGenererFlags &= ~0x2018;
}

int CKestDoc::GenerateDessinFromCodes(XPointList& list, bool& assisted, const std::string* listText) {
    if (m_nCodificationState == 0 && m_arrCodes.IsEmpty() && !LoadCodification(nullptr)) return 0;
    SetupCodificationLabels(false);
    CloseAllOpenCodes();
    std::string text = listText ? *listText : std::string("-");
    // Dialog 432, when the windows installed it; else the list as given.
    if (m_genererDessinDialog && !m_genererDessinDialog(text, assisted)) return 0;
    if (text.empty()) {
        TellUser(GetString(53344), kInformation);
        return 0;
    }
    if (!ParsePointFormula(text, list)) return 0;
    if (assisted) return 1;
    return GenerateFromList(*this, list.points, true);
}

int CKestDoc::InterpretNewVisees() {
    std::vector<CVisee*> fresh;
    std::set<PointCode> drawn;
    for (CVisee* v : m_arrVisees.Items()) {
        if (!v || FindStationByName(v->m_strPoint) || AngleOnly(*v)) continue;
        if (v->GetFirstCodeVertex())
            drawn.insert({v->m_strPoint, v->m_strCode});
        else if (!NotComputed(*v)) // drawn once it is computed
            fresh.push_back(v);
    }
    // Computed again, the sightings of a point measured twice are averaged
    // again, drawn or not.
    const bool averaging = AveragingDoublePoints();
    if (averaging) AverageDoublePoints(*this);
    if (fresh.empty()) return 0;
    // A book no code was drawn from yet starts with no open code; the new
    // sightings of a book under way go on from the open ones.
    if (drawn.empty()) CloseAllOpenCodes();
    Progress progress;
    XCode::SetClippingSwitch(false);
    CodePass pass;
    if (averaging) pass.drawn = &drawn;
    pass.step = [&progress](int percent, const std::string& text) { progress.Step(percent, text); };
    ApplyCodesOfList(*this, fresh, pass);
    m_nGenererFlags &= ~kIgnoreCodes;
    return static_cast<int>(fresh.size());
}

int CKestDoc::InterpretGeocodification(int flag) {
    if (m_nCodificationState == 0 && m_arrCodes.IsEmpty() && !LoadCodification(nullptr)) return 0;
    CloseAllOpenCodes();
    return GenerateFromList(*this, m_arrVisees.Items(), flag != 0);
}

bool CKestDoc::InterpretPendingVisees(const std::vector<CVisee*>& list, bool pass1, bool pass2, bool keepBit2,
                                      bool pass3, const PassProgress& progress) {
    const bool pointEntities = (m_nGenererFlags & kPointEntities) != 0;
    if (!((m_nGenererFlags & kAltitudesAfter) && pass1) && !((m_nGenererFlags & kNumbersAfter) && pass2))
        return true;
    bool stopped = false;
    // Each pass makes only its own texts: no coded object, no point entity.
    auto run = [&](std::int32_t clear, std::int32_t set, bool escape) {
        m_nGenererFlags = (m_nGenererFlags & ~clear) | set;
        CodePass pass;
        pass.escape = escape;
        pass.ask = kQuestionOkCancel;
        pass.goOn = kOk;
        pass.closeOnStop = true;
        pass.step = progress;
        stopped = !ApplyCodesOfList(*this, list, pass);
        if (!stopped) CloseAllOpenCodes();
    };
    if (pass1) run(kPointEntities | kComments | kNumbers, kAltitudes | kIgnoreCodes, true);
    if (pass2 && !stopped) run(kPointEntities | kComments | kAltitudes, kNumbers | kIgnoreCodes, false);
    if (pass3 && !stopped) run(kPointEntities | kNumbers | kAltitudes, kComments | kIgnoreCodes, false);
    // The word the caller had, whichever pass stopped.
    auto put = [this](std::int32_t bit, bool on) {
        if (on)
            m_nGenererFlags |= bit;
        else
            m_nGenererFlags &= ~bit;
    };
    put(kPointEntities, pointEntities);
    put(kNumbers, pass2);
    put(kIgnoreCodes, keepBit2);
    put(kAltitudes, pass1);
    put(kComments, pass3);
    return !stopped;
}

namespace {

// Set by the first clipping pass of the run, never cleared.
bool s_bClippingPending = false;

bool ClippingEnabled() {
    return kst::document::DocumentOptions().m_bClipping != 0;
}

// A complete symbol or alignment clips the others.
void ClipBy(XEntity* e) {
    if (!e || e->m_nKind != XCode::kKind) return;
    if (!dynamic_cast<XSymbole*>(e) && !dynamic_cast<XAlignement*>(e)) return;
    auto* object = static_cast<XCode*>(e);
    if (!object->GetOpenCode()) object->ClipOtherObjects();
}

} // namespace

bool XDocCodedEdits::IsClippingPending() {
    return s_bClippingPending;
}

void CKestDoc::ClipCodedObjects(const std::vector<XEntity*>* list) {
    if (!ClippingEnabled()) return;
    s_bClippingPending = true;
    const bool before = XCode::SetClippingSwitch(true);
    const std::vector<XEntity*> entities = list ? *list : m_lstEntities.Items();
    for (XEntity* e : entities)
        ClipBy(e);
    XCode::SetClippingSwitch(before);
}

void CKestDoc::ClipCodedObjectsInRect(double x1, double y1, double x2, double y2) {
    if (!s_bClippingPending || !ClippingEnabled()) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const bool before = XCode::SetClippingSwitch(true);
    for (XEntity* e : std::vector<XEntity*>(m_lstEntities.Items())) {
        if (!e || e->m_nKind != XCode::kKind) continue;
        XEntityExtents box = e->GetExtents();
        NormalizeExtents(box);
        if (box.xmin > x2 || box.xmax < x1 || box.ymin > y2 || box.ymax < y1) continue;
        // Touching at a corner is no overlap; along an edge it is.
        const double width = std::min(box.xmax, x2) - std::max(box.xmin, x1);
        const double height = std::min(box.ymax, y2) - std::max(box.ymin, y1);
        if (width > 0 || height > 0) ClipBy(e);
    }
    XCode::SetClippingSwitch(before);
}

bool CKestDoc::RemoveStationCodeObjects() {
    bool any = false;
    for (CStationVavo* station : m_arrStations.Items()) {
        if (!station || !station->m_pVisee) continue;
        station->m_pVisee->DeleteCodeObjects();
        station->m_pVisee.reset();
        any = true;
    }
    for (CVisee* v : m_arrVisees.Items())
        if (v && !v->GetCodeVertices().empty() && FindStationByName(v->m_strPoint)) {
            v->DeleteCodeObjects();
            any = true;
        }
    return any;
}

int CKestDoc::InterpretStationCodes(bool force) {
    // 1-2. The objects of the stations and of the sightings of their points go.
    RemoveStationCodeObjects();
    // 3. The station nodes are not the user's to take back.
    const std::size_t created = CCodeVertex::GetCreatedVertices().size();
    auto forgetCreated = [created] {
        while (CCodeVertex::GetCreatedVertices().size() > created)
            CCodeVertex::GetCreatedVertices().back()->ForgetCreated();
    };
    const XGeneralOptions& options = kst::document::DocumentOptions();
    // The station records bound below are the dictionary's only while they are coded.
    const XDicoBindingScope bindings(GetDictionary());
    int result = 1;
    for (CStationVavo* station : m_arrStations.Items()) {
        if (!(m_nGenererFlags & kGenerateStations) && !force) break;
        if (!station) continue;
        if (!options.m_bGenererStationSansCode && station->m_strCode.empty()) continue;
        const std::string code = station->m_strCode.empty() ? options.m_szCodeStation : station->m_strCode;
        CCode* open = OpenCode(code, 0);
        if (!open) {
            result = 0;
            break;
        }
        if (!m_pCurrentOpenCode) continue;
        if (!station->m_pVisee) {
            // The station's own observation: its place and name, not listed.
            auto own = std::make_unique<CVisee>();
            own->SetDocument(this);
            own->SetIdentity(-2);
            own->m_strStation = own->m_strPoint = station->m_strNumSt;
            own->m_dXpt = station->m_dXst, own->m_dYpt = station->m_dYst, own->m_dZpt = station->m_dZst;
            station->m_pVisee = std::move(own);
        }
        CVisee* visee = station->m_pVisee.get();
        if (XDico* dico = GetDictionary()) {
            dico->SetCategory("VISEE", visee);
            dico->SetCategory("STATION", station);
        }
        auto* node = new CCodeVertex(visee, nullptr, visee->m_dXpt, visee->m_dYpt, visee->m_dZpt, 0, 0, {},
                                     CCodeVertex::Distances{}, 0.0, std::string());
        if (XDico* dico = GetDictionary()) dico->SetCategory("CVERTEX", node);
        const std::string noComment;
        if (!m_pCurrentOpenCode->ProcessVertex(node, 1, nullptr, false, &noComment)) {
            result = 0;
            break;
        }
    }
    forgetCreated();
    return result;
}
