// The entity list of the CAD document: adding, taking out, drawing order,
// extents, picking, selection and the deletion of generated entities.
#include "document/XCadDoc.h"

#include "document/CadFormatVersion.h"
#include "document/XAppServices.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/DbObject.h"
#include "platform/drawing/ObjectPtr.h"

#include <glog/logging.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int16_t kKindAttribute = 10;
constexpr std::int16_t kKindConstraint = 11;
constexpr std::int16_t kKindNetworkVertex = 12;
constexpr std::int16_t kKindCodedObject = 15;
constexpr std::int16_t kKindProfile = 16;
constexpr std::int16_t kKindSheetBox = 26;

// Has to run while the entity still exists: the methods below call it before an entity is dropped
// or moved in the list.
void EraseMirrors(XEntity& entity) {
    entity.EraseDwgObject();
    entity.EraseDgnElement();
}

// A mirror under every other entity of its space; a failure is logged.
void MoveDwgToBottom(const platform::drawing::ObjectId& id) {
    // The owner is reached through the object itself and then opened for writing. An exception
    // from either step ends here, so the list order stands even if the drawing's order could not
    // follow.
    try {
        const platform::drawing::ObjectId owner = id.Open<platform::drawing::DbObject>()->OwnerId();
        owner.Open<platform::drawing::BlockTableRecord>(platform::drawing::OpenMode::ForWrite)
            ->MoveToBottom({id});
    } catch (const std::exception& e) {
        LOG(WARNING) << "draw order of a sent-back entity: " << e.what();
    }
}

} // namespace

// A layer that belongs to no document has index -1.
int XLayer::GetLayerIndex() const {
    return m_pDoc ? static_cast<int>(m_pDoc->IndexOfLayer(this)) : -1;
}

int XLineType::GetLineTypeIndex() const {
    return m_pDoc ? static_cast<int>(m_pDoc->m_arrLineTypes.IndexOf(this)) : -1;
}

// Adds an entity under this layer; null changes nothing and gives false. An entity without a line
// type takes the layer's, one that has its own keeps it. A layer outside a document has no list to
// fill, so it only sets the link and raises its count.
bool XLayer::AddEntity(XEntity* entity, bool atHead, bool addToList) {
    if (!entity) return false;
    if (!entity->m_pLineType && m_pDoc) entity->SetLinetype(m_pDoc->FindLineType(m_strLineType));
    if (!m_pDoc) {
        entity->m_pLayer = this;
        ++m_nEntities;
        return true;
    }
    // The qualified name picks the base class version, which takes a layer pointer; XCadDoc has a
    // method of the same name that takes the layer's name.
    return m_pDoc->XEntityDocument::AddEntityToLayer(this, entity, atHead, addToList);
}

// Attributes stay in the list and in the count. Take a layer with a count of 8, made up of 5
// lines, 2 network vertices and 1 attribute: the count falls to 1 and the lines are destroyed. The
// vertices leave the list too, but are destroyed here only with deleteAll.
void XLayer::DeleteEntities(bool deleteAll) {
    if (!m_pDoc) return;
    // One pass over the list: a site of a million entities closes in
    // moments, not in the minutes that removing them one by one takes.
    std::vector<std::unique_ptr<XEntity>> taken = m_pDoc->RemoveEntities(
        [this](const XEntity& e) { return e.m_pLayer == this && e.m_nKind != kKindAttribute; });
    for (std::unique_ptr<XEntity>& owned : taken) {
        --m_nEntities;
        if (!deleteAll && (owned->m_nKind == kKindConstraint || owned->m_nKind == kKindNetworkVertex))
            owned.release(); // the network that holds it deletes it
        else
            owned.reset();
    }
}

XEntityLayer* XCadDoc::GetLayerAt(int index) const {
    return index >= 0 && index < m_arrLayers.GetCount() ? m_arrLayers[index] : nullptr;
}

XEntityLineType* XCadDoc::GetLineTypeAt(int index) const {
    return index >= 0 && index < m_arrLineTypes.GetCount() ? m_arrLineTypes[index] : nullptr;
}

// Without application services, DWG mode is assumed.
bool XCadDoc::IsDwgMode() const {
    XAppServices* app = GetAppServices();
    return !app || app->IsDwgMode();
}

std::uint16_t XCadDoc::GetEntityFormatVersion() const {
    return static_cast<std::uint16_t>(GetCadFormatVersion());
}

// Creates the mirror of an entity that has neither a DWG nor a DGN id. With either id present it
// is not added again: in DWG mode its DWG object is updated, otherwise nothing happens.
void XCadDoc::MakeMirror(XEntity& entity) {
    if (entity.m_idDwg.IsNull() && entity.DgnId().IsNull())
        entity.AddToDatabase(m_pDwgDatabase.get(), m_pDgnDatabase.get());
    else if (IsDwgMode())
        entity.UpdateDwgEntity();
}

// Takes ownership of the raw pointer. The document link is set before the mirror is made, and the
// entity is in the list by then. Layer and layer count are left as they are, so callers that need
// them go through XLayer::AddEntity.
void XCadDoc::AppendEntity(XEntity* entity, bool atHead) {
    if (!entity) return;
    entity->m_pDoc = this;
    std::unique_ptr<XEntity> owned(entity);
    if (atHead)
        m_lstEntities.InsertAt(0, std::move(owned));
    else
        m_lstEntities.Add(std::move(owned));
    MakeMirror(*entity);
}

// Ownership passes to the caller; null when the entity is not in the list.
XEntity* XCadDoc::TakeEntity(XEntity* entity) {
    return RemoveEntity(entity).release();
}

// The entity's own layer comes first, then the current one. With neither, the entity goes straight
// to the end of the list without a layer.
void XCadDoc::AddEntity(std::unique_ptr<XEntity> entity) {
    if (!entity) return;
    XLayer* layer = dynamic_cast<XLayer*>(entity->m_pLayer);
    if (!layer) layer = m_pCurLayer;
    XEntity* raw = entity.release();
    if (layer)
        layer->AddEntity(raw, false, true);
    else
        AppendEntity(raw, false);
}

bool XCadDoc::AddEntityToLayer(std::string_view name, std::unique_ptr<XEntity> entity) {
    XLayer* layer = FindLayer(name);
    // On failure the entity is still held by the parameter and is destroyed with it.
    if (!layer || !entity) return false;
    return layer->AddEntity(entity.release(), false, true);
}

// The head of the list is the back of the drawing order, as in SendToBack.
void XCadDoc::AddEntityHead(std::unique_ptr<XEntity> entity) {
    AppendEntity(entity.release(), true);
}

void XCadDoc::AddEntityTail(std::unique_ptr<XEntity> entity) {
    AppendEntity(entity.release(), false);
}

// The entity must not be null. An unknown position throws before the list is changed, and the
// entity is then destroyed with the parameter. After a position at index 2, the new entity gets
// index 3.
void XCadDoc::InsertEntityAfter(const XEntity* position, std::unique_ptr<XEntity> entity) {
    std::ptrdiff_t at = m_lstEntities.IndexOf(position);
    if (at < 0) throw XInvalidArgument("InsertEntityAfter: the position is not in the entity list");
    XEntity* raw = entity.get();
    raw->m_pDoc = this;
    m_lstEntities.InsertAt(at + 1, std::move(entity));
    MakeMirror(*raw);
}

void XCadDoc::InsertEntityBefore(const XEntity* position, std::unique_ptr<XEntity> entity) {
    std::ptrdiff_t at = m_lstEntities.IndexOf(position);
    if (at < 0) throw XInvalidArgument("InsertEntityBefore: the position is not in the entity list");
    XEntity* raw = entity.get();
    raw->m_pDoc = this;
    // The new entity takes the index of the position, which itself moves up by one.
    m_lstEntities.InsertAt(at, std::move(entity));
    MakeMirror(*raw);
}

// Hands the matching entities to the caller, in no selection and without mirrors; dropping the
// result deletes them. Layer counts are not adjusted here, so the caller has to do it, as
// XLayer::DeleteEntities does.
std::vector<std::unique_ptr<XEntity>>
XCadDoc::RemoveEntities(const std::function<bool(const XEntity&)>& which) {
    std::vector<std::unique_ptr<XEntity>> taken = m_lstEntities.TakeIf(which);
    for (const std::unique_ptr<XEntity>& e : taken) {
        EraseMirrors(*e);
        m_lstSelection.RemoveAll(e.get());
    }
    return taken;
}

// An entity outside the list is left untouched and gives null. Otherwise the caller owns the
// result, and ignoring it deletes the entity. The layer's count is again the caller's task.
std::unique_ptr<XEntity> XCadDoc::RemoveEntity(XEntity* entity) {
    std::ptrdiff_t at = m_lstEntities.IndexOf(entity);
    if (at < 0) return nullptr;
    EraseMirrors(*entity);
    m_lstSelection.RemoveAll(entity);
    return m_lstEntities.RemoveAt(at);
}

// Moves the entity just above the reference, or to the end of the list if there is none. It takes
// the entity out of the list directly, not through RemoveEntity, so a selected entity stays
// selected.
void XCadDoc::BringToFront(XEntity* entity, const XEntity* reference) {
    std::ptrdiff_t at = m_lstEntities.IndexOf(entity);
    if (at < 0) return;
    EraseMirrors(*entity);
    std::unique_ptr<XEntity> owned = m_lstEntities.RemoveAt(at);
    // Looked up after the removal, which shifts the indexes. In A B C D, bringing A in front of C
    // leaves B C D with C at 1; A goes in at 2, giving B C A D.
    std::ptrdiff_t ref = reference ? m_lstEntities.IndexOf(reference) : -1;
    if (ref >= 0)
        m_lstEntities.InsertAt(ref + 1, std::move(owned));
    else
        m_lstEntities.Add(std::move(owned));
    MakeMirror(*entity);
}

void XCadDoc::SendToBack(XEntity* entity, const XEntity* reference) {
    std::ptrdiff_t at = m_lstEntities.IndexOf(entity);
    if (at < 0) return;
    EraseMirrors(*entity);
    std::unique_ptr<XEntity> owned = m_lstEntities.RemoveAt(at);
    std::ptrdiff_t ref = reference ? m_lstEntities.IndexOf(reference) : -1;
    // Taking the reference's own index puts the entity just below it: in A B C D, sending D behind
    // B gives A D B C.
    m_lstEntities.InsertAt(ref >= 0 ? ref : 0, std::move(owned));
    MakeMirror(*entity);
    // The new mirror came last in its space: without a reference it goes
    // under everything, as the list has it.
    if (ref < 0 && !entity->m_idDwg.IsNull()) MoveDwgToBottom(entity->m_idDwg);
}

// The result is x min, y min, x max, y max, z max, z min, with z max before z min. An empty list
// gives six zeros. Entities without a layer count, and so do those on layers that are off but not
// frozen.
std::array<double, 6> XCadDoc::GetExtents(bool includeFrozen) const {
    std::array<double, 6> box{};
    bool any = false;
    for (const XEntity* e : m_lstEntities.Items()) {
        if (!includeFrozen && e->m_pLayer && e->m_pLayer->IsLayerFrozen()) continue;
        XEntityExtents x = e->GetExtents();
        NormalizeExtents(x);
        // The first entity sets the box outright. Merged into the initial zeros, a drawing from x
        // 100 to 110 would come out as 0 to 110.
        if (!any) {
            box = {x.xmin, x.ymin, x.xmax, x.ymax, x.zmax, x.zmin};
            any = true;
            continue;
        }
        box[0] = std::min(box[0], x.xmin);
        box[1] = std::min(box[1], x.ymin);
        box[2] = std::max(box[2], x.xmax);
        box[3] = std::max(box[3], x.ymax);
        box[4] = std::max(box[4], x.zmax);
        box[5] = std::min(box[5], x.zmin);
    }
    return box;
}

// Searches from the head, so of several entities under the point the one lowest in the drawing
// order is returned. Unless all is set, entities without a layer are passed over like hidden ones.
XEntity* XCadDoc::PickEntity(const double point[3], double tolerance, int vertexTest, bool all) {
    double result[3] = {0, 0, 0};
    for (XEntity* e : m_lstEntities.Items()) {
        if (!all && (!e->m_pLayer || !e->m_pLayer->IsLayerOn() || e->m_pLayer->IsLayerFrozen())) continue;
        if (e->HitTest(point, result, tolerance, vertexTest, nullptr) != 0) return e;
    }
    return nullptr;
}

void XCadDoc::Select(XEntity* entity, const double* pickPoint) {
    if (!entity) return;
    XEntity* target = entity;
    // A part of a coded object or sheet box is never selected by itself: its parent takes its
    // place and receives the pick point.
    if (entity->m_pParent &&
        (entity->m_pParent->m_nKind == kKindCodedObject || entity->m_pParent->m_nKind == kKindSheetBox))
        target = entity->m_pParent;
    m_lstSelection.Add(target);
    target->SetHitPoint(pickPoint);
}

void XCadDoc::AddToSelection(XEntity* entity, const double* pickPoint, bool notify, int) {
    if (!entity) return;
    if (!IsSelected(entity)) Select(entity, pickPoint);
    // The views are told even if the entity was selected before.
    if (notify) UpdateAllViews(nullptr, 11, entity);
}

void XCadDoc::Deselect(XEntity* entity) {
    m_lstSelection.RemoveAll(entity);
    if (entity) entity->SetHitPoint(nullptr);
}

// Attributes and profiles stay whatever the flags. With only coded set, kind 15 goes, while kinds
// 11 and 12 stay, as does a sheet box, which falls under others.
void XCadDoc::DeleteGeneratedEntities(bool coded, bool others, bool force, bool constraints) {
    for (XEntity* e : m_lstEntities.Items()) {
        const std::int16_t kind = e->m_nKind;
        bool remove = false;
        if (kind == kKindAttribute || kind == kKindProfile)
            remove = false;
        else if (kind == kKindCodedObject)
            remove = coded;
        else if (kind == kKindConstraint || kind == kKindNetworkVertex)
            remove = constraints;
        else
            remove = others;
        // Lot contours and cadastral documents are spared unless forced;
        // they come with the cadastre and are not in this list yet.
        (void)force;
        if (!remove) continue;
        // The count is lowered first, since the entity no longer exists after RemoveEntity.
        if (e->m_pLayer) e->m_pLayer->AddEntityCount(-1);
        RemoveEntity(e); // erases its mirrors; dropping it deletes it
    }
    // Clears the whole selection, including entities that were kept.
    m_lstSelection.RemoveAll();
}

void XCadDoc::DeleteKind(std::int16_t kind) {
    for (XEntity* e : m_lstEntities.Items())
        if (e->m_nKind == kind) {
            if (e->m_pLayer) e->m_pLayer->AddEntityCount(-1);
            RemoveEntity(e);
        }
}

// Replaces lines of no length in plan by points at their first end. Only x and y are compared:
// from (10, 20) to (10.000004, 20) becomes a point, while a difference of 0.00002 in x keeps the
// line.
void XCadDoc::ConvertNullLines() {
    for (XEntity* e : m_lstEntities.Items()) {
        auto* line = dynamic_cast<XLine*>(e);
        if (!line || line->m_nKind != XLine::kKind) continue;
        if (std::fabs(line->m_x1 - line->m_x2) >= 1e-5 || std::fabs(line->m_y1 - line->m_y2) >= 1e-5)
            continue;
        // Position and layer are read before RemoveEntity, which destroys the line.
        XEntityExtents at{line->m_x1, line->m_y1, line->m_x1, line->m_y1, line->m_z1, line->m_z1};
        auto point = std::make_unique<XPoint>(at, line->m_z1);
        XLayer* layer = dynamic_cast<XLayer*>(line->m_pLayer);
        if (layer) layer->AddEntityCount(-1);
        RemoveEntity(line);
        if (layer)
            layer->AddEntity(point.release(), false, true);
        else
            AddEntityTail(std::move(point));
    }
}
