// Entity records read as archive objects (texts, attribute definitions,
// attributes, block references and their attribute lists, arcs, circles,
// solids, polylines and their vertices, rasters, GIS objects, external
// references and their homologous pairs): a damaged record
// raises the archive's error, never a crash; what was read is written again.
#include "entities/XArc.h"
#include "entities/XAttDef.h"
#include "entities/XCircle.h"
#include "entities/XEntityDocument.h"
#include "entities/XInsert.h"
#include "entities/XRaster.h"
#include "entities/XRef.h"
#include "entities/XShape.h"
#include "entities/XSolid.h"
#include "entities/XText.h"
#include "platform/archive/Archive.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/fuzz/FuzzSupport.h"

#include <exception>
#include <memory>
#include <string>

namespace {

// A document without database: records are read for their own sake.
class RecordDocument : public XEntityDocument {
public:
    void AppendEntity(XEntity* entity, bool) override { delete entity; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The classes are named here so that the linker keeps their registration.
    static const XText text;
    static const XAttDef definition;
    static const XAttrib attribute;
    static const XInsert reference;
    static const XArc arc;
    static const XCircle circle;
    static const XSolid solid;
    static const XPolyline polyline;
    static const XRaster raster;
    static const XShape shape;
    static const XRef plan;
    static RecordDocument doc;
    platform::Archive in(std::string(reinterpret_cast<const char*>(data), size));
    in.SetDocument(&doc);
    try {
        while (in.Remaining() > 0) {
            std::unique_ptr<XEntity> entity = in.ReadObject<XEntity>();
            if (!entity) continue;
            platform::Archive out;
            out.SetDocument(&doc);
            out.WriteObject(entity.get());
            // Later records may refer to this entity: it stays alive with
            // the archive, as the document keeps its own.
            in.Keep(std::move(entity));
        }
    } catch (const std::exception&) {
    }
    return 0;
}
