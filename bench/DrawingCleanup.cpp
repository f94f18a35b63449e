// A drawing readied for other programs at survey sizes: 100,000 polylines
// with arcs through the three clean-up passes, and 100,000 texts through a
// conversion format.
// A drawing cleaned of what it repeats: 100,000 topographic objects, half
// of them generated twice; coordinate tables of 10,000 rows against 10,000
// vertex labels, 20,000 texts and the field book. Each at a quarter of its
// size too, so that the two times show the growth.
#include "bench/BenchAppServices.h"
#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCodePoint.h"
#include "document/CKestDoc.h"
#include "document/CodedObjectDuplicates.h"
#include "document/CoordinateTableCheck.h"
#include "document/XLayer.h"
#include "entities/XAttDef.h"
#include "entities/XInsert.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "surfaces/editing/XConversionFormat.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "surfaces/ui/DrawingCleanupCommands.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace {

constexpr int kCount = 100000;

struct BenchApp : BenchAppServices {
    BenchApp() { confirmTexts = true; }
};

// Polylines of 6 vertices, the second edge a quarter circle of 5 m.
std::unique_ptr<CKestDoc> Polylines() {
    auto doc = std::make_unique<CKestDoc>();
    doc->OnNewDocument();
    XLayer* layer = doc->AddLayer("LIGNES");
    for (int i = 0; i < kCount; ++i) {
        auto* p = new XPolyline();
        p->m_pDoc = doc.get();
        const double y = i * 20.0;
        for (int k = 0; k < 6; ++k) {
            auto v = std::make_unique<XVertex>(650000.0 + k * 5, 6860000.0 + y, 0);
            if (k == 1) v->m_bulge = 0.41421356;
            p->AddVertex(std::move(v));
        }
        p->UpdateExtents();
        layer->AddEntity(p, false, true);
    }
    return doc;
}

void BM_ModifyPolylines(benchmark::State& state) {
    BenchApp app;
    SetAppServices(&app);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CKestDoc> doc = Polylines();
        state.ResumeTiming();
        XModifyPolylinesOptions options;
        options.maxVertices = 8;
        ModifyPolylines(*doc, options);
        state.PauseTiming();
        if (doc->GetEntityList().GetCount() < kCount) state.SkipWithError("polylines missing");
        doc.reset();
        state.ResumeTiming();
    }
    SetAppServices(nullptr);
}
BENCHMARK(BM_ModifyPolylines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ConvertTexts(benchmark::State& state) {
    BenchApp app;
    SetAppServices(&app);
    auto doc = std::make_unique<CKestDoc>();
    doc->OnNewDocument();
    XLayer* layer = doc->AddLayer("TEXTES");
    for (int i = 0; i < kCount; ++i) {
        auto* t = new XText();
        t->m_text = "Borne n°" + std::to_string(i) + " élevée";
        layer->AddEntity(t, false, true);
    }
    CConversionFormat format;
    format.MakeNew();
    format.table[0xE9] = 'e';
    format.table['e'] = 0xE9;
    for (auto _ : state) {
        const int changed = ConvertTexts(doc->GetEntityList().Items(), format);
        if (changed != kCount) state.SkipWithError("texts unchanged");
    }
    doc.reset();
    SetAppServices(nullptr);
}
BENCHMARK(BM_ConvertTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

// Objects of three nodes; every second one the copy of the one before it.
std::unique_ptr<CKestDoc> CodedObjects(int count) {
    auto doc = std::make_unique<CKestDoc>();
    doc->OnNewDocument();
    for (const char* name : {"BORD", "MUR", "ARBRE"})
        doc->m_arrCodes.Add(std::make_unique<CCode>(name, CCode::kPoint, doc.get()));
    const char* codes[] = {"BORD", "MUR", "ARBRE"};
    for (int i = 0; i < count; ++i) {
        const int original = i / 2;
        auto object = std::make_unique<XCodePoint>(codes[original % 3]);
        object->m_pDoc = doc.get();
        for (int k = 0; k < 3; ++k) {
            auto node = std::make_unique<CCodeVertex>();
            node->m_dX = 650000.0 + original * 0.5 + k;
            node->m_dY = 6860000.0 + (original % 1000) * 2.0;
            node->m_dZ = 100.0 + k;
            object->AddVertex(node, 1);
        }
        doc->AddEntity(std::move(object));
    }
    return doc;
}

void BM_RemoveDuplicateObjects(benchmark::State& state) {
    BenchApp app;
    SetAppServices(&app);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CKestDoc> doc = CodedObjects(count);
        doc->m_appendToPad = [](const std::string&) { return true; };
        state.ResumeTiming();
        const int removed = RemoveDuplicateCodedObjects(*doc);
        state.PauseTiming();
        if (removed != count / 2) state.SkipWithError("copies left");
        doc.reset();
        state.ResumeTiming();
    }
    SetAppServices(nullptr);
}
BENCHMARK(BM_RemoveDuplicateObjects)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

XAttrib* Attribute(XInsert& insert, const char* tag, const std::string& value) {
    auto attribute = std::make_unique<XAttrib>();
    attribute->m_tag = tag;
    attribute->m_text = value;
    XAttrib* raw = attribute.get();
    insert.AddAttribute(std::move(attribute));
    return raw;
}

// Points on a 10 m grid, each with its table row, its label and its
// observation; quadrilaterals through them with a dimension text per side,
// one side in ten drawn too long, and one label in ten away from its row.
std::unique_ptr<CKestDoc> Tables(int points) {
    auto doc = std::make_unique<CKestDoc>();
    doc->OnNewDocument();
    auto x = [](int i) { return 650000.0 + (i % 100) * 10.0; };
    auto y = [](int i) { return 6860000.0 + (i / 100) * 10.0; };
    for (int i = 0; i < points; ++i) {
        const std::string name = "P" + std::to_string(i);
        auto row = std::make_unique<XInsert>();
        row->m_blockName = "COORDONNEES";
        Attribute(*row, "NUMERO", name);
        Attribute(*row, "X", platform::text::Format("%.2lf", x(i)));
        Attribute(*row, "Y", platform::text::Format("%.2lf", y(i)));
        Attribute(*row, "Z", "100.00");
        doc->AddEntity(std::move(row));
        auto label = std::make_unique<XInsert>();
        label->m_blockName = "SOMMET";
        label->m_insertion[0] = x(i) + (i % 10 == 0 ? 0.02 : 0);
        label->m_insertion[1] = y(i);
        Attribute(*label, "NUMERO", name);
        Attribute(*label, "ALTITUDE", "100.00");
        doc->AddEntity(std::move(label));
        doc->AddViseeFromCoord(x(i), y(i), 100, "", name, "", false, true);
    }
    int texts = 0;
    for (int i = 0; i + 101 < points && texts < 2 * points; i += 2) {
        if (i % 100 == 99) continue;
        auto polyline = std::make_unique<XPolyline>();
        for (int k : {i, i + 1, i + 101, i + 100})
            polyline->AddVertex(std::make_unique<XVertex>(x(k), y(k), 0));
        polyline->SetClosed(true);
        doc->AddEntity(std::move(polyline));
        for (int k = 0; k < 4 && texts < 2 * points; ++k, ++texts) {
            auto text = std::make_unique<XText>();
            text->m_text = texts % 10 == 0 ? "10.20" : "10.00";
            text->m_rotation = k % 2 ? std::numbers::pi / 2 : 0;
            doc->AddEntity(std::move(text));
        }
    }
    for (; texts < 2 * points; ++texts) {
        auto text = std::make_unique<XText>();
        text->m_text = "P" + std::to_string(texts);
        doc->AddEntity(std::move(text));
    }
    return doc;
}

void BM_VerifyCoordinateTables(benchmark::State& state) {
    BenchApp app;
    SetAppServices(&app);
    const int points = static_cast<int>(state.range(0));
    std::unique_ptr<CKestDoc> doc = Tables(points);
    std::size_t reported = 0;
    doc->m_appendToPad = [&reported](const std::string& text) {
        reported += text.size();
        return true;
    };
    int asked = 0;
    const DrawingQuestion cancel = [&asked](unsigned int, const std::string&) {
        ++asked;
        return kIdCancel;
    };
    for (auto _ : state) {
        asked = 0;
        VerifyCoordinateTables(*doc, cancel);
        if (asked == 0) state.SkipWithError("no disagreement found");
    }
    state.counters["questions"] = asked;
    doc.reset();
    SetAppServices(nullptr);
}
BENCHMARK(BM_VerifyCoordinateTables)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
