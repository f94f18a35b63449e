// The address service's answer read into a tree: a reply of about 10 MB
// (results with attributes, address parts and indentation), parsed and
// freed. Qt's stream reader walks the same bytes beside it for scale.
#include "settings/XmlDocument.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Builds the reply once, at the first call, and lends the same text to the three benchmarks:
// parsing into a tree, searching a tree already parsed, and Qt's reader.
const std::string& Answer() {
    static const std::string text = [] {
        std::string t =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<searchresults timestamp=\"Sat, 19 Dec 26\" "
            "querystring=\"rue de la republique\">\n  <status>OK</status>\n";
        // The size is tested before each place is added, so the text ends a little past 10,000,000
        // bytes and always on a whole place.
        for (int i = 0; t.size() < 10'000'000; ++i) {
            const std::string n = std::to_string(i);
            t += "  <place place_id=\"" + n + "\" osm_type=\"way\" lat=\"45.7" + n + "\" lon=\"4.83" + n +
                 "\" display_name=\"" + n +
                 " Rue de la République, Lyon, France\" class=\"highway\">\n"
                 "    <house_number>" +
                 n +
                 "</house_number>\n"
                 "    <road>Rue de la République</road>\n"
                 "    <city>Lyon</city>\n"
                 "    <postcode>69002</postcode>\n"
                 "    <country_code>fr</country_code>\n"
                 "  </place>\n";
        }
        return t + "</searchresults>\n";
    }();
    return text;
}

void BM_XmlDocumentParse10MB(benchmark::State& state) {
    const std::string& text = Answer();
    for (auto _ : state) {
        // Declared inside the loop so that freeing the tree is timed too.
        XmlDocument doc;
        doc.Parse(text.c_str());
        benchmark::DoNotOptimize(doc.GetRoot());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_XmlDocumentParse10MB)->Unit(benchmark::kMillisecond);

void BM_XmlDocumentFindValue(benchmark::State& state) {
    XmlDocument doc;
    // Parsed before the loop: only the search is timed. No element or attribute of the reply is
    // called "absent", so no early match cuts it short.
    doc.Parse(Answer().c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.FindValue("absent"));
}
BENCHMARK(BM_XmlDocumentFindValue)->Unit(benchmark::kMillisecond);

void BM_QXmlStreamReader10MB(benchmark::State& state) {
    const QByteArray bytes = QByteArray::fromStdString(Answer());
    for (auto _ : state) {
        // A reader that has reached the end gives no more tokens, hence a new one each time.
        QXmlStreamReader reader(bytes);
        std::size_t tokens = 0;
        // atEnd also turns true on a parse error, so the whole reply is walked only while Answer
        // stays well formed.
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_QXmlStreamReader10MB)->Unit(benchmark::kMillisecond);

} // namespace
