// Drawings written by other programs: the files Debian's CAD package ships,
// and what the DXF peers write on purpose, read against what ezdxf reads.
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/SymbolTable.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace platform::drawing;
using kst::test::TempDir;

namespace {

using KindCounts = std::map<std::string, long>;

// Entities of every block, model and paper space included, by kind.
KindCounts CountKinds(Database& db) {
    KindCounts counts;
    auto table = db.Open<SymbolTable>(db.BlockTableId());
    // The walk goes over the block records and not over the inserts, so an entity in a block
    // definition is counted once however many times the block is placed.
    for (ObjectId block : table->Records())
        for (ObjectId id : db.Open<BlockTableRecord>(block)->Entities())
            ++counts[id.Open<DbEntity>()->DxfName()];
    return counts;
}

// What ezdxf counts, less what our reading names as left out.
KindCounts Expected(KindCounts ezdxf, const DxfReadReport& report) {
    // The map is the function's own copy. With 26 circles counted by ezdxf and 1 dropped, 25
    // remain. A dropped kind that ezdxf never counted goes below zero, stays in the result and
    // shows up as a difference.
    for (const auto& [kind, n] : report.dropped)
        ezdxf[kind] -= n;
    KindCounts out;
    // Kinds that came down to zero are taken out, because the counts of our reading have no zero
    // entries and two maps are equal only if they have the same keys.
    for (const auto& [kind, n] : ezdxf)
        if (n) out[kind] = n;
    return out;
}

// For failure messages only: gives a text such as "CIRCLE=2 LINE=5 ", with the kinds in
// alphabetical order.
std::string Show(const KindCounts& c) {
    std::string s;
    for (const auto& [kind, n] : c)
        s += kind + "=" + std::to_string(n) + " ";
    return s;
}

// Per file of the list: "ok" or "recover" (ezdxf needs its recover mode),
// then KIND=count pairs, one file a line in the order of the list.
const char* kCountScript = R"(
import sys, collections, ezdxf
from ezdxf import recover
for path in open(sys.argv[1], encoding="utf-8").read().splitlines():
    try:
        doc = ezdxf.readfile(path)
        mode = "ok"
    except Exception:
        mode = "recover"
        try:
            doc, auditor = recover.readfile(path)
        except Exception:
            print("fail")
            continue
    c = collections.Counter(e.dxftype() for b in doc.blocks for e in b)
    print(mode, " ".join("%s=%d" % kv for kv in sorted(c.items())))
)";

// The paths go through a file, one a line, so the command stays short even for more than a
// thousand drawings. The result has one entry per output line, in the order of the files, which
// lets the caller pair them by index.
std::vector<std::pair<std::string, KindCounts>> EzdxfCounts(const std::filesystem::path& folder,
                                                            const std::vector<std::filesystem::path>& files) {
    std::ofstream list(folder / "files.txt");
    for (const auto& f : files)
        list << f.string() << "\n";
    // Flushes the list to disk before Python opens it; the destructor would run only when the
    // function returns.
    list.close();
    auto r = kst::test::RunPython(folder, kCountScript, "'" + (folder / "files.txt").string() + "'");
    std::vector<std::pair<std::string, KindCounts>> out;
    // An empty result stands for a script that failed, and the caller sees it as a number of
    // entries that does not match the files.
    if (r.status != 0) return out;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string mode, pair;
        words >> mode;
        KindCounts c;
        // After "ok" in "ok CIRCLE=2 LINE=5" each word is split at its equals sign. A drawing with
        // no entities, or the single word "fail", still gives an entry with an empty map, so the
        // indices stay in step.
        while (words >> pair) {
            size_t eq = pair.rfind('=');
            c[pair.substr(0, eq)] = std::stol(pair.substr(eq + 1));
        }
        out.emplace_back(mode, std::move(c));
    }
    return out;
}

} // namespace

TEST(DrawingDxfPeerFilesTest, ReadsEveryDrawingOfTheCadPackage) {
    const std::filesystem::path share = "/usr/share/librecad";
    if (!kst::test::HasEzdxf() || !std::filesystem::exists(share))
        GTEST_SKIP() << "librecad or python3-ezdxf is not installed";
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(share)) {
        std::string ext = e.path().extension().string();
        // Takes in files named .DXF as well. The cast is needed because tolower is undefined for
        // negative values, which a plain char may hold.
        for (char& c : ext)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (e.is_regular_file() && ext == ".dxf") files.push_back(e.path());
    }
    // Directory iteration has no set order, so sorting makes each run go through the files in the
    // same sequence.
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 1000u);
    TempDir dir;
    auto ezdxf = EzdxfCounts(dir.Path(), files);
    ASSERT_EQ(ezdxf.size(), files.size());
    size_t read = 0, recover = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].string());
        // Also passes over the files marked "fail", which have no counts to compare with.
        if (ezdxf[i].first != "ok") {
            ++recover; // damaged beyond what ezdxf reads without repair
            continue;
        }
        DxfReadReport report;
        std::unique_ptr<Database> db;
        try {
            db = DxfReader::Read(files[i], &report);
        } catch (const DrawingError& e) {
            ADD_FAILURE() << e.what();
            // There is no drawing to compare after a refusal, so the failure is recorded and the
            // next file is tried.
            continue;
        }
        ++read;
        const KindCounts expected = Expected(ezdxf[i].second, report);
        const KindCounts got = CountKinds(*db);
        EXPECT_EQ(got, expected) << "lu : " << Show(got) << "\nezdxf : " << Show(expected);
        // Saved and opened again, it holds the same entities.
        try {
            std::unique_ptr<Database> again = DxfReader::ReadFromString(DxfWriter::WriteToString(*db));
            // Compared with what the first reading held, not with ezdxf's counts, so a fault in
            // reading is not reported a second time as one in writing.
            EXPECT_EQ(CountKinds(*again), got);
        } catch (const DrawingError& e) {
            ADD_FAILURE() << "relu : " << e.what();
        }
    }
    // Keeps the test from passing on a handful of files: out of 1000, more than 900 must have been
    // compared.
    EXPECT_GT(read, files.size() * 9 / 10) << recover << " fichiers que ezdxf ne lit qu'en réparant";
}

namespace {

// Two readings of a drawing hold the same entities: kinds, layers and
// texts of every block.
std::string EntitySummary(Database& db) {
    // Blocks and entities are listed in the order they are stored, so a changed order counts as a
    // difference too. A block with one text reads like "[BORNE] TEXT@RUES:B12".
    std::string s;
    auto table = db.Open<SymbolTable>(db.BlockTableId());
    for (ObjectId block : table->Records()) {
        auto b = db.Open<BlockTableRecord>(block);
        s += "[" + b->Name() + "]";
        for (ObjectId id : b->Entities()) {
            auto e = id.Open<DbEntity>();
            s += std::string(" ") + e->DxfName() + "@" + e->Layer();
            if (auto* t = dynamic_cast<const DbText*>(e.get())) s += ":" + t->TextString();
            if (auto* t = dynamic_cast<const DbMText*>(e.get())) s += ":" + t->Contents();
        }
        s += "\n";
    }
    return s;
}

// Sees kinds, layers, texts, block names and their order. Geometry is not part of the summary, so
// a moved entity would not be noticed here.
void ExpectSameAfterRoundTrip(Database& db) {
    std::unique_ptr<Database> again = DxfReader::ReadFromString(DxfWriter::WriteToString(db));
    EXPECT_EQ(EntitySummary(*again), EntitySummary(db));
}

} // namespace

TEST(DrawingDxfPeerFilesTest, ReadsWhatEzdxfWritesOfForeignDrawings) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TempDir dir;
    // Layer transparency and TrueType font data are extension data of table
    // records; AutoCAD adds a preview section, which ezdxf does not write:
    // it is put in by hand.
    const char* script = R"(
import sys, ezdxf
doc = ezdxf.new("R2000")
doc.header["$DWGCODEPAGE"] = "ANSI_1251"
doc.appids.new("KESTRANE_TEST")
doc.layers.add("ВОДА", color=5)
layer = doc.layers.add("EAU", color=5)
layer.transparency = 0.5
style = doc.styles.add("ARIALTT", font="arial.ttf")
style.set_extended_font_data(family="Arial", italic=False, bold=True)
group = doc.groups.new("LOTS")
group.set_xdata("KESTRANE_TEST", [(1000, "lot"), (1070, 7)])
msp = doc.modelspace()
t = msp.add_text("Москва", dxfattribs={"layer": "ВОДА", "style": "ARIALTT", "height": 2})
group.extend([t])
msp.add_text("Sourire 😀 fin", dxfattribs={"insert": (0, 5)})
msp.add_mtext("Ω" * 300 + " Київ", dxfattribs={"insert": (0, 10)})
h = msp.add_hatch(color=3)
ep = h.paths.add_edge_path()
ep.add_arc((0, 0), 5, 0, 360)
h2 = msp.add_hatch(color=4)
ep = h2.paths.add_edge_path()
ep.add_spline(fit_points=[(0, 0), (4, 3), (8, 0), (4, -3)])
ep.add_line((4, -3), (0, 0))
msp.add_circle((1, 1), 0)  # nothing to draw: left out, named in the report
msp.add_spline([(0, 0), (1, 2), (3, 1)])
doc.layouts.new("Feuille 2").add_line((0, 0), (1, 1))
doc.saveas(sys.argv[1])
text = open(sys.argv[1], encoding="cp1251").read()
thumb = "  0\nSECTION\n  2\nTHUMBNAILIMAGE\n 90\n4\n310\n424D0000\n  0\nENDSEC\n"
at = text.rindex("  0\nEOF")
open(sys.argv[1], "w", encoding="cp1251").write(text[:at] + thumb + text[at:])
)";
    auto path = dir / "etranger.dxf";
    auto r = kst::test::RunPython(dir.Path(), script, "'" + path.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    DxfReadReport report;
    std::unique_ptr<Database> db = DxfReader::Read(path, &report);
    // The whole summary is compared, so the circle of radius zero must be the only thing reported,
    // with nothing said of the preview section added by hand.
    EXPECT_EQ(report.Summary(), "1 CIRCLE ignoré");
    auto ids = db->Open<BlockTableRecord>(db->ModelSpaceId())->Entities();
    // The script adds seven entities to model space and the circle is left out. The rest keep
    // their order: two texts, an mtext, two hatches and the spline, which the indices below rely
    // on. The line of the second sheet is in another block.
    ASSERT_EQ(ids.size(), 6u);
    EXPECT_STREQ(ids[5].Open<DbEntity>()->DxfName(), "SPLINE");
    EXPECT_EQ(ids[0].Open<DbText>()->TextString(), "Москва");
    EXPECT_EQ(ids[0].Open<DbText>()->Layer(), "ВОДА");
    EXPECT_EQ(ids[1].Open<DbText>()->TextString(), "Sourire 😀 fin");
    std::string omegas;
    // With its ending the text has 305 characters, more than the 250 one MTEXT group holds, so it
    // comes in several groups that the reader has to join without loss.
    for (int i = 0; i < 300; ++i)
        omegas += "Ω";
    EXPECT_EQ(ids[2].Open<DbMText>()->Contents(), omegas + " Київ");
    {
        auto layer = db->LayerId("EAU").Open<LayerTableRecord>();
        EXPECT_NE(layer->GetXData("AcCmTransparency"), nullptr);
        auto style = db->TextStyleId("ARIALTT").Open<TextStyleTableRecord>();
        const XDataChain* font = style->GetXData("ACAD");
        // Stops the test when the chain is absent, since the next line reads through the pointer.
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->items.at(0).text, "Arial");
    }
    {
        // The edge path is a full circle of radius 5 about the origin, so its extents must run
        // from -5 to 5 on both axes.
        auto full = ids[3].Open<DbHatch>();
        ASSERT_EQ(full->Loops().size(), 1u);
        Extents3d e;
        ASSERT_TRUE(full->GetGeomExtents(e));
        EXPECT_TRUE(e.MinPoint().head<2>().isApprox(Point2d(-5, -5), 1e-9));
        EXPECT_TRUE(e.MaxPoint().head<2>().isApprox(Point2d(5, 5), 1e-9));
        auto fit = ids[4].Open<DbHatch>();
        ASSERT_EQ(fit->Loops().size(), 1u);
        // The path has four fit points and a closing line. Five vertices or more show that the
        // curve was turned into points of its own.
        EXPECT_GE(fit->Loops()[0].vertices.size(), 5u);
    }
    // Imported into a site, whose drawing takes the model space only: the
    // second sheet's block keeps no link to a layout the site lacks.
    Database site;
    site.Insert(*db);
    EXPECT_EQ(site.Open<BlockTableRecord>(site.ModelSpaceId())->Entities().size(), 6u);
    // The extension data go out again, and ezdxf finds them.
    const std::string again = DxfWriter::WriteToString(*db);
    ExpectSameAfterRoundTrip(*db);
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // Python reads it.
    std::ofstream(dir / "again.dxf", std::ios::binary) << again;
    const char* check = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print(doc.layers.get("EAU").transparency)
print(doc.styles.get("ARIALTT").get_extended_font_data())
)";
    r = kst::test::RunPython(dir.Path(), check, "'" + (dir / "again.dxf").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    // Looked for as part of the output, so a value rounded in storage, such as 0.502, passes as
    // well.
    EXPECT_NE(r.output.find("0.5"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Arial"), std::string::npos) << r.output;
}

TEST(DrawingDxfPeerFilesTest, ReadsWhatGdalWritesFromLabelledFeatures) {
    if (!std::filesystem::exists("/usr/bin/ogr2ogr")) GTEST_SKIP() << "gdal-bin is not installed";
    TempDir dir;
    // The raw string needs its own delimiter because the styles contain a bracket followed by a
    // quote, which would end a plain one.
    std::ofstream(dir / "lieux.geojson") << R"json({"type": "FeatureCollection", "features": [
{"type": "Feature", "properties": {"OGR_STYLE": "LABEL(f:\"Arial\",t:\"Église Saint-Étienne\",s:2g)"},
 "geometry": {"type": "Point", "coordinates": [652000.5, 6862000.25]}},
{"type": "Feature", "properties": {"OGR_STYLE": "LABEL(f:\"Arial\",t:\"Şehir Θ\",s:1g)"},
 "geometry": {"type": "Point", "coordinates": [652010, 6862010]}},
{"type": "Feature", "properties": {},
 "geometry": {"type": "LineString", "coordinates": [[652000, 6862000], [652100, 6862050]]}}
]})json";
    auto r = kst::test::RunCommand("/usr/bin/ogr2ogr -f DXF '" + (dir / "lieux.dxf").string() + "' '" +
                                   (dir / "lieux.geojson").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    std::unique_ptr<Database> db = DxfReader::Read(dir / "lieux.dxf");
    std::vector<std::string> texts;
    for (ObjectId id : db->Open<BlockTableRecord>(db->ModelSpaceId())->Entities()) {
        auto e = id.Open<DbEntity>();
        // A label may arrive as either kind of text entity, so both are accepted. For an MTEXT the
        // first plain line is taken, free of formatting codes.
        if (auto* t = dynamic_cast<const DbMText*>(e.get())) texts.push_back(t->PlainLines().at(0));
        if (auto* t = dynamic_cast<const DbText*>(e.get())) texts.push_back(t->TextString());
    }
    // Exactly two texts, in the order of the features: the third feature is a line without a label
    // and must add none.
    EXPECT_EQ(texts, (std::vector<std::string>{"Église Saint-Étienne", "Şehir Θ"}));
    ExpectSameAfterRoundTrip(*db);
}
