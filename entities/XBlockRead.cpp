#include "entities/XArcRows.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XCellBuilder.h"
#include "entities/XEntityRows.h"
#include "entities/XInsert.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DgnDatabase.h"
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

void XBlock::ReadDgnModel(const DgElementId& id) {
    DgnDatabase* db = id.GetDatabase();
    if (!db) return;
    std::vector<DgElementId> elements;
    {
        auto model = id.Open<DgModel>();
        m_dgnCellId = id.GetNumber();
        m_name = model->Name();
        m_basePoint[0] = model->GlobalOrigin().x();
        m_basePoint[1] = model->GlobalOrigin().y();
        m_basePoint[2] = model->GlobalOrigin().z();
        elements = db->ModelElements(id);
    }
    Extents3d box;
    for (const DgElementId& element : elements) {
        const DgElement* e = db->Lookup(element.GetNumber());
        if (const auto* g = dynamic_cast<const DgGraphicsElement*>(e)) {
            Extents3d range;
            if (g->GetRange(range)) box.AddExtents(range);
            std::unique_ptr<XEntity> entity = XInsert::EntityForCellElement(m_document, element);
            if (!entity) continue;
            // The members stay in the model's frame. They keep no link to the
            // library's elements: a block destroyed would erase them, and the
            // library may go before its blocks.
            entity->SetDgnId({});
            XEntityLayer* layer = entity->m_pLayer;
            AddEntity(entity.release(), layer);
        } else if (const auto* a = dynamic_cast<const DgReferenceAttachmentHeader*>(e)) {
            if (a->m_modelName.empty()) continue;
            auto reference = std::make_unique<XInsert>();
            reference->m_pDoc = m_document;
            reference->SetInsertionX(a->m_masterOrigin.x());
            reference->SetInsertionY(a->m_masterOrigin.y());
            reference->SetInsertionZ(a->m_masterOrigin.z());
            reference->m_blockName = a->m_modelName;
            reference->m_scaleX = reference->m_scaleY = AttachmentScale(*a);
            reference->SetScaleZ(1.0);
            reference->SetRotation(AttachmentTurn(*a));
            // Its box is the attachment's, which has none of its own here;
            // its model may not be a block yet.
            AddEntity(reference.release(), nullptr);
        }
    }
    m_extents = {};
    if (box.IsValid())
        m_extents = {box.MinPoint().x(), box.MinPoint().y(), box.MaxPoint().x(), box.MaxPoint().y(), 0, 0};
    // No member is a model-space object of the drawing.
    for (XEntity* entity : m_entities)
        entity->m_bActive = 0;
    UpdateExtents();
}
