// Rasters of photos: a site of 50 rasters over five 12-megapixel photos (4000 x 3000 JPEG) read from
// its records, and the repaint of all of them into a 1920 x 1080 image, beside the same repaint from the
// full pictures.
#include "bench/DrawIntoImage.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLineType.h"
#include "entities/XRaster.h"
#include "entities/XRasterImage.h"
#include "platform/archive/Archive.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

struct LineType : XEntityLineType {
    const std::string& GetLineTypeName() const override { return name; }
    int GetLineTypeIndex() const override { return 0; }
    const std::vector<double>& GetLineTypeDashes() const override { return dashes; }
    std::string name = "CONTINU";
    std::vector<double> dashes;
};

struct Site : XEntityDocument {
    int GetLayerCount() const override { return 1; }
    XEntityLayer* GetLayerAt(int) const override { return &layer; }
    int GetLineTypeCount() const override { return 1; }
    XEntityLineType* GetLineTypeAt(int) const override { return &lineType; }
    void AppendEntity(XEntity* entity, bool) override { delete entity; }
    mutable kst::bench::Layer layer;
    mutable LineType lineType;
};

// Five photos of 12 megapixels, written once.
const std::vector<std::string>& Photos() {
    static std::vector<std::string> paths = [] {
        kst::bench::EnsureGuiApplication();
        const auto folder = std::filesystem::temp_directory_path() / "kst-bench-rasters";
        std::filesystem::create_directories(folder);
        std::vector<std::string> made;
        for (int i = 0; i < 5; ++i) {
            const std::string path = (folder / ("photo" + std::to_string(i) + ".jpg")).string();
            if (!std::filesystem::exists(path)) {
                QImage photo(4000, 3000, QImage::Format_RGB32);
                for (int y = 0; y < photo.height(); ++y) {
                    auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
                    for (int x = 0; x < photo.width(); ++x)
                        row[x] = qRgb((x * (i + 1)) & 0xff, (y * 3) & 0xff, ((x ^ y) + 40 * i) & 0xff);
                }
                photo.save(QString::fromStdString(path), "JPEG", 90);
            }
            made.push_back(path);
        }
        return made;
    }();
    return paths;
}

// The records of 50 rasters, ten a photo, laid over the screen and turned.
std::string SiteRecords(Site& site) {
    platform::Archive out;
    out.SetDocument(&site);
    // Kept to the end, so that the photos are read once.
    std::vector<std::unique_ptr<XRaster>> made;
    for (int i = 0; i < 50; ++i) {
        made.push_back(std::make_unique<XRaster>(XEntityExtents{}, Photos()[i % 5]));
        XRaster& raster = *made.back();
        raster.m_pLayer = &site.layer;
        raster.m_pLineType = &site.lineType;
        const double from[3] = {0, 0, 0}, to[3] = {double(i % 10) * 192.0, double(i / 10) * 216.0, 0};
        const double origin[3] = {0, 0, 0};
        raster.Scale(origin, 0.1); // 400 x 300 pixels on screen each
        raster.Move(from, to);
        const double centre[2] = {to[0], to[1]};
        raster.Rotate2(centre, 0.1 * (i % 7));
        out.WriteObject(&raster);
    }
    return out.Bytes();
}

std::vector<std::unique_ptr<XRaster>> ReadSite(Site& site, const std::string& bytes) {
    platform::Archive in(bytes);
    in.SetDocument(&site);
    std::vector<std::unique_ptr<XRaster>> rasters;
    while (in.Remaining() > 0)
        rasters.push_back(in.ReadObject<XRaster>());
    return rasters;
}

void OpenSiteOfRasters(benchmark::State& state) {
    Site site;
    const std::string bytes = SiteRecords(site);
    for (auto _ : state) {
        auto rasters = ReadSite(site, bytes);
        benchmark::DoNotOptimize(rasters.data());
    }
    state.SetItemsProcessed(state.iterations() * 50);
}

void RepaintRasters(benchmark::State& state) {
    Site site;
    auto rasters = ReadSite(site, SiteRecords(site));
    kst::bench::DrawIntoImage(state, rasters);
}

// The same repaint drawing every picture at its full size: what a repaint
// costs without the reduced copies.
void RepaintRastersFromFullPictures(benchmark::State& state) {
    Site site;
    auto rasters = ReadSite(site, SiteRecords(site));
    kst::bench::DrawIntoImage(state, rasters, [](XRaster& r, XDeviceContext& dc, const XEntityView& view) {
        XDevicePoint p[3];
        const int order[3] = {3, 2, 0};
        for (int i = 0; i < 3; ++i)
            view.WorldToScreen(r.m_corners[order[i]], p[i]);
        dc.DrawImage(r.GetImage()->Full(), p[0], p[1], p[2]);
    });
}

} // namespace

BENCHMARK(OpenSiteOfRasters)->Unit(benchmark::kMillisecond);
BENCHMARK(RepaintRasters)->Unit(benchmark::kMillisecond);
BENCHMARK(RepaintRastersFromFullPictures)->Unit(benchmark::kMillisecond);
