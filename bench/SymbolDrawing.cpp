// Screen drawing of symbols: 20,000 references of a block of ten lines with
// two attributes each, into a 1920 x 1080 image: one after the other, and
// in bands of rows on the machine's cores; and the same symbols as the
// drawing view shows them, through its screen device, after a zoom (a full
// repaint).
#include "bench/DrawIntoImage.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XEntityDocument.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbAttribute.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/GsDevice.h"
#include "platform/drawing/SymbolTable.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Builds the same kind of symbol scene twice over, then hands it to shared helpers that do the
// timing. DrawSymbols works on plain entities, with this small document standing behind them to
// supply the one block and the one layer; its argument picks the helper. DrawSymbolsInView puts
// lines, references and attributes into a drawing database and lets ZoomStepsInView show them. In
// both, the scene is complete before the benchmark state is passed on, so building it stays out of
// the timed loop.
class SymbolDocument : public XEntityDocument {
public:
    // Takes ownership and destroys the entity at once: nothing is kept here, so a caller must not
    // touch the pointer afterwards.
    void AppendEntity(XEntity* entity, bool) override { delete entity; }
    int GetLayerCount() const override { return 1; }
    XEntityLayer* GetLayerAt(int) const override { return const_cast<kst::bench::Layer*>(&layer); }
    // Compares with the block's present name, so "ARBRE" is found only once DrawSymbols has set
    // m_name; any other name gives null.
    XBlock* FindBlock(std::string_view name) const override {
        return name == block.m_name ? &block : nullptr;
    }
    kst::bench::Layer layer;
    // Mutable because FindBlock is const yet hands out a pointer through which the block can be
    // changed.
    mutable XBlock block;
};

// The document is declared before the references, which hold its address and its layer's. Locals
// go in reverse order, so it outlives them.
void DrawSymbols(benchmark::State& state) {
    SymbolDocument doc;
    doc.block.m_name = "ARBRE";
    doc.block.m_document = &doc;
    for (int i = 0; i < 10; ++i) {
        // Each line is a chord of 36 degrees on the unit circle: i = 0 runs from (1, 0) to about
        // (0.81, 0.59), and i = 9 ends at the full turn, closing the ring. The extents carry the
        // two ends in drawing order, so the first x may exceed the second.
        const double a = i * M_PI / 5, b = (i + 1) * M_PI / 5;
        doc.block.AddEntity(
            new XLine(XEntityExtents{std::cos(a), std::sin(a), std::cos(b), std::sin(b), 0, 0}, 0));
    }
    for (const char* tag : {"NUM", "ALT"}) {
        auto* definition = new XAttDef;
        definition->m_tag = tag;
        definition->m_text = "12.50";
        definition->m_height = 0.8;
        definition->m_position[0] = 1.2;
        // NUM sits at 0.2 and ALT at -1.0: rows 1.2 apart for a height of 0.8, so the two texts do
        // not run into each other.
        definition->m_position[1] = tag[0] == 'N' ? 0.2 : -1.0;
        definition->ComputeExtents();
        doc.block.AddEntity(definition);
    }
    doc.block.UpdateExtents();
    // A fixed seed gives the same scene at each run, so timings can be compared.
    std::mt19937 random(42);
    std::uniform_real_distribution<double> x(0, 1920), y(0, 1080), r(0, 2 * M_PI);
    std::vector<std::unique_ptr<XInsert>> references;
    for (int i = 0; i < 20000; ++i) {
        auto reference = std::make_unique<XInsert>();
        reference->m_pDoc = &doc;
        reference->m_pLayer = &doc.layer;
        reference->m_insertion[0] = x(random);
        reference->m_insertion[1] = y(random);
        reference->m_scaleX = reference->m_scaleY = 4;
        reference->m_rotation = r(random);
        reference->SetBlock(nullptr, nullptr, "ARBRE", 0, nullptr, nullptr, nullptr, false, 1, 1, false);
        // The attributes are walked only after SetBlock, and get their layer by hand like the
        // reference itself.
        for (const auto& attribute : reference->GetAttributes())
            attribute->m_pLayer = &doc.layer;
        // Comes last, once the place, scale, rotation and block that decide the box are set.
        reference->UpdateExtents();
        references.push_back(std::move(reference));
    }
    if (state.range(0))
        kst::bench::DrawIntoImageInBands(state, references);
    else
        kst::bench::DrawIntoImage(state, references);
}

// range 0: drawn by the calling thread alone.
void DrawSymbolsInView(benchmark::State& state) {
    using namespace platform::drawing;
    kst::bench::EnsureGuiApplication();
    Database db;
    ObjectId block;
    // Kept outside the database as patterns for the attributes; they are never appended to the
    // block, and must last until the references below are filled.
    std::vector<std::unique_ptr<DbAttributeDefinition>> definitions;
    {
        auto record = std::make_unique<BlockTableRecord>();
        record->SetName("ARBRE");
        block = db.Open<SymbolTable>(db.BlockTableId(), OpenMode::ForWrite)->Add(std::move(record));
        // The record was moved into the table, so it is reached again through its id. The scope's
        // end closes it before any reference is made.
        auto b = block.Open<BlockTableRecord>(OpenMode::ForWrite);
        for (int i = 0; i < 10; ++i) {
            const double a = i * M_PI / 5, c = (i + 1) * M_PI / 5;
            auto line = std::make_unique<DbLine>(Point3d(std::cos(a), std::sin(a), 0),
                                                 Point3d(std::cos(c), std::sin(c), 0));
            line->SetDatabaseDefaults(&db);
            line->SetColorIndex(0); // the reference's
            b->AppendEntity(std::move(line));
        }
        for (const char* tag : {"NUM", "ALT"}) {
            auto definition = std::make_unique<DbAttributeDefinition>();
            definition->SetDatabaseDefaults(&db);
            definition->SetTag(tag);
            definition->SetTextString("12.50");
            definition->SetHeight(0.8);
            definition->SetPosition(Point3d(1.2, tag[0] == 'N' ? 0.2 : -1.0, 0));
            definitions.push_back(std::move(definition));
        }
    }
    {
        std::mt19937 random(42);
        std::uniform_real_distribution<double> x(0, 1920), y(0, 1080), r(0, 2 * M_PI);
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        for (int i = 0; i < 20000; ++i) {
            auto reference = std::make_unique<DbBlockReference>(Point3d(x(random), y(random), 0), block);
            reference->SetDatabaseDefaults(&db);
            // Cycles through colours 1 to 7 (i = 6 gives 7, i = 7 gives 1) and never reaches 0,
            // the index given to the block's lines.
            reference->SetColorIndex(short(1 + i % 7));
            reference->SetScaleFactors({4, 4, 1});
            reference->SetRotation(r(random));
            // Read after place, scale and rotation are set, and before the move below empties the
            // pointer.
            const Matrix3d placement = reference->BlockTransform();
            const ObjectId id = space->AppendEntity(std::move(reference));
            auto placed = id.Open<DbBlockReference>(OpenMode::ForWrite);
            for (const auto& definition : definitions) {
                auto attribute = std::make_unique<DbAttribute>();
                attribute->SetDatabaseDefaults(&db);
                // The placement carries the pattern's position into the drawing: (1.2, 0.2) on an
                // unrotated reference at (100, 50) with scale 4 lands at (104.8, 50.8).
                attribute->SetAttributeFromBlock(*definition, placement);
                placed->AppendAttribute(std::move(attribute));
            }
        }
    }
    kst::bench::ZoomStepsInView(state, db, 20000);
}

} // namespace

// Wall time is measured because work done on other threads would not show in the calling thread's
// processor time.
BENCHMARK(DrawSymbolsInView)->ArgName("bands")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DrawSymbols)->ArgName("bands")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
