// A survey document for the sketch tests: the entity test document with an
// observation list and the sketch's own answers, which it records.
#pragma once

#include "building/CReseau.h"
#include "building/sketch/CReseauDocument.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "settings/XMessageHook.h"
#include "tests/entities/EntityFixture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kst::test {

class SketchDocument : public FakeDocument, public CViseeDocument, public CReseauDocument {
public:
    std::size_t GetViseeCount() const override { return visees.size(); }
    CVisee* GetViseeAt(std::size_t i) const override { return i < visees.size() ? visees[i].get() : nullptr; }
    CReseau* GetCurReseau() const override { return current; }
    void SetCurReseau(CReseau* network) override { current = network; }
    double GetSeuilCalcul() const override { return threshold; }
    void MarkSketchModified() override { ++modified; }
    void UpdateSketchViews(int hint) override { hints.push_back(hint); }
    void StepSketchProgress(int percent, const std::string& text) override {
        steps.emplace_back(percent, text);
    }
    bool AskStopSketch() override { return stop; }

    // An observation at a plane position: a free point unless a station is given.
    CVisee* AddVisee(double x, double y, std::string station = {}, std::uint32_t flags = 0) {
        auto v = std::make_unique<CVisee>();
        v->m_dXpt = x, v->m_dYpt = y;
        v->m_strStation = std::move(station);
        v->m_nFlags = flags;
        visees.push_back(std::move(v));
        return visees.back().get();
    }
    platform::ArchiveDocument* ForArchive() { return static_cast<CViseeDocument*>(this); }

    std::vector<std::unique_ptr<CVisee>> visees;
    CReseau* current = nullptr;
    double threshold = 0.0025;
    int modified = 0;
    std::vector<int> hints;
    std::vector<std::pair<int, std::string>> steps;
    bool stop = false;
};

// The message boxes of a test, answered with a fixed button.
class MessageLog {
public:
    explicit MessageLog(int answer = kIdOk) {
        m_previous = SetXMessageHandler([this, answer](unsigned int, const std::string& text) {
            texts.push_back(text);
            return answer;
        });
    }
    ~MessageLog() { SetXMessageHandler(m_previous); }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;
    std::vector<std::string> texts;

private:
    XMessageHandler m_previous;
};

// A network of the document, current, with helpers that build it as the tools do.
struct Sketch {
    explicit Sketch(SketchDocument& d) : doc(d) {
        network.m_pDoc = &doc;
        doc.current = &network;
    }
    XSommetReseau* Vertex(double x, double y, bool fixed = false, bool intermediate = false) {
        double p[2] = {x, y};
        XSommetReseau* v = network.GetOrCreateSommet(p, intermediate, true);
        v->m_bFixed = fixed ? 1 : 0;
        return v;
    }
    XContrainte* Add(std::uint32_t kind, std::vector<XSommetReseau*> vertices, double value,
                     double weight = 1.0) {
        auto* c = new XContrainte(kind, &vertices, &network);
        c->m_dValeur = value;
        c->m_dPoids = weight;
        network.AddContrainte(c);
        return c;
    }
    // An intermediate point at a distance along a wall, as the tool places it.
    XSommetReseau* Intermediate(XContrainte* wall, double along) {
        XSommetReseau *a = wall->m_lstSommets[0], *b = wall->m_lstSommets[1];
        const double r = along / wall->m_dValeur;
        XSommetReseau* p =
            Vertex(a->m_x + r * (b->m_x - a->m_x), a->m_y + r * (b->m_y - a->m_y), false, true);
        XContrainte* c = Add(XContrainte::kPointIntermediaire, {a, b, p}, along);
        c->m_pParent = wall;
        p->m_pParent = c;
        return p;
    }
    SketchDocument& doc;
    CReseau network{"Plan"};
};

} // namespace kst::test
