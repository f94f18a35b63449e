#include "entities/XArcRows.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XEntityRows.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/ObjectPtr.h"

#include <algorithm>
#include <memory>

using namespace platform::drawing;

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
            // A member of a kind no entity class reads is left out of the
            // definition: a block keeps only what it can draw and write.
            entity = XEntityRows::ForDwg(*object, false);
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
