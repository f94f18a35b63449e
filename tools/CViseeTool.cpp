/*
 * Derives the position of a sighting from other sightings, as a midpoint, a circle centre, an
 * intersection of distances or a bubble construction, and runs the commands of a selected
 * sighting. OnCommand picks the mode and the edited sighting, OnPoint finds the reference under
 * each point, and OnMilieu, OnCentre or OnIntersection computes once enough references are there.
 * A construction that succeeds files a copy of the old position, moves the edited sighting,
 * renames references and then writes a record into it; LoadConstructionRecord reads that record
 * back for later changes. m_arrReferences and m_arrDistances belong together by index, the
 * references being borrowed from the field book and the distances owned by the tool.
 */
#include "tools/CViseeTool.h"

#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "compute/CStationVavo.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/XConstructionRecord.h"
#include "geodesy/XMath.h"
#include "instruments/StatusMessages.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/DialogScaling.h"
#include "ui/XPopupMenu.h"
#include "view/CCadView.h"
#include "view/XCadView.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

// While this hook is empty, a distance that has to be asked for counts as cancelled.
std::function<bool(CPointIntersection&)> CViseeTool::s_askEntry;
std::function<void(CViseeTool&)> CViseeTool::s_runList;
std::function<bool(double&)> CViseeTool::s_askPrismHeight;
std::function<bool(CKestDoc&, CVisee&)> CViseeTool::s_editKnowledge;
std::function<bool(CKestDoc&, CVisee&, CStationVavo*, CVisee*)> CViseeTool::s_enterCode;
std::function<bool(CKestDoc&, double[3])> CViseeTool::s_choosePoint;
std::function<void(CKestDoc&, CVisee&)> CViseeTool::s_replaceByNextMeasure;
std::function<void(const XRibbonContext&)> CViseeTool::s_showRibbonContext;
std::function<void()> CViseeTool::s_showStakeOutCategory;

namespace {
// Attribute slot of the edited sighting that holds the construction record; WriteRecord and
// LoadConstructionRecord must use the same one.
constexpr int kAttribH = 7;
constexpr int kCmdSnapSettings = 6266;
constexpr std::uint32_t kPromptAt = 57393, kPromptFrom = 57396;
constexpr std::uint32_t kSpeakSecond = 26160, kSpeakThird = 26161;
constexpr std::uint32_t kDifferentPoints = 26158, kNoIntersection = 26159, kAskDelete = 26096;
constexpr std::uint32_t kCollinear = 26196, kNoConvergence = 26197, kBadName = 26198;
constexpr unsigned kStyleInformation = 64;
// The "Visée" category and its contexts.
constexpr std::int32_t kCategory = 25141, kCaption = 33165;
constexpr std::uint32_t kContextConstruction = 4893, kContextIdle = 33107;
constexpr std::uint32_t kSnapToolbar = 11206;

void Speak(std::uint32_t id) {
    TextToSpeech(::GetString(id).c_str());
}

// The position is stored first: a known point keeps what SetCoord would not
// write, and the measurement follows the new position.
void Place(CVisee& visee, double x, double y, double z) {
    visee.m_dXpt = x, visee.m_dYpt = y, visee.m_dZpt = z;
    visee.SetCoord(x, y, z);
    visee.UpdateExtents();
}

bool LinkConnected(CKestDoc* doc) {
    return doc && LinksOf(doc)->m_linkInstrument.m_bRunning.load();
}
} // namespace

CViseeTool::CViseeTool() : CDrawTool(kShape) {
    m_nTrackingShape = 1;
}

CViseeTool::~CViseeTool() = default;

void CViseeTool::RegisterInstance() {
    if (!dynamic_cast<CViseeTool*>(FindTool(kShape))) Register(std::make_unique<CViseeTool>());
}

CVisee* CViseeTool::Edited() const {
    return dynamic_cast<CVisee*>(m_pEntity);
}

// Changes the edited sighting alone; references and distances already gathered stay as they are.
void CViseeTool::SetEdited(CVisee* visee) {
    m_pEntity = visee;
}

// Without a current document the message is dropped silently.
void CViseeTool::Message(std::uint32_t id, unsigned style) const {
    if (CKestDoc* doc = GetCurrentDocument()) DrawingOf(doc)->ShowMessage(::GetString(id), style);
}

void CViseeTool::OnActivate() {
    CDrawTool::OnActivate();
    if (XCadView* view = GetCurrentView())
        view->CommandLine().SetPromptFormat("%s", ::GetString(kPromptFrom).c_str());
}

// The edited sighting is released, not deleted, since the field book owns it. Clearing the lists
// drops the borrowed references and destroys the distances, so code that wants to keep a
// construction must take them out first, as kCmdNouveau does.
void CViseeTool::OnCancel() {
    Suspend(false);
    if (m_pEntity)
        if (XCadView* view = GetCurrentView()) view->InvalidateEntity(m_pEntity);
    m_pEntity = nullptr;
    if (XCadView* view = GetCurrentView()) view->CommandLine().Clear();
    m_arrReferences.clear();
    m_arrDistances.clear();
    CDrawTool::OnCancel();
}

// Asks again until the distance is usable: above zero when positive is set, otherwise just not
// zero. A value of -3 is therefore asked for again in the first case and accepted in the second.
// An entry that already qualifies is not asked for at all.
bool CViseeTool::AskEntry(CPointIntersection& entry, bool positive) const {
    // Cancel ends the question: the caller abandons what it was building.
    while (positive ? entry.m_dDistance <= 0 : entry.m_dDistance == 0) {
        if (!s_askEntry || !s_askEntry(entry)) return false;
    }
    return true;
}

// Prepares the lists for a mode. Midpoint, centre and bubble start from empty lists. An
// intersection keeps what is there, so that a finished one can go on with a further distance.
void CViseeTool::SetOption(int mode) {
    State().option = mode;
    XCadView* view = GetCurrentView();
    if (view) {
        view->CommandLine().Clear();
        if (mode) view->CommandLine().SetPromptFormat("%s", ::GetString(kPromptAt).c_str());
    }
    if (mode == kMilieu || mode == kCentre || mode == kBulle) {
        m_arrReferences.clear();
        m_arrDistances.clear();
        Speak(kSpeakSecond);
    } else if (mode == kIntersection) {
        // A complete construction of two or more pairs is being extended: its next distance is
        // asked for in OnIntersection once the reference is picked.
        if (m_arrReferences.size() == m_arrDistances.size() && m_arrDistances.size() >= 2) return;
        auto entry = std::make_unique<CPointIntersection>();
        if (!AskEntry(*entry, true)) {
            // No first distance: nothing to intersect.
            OnCancel();
            SelectTool(kSelection);
            return;
        }
        // This first distance belongs to the edited point's present position, so for now there is
        // one distance more than references. FileCopy evens it out by putting the copy of that
        // position at the front: distances [d0, d1] with references [pick] become [copy, pick].
        m_arrDistances.push_back(std::move(entry));
        Speak(kSpeakSecond);
    }
}

void CViseeTool::AddPointIntersection(double distance) {
    m_arrDistances.push_back(std::make_unique<CPointIntersection>(distance));
}

// Appends a dash and the lowest free number from start upwards. With name "P", start 1 and "P-1"
// and "P-3" in the field book, the result is "P-2". The names are gathered once into a set, which
// is finite, so the search ends.
void CViseeTool::MakeUniquePointName(std::string& name, int start) const {
    const std::string prefix = name + "-";
    std::unordered_set<std::string> taken;
    if (CKestDoc* doc = GetCurrentDocument())
        for (std::size_t i = 0, n = FieldBookOf(doc)->GetViseeCount(); i < n; ++i)
            if (const CVisee* v = FieldBookOf(doc)->GetViseeAt(i); v && v->m_strPoint.starts_with(prefix))
                taken.insert(v->m_strPoint);
    // A negative start is raised to 0, so no name with a double dash comes out.
    for (int k = std::max(start, 0);; ++k) {
        std::string candidate = prefix + std::to_string(k);
        if (!taken.count(candidate)) {
            name = std::move(candidate);
            return;
        }
    }
}

// Both ends of a bubble construction must pass this test. A zero latitude, longitude or m_dTangage
// rules the sighting out, as does the kLocalisee flag or an m_dGisCanne that is already set.
bool CViseeTool::IsTiltCandidate(const CVisee& v) {
    return v.m_dLatitude != 0 && v.m_dLongitude != 0 && !(v.m_nFlags & CVisee::kLocalisee) &&
           v.m_dTangage != 0 && v.m_dGisCanne == 0;
}

void CViseeTool::OnTypedInput(const std::string& text, XCadView* view) {
    OnTypedPoint(text, view);
}

// Looks for a sighting within 1e-4 of a clicked point, or 1e-5 of a typed or chosen one. With
// create set, a miss makes a new sighting at the point; otherwise the answer is null.
CVisee* CViseeTool::FindReference(const double p[3], bool fromClick, bool create) {
    CKestDoc* doc = GetCurrentDocument();
    if (!doc) return nullptr;
    if (CVisee* v = FieldBookOf(doc)->FindViseeXY(p[0], p[1], false, fromClick ? 1e-4 : 1e-5)) return v;
    return create ? MakeSightFromPoint(p) : nullptr;
}

// Does nothing without an edited sighting. The base behaviour runs after the construction step,
// even when that step has already gone back to the selection tool; a point that yields no usable
// reference returns before it.
void CViseeTool::OnPoint(const double p[3], XDevicePoint q, bool fromClick) {
    CVisee* edited = Edited();
    if (!edited) return;
    const int mode = State().option;
    // This range test, like the one in BuildRibbonContext, relies on the mode values following
    // each other in order.
    if (mode >= kMilieu && mode <= kIntersection) {
        CVisee* reference = FindReference(p, fromClick, true);
        if (!reference) return;
        if (mode == kMilieu)
            OnMilieu(reference);
        else if (mode == kCentre)
            OnCentre(reference);
        else
            OnIntersection(reference);
    } else if (mode == kBulle) {
        // A bubble construction needs values measured with the sighting, which one made from a
        // bare point would not have, so none is created here.
        CVisee* reference = FindReference(p, fromClick, false);
        if (!IsTiltCandidate(*edited) || !reference || !IsTiltCandidate(*reference)) {
            if (CKestDoc* doc = GetCurrentDocument()) DrawingOf(doc)->WarningBeep();
            return;
        }
        OnIntersection(reference);
    }
    CDrawTool::OnPoint(p, q, fromClick);
}

// The record stores stations and points by name, so names that cannot be written must be refused
// before FileCopy puts anything in the field book. The point names of the references are not
// tested, because RenameReferences gives new references names built on the edited point's name.
bool CViseeTool::NamesWritable() const {
    const CVisee* edited = Edited();
    if (edited && !XConstructionRecord::IsWritableName(edited->m_strStation)) return false;
    if (edited && !XConstructionRecord::IsWritableName(edited->m_strPoint)) return false;
    for (const CVisee* r : m_arrReferences)
        if (!XConstructionRecord::IsWritableName(r->m_strStation)) return false;
    return true;
}

// Keeps the old position of the edited sighting as a sighting of its own, so that it can serve as
// a reference once the edited one has moved. Call it before Place, or the copy would hold the new
// position. Null means nothing was filed and the reference list is unchanged.
CVisee* CViseeTool::FileCopy(bool nameAtOnce) {
    CKestDoc* doc = GetCurrentDocument();
    CVisee* edited = Edited();
    if (!doc || !edited) return nullptr;
    std::unique_ptr<CVisee> copy = edited->Duplicate();
    // The copy never bears the observation's own name in the field book, so
    // that the filing cannot take it for a new sighting of the same point.
    (void)nameAtOnce;
    MakeUniquePointName(copy->m_strPoint, 1);
    copy->m_strCode.clear();
    // Taken before AddVisee, which is handed the owning pointer; the reference list needs the
    // plain address afterwards.
    CVisee* raw = copy.get();
    // Neither a detector merge nor a pending replacement may take the copy.
    CVisee* pending = std::exchange(FieldBookOf(doc)->m_pAux20, nullptr);
    const int filed = FieldBookOf(doc)->AddVisee(copy, FieldBookOf(doc)->GetViseeIndex(edited), 0);
    FieldBookOf(doc)->m_pAux20 = pending;
    if (filed != 1) return nullptr;
    // The front place matters: the first distance was measured from this old position.
    m_arrReferences.insert(m_arrReferences.begin(), raw);
    return raw;
}

// Renames references from to - 1 after the edited point, numbering each from its index plus one.
// For point "P" with nothing else taken, indices 0 and 1 become "P-1" and "P-2". The picked
// sightings themselves change name in the field book, which lets the record find them again by
// station and point.
void CViseeTool::RenameReferences(std::size_t from, std::size_t to) {
    const CVisee* edited = Edited();
    for (std::size_t i = from; i < to && i < m_arrReferences.size(); ++i) {
        std::string name = edited->m_strPoint;
        // Its own old name is free again once it is given up.
        m_arrReferences[i]->m_strPoint = name;
        MakeUniquePointName(name, static_cast<int>(i) + 1);
        m_arrReferences[i]->m_strPoint = name;
    }
}

// Stores the references, and the distances where there are any, as text in the edited sighting. It
// must follow RenameReferences, otherwise the record would hold names that no longer exist.
void CViseeTool::WriteRecord(int kind) {
    XConstructionRecord record;
    record.kind = kind;
    for (std::size_t i = 0; i < m_arrReferences.size(); ++i) {
        XConstructionItem item;
        item.station = m_arrReferences[i]->m_strStation;
        item.point = m_arrReferences[i]->m_strPoint;
        // Midpoint and centre gather no distances, so their items keep the default values.
        if (i < m_arrDistances.size()) {
            item.distance = m_arrDistances[i]->m_dDistance;
            item.deltaZ = m_arrDistances[i]->m_dDeltaAltitude;
            item.distoHeight = m_arrDistances[i]->m_dHauteurDisto;
        }
        record.items.push_back(item);
    }
    Edited()->m_strAttrib[kAttribH] = record.Write();
}

// Empties the lists before leaving for the selection tool, so the next construction does not start
// with old references.
void CViseeTool::Finish() {
    m_arrReferences.clear();
    m_arrDistances.clear();
    if (CKestDoc* doc = GetCurrentDocument()) DrawingOf(doc)->SetModifiedFlag(true);
    CDrawTool::InvalidateSnapIndex();
    SelectTool(kSelection);
    if (XCadView* view = GetCurrentView())
        if (view->GetWindow()) view->GetWindow()->PostPaint();
}

// One reference is enough, the edited point's old position being the other end. From (0, 0) and
// (10, 4) the edited point moves to (5, 2) and keeps its own altitude.
void CViseeTool::OnMilieu(CVisee* reference) {
    CVisee* edited = Edited();
    if (reference == edited) {
        Message(kDifferentPoints, kStyleInformation);
        return;
    }
    // Added before the name test because NamesWritable reads the list; a refusal takes it off
    // again.
    m_arrReferences.push_back(reference);
    if (!NamesWritable()) {
        m_arrReferences.pop_back();
        Message(kBadName, kStyleInformation);
        return;
    }
    CVisee* copy = FileCopy(true);
    if (!copy) {
        m_arrReferences.clear();
        return;
    }
    // The old position is read from the copy, which keeps it while the edited sighting moves.
    Place(*edited, (copy->m_dXpt + reference->m_dXpt) / 2, (copy->m_dYpt + reference->m_dYpt) / 2,
          edited->m_dZpt);
    RenameReferences(0, m_arrReferences.size());
    WriteRecord(XConstructionRecord::kMilieu);
    if (CKestDoc* doc = GetCurrentDocument()) UpdateFromConstruction(*edited, *FieldBookOf(doc));
    edited->UpdateCodes();
    Finish();
}

// Runs once per pick. The first reference is stored and a third point is announced; the second
// completes the circle, the edited point being the first of the three. Edited (0, 0) with
// references (2, 0) and (0, 2) gives the centre (1, 1).
void CViseeTool::OnCentre(CVisee* reference) {
    CVisee* edited = Edited();
    if (reference == edited || (!m_arrReferences.empty() && reference == m_arrReferences.front())) {
        Message(kDifferentPoints, kStyleInformation);
        return;
    }
    m_arrReferences.push_back(reference);
    if (XCadView* view = GetCurrentView()) view->Invalidate(false);
    if (m_arrReferences.size() == 1) {
        Speak(kSpeakThird);
        return;
    }
    double cx = 0, cy = 0;
    // Read before FileCopy, which inserts the copy at index 0 and shifts both references by one.
    const CVisee *a = m_arrReferences[0], *b = m_arrReferences[1];
    if (!CircleCentreFrom3Points(edited->m_dXpt, edited->m_dYpt, a->m_dXpt, a->m_dYpt, b->m_dXpt, b->m_dYpt,
                                 cx, cy)) {
        // No circle passes through three aligned points: nothing is filed.
        m_arrReferences.clear();
        Message(kCollinear, kStyleInformation);
        return;
    }
    if (!NamesWritable()) {
        m_arrReferences.clear();
        Message(kBadName, kStyleInformation);
        return;
    }
    // After this the list holds the copy and the two picks, the three points of the circle, and
    // all three go into the record.
    if (!FileCopy(false)) {
        m_arrReferences.clear();
        return;
    }
    Place(*edited, cx, cy, edited->m_dZpt);
    RenameReferences(0, m_arrReferences.size());
    WriteRecord(XConstructionRecord::kCentre);
    if (CKestDoc* doc = GetCurrentDocument()) UpdateFromConstruction(*edited, *FieldBookOf(doc));
    edited->UpdateCodes();
    Finish();
}

bool CViseeTool::MeanZ(double& z, const std::vector<const CVisee*>& centres) const {
    double sum = 0;
    int count = 0;
    for (std::size_t i = 0; i < centres.size() && i < m_arrDistances.size(); ++i) {
        const CPointIntersection& e = *m_arrDistances[i];
        // A zero difference counts as not given, so that row has no say in the mean.
        if (e.m_dDeltaAltitude == 0) continue;
        sum += centres[i]->m_dZpt + e.m_dHauteurDisto + e.m_dDeltaAltitude;
        ++count;
    }
    // z is left untouched here, which is why callers set it to the present altitude first and may
    // ignore the answer.
    if (!count) return false;
    z = sum / count;
    return true;
}

// Used when more than two distances leave no direct solution by two circles. One free vertex
// starts at the edited point and is tied by a distance constraint to a fixed vertex at each
// centre. The caller may use xy when the answer is true and must discard it otherwise.
bool CViseeTool::SolveNetwork(const std::vector<const CVisee*>& centres, double xy[2]) const {
    CKestDoc* doc = GetCurrentDocument();
    const CVisee* edited = Edited();
    if (!doc || !edited) return false;
    // A network of its own, taken down with its members whatever the outcome.
    CReseau network("COGO");
    network.m_pDoc = DrawingOf(doc);
    double at[2] = {edited->m_dXpt, edited->m_dYpt};
    XSommetReseau* free = network.GetOrCreateSommet(at, false, true);
    free->m_bFixed = 0;
    for (std::size_t i = 0; i < centres.size() && i < m_arrDistances.size(); ++i) {
        double c[2] = {centres[i]->m_dXpt, centres[i]->m_dYpt};
        XSommetReseau* fixed = network.GetOrCreateSommet(c, false, true);
        fixed->m_bFixed = 1;
        std::vector<XSommetReseau*> ends{free, fixed};
        auto* constraint = new XContrainte(XContrainte::kDistance, &ends, &network);
        constraint->m_dValeur = constraint->m_dPoids = m_arrDistances[i]->m_dDistance;
        network.AddContrainte(constraint);
    }
    const bool solved = network.Compute() != 0;
    // Copied out before DeleteAll, which takes the free vertex down with the network.
    xy[0] = free->m_x, xy[1] = free->m_y;
    network.DeleteAll(true);
    return solved;
}

// Adds one reference with its distance and, from two distances on, computes the point. The first
// computation intersects two circles; later ones solve a network over all pairs. In bubble mode
// the distance comes from the reference itself and nothing is asked.
void CViseeTool::OnIntersection(CVisee* reference) {
    CVisee* edited = Edited();
    const bool bubble = State().option == kBulle;
    auto entry = std::make_unique<CPointIntersection>();
    if (bubble) {
        entry->m_dDistance = reference->GetCanneOffset();
    } else if (!AskEntry(*entry, true)) {
        // Cancel abandons the construction, leaving everything as it was.
        OnCancel();
        SelectTool(kSelection);
        return;
    }
    m_arrReferences.push_back(reference);
    m_arrDistances.push_back(std::move(entry));
    const std::size_t count = m_arrDistances.size();
    if (count < 2) return;
    // Checked before anything is filed, moved or renamed, so a refusal leaves the field book as it
    // was.
    if (!NamesWritable()) {
        Message(kBadName, kStyleInformation);
        OnCancel();
        SelectTool(kSelection);
        return;
    }
    const int kind = bubble ? XConstructionRecord::kBulle : XConstructionRecord::kIntersection;
    // Two distances against one reference is the first computation: the edited point still stands
    // at the centre of the first circle and FileCopy has not yet added the copy.
    if (count == 2 && m_arrReferences.size() == 1) {
        const CVisee* pick = m_arrReferences[0];
        const double r0 = m_arrDistances[0]->m_dDistance, r1 = m_arrDistances[1]->m_dDistance;
        if (!IntersectCircles(edited->m_dXpt, edited->m_dYpt, r0, pick->m_dXpt, pick->m_dYpt, r1, m_first[0],
                              m_first[1], m_second[0], m_second[1])) {
            // Circles that do not meet still give a result, halfway between the centres. With
            // centres (0, 0) and (10, 0) and radii 3 and 4, both solutions become (5, 0).
            Message(kNoIntersection, kStyleInformation);
            m_first[0] = m_second[0] = (edited->m_dXpt + pick->m_dXpt) / 2;
            m_first[1] = m_second[1] = (edited->m_dYpt + pick->m_dYpt) / 2;
        }
        CVisee* copy = FileCopy(false);
        if (!copy) {
            OnCancel();
            SelectTool(kSelection);
            return;
        }
        double z = edited->m_dZpt;
        // The order copy, pick matches the two distances. A bubble entry gets just its distance
        // above, so there is no height to average and the altitude stays.
        if (!bubble) MeanZ(z, {copy, pick});
        // The first solution is taken; Inverser is what moves the point to the other one.
        Place(*edited, m_first[0], m_first[1], z);
        RenameReferences(0, m_arrReferences.size());
    } else {
        if (m_arrReferences.size() != count) return;
        std::vector<const CVisee*> centres(m_arrReferences.begin(), m_arrReferences.end());
        double xy[2] = {0, 0};
        if (!SolveNetwork(centres, xy)) {
            // Nothing computed: nothing recorded nor renamed.
            Message(kNoConvergence, kStyleInformation);
            OnCancel();
            SelectTool(kSelection);
            return;
        }
        double z = edited->m_dZpt;
        if (!bubble) MeanZ(z, centres);
        Place(*edited, xy[0], xy[1], z);
        // The earlier references got their names in a previous computation, so just the new one is
        // renamed: the third reference of "P" starts at "P-3".
        RenameReferences(count - 1, count);
    }
    edited->UpdateCodes();
    // Comes after the renaming in both branches, since the record must carry the final names.
    WriteRecord(kind);
    if (XCadView* view = GetCurrentView()) view->Select(edited, false, nullptr, true);
    Finish();
}

// Rebuilds both lists from the record and returns its kind. With no edited sighting it takes a
// single selected one, so calling it can set m_pEntity. It replaces the lists in any case, so it
// must not run while a construction is being gathered.
int CViseeTool::LoadConstructionRecord() {
    CKestDoc* doc = GetCurrentDocument();
    if (!Edited() && doc && DrawingOf(doc)->GetSelection().GetCount() == 1)
        if (auto* v = dynamic_cast<CVisee*>(DrawingOf(doc)->GetSelection().GetAt(0))) m_pEntity = v;
    CVisee* edited = Edited();
    if (!edited || !doc) return 0;
    m_arrReferences.clear();
    m_arrDistances.clear();
    const XConstructionRecord record =
        XConstructionRecord::Parse(std::as_const(edited->m_strAttrib)[kAttribH]);
    // A midpoint or a centre has no distances to rework, so the lists stay empty and the kind
    // alone is returned.
    if (record.kind != XConstructionRecord::kIntersection && record.kind != XConstructionRecord::kBulle)
        return record.kind;
    for (const XConstructionItem& item : record.items) {
        CVisee* reference = FieldBookOf(doc)->FindVisees(item.station, item.point, false);
        // A reference no longer found is skipped together with its distance, so the lists stay
        // matched. The count may then fall below two, which the commands that follow test.
        if (!reference) continue;
        m_arrReferences.push_back(reference);
        auto entry = std::make_unique<CPointIntersection>(item.distance);
        entry->m_dDeltaAltitude = item.deltaZ;
        entry->m_dHauteurDisto = item.distoHeight;
        m_arrDistances.push_back(std::move(entry));
    }
    return record.kind;
}

// Moves the point to the other crossing of its two circles. Centres (0, 0) and (6, 0) with radii
// of 5 cross at (3, 4) and (3, -4); a point at (3, 4) is 0 and 8 away, so it goes to (3, -4). The
// record is not rewritten, as names and distances do not change.
void CViseeTool::Inverser() {
    CVisee* edited = Edited();
    const std::size_t n = m_arrDistances.size();
    if (!edited || n < 2 || m_arrReferences.size() != n) return;
    double x = edited->m_dXpt, y = edited->m_dYpt;
    if (n == 2) {
        const CVisee *a = m_arrReferences[0], *b = m_arrReferences[1];
        if (!IntersectCircles(a->m_dXpt, a->m_dYpt, m_arrDistances[0]->m_dDistance, b->m_dXpt, b->m_dYpt,
                              m_arrDistances[1]->m_dDistance, m_first[0], m_first[1], m_second[0],
                              m_second[1]))
            return;
        const double d1 = std::hypot(m_first[0] - x, m_first[1] - y);
        const double d2 = std::hypot(m_second[0] - x, m_second[1] - y);
        // The farther solution is the one where the point does not stand.
        const double* far = d2 > d1 ? m_second : m_first;
        x = far[0], y = far[1];
    }
    double z = edited->m_dZpt;
    MeanZ(z, {m_arrReferences.begin(), m_arrReferences.end()});
    Place(*edited, x, y, z);
    edited->UpdateCodes();
    if (XCadView* view = GetCurrentView()) view->Select(edited, false, nullptr, true);
    if (CKestDoc* doc = GetCurrentDocument()) DrawingOf(doc)->SetModifiedFlag(true);
    OnCancel();
    SelectTool(kSelection);
}

// Gives one row per reference and distance pair, as copies: changing a row does not change the
// tool's own distances.
std::vector<CPointIntersection> CViseeTool::ListRows() const {
    std::vector<CPointIntersection> rows;
    const CVisee* edited = Edited();
    if (!edited) return rows;
    for (std::size_t i = 0; i < m_arrReferences.size() && i < m_arrDistances.size(); ++i) {
        const CVisee& r = *m_arrReferences[i];
        CPointIntersection row = *m_arrDistances[i];
        row.m_strLabel = r.m_strPoint;
        // Altitude that this row alone would give, less the present one; 0 when no height
        // difference was entered.
        row.m_dEcartZ = row.m_dDeltaAltitude != 0
                            ? (row.m_dHauteurDisto + r.m_dZpt + row.m_dDeltaAltitude) - edited->m_dZpt
                            : 0;
        // Real distance less the entered one. A point at (3, 4), a reference at (0, 0) and an
        // entered 4.9 give 5 - 4.9 = 0.1, so a positive value means the point stands too far away.
        row.m_dEcart = std::hypot(edited->m_dXpt - r.m_dXpt, edited->m_dYpt - r.m_dYpt) - row.m_dDistance;
        rows.push_back(row);
    }
    return rows;
}

// Computes the point again from the references and distances now in the lists, without filing or
// renaming anything. False means that nothing was changed, because there is no edited sighting,
// the lists do not match or the network found no solution.
bool CViseeTool::RecomputeAfterCorrection() {
    CVisee* edited = Edited();
    const std::size_t n = m_arrDistances.size();
    if (!edited || n < 2 || m_arrReferences.size() != n) return false;
    std::vector<const CVisee*> centres(m_arrReferences.begin(), m_arrReferences.end());
    double z = edited->m_dZpt;
    MeanZ(z, centres);
    double x = edited->m_dXpt, y = edited->m_dYpt;
    if (n == 2) {
        const CVisee *a = centres[0], *b = centres[1];
        if (!IntersectCircles(a->m_dXpt, a->m_dYpt, m_arrDistances[0]->m_dDistance, b->m_dXpt, b->m_dYpt,
                              m_arrDistances[1]->m_dDistance, m_first[0], m_first[1], m_second[0],
                              m_second[1])) {
            Message(kNoIntersection, kStyleInformation);
            // Both solutions are set to the same place, so the choice below gives the midpoint
            // whichever one it takes.
            m_first[0] = m_second[0] = (a->m_dXpt + b->m_dXpt) / 2;
            m_first[1] = m_second[1] = (a->m_dYpt + b->m_dYpt) / 2;
        }
        // The solution on the side the point stands.
        const double d1 = std::hypot(m_first[0] - x, m_first[1] - y);
        const double d2 = std::hypot(m_second[0] - x, m_second[1] - y);
        // Here the nearer solution wins, unlike in Inverser, so a small correction does not throw
        // the point to the other side.
        const double* near = d1 < d2 ? m_first : m_second;
        x = near[0], y = near[1];
    } else {
        double xy[2] = {0, 0};
        if (!SolveNetwork(centres, xy)) {
            Message(kNoConvergence, kStyleInformation);
            return false;
        }
        x = xy[0], y = xy[1];
    }
    Place(*edited, x, y, z);
    edited->UpdateCodes();
    // The distances may have changed, so the record has to follow them.
    WriteRecord(XConstructionRecord::kIntersection);
    if (CKestDoc* doc = GetCurrentDocument()) DrawingOf(doc)->SetModifiedFlag(true);
    if (XCadView* view = GetCurrentView())
        if (view->GetWindow()) view->GetWindow()->PostPaint();
    return true;
}

// Deletes the edited sighting after the user's consent and ConfirmDelete. The order protects
// against dangling pointers: lists, m_pEntity and selection let go of the sighting first, and it
// is destroyed last.
void CViseeTool::Supprimer() {
    CKestDoc* doc = GetCurrentDocument();
    CVisee* edited = Edited();
    if (!doc || !edited) return;
    if (XCadView* view = GetCurrentView()) view->InvalidateEntity(edited);
    const std::string question = platform::text::Format(
        ::GetString(kAskDelete).c_str(), edited->m_strStation.c_str(), edited->m_strPoint.c_str());
    if (DrawingOf(doc)->ShowMessage(question, kMbYesNo | kMbIconQuestion) != kIdYes ||
        !edited->ConfirmDelete())
        return;
    FieldBookOf(doc)->RemoveViseeFromListes(edited);
    m_pEntity = nullptr;
    DrawingOf(doc)->ClearSelection();
    const std::ptrdiff_t index = FieldBookOf(doc)->GetViseeIndex(edited);
    // RemoveViseeAt hands back ownership and reset destroys the sighting; edited must not be used
    // after this. An index below zero means the field book does not hold it, and nothing is
    // destroyed.
    if (index >= 0) FieldBookOf(doc)->RemoveViseeAt(index).reset();
    DrawingOf(doc)->SetModifiedFlag(true);
    CDrawTool::InvalidateSnapIndex();
    SelectTool(kSelection);
    if (XCadView* view = GetCurrentView())
        if (view->GetWindow()) view->GetWindow()->PostPaint();
}

// Brings the network vertex into line with the sighting after either the knowledge or the code
// dialog. The vertex stays free just when the sighting is neither known nor measured.
void CViseeTool::AfterKnowledgeDialog(CKestDoc& doc, CVisee& visee) {
    DrawingOf(&doc)->SetModifiedFlag(true);
    if (XSommetReseau* vertex = visee.m_pSommetReseau) {
        // Bit 0x8000 cancels bit 0x0001: flags 0x0001 count as known, flags 0x8001 do not.
        const bool known = (visee.m_nFlags & 0x0001) && !(visee.m_nFlags & 0x8000);
        const bool measured = !visee.m_strStation.empty() || visee.m_dDsp != 0 || visee.m_dAz != 0;
        vertex->m_bFixed = (known || measured) ? 1 : 0;
    }
}

// Document, view and edited sighting may each be null, so each case tests what it needs before
// acting.
void CViseeTool::OnCommand(int index, int) {
    CKestDoc* doc = GetCurrentDocument();
    XCadView* view = GetCurrentView();
    CVisee* edited = Edited();
    // Takes the single selected sighting as the edited one; with any other selection m_pEntity
    // stays as it is.
    auto selectOne = [this, doc] {
        if (doc && DrawingOf(doc)->GetSelection().GetCount() == 1)
            if (auto* v = dynamic_cast<CVisee*>(DrawingOf(doc)->GetSelection().GetAt(0))) m_pEntity = v;
    };
    switch (index) {
    case 13:
        if (view) view->OnCommand(kCmdSnapSettings);
        return;
    case kCmdImplanter: {
        if (!edited) return;
        // The position is copied before the sighting is released, as the search in the other mode
        // still needs it.
        const double p[3] = {edited->m_dXpt, edited->m_dYpt, edited->m_dZpt};
        if (view) view->Deselect(nullptr, true);
        m_pEntity = nullptr;
        SelectTool(kSelection);
        if (auto* cad = dynamic_cast<CCadView*>(view)) {
            if (cad->GetMode() != 5) cad->SetMode(5);
            cad->FindPointAt(p);
        }
        if (s_showStakeOutCategory) s_showStakeOutCategory();
        return;
    }
    case kCmdDetection:
        if (view) view->OnCommand(34663);
        return;
    case kCmdRemplacer:
        if (!edited || !doc) return;
        m_pEntity = nullptr;
        SelectTool(kSelection);
        // Marks the sighting as the one to be replaced. It is this mark that FileCopy puts aside
        // while it files a copy.
        FieldBookOf(doc)->m_pAux20 = edited;
        if (s_replaceByNextMeasure) s_replaceByNextMeasure(*doc, *edited);
        return;
    case kCmdHauteurPrisme: {
        if (!edited) return;
        double height = edited->m_dHp;
        if (s_askPrismHeight && s_askPrismHeight(height)) {
            edited->SetHauteurPrisme(height);
            if (doc) DrawingOf(doc)->SetModifiedFlag(true);
        }
        return;
    }
    case kCmdConnaissances:
        if (edited && doc && s_editKnowledge && s_editKnowledge(*doc, *edited))
            AfterKnowledgeDialog(*doc, *edited);
        return;
    case kCmdSupprimer:
        Supprimer();
        return;
    case kCmdSortir:
        OnCancel();
        SelectTool(kSelection);
        return;
    case kCmdCode: {
        if (!edited || !doc || !s_enterCode) return;
        CStationVavo* station = FieldBookOf(doc)->FindStation(edited->m_strStation);
        const std::ptrdiff_t at = FieldBookOf(doc)->GetViseeIndex(edited);
        const std::size_t count = FieldBookOf(doc)->GetViseeCount();
        // The previous sighting in the field book, or the last one when there is none before. With
        // 5 sightings, index 0 takes index 4; a lone sighting has no previous one and gives null.
        CVisee* previous = at > 0      ? FieldBookOf(doc)->GetViseeAt(static_cast<std::size_t>(at - 1))
                           : count > 1 ? FieldBookOf(doc)->GetViseeAt(count - 1)
                                       : nullptr;
        if (s_enterCode(*doc, *edited, station, previous)) AfterKnowledgeDialog(*doc, *edited);
        return;
    }
    case kCmdVisee: {
        double p[3] = {0, 0, 0};
        if (!doc || !s_choosePoint || !s_choosePoint(*doc, p)) return;
        // Goes on like a clicked point, but with the finer tolerance of 1e-5 when a sighting is
        // looked up.
        OnPoint(p, XDevicePoint{0, 0}, false);
        return;
    }
    case kCmdMilieu:
    case kCmdCentre:
    case kCmdIntersection:
        // The three commands must stay in the order of the modes: kCmdMilieu gives 1 and the next
        // two give 2 and 3.
        SelectTool(kShape, index - kCmdMilieu + 1);
        // SetOption goes to the selection tool when its first distance is cancelled, so a sighting
        // is taken up just if this tool is still the current one.
        if (Current() == this) selectOne();
        return;
    case kCmdNouveau: {
        if (!edited || m_arrReferences.size() < 2) return;
        // The intersection goes on with one more distance: what it holds stays.
        auto references = std::move(m_arrReferences);
        auto distances = std::move(m_arrDistances);
        if (Current() != this) SelectTool(kShape, 0);
        m_pEntity = edited;
        m_arrReferences = std::move(references);
        m_arrDistances = std::move(distances);
        SetOption(kIntersection);
        return;
    }
    case kCmdEditer:
        if (edited && m_arrReferences.size() >= 2 && s_runList) s_runList(*this);
        return;
    case kCmdInverser:
        Inverser();
        return;
    case kCmdBulle:
        SelectTool(kShape, kBulle);
        if (Current() != this) return;
        selectOne();
        if (CVisee* v = Edited(); v && IsTiltCandidate(*v)) {
            // Added after the switch because SetOption empties the lists for this mode. It is the
            // first distance, the edited sighting's own offset; the picked reference brings the
            // second.
            AddPointIntersection(v->GetCanneOffset());
            Speak(kSpeakSecond);
        }
        return;
    default:
        return;
    }
}

// Stake-out and replacement are offered just while the instrument link is running.
void CViseeTool::BuildContextMenu(XPopupMenu& menu) const {
    const bool link = LinkConnected(GetCurrentDocument());
    if (link) menu.AppendItem(kCmdImplanter, ::GetString(57440));
    menu.AppendItem(kCmdHauteurPrisme, ::GetString(33687));
    menu.AppendItem(kCmdConnaissances, ::GetString(33339));
    menu.AppendItem(kCmdSupprimer, ::GetString(33540));
    if (link) menu.AppendItem(kCmdRemplacer, ::GetString(25137));
}

void CViseeTool::OnRButtonDown(XCadView*, unsigned, XDevicePoint p) {
    XPopupMenu menu;
    BuildContextMenu(menu);
    // A menu closed without a choice returns 0 and runs nothing.
    if (const int id = menu.TrackCommand(nullptr, QPoint(p.x, p.y), false)) OnCommand(id, 0);
}

// Not const, because LoadConstructionRecord may set the edited sighting and refill the lists.
// During a construction it returns before that call, so the references being gathered are not
// lost.
bool CViseeTool::BuildRibbonContext(XRibbonContext& out) {
    out = XRibbonContext();
    CKestDoc* doc = GetCurrentDocument();
    if (!doc) return false;
    out.profileId = kCategory, out.categoryId = kCategory, out.captionId = kCaption, out.activate = true;
    const int mode = State().option;
    if (mode >= kMilieu && mode <= kBulle) {
        out.contextId = kContextConstruction;
        out.panels = {{33562, {{32963}, {32965}}, {}}, {33154, {{6266}, {kSnapToolbar}}, {}}};
        return true;
    }
    out.contextId = kContextIdle;
    const bool link = LinkConnected(doc);
    if (link) out.panels.push_back({33562, {{32957}}, {}});
    out.panels.push_back({kCategory, {{32960}, {32961}, {32962}}, {}});
    XRibbonContext::Panel cogo{59038, {{32966}, {32967}, {32968}}, {}};
    if (CVisee* v = Edited(); v && IsTiltCandidate(*v)) cogo.buttons.push_back({32972});
    out.panels.push_back(cogo);
    const int kind = LoadConstructionRecord();
    const std::size_t n = m_arrDistances.size();
    // The same condition that Inverser and RecomputeAfterCorrection require: matched lists of at
    // least two pairs. A record with a lost reference may fail it, and the panel is then left out.
    if ((kind == XConstructionRecord::kIntersection || kind == XConstructionRecord::kBulle) &&
        m_arrReferences.size() == n && n >= 2) {
        XRibbonContext::Panel intersection{26155, {{32969}}, {}};
        if (kind == XConstructionRecord::kIntersection) intersection.buttons.push_back({32970});
        if (n == 2) intersection.buttons.push_back({32971});
        out.panels.push_back(intersection);
    }
    if (link && IsLargeFontLayout()) out.panels.push_back({33988, {{32959}}, {}});
    if (LinksOf(doc)->m_linkDetecteur.m_bRunning.load()) out.panels.push_back({59012, {{34663}}, {}});
    return true;
}

// Falls back on the base class when no hook is set or no document is open.
void CViseeTool::ShowRibbonContext() {
    XRibbonContext context;
    if (!s_showRibbonContext || !BuildRibbonContext(context)) {
        CDrawTool::ShowRibbonContext();
        return;
    }
    s_showRibbonContext(context);
}
