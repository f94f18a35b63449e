/*
 * Exercises the computation sheet, its dialogs and the records behind them against an in-memory
 * document. A test files stations, sights and computation records in the fixture's document, opens
 * a view or dialog on them, presses controls by numeric id and reads back formulas, lists and
 * message texts. Modal dialogs and message boxes wait for nobody: responders installed by the
 * fixture look up a scripted answer by template id and log what was opened or said. A record's
 * formula is one string of fields between separators, and many checks compare that string after a
 * dialog has read and rewritten it.
 */
#include "compute/CCalculFormule.h"
#include "compute/ui/CCalculView.h"
#include "compute/ui/CDialogCalculCheminement.h"
#include "compute/ui/CDialogCalculProjectionGeodesique.h"
#include "compute/ui/CDialogCalculTransformationHelmert.h"
#include "compute/ui/CDialogCalculVisees.h"
#include "compute/ui/CDialogFormule.h"
#include "document/CKestDoc.h"
#include "document/CKestSrvrItem.h"
#include "fieldbook/ui/CListeViseeDialog.h"
#include "geodesy/CProjectionPlane.h"
#include "grids/ui/XListeViewRsc.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "reports/ui/CImpressionDonneesDialog.h"
#include "settings/Texts.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"
#include "ui/XModalDialog.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/CustomControls.h"
#include "ui/controls/VexaBitmap.h"
#include "view/CRabattementFormule.h"
#include "view/ui/CDialogRabattement.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace {

// Frame commands are stored in order instead of being dispatched, so a test can check which
// command an action sent, or that it added none.
class SheetApp : public FakeAppServices {
public:
    void SendFrameCommand(int command) override { commands.push_back(command); }
    std::vector<int> commands;
};

// The site, the sheet's dictionary and the answers to every dialog and box.
class CalculSheetTest : public ::testing::Test {
protected:
    // Member objects already exist when this body runs, so the temporary folder can be used here.
    // The Qt application is ensured first because no widget may be built without one.
    CalculSheetTest() {
        kst::test::EnsureApplication();
        RegisterCustomControls();
        BitmapRegistry::setCacheFolder((dir / "bitmaps").string());
        XListeViewRsc::SetContainerPath((dir / "kestrane.rsc").string());
        // Google Test builds a new fixture for each test, while this flag lasts for the whole
        // process, so the category is registered once. The sample record is static as well because
        // its address is handed to the dictionary.
        static bool registered = false;
        if (!registered) {
            // The sheet's category, as the application's data dictionary has it.
            static CCalculVavo sample(nullptr);
            XDico dico;
            dico.AddCategory("CALCUL", &sample);
            dico.AddString("TYPE", &CCalculVavo::m_strLabel, 30);
            dico.AddString("LABEL", &CCalculVavo::m_strLabel, 30);
            dico.AddString("FORMULE", &CCalculVavo::m_strFormule, 256);
            // ALTI has no field of its own: the accessor returns the address of the flags word,
            // and the last argument, 1, picks the bit, the same number that TestFlag and SetFlag
            // receive further down.
            dico.AddShortBit("ALTI", XDicoRef<std::int16_t>::Of<CCalculVavo>([](CCalculVavo& c) {
                                 return reinterpret_cast<std::int16_t*>(&c.m_wFlags);
                             }),
                             1);
            registered = true;
        }
        LoadCalculTypeNames();
        app.currentDoc = &doc;
        // The template id is logged before the lookup, so a dialog that no test scripted still
        // appears in opened and is then cancelled. A handler that leaves the result negative, as
        // when OK was refused, also ends in Cancel; otherwise the caller would receive a code that
        // is no button.
        GModalDialog::SetResponder([this](GModalDialog& d) {
            opened.push_back(d.TemplateId());
            auto it = answers.find(d.TemplateId());
            if (it == answers.end()) return platform::kIdCancel;
            it->second(d);
            return d.Result() < 0 ? platform::kIdCancel : d.Result();
        });
        // One answer serves whatever box appears, so a test that expects boxes wanting different
        // replies has to change boxAnswer between the actions.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            boxes.push_back(box.Text());
            return boxAnswer;
        });
    }
    // Both responders capture this fixture. They are removed before its members are destroyed, or
    // a dialog in the next test would call into a dead object.
    ~CalculSheetTest() override {
        GModalDialog::SetResponder(nullptr);
        SetXMessageBoxResponder(nullptr);
    }
    // The document owns the record. It is fetched back as the last element because the pointer has
    // been moved into the array; the reference is good until the record is deleted.
    CStationVavo& Station(const std::string& name, std::uint16_t flags = 0) {
        doc.m_arrStations.Add(std::make_unique<CStationVavo>(&doc));
        CStationVavo& s = *doc.m_arrStations[doc.m_arrStations.GetCount() - 1];
        s.m_strNumSt = name;
        s.m_nFlags = flags;
        return s;
    }
    // Sets one fixed m_dDz and leaves m_dDh as constructed, so a test that needs a horizontal
    // distance must set it itself. The reference is taken before the move, which empties v.
    CVisee& Visee(const std::string& station, const std::string& point, double az, double dsp) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = station;
        v->m_strPoint = point;
        v->m_dAz = az;
        v->m_dDz = 100;
        v->m_dDsp = dsp;
        CVisee& raw = *v;
        doc.m_arrVisees.Add(std::move(v));
        return raw;
    }
    // Appends a record directly, without the sheet or a dialog. The defaults of MakeNewCalcul for
    // the type, such as its flags, stay; the formula is replaced.
    CCalculVavo& Calcul(int type, const std::string& formula) {
        doc.m_arrCalculs.Add(MakeNewCalcul(&doc, type));
        CCalculVavo& c = *doc.m_arrCalculs[doc.m_arrCalculs.GetCount() - 1];
        c.m_strFormule = formula;
        return c;
    }
    // Chooses the type in the choice dialog, where it must be offered.
    void Choose(int type) {
        // Rows are matched by the type number stored under Qt::UserRole, not by label or position.
        // A failed ASSERT leaves just this lambda, so OK is not pressed and the insertion does not
        // go on with another type.
        answers[CDialogChoixCalcul::kTemplateId] = [type](GModalDialog& d) {
            QListWidget* list = static_cast<CCalculDialog&>(d).List(1071);
            for (int row = 0; row < list->count(); ++row)
                if (list->item(row)->data(Qt::UserRole).toInt() == type) list->setCurrentRow(row);
            ASSERT_EQ(list->currentItem()->data(Qt::UserRole).toInt(), type) << "not offered";
            d.Press(platform::kIdOk);
        };
    }
    static void Ok(GModalDialog& d) { d.Press(platform::kIdOk); }
    // Gives the texts in row order, whatever order the rows were selected in.
    static std::vector<std::string> Lines(QListWidget* list, bool selected = false) {
        std::vector<std::string> out;
        for (int i = 0; i < list->count(); ++i)
            if (!selected || list->item(i)->isSelected()) out.push_back(list->item(i)->text().toStdString());
        return out;
    }
    std::unique_ptr<CCalculView> Sheet() {
        auto view = std::make_unique<CCalculView>(&doc);
        view->resize(900, 400);
        return view;
    }

    // Members are built in this order and destroyed in reverse, so the isolated user folders and
    // the temporary folder exist before the document and outlive it.
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    SheetApp app;
    CKestDoc doc;
    // Keyed by template id. A test may replace an entry between two steps; an id without an entry
    // means Cancel.
    std::map<unsigned, std::function<void(GModalDialog&)>> answers;
    std::vector<unsigned> opened;
    std::vector<std::string> boxes;
    int boxAnswer = platform::kIdNo;
};

using V = std::vector<std::string>;

} // namespace

// ---- the sheet ----

TEST_F(CalculSheetTest, SheetShowsTypeAltiAndFormula) {
    auto view = Sheet();
    EXPECT_EQ(view->GetViewKind(), 518);
    EXPECT_EQ(view->ViewClassName(), "CCalculView");
    ASSERT_EQ(view->ViewColumnCount(), 3);
    EXPECT_EQ(view->GetColumnTitle(0), "Type");
    EXPECT_EQ(view->GetColumnTitle(1), "Alti");
    EXPECT_EQ(view->GetColumnTitle(2), "Formule");
    // The format turns the flag into words: a value other than 0 reads Oui, 0 reads Non.
    EXPECT_EQ(view->GetColumn(1)->format, "[!=0]Oui;Non");
    EXPECT_EQ(view->GetColumnWidth(0), 93);
    EXPECT_EQ(view->GetColumnWidth(2), 750);
}

// On a site without stations, type 4 is refused with a beep and adds no record, while type 16
// still opens its dialog and is filed.
TEST_F(CalculSheetTest, WithoutStationsACalibrationIsAddedAndAnOpenTraverseBeeps) {
    auto view = Sheet();
    // The counter is compared with a starting value, since beeps from earlier tests in the same
    // process may already be in it.
    const int beeps = platform::BeepCount();
    EXPECT_EQ(view->InsertNewCalcul(0, 4), 0);
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    EXPECT_EQ(doc.m_arrCalculs.GetCount(), 0);

    answers[CDialogCalculCalibration::kTemplateId] = [](GModalDialog& d) {
        auto& c = static_cast<CCalculDialog&>(d);
        ASSERT_GT(c.Combo(3861)->count(), 1) << "the built-in table without a file";
        c.Combo(3861)->setCurrentIndex(0);
        d.Press(platform::kIdOk);
    };
    // Row 5 does not exist in an empty sheet, so the record must land at index 0, which the next
    // lines read.
    EXPECT_EQ(view->InsertNewCalcul(5, 16), 1) << "a row past the end appends";
    ASSERT_EQ(doc.m_arrCalculs.GetCount(), 1);
    const CCalculVavo& c = *doc.m_arrCalculs[0];
    EXPECT_EQ(c.m_nType, 16);
    EXPECT_EQ(c.m_wFlags, 0x0006);
    EXPECT_TRUE(doc.m_bDataModified);
    // Two separators in a row enclose an empty first field, which is how a calibration without a
    // station is written.
    EXPECT_EQ(c.m_strFormule.substr(0, 2), "!!") << "no reference point";
}

TEST_F(CalculSheetTest, NewSightsUseTheSeparatorAndANewBatchListsEveryStation) {
    // The separator is an option read when a formula is written: with "#" the stations A and B
    // give "#A#B#", with "!" they give "!A!B!".
    app.options.m_szSeparateurFormule = "#";
    Station("A");
    Station("B", CStationVavo::kKnownV0 | CStationVavo::kComputedXY);
    auto view = Sheet();
    V selected;
    // The selection is read inside the handler, before OK, because that is the state in which the
    // dialog opened.
    answers[CDialogCalculVisees::kTemplateId] = [&](GModalDialog& d) {
        selected = Lines(static_cast<CCalculDialog&>(d).List(1173), true);
        d.Press(platform::kIdOk);
    };
    ASSERT_EQ(view->InsertNewCalcul(0, 0), 1);
    EXPECT_EQ(selected, (V{"A", "B"})) << "every station preselected";
    EXPECT_EQ(doc.m_arrCalculs[0]->m_strFormule, "#A#B#");

    app.options.m_szSeparateurFormule = "!";
    doc.m_arrCalculs.DeleteAll();
    // InsertRow asks for the type before it opens that type's dialog, so two answers are needed.
    // InsertNewCalcul above was given the type and needed one.
    Choose(11);
    V listed;
    answers[CDialogCalculLot::kTemplateId] = [&](GModalDialog& d) {
        listed = Lines(static_cast<CCalculDialog&>(d).List(1173));
        d.Press(platform::kIdOk);
    };
    ASSERT_EQ(view->InsertRow(0), 1);
    EXPECT_EQ(listed, (V{"A", "B"})) << "no computation yet: every station";
    EXPECT_EQ(doc.m_arrCalculs[0]->m_strFormule, "!A!B!");
}

TEST_F(CalculSheetTest, RunningAsksByTheRealOutcomeAndYesOpensThePad) {
    // Three outcome codes must lead to three different questions. In the tests below Execute
    // returns 1 for a run that worked and 7 for one that failed.
    EXPECT_EQ(CCalculView::ResultQuestionId(2), 25001u);
    EXPECT_EQ(CCalculView::ResultQuestionId(7), 25000u);
    EXPECT_EQ(CCalculView::ResultQuestionId(1), 25002u);
    Station("S1");
    // Two failing records are needed: with one, a run of the whole sheet would have nothing left
    // after the first failure, and going on could not be told from stopping.
    Calcul(17, "!S1!");
    Calcul(17, "!S1!");
    auto view = Sheet();
    view->SelectRow(0, 0);
    boxAnswer = platform::kIdYes;
    view->OnExecuterFormule();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Des erreurs se sont produites lors du calcul, Voulez-vous voir les résultats?");
    EXPECT_EQ(app.commands, (std::vector<int>{56426}));

    boxes.clear();
    // Two answers are in play here: app.answer replies to the question asked during the run,
    // boxAnswer to the box that closes it.
    app.answer = platform::kIdNo; // "... Voulez-vous l'interrompre?" No: the run goes on
    boxAnswer = platform::kIdNo;
    view->OnExecuterTout();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Des erreurs se sont produites lors du calcul, Voulez-vous voir les résultats?");
    // The list was not cleared, so the one command in it is the one sent by the earlier Yes.
    EXPECT_EQ(app.commands.size(), 1u) << "No shows nothing";

    boxes.clear();
    app.answer = platform::kIdYes; // stop after the first failed record
    view->OnExecuterTout();
    EXPECT_EQ(boxes.back(), "Calcul interrompu, voulez-vous voir les résultats?");
}

// ---- choice and formula dialogs ----

TEST_F(CalculSheetTest, ChoiceOffersOnlyTheTypesThatRun) {
    // The dialog holds this variable by reference. It opens on type 11, hence the current line
    // "Lot", and later writes the new choice into it.
    std::int16_t type = 11;
    // Create builds the controls without a modal run, so the test can work on the open dialog
    // itself and the responder is not involved.
    CDialogChoixCalcul d(doc, type);
    ASSERT_TRUE(d.Create());
    QListWidget* list = d.List(1071);
    const std::vector<int> available = CalculTypesAvailable();
    ASSERT_EQ(list->count(), static_cast<int>(available.size()));
    for (int row = 0; row < list->count(); ++row) {
        const int t = list->item(row)->data(Qt::UserRole).toInt();
        EXPECT_EQ(t, available[static_cast<std::size_t>(row)]);
        EXPECT_TRUE(IsCalculTypeAvailable(t)) << t;
        EXPECT_EQ(list->item(row)->text().toStdString(), CalculTypeLabel(t));
        EXPECT_FALSE(list->item(row)->text().isEmpty()) << "type " << t << " has a nameless line";
    }
    EXPECT_EQ(list->currentItem()->text(), "Lot");
    // An exact match counted as 1 also catches a type that is listed twice.
    EXPECT_EQ(list->findItems("Projection géodésique", Qt::MatchExactly).size(), 1);
    const QList<QListWidgetItem*> free = list->findItems("Station libre", Qt::MatchExactly);
    ASSERT_EQ(free.size(), 1);
    list->setCurrentItem(free[0]);
    // The type follows the current row at once, without OK being pressed.
    EXPECT_EQ(type, 5);
    // Only the first 20 characters are compared, so the rest of the explanatory text may change
    // without touching this test.
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(4718)).left(20).toStdString(), "Station Libre ou Rel");
}

TEST_F(CalculSheetTest, AComputationIsKeptShownAndSavedAsItWas) {
    Station("S1");
    CCalculVavo& launch = Calcul(14, "!S1!R!P1 P2!");
    // Set by hand after creation, so the value read back from the file is known to be the record's
    // own.
    launch.m_wFlags = 0x0012;
    Calcul(18, "!A B C!");
    const std::string path = (dir / "site.kst").string();
    ASSERT_TRUE(doc.OnSaveDocument(path));
    // A second document reads the file, so nothing compared below can come from the memory of the
    // first.
    CKestDoc read;
    ASSERT_TRUE(read.ReadSiteFile(path));
    ASSERT_EQ(read.m_arrCalculs.GetCount(), 2);
    EXPECT_EQ(read.m_arrCalculs[0]->m_nType, 14);
    EXPECT_EQ(read.m_arrCalculs[0]->m_wFlags, 0x0012);
    EXPECT_EQ(read.m_arrCalculs[0]->m_strFormule, "!S1!R!P1 P2!");
    EXPECT_EQ(read.m_arrCalculs[1]->m_nType, 18);

    // Shown by its name, edited without losing its type.
    auto view = Sheet();
    // Making the row the current object fills in the label from the type number; the check on the
    // next line depends on it.
    view->SelectRowObject(0);
    EXPECT_EQ(launch.m_strLabel, "Projection géodésique");
    view->SelectRow(0, 0);
    CDialogFormule f(doc, launch);
    ASSERT_TRUE(f.Create());
    EXPECT_EQ(f.Combo(1071)->currentText(), "Projection géodésique");
    EXPECT_EQ(f.Combo(1071)->count(), static_cast<int>(CalculTypesAvailable().size()));
    // OK rewrites the record from the controls. The type survives because the combo box holds an
    // entry for it and opened on that entry.
    f.Press(platform::kIdOk);
    EXPECT_EQ(launch.m_nType, 14);
    EXPECT_EQ(launch.m_strFormule, "!S1!R!P1 P2!");
}

TEST_F(CalculSheetTest, RecordsReadTheirPointListsWithTheSitesOwnParser) {
    // These points belong to no station; they are sights with an empty station name whose
    // coordinates are filled in directly.
    for (auto [name, x, y, z] : {std::tuple{"P1", 0.0, 0.0, 0.0}, std::tuple{"P2", 10.0, 0.0, 0.0},
                                 std::tuple{"P3", 5.0, 3.0, 2.0}}) {
        CVisee& v = Visee("", name, 0, 0);
        v.m_dXpt = x, v.m_dYpt = y, v.m_dZpt = z;
    }
    CVisee& p3 = *doc.m_arrVisees[2];
    // Names and a point given by its coordinates.
    EXPECT_EQ(Calcul(18, "!P1 P2 (0,10,0)!").Execute(), 1);
    // Two points define a vertical plane: P1 (0,0,0) and P2 (10,0,0) give the plane y = 0, and P3
    // (5,3,2) lies 3 away from it. The sign depends on which way the plane faces, so both are
    // accepted.
    EXPECT_EQ(Calcul(10, "!P1 P2!P3!").Execute(), 1);
    EXPECT_EQ(p3.m_dZpt, 2);
    EXPECT_TRUE(p3.m_strAttrib[9] == "distance au plan: 3.000" ||
                p3.m_strAttrib[9] == "distance au plan: -3.000")
        << p3.m_strAttrib[9];
    // The folding dialog's form: the frame's points by their coordinates, then the offsets.
    const double x = p3.m_dXpt, y = p3.m_dYpt;
    // The first run has moved P3. Its coordinates go back to 5 and 3 so that the second run folds
    // the same point and differs by the offsets alone.
    p3.m_dXpt = 5, p3.m_dYpt = 3;
    // The third point (0,0,1) lies straight above the first, so this is the same plane as before.
    // The fields 5.000 and -2.000 must then shift the earlier result by +5 in X and -2 in Y and
    // leave Z at 2.
    EXPECT_EQ(
        Calcul(10, "!(0.0000,0.0000,0.0000) (10.0000,0.0000,0.0000) (0.0000,0.0000,1.0000)!P3!5.000!-2.000!")
            .Execute(),
        1);
    EXPECT_NEAR(p3.m_dXpt, x + 5, 1e-9);
    EXPECT_NEAR(p3.m_dYpt, y - 2, 1e-9);
    EXPECT_EQ(p3.m_dZpt, 2);
    boxes.clear();
    const double folded = p3.m_dXpt;
    // The bracket is not closed, so the list cannot be read: the run returns 7 and P3 must stay
    // where the last run put it.
    EXPECT_EQ(Calcul(10, "!P1 P2!P3 (1!").Execute(), 7);
    EXPECT_EQ(p3.m_dXpt, folded);
}

TEST_F(CalculSheetTest, HeightsAreSwitchedOnForEveryTypeThatComputesThem) {
    Station("S1");
    // The record is a temporary that lives until the end of the expression; it is never added to
    // the document.
    for (int type : {1, 2, 4, 5, 11})
        EXPECT_TRUE(MakeNewCalcul(&doc, type)->TestFlag(1)) << type;
    for (int type : {1, 2}) {
        CCalculVavo& traverse = Calcul(type, "!S1!");
        CDialogCalculCheminement t(doc, traverse);
        ASSERT_TRUE(t.Create());
        EXPECT_TRUE(t.Check(1074)->isEnabled()) << type;
    }
}

TEST_F(CalculSheetTest, FormulaDialogShowsWhatTheTypeUsesAndRefusesANonPositiveWeighting) {
    CCalculVavo& c = Calcul(11, "!A!");
    c.m_dPonderation = -2;
    CDialogFormule d(doc, c);
    ASSERT_TRUE(d.Create());
    // isHidden reports whether a control was hidden explicitly. isVisible would be false for all
    // of them, because the dialog itself is not shown.
    EXPECT_FALSE(d.GetDlgItem(2839)->isHidden());
    EXPECT_TRUE(d.GetDlgItem(2313)->isHidden());
    ASSERT_EQ(d.Combo(1071)->count(), static_cast<int>(CalculTypesAvailable().size()));
    for (int i = 0; i < d.Combo(1071)->count(); ++i) {
        d.Combo(1071)->setCurrentIndex(i);
        // The selection handler is called explicitly after the index is set, so that the controls
        // are arranged for the new type before they are checked.
        d.SelChange(1071);
        const int t = d.Combo(1071)->itemData(i).toInt();
        EXPECT_EQ(d.CurrentType(), t);
        EXPECT_EQ(!d.GetDlgItem(27)->isHidden(), CalculHasAssist(t)) << t;
    }
    // Covers the numbers 0 to 18, including types the combo box does not offer, so the list of
    // types with an assistant is fixed for them too.
    for (int t = 0; t <= 18; ++t)
        EXPECT_EQ(CalculHasAssist(t), t == 1 || t == 2 || t == 4 || t == 10 || t == 11 || t == 14 || t == 16)
            << t;
    d.Combo(1071)->setCurrentIndex(d.Combo(1071)->findData(2));
    d.SelChange(1071);
    EXPECT_TRUE(d.GetDlgItem(2839)->isHidden());
    EXPECT_FALSE(d.GetDlgItem(2313)->isHidden());
    EXPECT_FALSE(d.GetDlgItem(3250)->isHidden());
    d.Combo(1071)->setCurrentIndex(d.Combo(1071)->findData(11));
    d.SelChange(1071);
    // A weighting of 0 brings one message, yet the dialog closes with OK and the record gets 1.0.
    // It started at -2, so the 1.0 must have been written by this OK.
    d.Edit(2839)->setText("0");
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), platform::kIdOk);
    EXPECT_EQ(boxes, (V{"La pondération Angles Distances doit être strictement positive"}));
    EXPECT_EQ(c.m_dPonderation, 1.0);
}

TEST_F(CalculSheetTest, AFoldingFormulaWithTwoPointsReadsBackAsAVerticalPlane) {
    CCalculVavo& c = Calcul(10, "!(0.0000,0.0000,0.0000) (3.0000,4.0000,7.0000)!P1 P2!10.000!2.500!");
    CProjectionPlane plane;
    std::string points;
    // The plane and the point list are outputs. The same plane object is filled again further
    // down, so the second reading must replace the third point left by the first.
    ReadRabattementFormule(doc, c, plane, points);
    EXPECT_EQ(points, "P1 P2");
    EXPECT_EQ(plane.m_P2[1], 4.0);
    EXPECT_EQ(plane.m_P3[0], 0.0);
    EXPECT_EQ(plane.m_P3[2], 1.0) << "the first point raised by 1";
    // The plane contains the vertical through P1, so its normal is horizontal and has no Z
    // component.
    EXPECT_NEAR(plane.m_nZ, 0.0, 1e-12) << "a vertical plane";
    EXPECT_EQ(plane.m_dOffsetY, 2.5);
    c.m_strFormule = "!(0,0,0) (3,4,7) (1,1,9)!P!0!0!";
    ReadRabattementFormule(doc, c, plane, points);
    // With three points in the formula the third is taken as written, here at height 9, and is not
    // derived from the first.
    EXPECT_EQ(plane.m_P3[2], 9.0);

    // OK without a third point: P3 above P1 at the horizontal distance, written back.
    c.m_strFormule = "!(0,0,0) (3,4,7)!A!1!2!";
    // Run goes through the responder, unlike Create, so the dialog needs a scripted answer under
    // the template id it uses for computations.
    answers[CDialogRabattement::kTemplateCalcul] = Ok;
    CDialogRabattement d(doc, c);
    ASSERT_EQ(d.Run(), platform::kIdOk);
    // From (0,0) to (3,4) the horizontal distance is sqrt(9 + 16) = 5, the height 7 being left
    // out, hence (0,0,5). Coordinates are written with four decimals and offsets with three,
    // although the formula read had none.
    EXPECT_EQ(c.m_strFormule,
              "!(0.0000,0.0000,0.0000) (3.0000,4.0000,7.0000) (0.0000,0.0000,5.0000)!A!1.000!2.000!");
}

// ---- selections ----

TEST_F(CalculSheetTest, SelectionsAskForStationsAndReopenOnTheirFormula) {
    Station("S1");
    Station("S2");
    Station("S3");
    // The formula is empty, so no station is selected when the dialog opens, unlike a record added
    // through InsertNewCalcul.
    CCalculVavo& sights = Calcul(0, "");
    CDialogCalculVisees v(doc, sights);
    ASSERT_TRUE(v.Create());
    v.Press(platform::kIdOk);
    // A result of -1 means that the dialog is still open: OK was refused and the user can correct
    // the selection.
    EXPECT_EQ(v.Result(), -1);
    EXPECT_EQ(boxes, (V{"Vous devez sélectionner au moins une station"}));

    // P7 sighted in angles only from S1 and S2, P8 from S1 twice.
    Visee("S1", "P8", 10, 0);
    Visee("S1", "P8", 12, 0);
    Visee("S1", "P7", 20, 0);
    Visee("S2", "P7", 30, 0);
    boxes.clear();
    CCalculVavo& inter = Calcul(3, "!P7!S1!S2!");
    CDialogCalculIntersection i(doc, inter);
    ASSERT_TRUE(i.Create());
    // Points are listed in the order of their first sight in the field book, so P8 comes before
    // P7, and once each although P8 has two sights.
    EXPECT_EQ(Lines(i.List(1173)), (V{"P8", "P7"}));
    EXPECT_EQ(i.List(1173)->currentRow(), 1) << "reopens on P7";
    EXPECT_EQ(Lines(i.List(11263), true), (V{"S1", "S2"}));
    i.List(1173)->setCurrentRow(0);
    // Changing the point refills the second list with the stations that sight it. S1 appears once
    // despite its two sights of P8, so the minimum of two stations is not met and OK is refused.
    EXPECT_EQ(Lines(i.List(11263)), (V{"S1"}));
    i.Press(platform::kIdOk);
    EXPECT_EQ(boxes, (V{"Vous devez au moins sélectionner deux stations dans la liste des stations"}));

    // A free station on S3 with A and B of its four sights.
    for (const char* p : {"A", "B", "C", "D"}) {
        CVisee& s = Visee("S3", p, 10, 20);
        s.m_nFlags = CVisee::kKnownXY;
    }
    CCalculVavo& libre = Calcul(5, "!S3!A!B!");
    CDialogCalculStationLibre f(doc, libre);
    ASSERT_TRUE(f.Create());
    // Row 2 is S3, the third station filed: the dialog finds it from the first field of the
    // formula.
    EXPECT_EQ(f.List(1173)->currentRow(), 2);
    EXPECT_EQ(Lines(f.List(3485)), (V{"A", "B", "C", "D"}));
    EXPECT_EQ(Lines(f.List(3485), true), (V{"A", "B"}));
    f.Press(platform::kIdOk);
    EXPECT_EQ(libre.m_strFormule, "!S3!A!B!");
}

// ---- traverses and batches ----

TEST_F(CalculSheetTest, ANewTraverseOpensThePickerAndRemovingCutsTheTraverse) {
    // The traverse is S1, S2, S3. S2 also sights back to S1, which puts a station already used
    // among the candidates.
    Station("S1");
    Station("S2");
    Station("S3");
    Visee("S1", "S2", 10, 50);
    Visee("S2", "S1", 210, 50);
    Visee("S2", "S3", 50, 40);
    CCalculVavo& c = Calcul(1, "");
    // An empty formula makes the dialog ask for its starting station while it is being created, so
    // the answer has to be in place before Create.
    answers[CDialogCalculAjouterStation::kTemplateId] = Ok; // the first station, S1
    CDialogCalculCheminement t(doc, c);
    ASSERT_TRUE(t.Create());
    EXPECT_EQ(opened, (std::vector<unsigned>{CDialogCalculAjouterStation::kTemplateId}));
    EXPECT_EQ(Lines(t.List(1173)), (V{"S1"}));
    // The second list holds the stations that can follow the last one of the traverse. It is
    // refilled after each addition: S2 from S1, then S3 from S2.
    EXPECT_EQ(Lines(t.List(3485)), (V{"S2"}));
    t.Press(3883);
    EXPECT_EQ(Lines(t.List(3485)), (V{"S3"})) << "never back to the station it came from";
    t.Press(3883);
    // The formula is rewritten as stations are added, before any OK.
    EXPECT_EQ(c.m_strFormule, "!S1!S2!S3!");
    t.List(1173)->setCurrentRow(1);
    // Removal asks for confirmation, and the default answer of the fixture is No.
    boxAnswer = platform::kIdYes;
    t.Press(4872);
    EXPECT_EQ(Lines(t.List(1173)), (V{"S1"}));
    // Each station of a traverse hangs on the one before it, so removing S2 takes S3 away as well.
    EXPECT_EQ(c.m_strFormule, "!S1!");

    CCalculVavo& lot = Calcul(11, "!S1!S2!S3!");
    CDialogCalculLot b(doc, lot);
    ASSERT_TRUE(b.Create());
    b.List(1173)->setCurrentRow(1);
    // A batch is a plain list: the same button removes S2 alone, and the selection moves to the
    // station that took its row.
    b.Press(4872);
    EXPECT_EQ(Lines(b.List(1173)), (V{"S1", "S3"}));
    EXPECT_EQ(b.List(1173)->currentRow(), 1) << "S3 selected";
    EXPECT_EQ(lot.m_strFormule, "!S1!S3!");
}

TEST_F(CalculSheetTest, KnownValuesOpenOnTheSelectedSightsObservation) {
    Station("S1");
    Station("S2");
    Station("S3");
    Visee("S1", "S3", 10, 50);
    CVisee& toS2 = Visee("S1", "S2", 20, 40);
    // Addresses are collected rather than names, so the test proves that the document's own sight
    // was opened and not a copy of it.
    std::vector<CVisee*> edited;
    doc.m_viseeKnowledgeDialog = [&](CVisee& v, CKestDoc&) {
        edited.push_back(&v);
        return true;
    };
    CCalculVavo& traverse = Calcul(1, "!S1!");
    CDialogCalculCheminement t(doc, traverse);
    ASSERT_TRUE(t.Create());
    ASSERT_EQ(Lines(t.List(3485)).size(), 2u);
    // The row is looked up by its text, so the test does not rely on the order in which the dialog
    // lists the sighted points.
    const int row = t.List(3485)->findItems("S2", Qt::MatchExactly).isEmpty()
                        ? -1
                        : t.List(3485)->row(t.List(3485)->findItems("S2", Qt::MatchExactly).front());
    ASSERT_GE(row, 0);
    t.List(3485)->setCurrentRow(row);
    t.Press(3718); // "Connaissances ...."
    EXPECT_EQ(edited, std::vector<CVisee*>{&toS2});
    // The batch dialog's button does the same, on the known points it lists.
    toS2.m_nFlags |= CVisee::kKnownXY;
    // The batch dialog lists known points. S2's sight has just received the flag and S3's has not,
    // so S2 stands alone in the list.
    CCalculVavo& lot = Calcul(11, "!S1!");
    CDialogCalculLot b(doc, lot);
    ASSERT_TRUE(b.Create());
    ASSERT_EQ(Lines(b.List(3485)), (V{"S2"}));
    b.List(3485)->setCurrentRow(0);
    b.Press(3718);
    ASSERT_EQ(edited.size(), 2u);
    EXPECT_EQ(edited[1], &toS2);
    // The hook captures a local vector by reference, while the document belongs to the fixture and
    // outlives this body, so the hook is removed first.
    doc.m_viseeKnowledgeDialog = nullptr;
}

TEST_F(CalculSheetTest, CancelAfterTheReferenceSightsLeavesTheSiteAndTheRecordAsTheyWere) {
    Station("S1");
    Station("S2");
    Visee("S1", "S2", 10, 50);
    CVisee& ref = Visee("S1", "R1", 90, 30);
    // R1 is a known point without a station record, which is what makes the station count at the
    // end telling.
    ref.m_nFlags = CVisee::kKnownXY;
    ref.m_dXpt = 5;
    CCalculVavo& c = Calcul(2, "!S1!S2!");
    auto view = Sheet();
    view->SelectRow(0, 0);
    // Control 4635 opens a second dialog from within the first, and that one is answered through
    // the same responder. The traverse dialog is then cancelled.
    answers[CDialogCalculCheminement::kTemplateId] = [](GModalDialog& d) {
        d.Press(4635);
        d.Press(platform::kIdCancel);
    };
    answers[CDialogCalculViseesEnReferences::kTemplateId] = Ok;
    view->OnLButtonDblClk();
    // Shows that the inner dialog really opened; without this the unchanged site below would prove
    // nothing.
    EXPECT_NE(std::find(opened.begin(), opened.end(), CDialogCalculViseesEnReferences::kTemplateId),
              opened.end());
    EXPECT_EQ(doc.m_arrStations.GetCount(), 2) << "R1 is not left in the site";
    EXPECT_EQ(c.m_strFormule, "!S1!S2!");
}

// ---- projection, calibration, Helmert ----

TEST_F(CalculSheetTest, ProjectionWritesEmptyGridsAndNeedsAProjection) {
    // An empty formula leaves the dialog on its defaults: "-" as point list, box 3775 checked and
    // no grid.
    CCalculVavo& c = Calcul(14, "");
    CDialogCalculProjectionGeodesique d(doc, c);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.Edit(1173)->text(), "-");
    EXPECT_TRUE(d.Check(3775)->isChecked());
    EXPECT_EQ(d.Combo(3351)->currentText(), "Aucune");
    d.Press(platform::kIdOk);
    EXPECT_EQ(boxes, (V{"Vous devez choisir une projection"}));
    EXPECT_EQ(d.Result(), -1);
    d.Combo(3861)->setCurrentIndex(0);
    const std::string name = d.Combo(3861)->currentText().toStdString();
    d.Press(platform::kIdOk);
    // The projection name is followed by two empty grid parts, each introduced by a bar, then the
    // point list "-", then 1 for the checked box.
    EXPECT_EQ(c.m_strFormule, "!" + name + "||!-!1!");
}

TEST_F(CalculSheetTest, AMissingDefaultGridIsSaidAndACalibrationReopensOnItsStation) {
    CCalculVavo& c = Calcul(14, "");
    CDialogCalculProjectionGeodesique d(doc, c);
    ASSERT_TRUE(d.Create());
    const int i = d.Combo(3861)->findText("NTF - Lambert I", Qt::MatchExactly);
    ASSERT_GE(i, 0);
    d.Combo(3861)->setCurrentIndex(i);
    // Choosing this projection makes the dialog look for its default grids. The first one that
    // cannot be opened is named in a box, and the grid choice goes back to "Aucune".
    d.SelChange(3861);
    ASSERT_FALSE(boxes.empty()) << "the folder holds neither of its default grids";
    EXPECT_EQ(boxes[0], "Impossible d'ouvrir la grille gr3df97a.mnt");
    EXPECT_EQ(d.Combo(3351)->currentText(), "Aucune");

    CStationVavo& s = Station("B1", CStationVavo::kKnownXY);
    s.m_dLatitudeSt = 0.8;
    s.m_dLongitudeSt = 0.04;
    CCalculVavo& cal = Calcul(16, "!B1!NTF - Lambert I||!-!0!1!");
    CDialogCalculCalibration k(doc, cal);
    ASSERT_TRUE(k.Create());
    EXPECT_EQ(Lines(k.List(1662), true), (V{"B1"}));
    // The last two fields map to the two boxes in order: 0 leaves 3772 unchecked, 1 checks 3775.
    EXPECT_FALSE(k.Check(3772)->isChecked());
    EXPECT_TRUE(k.Check(3775)->isChecked());
    EXPECT_EQ(k.Combo(3861)->itemText(k.Combo(3861)->count() - 1), "Personnaliser");
    k.Press(platform::kIdOk);
    // The station field is written back as a list with a space after the name, so the text differs
    // from the formula read although the content is the same.
    EXPECT_EQ(cal.m_strFormule, "!B1 !NTF - Lambert I||!-!0!1!");
}

// Both pairs have equal coordinates before and after, so the fit is the identity: scale 1 and no
// residual. Once an incomplete pair is added, the preview must drop to 0 and not keep the old
// scale.
TEST_F(CalculSheetTest, HelmertNeedsPairsAndPreviewsTheAlteration) {
    CCalculVavo& c = Calcul(15, "!(1.000, 2.000) (1.000, 2.000) (5.000, 9.000) (5.000, 9.000)!-!1!");
    CDialogCalculTransformationHelmert d(doc, c);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(Lines(d.List(1173)), (V{"(1.000, 2.000) (1.000, 2.000)", "(5.000, 9.000) (5.000, 9.000)"}));
    d.Press(1011);
    EXPECT_DOUBLE_EQ(d.Alteration(), 1.0);
    EXPECT_NEAR(d.EcartMax(), 0.0, 1e-9);
    d.List(1173)->addItem("(3.000, 3.000)");
    d.Press(1011);
    EXPECT_EQ(boxes.back(),
              "Transformation Helmert: Un point de référence doit être défini par ses coordonnées "
              "avant et après transformation");
    EXPECT_EQ(d.Alteration(), 0.0);
}

TEST_F(CalculSheetTest, AHelmertPointIsTakenFromTheFieldBookList) {
    // P1 is filed first so that picking row 1 yields P2, which a dialog that ignored the choice
    // and took the first row would not.
    Visee("S1", "P1", 0, 10).m_dXpt = 1;
    CVisee& p2 = Visee("S1", "P2", 0, 10);
    p2.m_dXpt = 100.25;
    p2.m_dYpt = 200.5;
    std::string line;
    CDialogCalculTransformationHelmertAjouter d(doc, line);
    ASSERT_TRUE(d.Create());
    d.Press(11251); // the source point typed...
    answers[CListeViseeDialog::kTemplateId] = [](GModalDialog& list) {
        qobject_cast<QListWidget*>(list.GetDlgItem(CListeViseeDialog::kList))->setCurrentRow(1);
        list.Press(platform::kIdOk);
    };
    d.Press(11092); // ... then taken from the field book
    EXPECT_EQ(opened.back(), CListeViseeDialog::kTemplateId);
    EXPECT_EQ(d.Edit(11293)->text(), "P2");
    EXPECT_EQ(d.Edit(2841)->text(), "100.250");
    EXPECT_EQ(d.Edit(2649)->text(), "200.500");
    EXPECT_TRUE(qobject_cast<QRadioButton*>(d.GetDlgItem(11282))->isChecked());
    // The second point is typed, so the line mixes both forms: the name for the point taken from
    // the field book, coordinates in brackets for the other.
    d.Press(4560);
    d.Edit(2293)->setText("1");
    d.Edit(1471)->setText("2");
    d.Press(platform::kIdOk);
    EXPECT_EQ(line, "P2 (1.000, 2.000)");
}

TEST_F(CalculSheetTest, PrintOpensTheDataPrintOfTheComputations) {
    Calcul(11, "!S1!");
    auto view = Sheet();
    std::string title;
    int kind = -1;
    // This dialog family has a responder of its own, separate from the one set by the fixture. The
    // kind stays at -1 if some other dialog opens, and Cancel means that nothing is printed.
    XModalDialog::SetResponder([&](XModalDialog& d) {
        title = d.windowTitle().toStdString();
        if (auto* print = dynamic_cast<CImpressionDonneesDialog*>(&d)) kind = print->m_nKind;
        return platform::kIdCancel;
    });
    const int beeps = platform::BeepCount();
    EXPECT_TRUE(view->OnCommand(platform::MakeCommand(CCalculView::kImprimerFormules, 0), nullptr));
    // The lambda refers to local variables and is removed as soon as the command has returned.
    XModalDialog::SetResponder(nullptr);
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(title, "Impression des calculs");
    EXPECT_EQ(platform::BeepCount(), beeps);
}

// ---- clipboard ----

TEST_F(CalculSheetTest, CopiedComputationsKeepTheirOrderAndDamagedDataInsertsNothing) {
    Calcul(1, "!A!B!");
    Calcul(11, "!C!");
    Calcul(0, "!D!");
    auto view = Sheet();
    auto data = view->MakeMimeData({0, 1});
    // Inserting at row 2 puts both copies before "!D!", which moves from index 2 to index 4.
    ASSERT_TRUE(view->InsertMimeData(*data, 2));
    ASSERT_EQ(doc.m_arrCalculs.GetCount(), 5);
    EXPECT_EQ(doc.m_arrCalculs[2]->m_strFormule, "!A!B!");
    EXPECT_EQ(doc.m_arrCalculs[3]->m_strFormule, "!C!");
    EXPECT_EQ(doc.m_arrCalculs[4]->m_strFormule, "!D!");

    const QString format = QString::fromStdString(CKestSrvrItem::FormatName(CKestSrvrItem::Calcul));
    QMimeData truncated;
    const QByteArray bytes = data->data(format);
    // Three bytes less damage the end of the data while its beginning is still intact. The
    // insertion is all or nothing: one box appears and the count stays at 5.
    truncated.setData(format, bytes.left(bytes.size() - 3));
    EXPECT_FALSE(view->InsertMimeData(truncated, 0));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(doc.m_arrCalculs.GetCount(), 5);
    QMimeData foreign;
    foreign.setData("text/plain", "!A!");
    EXPECT_FALSE(view->InsertMimeData(foreign, 0));
    EXPECT_EQ(doc.m_arrCalculs.GetCount(), 5);

    // Through the clipboard: the selection marked out of order is copied in sheet order.
    view->SelectRow(0, 1);
    view->Copy(false);
    view->SelectRow(0, 0);
    view->Paste();
    ASSERT_EQ(doc.m_arrCalculs.GetCount(), 6);
    // Row 1 held "!C!"; pasting with row 0 selected inserts the copy in front of it.
    EXPECT_EQ(doc.m_arrCalculs[0]->m_strFormule, "!C!");
}

// ---- pictures of the windows ----

TEST_F(CalculSheetTest, ScreenshotsOfTheSheetAndTheTraverseDialog) {
    Station("S1");
    Station("S2");
    Station("S3");
    Visee("S1", "S2", 10, 50);
    Visee("S2", "S3", 50, 40);
    // The formula ends on the station it started from, which makes the traverse closed and decides
    // the picture checked at the end.
    Calcul(1, "!S1!S2!S3!S1!");
    Calcul(11, "!S1!S2!S3!");
    Calcul(14, "!Lambert 93||!-!1!").SetFlag(1, false);
    auto view = Sheet();
    view->resize(1000, 400);
    view->show();
    // Pending layout and paint events are handled here, before the sheet is measured and grabbed.
    QApplication::processEvents();
    // The sheet's picture holds its three computations under its columns.
    ASSERT_NE(view->GetArray(), nullptr);
    EXPECT_EQ(view->GetArray()->GetCount(), 3u);
    EXPECT_GE(view->GetRowCount(0), 3) << "rows shown";
    EXPECT_EQ(view->GetColumnTitle(2), "Formule");
    const std::string out = KST_TEST_OUTPUT;
    const QImage sheet = view->grab().toImage();
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet.save(QString::fromStdString(out + "/calcul-sheet.png")));
    CDialogCalculCheminement t(doc, *doc.m_arrCalculs[0]);
    ASSERT_TRUE(t.Create());
    t.show();
    QApplication::processEvents();
    EXPECT_FALSE(t.windowTitle().isEmpty());
    // The cast gives null unless the control was created as the custom bitmap class, which relies
    // on the registration done by the fixture.
    auto* bitmap = dynamic_cast<VexaBitmap*>(t.GetDlgItem(35255));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->PictureId(), 1020) << "the closed traverse's picture";
    EXPECT_TRUE(bitmap->HasPicture());
    EXPECT_TRUE(t.grab().save(QString::fromStdString(out + "/calcul-cheminement.png")));
}

// ---- values that are not numbers ----

namespace {

// The values a run computes and files, site by site: stations' X, Y, Z and
// V0, sightings' X, Y, Z and bearing, in the site's order.
std::vector<double> FiledValues(const CKestDoc& doc) {
    // Flattens the site into one list, stations first, so that two documents can be compared index
    // by index. Null entries are skipped, and the caller therefore compares the sizes before the
    // values.
    std::vector<double> out;
    for (std::size_t i = 0; i < doc.GetStationCount(); ++i)
        if (const CStationVavo* s = doc.GetStationAt(i))
            out.insert(out.end(), {s->m_dXst, s->m_dYst, s->m_dZst, s->m_dV0});
    for (std::size_t i = 0; i < doc.GetViseeCount(); ++i)
        if (const CVisee* v = doc.GetViseeAt(i))
            out.insert(out.end(), {v->m_dXpt, v->m_dYpt, v->m_dZpt, v->m_dG});
    return out;
}

} // namespace

// Each case puts one unusable value into an otherwise consistent site and runs one computation.
// The run must return 7 and name the culprit, and a site saved afterwards must hold exactly the
// values it had before.
TEST_F(CalculSheetTest, AValueThatIsNoNumberRefusesTheRunNamingItAndTheSavedSiteHoldsNone) {
    const double nan = std::nan("");
    // The site is a function because it is built only when its case is reached, after the document
    // has been emptied. The told text is searched for as part of a message, so it may leave out
    // the end.
    struct Case {
        const char* what;
        std::function<void()> site;
        int type;
        const char* formula;
        const char* told;
    };
    // Three stations known in plan and orientation around Lambert-93 coordinates.
    auto known = [this](const char* name, double x, double y) {
        CStationVavo& s = Station(name, CStationVavo::kKnownXY | CStationVavo::kKnownV0);
        s.m_dXst = x;
        s.m_dYst = y;
        return &s;
    };
    // Sets the horizontal distance as well, which Visee leaves alone, so the two distances agree
    // unless a case spoils them.
    auto sight = [this](const char* from, const char* to, double az, double d) -> CVisee& {
        CVisee& v = Visee(from, to, az, d);
        v.m_dDh = d;
        return v;
    };
    // The inner lambda is called long after this one has returned, so it captures by copy; a
    // reference to the poison parameter would dangle. Only the sight of P2 is spoiled: P1 could be
    // computed, and still nothing may be filed.
    auto radiation = [&](std::function<void(CVisee&)> poison) {
        return [=, this] {
            known("ST", 650000, 6860000);
            sight("ST", "P1", 50, 20);
            poison(sight("ST", "P2", 60, 30));
        };
    };
    // S1 lies midway between the known stations A and B, and both sides are observed in both
    // directions. The poison receives the two sights of the side S1 to B, so a case can spoil one
    // direction or both.
    auto traverse = [&](std::function<void(CVisee&, CVisee&)> poison) {
        return [=, this] {
            known("A", 650000, 6860000);
            Station("S1");
            known("B", 650200, 6860000);
            sight("A", "S1", 100, 100);
            sight("S1", "A", 300, 100);
            CVisee& forward = sight("S1", "B", 100, 100);
            CVisee& back = sight("B", "S1", 300, 100);
            poison(forward, back);
        };
    };
    const std::vector<Case> cases = {
        {"radiation, distance", radiation([nan](CVisee& v) { v.m_dDsp = v.m_dDh = nan; }), 0, "!ST!",
         "Visée de ST vers P2: la distance inclinée n'est pas un nombre, rien n'est enregistré"},
        {"radiation, direction", radiation([nan](CVisee& v) { v.m_dAz = nan; }), 0, "!ST!",
         "Visée de ST vers P2: la direction n'est pas un nombre"},
        {"radiation, height", radiation([nan](CVisee& v) { v.m_dHp = nan; }), 0, "!ST!",
         "Visée de ST vers P2: la hauteur de prisme n'est pas un nombre"},
        {"traverse, distance", traverse([nan](CVisee& f, CVisee&) { f.m_dDsp = f.m_dDh = nan; }), 2,
         "!A!S1!B!", "Visée de S1 vers B: la distance inclinée n'est pas un nombre"},
        {"traverse, no distance either way",
         traverse([](CVisee& f, CVisee& b) { f.m_dDsp = f.m_dDh = b.m_dDsp = b.m_dDh = 0; }), 2, "!A!S1!B!",
         "Le côté de S1 à B du cheminement n'a de distance mesurée dans aucun sens"},
        {"batch, direction",
         [&, this] {
             // With 400 to the circle, direction 50 over 141.421356 from A gives +100 in X and Y,
             // and direction 350 from B gives -100 and +100, the same point C. The geometry
             // closes, so the refusal can only come from the direction C to A.
             known("A", 650000, 6860000);
             known("B", 650200, 6860000);
             Station("C");
             sight("A", "B", 100, 200);
             sight("A", "C", 50, 141.421356);
             sight("B", "C", 350, 141.421356);
             sight("C", "A", 250, 141.421356).m_dAz = nan;
             sight("C", "B", 150, 141.421356);
         },
         11, "!A!B!C!", "Visée de C vers A: la direction n'est pas un nombre"},
        {"free station, direction",
         [&, this] {
             // The sights agree with S at (650000, 6860000): A is 100 to the north, B 100 to the
             // east, and C at (-100, -50) is sqrt(12500) = 111.803 away. Only the spoiled
             // direction can stop the run.
             known("A", 650000, 6860100);
             known("B", 650100, 6860000);
             known("C", 649900, 6859950);
             Station("S");
             sight("S", "A", 0, 100);
             sight("S", "B", 100, 100).m_dAz = nan;
             sight("S", "C", 270.4833, 111.803399);
         },
         5, "!S!A!B!C!", "Visée de S vers B: la direction n'est pas un nombre"},
        {"Helmert, pair",
         [&, this] {
             // The pairs are B0/A0, B1/A1 and B2/A2, a plain shift of 649000 and 6858000. The two
             // intact pairs would be enough for a plane fit, so the test shows that the spoiled
             // pair is reported and not skipped.
             for (auto [name, x, y] : {std::tuple{"B0", 1000.0, 2000.0},
                                       {"A0", 650000.0, 6860000.0},
                                       {"B1", 1400.0, 2100.0},
                                       {"A1", nan, 6860100.0},
                                       {"B2", 1150.0, 2500.0},
                                       {"A2", 650150.0, 6860500.0}}) {
                 CVisee& v = Visee("", name, 0, 0);
                 v.m_dXpt = x;
                 v.m_dYpt = y;
                 v.m_nFlags = CVisee::kKnownXY;
             }
             CVisee& p = Visee("", "P", 0, 0);
             p.m_dXpt = 1100;
             p.m_dYpt = 2200;
         },
         15, "!B0 A0 B1 A1 B2 A2!P!0!",
         "Transformation Helmert: le couple B1 / A1 a une coordonnée qui n'est pas un nombre"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one document and reuse names such as A and S1, so the site is emptied
        // first. The messages are cleared too, or a text from an earlier case could satisfy this
        // one.
        doc.DeleteAllCalculs();
        doc.DeleteAllVisees();
        doc.DeleteAllStations();
        app.messages.clear();
        boxes.clear();
        c.site();
        // Taken after the site is built and before the run, so it holds the coordinates as
        // entered, including one that is not a number in the Helmert case.
        const std::vector<double> before = FiledValues(doc);
        CCalculVavo& calcul = Calcul(c.type, c.formula);
        EXPECT_EQ(calcul.Execute(), 7);
        bool told = false;
        // A refusal may be reported through the application services or in a message box, so both
        // lists are searched.
        for (const auto* list : {&app.messages, &boxes})
            for (const std::string& m : *list)
                told = told || m.find(c.told) != std::string::npos;
        EXPECT_TRUE(told) << (app.messages.empty() ? "" : app.messages.back());

        const std::string path = (dir / "site.kst").string();
        ASSERT_TRUE(doc.OnSaveDocument(path));
        CKestDoc saved;
        ASSERT_TRUE(saved.OpenSiteFile(path));
        const std::vector<double> after = FiledValues(saved);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            // Skips the value the case itself spoiled, such as the X of A1. Spoiled directions,
            // distances and prism heights are not in this list, so in those cases all the values
            // are compared.
            if (!std::isfinite(before[i])) continue; // what the case put in
            EXPECT_TRUE(std::isfinite(after[i])) << i;
            // Exact equality is intended: nothing was computed, so the file must return the very
            // numbers that were entered.
            EXPECT_EQ(after[i], before[i]) << i << ": nothing is filed";
        }
    }
}
