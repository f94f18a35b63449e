// "Gestion des chevauchement de textes" on 10,000 point labels of a dense
// plan: the search of the smallest shifts alone, then the whole document
// operation (texts found on their layer, moved, set aside, recorded).
#include "document/CKestDoc.h"
#include "document/XTextOverlap.h"
#include "entities/XEntityDocument.h"
#include "entities/XText.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Labels of 6 x 1.5 m over a square where a third of them overlap another.
std::vector<XTextBox> Labels(int n) {
    std::mt19937 random(3);
    const double side = std::sqrt(n * 6 * 1.5 * 1.5);
    std::uniform_real_distribution<double> place(0, side);
    std::vector<XTextBox> boxes;
    for (int i = 0; i < n; ++i) {
        const double x = place(random), y = place(random);
        boxes.push_back({x, y, x + 6, y + 1.5});
    }
    return boxes;
}

void BM_TextOverlapShifts(benchmark::State& state) {
    const std::vector<XTextBox> boxes = Labels(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SeparateTextBoxes(boxes, 20));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TextOverlapShifts)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TextOverlapDocument(benchmark::State& state) {
    const std::vector<XTextBox> boxes = Labels(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CKestDoc>();
        XEntityDocument::SetCurrent(doc.get());
        doc->OnNewDocument();
        doc->AddLayer("PLANNUMERO");
        doc->AddLayer("EXCLUS");
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            auto text = std::make_unique<XText>();
            text->SetTextAndHeight(1.5, "P" + std::to_string(i));
            text->SetPosition(boxes[i].xmin, boxes[i].ymin, 0);
            doc->AddEntityToLayer("PLANNUMERO", std::move(text));
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc->SeparateOverlappingTexts({"PLANNUMERO"}, "EXCLUS", 20));
        state.PauseTiming();
        XEntityDocument::SetCurrent(nullptr);
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TextOverlapDocument)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
