// The station dialogs off screen: the set-up's refusals that keep it open,
// the angles-only choice on Escape, the back sight's prism height, the
// station coordinates of a GNSS sight, the computation's empty selection;
// and a picture of each under the build folder.
#include "fieldwork/ui/CAnglesSeulsDialog.h"
#include "fieldwork/ui/CDialogCalculStation.h"
#include "fieldwork/ui/CDialogCoordonneesStation.h"
#include "fieldwork/ui/CDialogMiseEnStation.h"
#include "fieldwork/ui/CDialogOrientationVisee.h"
#include "fieldwork/ui/CDialogViseeArriere.h"

#include "codification/CCode.h"
#include "codification/ui/CDialogSelectCode.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "document/ui/DialogItemText.h"
#include "entities/XBlock.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"
#include "ui/CDialogClavier.h"
#include "ui/XBlockPreview.h"
#include "ui/controls/BitmapRegistry.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace {

// Exercises the station dialogs on a real document held in memory, sending commands straight to
// their handlers. Message boxes go to the recording host, whose answer function each test replaces
// to note the text and choose the reply. Dialogs that open inside another one are answered by a
// zero-delay timer that must be queued before the click that opens them, because that click
// returns once the inner dialog has closed. Result codes, the station or sight passed by
// reference, and the control texts are then compared. The pictures saved along the way are checked
// for being written, not for their content.
class StationDialogsTest : public ::testing::Test {
protected:
    // The command goes to the dialog without passing through the widget, so a check box does not
    // change state by it.
    void Click(GDialog& d, int id) {
        d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
    }
    void Save(QWidget& dialog, const char* name) {
        QDir(KST_TEST_OUTPUT).mkpath("screenshots");
        dialog.show();
        // Pending events are processed after show so that layout and painting have taken place
        // before the grab.
        QCoreApplication::processEvents();
        const QString path = QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath(name);
        EXPECT_TRUE(dialog.grab().toImage().save(path)) << name;
    }
    // The keypad (or keyboard) that opens next answers OK with the text.
    static void TypeOnKeypad(const std::string& text) {
        // The timer fires once an event loop runs, which is the one of the modal keypad opened by
        // the next click. The text is captured by value because this function has returned by
        // then.
        QTimer::singleShot(0, [text] {
            auto* keypad = dynamic_cast<CDialogClavier*>(QApplication::activeModalWidget());
            ASSERT_NE(keypad, nullptr);
            platform::SetControlText(keypad->GetDlgItem(CDialogClavier::kEditId),
                                     QString::fromStdString(text));
            // OK is sent as a command, which closes the keypad and lets the waiting click
            // continue.
            keypad->OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
        });
    }
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    // Declared last, so the document is destroyed before the host and the application services.
    CKestDoc doc;
};

TEST_F(StationDialogsTest, TheSetUpStaysOpenOnAnEmptyNameAZeroHeightAndAPivot) {
    CStationVavo station(&doc);
    station.m_strNumSt = "ST1";
    CDialogMiseEnStation d(doc, station, nullptr, nullptr);
    ASSERT_TRUE(d.Create());
    EXPECT_NE(DialogItemText(&d, CDialogMiseEnStation::kGuidage).find("STATION INDÉPENDANTE"),
              std::string::npos);
    Save(d, "458-mise-en-station.png");

    std::vector<std::string> messages;
    host.answer = [&](unsigned, const std::string& text) {
        messages.push_back(text);
        // Yes goes to every box. For the plain refusals it changes nothing, but for the zero
        // height it is what opens the keypad.
        return kIdYes;
    };
    SetDialogItemText(&d, CDialogMiseEnStation::kNom, "");
    Click(d, CDialogMiseEnStation::kValider);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Vous devez renseigner le nom de la nouvelle station");
    // A result of -1 means the dialog is still open.
    EXPECT_EQ(d.Result(), -1);
    SetDialogItemText(&d, CDialogMiseEnStation::kNom, "ST1");
    SetDialogItemText(&d, CDialogMiseEnStation::kHt, "0");
    // Yes to the question opens the height keypad; the dialog stays.
    TypeOnKeypad("1.55");
    Click(d, CDialogMiseEnStation::kReleve);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "La hauteur tourillon est à Zéro, voulez-vous la saisir?");
    EXPECT_EQ(d.Result(), -1);
    EXPECT_EQ(DialogItemText(&d, CDialogMiseEnStation::kHt), "1.550");
    // With a height in place the same button goes through: no third message comes, and the dialog
    // closes with 3951.
    Click(d, CDialogMiseEnStation::kReleve);
    EXPECT_EQ(d.Result(), 3951);
    EXPECT_DOUBLE_EQ(station.m_dHt, 1.55);

    // The current station is a GNSS pivot: ANNULER is refused.
    auto pivot = std::make_unique<CStationVavo>(&doc);
    pivot->m_strNumSt = "GPS1";
    doc.AddStation(pivot, -1, false);
    auto fix = std::make_unique<CVisee>();
    fix->m_strStation = "GPS1";
    fix->m_strPoint = "P";
    doc.m_arrVisees.Add(std::move(fix));
    // The last argument is the station in use before this set-up. It was null for the first dialog
    // and is the pivot here, which is what makes leaving without a new station impossible.
    CDialogMiseEnStation again(doc, station, nullptr, doc.FindStationByName("GPS1"));
    ASSERT_TRUE(again.Create());
    Click(again, CDialogMiseEnStation::kAnnuler);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2],
              "La dernière station est un pivot GPS, vous devez obligatoirement créer une nouvelle station");
    EXPECT_EQ(again.Result(), -1);
}

// Stands for the drawing entities' block preview, which this program does not link.
class FakePreview : public QWidget, public XBlockPreview {
public:
    using QWidget::QWidget;
    // The fake just notes the block it was given, and null stands for no picture.
    void SetBlock(XBlock* block, bool) override { shown = block; }
    // The blocks belong to the document; this pointer merely refers to one.
    XBlock* shown = nullptr;
};

TEST_F(StationDialogsTest, TheSetUpsKeypadsAndTheSymbolOfItsCode) {
    // Controls are built when a dialog is created, so the replacement has to be registered before
    // the first Create.
    platform::ReplaceControlClass(kBlockPreviewClass, [](const platform::ControlTemplate&, QWidget* parent) {
        return new FakePreview(parent);
    });
    // The default station code, a symbol code with its block in the drawing.
    kst::document::DocumentOptions().m_szCodeStation = "STA";
    // The code and its block bear the same name, and the preview is expected to find the block
    // through the code.
    for (const char* name : {"STA", "BORNE"}) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, CCode::kSymbol, &doc));
        auto block = std::make_unique<XBlock>();
        block->m_name = name;
        doc.AddBlock(std::move(block));
    }
    // A station named ST4 with sights from it: ST4R2 typed on the keyboard
    // stands, and names the set-up it resumes.
    auto st4 = std::make_unique<CStationVavo>(&doc);
    st4->m_strNumSt = "ST4";
    doc.AddStation(st4, -1, false);
    auto sight = std::make_unique<CVisee>();
    sight->m_strStation = "ST4";
    sight->m_strPoint = "P1";
    doc.m_arrVisees.Add(std::move(sight));
    CStationVavo station(&doc);
    station.m_strNumSt = "ST1";
    // A height other than zero keeps the question about a missing height out of this test.
    station.SetHT(1.5);
    CDialogMiseEnStation d(doc, station, nullptr, nullptr);
    ASSERT_TRUE(d.Create());
    // The cast succeeds because the dialog built its preview from the class replaced above.
    auto* preview = dynamic_cast<FakePreview*>(d.GetDlgItem(CDialogMiseEnStation::kCode));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->shown, doc.FindBlock("STA")) << "no code of its own: the default station code";

    TypeOnKeypad("ST4R2");
    Click(d, CDialogMiseEnStation::kClavierNom);
    EXPECT_EQ(DialogItemText(&d, CDialogMiseEnStation::kNom), "ST4R2");
    // The name reaches the station as soon as the keyboard closes, before the set-up itself is
    // confirmed.
    EXPECT_EQ(station.m_strNumSt, "ST4R2");
    // ST4R2 is read as a resumption of ST4, which exists in the document.
    EXPECT_NE(DialogItemText(&d, CDialogMiseEnStation::kGuidage).find("Station reprise de la station ST4"),
              std::string::npos);
    TypeOnKeypad("1.8");
    Click(d, CDialogMiseEnStation::kClavierHt);
    EXPECT_EQ(DialogItemText(&d, CDialogMiseEnStation::kHt), "1.800");
    // The height behaves like the name: shown with three decimals and passed to the station at
    // once.
    EXPECT_DOUBLE_EQ(station.m_dHt, 1.8);

    // "Représentation>>": the symbol chosen is the station's code.
    QTimer::singleShot(0, [] {
        auto* picker = dynamic_cast<CDialogSelectCodeBloc*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        // The document has two symbol codes, hence two buttons. The right one is found by its
        // caption, so the test does not depend on their order; button 1 has the id kFirstButton.
        for (int n = 1; n <= 2; ++n)
            if (platform::ControlText(picker->GetDlgItem(CDialogSelectCode::kFirstButton + n - 1)) == "BORNE")
                picker->ClickButton(n, false);
    });
    Click(d, CDialogMiseEnStation::kRepresentation);
    EXPECT_EQ(station.m_strCode, "BORNE");
    EXPECT_EQ(preview->shown, doc.FindBlock("BORNE"));
    // A code that is no symbol has no picture.
    station.m_strCode = "NONE";
    CDialogMiseEnStation plain(doc, station, nullptr, nullptr);
    ASSERT_TRUE(plain.Create());
    auto* none = dynamic_cast<FakePreview*>(plain.GetDlgItem(CDialogMiseEnStation::kCode));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->shown, nullptr);
}

TEST_F(StationDialogsTest, AnglesOnlyClosedWithEscapeGivesTheSightUpAndItsButtonKeepsTheAngles) {
    // The dialog writes its choice through this reference. Starting from -1 shows that the 0 after
    // Escape was really written.
    int choice = -1;
    CAnglesSeulsDialog d(choice);
    ASSERT_TRUE(d.Create());
    Save(d, "381-angles-seuls.png");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the choice can be read on the next line.
    QApplication::sendEvent(&d, &escape);
    EXPECT_EQ(choice, 0);
    // "Enregistrer les angles seuls" bears the cancel id, and keeps the angles.
    int kept = -1;
    CAnglesSeulsDialog k(kept);
    ASSERT_TRUE(k.Create());
    auto* button = qobject_cast<QAbstractButton*>(k.GetDlgItem(CAnglesSeulsDialog::kAnglesSeuls));
    ASSERT_NE(button, nullptr);
    // Here the real button is clicked, so the path from the widget to the dialog is covered too.
    button->click();
    EXPECT_EQ(kept, 1);
    // The result is the cancel id although the angles are kept, so a caller has to read the choice
    // and not the result.
    EXPECT_EQ(k.Result(), platform::kIdCancel);

    struct Case {
        int button, choice;
    } cases[] = {{CAnglesSeulsDialog::kRabattement, 2}, {CAnglesSeulsDialog::kElevation, 3}};
    for (const Case& k : cases) {
        // Starting from 0 makes sure that the 2 or the 3 comes from the button.
        int c = 0;
        CAnglesSeulsDialog b(c);
        ASSERT_TRUE(b.Create());
        Click(b, k.button);
        EXPECT_EQ(c, k.choice);
    }
}

TEST_F(StationDialogsTest, TheBackSightShowsItsDifferencesAndTakesThePrismHeight) {
    // The first figure is the one shown as the distance's difference, and the last is the prism
    // height that the dialog may change.
    CFieldWork::BackSight sight{"S1", 0.012, -0.004, 1.6};
    CDialogViseeArriere d(sight);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(DialogItemText(&d, CDialogViseeArriere::kEcartDistance), "0.012");
    Save(d, "717-visee-arriere.png");
    SetDialogItemText(&d, CDialogViseeArriere::kHauteurPrisme, "1.75");
    Click(d, 1);
    EXPECT_EQ(d.Result(), 1);
    // The accepted height is written into the caller's structure, replacing 1.6.
    EXPECT_DOUBLE_EQ(sight.hp, 1.75);
}

TEST_F(StationDialogsTest, StationCoordinatesEnableTheirFieldsByTheirChecks) {
    CStationVavo station(&doc);
    CDialogCoordonneesStation d(doc, station);
    ASSERT_TRUE(d.Create());
    EXPECT_FALSE(d.GetDlgItem(CDialogCoordonneesStation::kX)->isEnabled());
    // The box is checked by hand first, since Click sends the command alone and the dialog goes by
    // the box's state.
    qobject_cast<QAbstractButton*>(d.GetDlgItem(CDialogCoordonneesStation::kConnuXY))->setChecked(true);
    Click(d, CDialogCoordonneesStation::kConnuXY);
    EXPECT_TRUE(d.GetDlgItem(CDialogCoordonneesStation::kX)->isEnabled());
    // The station's flag is set by the check itself, without waiting for OK.
    EXPECT_TRUE(station.m_nFlags & CStationVavo::kKnownXY);
    Save(d, "742-coordonnees-station.png");
}

TEST_F(StationDialogsTest, TheSightDialogAndTheComputationWithoutSelection) {
    CVisee sight;
    sight.m_strPoint = "A";
    sight.m_dDsp = 25.0;
    CDialogOrientationVisee d(doc, sight, nullptr, false);
    ASSERT_TRUE(d.Create());
    // 907 is the picture of a point with neither plan position nor height known.
    EXPECT_EQ(d.Picture(), 907);
    Save(d, "8522-point-vise.png");
    std::vector<std::string> messages;
    host.answer = [&](unsigned, const std::string& text) {
        messages.push_back(text);
        return kIdOk;
    };
    Click(d, 1);
    ASSERT_EQ(messages.size(), 1u) << "a point with no position of its own is refused";
    EXPECT_EQ(d.Result(), -1);
    // The dialog works on the caller's sight, so setting the flag here is enough for the next OK
    // to pass.
    sight.m_nFlags |= CVisee::kKnownXY;
    // The offset is entered in hundredths of the distance's unit: 10 adds 0.1, and 25.0 becomes
    // 25.1.
    SetDialogItemText(&d, CDialogOrientationVisee::kAvant, "10");
    Click(d, 1);
    EXPECT_EQ(d.Result(), 1);
    EXPECT_NEAR(sight.m_dDsp, 25.1, 1e-9);

    auto station = std::make_unique<CStationVavo>(&doc);
    station->m_strNumSt = "S";
    doc.AddStation(station, -1, false);
    // The list stays empty, so the computation opens with no sight to select.
    XResectionList list;
    CStationComputation c(doc, *doc.FindStationByName("S"), list);
    CDialogCalculStation calcul(c);
    // The message is given during Create, so the earlier refusal is cleared before it. Creation
    // still succeeds and the dialog stays usable.
    messages.clear();
    ASSERT_TRUE(calcul.Create());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Vous devez au moins sélectionner deux visées");
    Save(calcul, "395-calcul-station.png");
    Click(calcul, CDialogCalculStation::kNouvelleVisee);
    // Asking for a new sight closes the dialog with a code of its own, which tells the caller what
    // to do next.
    EXPECT_EQ(calcul.Result(), 2251);
}

// The guidance's picture of the point's or station's state is shown in its
// box, one picture per state, and is the one the program's pictures hold.
TEST_F(StationDialogsTest, TheGuidanceShowsThePictureOfTheStateInItsBox) {
    // The picture cache is kept inside the test's own folder, so nothing is read from or left in
    // the user's.
    BitmapRegistry::setCacheFolder((folders.Root() / "pictures").string());
    const auto shown = [](GDialog& d, int id) {
        auto* box = qobject_cast<QLabel*>(d.GetDlgItem(id));
        // A missing box gives a null image, which the assertions on the first pictures catch.
        return box ? box->pixmap(Qt::ReturnByValue).toImage() : QImage();
    };
    const auto expected = [](int picture, const QImage& like) {
        return BitmapRegistry::getInstance()
            ->getResourceBitmap(static_cast<unsigned>(picture), like.width())
            .convertToFormat(like.format());
    };

    CVisee sight;
    sight.m_strPoint = "A";
    CDialogOrientationVisee unknown(doc, sight, nullptr, false);
    ASSERT_TRUE(unknown.Create());
    const QImage toFill = shown(unknown, CDialogOrientationVisee::kImage);
    ASSERT_FALSE(toFill.isNull()) << "the point to fill in has its picture";
    EXPECT_EQ(toFill, expected(907, toFill));
    // A known height alone moves the point from picture 907 to 909.
    sight.m_nFlags |= CVisee::kKnownZ;
    CDialogOrientationVisee located(doc, sight, nullptr, false);
    ASSERT_TRUE(located.Create());
    EXPECT_EQ(located.Picture(), 909);
    // The earlier image serves as the model for width and format, as both dialogs show their
    // picture in the same box.
    EXPECT_EQ(shown(located, CDialogOrientationVisee::kImage), expected(909, toFill));

    // A new station, then a station known in coordinates.
    CStationVavo station(&doc);
    station.m_strNumSt = "ST1";
    CDialogMiseEnStation fresh(doc, station, nullptr, nullptr);
    ASSERT_TRUE(fresh.Create());
    const QImage newStation = shown(fresh, CDialogMiseEnStation::kImage);
    ASSERT_FALSE(newStation.isNull());
    // A new station has picture 910, and one known in plan has 908.
    EXPECT_EQ(newStation, expected(910, newStation));
    CStationVavo known(&doc);
    known.m_strNumSt = "K";
    known.m_nFlags = CStationVavo::kKnownXY;
    CDialogMiseEnStation knownDialog(doc, known, nullptr, nullptr);
    ASSERT_TRUE(knownDialog.Create());
    EXPECT_EQ(shown(knownDialog, CDialogMiseEnStation::kImage), expected(908, newStation));
    Save(knownDialog, "458-station-connue.png");
}

// "Affecter coordonnées localisation": greyed without a recent fix of the
// antenna; with one, Yes gives the sight the fix's position under the next
// reference name, past those of the resection list.
TEST_F(StationDialogsTest, TheSightTakesTheLocalisationFixOnYes) {
    // REF1 is taken in the document and REF2 in the resection list only. A search of just one of
    // them would not arrive at REF3.
    auto known = std::make_unique<CVisee>();
    known->m_strPoint = "REF1";
    doc.m_arrVisees.Add(std::move(known));
    XResectionList list;
    list.push_back(std::make_unique<CVisee>());
    list.back()->m_strPoint = "REF2";
    CVisee fix;
    fix.m_dXpt = 1234.5, fix.m_dYpt = 6789.25, fix.m_dZpt = 101.5;
    fix.m_dLatitude = 0.8, fix.m_dLongitude = 0.03, fix.m_dHauteur = 150.0;
    fix.m_dCsteAntenne = 0.09;
    // The question shows the plan precision with three decimals and the height's with two, so
    // 0.025 appears as 0.03.
    fix.m_dGpsHPos = 0.012, fix.m_dGpsVPos = 0.025;

    CVisee sight;
    sight.m_strPoint = "7";
    // No fix has been given to this dialog, so its button has to be greyed.
    CDialogOrientationVisee greyed(doc, sight, nullptr, false);
    ASSERT_TRUE(greyed.Create());
    EXPECT_FALSE(greyed.GetDlgItem(CDialogOrientationVisee::kLocalisation)->isEnabled());

    CDialogOrientationVisee d(doc, sight, nullptr, false, list.size());
    // The fix and the list are handed over before Create, and by address, so both have to outlive
    // the dialog.
    d.SetLocalisation(&fix, &list);
    ASSERT_TRUE(d.Create());
    ASSERT_TRUE(d.GetDlgItem(CDialogOrientationVisee::kLocalisation)->isEnabled());
    std::vector<std::string> asked;
    int answer = kIdNo;
    host.answer = [&](unsigned, const std::string& text) {
        asked.push_back(text);
        // The variable is captured by reference, so changing it later changes the reply of the
        // same function.
        return answer;
    };
    Click(d, CDialogOrientationVisee::kLocalisation);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Voulez-vous affecter les coordonnées de localisation obtenues avec une précision de "
                        "0.012 en planimétrie et 0.03 en altimétrie?");
    // The question alone must not touch the sight; the name is the first thing a Yes would
    // replace.
    EXPECT_EQ(sight.m_strPoint, "7") << "No changes nothing";
    answer = kIdYes;
    Click(d, CDialogOrientationVisee::kLocalisation);
    EXPECT_EQ(sight.m_strPoint, "REF3");
    EXPECT_EQ(DialogItemText(&d, CDialogOrientationVisee::kPoint), "REF3");
    // Exact equality is meant here: the values are copied from the fix without any computation.
    EXPECT_EQ(sight.m_dXpt, 1234.5);
    EXPECT_EQ(sight.m_dYpt, 6789.25);
    EXPECT_EQ(sight.m_dZpt, 101.5);
    EXPECT_EQ(sight.m_dCsteAntenne, 0.09);
    EXPECT_EQ(sight.m_dLatitude, 0.8);
    // Both low flag bits are set, so the sight now counts as known in position.
    EXPECT_EQ(sight.m_nFlags & 3u, 3u);
    EXPECT_EQ(d.Picture(), 908) << "a point known in coordinates";

    // A sight modified from the station computation is offered the fix too.
    auto station = std::make_unique<CStationVavo>(&doc);
    station->m_strNumSt = "S";
    doc.AddStation(station, -1, false);
    CStationComputation c(doc, *doc.FindStationByName("S"), list);
    // Index 0 is the list's one sight, REF2, which the modify button will open.
    c.m_selected = {0};
    // The computation asks for a fix through this function; true says that one was found and
    // copied into the sight given.
    c.localisationFix = [&fix](CVisee& out) {
        out.CopyMeasurement(fix);
        return true;
    };
    bool offered = false;
    // The modify button opens the sight dialog modally, so this check is queued before the click.
    // It cancels the dialog afterwards, which lets the click return.
    QTimer::singleShot(0, [&offered] {
        auto* edit = dynamic_cast<CDialogOrientationVisee*>(QApplication::activeModalWidget());
        ASSERT_NE(edit, nullptr);
        offered = edit->GetDlgItem(CDialogOrientationVisee::kLocalisation)->isEnabled();
        edit->OnCommand(platform::MakeCommand(platform::kIdCancel, platform::kNotifyClicked), nullptr);
    });
    CDialogCalculStation calcul(c);
    ASSERT_TRUE(calcul.Create());
    Click(calcul, CDialogCalculStation::kModifier);
    // The flag stays false if the expected dialog did not open, so this line fails in that case
    // too.
    EXPECT_TRUE(offered);
}

} // namespace
