// The module of the camera capture's GDAL calls (XMediaGdal).
#include "geodesy/gdal/GdalFolders.h"
#include "media/capture/XMediaGdal.h"

#include <gdal_alg.h>
#include <gdal_priv.h>

#include <memory>

namespace {

// Copies the frame into a three-band dataset in memory, reduces it to a one-band image of colour
// indices, and has GDAL's GIF driver copy that image to the path. Nothing is kept between calls,
// and the datasets free themselves on every return.
class MediaGdalCalls final : public XMediaGdal {
public:
    bool WriteGif(const std::uint8_t* const planes[3], int w, int h, const std::string& path,
                  std::string* error) override {
        GDALAllRegister();
        GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
        GDALDriver* gif = GetGDALDriverManager()->GetDriverByName("GIF");
        if (!mem || !gif) {
            if (error) *error = "GDAL n'a pas de pilote GIF";
            return false;
        }
        std::unique_ptr<GDALDataset> rgb(mem->Create("", w, h, 3, GDT_Byte, nullptr));
        std::unique_ptr<GDALDataset> indexed(mem->Create("", w, h, 1, GDT_Byte, nullptr));
        if (!rgb || !indexed) return false;
        for (int band = 0; band < 3; ++band) {
            // GDAL counts bands from 1, so planes[0] goes to band 1. The two zero spacings mean
            // tightly packed rows: a plane with padded rows would come out skewed.
            if (rgb->GetRasterBand(band + 1)->RasterIO(GF_Write, 0, 0, w, h,
                                                       const_cast<std::uint8_t*>(planes[band]), w, h,
                                                       GDT_Byte, 0, 0) != CE_None)
                return false;
        }
        GDALColorTable table;
        GDALRasterBandH r = rgb->GetRasterBand(1), g = rgb->GetRasterBand(2), b = rgb->GetRasterBand(3);
        // The order matters: the median cut fills the table, then the dithering picks its indices
        // from it.
        if (GDALComputeMedianCutPCT(r, g, b, nullptr, 256, &table, nullptr, nullptr) != CE_None ||
            GDALDitherRGB2PCT(r, g, b, indexed->GetRasterBand(1), &table, nullptr, nullptr) != CE_None) {
            if (error) *error = "la table des couleurs ne peut pas être créée";
            return false;
        }
        // The pixels are mere indices, so the table must be attached before the copy.
        indexed->GetRasterBand(1)->SetColorTable(&table);
        std::unique_ptr<GDALDataset> out(
            gif->CreateCopy(path.c_str(), indexed.get(), FALSE, nullptr, nullptr, nullptr));
        if (!out) {
            if (error) *error = CPLGetLastErrorMsg();
            return false;
        }
        return true;
    }
};

} // namespace

KST_GDAL_MODULE_EXPORT void* KstGdalModule(const char* gdalData, const char* projLib) {
    // Set before the object is handed out, so that WriteGif runs with the folders in place.
    ConfigureGdalFolders(gdalData, projLib);
    static MediaGdalCalls module;
    return static_cast<XMediaGdal*>(&module);
}
