// The colour chooser and the small dialogs of the code table: the colour
// typed or clicked, a layer or style required, the renaming read from a
// file, and the names of the codes to generate.
#include "codification/ui/CodificationSettingDialogs.h"

#include "codification/CCode.h"
#include "codification/ui/CColorLookup.h"
#include "codification/ui/CDemandeCodeDialogs.h"
#include "codification/ui/CDialogSelectCode.h"
#include "codification/ui/CEntityColorDialog.h"
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "document/XLineType.h"
#include "document/XStyle.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Controls.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Each test gets a document of its own, installed as the application's current one, and a message
// box responder that records the text and answers OK at once, so no box waits for a user. The
// responder writes into this object, so the destructor takes it out before the members go.
class SettingDialogsTest : public ::testing::Test {
protected:
    SettingDialogsTest() {
        // Qt needs its application object before the first widget is built, so this runs ahead of
        // the test bodies.
        kst::test::EnsureApplication();
        app.currentDoc = &doc;
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return platform::kIdOk;
        });
    }
    ~SettingDialogsTest() override { SetXMessageBoxResponder(nullptr); }
    // The result is compared with -1 where a dialog must stay open and with kIdOk where it must
    // accept and close.
    template <class Dialog> static int Press(Dialog& d, int id) { return kst::test::PressButton(d, id); }
    // The cast gives null when the id belongs to a control that is not a line edit. Callers use
    // the pointer unchecked, so pass ids of line edits only.
    static QLineEdit* Edit(QWidget& d, int id) {
        return qobject_cast<QLineEdit*>(platform::FindControl(&d, id));
    }

    kst::test::TempDir dir;
    FakeAppServices app;
    // Declared after app and therefore destroyed before it, so the services outlive their current
    // document.
    CKestDoc doc;
    // Grows through the whole test. A test that counts boxes a second time clears it first,
    // otherwise the count of 1 fails.
    std::vector<std::string> messages;
};

TEST(EntityColor, TypedTexts) {
    // selects is the expected return value and color the expected content of the output argument
    // after the call.
    struct Case {
        const char* text;
        bool selects;
        int color;
    };
    // Blanks around a number and the case of the words do not matter, and -1 and -2 equal byLayer
    // and byBlock. "12a" is the odd row: it returns true with colour 0, while a plain "0" is
    // refused.
    for (const Case& c : {Case{"7", true, 7},
                          {" 255 ", true, 255},
                          {"-1", true, -1},
                          {"byLayer", true, -1},
                          {"BYBLOCK", true, -2},
                          {"-2", true, -2},
                          {"12a", true, 0},
                          {"300", false, 99},
                          {"0", false, 99},
                          {"abc", false, 99},
                          {"", false, 99}}) {
        // Starts at 99 for each row, so a refused text proves that it left the caller's value
        // alone: "300" must still read 99 afterwards.
        int color = 99;
        EXPECT_EQ(CEntityColorDialog::ParseColorText(c.text, color), c.selects) << c.text;
        EXPECT_EQ(color, c.color) << c.text;
    }
}

TEST_F(SettingDialogsTest, ColourChosenByButtonOrTextAndZeroRefused) {
    // Opens on colour 5, which the edit field must show before anything is pressed.
    CEntityColorDialog d(5, nullptr, CEntityColorDialog::kDwgTemplate);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.windowTitle(), "Choix de la couleur");
    EXPECT_EQ(Edit(d, CEntityColorDialog::kEdit)->text(), "5");
    auto* preview = dynamic_cast<CColorLookup*>(d.GetDlgItem(CEntityColorDialog::kPreview));
    ASSERT_NE(preview, nullptr);
    // The expected red comes from the palette itself, so the preview is checked against the same
    // table the drawing uses.
    std::uint32_t red = 0;
    ASSERT_TRUE(DrawingPaletteColor(1, red));
    // Button ids run on from kFirstColor in colour order, so kFirstColor + 6 further down is
    // colour 7.
    Press(d, CEntityColorDialog::kFirstColor); // colour 1
    EXPECT_EQ(d.GetColor(), 1);
    EXPECT_EQ(Edit(d, CEntityColorDialog::kEdit)->text(), "1");
    EXPECT_EQ(preview->Color(), red);
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(CEntityColorDialog::kRgb)), "255,0,0");
    // 300: the preview clears and the colour stays.
    platform::SetControlText(d.GetDlgItem(CEntityColorDialog::kEdit), "300");
    // The text is out of range, so the preview falls back to white while GetColor still gives the
    // last valid choice, 1.
    EXPECT_EQ(preview->Color(), 0xFFFFFFu);
    EXPECT_EQ(d.GetColor(), 1);
    // Changing the text is enough to change the colour; no button is pressed between this line and
    // the check.
    platform::SetControlText(d.GetDlgItem(CEntityColorDialog::kEdit), "byLayer");
    EXPECT_EQ(d.GetColor(), -1);
    Press(d, CEntityColorDialog::kByBlock);
    EXPECT_EQ(d.GetColor(), -2);
    EXPECT_EQ(Edit(d, CEntityColorDialog::kEdit)->text(), "-2");
    platform::SetControlText(d.GetDlgItem(CEntityColorDialog::kEdit), "4x");
    // Like "12a" in the table above, a number with a letter behind it reads as colour 0. The
    // refusal therefore comes at OK, with a message, and the dialog stays open.
    EXPECT_EQ(Press(d, platform::kIdOk), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Couleur invalide");
    // A valid choice after the refusal makes the same OK succeed, so the refusal leaves the dialog
    // usable.
    Press(d, CEntityColorDialog::kFirstColor + 6);
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
    EXPECT_EQ(d.GetColor(), 7);
    const std::filesystem::path shots =
        std::filesystem::path(KST_TEST_OUTPUT).parent_path().parent_path() / "screenshots";
    // Saving an image does not create folders, so the directory has to exist before the grab.
    std::filesystem::create_directories(shots);
    d.show();
    // Lets the pending show and layout events run before the picture is taken.
    QApplication::processEvents();
    EXPECT_TRUE(d.grab().save(QString::fromStdString((shots / "entity-colour-8644.png").string())));
}

TEST_F(SettingDialogsTest, LayerAndStyleMustBeChosen) {
    {
        // The document has no layer yet, so nothing can be chosen and OK must refuse. The block
        // ends this dialog before a layer is added; the next one is built with the layer in place.
        CDialogCodificationModifPlan d(&doc);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(Press(d, platform::kIdOk), -1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Vous devez obligatoirement renseigner le plan à affecter");
    }
    // Colour 5 is given so that the swatch has a known palette entry to match.
    doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, "BATI"))->m_nColor = 5;
    CDialogCodificationModifPlan d(&doc);
    ASSERT_TRUE(d.Create());
    qobject_cast<QComboBox*>(d.GetDlgItem(CDialogCodificationModifPlan::kLayer))->setCurrentIndex(0);
    // Setting index 0 emits no change signal when that row is already current, so the swatch is
    // refreshed by an explicit call.
    d.UpdateSwatch();
    std::uint32_t five = 0;
    ASSERT_TRUE(DrawingPaletteColor(5, five));
    EXPECT_EQ(dynamic_cast<CColorLookup*>(d.GetDlgItem(CDialogCodificationModifPlan::kSwatch))->Color(),
              five);
    // The typed colour goes into m_nCouleur in place of the layer's own: 3 is expected although
    // BATI has 5.
    platform::SetControlText(d.GetDlgItem(CDialogCodificationModifPlan::kColor), "3");
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
    EXPECT_EQ(d.m_strPlan, "BATI");
    EXPECT_EQ(d.m_nCouleur, 3);
    // Emptied so that the single message counted next can only come from the style dialog.
    messages.clear();
    // This test adds no style to the document, so OK has none to take.
    CDialogCodificationModifStyle s(&doc);
    ASSERT_TRUE(s.Create());
    EXPECT_EQ(Press(s, platform::kIdOk), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Vous devez obligatoirement renseigner le style à affecter");
}

TEST_F(SettingDialogsTest, RenamingFromAFileClosesWithItsPairs) {
    doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, "A"));
    const auto pairs = dir / "pairs.csv";
    const auto empty = dir / "empty.csv";
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the dialog reads it.
    std::ofstream(pairs) << "A;B\n";
    std::ofstream(empty) << "";
    CDialogCodificationRenommerPlan d(&doc);
    ASSERT_TRUE(d.Create());
    // A new QDialog has the result 0, so -1 is set as a mark: if it is still there after ReadFile,
    // nothing closed the dialog.
    d.setResult(-1);
    d.ReadFile(empty.string());
    EXPECT_EQ(d.result(), -1) << "an empty file leaves it open";
    d.ReadFile((dir / "missing.csv").string());
    ASSERT_EQ(messages.size(), 1u);
    // Searching from position 0 only makes this a test of the beginning, so the rest of the
    // message is left open.
    EXPECT_EQ(messages[0].rfind("Impossible d'ouvrir le fichier", 0), 0u);
    // ChooseFile returns an assignable hook. With this lambda in place the file button gets its
    // path directly and no file chooser opens.
    CDialogCodificationRenommerPlan::ChooseFile() = [&](QWidget*) { return pairs.string(); };
    // One press chooses, reads and closes with OK. The line "A;B" ends as two consecutive entries,
    // the old name followed by the new one.
    EXPECT_EQ(Press(d, CDialogCodificationRenommerPlan::kFile), platform::kIdOk);
    EXPECT_EQ(d.m_arrRenames, (std::vector<std::string>{"A", "B"}));
    messages.clear();
    // Nothing is typed and no file is read here, so OK has no pair to return and must refuse.
    CDialogCodificationRenommerPlan typed(&doc);
    ASSERT_TRUE(typed.Create());
    EXPECT_EQ(Press(typed, platform::kIdOk), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Vous devez obligatoirement renseigner les noms des plans à renommer");
}

TEST_F(SettingDialogsTest, NamesOfCodesToGenerate) {
    // One punctual symbol and one alignment: each is the wrong kind for one of the two name
    // dialogs tested below.
    doc.m_arrCodes.Add(std::make_unique<CCode>("ARBRE", CCode::kSymbol, &doc));
    doc.m_arrCodes.GetAt(0)->SetOption(CCode::kPonctuel, true);
    doc.m_arrCodes.Add(std::make_unique<CCode>("MUR", CCode::kAlignment, &doc));
    struct Case {
        const char* name;
        // An empty message means that the name is accepted. This holds for an existing alignment
        // such as MUR as well as for the unknown NEUF.
        const char* message;
    };
    for (const Case& c : {Case{"ARBRE", "Le code ARBRE existe déjà et n'est pas de type alignement"},
                          {"", "Vous devez saisir le nom du code à configurer"},
                          {"MUR", ""},
                          {"NEUF", ""}}) {
        messages.clear();
        // The dialog is given the address of this string, so each row works on a copy that lives
        // as long as the dialog.
        std::string name = c.name;
        CDemandeCodeAlignementDialog d(&doc, &name);
        ASSERT_TRUE(d.Create());
        const int result = Press(d, platform::kIdOk);
        EXPECT_EQ(result, *c.message ? -1 : platform::kIdOk) << c.name;
        EXPECT_EQ(messages.empty() ? std::string() : messages[0], c.message);
    }
    // A punctual code chosen after an oriented one: only "Ponctuel", orientation 0.
    std::string name = "MUR";
    // A value the dialog is not expected to give, so the final 0 shows that OK wrote the
    // orientation.
    std::int32_t orientation = -5;
    CDemandeCodeSymboleDialog d(&doc, &name, &orientation);
    // Set before Create, so that the dialog opens with the oriented choice and the later switch to
    // punctual is a real change.
    d.m_nPonctuel = 0;
    d.m_nOriente = 1;
    ASSERT_TRUE(d.Create());
    messages.clear();
    EXPECT_EQ(Press(d, platform::kIdOk), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Le code MUR existe déjà et n'est pas de type block");
    // Pressing kChoosePunctual runs the picker modally and returns only when it closes. The click
    // on it must therefore be queued beforehand and is delivered inside that modal loop.
    QTimer::singleShot(0, [] {
        auto* picker = dynamic_cast<CDialogSelectCodeBloc*>(QApplication::activeModalWidget());
        // Inside the lambda a failed assertion leaves only the lambda, not the test.
        ASSERT_NE(picker, nullptr);
        picker->ClickButton(1, false);
    });
    Press(d, CDemandeCodeSymboleDialog::kChoosePunctual);
    EXPECT_EQ(name, "ARBRE");
    EXPECT_TRUE(
        qobject_cast<QAbstractButton*>(d.GetDlgItem(CDemandeCodeSymboleDialog::kPunctual))->isChecked());
    EXPECT_FALSE(
        qobject_cast<QAbstractButton*>(d.GetDlgItem(CDemandeCodeSymboleDialog::kOriented))->isChecked());
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
    EXPECT_EQ(orientation, 0);
}

} // namespace

#include "codification/ui/CSelectThemesDialog.h"

#include <QListWidget>

namespace {

// A theme is one name or several joined with "|". The dialog updates theme and multi while it is
// still open, so both variables must outlive it.
TEST_F(SettingDialogsTest, ThemesChosenOneAtATimeOrSeveral) {
    const std::vector<std::string> themes{"VOIRIE", "RESEAU", "RESEAUX", "Tous"};
    // Two whole items selected: the switch turns on and OK joins them.
    std::string theme = "VOIRIE|RESEAU";
    bool multi = false;
    {
        CSelectThemesDialog d(theme, themes, QRect(), multi);
        ASSERT_TRUE(d.Create());
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CSelectThemesDialog::kThemes));
        ASSERT_EQ(list->count(), 4);
        // The joined string is compared item by item. RESEAU is selected, while RESEAUX, which
        // merely begins with the same letters, is not.
        EXPECT_TRUE(list->item(1)->isSelected());
        EXPECT_FALSE(list->item(2)->isSelected()) << "RESEAUX is no item of VOIRIE|RESEAU";
        EXPECT_TRUE(multi);
        list->item(2)->setSelected(true);
        EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
        EXPECT_EQ(theme, "VOIRIE|RESEAU|RESEAUX");
        // Unticking Multi empties the theme.
        qobject_cast<QAbstractButton*>(d.GetDlgItem(CSelectThemesDialog::kMulti))->setChecked(false);
        // setChecked does not emit a click, so the command is sent on its own after the box has
        // changed.
        Press(d, CSelectThemesDialog::kMulti);
        EXPECT_EQ(theme, "");
        EXPECT_FALSE(multi);
    }
    // Switch off: a click on another theme takes it and closes.
    theme = "VOIRIE";
    {
        CSelectThemesDialog d(theme, themes, QRect(), multi);
        ASSERT_TRUE(d.Create());
        // Marks the result so that the OK found below can only come from the change of row.
        d.setResult(-1);
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CSelectThemesDialog::kThemes));
        // Row 1 is RESEAU. With the switch off, the new selection alone sets the theme and closes
        // the dialog; OK is not pressed.
        list->setCurrentRow(1);
        EXPECT_EQ(d.result(), platform::kIdOk);
        EXPECT_EQ(theme, "RESEAU");
    }
    CSelectThemesDialog d(theme, themes, QRect(), multi);
    ASSERT_TRUE(d.Create());
    // This button closes at once and also turns multi back on, although it was false when the
    // dialog opened.
    EXPECT_EQ(Press(d, CSelectThemesDialog::kAll), platform::kIdOk);
    EXPECT_EQ(theme, "Tous");
    EXPECT_TRUE(multi);
}

} // namespace

#include "codification/ui/CDXFPlanDialog.h"
#include "entities/XLine.h"

namespace {

TEST_F(SettingDialogsTest, DrawingLayersEditedAndDeleted) {
    for (const char* name : {"A", "B", "C"})
        doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, name))->m_nColor = 1;
    CDXFPlanDialog d(&doc);
    ASSERT_TRUE(d.Create());
    auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CDXFPlanDialog::kList));
    ASSERT_EQ(list->count(), 3);
    // The first layer is loaded into the fields on opening, without a click.
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(CDXFPlanDialog::kName)), "A");
    // Deleting the first layer selects the new first entry.
    Press(d, CDXFPlanDialog::kDelete);
    // The question gets OK from the fixture's responder, and that answer lets the deletion go on.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Voulez-vous supprimer le plan A?");
    EXPECT_EQ(doc.FindLayer("A"), nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(CDXFPlanDialog::kName)), "B");
    // A layer that objects stand on stays, and the user is told why.
    auto* line = new XLine(XEntityExtents{0, 0, 2, 1, 0, 0}, 0);
    // One object on the layer is enough to keep it, and the message must give that count.
    ASSERT_TRUE(doc.FindLayer("B")->AddEntity(line, false, true));
    messages.clear();
    Press(d, CDXFPlanDialog::kDelete);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Le plan B reste : 1 objet(s) du dessin s'y trouvent.");
    EXPECT_NE(doc.FindLayer("B"), nullptr);
    ASSERT_EQ(list->count(), 2);
    // The work copy goes into the selected layer on OK; a name another layer
    // has is not taken.
    list->setCurrentRow(1);
    // Called directly so that the fields surely hold row 1, which is C now that A is gone.
    d.OnSelectLayer();
    platform::SetControlText(d.GetDlgItem(CDXFPlanDialog::kColor), "4");
    platform::SetControlText(d.GetDlgItem(CDXFPlanDialog::kName), "B");
    // The dialog still closes with OK: colour 4 reaches C, while the name B is dropped because the
    // other layer has it. B keeps colour 1.
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
    ASSERT_NE(doc.FindLayer("C"), nullptr);
    EXPECT_EQ(doc.FindLayer("C")->m_nColor, 4);
    EXPECT_EQ(doc.FindLayer("B")->m_nColor, 1);
}

TEST_F(SettingDialogsTest, DrawingLayerCreatedThroughTheLayerCreation) {
    // The only line type of the document, and the one a created layer is expected to carry at the
    // end.
    doc.m_arrLineTypes.Add(std::make_unique<XLineType>("CONTINU"));
    for (const char* name : {"A", "B"})
        doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, name));
    CDXFPlanDialog d(&doc);
    ASSERT_TRUE(d.Create());
    auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CDXFPlanDialog::kList));
    // The counter is not reset between tests, so only the difference from this value counts.
    const int beeps = platform::BeepCount();
    Press(d, CDXFPlanDialog::kCreate); // no creation dialog: no unnamed layer made unseen
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    EXPECT_EQ(doc.m_arrLayers.GetCount(), 2);

    std::vector<std::string> offered;
    bool accept = true;
    // Stands in for the creation dialog: it records the name offered, fills in "D" when there is
    // none and answers with accept. As accept is captured by reference, the same hook can cancel
    // later on.
    doc.m_layerDialog = [&](XLayer& layer, XCadDoc&) {
        offered.push_back(layer.m_strName);
        if (layer.m_strName.empty()) layer.m_strName = "D";
        layer.m_nColor = 3;
        return accept;
    };
    // A typed name no layer has is offered; a taken one is not.
    platform::SetControlText(d.GetDlgItem(CDXFPlanDialog::kName), " C ");
    Press(d, CDXFPlanDialog::kCreate);
    platform::SetControlText(d.GetDlgItem(CDXFPlanDialog::kName), "A");
    Press(d, CDXFPlanDialog::kCreate);
    // " C " arrives without its blanks. "A" already exists, so an empty name is offered and the
    // hook turns it into D. Two layers plus two make the four entries in the list.
    EXPECT_EQ(offered, (std::vector<std::string>{"C", ""}));
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->currentItem()->text(), "D");
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(CDXFPlanDialog::kColor)), "3");
    ASSERT_NE(doc.FindLayer("C"), nullptr);
    EXPECT_EQ(doc.FindLayer("C")->m_strLineType, "CONTINU");
    // Cancelled, nothing is added and the work copy stays as typed.
    accept = false;
    platform::SetControlText(d.GetDlgItem(CDXFPlanDialog::kName), "E");
    Press(d, CDXFPlanDialog::kCreate);
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(doc.FindLayer("E"), nullptr);
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(CDXFPlanDialog::kName)), "E");
}

TEST_F(SettingDialogsTest, PolylineWidthOnTheBorrowedDialog) {
    CEpaisseurPolyligne d;
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.windowTitle(), "Épaisseur des polylignes");
    ASSERT_NE(d.GetDlgItem(CEpaisseurPolyligne::kCaption), nullptr);
    // isHidden is true only for a control hidden on purpose. Not being visible would prove nothing
    // here, as the dialog itself has not been shown.
    EXPECT_TRUE(d.GetDlgItem(CEpaisseurPolyligne::kCaption)->isHidden());
    platform::SetControlText(d.GetDlgItem(CEpaisseurPolyligne::kWidth), "0.35");
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
    EXPECT_DOUBLE_EQ(d.m_dEpaisseur, 0.35);
}

} // namespace

#include "codification/ui/CLookupCodeDialog.h"

#include <QTest>

namespace {

TEST_F(SettingDialogsTest, SearchOfASymbolByTheStartOfItsName) {
    for (const char* name : {"ARBRE", "ARCADE", "BORNE"}) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, CCode::kSymbol, &doc));
        doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1)->SetOption(CCode::kPonctuel, true);
    }
    // ARCADE is switched from punctual to oriented. It still begins with "A", so only its kind can
    // keep it out of the list.
    doc.m_arrCodes.GetAt(1)->SetOption(CCode::kPonctuel, false);
    doc.m_arrCodes.GetAt(1)->SetOption(CCode::kOriente, true);
    std::string name = "A";
    // The name passed in is the first search text, so the list is already filled when the dialog
    // opens.
    CLookupCodeDialog d(doc, name, XCodePicker::kPonctuel);
    ASSERT_TRUE(d.Create());
    auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CLookupCodeDialog::kList));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1) << "the oriented ARCADE is left out of a punctual search";
    EXPECT_EQ(list->item(0)->text(), "ARBRE");
    // Each change of the text lists again; a row merely current is no choice.
    Edit(d, CLookupCodeDialog::kName)->setText("B");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "BORNE");
    // The Current flag moves the current row without selecting it, which tells a merely current
    // row from a chosen one.
    list->setCurrentRow(0, QItemSelectionModel::Current);
    const int beeps = platform::BeepCount();
    EXPECT_EQ(Press(d, platform::kIdOk), -1);
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    // The refused OK leaves the caller's string as it was; it is written only once a row is taken.
    EXPECT_EQ(name, "A");
    // An empty text lists nothing, although every name begins with it.
    Edit(d, CLookupCodeDialog::kName)->setText("");
    EXPECT_EQ(list->count(), 0);
    Edit(d, CLookupCodeDialog::kName)->setText("BO");
    // Without a flag this call also selects the row, so the next OK has a choice to return.
    list->setCurrentRow(0);
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
    EXPECT_EQ(name, "BORNE");
}

TEST_F(SettingDialogsTest, TypingInThePunctualSymbolPickerSearchesByName) {
    doc.m_arrCodes.Add(std::make_unique<CCode>("ARBRE", CCode::kSymbol, &doc));
    doc.m_arrCodes.GetAt(0)->SetOption(CCode::kPonctuel, true);
    std::string chosen;
    CDialogSelectCodeBloc picker(doc, -1, chosen);
    ASSERT_TRUE(picker.Create());
    std::string started;
    // The key press opens the search as a modal dialog and comes back after it has closed, so the
    // answer is queued before the key is sent.
    QTimer::singleShot(0, [&started] {
        auto* search = dynamic_cast<CLookupCodeDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(search, nullptr);
        started = platform::ControlText(search->GetDlgItem(CLookupCodeDialog::kName)).toStdString();
        qobject_cast<QListWidget*>(search->GetDlgItem(CLookupCodeDialog::kList))->setCurrentRow(0);
        // If OK does not close the search, Cancel does. Otherwise the modal loop would go on and
        // the test would hang rather than fail.
        if (kst::test::PressButton(*search, platform::kIdOk) != platform::kIdOk)
            kst::test::PressButton(*search, platform::kIdCancel);
    });
    QTest::keyClick(&picker, 'A');
    // The typed letter is not lost: it is the text the search starts with. Its result then closes
    // the picker with OK as well.
    EXPECT_EQ(started, "A");
    EXPECT_EQ(chosen, "ARBRE");
    EXPECT_EQ(picker.result(), platform::kIdOk);
}

} // namespace
