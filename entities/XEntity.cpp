/*
 * Gives entities their common state and default behaviour: identity, properties, archive record,
 * JSON, picking, clipping and the link to their mirrors. Seldom used fields live in a Rare part,
 * allocated when something first needs it; until then getters answer from constant defaults.
 * Property setters change the field first and then refresh both the DWG and the DGN mirror.
 * Reading a record needs the document's layer and line type tables to be loaded already, because
 * it holds indexes into them. Destruction erases the mirrors, then tells the listener and the
 * observers.
 */
#include "entities/XEntity.h"

#include "entities/InsertTransform.h"
#include "entities/XClipWindow.h"
#include "entities/XEntityArchiveIdentities.h"
#include "entities/XEntityDestroyObservers.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityLineType.h"
#include "entities/XEntityMesures.h"
#include "entities/XEntityView.h"
#include "entities/XText.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/XCoord.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

KST_IMPLEMENT_SERIAL(XEntity, "XEntity", 0)

namespace {

// Function and context together identify an entry, so one function can serve several contexts.
struct DestroyObserverEntry {
    XEntityDestroyObserver observer;
    void* context;
};

// Never destroyed: entities that are statics themselves (a dictionary's
// model instance) die at exit, possibly after a list made later would.
std::vector<DestroyObserverEntry>& DestroyObservers() {
    static auto* observers = new std::vector<DestroyObserverEntry>;
    return *observers;
}

void NotifyDestroyObservers(const XEntity* entity) {
    // A copy: an observer may remove itself while it is told.
    if (DestroyObservers().empty()) return;
    const std::vector<DestroyObserverEntry> observers = DestroyObservers();
    // The loop walks the copy, so an observer removed by an earlier one during this round is still
    // called once; its context must stay valid until the round ends.
    for (const DestroyObserverEntry& e : observers)
        e.observer(entity, e.context);
}

// A single slot, unlike the observer list: setting a listener replaces the former one.
XEntity::DestroyListener& Listener() {
    static XEntity::DestroyListener listener = nullptr;
    return listener;
}

// Identities are numbers of our own rather than addresses: unique for the
// life of the process, they say nothing of the memory layout, and their low
// 32 bits (the JSON "ident") do not repeat before four billion entities.
std::atomic<std::uint64_t>& LastIdentity() {
    static std::atomic<std::uint64_t> last{0};
    return last;
}
// The counter is raised before it is read, so the first identity is 1 and 0 stays free for "no
// entity".
std::uint64_t NextIdentity() {
    return ++LastIdentity();
}

// One slot per thread: a numbering scope opened on one thread does not affect what another writes.
XEntityArchiveIdentities*& CurrentArchiveIdentities() {
    static thread_local XEntityArchiveIdentities* current = nullptr;
    return current;
}

} // namespace

// Scopes nest: each remembers the one it covers and its destructor puts that back, so they must
// end in reverse order and on the thread that opened them.
XEntityArchiveIdentities::XEntityArchiveIdentities() : m_previous(CurrentArchiveIdentities()) {
    CurrentArchiveIdentities() = this;
}

XEntityArchiveIdentities::~XEntityArchiveIdentities() {
    CurrentArchiveIdentities() = m_previous;
}

std::uint64_t XEntityArchiveIdentities::Of(const XEntity* entity) {
    if (!entity) return 0;
    // The size is taken before the insertion, so the first entity gets 1, the next 2; an entity
    // already known keeps its number because try_emplace leaves the entry alone.
    return m_numbers.try_emplace(entity, m_numbers.size() + 1).first->second;
}

XEntityArchiveIdentities* XEntityArchiveIdentities::Current() {
    return CurrentArchiveIdentities();
}

// Inside a scope, numbers follow the order in which entities are first written; outside, the
// process-wide identity is written. Null gives 0 either way.
std::uint64_t XEntityArchiveIdentities::Written(const XEntity* entity) {
    if (!entity) return 0;
    XEntityArchiveIdentities* scope = Current();
    return scope ? scope->Of(entity) : entity->GetIdentity();
}

std::int64_t XEntity::ProgramStartTime() {
    // The clock is read on the first call and the value kept, so later calls agree with it.
    static const std::int64_t start =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return start;
}

// The rare part of an entity.
struct XEntity::Rare {
    explicit Rare(XEntity* entity) : dgnReactor(entity) {}
    // Only a DGN mirror needs it: the DWG database's entities are most.
    XEntityDgnReactor dgnReactor;
    platform::drawing::DgElementId dgnId;
    // The defaults here must equal kUp, kNoHitPoint, kPlainWords and the other values the getters
    // return without a Rare part; otherwise allocating it would change what an entity reports.
    double normal[3] = {0, 0, 1};
    double hitPoint[3] = {0, 0, 0};
    std::string json;
    XBlock* groupBlock = nullptr;
    std::uint32_t words[3] = {0, 1, 1};
    std::uint64_t parentIdentity = 0;
    std::unique_ptr<XEntityStakeOut> stakeOut;
    double lineTypeScale = 1.0;
    // A plain pointer: the entity does not own the block, whereas the stake-out record above is
    // deleted with it.
    XBlock* ownerBlock = nullptr;
};

namespace {
// Getters return pointers to these constants. Such a pointer does not follow the entity once its
// Rare part is made, so fetch it again after a setter.
constexpr double kNoHitPoint[3] = {0, 0, 0};
constexpr double kUp[3] = {0, 0, 1};
constexpr std::uint32_t kPlainWords[3] = {0, 1, 1};
} // namespace

// Once made, the part stays for the life of the entity, and setters then store default values in
// it too.
XEntity::Rare& XEntity::MakeRare() {
    if (!m_pRare) m_pRare = std::make_unique<Rare>(this);
    return *m_pRare;
}

double XEntity::GetLineTypeScale() const {
    return m_pRare ? m_pRare->lineTypeScale : 1.0;
}

void XEntity::StoreLineTypeScale(double scale) {
    // Bit for bit, so that a scale read as -0 or NaN is filed back as it was.
    constexpr double one = 1.0;
    if (!m_pRare && std::memcmp(&scale, &one, sizeof one) == 0) return;
    MakeRare().lineTypeScale = scale;
}

XBlock* XEntity::GetOwnerBlock() const {
    return m_pRare ? m_pRare->ownerBlock : nullptr;
}

void XEntity::SetOwnerBlock(XBlock* block) {
    // Null on an entity without a Rare part is already what the getter reports, so nothing is
    // allocated. The other pointer and identity setters follow the same rule.
    if (block || m_pRare) MakeRare().ownerBlock = block;
}

const platform::drawing::DgElementId& XEntity::DgnId() const {
    static const platform::drawing::DgElementId none;
    return m_pRare ? m_pRare->dgnId : none;
}

void XEntity::SetDgnId(const platform::drawing::DgElementId& id) {
    if (!id.IsNull() || m_pRare) MakeRare().dgnId = id;
}

const double* XEntity::GetNormal() const {
    return m_pRare ? m_pRare->normal : kUp;
}

void XEntity::SetNormal(const double normal[3]) {
    // Bit for bit: a normal of -0 is filed back as it was read.
    if (!m_pRare && std::memcmp(normal, kUp, sizeof kUp) == 0) return;
    std::copy(normal, normal + 3, MakeRare().normal);
}

const double* XEntity::GetHitPoint() const {
    return m_pRare ? m_pRare->hitPoint : kNoHitPoint;
}

// Writing access, which allocates; use GetHitPoint to read.
double* XEntity::HitPoint() {
    return MakeRare().hitPoint;
}

void XEntity::SetHitPoint(const double point[3]) {
    // Null clears the point, and without a Rare part there is nothing to clear.
    if (point)
        std::copy(point, point + 3, HitPoint());
    else if (m_pRare)
        std::fill(m_pRare->hitPoint, m_pRare->hitPoint + 3, 0.0);
}

const std::string& XEntity::GetJson() const {
    static const std::string none;
    return m_pRare ? m_pRare->json : none;
}

std::string& XEntity::Json() {
    return MakeRare().json;
}

void XEntity::ClearJson() {
    if (m_pRare) m_pRare->json.clear();
}

XBlock* XEntity::GetGroupBlock() const {
    return m_pRare ? m_pRare->groupBlock : nullptr;
}

void XEntity::SetGroupBlock(XBlock* block) {
    if (block || m_pRare) MakeRare().groupBlock = block;
}

const std::uint32_t* XEntity::GetWords() const {
    return m_pRare ? m_pRare->words : kPlainWords;
}

void XEntity::SetWords(const std::uint32_t words[3]) {
    if (!m_pRare && std::equal(words, words + 3, kPlainWords)) return;
    std::copy(words, words + 3, MakeRare().words);
}

std::uint64_t XEntity::GetParentIdentity() const {
    return m_pRare ? m_pRare->parentIdentity : 0;
}

void XEntity::SetParentIdentity(std::uint64_t identity) {
    if (identity || m_pRare) MakeRare().parentIdentity = identity;
}

XEntityStakeOut* XEntity::GetStakeOut() const {
    return m_pRare ? m_pRare->stakeOut.get() : nullptr;
}

void XEntity::SetStakeOut(std::unique_ptr<XEntityStakeOut> record) {
    // Null releases the record held so far.
    if (record || m_pRare) MakeRare().stakeOut = std::move(record);
}

// Asking for the reactor is enough to create the Rare part; its address then stays the same until
// the entity dies.
XEntityDgnReactor* XEntity::DgnReactor() {
    return &MakeRare().dgnReactor;
}

XEntity::XEntity() : m_nIdentity(NextIdentity()), m_bStampedAtStart(true) {}

XEntity::XEntity(const XEntityExtents& extents) : m_extents(extents), m_nIdentity(NextIdentity()) {}

// Takes a number from a block obtained with ReserveIdentities and leaves the counter alone; each
// number must be used once.
XEntity::XEntity(ReservedIdentity identity) : m_nIdentity(identity.value), m_bStampedAtStart(true) {}

std::uint64_t XEntity::ReserveIdentities(std::size_t count) {
    // The addition returns the value before it: with 10 as the last identity, reserving 5 returns
    // 11, the block is 11 to 15 and the next entity gets 16.
    return LastIdentity().fetch_add(count) + 1;
}

XEntity::~XEntity() {
    ForgetOwnPens();
    // Mirrors are erased quietly: the destructor raises nothing.
    try {
        // Derived parts are gone by now, so the base version is named outright.
        XEntity::EraseDwgObject();
    } catch (...) {
    }
    XEntity::EraseDgnElement();
    // Listener and observers come last. They receive an object that is no longer of its derived
    // class: they may use its address and base state, but not overridden methods or casts.
    if (Listener()) Listener()(this);
    NotifyDestroyObservers(this);
}

void AddEntityDestroyObserver(XEntityDestroyObserver observer, void* context) {
    // Duplicates are not checked: a pair added twice is told twice and needs two removals.
    DestroyObservers().push_back({observer, context});
}

void RemoveEntityDestroyObserver(XEntityDestroyObserver observer, void* context) {
    auto& list = DestroyObservers();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->observer == observer && it->context == context) {
            // The erase invalidates the iterator, so the search ends with the first match.
            list.erase(it);
            return;
        }
}

XEntity::DestroyListener XEntity::SetDestroyListener(DestroyListener listener) {
    // The former listener is returned so that the caller can restore it.
    return std::exchange(Listener(), listener);
}

// Goes further than CloneCommonTo: layer and owner block are taken over too. Only the pointers are
// set: the entity is not added to the layer's list, and neither mirror is refreshed.
void XEntity::CopyProperties(const XEntity& from) {
    m_pDoc = from.m_pDoc;
    m_pLayer = from.m_pLayer;
    m_bOwnLineType = from.m_bOwnLineType;
    m_bOwnColor = from.m_bOwnColor;
    m_nColor = from.m_nColor;
    m_nBackgroundMap = from.m_nBackgroundMap;
    m_pLineType = from.m_pLineType;
    StoreLineTypeScale(from.GetLineTypeScale());
    SetOwnerBlock(from.GetOwnerBlock());
    m_bTransparent = from.m_bTransparent;
    m_nDrawOrder = from.m_nDrawOrder;
    m_nSpare = from.m_nSpare;
    // An empty source must still be copied when a Rare part exists, or the old text would remain.
    if (!from.GetJson().empty() || m_pRare) Json() = from.GetJson();
}

// ---- Archive record ----

void XEntity::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        // Order and width of these fields are the file format; the reading half below must match
        // them one for one. The heights of the box are not written.
        ar.WriteI16(m_nKind);
        ar.WriteF64(m_extents.xmin);
        ar.WriteF64(m_extents.ymin);
        ar.WriteF64(m_extents.xmax);
        ar.WriteF64(m_extents.ymax);
        for (int i = 0; i < 3; ++i)
            ar.WriteF64(GetNormal()[i]);
        ar.WriteI16(m_bOwnLineType);
        ar.WriteI16(m_bOwnColor);
        ar.WriteI16(m_nColor);
        ar.WriteI32(m_pLayer ? m_pLayer->GetLayerIndex() : -1);
        ar.WriteI32(m_pLineType ? m_pLineType->GetLineTypeIndex() : -1);
        ar.WriteF64(GetLineTypeScale());
        ar.WriteI16(m_bTransparent);
        ar.WriteI16(m_bHighlighted);
        ar.WriteU64(XEntityArchiveIdentities::Written(this));
        ar.WriteU64(XEntityArchiveIdentities::Written(m_pParent));
        ar.WriteI16(m_nDrawOrder);
        return;
    }

    m_pDoc = dynamic_cast<XEntityDocument*>(ar.GetDocument());
    // Two version numbers steer the reading: the header's decides identity width and draw order,
    // the entity format's the properties. Without a document both have stand-by values, but
    // firstLayer then throws.
    const int header = m_pDoc ? m_pDoc->GetHeaderVersion() : ar.FileVersion();
    const int format = m_pDoc ? m_pDoc->GetEntityFormatVersion() : 11;
    m_nKind = ar.ReadI16();
    m_extents.xmin = ar.ReadF64();
    m_extents.ymin = ar.ReadF64();
    m_extents.xmax = ar.ReadF64();
    m_extents.ymax = ar.ReadF64();
    // The record holds no heights, so the box starts flat at 0.
    m_extents.zmax = m_extents.zmin = 0;
    double normal[3];
    for (double& n : normal)
        n = ar.ReadF64();
    SetNormal(normal);
    m_bOwnLineType = ar.ReadI16();
    m_bOwnColor = ar.ReadI16();

    // A record needs the document's tables: without layers (or line types)
    // nothing can be placed, and the whole read stops.
    auto firstLayer = [&] {
        if (!m_pDoc || m_pDoc->GetLayerCount() < 1) throw std::invalid_argument(GetString(59101));
    };
    auto firstLineType = [&] {
        if (!m_pDoc || m_pDoc->GetLineTypeCount() < 1) throw std::invalid_argument(GetString(59102));
    };
    // Format 0 records carry no colour, layer, line type, scale, flags or identities, so nothing
    // is read for them and the document's defaults apply.
    if (format == 0) {
        firstLayer();
        firstLineType();
        m_pLayer = m_pDoc->GetDefaultLayer();
        m_pLineType = m_pDoc->GetLineTypeAt(0);
    } else {
        m_nColor = ar.ReadI16();
        const std::int32_t layer = ar.ReadI32();
        const std::int32_t lineType = ar.ReadI32();
        // The tables are checked before they are indexed below, where entry 0 is the fallback and
        // must exist.
        firstLayer();
        firstLineType();
        // An index outside the table, including the -1 written for none, falls back to entry 0:
        // with 4 layers, index 7 gives layer 0.
        m_pLayer = m_pDoc->GetLayerAt(layer >= 0 && layer < m_pDoc->GetLayerCount() ? layer : 0);
        m_pLineType =
            m_pDoc->GetLineTypeAt(lineType >= 0 && lineType < m_pDoc->GetLineTypeCount() ? lineType : 0);
        // The scale is in the record from format 7 on; reading it from an older one would shift
        // every field after it.
        StoreLineTypeScale(format >= 7 ? ar.ReadF64() : 1.0);
        m_bTransparent = ar.ReadI16();
        m_bHighlighted = ar.ReadI16();
        if (header >= 57) {
            // The filed number is kept apart from m_nIdentity, which stays unique in this process.
            // From header 57 on both numbers take 64 bits, before that 32.
            m_nSavedIdentity = ar.ReadU64();
            SetParentIdentity(ar.ReadU64());
        } else {
            m_nSavedIdentity = ar.ReadU32();
            SetParentIdentity(ar.ReadU32());
        }
    }
    // Outside the format test: the draw order depends on the header version alone.
    if (header >= 37) m_nDrawOrder = ar.ReadI16();
}

// ---- JSON ----

bool XEntity::WriteJsonGeometry() {
    return true;
}

std::string& XEntity::WriteJson(std::string& out) const {
    // The object is left open and each member ends with a comma, so the caller has to add a last
    // member and the closing brace.
    out += "{\n";
    WriteJsonType(out);
    WriteJsonIdent(out);
    WriteJsonColor(out);
    return out;
}

std::string& XEntity::WriteJsonType(std::string& out) const {
    out += platform::text::Format("\"type\":\"%s\",\n", GetRuntimeClass().m_name);
    return out;
}

std::string& XEntity::WriteJsonIdent(std::string& out) const {
    // The low 32 bits are written.
    out += platform::text::Format("\"ident\": %lu,\n", static_cast<unsigned long>(m_nIdentity & 0xFFFFFFFFu));
    return out;
}

std::string& XEntity::WriteJsonColor(std::string& out) const {
    const std::uint32_t c = GetJsonColor();
    // Red is the low byte: 0x204080 gives red 128, green 64 and blue 32.
    out += platform::text::Format("\"Rcolor\": %d,\n\"Gcolor\": %d,\n\"Bcolor\": %d,\n", int(c & 0xFF),
                                  int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    return out;
}

// ---- ENTITE record ----

void XEntityRecord::Register(XDico& dico) {
    dico.AddCategory("ENTITE", this);
    dico.AddShort("TYPE", &XEntityRecord::m_nType);
    dico.AddString("STYPE", &XEntityRecord::m_strType, 32);
    dico.AddString("CALQUE", &XEntityRecord::m_strLayer, 64);
    dico.AddString("TYPELIGNE", &XEntityRecord::m_strLineType, 64);
    dico.AddShort("COULEUR", &XEntityRecord::m_nColor);
}

// Kinds without a case, such as 23, get the general name.
std::string XEntity::GetKindText() const {
    switch (m_nKind) {
    case 1:
        return "TEXTE";
    case 2:
        return "ARC";
    case 3:
        return "POINT";
    case 5:
        return "CERCLE";
    case 6:
        return "SYMBOLE";
    default:
        return "ENTITE";
    }
}

void XEntity::BindEntityRecord(XDico* dico, XEntityRecord& record) const {
    // The category is pointed at the caller's record, which must therefore live as long as the
    // dictionary reads from it.
    if (dico) dico->SetCategory("ENTITE", &record);
    if (m_pLayer) {
        record.m_strLayer = m_pLayer->GetLayerName();
        record.m_strLineType = m_pLineType ? m_pLineType->GetLineTypeName() : "DU CALQUE";
    }
    record.m_nColor = m_nColor;
    record.m_nType = m_nKind;
    record.m_strType.clear();
    record.m_strType = GetKindText();
}

// ---- GML ----

bool XEntity::WriteGml(std::string& out, const std::string& id, int dimension, const XGmlTarget& target) {
    // The base only checks that the target names a coordinate system; if it does not, the user is
    // told and the result is false.
    if (target.target && !target.target->m_strEPSG.empty()) return true;
    XShowMessage(kMbIconInformation, GetString(26146));
    return false;
}

// ---- Properties ----

void XEntity::SetLayer(XEntityLayer* layer) {
    // Changes the entity's pointer and its mirrors; the lists of the old and new layer are not
    // touched here.
    m_pLayer = layer;
    BaseUpdateDwgEntity();
    BaseUpdateDgnElement();
}

void XEntity::SetLinetype(XEntityLineType* lineType) {
    m_pLineType = lineType;
    BaseUpdateDwgEntity();
    BaseUpdateDgnElement();
}

void XEntity::SetLinetypeName(const std::string& name) {
    // Two names from the text table are reserved. Both drop the line type, but only the first
    // clears the own-line-type flag as well.
    if (name == GetString(53415)) {
        m_pLineType = nullptr;
        m_bOwnLineType = 0;
    } else if (name == GetString(53416)) {
        m_pLineType = nullptr;
    } else if (m_pDoc) {
        m_pLineType = m_pDoc->FindLineType(name);
        if (m_pLineType) m_bOwnLineType = 1;
    } else {
        // Without a document a name cannot be looked up; nothing changed, so the mirrors are left
        // alone.
        return;
    }
    BaseUpdateDwgEntity();
    BaseUpdateDgnElement();
}

void XEntity::SetScale(double scale) {
    // The comparison also fails for NaN, so zero, negative and NaN scales all become 1.0.
    StoreLineTypeScale(scale > 0 ? scale : 1.0);
    BaseUpdateDwgEntity();
    BaseUpdateDgnElement();
}

void XEntity::SetColorIndex(int color) {
    m_bOwnColor = (color == -1 || color == -2) ? 0 : 1;
    // Indexes from -2 to 255 are stored as they are, anything else as -1.
    m_nColor = static_cast<std::int16_t>(color < -2 || color > 255 ? -1 : color);
    BaseUpdateDwgEntity();
    BaseUpdateDgnElement();
}

// ---- Small algorithms ----

int XEntity::FindNearestVertex(const double point[3]) const {
    const int n = GetVertexCount();
    if (n < 1) return -1;
    // Also a limit: a vertex this far away or farther is not found.
    double best = 10000000.0;
    int found = -1;
    for (int i = 1; i <= n; ++i) {
        const auto v = GetVertex(i);
        const double d = std::hypot(v[0] - point[0], v[1] - point[1]);
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return found;
}

// Opposite handles are four numbers apart and share a cursor, as 2 and 6 do; 1, 5 and unknown
// numbers get the default.
XEntity::HandleCursor XEntity::GetHandleCursor(int handle) const {
    switch (handle) {
    case 2:
    case 6:
        return HandleCursor::kSizeNs;
    case 3:
    case 7:
        return HandleCursor::kSizeNesw;
    case 4:
    case 8:
        return HandleCursor::kSizeWe;
    default:
        return HandleCursor::kSizeNwse;
    }
}

// Scales the plan box only: cz is not used and the heights stay. With cx 4 and factor 2, an xmin
// of 10 becomes 16. Derived classes scale their own geometry.
void XEntity::ScaleAbout(double cx, double cy, double cz, double factor) {
    m_extents.xmin = (m_extents.xmin - cx) * factor + cx;
    m_extents.ymin = (m_extents.ymin - cy) * factor + cy;
    m_extents.xmax = (m_extents.xmax - cx) * factor + cx;
    m_extents.ymax = (m_extents.ymax - cy) * factor + cy;
}

void XEntity::AccumulateMeasures(XEntityMesures& m) const {
    // The range only widens, so the caller must start it with a minimum above and a maximum below
    // the real heights.
    m.m_zMin = std::min(m.m_zMin, m_extents.zmin);
    m.m_zMax = std::max(m.m_zMax, m_extents.zmax);
}

// Layer, owner block and box are left out: the box comes through the constructor in Clone, and
// whoever adds the copy to the document chooses the layer.
void XEntity::CloneCommonTo(XEntity& copy) const {
    copy.m_pDoc = m_pDoc;
    copy.m_nKind = m_nKind;
    copy.m_bOwnLineType = m_bOwnLineType;
    copy.m_bOwnColor = m_bOwnColor;
    copy.m_nColor = m_nColor;
    copy.m_pLineType = m_pLineType;
    copy.StoreLineTypeScale(GetLineTypeScale());
    copy.m_bTransparent = m_bTransparent;
    copy.m_nDrawOrder = m_nDrawOrder;
    copy.m_nSpare = m_nSpare;
    if (!GetJson().empty() || copy.m_pRare) copy.Json() = GetJson();
}

XEntity* XEntity::Clone() const {
    auto* copy = new XEntity(m_extents);
    copy->SetWords(GetWords());
    copy->m_nRgbColor = m_nRgbColor;
    return copy;
}

bool XEntity::BaseClipToWindow(const XClipWindow& window) const {
    // Only an active entity drawn below the window is cut; an equal draw order counts as not
    // below.
    if (!(m_nDrawOrder < window.GetWindowDrawOrder()) || !m_bActive) return false;
    const XEntityExtents w = window.GetWindowExtents();
    const double x0 = std::max(m_extents.xmin, w.xmin), x1 = std::min(m_extents.xmax, w.xmax);
    const double y0 = std::max(m_extents.ymin, w.ymin), y1 = std::min(m_extents.ymax, w.ymax);
    // Boxes apart leave an empty intersection; touching ones need a positive width or height.
    return x1 >= x0 && y1 >= y0 && (x1 > x0 || y1 > y0);
}

// True means that the window concerns the entity, not that it was removed. With remove set, the
// entity may have deleted itself on return, so it must be on the heap and the caller must not use
// it again without knowing.
bool XEntity::ClipToWindow(const XClipWindow& window, bool remove) {
    if (!BaseClipToWindow(window)) return false;
    if (!remove) return true;
    if (IsCodeObject()) {
        if (auto* children = GetChildList()) {
            // Members may delete themselves during the loop, so a copy of the list is walked. The
            // container itself is kept.
            const std::vector<XEntity*> members = *children;
            for (auto it = members.rbegin(); it != members.rend(); ++it)
                (*it)->ClipToWindow(window, true);
        }
        return true;
    }
    // A text whose box only reaches under the window stays: its insertion
    // point decides.
    if (dynamic_cast<const XText*>(this)) {
        const auto at = GetVertex(1);
        // Only a point outside spares the text; one on the outline gives 2 and the text goes.
        if (window.IsPointInside(at[0], at[1]) == 0) return true;
    }
    // The database must let go while the object is still whole; after the delete no member may be
    // touched.
    RemoveFromDatabase();
    delete this;
    return true;
}

bool XEntity::GatherRelated(const double pick[3], double point[3], double tolerance, const XEntityView* view,
                            std::vector<XEntity*>* list) {
    // The test works on a copy, so a miss leaves the caller's point as it was.
    double result[3] = {point[0], point[1], point[2]};
    if (HitTest(pick, result, tolerance, 0, view) != -2) return false;
    point[0] = result[0];
    point[1] = result[1];
    point[2] = result[2];
    if (list) {
        list->push_back(this);
        // With a list, a hit is recorded but false is returned, so a caller that stops at true
        // goes on and collects every entity under the pick. Without a list, the first hit ends its
        // search.
        return false;
    }
    return true;
}

void XEntity::InsertCutPoint(std::vector<XCoord>& list, const XCoord& point, const double previous[2]) {
    if (std::fabs(point.x - previous[0]) <= 1e-5 && std::fabs(point.y - previous[1]) <= 1e-5) return;
    // Here z is the sorting key, not a height, and the list must already be in ascending order. A
    // point goes after those of equal key: 3 put into 1, 3, 5 lands just before 5.
    auto it = std::find_if(list.begin(), list.end(), [&](const XCoord& c) { return c.z > point.z; });
    list.insert(it, point);
}

// Among the boundaries met ahead along the angle, takes the nearest in plan; on a tie the earlier
// in the list stays. The outputs are written only when something is found.
bool XEntity::FindExtensionTarget(double x, double y, double angle, double& outX, double& outY,
                                  double& outAngle, const std::vector<XEntity*>& list, int mode) {
    bool found = false;
    double best = 0;
    for (XEntity* e : list) {
        double px, py, pa;
        // Null entries and entities that the line does not meet are skipped.
        if (!e || !e->GetNearestPoint(x, y, angle, &px, &py, &pa, mode)) continue;
        // Modulo a turn: a boundary due west is at pi or -pi as rounding falls.
        if (std::fabs(std::remainder(std::atan2(py - y, px - x) - angle, 2 * M_PI)) >= 0.1) continue;
        const double d = std::hypot(px - x, py - y);
        if (!found || d < best) {
            found = true;
            best = d;
            outX = px;
            outY = py;
            outAngle = pa;
        }
    }
    return found;
}
