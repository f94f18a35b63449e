/*
 * Holds the nodes of a coded object and the graphics drawn for it, and clears the references to
 * them as they go. The code and the open code are looked up in the document at each use, so an
 * object outside a document has neither. Nodes enter through AddVertex and leave through
 * DeleteVertex, which deletes the whole object along with its last node, so callers must read its
 * result before touching the object again. Graphics enter through AddGraphic and go together in
 * ClearGraphics. The clipping switch, the shape data editor and the entity lister are shared by
 * the whole process.
 */
#include "codification/objects/XCode.h"

#include "codification/CCode.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/XCodeDocument.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XOutlineWindow.h"
#include "codification/objects/XSymbole.h"

#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "entities/XBlock.h"
#include "entities/XEntityDocument.h"
#include "entities/XInsert.h"
#include "entities/XShape.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <numbers>

namespace {

// A static inside a function is built at its first use, so the switch can be set from another
// file's static initialisation. The two accessors below work the same way.
bool& ClippingSwitch() {
    static bool on = false;
    return on;
}

XCode::ShapeDataEditor& ShapeEditor() {
    static XCode::ShapeDataEditor editor;
    return editor;
}

XCode::EntityLister& Lister() {
    static XCode::EntityLister lister;
    return lister;
}

// Gives null for a null document and for one that is no XCodeDocument, so callers may pass m_pDoc
// unchecked but must test the result.
XCodeDocument* CodeDocumentOf(const XEntityDocument* doc) {
    return dynamic_cast<XCodeDocument*>(const_cast<XEntityDocument*>(doc));
}

void LogFailure(const char* what, const std::exception* e) {
    std::fprintf(stderr, "objet topographique: %s: %s\n", what, e ? e->what() : "erreur inconnue");
}

} // namespace

XCode::XCode() {
    m_nKind = kKind;
}

XCode::XCode(std::string codeName) : m_strCodeName(std::move(codeName)) {
    m_nKind = kKind;
}

// By now the object is a plain XCode: a cast of it to XAlignement fails and virtual calls stop at
// this class. XAlignement's destructor has therefore already released its own lists.
XCode::~XCode() {
    // The open code that builds the object lets it go first.
    if (CCode* open = GetOpenCode()) {
        open->m_pCode = nullptr;
        std::unique_ptr<CCode> closed = open->CloseOpenCode();
    }
    DeleteAllVertices();
    // The alignments that list the object forget it.
    for (XAlignement* a : std::exchange(m_referrers, {}))
        a->ForgetObject(this);
}

// --- nodes -----------------------------------------------------------------

bool XCode::AddVertex(std::unique_ptr<CCodeVertex>& node, int position) {
    // A refused node stays with the caller, since the pointer comes by reference and is moved from
    // only on insertion.
    if (m_bRegenerating || !node) return false;
    CCodeVertex* raw = node.get();
    bool taken = false;
    // 1 or more appends, whatever the number, and a negative position puts the node in front. With
    // 0 nothing is inserted and the caller keeps the node, though it still gets this object as its
    // owner and is recorded as created.
    if (position >= 1) {
        m_vertices.push_back(std::move(node));
        taken = true;
    } else if (position < 0) {
        m_vertices.insert(m_vertices.begin(), std::move(node));
        taken = true;
    }
    raw->m_pObject = this;
    // Files the node among the created vertices, which UndoLastVertices takes back from the end of
    // the list.
    raw->RecordCreated();
    // The first node gives the object its shape data, entered at once when
    // the document asks for it.
    if (GetNodeCount() == 1 && m_pDoc)
        if (const CCode* code = GetCCode(); code && !code->m_strTable.empty()) {
            if (CreateShapeData()) InitShapeData();
            if (m_pDoc->GetDrawingFlags() & kOptionShapeDataAtFirstNode) EditShapeData(false);
        }
    return taken;
}

// Node numbers start at 1. Any number outside 1 to the node count gives null, which lets
// GetVertexNeighbours ask for n - 1 and n + 1 at the ends without a test.
CCodeVertex* XCode::GetVertexAt(int n) const {
    return n >= 1 && n <= GetNodeCount() ? m_vertices[n - 1].get() : nullptr;
}

CCodeVertex* XCode::GetVertexNeighbours(int n, CCodeVertex*& previous, CCodeVertex*& next) const {
    previous = next = nullptr;
    CCodeVertex* node = GetVertexAt(n);
    if (!node) return nullptr;
    previous = GetVertexAt(n - 1);
    next = GetVertexAt(n + 1);
    return node;
}

// Tests a square, not a circle: with a tolerance of 0.01, a node off by 0.009 in both X and Y is
// found although it lies about 0.0127 away. The first match wins, and its number counts from 1, as
// GetVertexAt expects.
int XCode::FindVertexAt(const double point[2], double tolerance) const {
    for (int i = 0; i < GetNodeCount(); ++i) {
        const CCodeVertex& v = *m_vertices[i];
        if (std::fabs(v.m_dX - point[0]) < tolerance && std::fabs(v.m_dY - point[1]) < tolerance)
            return i + 1;
    }
    return -2;
}

// A number without a node gives the origin, which a caller cannot tell from a node that stands
// there.
std::array<double, 3> XCode::GetVertex(int number) const {
    const CCodeVertex* v = GetVertexAt(number);
    return v ? std::array<double, 3>{v->m_dX, v->m_dY, v->m_dZ} : std::array<double, 3>{0, 0, 0};
}

// True means that the object itself was deleted. False means that it still exists, whether the
// node was removed, was not found here or was kept by the user's answer.
bool XCode::DeleteVertex(CCodeVertex* node, bool ask, bool withAssociated) {
    auto it = std::find_if(m_vertices.begin(), m_vertices.end(),
                           [node](const std::unique_ptr<CCodeVertex>& v) { return v.get() == node; });
    if (!node || it == m_vertices.end()) return false;
    if (ask) {
        const bool referenced = !node->GetDependants().empty() || !node->GetSubVertices().empty();
        const std::string& text = GetString(referenced ? 53487 : 53488);
        if (XShowMessage(kMbIconQuestion | kMbYesNo, text) != kIdYes) return false;
    }
    // The tie to the pivot goes with the node, so the pivot's alignment takes this object as a
    // linked one beforehand. AddLinkedObject refuses a second entry, so repeating this does no
    // harm.
    if (node->m_nSubNodeOfPivot && node->GetPivot() && node->GetPivot()->m_pObject)
        if (auto* carrier = dynamic_cast<XAlignement*>(node->GetPivot()->m_pObject))
            carrier->AddLinkedObject(this);
    // The open code lets go of the object before it is closed, so that it no longer names it
    // meanwhile. The closed code is destroyed at the end of the block.
    if (CCode* open = GetOpenCode()) {
        open->m_pCode = nullptr;
        std::unique_ptr<CCode> closed = open->CloseOpenCode();
    }
    if (m_vertices.size() > 1) {
        // The first node's parameters must outlive it, so the node that becomes first takes them
        // over.
        if (it == m_vertices.begin()) {
            CCodeVertex& follower = **std::next(it);
            follower.m_nParam = node->m_nParam;
            follower.m_nNbParam = node->m_nNbParam;
        }
        std::unique_ptr<CCodeVertex> owned = std::move(*it);
        m_vertices.erase(it);
        if (withAssociated) {
            // The list is read anew on each round, because deleting a dependant can change it. The
            // count taken at the start bounds the rounds, so the loop ends even if an entry stays
            // listed.
            for (std::size_t n = owned->GetDependants().size(); n > 0; --n) {
                const auto& deps = owned->GetDependants();
                auto d = std::find_if(deps.begin(), deps.end(), [this](const CCodeVertex* x) {
                    return x->m_bGeneratedByAssociated && x->m_pObject && x->m_pObject != this;
                });
                if (d == deps.end()) break;
                CCodeVertex* dependant = *d;
                // May delete the dependant's whole object when this was its last node, so neither
                // may be used afterwards. The test for another object above keeps this call from
                // coming back into the present one.
                dependant->m_pObject->DeleteVertex(dependant, false, true);
            }
        }
        owned.reset();
        // A single node cannot keep a link that closes or ends the line. Link 1 makes IsOpen true
        // again; -9, which IsOpen also counts as closed, is left as it is.
        if (m_vertices.size() == 1 && dynamic_cast<XAlignement*>(this)) {
            std::int32_t& link = m_vertices.front()->m_nLiaison;
            if (link == 0 || link == 3 || link == 4 || link == 8 || link == 9) link = 1;
        }
        return false;
    }
    // The last node is not taken out here: it goes with the object's destructor. No member may be
    // touched after this call.
    DeleteObject();
    return true;
}

// Runs inside the destructor, where an escaping exception would end the program, so failures are
// logged instead. Graphics and associated objects go first because both steps still need the
// nodes; the final clear drops the nodes that an exception left behind.
void XCode::DeleteAllVertices() {
    try {
        ClearGraphics();
        DeleteAssociatedObjects();
        while (!m_vertices.empty()) {
            // Taken out before it goes, so that nothing it tells finds it listed.
            std::unique_ptr<CCodeVertex> node = std::move(m_vertices.front());
            m_vertices.erase(m_vertices.begin());
            node.reset();
        }
    } catch (const std::exception& e) {
        LogFailure("suppression des noeuds", &e);
    } catch (...) {
        LogFailure("suppression des noeuds", nullptr);
    }
    m_vertices.clear();
}

void XCode::DeleteAssociatedObjects() {
    const CCode* code = GetCCode();
    if (!code) return;
    const auto* doc = CodeDocumentOf(m_pDoc);
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        for (std::size_t k = 0; k < code->m_arrCodesAssocies.size(); ++k) {
            const CCodeAssocieDesc* desc = code->m_arrCodesAssocies[k].get();
            const CCode* associated = desc && doc ? doc->FindCode(desc->m_strCode) : nullptr;
            // Deleting an associated object can reach back and shorten this node list, so the
            // index is tested again for each associated code.
            if (!associated || i >= m_vertices.size()) continue;
            XCode* object = m_vertices[i]->FindAssociatedObject(*associated);
            // Only an object the document lists is ours to delete: one taken
            // out of the list (a layer being emptied) goes with its holder.
            if (!object || object == this || !m_pDoc || !m_pDoc->IsInEntityList(object)) continue;
            // The object's own associated objects go first, while it can still find them through
            // its nodes.
            object->DeleteAssociatedObjects();
            object->DeleteObject();
        }
    }
}

// Compares positions exactly, without tolerance, and keeps nodes that share a position but have
// different observations. The earlier of two equals goes and the index stays: A, A, A, B becomes
// A, A, B, then A, B, and only then does the index move on.
void XCode::RemoveDuplicateVertices() {
    for (std::size_t i = 0; i + 1 < m_vertices.size();) {
        const CCodeVertex& a = *m_vertices[i];
        const CCodeVertex& b = *m_vertices[i + 1];
        if (a.GetVisee() == b.GetVisee() && a.m_dX == b.m_dX && a.m_dY == b.m_dY && a.m_dZ == b.m_dZ) {
            // With two nodes or more the object never goes with one of them.
            DeleteVertex(m_vertices[i].get(), false, false);
        } else {
            ++i;
        }
    }
}

// Without a stop node, one node is undone. With one, all nodes created after it go, and it goes
// too if includeStop is set: for A, B, C and stop A, first C and then B go, and A only with
// includeStop. A stop that is not listed lets the loop empty the list.
void XCode::UndoLastVertices(const CCodeVertex* stop, bool includeStop) {
    const auto& created = CCodeVertex::GetCreatedVertices();
    bool lastPass = false;
    while (!created.empty()) {
        CCodeVertex* node = created.back();
        if (node == stop) {
            if (!includeStop) break;
            lastPass = true;
        }
        // Taken off the list before anything else, so that each pass shortens it even for a node
        // that belongs to no object.
        node->ForgetCreated();
        if (XCode* object = node->m_pObject) {
            auto* doc = CodeDocumentOf(object->m_pDoc);
            // The area covered before the change is invalidated here and the one after it below.
            // If the object goes with the node, only this first call applies.
            if (doc) doc->InvalidateExtents(object->GetExtents());
            const CCode* open = object->GetOpenCode();
            // The name is copied because DeleteVertex destroys the open code it came from.
            const std::string name = open ? open->m_strCode : object->m_strCodeName;
            // Only a false result leaves an object to work on; after true the pointer is dead, and
            // just the document may still be used.
            if (!object->DeleteVertex(node, false, false)) {
                if (!object->m_vertices.empty()) {
                    CCodeVertex& last = *object->m_vertices.back();
                    if (last.m_nSubNodeOfPivot && last.GetPivot())
                        if (auto* carrier = dynamic_cast<XAlignement*>(last.GetPivot()->m_pObject))
                            carrier->AddLinkedObject(object);
                }
                object->Regenerate(1);
                if (CCode* still = object->GetOpenCode(); still && still->m_strCode != name)
                    still->m_strCode = name;
                if (doc) doc->InvalidateExtents(object->GetExtents());
            }
        }
        if (!stop || lastPass) break;
    }
}

void XCode::RegenerateLinkedObjects() {
    for (const auto& v : m_vertices)
        if (v->m_pObject) v->RegenerateDependentObjects(1);
}

// Adds the station's position in its document, each once, so a caller can gather the stations of
// several objects in one list.
void XCode::CollectStationIndices(std::vector<std::int32_t>& indices) const {
    for (const auto& v : m_vertices) {
        const CVisee* visee = v->GetVisee();
        auto* doc = visee ? dynamic_cast<CStationDocument*>(visee->GetDocument()) : nullptr;
        const CStationVavo* station = doc ? doc->FindStation(visee->m_strStation) : nullptr;
        if (!station) continue;
        for (std::size_t i = 0, n = doc->GetStationCount(); i < n; ++i)
            if (doc->GetStationAt(i) == station) {
                const auto index = static_cast<std::int32_t>(i);
                if (std::find(indices.begin(), indices.end(), index) == indices.end())
                    indices.push_back(index);
                break;
            }
    }
    // A node that hangs on another object's node also depends on the stations of that object, so
    // the search goes on there.
    for (const auto& v : m_vertices)
        if (const CCodeVertex* pivot = v->GetPivot(); pivot && pivot->m_pObject && pivot->m_pObject != this)
            pivot->m_pObject->CollectStationIndices(indices);
}

void XCode::ToggleSens() {
    m_nReversed = !m_nReversed;
    if (!dynamic_cast<XAlignement*>(this)) return;
    // Half a turn reverses the direction each node points in. Objects that are no alignment change
    // only their flag.
    for (const auto& v : m_vertices)
        v->SetAngleXY(v->GetAngleXY() + std::numbers::pi);
}

bool XCode::HasTooFewVertices() const {
    if (m_vertices.size() < 2) return true;
    if (m_vertices.size() > 2) return false;
    // Two nodes draw a symbol whose frame spreads in Y for the link given.
    const auto* symbol = dynamic_cast<const XSymbole*>(this);
    if (!symbol) return true;
    const std::int32_t link = m_vertices.back()->m_nLiaison;
    // The negated comparison also counts a frame with a NaN coordinate as too few nodes. With Y
    // values of 0 and 2 in the two corners, the spread of 2 exceeds 1e-5 and two nodes are enough.
    if (link == 8) return !(std::fabs(symbol->m_frame[0][1] - symbol->m_frame[3][1]) > 1e-5);
    if (link == 4) return !(std::fabs(symbol->m_frame[0][1] - symbol->m_frame[1][1]) > 1e-5);
    return true;
}

// --- graphics ----------------------------------------------------------------

void XCode::AddGraphic(XEntity* entity) {
    if (!entity) return;
    m_graphics.push_back(entity);
    entity->m_pParent = this;
    entity->m_nDrawOrder = m_nDrawOrder;
    entity->m_nSpare = m_nSpare;
    // Only an entity without an identity in either drawing format is written, so one that is
    // already stored is not added twice. During a regeneration nothing is written here.
    if (m_pDoc && !m_bRegenerating && entity->m_idDwg.IsNull() && entity->DgnId().IsNull() &&
        (m_pDoc->GetDrawingFlags() & kOptionGraphicsToDatabase))
        entity->AddToDatabase();
}

bool XCode::AddMember(XEntity* member) {
    if (!member) return false;
    AddGraphic(member);
    return true;
}

// Drops every reference the object holds to the entity but does not delete it; the caller becomes
// responsible for it.
bool XCode::RemoveGraphic(XEntity* entity) {
    auto it = std::find(m_graphics.begin(), m_graphics.end(), entity);
    if (!entity || it == m_graphics.end()) return false;
    m_graphics.erase(it);
    std::erase(m_outlines, entity);
    for (const auto& v : m_vertices)
        v->ForgetGraphic(entity);
    if (auto* self = dynamic_cast<XAlignement*>(this)) {
        if (self->m_pStartGraphic == entity) self->m_pStartGraphic = nullptr;
        if (self->m_pEndGraphic == entity) self->m_pEndGraphic = nullptr;
    }
    entity->m_pParent = nullptr;
    return true;
}

// Does not touch m_graphics, so the entity must be out of that list beforehand, as after
// RemoveGraphic or the exchange in ClearGraphics.
void XCode::DeleteGraphic(XEntity* entity) {
    if (auto* insert = dynamic_cast<XInsert*>(entity);
        insert && m_pDoc && !insert->m_blockName.empty() && insert->m_blockName.front() == '*') {
        // An anonymous block made for the object goes with its reference.
        if (XBlock* block = m_pDoc->FindBlock(insert->m_blockName);
            block && block->m_blockFlags == XBlock::kGroupFlags) {
            block->DetachEntities();
            delete m_pDoc->TakeBlock(block);
        }
    }
    entity->m_pParent = nullptr;
    delete entity;
}

void XCode::PlaceAllSegmentLabels() {
    for (const auto& node : m_vertices)
        node->PlaceSegmentLabels();
}

// A failure while erasing the stored drawing is only logged, so that the graphics in memory are
// released all the same.
void XCode::ClearGraphics() {
    try {
        XEntity::EraseDrawingObject(this);
    } catch (const std::exception& e) {
        LogFailure("effacement du dessin", &e);
    }
    ClearJson();
    // The group blocks of the graphics go first: they only name them.
    for (XEntity* g : m_graphics) {
        XBlock* group = g->GetGroupBlock();
        if (!group || !group->m_sharedEntities || !group->IsGroupName()) continue;
        group->ClearEntities();
        // The group is deleted only when the document hands it over, so a block it does not give
        // up is left to its holder.
        if (m_pDoc && m_pDoc->TakeBlock(group)) delete group;
    }
    // The list is emptied before the deletions, so that nothing reached from an entity's
    // destructor finds a graphic that is half gone.
    std::vector<XEntity*> graphics = std::exchange(m_graphics, {});
    m_outlines.clear();
    for (const auto& v : m_vertices)
        v->ClearGraphicReferences();
    for (XEntity* g : graphics)
        DeleteGraphic(g);
}

void XCode::ClipOtherObjects() {
    if (!GetClippingSwitch() || !m_pDoc || m_outlines.empty()) return;
    auto* viseeDoc = dynamic_cast<const CViseeDocument*>(m_pDoc);
    if (viseeDoc && !viseeDoc->GetViseeOptions().m_bClipping) return;
    std::vector<XEntity*> entities;
    if (Lister()) Lister()(*m_pDoc, entities);
    for (XEntity* outline : std::vector<XEntity*>(m_outlines)) {
        const std::unique_ptr<XClipWindow> window = MakeOutlineWindow(*outline);
        if (!window) continue;
        for (XEntity* entity : entities) {
            // Kinds beyond the drawing's (grid cells and the like) are
            // passed over, never taken out of the list.
            if (!entity || entity->m_nKind > 32 || entity == this) continue;
            auto* other = dynamic_cast<XCode*>(entity);
            if (!other || !other->IsCodeLineOrSymbol() || other->GetOpenCode()) continue;
            try {
                // Works on a copy, since clipping can replace or remove graphics in the object's
                // own list while the loop runs.
                const std::vector<XEntity*> graphics = other->m_graphics;
                const bool alignment = dynamic_cast<XAlignement*>(other) != nullptr;
                // Runs from the last graphic down. An alignment stops at index 1, so its axis at
                // index 0 stays whole: with 3 graphics, 2 and 1 are cut.
                for (std::size_t i = graphics.size(); i-- > (alignment ? 1u : 0u);) {
                    XEntity* g = graphics[i];
                    if (std::find(other->m_graphics.begin(), other->m_graphics.end(), g) ==
                        other->m_graphics.end())
                        continue; // cut away already
                    if (std::find(other->m_outlines.begin(), other->m_outlines.end(), g) !=
                        other->m_outlines.end())
                        continue;
                    g->ClipToWindow(*window, true);
                }
            } catch (const std::exception& e) {
                LogFailure("découpage des objets", &e);
            }
        }
    }
}

// --- the code ------------------------------------------------------------------

CCode* XCode::GetCCode() const {
    const XCodeDocument* doc = CodeDocumentOf(m_pDoc);
    return doc ? doc->FindCode(m_strCodeName) : nullptr;
}

CCode* XCode::GetOpenCode() const {
    const XCodeDocument* doc = CodeDocumentOf(m_pDoc);
    if (!doc) return nullptr;
    // Matches by the object's address, not by its code name, as several objects can share one
    // name.
    for (std::size_t i = 0, n = doc->GetOpenCodeCount(); i < n; ++i)
        if (CCode* open = doc->GetOpenCodeAt(i); open && open->m_pCode == this) return open;
    return nullptr;
}

// --- process-wide state ------------------------------------------------------

bool XCode::SetClippingSwitch(bool on) {
    // Returns the former value, so a caller can switch clipping off for a while and then restore
    // it. The two setters for the hooks do the same.
    return std::exchange(ClippingSwitch(), on);
}

bool XCode::GetClippingSwitch() {
    return ClippingSwitch();
}

XCode::EntityLister XCode::SetEntityLister(EntityLister lister) {
    return std::exchange(Lister(), std::move(lister));
}

// --- XEntity ---------------------------------------------------------------------

bool XCode::IsEntityOf(const platform::drawing::ObjectId& id) const {
    return std::any_of(m_graphics.begin(), m_graphics.end(),
                       [&](const XEntity* g) { return g->IsEntityOf(id); });
}

XEntity::HandleCursor XCode::GetHandleCursor(int) const {
    return XEntity::GetHandleCursor(5);
}

// Only the graphics are scaled; no node is moved here. The two rotations below work the same way.
void XCode::ScaleAbout(double cx, double cy, double cz, double factor) {
    for (XEntity* g : m_graphics)
        g->ScaleAbout(cx, cy, cz, factor);
    UpdateExtents();
}

bool XCode::CheckDefinition() {
    bool good = true;
    // Loops over a copy because RemoveGraphic changes the list. Only block references are tested,
    // and false tells that at least one was deleted.
    for (XEntity* g : std::vector<XEntity*>(m_graphics)) {
        if (g->m_nKind != XInsert::kKind || g->CheckDefinition()) continue;
        RemoveGraphic(g);
        DeleteGraphic(g);
        good = false;
    }
    return good;
}

void XCode::ReleaseDependents() {
    if (CCode* open = GetOpenCode()) {
        open->m_pCode = nullptr;
        std::unique_ptr<CCode> closed = open->CloseOpenCode();
    }
    for (XEntity* g : std::vector<XEntity*>(m_graphics)) {
        // Must come before the entity is given to its layer: a graphic still listed here would be
        // deleted along with the object below.
        RemoveGraphic(g);
        if (g->IsDrawn() && m_pDoc && g->m_pLayer) {
            m_pDoc->AddEntityToLayer(g->m_pLayer, g, false, true);
            g->UpdateExtents();
        } else {
            DeleteGraphic(g);
        }
    }
    m_graphics.clear();
    DeleteObject();
}

void XCode::Rotate(const double centre[2], double a, double b, double c, double d) {
    for (XEntity* g : m_graphics)
        g->Rotate(centre, a, b, c, d);
    UpdateExtents();
}

void XCode::Rotate2(const double centre[2], double angle) {
    for (XEntity* g : m_graphics)
        g->Rotate2(centre, angle);
    UpdateExtents();
}

bool XCode::IntersectsRect(const double rect[4]) const {
    return std::any_of(m_graphics.begin(), m_graphics.end(),
                       [&](const XEntity* g) { return g->IntersectsRect(rect); });
}

void XCode::Flatten() {
    for (XEntity* g : m_graphics)
        g->Flatten();
}

void XCode::UpdateExtents() {
    // The graphics' boxes; the nodes' positions while there is no graphic.
    XEntityExtents box;
    bool any = false;
    auto merge = [&](const XEntityExtents& e) {
        // The first box is taken whole, so the starting values of the result do not count. Boxes
        // of 5 to 10 and 2 to 7 in X then give 2 to 10.
        if (!any) {
            box = e;
            any = true;
            return;
        }
        box.xmin = std::min(box.xmin, e.xmin), box.xmax = std::max(box.xmax, e.xmax);
        box.ymin = std::min(box.ymin, e.ymin), box.ymax = std::max(box.ymax, e.ymax);
        box.zmin = std::min(box.zmin, e.zmin), box.zmax = std::max(box.zmax, e.zmax);
    };
    for (const XEntity* g : m_graphics)
        if (g->GetExtents().xmin <= g->GetExtents().xmax) merge(g->GetExtents());
    // The nodes also serve when there are graphics but each has an empty box, with xmin above
    // xmax. With no node either, the former extents stay.
    if (!any)
        for (const auto& v : m_vertices)
            merge(XEntityExtents{v->m_dX, v->m_dY, v->m_dX, v->m_dY, v->m_dZ, v->m_dZ});
    if (any) m_extents = box;
}

// --- XViseeCodedObject -------------------------------------------------------------

XViseeCodedObject::CodeInfo XCode::GetCodeInfo() const {
    CodeInfo info;
    const CCode* code = GetCCode();
    if (!code) return info;
    info.found = true;
    info.firstOption = code->TestOption(0);
    info.associatedCount = static_cast<int>(code->m_arrCodesAssocies.size());
    info.associatedName = code->m_strCodeAssocie;
    return info;
}

std::vector<const XViseeCodeNode*> XCode::GetCodeNodes() const {
    std::vector<const XViseeCodeNode*> nodes;
    nodes.reserve(m_vertices.size());
    for (const auto& v : m_vertices)
        nodes.push_back(v.get());
    return nodes;
}

// On false the caller's texts are left as they were. True with an empty list means a block
// reference without text attributes.
bool XCode::GetFirstBlockAttributes(std::vector<std::string>& texts) const {
    const auto* insert = m_graphics.empty() ? nullptr : dynamic_cast<const XInsert*>(m_graphics.front());
    if (!insert) return false;
    texts.clear();
    for (const auto& attribute : insert->GetAttributes())
        if (const auto* text = dynamic_cast<const XText*>(attribute.get())) texts.push_back(text->m_text);
    return true;
}

bool XCode::DeleteVertexNode(XViseeCodeNode* node) {
    auto it = std::find_if(m_vertices.begin(), m_vertices.end(),
                           [node](const std::unique_ptr<CCodeVertex>& v) { return v.get() == node; });
    if (it == m_vertices.end()) return false;
    // The nodes associated codes made on it stand on the same observation,
    // which takes them out of their own objects through its list.
    return DeleteVertex(it->get(), false, false);
}

// Ends with the object's own deletion, so it must have been made with new, and callers may not use
// it afterwards.
void XCode::DeleteObject() {
    RemoveFromDatabase();
    // An object listed without a layer is taken out all the same, so the
    // list never keeps it once it is gone.
    if (m_pDoc && m_pDoc->IsInEntityList(this)) m_pDoc->TakeEntity(this);
    delete this;
}

void XCode::ForgetReferrer(XAlignement* alignment) {
    // Takes out one entry, not all: an alignment that both links this object and hangs it notes
    // itself once for each.
    auto it = std::find(m_referrers.begin(), m_referrers.end(), alignment);
    if (it != m_referrers.end()) m_referrers.erase(it);
}

// --- shape data -------------------------------------------------------------

XShape* XCode::CreateShapeData() {
    XCodeDocument* doc = CodeDocumentOf(m_pDoc);
    const CCode* code = doc ? doc->FindCode(m_strCodeName) : nullptr;
    if (!code || code->m_nGeometrie == 0 || code->m_strTable.empty()) return nullptr;
    const CShapeRecordDesc* table = doc->FindShapeTable(code->m_strTable);
    if (!table) {
        doc->ShowMessage(
            platform::text::Format("Impossible de trouver la table %s", code->m_strTable.c_str()), 64);
        return nullptr;
    }
    // The shape is made once and then kept, while the record is built again on each call to follow
    // the current table. The extents are refreshed first because the constructor takes them.
    if (!m_pShapeData) {
        UpdateExtents();
        m_pShapeData = std::make_unique<XShape>(m_extents);
        m_pShapeData->m_pDoc = m_pDoc;
        m_pShapeData->m_pParent = this;
        // On the object's layer, as the site file gives it back.
        m_pShapeData->m_pLayer = m_pLayer;
        m_pShapeData->m_pLineType = m_pLineType;
    }
    std::vector<std::string> dropped;
    m_pShapeData->CreateRecord(*table, &dropped);
    // One object among many: the log, not a box per object.
    for (const std::string& name : dropped)
        std::fprintf(stderr, "objet %s: la valeur du champ %s n'a plus de champ dans la table %s\n",
                     m_strCodeName.c_str(), name.c_str(), table->m_strName.c_str());
    m_pShapeData->m_nGeometryType = code->m_nGeometrie;
    return m_pShapeData.get();
}

bool XCode::EditShapeData(bool force) {
    const ShapeDataEditor& editor = ShapeEditor();
    if (!editor) return false;
    XShape* shape = CreateShapeData();
    const CCode* code = shape ? GetCCode() : nullptr;
    // Without force, a code that has no fixed field values is not shown to the user. Its record
    // has been brought up to date by then all the same.
    if (!code || (!force && code->CountFixedFieldValues() == 0)) return false;
    return editor(*shape, code->m_arrChamps);
}

bool XCode::GetShapeRecord(std::string& table, std::vector<const CShapeAttribute*>& attributes) const {
    const CShapeRecord* record = m_pShapeData ? m_pShapeData->GetRecord() : nullptr;
    if (!record) return false;
    table = record->m_strTable;
    attributes.clear();
    for (const CShapeField& field : record->m_arrFields)
        attributes.push_back(&field);
    return true;
}

XCode::ShapeDataEditor XCode::SetShapeDataEditor(ShapeDataEditor editor) {
    return std::exchange(ShapeEditor(), std::move(editor));
}
