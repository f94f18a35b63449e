/*
 * Builds polylines for other entities through one installed maker, so that the code here never
 * needs the polyline class itself. Both entry points ask the maker for a polyline and copy the
 * curve's properties onto it; one then borrows the curve's surroundings for a short-lived chord
 * copy and keeps only its text, the other hands the polyline to the curve's layer. The maker is a
 * plain shared pointer that is neither owned nor deleted here.
 */
#include "entities/XPolylineMaker.h"

#include "entities/XDisplaySettings.h"
#include "entities/XEntity.h"
#include "entities/XEntityDocument.h"

namespace {

XPolylineMaker* g_maker = nullptr;

// The curve's colour, line type and scale, as the polyline form keeps them.
void TakeCurveProperties(XEntity& polyline, const XEntity& curve) {
    polyline.UpdateExtents();
    polyline.SetColorIndex(curve.m_nColor);
    // A curve without a line type of its own leaves the one the maker gave the polyline; the
    // ownership flag is copied only together with the pointer it describes.
    if (curve.m_pLineType) {
        polyline.SetLinetype(curve.m_pLineType);
        polyline.m_bOwnLineType = curve.m_bOwnLineType;
    }
    polyline.SetScale(curve.GetLineTypeScale());
}

} // namespace

XPolylineMaker* XPolylineMaker::Get() {
    return g_maker;
}

XPolylineMaker* XPolylineMaker::Set(XPolylineMaker* maker) {
    XPolylineMaker* previous = g_maker;
    g_maker = maker;
    return previous;
}

bool WriteJsonThroughPolyline(XEntity& curve, const std::vector<XPolylineMakerVertex>& vertices,
                              bool closed) {
    curve.ClearJson();
    XPolylineMaker* maker = XPolylineMaker::Get();
    if (!maker) return true;
    std::unique_ptr<XEntity> polyline = maker->Make(curve.GetExtents(), vertices, closed);
    if (!polyline) return true;
    polyline->m_pDoc = curve.m_pDoc;
    TakeCurveProperties(*polyline, curve);
    std::unique_ptr<XEntity> clone =
        maker->CloneWithArcsAsSegments(*polyline, XDisplaySettings::Current().chordDistance);
    if (!clone) return true;
    clone->m_pDoc = curve.m_pDoc;
    clone->SetOwnerBlock(curve.GetOwnerBlock());
    clone->m_pLayer = curve.m_pLayer;
    clone->m_pLineType = curve.m_pLineType;
    clone->m_nColor = curve.m_nColor;
    const bool written = clone->WriteJsonGeometry();
    // The text is taken over whatever WriteJsonGeometry returned; the caller learns of a failure
    // from the return value alone.
    curve.Json() = clone->GetJson();
    // The clone must not touch what it only borrowed when it goes.
    clone->m_pLayer = nullptr;
    clone->m_pLineType = nullptr;
    clone->SetOwnerBlock(nullptr);
    return written;
}

XEntity* MakePolylineOnLayer(XEntity& curve, const XEntityExtents& extents,
                             const std::vector<XPolylineMakerVertex>& vertices, bool closed) {
    XPolylineMaker* maker = XPolylineMaker::Get();
    if (!maker || !curve.m_pDoc) return nullptr;
    std::unique_ptr<XEntity> made = maker->Make(extents, vertices, closed);
    if (!made) return nullptr;
    // From here the polyline is held by a plain pointer, since the layer receives it and the
    // caller gets the same pointer back.
    XEntity* polyline = made.release();
    polyline->m_pDoc = curve.m_pDoc;
    curve.m_pDoc->AddEntityToLayer(curve.m_pLayer, polyline, false, true);
    TakeCurveProperties(*polyline, curve);
    return polyline;
}
