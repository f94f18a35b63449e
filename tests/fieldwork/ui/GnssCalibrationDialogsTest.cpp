// The GNSS dialogs off screen: the calibration on known points with its
// files and questions, the sky plot drawn into an image, the IMU
// calibration walked on a clock and a receiver played by the test, the
// bubble options; and a picture of each under the build folder.
#include "fieldwork/ui/CCalibrationBulleDialog.h"
#include "fieldwork/ui/CCalibrationDialog.h"
#include "fieldwork/ui/CSatelliteDialog.h"
#include "fieldwork/ui/CSatelliteLookup.h"

#include "compute/ui/CSatelliteView.h"
#include "document/CCalibrationGNSS.h"
#include "document/CKestDoc.h"
#include "document/CSatellite.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CCarnetView.h"
#include "fieldwork/CCalibrationFiles.h"
#include "fieldwork/ui/StationDialogFields.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CHelmert.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <fstream>
#include <numbers>

namespace {

// Shots hold latitude and longitude in radians while the tests write degrees: 48.80 * kDeg is
// about 0.8517.
constexpr double kDeg = std::numbers::pi / 180.0;

// Each test gets its own fixture object, so the document, the recorded questions and the scripted
// answer start afresh each time.
class GnssCalibrationDialogsTest : public ::testing::Test {
protected:
    // Hands the dialog the command a button click would produce, straight to OnCommand. No event
    // loop is involved, and the handler runs even when the button itself is hidden.
    void Click(GDialog& d, int id) {
        d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
    }
    // QImage::save does not create directories, so the folder is made first. The dialog is shown
    // and the pending events are processed before the grab, so that layout and painting have had
    // their turn.
    void Save(QWidget& dialog, const char* name) {
        QDir(KST_TEST_OUTPUT).mkpath("screenshots");
        dialog.show();
        QCoreApplication::processEvents();
        const QString path = QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath(name);
        EXPECT_TRUE(dialog.grab().toImage().save(path)) << name;
    }
    // Files a shot in the document and returns a plain pointer to it, valid as long as the
    // document keeps the shot. The pointer is taken before AddVisee because that call receives the
    // unique_ptr itself and may empty it. Local coordinates are derived from the position: A at
    // 48.80, 2.30 gets X 1048.80 and Y 2002.30.
    CVisee* File(const char* name, std::uint32_t flags, double lat, double lon) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_nFlags = flags;
        v->m_dLatitude = lat * kDeg;
        v->m_dLongitude = lon * kDeg;
        v->m_dXpt = 1000 + lat;
        v->m_dYpt = 2000 + lon;
        CVisee* held = v.get();
        doc.AddVisee(v, -1);
        return held;
    }
    // Installs the reply given to each later question and logs the question's text. The log is not
    // cleared here, so indices into asked run on across several calls within a test; a test that
    // needs a clean log clears it itself.
    std::vector<std::string> Answer(int button) {
        host.answer = [this, button](unsigned, const std::string& text) {
            asked.push_back(text);
            return button;
        };
        // This is a copy taken now; questions put later reach the member, not the copy.
        return asked;
    }
    // Members are built in this order and destroyed in reverse, so the folders, the host and the
    // application services exist before the document and outlive it.
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    std::vector<std::string> asked;
};

TEST_F(GnssCalibrationDialogsTest, TheCalibrationListsItsPointsAndAsksBeforeItsChanges) {
    CVisee* a = File("A", CVisee::kKnownXY, 48.80, 2.30);
    // A latitude and longitude of zero count as having no GNSS position, so this shot is left out
    // of the candidates despite its known X and Y.
    File("NOGPS", CVisee::kKnownXY, 0, 0);
    CVisee* b = File("B", CVisee::kKnownZ, 48.81, 2.31);
    // This one has a position but neither known flag, so it cannot serve as a calibration point
    // either.
    File("FREE", 0, 48.82, 2.32);
    CVisee* c = File("C", CVisee::kKnownXY | CVisee::kKnownZ, 48.83, 2.33);
    CCalibrationGNSS working;
    working.CopyForEditing(doc.m_calibrationGnss);
    CCalibrationDialog d(working, doc);
    ASSERT_TRUE(d.Create());
    // Known XY, known Z or the two together are each enough to qualify, and the candidates come in
    // field book order.
    EXPECT_EQ(d.Candidates(), (std::vector<CVisee*>{a, b, c}));
    Save(d, "680-calibration.png");

    // Without a coordinate system "Calculer" only beeps.
    d.SelectVisees({a, c});
    // The count is compared with its value just before the click, so beeps from creating or
    // drawing the dialog do not matter.
    const int beeps = host.beeps;
    Click(d, CCalibrationDialog::kCalculer);
    EXPECT_EQ(host.beeps, beeps + 1);
    EXPECT_TRUE(working.m_arrPoints.IsEmpty());

    // From here on questions are recorded. Answering no to the validation must leave the dialog
    // running, which shows as a result of -1.
    Answer(kIdNo);
    d.Press(platform::kIdOk);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Validation de la transformation calculée?");
    EXPECT_EQ(d.Result(), -1);

    // Saving needs two chosen points.
    d.SelectVisees({a});
    Click(d, CCalibrationDialog::kEnregistrer);
    // The answer of the previous step is still in force, so the refusal is logged as the second
    // text.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], "Vous devez au moins sélectionner deux visées");

    // "Annuler toute calibration": the site's fit goes and its points lose their flag.
    doc.m_calibrationGnss.m_pFit = std::make_unique<CHelmert>();
    doc.m_calibrationGnss.m_dShiftZ = 1.5;
    for (CVisee* v : {a, c}) {
        doc.m_calibrationGnss.m_arrPoints.Add(v);
        v->m_nFlags |= CVisee::kCalibration;
    }
    Answer(kIdYes);
    Click(d, CCalibrationDialog::kAnnulerCalibration);
    EXPECT_EQ(asked.back(), "Voulez-vous annuler la calibration en cours?");
    EXPECT_EQ(doc.m_calibrationGnss.m_pFit, nullptr);
    EXPECT_EQ(doc.m_calibrationGnss.m_dShiftZ, 0.0);
    EXPECT_TRUE(doc.m_calibrationGnss.m_arrPoints.IsEmpty());
    EXPECT_EQ(a->m_nFlags & CVisee::kCalibration, 0u);
    EXPECT_EQ(c->m_nFlags & CVisee::kCalibration, 0u);
    // The dialog closes itself with the cancel id, although the document has already been changed
    // by then.
    EXPECT_EQ(d.Result(), platform::kIdCancel);
}

TEST_F(GnssCalibrationDialogsTest, DeletedPointsLeaveTheFieldBookAndBothCalibrations) {
    CVisee* a = File("A", CVisee::kKnownXY, 48.80, 2.30);
    CVisee* b = File("B", CVisee::kKnownXY, 48.81, 2.31);
    doc.m_calibrationGnss.m_pFit = std::make_unique<CHelmert>();
    doc.m_calibrationGnss.m_arrPoints.Add(a);
    doc.m_calibrationGnss.m_arrPoints.Add(b);
    CCalibrationGNSS working;
    // The working copy takes over the two points here, so each shot is now referred to from three
    // places: the field book, the document's calibration and the working copy. A deletion has to
    // clear all three, or a pointer to a destroyed shot would stay behind.
    working.CopyForEditing(doc.m_calibrationGnss);
    CCalibrationDialog d(working, doc);
    ASSERT_TRUE(d.Create());
    // The editing buttons show only while the main link is open.
    EXPECT_TRUE(d.GetDlgItem(CCalibrationDialog::kSupprimer)->isHidden());
    EXPECT_FALSE(d.GetDlgItem(CCalibrationDialog::kCalculer)->isHidden());
    d.SelectVisees({a});
    // This question is answered with OK or Cancel, not Yes or No as in the calibration questions.
    // Cancel must leave both shots in place.
    Answer(kIdCancel);
    Click(d, CCalibrationDialog::kSupprimer);
    EXPECT_EQ(asked.back(), "Voulez-vous supprimer la sélection courante?");
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 2);
    Answer(kIdOk);
    Click(d, CCalibrationDialog::kSupprimer);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 1);
    // The pointer a must not be followed after the deletion, so the shot is looked up by name
    // instead.
    EXPECT_EQ(doc.FindVisees({}, "A", false), nullptr);
    EXPECT_EQ(working.m_arrPoints.GetCount(), 1);
    EXPECT_EQ(doc.m_calibrationGnss.m_arrPoints.GetCount(), 1);
    EXPECT_EQ(d.Candidates(), (std::vector<CVisee*>{b}));
}

TEST_F(GnssCalibrationDialogsTest, CalculerFitsTheChosenPointsAndEnablesOk) {
    doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
    ASSERT_TRUE(doc.m_pCoordinateSystem->Load("RGF93 - Lambert 93"));
    // Four points that do not lie on one line, a few hundred metres apart at most: 0.001 degree of
    // latitude is about 111 m.
    const double geo[4][2] = {{48.80, 2.30}, {48.801, 2.30}, {48.80, 2.302}, {48.802, 2.303}};
    std::vector<CVisee*> points;
    for (int i = 0; i < 4; ++i) {
        CVisee* v =
            File(("P" + std::to_string(i)).c_str(), CVisee::kKnownXY | CVisee::kKnownZ, geo[i][0], geo[i][1]);
        v->m_dHauteur = 100;
        double x = 0, y = 0, z = 0;
        // Longitude comes before latitude in this call, the reverse of the order used by File.
        ASSERT_TRUE(doc.m_pCoordinateSystem->GeographiqueWGS84ToPlanaire(v->m_dLongitude, v->m_dLatitude, 100,
                                                                         x, y, z));
        // Replaces the coordinates set by File with the projected ones, shifted by round offsets
        // and given a small error that grows with i: 0, 0.01, 0.02 and 0.03 in X. The fit can
        // absorb the shift, but the errors leave residuals to measure.
        v->m_dXpt = x - 640000 + 0.01 * i;
        v->m_dYpt = y - 6850000 - 0.007 * i;
        // Local minus projected height is -40 for points 0 and 2 and -39.98 for points 1 and 3.
        // The mean is -39.99, the shift expected below, which leaves residuals of -0.01 for the
        // even points and +0.01 for the odd ones.
        v->m_dZpt = z - 40 + 0.02 * (i % 2);
        points.push_back(v);
    }
    CCalibrationGNSS working;
    working.CopyForEditing(doc.m_calibrationGnss);
    CCalibrationDialog d(working, doc);
    ASSERT_TRUE(d.Create());
    d.SelectVisees(points);
    Click(d, CCalibrationDialog::kCalculer);
    EXPECT_TRUE(d.GetDlgItem(platform::kIdOk)->isEnabled());
    ASSERT_EQ(working.m_arrPoints.GetCount(), 4);
    EXPECT_NEAR(working.m_dShiftZ, -39.99, 1e-6);
    EXPECT_NEAR(points[1]->m_dEcartZ, 0.01, 1e-6);
    EXPECT_NEAR(points[0]->m_dEcartZ, -0.01, 1e-6);
    // The planimetric residual depends on the fit as a whole, so the test asks just for a value
    // above zero.
    EXPECT_GT(points[3]->m_dEcartXY, 0.0);
    EXPECT_EQ(DialogItemText(&d, CCalibrationDialog::kShiftZ), "-39.990");
    // Accepting the result puts the validation question, and yes lets the dialog close with OK.
    Answer(kIdYes);
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), platform::kIdOk);
}

TEST_F(GnssCalibrationDialogsTest, LoadingAClbFileAsksForNamesAndRefusesAnotherVersion) {
    CVisee* p12 = File("P12", CVisee::kKnownXY, 48.0, 2.0);
    // Same name as the filed shot but half a degree away, so a replacement shows in the position.
    // P13 below is new to the field book.
    CVisee other;
    other.m_strPoint = "P12";
    other.m_nFlags = CVisee::kKnownXY;
    other.m_dLatitude = 48.5 * kDeg;
    other.m_dLongitude = 2.5 * kDeg;
    CVisee second;
    second.m_strPoint = "P13";
    second.m_nFlags = CVisee::kKnownXY;
    second.m_dLatitude = 48.6 * kDeg;
    second.m_dLongitude = 2.6 * kDeg;
    kst::test::TempDir dir;
    const std::string good = (dir / "good.clb").string();
    WriteCalibrationBinary(good, {&other, &second});
    std::string bytes = StoreCalibrationBinary({&other});
    // The rest of the bytes stay as written, so the changed first byte alone is what gets the file
    // refused.
    bytes[0] = 58;
    const std::string newer = (dir / "newer.clb").string();
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the dialog reads them.
    std::ofstream(newer, std::ios::binary) << bytes;

    CCalibrationGNSS working;
    working.CopyForEditing(doc.m_calibrationGnss);
    CCalibrationDialog d(working, doc);
    ASSERT_TRUE(d.Create());
    std::string chosen = newer;
    // Stands in for the file chooser. It captures chosen by reference, so assigning another path
    // redirects the next click on the load button.
    d.askLoadPath = [&chosen]() { return std::optional<std::string>(chosen); };
    const std::ptrdiff_t before = doc.m_arrVisees.GetCount();
    Answer(kIdNo);
    Click(d, CCalibrationDialog::kCharger);
    EXPECT_EQ(asked, (std::vector<std::string>{"Format de fichier invalide"}));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), before);

    chosen = good;
    Click(d, CCalibrationDialog::kCharger);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1],
              "La visée P12 existe déjà dans le carnet elle sera remplacée, voulez-vous continuer?");
    // Refusing the replacement of P12 drops the whole load: P13, which clashes with nothing, is
    // not added either.
    EXPECT_EQ(doc.m_arrVisees.GetCount(), before);
    EXPECT_EQ(d.Candidates().size(), 1u);

    Answer(kIdYes);
    Click(d, CCalibrationDialog::kCharger);
    // One shot is added, not two: P13 is new while P12 is overwritten in place.
    EXPECT_EQ(doc.m_arrVisees.GetCount(), before + 1);
    // The object is the same one as before the load, so pointers to it held elsewhere stay valid
    // and see the new position.
    EXPECT_EQ(doc.FindVisees({}, "P12", false), p12);
    EXPECT_NEAR(p12->m_dLatitude, 48.5 * kDeg, 1e-12);
    ASSERT_EQ(d.Candidates().size(), 2u);
    // The loaded shots are also selected in the grid, ready for a calculation.
    EXPECT_EQ(d.Grid()->GetSelectedVisees().size(), 2u);
}

// A ".cal" refused for one line, or holding no point known both ways, says
// so and files nothing.
TEST_F(GnssCalibrationDialogsTest, LoadingACalFileNamesTheRefusedLineOrSaysNothingCouldBeUsed) {
    File("P12", CVisee::kKnownXY, 48.0, 2.0);
    kst::test::TempDir dir;
    const std::string nan = (dir / "nan.cal").string();
    // The first and third lines are well formed; the second has "nan" where the longitude belongs,
    // and that one value refuses the whole file. The message gives the line number counted from 1.
    std::ofstream(nan, std::ios::binary) << "66TP GPS_P1 48.81 2.31 101.5\r\n"
                                            "66TP GPS_P2 48.82 nan 102\r\n69KI P1 2001.5 1001.25 51.2\r\n";
    const std::string gnssOnly = (dir / "gnss.cal").string();
    // A position with no 69KI line to supply local coordinates, so the file is readable but yields
    // no calibration point.
    std::ofstream(gnssOnly, std::ios::binary) << "66TP GPS_P1 48.81 2.31 101.5\r\n";
    CCalibrationGNSS working;
    working.CopyForEditing(doc.m_calibrationGnss);
    CCalibrationDialog d(working, doc);
    ASSERT_TRUE(d.Create());
    std::string chosen = nan;
    d.askLoadPath = [&chosen]() { return std::optional<std::string>(chosen); };
    const std::ptrdiff_t before = doc.m_arrVisees.GetCount();
    Answer(kIdYes);
    Click(d, CCalibrationDialog::kCharger);
    chosen = gnssOnly;
    Click(d, CCalibrationDialog::kCharger);
    // Comparing the whole list proves the order of the two messages and that nothing else was
    // asked.
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "Le fichier " + nan +
                             " est refusé, rien n'est chargé :\n"
                             "Ligne 2 : la longitude « nan » n'est pas un nombre fini.",
                         "Le fichier " + gnssOnly +
                             " ne contient aucune visée de calibration (point GNSS connu en coordonnées "
                             "locales) : rien n'est chargé."}));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), before);
}

TEST_F(GnssCalibrationDialogsTest, TheSkyPlotPlacesEachSatelliteByTheFormula) {
    const int side = 300;
    auto draw = [&](const std::vector<std::unique_ptr<CSatellite>>& sats) {
        QImage image(side, side, QImage::Format_RGB32);
        // Grey is neither the style's background nor a colour of the plot, so a pixel the drawing
        // misses would show up as grey.
        image.fill(Qt::gray);
        QPainter painter(&image);
        CSatelliteLookup::Style style;
        style.background = Qt::white;
        CSatelliteLookup::DrawSkyPlot(painter, QRect(0, 0, side, side), sats, style);
        return image;
    };
    auto sat = [](int prn, int kind, int azimuth, int elevation) {
        auto s = std::make_unique<CSatellite>();
        s->m_nPRN = prn;
        s->m_nSysteme = kind;
        s->m_nAzimut = azimuth;
        s->m_nElevation = elevation;
        return s;
    };
    // Nothing but the circles: the centre keeps the background.
    const QImage empty = draw({});
    EXPECT_EQ(empty.pixelColor(side / 2, side / 2), QColor(Qt::white));
    // On a 300 pixel square the outer circle touches the top edge at (150, 0), and an inner one of
    // radius 100 crosses the vertical axis at (150, 50).
    EXPECT_EQ(empty.pixelColor(side / 2, 0), QColor(Qt::black));
    EXPECT_EQ(empty.pixelColor(side / 2, side / 6), QColor(Qt::black));

    // Azimuth 0 points to the right and 90 points down. An elevation of 60 puts the mark at 150 *
    // cos 60 = 75 pixels from the centre, and 90 puts it on the centre. Probes sit 5 pixels off
    // the mark's centre; at elevation 0 the probe moves inwards, since x = 300 is outside the
    // image. Kinds 2 and 3 share one colour.
    struct Case {
        int kind, azimuth, elevation;
        QPoint probe;
        QColor colour;
    } cases[] = {
        {0, 0, 90, {side / 2 + 5, side / 2 + 5}, QColor(0, 255, 0)},
        {1, 0, 0, {side - 5, side / 2 + 5}, QColor(255, 0, 0)},
        {2, 90, 60, {side / 2 + 5, side / 2 + side / 4 + 5}, QColor(0, 0, 255)},
        {3, 90, 60, {side / 2 + 5, side / 2 + side / 4 + 5}, QColor(0, 0, 255)},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<CSatellite>> sats;
        sats.push_back(sat(7, c.kind, c.azimuth, c.elevation));
        EXPECT_EQ(draw(sats).pixelColor(c.probe), c.colour)
            << c.kind << " " << c.azimuth << " " << c.elevation;
    }
    const QPointF below = CSatelliteLookup::MarkCentre(side, side, 90, 0);
    EXPECT_NEAR(below.x(), side / 2.0, 1e-9);
    EXPECT_NEAR(below.y(), side, 1e-9);

    doc.m_arSatellites.push_back(sat(12, 0, 45, 30));
    doc.m_arSatellites.push_back(sat(3, 1, 200, 70));
    // The counts are separate fields and are set by hand to match the two satellites pushed above.
    doc.m_nNbSatGps = doc.m_nNbSatGlonass = 1;
    doc.m_fPDOP = 1.234f;
    CSatelliteDialog dialog(doc, nullptr);
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.Timer()->isActive());
    EXPECT_EQ(dialog.Timer()->interval(), 1000);
    EXPECT_EQ(DialogItemText(&dialog, CSatelliteDialog::kPdop), "1.23");
    // The list is the coloured satellite grid over the document's array,
    // in the place of the template's frame; the timer takes new rows in.
    ASSERT_NE(dialog.List(), nullptr);
    EXPECT_EQ(dialog.List()->GetArray()->GetCount(), 2u);
    // Row colours hold red in the low byte: 0x0000FF is the red of kind 1 in the plot, and
    // 0xFF0000 below is the blue of kind 2.
    EXPECT_EQ(dialog.List()->GetRowColor(1), 0x0000FFu);
    EXPECT_EQ(platform::ControlId(dialog.List()), CSatelliteDialog::kListe);
    doc.m_arSatellites.push_back(sat(25, 2, 90, 10));
    // Called directly, so the test need not wait out the one second interval.
    dialog.OnTimer();
    EXPECT_EQ(dialog.List()->GetRowColor(2), 0xFF0000u);
    Save(dialog, "648-satellites.png");
    dialog.Press(platform::kIdCancel);
    // Closing has to stop the timer, or ticks would go on reaching a closed dialog.
    EXPECT_FALSE(dialog.Timer()->isActive());
}

TEST_F(GnssCalibrationDialogsTest, TheImuDialogSucceedsOrEndsOnARefusalAndAlwaysFinishes) {
    struct Case {
        std::string poleReply, message;
    } cases[] = {{"SET,SENSOR.CALIBRATE.POLE,OK", "Calibration réussie"},
                 {"SET,SENSOR.CALIBRATE.POLE,ERROR,12", "IMU non prête pour la calibration ERROR,12"}};
    for (const Case& c : cases) {
        // The dialog reads the state and the clock through lambdas holding references, so both are
        // declared before it and outlive it.
        XImuState state{0x400, {9, 9}};
        std::uint64_t now = 0;
        std::vector<std::string> sent;
        CCalibrationBulleDialog d([&state] { return state; }, [&now] { return now; });
        // Plays the receiver: each command is logged and reported as sent, so a refusal shows in
        // the reply text alone. Commands other than the POLE one get the reply they expect. A null
        // expectation becomes an empty string, because building a std::string from null is
        // undefined.
        d.Steps().send = [&](const std::string& command, const char* expected, std::string& reply) {
            sent.push_back(command);
            reply = command.find("POLE") != std::string::npos ? c.poleReply
                                                              : std::string(expected ? expected : "");
            return true;
        };
        // Set before the first command goes out, which carries the height multiplied by 10000: 2.0
        // becomes 20000.
        d.Steps().m_dAntennaHeight = 2.0;
        // The log belongs to the fixture and would otherwise still hold the first case's message.
        asked.clear();
        Answer(kIdOk);
        ASSERT_TRUE(d.Create());
        EXPECT_NE(DialogItemText(&d, CCalibrationBulleDialog::kInstruction).find("Calibration magnétique"),
                  std::string::npos);
        if (c.message == "Calibration réussie") Save(d, "11354-calibration-imu.png");
        std::vector<int> walk{d.Steps().Step()};
        // One timer tick at a chosen time. The two tilts get opposite signs, so a test on the
        // signed value would not do for both axes. A step is added to the walk when it differs
        // from the last one noted.
        auto tick = [&](std::uint32_t status, double tilt, std::uint64_t at) {
            state = {status, {tilt, -tilt}};
            now = at;
            d.OnTimer();
            if (walk.back() != d.Steps().Step()) walk.push_back(d.Steps().Step());
        };
        tick(0x5, 9, 1000);
        EXPECT_EQ(DialogItemText(&d, CCalibrationBulleDialog::kStatut), "FInit Inaccurate ");
        // The refused case gets no further tick, so its message must already have come by now.
        tick(0x5, 4.99, 1500);
        if (c.message == "Calibration réussie") {
            tick(0x5, 0, 9500);
            tick(0x5, 0, 11500);
            tick(2, 0, 12000);
            tick(2, 0, 14000);
            // Six ticks give five changes of step, so one tick leaves the step as it was. Step 3
            // falls back to 2 once before 4 ends the walk.
            EXPECT_EQ(walk, (std::vector<int>{0, 1, 2, 3, 2, 4}));
        }
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back(), c.message);
        // Success and refusal both close with the cancel id; the message is what tells them apart.
        EXPECT_EQ(d.Result(), platform::kIdCancel);
        EXPECT_EQ(sent.front(), "SET,DEVICE.ANT_HEIGHT,20000xDH0xAH");
        // The finish command is the last one sent in both cases, even when the receiver refused
        // the calibration.
        EXPECT_EQ(sent.back(), "SET,SENSOR.CALIBRATE.FINISH0xDH0xAH");
    }
}

TEST_F(GnssCalibrationDialogsTest, TheBubbleOptionsAreWrittenBackOnOkOnly) {
    XGeneralOptions options;
    options.m_bValidationBulle = 1;
    options.m_bCorrectionBulle = 0;
    options.m_bDeclenchementBulle = 0;
    {
        // The inner scope destroys the cancelled dialog before the second one is built from the
        // same options.
        CDialogParametrerBulle d(options);
        ASSERT_TRUE(d.Create());
        Save(d, "8565-prise-en-compte-bulle.png");
        EXPECT_TRUE(stationfields::IsChecked(&d, CDialogParametrerBulle::kValidation));
        stationfields::SetChecked(&d, CDialogParametrerBulle::kCorrection, true);
        d.Press(platform::kIdCancel);
    }
    EXPECT_EQ(options.m_bCorrectionBulle, 0);
    CDialogParametrerBulle d(options);
    ASSERT_TRUE(d.Create());
    stationfields::SetChecked(&d, CDialogParametrerBulle::kCorrection, true);
    // One box goes from 0 to 1, another from 1 to 0 and the third is left alone, so a box written
    // to the wrong field would be noticed.
    stationfields::SetChecked(&d, CDialogParametrerBulle::kValidation, false);
    d.Press(platform::kIdOk);
    EXPECT_EQ(options.m_bCorrectionBulle, 1);
    EXPECT_EQ(options.m_bValidationBulle, 0);
    EXPECT_EQ(options.m_bDeclenchementBulle, 0);
}

} // namespace
