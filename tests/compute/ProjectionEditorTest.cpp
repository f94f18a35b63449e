// The coordinate-system table editor and the linear module, over a geodesy
// data folder of the test's own: what "&Ajouter" and the deletions leave in
// "Gps.cfg", the EPSG definition against gdalsrsinfo, a system built in the
// editor against cs2cs, and the module against proj's own scale factor.
#include "compute/CCalculFormule.h"
#include "compute/CCalculVavo.h"
#include "compute/CStationVavo.h"
#include "compute/ui/CCalculModuleLineaire.h"
#include "compute/ui/CDialogCalculProjectionGeodesique.h"
#include "compute/ui/CListeStationDialog.h"
#include "compute/ui/CStationView.h"
#include "document/CKestDoc.h"
#include "entities/XLine.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CListeViseeDialog.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CTableParametresProjection.h"
#include "geodesy/GeodesicRoutines.h"
#include "geodesy/ui/CProjectionDialog.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/gui/MultiLineEdit.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/geodesy/GeodesyTestSupport.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"
#include "ui/controls/CustomControls.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <sstream>

namespace {
namespace fs = std::filesystem;
using D = CProjectionDialog;
// Radians in one degree: multiplied by it, degrees become the radians that the geodesy calls take;
// divided by it, radians become the degrees that the PROJ tools read.
constexpr double kDeg = std::numbers::pi / 180.0;

constexpr auto& ReadAll = kst::test::ReadFile;

QComboBox* Combo(const platform::Dialog& d, int id) {
    return qobject_cast<QComboBox*>(d.GetDlgItem(id));
}
// Chooses an entry as a user would. Setting the index alone is followed by SelChange, so that the
// dialog reacts to the choice. The assertion leaves only this helper when the text is not in the
// list: the test is marked failed, yet its caller goes on.
void Select(GModalDialog& d, int id, const std::string& text) {
    QComboBox* c = Combo(d, id);
    const int at = c->findText(QString::fromStdString(text), Qt::MatchExactly);
    ASSERT_GE(at, 0) << text;
    c->setCurrentIndex(at);
    d.SelChange(id);
}
void Type(const platform::Dialog& d, int id, const std::string& text) {
    platform::SetControlText(d.GetDlgItem(id), QString::fromStdString(text));
}
// A radio button is checked before its command runs, so a handler that looks at the button finds
// the new state. Other buttons are simply pressed.
void Click(GModalDialog& d, int id) {
    if (auto* radio = qobject_cast<QRadioButton*>(d.GetDlgItem(id))) radio->setChecked(true);
    d.Press(id);
}

// Gives each test its own user folders and geodesy data folder, and answers message boxes and
// nested dialogs in code, since nobody is there to close them. What was asked is kept in boxes and
// opened for the checks.
class ProjectionEditorTest : public ::testing::Test {
protected:
    ProjectionEditorTest() {
        kst::test::EnsureApplication();
        RegisterCustomControls();
        // Records the text of each message box and answers with boxAnswer, read at that moment, so
        // a test can change the answer between two presses.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            boxes.push_back(box.Text());
            return boxAnswer;
        });
        // Runs the answer registered for the dialog's template. A dialog with no answer is
        // cancelled, and so is one whose answer left it open, with its result still negative;
        // without this a refused OK would be returned as a result.
        GModalDialog::SetResponder([this](GModalDialog& d) {
            opened.push_back(d.TemplateId());
            auto it = answers.find(d.TemplateId());
            if (it == answers.end()) return int(platform::kIdCancel);
            it->second(d);
            return d.Result() < 0 ? int(platform::kIdCancel) : d.Result();
        });
        cwd = fs::current_path();
    }
    ~ProjectionEditorTest() override {
        // Comparing with the folder noted at construction catches a dialog that changes the
        // process's current folder, which would upset every relative path used later.
        EXPECT_EQ(fs::current_path(), cwd) << "a dialog moved the current folder";
        // Both responders hold this fixture's address, so they are removed before its members are
        // destroyed.
        GModalDialog::SetResponder(nullptr);
        SetXMessageBoxResponder(nullptr);
    }
    fs::path GpsCfg() const { return etc.Path() / "Gps.cfg"; }
    // Reads the file into a new table, so that the checks see what was saved and not what a dialog
    // still holds in memory.
    static CTableParametresProjection Reload(const fs::path& file) {
        return CTableParametresProjection(file, CTableParametresProjection::kModeLoad);
    }
    static QComboBox* Combo(const platform::Dialog& d, int id) {
        return qobject_cast<QComboBox*>(d.GetDlgItem(id));
    }
    static QLineEdit* Edit(const platform::Dialog& d, int id) {
        return qobject_cast<QLineEdit*>(d.GetDlgItem(id));
    }
    // Saves a picture of the widget for viewing. The widget is shown only while it is grabbed; the
    // test fails if the image can't be written, but the look itself is not compared.
    static void Shot(QWidget& w, const char* name) {
        QDir(KST_TEST_OUTPUT).mkpath("screenshots");
        w.show();
        EXPECT_TRUE(w.grab().toImage().save(QString(KST_TEST_OUTPUT "/screenshots/") + name)) << name;
        w.hide();
    }

    kst::test::IsolatedUserFolders folders;
    // The folder that the editor reads its table from and saves it to. At the start it holds no
    // Gps.cfg, and the editor then works on its built-in entries.
    geotest::EtcFolder etc;
    geotest::MessageCapture messages;
    std::vector<std::string> boxes;
    // Yes by default, so a question about a deletion is agreed to unless the test says otherwise.
    int boxAnswer = platform::kIdYes;
    // What to do in a nested dialog, by template id. Entries stay until erased, so one answer
    // serves every opening of that dialog.
    std::map<unsigned, std::function<void(GModalDialog&)>> answers;
    std::vector<unsigned> opened;
    fs::path cwd;
};

// Fills the form with a new Clarke ellipsoid, its shift and a new conic
// projection given by its constants.
void FillNewConicSystem(GModalDialog& d, const std::string& name, const std::string& meridian) {
    // The entry for a new system comes first: while a built-in system is shown the fields are
    // disabled.
    Select(d, D::kSysteme, "Personnaliser");
    Type(d, D::kNomSysteme, name);
    Type(d, D::kNomEllipse, name + " ellipse");
    Type(d, D::kDemiAxe, "6378249.200");
    Type(d, D::kExcentricite, "0.082483256760000");
    Type(d, D::kTx, "168.000");
    Type(d, D::kTy, "60.000");
    Type(d, D::kTz, "-320.000");
    // The scale is typed as a plain ratio, 0.000002, which is 2 parts per million.
    Type(d, D::kEchelle, "0.0000020000");
    // The type is chosen before the constants are typed, because it decides which projection
    // fields are shown: a cylindrical one hides Xs and shows the zone.
    Click(d, D::kConique);
    Type(d, D::kNomProjection, name + " conique");
    Type(d, D::kXs, "600000.000");
    Type(d, D::kYs, "2200000.000");
    Type(d, D::kC, "11745793.390");
    Type(d, D::kN, "0.728968627400");
    // The list stores the meridian's longitude in radians: Paris becomes 0.04079234433 and
    // GreenWich 0.
    Select(d, D::kMeridien, meridian);
    // Limits of the system are in radians. This one is left different from the usual so that its
    // saving can be seen.
    Type(d, D::kLonMin, "-0.1000000000");
}

} // namespace

// Each way of refusing a new system gives its one message and changes neither the table in memory
// nor the file.
TEST_F(ProjectionEditorTest, RefusedAddsSayWhyAndLeaveTheTableAndFileAlone) {
    CProjectionDialog d;
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(Edit(d, D::kNomSysteme)->text(), "<Nom de votre transformation>");
    EXPECT_EQ(Combo(d, D::kSysteme)->itemText(0), "Personnaliser");
    EXPECT_FALSE(d.GetDlgItem(D::kSupSysteme)->isEnabled());
    EXPECT_FALSE(d.IsEpsgMode());
    // A placeholder goes when its field is entered.
    EXPECT_EQ(Edit(d, D::kNomEllipse)->text(), "<Nom de votre ellipse>");
    // The focus notification is sent by hand, as the dialog is not shown and no field really
    // receives the focus.
    d.OnCommand(platform::MakeCommand(D::kNomEllipse, platform::kNotifySetFocus), nullptr);
    EXPECT_EQ(Edit(d, D::kNomEllipse)->text(), "");
    // A copy, not a reference, so it keeps the state from before the refused attempts.
    const CTableParametresProjection before = d.Table();
    // The names are checked in the order system, ellipsoid, projection. Each row keeps the earlier
    // names valid, for instance the free name Neuf, so that the check it is about is the first to
    // fail.
    struct Case {
        std::string system, ellipse, projection, message;
    } cases[] = {
        {"", "E", "P", "Vous n'avez pas spécifié de nom de transformation. Veuillez en spécifier un."},
        {"RGF93 - Lambert 93", "E", "P",
         "Le nom de transformation existe déjà. Veuillez en choisir un autre."},
        {"Neuf", "", "P", "Vous n'avez pas spécifié de nom d'ellipse. Veuillez en spécifier un."},
        {"Neuf", "Clarke 1880 (NTF)", "P", "Le nom de l'ellipse existe déjà. Veuillez en choisir un autre."},
        {"Neuf", "E", "", "Vous n'avez pas spécifié de nom de projection. Veuillez en spécifier un."},
        {"Neuf", "E", "UTM NORD 31", "Le nom de la projection existe déjà. Veuillez en choisir un autre."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        boxes.clear();
        Type(d, D::kNomSysteme, c.system);
        Type(d, D::kNomEllipse, c.ellipse);
        Type(d, D::kNomProjection, c.projection);
        d.Press(platform::kIdOk);
        EXPECT_EQ(boxes, std::vector<std::string>{c.message});
        // The result stays -1, meaning that the dialog is still open; the next case goes on with
        // the same one.
        EXPECT_EQ(d.Result(), -1);
        EXPECT_EQ(d.Table().m_Ellipses, before.m_Ellipses);
        EXPECT_EQ(d.Table().m_Transformations.size(), before.m_Transformations.size());
        EXPECT_EQ(d.Table().m_ProjectionsFuseau, before.m_ProjectionsFuseau);
        EXPECT_EQ(d.Table().m_Systemes.size(), before.m_Systemes.size());
        // Opening the editor must not write the table either, so the file still doesn't exist.
        EXPECT_FALSE(fs::exists(GpsCfg()));
    }
    // A name field of one blank is emptied with its message.
    boxes.clear();
    for (auto [id, text] :
         {std::pair{D::kNomSysteme, "Le nom d'une transformation ne peut pas commencer par un espace."},
          std::pair{D::kNomEllipse, "Le nom d'une ellipse ne peut pas commencer par un espace."},
          std::pair{D::kNomProjection, "Le nom d'une projection ne peut pas commencer par un espace."}}) {
        // Typing is enough to set off the check; no button is pressed.
        Type(d, id, " ");
        EXPECT_EQ(Edit(d, id)->text(), "");
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back(), text);
    }
    // Emptying the field changes its text again, and that second change must not bring up another
    // message.
    EXPECT_EQ(boxes.size(), 3u);
}

// A system whose ellipsoid, shift and projection are all new adds one entry to each matching list,
// and after being read back it converts like the same system described to PROJ.
TEST_F(ProjectionEditorTest, ANewSystemOfItsOwnPartsIsSavedAndConvertsAsCs2cs) {
    CProjectionDialog d;
    ASSERT_TRUE(d.Create());
    const CTableParametresProjection before = d.Table();
    FillNewConicSystem(d, "Mon Lambert", "Paris");
    Shot(d, "projection-editor-custom.png");
    d.Press(platform::kIdOk);
    ASSERT_EQ(d.Result(), platform::kIdOk) << (boxes.empty() ? "" : boxes.back());

    const CTableParametresProjection t = Reload(GpsCfg());
    // Ellipsoids and shifts grow together, each new ellipsoid bringing its own shift. The conic
    // joins the projections given by constants, and the zone projections stay as they were.
    ASSERT_EQ(t.m_Ellipses.size(), before.m_Ellipses.size() + 1);
    ASSERT_EQ(t.m_Transformations.size(), before.m_Transformations.size() + 1);
    ASSERT_EQ(t.m_ProjectionsConstante.size(), before.m_ProjectionsConstante.size() + 1);
    EXPECT_EQ(t.m_ProjectionsFuseau.size(), before.m_ProjectionsFuseau.size());
    ASSERT_EQ(t.m_Systemes.size(), before.m_Systemes.size() + 1);
    const CEllipse& e = t.m_Ellipses.back();
    EXPECT_EQ(e.m_strNom, "Mon Lambert ellipse");
    EXPECT_TRUE(e.m_bEditable);
    EXPECT_DOUBLE_EQ(e.m_a, 6378249.2);
    const CTransformationGeodesique& shift = t.m_Transformations.back();
    EXPECT_EQ(std::tuple(shift.GetTx(), shift.GetTy(), shift.GetTz(), shift.GetEchelle()),
              std::tuple(168.0, 60.0, -320.0, 2e-6));
    EXPECT_EQ(std::tuple(shift.GetRx(), shift.GetRy(), shift.GetRz()), std::tuple(0.0, 0.0, 0.0));
    const CProjection& p = t.m_ProjectionsConstante.back();
    EXPECT_EQ(p.m_strNom, "Mon Lambert conique");
    EXPECT_TRUE(p.m_bEditable);
    EXPECT_EQ(p.m_nType, CProjection::kConique);
    // Compared exactly: the longitude must come through the file without losing a digit.
    EXPECT_EQ(p.m_Lambda0, 0.04079234433);
    const CAssociationEllipseProjection& s = t.m_Systemes.back();
    EXPECT_EQ(s.m_strNom, "Mon Lambert");
    EXPECT_TRUE(s.m_bEditable);
    // The system holds whole copies of its ellipsoid and projection, which have to equal the
    // entries in the lists.
    EXPECT_EQ(s.m_Ellipse, e);
    EXPECT_EQ(s.m_Projection, p);
    EXPECT_EQ(s.m_LonMin, -0.1);
    EXPECT_EQ(s.m_strGrilleTransformation, "Aucune");
    EXPECT_EQ(s.m_strEPSG, "");

    // Only the comparison is skipped; what was saved has been checked by now.
    if (!fs::exists(geotest::kCs2cs)) GTEST_SKIP() << "cs2cs (package proj-bin) is not installed";
    // The same conic as PROJ names it: tangent at asin(n), with the scale and
    // the false northing that give the same C and Ys.
    const double a = 6378249.2, ecc = 0.08248325676, n = 0.7289686274, c = 11745793.39;
    // On a cone tangent at latitude phi0, n is the sine of that latitude: asin(0.7289686274) is
    // about 46.8 degrees.
    const double phi0 = std::asin(n);
    const double l0 = IsometricLatitude(phi0, ecc);
    // Radius of the parallel at phi0, divided by the semi-major axis.
    const double m0 = std::cos(phi0) / std::sqrt(1 - ecc * ecc * std::sin(phi0) * std::sin(phi0));
    // Distance from the cone's apex to that parallel. Ys is the northing of the apex, so the
    // parallel crosses the central meridian at Ys - r0, which is what PROJ calls y_0.
    const double r0 = c * std::exp(-n * l0);
    char to[512];
    // The scale k_0 is n * r0 divided by the true radius a * m0. The shift changes sign, 168 to
    // -168 and 2 to -2 parts per million, because towgs84 leads towards WGS84 while the form's
    // values lead away from it.
    std::snprintf(to, sizeof to,
                  "+proj=lcc +lat_1=%.15f +lat_0=%.15f +lon_0=%.15f +k_0=%.15f +x_0=600000 +y_0=%.6f "
                  "+a=6378249.2 +es=%.15f +towgs84=-168,-60,320,0,0,0,-2 +units=m +no_defs",
                  phi0 / kDeg, phi0 / kDeg, 0.04079234433 / kDeg, c * n * std::exp(-n * l0) / (a * m0),
                  2200000.0 - r0, ecc * ecc);
    // Longitude and latitude in degrees, the order in which cs2cs is given them.
    const double pts[][2] = {{2.35, 48.85}, {-1.5, 43.4}, {7.2, 49.1}, {4.8, 45.7}};
    std::ostringstream in;
    in.precision(12);
    for (const auto& q : pts)
        in << q[0] << ' ' << q[1] << " 0\n";
    const auto out = geotest::RunWithInput(
        std::string(geotest::kCs2cs) + " -f %.4f +proj=longlat +datum=WGS84 +to " + to, in.str());
    ASSERT_TRUE(out);
    // Built from its name alone, so it has to be found in the table that the editor has just
    // saved.
    CAssociationEllipseProjection mine("Mon Lambert");
    std::istringstream read(*out);
    for (const auto& q : pts) {
        double px, py, pz;
        ASSERT_TRUE(read >> px >> py >> pz);
        double x, y, alt;
        // Takes radians, hence kDeg, and must agree within a millimetre; cs2cs is asked for four
        // decimals so that its rounding stays well below that.
        ASSERT_TRUE(mine.GeographiqueWGS84ToPlanaire(q[0] * kDeg, q[1] * kDeg, 0, x, y, alt));
        EXPECT_NEAR(x, px, 1e-3) << q[0] << ' ' << q[1];
        EXPECT_NEAR(y, py, 1e-3) << q[0] << ' ' << q[1];
    }
}

// Pressing OK on an editable system under its own name replaces it and its parts in place, where
// the same name on a new system would be refused.
TEST_F(ProjectionEditorTest, AnEditableSystemIsUpdatedUnderItsOwnNameAndMeridiansReadBack) {
    {
        // This first dialog is gone before the second one opens, so the values shown there can
        // only come from the saved file.
        CProjectionDialog d;
        ASSERT_TRUE(d.Create());
        FillNewConicSystem(d, "Mien", "GreenWich");
        d.Press(platform::kIdOk);
        ASSERT_EQ(d.Result(), platform::kIdOk);
    }
    const CTableParametresProjection first = Reload(GpsCfg());
    EXPECT_EQ(first.m_ProjectionsConstante.back().m_Lambda0, 0.0);
    CProjectionDialog d;
    ASSERT_TRUE(d.Create());
    Select(d, D::kSysteme, "Mien");
    EXPECT_TRUE(d.GetDlgItem(D::kSupSysteme)->isEnabled());
    EXPECT_TRUE(qobject_cast<QRadioButton*>(d.GetDlgItem(D::kConique))->isChecked());
    EXPECT_EQ(Combo(d, D::kProjection)->currentText(), "Mien conique");
    // The file holds only a longitude, 0, and the list has to find the meridian's name from it.
    EXPECT_EQ(Combo(d, D::kMeridien)->currentText(), "GreenWich");
    EXPECT_EQ(Combo(d, D::kEllipse)->currentText(), "Mien ellipse");
    // The number fields may pad their text, so it is trimmed before comparing.
    EXPECT_EQ(Edit(d, D::kTz)->text().trimmed(), "-320.000");
    Type(d, D::kTz, "-321.500");
    Select(d, D::kMeridien, "Paris");
    Type(d, D::kLatMax, "0.9000000000");
    // None of the names was touched. They exist already, but they belong to the system being
    // edited and are no reason to refuse.
    d.Press(platform::kIdOk);
    ASSERT_EQ(d.Result(), platform::kIdOk) << (boxes.empty() ? "" : boxes.back());
    const CTableParametresProjection t = Reload(GpsCfg());
    // Equal counts show an update in place and not a second copy added at the end.
    ASSERT_EQ(t.m_Systemes.size(), first.m_Systemes.size());
    ASSERT_EQ(t.m_Ellipses.size(), first.m_Ellipses.size());
    const CAssociationEllipseProjection& s = t.m_Systemes.back();
    EXPECT_EQ(s.m_strNom, "Mien");
    EXPECT_EQ(s.m_LatMax, 0.9);
    // The new meridian has to reach both the copy inside the system and the projection's own entry
    // in the list; if only one changed, the two would disagree.
    EXPECT_EQ(s.m_Projection.m_Lambda0, 0.04079234433);
    EXPECT_EQ(t.m_ProjectionsConstante.back().m_Lambda0, 0.04079234433);
    EXPECT_EQ(t.m_Transformations.back().GetTz(), -321.5);
}

// A new system may combine a built-in ellipsoid with a new zone projection. Only the projection
// and the system are added, and the shift is the one that belongs to the ellipsoid.
TEST_F(ProjectionEditorTest, AnExistingEllipsoidWithANewZoneTakesItsOwnShift) {
    CProjectionDialog d;
    ASSERT_TRUE(d.Create());
    const CTableParametresProjection before = d.Table();
    Select(d, D::kSysteme, "Personnaliser");
    Type(d, D::kNomSysteme, "UTM 20 Sud");
    // Choosing an existing ellipsoid fills in its values and hides the name field, which serves
    // only to name a new one.
    Select(d, D::kEllipse, "Hayford 1909 (ED50)");
    EXPECT_FALSE(d.GetDlgItem(D::kDemiAxe)->isEnabled()) << "a built-in ellipsoid";
    EXPECT_FALSE(d.GetDlgItem(D::kNomEllipse)->isVisibleTo(&d));
    EXPECT_EQ(Edit(d, D::kTx)->text().trimmed(), "84.000");
    // A cylindrical projection is described by zone and hemisphere, so the constants of the conic
    // one disappear.
    Click(d, D::kCylindrique);
    EXPECT_FALSE(d.GetDlgItem(D::kXs)->isVisibleTo(&d));
    EXPECT_TRUE(d.GetDlgItem(D::kFuseau)->isVisibleTo(&d));
    Type(d, D::kNomProjection, "Fuseau 20 Sud");
    Type(d, D::kFuseau, "20");
    Select(d, D::kHemisphere, "Sud");
    d.Press(platform::kIdOk);
    ASSERT_EQ(d.Result(), platform::kIdOk) << (boxes.empty() ? "" : boxes.back());
    const CTableParametresProjection t = Reload(GpsCfg());
    EXPECT_EQ(t.m_Ellipses.size(), before.m_Ellipses.size());
    ASSERT_EQ(t.m_ProjectionsFuseau.size(), before.m_ProjectionsFuseau.size() + 1);
    const CProjection& p = t.m_ProjectionsFuseau.back();
    // The tuple checks the whole entry at once: name, type, zone 20, southern hemisphere and
    // editable.
    EXPECT_EQ(std::tuple(p.m_strNom, p.m_nType, p.m_nFuseau, p.m_bNord, p.m_bEditable),
              std::tuple(std::string("Fuseau 20 Sud"), CProjection::kCylindrique, 20u, false, true));
    const CAssociationEllipseProjection& s = t.m_Systemes.back();
    EXPECT_EQ(s.m_Ellipse.m_strNom, "Hayford 1909 (ED50)");
    EXPECT_EQ(s.m_Projection, p);
    // The system converts with the ellipsoid's own shift.
    CTransformationGeodesique shift;
    // The shift is looked up from the system as a conversion would do it, and not read from the
    // dialog's fields.
    ASSERT_TRUE(LoadTransformationSysteme(s, shift));
    EXPECT_EQ(shift.GetTx(), 84.0);
}

// A built-in system can be looked at but not changed: its values are filled in and every control
// that could alter or save them is disabled, OK included.
TEST_F(ProjectionEditorTest, ABuiltInSystemIsShownWithEverythingDisabled) {
    CProjectionDialog d;
    ASSERT_TRUE(d.Create());
    Select(d, D::kSysteme, "RGF93 - Lambert 93");
    EXPECT_EQ(Edit(d, D::kCodeEpsg)->text(), "2154");
    EXPECT_EQ(Combo(d, D::kEllipse)->currentText(), "GRS 80 (RGF93)");
    EXPECT_EQ(Combo(d, D::kProjection)->currentText(), "Lambert 93");
    EXPECT_EQ(Edit(d, D::kLonMin)->text().trimmed(), "-0.1047197551");
    // The system has a code, 2154, yet its presence alone does not switch the dialog to the EPSG
    // mode.
    EXPECT_FALSE(d.IsEpsgMode()) << "shown only for an editable system";
    for (int id : {int(D::kSupSysteme), int(D::kNomSysteme), int(D::kEpsg), int(D::kGrille), int(D::kGeoide),
                   int(D::kLonMin), int(D::kEllipse), int(D::kDemiAxe), int(D::kTx), int(D::kConique),
                   int(D::kProjection), int(D::kXs), int(D::kMeridien), int(platform::kIdOk)})
        EXPECT_FALSE(d.GetDlgItem(id)->isEnabled()) << id;
    // Opening the list goes back to a new system: everything can be typed again.
    d.show();
    // Only opening the list is tried, with no entry chosen. The dialog is shown around it because
    // a popup needs a visible parent to open over.
    Combo(d, D::kSysteme)->showPopup();
    Combo(d, D::kSysteme)->hidePopup();
    d.hide();
    EXPECT_EQ(Combo(d, D::kSysteme)->currentIndex(), 0);
    EXPECT_TRUE(d.GetDlgItem(platform::kIdOk)->isEnabled());
    EXPECT_TRUE(d.GetDlgItem(D::kDemiAxe)->isEnabled());
    EXPECT_FALSE(d.GetDlgItem(D::kSupSysteme)->isEnabled());
    // The reset also puts the projection type back to cylindrical, so a test that needs a conic
    // one has to click its button.
    EXPECT_TRUE(qobject_cast<QRadioButton*>(d.GetDlgItem(D::kCylindrique))->isChecked());
}

// In EPSG mode the code describes the whole system: GDAL's definition is shown, the names of the
// parts are not checked, and only a system is added to the table.
TEST_F(ProjectionEditorTest, EpsgModeShowsGdalsTextAndAddsOnlyTheSystem) {
    // The grid file has to be there before the dialog is created for its list to offer it. Its
    // content is never a real grid, only the name counts here.
    std::ofstream(etc.Path() / "grille.mnt") << "x";
    CProjectionDialog d;
    ASSERT_TRUE(d.Create());
    const CTableParametresProjection before = d.Table();
    d.SetEpsgCode(2154);
    ASSERT_TRUE(d.IsEpsgMode());
    const std::string text = d.EpsgDefinition();
    EXPECT_EQ(text.find("\n"), text.find("\r\n") + 1) << "every line break is CR LF";
    EXPECT_EQ(text.find('\n', 0) != std::string::npos, true);
    // Goes from one LF to the next and asks for a CR before each, where the check above looked
    // only at the first break.
    for (size_t i = 0; (i = text.find('\n', i)) != std::string::npos; ++i)
        ASSERT_EQ(text[i - 1], '\r');
    auto* area = dynamic_cast<platform::MultiLineEdit*>(d.GetDlgItem(D::kDefinitionEpsg));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Text().toStdString(), text);
    const char* gdalsrsinfo = "/usr/bin/gdalsrsinfo";
    // The tool's output is brought to the form of the dialog's text: each LF becomes CR LF, and
    // the line breaks at both ends are removed. What remains must match character by character.
    if (fs::exists(gdalsrsinfo)) {
        auto peer = geotest::RunWithInput(std::string(gdalsrsinfo) + " -o wkt1 EPSG:2154", "");
        ASSERT_TRUE(peer);
        std::string expected;
        for (char ch : *peer)
            expected += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        while (!expected.empty() && (expected.front() == '\r' || expected.front() == '\n'))
            expected.erase(0, 1);
        while (!expected.empty() && (expected.back() == '\r' || expected.back() == '\n'))
            expected.pop_back();
        EXPECT_EQ(text, expected);
    } else {
        ADD_FAILURE() << "gdalsrsinfo (package gdal-bin) is not installed";
    }
    Shot(d, "projection-editor-epsg.png");

    // Both lists on "Personnaliser", names empty: the EPSG mode checks none of them.
    Type(d, D::kNomSysteme, "Lambert 93 par EPSG");
    // Outside the EPSG mode an empty ellipsoid or projection name would be refused with a message.
    Type(d, D::kNomEllipse, "");
    Type(d, D::kNomProjection, "");
    d.Press(platform::kIdOk);
    ASSERT_EQ(d.Result(), platform::kIdOk) << (boxes.empty() ? "" : boxes.back());
    const CTableParametresProjection t = Reload(GpsCfg());
    EXPECT_EQ(t.m_Ellipses.size(), before.m_Ellipses.size());
    EXPECT_EQ(t.m_ProjectionsConstante.size(), before.m_ProjectionsConstante.size());
    EXPECT_EQ(t.m_ProjectionsFuseau.size(), before.m_ProjectionsFuseau.size());
    ASSERT_EQ(t.m_Systemes.size(), before.m_Systemes.size() + 1);
    EXPECT_EQ(t.m_Systemes.back().m_strEPSG, "2154");
    // A system always stores an ellipsoid and a projection. With a code these are merely the first
    // entries of the lists, and the code is what tells the systems apart.
    EXPECT_EQ(t.m_Systemes.back().m_Ellipse, t.m_Ellipses.front());
    EXPECT_EQ(t.m_Systemes.back().m_Projection, t.m_ProjectionsConstante.front());

    CProjectionDialog e;
    ASSERT_TRUE(e.Create());
    e.SetEpsgCode(999999);
    // An unknown code is refused as soon as it is set: one message, the field emptied and the mode
    // left off.
    EXPECT_EQ(boxes, std::vector<std::string>{"Vous devez choisr une projection avec un code EPSG valide"});
    EXPECT_EQ(Edit(e, D::kCodeEpsg)->text(), "");
    EXPECT_FALSE(e.IsEpsgMode());
    // With a datum-shift grid our own chain converts: the area stays, empty.
    Select(e, D::kGrille, "grille.mnt");
    e.SetEpsgCode(2154);
    // The mode and the definition are separate things: the code is accepted and the mode is on,
    // but there is no text.
    EXPECT_TRUE(e.IsEpsgMode());
    EXPECT_EQ(e.EpsgDefinition(), "");
}

// Deleting takes effect in the file at once, without waiting for OK, and is refused for an
// ellipsoid or projection that a system still uses.
TEST_F(ProjectionEditorTest, DeletionsAreRefusedWhileUsedAndSavedAtOnce) {
    CTableParametresProjection seed;
    seed.GenerateBuiltin(1);
    // Two user ellipsoids, each followed by a shift at the same position in its own list. Tx is 1
    // for E1 and 2 for E2, so a mismatch between the two lists would show.
    for (const char* name : {"E1", "E2"}) {
        seed.m_Ellipses.emplace_back(name, 6378000.0, 0.08, true);
        CTransformationGeodesique t;
        t.Init(name, name[1] == '1' ? 1.0 : 2.0, 0, 0, 0, 0, 0, 0, false);
        seed.m_Transformations.push_back(t);
    }
    // In this mode Load writes the table to the file instead of reading it; the dialog below then
    // starts from these entries.
    ASSERT_TRUE(seed.Load(GpsCfg(), CTableParametresProjection::kModeStore));
    CProjectionDialog d;
    ASSERT_TRUE(d.Create());
    Select(d, D::kEllipse, "Clarke 1880 (NTF)");
    EXPECT_FALSE(d.GetDlgItem(D::kSupEllipse)->isEnabled()) << "built-in entries are never changed";
    Select(d, D::kEllipse, "E1");
    ASSERT_TRUE(d.GetDlgItem(D::kSupEllipse)->isEnabled());
    d.Press(D::kSupEllipse);
    ASSERT_EQ(boxes, std::vector<std::string>{"Êtes-vous certain de vouloir supprimer cette ellipse ?"});
    // After the deletion the list returns to its first entry, the one for a new ellipsoid, which
    // is why the name field is visible again.
    EXPECT_EQ(Combo(d, D::kEllipse)->currentIndex(), 0);
    EXPECT_EQ(Combo(d, D::kEllipse)->findText("E1"), -1);
    EXPECT_TRUE(d.GetDlgItem(D::kNomEllipse)->isVisibleTo(&d));
    Select(d, D::kEllipse, "E2");
    // Had only the ellipsoid been removed and not its shift, E2 would have moved onto E1's place
    // and would show 1.000.
    EXPECT_EQ(Edit(d, D::kTx)->text().trimmed(), "2.000") << "E2 keeps its own shift";
    // Cancel keeps what was deleted.
    d.Press(platform::kIdCancel);
    const CTableParametresProjection t = Reload(GpsCfg());
    EXPECT_EQ(t.FindEllipse("E1"), -1);
    ASSERT_EQ(t.m_Ellipses.size(), seed.m_Ellipses.size() - 1);
    // The two lists are matched by position, so they must stay equally long after every deletion.
    ASSERT_EQ(t.m_Transformations.size(), t.m_Ellipses.size());
    EXPECT_EQ(t.m_Transformations.back().GetTx(), 2.0);

    // A used ellipsoid or projection: said, and nothing changes.
    {
        CProjectionDialog u;
        ASSERT_TRUE(u.Create());
        FillNewConicSystem(u, "Utilise", "Paris");
        u.Press(platform::kIdOk);
        ASSERT_EQ(u.Result(), platform::kIdOk);
    }
    // The file's whole content is kept, since a refusal must not even rewrite it differently.
    const std::string saved = ReadAll(GpsCfg());
    CProjectionDialog f;
    ASSERT_TRUE(f.Create());
    boxes.clear();
    Select(f, D::kEllipse, "Utilise ellipse");
    // A used entry is refused before any question is asked, so the default answer of yes cannot
    // remove it.
    f.Press(D::kSupEllipse);
    Click(f, D::kConique);
    Select(f, D::kProjection, "Utilise conique");
    f.Press(D::kSupProjection);
    EXPECT_EQ(boxes,
              (std::vector<std::string>{"Cette ellipse est encore utilisée par une transformation.",
                                        "Cette projection est encore utilisée par une transformation."}));
    EXPECT_EQ(ReadAll(GpsCfg()), saved);
    // The system itself goes, after its question; the previous entry is shown.
    Select(f, D::kSysteme, "Utilise");
    boxes.clear();
    boxAnswer = platform::kIdNo;
    f.Press(D::kSupSysteme);
    // Answering no leaves the file as it was.
    EXPECT_EQ(ReadAll(GpsCfg()), saved);
    boxAnswer = platform::kIdYes;
    f.Press(D::kSupSysteme);
    EXPECT_EQ(boxes.back(), "Êtes-vous certain de vouloir supprimer cette transformation ?");
    EXPECT_EQ(Combo(f, D::kSysteme)->findText("Utilise"), -1);
    // The deleted system was the last one, so the entry before it, now the last, is selected.
    EXPECT_EQ(Combo(f, D::kSysteme)->currentIndex(), Combo(f, D::kSysteme)->count() - 1);
    EXPECT_EQ(Reload(GpsCfg()).FindSysteme("Utilise"), -1);
}

// A table that can't be read must not be replaced by the built-in one: the user's file would be
// lost at the next save.
TEST_F(ProjectionEditorTest, AGpsCfgThatDoesNotReadKeepsTheEditorClosed) {
    std::ofstream(GpsCfg(), std::ios::binary) << "pas une table";
    const std::string bytes = ReadAll(GpsCfg());
    EXPECT_EQ(RunProjectionEditor(nullptr), platform::kIdCancel);
    // The editor may be refused before its dialog is opened or while it is being created; both are
    // accepted, as long as no other dialog appears.
    EXPECT_TRUE(opened.empty() || opened.back() == CProjectionDialog::kTemplateId);
    EXPECT_TRUE(messages.HasId(54516));
    // Byte for byte the same content as before.
    EXPECT_EQ(ReadAll(GpsCfg()), bytes);
}

// ---- the linear module ----

namespace {
// Adds a document to the editor's fixture, since the linear module takes its position from a
// document and puts its results into the document's header.
class ModuleLineaireTest : public ProjectionEditorTest {
protected:
    ModuleLineaireTest() {
        // The application must know its current document before that document is initialised.
        app.currentDoc = &doc;
        doc.OnNewDocument();
    }
    // Chooses a coordinate system in the dialog's list 3861, the same control number in the module
    // and in the calibration.
    void SelectSystem(CCalculModuleLineaire& d, const std::string& name) { Select(d, 3861, name); }
    FakeAppServices app;
    CKestDoc doc;
};
} // namespace

// An empty document gives position zero and factors of 1. Otherwise the dialog proposes the middle
// of what the document contains, at a height of 100.
TEST_F(ModuleLineaireTest, TheReferencePositionComesFromTheExtentsOrTheObservations) {
    {
        CCalculModuleLineaire d(doc);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(std::tuple(d.X(), d.Y(), d.Z()), std::tuple(0.0, 0.0, 0.0));
        EXPECT_EQ(d.Module(), 1.0);
        EXPECT_EQ(d.Reduction(), 1.0);
        QComboBox* p = d.Combo(3861);
        // The entry that opens the editor is the last one here, whereas it is the first in the
        // editor's own list.
        EXPECT_EQ(p->itemText(p->count() - 1), "Personnaliser");
        EXPECT_EQ(d.Combo(3351)->itemText(0), "Aucune");
        Shot(d, "linear-module.png");
    }
    // The middle of these two observations is (651000, 6860500). Their heights are not set, and
    // the proposed height is 100 all the same.
    for (auto [x, y] : {std::pair{650000.0, 6860000.0}, std::pair{652000.0, 6861000.0}}) {
        auto v = std::make_unique<CVisee>();
        v->m_dXpt = x, v->m_dYpt = y;
        doc.m_arrVisees.Add(std::move(v));
    }
    {
        CCalculModuleLineaire d(doc);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(std::tuple(d.X(), d.Y(), d.Z()), std::tuple(651000.0, 6860500.0, 100.0));
    }
    // Starting a new document drops the observations, so the position can now come only from the
    // line: the middle of 700000 to 710000 and of 6600000 to 6620000.
    doc.OnNewDocument();
    doc.AddEntity(std::make_unique<XLine>(XEntityExtents{700000, 6600000, 710000, 6620000, 0, 0}, 0));
    CCalculModuleLineaire d(doc);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(std::tuple(d.X(), d.Y(), d.Z()), std::tuple(705000.0, 6610000.0, 100.0));
}

// The computed scale factor is compared with an independent PROJ calculation, and Cancel has to
// undo what computing has already written to the header.
TEST_F(ModuleLineaireTest, Lambert93ModuleAgreesWithProjAndCancelPutsTheHeaderBack) {
    // Three values unlike any result of the calculation, so that putting them back can be told
    // from leaving something else.
    doc.m_header.m_nCorrections = 2;
    doc.m_header.m_dFacteurEchelle = 1.5;
    doc.m_header.m_dCoefRefraction = 0.13;
    doc.AddEntity(std::make_unique<XLine>(XEntityExtents{640000, 6850000, 660000, 6870000, 0, 0}, 0));
    CCalculModuleLineaire d(doc);
    ASSERT_TRUE(d.Create());
    SelectSystem(d, "RGF93 - Lambert 93");
    ASSERT_TRUE(d.Calculer());
    const double k = d.Module(), r = d.Reduction();
    // The reduction to the ellipsoid is R / (R + h), with R = 6367250 and h = 100, about
    // 0.9999843.
    EXPECT_NEAR(r, 6367250.0 / (6367250.0 + 100.0), 1e-9) << "no geoid grid in the folder";
    char text[32];
    std::snprintf(text, sizeof text, "%.8f", k * r);
    EXPECT_EQ(Edit(d, 2180)->text().trimmed().toStdString(), text);
    // The header receives the factor as the field shows it, rounded to eight decimals, and not the
    // full product k * r.
    EXPECT_DOUBLE_EQ(doc.m_header.m_dFacteurEchelle, std::stod(text));

    const char* proj = "/usr/bin/proj";
    if (fs::exists(proj)) {
        CAssociationEllipseProjection l93("RGF93 - Lambert 93");
        double lambda, phi, h;
        // proj starts from geographic coordinates, so the middle of the line's extents is first
        // converted back to longitude and latitude.
        ASSERT_TRUE(l93.PlanaireToGeographiqueWGS84(650000, 6860000, 100, lambda, phi, h));
        std::ostringstream in;
        in.precision(15);
        in << lambda / kDeg << ' ' << phi / kDeg << '\n';
        const auto out = geotest::RunWithInput(std::string(proj) +
                                                   " -V +proj=lcc +lat_1=49 +lat_2=44 +lat_0=46.5 +lon_0=3 "
                                                   "+x_0=700000 +y_0=6600000 +ellps=GRS80",
                                               in.str());
        ASSERT_TRUE(out);
        // The label is 20 characters long, so the number to read starts 20 characters after its
        // beginning.
        const size_t at = out->find("Parallel scale (k) :");
        ASSERT_NE(at, std::string::npos) << *out;
        EXPECT_NEAR(k, std::stod(out->substr(at + 20)), 1e-8);
    } else {
        ADD_FAILURE() << "proj (package proj-bin) is not installed";
    }
    // Calculer changed the header while the dialog was open, so Cancel has to restore the values
    // from before it, not just close.
    d.Press(platform::kIdCancel);
    EXPECT_EQ(doc.m_header.m_nCorrections, 2);
    EXPECT_EQ(doc.m_header.m_dFacteurEchelle, 1.5);
    EXPECT_EQ(doc.m_header.m_dCoefRefraction, 0.13);
}

// For a cylindrical system the module stays 1, and the factor proposed is the height reduction
// alone. OK then keeps the factor, the correction choice and the refraction coefficient in the
// header.
TEST_F(ModuleLineaireTest, ACylindricalSystemProposesTheReductionAloneAndOkKeepsTheFields) {
    CCalculModuleLineaire d(doc);
    ASSERT_TRUE(d.Create());
    SelectSystem(d, "WGS84 - Mercator31");
    Type(d, 1401, "500000.000");
    Type(d, 1402, "5000000.000");
    Type(d, 1403, "1000.000");
    qobject_cast<QAbstractButton*>(d.GetDlgItem(1518))->setChecked(true);
    Type(d, 2775, "0.12000000");
    ASSERT_TRUE(d.Calculer());
    EXPECT_EQ(d.Module(), 1.0);
    // At a height of 1000 the reduction is 6367250 / 6368250 = 0.99984297, and with a module of 1
    // the product is the same.
    EXPECT_EQ(Edit(d, 11087)->text().trimmed(), "0.99984297");
    EXPECT_EQ(Edit(d, 2180)->text().trimmed(), "0.99984297");
    d.Press(platform::kIdOk);
    ASSERT_EQ(d.Result(), platform::kIdOk);
    EXPECT_EQ(doc.m_header.m_dFacteurEchelle, 0.99984297);
    // Only the lowest bit is looked at, so the check does not depend on the other corrections.
    EXPECT_EQ(doc.m_header.m_nCorrections & 1, 1);
    EXPECT_EQ(doc.m_header.m_dCoefRefraction, 0.12);
}

// When the conversion fails, Calculer returns false, and both the factors and the header keep
// their earlier values.
TEST_F(ModuleLineaireTest, APositionThatDoesNotConvertChangesNothing) {
    // A system of the user's whose EPSG code GDAL no longer knows.
    CTableParametresProjection table;
    table.GenerateBuiltin(1);
    // Copied out of the list before it is altered. All the rest of the system stays valid, so the
    // unknown code is the only thing that can make the conversion fail.
    CAssociationEllipseProjection lost = table.m_Systemes[size_t(table.FindSysteme("RGF93 - Lambert 93"))];
    lost.m_strNom = "Code perdu";
    lost.m_strEPSG = "999999";
    lost.m_bEditable = true;
    table.m_Systemes.push_back(lost);
    ASSERT_TRUE(table.Load(GpsCfg(), CTableParametresProjection::kModeStore));
    doc.m_header.m_dFacteurEchelle = 1.25;
    CCalculModuleLineaire d(doc);
    ASSERT_TRUE(d.Create());
    SelectSystem(d, "Code perdu");
    Type(d, 1401, "650000.000");
    Type(d, 1402, "6860000.000");
    EXPECT_FALSE(d.Calculer());
    EXPECT_EQ(d.Module(), 1.0);
    EXPECT_EQ(d.Reduction(), 1.0);
    // The field started from the header's factor, 1.25, and the failed calculation must not have
    // written a new one over it.
    EXPECT_EQ(Edit(d, 2180)->text().trimmed(), "1.25000000");
    EXPECT_EQ(doc.m_header.m_dFacteurEchelle, 1.25);
}

// The last entry of the system list opens the editor from within the module, and the two pick
// buttons copy the position of a station or an observation into the fields.
TEST_F(ModuleLineaireTest, PersonnaliserOpensTheEditorAndThePickersCopyThePosition) {
    CCalculModuleLineaire d(doc);
    ASSERT_TRUE(d.Create());
    QComboBox* p = d.Combo(3861);
    // The number of real systems, without the entry that opens the editor.
    const int systems = p->count() - 1;
    // Runs while Select is still inside the module's own selection handler, so the new system is
    // saved before the module reads the list again.
    answers[CProjectionDialog::kTemplateId] = [](GModalDialog& e) {
        FillNewConicSystem(e, "Depuis le module", "Paris");
        e.Press(platform::kIdOk);
    };
    Select(d, 3861, "Personnaliser");
    EXPECT_EQ(opened.back(), CProjectionDialog::kTemplateId);
    // The earlier systems, the new one and the editor's entry, which is kept. The new system is
    // chosen at once.
    EXPECT_EQ(p->count(), systems + 2);
    EXPECT_EQ(p->currentText(), "Depuis le module");
    EXPECT_TRUE(d.Combo(3351)->isEnabled()) << "a system of the user's";
    // With no answer registered the editor is cancelled, and the list must not stay on the
    // editor's entry: it goes back to the first system.
    answers.erase(CProjectionDialog::kTemplateId);
    Select(d, 3861, "Personnaliser");
    EXPECT_EQ(p->currentIndex(), 0);

    // The document's list takes the station over, so it is then filled through a reference to the
    // stored object.
    doc.m_arrStations.Add(std::make_unique<CStationVavo>(&doc));
    CStationVavo& s = *doc.m_arrStations[doc.m_arrStations.GetCount() - 1];
    s.m_strNumSt = "S1";
    s.m_dXst = 1.5, s.m_dYst = 2.5, s.m_dZst = 3.5;
    auto v = std::make_unique<CVisee>();
    v->m_strPoint = "P1";
    v->m_dXpt = 10.25, v->m_dYpt = 20.5, v->m_dZpt = 30.75;
    doc.m_arrVisees.Add(std::move(v));
    // The station picker is the station list; the sighting picker a list.
    answers[CListeStationDialog::kTemplateId] = [](GModalDialog& picker) {
        // The cast to a reference throws if another kind of dialog uses this template, so a wrong
        // picker can't go unnoticed.
        auto& stations = dynamic_cast<CListeStationDialog&>(picker);
        stations.List()->SetCurrentRecord(0);
        stations.Press(platform::kIdOk);
    };
    answers[CListeViseeDialog::kTemplateId] = [](GModalDialog& list) {
        list.GetDlgItem(1173)->setFocus();
        // The document has a single observation, P1, in row 0.
        qobject_cast<QListWidget*>(list.GetDlgItem(1173))->setCurrentRow(0);
        list.Press(platform::kIdOk);
    };
    d.Press(1101);
    // All these coordinates are exact in binary and within three decimals, so passing through the
    // text fields does not alter them and they can be compared exactly.
    EXPECT_EQ(std::tuple(d.X(), d.Y(), d.Z()), std::tuple(1.5, 2.5, 3.5));
    EXPECT_EQ(Edit(d, 1401)->text().trimmed(), "1.500");
    d.Press(4873);
    // The second pick replaces all three coordinates that the first one left.
    EXPECT_EQ(std::tuple(d.X(), d.Y(), d.Z()), std::tuple(10.25, 20.5, 30.75));
}

// The calibration dialog has the same system list and must treat its last entry in the same way as
// the linear module.
TEST_F(ModuleLineaireTest, TheCalibrationsPersonnaliserOpensTheEditorToo) {
    doc.m_arrCalculs.Add(MakeNewCalcul(&doc, 16));
    CCalculVavo& cal = *doc.m_arrCalculs[doc.m_arrCalculs.GetCount() - 1];
    CDialogCalculCalibration k(doc, cal);
    ASSERT_TRUE(k.Create());
    QComboBox* p = k.Combo(3861);
    const int count = p->count();
    answers[CProjectionDialog::kTemplateId] = [](GModalDialog& e) {
        FillNewConicSystem(e, "Pour la calibration", "Paris");
        e.Press(platform::kIdOk);
    };
    // Chosen by position, being the last entry, and then reported with SelChange, because setting
    // the index alone is not taken as the user's choice.
    p->setCurrentIndex(count - 1);
    k.SelChange(3861);
    EXPECT_EQ(opened.back(), CProjectionDialog::kTemplateId);
    // The list grows by just the new system, which is inserted before the editor's entry so that
    // this stays last.
    EXPECT_EQ(p->count(), count + 1);
    EXPECT_EQ(p->currentText(), "Pour la calibration");
    EXPECT_EQ(p->itemText(p->count() - 1), "Personnaliser");
}
