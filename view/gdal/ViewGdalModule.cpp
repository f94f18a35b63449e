// The module of the drawing view's GDAL calls (XViewGdal).
#include "geodesy/gdal/GdalFolders.h"
#include "view/XViewGdal.h"

#include <gdal_priv.h>

#include <mutex>

namespace {

class ViewGdalCalls final : public XViewGdal {
public:
    bool ImageSize(const std::string& path, int& width, int& height) override {
        // Drivers are registered on the first call, once even if several threads arrive together,
        // because Open finds no raster format before that.
        static std::once_flag registered;
        std::call_once(registered, [] { GDALAllRegister(); });
        GDALDatasetUniquePtr dataset(
            GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
        if (!dataset) return false;
        width = dataset->GetRasterXSize();
        height = dataset->GetRasterYSize();
        return true;
    }
};

} // namespace

// The caller gets a pointer to a static object and must not delete it. The cast to XViewGdal comes
// before the conversion to void*, so the caller must cast back to exactly that type.
KST_GDAL_MODULE_EXPORT void* KstGdalModule(const char* gdalData, const char* projLib) {
    ConfigureGdalFolders(gdalData, projLib);
    static ViewGdalCalls module;
    return static_cast<XViewGdal*>(&module);
}
