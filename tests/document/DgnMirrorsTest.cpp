// Observations and stations of a site opened in DGN mode, mirrored into the
// DGN-style database once its drawing is loaded: the mirrors follow them,
// edits in the drawing come back, and neither the companion file nor a copy
// of the drawing keeps more than plain lines.
#include "compute/XDgStation.h"
#include "document/CKestDoc.h"
#include "entities/XDisplaySettings.h"
#include "entities/XPoint.h"
#include "fieldbook/XDgVisee.h"
#include "platform/drawing/DgClassRegistry.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnWriter.h"
#include "platform/drawing/DrawingError.h"
#include "platform/text/Text.h"

#include "FakeAppServices.h"
#include "tests/common/ImageDrawer.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>

using namespace platform::drawing;

namespace {

class DgnMirrorsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        XDgVisee::RegisterClass();
        XDgStation::RegisterClass();
    }
    static void TearDownTestSuite() {
        XDgVisee::UnregisterClass();
        XDgStation::UnregisterClass();
    }
    void SetUp() override {
        m_saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = false;
        app.dwgMode = false;
    }
    void TearDown() override {
        XDisplaySettings::Current() = m_saved;
        XEntityDocument::SetCurrent(nullptr);
    }
    // A site whose observations and stations are filed before its drawing
    // exists, as an opened site's are; then the opening's drawing steps.
    void OpenSite(CKestDoc& doc, bool is3D) {
        XEntityDocument::SetCurrent(&doc);
        ASSERT_TRUE(doc.OnNewDocument());
        if (is3D) doc.m_nGenererFlags |= XEntityDocument::kFlag3D;
        doc.m_pDgnDatabase.reset();
        Station(doc, "S1", 100, 200, 10, CStationVavo::kKnownXY | CStationVavo::kKnownZ);
        Sight(doc, "S1", "1", 100, 25, 12.5);
        Sight(doc, "S1", "2", 300, 0, 0); // angles only
        EXPECT_TRUE(doc.m_arrStations[0]->DgnId().IsNull()) << "no drawing yet, no mirror";
        doc.LoadDrawingAtOpening();
        doc.WriteViseesToDrawing();
        doc.WriteStationsToDrawing();
    }
    static void Station(CKestDoc& doc, const std::string& name, double x, double y, double z,
                        std::uint16_t flags) {
        auto s = std::make_unique<CStationVavo>(&doc);
        s->m_strNumSt = name;
        s->m_dXst = x, s->m_dYst = y, s->m_dZst = z;
        s->m_nFlags = flags;
        doc.AddStation(s, -1, false);
    }
    static CVisee* Sight(CKestDoc& doc, const std::string& station, const std::string& point, double az,
                         double dsp, double hp) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = station;
        v->m_strPoint = point;
        v->m_dAz = az;
        v->m_dDz = 100;
        v->m_dDsp = dsp;
        v->m_dHp = hp;
        CVisee* kept = nullptr;
        doc.AddVisee(v, -1, 0, &kept);
        return kept;
    }
    static Point3d Start(const DgElementId& id) { return id.Open<DgLine>()->StartPoint(); }
    // Moves a mirror's element as a drawing tool would.
    static void Drag(const DgElementId& id, const Point3d& to) {
        auto line = id.Open<DgLine>(DgOpenMode::ForWrite);
        line->SetStartPoint(to);
        line->SetEndPoint(to);
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    XDisplaySettings m_saved;
};

TEST_F(DgnMirrorsTest, OpeningWritesMirrorsThatFollowTheirRecords) {
    CKestDoc doc;
    OpenSite(doc, false);
    CStationVavo* s = doc.m_arrStations[0];
    CVisee* sight = doc.m_arrVisees[0];
    CVisee* angles = doc.m_arrVisees[1];
    ASSERT_FALSE(s->DgnId().IsNull());
    ASSERT_FALSE(sight->DgnId().IsNull());
    {
        auto e = s->DgnId().Open<DgLine>();
        const auto* mirror = dynamic_cast<const XDgStation*>(e.get());
        ASSERT_NE(mirror, nullptr);
        EXPECT_EQ(mirror->m_pStation, s);
        EXPECT_EQ(mirror->CustomClass(), DgClassRegistry::Find("XDgStation"));
        EXPECT_EQ(mirror->StartPoint(), Point3d(100, 200, 10)) << "at the station, its height included";
        EXPECT_EQ(XEntity::FromDgElement(e.get()), s) << "found from its element";
    }
    {
        auto e = angles->DgnId().Open<DgLine>();
        ASSERT_NE(dynamic_cast<const XDgVisee*>(e.get()), nullptr);
        EXPECT_EQ(e->StartPoint(), Point3d(100, 200, 0)) << "angles only: at the station, 2D: no height";
    }
    const std::size_t elements =
        doc.m_pDgnDatabase->ModelElements(doc.m_pDgnDatabase->DefaultModelId()).size();
    doc.WriteViseesToDrawing();
    doc.WriteStationsToDrawing();
    EXPECT_EQ(doc.m_pDgnDatabase->ModelElements(doc.m_pDgnDatabase->DefaultModelId()).size(), elements)
        << "written once";

    doc.CalculVisees();
    EXPECT_NEAR(Start(sight->DgnId()).x(), 125, 1e-9) << "the mirror follows the computed point";
    EXPECT_NEAR(Start(sight->DgnId()).z(), sight->m_dZpt, 1e-9) << "a move takes the height";
    EXPECT_EQ(Start(angles->DgnId()).x(), 100) << "angles only: still at the station";

    // The station's element follows the station's moves.
    s->m_dXst = 150;
    doc.UpdateDrawing(*s);
    EXPECT_EQ(Start(s->DgnId()), Point3d(150, 200, 10));

    // Moved in the drawing, records take the element's plan position; a 2D
    // drawing holds no heights, so theirs stay.
    const double z = sight->m_dZpt;
    Drag(sight->DgnId(), {130, 210, 0});
    EXPECT_EQ(sight->m_dXpt, 130);
    EXPECT_EQ(sight->m_dYpt, 210);
    EXPECT_EQ(sight->m_dZpt, z);
    Drag(s->DgnId(), {160, 220, 0});
    EXPECT_EQ(s->m_dXst, 160);
    EXPECT_EQ(s->m_dZst, 10);
    // An edit of a sighting of angles only does not give it its station's place.
    {
        auto e = angles->DgnId().Open<DgGraphicsElement>(DgOpenMode::ForWrite);
        e->SetColor(3);
    }
    EXPECT_TRUE(angles->IsAngleOnly());
    EXPECT_EQ(angles->m_nColor, 3);

    // A record that goes takes its element with it.
    const DgElementId gone = doc.m_arrVisees[1]->DgnId();
    doc.m_arrVisees.RemoveAt(1).reset();
    EXPECT_TRUE(gone.IsErased());
}

TEST_F(DgnMirrorsTest, A3DDrawingKeepsHeightsBothWays) {
    CKestDoc doc;
    OpenSite(doc, true);
    CVisee* sight = doc.m_arrVisees[0];
    doc.CalculVisees();
    EXPECT_NEAR(Start(sight->DgnId()).z(), sight->m_dZpt, 1e-9);
    Drag(sight->DgnId(), {1, 2, 3});
    EXPECT_EQ(sight->m_dZpt, 3);
    Drag(doc.m_arrStations[0]->DgnId(), {4, 5, 6});
    EXPECT_EQ(doc.m_arrStations[0]->m_dZst, 6);
}

TEST_F(DgnMirrorsTest, MirrorsDrawTheirSymbolsInTheCompanionAndComeBackOnce) {
    kst::test::EnsureGuiApplication();
    const auto site = dir / "Pont.kst";
    {
        CKestDoc doc;
        OpenSite(doc, true);
        doc.CalculVisees();
        doc.m_stationLabelsOfView = [](bool& names, bool& altitudes) {
            names = true;
            altitudes = false;
            return true;
        };
        kst::test::ImageDrawer drawer(100, 100, 2, {100, 200, 0});
        doc.m_arrStations[0]->DgnId().Open<DgGraphicsElement>()->ViewportDraw(drawer);
        ASSERT_GE(drawer.Primitives().size(), 3u);
        EXPECT_EQ(drawer.Primitives()[0].color, 0x00FF00u) << "X, Y and Z known";
        EXPECT_EQ(drawer.Primitives().back().text, "S1");
        doc.m_stationLabelsOfView = {};

        // A copy of the drawing written by the program lists one zero-length
        // line per mirror, and reads back as plain lines.
        const auto copy = dir / "copie.dgn";
        DgnWriter::Write(*doc.m_pDgnDatabase, copy);
        if (kst::test::HasOgrinfo()) {
            const auto listing = kst::test::RunCommand("/usr/bin/ogrinfo -ro -al '" + copy.string() + "'");
            EXPECT_NE(listing.output.find("LINESTRING Z (100 200 10,100 200 10)"), std::string::npos)
                << listing.output;
            const CVisee* v = doc.m_arrVisees[0];
            const std::string point =
                platform::text::Format("%.15g %.15g %.15g", v->m_dXpt, v->m_dYpt, v->m_dZpt);
            EXPECT_NE(listing.output.find("(" + point + "," + point + ")"), std::string::npos)
                << point << "\n"
                << listing.output;
        }
        doc.SetPathName(site.string());
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
        EXPECT_TRUE(doc.SaveModified());
        // The companion holds each mirror's mark at its height, as the DXF
        // companion does, and the station's name.
        if (kst::test::HasOgrinfo()) {
            const auto listing =
                kst::test::RunCommand("/usr/bin/ogrinfo -ro -al '" + (dir / "Pont-fdp.dgn").string() + "'");
            EXPECT_NE(listing.output.find("LINESTRING Z (100 200 10,100 200 10)"), std::string::npos)
                << listing.output;
            const CVisee* v = doc.m_arrVisees[0];
            const std::string point =
                platform::text::Format("%.15g %.15g %.15g", v->m_dXpt, v->m_dYpt, v->m_dZpt);
            EXPECT_NE(listing.output.find("(" + point + "," + point + ")"), std::string::npos)
                << point << "\n"
                << listing.output;
            EXPECT_NE(listing.output.find("Text (String) = S1"), std::string::npos) << listing.output;
        }
    }
    // Reopened, the companion brought no point back for them: each has one
    // mirror, made anew.
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    ASSERT_TRUE(doc.OpenSiteFile(site.string()));
    doc.LoadDrawingAtOpening();
    doc.WriteViseesToDrawing();
    doc.WriteStationsToDrawing();
    int points = 0;
    for (std::ptrdiff_t i = 0; i < doc.m_lstEntities.GetCount(); ++i)
        points += dynamic_cast<const XPoint*>(doc.m_lstEntities[i]) != nullptr;
    EXPECT_EQ(points, 0);
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 2);
    for (const CVisee* v : doc.m_arrVisees.Items())
        EXPECT_NE(dynamic_cast<const XDgVisee*>(v->DgnId().Open<DgLine>().get()), nullptr);
    EXPECT_EQ(doc.m_pDgnDatabase->ModelElements(doc.m_pDgnDatabase->DefaultModelId()).size(), 3u);
}

TEST_F(DgnMirrorsTest, UnregisteredClassesOrAForeignOwnerMakeNoMirror) {
    XDgVisee::UnregisterClass();
    CKestDoc doc;
    OpenSite(doc, false);
    EXPECT_TRUE(doc.m_arrVisees[0]->DgnId().IsNull());
    EXPECT_FALSE(doc.m_arrStations[0]->DgnId().IsNull());
    XDgVisee::RegisterClass();
    EXPECT_THROW(XDgVisee::RegisterClass(), DrawingError);

    // An owner that is neither a model nor a cell: no mirror, no error.
    const DgElementId level = doc.m_pDgnDatabase->ActiveLevelId();
    EXPECT_FALSE(doc.m_arrVisees[0]->WriteDgn(level, 0));
    EXPECT_TRUE(doc.m_arrVisees[0]->DgnId().IsNull());
}

} // namespace
