// A V2+ base-map check of a drawing of 100,000 elements: lines, texts and
// cells, a fifth of them faulty.
#include "checker/lorvex/CVerificateurFondDePlan.h"
#include "platform/drawing/DgnDatabase.h"

#include <benchmark/benchmark.h>

using namespace platform::drawing;

namespace {

struct QuietHost : XFondDePlanHost {
    DgnDatabase* db = nullptr;
    std::size_t reported = 0;
    DgnDatabase* Database() override { return db; }
    void Report(const std::string& text) override { reported += text.size(); }
    bool AskYesNo(const std::string&) override { return true; }
    void Inform(const std::string&) override {}
    void ShowErrors(CVerificateurFondDePlan&) override {}
};

std::unique_ptr<DgnDatabase> MakeDrawing(int count) {
    auto db = std::make_unique<DgnDatabase>(false);
    const std::uint64_t l10 = db->AddLevel(10, "RéseauBT").GetNumber();
    const std::uint64_t l6 = db->AddLevel(6, "SymbolesFixes").GetNumber();
    const std::uint64_t l13 = db->AddLevel(13, "CotesRéseauBT").GetNumber();
    const std::uint64_t l1 = db->LevelByNumber(1).GetNumber();
    for (int i = 0; i < count; ++i) {
        const bool faulty = i % 5 == 4;
        switch (i % 3) {
        case 0: {
            auto l = std::make_unique<DgLine2d>();
            l->SetHeaderRaw(faulty ? l13 : l10, 7, 0, 2, 0, 0);
            db->AddElement(db->DefaultModelId(), std::move(l));
            break;
        }
        case 1: {
            auto t = std::make_unique<DgText2d>();
            t->SetHeaderRaw(l1, faulty ? 3 : 0, 0, 0, 0, 0);
            const DgElementId id = db->AddElement(db->DefaultModelId(), std::move(t));
            db->Open<DgText2d>(id, DgOpenMode::ForWrite)->SetTextProperties({{0, 0, 0}, 0.4, 0.28, 0, 1, 0});
            break;
        }
        default: {
            auto c = std::make_unique<DgCellHeader2d>();
            c->SetHeaderRaw(l6, 4, 0, 0, 0, 0);
            const DgElementId id = db->AddElement(db->DefaultModelId(), std::move(c));
            {
                auto w = db->Open<DgCellHeader2d>(id, DgOpenMode::ForWrite);
                w->SetName(faulty ? "BORNE" : "CEL14");
                w->SetTransformation({2, 0, 0, 0, faulty ? 3.0 : 2.0, 0, 0, 0, 1});
            }
            auto part = std::make_unique<DgLine2d>();
            part->SetHeaderRaw(l6, 4, 0, 0, 0, 0);
            db->AddComponent(id, std::move(part));
        }
        }
    }
    return db;
}

void BM_LorvexCheckV2Plus(benchmark::State& state) {
    const auto db = MakeDrawing(static_cast<int>(state.range(0)));
    QuietHost host;
    host.db = db.get();
    std::size_t errors = 0;
    for (auto _ : state) {
        CVerificateurFondDePlan checker(&host);
        checker.VerifierV2Plus(200);
        errors = checker.Erreurs().size();
        benchmark::DoNotOptimize(errors);
    }
    state.counters["errors"] = static_cast<double>(errors);
}

} // namespace

BENCHMARK(BM_LorvexCheckV2Plus)->Arg(100000)->Unit(benchmark::kMillisecond);
