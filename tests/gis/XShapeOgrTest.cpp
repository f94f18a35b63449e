// GIS objects of the document written to GIS files and read back: what
// ogrinfo sees of a table's objects, and the objects an import makes.
#include "codification/CShapeDirectory.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "entities/XShape.h"
#include "gis/XShapeOgr.h"
#include "settings/CShapeRecord.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Stands in for the user: texts are stored instead of shown, and each question gets the preset
// answer. That answer starts as false, so a test refuses every question unless it sets it to true
// first.
struct QuietServices : XGisExchangeServices {
    std::vector<std::string> messages, questions;
    bool answer = false;
    void ShowMessage(const std::string& text, Icon) override { messages.push_back(text); }
    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        return answer;
    }
    void StatusText(const std::string&) override {}
};

// Runs a command and returns what it prints. Error output is merged in, so a failed run shows up
// in the assertion message. The exit status is not reported, and a pipe that cannot be opened
// gives an empty string.
std::string Shell(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
    return out;
}

// A directory that lives as long as the object, so files have to be read back before it goes out
// of scope. The process id separates test processes running side by side, and the counter
// separates directories within one process. Leftovers under the same name are removed first,
// because one test requires the directory to start empty.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("kst-shapeogr-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    static inline int counter = 0;
};

// Looks a format up by its exact driver name and returns a copy. An unknown name marks the test as
// failed but does not stop it: the caller goes on with a default-constructed format.
XOgrFormat Format(const char* driver) {
    for (const XOgrFormat& f : BuildShapeFormats(false))
        if (f.m_driver == driver) return f;
    ADD_FAILURE() << driver;
    return {};
}

// A building table: NOM text, SURF real, NIV integer, VU date.
struct Site {
    // Declared first, hence destroyed last: the fields of a record point to descriptors held by
    // the tables in here.
    CShapeDirectory directory;
    CShapeRecordDesc* bati = nullptr;
    std::vector<std::unique_ptr<XShape>> shapes;
    // Borrowed pointers in the order of the Add calls; the shapes themselves are owned by the
    // vector above.
    std::vector<XEntity*> entities;

    Site() {
        bati = directory.CreateTable("BATI");
        bati->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>("NOM", kShapeString));
        bati->m_arrAttributes.back()->m_nWidth = 40;
        bati->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>("SURF", kShapeReal));
        bati->m_arrAttributes.back()->m_nWidth = 12;
        bati->m_arrAttributes.back()->m_nDecimals = 2;
        // NIV is given no explicit width, unlike NOM and SURF. The second import into this site
        // depends on that difference to raise its single question.
        bati->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>("NIV", kShapeInteger));
        bati->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>("VU", kShapeDate));
    }
    // Makes a shape with a record of the table, filled from "FIELD:value" strings; fields may be
    // left out. The returned reference survives later calls, since a growing vector moves the
    // owning pointers and not the shapes. The tests pass geometry 1 with points, 2 with a line and
    // 3 with closed polylines.
    XShape& Add(CShapeRecordDesc& table, int geometry, const std::vector<std::string>& values) {
        shapes.push_back(std::make_unique<XShape>());
        XShape& s = *shapes.back();
        s.m_nGeometryType = geometry;
        s.CreateRecord(table).ApplyFieldValues(values);
        entities.push_back(&s);
        return s;
    }
    // Builds the four corners counter-clockwise from (x, y), at height 10. Square(2, 2, 2, true)
    // gives (2,2), (4,2), (4,4), (2,4). The first corner is not repeated; closure is carried by
    // the flag alone.
    static XPolyline* Square(double x, double y, double side, bool closed) {
        auto* p = new XPolyline();
        // The first pair is spelled out because the list takes its element type from it; the bare
        // braces after it cannot supply one.
        for (auto [dx, dy] : {std::pair{0.0, 0.0}, {side, 0.0}, {side, side}, {0.0, side}})
            p->AddVertex(std::make_unique<XVertex>(x + dx, y + dy, 10.0));
        p->SetClosed(closed);
        p->UpdateExtents();
        return p;
    }
};

} // namespace

TEST(ShapeOgr, ATablesPolygonObjectsReachTheFileWithTheirValuesAndHoles) {
    // Skipping leaves the test at once, so without ogrinfo the export is not exercised here
    // either.
    if (!fs::exists("/usr/bin/ogrinfo")) GTEST_SKIP() << "ogrinfo (gdal-bin) missing";
    Site site;
    XShape& house = site.Add(*site.bati, 3, {"NOM:Bâti", "SURF:12.5", "NIV:2", "VU:2024-05-03"});
    house.AddMember(Site::Square(0, 0, 10, true));
    house.AddMember(Site::Square(2, 2, 2, true)); // a courtyard: the hole
    // A text that looks like a number with a decimal comma, and a negative integer: both have to
    // arrive unchanged.
    site.Add(*site.bati, 3, {"NOM:12,5 €", "SURF:3", "NIV:-1"}).AddMember(Site::Square(20, 0, 5, true));
    // An object of another table and one without a record stay out.
    CShapeRecordDesc* other = site.directory.CreateTable("VOIRIE");
    site.Add(*other, 2, {}).AddMember(new XLine(XEntityExtents{0, 0, 1, 1, 0, 0}, 0));
    // This shape is not in the site's owning vector, so the unique_ptr below has to delete it.
    site.entities.push_back(new XShape());
    std::unique_ptr<XEntity> bare(site.entities.back());

    std::vector<const XShape*> objects;
    // Four entities go in: two of BATI, one of VOIRIE and one without a record.
    EXPECT_EQ(CollectTableObjects(objects, site.entities, "BATI"), 2);
    ASSERT_EQ(objects.size(), 2u);
    TempDir dir;
    QuietServices services;
    const SOgrExportResult r =
        ExportShapeObjects(Format("GPKG"), dir.path.string(), "BATI", *site.bati, objects, 2154, services);
    EXPECT_TRUE(r.m_ok);
    EXPECT_EQ(r.m_written, 2);
    EXPECT_EQ(r.m_failed, 0);
    const std::string info = Shell("/usr/bin/ogrinfo -al " + (dir.path / "BATI.gpkg").string());
    EXPECT_NE(info.find("Feature Count: 2"), std::string::npos) << info;
    EXPECT_NE(info.find("NOM (String) = Bâti"), std::string::npos) << info;
    EXPECT_NE(info.find("NOM (String) = 12,5 €"), std::string::npos) << info;
    EXPECT_NE(info.find("SURF (Real) = 12.5"), std::string::npos) << info;
    EXPECT_NE(info.find("NIV (Integer) = -1"), std::string::npos) << info;
    // Given with dashes, printed with slashes: the value went through a real date field and was
    // not copied as text.
    EXPECT_NE(info.find("VU (Date) = 2024/05/03"), std::string::npos) << info;
    EXPECT_NE(info.find("2154"), std::string::npos) << info;
    // One polygon with its hole: two rings in one POLYGON, at the vertices'
    // height.
    EXPECT_NE(info.find("POLYGON Z ((0 0 10"), std::string::npos) << info;
    // The pattern closes one ring and opens the next inside the same polygon. A separate polygon
    // would begin with two opening brackets and not match.
    EXPECT_NE(info.find("),(2 2 10"), std::string::npos) << info;
}

TEST(ShapeOgr, ATableWithoutObjectsWritesNoFile) {
    Site site;
    TempDir dir;
    QuietServices services;
    std::vector<const XShape*> none;
    EXPECT_EQ(CollectTableObjects(none, site.entities, "BATI", true), 0);
    const SOgrExportResult r =
        ExportShapeObjects(Format("ESRI Shapefile"), dir.path.string(), "BATI", *site.bati, none, 0, services);
    // Nothing to write counts as success, so m_ok alone does not tell that a file exists.
    EXPECT_TRUE(r.m_ok);
    EXPECT_EQ(r.m_written, 0);
    EXPECT_TRUE(fs::is_empty(dir.path));
}

TEST(ShapeOgr, AnImportedLayerGivesGisObjectsOfItsTableWithValuesAndMembers) {
    Site site;
    site.Add(*site.bati, 3, {"NOM:Bâti", "SURF:12.5", "NIV:2", "VU:2024-05-03"})
        .AddMember(Site::Square(0, 0, 10, true));
    site.Add(*site.bati, 3, {"NOM:Grange", "SURF:40", "NIV:0", "VU:2023-12-31"})
        .AddMember(Site::Square(20, 0, 5, true));
    TempDir dir;
    QuietServices services;
    std::vector<const XShape*> objects;
    CollectTableObjects(objects, site.entities, "BATI");
    ASSERT_TRUE(
        ExportShapeObjects(Format("ESRI Shapefile"), dir.path.string(), "BATI", *site.bati, objects, 0, services).m_ok);
    std::vector<SOgrLayerRead> layers;
    ASSERT_TRUE(ReadOgrFile((dir.path / "BATI.shp").string(), layers, services));
    ASSERT_EQ(layers.size(), 1u);

    // Into a site that has no such table: the table is made from the layer.
    CShapeDirectory fresh;
    std::vector<std::unique_ptr<XShape>> made;
    ASSERT_TRUE(MakeShapesFromLayer(layers[0].m_table, fresh, made, services));
    const CShapeRecordDesc* table = fresh.Find("BATI");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->m_arrAttributes.size(), 4u);
    EXPECT_EQ(table->FindField("VU")->m_nFieldType, kShapeDate);
    ASSERT_EQ(made.size(), 2u);
    const CShapeRecord* first = made[0]->GetRecord();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_strTable, "BATI");
    EXPECT_EQ(first->Find("NOM")->m_strValue, "Bâti");
    EXPECT_DOUBLE_EQ(first->Find("SURF")->m_dValue, 12.5);
    EXPECT_EQ(first->Find("NIV")->m_nValue, 2);
    EXPECT_EQ(made[1]->GetRecord()->Find("VU")->m_strText, "2023-12-31");
    // Both dates are valid, so their status is compared with each other and not with a fixed
    // value.
    EXPECT_EQ(made[1]->GetRecord()->Find("VU")->m_nDateStatus, first->Find("VU")->m_nDateStatus);
    ASSERT_EQ(made[0]->Members().size(), 1u);
    const auto* ring = dynamic_cast<const XPolyline*>(made[0]->Members()[0].get());
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->IsClosed());
    // A shapefile ring repeats its first point at the end, five points for a square. The import
    // has to drop the repeat and set the closed flag instead.
    EXPECT_EQ(ring->GetVertexList().size(), 4u);

    // Into the original site: the table is there and the objects join it.
    std::vector<std::unique_ptr<XShape>> again;
    // The first import ran with the answer still false. The single question counted below covers
    // both imports, so making a new table asked nothing.
    services.answer = true;
    ASSERT_TRUE(MakeShapesFromLayer(layers[0].m_table, site.directory, again, services))
        << testing::PrintToString(services.questions);
    // The table's NIV has no width, the file's has one: that one field is
    // asked about, and takes the file's form.
    ASSERT_EQ(services.questions.size(), 1u);
    EXPECT_NE(services.questions[0].find("champ NIV "), std::string::npos);
    EXPECT_GT(site.bati->FindField("NIV")->m_nWidth, 0);
    // Still one table: the layer was matched to the existing BATI by name.
    EXPECT_EQ(site.directory.m_arrRecords.size(), 1u);
    ASSERT_EQ(again.size(), 2u);
    // Compares addresses: the new records use the site's own field descriptor, not an equal copy.
    EXPECT_EQ(again[1]->GetRecord()->Find("NOM")->m_pDesc, site.bati->FindField("NOM"));
}

TEST(ShapeOgr, ARefusedFieldUpdateMakesNoObject) {
    SGisTable layer;
    layer.m_name = "BATI";
    layer.m_fields.push_back({"NOM", kShapeString, 80, 0});
    SGisObject object;
    // One value for the one field. With an object in the layer, the empty result below comes from
    // the refusal and not from an empty layer.
    object.m_values.push_back({});
    object.m_values.back().m_text = "x";
    layer.m_objects.push_back(object);
    Site site; // NOM is 40 wide there: the layer does not conform
    QuietServices services;
    std::vector<std::unique_ptr<XShape>> made;
    EXPECT_FALSE(MakeShapesFromLayer(layer, site.directory, made, services));
    EXPECT_FALSE(services.questions.empty());
    EXPECT_TRUE(made.empty());
    // The refused width of 80 must leave no trace in the table.
    EXPECT_EQ(site.bati->FindField("NOM")->m_nWidth, 40);
}

TEST(ShapeOgr, PointObjectsGoOutAsPointsAndComeBackAsPointMembers) {
    Site site;
    for (int i = 0; i < 2; ++i) {
        auto* point = new XPoint();
        // The two points lie at x = 5 and x = 6, so the second is the (6 6 7) looked for below.
        point->m_x = 5 + i;
        point->m_y = 6;
        point->m_z = 7;
        point->UpdateExtents();
        site.Add(*site.bati, 1, {"NOM:borne " + std::to_string(i)}).AddMember(point);
    }
    site.Add(*site.bati, 1, {"NOM:sans point"}); // no member: not written
    std::vector<const XShape*> objects;
    CollectTableObjects(objects, site.entities, "BATI");
    TempDir dir;
    QuietServices services;
    const SOgrExportResult r =
        ExportShapeObjects(Format("GPKG"), dir.path.string(), "BORNES", *site.bati, objects, 0, services);
    // Three objects are collected: the two with a point are written, and the one without a member
    // is counted as failed.
    EXPECT_EQ(r.m_written, 2);
    EXPECT_EQ(r.m_failed, 1);
    // Only this check needs ogrinfo; the read-back below runs without it. The file is named after
    // the layer name passed to the export, BORNES, and not after the table BATI.
    if (fs::exists("/usr/bin/ogrinfo")) {
        const std::string info = Shell("/usr/bin/ogrinfo -al " + (dir.path / "BORNES.gpkg").string());
        EXPECT_NE(info.find("POINT Z (6 6 7)"), std::string::npos) << info;
    }
    std::vector<SOgrLayerRead> layers;
    ASSERT_TRUE(ReadOgrFile((dir.path / "BORNES.gpkg").string(), layers, services));
    ASSERT_EQ(layers.size(), 1u);
    CShapeDirectory fresh;
    std::vector<std::unique_ptr<XShape>> made;
    ASSERT_TRUE(MakeShapesFromLayer(layers[0].m_table, fresh, made, services));
    ASSERT_EQ(made.size(), 2u);
    ASSERT_EQ(made[1]->Members().size(), 1u);
    const auto* point = dynamic_cast<const XPoint*>(made[1]->Members()[0].get());
    ASSERT_NE(point, nullptr);
    EXPECT_DOUBLE_EQ(point->m_x, 6);
    EXPECT_EQ(made[1]->GetRecord()->Find("NOM")->m_strValue, "borne 1");
}
