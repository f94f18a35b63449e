// Foreign drawing objects wrapped as entities, and labels of coded points
// built and written: 100,000 splines wrapped after the reading of their
// drawing (the reading is the figure beside it), and 10,000 labels of three
// lines built into the DWG-style database and written as DXF, or into the
// DGN-style one and written as V7 (beside the writing of 10,000 plain
// multi-line texts).
#include "entities/XDisplaySettings.h"
#include "entities/XEntityRows.h"
#include "entities/XMLeader.h"
#include "entities/XTeighaGeneric.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbMText.h"
#include "platform/drawing/DgnWriter.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/entities/EntityFixture.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform::drawing;

namespace {

constexpr int kForeign = 100'000;
constexpr int kLabels = 10'000;

// Built on the first call and kept, so that the reading and the wrapping work on the same text.
const std::string& ForeignDrawing() {
    static const std::string text = [] {
        std::string t = "0\nSECTION\n2\nENTITIES\n";
        for (int i = 0; i < kForeign; ++i) {
            // A grid of 1,000 splines a row, 2 units apart: i = 2500 gives x = 601000 and y =
            // 6800004.
            const double x = 600000.0 + (i % 1000) * 2.0, y = 6800000.0 + (i / 1000) * 2.0;
            // Group 71 is the degree, 72 the number of knots, 73 of control points, 74 of fit
            // points. They must agree with the loops below: 4 control points + degree 3 + 1 = 8
            // knots.
            t += "0\nSPLINE\n100\nAcDbEntity\n8\n0\n100\nAcDbSpline\n70\n8\n71\n3\n72\n8\n73\n4\n74\n0\n";
            for (double k : {0, 0, 0, 0, 1, 1, 1, 1})
                t += "40\n" + std::to_string(k) + "\n";
            // The control points zigzag: offsets (0, 0), (0.5, 0.5), (1, 0) and (1.5, 0.5) from
            // the spline's corner.
            for (int p = 0; p < 4; ++p)
                t += "10\n" + std::to_string(x + p * 0.5) + "\n20\n" + std::to_string(y + (p % 2) * 0.5) +
                     "\n30\n0\n";
        }
        return t + "0\nENDSEC\n0\nEOF\n";
    }();
    return text;
}

// The database read is a temporary, gone at the end of the statement, so its release is part of
// the figure.
void BM_ReadForeignDrawing(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(DxfReader::ReadFromString(ForeignDrawing()).get());
}
BENCHMARK(BM_ReadForeignDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);

// The drawing is read once before the loop; every iteration wraps the same objects again with new
// wrappers.
void BM_WrapForeignObjects(benchmark::State& state) {
    kst::test::FakeDocument doc;
    doc.db = DxfReader::ReadFromString(ForeignDrawing());
    doc.mirrors = true;
    // The splines lie on layer "0", so the document's first layer is tied to the drawing's own
    // layer 0 before any wrapper is read.
    doc.layers[0]->dwgId = doc.db->Layer0Id();
    const auto ids = doc.db->Open<BlockTableRecord>(doc.db->ModelSpaceId())->Entities();
    for (auto _ : state) {
        std::vector<std::unique_ptr<XEntity>> wrappers;
        wrappers.reserve(ids.size());
        for (ObjectId id : ids) {
            // The wrapper's type is chosen from the drawing object. It gets its document before
            // ReadDwg and is attached as a reactor last, once it has been read.
            std::unique_ptr<XEntity> e = XEntityRows::ForDwg(*id.Open<DbEntity>(), true);
            e->m_pDoc = &doc;
            e->ReadDwg(id);
            id.Open<DbEntity>(OpenMode::ForWrite)->AddReactor(e->DwgReactor());
            wrappers.push_back(std::move(e));
        }
        // Detaching is not timed. It is done while the wrappers still exist, and leaves the
        // objects ready for those of the next iteration.
        state.PauseTiming();
        for (auto& w : wrappers)
            w->DetachOdaObject();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(ids.size());
}
BENCHMARK(BM_WrapForeignObjects)->Unit(benchmark::kMillisecond)->Iterations(3);

// A fixed code for all labels: options 0, 23 and 30 are on and the others off, and only the leader
// settings vary between benchmarks.
struct Code : XLabelCode {
    int GetCodeKind() const override { return 1; }
    bool TestCodeOption(int bit) const override { return bit == 0 || bit == 30 || bit == 23; }
    XLeaderSettings GetLeaderSettings() const override { return leader; }
    bool GetFirstOffset(XLabelOffset& out) const override {
        out.textHeight = 2;
        out.color = 1;
        out.layer = "BATI";
        return true;
    }
    XLeaderSettings leader;
};

// The coded object: it draws the pieces it takes, as the codification does.
struct Owner : XEntity, XLabelOwner {
    // Takes ownership of the piece. One that has no database id yet is added first; one that has
    // an id is not added a second time.
    void AddLabelGraphic(std::unique_ptr<XEntity> graphic) override {
        if (graphic->GetDbObjectId().IsNull()) graphic->AddToDatabase();
        graphics.push_back(std::move(graphic));
    }
    // False means no displacement; x and y are left as they were.
    bool GetLabelDisplacement(double& x, double& y) const override { return false; }
    void SetLabelDisplacement(double, double) override {}
    std::vector<std::unique_ptr<XEntity>> graphics;
};

// Times the whole chain for one leader mode: a new document, the labels built and added, and the
// drawing written to a string. dgn chooses the database and the writer together.
void BuildLabels(std::uint16_t mode, benchmark::State& state, bool dgn = false) {
    InstallPolylineMaker();
    // This setting is shared by the whole process, so it is set before the document is made and
    // put back to true at the end for the benchmarks that follow.
    XDisplaySettings::Current().dwgBackEnd = !dgn;
    for (auto _ : state) {
        kst::test::FakeDocument doc(!dgn);
        if (dgn) doc.MakeDgnDatabase();
        doc.scale = 500;
        Code code;
        code.leader.mode = mode;
        code.leader.arrowSize = 2;
        code.leader.doglegLength = 3;
        std::vector<std::unique_ptr<XMLeader>> labels;
        labels.reserve(kLabels);
        // Created at full size because each label keeps a pointer to its element; growing the
        // vector later would move the owners and leave those pointers dangling.
        std::vector<Owner> owners(kLabels);
        for (int i = 0; i < kLabels; ++i) {
            auto label = std::make_unique<XMLeader>(XEntityExtents{});
            label->m_pDoc = &doc;
            label->m_pParent = &owners[i];
            for (const char* line : {"Chêne", "H 12.5", "D 0.40"})
                label->m_lines.push_back(std::make_unique<XMLeaderTextDesc>(line, nullptr));
            // A grid of 100 points a row, 20 units apart: i = 250 gives x = 601000 and y =
            // 6800040. The label stands 6 to the right of its point and 4 above.
            const double point[3] = {600000.0 + (i % 100) * 20.0, 6800000.0 + (i / 100) * 20.0, 0};
            const double at[3] = {point[0] + 6, point[1] + 4, 0};
            // The label is built from its lines, document and parent, so these are set first; it
            // joins the database only once built.
            label->BuildFromCode(&code, nullptr, at, point);
            label->AddToDatabase();
            labels.push_back(std::move(label));
        }
        if (dgn)
            benchmark::DoNotOptimize(DgnWriter::WriteToString(*doc.dgnDb).size());
        else
            benchmark::DoNotOptimize(DxfWriter::WriteToString(*doc.db).size());
        state.PauseTiming();
        // Labels go before the owners they point to, and both before the document. The pause keeps
        // this clearing out of the figure.
        labels.clear();
        owners.clear();
        state.ResumeTiming();
    }
    XDisplaySettings::Current().dwgBackEnd = true;
}

void BM_BuildAndWriteMultileaderLabels(benchmark::State& state) {
    BuildLabels(XMLeader::kMLeaderLine, state);
}
BENCHMARK(BM_BuildAndWriteMultileaderLabels)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same labels and the same DXF writer as the multileader run; only the leader mode differs, so
// the two figures can be set side by side.
void BM_BuildAndWriteTextLabels(benchmark::State& state) {
    BuildLabels(XMLeader::kPolyline, state);
}
BENCHMARK(BM_BuildAndWriteTextLabels)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same leader mode as the text labels, but through the DGN database and its writer.
void BM_BuildAndWriteDgnLabels(benchmark::State& state) {
    BuildLabels(XMLeader::kPolyline, state, true);
}
BENCHMARK(BM_BuildAndWriteDgnLabels)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor for the label figures: the same words at the same grid points, one text object each,
// with no leader and no code. Making and freeing the database is timed too.
void BM_WritePlainTexts(benchmark::State& state) {
    for (auto _ : state) {
        Database db;
        {
            // The block ends the write access to model space before the writer goes through the
            // database.
            auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
            for (int i = 0; i < kLabels; ++i) {
                auto text = std::make_unique<DbMText>();
                // "\P" is the paragraph break of multi-line text, so this gives the same three
                // lines as the labels: Chêne, H 12.5 and D 0.40.
                text->SetContents("Chêne\\PH 12.5\\PD 0.40");
                text->SetLocation(Point3d(600000.0 + (i % 100) * 20.0, 6800000.0 + (i / 100) * 20.0, 0));
                space->AppendEntity(std::move(text));
            }
        }
        benchmark::DoNotOptimize(DxfWriter::WriteToString(db).size());
    }
}
BENCHMARK(BM_WritePlainTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
