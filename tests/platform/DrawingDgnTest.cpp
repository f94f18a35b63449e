/*
 * Checks that DGN drawings survive being built in memory, written to bytes or a file, and read
 * back, and that broken input is refused with an error. The first tests work on the in-memory
 * database alone: opening, erasing, reactors, linkages and cloning. The later ones send a database
 * through DgnWriter and DgnReader and compare what returns, mostly starting from the shared sample
 * drawing. Two tests use GDAL as an independent reader or writer and skip themselves where its
 * tools are absent. The helpers in the unnamed namespace turn GDAL's listing and our own elements
 * into the same type, level and box form so that they can be compared.
 */
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DgnTestSupport.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>

using namespace platform::drawing;
using kst::test::TempDir;

namespace {

// The interpreter's path is tested first, so no command is run where it is absent. The import is
// then tried for real, because Python can be installed without the GDAL bindings.
bool HasGdalPython() {
    return std::filesystem::exists("/usr/bin/python3") &&
           kst::test::RunCommand("/usr/bin/python3 -c 'from osgeo import ogr'").status == 0;
}

// One line a feature: fid type level colour weight style minx miny maxx maxy ulink.
const char* kListScript = R"(import sys
from osgeo import ogr
ds = ogr.Open(sys.argv[1])
for f in ds.GetLayer(0):
    g = f.GetGeometryRef()
    e = g.GetEnvelope() if g is not None else (0, 0, 0, 0)
    print(f.GetFID(), f.GetField('Type'), f.GetField('Level'), f.GetField('ColorIndex'), f.GetField('Weight'),
          f.GetField('Style'), '%.6f %.6f %.6f %.6f' % (e[0], e[2], e[1], e[3]), (f.GetField('ULink') or '-').replace(' ', ''))
)";

// One parsed line of the script's output, with the members in the order they are printed. GDAL's
// envelope comes as minx, maxx, miny, maxy; the script prints indexes 0, 2, 1, 3, so box holds
// minx, miny, maxx, maxy, the order ShownBox also fills.
struct Feature {
    std::uint64_t fid = 0;
    int type = 0, level = 0, color = 0, weight = 0, style = 0;
    double box[4] = {0, 0, 0, 0};
    // Holds "-" when the feature has no linkage. The script also strips blanks from the value,
    // since the extraction below takes one blank-delimited word and would otherwise lose step with
    // the next line.
    std::string ulink;
};

std::vector<Feature> ListWithGdal(const std::filesystem::path& file, const TempDir& dir) {
    const auto script = dir / "list.py";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before Python opens it.
    std::ofstream(script) << kListScript;
    const auto r =
        kst::test::RunCommand("/usr/bin/python3 '" + script.string() + "' '" + file.string() + "'");
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed run is
    // recorded here and parsing goes on with whatever was printed.
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<Feature> out;
    std::istringstream in(r.output);
    Feature f;
    // One Feature is reused, since a successful pass overwrites all its members. The loop ends at
    // the first word that does not parse, for instance "None" in a numeric column, so a short list
    // can mean bad output as well as few features.
    while (in >> f.fid >> f.type >> f.level >> f.color >> f.weight >> f.style >> f.box[0] >> f.box[1] >>
           f.box[2] >> f.box[3] >> f.ulink)
        out.push_back(f);
    return out;
}

// What another reader shows of an element: texts by their origin, the rest
// by the box of their geometry.
bool ShownBox(DgnDatabase& db, std::uint64_t number, double box[4]) {
    const DgElement* e = db.Lookup(number);
    // Text has to be tried before the general case, because a DgText is a graphics element too and
    // would otherwise be measured by its range. A text at (652050, 6862050) gives a box whose two
    // corners are both that point.
    if (const auto* t = dynamic_cast<const DgText*>(e)) {
        box[0] = box[2] = t->Origin().x();
        box[1] = box[3] = t->Origin().y();
        return true;
    }
    const auto* g = dynamic_cast<const DgGraphicsElement*>(e);
    Extents3d r;
    // A null element ends here as well, since dynamic_cast of null is null. The box is left unset
    // on false, so callers assert the result before they read it.
    if (!g || !g->GetRange(r)) return false;
    box[0] = r.MinPoint().x();
    box[1] = r.MinPoint().y();
    box[2] = r.MaxPoint().x();
    box[3] = r.MaxPoint().y();
    return true;
}

constexpr auto& Bytes = kst::test::ReadFile;

// Takes the first match in the order ModelElements gives, and a default-constructed id when there
// is none. Tests open the result directly, so the drawing they search must hold the type they ask
// for.
DgElementId FirstOfType(DgnDatabase& db, int type) {
    for (DgElementId id : db.ModelElements(db.DefaultModelId()))
        if (db.Lookup(id.GetNumber())->ElementType() == type) return id;
    return {};
}

} // namespace

TEST(DgnDatabaseTest, IdsAreNeverGivenTwiceAndEraseCanBeUndone) {
    DgnDatabase db;
    const DgElementId a = db.AddElement(db.DefaultModelId(), kst::test::MakeLine({0, 0, 0}, {1, 0, 0}));
    {
        // The inner scope matters: the element is closed when e goes out of scope, and the checks
        // after it look at the closed element.
        auto e = a.Open(DgOpenMode::ForWrite);
        e->Erase();
    }
    EXPECT_TRUE(a.IsErased());
    EXPECT_THROW(a.Open(), DrawingError);
    // The third argument asks for the number of the erased element. It is still taken, because the
    // erasure can be undone, so a fresh and higher number is expected instead.
    const DgElementId b =
        db.AddElement(db.DefaultModelId(), kst::test::MakeLine({0, 0, 0}, {1, 0, 0}), a.GetNumber());
    EXPECT_NE(b, a);
    EXPECT_GT(b.GetNumber(), a.GetNumber());
    {
        // The second argument lets an erased element be opened; without it Open throws, as checked
        // above.
        auto e = a.Open(DgOpenMode::ForWrite, true);
        e->Erase(false);
    }
    EXPECT_FALSE(a.IsErased());
    // Both lines count: a is listed again once its erasure is undone, next to b.
    EXPECT_EQ(db.ModelElements(db.DefaultModelId()).size(), 2u);
    // Written as try and catch because the error code is checked too, not just the exception's
    // type. FAIL leaves the test if the open succeeds.
    try {
        a.Open<DgArc>();
        FAIL();
    } catch (const DrawingError& e) {
        EXPECT_EQ(e.Code(), ErrorCode::NotThatKindOfClass);
    }
    // Open without a mode is for reading, so the setter below has to throw.
    auto readOnly = a.Open<DgLine>();
    EXPECT_THROW(readOnly->SetStartPoint({1, 1, 1}), DrawingError);
}

TEST(DgnDatabaseTest, ReactorsHearChangesAtCloseAndErasing) {
    // Declared ahead of the database, so it is destroyed after it; the element keeps a pointer to
    // this object until RemoveReactor is called.
    struct Log : DgElementReactor {
        std::vector<std::string> calls;
        void Erased(const DgElement*, bool erasing) override {
            calls.push_back(erasing ? "erased" : "unerased");
        }
        void ModifiedGraphics(const DgElement*) override { calls.push_back("modified"); }
    } log;
    DgnDatabase db;
    const DgElementId id = db.AddElement(db.DefaultModelId(), kst::test::MakeLine({0, 0, 0}, {1, 0, 0}));
    {
        auto e = id.Open<DgLine>(DgOpenMode::ForWrite);
        e->AddReactor(&log);
        e->SetEndPoint({2, 0, 0});
        EXPECT_TRUE(log.calls.empty()); // not before the element is closed
    }
    { auto e = id.Open<DgLine>(DgOpenMode::ForWrite); } // opened without a change
    {
        auto e = id.Open(DgOpenMode::ForWrite);
        e->Erase();
    }
    {
        auto e = id.Open(DgOpenMode::ForWrite, true);
        e->Erase(false);
    }
    // The exact list also proves what was silent: opening for write without a change adds nothing,
    // and erasing or restoring does not add a "modified" of its own.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"modified", "erased", "unerased"}));
    id.Open(DgOpenMode::ForWrite)->RemoveReactor(&log);
}

TEST(DgnDatabaseTest, LineStyleScaleTravelsInItsLinkage) {
    double scale = 0;
    EXPECT_TRUE(ReadLineStyleScale(MakeLineStyleScaleLinkage(2.0), scale));
    EXPECT_EQ(scale, 2.0);
    // A linkage with a different id must be turned down by the scale reader, and must be passed
    // over by the class reader when it stands first in the list.
    DgLinkage other;
    other.primaryId = 1234;
    EXPECT_FALSE(ReadLineStyleScale(other, scale));
    EXPECT_EQ(ReadClassLinkage({other, MakeClassLinkage("XPoint")}), "XPoint");
}

// Level ids belong to one database, so the clone has to be tied to a level of the target. The
// checks go through the target's own lookups: the copy's level id must give number 63 there, and
// number 63 must lead to a level.
TEST(DgnDatabaseTest, CloneCarriesComponentsAndMakesMissingLevels) {
    DgnDatabase source, target;
    kst::test::FillSampleDgn(source);
    const DgElementId cell = FirstOfType(source, 2);
    const DgElementId copy = source.CloneElement(cell, target, target.DefaultModelId());
    auto c = copy.Open<DgCellHeader>();
    EXPECT_EQ(c->Name(), "ARBRE");
    EXPECT_EQ(c->ComponentNumbers().size(), 2u);
    EXPECT_EQ(target.LevelNumber(c->LevelId()), 63u);
    EXPECT_FALSE(target.LevelByNumber(63).IsNull());
}

// Changes one element of several kinds, sends the database through bytes, and looks the elements
// up again by type number: 3 line, 2 cell, 17 text, 7 text node, 16 arc, 12 complex string. Ids
// are not carried over from db; everything is found afresh in the database read back.
TEST(DgnFileTest, WhatTheDatabaseHoldsComesBack) {
    DgnDatabase db;
    kst::test::FillSampleDgn(db);
    const DgElementId line = FirstOfType(db, 3);
    {
        // Opened as the base class, since colour, style, weight, group and linkages are all set
        // through DgGraphicsElement.
        auto l = line.Open<DgGraphicsElement>(DgOpenMode::ForWrite);
        l->SetColor(kDgColorByLevel);
        l->SetLineStyle(12);
        l->SetWeight(5);
        l->SetGraphicGroup(42);
        l->AddLinkage(MakeLineStyleScaleLinkage(2.0));
        l->AddLinkage(MakeClassLinkage("XLine"));
    }
    {
        auto level = db.LevelByNumber(12).Open<DgLevelTableRecord>(DgOpenMode::ForWrite);
        level->m_name = "Bâti";
        level->m_color = 3;
        level->m_frozen = true;
    }
    db.AddLineStyle(12, "Haie");
    db.SetActiveLevelId(db.LevelByNumber(12));
    {
        auto cell = FirstOfType(db, 2).Open<DgCellHeader>(DgOpenMode::ForWrite);
        cell->SetName("Arbre fruitier");
    }
    const std::string bytes = DgnWriter::WriteToString(db);
    auto back = DgnReader::ReadFromBytes(bytes);

    EXPECT_EQ(back->LevelNumber(back->ActiveLevelId()), 12u);
    auto level = back->LevelByNumber(12).Open<DgLevelTableRecord>();
    EXPECT_EQ(level->m_name, "Bâti");
    EXPECT_EQ(level->m_color, 3u);
    EXPECT_TRUE(level->m_frozen);
    EXPECT_EQ(back->LineStyleByNumber(12).Open<DgLineStyleTableRecord>()->m_name, "Haie");

    auto l = FirstOfType(*back, 3).Open<DgLine>();
    EXPECT_EQ(l->Color(), kDgColorByLevel);
    EXPECT_EQ(l->LineStyle(), 12);
    EXPECT_EQ(l->Weight(), 5u);
    EXPECT_EQ(l->GraphicGroup(), 42);
    double scale = 0;
    // This one is fatal because the next line indexes element 0 of the same list.
    ASSERT_EQ(l->GetLinkages(kLineStyleModificationLinkageId).size(), 1u);
    EXPECT_TRUE(ReadLineStyleScale(l->GetLinkages(kLineStyleModificationLinkageId)[0], scale));
    EXPECT_EQ(scale, 2.0);
    EXPECT_EQ(ReadClassLinkage(l->GetLinkages()), "XLine");
    EXPECT_NEAR(l->StartPoint().x(), 652000, 1e-4);
    EXPECT_NEAR(l->StartPoint().y(), 6862010, 1e-4);

    EXPECT_EQ(FirstOfType(*back, 2).Open<DgCellHeader>()->Name(), "Arbre fruitier");
    auto text = FirstOfType(*back, 17).Open<DgText>();
    EXPECT_EQ(text->Text(), "Bâti 1");
    EXPECT_NEAR(text->TextProperties().height, 2.5, 1e-4);
    auto node = FirstOfType(*back, 7).Open<DgTextNode>();
    ASSERT_EQ(node->ComponentNumbers().size(), 2u);
    // Components are kept as bare numbers, so Id turns one into something that can be opened in
    // this database.
    EXPECT_EQ(back->Id(node->ComponentNumbers()[1]).Open<DgText>()->Text(), "Ligne deux");
    auto arc = FirstOfType(*back, 16).Open<DgArc>();
    EXPECT_NEAR(arc->SweepAngle(), std::numbers::pi / 2, 1e-6);
    EXPECT_NEAR(arc->PrimaryAxis(), 5.0, 1e-6);
    // The 250 vertices come back as a chain of line strings that share their ends.
    auto chain = FirstOfType(*back, 12).Open<DgComplexString>();
    // Each part counts one vertex less than it holds, as its first point repeats the last of the
    // part before, and the final + 1 restores the very first point. Parts of 101, 101 and 50
    // vertices would give 100 + 100 + 49 = 249, and so 250.
    std::size_t vertices = 0;
    for (DgElementId part : chain->Components())
        vertices += part.Open<DgLineString>()->Vertices().size() - 1;
    EXPECT_EQ(vertices + 1, 250u);
    // Written again, the file keeps its size, and settles after one round
    // (text sizes are rounded to the file's units once).
    const std::string again = DgnWriter::WriteToString(*back);
    EXPECT_EQ(again.size(), bytes.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole binary files.
    EXPECT_TRUE(DgnWriter::WriteToString(*DgnReader::ReadFromBytes(again)) == again);
}

TEST(DgnFileTest, ThreeDimensionalDrawingKeepsHeights) {
    DgnDatabase db(true);
    auto line = std::make_unique<DgLine3d>();
    // The setters need an element that is open for write, and this line has no id to open it by
    // until it is added. The count is raised by hand for the two calls and put back to 0 before
    // the database takes ownership.
    line->m_writeOpens = 1;
    line->SetStartPoint({652000, 6862000, 5});
    line->SetEndPoint({652010, 6862000, 7});
    line->m_writeOpens = 0;
    db.AddElement(db.DefaultModelId(), std::move(line));
    auto back = DgnReader::ReadFromBytes(DgnWriter::WriteToString(db));
    ASSERT_TRUE(back->Is3d());
    auto l = FirstOfType(*back, 3).Open<DgLine3d>();
    EXPECT_NEAR(l->StartPoint().z(), 5, 1e-4);
    EXPECT_NEAR(l->EndPoint().z(), 7, 1e-4);
}

// Writes the sample, then reads the same file with both GDAL and DgnReader and compares the two
// views. The expected counts come from our reader, not from the database that was written.
TEST(DgnFileTest, GdalReadsTheSameElements) {
    if (!HasGdalPython() || !kst::test::HasOgrinfo())
        GTEST_SKIP() << "python3-gdal or gdal-bin is not installed";
    TempDir dir;
    DgnDatabase db;
    kst::test::FillSampleDgn(db);
    {
        auto l = FirstOfType(db, 3).Open<DgGraphicsElement>(DgOpenMode::ForWrite);
        l->AddLinkage(MakeLineStyleScaleLinkage(2.0));
    }
    const auto file = dir / "sample.dgn";
    DgnWriter::Write(db, file);
    auto back = DgnReader::Read(file);

    // Cells and text nodes show as their components, line strings of more
    // than 101 vertices as a chain.
    std::map<std::pair<int, int>, int> expected, seen;
    // Held in a std::function because the lambda calls itself for nested cells. Components are
    // reached through their owner, and the owner itself is not counted.
    std::function<void(DgElementId)> count = [&](DgElementId id) {
        const DgElement* e = back->Lookup(id.GetNumber());
        const auto* g = dynamic_cast<const DgGraphicsElement*>(e);
        if (!g) return;
        if (e->ElementType() == 2 || e->ElementType() == 7) {
            for (DgElementId c : static_cast<const DgComplexElement*>(e)->Components())
                count(c);
            return;
        }
        // The key is type and level; operator[] starts a new key at 0, so the first element of a
        // kind makes it 1.
        ++expected[{e->ElementType(), static_cast<int>(back->LevelNumber(g->LevelId()))}];
    };
    for (DgElementId id : back->ModelElements(back->DefaultModelId()))
        count(id);

    const auto features = ListWithGdal(file, dir);
    bool linkageSeen = false;
    for (const Feature& f : features) {
        ++seen[{f.type, f.level}];
        double box[4];
        // GDAL's feature id is used directly as our element number, so this also checks that both
        // readers number the elements alike.
        ASSERT_TRUE(ShownBox(*back, f.fid, box)) << f.fid;
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(f.box[k], box[k], 1e-4) << "element " << f.fid;
        // The quotes are part of the search, so the digits cannot match inside a longer number.
        linkageSeen |= f.ulink.find("\"31225\"") != std::string::npos;
    }
    // Comparing the maps has to come before the next line, whose operator[] would insert a zero
    // entry if the key were missing. That line expects the long line string on level 12 to show as
    // a single feature, not one for each part.
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(seen[(std::pair{12, 12})], 1);
    EXPECT_TRUE(linkageSeen);
    const auto first = FirstOfType(*back, 3).Open<DgLine>();
    EXPECT_NEAR(first->StartPoint().x(), 652000, 1e-4);
    EXPECT_NEAR(first->StartPoint().y(), 6862010, 1e-4);

    // ogrinfo lists the same features.
    const auto listing = kst::test::RunCommand("/usr/bin/ogrinfo -ro -al '" + file.string() + "'");
    std::size_t listed = 0;
    // The search resumes one character after each hit, so each occurrence of the marker is counted
    // once.
    for (std::size_t at = listing.output.find("OGRFeature("); at != std::string::npos;
         at = listing.output.find("OGRFeature(", at + 1))
        ++listed;
    EXPECT_EQ(listed, features.size());
}

// The parameter chooses the kind of file ogr2ogr makes: true for 3D, false for 2D.
class DgnPeerFileTest : public ::testing::TestWithParam<bool> {};

// Goes the other way from the previous test: GDAL writes the file from a small CSV, and DgnReader
// must agree with GDAL's own listing of it.
TEST_P(DgnPeerFileTest, FileOfOgr2ogrReadsAsOgrinfoListsIt) {
    if (!HasGdalPython() || !std::filesystem::exists("/usr/bin/ogr2ogr"))
        GTEST_SKIP() << "gdal-bin is not installed";
    TempDir dir;
    std::string line;
    // 106 points are more than the 101 that one line string holds, so the peer has to write a
    // chain. The last point, i = 105, is x = 652000 + 73.5 and y = 6862000 + 0, as 105 % 7 is 0.
    for (int i = 0; i < 106; ++i)
        line +=
            (i ? "," : "") + std::to_string(652000 + i * 0.7) + " " + std::to_string(6862000 + (i % 7) * 0.3);
    std::ofstream(dir / "in.csv")
        << "WKT,Level,ColorIndex,Weight,Style,Text\n"
        << "\"LINESTRING (652000 6862000, 652010 6862005)\",1,3,2,1,\n"
        << "\"LINESTRING (" << line << ")\",12,5,4,2,\n"
        << "\"POLYGON ((652100 6862100, 652120 6862100, 652120 6862120, 652100 6862120, 652100 6862100), "
           "(652105 6862105, 652110 6862105, 652110 6862110, 652105 6862105))\",63,7,1,3,\n"
        << "\"POINT (652050 6862050)\",12,2,0,0,Bati\n";
    const auto file = dir / "peer.dgn";
    const auto r = kst::test::RunCommand(
        "/usr/bin/ogr2ogr -f DGN " + std::string(GetParam() ? "-dsco 3D=YES " : "") + "'" + file.string() +
        "' '" + (dir / "in.csv").string() + "' -oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO");
    ASSERT_EQ(r.status, 0) << r.output;
    auto db = DgnReader::Read(file);
    EXPECT_EQ(db->Is3d(), GetParam());
    const auto features = ListWithGdal(file, dir);
    // Four rows give five features: the line, the chain, the text, and two shapes for the polygon
    // with a hole.
    ASSERT_EQ(features.size(), 5u);
    for (const Feature& f : features) {
        const auto* g = dynamic_cast<const DgGraphicsElement*>(db->Lookup(f.fid));
        ASSERT_NE(g, nullptr) << f.fid;
        EXPECT_EQ(g->ElementType(), f.type);
        EXPECT_EQ(static_cast<int>(db->LevelNumber(g->LevelId())), f.level);
        EXPECT_EQ(static_cast<int>(g->Color()), f.color);
        EXPECT_EQ(static_cast<int>(g->Weight()), f.weight);
        EXPECT_EQ(g->LineStyle(), f.style);
        double box[4];
        ASSERT_TRUE(ShownBox(*db, f.fid, box));
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(f.box[k], box[k], 1e-4) << "element " << f.fid;
        if (f.type == 17) {
            EXPECT_EQ(static_cast<const DgText*>(g)->Text(), "Bati");
        }
    }
    // The holed polygon is a cell of two shapes, the hole marked.
    auto cell = FirstOfType(*db, 2).Open<DgCellHeader>();
    ASSERT_EQ(cell->ComponentNumbers().size(), 2u);
    EXPECT_TRUE(db->Id(cell->ComponentNumbers()[1]).Open<DgShape>()->IsHole());
}

INSTANTIATE_TEST_SUITE_P(TwoAndThreeD, DgnPeerFileTest, ::testing::Bool());

// Damages a good file in several ways and expects a DgnError each time the reader refuses one.
// Truncated and random input may also be accepted, but no other type of exception may escape.
TEST(DgnFileTest, DamagedFilesGiveAnErrorNamingTheByte) {
    DgnDatabase db;
    kst::test::FillSampleDgn(db);
    const std::string good = DgnWriter::WriteToString(db);
    // Cut anywhere: an error or (cut right after an element) the elements before.
    for (std::size_t n = 0; n < good.size(); n += 7) {
        try {
            auto partial = DgnReader::ReadFromBytes(std::string_view(good).substr(0, n));
            EXPECT_LE(partial->ElementCount(), db.ElementCount() + 8);
        } catch (const DgnError& e) {
            // rfind with position 0 can match only at the start, so this tests that the message
            // begins with the prefix.
            EXPECT_EQ(std::string(e.what()).rfind("DGN, octet ", 0), 0u) << e.what();
        }
    }
    // Element offsets of the sample, to damage chosen fields.
    std::vector<std::size_t> offsets;
    // Walks the element headers until a first byte of 0xff. Bytes 2 and 3 hold, low byte first,
    // the number of 16-bit words that follow the 4-byte header: bytes 0x22 0x00 mean 34 words, so
    // the next element is 4 + 68 = 72 bytes on. The casts stop bytes above 0x7f from turning
    // negative.
    for (std::size_t at = 0; at + 4 <= good.size() && static_cast<unsigned char>(good[at]) != 0xff;)
        offsets.push_back(at), at += 4 + 2 * (static_cast<unsigned char>(good[at + 2]) |
                                              static_cast<unsigned char>(good[at + 3]) << 8);
    // The type is the low seven bits of byte 1. Elements with the top bit of byte 0 set are
    // components of another element and are passed over. The offset is 0 when no element has the
    // type.
    auto find = [&](int type) {
        for (std::size_t o : offsets)
            if ((good[o + 1] & 0x7f) == type && !(good[o] & 0x80)) return o;
        return std::size_t(0);
    };
    struct Damage {
        // Printed on failure, and also compared as text in the loop below to pick out the V8 case,
        // so that label must stay the same in both places.
        const char* what;
        std::function<void(std::string&)> apply;
    };
    // Each entry overwrites bytes in place and leaves the file's length alone, so the reader must
    // notice the bad value itself. Offsets are taken from the undamaged bytes. For the word count,
    // 0x7f in the high byte means at least 0x7f00 = 32512 words, or 65024 bytes.
    const std::vector<Damage> damages = {
        {"vertex count beyond its element", [&](std::string& b) { b[find(4) + 36] = 100; }},
        {"text length beyond its element",
         [&](std::string& b) { b[find(17) + 58] = static_cast<char>(250); }},
        {"component count beyond the file", [&](std::string& b) { b[find(14) + 38] = 9; }},
        {"components missing", [&](std::string& b) { b[find(14) + 48] &= 0x7f; }},
        {"word count beyond the file", [&](std::string& b) { b[find(3) + 3] = static_cast<char>(0x7f); }},
        {"cell length beyond the file", [&](std::string& b) { b[find(2) + 37] = static_cast<char>(0x7f); }},
        {"a V8 file", [&](std::string& b) { b.replace(0, 8, "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"); }},
    };
    for (const Damage& d : damages) {
        // A fresh copy each time, so that the damages do not add up.
        std::string bad = good;
        d.apply(bad);
        try {
            DgnReader::ReadFromBytes(bad);
            ADD_FAILURE() << d.what << " was read";
        } catch (const DgnError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("DGN, octet ", 0), 0u) << e.what();
            if (std::string(d.what) == "a V8 file") {
                EXPECT_NE(std::string(e.what()).find("le format DGN V8 ne peut pas être lu ici"),
                          std::string::npos);
            }
        }
    }
    // Cells nested deeper than the reader follows.
    DgnDatabase deep;
    DgElementId owner = deep.DefaultModelId();
    // The first cell goes into the model and each later one into the cell before it, since owner
    // moves down with every pass. The line is then added to the innermost of the 20 cells.
    for (int k = 0; k < 20; ++k) {
        auto c = std::make_unique<DgCellHeader2d>();
        owner = k == 0 ? deep.AddElement(owner, std::move(c)) : deep.AddComponent(owner, std::move(c));
    }
    deep.AddComponent(owner, kst::test::MakeLine({0, 0, 0}, {1, 1, 0}));
    try {
        DgnReader::ReadFromBytes(DgnWriter::WriteToString(deep));
        ADD_FAILURE() << "deep cells were read";
    } catch (const DgnError& e) {
        EXPECT_NE(std::string(e.what()).find("imbriquées"), std::string::npos) << e.what();
    }
    // Random bytes behind a good control block.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string noise = good.substr(0, 1536);
        for (int k = 0; k < 400; ++k)
            noise.push_back(static_cast<char>(random()));
        // Either outcome passes, a drawing or a DgnError; the point is that the reader comes back
        // without a crash or another exception.
        try {
            DgnReader::ReadFromBytes(noise);
        } catch (const DgnError&) {
        }
    }
}

// Files read one after another are read into the room the one before left:
// a file cut short read after a longer one sees its own bytes only, and is
// refused as cut; the longer one read again comes back whole.
TEST(DgnFileTest, AFileReadAfterALongerOneSeesOnlyItsOwnBytes) {
    TempDir dir;
    DgnDatabase db;
    // Enough lines to make the first file long. Each has its own x, from 0 to 59999, and is half a
    // unit wide.
    for (int i = 0; i < 60000; ++i)
        db.AddElement(db.DefaultModelId(), kst::test::MakeLine({i * 1.0, 0, 0}, {i + 0.5, 1, 0}));
    const std::string whole = DgnWriter::WriteToString(db);
    // The first place past the middle where the bytes are refused as cut.
    std::string cut;
    // A cut that falls right after an element can be read without error, so the exact middle may
    // not do. Lengths are tried one byte at a time, for up to 200, and the first that is refused
    // becomes the short file.
    for (std::size_t at = whole.size() / 2; cut.empty() && at < whole.size() / 2 + 200; ++at)
        try {
            DgnReader::ReadFromBytes(std::string_view(whole).substr(0, at));
        } catch (const DgnError&) {
            cut = whole.substr(0, at);
        }
    ASSERT_FALSE(cut.empty());
    const auto longFile = dir / "long.dgn", cutFile = dir / "cut.dgn";
    // Binary mode keeps newline bytes as they are, and both streams are closed at the end of their
    // statements, before the files are read.
    std::ofstream(longFile, std::ios::binary) << whole;
    std::ofstream(cutFile, std::ios::binary) << cut;
    // The second round is what reads the long file after the cut one; the first covers the
    // opposite order.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const auto read = DgnReader::Read(longFile);
        EXPECT_EQ(read->ModelElements(read->DefaultModelId()).size(), 60000u);
        EXPECT_THROW(DgnReader::Read(cutFile), DgnError);
    }
}

// The line is accepted into the database and the bad value is met on writing. The error must come
// before the target is touched, so the old content is still there afterwards.
TEST(DgnFileTest, ANonFiniteCoordinateKeepsTheOldFile) {
    TempDir dir;
    const auto file = dir / "keep.dgn";
    std::ofstream(file) << "old";
    DgnDatabase db;
    db.AddElement(db.DefaultModelId(),
                  kst::test::MakeLine({0, 0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0, 0}));
    EXPECT_THROW(DgnWriter::Write(db, file), DrawingError);
    EXPECT_EQ(Bytes(file), "old");
}

// DGN V7 coordinates are 32-bit integers, so a wide drawing needs a coarser step. At 1000 units,
// 900000 becomes 9e8, which fits; at 10000 it would be 9e9, which does not.
TEST(DgnFileTest, AWideDrawingTakesFewerUnits) {
    DgnDatabase db;
    db.AddElement(db.DefaultModelId(), kst::test::MakeLine({0, 0, 0}, {900000, 0, 0}));
    double units = 0;
    const std::string bytes = DgnWriter::WriteToString(db, &units);
    EXPECT_EQ(units, 1000.0);
    auto back = DgnReader::ReadFromBytes(bytes);
    auto l = FirstOfType(*back, 3).Open<DgLine>();
    // The tolerance is one file unit, 1/1000, and so is wider than the 1e-4 used in the other
    // tests.
    EXPECT_NEAR(l->EndPoint().x(), 900000, 1e-3);
}
