#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XInsert.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbAttribute.h"
#include "platform/drawing/DbBlockReference.h"

#include <cmath>

using namespace platform::drawing;

namespace {

// Scale factors this small become 1.0 in the reference itself.
void FixScale(double& s) {
    if (std::fabs(s) < 1e-5) s = 1.0;
}

} // namespace

bool XInsert::WriteDwg(ObjectId space) {
    if (!CanMirror()) return false;
    if (space.IsNull()) space = GetCurrentSpaceId(m_pDoc->GetDwgDatabase());
    if (space.IsNull()) return false;
    XEntityDocument* current = XEntityDocument::GetCurrent();
    XBlock* block = current ? current->FindBlock(m_blockName) : nullptr;
    if (!block || block->m_blockRecordId.IsNull() || !block->m_blockRecordId.IsValid()) return false;
    FixScale(m_scaleX);
    FixScale(m_scaleY);
    FixScale(m_scaleZ);
    const bool is3D = m_pDoc->Is3D();
    auto reference = std::make_unique<DbBlockReference>(
        Point3d(m_insertion[0], m_insertion[1], is3D ? m_insertion[2] : 0), block->m_blockRecordId);
    reference->SetDatabaseDefaults(space.GetDatabase());
    reference->SetRotation(m_rotation);
    reference->SetScaleFactors(Vector3d(m_scaleX, m_scaleY, m_scaleZ));
    {
        auto record = space.Open<BlockTableRecord>(OpenMode::ForWrite);
        m_idDwg = record->AppendEntity(std::move(reference));
    }
    BaseUpdateDwgEntity();
    if (!BaseWriteDwg(space)) return false;
    UpdateExtents();
    return true;
}

void XInsert::EraseDwgObject() {
    if (!m_idDwg.IsNull() && m_idDwg.IsValid())
        for (const auto& attribute : GetAttributes())
            attribute->EraseDwgObject();
    XEntity::EraseDwgObject();
}

void XInsert::UpdateDwgEntity() {
    if (m_idDwg.IsNull() || !m_pOwnerBlock) return;
    const bool is3D = m_pDoc && m_pDoc->Is3D();
    try {
        auto object = m_idDwg.Open<DbBlockReference>(OpenMode::ForWrite);
        object->RemoveReactor(&m_dwgReactor);
        object->SetPosition(Point3d(m_insertion[0], m_insertion[1], is3D ? m_insertion[2] : 0));
        object->SetRotation(m_rotation);
        if (!m_pOwnerBlock->m_blockRecordId.IsNull())
            object->SetBlockTableRecord(m_pOwnerBlock->m_blockRecordId);
        if (is3D) FixScale(m_scaleZ);
        FixScale(m_scaleY);
        FixScale(m_scaleX);
        object->SetScaleFactors(Vector3d(m_scaleX, m_scaleY, is3D ? m_scaleZ : 1.0));
        // The attributes take the reference's attribute objects in order;
        // those beyond get new ones.
        const std::vector<ObjectId> existing = object->Attributes();
        std::size_t next = 0;
        for (const auto& attribute : GetAttributes()) {
            if (next < existing.size())
                attribute->m_idDwg = existing[next++];
            else
                attribute->m_idDwg = object->AppendAttribute(std::make_unique<DbAttribute>());
        }
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
    const bool dwg = XDisplaySettings::Current().dwgBackEnd;
    for (const auto& attribute : GetAttributes())
        if (dwg)
            attribute->UpdateDwgEntity();
        else
            attribute->UpdateDgnElement();
    // The properties, and the reactor back on the mirror.
    BaseUpdateDwgEntity();
}

void XInsert::ReadDwg(const ObjectId& id) {
    BaseReadDwg(id);
    if (id.IsNull() || !id.IsValid()) return;
    Point3d p;
    Vector3d s;
    double rotation = 0;
    ObjectId record;
    std::vector<ObjectId> attributes;
    {
        auto reference = id.Open<DbBlockReference>(OpenMode::ForRead);
        p = reference->Position();
        s = reference->ScaleFactors();
        rotation = reference->Rotation();
        record = reference->BlockTableRecord();
        attributes = reference->Attributes();
    }
    const bool is3D = !m_pDoc || m_pDoc->Is3D();
    m_insertion[0] = p.x();
    m_insertion[1] = p.y();
    if (is3D) m_insertion[2] = p.z();
    // The attributes held follow the changes before their own positions are read.
    SetRotation(rotation);
    SetScaleX(s.x());
    SetScaleY(s.y());
    if (is3D) SetScaleZ(s.z());
    if (!record.IsNull() && record.IsValid())
        m_blockName = record.Open<BlockTableRecord>(OpenMode::ForRead)->Name();
    for (const ObjectId& attributeId : attributes) {
        XAttrib* attribute = nullptr;
        for (const auto& held : GetAttributes())
            if (held->m_idDwg == attributeId) attribute = dynamic_cast<XAttrib*>(held.get());
        if (!attribute) {
            auto made = std::make_unique<XAttrib>();
            made->m_pDoc = m_pDoc;
            made->m_idDwg = attributeId;
            attribute = made.get();
            AddAttribute(std::move(made));
        }
        auto object = attributeId.Open<DbAttribute>(OpenMode::ForRead);
        const Point3d& q = object->Position();
        attribute->m_position[0] = q.x();
        attribute->m_position[1] = q.y();
        // A 2D document's attribute carries height 0, not the attribute's own.
        if (is3D) attribute->m_position[2] = q.z();
        attribute->m_rotation = object->Rotation();
        attribute->SetHeight(object->Height());
        attribute->m_text = object->TextString();
        attribute->m_horizontalMode = static_cast<std::int16_t>(object->HorizontalMode());
        attribute->m_verticalMode = static_cast<std::int16_t>(object->VerticalMode());
        attribute->m_tag = object->Tag();
        if (XEntityDocument* current = XEntityDocument::GetCurrent())
            attribute->m_pLayer = current->FindLayerById(object->LayerId());
    }
}
