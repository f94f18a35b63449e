// A polyline's exchange forms: the JSON list a field device receives (read
// back by Python's json module) and the GML geometry element (read by
// ogrinfo inside a feature collection the test writes around it).
#include "geodesy/CAssociationEllipseProjection.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/common/PeerCommand.h"
#include "tests/common/TempDir.h"
#include "tests/entities/EntityFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using kst::test::FakeDocument;

namespace {

// Rows are x, y, z and bulge; the bulge is assigned separately, before the vertex is handed over
// to the polyline. The extents are refreshed last, once the vertices and the closed flag are in
// place. The polyline only borrows doc, which may be null, as in the GML test.
std::unique_ptr<XPolyline> Make(std::vector<std::array<double, 4>> rows, bool closed, XEntityDocument* doc) {
    auto p = std::make_unique<XPolyline>();
    p->m_pDoc = doc;
    for (const auto& r : rows) {
        auto v = std::make_unique<XVertex>(r[0], r[1], r[2]);
        v->m_bulge = r[3];
        p->AddVertex(std::move(v));
    }
    p->SetClosed(closed);
    p->UpdateExtents();
    return p;
}

// The search resumes one character after a match, so overlapping matches count too: "aa" is found
// twice in "aaa". The key counted in these tests cannot overlap itself, so the result is the
// number of points written.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class PolylineExchange : public ::testing::Test {
protected:
    // The current document is process-wide state. TearDown has to clear it, or it would go on
    // pointing at a fixture member that has been destroyed.
    void SetUp() override {
        doc.json = true;
        XEntityDocument::SetCurrent(&doc);
    }
    void TearDown() override { XEntityDocument::SetCurrent(nullptr); }
    FakeDocument doc;
};

TEST_F(PolylineExchange, JsonListsTheVerticesAndClosesTheRingOnTheFirst) {
    auto two = Make({{{1, 2, 3, 0}}, {{4, 5, 6, 0}}}, false, &doc);
    ASSERT_TRUE(two->WriteJsonGeometry());
    const std::string& text = two->GetJson();
    EXPECT_NE(
        text.find(
            "\"vertex\": [\n{\n\"X\":1.000000,\n\"Y\":2.000000,\n\"Z\":3.000000\n},\n{\n\"X\":4.000000"),
        std::string::npos);
    // These six characters end the text: the bracket follows the last vertex directly, since a
    // comma there would be invalid JSON.
    EXPECT_EQ(text.substr(text.size() - 6), "}\n]\n}\n");
    EXPECT_EQ(Count(text, "\"X\":"), 2u);

    auto square = Make({{{0, 0, 0, 0}}, {{1, 0, 0, 0}}, {{1, 1, 0, 0}}, {{0, 1, 0, 0}}}, true, &doc);
    ASSERT_TRUE(square->WriteJsonGeometry());
    // Four vertices and the first one again make five points, while the open line above stays at
    // two.
    EXPECT_EQ(Count(square->GetJson(), "\"X\":"), 5u);
    EXPECT_NE(square->GetJson().find("},\n{\n\"X\":0.000000,\n\"Y\":0.000000,\n\"Z\":0.000000\n}\n]\n}\n"),
              std::string::npos);

    // An arc travels as its chords; too short or a surface, nothing.
    auto arc = Make({{{0, 0, 0, 1}}, {{10, 0, 0, 0}}}, false, &doc);
    // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half turn. More than three
    // points shows that chord ends were inserted between the two vertices.
    ASSERT_TRUE(arc->WriteJsonGeometry());
    EXPECT_GT(Count(arc->GetJson(), "\"X\":"), 3u);
    auto one = Make({{{0, 0, 0, 0}}}, false, &doc);
    EXPECT_FALSE(one->WriteJsonGeometry());
    doc.json = false;
    // The first write left text in this polyline. A refused write must also clear it, so that old
    // geometry cannot be taken for a new result.
    EXPECT_FALSE(two->WriteJsonGeometry());
    EXPECT_TRUE(two->GetJson().empty());

    // The texts are JSON for a real reader.
    if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 missing";
    kst::test::TempDir dir;
    for (const auto* p : {square.get(), arc.get()}) {
        const fs::path file = dir.Path() / "geometrie.json";
        // The temporary stream is closed at the end of this statement, so Python finds the whole
        // file. The second pass overwrites the first.
        std::ofstream(file) << p->GetJson();
        const auto read =
            kst::test::RunCommand("/usr/bin/python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); "
                                  "print(len(d['vertex']))\" '" +
                                  file.string() + "'");
        EXPECT_EQ(read.status, 0) << read.output;
        // stoul stops at the newline that print adds.
        EXPECT_EQ(std::stoul(read.output), Count(p->GetJson(), "\"X\":"));
    }
}

TEST_F(PolylineExchange, GmlElementsAreReadAsALineAndAClosedPolygon) {
    CAssociationEllipseProjection system;
    system.m_strEPSG = "2154";
    const XGmlTarget target{nullptr, &system};
    auto line =
        Make({{{652000.1234, 6862000.5, 35, 0.5}}, {{652010, 6862010, 36, 0}}, {{652020, 6862000, 37, 0}}},
             false, nullptr);
    auto ring = Make({{{0, 0, 1, 0}}, {{100, 0, 2, 0}}, {{100, 50, 3, 0}}}, true, nullptr);
    std::string line2d, ring3d;
    ASSERT_TRUE(line->WriteGml(line2d, "L1", 2, target));
    ASSERT_TRUE(ring->WriteGml(ring3d, "P1", 3, target));
    // Three decimals are kept, so 652000.1234 becomes 652000.123, and the heights are left out in
    // dimension 2.
    EXPECT_NE(line2d.find("<gml:posList srsDimension=\"2\"> 652000.123 6862000.500 652010.000 6862010.000 "
                          "652020.000 6862000.000</gml:posList>\r\n"),
              std::string::npos); // two numbers a vertex, the arc's bulge ignored
    EXPECT_NE(ring3d.find("<gml:Polygon gml:id=\"P1\" srsName=\"urn:ogc:def:crs:EPSG:2154\">"),
              std::string::npos);
    EXPECT_NE(ring3d.find("<gml:exterior>\r\n            <gml:LinearRing>"), std::string::npos);
    // Three vertices plus the first repeated, at three numbers each, give twelve numbers; the
    // closing point carries its height too.
    EXPECT_NE(ring3d.find("> 0.000 0.000 1.000 100.000 0.000 2.000 100.000 50.000 3.000 0.000 0.000 1.000<"),
              std::string::npos);

    // No EPSG code: a message and nothing written.
    std::vector<std::string> shown;
    // The handler holds shown by reference, so the previous handler has to be back before shown
    // goes out of scope.
    auto previous = SetXMessageHandler([&](unsigned, const std::string& text) {
        shown.push_back(text);
        return kIdOk;
    });
    CAssociationEllipseProjection none;
    std::string nothing;
    EXPECT_FALSE(ring->WriteGml(nothing, "P2", 2, XGmlTarget{nullptr, &none}));
    SetXMessageHandler(previous);
    EXPECT_TRUE(nothing.empty());
    EXPECT_EQ(shown.size(), 1u);

    const fs::path file = fs::path(KST_TEST_OUTPUT) / "polylines.gml";
    {
        // Binary mode keeps the line endings exactly as written. The enclosing block closes the
        // file before ogrinfo opens it.
        std::ofstream out(file, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
               "<ogr:FeatureCollection xmlns:ogr=\"http://ogr.maptools.org/\" "
               "xmlns:gml=\"http://www.opengis.net/gml/3.2\">\r\n";
        int n = 0;
        // A gml:id must be unique within its document: the features take f1 and f2, the geometries
        // already have L1 and P1.
        for (const std::string* element : {&line2d, &ring3d}) {
            ++n;
            out << "  <ogr:featureMember>\r\n    <ogr:lignes gml:id=\"f" << n
                << "\">\r\n      <ogr:geometryProperty>\r\n"
                << *element << "      </ogr:geometryProperty>\r\n      <ogr:nom>N" << n
                << "</ogr:nom>\r\n    </ogr:lignes>\r\n  </ogr:featureMember>\r\n";
        }
        out << "</ogr:FeatureCollection>\r\n";
    }
    if (!fs::exists("/usr/bin/ogrinfo")) GTEST_SKIP() << "ogrinfo (gdal-bin) missing";
    const auto listing = kst::test::RunCommand("/usr/bin/ogrinfo -ro -al '" + file.string() + "'");
    ASSERT_EQ(listing.status, 0) << listing.output;
    // ogrinfo drops trailing zeros: 6862000.500 comes back as 6862000.5.
    EXPECT_NE(listing.output.find("LINESTRING (652000.123 6862000.5,652010 6862010,652020 6862000)"),
              std::string::npos)
        << listing.output;
    EXPECT_NE(listing.output.find("POLYGON Z ((0 0 1,100 0 2,100 50 3,0 0 1))"), std::string::npos)
        << listing.output;
}

} // namespace
