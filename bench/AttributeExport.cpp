// The block attribute export over 100,000 block references of coded symbols:
// two attribute texts, the observation's point name and a formula over the
// node's parameter, one line per reference.
#include "gis/attribexport/AttributeExport.h"
#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XSymbole.h"
#include "document/CKestDoc.h"
#include "entities/XAttDef.h"
#include "entities/XInsert.h"
#include "fieldbook/CVisee.h"
#include "gis/attribexport/CExportAttributsFormat.h"
#include "settings/XDico.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kReferences = 100000;

// All the test data is built in the constructor, so the benchmark loop times the export alone.
// Each reference is a chain: a symbol holds a vertex, which points to its observation and to the
// insert carrying the attributes.
struct Site {
    Site() {
        const auto dir = std::filesystem::temp_directory_path() / "kst-bench-attribexport";
        std::filesystem::create_directories(dir);
        // Keeps what follows XDG_CONFIG_HOME from here on out of the user's own configuration.
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        // The records the formulas read (the program's dictionary holds more).
        static CVisee sample;
        XDico dico;
        dico.AddCategory("VISEE", &sample);
        dico.AddString("POINT", &CVisee::m_strPoint, 256);
        doc.OnNewDocument();
        doc.m_arrCodes.Add(std::make_unique<CCode>("ARB", CCode::kSymbol, &doc));
        for (int i = 0; i < kReferences; ++i) {
            auto visee = std::make_unique<CVisee>();
            visee->m_strStation = "S1";
            visee->m_strPoint = "P" + std::to_string(i);
            // Taken before the observation is handed to the document, since visee can no longer be
            // counted on afterwards; vertex is taken before AddVertex likewise.
            CVisee* raw = visee.get();
            doc.AddVisee(visee, -1);
            auto symbol = std::make_unique<XSymbole>();
            symbol->m_pDoc = &doc;
            symbol->m_strCodeName = "ARB";
            auto node = std::make_unique<CCodeVertex>();
            node->SetVisee(raw);
            node->m_nNbParam = 1;
            // The parameter cycles from 0 to 49: reference 123 has point "P123", attribute texts
            // "123" and parameter 23.
            node->m_nParam[0] = i % 50;
            CCodeVertex* vertex = node.get();
            symbol->AddVertex(node, 1);
            auto* insert = new XInsert;
            insert->m_pDoc = &doc;
            insert->m_blockName = "PT";
            for (const char* tag : {"NUM", "ALT"}) {
                auto attribute = std::make_unique<XAttrib>();
                attribute->m_tag = tag;
                attribute->m_text = std::to_string(i);
                insert->AddAttribute(std::move(attribute));
            }
            vertex->SetSymbolInsert(insert);
            // entities only borrows the symbol, and must do so before the move below empties the
            // pointer; objects owns it.
            entities.push_back(symbol.get());
            objects.push_back(std::move(symbol));
        }
        format.m_nSeparators = CExportAttributsFormat::kSeparatorSemicolon;
        auto line = std::make_unique<CLigneDef>();
        // These texts use the block name, tags and dictionary names set above, so a change on one
        // side needs the same change on the other.
        line->m_arrTexts = {"PT", "PT.NUM", "PT.ALT", "=VISEE.POINT", "?$1*2"};
        format.m_arrLignes.push_back(std::move(line));
    }
    // The symbols point to doc, so they go while it still exists.
    ~Site() { objects.clear(); }

    CKestDoc doc;
    std::vector<std::unique_ptr<XEntity>> objects;
    std::vector<XEntity*> entities;
    CExportAttributsFormat format{".atb"};
};

void BM_BlockAttributeExport(benchmark::State& state) {
    // Built at the first call and kept, as the library may call this function several times to
    // settle the iteration count.
    static Site* const site = new Site;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new string each time, so its growth is part of what is timed.
        std::string text;
        BuildBlockAttributesText(site->format, site->entities, &site->doc, text);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BlockAttributeExport)->Unit(benchmark::kMillisecond);

} // namespace
