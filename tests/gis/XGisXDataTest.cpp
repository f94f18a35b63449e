/*
 * Attaches the named values of GIS objects to drawing entities as extended data, one application
 * name for a field, and follows them through an R12 DXF file and back. The values come from a
 * plain list of pairs or from the record of a shape, and must be on the entity before the drawing
 * is written. The file is read by the project's own reader and, where ezdxf is installed, by a
 * Python script whose printed lines are searched. Model space is opened for writing in a short
 * scope, so that this access has ended before the entity is opened again.
 */
#include "gis/XGisXData.h"

#include "entities/XShape.h"
#include "settings/CShapeRecord.h"

#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbPoint.h"
#include "platform/drawing/DxfReader.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

using namespace platform::drawing;
using kst::test::TempDir;

namespace {

// Takes the place of the user interface: it keeps the messages, answers no to every question and
// drops the status texts.
struct Services : XGisExchangeServices {
    std::vector<std::string> messages;
    void ShowMessage(const std::string& text, Icon) override { messages.push_back(text); }
    bool AskYesNo(const std::string&) override { return false; }
    void StatusText(const std::string&) override {}
};

// Prints a line such as "XDATA LINE NATURE [(1000, 'Bâti')]" for an entity and application that go
// together; 1000 is the DXF group code of a string in extended data. The test searches for these
// very texts, so both must change together.
const char* kRead = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print("VERSION", doc.dxfversion)
print("APPIDS", sorted(a.dxf.name for a in doc.appids))
for e in doc.modelspace():
    for app in ("NATURE", "HAUTEUR"):
        if e.has_xdata(app):
            print("XDATA", e.dxftype(), app, [tuple(t) for t in e.get_xdata(app)])
)";

} // namespace

TEST(GisXData, ValuesTravelAsExtendedDataInAnR12File) {
    TempDir dir;
    Database db;
    ObjectId line, point;
    {
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        line = space->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(10, 5, 0)));
        point = space->AppendEntity(std::make_unique<DbPoint>(Point3d(1, 2, 3)));
    }
    Services services;
    // Blanks around names and values are cut on the way: " NATURE " and "Bâti " come back as
    // "NATURE" and "Bâti". The accent and the euro sign put the text encoding of the file to the
    // test.
    const GisNamedValues values = {{" NATURE ", "Bâti "}, {"HAUTEUR", "12,5 €"}};
    const auto path = DxfAttributesPath((dir / "Lot2.old" / "rue.kst").string());
    // The dot in the folder name "Lot2.old" must not be taken for the start of an extension; only
    // the end of the file name is replaced.
    EXPECT_EQ(path, dir / "Lot2.old" / "rue.dxf");
    std::filesystem::create_directories(path.parent_path());
    // Twice: the second export replaces the data of the first.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(WriteGisXData(db, line, values, services));
        ASSERT_TRUE(WriteDxfR12(db, path, services));
    }
    // A null id leaves nothing to write on and still counts as success.
    EXPECT_TRUE(WriteGisXData(db, ObjectId(), values, services));

    std::vector<std::string> names, texts;
    {
        auto back = DxfReader::Read(path);
        auto ids = back->Open<BlockTableRecord>(back->ModelSpaceId())->Entities();
        // The entities come back in the order they were appended, the line at 0 and the point at
        // 1; the point was given no values, so reading it returns false.
        ASSERT_EQ(ids.size(), 2u);
        EXPECT_TRUE(ReadGisXData(*ids[0].Open<DbObject>(), names, texts));
        EXPECT_EQ(names, (std::vector<std::string>{"NATURE", "HAUTEUR"}));
        EXPECT_EQ(texts, (std::vector<std::string>{"Bâti", "12,5 €"}));
        std::vector<std::string> none, noneValues;
        EXPECT_FALSE(ReadGisXData(*ids[1].Open<DbObject>(), none, noneValues));
    }
    (void)point;

    // The skip stands here and not at the top because the checks above need no Python and should
    // run everywhere.
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    auto r = kst::test::RunPython(dir.Path(), kRead, "'" + path.string() + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    // AC1009 is the version mark that an R12 file carries in its header.
    EXPECT_NE(r.output.find("VERSION AC1009"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("'HAUTEUR'"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("XDATA LINE NATURE [(1000, 'Bâti')]"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("XDATA LINE HAUTEUR [(1000, '12,5 €')]"), std::string::npos) << r.output;
    // Each application once in the table, each chain once on the line.
    EXPECT_EQ(r.output.find("XDATA LINE NATURE", r.output.find("XDATA LINE NATURE") + 1), std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("XDATA POINT"), std::string::npos) << r.output;
}

TEST(GisXData, EmptyFieldNameStopsTheWriting) {
    Database db;
    ObjectId line;
    {
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        line = space->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(1, 0, 0)));
    }
    Services services;
    // The fields are written one after the other: "A" is already on the entity when the blank name
    // stops the run, and stays there; "C" is not reached.
    EXPECT_FALSE(WriteGisXData(db, line, {{"A", "1"}, {"  ", "2"}, {"C", "3"}}, services));
    auto object = db.Open<DbObject>(line);
    ASSERT_EQ(object->XData().size(), 1u);
    EXPECT_EQ(object->XData()[0].application, "A");
    // A blank path gives an empty one, not a file called ".dxf"; a name without an extension gets
    // one added.
    EXPECT_EQ(DxfAttributesPath("  "), std::filesystem::path());
    EXPECT_EQ(DxfAttributesPath("/a/Lot2.old/rue"), std::filesystem::path("/a/Lot2.old/rue.dxf"));
}

TEST(GisXData, AGisObjectsRecordGoesOnTheEntityFieldByFieldAndComesBack) {
    CShapeRecordDesc table("BATI");
    for (const char* name : {"NATURE", "NIV"})
        table.m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>(name, kShapeString));
    XShape shape;
    shape.CreateRecord(table).ApplyFieldValues({"NATURE:Bâti", "NIV:2"});
    Database db;
    ObjectId line;
    {
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        line = space->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(1, 0, 0)));
    }
    Services services;
    // A shape without a record has nothing to write, which is a success that leaves the entity
    // without extended data.
    EXPECT_TRUE(WriteXData(XShape(), db, line, services));
    EXPECT_TRUE(db.Open<DbObject>(line)->XData().empty());
    ASSERT_TRUE(WriteXData(shape, db, line, services));
    std::vector<std::string> names, texts;
    ASSERT_TRUE(ReadGisXData(*db.Open<DbObject>(line), names, texts));
    EXPECT_EQ(names, (std::vector<std::string>{"NATURE", "NIV"}));
    EXPECT_EQ(texts, (std::vector<std::string>{"Bâti", "2"}));
}
