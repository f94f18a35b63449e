// What the benchmarks of selection criteria share: a drawing of lines on the
// layer "Murs", with an arc every tenth entity, whose records the formulas
// read (the entity's own and its measures under "CRITERE").
#pragma once

#include "building/quantities/XCritereDocument.h"
#include "entities/XArc.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityMesures.h"
#include "entities/XLine.h"
#include "settings/XDico.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kst::bench {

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

} // namespace kst::bench
