// The two dialogs that choose coordinate systems and grids for the field
// book: the change of system ("Transformation géodésique") and the system
// of the geographic positions (328).
#include "compute/ui/CCalculLatLonChoixProjectionDialog.h"
#include "compute/ui/CGeodesieDialog.h"
#include "geodesy/GridFolder.h"
#include "platform/gui/Commands.h"
#include "settings/InstrumentSections.h"
#include "tests/geodesy/GeodesyTestSupport.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"
#include "ui/controls/CustomControls.h"

#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <fstream>

namespace {

class GeodesyChoiceDialogsTest : public ::testing::Test {
protected:
    GeodesyChoiceDialogsTest() {
        kst::test::EnsureApplication();
        RegisterCustomControls();
        // The names mix letter case, wanted extensions and an unwanted one. The content is a
        // dummy, as the tests look only at names.
        for (const char* name :
             {"b.mnt", "A.MNT", "gr3df97a.mnt", "z.geo", "RAF18b.geo", "c.byn", "notes.txt"})
            std::ofstream(etc.Path() / name) << "x";
        // A folder with a grid extension, which must not appear among the listed files.
        std::filesystem::create_directory(etc.Path() / "dossier.mnt");
        // Each message box is recorded and answered with OK, so no test waits on one. The lambda
        // holds this fixture, which is why the destructor removes it.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            boxes.push_back(box.Text());
            return platform::kIdOk;
        });
    }
    ~GeodesyChoiceDialogsTest() override {
        SetXMessageBoxResponder(nullptr);
        // Blanks the grid settings a test may have written, so the next one does not open on them.
        WriteKeyGPSGrilles("", "", "");
    }
    static std::vector<std::string> Items(const QComboBox* combo) {
        std::vector<std::string> items;
        for (int i = 0; i < combo->count(); ++i)
            items.push_back(combo->itemText(i).toStdString());
        return items;
    }
    static void Choose(QComboBox* combo, const std::string& text) {
        // findText gives -1 for an entry that is not listed. Where the dialog must react to a new
        // system, the tests call SelChange themselves after this.
        const int i = combo->findText(QString::fromStdString(text), Qt::MatchExactly);
        ASSERT_GE(i, 0) << text;
        combo->setCurrentIndex(i);
    }
    // As a member, the folder exists before the constructor body writes files into it.
    geotest::EtcFolder etc;
    std::vector<std::string> boxes;
};

using V = std::vector<std::string>;

} // namespace

TEST_F(GeodesyChoiceDialogsTest, GridFilesAreListedByExtensionWithoutChangingTheCurrentFolder) {
    const auto before = std::filesystem::current_path();
    EXPECT_EQ(ListGridFiles({".mnt"}), (V{"A.MNT", "b.mnt", "gr3df97a.mnt"}));
    // Extensions keep the order in which they are asked for, and names are sorted within each
    // without regard to case: c.byn comes last although c sorts before RAF18b and z.
    EXPECT_EQ(ListGridFiles({".geo", ".byn"}), (V{"RAF18b.geo", "z.geo", "c.byn"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(ListGridFiles(etc.Path() / "absent", {".mnt"}).empty());
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(GeodesyChoiceDialogsTest, LatLonChoiceOpensOnTheSettingsAndGivesEmptyNamesForAucune) {
    // Must be written before the dialog is created, because its lists open on these settings.
    WriteKeyGPSGrilles("RGF93 - Lambert 93", "b.mnt", "z.geo");
    // Recognisable starting values show whether the dialog wrote through the pointers.
    std::string system = "caller", grid = "caller.mnt", geoid = "caller.geo";
    CCalculLatLonChoixProjectionDialog d(&system, &grid, &geoid);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.Combo(3861)->currentText(), "RGF93 - Lambert 93");
    EXPECT_EQ(Items(d.Combo(3351)), (V{"Aucune", "A.MNT", "b.mnt", "gr3df97a.mnt"}));
    EXPECT_EQ(Items(d.Combo(3758)), (V{"Aucune", "RAF18b.geo", "z.geo", "c.byn"}));
    // The system's own geoid grid wins over the setting's; it names no
    // datum-shift grid, so that list keeps the setting's and stays closed.
    EXPECT_EQ(d.Combo(3758)->currentText(), "RAF18b.geo");
    EXPECT_EQ(d.Combo(3351)->currentText(), "b.mnt");
    EXPECT_FALSE(d.m_bFreeGrid);
    EXPECT_FALSE(d.Combo(3351)->isEnabled());
    EXPECT_TRUE(d.Combo(3758)->isEnabled());

    // Index 0 is "Aucune" in both lists. OK must hand back an empty name, not that word.
    d.Combo(3351)->setCurrentIndex(0);
    d.Combo(3758)->setCurrentIndex(0);
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), platform::kIdOk);
    EXPECT_EQ(system, "RGF93 - Lambert 93");
    EXPECT_EQ(grid, "");
    EXPECT_EQ(geoid, "");
}

TEST_F(GeodesyChoiceDialogsTest, ASystemWithItsOwnGridsShowsThemAndCancelKeepsTheCallersTexts) {
    std::string system = "caller", grid = "caller.mnt", geoid = "caller.geo";
    CCalculLatLonChoixProjectionDialog d(&system, &grid, &geoid);
    ASSERT_TRUE(d.Create());
    Choose(d.Combo(3861), "NTF - Lambert II étendu");
    d.SelChange(3861);
    EXPECT_EQ(d.Combo(3351)->currentText(), "gr3df97a.mnt");
    EXPECT_EQ(d.Combo(3758)->currentText(), "RAF18b.geo");
    EXPECT_FALSE(d.Combo(3351)->isEnabled()) << "a built-in system keeps its grid";
    // A system naming no grid leaves the choice free.
    Choose(d.Combo(3861), "WGS84 - Mercator31");
    d.SelChange(3861);
    EXPECT_TRUE(d.m_bFreeGrid);
    EXPECT_TRUE(d.Combo(3351)->isEnabled());
    d.Press(platform::kIdCancel);
    // Cancel leaves the caller's strings alone, despite the two systems chosen above.
    EXPECT_EQ(system, "caller");
    EXPECT_EQ(grid, "caller.mnt");
    EXPECT_EQ(geoid, "caller.geo");
}

TEST_F(GeodesyChoiceDialogsTest, TransformationNeedsBothSystemsAndReadsItsChoices) {
    CGeodesieDialog one;
    one.m_table.GenerateBuiltin(kRegionFrance);
    // With a single system left there is no index 1, where the arrival list opens for the full
    // table below, so it starts with nothing selected.
    one.m_table.m_Systemes.resize(1);
    ASSERT_TRUE(one.Create());
    EXPECT_EQ(one.Combo(CGeodesieDialog::kDepart)->currentIndex(), 0);
    EXPECT_EQ(one.Combo(CGeodesieDialog::kArrivee)->currentIndex(), -1);
    // Two presses must give two identical boxes: a refusal leaves the dialog open and still able
    // to check again.
    one.Press(platform::kIdOk);
    one.Press(platform::kIdOk);
    EXPECT_EQ(boxes, (V{"Veuillez choisir un système géodésique d'arrivée",
                        "Veuillez choisir un système géodésique d'arrivée"}));
    EXPECT_EQ(one.Result(), -1) << "stays open";
    // The same system on both sides is accepted; only a missing choice is refused here.
    one.Combo(CGeodesieDialog::kArrivee)->setCurrentIndex(0);
    one.Press(platform::kIdOk);
    EXPECT_EQ(one.Result(), platform::kIdOk);
    EXPECT_EQ(one.m_nDepart, 0);
    EXPECT_EQ(one.m_nArrivee, 0);
    EXPECT_TRUE(one.m_bAltitude);
    EXPECT_EQ(one.m_strGrille, "") << "Aucune";

    CGeodesieDialog d;
    d.m_table.GenerateBuiltin(kRegionFrance);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.Combo(CGeodesieDialog::kArrivee)->currentIndex(), 1);
    EXPECT_EQ(Items(d.Combo(CGeodesieDialog::kGrille)), (V{"Aucune", "A.MNT", "b.mnt", "gr3df97a.mnt"}));
    EXPECT_EQ(d.Combo(CGeodesieDialog::kGrille)->currentIndex(), 0);
    // Checking this button is what turns m_bAltitude false at the end; the first dialog showed
    // that it is true by default.
    qobject_cast<QRadioButton*>(d.GetDlgItem(CGeodesieDialog::kHauteur))->setChecked(true);
    Choose(d.Combo(CGeodesieDialog::kGrille), "b.mnt");
    // Now the departure is missing while the arrival keeps its default, so the other message is
    // expected.
    d.Combo(CGeodesieDialog::kDepart)->setCurrentIndex(-1);
    // boxes still holds the two messages of the first dialog.
    boxes.clear();
    d.Press(platform::kIdOk);
    EXPECT_EQ(boxes, (V{"Veuillez choisir un système géodésique de départ"}));
    d.Combo(CGeodesieDialog::kDepart)->setCurrentIndex(2);
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), platform::kIdOk);
    // The members hold list positions: the departure picked just above and the arrival left at its
    // default.
    EXPECT_EQ(d.m_nDepart, 2);
    EXPECT_EQ(d.m_nArrivee, 1);
    EXPECT_FALSE(d.m_bAltitude);
    EXPECT_EQ(d.m_strGrille, "b.mnt");
}
