// The field book's geometric and computation commands through its view:
// rotation, homothety, base change, angles and station height from
// coordinates, face two, geographic positions, the outside point table and
// the point sent to the instrument.
#include "fieldbook/ui/CCarnetView.h"

#include "app/CDataDictionary.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/ObservationDialogs.h"
#include "grids/data/CDataSet.h"
#include "grids/ui/XListeViewRsc.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/geodesy/GeodesyTestSupport.h"
#include "tests/grids_data/OdbcFixture.h"
#include "tests/instruments/LinkTestSupport.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

using namespace std::chrono_literals;

namespace {

constexpr double kPi = std::numbers::pi;

// Angles as the application reads them: gon from origin 0, counter-clockwise
// unless the clockwise flag is set.
class AngleApp : public FakeAppServices {
public:
    // Converts before the flag is applied and folds the result to under a full turn. 100 gon gives
    // π/2; with the flag set it gives 2π − π/2 = 3π/2, and 0 gives 2π, which fmod brings back to
    // 0.
    double AngleToRadian(double a) const override {
        double x = a * kPi / 200.0;
        if (clockwise) x = 2 * kPi - x;
        return std::fmod(x, 2 * kPi);
    }
    // Read at each conversion, so a test can turn it on after the view is open.
    bool clockwise = false;
};

// Calls the dialog's command handler directly, so the click has been handled when this returns.
void Press(GDialog& d, int id) {
    d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
}

void SetText(GDialog& d, unsigned id, const std::string& text) {
    platform::SetControlText(d.GetDlgItem(static_cast<int>(id)), QString::fromStdString(text));
}

// Answers the next modal dialog: its fields, then OK; then, when it is still
// open, tells and cancels it.
void AnswerNextDialog(std::vector<std::pair<unsigned, std::string>> fields, bool* stayedOpen = nullptr) {
    // The zero timer fires only once an event loop runs, which is the dialog's own modal loop. So
    // this is called before the command that opens the dialog. The lambda runs after the function
    // has returned, hence the copies; the flag behind stayedOpen must still be alive then.
    QTimer::singleShot(0, [fields, stayedOpen] {
        auto* dialog = dynamic_cast<GDialog*>(QApplication::activeModalWidget());
        // A failed assertion here leaves only the lambda; the test itself goes on.
        ASSERT_NE(dialog, nullptr);
        for (const auto& [id, text] : fields)
            SetText(*dialog, id, text);
        Press(*dialog, platform::kIdOk);
        // Without the pointer nothing closes a dialog that refused OK, and the command would not
        // return. A case that expects a refusal must pass one.
        if (!stayedOpen) return;
        *stayedOpen = dialog->isVisible();
        // Cancel ends the modal loop and lets RunCommand come back to the test.
        if (*stayedOpen) Press(*dialog, platform::kIdCancel);
    });
}

// Two channels carry questions here: those asked through the application land in app.messages and
// get app.answer, those shown as message boxes land in boxes and get boxAnswer. A test that
// expects a question has to look at the right one.
class CarnetGeometryCommandsTest : public kst::test::OdbcFixture {
protected:
    void SetUp() override {
        OdbcFixture::SetUp();
        BuildDataDictionary();
        // The container lies in this test's own folder, so column layouts are not shared between
        // tests.
        XListeViewRsc::SetContainerPath((dir / "kestrane.rsc").string());
        CViseeDocument::SetCurrent(&doc);
        app.currentDoc = &doc;
        app.answer = platform::kIdYes;
        // The responder captures the fixture and reads boxAnswer at each box, so a test can change
        // its reply between two commands.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            boxes.push_back(box.Text());
            return boxAnswer;
        });
    }
    // The hooks are static and outlive the fixture, so they are emptied before the objects they
    // captured go. The view is destroyed while its document is still the current one.
    void TearDown() override {
        SetXMessageBoxResponder(nullptr);
        CCarnetView::SetLatLonSystemDialog(nullptr);
        CDataSet::SetDataSourceChooser(nullptr);
        view.reset();
        CViseeDocument::SetCurrent(nullptr);
    }
    // Appends at the end, so rows follow the order of the calls. The station is only a name here:
    // no station of that name needs to exist in the document.
    CVisee& Add(const std::string& point, double x, double y, double z, const std::string& station = "S1") {
        CVisee* v = doc.InsertNewVisee(doc.m_arrVisees.GetCount());
        v->m_strStation = station;
        v->m_strPoint = point;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = z;
        return *v;
    }
    CStationVavo& Station(const std::string& name, double x, double y, double z, std::uint16_t flags = 0) {
        auto station = std::make_unique<CStationVavo>(&doc);
        station->m_strNumSt = name;
        station->m_dXst = x, station->m_dYst = y, station->m_dZst = z;
        station->m_nFlags = flags;
        // The reference is taken first because AddStation receives the owning pointer by reference
        // and may leave it empty.
        CStationVavo& raw = *station;
        doc.AddStation(station, doc.GetStationCount(), false);
        return raw;
    }
    // Sightings are added before this in most cases, as the view is filled from the document. It
    // is sized but never shown.
    CCarnetView& Open() {
        view = std::make_unique<CCarnetView>(&doc);
        view->resize(1200, 400);
        view->OnInitialUpdate();
        return *view;
    }

    // Members are destroyed from the last to the first: the view goes before the document it
    // points to, and the document before the application services.
    AngleApp app;
    geotest::EtcFolder etc;
    kst::test::TempDir dir;
    CKestDoc doc;
    std::unique_ptr<CCarnetView> view;
    std::vector<std::string> boxes;
    int boxAnswer = platform::kIdYes;
};

} // namespace

TEST_F(CarnetGeometryCommandsTest, RotationFollowsTheUserAngleConvention) {
    CVisee& p = Add("1", 10, 0, 3);
    CCarnetView& v = Open();
    v.Rows().MarkAll();
    // A positive turn of 100 gon about the origin takes (10, 0) to (0, 10). Z takes no part, and
    // the new position counts as known.
    ASSERT_TRUE(v.RotateSelection("(0.0, 0.0)", 100));
    EXPECT_NEAR(p.m_dXpt, 0, 1e-9);
    EXPECT_NEAR(p.m_dYpt, 10, 1e-9);
    EXPECT_EQ(p.m_dZpt, 3);
    EXPECT_TRUE(p.m_nFlags & CVisee::kKnownXY);

    // Back to the starting point, so the second turn is measured alone.
    p.m_dXpt = 10, p.m_dYpt = 0;
    app.clockwise = true;
    // Only the angle is typed; the centre stays as the dialog proposes it. Clockwise, 100 gon
    // becomes 3π/2 and (10, 0) goes to (0, −10).
    AnswerNextDialog({{CRotationDialog::kAngle, "100"}});
    v.RunCommand(6190);
    EXPECT_NEAR(p.m_dXpt, 0, 1e-9);
    EXPECT_NEAR(p.m_dYpt, -10, 1e-9);

    // The clockwise flag is still on, and 0 remains 0 through the conversion too.
    EXPECT_FALSE(v.RotateSelection("(0.0, 0.0)", 0)) << "angle 0 changes nothing";
    EXPECT_NEAR(p.m_dYpt, -10, 1e-9);

    // A centre that names nothing keeps the dialog open after the lookup's message.
    bool stayedOpen = false;
    AnswerNextDialog({{CRotationDialog::kCentre, "P99"}, {CRotationDialog::kAngle, "50"}}, &stayedOpen);
    v.RunCommand(6190);
    EXPECT_TRUE(stayedOpen);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.back(), "Il n'existe pas de visée sur P99");
    EXPECT_NEAR(p.m_dYpt, -10, 1e-9) << "the cancelled dialog changed nothing";
}

TEST_F(CarnetGeometryCommandsTest, HomothetyAndBaseChange) {
    CVisee& p = Add("1", 11, 12, 5);
    CVisee& q = Add("2", 1, 2, 3);
    // Cleared so that the checks at the end can tell which flags the base change itself sets.
    q.m_nFlags = 0;
    CCarnetView& v = Open();
    v.SelectRow(0, 0);
    EXPECT_FALSE(v.ScaleSelection("(10, 10, 0)", 1, true)) << "ratio 1";
    // Each coordinate becomes centre + ratio × offset: 10 + 2 × 1 = 12 and 10 + 2 × 2 = 14. The
    // last argument says whether Z is scaled as well; here it is not, so 5 stays and Z is not
    // marked known.
    ASSERT_TRUE(v.ScaleSelection("(10, 10, 0)", 2, false));
    EXPECT_DOUBLE_EQ(p.m_dXpt, 12);
    EXPECT_DOUBLE_EQ(p.m_dYpt, 14);
    EXPECT_DOUBLE_EQ(p.m_dZpt, 5);
    EXPECT_FALSE(p.m_nFlags & CVisee::kKnownZ);
    // A centre without Z scales about height 0, not about the lookup's -1.
    ASSERT_TRUE(v.ScaleSelection("(10, 10)", 2, true));
    // 0 + 2 × 5 = 10; from a base of −1 it would have been −1 + 2 × 6 = 11.
    EXPECT_DOUBLE_EQ(p.m_dZpt, 10);
    EXPECT_TRUE(p.m_nFlags & CVisee::kKnownZ);
    EXPECT_EQ(q.m_dXpt, 1) << "not selected";

    v.SelectRow(0, 1);
    // Only dZ is filled in. 3 + 0.5 gives 3.5, and a shift of 0 must not mark its coordinates as
    // known.
    AnswerNextDialog({{CChangementBaseDialog::kDz, "0.5"}});
    v.RunCommand(6189);
    EXPECT_DOUBLE_EQ(q.m_dZpt, 3.5);
    EXPECT_EQ(q.m_dXpt, 1);
    EXPECT_TRUE(q.m_nFlags & CVisee::kKnownZ);
    EXPECT_FALSE(q.m_nFlags & CVisee::kKnownXY) << "dX and dY were 0";
}

TEST_F(CarnetGeometryCommandsTest, AnglesStationHeightAndFaceTwo) {
    Station("S1", 0, 0, 10);
    CVisee& below = Add("1", 10, 0, 0);
    CVisee& left = Add("2", 5, 5, 5);
    // Angles of a face two reading, a zenith angle above 200 gon. They also differ from what the
    // coordinates would give, so an angle computation reaching this unselected row would show.
    left.m_dAz = 350, left.m_dDz = 300;
    CVisee& sight = Add("3", 10, 0, 0);
    sight.m_dDh = 10, sight.m_dDz = 50, sight.m_dHp = 0;
    CCarnetView& v = Open();
    v.SelectRow(0, 0);
    v.RunCommand(6846);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Voulez-vous calculer les angles en fonction des coordonnées point et station pour "
                        "toutes les visées sélectionnées?");
    // The point lies 10 away horizontally and 10 below the station, so the zenith angle is 100 +
    // 50 = 150 gon. It stands due east, along X, which is azimuth 100.
    EXPECT_NEAR(below.m_dDz, 150, 1e-9);
    EXPECT_NEAR(below.m_dAz, 100, 1e-9);

    // The face two command reaches row 1 although row 0 is the selected one. Az 350 + 200 − 400 =
    // 150 and Dz 400 − 300 = 100; a zenith angle of 150 is already face one and stays.
    v.RunCommand(6428);
    EXPECT_NEAR(left.m_dAz, 150, 1e-9);
    EXPECT_NEAR(left.m_dDz, 100, 1e-9);
    EXPECT_NEAR(below.m_dDz, 150, 1e-9);

    // The station height: from the sight 10 m above a point at Z 0.
    v.SelectRow(0, 2);
    // The height command works from the current record, so the case first makes sure that it is
    // the third sighting.
    ASSERT_EQ(v.GetCurrentRecord(), 2);
    CStationVavo& s1 = *doc.FindStationByName("S1");
    s1.m_dZst = 0;
    // At a zenith angle of 50 gon the rise equals the horizontal distance, 10. With a target
    // height of 0 the station is at 0 − 10 = −10. The application answers Yes, so the value is
    // stored.
    v.RunCommand(6438);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.back(), "Z station: -10.000\nVoulez-vous l'enregistrer?");
    EXPECT_NEAR(s1.m_dZst, -10, 1e-6);
    EXPECT_TRUE(s1.m_nFlags & 0x10);
    // Once Z is known the command only reports the gap to its own result, here 1 − (−10) = 11.
    s1.m_nFlags = CStationVavo::kKnownZ;
    s1.m_dZst = 1;
    v.RunCommand(6438);
    EXPECT_EQ(app.messages.back(), "Calcul impossible, la station S1 est connue en Z: écart 11.000");
    // No station S9 exists in the document, so the lookup fails before any computation.
    sight.m_strStation = "S9";
    v.RunCommand(6438);
    EXPECT_EQ(app.messages.back(), "Pas de station sur la visée sélectionnée");
}

TEST_F(CarnetGeometryCommandsTest, GeographicPositionsAgreeWithProj) {
    if (!std::filesystem::exists(geotest::kCs2cs))
        GTEST_SKIP() << "cs2cs (package proj-bin) is not installed";
    // These are the false easting and northing of the projection, so the point falls on its
    // origin, longitude 3° and latitude 46.5°.
    CVisee& p = Add("1", 700000, 6600000, 50);
    // Target height and antenna constant are added to Z: 50 + 1.5 + 0.1 = 51.6, the height given
    // to cs2cs below.
    p.m_dHp = 1.5;
    p.m_dCsteAntenne = 0.1;
    CCarnetView& v = Open();
    v.Rows().MarkAll();
    // Stands in for the system dialog, which would otherwise wait for a user; returning true
    // accepts the choice.
    CCarnetView::SetLatLonSystemDialog([](std::string& system, std::string& grid, std::string& geoid) {
        system = "RGF93 - Lambert 93";
        grid.clear();
        geoid.clear();
        return true;
    });
    v.RunCommand(6945);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0],
              "Voulez-vous calculer les latitudes, longitudes et hauteurs des visées sélectionnées?");
    const auto out = geotest::RunWithInput(
        std::string(geotest::kCs2cs) +
            " -f %.12f +proj=lcc +lat_0=46.5 +lon_0=3 +lat_1=49 +lat_2=44 +x_0=700000 +y_0=6600000 "
            "+ellps=GRS80 +towgs84=0,0,0 +units=m +no_defs +to +proj=longlat +datum=WGS84 +no_defs",
        "700000 6600000 51.6\n");
    ASSERT_TRUE(out);
    std::istringstream in(*out);
    double lon = 0, lat = 0, h = 0;
    // With a longlat target cs2cs prints longitude first, then latitude, in degrees, while the
    // sighting holds radians.
    ASSERT_TRUE(in >> lon >> lat >> h) << *out;
    // 2e-10 radian is about 1.3 mm on the ground, close to the 1 mm allowed on the height.
    EXPECT_NEAR(p.m_dLongitude, lon * kPi / 180, 2e-10);
    EXPECT_NEAR(p.m_dLatitude, lat * kPi / 180, 2e-10);
    EXPECT_NEAR(p.m_dHauteur, h, 1e-3);
}

TEST_F(CarnetGeometryCommandsTest, ExportToTheOutsideTableBindsNamesAndAsksBeforeOverwriting) {
    const auto db = m_dir / "points.sqlite";
    // X is a text column and the others are numeric, so the export meets both kinds. P2 is there
    // already to raise the overwrite question.
    Sqlite(db, "CREATE TABLE P (NUMERO TEXT, X TEXT, Y DOUBLE, Z REAL);"
               "INSERT INTO P VALUES ('P2', '9.000', 9, 9);");
    CDataSet::SetDataSourceChooser([this, db] { return ConnectionText(db); });
    Add("P1", 1.23456, 2.5, 3.25);
    Add("P2", 4, 5, 6);
    // The quotes must reach the table as part of the name. Pasted into the statement's text, they
    // would close the literal and turn the lookup into a condition true for every row.
    Add("1' OR '1'='1", 7, 8, 9);
    CCarnetView& v = Open();
    v.Rows().MarkAll();
    // Yes to the export, No to overwriting P2.
    app.answer = platform::kIdNo;
    ASSERT_TRUE(v.ExportToExternalTable());
    EXPECT_EQ(app.messages,
              (std::vector<std::string>{"Le point P2 existe déjà, voulez-vous le mettre à jour?"}));
    // P2 keeps its 9s while the two new points are added after it. The text column gets three
    // decimals, 1.23456 as 1.235; the numeric columns get plain numbers.
    EXPECT_EQ(Sqlite(db, "SELECT NUMERO, X, typeof(X), Y, Z FROM P ORDER BY rowid;"),
              "P2|9.000|text|9.0|9.0\n"
              "P1|1.235|text|2.5|3.25\n"
              "1' OR '1'='1|7.000|text|8.0|9.0\n");
    app.answer = platform::kIdYes;
    app.messages.clear();
    ASSERT_TRUE(v.ExportToExternalTable());
    // All three names now exist, so rows are updated in place: same order, no duplicates, and P2
    // takes 4.000.
    EXPECT_EQ(Sqlite(db, "SELECT NUMERO, X FROM P ORDER BY rowid;"),
              "P2|4.000\nP1|1.235\n1' OR '1'='1|7.000\n");
}

TEST_F(CarnetGeometryCommandsTest, UpdateFromTheOutsideTable) {
    const auto db = m_dir / "points.sqlite";
    // One table serves both sightings and stations, matched by name: P1 is a sighted point, S1 a
    // station.
    Sqlite(db, "CREATE TABLE P (NUMERO TEXT, X DOUBLE, Y DOUBLE, Z DOUBLE);"
               "INSERT INTO P VALUES ('P1', 100, 200, 0);"
               "INSERT INTO P VALUES ('S1', 10, 20, 30);");
    CDataSet::SetDataSourceChooser([this, db] { return ConnectionText(db); });
    CStationVavo& s1 = Station("S1", 0, 0, 0);
    CVisee& p1 = Add("P1", 1, 2, 3);
    CVisee& other = Add("P5", 1, 2, 3);
    CCarnetView& v = Open();
    // No row is marked: the update goes through the book and the stations without a selection.
    ASSERT_TRUE(v.UpdateFromExternalTable());
    EXPECT_EQ(p1.m_dXpt, 100);
    EXPECT_EQ(p1.m_dYpt, 200);
    EXPECT_EQ(p1.m_dZpt, 0);
    EXPECT_TRUE(p1.m_nFlags & CVisee::kKnownXY);
    EXPECT_FALSE(p1.m_nFlags & CVisee::kKnownZ) << "a Z of 0 is no known Z";
    // P5 has no row in the table and keeps its own coordinates.
    EXPECT_EQ(other.m_dXpt, 1);
    EXPECT_EQ(s1.m_dXst, 10);
    EXPECT_EQ(s1.m_dZst, 30);
    EXPECT_EQ(s1.m_nFlags & 0x3, 0x3);

    // The folder does not exist either. SQLite creates an absent file on opening but not an absent
    // folder, so the connection has to fail.
    CDataSet::SetDataSourceChooser([this] { return ConnectionText(m_dir / "absent" / "none.sqlite"); });
    boxes.clear();
    EXPECT_FALSE(v.UpdateFromExternalTable());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Impossible d'ouvrir la base de données externes");
}

TEST_F(CarnetGeometryCommandsTest, TheCurrentRowGoesToTheInstrumentOnlyOverTheMainLink) {
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    // The document opens the near end as its serial port, and the emulator reads the far end as an
    // instrument would.
    kst::test::PtyPair pty;
    CVisee& p = Add("P1", 1, 2, 3);
    p.m_dAz = 123.4567, p.m_dDz = 99.8765, p.m_dDsp = 25.432, p.m_dHp = 1.5;
    p.m_strCode = "MUR";
    CCarnetView& v = Open();
    v.SelectRow(0, 0);
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    kst::test::InstrumentEmulator instrument(pty.Far());
    ASSERT_TRUE(instrument.IsOpen());
    v.RunCommand(2158);
    // Silence cannot be waited for, so the case leaves a fixed delay in which a wrongly sent line
    // would arrive.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(instrument.Received(), "") << "no link, nothing sent";

    // The window and the port settings are in place before the connection, which starts the link's
    // thread.
    doc.m_hLinkNotifyWnd = window.Handle();
    doc.m_linkInstrument.Port.PortName = pty.Near();
    doc.m_linkInstrument.FormatFichier = 2;
    doc.ConnectInstrument();
    ASSERT_TRUE(doc.m_pThreadInstrument);
    v.RunCommand(2158);
    // Space-separated key=value pairs closed by '>'. The angles and the target height go out with
    // four decimals, so 1.5 becomes 1.5000; the coordinates 1, 2, 3 are not sent.
    const std::string expected = "5=P1 7=123.4567 8=99.8765 9=25.432 4=MUR 6=1.5000>";
    // Waits for the full length only; the comparison after it catches anything wrong or extra
    // received by then.
    EXPECT_TRUE(instrument.WaitReceived(expected.size(), 30s));
    EXPECT_EQ(instrument.Received(), expected);
    // The document belongs to the fixture and outlives the window, the pseudo-terminals and the
    // emulator of this case, so the link is stopped while they still exist.
    doc.StopAllLinks();
}

TEST_F(CarnetGeometryCommandsTest, TheMeanOfRepeatedPointsRunsOutsideTheSheetAfterItsQuestion) {
    CVisee& a1 = Add("A", 10.000, 20.000, 5.0, "");
    CVisee& a2 = Add("A", 10.010, 20.000, 5.2, "");
    // Neither sighting counts as known, so both may take the mean.
    a1.m_nFlags = a2.m_nFlags = 0;
    CCarnetView& v = Open();
    boxAnswer = platform::kIdNo;
    v.RunCommand(11416);
    ASSERT_EQ(boxes.size(), 1u);
    // rfind from position 0 finds the text only at the very start, which makes this a prefix test.
    EXPECT_EQ(boxes[0].rfind("Le calcul de points doubles va moyenner", 0), 0u) << boxes[0];
    EXPECT_EQ(a1.m_dXpt, 10.000);

    boxAnswer = platform::kIdYes;
    boxes.clear();
    v.RunCommand(11416);
    // (10.000 + 10.010) / 2 = 10.005, written to both sightings and not only to the first.
    EXPECT_NEAR(a1.m_dXpt, 10.005, 1e-9);
    EXPECT_NEAR(a2.m_dXpt, 10.005, 1e-9);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Opération réussie avec succés");
    EXPECT_EQ(doc.m_arrCalculs.GetCount(), 0) << "never filed in the sheet";

    // The geodetic projection stops at its dialog's Cancel.
    CCarnetView::SetGeodesicProjectionDialog([](CKestDoc&, CCalculVavo&) { return false; });
    boxes.clear();
    EXPECT_FALSE(v.RunFieldBookComputation(14));
    EXPECT_TRUE(boxes.empty());
    // TearDown does not empty this hook, so the case does it itself.
    CCarnetView::SetGeodesicProjectionDialog(nullptr);
}
