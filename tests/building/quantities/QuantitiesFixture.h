// A drawing for the quantities tests: the entity test document with the
// answers a selection criterion asks of it, and the records the formulas of
// criteria and quote lines read.
#pragma once

#include "building/quantities/CArticle.h"
#include "building/quantities/CCritere.h"
#include "building/quantities/CPiece.h"
#include "building/quantities/XCritereDocument.h"
#include "entities/XArc.h"
#include "entities/XAttDef.h"
#include "entities/XCircle.h"
#include "entities/XEntityMesures.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "entities/XSolid.h"
#include "entities/XText.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/entities/EntityFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kst::test {

// The records of the data dictionary that criteria bind, declared once per
// program as the application declares them.
inline void RegisterQuantityRecords() {
    static bool done = false;
    if (done) return;
    done = true;
    XDico dico;
    if (!XDico::FindCategory("ENTITE")) {
        XEntityRecord record;
        record.Register(dico);
    }
    if (!XDico::FindCategory("LINE")) {
        XLine line;
        XLine::RegisterRecord(dico, &line);
    }
    if (!XDico::FindCategory("ARC")) {
        XArc arc;
        XArc::RegisterRecord(dico, &arc);
    }
    if (!XDico::FindCategory("CERCLE")) {
        XCircle circle;
        XCircle::RegisterRecord(dico, &circle);
    }
    if (!XDico::FindCategory("CRITERE")) {
        using M = XEntityMesures;
        XEntityMesures m;
        dico.AddCategory("CRITERE", &m);
        auto sum = [](M::Sum which) {
            return XDicoRef<double>::Of<M>([which](M& o) { return &o.m_sums[which]; });
        };
        dico.AddDouble("LONGUEUR", sum(M::kLongueur));
        dico.AddDouble("LONGCOURBE", sum(M::kLongCourbe));
        dico.AddDouble("SURFACE", sum(M::kSurface));
        dico.AddDouble("NOMBRE", sum(M::kNombre));
    }
    if (!XDico::FindCategory("LIGNE")) {
        CArticle line;
        CArticle::RegisterRecord(dico, &line);
    }
    if (!XDico::FindCategory("PIECE")) {
        CPiece quote;
        CPiece::RegisterRecord(dico, &quote);
    }
}

// A coded object: its members stand for it in selections.
class TestCodedObject : public XEntity {
public:
    TestCodedObject() { m_nKind = 15; }
    std::vector<XEntity*>* GetChildList() override { return &members; }
    void AccumulateMeasures(XEntityMesures& m) const override {
        for (const XEntity* e : members)
            e->AccumulateMeasures(m);
    }
    std::vector<XEntity*> members;
};

class QuantitiesDrawing : public FakeDocument, public XCritereDocument {
public:
    QuantitiesDrawing() { RegisterQuantityRecords(); }

    void GetEntities(std::vector<XEntity*>& out) const override {
        out.clear();
        for (const auto& e : entities)
            out.push_back(e.get());
    }
    XEntityLayer* FindLayer(std::string_view name) const override {
        const std::size_t end = name.find_last_not_of(' ');
        name = end == name.npos ? std::string_view() : name.substr(0, end + 1);
        for (const auto& l : layers)
            if (l->name == name) return l.get();
        return nullptr;
    }

    int LayerIndex(const std::string& name, bool on = true) {
        for (std::size_t i = 0; i < layers.size(); ++i)
            if (layers[i]->name == name) return static_cast<int>(i);
        AddLayer(name, 3)->on = on;
        return static_cast<int>(layers.size() - 1);
    }
    // A horizontal line of a length from (x, y), on a layer by name.
    XLine* Line(double length, const std::string& layer = "BATI", double x = 0, double y = 0) {
        XEntityExtents e;
        e.xmin = x, e.ymin = y, e.xmax = x + length, e.ymax = y;
        return Add(new XLine(e, 0), LayerIndex(layer));
    }
    XCircle* Circle(double radius, const std::string& layer = "BATI") {
        XEntityExtents e;
        e.xmin = -radius, e.ymin = -radius, e.xmax = radius, e.ymax = radius;
        return Add(new XCircle(e), LayerIndex(layer));
    }
    XArc* Arc(const std::string& layer = "BATI") {
        const double p1[2] = {1, 0}, p2[2] = {0, 1}, p3[2] = {-1, 0};
        return Add(new XArc(p1, p2, p3), LayerIndex(layer));
    }
    // A coded object on layer "0" with members of these lengths on these layers.
    TestCodedObject* Coded(const std::vector<std::pair<double, std::string>>& members) {
        auto* code = Add(new TestCodedObject(), 0);
        for (const auto& [length, layer] : members) {
            XEntityExtents e;
            e.xmax = length;
            auto member = std::make_unique<XLine>(e, 0);
            member->m_pDoc = this;
            member->m_pLayer = layers.at(LayerIndex(layer)).get();
            code->members.push_back(member.get());
            owned.push_back(std::move(member));
        }
        return code;
    }

    std::vector<XEntity*> Select(const std::string& selection, bool includeHidden) {
        CCritere c(selection);
        std::vector<XEntity*> list;
        const int n = c.SelectEntities(*this, list, includeHidden);
        EXPECT_EQ(n, static_cast<int>(list.size()));
        return list;
    }

    std::vector<std::unique_ptr<XEntity>> owned;
};

// The message boxes of a test, answered with a fixed button (the first
// answers in order, then the last one).
class Messages {
public:
    explicit Messages(std::vector<int> answers = {kIdOk}) : m_answers(std::move(answers)) {
        m_previous = SetXMessageHandler([this](unsigned int, const std::string& text) {
            texts.push_back(text);
            const std::size_t i = std::min(texts.size() - 1, m_answers.size() - 1);
            return m_answers[i];
        });
    }
    ~Messages() { SetXMessageHandler(m_previous); }
    std::vector<std::string> texts;

private:
    std::vector<int> m_answers;
    XMessageHandler m_previous;
};

} // namespace kst::test
