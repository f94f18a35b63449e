/*
 * Drives the exchange of GIS tables with OGR files in both directions. Tables built in memory are
 * exported into a fresh temporary folder, then read back with ReadOgrFile or printed by GDAL's own
 * ogrinfo and searched as text. Scripted services replace the user: they record messages,
 * questions and progress and hand out prepared answers, so that refusals and cancelled runs need
 * no window. Other tests call the helpers for field merging, rule conditions, paths and job
 * folders directly.
 */
#include "gis/XOgrExchange.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Answers are taken from the front of the queue, one for a question, so a test must put them in
// the order in which the code will ask.
struct ScriptedServices : XGisExchangeServices {
    std::vector<std::string> messages, questions, status;
    std::deque<bool> answers;
    void ShowMessage(const std::string& text, Icon) override { messages.push_back(text); }
    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        // Once the queue is used up the answer is no, so a question that a test did not foresee
        // neither blocks it nor agrees to anything.
        if (answers.empty()) return false;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void StatusText(const std::string& text) override { status.push_back(text); }
    // No percentage up to 100 reaches 101, so by default no report asks to stop. A test lowers it:
    // with 50, the first report of 50 or more returns false.
    int cancelAt = 101;
    std::vector<int> percents;
    bool Progress(int percent) override {
        percents.push_back(percent);
        return percent < cancelAt;
    }
};

std::string Shell(const std::string& command) {
    std::string out;
    // popen gives standard output only, so the error output is joined to it; when ogrinfo fails,
    // its reason then appears in the text that the assertions print. The pipe is closed by pclose
    // on leaving the function, and the exit status is not looked at.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0)
        out.append(buf.data(), n);
    return out;
}

struct TempDir {
    fs::path path;
    TempDir() {
        // The process id keeps test programs that run at the same time apart, the counter the
        // folders within one program.
        path = fs::temp_directory_path() /
               ("kst-ogr-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A folder of the same name may be left from an earlier process that had the same id; its
        // files would falsify the tests that count or look for files.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    static inline int counter = 0;
};

// These four helpers fill one member of the value and leave the rest at their defaults, so the
// helper used has to suit the type of the field at the same index.
SGisValue Int(int v) {
    SGisValue x;
    x.m_integer = v;
    return x;
}
SGisValue Real(double v) {
    SGisValue x;
    x.m_real = v;
    return x;
}
SGisValue Text(const std::string& v) {
    SGisValue x;
    x.m_text = v;
    return x;
}
SGisValue Date(int y, int m, int d) {
    SGisValue x;
    x.m_date = {true, y, m, d, 0, 0, 0};
    return x;
}

// The corners run anticlockwise and the first is not repeated; the flag alone says that the figure
// is closed. Where a format wants a closing vertex, the export has to add it.
SGisPolyline Square(double x0, double y0, double size) {
    return {{{x0, y0, 0}, {x0 + size, y0, 0}, {x0 + size, y0 + size, 0}, {x0, y0 + size, 0}}, true};
}

// A table of one geometry type with integer, real, string and date fields.
SGisTable SampleTable(const std::string& name, int geometryType) {
    SGisTable t;
    t.m_name = name;
    // A field is given as name, type, width and decimals. The types are GDAL's numbers: 0 integer,
    // 2 real, 4 string, 9 date. The values of an object follow the same order.
    t.m_fields = {{"NUM", 0, 6, 0}, {"HAUTEUR", 2, 12, 3}, {"NATURE", 4, 40, 0}, {"LEVE", 9, 0, 0}};
    SGisObject o;
    o.m_values = {Int(7), Real(12.5), Text("Bâti"), Date(2024, 3, 15)};
    o.m_geometryType = geometryType;
    if (geometryType == 1)
        o.m_points = {{651000.5, 6862000.25, 35.0}};
    else if (geometryType == 2)
        o.m_polylines = {{{{651000, 6862000, 0}, {651010, 6862005, 0}}, false}};
    else
        o.m_polylines = {Square(651000, 6862000, 10)};
    t.m_objects.push_back(o);
    SGisObject o2 = o;
    o2.m_values = {Int(8), Real(-3.25), Text("12,5 €"), Date(2023, 12, 1)};
    // Only points get a second position; a table of lines or polygons holds the same figure twice,
    // with different values.
    if (geometryType == 1) o2.m_points = {{651020, 6862030, 36.5}};
    t.m_objects.push_back(o2);
    return t;
}

const XOgrFormat& Format(const std::string& label) {
    // The rows are static so that the returned reference stays valid after the call. A label that
    // is not in the list throws, which makes the calling test fail instead of going on with a
    // wrong format.
    static const auto rows = BuildShapeFormats(false);
    for (const auto& r : rows)
        if (r.m_label == label) return r;
    throw std::runtime_error(label);
}

} // namespace

// Ten formats by three geometry types make thirty exports, each in a folder of its own. A separate
// program reads the result, so that the export and the import of this code cannot simply agree on
// the same mistake.
TEST(OgrExchange, EveryFormatRowWritesWhatOgrinfoReads) {
    if (!fs::exists("/usr/bin/ogrinfo")) GTEST_SKIP() << "ogrinfo (gdal-bin) missing";
    struct Geo {
        const char* suffix;
        int type;
        const char* wkt;
    };
    const Geo geos[] = {{"P", 1, "POINT"}, {"L", 2, "LINESTRING"}, {"S", 3, "POLYGON"}};
    for (const auto& format : BuildShapeFormats(false)) {
        for (const auto& geo : geos) {
            SCOPED_TRACE(format.m_label + " " + geo.suffix);
            TempDir dir;
            ScriptedServices services;
            const std::string layer = std::string("Bati") + geo.suffix;
            const auto result = ExportOgrTable(format, dir.path.string(), layer, SampleTable(layer, geo.type),
                                               2154, services);
            ASSERT_TRUE(result.m_ok) << (services.messages.empty() ? "" : services.messages[0]);
            EXPECT_EQ(result.m_written, 2);
            const fs::path file = dir.path / (layer + format.m_extension);
            ASSERT_TRUE(fs::exists(file));
            // Only the data source itself is left in the folder, no work folder.
            for (const auto& e : fs::directory_iterator(dir.path))
                EXPECT_NE(e.path().filename().string().rfind(".kst-export", 0), 0u);
            // With -al ogrinfo prints the features of all layers; without it the values and
            // geometries searched for below would be missing.
            const std::string info = Shell("/usr/bin/ogrinfo -al " + file.string());
            EXPECT_NE(info.find("Feature Count: 2"), std::string::npos) << info;
            // The accent and the euro sign must survive whatever encoding the format stores its
            // text in.
            EXPECT_NE(info.find("Bâti"), std::string::npos) << info;
            EXPECT_NE(info.find("12,5 €"), std::string::npos) << info;
            EXPECT_NE(info.find("NATURE"), std::string::npos) << info;
            EXPECT_NE(info.find("12.5"), std::string::npos) << info;
            // Spreadsheets hold no geometry.
            if (format.m_driver != "XLSX" && format.m_driver != "ODS") {
                EXPECT_NE(info.find(geo.wkt), std::string::npos) << info;
            }
            const bool keepsSrs = format.m_driver == "ESRI Shapefile" || format.m_driver == "GPKG" ||
                                  format.m_driver == "OpenFileGDB" || format.m_driver == "GML" ||
                                  format.m_driver == "Mapinfo File";
            // KML holds longitudes and latitudes: the points were projected back,
            // their heights kept.
            if (format.m_driver == "KML" && geo.type == 1) {
                // The easting 651000.5 lies about 49 km west of the central meridian of Lambert
                // 93, which is 3 degrees east at 700000 m. At this latitude that is about 0.668
                // degrees, hence 2.332. The "Z" shows that the height was kept.
                EXPECT_NE(info.find("POINT Z (2.3321"), std::string::npos) << info;
            }
            if (keepsSrs) {
                // The formats record the system in different ways, by its EPSG number, its name or
                // the name of its projection, so one of the three is enough.
                EXPECT_TRUE(info.find("2154") != std::string::npos ||
                            info.find("Lambert-93") != std::string::npos ||
                            info.find("Lambert_Conformal_Conic") != std::string::npos)
                    << info;
            }
            // These three are held to the type of each field as well; for the others the values
            // alone are checked.
            if (format.m_driver == "GPKG" || format.m_driver == "ESRI Shapefile" ||
                format.m_driver == "OpenFileGDB") {
                EXPECT_NE(info.find("2024/03/15"), std::string::npos) << info;
                EXPECT_NE(info.find("(Integer"), std::string::npos) << info;
                EXPECT_NE(info.find("(Real"), std::string::npos) << info;
                EXPECT_NE(info.find("(String"), std::string::npos) << info;
                EXPECT_NE(info.find("(Date"), std::string::npos) << info;
            }
        }
    }
}

TEST(OgrExchange, WithoutCoordinateSystemNoneIsWritten) {
    TempDir dir;
    ScriptedServices services;
    ASSERT_TRUE(
        ExportOgrTable(Format("ESRI Shapefile"), dir.path.string(), "T", SampleTable("T", 1), 0, services)
            .m_ok);
    EXPECT_FALSE(fs::exists(dir.path / "T.prj"));
    // A second export with a system, then again without, drops the old .prj.
    ASSERT_TRUE(
        ExportOgrTable(Format("ESRI Shapefile"), dir.path.string(), "T", SampleTable("T", 1), 2154, services)
            .m_ok);
    EXPECT_TRUE(fs::exists(dir.path / "T.prj"));
    // This run writes over the files of the one before. A ".prj" left behind would give the new
    // data a system that they do not have.
    ASSERT_TRUE(
        ExportOgrTable(Format("ESRI Shapefile"), dir.path.string(), "T", SampleTable("T", 1), 0, services)
            .m_ok);
    EXPECT_FALSE(fs::exists(dir.path / "T.prj"));
}

TEST(OgrExchange, ShapefileCutNamesKeepTheirOwnValues) {
    TempDir dir;
    ScriptedServices services;
    SGisTable t;
    // Field names in a shapefile hold ten characters, so both of these are cut to "HAUTEUR_NG".
    // The values have to follow the position of their field: if it were looked up by the cut name,
    // 1.5 and 2.75 would end up in the same column.
    t.m_fields = {{"HAUTEUR_NGF", 2, 10, 2}, {"HAUTEUR_NGB", 2, 10, 2}};
    SGisObject o;
    o.m_values = {Real(1.5), Real(2.75)};
    o.m_geometryType = 1;
    o.m_points = {{1, 2, 3}};
    t.m_objects = {o};
    ASSERT_TRUE(ExportOgrTable(Format("ESRI Shapefile"), dir.path.string(), "H", t, 0, services).m_ok);
    std::vector<SOgrLayerRead> layers;
    ASSERT_TRUE(ReadOgrFile((dir.path / "H.shp").string(), layers, services));
    ASSERT_EQ(layers.size(), 1u);
    const auto& read = layers[0].m_table;
    ASSERT_EQ(read.m_fields.size(), 2u);
    EXPECT_EQ(read.m_fields[0].m_name, "HAUTEUR_NG");
    ASSERT_EQ(read.m_objects.size(), 1u);
    EXPECT_DOUBLE_EQ(read.m_objects[0].m_values[0].m_real, 1.5);
    EXPECT_DOUBLE_EQ(read.m_objects[0].m_values[1].m_real, 2.75);
}

TEST(OgrExchange, LineAndPolygonGeometries) {
    TempDir dir;
    ScriptedServices services;
    SGisTable t;
    SGisObject alone;
    alone.m_geometryType = 2;
    // The object is of the line type although its figure is closed, so it has to come out as a
    // line string and not as a polygon.
    alone.m_polylines = {Square(0, 0, 1)};
    SGisObject multi = alone;
    multi.m_polylines.push_back(Square(5, 5, 1));
    t.m_objects = {alone, multi};
    ASSERT_TRUE(ExportOgrTable(Format("GeoPackage"), dir.path.string(), "lines", t, 0, services).m_ok);
    std::string info = Shell("/usr/bin/ogrinfo -al " + (dir.path / "lines.gpkg").string());
    EXPECT_NE(info.find("LINESTRING (0 0,1 0,1 1,0 1,0 0)"), std::string::npos) << info;
    // Within the multi line string the closed parts have four vertices each, without the return to
    // the first one that the single line string above has.
    EXPECT_NE(info.find("MULTILINESTRING ((0 0,1 0,1 1,0 1),(5 5,6 5,6 6,5 6))"), std::string::npos) << info;

    // An outer ring with an inner one is one polygon with a hole, in a
    // shapefile polygon layer that would refuse line strings.
    SGisTable p;
    SGisObject holed;
    holed.m_geometryType = 3;
    // Both objects are of type 3 with two rings, so nothing but their position tells a hole from a
    // second polygon: the ring from 2 to 4 lies inside the one from 0 to 10, whereas the one at 20
    // lies outside its neighbour.
    holed.m_polylines = {Square(0, 0, 10), Square(2, 2, 2)};
    SGisObject apart = holed;
    apart.m_polylines = {Square(0, 0, 1), Square(20, 20, 1)};
    p.m_objects = {holed, apart};
    const auto result = ExportOgrTable(Format("ESRI Shapefile"), dir.path.string(), "poly", p, 0, services);
    ASSERT_TRUE(result.m_ok);
    EXPECT_EQ(result.m_written, 2);
    info = Shell("/usr/bin/ogrinfo -al " + (dir.path / "poly.shp").string());
    EXPECT_NE(info.find("Feature Count: 2"), std::string::npos) << info;
    // Outer rings of a shapefile run clockwise and holes anticlockwise. The outer ring is
    // therefore turned round, from 0 0, 10 0 to 0 0, 0 10, while the hole keeps the direction that
    // Square gave it.
    EXPECT_NE(info.find("POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))"), std::string::npos)
        << info;
    EXPECT_NE(info.find("MULTIPOLYGON"), std::string::npos) << info;
}

TEST(OgrExchange, TablesWithoutFieldsOrMembers) {
    TempDir dir;
    ScriptedServices services;
    SGisTable t;
    SGisObject o;
    o.m_geometryType = 1;
    o.m_points = {{3, 4, 0}};
    SGisObject empty;
    empty.m_geometryType = 1; // a point object without any point is not written
    t.m_objects = {o, empty};
    const auto r = ExportOgrTable(Format("GeoPackage"), dir.path.string(), "nofield", t, 0, services);
    // One failed object does not fail the table: with one written and one refused the export is
    // still a success, and a caller learns of the loss from m_failed.
    EXPECT_TRUE(r.m_ok);
    EXPECT_EQ(r.m_written, 1);
    EXPECT_EQ(r.m_failed, 1);
    const std::string info = Shell("/usr/bin/ogrinfo -al " + (dir.path / "nofield.gpkg").string());
    EXPECT_NE(info.find("POINT (3 4)"), std::string::npos) << info;

    // Without any object the export fails and leaves no file, not even an empty one.
    SGisTable none;
    EXPECT_FALSE(ExportOgrTable(Format("GeoPackage"), dir.path.string(), "none", none, 0, services).m_ok);
    EXPECT_FALSE(fs::exists(dir.path / "none.gpkg"));
}

TEST(OgrExchange, FieldThatCannotBeMadeFailsTheTable) {
    TempDir dir;
    ScriptedServices services;
    SGisTable t = SampleTable("dup", 1);
    // The name is there already, and a GeoPackage table cannot have two columns of one name. The
    // objects get a value more as well, so that fields and values still match and the name is the
    // sole cause of the failure.
    t.m_fields.push_back({"NUM", 0, 6, 0});
    for (auto& o : t.m_objects)
        o.m_values.push_back(Int(1));
    const auto r = ExportOgrTable(Format("GeoPackage"), dir.path.string(), "dup", t, 0, services);
    EXPECT_FALSE(r.m_ok);
    // Both objects count as failed although neither was tried on its own account: the table cannot
    // be made without its field.
    EXPECT_EQ(r.m_failed, 2);
    ASSERT_FALSE(services.messages.empty());
    EXPECT_EQ(services.messages.back(), "Impossible de créer le champ NUM");

    ScriptedServices s2;
    // A driver that GDAL does not know ends the export with a single message that names it.
    XOgrFormat missing{"NoSuchDriver", "x", ".x", ""};
    EXPECT_FALSE(ExportOgrTable(missing, dir.path.string(), "x", SampleTable("x", 1), 0, s2).m_ok);
    ASSERT_EQ(s2.messages.size(), 1u);
    EXPECT_EQ(s2.messages[0], "NoSuchDriver : pilote non disponible.");
}

TEST(OgrExchange, ImportOfFilesOgr2ogrWrites) {
    if (!fs::exists("/usr/bin/ogr2ogr")) GTEST_SKIP() << "ogr2ogr (gdal-bin) missing";
    TempDir dir;
    const fs::path json = dir.path / "src.json";
    // The lines of the first feature meet at 1 0, those of the second do not touch. This
    // difference decides below between one polyline and two.
    std::ofstream(json) << R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"NATURE":"BORNE","ETAT":"NEUF","N":3},
 "geometry":{"type":"MultiLineString","coordinates":[[[0,0],[1,0]],[[1,0],[1,1]]]}},
{"type":"Feature","properties":{"NATURE":"Bâti","ETAT":"VIEUX","N":4},
 "geometry":{"type":"MultiLineString","coordinates":[[[0,0],[1,0]],[[5,5],[6,6]]]}}]})";
    const fs::path polyJson = dir.path / "poly.json";
    std::ofstream(polyJson) << R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"NATURE":"12,5 €"},
 "geometry":{"type":"Polygon","coordinates":[[[0,0],[4,0],[4,4],[0,0]]]}}]})";
    struct Out {
        const char* driver;
        const char* ext;
    };
    const Out outs[] = {{"ESRI Shapefile", ".shp"},
                        {"GPKG", ".gpkg"},
                        {"GML", ".gml"},
                        {"MapInfo File", ".tab"},
                        {"GeoJSON", ".geojson"}};
    for (const auto& out : outs) {
        SCOPED_TRACE(out.driver);
        // Without this option the driver writes its text as ISO-8859-1 by default, which has no
        // euro sign, and the value "12,5 €" could not come back.
        const std::string lco = std::string(out.driver) == "ESRI Shapefile" ? "-lco ENCODING=UTF-8 " : "";
        const fs::path lines = dir.path / (std::string("lines") + out.ext);
        const fs::path poly = dir.path / (std::string("poly") + out.ext);
        // ogr2ogr takes the target before the source. The driver's name is quoted because some
        // contain a blank.
        Shell("/usr/bin/ogr2ogr -f \"" + std::string(out.driver) + "\" " + lco + lines.string() + " " +
              json.string());
        Shell("/usr/bin/ogr2ogr -f \"" + std::string(out.driver) + "\" " + lco + poly.string() + " " +
              polyJson.string());
        ScriptedServices services;
        std::vector<SOgrLayerRead> layers;
        // ReadOgrFile adds to the vector it is given, so after both calls the lines are at 0 and
        // the polygon at 1.
        ASSERT_TRUE(ReadOgrFile(lines.string(), layers, services));
        ASSERT_TRUE(ReadOgrFile(poly.string(), layers, services));
        ASSERT_EQ(layers.size(), 2u);
        const auto& t = layers[0].m_table;
        ASSERT_EQ(t.m_objects.size(), 2u);
        // The position of the field is looked up and not assumed, since a format may bring columns
        // of its own.
        int nature = -1;
        for (size_t i = 0; i < t.m_fields.size(); ++i)
            if (t.m_fields[i].m_name == "NATURE") nature = static_cast<int>(i);
        ASSERT_GE(nature, 0);
        EXPECT_EQ(t.m_objects[0].m_values[nature].m_text, "BORNE");
        EXPECT_EQ(t.m_objects[1].m_values[nature].m_text, "Bâti");
        // Joined parts: one polyline with the joint vertex twice, a line string.
        ASSERT_EQ(t.m_objects[0].m_polylines.size(), 1u);
        EXPECT_EQ(t.m_objects[0].m_polylines[0].m_vertices.size(), 4u);
        // The mask drops the high bit with which OGR marks a 2.5D type, so that a line string is
        // accepted with or without heights.
        EXPECT_EQ(t.m_objects[0].m_geometryType & 0xff, 2);
        EXPECT_EQ(t.m_objects[1].m_polylines.size(), 2u);
        const auto& p = layers[1].m_table;
        ASSERT_EQ(p.m_objects.size(), 1u);
        ASSERT_EQ(p.m_objects[0].m_polylines.size(), 1u);
        EXPECT_TRUE(p.m_objects[0].m_polylines[0].m_closed);
        // The file repeats the first vertex to close the ring. Reading turns its four positions
        // into three vertices and the closed flag, the form that Square also uses.
        EXPECT_EQ(p.m_objects[0].m_polylines[0].m_vertices.size(), 3u);
        for (size_t i = 0; i < p.m_fields.size(); ++i)
            if (p.m_fields[i].m_name == "NATURE") {
                EXPECT_EQ(p.m_objects[0].m_values[i].m_text, "12,5 €");
            }
    }
}

TEST(OgrExchange, UnreadableFileIsReported) {
    TempDir dir;
    const fs::path shp = dir.path / "cut.shp";
    // The length is given because the bytes contain zeros, at the first of which a plain literal
    // would end. Five bytes are far less than the 100-byte header with which a shapefile begins.
    std::ofstream(shp, std::ios::binary) << std::string("\x00\x00\x27\x0a\x00", 5);
    ScriptedServices services;
    std::vector<SOgrLayerRead> layers;
    EXPECT_FALSE(ReadOgrFile(shp.string(), layers, services));
    ASSERT_EQ(services.messages.size(), 1u);
    // GDAL's reason follows on a line of its own.
    EXPECT_EQ(services.messages[0].substr(0, services.messages[0].find('\n')),
              "Impossible d'ouvrir le fichier " + shp.string());
    EXPECT_NE(services.messages[0].find("\nRaison donnée par GDAL : "), std::string::npos)
        << services.messages[0];
}

// GDAL stops part-way: the user hears where and why, and nothing read from
// the file stays unless they say so; what was read before is untouched.
TEST(OgrExchange, AReadingThatStopsPartWaySaysWhyAndKeepsNothingUnlessAsked) {
    TempDir dir;
    ScriptedServices services;
    SGisTable t = SampleTable("P", 1);
    // The index stays at 0 or 1, so the two sample objects are copied in turn while the list grows
    // from 2 to 22. Enough records are needed for some to be read before the failure.
    for (int i = 0; i < 20; ++i)
        t.m_objects.push_back(t.m_objects[i % 2]);
    ASSERT_TRUE(ExportOgrTable(Format("ESRI Shapefile"), dir.path.string(), "P", t, 0, services).m_ok);
    // The record length of the ".dbf" header made longer than its records.
    const fs::path dbf = dir.path / "P.dbf";
    std::string bytes;
    {
        // The block closes the input before the same file is opened again for writing.
        std::ifstream in(dbf, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 12u);
    // Bytes 10 and 11 of a ".dbf" header hold the record length, low byte first. With 7 bytes more
    // for each record the reader runs past the end of the file early: 22 records of 67 bytes take
    // 1474 bytes, in which only 19 of 74 bytes would fit.
    const unsigned length = static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11])
                                                                        << 8;
    // The mask keeps the low byte and the shift carries the rest: a length of 250 would become
    // 257, stored as 1 and 1.
    bytes[10] = static_cast<char>((length + 7) & 0xFF);
    bytes[11] = static_cast<char>((length + 7) >> 8);
    std::ofstream(dbf, std::ios::binary | std::ios::trunc) << bytes;

    SOgrLayerRead earlier;
    earlier.m_table.m_name = "déjà lu";
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        std::vector<SOgrLayerRead> layers{earlier};
        services.questions.clear();
        services.messages.clear();
        // One answer is prepared for the one question expected, and the result of the reading must
        // be that same answer.
        services.answers = {accept};
        EXPECT_EQ(ReadOgrFile((dir.path / "P.shp").string(), layers, services), accept);
        ASSERT_EQ(services.questions.size(), 1u);
        EXPECT_TRUE(services.messages.empty());
        const std::string& asked = services.questions[0];
        EXPECT_NE(asked.find("s'est arrêtée avant la fin"), std::string::npos) << asked;
        EXPECT_NE(asked.find("Raison donnée par GDAL : "), std::string::npos) << asked;
        EXPECT_GT(asked.size(), asked.find("GDAL : ") + 8) << asked; // GDAL's own words follow
        ASSERT_EQ(layers.size(), accept ? 2u : 1u);
        EXPECT_EQ(layers[0].m_table.m_name, "déjà lu");
        // The number of objects named in the question can be compared only when the layer was
        // kept; after a refusal there is nothing left to count.
        if (!accept) continue;
        const std::size_t read = layers[1].m_table.m_objects.size();
        EXPECT_GT(read, 0u);
        EXPECT_LT(read, t.m_objects.size());
        EXPECT_NE(asked.find("après " + std::to_string(read) + " objets lus"), std::string::npos) << asked;
    }

    // A GML whose entities expand a billion times: refused with GDAL's reason.
    const fs::path gml = dir.path / "rires.gml";
    {
        std::ofstream out(gml);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE r [\n <!ENTITY a \"rire\">\n";
        // Each level names the one below ten times: a1 is ten times the word, a2 a hundred times,
        // and a9 a thousand million times. At four letters a word that would be about 4 GB of
        // text.
        for (int level = 1; level < 10; ++level) {
            out << " <!ENTITY a" << level << " \"";
            for (int i = 0; i < 10; ++i)
                out << "&a" << (level == 1 ? std::string() : std::to_string(level - 1)) << ";";
            out << "\">\n";
        }
        out << "]>\n<ogr:FeatureCollection xmlns:ogr=\"http://ogr.maptools.org/\" "
               "xmlns:gml=\"http://www.opengis.net/gml\">\n <gml:featureMember><ogr:P fid=\"P.0\">"
               "<ogr:geometryProperty><gml:Point><gml:coordinates>1,2</gml:coordinates></gml:Point>"
               "</ogr:geometryProperty><ogr:NOM>&a9;</ogr:NOM></ogr:P></gml:featureMember>\n"
               "</ogr:FeatureCollection>\n";
    }
    std::vector<SOgrLayerRead> layers;
    services.questions.clear();
    services.messages.clear();
    EXPECT_FALSE(ReadOgrFile(gml.string(), layers, services));
    EXPECT_TRUE(layers.empty());
    // This is a plain failure and not a reading cut short: no object is at hand that the user
    // could choose to keep, so a message is shown and no question asked.
    EXPECT_TRUE(services.questions.empty());
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_NE(services.messages[0].find("Raison donnée par GDAL : "), std::string::npos)
        << services.messages[0];
}

TEST(OgrExchange, MergingLayerFieldsAsksBeforeChangingTheTable) {
    std::vector<SGisField> table = {{"TYPE", 4, 10, 0}, {"DATE", 9, 8, 0}};
    // Both widths differ from the table's, 12 against 10 for each of the two: the string field
    // calls for a question, the date field does not.
    const std::vector<SGisField> layer = {{"TYPE", 4, 12, 0}, {"DATE", 9, 10, 0}};
    ScriptedServices no;
    no.answers = {false};
    EXPECT_FALSE(MergeOgrLayerFields(table, "T", layer, no));
    ASSERT_EQ(no.questions.size(), 1u);
    EXPECT_NE(no.questions[0].find("La définition du champ TYPE"), std::string::npos);
    EXPECT_EQ(no.messages.at(0), "Le dessin de l'enregistrement T est différent de celui déjà existant");
    // After a refusal the table keeps its definition, although the layer's fields had already been
    // compared with it.
    EXPECT_EQ(table[0].m_width, 10);

    ScriptedServices yes;
    // The two answers serve the width of TYPE, which goes from 10 to 12, and the new field NEW,
    // which is added after the existing ones.
    yes.answers = {true, true};
    bool changed = false;
    std::vector<SGisField> extra = layer;
    extra.push_back({"NEW", 2, 8, 2});
    EXPECT_TRUE(MergeOgrLayerFields(table, "T", extra, yes, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(table[0].m_width, 12);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[2].m_name, "NEW");
    EXPECT_EQ(yes.questions.size(), 2u); // the date field's width does not count
}

TEST(OgrExchange, RuleConditions) {
    const std::map<std::string, std::string> record = {{"NATURE", "BORNE"}, {"ETAT", "NEUF"}};
    // The lookup reports an unknown field by returning false, which keeps it apart from a field
    // whose value is empty.
    auto of = [&](const std::string& n, std::string& v) {
        auto it = record.find(n);
        if (it == record.end()) return false;
        v = it->second;
        return true;
    };
    struct Case {
        const char* condition;
        bool match;
    };
    // The terms joined by "&" must all hold, blanks around names and values do not count, and case
    // does. A term on an unknown field fails. A text without "=" sets no condition, so "SANSEGAL"
    // matches just as the empty text does.
    const Case cases[] = {{"NATURE=BORNE & ETAT=NEUF", true},
                          {" NATURE = BORNE ", true},
                          {"NATURE=BORNE& ETAT=VIEUX", false},
                          {"", true},
                          {"NATURE=borne", false},
                          {"AUTRE=X", false},
                          {"SANSEGAL", true}};
    for (const auto& c : cases)
        EXPECT_EQ(MatchRuleCondition(c.condition, of), c.match) << c.condition;
}

TEST(OgrExchange, PathsAndVersion) {
    EXPECT_TRUE(IsGdalVersionSupported());
    // A dot counts only within the last part of the path and not as its first character:
    // "Lot2.old" keeps its dot, and ".hidden" is a name without an extension.
    EXPECT_EQ(CutAtExtension("Lot2.old/rue.kst"), "Lot2.old/rue");
    EXPECT_EQ(CutAtExtension("Lot2.old/rue"), "Lot2.old/rue");
    EXPECT_EQ(CutAtExtension("/a/.hidden"), "/a/.hidden");
    EXPECT_TRUE(IsDxfImportPath("/x/plan.dxf"));
    EXPECT_TRUE(IsDxfImportPath("/x/plan.DXF"));
    // Only the last extension decides, in either case of its letters; a ".DXF" in the middle of
    // the name does not.
    EXPECT_FALSE(IsDxfImportPath("/x/plan.DXF.shp"));
    EXPECT_EQ(OgrErrorText(3), "Géomètrie non supportée");
    // OGR's own error codes end at 9, so 10 has no text and gives an empty one instead of a
    // failure.
    EXPECT_EQ(OgrErrorText(10), "");
    EXPECT_EQ(BuildShapeFormats(false).size(), 10u);
    EXPECT_EQ(BuildShapeFormats(true).back().m_driver, "DxfPCI");
}

TEST(OgrExchange, JobFolderNamedAfterTheSurveyFile) {
    TempDir dir;
    ScriptedServices services;
    fs::create_directories(dir.path / "Lot2.old");
    std::string folder;
    // The blank at the end of the path is cut before the name is used. The survey file itself need
    // not exist: it is never created here, yet its folder is.
    ASSERT_TRUE(CreateJobDirFor((dir.path / "Lot2.old" / "rue.kst").string() + " ", folder, services));
    EXPECT_EQ(folder, (dir.path / "Lot2.old" / "rue").string());
    EXPECT_TRUE(fs::is_directory(folder));
    // A folder that is there already is accepted, so the call can be repeated for the same survey
    // file.
    ASSERT_TRUE(CreateJobDirFor((dir.path / "Lot2.old" / "rue.kst").string(), folder, services));
    // A plain file with the folder's name stands in the way, and is reported rather than replaced.
    std::ofstream(dir.path / "plan") << "x";
    EXPECT_FALSE(CreateJobDirFor((dir.path / "plan.kst").string(), folder, services));
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0], "Un fichier " + (dir.path / "plan").string() +
                                        " existe déjà, impossible de créer le répertoire");
    EXPECT_FALSE(CreateJobDirFor("  ", folder, services));
    // Only the last folder of the path is made: "absent/x" does not exist, so "absent/x/y" cannot
    // be created.
    EXPECT_FALSE(CreateJobDirFor((dir.path / "absent" / "x" / "y.kst").string(), folder, services));
    EXPECT_EQ(services.messages.back().rfind("Impossible de créer le répertoire", 0), 0u);
}

TEST(OgrExchange, RuleNodeSuffixes) {
    // With the first argument true there is a single suffix, ".5" or ".0" according to the second
    // argument.
    EXPECT_EQ(RuleNodeSuffixes(true, false, 1, false), std::vector<std::string>{".5"});
    EXPECT_EQ(RuleNodeSuffixes(true, true, 1, false), std::vector<std::string>{".0"});
    // With the first argument false the number of suffixes follows the count: three with the last
    // flag set end in ".3", two without it in ".0", and a count of one gives none.
    EXPECT_EQ(RuleNodeSuffixes(false, false, 3, true), (std::vector<std::string>{".1", ".1", ".3"}));
    EXPECT_EQ(RuleNodeSuffixes(false, false, 2, false), (std::vector<std::string>{".1", ".0"}));
    EXPECT_TRUE(RuleNodeSuffixes(false, false, 1, false).empty());
}

TEST(OgrExchange, CancelledExportLeavesTheOldFiles) {
    TempDir dir;
    ScriptedServices services;
    SGisTable t = SampleTable("T", 1);
    ASSERT_TRUE(ExportOgrTable(Format("ESRI Shapefile"), dir.path.string(), "T", t, 0, services).m_ok);
    // Progress is reported before an object is written, as its index over the count: 0 of 2 and 1
    // of 2 give 0 and 50, and 100 is not reported.
    EXPECT_EQ(services.percents, (std::vector<int>{0, 50}));
    // Ten objects make steps of 10 percent, so a stop at 50 comes in the middle of the work, after
    // the export has really begun to write.
    for (int i = 0; i < 8; ++i)
        t.m_objects.push_back(t.m_objects[0]);
    ScriptedServices cancelling;
    cancelling.cancelAt = 50;
    const auto r = ExportOgrTable(Format("ESRI Shapefile"), dir.path.string(), "T", t, 0, cancelling);
    EXPECT_FALSE(r.m_ok);
    EXPECT_TRUE(r.m_cancelled);
    std::vector<SOgrLayerRead> layers;
    // The old file must still hold its two objects. This needs the new files to be made apart and
    // to take the place of the old ones only when they are complete.
    ASSERT_TRUE(ReadOgrFile((dir.path / "T.shp").string(), layers, services));
    EXPECT_EQ(layers.at(0).m_table.m_objects.size(), 2u);
    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir.path)) {
        (void)e;
        ++entries;
    }
    // The count also shows that the cancelled run left no work folder behind.
    EXPECT_EQ(entries, 4u); // .shp .shx .dbf .cpg
}

TEST(OgrExchange, FieldsNotExportedAreLeftOutAndTheOthersKeepTheirValues) {
    TempDir dir;
    ScriptedServices services;
    SGisTable t;
    // The fifth member keeps SECRET out of the file, but the object still has three values. The
    // export must skip the value along with its field; otherwise "caché" would be written under B
    // and 42 lost.
    t.m_fields = {{"A", 4, 10, 0}, {"SECRET", 4, 10, 0, true}, {"B", 0, 5, 0}};
    SGisObject o;
    o.m_values = {Text("un"), Text("caché"), Int(42)};
    o.m_geometryType = 1;
    o.m_points = {{1, 1, 0}};
    t.m_objects = {o};
    ASSERT_TRUE(ExportOgrTable(Format("GeoPackage"), dir.path.string(), "n", t, 0, services).m_ok);
    std::vector<SOgrLayerRead> layers;
    ASSERT_TRUE(ReadOgrFile((dir.path / "n.gpkg").string(), layers, services));
    const auto& read = layers.at(0).m_table;
    ASSERT_EQ(read.m_fields.size(), 2u);
    EXPECT_EQ(read.m_fields[1].m_name, "B");
    EXPECT_EQ(read.m_objects.at(0).m_values[0].m_text, "un");
    EXPECT_EQ(read.m_objects.at(0).m_values[1].m_integer, 42);
}

namespace {

// The vertices of every geometry ogrinfo prints, in its order; each vertex
// has a Z only where the geometry line says "Z".
struct PrintedVertex {
    double x = 0, y = 0, z = 0;
    bool hasZ = false;
};

// Picks out the geometry lines by their indent, a parenthesis and a geometry name in front of it.
// A line such as "  NUM (Integer) = 1" has the first two and is dropped by the third.
std::vector<PrintedVertex> PrintedVertices(const std::string& info) {
    std::vector<PrintedVertex> out;
    std::istringstream lines(info);
    std::string line;
    while (std::getline(lines, line)) {
        const auto open = line.find('(');
        if (line.rfind("  ", 0) != 0 || open == std::string::npos) continue;
        const std::string head = line.substr(0, open);
        if (head.find("POINT") == std::string::npos && head.find("LINESTRING") == std::string::npos &&
            head.find("POLYGON") == std::string::npos)
            continue;
        const bool z = head.find(" Z") != std::string::npos;
        std::istringstream vertices(line.substr(open));
        std::string vertex;
        // Commas separate vertices at every level of nesting. With the parentheses turned into
        // blanks, the rings and parts of one geometry run together into a single flat list.
        while (std::getline(vertices, vertex, ',')) {
            for (char& c : vertex)
                if (c == '(' || c == ')') c = ' ';
            std::istringstream numbers(vertex);
            PrintedVertex v;
            v.hasZ = z;
            // A piece that does not start with two numbers is no vertex and is passed over.
            if (!(numbers >> v.x >> v.y)) continue;
            if (z) numbers >> v.z;
            out.push_back(v);
        }
    }
    return out;
}

} // namespace

TEST(OgrExchange, HeightsAndMillimetresReachEveryFormatThatHoldsThem) {
    if (!fs::exists("/usr/bin/ogrinfo")) GTEST_SKIP() << "ogrinfo (gdal-bin) missing";
    // The document's objects carry 2D geometry types over members with
    // heights, in Lambert 93 with millimetres.
    const auto at = [](double dx, double dy, double z) {
        return SGisVertex{651234.567 + dx, 6862345.678 + dy, z};
    };
    struct Geo {
        const char* name;
        int type;
        SGisObject object;
    };
    std::vector<Geo> geos(3);
    geos[0] = {"P", 1, {}};
    geos[0].object.m_points = {at(0, 0, 35.123)};
    geos[1] = {"L", 2, {}};
    // The last vertex has height 0 among others that have one. In the formats that hold heights it
    // must come out with a Z of 0, not turn the line into a flat one.
    geos[1].object.m_polylines = {
        {{at(0, 0, 35.123), at(12.345, 6.789, 36.001), at(20.002, 1.111, 0)}, false}};
    geos[2] = {"S", 3, {}};
    geos[2].object.m_polylines = {
        {{at(0, 0, 35.5), at(10.001, 0, 35.25), at(10.001, 10.003, 34.999), at(0, 10.003, 35.001)}, true}};
    struct Target {
        const char* label;
        bool holdsZ;
    };
    // MapInfo's tables hold no heights; their plane coordinates keep the mm.
    const Target targets[] = {{"GeoPackage", true},
                              {"ESRI Shapefile", true},
                              {"Fichier MapInfo (tab)", false},
                              {"Fichier MapInfo (MIF/MID)", false}};
    for (const Target& target : targets) {
        // The same objects are written without and with a coordinate system, since neither choice
        // may cost heights or millimetres.
        for (const int epsg : {0, 2154}) {
            for (Geo& geo : geos) {
                SCOPED_TRACE(std::string(target.label) + " " + geo.name + " " + std::to_string(epsg));
                TempDir dir;
                ScriptedServices services;
                SGisTable table;
                table.m_name = geo.name;
                table.m_fields = {{"NUM", 0, 6, 0}};
                geo.object.m_geometryType = geo.type;
                geo.object.m_values = {Int(1)};
                table.m_objects = {geo.object};
                const XOgrFormat& format = Format(target.label);
                const auto result =
                    ExportOgrTable(format, dir.path.string(), geo.name, table, epsg, services);
                ASSERT_TRUE(result.m_ok) << (services.messages.empty() ? "" : services.messages[0]);
                EXPECT_TRUE(services.status.empty()) << services.status[0];
                // With -q the heading of the layer is left out, and with -ro the file is opened
                // for reading only.
                const std::string info = Shell("/usr/bin/ogrinfo -ro -al -q " +
                                               (dir.path / (geo.name + format.m_extension)).string());
                std::vector<SGisVertex> wanted;
                for (const auto& p : geo.object.m_points)
                    wanted.push_back(p);
                for (const auto& pl : geo.object.m_polylines) {
                    wanted.insert(wanted.end(), pl.m_vertices.begin(), pl.m_vertices.end());
                    // The export closes a ring by repeating its first vertex, so the expected list
                    // does the same: the four corners make five vertices.
                    if (pl.m_closed) wanted.push_back(pl.m_vertices.front());
                }
                const std::vector<PrintedVertex> printed = PrintedVertices(info);
                // The counts must agree because the search below would find every wanted vertex
                // even if the file held others besides.
                ASSERT_EQ(printed.size(), wanted.size()) << info;
                // A shapefile turns a ring the other way round: every vertex
                // is looked for, not taken in order.
                for (const SGisVertex& w : wanted) {
                    bool found = false;
                    for (const PrintedVertex& p : printed) {
                        EXPECT_EQ(p.hasZ, target.holdsZ) << info;
                        // Half a millimetre lets rounding to the millimetre pass, whereas a
                        // coordinate that is off by a whole one fails.
                        if (std::fabs(p.x - w.x) < 0.0005 && std::fabs(p.y - w.y) < 0.0005 &&
                            (!target.holdsZ || std::fabs(p.z - w.z) < 0.0005))
                            found = true;
                    }
                    EXPECT_TRUE(found) << w.x << " " << w.y << " " << w.z << "\n" << info;
                }
            }
        }
    }
}

TEST(OgrExchange, FlatTablesStayFlatAndSpreadsheetsReportNoFailure) {
    if (!fs::exists("/usr/bin/ogrinfo")) GTEST_SKIP() << "ogrinfo (gdal-bin) missing";
    TempDir dir;
    ScriptedServices services;
    SGisTable flat = SampleTable("flat", 2); // every height 0
    ASSERT_TRUE(ExportOgrTable(Format("GeoPackage"), dir.path.string(), "flat", flat, 0, services).m_ok);
    const std::string info = Shell("/usr/bin/ogrinfo -ro -al -q " + (dir.path / "flat.gpkg").string());
    // The parenthesis right after the name shows a type without Z: heights that are all 0 must not
    // make the table a three-dimensional one.
    EXPECT_NE(info.find("LINESTRING ("), std::string::npos) << info;
    EXPECT_EQ(info.find("LINESTRING Z"), std::string::npos) << info;
    // A spreadsheet has no place for the geometry, but its objects still count as written, and the
    // user is told of no failure.
    for (const char* label : {"Tableur OpenDocument (ODS)", "Tableur OOXML (XLSX)"}) {
        SCOPED_TRACE(label);
        ScriptedServices quiet;
        const auto r =
            ExportOgrTable(Format(label), dir.path.string(), "sheet", SampleTable("sheet", 1), 0, quiet);
        EXPECT_TRUE(r.m_ok);
        EXPECT_EQ(r.m_written, 2);
        EXPECT_EQ(r.m_failed, 0);
        EXPECT_TRUE(quiet.status.empty()) << quiet.status[0];
        EXPECT_TRUE(quiet.messages.empty()) << quiet.messages[0];
    }
}

// A MapInfo table keeps its millimetres whichever way its driver is
// spelled (GDAL's own "MapInfo File" or the export list's), and whatever
// the site's place: its bounds come from its own points.
TEST(OgrExchange, MapInfoTablesKeepTheMillimetreUnderEitherSpellingOfTheirDriver) {
    if (!fs::exists("/usr/bin/ogrinfo")) GTEST_SKIP() << "ogrinfo (gdal-bin) missing";
    struct Place {
        const char* what;
        double x, y;
    };
    const Place places[] = {{"Lambert 93", 651234.567, 6862345.678},
                            {"a local system", 1000.001, 5000.009},
                            {"far from the origin", 1987654.321, 8123456.789}};
    // GDAL finds its drivers without regard to case, so both spellings open the same one. Any
    // special treatment of MapInfo in the export must compare names in the same way, or one
    // spelling would lose precision.
    for (const char* driver : {"MapInfo File", "Mapinfo File"}) {
        for (const Place& place : places) {
            SCOPED_TRACE(std::string(driver) + ", " + place.what);
            SGisTable table;
            table.m_name = "P";
            table.m_fields = {{"NUM", 0, 6, 0}};
            for (int i = 0; i < 20; ++i) {
                SGisObject o;
                o.m_geometryType = 1;
                o.m_values = {Int(i)};
                // The points spread over about 19.7 m by 11.8 m. A ".tab" stores coordinates as
                // whole steps between the bounds of the table: 20,000 km over some two billion
                // steps would leave about a centimetre, while close bounds keep the millimetre.
                o.m_points = {{place.x + 1.037 * i, place.y + 0.619 * i, 35.125}};
                table.m_objects.push_back(o);
            }
            TempDir dir;
            ScriptedServices services;
            // The format is put together by hand because the export's list holds a single spelling
            // of the driver.
            const XOgrFormat format{driver, "MapInfo", ".tab", ""};
            ASSERT_TRUE(ExportOgrTable(format, dir.path.string(), "P", table, 2154, services).m_ok);
            const std::vector<PrintedVertex> printed =
                PrintedVertices(Shell("/usr/bin/ogrinfo -ro -al -q " + (dir.path / "P.tab").string()));
            ASSERT_EQ(printed.size(), table.m_objects.size());
            for (std::size_t i = 0; i < printed.size(); ++i) {
                // Points come back in the order written, so they can be compared index by index,
                // unlike the rings of the polygons above.
                EXPECT_NEAR(printed[i].x, table.m_objects[i].m_points[0].x, 0.0005) << i;
                EXPECT_NEAR(printed[i].y, table.m_objects[i].m_points[0].y, 0.0005) << i;
            }
        }
    }
}
