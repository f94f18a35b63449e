// A rule book of 20 one-line rules run over a drawing of 100,000 lines and
// 10,000 arcs: half the rules take the layer "Murs", half select by formula,
// each checks every entity it picked with a formula parsed once per rule.
// Target: under 2 s.
#include "building/quantities/XCritereDocument.h"
#include "checker/rulebook/CCahierDesCharges.h"
#include "entities/XArc.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityMesures.h"
#include "entities/XLine.h"
#include "settings/XDico.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct BenchLayer : XEntityLayer {
    explicit BenchLayer(std::string n) : name(std::move(n)) {}
    const std::string& GetLayerName() const override { return name; }
    int GetLayerIndex() const override { return 0; }
    bool IsLayerFrozen() const override { return false; }
    bool IsLayerOn() const override { return true; }
    int GetLayerColor() const override { return 7; }
    std::string name;
};

class BenchDrawing : public XCritereDocument {
public:
    explicit BenchDrawing(int lines) {
        XDico dico;
        XEntityRecord record;
        record.Register(dico);
        XLine line;
        XLine::RegisterRecord(dico, &line);
        XArc arc;
        XArc::RegisterRecord(dico, &arc);
        XEntityMesures measures;
        dico.AddCategory("CRITERE", &measures);
        dico.AddDouble("LONGUEUR", XDicoRef<double>::Of<XEntityMesures>([](XEntityMesures& m) {
                           return &m.m_sums[XEntityMesures::kLongueur];
                       }));
        for (int i = 0; i < lines; ++i) {
            XEntityExtents e;
            e.xmin = i, e.xmax = i + 1.5, e.ymax = 2;
            auto l = std::make_unique<XLine>(e, 0);
            l->m_pLayer = &m_layer;
            m_entities.push_back(std::move(l));
            // An arc every tenth entity, for the formula to leave out.
            if (i % 10 == 0) {
                auto a = std::make_unique<XArc>();
                a->m_pLayer = &m_layer;
                m_entities.push_back(std::move(a));
            }
        }
    }
    void GetEntities(std::vector<XEntity*>& out) const override {
        out.clear();
        out.reserve(m_entities.size());
        for (const auto& e : m_entities)
            out.push_back(e.get());
    }
    XEntityLayer* FindLayer(std::string_view name) const override {
        return name == m_layer.name ? const_cast<BenchLayer*>(&m_layer) : nullptr;
    }

private:
    BenchLayer m_layer{"Murs"};
    std::vector<std::unique_ptr<XEntity>> m_entities;
};

void BM_RunTwentyRules(benchmark::State& state) {
    static const BenchDrawing drawing(100000);
    CCahierDesCharges::RunObserver quiet;
    quiet.abort = [] { return false; };
    CCahierDesCharges::SetRunObserver(quiet);
    CCahierDesCharges book;
    for (int i = 0; i < 20; ++i) {
        auto rule = std::make_unique<CRegle>();
        rule->m_strCode = "R" + std::to_string(i);
        rule->m_critere.m_strSelection = i % 2 ? "CALQUE=Murs" : "(TYPE = LIGNE)";
        rule->m_critere.m_strFormule = "CRITERE.LONGUEUR>" + std::to_string(i % 3);
        book.m_regles.push_back(std::move(rule));
    }
    for (auto _ : state) {
        book.DeleteResults();
        book.Run(drawing);
        benchmark::DoNotOptimize(book.m_results.size());
    }
    state.counters["results"] = static_cast<double>(book.m_results.size());
}
BENCHMARK(BM_RunTwentyRules)->Unit(benchmark::kMillisecond);

} // namespace
