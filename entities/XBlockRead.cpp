#include "entities/XArcRows.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/DbAttribute.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbPoint.h"
#include "platform/drawing/ObjectPtr.h"

#include <algorithm>
#include <memory>

using namespace platform::drawing;

namespace {

// The entity that reads a database object back; null for kinds the drawing
// does not keep.
std::unique_ptr<XEntity> EntityFor(const DbObject& object) {
    if (dynamic_cast<const DbBlockReference*>(&object)) return std::make_unique<XInsert>();
    if (dynamic_cast<const DbLine*>(&object)) return std::make_unique<XLine>();
    if (dynamic_cast<const DbPoint*>(&object)) return std::make_unique<XPoint>();
    // A definition is a text too: it is asked first.
    if (dynamic_cast<const DbAttributeDefinition*>(&object)) return std::make_unique<XAttDef>();
    if (dynamic_cast<const DbAttribute*>(&object)) return nullptr;
    if (dynamic_cast<const DbText*>(&object)) return std::make_unique<XText>();
    return CurveEntityForDwg(object);
}

} // namespace

bool XBlock::ReadDwgBlockRecord(const ObjectId& id) {
    std::vector<ObjectId> members;
    {
        auto record = id.Open<BlockTableRecord>(OpenMode::ForRead);
        m_blockRecordId = id;
        m_name = record->Name();
        m_basePoint[0] = record->Origin().x();
        m_basePoint[1] = record->Origin().y();
        m_basePoint[2] = record->Origin().z();
        if (record->IsLayout()) return false;
        members = record->Entities();
    }
    Extents3d box;
    std::vector<const XEntity*> definitions;
    for (const ObjectId& member : members) {
        std::unique_ptr<XEntity> entity;
        {
            auto object = member.Open<DbEntity>(OpenMode::ForRead);
            Extents3d e;
            if (object->GetGeomExtents(e)) box.AddExtents(e);
            entity = EntityFor(*object);
        }
        if (!entity) continue;
        entity->m_pDoc = m_document;
        entity->ReadDwg(member);
        XEntityLayer* layer = entity->m_pLayer;
        if (entity->m_nKind == XAttDef::kKind) definitions.push_back(entity.get());
        AddEntity(entity.release(), layer);
    }
    m_extents = {};
    if (box.IsValid())
        m_extents = {box.MinPoint().x(), box.MinPoint().y(), box.MaxPoint().x(), box.MaxPoint().y(), 0, 0};
    for (const XEntity* definition : definitions)
        if (std::find(m_entities.begin(), m_entities.end(), definition) != m_entities.end())
            Widen(m_extents, definition->GetExtents());
    return true;
}
