#include "entities/XArcRows.h"

#include "entities/XArc.h"
#include "entities/XCircle.h"
#include "entities/XSolid.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbEllipse.h"
#include "platform/drawing/DbSolid.h"
#include "platform/drawing/DgElements.h"

using namespace platform::drawing;

namespace {

// The element type of a DGN curve: read by the arc reader, which takes
// geometry from arcs only, so such an arc stays as it was made.
constexpr int kDgnCurveType = 11;

std::unique_ptr<XEntity> MakeSolid(std::uint32_t kind) {
    auto solid = std::make_unique<XSolid>();
    solid->m_kind = kind;
    return solid;
}

} // namespace

std::unique_ptr<XEntity> CurveEntityForDwg(const DbObject& object) {
    // An arc is a circle too: it is asked first.
    if (dynamic_cast<const DbArc*>(&object)) return std::make_unique<XArc>();
    if (dynamic_cast<const DbCircle*>(&object) || dynamic_cast<const DbEllipse*>(&object))
        return std::make_unique<XCircle>();
    if (dynamic_cast<const DbFace*>(&object)) return MakeSolid(XSolid::kFace);
    if (dynamic_cast<const DbTrace*>(&object)) return MakeSolid(XSolid::kTrace);
    if (dynamic_cast<const DbSolid*>(&object)) return MakeSolid(XSolid::kSolid);
    return nullptr;
}

std::unique_ptr<XEntity> CurveEntityForDgn(const DgElement& element) {
    if (dynamic_cast<const DgArc*>(&element) || element.ElementType() == kDgnCurveType)
        return std::make_unique<XArc>();
    if (dynamic_cast<const DgEllipse*>(&element)) return std::make_unique<XCircle>();
    return nullptr;
}
