/*
 * Exercises the DXF reader on drawings made by the ezdxf Python library, on short texts spelled
 * out here, and on the output of DxfWriter, whole or spoiled on purpose. A text or file goes
 * through DxfReader into a Database, whose model space gives entity ids in file order, and each id
 * is opened as the class expected at its index. Several tests write that database out and read it
 * again, so reader and writer hold each other to one form. The tests share only constants and
 * helpers and can run in any order. Expected error texts are in French, so rewording a message in
 * the reader fails them.
 */
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbHatch.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbMText.h"
#include "platform/drawing/DbPoint.h"
#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/DbText.h"
#include "platform/drawing/Drawer.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>

using namespace platform::drawing;
using kst::test::TempDir;

namespace {

// The order of Entities() is kept, so comparing the result with a list checks the sequence of the
// entities as well as their kinds.
std::vector<std::string> KindsOf(Database& db, ObjectId space) {
    std::vector<std::string> kinds;
    for (ObjectId id : db.Open<BlockTableRecord>(space)->Entities())
        kinds.push_back(id.Open<DbEntity>()->DxfName());
    return kinds;
}

// The smallest file of the R12 form: one line, nothing else.
const char* kMinimal = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nRUES\n10\n1."
                       "5\n20\n2\n30\n0\n11\n4\n21\n6\n31\n0\n0\nENDSEC\n0\nEOF\n";

} // namespace

// Each entity of the script is checked at its index in model space, so adding one in the middle of
// the script shifts the ids used further down. The script prints the handles of the entities in
// the same order, and that output serves as the expected value for the handles read.
TEST(DrawingDxfReaderTest, ReadsWhatEzdxfWrites) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TempDir dir;
    const char* script = R"(
import sys, ezdxf
doc = ezdxf.new("R2000")
doc.layers.add("BATI", color=2)
msp = doc.modelspace()
msp.add_line((0, 0), (10, 0), dxfattribs={"layer": "BATI", "color": 4})
msp.add_circle((5, 5), 2.5)
msp.add_lwpolyline([(0, 0), (3, 0, 0.5), (3, 3)], format="xyb", close=True)
msp.add_text("Façade", dxfattribs={"height": 0.5, "insert": (1, 1)})
msp.add_mtext("A\\PB", dxfattribs={"char_height": 0.3})
blk = doc.blocks.new("ARBRE")
blk.add_circle((0, 0), 1)
msp.add_blockref("ARBRE", (20, 20), dxfattribs={"xscale": 2, "yscale": 2})
h = msp.add_hatch(color=3)
h.paths.add_polyline_path([(0, 0), (4, 0), (4, 4)], is_closed=True)
ep = h.paths.add_edge_path()
ep.add_line((10, 10), (14, 10))
ep.add_arc((12, 10), 2, 0, 180)
msp.add_ellipse((30, 0), major_axis=(3, 0), ratio=0.5)
msp.add_spline([(0, 0), (1, 2), (3, 1)])  # a kind the database keeps as its groups
doc.saveas(sys.argv[1])
print(" ".join(e.dxf.handle for e in msp))
)";
    auto r = kst::test::RunPython(dir.Path(), script, "'" + (dir / "ez.dxf").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    std::unique_ptr<Database> db = DxfReader::Read(dir / "ez.dxf");
    // The kinds are compared before any id is opened as its class, so that a shifted or dropped
    // entity shows up here by name.
    EXPECT_EQ(KindsOf(*db, db->ModelSpaceId()),
              (std::vector<std::string>{"LINE", "CIRCLE", "LWPOLYLINE", "TEXT", "MTEXT", "INSERT", "HATCH",
                                        "ELLIPSE", "SPLINE"}));
    auto ids = db->Open<BlockTableRecord>(db->ModelSpaceId())->Entities();
    auto line = ids[0].Open<DbLine>();
    EXPECT_EQ(line->Layer(), "BATI");
    EXPECT_EQ(line->ColorIndex(), 4);
    EXPECT_EQ(db->LayerId("BATI").Open<LayerTableRecord>()->Color(), 2);
    // The script gives its points as x, y, bulge; the second one, (3, 0, 0.5), carries the only
    // bulge, hence index 1.
    EXPECT_EQ(ids[2].Open<DbPolyline>()->Vertices()[1].bulge, 0.5);
    EXPECT_TRUE(ids[2].Open<DbPolyline>()->IsClosed());
    EXPECT_EQ(ids[3].Open<DbText>()->TextString(), "Façade");
    EXPECT_EQ(ids[4].Open<DbMText>()->PlainLines(), (std::vector<std::string>{"A", "B"}));
    {
        auto ref = ids[5].Open<DbBlockReference>();
        EXPECT_EQ(ref->BlockTableRecord(), db->BlockId("ARBRE"));
        Extents3d e;
        // The block holds a circle of radius 1 about its origin. Inserted at (20, 20) with a scale
        // of 2 it spans 20 - 2 = 18 to 20 + 2 = 22 on both axes, so the extents prove that
        // position and scale are both applied.
        ASSERT_TRUE(ref->GetGeomExtents(e));
        EXPECT_TRUE(e.MinPoint().isApprox(Point3d(18, 18, 0)));
        EXPECT_TRUE(e.MaxPoint().isApprox(Point3d(22, 22, 0)));
    }
    {
        auto hatch = ids[6].Open<DbHatch>();
        ASSERT_EQ(hatch->Loops().size(), 2u);
        EXPECT_EQ(hatch->Loops()[0].vertices.size(), 3u);
        Extents3d e;
        ASSERT_TRUE(hatch->GetGeomExtents(e));
        // The polyline loop ends at y = 4, so the maximum can only come from the arc: centre y 10
        // plus radius 2 gives 12. It is missed if the arc is reduced to its end points, which lie
        // at y = 10.
        EXPECT_NEAR(e.MaxPoint().y(), 12, 1e-6); // the top of the half circle of the edge loop
    }
    // The peer's handles are kept, and the drawing written again is one
    // the peer reads with nothing to mend.
    std::string handles;
    for (ObjectId id : ids)
        handles += (handles.empty() ? "" : " ") + HexHandle(id.GetHandle());
    // Python joins the handles with one blank and print ends the line, so the string is built in
    // the same shape and the newline is added here.
    EXPECT_EQ(handles + "\n", r.output);
    DxfWriter::Write(*db, dir / "again.dxf");
    const char* audit = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
a = doc.audit()
print(len(a.errors), len(a.fixes), " ".join(e.dxf.handle for e in doc.modelspace()))
)";
    auto back = kst::test::RunPython(dir.Path(), audit, "'" + (dir / "again.dxf").string() + "'");
    // The two zeros are the counts of errors and of fixes in the audit. The handles after them
    // show that writing has neither renumbered nor reordered the entities.
    EXPECT_EQ(back.output, "0 0 " + handles + "\n");
}

// The text has no header, tables, blocks or objects, so whatever the database holds besides the
// line was supplied on the way in. The checks cover the layer named by the line, the linetype and
// the layout dictionary.
TEST(DrawingDxfReaderTest, MinimalFileGetsTheStandardRecords) {
    std::unique_ptr<Database> db = DxfReader::ReadFromString(kMinimal);
    auto ids = db->Open<BlockTableRecord>(db->ModelSpaceId())->Entities();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].Open<DbLine>()->Layer(), "RUES"); // the layer is made for it
    EXPECT_EQ(ids[0].Open<DbLine>()->EndPoint(), Point3d(4, 6, 0));
    EXPECT_FALSE(db->LinetypeId("Continuous").IsNull());
    EXPECT_FALSE(db->LayoutDictionaryId().IsNull());
    // And it can be written again.
    EXPECT_NO_THROW(DxfWriter::WriteToString(*db));
}

TEST(DrawingDxfReaderTest, BadInputNamesTheLine) {
    // A file known good, then faults put into it; each must be refused at its line.
    Database ref;
    {
        auto space = ref.Open<BlockTableRecord>(ref.ModelSpaceId(), OpenMode::ForWrite);
        space->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(1, 1, 0)));
    }
    std::string good = DxfWriter::WriteToString(ref);
    // Counts the newlines before the first occurrence of the needle and adds 1. The needle has to
    // occur in the text, because the position found is used without a check.
    auto lineOf = [&](const std::string& text, const std::string& needle) {
        size_t at = text.find(needle);
        return long(std::count(text.begin(), text.begin() + long(at), '\n')) + 1;
    };
    struct Case {
        const char* name;
        std::string text;
        long line; // 0: any
        const char* words;
    };
    // Cut right after the name LINE, then given a code 8 with no value behind it. The code is the
    // last line of the text, and that is where the error is expected: one line below LINE.
    std::string noValue = good.substr(0, good.find("LINE\n") + 5) + "  8\n";
    std::string badCode = good;
    // The writer gives the handle's code as three characters, \"  5\", so three letters take its
    // place and the rest of the file does not move.
    badCode.replace(badCode.find("LINE\n") + 5, 3, "abc");
    std::string badReal = good;
    // The search starts at AcDbLine so that the point changed is the line's own. The offset of 4
    // steps over \" 10\" and its newline, and \"1,5\" is as long as the \"0.0\" it replaces.
    badReal.replace(badReal.find(" 10\n0.0\n", badReal.find("AcDbLine")) + 4, 3, "1,5");
    // Code 90 announces 3 vertices while only two pairs of 10 and 20 follow.
    std::string lwCount = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n3\n10\n0\n20\n0\n10\n1\n20\n1\n0"
                          "\nENDSEC\n0\nEOF\n";
    std::string nowhere =
        "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nABSENT\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n";
    std::string groupRef = good;
    // The group goes in just before the end of the last section. Its member FFFF is the handle of
    // no object, and the error is expected at the 0 that opens the group, one line above its name.
    groupRef.insert(groupRef.rfind("  0\nENDSEC"),
                    "  0\nGROUP\n  5\nFFF0\n100\nAcDbGroup\n300\n\n 70\n0\n 71\n1\n340\nFFFF\n");
    std::string faceIndex = "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n0\n66\n1\n70\n64\n71\n1\n72\n1\n"
                            "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n70\n192\n"
                            "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n70\n128\n71\n1\n72\n1\n73\n9\n"
                            "0\nSEQEND\n8\n0\n0\nENDSEC\n0\nEOF\n";
    std::string noSeqend = "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n0\n66\n1\n70\n8\n"
                           "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n70\n32\n0\nLINE\n8\n0\n0\nENDSEC\n0\nEOF\n";
    std::string selfBlock = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nA\n70\n0\n10\n0\n20\n0\n30\n0\n"
                            "0\nINSERT\n8\n0\n2\nA\n10\n0\n20\n0\n0\nENDBLK\n0\nENDSEC\n0\nEOF\n";
    // The paper space's layout taken out of the layout dictionary: its block
    // record still names it.
    std::string layoutOutside = good;
    {
        const size_t dict = layoutOutside.find("ACAD_LAYOUT\n350\n");
        // The marker \"*Paper_Space\", its newline and \"340\" with its newline make 12 + 1 + 4 =
        // 17 characters, so the position is that of the layout's handle in the block record.
        const size_t paper = layoutOutside.find("*Paper_Space\n340\n") + 17;
        const std::string handle = layoutOutside.substr(paper, layoutOutside.find('\n', paper) - paper);
        // Looked for from the layout dictionary on, and with the handle just read, so that the
        // entry found is the one for the layout which the block record names.
        const size_t entry = layoutOutside.find("  3\nLayout1\n350\n" + handle + "\n", dict);
        EXPECT_NE(entry, std::string::npos);
        if (entry != std::string::npos) layoutOutside.erase(entry, 17 + handle.size() + 1);
    }
    // The multileader styles named by the group dictionary's handle.
    std::string sharedDictionary = good;
    {
        // Returns the place and the text of the handle that a dictionary entry gives for a key.
        // The 5 covers the newline after the key and \"350\" with its own newline.
        const auto handleAfter = [&](const std::string& key) {
            const size_t at = sharedDictionary.find(key + "\n350\n") + key.size() + 5;
            return std::make_pair(at, sharedDictionary.substr(at, sharedDictionary.find('\n', at) - at));
        };
        const std::string group = handleAfter("ACAD_GROUP").second;
        const auto [at, styles] = handleAfter("ACAD_MLEADERSTYLE");
        // Both names now lead to the group dictionary. The place was found in the unchanged text,
        // so it has to be used before any other edit of the string.
        sharedDictionary.replace(at, styles.size(), group);
    }
    // Each row gives a name for the trace, the text, the expected line and words the message has
    // to contain. The binary case passes its length, 18 characters of title and 4 bytes after
    // them, because a string built from the bare literal would drop the final zero byte.
    const std::vector<Case> cases = {
        {"empty", "", 1, "vide"},
        {"one dictionary under two names", sharedDictionary, 0,
         "ACAD_GROUP et ACAD_MLEADERSTYLE désignent le même dictionnaire"},
        {"block layout outside the dictionary", layoutOutside, 0,
         "*Paper_Space » nomme une présentation absente"},
        {"truncated", good.substr(0, good.size() / 2), 0, "tronqué"},
        {"value missing", noValue, lineOf(noValue, "LINE\n") + 1, "valeur du code 8"},
        {"group code not a number", badCode, lineOf(badCode, "abc"), "code de groupe invalide"},
        {"group code out of range", "0\nSECTION\n2\nENTITIES\n7777\nx\n", 5, "code de groupe invalide"},
        {"comma in a real", badReal, lineOf(badReal, "1,5"), "nombre réel invalide"},
        {"real beyond reason", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\n0\n10\n1e300\n0\nENDSEC\n0\nEOF\n", 10,
         "nombre réel invalide"},
        {"count of vertices", lwCount, 5, "annonce 3 sommets et en donne 2"},
        {"block that is never defined", nowhere, 9, "jamais défini"},
        {"group member nowhere", groupRef, lineOf(groupRef, "GROUP\n  5\nFFF0") - 1,
         "ne désigne aucun objet"},
        {"face beyond the vertices", faceIndex, 5, "sommet 9 sur 1"},
        {"vertices without end", noSeqend, 25, "SEQEND"},
        {"block holding itself", selfBlock, 17, "se contient lui-même"},
        {"section without end", "0\nSECTION\n2\nENTITIES\n0\nEOF\n", 0, "ENDSEC"},
        {"not a section", "0\nLINE\n8\n0\n0\nEOF\n", 1, "SECTION attendue"},
        {"dwg", "AC1015\x00\x00\x00\x00\x00\x00", 1, "DWG"},
        {"binary dxf of nothing", std::string("AutoCAD Binary DXF\r\n\x1a\x00", 22), 1, "vide"},
        {"vertex alone", "0\nSECTION\n2\nENTITIES\n0\nVERTEX\n8\n0\n0\nENDSEC\n0\nEOF\n", 5,
         "hors de l'entité"},
        {"xdata without application", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\n0\n1000\nx\n0\nENDSEC\n0\nEOF\n",
         9, "sans application"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DxfReader::ReadFromString(c.text);
            // Records the failure and goes on, so one case wrongly accepted does not hide the
            // result of the cases after it.
            ADD_FAILURE() << "accepted";
        } catch (const DxfError& e) {
            if (c.line) {
                EXPECT_EQ(e.Line(), c.line) << e.what();
            }
            EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("ligne"), std::string::npos) << e.what();
        }
    }
}

// A drawing read keeps the handles of its file, so that what is read and
// written again is the file itself; the objects the reader adds come after
// the file's seed, and a handle that cannot be kept is given up alone.
TEST(DrawingDxfReaderTest, HandlesOfTheFileAreKept) {
    // The full drawing gives a wide set of objects to compare, and the drawing with one line,
    // further down, gives a text simple enough to edit by position.
    Database full;
    kst::test::BuildFullDrawing(full);
    const std::string written = DxfWriter::WriteToString(full);
    std::unique_ptr<Database> read = DxfReader::ReadFromString(written);
    // Looks up every handle, not only those of entities, so tables, dictionaries and other records
    // have to come back under their own handle and with the same kind.
    for (Handle h : full.Handles()) {
        SCOPED_TRACE(HexHandle(h));
        DbObject* there = read->Lookup(h);
        ASSERT_NE(there, nullptr);
        EXPECT_STREQ(there->DxfName(), full.Lookup(h)->DxfName());
    }
    // The comparison is on the whole text, so a change in the order of objects, in the form of
    // numbers or in the next free handle fails here even if each object was found above.
    EXPECT_EQ(DxfWriter::WriteToString(*read), written);

    Database one;
    {
        auto space = one.Open<BlockTableRecord>(one.ModelSpaceId(), OpenMode::ForWrite);
        space->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(1, 1, 0)));
    }
    const std::string good = DxfWriter::WriteToString(one);
    // \"LINE\" and its newline are 5 characters, the handle's code and its newline 4, so adding 9
    // lands on the first digit of the handle.
    const size_t lineAt = good.find("LINE\n  5\n") + 9;
    const std::string lineHandle = good.substr(lineAt, good.find('\n', lineAt) - lineAt);
    const size_t seedAt = good.find("$HANDSEED\n  5\n") + 15;
    const std::string seedText = good.substr(seedAt, good.find('\n', seedAt) - seedAt);
    const Handle seed = std::stoull(seedText, nullptr, 16);
    // The text is taken by value and the edited copy returned, so the good file stays as it was
    // for the next case. Only the length of the old text is used: the caller has to give the
    // position where it stands.
    auto with = [&](std::string text, size_t at, const std::string& old, const std::string& now) {
        return text.replace(at, old.size(), now);
    };
    struct Case {
        const char* name;
        std::string text;
        bool lineKeepsItsHandle;
    };
    // The handle of the line at a lower place than any other in the file.
    std::string withoutStandard = good;
    {
        // The layer "0" taken out: the reader makes it again.
        const size_t layer = withoutStandard.find("  0\nLAYER\n  5\n");
        // The 4 steps over the \"  0\" and newline that open this record; without it the search
        // would find the record itself and nothing would be erased.
        const size_t next = withoutStandard.find("  0\n", layer + 4);
        withoutStandard.erase(layer, next - layer);
    }
    const std::vector<Case> cases = {
        {"as written", good, true},
        {"handle of the first table", with(good, lineAt, lineHandle, "1"), false},
        {"handle that is no number", with(good, lineAt, lineHandle, "ZZ"), false},
        {"handle beyond any count", with(good, lineAt, lineHandle, "7FFFFFFFFFFFFFFF"), false},
        {"seed beyond any count", with(good, seedAt, seedText, "FFFFFFFFFFFFFFFF"), true},
        {"a standard record missing", withoutStandard, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Database> db;
        // A handle that cannot be used is not a reason to refuse the file, unlike a dangling
        // reference, which the test of bad input expects to be refused.
        ASSERT_NO_THROW(db = DxfReader::ReadFromString(c.text));
        const auto ids = db->Open<BlockTableRecord>(db->ModelSpaceId())->Entities();
        ASSERT_EQ(ids.size(), 1u);
        EXPECT_EQ(ids[0].Open<DbLine>()->EndPoint(), Point3d(1, 1, 0));
        if (c.lineKeepsItsHandle)
            EXPECT_EQ(HexHandle(ids[0].GetHandle()), lineHandle);
        else
            EXPECT_GE(ids[0].GetHandle(), seed);
        // The tables keep theirs whatever befell the line.
        EXPECT_EQ(db->ViewportTableId().GetHandle(), one.ViewportTableId().GetHandle());
        const ObjectId layer0 = db->Layer0Id();
        if (c.text == withoutStandard) {
            EXPECT_GE(layer0.GetHandle(), seed);
        }
        // Written and read again, it is the same file.
        const std::string again = DxfWriter::WriteToString(*db);
        // The first write may differ from the case's text, since handles were replaced or records
        // added. From then on the form has to be stable: reading it and writing it once more gives
        // the same characters.
        EXPECT_EQ(DxfWriter::WriteToString(*DxfReader::ReadFromString(again)), again);
        // What is added later takes a handle no object has.
        {
            // Tried in each case, above all after a handle or seed near the top of the range,
            // where taking the next number up would leave no room for a new object.
            auto space = db->Open<BlockTableRecord>(db->ModelSpaceId(), OpenMode::ForWrite);
            EXPECT_NO_THROW(
                space->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(2, 2, 0))));
        }
    }
}

// Handles close together, far apart and beyond any page of handles, some met
// twice: each object keeps the handle its record gives the first time, a
// record met again takes a new one, and a reference finds the first.
TEST(DrawingDxfReaderTest, HandlesFarApartAreKeptAsTheCloseOnes) {
    // Holds the handles in the order their records are written. The groups do not overlap, so each
    // value occurs once here and the repeats come from the second list alone. Together they make
    // 4096 + 3000 + 40 + 1 + 32767 = 39904 records.
    std::vector<Handle> handles;
    for (Handle h = 0x100; h < 0x1100; ++h)
        handles.push_back(h); // one after the other
    for (Handle k = 1; k <= 3000; ++k)
        handles.push_back(0x20000 + k * 0x10001); // more pages than such a count fills
    for (Handle k = 1; k <= 40; ++k)
        handles.push_back(k << 26 | 0x77); // on both sides of the paged range
    handles.push_back(Handle(1) << 61);
    // Then a run one after the other about a far one seen before it, which
    // was kept apart while the run's place had no page yet.
    const Handle apart = 0x20000 + 2000 * 0x10001;
    // Here the far handle is 0x7D207D0, so the run goes from 0x7D1C000 to 0x7D23FFF and surrounds
    // it. It is left out because its record is already in the list; twice there, it would break
    // the expectation that the handles of this list are kept.
    for (Handle h = (apart & ~Handle(0xFFF)) - 0x4000; h < (apart & ~Handle(0xFFF)) + 0x4000; ++h)
        if (h != apart) handles.push_back(h);
    // Repeats taken from each group: both ends of the first run, both ends of the spread ones, the
    // far handle and its neighbour in the late run, and the largest values. A fault confined to
    // one way of storing handles should show in one of them.
    const std::vector<Handle> again = {0x100,
                                       0x10FF,
                                       0x20000 + 0x10001,
                                       apart,
                                       apart + 1,
                                       0x20000 + 3000 * 0x10001,
                                       Handle(40) << 26 | 0x77,
                                       Handle(1) << 61};
    std::string file = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
                       "0\nSECTION\n2\nENTITIES\n";
    // Appends one LINE record with the handle and start x given. When a name is passed, the record
    // also carries extended data with a handle reference (code 1005), which is how the test sees
    // where a repeated handle leads.
    auto line = [&](Handle h, double x, std::string_view named) {
        file += "0\nLINE\n5\n" + HexHandle(h) + "\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n" +
                std::to_string(x) + "\n20\n0\n11\n1\n21\n1\n";
        if (!named.empty()) file += "1001\nACAD\n1005\n" + std::string(named) + "\n";
    };
    // The index becomes the start x, so that each entity read can be tied to its record whatever
    // handle it was given.
    for (size_t i = 0; i < handles.size(); ++i)
        line(handles[i], double(i), {});
    // Negative values from -1 down keep the repeats apart from the first records, whose x starts
    // at 0. Each of them refers to the very handle it repeats.
    for (size_t i = 0; i < again.size(); ++i)
        line(again[i], -1.0 - double(i), HexHandle(again[i]));
    file += "0\nENDSEC\n0\nEOF\n";

    std::unique_ptr<Database> db = DxfReader::ReadFromString(file);
    const auto ids = db->Open<BlockTableRecord>(db->ModelSpaceId())->Entities();
    // No record may be dropped for its handle: the 8 repeats come on top of the first list and
    // follow it in model space, which the index arithmetic below relies on.
    ASSERT_EQ(ids.size(), handles.size() + again.size());
    std::set<Handle> taken;
    for (size_t i = 0; i < handles.size(); ++i) {
        SCOPED_TRACE(HexHandle(handles[i]));
        EXPECT_EQ(ids[i].GetHandle(), handles[i]);
        EXPECT_EQ(ids[i].Open<DbLine>()->StartPoint().x(), double(i));
        taken.insert(ids[i].GetHandle());
    }
    for (size_t i = 0; i < again.size(); ++i) {
        SCOPED_TRACE(HexHandle(again[i]));
        const ObjectId id = ids[handles.size() + i];
        // The set already holds the handles of all first records, so a failed insertion means the
        // repeat shares its handle with one of them or with an earlier repeat.
        EXPECT_TRUE(taken.insert(id.GetHandle()).second) << "a handle given twice";
        auto read = id.Open<DbLine>();
        EXPECT_EQ(read->StartPoint().x(), -1.0 - double(i));
        ASSERT_EQ(read->XData().size(), 1u);
        ASSERT_EQ(read->XData()[0].items.size(), 1u);
        // The reference still spells the repeated handle, which belongs to the first record. Had
        // it been moved to the new handle of the record it sits in, the text would differ.
        EXPECT_EQ(read->XData()[0].items[0].text, HexHandle(again[i]));
    }
}

// The block has a table record but no BLOCKS section follows. That is enough for the INSERT to be
// accepted, whereas a name found in neither place is an error, as the case \"block that is never
// defined\" shows.
TEST(DrawingDxfReaderTest, DeclaredBlockWithoutDefinitionIsEmpty) {
    const char* text =
        "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n0\nBLOCK_RECORD\n2\nVIDE\n0\nENDTAB\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nVIDE\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n";
    std::unique_ptr<Database> db = DxfReader::ReadFromString(text);
    ASSERT_FALSE(db->BlockId("VIDE").IsNull());
    EXPECT_EQ(db->Open<BlockTableRecord>(db->BlockId("VIDE"))->EntityCount(), 0u);
}

// A file that cannot be opened is told by its error code, not by a line, since no text was read.
// FAIL() leaves the test if nothing is thrown.
TEST(DrawingDxfReaderTest, MissingFileIsAFileError) {
    TempDir dir;
    try {
        DxfReader::Read(dir / "absent.dxf");
        FAIL();
    } catch (const DrawingError& e) {
        EXPECT_EQ(e.Code(), ErrorCode::FileError);
    }
}

// Random and mutated input: the reader either reads it or refuses it with a
// DxfError; nothing else escapes and nothing crashes.
TEST(DrawingDxfReaderTest, FuzzedInputIsReadOrRefusedCleanly) {
    Database full;
    kst::test::BuildFullDrawing(full);
    // Two starting texts are used: the full one reaches many kinds of record, the small one makes
    // a random change more likely to hit the entities.
    const std::string fullSeed = DxfWriter::WriteToString(full);
    Database db;
    {
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        space->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(1, 1, 0)));
        space->AppendEntity(std::make_unique<DbCircle>(Point3d(3, 3, 0), 2));
        auto p = std::make_unique<DbPolyline>();
        p->AddVertex({0, 0}, 1);
        p->AddVertex({5, 0});
        space->AppendEntity(std::move(p));
        space->AppendEntity(std::make_unique<DbText>(Point3d(1, 1, 0), "abc", 1));
    }
    const std::string smallSeed = DxfWriter::WriteToString(db);
    // More rounds on demand: KST_FUZZ_ROUNDS=100000.
    const char* more = std::getenv("KST_FUZZ_ROUNDS");
    // A value that is not a number gives 0 from atoi, and the maximum turns that into one round.
    const int rounds = more ? std::max(1, std::atoi(more)) : 10000;
    // Without the variable the generator starts from a fixed number, so a failure comes back on
    // the next run. With it each run explores other input, and the text printed on failure is what
    // lets one repeat it.
    std::mt19937 rng(more ? std::random_device()() : 20261216);
    // Gives an index from 0 to n - 1. It needs n to be at least 1: with 0 the upper bound would
    // wrap round to the largest size.
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    int read = 0, refused = 0;
    for (int round = 0; round < rounds; ++round) {
        // The starting text changes after each five rounds, so every kind of damage meets both:
        // rounds 0 to 4 use the small one, 5 to 9 the full one.
        const std::string& seed = (round / 5) % 2 ? fullSeed : smallSeed;
        std::string text;
        switch (round % 5) {
        case 0: { // random bytes
            text.resize(pick(400));
            for (char& c : text)
                c = char(pick(256));
            break;
        }
        case 1: { // a cut
            text = seed.substr(0, pick(seed.size()));
            break;
        }
        case 2: { // flipped bytes
            text = seed;
            for (int k = 0, n = 1 + int(pick(8)); k < n; ++k)
                text[pick(text.size())] = char(pick(256));
            break;
        }
        case 3: { // a line swapped for another line of the file
            std::vector<std::string> lines;
            std::istringstream in(seed);
            for (std::string l; std::getline(in, l);)
                lines.push_back(l);
            for (int k = 0, n = 1 + int(pick(4)); k < n; ++k)
                lines[pick(lines.size())] = lines[pick(lines.size())];
            for (const std::string& l : lines)
                text += l + "\n";
            break;
        }
        default: { // numbers made extreme
            text = seed;
            const char* values[] = {"1e308", "-1e308",          "nan", "inf", "99999999999999999999", "-5",
                                    "0",     "FFFFFFFFFFFFFFFF"};
            for (int k = 0, n = 1 + int(pick(6)); k < n; ++k) {
                // Finds the end of the line under a random position and overwrites the line after
                // it, from at + 1 up to the next newline. Group codes are hit as well as values.
                // When no complete line follows, this change is skipped.
                size_t at = text.find('\n', pick(text.size()));
                if (at == std::string::npos) continue;
                size_t end = text.find('\n', at + 1);
                if (end == std::string::npos) continue;
                text.replace(at + 1, end - at - 1, values[pick(8)]);
            }
            break;
        }
        }
        try {
            std::unique_ptr<Database> back = DxfReader::ReadFromString(text);
            back->UpdateExtents();
            // What was opened saves, and the saved file opens again.
            const std::string written = DxfWriter::WriteToString(*back);
            // The second reading has a handler of its own, so that a refusal of the writer's
            // output counts as a failure. Left to the outer handler it would pass as one more
            // refused input.
            try {
                DxfReader::ReadFromString(written);
            } catch (const DxfError& e) {
                ADD_FAILURE() << "written file refused: " << e.what() << "\n" << text;
            }
            ++read;
        } catch (const DxfError& e) {
            EXPECT_GT(e.Line(), 0) << e.what();
            ++refused;
        }
    }
    // Both outcomes have to occur, otherwise the loop would prove little: a reader refusing
    // everything would satisfy every check inside it.
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}

// One drawing is saved in four versions and has to read the same from each. The layer AXES is used
// by the line without being declared in the script, and the block reference has to find its block
// by name.
TEST(DrawingDxfReaderTest, ReadsEveryVersionEzdxfWrites) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TempDir dir;
    const char* script = R"(
import sys, ezdxf
doc = ezdxf.new(sys.argv[1])
msp = doc.modelspace()
blk = doc.blocks.new("REPERE")
blk.add_line((0, 0), (1, 0))
msp.add_line((0, 0), (10, 5), dxfattribs={"layer": "AXES"})
msp.add_text("Évry ✓ 测", dxfattribs={"height": 2, "insert": (1, 2)})
msp.add_circle((3, 3), 1.5)
msp.add_blockref("REPERE", (5, 5))
doc.saveas(sys.argv[2])
)";
    for (const char* version : {"R12", "R2000", "R2010", "R2018"}) {
        SCOPED_TRACE(version);
        auto path = dir / (std::string(version) + ".dxf");
        auto r = kst::test::RunPython(dir.Path(), script, std::string(version) + " '" + path.string() + "'");
        ASSERT_EQ(r.status, 0) << r.output;
        std::unique_ptr<Database> db = DxfReader::Read(path);
        EXPECT_EQ(KindsOf(*db, db->ModelSpaceId()),
                  (std::vector<std::string>{"LINE", "TEXT", "CIRCLE", "INSERT"}));
        auto ids = db->Open<BlockTableRecord>(db->ModelSpaceId())->Entities();
        ASSERT_EQ(ids.size(), 4u);
        EXPECT_EQ(ids[0].Open<DbLine>()->Layer(), "AXES");
        // Code page escapes (R12, R2000) and UTF-8 (2007 and later) give the same text.
        EXPECT_EQ(ids[1].Open<DbText>()->TextString(), "Évry ✓ 测");
        EXPECT_EQ(ids[3].Open<DbBlockReference>()->BlockTableRecord(), db->BlockId("REPERE"));
    }
}

namespace {

// Counts what an entity draws, through the default tessellation of arcs.
class CountingDrawer : public Drawer {
public:
    void Polyline(const std::vector<Point3d>& points, bool) override { points_ += points.size(); }
    void Polygon(const std::vector<Point3d>& points) override { points_ += points.size(); }
    void Text(const TextPrimitive&) override { ++points_; }
    void Point(const Point3d&) override { ++points_; }
    size_t points_ = 0;
};

// Gives one string such as \"[A] LINE CIRCLE[B]\", block names in brackets followed by the kinds
// they hold. Comparing two of them checks the names, the blocks' order and the order of entities
// in each at once, empty blocks included.
std::string KindsOfEveryBlock(Database& db) {
    std::string s;
    for (ObjectId block : db.Open<SymbolTable>(db.BlockTableId())->Records()) {
        auto b = db.Open<BlockTableRecord>(block);
        s += "[" + b->Name() + "]";
        for (ObjectId id : b->Entities())
            s += std::string(" ") + id.Open<DbEntity>()->DxfName();
    }
    return s;
}

} // namespace

// Files damaged the way fuzzing found (angles of 1e30, indices of INT_MIN,
// coordinates at the limit, dictionaries naming tables...): each is refused
// at a line or read; what is read draws within bounds, and is written and
// read back with the same entities, in both forms. They seed the fuzzer too.
TEST(DrawingDxfReaderTest, DamagedFilesAreReadOrRefusedAndWhatIsReadWritesBack) {
    const std::filesystem::path folder = std::filesystem::path(KST_TEST_DATA) / "fuzz" / "dxf";
    ASSERT_TRUE(std::filesystem::exists(folder));
    // Names the files that have to be refused, each with words its message must contain. A file
    // absent from this list has to be read, so a damaged file added to the folder needs an entry
    // here only if refusal is the right outcome.
    const std::map<std::string, std::string> refused = {
        {"damaged-face-index-min.dxf", "hors limites"},
        {"damaged-dictionary-names-table.dxf", "autre section"},
        {"damaged-block-layout-outside.dxf", "présentation absente"},
    };
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ++files;
        std::unique_ptr<Database> db;
        try {
            db = DxfReader::Read(entry.path());
        } catch (const DxfError& e) {
            EXPECT_GT(e.Line(), 0);
            ASSERT_TRUE(refused.count(name)) << e.what();
            EXPECT_NE(std::string(e.what()).find(refused.at(name)), std::string::npos) << e.what();
            // Nothing was read, so the drawing and writing checks do not apply. It also keeps a
            // refused file away from the check below that it should not have been accepted.
            continue;
        }
        EXPECT_FALSE(refused.count(name)) << "accepted";
        for (ObjectId block : db->Open<SymbolTable>(db->BlockTableId())->Records())
            for (ObjectId id : db->Open<BlockTableRecord>(block)->Entities()) {
                CountingDrawer drawer;
                id.Open<DbEntity>()->WorldDraw(drawer);
                // Bounds the points of one entity to four full turns of an arc. An angle of 1e30
                // tessellated as given would ask for an endless number of segments, and this is
                // where it would show.
                EXPECT_LE(drawer.points_, size_t(4 * Drawer::kSegmentsPerTurn));
            }
        for (DxfVersion version : {DxfVersion::R2000, DxfVersion::R12}) {
            std::string text = DxfWriter::WriteToString(*db, {version, 6});
            std::unique_ptr<Database> back;
            ASSERT_NO_THROW(back = DxfReader::ReadFromString(text)) << text.substr(0, 2000);
            // Only the R2000 form is compared by kinds. For R12 it is enough that the text is
            // accepted again.
            if (version == DxfVersion::R2000) {
                EXPECT_EQ(KindsOfEveryBlock(*back), KindsOfEveryBlock(*db));
                // No object is written twice, as a table would be by a dictionary naming it.
                EXPECT_EQ(text.find("  0\nTABLE\n  2\nLAYER\n"), text.rfind("  0\nTABLE\n  2\nLAYER\n"));
            }
        }
    }
    // Guards against a folder that exists but is empty or half copied, for which the loop would
    // pass without checking anything.
    EXPECT_GE(files, 10);
}

// Texts of the 8-bit forms: the declared code page, escapes of any plane,
// and MTEXT pieces cut inside an escape.
TEST(DrawingDxfReaderTest, TextsReadByTheirCodePageAndEscapes) {
    // The header and entity are kept apart, so a case can leave the header out and show what is
    // assumed when no code page is declared.
    struct Case {
        const char* name;
        std::string header, entity;
        const char* text;
    };
    auto header = [](const std::string& page) {
        return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\n" + page + "\n0\nENDSEC\n";
    };
    auto text = [](const std::string& value) {
        return "0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\n" + value + "\n";
    };
    // The caller writes the pieces with their codes: 3 for a piece that has more after it, 1 for
    // the last.
    auto mtext = [](const std::string& pieces) { return "0\nMTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n" + pieces; };
    // In \"\\U+4E2Dabc\" the letters after the fourth digit are hex digits too, but make seven in
    // all, not eight, so four are taken and \"abc\" remains. The pieces \"A\\U+03\" and \"A9B\"
    // give AΩB only if they are joined before escapes are decoded. With an unknown code page or
    // none, byte E9 reads as é, as in Windows-1252.
    const std::vector<Case> cases = {
        {"cyrillic code page", header("ANSI_1251"), text("\xCC\xEE\xF1\xEA\xE2\xE0"), "Москва"},
        {"greek code page", header("ansi_1253"), text("\xC1\xE8\xDE\xED\xE1"), "Αθήνα"},
        {"unknown code page", header("ANSI_9999"), text("Caf\xE9"), "Café"},
        {"no code page", "", text("Caf\xE9"), "Café"},
        {"japanese code page", header("ANSI_932"), text("\x93\x8C\x8B\x9E"), "東京"},
        {"eight-digit escape", "", text("a\\U+0001F600b"), "a😀b"},
        {"four-digit escape then hex letters", "", text("\\U+4E2Dabc"), "中abc"},
        {"surrogate pair escapes", "", text("\\U+D83D\\U+DE00"), "😀"},
        {"lone surrogate stays raw", "", text("\\U+D83Dx"), "\\U+D83Dx"},
        {"caret escapes", "", text("a^Jb^ c"), "a\nb^c"},
        {"escape cut between pieces", "", mtext("3\nA\\U+03\n1\nA9B\n"), "AΩB"},
        {"character cut between pieces", header("ANSI_1251") + "", mtext("3\n\xCC\xEE\n1\n\xF1\n"), "Мос"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = c.header + "0\nSECTION\n2\nENTITIES\n" + c.entity + "0\nENDSEC\n0\nEOF\n";
        std::unique_ptr<Database> db = DxfReader::ReadFromString(file);
        auto ids = db->Open<BlockTableRecord>(db->ModelSpaceId())->Entities();
        ASSERT_EQ(ids.size(), 1u);
        auto e = ids[0].Open<DbEntity>();
        // One table serves both kinds of text: a TEXT is compared through its string, an MTEXT
        // through its contents.
        if (auto* t = dynamic_cast<const DbText*>(e.get())) {
            EXPECT_EQ(t->TextString(), c.text);
        } else {
            EXPECT_EQ(dynamic_cast<const DbMText*>(e.get())->Contents(), c.text);
        }
    }
}

// Reals are read to the same double whatever their form: the writers' short
// decimals as the long ones, exponents, a plus sign, blanks around; group
// codes with their blanks and leading zeros.
TEST(DrawingDxfReaderTest, RealsAndCodesReadAsTheirDigitsSay) {
    // Builds a file with a single point whose x has the code and value given as raw text, and
    // returns the position read. If no point comes back, the failure is recorded and (-1, -1, -1)
    // returned, so the empty list is not indexed. An error from the reader passes through to the
    // caller.
    auto pointAt = [](const std::string& code, const std::string& value) {
        const std::string file = "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\n0\n" + code + "\n" + value +
                                 "\n20\n0\n0\nENDSEC\n0\nEOF\n";
        std::unique_ptr<Database> db = DxfReader::ReadFromString(file);
        auto ids = db->Open<BlockTableRecord>(db->ModelSpaceId())->Entities();
        EXPECT_EQ(ids.size(), 1u);
        return ids.empty() ? Point3d(-1, -1, -1) : ids[0].Open<DbPoint>()->Position();
    };
    // The reference value is the double nearest to the digits. from_chars takes no plus sign or
    // leading blanks, so the table gives such cases as plain numbers instead.
    auto exact = [](std::string_view digits) {
        double d = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), d);
        return d;
    };
    // The last value is 2 to the power 53, plus 1, which no double can hold. It lies halfway
    // between 9007199254740992 and 9007199254740994 and has to go to the first, the even one.
    const std::vector<std::pair<std::string, double>> reals = {
        {"600000.125000", 600000.125},
        {"-0.0", -0.0},
        {"0.1", 0.1},
        {"6800000.000001", exact("6800000.000001")},
        {"123456789012345", 123456789012345.0},
        {"0.123456789012345", exact("0.123456789012345")},
        {"1234567890123456", exact("1234567890123456")},       // 16 digits
        {"0.30000000000000004", exact("0.30000000000000004")}, // 17 digits
        {"1.5e3", 1500},
        {"+2.5", 2.5},
        {"1.", 1},
        {".5", 0.5},
        {"  42.25  ", 42.25},
        {"9007199254740993", exact("9007199254740993")},
    };
    for (const auto& [value, expected] : reals) {
        SCOPED_TRACE(value);
        const double x = pointAt(" 10", value).x();
        // Bits are compared and not values, because -0.0 == 0.0 is true and a lost sign would go
        // unseen.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(x), std::bit_cast<std::uint64_t>(expected)) << x;
    }
    // Decimals as the writer gives them, from 0 to 15 places, read as the
    // full reading of the same digits does.
    std::mt19937_64 rng(11);
    for (int i = 0; i < 300; ++i) {
        // The number of decimals runs through 0 to 15 and the divisor through 1 to 1000000. As 16
        // and 7 have no common factor, each number of places meets different magnitudes over the
        // 300 rounds.
        const int places = i % 16;
        const double v = std::uniform_real_distribution<double>(-1e7, 1e7)(rng) / std::pow(10.0, i % 7);
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", places, v);
        // The limit counts the sign and the point too: \"-1234567.12345678\" has 17 characters and
        // is kept, one more decimal and it is skipped.
        if (std::strlen(text) > 17) continue; // beyond what a point needs
        SCOPED_TRACE(text);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(pointAt("10", text).x()),
                  std::bit_cast<std::uint64_t>(exact(text)));
    }
    for (const char* code : {"10", " 10", "10 ", "\t10", "010", "  10\t "})
        EXPECT_EQ(pointAt(code, "3.25").x(), 3.25) << "code « " << code << " »";
    // Blanks and zeros are allowed around or before a code, but not a sign, a blank between
    // digits, letters after them or a number too large for a code.
    for (const char* code : {"+10", "1 0", "10x", "100000", "-6"}) {
        SCOPED_TRACE(code);
        EXPECT_THROW(pointAt(code, "3.25"), DxfError);
    }
    // Two of these are well formed but too large for a double: 1e400, and the last one, which is
    // about 1.2e319 although its exponent alone would fit.
    for (const char* value : {"1,5", "1.5.2", "-", "1e400", "0x10", "12345678901234567890e300"}) {
        SCOPED_TRACE(value);
        EXPECT_THROW(pointAt("10", value), DxfError);
    }
}

// Long texts outside Windows-1252 go in pieces of at most 250 bytes as
// written, never cut inside an escape.
TEST(DrawingDxfReaderTest, LongTextsGoInPiecesOfTheFileForm) {
    // Two letters in three are Cyrillic, so single characters and escapes alternate and the cuts
    // do not fall at a regular place. In UTF-8 the text already takes 67 + 2 × 133 + 4 = 337
    // bytes, more than one piece can hold.
    std::string contents;
    for (int i = 0; i < 200; ++i)
        contents += i % 3 ? "Ж" : "e";
    contents += "😀";
    Database db;
    auto mtext = std::make_unique<DbMText>();
    mtext->SetContents(contents);
    db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite)->AppendEntity(std::move(mtext));
    const std::string text = DxfWriter::WriteToString(db);
    std::istringstream lines(text);
    size_t longest = 0;
    // Measures every line of the file, so the bound covers whatever the writer puts out, not just
    // this text.
    for (std::string l; std::getline(lines, l);)
        longest = std::max(longest, l.size());
    EXPECT_LE(longest, 250u);
    std::unique_ptr<Database> back = DxfReader::ReadFromString(text);
    auto ids = back->Open<BlockTableRecord>(back->ModelSpaceId())->Entities();
    ASSERT_EQ(ids.size(), 1u);
    // An escape split by a cut would come back as other characters, so equality here also checks
    // where the pieces were cut.
    EXPECT_EQ(ids[0].Open<DbMText>()->Contents(), contents);
}

// Contrasts what is kept, what is left out and what is an error. A circle of radius 0, an arc of
// radius -1, a polyline flagged 16 with a single vertex and a spline holding \"nan\" are dropped
// and counted, and reading goes on. The dimension naming a missing block is kept, whereas an
// INSERT doing the same is refused in the test of bad input.
TEST(DrawingDxfReaderTest, ReportNamesWhatWasLeftOut) {
    const char* file =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\n*D1\n70\n1\n10\n0\n20\n0\n30\n0\n"
        "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n5\n21\n0\n31\n0\n0\nENDBLK\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n"
        "0\nSPLINE\n8\n0\n0\nSPLINE\n8\n0\n0\nXLINE\n8\n0\n"
        "0\nDIMENSION\n8\nCOTES\n2\n*D1\n10\n5\n20\n0\n30\n0\n50\n30\n"
        "0\nDIMENSION\n8\nCOTES\n2\n*ABSENT\n"
        "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n0\n0\nARC\n8\n0\n10\n0\n20\n0\n40\n-1\n50\n0\n51\n90\n"
        "0\nPOLYLINE\n8\n0\n66\n1\n70\n16\n0\nVERTEX\n8\n0\n10\n0\n20\n0\n0\nSEQEND\n8\n0\n"
        "0\nSPLINE\n8\n0\n10\nnan\n20\n0\n"
        "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n";
    DxfReadReport report;
    std::unique_ptr<Database> db = DxfReader::ReadFromString(file, &report);
    // Splines, lines without end and dimensions are kept as the file gave
    // them; a spline whose groups no reader could take again is not.
    EXPECT_EQ(report.Summary(), "1 ARC, 1 CIRCLE, 1 POLYLINE, 1 SPLINE ignorés");
    EXPECT_EQ(KindsOf(*db, db->ModelSpaceId()),
              (std::vector<std::string>{"SPLINE", "SPLINE", "XLINE", "DIMENSION", "DIMENSION", "LINE"}));
    // The dimension shows the drawing of its block, where the block put it.
    auto ids = db->Open<BlockTableRecord>(db->ModelSpaceId())->Entities();
    auto dimension = ids[3].Open<DbEntity>();
    EXPECT_EQ(dimension->Layer(), "COTES");
    // Keeps the points of each polyline drawn and ignores the rest, since the dimension's block
    // holds a single line.
    struct Lines : Drawer {
        std::vector<std::vector<Point3d>> drawn;
        void Polyline(const std::vector<Point3d>& points, bool) override { drawn.push_back(points); }
        void Polygon(const std::vector<Point3d>&) override {}
        void Text(const TextPrimitive&) override {}
        void Point(const Point3d&) override {}
    } lines;
    dimension->WorldDraw(lines);
    ASSERT_EQ(lines.drawn.size(), 1u);
    // The block's line runs from (0, 0) to (5, 0). The dimension's own groups 10 and 50 give a
    // point and an angle, and neither may shift or turn that drawing.
    EXPECT_TRUE(lines.drawn[0].back().isApprox(Point3d(5, 0, 0)));
    ids[4].Open<DbEntity>()->WorldDraw(lines); // its block is missing: nothing
    EXPECT_EQ(lines.drawn.size(), 1u);
    // A kind the reader does not know is counted under the name the file gives, and a single one
    // takes the singular form of the word.
    DxfReadReport one;
    DxfReader::ReadFromString("0\nSECTION\n2\nENTITIES\n0\nrayon\n8\n0\n0\nENDSEC\n0\nEOF\n", &one);
    EXPECT_EQ(one.Summary(), "1 rayon ignoré");
    DxfReadReport none;
    DxfReader::ReadFromString(kMinimal, &none);
    EXPECT_EQ(none.Summary(), "");
}

// Follows a spline, a dimension and a leader from the peer through the database and back to the
// peer. The leader is moved on the way, so the last lines of the check expect it at its new place,
// while the other two have to come back unchanged.
TEST(DrawingDxfReaderTest, KindsNotModelledAreKeptAndWrittenBackForThePeer) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TempDir dir;
    const char* make = R"(
import sys, ezdxf
doc = ezdxf.new("R2000", setup=True)
doc.layers.add("COURBES", color=3)
msp = doc.modelspace()
s = msp.add_spline(fit_points=[(0, 0), (10, 5), (20, 0), (30, 8)], dxfattribs={"layer": "COURBES", "color": 5})
s.dxf.linetype = "DASHED"
s.dxf.ltscale = 2.5
d = msp.add_linear_dim(base=(0, -5), p1=(0, 0), p2=(30, 0), dxfattribs={"layer": "COURBES"})
d.render()
msp.add_leader([(0, 0), (5, 5), (8, 5)])
doc.saveas(sys.argv[1])
)";
    auto made = kst::test::RunPython(dir.Path(), make, "'" + (dir / "peer.dxf").string() + "'");
    ASSERT_EQ(made.status, 0) << made.output;
    DxfReadReport report;
    std::unique_ptr<Database> db = DxfReader::Read(dir / "peer.dxf", &report);
    EXPECT_EQ(report.Summary(), "");
    EXPECT_EQ(KindsOf(*db, db->ModelSpaceId()), (std::vector<std::string>{"SPLINE", "DIMENSION", "LEADER"}));
    auto ids = db->Open<BlockTableRecord>(db->ModelSpaceId())->Entities();
    {
        auto spline = ids[0].Open<DbEntity>();
        EXPECT_EQ(spline->Layer(), "COURBES");
        EXPECT_EQ(spline->ColorIndex(), 5);
        EXPECT_EQ(spline->Linetype(), "DASHED");
        EXPECT_EQ(spline->LinetypeScale(), 2.5);
        Extents3d e;
        // The fit points reach from x = 0 to x = 30, which gives the right bound exactly. The left
        // one may go below 0, since control points need not lie on the curve.
        ASSERT_TRUE(spline->GetGeomExtents(e)); // from its control and fit points
        EXPECT_NEAR(e.MaxPoint().x(), 30, 1e-9);
        EXPECT_LE(e.MinPoint().x(), 0);
    }
    // A move is taken; a turn is refused, and so is any move of a
    // dimension, whose drawing is a block of its own.
    {
        auto leader = ids[2].Open<DbEntity>(OpenMode::ForWrite);
        leader->TransformBy(Matrix3d(Eigen::Translation3d(100, 0, 0)));
        Extents3d e;
        ASSERT_TRUE(leader->GetGeomExtents(e));
        EXPECT_TRUE(e.MinPoint().isApprox(Point3d(100, 0, 0)));
        EXPECT_TRUE(e.MaxPoint().isApprox(Point3d(108, 5, 0)));
        // The refused turn must leave the leader as it was: the vertices printed at the end show
        // the move by 100 and nothing else.
        EXPECT_THROW(leader->TransformBy(Matrix3d(Eigen::AngleAxisd(1, Vector3d::UnitZ()))), DrawingError);
        auto dimension = ids[1].Open<DbEntity>(OpenMode::ForWrite);
        EXPECT_THROW(dimension->TransformBy(Matrix3d(Eigen::Translation3d(1, 0, 0))), DrawingError);
    }
    DxfWriter::Write(*db, dir / "again.dxf");
    const char* check = R"(
import sys, ezdxf
a, b = ezdxf.readfile(sys.argv[1]), ezdxf.readfile(sys.argv[2])
audit = b.audit()
print(len(audit.errors), len(audit.fixes))
for one, two in zip(a.modelspace(), b.modelspace()):
    print(one.dxftype(), two.dxftype(), two.dxf.layer)
sa, sb = a.modelspace().query("SPLINE")[0], b.modelspace().query("SPLINE")[0]
print(list(sa.fit_points) == list(sb.fit_points), list(sa.control_points) == list(sb.control_points),
      list(sa.knots) == list(sb.knots), sa.dxf.degree == sb.dxf.degree)
da, db = a.modelspace().query("DIMENSION")[0], b.modelspace().query("DIMENSION")[0]
print(da.dxf.defpoint == db.dxf.defpoint, da.dxf.defpoint2 == db.dxf.defpoint2, db.dxf.geometry,
      db.get_measurement())
print([tuple(round(c, 6) for c in v) for v in b.modelspace().query("LEADER")[0].vertices])
)";
    auto back = kst::test::RunPython(
        dir.Path(), check, "'" + (dir / "peer.dxf").string() + "' '" + (dir / "again.dxf").string() + "'");
    ASSERT_EQ(back.status, 0) << back.output;
    // The first line is the audit of the file written again. The answers True stand for points,
    // knots and degree compared with the peer's own file, and 30.0 is the distance the dimension
    // measures between x = 0 and x = 30. The leader's points 0, 5 and 8 appear as 100, 105 and
    // 108.
    EXPECT_EQ(back.output, "0 0\n"
                           "SPLINE SPLINE COURBES\n"
                           "DIMENSION DIMENSION COURBES\n"
                           "LEADER LEADER 0\n"
                           "True True True True\n"
                           "True True *D1 30.0\n"
                           "[(100.0, 0.0, 0.0), (105.0, 5.0, 0.0), (108.0, 5.0, 0.0)]\n");
}
