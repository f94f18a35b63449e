// The fill of a contour polyline in the DWG-style database: an associative
// hatch bounded by the polyline's own object, under every other entity.
#include "surfaces/entities/XContourPolyline.h"

#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityLineType.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbHatch.h"
#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/DrawingError.h"
#include "settings/XMessageHook.h"

#include <cstdio>

using namespace platform::drawing;

namespace {

std::uint32_t Rgb(std::uint32_t bgr) {
    return (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
}

} // namespace

XContourPolyline::~XContourPolyline() {
    // The hatch goes with its polyline; the bases erase the polyline's object.
    EraseHatch();
}

void XContourPolyline::EraseHatch() {
    if (m_idHatch.IsNull()) return;
    try {
        if (m_idHatch.IsValid() && !m_idHatch.IsErased())
            m_idHatch.Open<DbHatch>(OpenMode::ForWrite)->Erase();
        m_idHatch = {};
    } catch (const std::exception& e) {
        // The id is kept: the hatch is still there to be erased.
        ReportMirrorFailure(e);
    }
}

void XContourPolyline::EraseDwgObject() {
    EraseHatch();
    XPolyline::EraseDwgObject();
}

void XContourPolyline::DetachOdaObject() {
    // No reactor stands on the hatch: forgetting it is enough.
    m_idHatch = {};
    XPolyline::DetachOdaObject();
}

void XContourPolyline::ReadDwg(const ObjectId& id) {
    if (!m_idHatch.IsNull() && id == m_idHatch) return;
    XPolyline::ReadDwg(id);
}

bool XContourPolyline::WriteDwg(ObjectId space) {
    if (!XPolyline::WriteDwg(space)) return false;
    if (m_nFillKind < 0 || !m_pDoc || m_pDoc->Is3D() || m_idDwg.IsNull() || !m_idDwg.IsValid()) return true;
    {
        const auto outline = m_idDwg.Open<DbPolyline>();
        if (outline->Vertices().size() <= 3) return true;
    }
    Database* db = m_idDwg.GetDatabase();
    const ObjectId owner = m_idDwg.Open<DbEntity>()->OwnerId();
    try {
        auto hatch = std::make_unique<DbHatch>();
        hatch->SetDatabaseDefaults(db);
        hatch->SetAssociative(m_bAssociative != 0);
        hatch->SetPatternAngle(m_dPatternAngle);
        hatch->SetPatternScale(m_dPatternScale > 0 ? m_dPatternScale : 1.0);
        if (m_pHatchLayer && !m_pHatchLayer->GetDwgLayerId().IsNull())
            hatch->SetLayer(m_pHatchLayer->GetDwgLayerId());
        if (m_pHatchLineType && !m_pHatchLineType->GetDwgLineTypeId().IsNull())
            hatch->SetLinetype(m_pHatchLineType->GetDwgLineTypeId());
        hatch->SetLinetypeScale(m_dHatchLineTypeScale);
        hatch->SetColorIndex(static_cast<short>(m_nHatchColor == -1   ? 256
                                                : m_nHatchColor == -2 ? 0
                                                                      : m_nHatchColor));
        if (m_nFillKind == kPattern) {
            hatch->SetPattern(DbHatch::kPreDefined, m_strPatternName);
            hatch->SetHatchStyle(0);
        } else if (m_nFillKind == kUserLines) {
            hatch->SetPattern(DbHatch::kUserDefined, "_USER");
            hatch->SetPatternSpace(m_dLineSpacing);
        } else {
            hatch->SetHatchObjectType(DbHatch::kGradientObject);
            hatch->SetGradient(0, m_strGradientName);
            hatch->SetGradientColors({{0.0, Rgb(m_nGradientColor1)}, {1.0, Rgb(m_nGradientColor2)}});
            hatch->SetGradientShift(-0.5);
        }
        HatchLoop loop;
        loop.type = HatchLoop::kDefault;
        {
            const auto outline = m_idDwg.Open<DbPolyline>();
            loop.vertices = outline->Vertices();
            hatch->SetElevation(outline->Elevation());
        }
        loop.boundaryObjects.push_back(m_idDwg.GetHandle());
        hatch->AppendLoop(loop);
        auto record = owner.Open<BlockTableRecord>(OpenMode::ForWrite);
        m_idHatch = record->AppendEntity(std::move(hatch));
        record->MoveToBottom({m_idHatch});
    } catch (const DrawingError& e) {
        XShowMessage(kMbIconInformation, std::string("Exception occurred: ") + e.what());
        EraseHatch();
        m_idHatch = {};
    }
    return true;
}
