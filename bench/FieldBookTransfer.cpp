// A field book going out: the KESTFIELD export of 100,000 coded sights (one
// line of a hundred nodes for every hundred sights, every tenth node also
// carrying a symbol) written to a file, and the TOPCON transfer blocks of
// 100,000 points. Both should stay far under a second.
#include "document/CKestDoc.h"
#include "fieldbook/XViseeCodeNode.h"
#include "fielddata/FieldBookExchange.h"
#include "fielddata/TransferLines.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSights = 100000;

class Object : public XViseeCodedObject {
public:
    Object(Kind kind, std::string name) : m_kind(kind), m_name(std::move(name)) {}
    Kind GetCodedKind() const override { return m_kind; }
    std::string GetCodedName() const override { return m_name; }
    CodeInfo GetCodeInfo() const override { return {}; }
    std::vector<const XViseeCodeNode*> GetCodeNodes() const override { return m_nodes; }
    bool DeleteVertexNode(XViseeCodeNode*) override { return false; }
    void RegenerateFromLibrary(int) override {}
    void DeleteObject() override {}
    Kind m_kind;
    std::string m_name;
    std::vector<const XViseeCodeNode*> m_nodes;
};

class Node : public XViseeCodeNode {
public:
    Node(Object& owner, CVisee& visee, int liaison) : m_owner(owner), m_visee(visee) {
        m_values.liaison = liaison;
        m_values.nbParam = 1;
        m_values.params[0] = 3;
        owner.m_nodes.push_back(this);
        visee.AddCodeVertex(this);
    }
    XViseeCodedObject* GetOwnerObject() const override { return &m_owner; }
    const XViseeCodeNode* GetPivotNode() const override { return nullptr; }
    CVisee* GetNodeVisee() const override { return &m_visee; }
    XViseeCodeValues GetCodeValues() const override { return m_values; }
    Object& m_owner;
    CVisee& m_visee;
    XViseeCodeValues m_values;
};

struct Site {
    CKestDoc doc;
    std::vector<std::unique_ptr<Object>> objects;
    std::vector<std::unique_ptr<Node>> nodes;
    std::string path;
    Site() {
        const auto dir = std::filesystem::temp_directory_path() / "kst-bench-fieldbook-transfer";
        std::filesystem::create_directories(dir);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        path = (dir / "kestfield.aga").string();
        doc.m_appendToPad = [](const std::string&) { return true; };
        auto station = std::make_unique<CStationVavo>(&doc);
        station->m_strNumSt = "S1";
        doc.AddStation(station, -1, false);
        doc.BeginFieldBookImport();
        for (int i = 0; i < kSights; ++i) {
            auto v = std::make_unique<CVisee>();
            v->m_strStation = "S1";
            v->m_strPoint = std::to_string(i + 1);
            v->m_dAz = i % 400;
            v->m_dDz = 100;
            v->m_dDsp = 10 + i % 50;
            v->m_dXpt = i;
            v->m_dYpt = 2 * i;
            CVisee* raw = v.get();
            doc.AddVisee(v, -1);
            if (i % 100 == 0)
                objects.push_back(std::make_unique<Object>(XViseeCodedObject::Kind::Alignement, "MUR"));
            nodes.push_back(std::make_unique<Node>(*objects.back(), *raw,
                                                   i % 100 == 99 ? 3
                                                   : i % 100     ? 1
                                                                 : 0));
            if (i % 10 == 0) {
                objects.push_back(std::make_unique<Object>(XViseeCodedObject::Kind::Symbole, "ARB"));
                nodes.push_back(std::make_unique<Node>(*objects.back(), *raw, 6));
                std::swap(objects[objects.size() - 1], objects[objects.size() - 2]);
            }
        }
        doc.EndFieldBookImport();
    }
};

void BM_KestfieldExport(benchmark::State& state) {
    static Site site;
    for (auto _ : state) {
        if (ExportCarnetKestfield(site.doc, site.path) != 1) state.SkipWithError("not written");
        std::filesystem::remove(site.path);
    }
    state.SetItemsProcessed(state.iterations() * kSights);
}

void BM_TopconBlocks(benchmark::State& state) {
    std::vector<XTransferPoint> points(kSights);
    for (int i = 0; i < kSights; ++i)
        points[static_cast<std::size_t>(i)] = {std::to_string(i), 1000.5 + i, 2000.25, -3.1};
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildTopconBlocks(points));
    state.SetItemsProcessed(state.iterations() * kSights);
}

} // namespace

BENCHMARK(BM_KestfieldExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopconBlocks)->Unit(benchmark::kMillisecond);
