// The document's side of the multimedia objects: their photos put in the
// drawing as raster images.
#include "document/CKestDoc.h"

#include "entities/XRaster.h"

#include <memory>

bool CKestDoc::InsertRasterImage(const std::string& file, const double box[4], XEntityLayer* layer,
                                 double& top) {
    auto raster = std::make_unique<XRaster>(XEntityExtents{box[0], box[1], box[2], box[3], 0, 0}, file);
    // A file that is not a readable image still has its image object, whose
    // size cannot be read: it keeps its square box.
    if (!raster->GetImage()) return false;
    XRaster* placed = raster.release();
    placed->m_pDoc = this;
    if (!layer) layer = GetCurrentEntityLayer();
    if (!layer || !static_cast<XEntityDocument&>(*this).AddEntityToLayer(layer, placed, false, true)) {
        delete placed;
        return false;
    }
    placed->FitImageAspect();
    top = placed->GetExtents().ymax;
    return true;
}
