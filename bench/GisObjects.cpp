// Saving and opening a site of 100,000 GIS objects of one table of five
// fields, each drawn by one line: the whole archive written through the
// atomic save, then read back with every record attached to its table.
#include "document/CKestDoc.h"
#include "entities/XLine.h"
#include "entities/XShape.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Fills a document with one table and its objects, then times OnSaveDocument and OpenSiteFile on
// it. The saving benchmark fills its own document and writes its own file, while the opening one
// reads a file that SitePath makes once, so neither depends on the other having run. The folder is
// set up on the way to both, which also points the configuration directory into it, away from the
// user's own settings.
std::filesystem::path BenchFolder() {
    auto dir = std::filesystem::temp_directory_path() / "kst-bench-gis";
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    return dir;
}

void FillSite(CKestDoc& doc) {
    doc.OnNewDocument();
    CShapeRecordDesc* table = doc.m_shapeDirectory.CreateTable("RESEAU");
    const std::pair<const char*, int> fields[] = {
        {"NOM", kShapeString}, {"DIAM", kShapeReal}, {"NIVEAU", kShapeInteger},
        {"POSE", kShapeDate},  {"ETAT", kShapeString},
    };
    for (const auto& field : fields)
        table->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>(field.first, field.second));
    for (int i = 0; i < 100000; ++i) {
        auto shape = std::make_unique<XShape>();
        shape->m_nGeometryType = 2;
        // Each value is text after its field's name, so the names must match those of the table
        // made above. Object 100 gets DIAM 200, and the diameters repeat every 400 objects.
        shape->CreateRecord(*table).ApplyFieldValues({"NOM:Conduite " + std::to_string(i),
                                                      "DIAM:" + std::to_string(100 + i % 400), "NIVEAU:3",
                                                      "POSE:2024-05-17", "ETAT:bon"});
        const double x = 1000.0 + i * 0.5;
        shape->AddMember(new XLine(XEntityExtents{x, 2000.0, x + 3.0, 2004.0, 0, 0}, 0));
        // Comes after the line is added, since the extents depend on the members.
        shape->UpdateExtents();
        doc.AddEntity(std::move(shape));
    }
}

// The caller fetches the path before its loop, so filling and saving the site are not timed.
const std::string& SitePath() {
    static const std::string path = [] {
        const std::string p = (BenchFolder() / "Reseau.kst").string();
        CKestDoc doc;
        FillSite(doc);
        doc.m_header.m_bBackup = 0;
        doc.OnSaveDocument(p);
        return p;
    }();
    return path;
}

void BM_SaveGisSite(benchmark::State& state) {
    CKestDoc doc;
    FillSite(doc);
    doc.m_header.m_bBackup = 0;
    const std::string path = (BenchFolder() / "Enregistre.kst").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.OnSaveDocument(path));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_SaveGisSite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OpenGisSite(benchmark::State& state) {
    const std::string& path = SitePath();
    for (auto _ : state) {
        // A fresh document for each pass; building and destroying it count in the time.
        CKestDoc doc;
        benchmark::DoNotOptimize(doc.OpenSiteFile(path));
    }
}
BENCHMARK(BM_OpenGisSite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
