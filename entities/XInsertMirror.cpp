#include "entities/XBlock.h"
#include "entities/XEntityDocument.h"
#include "entities/XInsert.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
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
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
    // The properties, and the reactor back on the mirror.
    BaseUpdateDwgEntity();
}

void XInsert::ReadDwg(const ObjectId& id) {
    BaseReadDwg(id);
    if (id.IsNull() || !id.IsValid()) return;
    auto reference = id.Open<DbBlockReference>(OpenMode::ForRead);
    const bool is3D = !m_pDoc || m_pDoc->Is3D();
    const Point3d& p = reference->Position();
    m_insertion[0] = p.x();
    m_insertion[1] = p.y();
    if (is3D) m_insertion[2] = p.z();
    SetRotation(reference->Rotation());
    const Vector3d& s = reference->ScaleFactors();
    m_scaleX = s.x();
    m_scaleY = s.y();
    if (is3D) m_scaleZ = s.z();
    const ObjectId record = reference->BlockTableRecord();
    if (!record.IsNull() && record.IsValid())
        m_blockName = record.Open<BlockTableRecord>(OpenMode::ForRead)->Name();
}
