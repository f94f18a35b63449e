// The RFU export: segments of the chosen contours, their chaining, and the
// GML file, read back by ogrinfo and checked against cs2cs.
#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CTableParametresProjection.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XRfuExport.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <numbers>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Radians in one degree. Observations and conversion callbacks hold angles in radians, while the
// GML is written in degrees.
constexpr double kDeg = std::numbers::pi / 180;

// Collects the messages shown during its lifetime in place of the current handler. The handler
// captures this, so the object must stay where it was built.
class Messages {
public:
    Messages() {
        m_previous = SetXMessageHandler([this](unsigned int, const std::string& text) {
            shown.push_back(text);
            // Answers as if the user had pressed OK, so the code under test carries on without a
            // dialog.
            return kIdOk;
        });
    }
    // Puts the earlier handler back before the list of messages is destroyed, so no later message
    // can reach a dead object.
    ~Messages() { SetXMessageHandler(m_previous); }
    std::vector<std::string> shown;

private:
    XMessageHandler m_previous;
};

// Observations marked RFU, with a measured position and an attribute.
struct Book {
    // Makes an observation that passes every check of CollectSegments; tests then spoil one
    // property. The position follows the same formula as Shift, so both agree on where a point
    // lies. The returned pointer survives further additions, as the vector holds unique_ptrs.
    CVisee* Point(const std::string& name, double x, double y) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_dXpt = x, v->m_dYpt = y;
        v->m_nFlags = CVisee::kRfu;
        v->m_dLongitude = (3 + x / 100000) * kDeg;
        v->m_dLatitude = (43 + y / 100000) * kDeg;
        v->m_strAttribRfu = "borne";
        points.push_back(std::move(v));
        return points.back().get();
    }
    // A contour through the observations, each vertex linked to its own;
    // radii give the signed arc radius of each vertex (0 straight).
    CContour* Contour(const std::string& name, const std::vector<CVisee*>& on, bool closed,
                      std::vector<double> radii = {}) {
        auto c = std::make_unique<CContour>();
        c->m_strName = name;
        for (CVisee* p : on)
            c->AddVertex(std::make_unique<XVertex>(p->m_dXpt, p->m_dYpt, 0));
        c->SetClosed(closed);
        std::size_t i = 0;
        for (const auto& v : c->GetVertexList()) {
            // A list of radii shorter than the points is allowed: the vertices beyond its end stay
            // straight.
            if (i < radii.size() && radii[i] != 0) {
                // The sign of the radius goes into the bulge and its size into m_radius, which
                // stays positive. The 0.2 is a fixed value that gives the side of the arc, not one
                // computed from the radius.
                v->m_bulge = radii[i] > 0 ? 0.2 : -0.2;
                v->m_radius = std::fabs(radii[i]);
            }
            // Vertices were added in the order of the points, so one index pairs them. It moves on
            // in this last statement because the radius above must be read at the same index.
            c->AddLink(v.get(), on[i++]);
        }
        c->ChainLinks();
        contours.push_back(std::move(c));
        return contours.back().get();
    }
    std::vector<std::unique_ptr<CVisee>> points;
    std::vector<std::unique_ptr<CContour>> contours;
};

// Borrows both observations from the Book, which must outlive the segment. A radius of 0 means a
// straight side.
std::unique_ptr<CSegmentRFU> Segment(CVisee* a, CVisee* b, double radius = 0) {
    auto s = std::make_unique<CSegmentRFU>();
    s->m_pVisee1 = a, s->m_pVisee2 = b, s->m_dRayon = radius;
    return s;
}

// Keeps the plane coordinates alone; bulge and radius are dropped, so arcs need checks of their
// own.
std::vector<std::pair<double, double>> Plan(const XPolyline& p) {
    std::vector<std::pair<double, double>> out;
    for (const auto& v : p.GetVertexList())
        out.emplace_back(v->m_x, v->m_y);
    return out;
}

// A plane point to WGS84 as a fixed shift: enough to follow the writing.
bool Shift(double x, double y, double, double& lon, double& lat) {
    // Gives radians, and ignores the height: x = 100 becomes 3.001 degrees.
    lon = (3 + x / 100000) * kDeg;
    lat = (43 + y / 100000) * kDeg;
    return true;
}

// Counts overlapping matches too, since each search resumes one character after the last match.
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Runs the command through the shell, so redirections in it work, and returns its standard output.
// Nothing is returned when the pipe can't be opened or the command ends with a non-zero status, so
// a caller's ASSERT_TRUE also covers a failed tool.
std::optional<std::string> RunCommand(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    // Reads until fread gives 0 bytes, appending just the n bytes received because the buffer
    // isn't null-terminated.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    if (pclose(pipe) != 0) return std::nullopt;
    return out;
}

} // namespace

TEST(RfuSegments, AClosedContourGivesEverySideAndARingBackToItsStart) {
    Book book;
    CVisee* a = book.Point("A", 0, 0);
    CVisee* b = book.Point("B", 10, 0);
    CVisee* c = book.Point("C", 10, 10);
    CVisee* d = book.Point("D", 0, 10);
    CVisee* e = book.Point("E", 20, 0);
    CVisee* f = book.Point("F", 20, 10);
    book.Point("X", 5, 5)->m_nFlags = 0; // not RFU
    std::vector<std::unique_ptr<CSegmentRFU>> segments;
    ASSERT_TRUE(rfu::CollectSegments({book.Contour("square", {a, b, c, d}, true)}, segments));
    ASSERT_EQ(segments.size(), 4u);
    // The fourth side is the closing one, from the last point back to the first; an open contour
    // wouldn't have it.
    EXPECT_EQ(segments[3]->m_pVisee1, d);
    EXPECT_EQ(segments[3]->m_pVisee2, a);
    // Each observation comes once, in the order first met, although every corner belongs to two
    // sides. The ring below does repeat its start, which is what closes it.
    EXPECT_EQ(rfu::CollectVertices(segments), (std::vector<CVisee*>{a, b, c, d}));
    auto chains = rfu::ChainSegments(std::move(segments));
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(Plan(*chains[0]), (std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));

    // A neighbour sharing the side B-C (walked C to B) adds only its own sides;
    // a side to a point not marked RFU counts for nothing.
    segments.clear();
    CVisee* x = book.points.back().get();
    ASSERT_TRUE(rfu::CollectSegments({book.Contour("square", {a, b, c, d}, true),
                                      book.Contour("next", {c, b, e, f}, true),
                                      book.Contour("open", {f, x, a}, false)},
                                     segments));
    // The square gives 4 sides. The neighbour has 4 as well, but C-B is already there as B-C,
    // which leaves B-E, E-F and F-C. Both sides of the open contour touch X and are dropped: 4 + 3
    // + 0 = 7.
    EXPECT_EQ(segments.size(), 7u);
}

TEST(RfuSegments, AnObservationWithoutGeographicPositionStopsEverything) {
    struct Case {
        const char* what;
        void (*spoil)(CVisee&);
    };
    // Each entry breaks one condition. A latitude or longitude of exactly 0 counts as missing, and
    // the flag for a computed position is added with |= so that the point remains marked RFU and
    // is still examined.
    const Case cases[] = {
        {"no latitude", [](CVisee& v) { v.m_dLatitude = 0; }},
        {"no longitude", [](CVisee& v) { v.m_dLongitude = 0; }},
        {"computed position", [](CVisee& v) { v.m_nFlags |= CVisee::kLocalisee; }},
        {"no RFU attribute", [](CVisee& v) { v.m_strAttribRfu.clear(); }},
    };
    for (const Case& c : cases) {
        Book book;
        CVisee* a = book.Point("A", 0, 0);
        CVisee* b = book.Point("B", 10, 0);
        CVisee* d = book.Point("D", 0, 10);
        // D belongs to the second contour alone. The first one is valid, yet its segment must not
        // be left in the result either: the collection succeeds as a whole or gives nothing.
        c.spoil(*d);
        std::vector<std::unique_ptr<CSegmentRFU>> segments;
        Messages messages;
        EXPECT_FALSE(rfu::CollectSegments(
            {book.Contour("ok", {a, b}, false), book.Contour("L<12>", {b, d}, false)}, segments))
            << c.what;
        EXPECT_TRUE(segments.empty()) << c.what;
        ASSERT_EQ(messages.shown.size(), 1u) << c.what;
        EXPECT_EQ(messages.shown[0], "La visée D faisant partie du contour L<12> qui est marquée RFU doit avoir des "
                                     "coordonnées géographiques et un identifiant RFU")
            << c.what;
    }
}

// The chain has to grow at both ends from P1-P2: P2-P3 and then P4-P3 extend the tail, P1-P0 the
// head. Two of the segments are stored against the direction of the walk and must be turned round.
TEST(RfuSegments, ScrambledSegmentsChainIntoOnePolyline) {
    Book book;
    CVisee* p[5];
    for (int i = 0; i < 5; ++i)
        p[i] = book.Point("P" + std::to_string(i), 10.0 * i, i % 2 ? 3.0 : 0.0);
    std::vector<std::unique_ptr<CSegmentRFU>> segments;
    segments.push_back(Segment(p[1], p[2]));
    segments.push_back(Segment(p[4], p[3], 40)); // meets the tail backwards: its arc turns the other way
    segments.push_back(Segment(p[1], p[0]));     // meets the head backwards
    segments.push_back(Segment(p[2], p[3]));
    auto chains = rfu::ChainSegments(std::move(segments));
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(Plan(*chains[0]),
              (std::vector<std::pair<double, double>>{{0, 0}, {10, 3}, {20, 0}, {30, 3}, {40, 0}}));
    // An arc is held by the vertex where its side starts, here P3. The segment was given from P4
    // to P3 with radius +40, so walking it from P3 to P4 makes the bulge negative while the radius
    // stays 40.
    const XVertex* arc = chains[0]->VertexAt(3);
    EXPECT_LT(arc->m_bulge, 0);
    EXPECT_NEAR(arc->m_radius, 40, 1e-9);
    EXPECT_FALSE(chains[0]->VertexAt(1)->IsArc());
}

TEST(RfuGml, VerticesInOneMemberAndLimitsNumberedAcrossPolylines) {
    Book book;
    CVisee* a = book.Point("A&1", 0, 0);
    CVisee* b = book.Point("B\"2", 100, 0);
    CVisee* c = book.Point("C", 100, 100);
    CVisee* d = book.Point("D", 0, 100);
    std::vector<std::unique_ptr<CSegmentRFU>> segments;
    segments.push_back(Segment(a, b));
    segments.push_back(Segment(c, d, 60)); // an arc: several chords
    // Has to come before the chaining, which takes the segments over.
    std::vector<CVisee*> vertices = rfu::CollectVertices(segments);
    auto chains = rfu::ChainSegments(std::move(segments));
    ASSERT_EQ(chains.size(), 2u);
    // An arc is written as one limit per chord, so the expected count comes from cutting the same
    // polyline with the same tolerance, 0.2. The number of pieces is one less than the number of
    // vertices.
    const auto chords = chains[1]->CloneWithArcsAsSegments(0.2);
    const int arcPieces = chords->GetVertexCount() - 1;
    ASSERT_GT(arcPieces, 2);

    std::string gml;
    ASSERT_TRUE(rfu::WriteGml(gml, vertices, chains, "RGF93CC43", "Géo <&> Cie", Shift));
    // One member holds all the vertices, one the straight side A-B, and each chord of the arc has
    // its own.
    EXPECT_EQ(Count(gml, "<gml:featureMember>"), 1 + 1 + arcPieces);
    EXPECT_EQ(Count(gml, "<ogr:rfu_sommets "), 4);
    EXPECT_NE(gml.find("<ogr:rfu_sommets fid=\"A&amp;1\">"), std::string::npos);
    EXPECT_NE(gml.find("<ogr:rfu_sommets fid=\"B&quot;2\">"), std::string::npos);
    EXPECT_NE(gml.find("<ogr:som_ge_createur>Géo &lt;&amp;&gt; Cie</ogr:som_ge_createur>"), std::string::npos);
    EXPECT_NE(gml.find("fid=\"F1\""), std::string::npos);
    EXPECT_NE(gml.find("fid=\"F" + std::to_string(1 + arcPieces) + "\""), std::string::npos);
    // Numbering runs on from the first polyline to the second: F1 is A-B and the chords take F2 to
    // F(1 + arcPieces). The closing quote in the search keeps F1 from matching F10.
    EXPECT_EQ(gml.find("fid=\"F" + std::to_string(2 + arcPieces) + "\""), std::string::npos);
    const std::regex box(R"(<gml:Box>\n<gml:coord><gml:X>([0-9.]+)</gml:X><gml:Y>([0-9.]+)</gml:Y></gml:coord>\n)"
                         R"(<gml:coord><gml:X>([0-9.]+)</gml:X><gml:Y>([0-9.]+)</gml:Y></gml:coord>\n  </gml:Box>)");
    std::smatch corners;
    ASSERT_TRUE(std::regex_search(gml, corners, box));
    // West, south, east and north in degrees: the points run from 0 to 100 both ways, and 100 /
    // 100000 adds 0.001. Group 0 of the match is the whole text, hence the i + 1 below.
    const double expected[4] = {3, 43, 3.001, 43.001};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(std::stod(corners[i + 1]), expected[i], 1e-12) << i;
    EXPECT_EQ(gml.substr(gml.size() - 25), "</ogr:FeatureCollection>\n");
    EXPECT_EQ(a->m_nLatitudeTag, 2);
    EXPECT_EQ(a->m_nLongitudeTag, 2);
}

TEST(RfuGml, AnInvalidFileStopsWhereItIs) {
    Book book;
    CVisee* a = book.Point("A", 0, 0);
    CVisee* b = book.Point("B", 10, 0);
    CVisee* c = book.Point("C", 10, 10);
    {
        // A single segment: two vertices only, the head alone.
        std::vector<std::unique_ptr<CSegmentRFU>> segments;
        segments.push_back(Segment(a, b));
        auto vertices = rfu::CollectVertices(segments);
        auto chains = rfu::ChainSegments(std::move(segments));
        std::string gml;
        EXPECT_FALSE(rfu::WriteGml(gml, vertices, chains, "RGF93CC43", "", Shift));
        // The refusal comes after the head is written but before the bounding box, so the text
        // ends with the opening tag.
        EXPECT_EQ(gml.find("<gml:boundedBy>"), std::string::npos);
        EXPECT_EQ(gml.substr(gml.size() - 40), "xmlns:gml=\"http://www.opengis.net/gml\">\n");
    }
    std::vector<std::unique_ptr<CSegmentRFU>> segments;
    segments.push_back(Segment(a, b));
    segments.push_back(Segment(b, c));
    auto vertices = rfu::CollectVertices(segments);
    auto chains = rfu::ChainSegments(std::move(segments));
    Messages messages;
    std::string gml;
    auto refuseC = [](double x, double y, double z, double& lon, double& lat) {
        // Refuses the corner C alone. Comparing doubles exactly works here because 10 is handed on
        // unchanged from the observation.
        return !(x == 10 && y == 10) && Shift(x, y, z, lon, lat);
    };
    EXPECT_FALSE(rfu::WriteGml(gml, vertices, chains, "RGF93CC43", "", refuseC));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "Impossible de convertir le point (10.00, 10.00) en coordonnées géographiques, "
                                 "exportation arrêtée");
    // A-B is already written when B-C fails on C. The vertices, C included, came before without
    // needing this conversion. The text keeps what was written and has no closing tag.
    EXPECT_EQ(Count(gml, "rfu_limites fid"), 1);
    EXPECT_EQ(gml.find("</ogr:FeatureCollection>"), std::string::npos);
}

TEST(RfuGml, OgrinfoReadsBothLayersAtTheCoordinatesOfCs2cs) {
    // The test depends on two external programs, so it is skipped rather than failed on a machine
    // that lacks them.
    if (!std::filesystem::exists("/usr/bin/ogrinfo") || !std::filesystem::exists("/usr/bin/cs2cs"))
        GTEST_SKIP() << "ogrinfo and cs2cs (gdal-bin, proj-bin) are needed";
    CTableParametresProjection table;
    table.GenerateBuiltin(31);
    // A copy, so setting its transformation leaves the table as it was. A negative index would
    // turn into a huge size_t, and at() would throw.
    CAssociationEllipseProjection system = table.m_Systemes.at(size_t(table.FindSysteme("RGF93 - CC43")));
    system.m_Transformation = *table.FindTransformation(system.m_Ellipse.m_strNom);
    // Adapts the five-argument conversion to the signature WriteGml expects, dropping the
    // ellipsoidal height. It refers to system, whose transformation must be set before the first
    // call.
    auto toWgs84 = [&](double x, double y, double z, double& lon, double& lat) {
        double h = 0;
        return system.PlanaireToGeographiqueWGS84(x, y, z, lon, lat, h);
    };

    Book book;
    const double corners[4][2] = {{1700000, 2200000}, {1700100, 2200000}, {1700100, 2200080}, {1700000, 2200080}};
    std::vector<CVisee*> on;
    for (int i = 0; i < 4; ++i) {
        CVisee* v = book.Point("S" + std::to_string(i + 1), corners[i][0], corners[i][1]);
        double lon = 0, lat = 0;
        ASSERT_TRUE(toWgs84(v->m_dXpt, v->m_dYpt, 0, lon, lat));
        // Replaces the position set by Point(), whose shift suits small coordinates: x = 1700000
        // would give a longitude of 20 degrees.
        v->m_dLongitude = lon, v->m_dLatitude = lat;
        v->m_nClassePrecision = 3;
        on.push_back(v);
    }
    std::vector<std::unique_ptr<CSegmentRFU>> segments;
    ASSERT_TRUE(rfu::CollectSegments({book.Contour("C", on, true)}, segments));
    auto vertices = rfu::CollectVertices(segments);
    auto chains = rfu::ChainSegments(std::move(segments));
    std::string gml;
    ASSERT_TRUE(rfu::WriteGml(gml, vertices, chains, "RGF93CC43", "Cabinet", toWgs84));
    kst::test::TempDir dir;
    const auto file = dir / "rfu.gml";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // ogrinfo opens it.
    std::ofstream(file, std::ios::binary) << gml;

    const auto info = RunCommand("/usr/bin/ogrinfo -ro -al " + file.string() + " 2>/dev/null");
    ASSERT_TRUE(info);
    EXPECT_NE(info->find("Layer name: rfu_sommets"), std::string::npos) << *info;
    EXPECT_NE(info->find("Layer name: rfu_limites"), std::string::npos);
    // Four corners and four sides, so both layers report the same count and the text occurs twice.
    EXPECT_EQ(Count(*info, "Feature Count: 4"), 2) << *info;
    EXPECT_NE(info->find("som_nature (String) = borne"), std::string::npos);
    EXPECT_NE(info->find("som_precision_rattachement (Integer) = 3"), std::string::npos);
    EXPECT_NE(info->find("som_representation_plane (String) = RGF93CC43"), std::string::npos);
    EXPECT_NE(info->find("lim_ge_createur (String) = Cabinet"), std::string::npos);

    // Every limit's ends as PROJ puts the corners.
    std::ostringstream in;
    // Six digits, the default, would write 1700000 as 1.7e+06; twelve keep the coordinates in
    // plain notation.
    in.precision(12);
    for (const auto& c : corners)
        in << c[0] << ' ' << c[1] << '\n';
    {
        std::ofstream(dir / "in.txt") << in.str();
    }
    // EPSG:3943 is the same projection, RGF93 / CC43, computed independently by PROJ. EPSG:4326
    // puts latitude first, so the results are read back as lat, lon, height.
    const auto out = RunCommand("/usr/bin/cs2cs -f %.12f EPSG:3943 EPSG:4326 < " + (dir / "in.txt").string());
    ASSERT_TRUE(out);
    std::istringstream read(*out);
    // Captures the first pair of each line, longitude then latitude; the space after it separates
    // it from the next pair.
    const std::regex number(R"(LineString><gml:coordinates>([-0-9.]+),([-0-9.]+) )");
    std::vector<std::pair<double, double>> starts;
    for (std::sregex_iterator it(gml.begin(), gml.end(), number), end; it != end; ++it)
        starts.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    // The ring has four sides, each starting at a corner, in the order the corners were given.
    // That is why starts[i] can be compared with line i of the cs2cs output.
    ASSERT_EQ(starts.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        double lat = 0, lon = 0, h = 0;
        ASSERT_TRUE(read >> lat >> lon >> h);
        // A tolerance of 1e-8 degree is about a millimetre on the ground.
        EXPECT_NEAR(starts[i].first, lon, 1e-8) << i;
        EXPECT_NEAR(starts[i].second, lat, 1e-8) << i;
    }
}
