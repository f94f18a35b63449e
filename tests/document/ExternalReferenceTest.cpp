// Plans shown as external references: attached from their file, switched,
// fitted onto homologous points, saved with the site, reported and copied.
#include "FakeAppServices.h"
#include "document/CKestDoc.h"
#include "entities/InsertTransform.h"
#include "entities/XBlock.h"
#include "entities/XDisplaySettings.h"
#include "entities/XLine.h"
#include "entities/XRef.h"
#include "platform/archive/Archive.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "platform/drawing/DxfWriter.h"
#include "settings/XMessageHook.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DgnTestSupport.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace platform::drawing;

namespace {

// Reads a file's raw bytes, so line ends and accented letters are compared exactly as written.
constexpr auto& Bytes = kst::test::ReadFile;

// A plan of the program's own writing: two lines.
void WritePlan(const fs::path& path) {
    // The plan spans (0, 0) to (10, 5), the corners used by the projection test. The space is
    // closed before the writer goes through the database.
    Database db;
    auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
    space->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(10, 0, 0)));
    space->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(0, 5, 0)));
    space.Close();
    DxfWriter::Write(db, path);
}

// A plan written by ezdxf: lines, a block placed twice and texts.
const char* kEzdxfPlan = R"(
import sys, ezdxf
doc = ezdxf.new('R2000')
msp = doc.modelspace()
msp.add_line((0, 0), (100, 0))
msp.add_line((100, 0), (100, 50))
b = doc.blocks.new('BORNE')
b.add_line((-1, 0), (1, 0))
b.add_circle((0, 0), 0.5)
msp.add_blockref('BORNE', (20, 10))
msp.add_blockref('BORNE', (80, 40))
msp.add_text('Parcelle 12', dxfattribs={'insert': (40, 20), 'height': 2.5})
msp.add_text('Rue', dxfattribs={'insert': (10, 45), 'height': 2.5})
doc.saveas(sys.argv[1])
)";

// Gives each test a site document with its drawing, in DWG mode until NewSite(false) replaces it
// with a DGN one. The display settings, the message handler and the current document are reached
// through static or free functions and outlast a test, so SetUp saves or sets them and TearDown
// puts them back.
class ExternalReferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = true;
        app.dwgMode = true;
        // Answers every message with OK and keeps its text, so that tests can count and read what
        // the user would be told. The lambda captures this fixture, so it must be taken out again
        // before the fixture goes.
        m_handler = SetXMessageHandler([this](unsigned int, const std::string& text) {
            messages.push_back(text);
            return kIdOk;
        });
        NewSite(true);
    }
    // The document goes first, while the test's handler and settings are still in force. The
    // current document is then cleared because it would point to freed memory.
    void TearDown() override {
        doc.reset();
        XEntityDocument::SetCurrent(nullptr);
        SetXMessageHandler(m_handler);
        XDisplaySettings::Current() = m_saved;
    }

    // A new site of the mode given, its drawing made.
    void NewSite(bool dwg) {
        // Both switches are set before the document exists, since LoadDrawingAtOpening makes the
        // drawing for the mode in force. The new document is built before the assignment destroys
        // the old one, so pointers into the old site are dead after this call.
        XDisplaySettings::Current().dwgBackEnd = dwg;
        app.dwgMode = dwg;
        doc = std::make_unique<CKestDoc>();
        XEntityDocument::SetCurrent(doc.get());
        doc->OnNewDocument();
        doc->LoadDrawingAtOpening();
    }
    // The site read again with its drawing; its one reference.
    XRef* Reopen(const fs::path& site) {
        // Destroys the site that was open, so a reference returned earlier by Attach must not be
        // used afterwards. The mode stays the one last set. The result is null if the site holds
        // no reference, and the last one in the list if it holds several.
        doc = std::make_unique<CKestDoc>();
        XEntityDocument::SetCurrent(doc.get());
        EXPECT_TRUE(doc->ReadSiteFile(site.string()));
        doc->LoadDrawingAtOpening();
        XRef* found = nullptr;
        for (XEntity* e : doc->m_lstEntities.Items())
            if (e->m_nKind == XRef::kKind) found = dynamic_cast<XRef*>(e);
        return found;
    }

    // The reference joins the document before it loads its file, because loading makes its block
    // and its mirror in that document's drawing. The document owns it and the caller gets a plain
    // pointer. The checks are EXPECT since a fatal assertion needs a function returning void;
    // after a failed load the pointer is still returned.
    XRef* Attach(const fs::path& plan) {
        auto ref = std::make_unique<XRef>();
        XRef* raw = ref.get();
        // A DGN drawing's layers are its levels, named by their numbers.
        EXPECT_TRUE(doc->AddEntityToLayer(doc->GetCurrentLayer()->m_strName, std::move(ref)));
        const std::string path = plan.string();
        EXPECT_TRUE(raw->LoadReference(&path)) << (messages.empty() ? "" : messages.back());
        return raw;
    }
    // The raw point is in the plan's own coordinates, the field point in the site's. An excluded
    // pair stays in the list, is saved and reported, but has no part in the fit.
    static void AddPair(XRef& ref, double rx, double ry, double fx, double fy, bool excluded = false) {
        const double raw[3] = {rx, ry, 0}, field[3] = {fx, fy, 0};
        ref.AddHomologousPoint(std::make_unique<CPointHomologue>(raw, field, excluded));
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    std::unique_ptr<CKestDoc> doc;
    std::vector<std::string> messages;
    // The handler in force before the test, as returned by SetXMessageHandler.
    XMessageHandler m_handler;
    XDisplaySettings m_saved;
};

} // namespace

TEST_F(ExternalReferenceTest, AFitPlacesTheReferenceAndItsMirror) {
    WritePlan(dir / "plan.dxf");
    struct Case {
        std::vector<std::array<double, 4>> pairs;
        double x, y, rotation;
    };
    // A pair reads raw x, raw y, field x, field y; the expected insertion and rotation follow. In
    // the second case (10, 0) must land on (0, -10), an angle of -pi/2. In the third the single
    // pair gives 105 - 5 = 100 and 205 - 5 = 200, with no turn or scale.
    const Case cases[] = {
        {{{0, 0, 1000, 2000}, {10, 0, 1010, 2000}}, 1000, 2000, 0},
        // A clockwise quarter turn.
        {{{0, 0, 0, 0}, {10, 0, 0, -10}}, 0, 0, -std::numbers::pi / 2},
        // One pair moves the plan only.
        {{{5, 5, 105, 205}}, 100, 200, 0},
    };
    for (const Case& c : cases) {
        XRef* ref = Attach(dir / "plan.dxf");
        ASSERT_TRUE(ref->IsAttached());
        for (const auto& p : c.pairs)
            AddPair(*ref, p[0], p[1], p[2], p[3]);
        // Two steps: ComputeHelmert works out the fit from the pairs, then ApplyHelmert writes it
        // into the placement and its mirror in the drawing.
        ref->ComputeHelmert();
        ASSERT_TRUE(ref->ApplyHelmert(true));
        EXPECT_NEAR(ref->m_insertion[0], c.x, 1e-9);
        EXPECT_NEAR(ref->m_insertion[1], c.y, 1e-9);
        EXPECT_NEAR(ref->m_rotation, c.rotation, 1e-12);
        EXPECT_NEAR(ref->m_scaleX, 1.0, 1e-12);
        EXPECT_NEAR(ref->m_scaleY, 1.0, 1e-12);
        auto mirror = ref->m_idDwg.Open<DbBlockReference>();
        EXPECT_NEAR(mirror->Position().x(), c.x, 1e-9);
        EXPECT_NEAR(mirror->Position().y(), c.y, 1e-9);
        EXPECT_NEAR(mirror->Rotation(), c.rotation, 1e-12);
        // Closed before the removal, which erases the object this handle has open.
        mirror.Close();
        // Takes the reference out of the document and leaves it to the caller, hence the delete.
        // The next round then attaches the plan afresh.
        ref->RemoveFromDatabase();
        delete ref;
    }

    // No pair: nothing to apply, nothing moves.
    XRef* ref = Attach(dir / "plan.dxf");
    // A value other than zero, so that a placement reset by mistake would show.
    ref->SetInsertionX(3);
    ref->ComputeHelmert();
    EXPECT_FALSE(ref->ApplyHelmert(true));
    EXPECT_EQ(ref->m_insertion[0], 3);
    // An unattached reference is not placed either.
    XRef loose;
    // The pair alone would move the reference by (5, 5); its insertion stays at 0 because no file
    // is attached.
    AddPair(loose, 0, 0, 5, 5);
    loose.ComputeHelmert();
    EXPECT_FALSE(loose.ApplyHelmert(true));
    EXPECT_EQ(loose.m_insertion[0], 0);
}

TEST_F(ExternalReferenceTest, ThePairsSaveWithTheSiteAndTheFitComesBackOnReopening) {
    WritePlan(dir / "plan.dxf");
    const fs::path site = dir / "Rue.kst";
    {
        XRef* ref = Attach(dir / "plan.dxf");
        AddPair(*ref, 0, 0, 100, 200);
        // Far off the other two pairs, which agree on a shift of (100, 200). If the excluded pair
        // counted, the insertion checked after reopening would be wrong.
        AddPair(*ref, 10, 0, 999, 999, true);
        AddPair(*ref, 0, 10, 100, 210);
        ref->m_helmert.m_nEchelle = 1;
        ref->ComputeHelmert();
        ASSERT_TRUE(ref->ApplyHelmert(true));
        // Saved elsewhere: the reopening refits it.
        ref->ResetPlacement();
        ASSERT_TRUE(doc->OnSaveDocument(site.string()));
    }
    if (kst::test::HasEzdxf()) {
        // An independent reader confirms that the companion drawing holds the plan as an external
        // block: its path is kept and the block has 0 entities.
        const auto listed = kst::test::RunPython(dir.Path(), R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
b = doc.blocks.get('plan')
print(b.block.is_xref, b.block.dxf.xref_path, len(b))
)",
                                                 "'" + (dir / "Rue-fdp.dxf").string() + "'");
        EXPECT_EQ(listed.output, "True " + (dir / "plan.dxf").string() + " 0\n") << listed.output;
    }

    XRef* ref = Reopen(site);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->m_fileName, (dir / "plan.dxf").string());
    ASSERT_EQ(ref->m_homologousPoints.size(), 3u);
    EXPECT_FALSE(ref->m_homologousPoints[0]->m_excluded);
    EXPECT_TRUE(ref->m_homologousPoints[1]->m_excluded);
    EXPECT_EQ(ref->m_homologousPoints[2]->m_fieldPoint[1], 210);
    // The scale switch travels as a bit of the flags and is set back into m_nEchelle on reading.
    EXPECT_NE(ref->m_refFlags & XRef::kFitScale, 0u);
    EXPECT_EQ(ref->m_helmert.m_nEchelle, 1);
    EXPECT_TRUE(ref->IsLoaded());
    EXPECT_NEAR(ref->m_insertion[0], 100, 1e-9);
    EXPECT_NEAR(ref->m_insertion[1], 200, 1e-9);
    EXPECT_NEAR(ref->m_rotation, 0, 1e-12);
    // The companion keeps one reference to the plan: the site's own.
    int references = 0;
    // An XRef passes this cast too. If reading the companion drawing added an insert of its own
    // beside the site's reference, the count would be 2.
    for (XEntity* e : doc->m_lstEntities.Items())
        if (auto* insert = dynamic_cast<XInsert*>(e); insert && insert->m_blockName == "plan") ++references;
    EXPECT_EQ(references, 1);
}

TEST_F(ExternalReferenceTest, TheRecordKeepsTheScaleSwitchInBitThreeAndReadsAnyExcludedByte) {
    XRef ref;
    ref.m_fileName = "/plans/site.dxf";
    // The flag and the switch disagree on purpose. Writing follows m_nEchelle, so kFitScale is
    // gone after the round trip, while kDisplayed and the 0xF0 bits come back as they were.
    ref.m_refFlags = 0xF0 | XRef::kFitScale | XRef::kDisplayed;
    ref.m_helmert.m_nEchelle = 0;
    AddPair(ref, 1, 2, 3, 4);
    platform::Archive out;
    ref.Serialize(out);
    std::string bytes = out.Bytes();
    // The pair's 49 bytes end the record; an excluded byte of 2 is excluded.
    ASSERT_GT(bytes.size(), 49u);
    EXPECT_EQ(bytes.back(), 0);
    bytes.back() = 2;

    XRef back;
    platform::Archive in(bytes);
    in.SetDocument(static_cast<XEntityDocument*>(doc.get()));
    back.Serialize(in);
    EXPECT_EQ(back.m_fileName, "/plans/site.dxf");
    EXPECT_EQ(back.m_refFlags, 0xF0u | XRef::kDisplayed);
    EXPECT_EQ(back.m_helmert.m_nEchelle, 0);
    ASSERT_EQ(back.m_homologousPoints.size(), 1u);
    EXPECT_TRUE(back.m_homologousPoints[0]->m_excluded);
    EXPECT_EQ(back.m_homologousPoints[0]->m_fieldPoint[0], 3);
    platform::Archive again;
    back.Serialize(again);
    // The byte read as 2 is written back as 1, and the record keeps its length.
    EXPECT_EQ(again.Bytes().back(), 1);
    EXPECT_EQ(again.Bytes().size(), bytes.size());
    EXPECT_NE(back.m_nKind, XInsert::kKind);
    // Copy gives null for this reference, so a caller has to test the result.
    EXPECT_EQ(back.Copy(nullptr, nullptr), nullptr);
}

TEST_F(ExternalReferenceTest, AnEzdxfPlanIsDrawnAndHitThroughTheReferenceAndSwitched) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "ezdxf (python3-ezdxf) manquant";
    const fs::path plan = dir / "cadastre.dxf";
    ASSERT_EQ(kst::test::RunPython(dir.Path(), kEzdxfPlan, "'" + plan.string() + "'").status, 0);
    XRef* ref = Attach(plan);
    // The block is named after the file's stem, and the plan's own blocks get that name and a bar
    // in front. The six entities are two lines, two inserts and two texts; the contents of BORNE
    // are held in cadastre|BORNE and not counted here.
    EXPECT_EQ(ref->m_blockName, "cadastre");
    XBlock* block = doc->FindBlock("cadastre");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetEntities().size(), 6u);
    ASSERT_NE(doc->FindBlock("cadastre|BORNE"), nullptr);
    EXPECT_NEAR(ref->m_extents.xmax, 100, 1e-6);
    EXPECT_NEAR(ref->m_extents.ymax, 50, 1e-6);
    // The drawing's own reference shows the plan too, though its block holds nothing.
    Extents3d box;
    ASSERT_TRUE(ref->m_idDwg.Open<DbBlockReference>()->GetGeomExtents(box));
    EXPECT_NEAR(box.MaxPoint().x(), 100, 1e-6);
    EXPECT_NEAR(box.MaxPoint().y(), 50, 1e-6);
    EXPECT_EQ(
        doc->m_pDwgDatabase->Open<BlockTableRecord>(doc->m_pDwgDatabase->BlockId("cadastre"))->EntityCount(),
        0u);

    // Placed at (10, 0) with scales 2: (14, 6) is (2, 3) of the plan.
    ref->SetInsertionX(10);
    ref->SetScaleX(2);
    ref->SetScaleY(2);
    // The call rewrites pick in plan coordinates: (14 - 10) / 2 = 2 and 6 / 2 = 3. Each search
    // therefore needs a fresh array.
    double pick[3] = {14, 6, 0}, result[3] = {0, 0, 0};
    ref->FindContentEntityAt(pick, result, 0.1, nullptr, nullptr, true);
    EXPECT_NEAR(pick[0], 2, 1e-12);
    EXPECT_NEAR(pick[1], 3, 1e-12);
    // Goes back to x = 50 in the plan, the middle of the line from (0, 0) to (100, 0).
    double onLine[3] = {10 + 2 * 50, 0, 0};
    XEntity* hit = ref->FindContentEntityAt(onLine, result, 0.1, nullptr, nullptr, true);
    EXPECT_NE(dynamic_cast<XLine*>(hit), nullptr);

    // An entity that throws leaves the insert transform as it was.
    struct Throwing : XLine {
        bool GatherRelated(const double*, double*, double, const XEntityView*,
                           std::vector<XEntity*>*) override {
            throw std::runtime_error("panne");
        }
    };
    // Differs from both the default and the reference's own scale of 2, so finding 3 afterwards
    // proves that the previous transform was restored.
    InsertTransform::Current().scaleX = 3;
    auto* bad = new Throwing;
    // A box wide enough to contain the pick, which falls at (-5, 0) in the plan. Put first in the
    // block, the entity is reached before another one can answer.
    bad->m_extents = {-100, -100, 100, 100, 0, 0};
    block->GetEntities().insert(block->GetEntities().begin(), bad);
    double any[3] = {0, 0, 0};
    EXPECT_THROW(ref->FindContentEntityAt(any, result, 0.1, nullptr, nullptr, true), std::runtime_error);
    EXPECT_EQ(InsertTransform::Current().scaleX, 3);
    // The current transform is shared, so the 3 must not leak into what follows.
    InsertTransform::Current() = InsertTransform();
    // Taken out of the block before the delete, since the switching below empties and refills that
    // block.
    block->GetEntities().erase(block->GetEntities().begin());
    delete bad;

    EXPECT_TRUE(ref->IsLoaded());
    // In DWG mode ToggleLoaded returns false both ways, so the state has to be read from IsLoaded.
    // Switching off empties the block but keeps it; switching on fills it with the six entities
    // again.
    EXPECT_FALSE(ref->ToggleLoaded());
    EXPECT_FALSE(ref->IsLoaded());
    EXPECT_TRUE(doc->FindBlock("cadastre")->GetEntities().empty());
    EXPECT_FALSE(ref->ToggleLoaded());
    EXPECT_TRUE(ref->IsLoaded());
    EXPECT_EQ(doc->FindBlock("cadastre")->GetEntities().size(), 6u);

    // A drawing imported later does not take the plan's blocks into the site's.
    WritePlan(dir / "autre.dxf");
    ASSERT_TRUE(doc->ImportDwgDxf((dir / "autre.dxf").string()));
    // The plan's inner block must stay out of the site's drawing database, yet still be found
    // through the document.
    EXPECT_TRUE(doc->m_pDwgDatabase->BlockId("cadastre|BORNE").IsNull());
    EXPECT_NE(doc->FindBlock("cadastre|BORNE"), nullptr);
}

TEST_F(ExternalReferenceTest, AFileThatCannotBeReadIsToldAndKeepsItsName) {
    const fs::path dwg = dir / "vieux.dwg";
    // A signature followed by 100 zero bytes: enough to be taken for a DWG file. The temporary
    // stream is closed at the end of the statement, so the file is complete before the load.
    std::ofstream(dwg, std::ios::binary) << std::string("AC1015") + std::string(100, '\0');
    const struct {
        fs::path path;
        const char* cause;
    } cases[] = {{dir / "absent.dxf", ""}, {dwg, "le format DWG ne peut pas être lu ici"}};
    for (const auto& c : cases) {
        messages.clear();
        auto ref = std::make_unique<XRef>();
        XRef* raw = ref.get();
        // The reference stays in the document when its load fails, so raw is still valid for the
        // checks below.
        doc->AddEntityToLayer("0", std::move(ref));
        const std::string path = c.path.string();
        EXPECT_FALSE(raw->LoadReference(&path));
        EXPECT_EQ(raw->m_fileName, path);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("Impossible de charger la référence " + path), std::string::npos);
        EXPECT_NE(messages[0].find(c.cause), std::string::npos) << messages[0];
        EXPECT_FALSE(raw->IsLoaded());
        // No block is left behind by a failed load.
        EXPECT_TRUE(doc->m_pDwgDatabase->BlockId(c.path.stem().string()).IsNull());
    }
}

TEST_F(ExternalReferenceTest, TheReportsListThePairsAndTheirDeviations) {
    XRef ref;
    ref.m_fileName = (dir / "site.b.dxf").string();
    // Raw length 10, field length 10.02. Without scale the raw middle (5, 0) goes to the field
    // middle (1005.01, 2000), a shift of 1000.01 in x. Pair 1 then lands on 1000.010 instead of
    // 1000, pair 3 on 1010.010 instead of 1010.020: 1 cm each, hence a mean of 1.000.
    AddPair(ref, 0, 0, 1000, 2000);
    AddPair(ref, 5, 5, 0, 0, true);
    AddPair(ref, 10, 0, 1010.02, 2000);
    // Without scale the 2 cm of stretch are shared by both pairs.
    ref.m_helmert.m_nEchelle = 0;
    ref.ComputeHelmert();
    ASSERT_TRUE(ref.WriteHelmertReport(true));
    // Just the last extension is replaced: site.b.dxf gives site.b.csv.
    const std::string report = Bytes(dir / "site.b.csv");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It stops before the date, which changes from run to run.
    EXPECT_EQ(report.rfind("TRANSFORMATION du fichier site.b.dxf en date du ", 0), 0u);
    // The report uses one byte per accented character, hence the hexadecimal escapes here and
    // below.
    EXPECT_NE(report.find("\r\n;N\xB0 Point;X brut;Y brut;X terrain;Y terrain\r\n"), std::string::npos);
    for (const char* row : {";001;0.000;0.000;1000.000;2000.000\r\n", ";002;5.000;5.000;0.000;0.000\r\n",
                            ";003;10.000;0.000;1010.020;2000.000\r\n"})
        EXPECT_NE(report.find(row), std::string::npos) << row;
    // The pairs table above lists the excluded pair 002; the table of deviations leaves it out.
    EXPECT_NE(report.find(";site.b.dxf;001;1000.000;2000.000;1000.010;2000.000;1.0\r\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find(";site.b.dxf;003;"), std::string::npos);
    EXPECT_EQ(report.find(";site.b.dxf;002;"), std::string::npos);
    // The literal is cut after the escape because a hexadecimal escape takes in all the hex digits
    // that follow, and c and a are such digits. The other split literals have the same reason.
    EXPECT_NE(report.find("Y Transform\xE9;\xE9"
                          "carts (cm)\r\n"),
              std::string::npos);
    EXPECT_TRUE(report.ends_with(";;;;;;;1.000\r\n")) << report;
    EXPECT_NE(report.find("\xC9" "chelle en X:;1.0000000000000\r\n"), std::string::npos);

    // A single deviation of 1.25 cm, without transformation.
    XRef one;
    one.m_fileName = (dir / "seul.dxf").string();
    // With false the raw and field points are compared as they stand, with no fit computed, and
    // the report gets the -classe suffix. Coordinates are rounded to three decimals, so 0.0125
    // reads 0.013, while the mean is taken from the full value: 1.250 cm.
    AddPair(one, 0, 0, 0, 0.0125);
    ASSERT_TRUE(one.WriteHelmertReport(false));
    const std::string classes = Bytes(dir / "seul-classe.csv");
    EXPECT_EQ(classes.rfind("R\xE9"
                            "f\xE9rence du plan;",
                            0),
              0u);
    EXPECT_NE(classes.find("seul.dxf;001;0.000;0.013;0.000;0.000;"), std::string::npos) << classes;
    EXPECT_TRUE(classes.ends_with("Moyenne des \xE9"
                                  "carts;;;;;;1.250\r\n"))
        << classes;

    // A quarter turn reads 100 grads.
    XRef turned;
    turned.m_fileName = (dir / "tourne").string();
    AddPair(turned, 0, 0, 0, 0);
    // The same turn as the -pi/2 case of the fit test. The report counts clockwise as positive in
    // grads, 400 to a full turn, so it shows +100.
    AddPair(turned, 10, 0, 0, -10);
    turned.ComputeHelmert();
    ASSERT_TRUE(turned.WriteHelmertReport(true));
    // A name without a dot gets its reports after the whole name.
    EXPECT_NE(Bytes(dir / "tourne.csv").find("Rotation:;100.000000000 gr\r\n"), std::string::npos);

    // A report that cannot be written is told.
    XRef lost;
    // The folder is not created, so opening the report fails. The call returns false and the
    // message names the file that was to be written.
    lost.m_fileName = (dir / "absent" / "plan.dxf").string();
    AddPair(lost, 0, 0, 1, 1);
    messages.clear();
    EXPECT_FALSE(lost.WriteHelmertReport(false));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("plan-classe.csv"), std::string::npos);
}

TEST_F(ExternalReferenceTest, TheTransformedCopyHoldsThePlanUnderThePlacement) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "ezdxf (python3-ezdxf) manquant";
    const fs::path plan = dir / "site.b.dxf";
    ASSERT_EQ(kst::test::RunPython(dir.Path(), kEzdxfPlan, "'" + plan.string() + "'").status, 0);
    XRef* ref = Attach(plan);
    // The identity writes nothing.
    EXPECT_TRUE(ref->WriteTransformedCopy());
    EXPECT_FALSE(fs::exists(dir / "site.bTRANS.dxf"));

    // Large coordinates with a turn and a scale, so that lost digits would show. The plan's point
    // (100, 0) goes to x = 652000.5 + 150 * cos 30 = 652130.404 and y = 6862000.25 + 150 * sin 30
    // = 6862075.25.
    ref->SetInsertionX(652000.5);
    ref->SetInsertionY(6862000.25);
    ref->SetRotation(std::numbers::pi / 6);
    ref->SetScaleX(1.5);
    ref->SetScaleY(1.5);
    ASSERT_TRUE(ref->WriteTransformedCopy());
    EXPECT_EQ(ref->m_transformedFileName, (dir / "site.bTRANS.dxf").string());
    // The script works out the placement on its own and compares entities in order: both ends of
    // lines, the insertion point of inserts and texts. Near 6862000 neighbouring doubles are about
    // 9.3e-10 apart, so a limit of 1e-9 requires the copy to keep practically full precision.
    const auto compared =
        kst::test::RunPython(dir.Path(), R"(
import sys, math, ezdxf
a = ezdxf.readfile(sys.argv[1]).modelspace()
b = ezdxf.readfile(sys.argv[2]).modelspace()
c, s = math.cos(math.pi / 6), math.sin(math.pi / 6)
def placed(p):
    return (652000.5 + 1.5 * (c * p[0] - s * p[1]), 6862000.25 + 1.5 * (s * p[0] + c * p[1]))
def points(e):
    t = e.dxftype()
    if t == 'LINE': return [e.dxf.start, e.dxf.end]
    return [e.dxf.insert]
worst = 0
ea, eb = list(a), list(b)
assert len(ea) == len(eb), (len(ea), len(eb))
for x, y in zip(ea, eb):
    assert x.dxftype() == y.dxftype()
    for p, q in zip(points(x), points(y)):
        e = placed(p)
        worst = max(worst, abs(e[0] - q[0]), abs(e[1] - q[1]))
print(len(ea), worst < 1e-9)
)",
                             "'" + plan.string() + "' '" + ref->m_transformedFileName + "'");
    EXPECT_EQ(compared.output, "6 True\n") << compared.output;
}

TEST_F(ExternalReferenceTest, TheFileIsAskedForOnlyWhenTheReferenceHasNone) {
    WritePlan(dir / "plan.dxf");
    auto made = std::make_unique<XRef>();
    XRef* ref = made.get();
    doc->AddEntityToLayer("0", std::move(made));
    // Cancelled: false, without a word.
    EXPECT_FALSE(ref->LoadReference(nullptr));
    EXPECT_NE(app.promptFilter.find("Fichiers DXF (*.dxf)"), std::string::npos);
    EXPECT_TRUE(messages.empty());
    app.promptAnswer = (dir / "plan.dxf").string();
    EXPECT_TRUE(ref->LoadReference(nullptr));
    EXPECT_EQ(ref->m_fileName, app.promptAnswer);
    // The cleared filter serves as a witness: it stays empty if Reload opens no prompt. The new
    // answer names another file, so using it would also show in m_fileName.
    app.promptFilter.clear();
    app.promptAnswer = (dir / "autre.dxf").string();
    // Reloading must keep the placement; 7 would be lost if it were reset.
    ref->SetInsertionX(7);
    EXPECT_TRUE(ref->Reload());
    EXPECT_TRUE(app.promptFilter.empty());
    EXPECT_EQ(ref->m_fileName, (dir / "plan.dxf").string());
    EXPECT_EQ(ref->m_insertion[0], 7);
    EXPECT_TRUE(ref->IsLoaded());
}

TEST_F(ExternalReferenceTest, AChangeOfSystemCarriesThePlacedCornersAsProjDoes) {
    WritePlan(dir / "plan.dxf");
    XRef* ref = Attach(dir / "plan.dxf");
    AddPair(*ref, 0, 0, 652000, 6862000);
    // From the first pair this one lies 8.66 in x and 5 in y for 10 along the plan's x axis, a
    // turn of about 30 degrees. The corners thus test rotation as well as position.
    AddPair(*ref, 10, 0, 652008.66, 6862005);
    ref->ComputeHelmert();
    ASSERT_TRUE(ref->ApplyHelmert(true));
    // Applies the placement by hand: turn, scale, then shift. It reads the reference at the time
    // of the call, so the same corner can be compared before and after the change.
    auto placed = [](const XRef& r, double x, double y) {
        const double c = std::cos(r.m_rotation), s = std::sin(r.m_rotation);
        return std::array<double, 2>{r.m_insertion[0] + r.m_scaleX * (c * x - s * y),
                                     r.m_insertion[1] + r.m_scaleY * (s * x + c * y)};
    };
    const double plan[4][2] = {{0, 0}, {0, 5}, {10, 0}, {10, 5}};
    // Taken before the first change of system, as the reference keeps nothing but its latest
    // placement.
    std::array<double, 2> before[4];
    for (int i = 0; i < 4; ++i)
        before[i] = placed(*ref, plan[i][0], plan[i][1]);

    // The same system leaves the plan where it was.
    const double x = ref->m_insertion[0], y = ref->m_insertion[1], r = ref->m_rotation, k = ref->m_scaleX;
    ASSERT_TRUE(ref->ChangeProjection("RGF93 - Lambert 93", "", "", "RGF93 - Lambert 93", "", ""));
    EXPECT_NEAR(ref->m_insertion[0], x, 1e-4);
    EXPECT_NEAR(ref->m_insertion[1], y, 1e-4);
    // The remainder folds the difference into -pi to pi, so angles a full turn apart count as
    // equal.
    EXPECT_NEAR(std::remainder(ref->m_rotation - r, 2 * std::numbers::pi), 0, 1e-9);
    EXPECT_NEAR(ref->m_scaleX, k, 1e-9);
    // No system of that name: nothing moves.
    EXPECT_FALSE(ref->ChangeProjection("RGF93 - Lambert 93", "", "", "Nulle part", "", ""));
    EXPECT_NEAR(ref->m_insertion[0], x, 1e-4);
    XRef loose;
    // Both systems are known here; the refusal comes from the reference having no plan attached.
    EXPECT_FALSE(loose.ChangeProjection("RGF93 - Lambert 93", "", "", "RGF93 - CC48", "", ""));

    // A skip placed here leaves the checks above in force on machines without the tool.
    if (!fs::exists("/usr/bin/cs2cs")) GTEST_SKIP() << "cs2cs (proj-bin) manquant";
    std::ostringstream corners;
    // The default of 6 significant digits would write 6862000 as 6.862e+06. Twelve leave five
    // decimals after the seven digits of y.
    corners.precision(12);
    for (const auto& p : before)
        corners << p[0] << ' ' << p[1] << '\n';
    std::ofstream(dir / "coins.txt") << corners.str();
    // 2154 and 3948 are the EPSG codes of Lambert 93 and CC48, the two systems passed to
    // ChangeProjection below. The corners go in and come out in the same order.
    const auto proj = kst::test::RunCommand("/usr/bin/cs2cs -f %.6f EPSG:2154 EPSG:3948 < '" +
                                            (dir / "coins.txt").string() + "'");
    ASSERT_EQ(proj.status, 0) << proj.output;
    std::istringstream in(proj.output);
    ASSERT_TRUE(ref->ChangeProjection("RGF93 - Lambert 93", "", "", "RGF93 - CC48", "", ""));
    for (int i = 0; i < 4; ++i) {
        double ex = 0, ey = 0, ez = 0;
        ASSERT_TRUE(in >> ex >> ey >> ez) << proj.output;
        const auto now = placed(*ref, plan[i][0], plan[i][1]);
        // A shift, a turn and a scale can only approximate a change of projection. Over a plan of
        // 10 by 5 the corners must still agree to 1 mm.
        EXPECT_NEAR(now[0], ex, 1e-3) << i;
        EXPECT_NEAR(now[1], ey, 1e-3) << i;
    }
}

TEST_F(ExternalReferenceTest, RemovingTheReferenceDetachesItsBlockAndAZeroScaleIsPushedAsOne) {
    WritePlan(dir / "plan.dxf");
    XRef* ref = Attach(dir / "plan.dxf");
    // A zero scale is replaced by 1 in the reference itself as well as in its mirror, so the two
    // sides agree.
    ref->m_scaleZ = 0;
    ref->UpdateMirrorPlacement(true);
    EXPECT_EQ(ref->m_scaleZ, 1.0);
    EXPECT_EQ(ref->m_idDwg.Open<DbBlockReference>()->ScaleFactors().z(), 1.0);

    // Without its attachment, a DGN-mode reference stays where it is.
    XRef dgn;
    // The switch is turned off just for the three calls on dgn and turned back on, since the rest
    // of the test works on the DWG drawing.
    XDisplaySettings::Current().dwgBackEnd = false;
    const double from[3] = {0, 0, 0}, to[3] = {5, 5, 0}, centre[3] = {1, 1, 0};
    dgn.Move(from, to);
    dgn.Rotate2(centre, 1.0);
    dgn.Scale(centre, 3.0);
    XDisplaySettings::Current().dwgBackEnd = true;
    EXPECT_EQ(dgn.m_insertion[0], 0);
    EXPECT_EQ(dgn.m_rotation, 0);
    EXPECT_EQ(dgn.m_scaleX, 1.0);

    // The same plan shown twice: the first removed, the block stays for the second.
    XRef* twice = Attach(dir / "plan.dxf");
    // The ids are copied now because they are needed after the references are deleted.
    const ObjectId first = ref->m_idDwg, second = twice->m_idDwg;
    ref->RemoveFromDatabase();
    delete ref;
    EXPECT_TRUE(first.IsErased());
    EXPECT_FALSE(second.IsErased());
    // The block goes with the last reference that shows it: it survives the first removal and is
    // gone after the second.
    EXPECT_FALSE(doc->m_pDwgDatabase->BlockId("plan").IsNull());
    EXPECT_TRUE(twice->IsLoaded());
    twice->RemoveFromDatabase();
    delete twice;
    EXPECT_TRUE(doc->m_pDwgDatabase->BlockId("plan").IsNull());
    EXPECT_TRUE(second.IsErased());
    ASSERT_TRUE(doc->OnSaveDocument((dir / "Rue.kst").string()));
    // DXF is text, so searching the saved bytes is enough to show that the plan's path has left
    // the companion drawing.
    EXPECT_EQ(Bytes(dir / "Rue-fdp.dxf").find("plan.dxf"), std::string::npos);
}

TEST_F(ExternalReferenceTest, ADgnPlanIsAttachedPlacedSwitchedAndKeptByTheCompanion) {
    // Replaces the DWG site made by SetUp; this test needs a DGN database.
    NewSite(false);
    ASSERT_NE(doc->m_pDgnDatabase, nullptr);
    {
        DgnDatabase plan;
        plan.AddElement(plan.DefaultModelId(), kst::test::MakeLine({0, 0, 0}, {40, 0, 0}));
        plan.AddElement(plan.DefaultModelId(), kst::test::MakeLine({40, 0, 0}, {40, 30, 0}));
        DgnWriter::Write(plan, dir / "plan.dgn");
    }
    XRef* ref = Attach(dir / "plan.dgn");
    ASSERT_TRUE(ref->HasDgnAttachment());
    // In DGN mode the block gets a generated name starting with *U instead of the file's stem, so
    // it has to be looked up through m_blockName.
    EXPECT_EQ(ref->m_blockName.rfind("*U", 0), 0u) << ref->m_blockName;
    XBlock* block = doc->FindBlock(ref->m_blockName);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetEntities().size(), 2u);
    EXPECT_NE(ref->m_refFlags & XRef::kDisplayed, 0u);
    EXPECT_TRUE(ref->IsLoaded());
    EXPECT_NEAR(ref->m_extents.xmax, 40, 1e-6);

    // The fit is pushed into the attachment.
    AddPair(*ref, 0, 0, 652000, 6862000);
    AddPair(*ref, 40, 0, 652000, 6862040);
    ref->ComputeHelmert();
    ASSERT_TRUE(ref->ApplyHelmert(true));
    {
        // The braces close the attachment before ToggleLoaded has to change it. Entry 3 of the
        // transform is the sine of the turn, so a clockwise quarter would give -1.
        auto a = ref->m_attachmentId.Open<DgReferenceAttachmentHeader>();
        EXPECT_NEAR(a->m_masterOrigin.x(), 652000, 1e-6);
        EXPECT_NEAR(a->m_masterOrigin.y(), 6862000, 1e-6);
        EXPECT_NEAR(a->m_entireScale, 1.0, 1e-9);
        EXPECT_NEAR(a->m_transform[3], 1.0, 1e-9); // a quarter turn counter-clockwise
    }
    // In DGN mode the call returns the new state, unlike in DWG mode. Off, on, off: the site is
    // saved with the plan hidden, which the companion and the reopened site must both show.
    EXPECT_FALSE(ref->ToggleLoaded());
    EXPECT_FALSE(ref->IsLoaded());
    EXPECT_EQ(ref->m_refFlags & XRef::kDisplayed, 0u);
    EXPECT_TRUE(ref->ToggleLoaded());
    EXPECT_FALSE(ref->ToggleLoaded());

    const fs::path site = dir / "Rue.kst";
    ASSERT_TRUE(doc->OnSaveDocument(site.string()));
    // The companion keeps the attachment with its file, display and placement.
    const auto companion = DgnReader::Read(dir / "Rue-fdp.dgn");
    int attachments = 0;
    // The model lists ids of elements of various types; the cast keeps the attachments.
    for (DgElementId e : companion->ModelElements(companion->DefaultModelId()))
        if (auto* a = dynamic_cast<const DgReferenceAttachmentHeader*>(companion->Lookup(e.GetNumber()))) {
            ++attachments;
            EXPECT_EQ(a->m_fileName, (dir / "plan.dgn").string());
            EXPECT_FALSE(a->m_display);
            EXPECT_NEAR(a->m_masterOrigin.y(), 6862000, 1e-6);
        }
    EXPECT_EQ(attachments, 1);
    // Other readers of V7 files pass over it.
    if (kst::test::HasOgrinfo()) {
        const auto listing =
            kst::test::RunCommand("/usr/bin/ogrinfo -ro -al '" + (dir / "Rue-fdp.dgn").string() + "'");
        EXPECT_EQ(listing.status, 0) << listing.output;
    }

    // The earlier ref died with the old document; from here on back is the reference to use.
    XRef* back = Reopen(site);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->HasDgnAttachment());
    EXPECT_FALSE(back->IsLoaded());
    EXPECT_NEAR(back->m_insertion[0], 652000, 1e-6);
    // Compared modulo a full turn, as an angle recovered from a matrix can come back as another
    // equivalent value.
    EXPECT_NEAR(std::remainder(back->m_rotation - std::numbers::pi / 2, 2 * std::numbers::pi), 0, 1e-9);
    // Counted in the reopened database: the site's reference and the attachment read from the
    // companion must be one element, not two.
    attachments = 0;
    for (DgElementId e : doc->m_pDgnDatabase->ModelElements(doc->m_pDgnDatabase->DefaultModelId()))
        attachments += doc->m_pDgnDatabase->Lookup(e.GetNumber())->ElementType() ==
                       static_cast<int>(DgElementType::ReferenceAttachment);
    EXPECT_EQ(attachments, 1);

    // The copy under the placement keeps the plan's extension.
    ASSERT_TRUE(back->WriteTransformedCopy());
    EXPECT_EQ(back->m_transformedFileName, (dir / "planTRANS.dgn").string());
    const auto copy = DgnReader::Read(back->m_transformedFileName);
    const auto lines = copy->ModelElements(copy->DefaultModelId());
    ASSERT_FALSE(lines.empty());
    auto first = lines.front().Open<DgLine>();
    EXPECT_NEAR(first->StartPoint().x(), 652000, 1e-3);
    EXPECT_NEAR(first->EndPoint().y(), 6862040, 1e-3);
    first.Close();

    // A file that is no design file attaches nothing.
    std::ofstream(dir / "faux.dgn") << "pas un dessin";
    messages.clear();
    auto made = std::make_unique<XRef>();
    XRef* bad = made.get();
    doc->AddEntityToLayer(doc->GetCurrentLayer()->m_strName, std::move(made));
    const std::string faux = (dir / "faux.dgn").string();
    EXPECT_FALSE(bad->LoadReference(&faux));
    EXPECT_FALSE(bad->HasDgnAttachment());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Impossible de charger la référence"), std::string::npos);
}

TEST_F(ExternalReferenceTest, AV3DeliverableAttachesTheCompanionsBesideIt) {
    NewSite(false);
    // Three files with the same stem, differing only in extension; that is how companions are
    // found.
    for (const char* name : {"x.fp2", "x.el2", "x.gz2"}) {
        DgnDatabase plan;
        plan.AddElement(plan.DefaultModelId(), kst::test::MakeLine({0, 0, 0}, {10, 10, 0}));
        DgnWriter::Write(plan, dir / name);
    }
    // Lists the file names of the references in list order, with a question mark after one that is
    // not loaded. A bare name therefore also proves that the load worked.
    auto references = [&] {
        std::vector<std::string> files;
        for (XEntity* e : doc->m_lstEntities.Items())
            if (auto* r = e->m_nKind == XRef::kKind ? dynamic_cast<XRef*>(e) : nullptr)
                files.push_back(fs::path(r->m_fileName).filename().string() + (r->IsLoaded() ? "" : "?"));
        return files;
    };
    // The imported file itself becomes part of the site and gets no reference; its two neighbours
    // do.
    ASSERT_TRUE(doc->ImportDwgDxf((dir / "x.fp2").string()));
    EXPECT_EQ(references(), (std::vector<std::string>{"x.el2", "x.gz2"}));
    EXPECT_TRUE(messages.empty()) << messages[0];
    // A companion names the deliverable's plan.
    ASSERT_TRUE(doc->ImportDwgDxf((dir / "x.gz2").string()));
    EXPECT_EQ(references(), (std::vector<std::string>{"x.el2", "x.gz2", "x.fp2"}));
}

TEST_F(ExternalReferenceTest, TheDgnPairsGetMarkersNumberedFromTheirRank) {
    NewSite(false);
    {
        // The marker cells: a cross with its label, and a plumb line.
        DgnDatabase library;
        for (const char* name : {"FSPIT", "PLAMBE"}) {
            auto cell = std::make_unique<DgCellHeader2d>();
            // The cell is not in a database yet, so its write count is raised by hand around
            // SetName and put back to 0 before the database takes it. The label below is handled
            // in the same way.
            cell->m_writeOpens = 1;
            cell->SetName(name);
            cell->m_writeOpens = 0;
            const DgElementId id = library.AddElement(library.DefaultModelId(), std::move(cell));
            library.AddComponent(id, kst::test::MakeLine({-1, 0, 0}, {1, 0, 0}));
            if (std::string(name) == "FSPIT") {
                auto label = std::make_unique<DgText2d>();
                label->m_writeOpens = 1;
                label->SetText("PC");
                label->m_writeOpens = 0;
                library.AddComponent(id, std::move(label));
            }
        }
        DgnWriter::Write(library, dir / "reperes.cel");
        DgnDatabase plan;
        plan.AddElement(plan.DefaultModelId(), kst::test::MakeLine({0, 0, 0}, {70, 0, 0}));
        DgnWriter::Write(plan, dir / "plan.dgn");
    }
    // The marker blocks must be in the site before the fit is applied, as the markers are inserts
    // of them.
    ASSERT_TRUE(doc->ImportDwgDxf((dir / "reperes.cel").string()));
    ASSERT_NE(doc->FindBlock("FSPIT"), nullptr);
    XRef* ref = Attach(dir / "plan.dgn");
    // Seven pairs with a common shift of (1000, 2000), the third of them excluded. The layer's
    // count is taken before the fit, so that the markers can be counted apart.
    for (int i = 0; i < 7; ++i)
        AddPair(*ref, 10.0 * i, 0, 1000 + 10.0 * i, 2000, i == 2);
    const int onLayer = doc->GetCurrentLayer()->m_nEntities;
    ref->ComputeHelmert();
    ASSERT_TRUE(ref->ApplyHelmert(true));
    // Every pair, the excluded one too: its raw point placed, then its field point.
    ASSERT_EQ(ref->m_ownedEntities.size(), 14u);
    // Returns the first text among the cell's parts, or an empty string if there is none. Each
    // part is opened in the if and closed before the next one; the text is copied out before that.
    auto labelOf = [](const XEntity& marker) {
        auto cell = marker.DgnId().Open<DgCellHeader2d>();
        for (DgElementId part : cell->Components())
            if (auto text = part.Open<DgElement>(); dynamic_cast<const DgText*>(text.get()))
                return static_cast<const DgText&>(*text).Text();
        return std::string();
    };
    // The cell's own text, PC, is followed by the pair's rank counted from 1 and padded to three
    // digits.
    EXPECT_EQ(labelOf(*ref->m_ownedEntities[0]), "PC001");
    EXPECT_EQ(labelOf(*ref->m_ownedEntities[12]), "PC007");
    EXPECT_EQ(labelOf(*ref->m_ownedEntities[13]), ""); // the plumb line has no label
    const auto* raw = dynamic_cast<const XInsert*>(ref->m_ownedEntities[12].get());
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->m_blockName, "FSPIT");
    // The seventh raw point, at x = 60, after the shift of 1000.
    EXPECT_NEAR(raw->m_insertion[0], 1060, 1e-6);
    EXPECT_EQ(raw->m_scaleX, 2.0);
    EXPECT_EQ(ref->m_ownedEntities[12]->m_pParent, ref);
    // The number is replaced and not appended to PC007. A rank above 999 takes the digits it
    // needs.
    XRef::LabelMarker(*raw, 1000);
    EXPECT_EQ(labelOf(*raw), "PC1000");
    // Placed again, the markers are made again, not added.
    ASSERT_TRUE(ref->ApplyHelmert(true));
    EXPECT_EQ(ref->m_ownedEntities.size(), 14u);
    // Markers count in the layer like other entities. Adding 14 and not 28 shows that the first
    // set left the layer before the second was made.
    EXPECT_EQ(doc->GetCurrentLayer()->m_nEntities, onLayer + 14);
}
