// The site and its companion drawing: saved together, opened together,
// never out of step.
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "entities/XDisplaySettings.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "entities/XText.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "settings/Texts.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform::drawing;

namespace {

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A program started in the DWG or the DGN mode.
class SiteDrawingTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        m_saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = GetParam();
        app.dwgMode = GetParam();
    }
    void TearDown() override {
        XDisplaySettings::Current() = m_saved;
        XEntityDocument::SetCurrent(nullptr);
    }
    bool Dwg() const { return GetParam(); }
    fs::path Companion() const { return dir / (Dwg() ? "Rue-fdp.dxf" : "Rue-fdp.dgn"); }

    // Counts per class and layer, as "XLine@Bâti".
    static std::map<std::string, int> Census(const CKestDoc& doc) {
        std::map<std::string, int> counts;
        for (XEntity* e : doc.m_lstEntities.Items()) {
            const auto* layer = dynamic_cast<const XLayer*>(e->m_pLayer);
            ++counts[std::string(typeid(*e).name()) + "@" + (layer ? layer->m_strName : "?")];
        }
        return counts;
    }

    // A new site drawn on: lines on "0" and "Bâti", a point with heights,
    // in DWG mode a reference to "ARBRE" turned and scaled.
    void Draw(CKestDoc& doc) {
        doc.OnNewDocument();
        doc.m_nGenererFlags |= XEntityDocument::kFlag3D; // heights are drawn
        doc.LoadDrawingAtOpening();
        // A DGN drawing's layers are its levels, named by their numbers.
        const std::string first = Dwg() ? "0" : doc.GetCurrentLayer()->m_strName;
        const std::string second = Dwg() ? "Bâti" : first;
        if (Dwg()) doc.AddLayer(second);
        doc.AddEntityToLayer(
            first, std::make_unique<XLine>(XEntityExtents{652000, 6862000, 652010, 6862005, 0, 0}, 0));
        doc.AddEntityToLayer(
            second, std::make_unique<XLine>(XEntityExtents{652001, 6862001, 652002, 6862003, 0, 0}, 0));
        doc.AddEntityToLayer(
            second, std::make_unique<XLine>(XEntityExtents{652002, 6862003, 652004, 6862001, 0, 0}, 0));
        doc.AddEntityToLayer(first, std::make_unique<XPoint>(XEntityExtents{652000.125, 6862000.5, 652000.125,
                                                                            6862000.5, 35.25, 35.25}));
        if (!Dwg()) return;
        auto block = std::make_unique<XBlock>();
        block->m_name = "ARBRE";
        XBlock* arbre = block.get();
        doc.AddBlock(std::move(block));
        arbre->AddEntity(new XLine(XEntityExtents{0, 0, 1, 1, 0, 0}, 0), doc.FindLayer("0"));
        ASSERT_TRUE(arbre->WriteDwg());
        auto tree = std::make_unique<XInsert>();
        tree->m_blockName = "ARBRE";
        tree->m_insertion[0] = 10;
        tree->m_insertion[1] = 20;
        tree->m_rotation = std::numbers::pi / 2;
        tree->m_scaleX = tree->m_scaleY = 2;
        doc.AddEntityToLayer("Bâti", std::move(tree));
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    XDisplaySettings m_saved;
};

} // namespace

TEST_P(SiteDrawingTest, TheDrawingIsSavedWithTheSiteAndOpenedWithIt) {
    const fs::path site = dir / "Rue.kst";
    std::map<std::string, int> before;
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        Draw(doc);
        EXPECT_TRUE(doc.m_bDataModified); // a drawing change is the site's
        before = Census(doc);
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
        EXPECT_FALSE(doc.m_bDataModified);
    }
    ASSERT_TRUE(fs::exists(Companion()));
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    ASSERT_TRUE(doc.ReadSiteFile(site.string()));
    doc.m_nGenererFlags |= XEntityDocument::kFlag3D; // the settings of the first
    ASSERT_TRUE(doc.LoadDrawingAtOpening());
    EXPECT_FALSE(doc.m_bDataModified); // opening changed nothing
    EXPECT_EQ(Census(doc), before);
    bool point = false, tree = false;
    for (XEntity* e : doc.m_lstEntities.Items()) {
        if (auto* p = dynamic_cast<XPoint*>(e)) {
            point = true;
            EXPECT_NEAR(p->m_extents.xmin, 652000.125, 1e-9);
            EXPECT_NEAR(p->m_extents.ymin, 6862000.5, 1e-9);
            EXPECT_NEAR(p->m_extents.zmin, 35.25, 1e-9);
        }
        if (auto* i = dynamic_cast<XInsert*>(e)) {
            tree = true;
            EXPECT_EQ(i->m_blockName, "ARBRE");
            EXPECT_NEAR(i->m_insertion[0], 10, 1e-9);
            EXPECT_NEAR(i->m_insertion[1], 20, 1e-9);
            EXPECT_NEAR(i->m_rotation, std::numbers::pi / 2, 1e-9);
            EXPECT_NEAR(i->m_scaleX, 2, 1e-9);
        }
    }
    EXPECT_TRUE(point);
    EXPECT_EQ(tree, Dwg());
    if (Dwg()) {
        EXPECT_NE(doc.FindBlock("ARBRE"), nullptr);
    }

    if (Dwg() && kst::test::HasEzdxf()) {
        const auto audit =
            kst::test::RunCommand("/usr/bin/python3 -m ezdxf audit '" + Companion().string() + "' 2>&1");
        EXPECT_EQ(audit.status, 0) << audit.output;
        EXPECT_NE(audit.output.find("No errors found"), std::string::npos) << audit.output;
    }
    if (kst::test::HasOgrinfo()) {
        const auto listing =
            kst::test::RunCommand("/usr/bin/ogrinfo -ro -al '" + Companion().string() + "' 2>&1");
        EXPECT_EQ(listing.status, 0) << listing.output;
        EXPECT_NE(listing.output.find("LINESTRING"), std::string::npos) << listing.output;
        if (Dwg()) {
            EXPECT_NE(listing.output.find("Bâti"), std::string::npos) << listing.output;
        }
    }
}

TEST_P(SiteDrawingTest, ANonFiniteCoordinateFailsTheSaveAndLeavesEveryFileAsItWas) {
    const fs::path site = dir / "Rue.kst";
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    Draw(doc);
    doc.m_header.m_bBackup = 1;
    ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    doc.AddEntityToLayer(doc.GetCurrentLayer()->m_strName,
                         std::make_unique<XLine>(XEntityExtents{0, 0, 1, 1, 0, 0}, 0));
    ASSERT_TRUE(doc.OnSaveDocument(site.string())); // now a ".sav" exists
    const std::string siteBytes = Bytes(site), drawingBytes = Bytes(Companion()),
                      savBytes = Bytes(dir / "Rue.sav");
    // A line whose end is not a number (a DGN element cannot hold one: one
    // on a level the file cannot hold).
    auto* broken = new XLine(XEntityExtents{0, 0, 1, 1, 0, 0}, 0);
    doc.AddEntityToLayer(doc.GetCurrentLayer()->m_strName, std::unique_ptr<XLine>(broken));
    if (Dwg()) {
        broken->m_idDwg.Open<DbLine>(OpenMode::ForWrite)->SetEndPoint(Point3d(NAN, 1, 0));
    } else {
        const DgElementId level = doc.m_pDgnDatabase->AddLevel(70, "trop");
        broken->m_idDgn.Open<DgGraphicsElement>(DgOpenMode::ForWrite)->SetLevelId(level);
    }
    app.messages.clear();
    EXPECT_FALSE(doc.OnSaveDocument(site.string()));
    EXPECT_TRUE(doc.m_bDataModified);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_NE(app.messages[0].find(GetString(54165)), std::string::npos);
    EXPECT_NE(app.messages[0].find(Companion().filename().string()), std::string::npos) << app.messages[0];
    EXPECT_EQ(Bytes(site), siteBytes);
    EXPECT_EQ(Bytes(Companion()), drawingBytes);
    EXPECT_EQ(Bytes(dir / "Rue.sav"), savBytes);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path()))
        names.push_back(e.path().filename().string());
    for (const std::string& n : names)
        EXPECT_NE(n[0], '.') << n; // no temporary left
}

TEST_P(SiteDrawingTest, AKilledSaveLeavesTheOldPairOrTheNewOne) {
    const fs::path site = dir / "Rue.kst";
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        Draw(doc);
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    }
    const std::string oldSite = Bytes(site), oldDrawing = Bytes(Companion());
    using S = platform::ReplaceStep;
    struct Stop {
        S step;
        std::size_t index;
        bool newPair;
    };
    for (const Stop stop : {Stop{S::TemporaryWritten, 0, false}, Stop{S::TemporaryWritten, 1, false},
                            Stop{S::NoteWritten, 0, true}, Stop{S::Renamed, 0, true}}) {
        SCOPED_TRACE(static_cast<int>(stop.step) * 10 + static_cast<int>(stop.index));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CKestDoc doc;
            XEntityDocument::SetCurrent(&doc);
            if (!doc.ReadSiteFile(site.string()) || !doc.LoadDrawingAtOpening()) _exit(3);
            doc.AddEntityToLayer(doc.GetCurrentLayer()->m_strName,
                                 std::make_unique<XLine>(XEntityExtents{7, 7, 8, 8, 0, 0}, 0));
            doc.m_saveSteps = [&](S step, std::size_t index) {
                if (step == stop.step && index == stop.index) ::kill(::getpid(), SIGKILL);
            };
            doc.OnSaveDocument(site.string());
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << WEXITSTATUS(status);
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        ASSERT_TRUE(doc.ReadSiteFile(site.string()));
        ASSERT_TRUE(doc.LoadDrawingAtOpening());
        const bool siteNew = Bytes(site) != oldSite, drawingNew = Bytes(Companion()) != oldDrawing;
        EXPECT_EQ(siteNew, stop.newPair);
        EXPECT_EQ(drawingNew, stop.newPair);
        for (const auto& e : fs::directory_iterator(dir.Path()))
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
        // The next round starts from the old pair again.
        std::ofstream(site, std::ios::binary | std::ios::trunc) << oldSite;
        std::ofstream(Companion(), std::ios::binary | std::ios::trunc) << oldDrawing;
    }
}

TEST_P(SiteDrawingTest, ADamagedCompanionIsReportedAndKeptAsideAtTheFirstSave) {
    const fs::path site = dir / "Rue.kst";
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        Draw(doc);
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    }
    std::ofstream(Companion(), std::ios::binary | std::ios::trunc) << "abîmé";
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    ASSERT_TRUE(doc.ReadSiteFile(site.string()));
    app.messages.clear();
    EXPECT_FALSE(doc.LoadDrawingAtOpening());
    ASSERT_FALSE(app.messages.empty());
    EXPECT_NE(app.messages[0].find(GetString(26064)), std::string::npos);
    EXPECT_TRUE(doc.HasSiteDrawing()); // the site opens on a drawing of its own
    doc.AddEntityToLayer(doc.m_arrLayers[0]->m_strName,
                         std::make_unique<XLine>(XEntityExtents{0, 0, 1, 1, 0, 0}, 0));
    ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    const fs::path kept = CKestDoc::IllegibleName(Companion().string());
    EXPECT_EQ(kept.filename().string(), Dwg() ? "Rue-fdp-illisible.dxf" : "Rue-fdp-illisible.dgn");
    EXPECT_EQ(Bytes(kept), "abîmé");
    EXPECT_NE(Bytes(Companion()), "abîmé");
}

INSTANTIATE_TEST_SUITE_P(BothModes, SiteDrawingTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Dwg" : "Dgn"; });

namespace {

// A drawing of another program, written by ezdxf.
const char* const kPeerDrawing = R"PY(
import sys, ezdxf
doc = ezdxf.new("R2000", setup=True)
doc.layers.add("Bâti", color=5)
doc.layers.add("Voirie", color=3, linetype="DASHED")
doc.styles.add("Cartouche", font="arial.ttf")
tree = doc.blocks.new("ARBRE")
tree.add_circle((0, 0), 1)
tree.add_line((0, 0), (1, 1))
tree.add_attdef("ESSENCE", (0, -1), dxfattribs={"height": 0.5})
msp = doc.modelspace()
for i in range(4):
    msp.add_line((i, 0), (i, 5), dxfattribs={"layer": "Bâti"})
msp.add_line((0, 0), (9, 9), dxfattribs={"layer": "Voirie"})
for i in range(3):
    msp.add_point((i, 2, 1.5), dxfattribs={"layer": "0"})
msp.add_text("Rue des Écoles", dxfattribs={"layer": "Voirie", "style": "Cartouche", "height": 2})
for i in range(2):
    ref = msp.add_blockref("ARBRE", (10 + i, 20), dxfattribs={"layer": "Bâti"})
    ref.add_auto_attribs({"ESSENCE": "Chêne"})
msp.add_spline([(0, 0), (1, 2), (3, 1), (4, 4)], dxfattribs={"layer": "Voirie"})
doc.saveas(sys.argv[1])
counts = {}
for e in msp:
    counts[(e.dxf.layer, e.dxftype())] = counts.get((e.dxf.layer, e.dxftype()), 0) + 1
for line in sorted(f"{kind}@{layer}={n}" for (layer, kind), n in counts.items()):
    print(line)
)PY";

// The census of the document in the peer's words: DXF kind at layer.
std::string KindsByLayer(const CKestDoc& doc) {
    std::map<std::string, int> counts;
    for (XEntity* e : doc.m_lstEntities.Items()) {
        const char* kind = dynamic_cast<XInsert*>(e)  ? "INSERT"
                           : dynamic_cast<XPoint*>(e) ? "POINT"
                           : dynamic_cast<XText*>(e)  ? "TEXT"
                           : dynamic_cast<XLine*>(e)  ? "LINE"
                                                      : "OTHER";
        const auto* layer = dynamic_cast<const XLayer*>(e->m_pLayer);
        ++counts[std::string(kind) + "@" + (layer ? layer->m_strName : "?")];
    }
    std::string out;
    for (const auto& [key, n] : counts)
        out += key + "=" + std::to_string(n) + "\n";
    return out;
}

class DrawingImportTest : public SiteDrawingTest {};

} // namespace

TEST_P(DrawingImportTest, AForeignDrawingJoinsTheSiteWithItsTablesAndTheSiteNamesWin) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    const fs::path peer = dir / "autre.dxf";
    const auto made = kst::test::RunPython(dir.Path(), kPeerDrawing, "'" + peer.string() + "'");
    ASSERT_EQ(made.status, 0) << made.output;
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.LoadDrawingAtOpening();
    XLayer* bati = doc.AddLayer("Bâti");
    bati->m_nColor = 1;
    bati->m_idDwgLayer.Open<LayerTableRecord>(OpenMode::ForWrite)->SetColor(1);
    app.messages.clear();
    ASSERT_TRUE(doc.ImportDwgDxf(peer.string()));
    // Everything but the spline, which is named as left out.
    std::string expected;
    for (std::size_t at = 0, end; (end = made.output.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = made.output.substr(at, end - at);
        if (line.rfind("SPLINE", 0) != 0) expected += line + "\n";
    }
    EXPECT_EQ(KindsByLayer(doc), expected);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_NE(app.messages[0].find("SPLINE"), std::string::npos) << app.messages[0];
    EXPECT_EQ(doc.FindLayer("Bâti")->m_nColor, 1);
    EXPECT_EQ(doc.FindLayer("Voirie")->m_strLineType, "DASHED");
    EXPECT_NE(doc.FindLineType("DASHED"), nullptr);
    EXPECT_NE(doc.FindStyle("Cartouche"), nullptr);
    ASSERT_NE(doc.FindBlock("ARBRE"), nullptr);
    const auto layers = doc.m_arrLayers.GetCount(), blocks = doc.m_lstBlocks.GetCount(),
               entities = doc.m_lstEntities.GetCount();

    // Twice: the entities again, no new layer or block.
    ASSERT_TRUE(doc.ImportDwgDxf(peer.string()));
    EXPECT_EQ(doc.m_arrLayers.GetCount(), layers);
    EXPECT_EQ(doc.m_lstBlocks.GetCount(), blocks);
    EXPECT_EQ(doc.m_lstEntities.GetCount(), 2 * entities);
    EXPECT_EQ(doc.FindLayer("Bâti")->m_nColor, 1);
}

TEST_P(DrawingImportTest, AFileThatCannotBeReadLeavesTheDrawingAsItWas) {
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.LoadDrawingAtOpening();
    doc.AddEntityToLayer("0", std::make_unique<XLine>(XEntityExtents{0, 0, 1, 1, 0, 0}, 0));
    Database source;
    {
        auto space = source.Open<BlockTableRecord>(source.ModelSpaceId(), OpenMode::ForWrite);
        for (int i = 0; i < 5; ++i)
            space->AppendEntity(std::make_unique<DbLine>(Point3d(i, 0, 0), Point3d(i, 1, 0)));
    }
    const std::string whole = DxfWriter::WriteToString(source);
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    const Case cases[] = {
        {"plan.dwg", std::string("AC1015") + std::string(100, '\0'), "le format DWG ne peut pas être lu ici"},
        {"coupe.dxf", whole.substr(0, whole.size() / 2), "DXF, ligne"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
        const std::string before = DxfWriter::WriteToString(*doc.m_pDwgDatabase);
        const auto count = doc.m_lstEntities.GetCount();
        app.messages.clear();
        EXPECT_FALSE(doc.ImportDwgDxf((dir / c.name).string()));
        ASSERT_EQ(app.messages.size(), 1u);
        EXPECT_NE(app.messages[0].find(FillText(GetString(53295), {(dir / c.name).string()})),
                  std::string::npos);
        EXPECT_NE(app.messages[0].find(c.says), std::string::npos) << app.messages[0];
        EXPECT_EQ(DxfWriter::WriteToString(*doc.m_pDwgDatabase), before);
        EXPECT_EQ(doc.m_lstEntities.GetCount(), count);
    }
}

INSTANTIATE_TEST_SUITE_P(DwgMode, DrawingImportTest, ::testing::Values(true),
                         [](const auto&) { return "Dwg"; });
