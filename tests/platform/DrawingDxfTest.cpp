/*
 * Checks DXF writing and reading by building drawings in memory, sending them through DxfWriter
 * and DxfReader, and comparing what comes back with what went in. The usual path is a Database
 * written to a string or to a file in a temporary folder, read into a second Database, then
 * compared field by field or by writing it again and comparing the two texts. Other tests hand the
 * file to ezdxf, ogrinfo or LibreCAD and search what they print, and are skipped where the tool is
 * not installed. Each test builds its own Database, so the tests can run in any order. An object
 * id belongs to one Database: after a reading, objects are found again by position, name or
 * handle.
 */
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbAttribute.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbEllipse.h"
#include "platform/drawing/DbHatch.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbMLeader.h"
#include "platform/drawing/DbMText.h"
#include "platform/drawing/DbMlineStyle.h"
#include "platform/drawing/DbPoint.h"
#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/DbPolylines.h"
#include "platform/drawing/DbRasterImage.h"
#include "platform/drawing/DbSolid.h"
#include "platform/drawing/DbText.h"
#include "platform/drawing/DbViewport.h"
#include "platform/drawing/Dictionary.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/Group.h"
#include "platform/drawing/Layout.h"
#include "platform/drawing/ObjectReactor.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <vector>

using namespace platform::drawing;
using kst::test::TempDir;

namespace {

// Run with the path of the file as its one argument. Each finding and each entity gets a line of
// its own, so a failed check that prints the output also shows the cause. The entity lines hold
// kind, layer and colour, in that order, and the tests search for them as written here.
const char* kAudit = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
for e in auditor.errors:
    print("ERROR", e.code, e.message)
for e in auditor.fixes:
    print("FIX", e.code, e.message)
for e in doc.modelspace():
    print("ENTITY", e.dxftype(), e.dxf.layer, e.dxf.color)
print("ERRORS", len(auditor.errors))
)";

// Adds a line, a point and a text, in that order; SmallDrawingRoundTrips finds them again by
// position, so a new entity belongs at the end and changes the count of 3 expected there.
void BuildSmall(Database& db) {
    // Kept outside the block because the line needs the id after the layer table has been closed.
    ObjectId layer;
    {
        auto layers = db.Open<SymbolTable>(db.LayerTableId(), OpenMode::ForWrite);
        auto rec = std::make_unique<LayerTableRecord>();
        rec->SetName("TOPO");
        rec->SetColor(3);
        layer = layers->Add(std::move(rec));
    }
    auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
    auto line = std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(10, 5, 1));
    line->SetLayer(layer);
    line->SetColorIndex(1);
    space->AppendEntity(std::move(line));
    space->AppendEntity(std::make_unique<DbPoint>(Point3d(2, 3, 4)));
    // The three special characters test the encoding in different ways: ÿ exists in Latin-1, € is
    // in Windows-1252 but not in Latin-1, and ✓ is in neither, so a writer or reader limited to
    // one of these code pages would lose at least one of them.
    space->AppendEntity(std::make_unique<DbText>(Point3d(1, 1, 0), "Borne €ÿ ✓", 2.5));
}

} // namespace

// A reader that shares no code with this library judges the file, so a mistake made alike in
// DxfWriter and DxfReader, which a round trip would let through, can still show here.
TEST(DrawingDxfTest, WrittenFilePassesTheAuditOfEzdxf) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TempDir dir;
    Database db;
    BuildSmall(db);
    DxfWriter::Write(db, dir / "small.dxf");
    auto r = kst::test::RunPython(dir.Path(), kAudit, "'" + (dir / "small.dxf").string() + "'");
    // ezdxf raises an exception on a file it cannot load, which ends the script with a status
    // other than 0 before the line with the error count is printed.
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ERRORS 0"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ENTITY LINE TOPO 1"), std::string::npos) << r.output;
    // BuildSmall gives the point neither layer nor colour, so it must come out on layer 0 with
    // colour 256, the DXF value for by layer. The line above was given both, hence TOPO and 1.
    EXPECT_NE(r.output.find("ENTITY POINT 0 256"), std::string::npos) << r.output;
}

// The file is written as it is made, its header (which tells the next
// handle) put in front at the end: it must be the drawing's text whether
// the handles the file itself takes reach a new hex digit or not.
TEST(DrawingDxfTest, AFileHoldsTheDrawingsTextWhateverTheDigitsOfItsNextHandle) {
    // Each case fills the drawing up to a chosen handle, then states how many hex digits the next
    // handle in the finished file must have.
    struct Case {
        Handle lastEntity;      // the handle of the last line
        std::size_t seedDigits; // 4 when the file's own handles (blocks, tables) pass 0x1000
    } const cases[] = {{0xF00, 3}, {0xFFC, 4}};
    // Shared by both cases, so the second writing replaces the file left by the first.
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastEntity);
        Database db;
        {
            // The seed passes lastEntity after the last line is added, so the loop ends with it at
            // lastEntity + 1. From 0xF01 the file's own handles stay below 0x1000 and the seed
            // keeps 3 digits; from 0xFFD three more handles are enough to reach 0x1000, which has
            // 4.
            auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
            // Enough lines for the file to be handed over in several pieces.
            for (int i = 0; db.HandleSeed() <= c.lastEntity; ++i)
                space->AppendEntity(std::make_unique<DbLine>(Point3d(600000.0 + i, 6800000.0, 100.125),
                                                             Point3d(600000.8 + i, 6800000.4, 100.5)));
        }
        const std::string text = DxfWriter::WriteToString(db);
        // Guards the premise of the test. About 0xF00 = 3840 handles are used, so the text passes
        // 409600 bytes once a line takes some 107 bytes or more; shorter records would call for
        // more lines.
        ASSERT_GT(text.size(), 400u * 1024);
        const std::string seedLine = "$HANDSEED\n  5\n";
        // Moves past the variable's name and its group code to the first digit of the value; the
        // value runs up to the next line break.
        const size_t seed = text.find(seedLine) + seedLine.size();
        EXPECT_EQ(text.substr(seed, text.find('\n', seed) - seed).size(), c.seedDigits);
        const std::filesystem::path file = dir / "lignes.dxf";
        DxfWriter::Write(db, file);
        EXPECT_EQ(kst::test::ReadFile(file), text);
        // One entry in the folder means that no temporary or partial file stays beside the
        // finished one, also when an existing file was replaced.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

// A value that cannot be written, met once much of the file is on the disk,
// leaves the old file as it was and nothing beside it.
TEST(DrawingDxfTest, AWritingRefusedPartWayLeavesTheOldFile) {
    TempDir dir;
    const std::filesystem::path file = dir / "lignes.dxf";
    Database db;
    // Stays open for writing during both calls of Write, so that the bad line can be added between
    // them.
    auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
    for (int i = 0; i < 5000; ++i)
        space->AppendEntity(std::make_unique<DbLine>(Point3d(i, 0, 0), Point3d(i, 1, 0)));
    DxfWriter::Write(db, file);
    // Read before the bad line is added, as the reference for the bytes that must survive the
    // refused writing.
    const std::string old = kst::test::ReadFile(file);
    // Not a number has no decimal form. As the line is appended last, the writer meets it after
    // the 5000 good ones.
    space->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(std::nan(""), 1, 0)));
    EXPECT_THROW(DxfWriter::Write(db, file), DrawingError);
    EXPECT_EQ(kst::test::ReadFile(file), old);
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()),
        1);
}

// Compares two writings rather than two drawings: a value lost on reading is missing from the
// second text. The checks after it cover what both texts could have wrong in the same way, such as
// a text already damaged by the first writing.
TEST(DrawingDxfTest, SmallDrawingRoundTrips) {
    Database db;
    BuildSmall(db);
    std::string first = DxfWriter::WriteToString(db);
    std::unique_ptr<Database> back = DxfReader::ReadFromString(first);
    std::string second = DxfWriter::WriteToString(*back);
    // Both texts go through the same normalization, so this is a weaker claim than the exact
    // comparisons of other tests below.
    EXPECT_EQ(kst::test::NormalizedDxf(first), kst::test::NormalizedDxf(second));
    auto space = back->Open<BlockTableRecord>(back->ModelSpaceId());
    auto ids = space->Entities();
    ASSERT_EQ(ids.size(), 3u);
    auto text = ids[2].Open<DbText>();
    EXPECT_EQ(text->TextString(), "Borne €ÿ ✓");
    EXPECT_EQ(ids[0].Open<DbLine>()->Layer(), "TOPO");
    EXPECT_EQ(ids[0].Open<DbLine>()->ColorIndex(), 1);
}

namespace {

// The set of kinds is sorted, so KINDS and PAPER do not depend on the order of the entities, while
// BLOCK keeps the order of the block's contents. A missing block, group, layer or second INSERT
// raises an exception, so the status check of the test reports it.
const char* kFullAudit = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
for e in auditor.errors:
    print("ERROR", e.code, e.message)
for e in auditor.fixes:
    print("FIX", e.code, e.message)
kinds = sorted({e.dxftype() for e in doc.modelspace()})
print("KINDS", " ".join(kinds))
print("PAPER", " ".join(sorted({e.dxftype() for e in doc.layout("Layout1")})))
print("BLOCK", " ".join(e.dxftype() for e in doc.blocks.get("BORNE")))
ref = doc.modelspace().query("INSERT")[1]
print("ATTRIBS", " ".join(a.dxf.tag + "=" + a.dxf.text for a in ref.attribs))
print("GROUP", len(doc.groups.get("RESEAU")))
print("XDATA", doc.modelspace().query("POINT")[0].get_xdata("KST_TEST"))
print("LAYER", doc.layers.get("GELE").is_frozen(), doc.layers.get("GELE").is_off(), doc.layers.get("TOPO").dxf.linetype)
print("ERRORS", len(auditor.errors))
)";

} // namespace

TEST(DrawingDxfTest, FullDrawingPassesTheAuditOfEzdxfWithEveryKind) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TempDir dir;
    Database db;
    kst::test::BuildFullDrawing(db);
    DxfWriter::Write(db, dir / "full.dxf");
    auto r = kst::test::RunPython(dir.Path(), kFullAudit, "'" + (dir / "full.dxf").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ERRORS 0"), std::string::npos) << r.output;
    // Stricter than the test of the small drawing: ezdxf must have had nothing to repair either,
    // since a repaired entity would not count among the errors.
    EXPECT_EQ(r.output.find("FIX"), std::string::npos) << r.output;
    // The whole sorted list is searched as one string, so a kind that disappears, or a new one
    // that sorts between two of these, fails the check. A kind added to BuildFullDrawing has to be
    // added here in its sorted place.
    EXPECT_NE(
        r.output.find(
            "KINDS 3DFACE ARC CIRCLE ELLIPSE HATCH IMAGE INSERT LINE LWPOLYLINE MTEXT MULTILEADER POINT "
            "POLYLINE SOLID TEXT TRACE"),
        std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("PAPER TEXT VIEWPORT"), std::string::npos) << r.output;
    // Not sorted by the script, so this also checks that the block's entities keep their order,
    // with the two attribute definitions last.
    EXPECT_NE(r.output.find("BLOCK CIRCLE LINE ATTDEF ATTDEF"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ATTRIBS MATRICULE=B2 ALTITUDE=12.50"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("GROUP 2"), std::string::npos) << r.output;
    // Extended data carries its type in the group code: 1000 is a string, 1040 a real, 1070 a
    // 16-bit integer and 1010 a point. The values cover a non-ASCII letter and a negative number
    // as well.
    EXPECT_NE(
        r.output.find("(1000, 'é'), DXFTag(1040, 1.25), DXFTag(1070, -3), DXFVertex(1010, (1.0, 2.0, 3.0))"),
        std::string::npos)
        << r.output;
    // The first two words are the frozen and off states of GELE, two separate properties that must
    // both survive; the third is the line type of TOPO.
    EXPECT_NE(r.output.find("LAYER True True TIRETS"), std::string::npos) << r.output;
}

// A second outside reader, which turns entities into geometries with attributes. The DXF layer
// arrives as a text attribute of each feature, hence the count over the printed lines rather than
// over layers of the data source.
TEST(DrawingDxfTest, GdalListsTheEntitiesByLayer) {
    if (!kst::test::HasOgrinfo()) GTEST_SKIP() << "gdal-bin is not installed";
    TempDir dir;
    Database db;
    kst::test::BuildFullDrawing(db);
    DxfWriter::Write(db, dir / "full.dxf");
    auto r = kst::test::RunCommand("/usr/bin/ogrinfo -ro -al -q '" + (dir / "full.dxf").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    // Looking up a layer that was not met gives 0, so a missing layer fails the comparison below
    // with the output shown.
    std::map<std::string, int> byLayer;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
        if (auto at = line.find("Layer (String) = "); at != std::string::npos)
            ++byLayer[line.substr(at + 17)];
    // The circle alone is on the frozen layer; the rest was drawn on the current one.
    EXPECT_EQ(byLayer["GELE"], 1) << r.output;
    // A lower bound, unlike the exact count for the frozen layer, so entities added to the full
    // drawing on this layer do not break the test.
    EXPECT_GE(byLayer["TOPO"], 18) << r.output;
    EXPECT_NE(r.output.find("Text (String) = Station S1"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Text (String) = P12"), std::string::npos) << r.output; // the multileader
    EXPECT_NE(r.output.find("Text (String) = B2"), std::string::npos) << r.output;  // an attribute
    EXPECT_NE(r.output.find("POLYGON"), std::string::npos) << r.output;             // solids and hatches
}

TEST(DrawingDxfTest, FullDrawingRoundTripsEveryField) {
    Database db;
    kst::test::BuildFullDrawing(db);
    // With 6 decimals the first writing may round, and the second must then repeat the rounded
    // values exactly; with 16 nearly the full precision of a double has to pass through the text
    // and back.
    for (int precision : {6, 16}) {
        SCOPED_TRACE(precision);
        std::string first = DxfWriter::WriteToString(db, {DxfVersion::R2000, precision});
        std::unique_ptr<Database> back = DxfReader::ReadFromString(first);
        std::string second = DxfWriter::WriteToString(*back, {DxfVersion::R2000, precision});
        EXPECT_EQ(kst::test::NormalizedDxf(first), kst::test::NormalizedDxf(second));
        // Two texts that had both lost their content would also be equal, so the size shows that
        // there was something to compare.
        EXPECT_GT(first.size(), 10000u);
        EXPECT_EQ(back->Open<BlockTableRecord>(back->ModelSpaceId())->EntityCount(),
                  db.Open<BlockTableRecord>(db.ModelSpaceId())->EntityCount());
        // Extents come from the same entities.
        back->UpdateExtents();
        // isApprox takes its tolerance relative to the length of the vectors: for a corner at a
        // distance of 1000 from the origin, 1e-6 allows a difference of 0.001. This leaves room
        // for the rounding to 6 decimals.
        EXPECT_TRUE(back->Extents().MinPoint().isApprox(db.Extents().MinPoint(), 1e-6));
        EXPECT_TRUE(back->Extents().MaxPoint().isApprox(db.Extents().MaxPoint(), 1e-6));
        EXPECT_EQ(back->Open<LayerTableRecord>(back->Clayer())->Name(), "TOPO");
        EXPECT_EQ(back->InsBase(), Point3d(1, 2, 0));
    }
}

// The conversion happens on writing: the drawing in memory keeps its kinds, and only the drawing
// read back from the file holds the simpler ones. The extents then check that the replacements
// cover the same ground.
TEST(DrawingDxfTest, R12FormCarriesEveryKindAsItsPrimitives) {
    TempDir dir;
    Database db;
    kst::test::BuildFullDrawing(db);
    DxfWriter::Write(db, dir / "r12.dxf", {DxfVersion::R12, 4});
    std::unique_ptr<Database> back = DxfReader::Read(dir / "r12.dxf");
    std::set<std::string> kinds;
    for (ObjectId id : back->Open<BlockTableRecord>(back->ModelSpaceId())->Entities())
        kinds.insert(id.Open<DbEntity>()->DxfName());
    // R12 kinds only: lightweight polylines, ellipses, hatches, multi-line
    // texts, multileaders and images come as polylines, solids, texts.
    EXPECT_EQ(kinds, (std::set<std::string>{"3DFACE", "ARC", "CIRCLE", "INSERT", "LINE", "POINT", "POLYLINE",
                                            "SOLID", "TEXT", "TRACE"}));
    back->UpdateExtents();
    // Coordinates are written here with 4 decimals, so rounding moves one by at most 0.00005; the
    // wider tolerance leaves some room for shapes that were rebuilt from other primitives.
    EXPECT_NEAR(back->Extents().MaxPoint().x(), db.Extents().MaxPoint().x(), 1e-3);
    // Placed after the checks that need no outside tool, so these still run on a machine without
    // ezdxf.
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    const char* script = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
a = doc.audit()
for e in a.errors: print("ERROR", e.code, e.message)
print("VERSION", doc.dxfversion)
print("ERRORS", len(a.errors))
)";
    auto r = kst::test::RunPython(dir.Path(), script, "'" + (dir / "r12.dxf").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    // AC1009 is the version mark of R12 files, so this shows that the version asked for reached
    // the header.
    EXPECT_NE(r.output.find("VERSION AC1009"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ERRORS 0"), std::string::npos) << r.output;
}

// The precision is an upper limit on the decimals: trailing zeros are dropped, but one decimal is
// kept so that the value still reads as a real.
TEST(DrawingDxfTest, CoordinatesCarryTheDecimalsAsked) {
    struct Case {
        int precision;
        double x;
        const char* written;
    };
    // Traced through the rules: 1.23456 with 3 decimals rounds to 1.235, with 6 it gets no zero
    // added; 2.6 with none rounds to 3 and is written 3.0; -0.0000001 rounds to zero and must lose
    // its minus sign; one third fills all 16 decimals.
    const std::vector<Case> cases = {
        {3, 1.23456, "1.235"},         {6, 1.23456, "1.23456"}, {0, 2.6, "3.0"},
        {6, -0.0000001, "0.0"},        {16, 0.1, "0.1"},        {16, 1.0 / 3, "0.3333333333333333"},
        {6, 600000.125, "600000.125"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        Database db;
        db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite)
            ->AppendEntity(std::make_unique<DbPoint>(Point3d(c.x, 0, 0)));
        std::string text = DxfWriter::WriteToString(db, {DxfVersion::R2000, c.precision});
        // The group code 10 right after the subclass mark introduces the point's x. The searched
        // string is 14 characters long (9 for the mark, 3 for the padded code, 2 line breaks),
        // hence the 14 added below to reach the value.
        size_t at = text.find("AcDbPoint\n 10\n");
        ASSERT_NE(at, std::string::npos);
        std::string value = text.substr(at + 14, text.find('\n', at + 14) - at - 14);
        EXPECT_EQ(value, c.written);
    }
}

TEST(DrawingDxfTest, DwgNamesAreWrittenAsDxf) {
    // Only the extension changes, whatever its case, while the case of the name itself is kept; a
    // path that already ends in .dxf comes back unchanged.
    EXPECT_EQ(DxfWriter::FilePathFor("/a/site-fdp.dwg"), std::filesystem::path("/a/site-fdp.dxf"));
    EXPECT_EQ(DxfWriter::FilePathFor("/a/PLAN.DWG"), std::filesystem::path("/a/PLAN.dxf"));
    EXPECT_EQ(DxfWriter::FilePathFor("/a/plan.dxf"), std::filesystem::path("/a/plan.dxf"));
    TempDir dir;
    Database db;
    // Failed writes: a folder that does not exist, and a target that cannot
    // be replaced (a folder); nothing is left behind, the target stays.
    std::filesystem::create_directory(dir / "plan.dxf");
    // The first target fails because its parent folder is missing, the second because a folder
    // already holds the name. Both must be reported in the same way, as a DrawingError with the
    // code FileError.
    for (const std::filesystem::path& target : {dir / "absent" / "plan.dxf", dir / "plan.dxf"}) {
        SCOPED_TRACE(target.string());
        try {
            DxfWriter::Write(db, target);
            // Reached only if Write returned without throwing. It records a failure without
            // leaving the loop, so the second target is still tried.
            ADD_FAILURE() << "written";
        } catch (const DrawingError& e) {
            EXPECT_EQ(e.Code(), ErrorCode::FileError);
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "plan.dxf"));
    // The one entry is the folder made above: neither a temporary file nor the missing parent
    // folder may have been created.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()),
        1);
}

TEST(DrawingDxfTest, LibreCadPrintsTheDrawing) {
    if (!kst::test::HasLibreCad()) GTEST_SKIP() << "librecad is not installed";
    TempDir dir;
    // The empty drawing gives the size of a PDF without content, against which the full one is
    // measured.
    Database empty, full;
    kst::test::BuildFullDrawing(full);
    DxfWriter::Write(empty, dir / "empty.dxf");
    DxfWriter::Write(full, dir / "full.dxf");
    for (const char* name : {"empty", "full"}) {
        // Run from inside the temporary folder, so the file names can be relative. The offscreen
        // platform lets the Qt program run without a display.
        std::string cmd = "cd '" + dir.Path().string() +
                          "' && QT_QPA_PLATFORM=offscreen /usr/bin/librecad dxf2pdf -a -o " + name + ".pdf " +
                          name + ".dxf";
        auto r = kst::test::RunCommand(cmd);
        ASSERT_EQ(r.status, 0) << r.output;
        ASSERT_TRUE(std::filesystem::exists(dir / (std::string(name) + ".pdf"))) << r.output;
    }
    // The drawing's entities reach the page.
    EXPECT_GT(std::filesystem::file_size(dir / "full.pdf"),
              20 * std::filesystem::file_size(dir / "empty.pdf"));
    // Kept under the build folder, to be looked at.
    const std::filesystem::path kept(KST_TEST_OUTPUT);
    // Overwriting has to be allowed, as copy_file otherwise throws when a file from an earlier run
    // is there. The folder itself must exist beforehand, because copy_file does not create it.
    for (const char* name : {"full.dxf", "full.pdf"})
        std::filesystem::copy_file(dir / name, kept / (std::string("drawing-") + name),
                                   std::filesystem::copy_options::overwrite_existing);
}

TEST(DrawingDxfTest, HatchesKeepTheirOutlineObjectSpacingAndGradientThroughAFile) {
    Database db;
    ObjectId bound, user, gradient;
    {
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        // The two loops below walk around a square: x = 0 gives (0, 0) and (0, 10), then x = 10
        // with y reversed gives (10, 10) and (10, 0). Without the reversal the outline would cross
        // itself.
        auto outline = std::make_unique<DbPolyline>();
        for (double x : {0.0, 10.0})
            for (double y : {0.0, 10.0})
                outline->AddVertex({x, x == 0 ? y : 10 - y});
        outline->SetClosed(true);
        // Appended before the hatches are made, because each hatch names the outline by its
        // handle.
        bound = space->AppendEntity(std::move(outline));
        for (bool isGradient : {false, true}) {
            auto hatch = std::make_unique<DbHatch>();
            hatch->SetAssociative(true);
            if (isGradient) {
                hatch->SetHatchObjectType(DbHatch::kGradientObject);
                hatch->SetGradient(0, "LINEAR");
                hatch->SetGradientColors({{0.0, 0xFF0000}, {1.0, 0x0000FF}});
                hatch->SetGradientShift(-0.5);
            } else {
                hatch->SetPatternAngle(0.5);
                hatch->SetPattern(DbHatch::kUserDefined, "_USER");
                hatch->SetPatternSpace(0.25);
            }
            HatchLoop loop;
            loop.vertices = bound.Open<DbPolyline>()->Vertices();
            // The loop holds both a copy of the outline's points and the handle of the object they
            // came from; the second is what links an associative hatch to its boundary.
            loop.boundaryObjects.push_back(bound.GetHandle());
            hatch->AppendLoop(loop);
            (isGradient ? gradient : user) = space->AppendEntity(std::move(hatch));
        }
        // The hatches under the outline.
        space->MoveToBottom({gradient, user, bound, ObjectId()});
        // The entities were appended as outline, user, gradient. MoveToBottom puts them in the
        // order of its list instead, and the null id at the end of that list adds nothing.
        EXPECT_EQ(space->Entities(), (std::vector<ObjectId>{gradient, user, bound}));
    }
    const auto back = DxfReader::ReadFromString(DxfWriter::WriteToString(db));
    // The order set by MoveToBottom must also come through the file, since the lines below tell
    // the hatches and the outline apart by position alone.
    const auto order = back->Open<BlockTableRecord>(back->ModelSpaceId())->Entities();
    ASSERT_EQ(order.size(), 3u);
    const auto g = order[0].Open<DbHatch>();
    const auto u = order[1].Open<DbHatch>();
    // Taken from the drawing read back, so the checks below show that each hatch points at the
    // outline of its own database.
    const Handle outline = order[2].GetHandle();
    EXPECT_TRUE(u->IsAssociative());
    EXPECT_EQ(u->PatternType(), DbHatch::kUserDefined);
    EXPECT_DOUBLE_EQ(u->PatternSpace(), 0.25);
    ASSERT_EQ(u->PatternLines().size(), 1u);
    // The single pattern line is offset at right angles to its direction, by the spacing of 0.25
    // at 0.5 radian: x = -0.25 * sin(0.5), about -0.119856.
    EXPECT_NEAR(u->PatternLines()[0].offset.x(), -0.25 * std::sin(0.5), 1e-6); // six decimals by default
    EXPECT_EQ(u->Loops()[0].boundaryObjects, std::vector<Handle>{outline});
    EXPECT_EQ(g->HatchObjectType(), DbHatch::kGradientObject);
    EXPECT_EQ(g->GradientName(), "LINEAR");
    EXPECT_DOUBLE_EQ(g->GradientShift(), -0.5);
    EXPECT_EQ(g->GradientColors(), (std::vector<HatchGradientColor>{{0.0, 0xFF0000}, {1.0, 0x0000FF}}));
    EXPECT_EQ(g->Loops()[0].boundaryObjects, std::vector<Handle>{outline});
}

// The plot settings of a sheet reach a peer and come back unchanged.
TEST(DrawingDxfTest, ASheetsPlotSettingsReachAPeerAndComeBack) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TempDir dir;
    Database db;
    PlotSettings plot;
    plot.configName = "Traceur A1";
    plot.paperWidth = 841;
    plot.paperHeight = 594;
    plot.margins[0] = 12.5;
    plot.rotation = 1;
    plot.plotType = PlotSettings::kExtents;
    // Two flags are set together, because the standard scale counts only if its flag says so. With
    // it, a standardScale of 0 means scale to fit, which the check of ScaleToFit confirms at the
    // end.
    plot.flags = PlotSettings::kUseStandardScale | PlotSettings::kPlotCentered;
    plot.standardScale = 0;
    {
        // A layout is reached through the block of its sheet: the paper space record gives the id
        // of the layout that holds the plot settings. Reading is enough for the first, only the
        // second is changed.
        auto paper = db.Open<BlockTableRecord>(db.PaperSpaceId());
        db.Open<Layout>(paper->LayoutId(), OpenMode::ForWrite)->SetPlot(plot);
    }
    DxfWriter::Write(db, dir / "sheet.dxf");
    auto r = kst::test::RunPython(dir.Path(), R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
d = doc.layouts.get("Layout1").dxf_layout.dxf
print("PLOT", d.plot_configuration_file, d.paper_width, d.paper_height, d.left_margin, d.plot_rotation,
      d.plot_type, d.standard_scale_type, d.plot_layout_flags & 20, len(doc.audit().errors))
)",
                                  "'" + (dir / "sheet.dxf").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    // The last five numbers are the rotation, the plot type for extents, the scale type, the flags
    // and the count of errors. The script masks the flags with 20 = 16 + 4, the bits for the
    // standard scale and for centring, so 20 means that both are set and other bits do not matter.
    EXPECT_NE(r.output.find("PLOT Traceur A1 841.0 594.0 12.5 1 1 0 20 0"), std::string::npos) << r.output;
    std::unique_ptr<Database> back = DxfReader::Read(dir / "sheet.dxf");
    auto paper = back->Open<BlockTableRecord>(back->PaperSpaceId());
    const PlotSettings read = back->Open<Layout>(paper->LayoutId())->Plot();
    EXPECT_EQ(read.configName, "Traceur A1");
    EXPECT_DOUBLE_EQ(read.paperWidth, 841);
    EXPECT_DOUBLE_EQ(read.margins[0], 12.5);
    EXPECT_EQ(read.rotation, 1);
    EXPECT_EQ(read.plotType, PlotSettings::kExtents);
    EXPECT_TRUE(read.ScaleToFit());
    EXPECT_TRUE(read.Centered());
}

#include "platform/drawing/DbDimension.h"

// A drawing without a table of dimension styles must be written exactly like one whose table is
// fresh. Otherwise a file would change merely by being read and written again, as the reader gives
// the drawing such a table.
TEST(DrawingDxfTest, AStandardDimensionStyleAsMadeAfreshGivesTheSameFileOnceReadBack) {
    Database db;
    BuildSmall(db);
    const std::string without = DxfWriter::WriteToString(db);
    std::unique_ptr<Database> back = DxfReader::ReadFromString(without);
    ASSERT_FALSE(back->DimStyleTableId().IsNull());
    // Compared without normalization, so the handles must agree too, not just the contents.
    EXPECT_EQ(DxfWriter::WriteToString(*back), without);
    // A table made afresh by the program writes the same file too.
    db.DimStyleTableId(true);
    EXPECT_EQ(DxfWriter::WriteToString(db), without);
}

// The two sizes differ from each other, so a swap of text height and arrow size would show.
TEST(DrawingDxfTest, AStyleOfItsOwnSizesAndTheDimensionUsingItComeBack) {
    Database db;
    ObjectId style;
    {
        auto styles = db.Open<SymbolTable>(db.DimStyleTableId(true), OpenMode::ForWrite);
        auto rec = std::make_unique<DimStyleTableRecord>();
        rec->SetName("Releve");
        rec->SetTextHeight(0.5);
        rec->SetArrowSize(0.25);
        style = styles->Add(std::move(rec));
    }
    {
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        space->AppendEntity(std::make_unique<DbAlignedDimension>(Point3d(0, 0, 0), Point3d(10, 0, 0),
                                                                 Point3d(5, 2, 0), "10.00", style));
    }
    const std::string first = DxfWriter::WriteToString(db);
    std::unique_ptr<Database> back = DxfReader::ReadFromString(first);
    auto styles = back->Open<SymbolTable>(back->DimStyleTableId());
    const ObjectId releve = styles->GetAt("Releve");
    ASSERT_FALSE(releve.IsNull());
    // The dimension refers to its style through the file, so the style has to keep its handle
    // rather than get a new one on reading.
    EXPECT_EQ(releve.GetHandle(), style.GetHandle());
    EXPECT_DOUBLE_EQ(releve.Open<DimStyleTableRecord>()->TextHeight(), 0.5);
    EXPECT_DOUBLE_EQ(releve.Open<DimStyleTableRecord>()->ArrowSize(), 0.25);
    // The test adds only its own style; the standard one must be there beside it.
    EXPECT_FALSE(styles->GetAt("Standard").IsNull());
    EXPECT_EQ(DxfWriter::WriteToString(*back), first);
}

namespace {

// Returns an id that is valid in this database only. A positive length is a dash and a negative
// one a gap, so the pattern repeats every 1.5 units.
ObjectId AddDashed(Database& db) {
    auto table = db.Open<SymbolTable>(db.LinetypeTableId(), OpenMode::ForWrite);
    auto record = std::make_unique<LinetypeTableRecord>();
    record->SetName("TIRETS");
    record->SetDashes({1.0, -0.5});
    return table->Add(std::move(record));
}

// The true argument has the dictionary made if the drawing has none. The style enters the
// dictionary empty and is then opened by its id to be filled. Its name is given twice, as the key
// of the entry and in the style itself, and both should agree.
void AddMlineStyle(Database& db, const std::string& name, std::vector<DbMlineStyle::Element> elements) {
    auto dict = db.Open<Dictionary>(db.MlineStyleDictionaryId(true), OpenMode::ForWrite);
    const ObjectId id = dict->SetAt(name, std::make_unique<DbMlineStyle>());
    auto style = db.Open<DbMlineStyle>(id, OpenMode::ForWrite);
    style->SetName(name);
    style->SetDescription("bordure");
    style->SetElements(std::move(elements));
}

// Asks for the dictionary without having it made, so a drawing that has none gives an empty map
// and stays unchanged.
std::map<std::string, std::vector<DbMlineStyle::Element>> MlineStyles(Database& db) {
    std::map<std::string, std::vector<DbMlineStyle::Element>> out;
    const ObjectId dictId = db.MlineStyleDictionaryId();
    if (dictId.IsNull()) return out;
    for (const auto& [name, id] : dictId.Open<Dictionary>()->Entries())
        out[name] = id.Open<DbMlineStyle>()->Elements();
    return out;
}

// One element on each side of the axis and one on it, with a colour and line type of its own, by
// layer, and continuous. The first names TIRETS, so the drawings using this list also call
// AddDashed. The offsets need only two decimals and so come back exactly equal at the default
// precision.
const std::vector<DbMlineStyle::Element> kKerb = {
    {0.15, 1, "TIRETS"}, {0.0, 256, "BYLAYER"}, {-0.15, 3, "CONTINUOUS"}};

} // namespace

TEST(DrawingDxfTest, CurrentLinetypeLineweightsAndMultilineStylesRoundTrip) {
    Database db;
    const ObjectId dashed = AddDashed(db);
    EXPECT_EQ(db.Celtype(), db.LinetypeByLayerId()) << "by layer until one is chosen";
    db.SetCeltype(dashed);
    // Line weights are in hundredths of a millimetre, so 35 stands for 0.35 mm.
    db.SetCelweight(35);
    db.SetLwDisplay(true);
    AddMlineStyle(db, "BORDURE", kKerb);
    db.SetCmlstyle("BORDURE");
    const std::string bytes = DxfWriter::WriteToString(db);
    std::unique_ptr<Database> back = DxfReader::ReadFromString(bytes);
    // Looked up by name in the drawing read back, because the id in dashed belongs to the first
    // database.
    EXPECT_EQ(back->Celtype(), back->LinetypeId("TIRETS"));
    EXPECT_EQ(back->Celweight(), 35);
    EXPECT_TRUE(back->LwDisplay());
    EXPECT_EQ(back->Cmlstyle(), "BORDURE");
    const auto styles = MlineStyles(*back);
    ASSERT_EQ(styles.count("BORDURE"), 1u);
    EXPECT_EQ(styles.at("BORDURE"), kKerb);
    EXPECT_EQ(styles.count("Standard"), 1u) << "made with the dictionary";
    EXPECT_EQ(kst::test::NormalizedDxf(bytes), kst::test::NormalizedDxf(DxfWriter::WriteToString(*back)));

    // A line type of another database is refused, the current one kept.
    Database other;
    // The other database's line type has the same name as the current one, so the refusal must
    // rest on the database the id belongs to, not on the name.
    EXPECT_THROW(back->SetCeltype(AddDashed(other)), DrawingError);
    EXPECT_EQ(back->Celtype(), back->LinetypeId("TIRETS"));
}

TEST(DrawingDxfTest, HeaderNamingAMissingLinetypeLeavesNewObjectsByLayer) {
    Database db;
    db.SetCeltype(AddDashed(db));
    std::string bytes = DxfWriter::WriteToString(db);
    const std::size_t at = bytes.find("$CELTYPE");
    ASSERT_NE(at, std::string::npos);
    // Makes sure that the name found is the header's value and not a later use, such as the entry
    // in the line type table. After the 8 characters of the variable come a line break, a
    // 3-character group code and another break, which puts the name at 13, below the limit of 20.
    ASSERT_LT(bytes.find("TIRETS", at), at + 20) << bytes.substr(at, 40);
    // Only the header is changed; the table still defines TIRETS, so the new name refers to
    // nothing in the file.
    bytes.replace(bytes.find("TIRETS", at), 6, "ABSENT");
    std::unique_ptr<Database> back = DxfReader::ReadFromString(bytes);
    EXPECT_EQ(back->Celtype(), back->LinetypeByLayerId());
}

// Goes both ways in one script: ezdxf reads a file written here and prints what it found, then
// makes a file of its own that DxfReader must understand.
TEST(DrawingDxfTest, EzdxfReadsTheHeaderAndMultilineStylesAndWritesOnesWeRead) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TempDir dir;
    Database db;
    db.SetCeltype(AddDashed(db));
    db.SetLwDisplay(false);
    db.SetCelweight(50);
    AddMlineStyle(db, "BORDURE", kKerb);
    DxfWriter::Write(db, dir / "ours.dxf");
    const char* script = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print("CELTYPE", doc.header.get("$CELTYPE"))
print("LWDISPLAY", doc.header.get("$LWDISPLAY"))
print("CELWEIGHT", doc.header.get("$CELWEIGHT"))
s = doc.mline_styles.get("BORDURE")
print("STYLE", s is not None)
for e in s.elements:
    print("ELEMENT %g %d %s" % (e.offset, e.color, e.linetype))
print("ERRORS", len(doc.audit().errors))
new = ezdxf.new("R2000")
m = new.mline_styles.new("TROTTOIR")
m.elements.append(0.3, 2, "BYLAYER")
m.elements.append(-0.3, 4, "BYLAYER")
new.header["$CMLSTYLE"] = "TROTTOIR"
new.header["$LWDISPLAY"] = 1
new.saveas(sys.argv[2])
)";
    auto r = kst::test::RunPython(
        dir.Path(), script, "'" + (dir / "ours.dxf").string() + "' '" + (dir / "theirs.dxf").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    // The %g in the script drops needless zeros, so the offset 0.0 is printed as 0.
    for (const char* line :
         {"CELTYPE TIRETS", "LWDISPLAY 0", "CELWEIGHT 50", "STYLE True", "ELEMENT 0.15 1 TIRETS",
          "ELEMENT 0 256 BYLAYER", "ELEMENT -0.15 3 CONTINUOUS", "ERRORS 0"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;

    std::unique_ptr<Database> theirs = DxfReader::Read(dir / "theirs.dxf");
    EXPECT_EQ(theirs->Cmlstyle(), "TROTTOIR");
    EXPECT_TRUE(theirs->LwDisplay());
    const auto styles = MlineStyles(*theirs);
    ASSERT_EQ(styles.count("TROTTOIR"), 1u);
    const std::vector<DbMlineStyle::Element> expected = {{0.3, 2, "BYLAYER"}, {-0.3, 4, "BYLAYER"}};
    EXPECT_EQ(styles.at("TROTTOIR"), expected);
}

// The file is edited as text to hold a colour the palette does not have; 999 is above 256, the
// value for by layer, and must be read as 256 without the style or its element being lost.
TEST(DrawingDxfTest, AMultilineStyleColourOutsideThePaletteReadsByLayer) {
    Database db;
    AddMlineStyle(db, "BORDURE", {{0.5, 7, "BYLAYER"}});
    std::string bytes = DxfWriter::WriteToString(db);
    const std::size_t style = bytes.find("AcDbMlineStyle");
    ASSERT_NE(style, std::string::npos);
    const std::size_t offset = bytes.find("0.5", style);
    // Searched from the element's offset onward, so that a line holding just 7 elsewhere in the
    // file is not taken for the colour. The line breaks on both sides keep it from matching part
    // of a longer number.
    const std::size_t colour = bytes.find("\n7\n", offset);
    ASSERT_NE(colour, std::string::npos);
    bytes.replace(colour, 3, "\n999\n");
    std::unique_ptr<Database> back = DxfReader::ReadFromString(bytes);
    const auto styles = MlineStyles(*back);
    ASSERT_EQ(styles.count("BORDURE"), 1u);
    ASSERT_EQ(styles.at("BORDURE").size(), 1u);
    EXPECT_EQ(styles.at("BORDURE")[0].colour, 256);
}

// Few lines have a thickness or a normal off the z axis, and a line keeps
// neither unless it has one: each must still come through a file, a change
// back to the plain values must leave the file as a plain line's, and a
// transform must turn the normal.
TEST(DrawingDxfTest, ALinesThicknessAndNormalComeThroughAFileAndBack) {
    Database db;
    {
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        space->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(1, 0, 0)));
        auto raised = std::make_unique<DbLine>(Point3d(0, 1, 0), Point3d(1, 1, 0));
        raised->SetThickness(2.5);
        raised->SetNormal(-Vector3d::UnitZ());
        space->AppendEntity(std::move(raised));
        // Set to other values and then back, so it must end up written just like the line that was
        // never changed.
        auto undone = std::make_unique<DbLine>(Point3d(0, 2, 0), Point3d(1, 2, 0));
        undone->SetThickness(2);
        undone->SetNormal(Vector3d::UnitX());
        undone->SetThickness(0);
        undone->SetNormal(Vector3d::UnitZ());
        space->AppendEntity(std::move(undone));
    }
    const std::string text = DxfWriter::WriteToString(db);
    std::unique_ptr<Database> back = DxfReader::ReadFromString(text);
    const auto ids = back->Open<BlockTableRecord>(back->ModelSpaceId())->Entities();
    ASSERT_EQ(ids.size(), 3u);
    {
        const auto plain = ids[0].Open<DbLine>();
        EXPECT_EQ(plain->Thickness(), 0);
        EXPECT_EQ(plain->Normal(), Vector3d::UnitZ());
        const auto raised = ids[1].Open<DbLine>();
        EXPECT_EQ(raised->Thickness(), 2.5);
        EXPECT_EQ(raised->Normal(), -Vector3d::UnitZ());
        const auto undone = ids[2].Open<DbLine>();
        EXPECT_EQ(undone->Thickness(), 0);
        EXPECT_EQ(undone->Normal(), Vector3d::UnitZ());
    }
    // Only the raised line's record carries the groups of a thickness and a normal.
    std::vector<std::string> records;
    // A record runs from its kind to the next group code 0, which starts the next object. The line
    // break in front of LINE keeps the search from matching the end of POLYLINE, and at + 1 moves
    // it past the record just found.
    for (std::size_t at = text.find("\nLINE\n"); at != std::string::npos; at = text.find("\nLINE\n", at + 1))
        records.push_back(text.substr(at, text.find("\n  0\n", at) - at));
    ASSERT_EQ(records.size(), 3u);
    const auto carries = [](const std::string& record, const char* code) {
        return record.find(code) != std::string::npos;
    };
    // Group 39 holds the thickness and 210 the x of the normal. Both are left out when the values
    // are the defaults, 0 and the z axis.
    EXPECT_FALSE(carries(records[0], "\n 39\n") || carries(records[0], "\n210\n"));
    EXPECT_TRUE(carries(records[1], "\n 39\n") && carries(records[1], "\n210\n"));
    EXPECT_FALSE(carries(records[2], "\n 39\n") || carries(records[2], "\n210\n"));
    EXPECT_EQ(DxfWriter::WriteToString(*back), text);

    Matrix3d turn = Matrix3d::Identity();
    turn.rotate(Eigen::AngleAxisd(M_PI / 2, Vector3d::UnitX()));
    auto plain = ids[0].Open<DbLine>(OpenMode::ForWrite);
    plain->TransformBy(turn);
    // A quarter turn about x takes the z axis (0, 0, 1) to (0, -1, 0). The line had only the
    // default normal before, so the transform must turn that one too and start to store it.
    EXPECT_NEAR(plain->Normal().y(), -1, 1e-12);
    EXPECT_NEAR(plain->Normal().z(), 0, 1e-12);
    EXPECT_EQ(plain->Thickness(), 0);
}

// A line's thickness and normal and an entity's own line-type scale share
// the object's side record with its reactor and extension data: whichever
// comes first, each keeps its value when the others come, and each comes
// through a file; an entity of another kind keeps its scale the same way.
TEST(DrawingDxfTest, ALinesScaleThicknessNormalAndReactorShareItsSideRecord) {
    // Counts the notifications it gets. Declared ahead of the database, so it is destroyed after
    // it and outlives the line that refers to it.
    struct Counter : ObjectReactor {
        int modified = 0;
        void Modified(const DbObject*) override { ++modified; }
    } counter;
    Database db;
    ObjectId scaledFirst, reactorFirst, circle;
    {
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        auto line = std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(1, 0, 0));
        // The scale comes first on this line, the reactor first on the next, so the shared record
        // is begun by a different value in each case.
        line->SetLinetypeScale(2);
        line->SetThickness(1.5);
        line->SetNormal(-Vector3d::UnitZ());
        scaledFirst = space->AppendEntity(std::move(line));
        auto other = std::make_unique<DbLine>(Point3d(0, 1, 0), Point3d(1, 1, 0));
        other->AddReactor(&counter);
        other->SetNormal(Vector3d::UnitX());
        other->SetLinetypeScale(0.5);
        reactorFirst = space->AppendEntity(std::move(other));
        auto round = std::make_unique<DbCircle>(Point3d(5, 5, 0), 2);
        round->SetLinetypeScale(3);
        circle = space->AppendEntity(std::move(round));
    }
    {
        auto line = reactorFirst.Open<DbLine>(OpenMode::ForWrite);
        line->SetXData("KESTRANE_TEST", {XDataItem::String("x")});
        line->SetThickness(4);
    }
    // A single notification in all: the setters called before the line joined the drawing add
    // none, and the two changes made during the one opening above count once.
    EXPECT_EQ(counter.modified, 1);
    // The ids are used for their handles only, from which new ids are built for the given
    // database. The same checks can thus run on the original and on the drawing read back, where
    // the handles are the same.
    const auto check = [](Database& in, ObjectId a, ObjectId b, ObjectId c, bool xdata) {
        const auto first = ObjectId(&in, a.GetHandle()).Open<DbLine>();
        EXPECT_EQ(first->LinetypeScale(), 2);
        EXPECT_EQ(first->Thickness(), 1.5);
        EXPECT_EQ(first->Normal(), -Vector3d::UnitZ());
        const auto second = ObjectId(&in, b.GetHandle()).Open<DbLine>();
        EXPECT_EQ(second->LinetypeScale(), 0.5);
        EXPECT_EQ(second->Thickness(), 4);
        EXPECT_EQ(second->Normal(), Vector3d::UnitX());
        EXPECT_EQ(second->GetXData("KESTRANE_TEST") != nullptr, xdata);
        EXPECT_EQ(ObjectId(&in, c.GetHandle()).Open<DbCircle>()->LinetypeScale(), 3);
    };
    check(db, scaledFirst, reactorFirst, circle, true);
    // The data and thickness added later must not have pushed out the reactor, which is held in
    // the same record.
    EXPECT_EQ(reactorFirst.Open<DbLine>()->TransientReactors().size(), 1u);
    const std::string text = DxfWriter::WriteToString(db);
    std::unique_ptr<Database> back = DxfReader::ReadFromString(text);
    check(*back, scaledFirst, reactorFirst, circle, true);
    EXPECT_EQ(DxfWriter::WriteToString(*back), text);
    // The line refers to a local object of this test, so the reference is taken off before the
    // test ends.
    reactorFirst.Open<DbLine>(OpenMode::ForWrite)->RemoveReactor(&counter);
}
