// The entity's mirror in the DWG-style database: creating it, pushing the
// common properties, reading them back, erasing and forgetting it.
#include "entities/XEntity.h"

#include "entities/XBlock.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityLineType.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DrawingError.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <cstdio>
#include <exception>

using namespace platform::drawing;

namespace {

short ToDwgColor(int color) {
    if (color == -1) return DbEntity::kByLayer;
    if (color == -2) return DbEntity::kByBlock;
    return static_cast<short>(color);
}

int FromDwgColor(int color) {
    if (color == 256) return -1;
    if (color == 257) return -2;
    return color;
}

} // namespace

void XEntity::ReportMirrorFailure(const std::exception& e) const {
    const std::string text = FillMessage(GetString(59103), {GetRuntimeClass().m_name, e.what()});
    std::fprintf(stderr, "%s\n", text.c_str());
}

bool XEntity::CanMirror() const {
    return m_bActive && m_pDoc && m_pDoc->MirrorsDatabase();
}

bool XEntity::AddToDatabase(Database* dwg) {
    if (!CanMirror()) return false;
    if (!XDisplaySettings::Current().dwgBackEnd) {
        // The DGN-style database is not there yet: no element is made.
        if (m_idDgn != 0) return false;
        if (m_pLayer && !m_pLayer->IsLayerFrozen() && m_pLayer->IsLayerOn()) WriteJsonGeometry();
        return WriteDgn(0, 0);
    }
    if (!dwg) {
        XEntityDocument* current = XEntityDocument::GetCurrent();
        dwg = current ? current->GetDwgDatabase() : nullptr;
    }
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
    return db ? db->CurrentSpaceId() : ObjectId();
}

bool XEntity::WriteDwg(ObjectId space) {
    return BaseWriteDwg(space);
}

bool XEntity::BaseWriteDwg(ObjectId space) {
    if (m_idDwg.IsNull()) return false;
    {
        auto object = m_idDwg.Open<DbEntity>(OpenMode::ForWrite);
        if (object->TransientReactors().empty()) object->AddReactor(&m_dwgReactor);
    }
    if (m_nBackgroundMap <= 0) {
        m_nBackgroundMap = (m_pParent || m_nBackgroundMap == -2) ? -1 : 0;
    } else if (XEntityDocument* current = XEntityDocument::GetCurrent()) {
        current->SetBackgroundMapModified(m_nBackgroundMap);
    }
    return true;
}

bool XEntity::WriteDgn(std::uint64_t model, int flag) {
    return m_idDgn != 0;
}

void XEntity::UpdateDwgEntity() {
    BaseUpdateDwgEntity();
}

void XEntity::BaseUpdateDwgEntity() {
    if (m_idDwg.IsNull() || m_nKind == 7) return;
    try {
        {
            auto object = m_idDwg.Open<DbEntity>(OpenMode::ForWrite);
            // Our own write must not come back as an edit made in the drawing.
            object->RemoveReactor(&m_dwgReactor);
            object->AssertWriteEnabled();
            if (m_pLayer) {
                const ObjectId layer = m_pLayer->GetDwgLayerId();
                if (!layer.IsNull() && layer.IsValid()) object->SetLayer(layer);
            }
            if (m_pLineType && !m_pLineType->GetDwgLineTypeId().IsNull()) {
                object->SetLinetype(m_pLineType->GetDwgLineTypeId());
                object->SetLinetypeScale(m_dLineTypeScale);
            }
            object->SetColorIndex(ToDwgColor(m_nColor));
        }
        // Once written, the mirror follows the drawing's edits again.
        ReattachReactor();
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
}

void XEntity::ReattachReactor() {
    if (m_idDwg.IsNull() || !m_idDwg.IsValid() || m_idDwg.IsErased()) return;
    auto object = m_idDwg.Open<DbObject>(OpenMode::ForRead);
    object->AddReactor(&m_dwgReactor);
}

void XEntity::UpdateDgnElement() {}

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
        m_pLayer = m_pDoc ? m_pDoc->FindLayerById(object->LayerId()) : nullptr;
        m_pLineType = m_pDoc ? m_pDoc->FindLineTypeById(object->LinetypeId()) : nullptr;
        m_bOwnLineType = m_pLineType ? 1 : 0;
        m_nColor = static_cast<std::int16_t>(FromDwgColor(object->ColorIndex()));
        m_bOwnColor = m_nColor >= 0 ? 1 : 0;
        m_dLineTypeScale = object->LinetypeScale();
        Extents3d box;
        if (object->GetGeomExtents(box) && box.IsValid()) {
            m_extents.xmin = box.MinPoint().x();
            m_extents.ymin = box.MinPoint().y();
            m_extents.xmax = box.MaxPoint().x();
            m_extents.ymax = box.MaxPoint().y();
        } else {
            m_extents.xmin = m_extents.ymin = 0;
            m_extents.xmax = m_extents.ymax = 0.0001;
        }
        m_extents.zmax = m_extents.zmin = 0;
        m_idDwg = id;
        if (m_nBackgroundMap == -1 && m_pDoc)
            m_nBackgroundMap = static_cast<std::int16_t>(m_pDoc->GetCurrentBackgroundMap());
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
}

void XEntity::UpdateExtents() {
    if (m_idDwg.IsNull()) return;
    try {
        auto object = m_idDwg.Open<DbEntity>(OpenMode::ForRead);
        Extents3d box;
        if (object->GetGeomExtents(box) && box.IsValid()) {
            m_extents.xmin = box.MinPoint().x();
            m_extents.ymin = box.MinPoint().y();
            m_extents.xmax = box.MaxPoint().x();
            m_extents.ymax = box.MaxPoint().y();
        } else {
            m_extents.xmin = m_extents.ymin = 1e20;
            m_extents.xmax = m_extents.ymax = -1e20;
        }
        m_extents.zmax = m_extents.zmin = 0;
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
}

void XEntity::EraseDwgObject() {
    if (!m_idDwg.IsNull() && m_idDwg.IsValid() && !m_idDwg.IsErased()) {
        try {
            auto object = m_idDwg.Open<DbObject>(OpenMode::ForWrite);
            object->RemoveReactor(&m_dwgReactor);
            object->Erase();
        } catch (const std::exception& e) {
            ReportMirrorFailure(e);
        }
    }
    m_idDwg = ObjectId();
}

void XEntity::EraseDgnElement() {
    m_idDgn = 0;
}

void XEntity::DetachOdaObject() {
    if (!m_idDwg.IsNull() && m_idDwg.IsValid()) {
        try {
            if (!m_idDwg.IsErased()) {
                auto object = m_idDwg.Open<DbObject>(OpenMode::ForRead);
                object->RemoveReactor(&m_dwgReactor);
            }
        } catch (const std::exception& e) {
            ReportMirrorFailure(e);
        }
    } else if (m_idDgn != 0) {
        m_idDgn = 0;
    }
    // An id the database no longer knows is forgotten too.
    m_idDwg = ObjectId();
}

void XEntity::RemoveFromDatabase() {
    if (m_pLayer && m_pDoc) {
        if (!m_idDwg.IsNull() && m_idDwg.IsValid() && !m_idDwg.IsErased()) {
            try {
                auto object = m_idDwg.Open<DbObject>(OpenMode::ForRead);
                object->RemoveReactor(&m_dwgReactor);
            } catch (const std::exception& e) {
                ReportMirrorFailure(e);
            }
        }
        if (m_pDoc->IsInEntityList(this)) {
            m_pDoc->TakeEntity(this);
            m_pLayer->AddEntityCount(-1);
            m_pLayer = nullptr;
        }
        m_pDoc->RemoveFromSelection(this);
    }
    if (m_nKind != 11 && m_pParent) m_pParent->RemoveMember(this);
    // The blocks that hold it forget it, so that none keeps a deleted member.
    if (m_pOwnerBlock) m_pOwnerBlock->RemoveEntity(this);
    if (m_pGroupBlock) m_pGroupBlock->RemoveEntity(this);
}

void XEntity::MarkBackgroundMap() {
    if (m_pParent) return;
    if (XEntityDocument* current = XEntityDocument::GetCurrent())
        current->SetBackgroundMapModified(m_nBackgroundMap);
    else if (m_pDoc)
        m_pDoc->SetBackgroundMapModified(m_nBackgroundMap);
}

XEntity* XEntity::FromDbObject(const DbObject* object) {
    if (!object || object->IsErased()) return nullptr;
    for (ObjectReactor* r : object->TransientReactors())
        if (auto* reactor = dynamic_cast<XEntityReactor*>(r)) return reactor->GetEntity();
    return nullptr;
}
