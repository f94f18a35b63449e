// The entity's mirror in the DWG-style or the DGN-style database: creating
// it, pushing the common properties, reading them back, erasing and
// forgetting it.
#include "entities/XEntity.h"

#include "entities/XBlock.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityLineType.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DgClassRegistry.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DrawingError.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

using namespace platform::drawing;

namespace {

// By layer and by block have their own DWG codes; other numbers pass unchanged. FromDwgColor does
// the reverse.
short ToDwgColor(int color) {
    if (color == -1) return DbEntity::kByLayer;
    if (color == -2) return DbEntity::kByBlock;
    return static_cast<short>(color);
}

// Values other than 256 and 257 pass through, -1 and -2 included. BaseReadDgn relies on this,
// since its colours may already be negative.
int FromDwgColor(int color) {
    if (color == 256) return -1;
    if (color == 257) return -2;
    return color;
}

// Elements that carry no drawing: their properties are not the entity's.
bool IsNonGraphicType(int type) {
    // BaseReadDgn gives up on these types before it changes anything in the entity.
    switch (type) {
    case -1:
    case 0:
    case 1:
    case 8:
    case 9:
    case 10:
    case 34:
    case 35:
    case 66:
    case 100:
    case 101:
    case 102:
    case 103:
    case 106:
    case 107:
    case 108:
    case 110:
    case 111:
        return true;
    default:
        // The database's records, but for the raster attachment, which the
        // V7 file keeps in an application element of ours.
        return type < 0 && type != static_cast<int>(platform::drawing::DgElementType::RasterAttachment);
    }
}

// The graphic group of an anonymous group block "*X<n>": n; 0 otherwise.
std::uint16_t GraphicGroupOf(const XBlock* block) {
    if (!block) return 0;
    const std::string& name = block->m_name;
    // The first character is not tested. "*X12" gives 12 and "*X" gives 0, the value for no group.
    // Only the low 16 bits are kept, so 65537 would give 1.
    if (name.size() < 2 || name[1] != 'X') return 0;
    return static_cast<std::uint16_t>(std::strtoul(name.c_str() + 2, nullptr, 10));
}

} // namespace

// Prints the class name and the error's text, and does not throw again. The callers go on and tell
// of the failure, if at all, by their return value.
void XEntity::ReportMirrorFailure(const std::exception& e) const {
    const std::string text = FillMessage(GetString(59103), {GetRuntimeClass().m_name, e.what()});
    std::fprintf(stderr, "%s\n", text.c_str());
}

// The test before any new mirror. Once it has passed, m_pDoc is not null, and the callers use it
// without a further check.
bool XEntity::CanMirror() const {
    return m_bActive && m_pDoc && m_pDoc->MirrorsDatabase();
}

// The owner's database goes first, since an element must be added where its owner lives. Then
// comes the current document's, and last the entity's own. The result may be null.
DgnDatabase* XEntity::TargetDgnDatabase(DgElementId owner) const {
    if (owner.GetDatabase()) return owner.GetDatabase();
    XEntityDocument* current = XEntityDocument::GetCurrent();
    if (current && current->GetDgnDatabase()) return current->GetDgnDatabase();
    return m_pDoc ? m_pDoc->GetDgnDatabase() : nullptr;
}

DgElementId XEntity::AppendDgnLine(DgElementId owner, const double a[3], const double b[3]) {
    const bool is3D = m_pDoc && m_pDoc->Is3D();
    std::unique_ptr<DgLine> line;
    if (is3D)
        line = std::make_unique<DgLine3d>();
    else
        line = std::make_unique<DgLine2d>();
    // A flat document gets heights of 0, whatever the points hold.
    const double start[3] = {a[0], a[1], is3D ? a[2] : 0.0}, end[3] = {b[0], b[1], is3D ? b[2] : 0.0};
    return AppendDgnLine(owner, std::move(line), start, end);
}

DgElementId XEntity::AppendDgnLine(DgElementId owner, std::unique_ptr<DgLine> line, const double a[3],
                                   const double b[3]) {
    DgnDatabase* db = TargetDgnDatabase(owner);
    if (!db || !line) return {};
    if (owner.IsNull()) owner = db->DefaultModelId();
    // The line is in no database yet and has no id to open it by, so its write count is raised by
    // hand while the ends are set. It is put back afterwards, with the changed mark, so that the
    // line enters the database as an unopened one.
    line->m_writeOpens = 1;
    line->SetStartPoint({a[0], a[1], a[2]});
    line->SetEndPoint({b[0], b[1], b[2]});
    line->m_writeOpens = 0;
    line->m_changed = false;
    // The default model needs no opening to know its kind. Another owner is opened to tell a
    // model, which takes an element, from a cell, which takes a component.
    if (owner == db->DefaultModelId()) return db->AddElement(owner, std::move(line));
    auto target = owner.Open<DgElement>(DgOpenMode::ForWrite);
    if (dynamic_cast<DgModel*>(target.get())) return db->AddElement(owner, std::move(line));
    if (dynamic_cast<DgCellHeader*>(target.get())) return db->AddComponent(owner, std::move(line));
    // WriteDgnElement catches this error and turns it into a reported failure.
    throw DrawingError(ErrorCode::NotThatKindOfClass, "le propriétaire n'est ni un modèle ni une cellule");
}

bool XEntity::WriteDgnMirror(DgElementId owner, int flag, std::string_view className, const double at[3],
                             const std::function<bool(DgLine&)>& bind) {
    if (!CanMirror()) return false;
    // An entity that already has its element counts as done, so a second call adds no duplicate.
    if (!DgnId().IsNull()) return true;
    const DgClassInfo* cls = DgClassRegistry::Find(className);
    if (!cls) return false; // the run-time classes are not registered: no mirror
    std::unique_ptr<DgElement> made = cls->create();
    auto* line = dynamic_cast<DgLine*>(made.get());
    // While this test can still fail, made owns the object and frees it on return.
    if (!line || !bind(*line)) return false;
    // Ownership passes from the element pointer to a line pointer. Nothing can throw between the
    // two statements, so the object is never freed twice.
    std::unique_ptr<DgLine> owned(line);
    made.release();
    // Both ends are set to the same point: the line carries a position, which ReadDgnPosition
    // reads back from its start. The closure moves the line out, so it must run once only.
    return WriteDgnElement(owner, flag, [&] { return AppendDgnLine(owner, std::move(owned), at, at); });
}

bool XEntity::WriteDgnElement(DgElementId owner, int flag, const std::function<DgElementId()>& append) {
    try {
        // The id is stored first because the two steps below find the element through it. Errors
        // other than DrawingError are not caught here and go to the caller.
        SetDgnId(append());
    } catch (const DrawingError& e) {
        ReportMirrorFailure(e);
        return false;
    }
    if (DgnId().IsNull()) return false;
    // The common properties go in first. BaseWriteDgn then sets the graphic group, attaches the
    // reactor again and marks the map as modified.
    BaseUpdateDgnElement();
    return BaseWriteDgn(owner, flag);
}

bool XEntity::WriteDwgMirror(ObjectId space,
                             const std::function<std::unique_ptr<DbEntity>(bool is3D)>& make) {
    if (!CanMirror()) return false;
    // A null space stands for the current space of the entity's own document. If that is null too,
    // no object is made and the result depends on whether an id is already held.
    if (space.IsNull()) space = GetCurrentSpaceId(m_pDoc->GetDwgDatabase());
    if (!space.IsNull()) {
        try {
            std::unique_ptr<DbEntity> object = make(m_pDoc->Is3D());
            // A maker that gives nothing is no error: the answer is then true only if the entity
            // already has a mirror.
            if (!object) return BaseWriteDwg(space);
            // The defaults go in before BaseUpdateDwgEntity writes the entity's layer, line type
            // and colour; in the other order they could replace them.
            object->SetDatabaseDefaults(space.GetDatabase());
            auto record = space.Open<BlockTableRecord>(OpenMode::ForWrite);
            m_idDwg = record->AppendEntity(std::move(object));
        } catch (const DrawingError& e) {
            ReportMirrorFailure(e);
            return false;
        }
        // Comes after the block above, where the record and the object are released, because the
        // object is opened again through its new id.
        BaseUpdateDwgEntity();
    }
    return BaseWriteDwg(space);
}

bool XEntity::SetDgnLineEnds(const double a[3], const double b[3]) {
    if (DgnId().IsNull() || !DgnId().IsValid() || DgnId().IsErased()) return false;
    try {
        {
            auto line = DgnId().Open<DgLine>(DgOpenMode::ForWrite);
            // The reactor is off during the change, so that the entity does not take its own write
            // for an edit. The inner block closes the line before the reactor is attached again,
            // which needs another opening.
            line->RemoveReactor(DgnReactor());
            line->SetStartPoint({a[0], a[1], a[2]});
            line->SetEndPoint({b[0], b[1], b[2]});
        }
        ReattachDgnReactor();
        return true;
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
        return false;
    }
}

// Creates the mirror in the database of the back end in use. False means that nothing could be
// mirrored, that no database was found or that a mirror exists already. To make a new one, the old
// id must first be cleared, as RecreateMirror does.
bool XEntity::AddToDatabase(Database* dwg, DgnDatabase* dgn) {
    if (!CanMirror()) return false;
    if (!XDisplaySettings::Current().dwgBackEnd) {
        if (!dgn) dgn = TargetDgnDatabase({});
        if (!DgnId().IsNull() || !dgn) return false;
        // The JSON geometry is written only for a layer that is on and not frozen, but the mirror
        // is made in all cases.
        if (m_pLayer && !m_pLayer->IsLayerFrozen() && m_pLayer->IsLayerOn()) WriteJsonGeometry();
        return WriteDgn(dgn->DefaultModelId(), 0);
    }
    if (!dwg) {
        XEntityDocument* current = XEntityDocument::GetCurrent();
        dwg = current ? current->GetDwgDatabase() : nullptr;
    }
    // The order is the database given, the current document's, then the entity's own.
    if (!dwg) dwg = m_pDoc->GetDwgDatabase();
    if (!m_idDwg.IsNull() || !dwg) return false;
    if (m_pLayer && !m_pLayer->IsLayerFrozen() && m_pLayer->IsLayerOn()) WriteJsonGeometry();
    return WriteDwg(GetCurrentSpaceId(dwg));
}

ObjectId XEntity::GetCurrentSpaceId(Database* db) {
    if (!db) {
        XEntityDocument* current = XEntityDocument::GetCurrent();
        db = current ? current->GetDwgDatabase() : nullptr;
    }
    // Without a database the id is null, and WriteDwgMirror tests for that.
    return db ? db->CurrentSpaceId() : ObjectId();
}

bool XEntity::WriteDwg(ObjectId space) {
    return BaseWriteDwg(space);
}

bool XEntity::BaseWriteDwg(ObjectId space) {
    if (m_idDwg.IsNull()) return false;
    {
        auto object = m_idDwg.Open<DbEntity>(OpenMode::ForWrite);
        // The reactor is added only when the object has none, so it is not attached twice after
        // BaseUpdateDwgEntity has put it back.
        if (object->TransientReactors().empty()) object->AddReactor(DwgReactor());
    }
    if (XBlock* group = GetGroupBlock(); group && group->m_sharedEntities) group->JoinDwgGroup(m_idDwg);
    // A positive map number is kept. Otherwise an entity with a parent, or one marked -2, gets -1
    // and marks no map below; the others get 0. So -1 without a parent becomes 0.
    if (m_nBackgroundMap <= 0) m_nBackgroundMap = (m_pParent || m_nBackgroundMap == -2) ? -1 : 0;
    // Map 0 too: the site's drawing holds the new object only once saved.
    if (m_nBackgroundMap >= 0)
        if (XEntityDocument* current = XEntityDocument::GetCurrent())
            current->SetBackgroundMapModified(m_nBackgroundMap);
    return true;
}

bool XEntity::WriteDgn(DgElementId owner, int flag) {
    return BaseWriteDgn(owner, flag);
}

bool XEntity::BaseWriteDgn(DgElementId owner, int flag) {
    if (DgnId().IsNull()) return false;
    try {
        {
            auto element = DgnId().Open<DgElement>(DgOpenMode::ForWrite);
            element->RemoveReactor(DgnReactor());
            // Written even without a group: GraphicGroupOf then gives 0, which clears a number
            // left from an earlier group.
            if (auto* graphic = dynamic_cast<DgGraphicsElement*>(element.get()))
                graphic->SetGraphicGroup(GraphicGroupOf(GetGroupBlock()));
        }
        ReattachDgnReactor();
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
        return false;
    }
    // The same rule as in BaseWriteDwg; the two must stay alike.
    if (m_nBackgroundMap <= 0) {
        m_nBackgroundMap = (m_pParent || m_nBackgroundMap == -2) ? -1 : 0;
    }
    // Map 0 too: its drawing holds the new element only once it is saved.
    if (m_nBackgroundMap >= 0)
        if (XEntityDocument* current = XEntityDocument::GetCurrent())
            current->SetBackgroundMapModified(m_nBackgroundMap);
    // The element is found by its id, so neither argument is needed here.
    static_cast<void>(owner);
    static_cast<void>(flag);
    return true;
}

void XEntity::UpdateDwgEntity() {
    BaseUpdateDwgEntity();
}

void XEntity::BaseUpdateDwgEntity() {
    // Entities of kind 7 never have their common properties pushed to the object.
    if (m_idDwg.IsNull() || m_nKind == 7) return;
    try {
        {
            auto object = m_idDwg.Open<DbEntity>(OpenMode::ForWrite);
            // Our own write must not come back as an edit made in the drawing.
            object->RemoveReactor(DwgReactor());
            object->AssertWriteEnabled();
            if (m_pLayer) {
                const ObjectId layer = m_pLayer->GetDwgLayerId();
                // A layer without a usable record leaves the object on the layer it has.
                if (!layer.IsNull() && layer.IsValid()) object->SetLayer(layer);
            }
            if (m_pLineType && !m_pLineType->GetDwgLineTypeId().IsNull()) {
                object->SetLinetype(m_pLineType->GetDwgLineTypeId());
                object->SetLinetypeScale(GetLineTypeScale());
            }
            // By layer and by block are written as such, so the object follows later changes of
            // its layer. BaseUpdateDgnElement writes the layer's number instead.
            object->SetColorIndex(ToDwgColor(m_nColor));
        }
        // Once written, the mirror follows the drawing's edits again.
        ReattachReactor();
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
}

void XEntity::ReattachReactor() {
    // An object that is gone or erased is skipped quietly, so this may be called after any write.
    if (m_idDwg.IsNull() || !m_idDwg.IsValid() || m_idDwg.IsErased()) return;
    auto object = m_idDwg.Open<DbObject>(OpenMode::ForRead);
    object->AddReactor(DwgReactor());
}

void XEntity::ReattachDgnReactor() {
    // The DGN counterpart of ReattachReactor, with the same conditions. The element must be closed
    // by then, hence the inner blocks of the callers.
    if (DgnId().IsNull() || !DgnId().IsValid() || DgnId().IsErased()) return;
    DgnId().Open<DgElement>()->AddReactor(DgnReactor());
}

void XEntity::UpdateDgnElement() {
    BaseUpdateDgnElement();
}

void XEntity::BaseUpdateDgnElement() {
    if (DgnId().IsNull()) return;
    try {
        {
            auto element = DgnId().Open<DgGraphicsElement>(DgOpenMode::ForWrite);
            // Our own write must not come back as an edit made in the drawing.
            element->RemoveReactor(DgnReactor());
            element->AssertWriteEnabled();
            if (m_pLayer && !m_pLayer->GetDgnLevelId().IsNull())
                element->SetLevelId(m_pLayer->GetDgnLevelId());
            if (m_pLineType) {
                // A style without an element is known by the number in its name: "3" gives 3, and
                // a name that does not start with a number gives 0.
                const DgElementId style = m_pLineType->GetDgnLineStyleId();
                element->SetLineStyle(!style.IsNull()
                                          ? DgnId().GetDatabase()->LineStyleNumber(style)
                                          : static_cast<std::int32_t>(std::strtol(
                                                m_pLineType->GetLineTypeName().c_str(), nullptr, 10)));
            }
            // By layer is replaced by the layer's colour as it is now. A later change of that
            // colour reaches the element only through another update.
            const int color = (m_nColor == -1 && m_pLayer) ? m_pLayer->GetLayerColor() : m_nColor;
            // A negative colour survives in the low bits: -2 becomes 0xFFFFFFFE, whose low 16 bits
            // BaseReadDgn reads back as -2.
            element->SetColor(static_cast<std::uint32_t>(color));
        }
        ReattachDgnReactor();
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
}

void XEntity::UpdateOdaObject() {
    if (XDisplaySettings::Current().dwgBackEnd)
        UpdateDwgEntity();
    else
        UpdateDgnElement();
}

void XEntity::ReadDwg(const ObjectId& id) {
    BaseReadDwg(id);
}

void XEntity::BaseReadDwg(const ObjectId& id) {
    if (id.IsNull() || !id.IsValid()) return;
    try {
        auto object = id.Open<DbEntity>(OpenMode::ForRead);
        // Without a document, neither the layer nor the line type can be found, and both become
        // null.
        m_pLayer = m_pDoc ? m_pDoc->FindLayerById(object->LayerId()) : nullptr;
        m_pLineType = m_pDoc ? m_pDoc->FindLineTypeById(object->LinetypeId()) : nullptr;
        m_bOwnLineType = m_pLineType ? 1 : 0;
        m_nColor = static_cast<std::int16_t>(FromDwgColor(object->ColorIndex()));
        // By layer and by block are negative and do not count as a colour of the entity's own; 0
        // does.
        m_bOwnColor = m_nColor >= 0 ? 1 : 0;
        StoreLineTypeScale(object->LinetypeScale());
        Extents3d box;
        if (object->GetGeomExtents(box) && box.IsValid()) {
            m_extents.xmin = box.MinPoint().x();
            m_extents.ymin = box.MinPoint().y();
            m_extents.xmax = box.MaxPoint().x();
            m_extents.ymax = box.MaxPoint().y();
        } else {
            // An object without valid extents gets a tiny box at the origin. It has a positive
            // size, so it is still an ordered box.
            m_extents.xmin = m_extents.ymin = 0;
            m_extents.xmax = m_extents.ymax = 0.0001;
        }
        m_extents.zmax = m_extents.zmin = 0;
        // The id is taken near the end, so an error while reading leaves the entity with its
        // former one.
        m_idDwg = id;
        // A map of -1 means not yet known, and takes the document's current map. Other values are
        // kept.
        if (m_nBackgroundMap == -1 && m_pDoc)
            m_nBackgroundMap = static_cast<std::int16_t>(m_pDoc->GetCurrentBackgroundMap());
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
}

void XEntity::ReadDgn(const DgElementId& id) {
    BaseReadDgn(id);
}

void XEntity::BaseReadDgn(const DgElementId& id) {
    if (id.IsNull() || !id.IsValid()) return;
    try {
        auto element = id.Open<DgElement>();
        if (IsNonGraphicType(element->ElementType())) return;
        const auto* graphic = dynamic_cast<const DgGraphicsElement*>(element.get());
        if (!graphic) return;
        // Changes to the entity begin here; elements refused above leave it as it was.
        m_pLayer = m_pDoc ? m_pDoc->FindLayerByDgnLevel(graphic->LevelId()) : nullptr;
        m_pLineType = m_pDoc ? m_pDoc->FindLineTypeByDgnStyle(graphic->LineStyle()) : nullptr;
        m_bOwnLineType = m_pLineType ? 1 : 0;
        // By level and by cell read as -1 and -2 through their low 16 bits.
        m_nColor =
            static_cast<std::int16_t>(FromDwgColor(static_cast<std::int16_t>(graphic->Color() & 0xffff)));
        m_bOwnColor = m_nColor >= 0 ? 1 : 0;
        // Set back to 1 first, since an element with no scale linkage has a scale of 1. If several
        // linkages can be read, the last one wins.
        StoreLineTypeScale(1.0);
        for (const DgLinkage& l : graphic->GetLinkages(kLineStyleModificationLinkageId)) {
            double scale = 1.0;
            if (ReadLineStyleScale(l, scale)) StoreLineTypeScale(scale);
        }
        Extents3d box;
        // Without a range the former box is kept, unlike in BaseReadDwg, which puts a small one in
        // its place.
        if (graphic->GetRange(box)) {
            m_extents.xmin = box.MinPoint().x();
            m_extents.ymin = box.MinPoint().y();
            m_extents.xmax = box.MaxPoint().x();
            m_extents.ymax = box.MaxPoint().y();
            m_extents.zmax = m_extents.zmin = 0;
        }
        SetDgnId(id);
        if (m_nBackgroundMap == -1 && m_pDoc)
            m_nBackgroundMap = static_cast<std::int16_t>(m_pDoc->GetCurrentBackgroundMap());
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
}

bool XEntity::ReadDgnElement(const DgElementId& id,
                             const std::function<bool(const DgGraphicsElement&)>& read) {
    // The common properties are read first, and an error there is reported without stopping the
    // specific reading. That reading opens the element again and lends it to the callback for the
    // call only.
    BaseReadDgn(id);
    if (id.IsNull() || !id.IsValid()) return false;
    try {
        auto element = id.Open<DgGraphicsElement>();
        return read(*element);
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
        return false;
    }
}

bool XEntity::ReadDgnPosition(const DgElementId& id, double& x, double& y, double& z) {
    return ReadDgnElementAs<DgLine>(id, [&](const DgLine& line) {
        x = line.StartPoint().x();
        y = line.StartPoint().y();
        // The height is left as the caller set it when the line or the document is flat, so z
        // needs a value before the call.
        if (line.Is3d() && (!m_pDoc || m_pDoc->Is3D())) z = line.StartPoint().z();
        return true;
    });
}

void XEntity::SetDgnLineStyleLinkage(std::int32_t style, double scale) {
    if (DgnId().IsNull()) return;
    {
        auto element = DgnId().Open<DgGraphicsElement>(DgOpenMode::ForWrite);
        element->RemoveReactor(DgnReactor());
        element->SetLineStyle(style);
        // One scale at a time: the one set last is the one read back.
        element->RemoveLinkages(kLineStyleModificationLinkageId);
        // A scale of 1 needs no linkage, since BaseReadDgn assumes it. Errors are not caught in
        // this method and reach the caller.
        if (scale != 1.0) element->AddLinkage(MakeLineStyleScaleLinkage(scale));
    }
    ReattachDgnReactor();
}

void XEntity::RecreateMirror() {
    try {
        if (!m_idDwg.IsNull()) {
            // The erasure also clears the id. AddToDatabase refuses an entity that still has one,
            // so the order matters. An entity without a mirror gets none here.
            EraseDwgObject();
            AddToDatabase();
        } else if (!DgnId().IsNull()) {
            EraseDgnElement();
            AddToDatabase();
        }
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
}

// Also serves BoxesOverlap in the drawing code: the inverted box has a negative width, so an
// entity without extents is never picked.
void XEntity::SetPlanExtents(bool found, const Extents3d& box) {
    if (found) {
        m_extents.xmin = box.MinPoint().x();
        m_extents.ymin = box.MinPoint().y();
        m_extents.xmax = box.MaxPoint().x();
        m_extents.ymax = box.MaxPoint().y();
    } else {
        // An inverted box: nothing to widen a block's box with.
        m_extents.xmin = m_extents.ymin = 1e20;
        m_extents.xmax = m_extents.ymax = -1e20;
    }
    m_extents.zmax = m_extents.zmin = 0;
}

void XEntity::UpdateExtents() {
    // The DWG object goes first; the DGN element is asked only when there is no DWG id. With
    // neither, the box is left alone.
    if (m_idDwg.IsNull()) {
        if (DgnId().IsNull()) return;
        try {
            auto element = DgnId().Open<DgGraphicsElement>();
            Extents3d box;
            // The box is passed by reference, so SetPlanExtents sees it filled by GetRange
            // whatever order the arguments are evaluated in.
            SetPlanExtents(element->GetRange(box), box);
        } catch (const std::exception& e) {
            ReportMirrorFailure(e);
        }
        return;
    }
    try {
        auto object = m_idDwg.Open<DbEntity>(OpenMode::ForRead);
        Extents3d box;
        const bool found = object->GetGeomExtents(box) && box.IsValid();
        SetPlanExtents(found, box);
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
}

void XEntity::EraseDwgObject() {
    if (!m_idDwg.IsNull() && m_idDwg.IsValid() && !m_idDwg.IsErased()) {
        try {
            auto object = m_idDwg.Open<DbObject>(OpenMode::ForWrite);
            // The reactor goes first, so that the erasure does not come back to the entity as one
            // made in the drawing.
            object->RemoveReactor(DwgReactor());
            object->Erase();
        } catch (const std::exception& e) {
            ReportMirrorFailure(e);
        }
    }
    // Forgotten even when the erasure failed or the object was already gone, so that a new mirror
    // can be made.
    m_idDwg = ObjectId();
}

void XEntity::EraseDrawingObject(XEntity* entity) {
    if (!entity) return;
    // An entity without a document is treated as a DWG one.
    if (!entity->m_pDoc || entity->m_pDoc->IsDwgMode())
        entity->EraseDwgObject();
    else
        entity->EraseDgnElement();
}

void XEntity::EraseDgnElement() {
    if (!DgnId().IsNull() && DgnId().IsValid() && !DgnId().IsErased()) {
        try {
            auto element = DgnId().Open<DgElement>(DgOpenMode::ForWrite);
            element->RemoveReactor(DgnReactor());
            element->Erase();
        } catch (const std::exception& e) {
            ReportMirrorFailure(e);
        }
    }
    // As for the DWG object, the id is cleared whatever happened above.
    SetDgnId(DgElementId());
}

// Cuts the link and leaves the object in the drawing, where the two Erase methods remove it.
void XEntity::DetachOdaObject() {
    if (!m_idDwg.IsNull() && m_idDwg.IsValid()) {
        try {
            if (!m_idDwg.IsErased()) {
                auto object = m_idDwg.Open<DbObject>(OpenMode::ForRead);
                object->RemoveReactor(DwgReactor());
            }
        } catch (const std::exception& e) {
            ReportMirrorFailure(e);
        }
    } else if (!DgnId().IsNull() && DgnId().IsValid()) {
        try {
            if (!DgnId().IsErased()) DgnId().Open<DgElement>()->RemoveReactor(DgnReactor());
        } catch (const std::exception& e) {
            ReportMirrorFailure(e);
        }
        SetDgnId(DgElementId());
    } else {
        SetDgnId(DgElementId());
    }
    // An id the database no longer knows is forgotten too.
    m_idDwg = ObjectId();
}

// Takes the entity out of its document, its parent and its blocks. The drawing object is not
// erased and the ids are kept; only the reactors are removed.
void XEntity::RemoveFromDatabase() {
    if (m_pLayer && m_pDoc) {
        if (!m_idDwg.IsNull() && m_idDwg.IsValid() && !m_idDwg.IsErased()) {
            try {
                auto object = m_idDwg.Open<DbObject>(OpenMode::ForRead);
                object->RemoveReactor(DwgReactor());
            } catch (const std::exception& e) {
                ReportMirrorFailure(e);
            }
        }
        if (!DgnId().IsNull() && DgnId().IsValid() && !DgnId().IsErased()) {
            try {
                DgnId().Open<DgElement>()->RemoveReactor(DgnReactor());
            } catch (const std::exception& e) {
                ReportMirrorFailure(e);
            }
        }
        // The count drops only for an entity that was in the list. The layer is cleared after it
        // is used, so a second call skips this whole part and does not count twice.
        if (m_pDoc->IsInEntityList(this)) {
            m_pDoc->TakeEntity(this);
            m_pLayer->AddEntityCount(-1);
            m_pLayer = nullptr;
        }
        m_pDoc->RemoveFromSelection(this);
    }
    // An entity of kind 11 is not taken out of its parent here.
    if (m_nKind != 11 && m_pParent) m_pParent->RemoveMember(this);
    // The blocks that hold it forget it, so that none keeps a deleted member.
    if (GetOwnerBlock()) GetOwnerBlock()->RemoveEntity(this);
    if (XBlock* group = GetGroupBlock()) group->RemoveEntity(this);
}

void XEntity::MarkBackgroundMap() {
    // An entity with a parent marks nothing itself, in line with the -1 it gets when written.
    if (m_pParent) return;
    if (XEntityDocument* current = XEntityDocument::GetCurrent())
        current->SetBackgroundMapModified(m_nBackgroundMap);
    else if (m_pDoc)
        m_pDoc->SetBackgroundMapModified(m_nBackgroundMap);
}

XEntity* XEntity::FromDbObject(const DbObject* object) {
    if (!object || object->IsErased()) return nullptr;
    // The reactor is the way back from an object to its entity. While it is removed, as during the
    // entity's own writes, the result is null.
    for (ObjectReactor* r : object->TransientReactors())
        if (auto* reactor = dynamic_cast<XEntityReactor*>(r)) return reactor->GetEntity();
    return nullptr;
}

XEntity* XEntity::FromDgElement(const DgElement* element) {
    if (!element || element->IsErased()) return nullptr;
    // The same search as FromDbObject, with the DGN reactor class; reactors of other kinds are
    // passed over.
    for (DgElementReactor* r : element->TransientReactors())
        if (auto* reactor = dynamic_cast<XEntityDgnReactor*>(r)) return reactor->GetEntity();
    return nullptr;
}
