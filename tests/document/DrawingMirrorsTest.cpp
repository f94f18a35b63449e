// Observations and stations mirrored into the site's drawing, drawn in a
// viewport and written as DXF for ezdxf to audit.
#include "compute/XDbStation.h"
#include "document/CKestDoc.h"
#include "fieldbook/XDbVisee.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/ClassRegistry.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"

#include "FakeAppServices.h"
#include "tests/common/ImageDrawer.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

using kst::test::ImageDrawer;
using Primitive = ImageDrawer::Primitive;

// Builds a survey from Station and Sight in a document with an empty drawing database.
// CalculVisees computes the points, and the tests then look at the mirrors: through their ids, in
// model space, in a viewport, or in a written DXF that Python reads.
class DrawingMirrorsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The class registrations are shared by the process, so they are made once for the suite
        // and taken back when it ends.
        XDbVisee::RegisterClass();
        XDbStation::RegisterClass();
    }
    static void TearDownTestSuite() {
        XDbVisee::UnregisterClass();
        XDbStation::UnregisterClass();
    }
    void SetUp() override {
        ASSERT_TRUE(doc.OnNewDocument());
        // The database is put in after OnNewDocument and before any record is added, so that
        // records filed later have a drawing to be mirrored into.
        doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    }
    CStationVavo* Station(const std::string& name, double x, double y, double z, std::uint16_t flags) {
        auto s = std::make_unique<CStationVavo>(&doc);
        s->m_strNumSt = name;
        s->m_dXst = x;
        s->m_dYst = y;
        s->m_dZst = z;
        s->m_nFlags = flags;
        // Taken before AddStation, which is given the unique_ptr itself; the document holds the
        // station from then on.
        CStationVavo* raw = s.get();
        doc.AddStation(s, -1, false);
        return raw;
    }
    CVisee* Sight(const std::string& station, const std::string& point, double az, double dsp) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = station;
        v->m_strPoint = point;
        v->m_dAz = az;
        // Angles are in gons, so 100 is a level sight and the whole slope distance counts in plan.
        // With azimuth 100 and 25 units from x = 100, the point falls at x = 125.
        v->m_dDz = 100;
        v->m_dDsp = dsp;
        // AddVisee reports the filed observation through this pointer, and it is what the caller
        // gets back.
        CVisee* kept = nullptr;
        doc.AddVisee(v, -1, 0, &kept);
        return kept;
    }
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
};

// Returns what the command writes to standard output; error output is included if the command
// itself redirects it with 2>&1. The exit status is dropped, so callers judge by the text. If the
// pipe cannot be opened, the result is empty.
std::string RunCommand(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    std::array<char, 512> buffer;
    // A line longer than the buffer arrives in pieces that are simply joined again.
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        out += buffer.data();
    pclose(pipe);
    return out;
}

TEST_F(DrawingMirrorsTest, FiledObservationsAndStationsGetTheirMirrorsThatFollowThem) {
    ASSERT_NE(doc.GetDwgDatabase(), nullptr);
    CStationVavo* s = Station("S1", 100, 200, 10, CStationVavo::kKnownXY | CStationVavo::kKnownZ);
    CVisee* v = Sight("S1", "1", 100, 25);
    doc.CalculVisees();
    ASSERT_FALSE(s->m_idDwg.IsNull());
    ASSERT_FALSE(v->m_idDwg.IsNull());
    {
        // Opened in a block of its own, so that this handle is closed before the station is
        // changed.
        auto mirror = v->m_idDwg.Open<platform::drawing::DbPoint>(platform::drawing::OpenMode::ForRead);
        ASSERT_NE(dynamic_cast<const XDbVisee*>(mirror.get()), nullptr);
        EXPECT_NEAR(mirror->Position().x(), 125, 1e-9) << "the mirror follows the computed point";
    }
    // Setting the coordinate is not enough by itself; UpdateDwgEntity carries it to the mirror.
    s->m_dXst = 150;
    s->UpdateDwgEntity();
    auto mirror = s->m_idDwg.Open<platform::drawing::DbPoint>(platform::drawing::OpenMode::ForRead);
    EXPECT_EQ(mirror->Position().x(), 150);
    EXPECT_NE(dynamic_cast<const XDbStation*>(mirror.get()), nullptr);
}

// The drawing saved with the site holds the mirrors; opening it again makes
// them from the records once, not once more beside the saved ones.
TEST_F(DrawingMirrorsTest, ReopenedDrawingKeepsOneMirrorOfEachRecord) {
    CStationVavo* s = Station("S1", 100, 200, 10, CStationVavo::kKnownXY | CStationVavo::kKnownZ);
    CVisee* v = Sight("S1", "1", 100, 25);
    doc.CalculVisees();
    // Each round saves the drawing left by the one before, so a mirror added beside a saved one
    // would make the counts grow beyond 1.
    for (int opening = 0; opening < 3; ++opening) {
        const std::string saved = platform::drawing::DxfWriter::WriteToString(*doc.GetDwgDatabase());
        doc.m_pDwgDatabase = platform::drawing::DxfReader::ReadFromString(saved);
        // The old ids belong to the database just replaced. They are emptied so that the records
        // start without a mirror, as they do when a site is opened.
        s->m_idDwg = {};
        v->m_idDwg = {};
        doc.WriteViseesToDrawing();
        doc.WriteStationsToDrawing();
        int visees = 0, stations = 0;
        auto& db = *doc.GetDwgDatabase();
        auto space = db.Open<platform::drawing::BlockTableRecord>(db.ModelSpaceId());
        for (platform::drawing::ObjectId id : space->Entities()) {
            auto e = id.Open<platform::drawing::DbEntity>(platform::drawing::OpenMode::ForRead);
            visees += dynamic_cast<const XDbVisee*>(e.get()) != nullptr;
            stations += dynamic_cast<const XDbStation*>(e.get()) != nullptr;
        }
        EXPECT_EQ(visees, 1) << "opening " << opening;
        EXPECT_EQ(stations, 1) << "opening " << opening;
    }
}

TEST_F(DrawingMirrorsTest, StationSymbolTakesTheColourOfWhatIsKnown) {
    kst::test::EnsureGuiApplication();
    // Stands for an open view that shows both names and altitudes; returning true says that there
    // is such a view.
    doc.m_stationLabelsOfView = [](bool& names, bool& altitudes) {
        names = true;
        altitudes = true;
        return true;
    };
    // The ring colour depends on the flags, while the cross has the same colour in all five cases.
    const struct {
        std::uint16_t flags;
        std::uint32_t ring, cross;
    } cases[] = {
        {CStationVavo::kKnownZ, 0x007DFF, 0x0000FF},
        {CStationVavo::kKnownXY | CStationVavo::kKnownZ, 0x00FF00, 0x0000FF},
        {CStationVavo::kKnownXY, 0xFF7D00, 0x0000FF},
        {CStationVavo::kDecimetricGps, 0x00FFFF, 0x0000FF},
        {CStationVavo::kComputedXY, 0xFFFF00, 0x0000FF},
    };
    int i = 0;
    for (const auto& c : cases) {
        CStationVavo* s = Station("T" + std::to_string(i++), 10, 20, 5.25, c.flags);
        // This mirror is in no database: it is tied to the station by its pointer alone, so the
        // test covers just the drawing code.
        XDbStation mirror;
        mirror.m_pStation = s;
        ImageDrawer drawer(100, 100, 2, {10, 20, 0});
        mirror.ViewportDraw(drawer);
        // Asserted, since the ring, the cross and the last text are then read by position.
        ASSERT_GE(drawer.Primitives().size(), 3u);
        const Primitive& ring = drawer.Primitives()[0];
        EXPECT_EQ(ring.kind, Primitive::kPolygon);
        EXPECT_EQ(ring.points.size(), 8u);
        EXPECT_EQ(ring.color, c.ring) << c.flags;
        // The drawer has 2 pixels to the unit, so a radius of 15 pixels is 7.5 units. The ring
        // lies at the altitude of the station, 5.25.
        EXPECT_NEAR((ring.points[0] - platform::drawing::Point3d(10, 20, 5.25)).norm(), 7.5, 1e-9) << "15 px";
        EXPECT_EQ(drawer.Primitives()[1].color, c.cross);
        EXPECT_EQ(drawer.Primitives().back().text, "5.25");
    }
    // With the function emptied there is no view to ask, and ViewportDraw has to draw nothing at
    // all.
    doc.m_stationLabelsOfView = {};
    XDbStation mirror;
    mirror.m_pStation = doc.m_arrStations[0];
    ImageDrawer drawer(10, 10, 1, {0, 0, 0});
    mirror.ViewportDraw(drawer);
    EXPECT_TRUE(drawer.Primitives().empty()) << "no view, nothing";
}

TEST_F(DrawingMirrorsTest, DxfOfTheSitePassesEzdxfAudit) {
    const char* python = "/usr/bin/python3";
    // The import's error text goes to the error output, so it is redirected to be found here; a
    // missing module leaves a word ending in "Error".
    if (access(python, X_OK) != 0 ||
        RunCommand(std::string(python) + " -c 'import ezdxf' 2>&1").find("Error") != std::string::npos)
        GTEST_SKIP() << "python3-ezdxf is not installed";
    Station("S1", 100, 200, 10, CStationVavo::kKnownXY | CStationVavo::kKnownZ);
    Station("S2", 150, 200, 10, 0);
    for (int i = 0; i < 5; ++i)
        Sight("S1", std::to_string(i + 1), 80.0 * i, 10.0 + i);
    doc.CalculVisees();
    const std::filesystem::path file = dir.Path() / "site.dxf";
    platform::drawing::DxfWriter::Write(*doc.GetDwgDatabase(), file);
    // The script counts the POINT entities by the class name in their extended data and prints the
    // audit errors, the observations and the stations, in that order.
    const std::string script = "import ezdxf,sys\n"
                               "doc=ezdxf.readfile(sys.argv[1])\n"
                               "a=doc.audit()\n"
                               "n={}\n"
                               "for e in doc.modelspace().query('POINT'):\n"
                               "  x=e.get_xdata('KESTRANE_CLASS') if e.has_xdata('KESTRANE_CLASS') else []\n"
                               "  for c,v in x:\n"
                               "    n[v]=n.get(v,0)+1\n"
                               "print(len(a.errors), n.get('XDbVisee',0), n.get('XDbStation',0))\n";
    const std::filesystem::path py = dir.Path() / "audit.py";
    {
        // The file is closed at the end of this block, so the script is complete on disk before
        // Python is started.
        FILE* f = std::fopen(py.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    const std::string out =
        RunCommand(std::string(python) + " " + py.string() + " " + file.string() + " 2>&1");
    // No audit error, five observations, two stations. As error output is merged in, a Python
    // failure would break the comparison and be shown by it.
    EXPECT_EQ(out, "0 5 2\n");
}

// The drawing saved with the site, as another program reads it: each point
// with its name beside it, each station as its symbol and name, on the
// layers of their mirrors; and only the mirrors come back when it is read.
TEST_F(DrawingMirrorsTest, TheCompanionDrawingShowsWhatTheViewShowsOfTheSurvey) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    Station("S1", 100, 200, 10, CStationVavo::kKnownXY | CStationVavo::kKnownZ);
    Station("S2", 150, 200, 10, CStationVavo::kKnownXY);
    Station("S3", 125, 250, 10, 0);
    // Twelve sights go round each station in steps of 400 / 12 gons. For i = 13 that is P14 from
    // S2, at one step of azimuth and a distance of 23.
    for (int i = 0; i < 36; ++i)
        Sight("S" + std::to_string(i / 12 + 1), "P" + std::to_string(i + 1), 400.0 / 12 * (i % 12), 10.0 + i)
            ->m_strCode = "BORD";
    doc.CalculVisees();
    const std::filesystem::path site = dir / "Rue.kst", companion = dir / "Rue-fdp.dxf";
    // The nine numbers printed are audit errors, points, point names, station names, station
    // symbols, codes, station altitudes, and two flags. The first flag is 1 if each text names, by
    // a handle in its extended data, an existing point on its own layer; the second is 1 if each
    // block placed is defined and not empty.
    const char* count = R"(import ezdxf, sys, collections
doc = ezdxf.readfile(sys.argv[1])
errors = len(doc.audit().errors)
msp = doc.modelspace()
handles = {e.dxf.handle: e for e in msp}
texts = collections.Counter()
same_layer = True
for t in msp.query('TEXT'):
    texts[t.dxf.text] += 1
    owner = [v for c, v in t.get_xdata('KESTRANE_GRAPHICS') if c == 1005] if t.has_xdata('KESTRANE_GRAPHICS') else []
    o = handles.get(owner[0]) if owner else None
    same_layer = same_layer and o is not None and o.dxftype() == 'POINT' and o.dxf.layer == t.dxf.layer
symbols = collections.Counter(i.dxf.name for i in msp.query('INSERT'))
defined = all(k in doc.blocks and len(doc.blocks[k]) > 0 for k in symbols)
print(errors, len(msp.query('POINT')), sum(texts['P%d' % i] for i in range(1, 37)),
      sum(texts[s] for s in ('S1', 'S2', 'S3')), sum(n for k, n in symbols.items() if k.startswith('STATION')),
      texts['BORD'], texts['10.00'] + texts['10.000'], int(same_layer), int(defined))
)";
    // With no view open, what a view shows at first: names, no altitudes
    // or codes; with the view's filter, what it shows.
    ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    auto peer = kst::test::RunPython(dir.Path(), count, "'" + companion.string() + "'");
    // The 39 points are 36 observations and 3 stations. No code or altitude text is expected yet.
    EXPECT_EQ(peer.output, "0 39 36 3 3 0 0 1 1\n");
    // Turns on the codes and leaves the other label choices as they were passed in.
    doc.m_viseeLabelsOfView = [](CViseeDocument::ViseeLabels& labels) {
        labels.code = true;
        return true;
    };
    doc.m_stationLabelsOfView = [](bool& names, bool& altitudes) {
        names = altitudes = true;
        return true;
    };
    // Marked by hand, as just the label functions were changed and no record of the survey.
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    peer = kst::test::RunPython(dir.Path(), count, "'" + companion.string() + "'");
    // Now the 36 codes and the 3 station altitudes are there too, with the rest unchanged.
    EXPECT_EQ(peer.output, "0 39 36 3 3 36 3 1 1\n");
    const auto audit = kst::test::RunCommand("/usr/bin/python3 -m ezdxf audit '" + companion.string() + "'");
    EXPECT_NE(audit.output.find("No errors found"), std::string::npos) << audit.output;
    // "Enregistrer le dessin sous" in either form: R12 has blocks too.
    for (const std::int32_t version : {16, 23}) {
        const std::filesystem::path plan = dir / ("plan" + std::to_string(version) + ".dxf");
        // WriteDrawingFile takes just the path, so the format has to be set on the document
        // beforehand.
        doc.m_nDwgSaveVersion = version;
        ASSERT_TRUE(doc.WriteDrawingFile(plan.string()));
        peer = kst::test::RunPython(dir.Path(), count, "'" + plan.string() + "'");
        EXPECT_EQ(peer.output, "0 39 36 3 3 36 3 1 1\n") << "version " << version;
    }

    // A second document goes through the opening in order: the site's records, then the saved
    // drawing, then the mirrors written for the records.
    CKestDoc reopened;
    ASSERT_TRUE(reopened.ReadSiteFile(site.string()));
    ASSERT_TRUE(reopened.LoadDrawingAtOpening());
    // As the program opens a site: the records make their mirrors again.
    reopened.WriteViseesToDrawing();
    reopened.WriteStationsToDrawing();
    // The labels and symbols in the file are there for other programs. Read back as entities of
    // the site, they would be drawn twice, so the list may hold observations and stations alone.
    for (XEntity* e : reopened.m_lstEntities.Items())
        EXPECT_TRUE(dynamic_cast<CVisee*>(e) || dynamic_cast<CStationVavo*>(e))
            << typeid(*e).name() << " came back from the plan's labels";
    int mirrors = 0, others = 0;
    auto& db = *reopened.GetDwgDatabase();
    auto space = db.Open<platform::drawing::BlockTableRecord>(db.ModelSpaceId());
    for (platform::drawing::ObjectId id : space->Entities()) {
        // The condition picks which of the two counters is raised.
        auto e = id.Open<platform::drawing::DbEntity>(platform::drawing::OpenMode::ForRead);
        (dynamic_cast<const XDbVisee*>(e.get()) || dynamic_cast<const XDbStation*>(e.get()) ? mirrors
                                                                                            : others)++;
    }
    // 36 + 3 again, and not 78: the mirrors read from the file were taken up and not doubled.
    EXPECT_EQ(mirrors, 39);
    EXPECT_EQ(others, 0);
    // Saved again, the symbols read back are placed, not defined twice.
    reopened.SetModifiedFlag(true);
    ASSERT_TRUE(reopened.OnSaveDocument(site.string()));
    peer = kst::test::RunPython(dir.Path(), count, "'" + companion.string() + "'");
    // Codes and altitudes are back to 0 because the label functions were set on the first document
    // and this one has none. The last 1 shows that the station symbols still have their blocks
    // after the second save.
    EXPECT_EQ(peer.output, "0 39 36 3 3 0 0 1 1\n");
}

} // namespace
