// The criterion dialog and the quote line dialog: insertion at the caret of
// the formula field last active, the variables offered by the kind boxes,
// the refusals of OK, and the fields open to an Article only.
#include "building/quantities/CArticle.h"
#include "building/quantities/CCritere.h"
#include "building/quantities/XCritereDocument.h"
#include "building/ui/CMetresArticleDialog.h"
#include "building/ui/CMetresCritereAjoutDialog.h"
#include "building/ui/CMetresCritereDialog.h"
#include "building/ui/CMetresCritereValeurDialog.h"
#include "entities/XEntity.h"
#include "entities/XEntityMesures.h"
#include "platform/gui/Controls.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/ui/UiTestApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Tests the criterion, value, picker and quote line dialogs over a drawing without entities, so a
// measured sum is zero and a result comes from the formula's constants alone. The fixture first
// registers the dictionary records, since the variable lists are filled from them. Each test then
// creates a dialog, works its controls and checks the fields, the edited CCritere or CArticle, and
// the result of PressButton, where -1 means the dialog stayed open. Boxes takes the place of the
// message boxes, recording their texts and giving the chosen answer.
class EmptyDrawing : public XCritereDocument {
public:
    void GetEntities(std::vector<XEntity*>& out) const override { out.clear(); }
    XEntityLayer* FindLayer(std::string_view) const override { return nullptr; }
};

// Fills the dictionary once per process. The categories are looked up through a static call, so
// they are shared with other tests of the same program; each is added just when nobody registered
// it before.
void RegisterRecords() {
    static bool done = false;
    if (done) return;
    done = true;
    XDico dico;
    if (!XDico::FindCategory("ENTITE")) {
        XEntityRecord record;
        record.Register(dico);
    }
    if (!XDico::FindCategory("POLYLIGNE")) {
        XPolyline polyline;
        polyline.BindRecord(dico);
    }
    if (!XDico::FindCategory("CRITERE")) {
        XEntityMesures m;
        dico.AddCategory("CRITERE", &m);
        // The accessor leads CRITERE.LONGUEUR to the length sum of an XEntityMesures. When this
        // function adds CRITERE, it is the category's one field, which is why the tests expect a
        // single measure in the list.
        dico.AddDouble("LONGUEUR", XDicoRef<double>::Of<XEntityMesures>([](XEntityMesures& o) {
                           return &o.m_sums[XEntityMesures::kLongueur];
                       }));
    }
}

// Holds the message handler for its own lifetime: the constructor installs one and the destructor
// puts the former one back, also when an ASSERT leaves the test early. The handler captures this,
// so the object must stay where it was built.
struct Boxes {
    Boxes() {
        previous = SetXMessageHandler([this](unsigned, const std::string& text) {
            texts.push_back(text);
            return answer;
        });
    }
    ~Boxes() { SetXMessageHandler(previous); }
    std::vector<std::string> texts;
    // Read at each message, so a test can change the answer between two presses.
    int answer = kIdOk;
    XMessageHandler previous;
};

QLineEdit* Edit(platform::Dialog& d, int id) {
    return qobject_cast<QLineEdit*>(d.GetDlgItem(id));
}

// Gives the rows of a list control in order. A control that is missing or is not a list gives an
// empty vector, which then fails the caller's comparison instead of crashing.
std::vector<std::string> Items(platform::Dialog& d, int id) {
    std::vector<std::string> out;
    auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(id));
    for (int i = 0; list && i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString());
    return out;
}

std::string Output(const char* name) {
    return std::string(KST_TEST_OUTPUT) + "/" + name;
}

// Registers the records before a test can open a dialog, as the expected variable lists depend on
// them.
class CritereDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        RegisterRecords();
    }
    EmptyDrawing drawing;
};

TEST_F(CritereDialogTest, KindButtonInsertsAtTheCaretOfTheSelection) {
    // Two spaces between the letters: caret 2 falls between them, so the inserted text ends up
    // with one space on either side.
    CCritere critere("A  B");
    CMetresCritereDialog d(drawing, critere, false);
    ASSERT_TRUE(d.Create());
    kst::test::ShowActive(d);
    d.grab().save(QString::fromStdString(Output("quantities-criterion-673.png")));
    EXPECT_FALSE(d.IsQuantityActive());
    QLineEdit* selection = Edit(d, CMetresCritereDialog::kSelection);
    selection->setFocus();
    selection->setCursorPosition(2);
    Edit(d, CMetresCritereDialog::kFormule)->setFocus(); // the selection remembers its caret
    Edit(d, CMetresCritereDialog::kSelection)->setFocus();
    // Lets the pending focus events run, so that the dialog knows its active field before the
    // button is pressed.
    QApplication::processEvents();
    EXPECT_EQ(kst::test::PressButton(d, 2612), -1); // "Arc"
    EXPECT_EQ(selection->text().toStdString(), "A (TYPE = ARC) B");
    // The caret ends behind the insertion: 2 characters before it plus the 12 of "(TYPE = ARC)"
    // make 14.
    EXPECT_EQ(selection->cursorPosition(), 14);
}

TEST_F(CritereDialogTest, AFunctionGoesToTheSelectionAtItsRememberedCaret) {
    CCritere critere("XY");
    CMetresCritereDialog d(drawing, critere, false);
    ASSERT_TRUE(d.Create());
    kst::test::ShowActive(d);
    QLineEdit* selection = Edit(d, CMetresCritereDialog::kSelection);
    QLineEdit* quantity = Edit(d, CMetresCritereDialog::kFormule);
    selection->setFocus();
    selection->setCursorPosition(1);
    // Leaving the selection with its caret between X and Y makes the dialog remember position 1
    // for the later insertion.
    quantity->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(d.IsQuantityActive());
    // With the quantity active and no kind checked, the list offers the measures and no entity
    // field.
    EXPECT_EQ(Items(d, CMetresCritereDialog::kVariables), std::vector<std::string>{"CRITERE.LONGUEUR"});
    // The quantity gets a text of its own, so a function sent to the wrong field would show in the
    // last check.
    quantity->setText("CRITERE.LONGUEUR");
    selection->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(d.IsQuantityActive());
    auto* functions = qobject_cast<QListWidget*>(d.GetDlgItem(CMetresCritereDialog::kFonctions));
    // Making a row current is enough to insert it; no double click or button is needed. "X", "
    // MAX(" and "Y" join to "X MAX(Y".
    functions->setCurrentRow(2); // " MAX("
    EXPECT_EQ(selection->text().toStdString(), "X MAX(Y");
    EXPECT_EQ(quantity->text().toStdString(), "CRITERE.LONGUEUR");
}

TEST_F(CritereDialogTest, VariablesFollowTheActiveFieldAndTheKindBoxes) {
    CCritere critere;
    CMetresCritereDialog d(drawing, critere, false);
    ASSERT_TRUE(d.Create());
    // No kind: the entity record only.
    const std::vector<std::string> entity{"ENTITE.TYPE", "ENTITE.STYPE", "ENTITE.CALQUE", "ENTITE.TYPELIGNE",
                                          "ENTITE.COULEUR"};
    EXPECT_EQ(Items(d, CMetresCritereDialog::kVariables), entity);
    // Ligne and Polyligne: the polyline's record wins.
    for (int check : {3802, 1444})
        qobject_cast<QAbstractButton*>(d.GetDlgItem(check))->click();
    // The polyline's fields come after those of the entity. Ligne adds no field of its own here,
    // although both boxes are checked.
    std::vector<std::string> expected = entity;
    for (const char* f : {"POLYLIGNE.PLFERMEE", "POLYLIGNE.PLTROISD", "POLYLIGNE.PLMAILLAGE"})
        expected.push_back(f);
    EXPECT_EQ(Items(d, CMetresCritereDialog::kVariables), expected);
    // The clicks reach the criterion at once: its bits are set although OK was not pressed.
    EXPECT_TRUE(critere.HasKindBit(CCritere::kBitLigne));
    EXPECT_TRUE(critere.HasKindBit(CCritere::kBitPolyligne));
}

TEST_F(CritereDialogTest, RuleModeListsTheMeasuresBeforeTheEntity) {
    CCritere critere;
    std::string code = "R1", description = "Murs";
    // RuleFields keeps pointers to the two strings, so they must live as long as the dialog, which
    // writes the code back through them on OK.
    CMetresCritereDialog::RuleFields rule{&code, &description};
    CMetresCritereDialog d(drawing, critere, false, nullptr, false, &rule);
    ASSERT_TRUE(d.Create());
    kst::test::ShowActive(d);
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(CMetresCritereDialog::kSelectionCaption)).toStdString(),
              "Sélection");
    // Asks for the hidden flag itself, which does not depend on whether the parent window is on
    // screen.
    EXPECT_FALSE(d.GetDlgItem(CMetresCritereDialog::kCode)->isHidden());
    Edit(d, CMetresCritereDialog::kFormule)->setFocus();
    QApplication::processEvents();
    const auto items = Items(d, CMetresCritereDialog::kVariables);
    // Stops here when the list is too short, before the two rows are indexed.
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[0], "CRITERE.LONGUEUR");
    EXPECT_EQ(items[1], "ENTITE.TYPE");
    Edit(d, CMetresCritereDialog::kCode)->setText("R2");
    // A quantity is needed for OK to close; an empty one would be refused, as the next test shows.
    Edit(d, CMetresCritereDialog::kFormule)->setText("1");
    EXPECT_EQ(kst::test::PressButton(d, 1), kIdOk);
    EXPECT_EQ(code, "R2");
}

TEST_F(CritereDialogTest, AnEmptyQuantityIsRefusedUnlessHidden) {
    Boxes boxes;
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        // Starts empty: the dialog creates the criterion in this slot when OK is accepted, so a
        // null slot shows that nothing was kept.
        std::unique_ptr<CCritere> slot;
        // The flag hides the quantity. The same empty formula is then accepted, since the user has
        // no field to fill in.
        CMetresCritereDialog d(drawing, slot, hidden);
        ASSERT_TRUE(d.Create());
        Edit(d, CMetresCritereDialog::kSelection)->setText("(TYPE = ARC)");
        const int result = kst::test::PressButton(d, 1);
        if (hidden) {
            EXPECT_EQ(result, kIdOk);
            ASSERT_TRUE(slot);
            EXPECT_EQ(slot->m_strSelection, "(TYPE = ARC)");
        } else {
            EXPECT_EQ(result, -1);
            // Boxes outlives both rounds, but this comparison runs in the first, so the list holds
            // this round's message alone.
            EXPECT_EQ(boxes.texts, std::vector<std::string>{"Vous devez renseigner le champ quantité"});
            EXPECT_FALSE(slot);
            // Cancel leaves no criterion behind.
            EXPECT_EQ(kst::test::PressButton(d, 2), kIdCancel);
            EXPECT_FALSE(slot);
        }
    }
}

TEST_F(CritereDialogTest, ShowValuesMeasuresAndStaysOpen) {
    CCritere critere;
    // The drawing has no entities, so the length sums to 0 and the formula gives 0 + 3 = 3.
    critere.m_strFormule = "CRITERE.LONGUEUR + 3";
    int shown = 0;
    auto previous = CMetresCritereDialog::ShowValues();
    // ShowValues() returns a reference to a shared hook, so assigning to it replaces the display
    // for every later dialog until the former one is put back below.
    CMetresCritereDialog::ShowValues() = [&](const CCritere& c, QWidget*) {
        ++shown;
        EXPECT_DOUBLE_EQ(c.m_dValeur, 3.0);
    };
    // The last argument asks for the values to be shown: OK then measures, calls the hook and
    // leaves the dialog open, hence the -1.
    CMetresCritereDialog d(drawing, critere, false, nullptr, true);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(kst::test::PressButton(d, 1), -1);
    EXPECT_EQ(shown, 1);
    CMetresCritereDialog::ShowValues() = previous;

    // The criterion keeps the value measured above, so this dialog can show it without measuring
    // again, with two decimals.
    CMetresCritereValeurDialog values(critere);
    ASSERT_TRUE(values.Create());
    EXPECT_EQ(platform::ControlText(values.GetDlgItem(CMetresCritereValeurDialog::kQuantite)).toStdString(),
              "3.00");
}

TEST_F(CritereDialogTest, PickerClosesWithTheChosenNameAndItsOkWithNone) {
    CMetresCritereAjoutDialog picker({"Murs", "Portes"});
    ASSERT_TRUE(picker.Create());
    // OK without a chosen row counts as a cancel, and the choice stays empty.
    EXPECT_EQ(kst::test::PressButton(picker, 1), kIdCancel);
    EXPECT_TRUE(picker.GetChoice().empty());
    CMetresCritereAjoutDialog again({"Murs", "Portes"});
    ASSERT_TRUE(again.Create());
    // Planted so that the kIdOk read below can come just from the row being chosen, which closes
    // the picker by itself.
    again.setResult(-1);
    qobject_cast<QListWidget*>(again.GetDlgItem(CMetresCritereAjoutDialog::kList))->setCurrentRow(1);
    EXPECT_EQ(again.result(), kIdOk);
    EXPECT_EQ(again.GetChoice(), "Portes");
}

TEST_F(CritereDialogTest, ArticleDialogOpensPriceToAnArticleOnlyAndNeedsACode) {
    CArticle line;
    // A text line to begin with: price, VAT rate and unit must be closed to it.
    line.SetKind(CArticle::kBitTexte);
    line.m_strLibelle = "Note";
    line.m_criteres.push_back(std::make_unique<CCritere>("CALQUE=Murs"));
    CMetresArticleDialog d(drawing, line);
    ASSERT_TRUE(d.Create());
    d.grab().save(QString::fromStdString(Output("quantities-line-668.png")));
    // A criterion without any kind bit is listed as ENTITE=TOUTES, followed by its own selection.
    EXPECT_EQ(Items(d, CMetresArticleDialog::kCriteres),
              std::vector<std::string>{"ENTITE=TOUTES, CALQUE=Murs"});
    for (int id : {CMetresArticleDialog::kPrix, CMetresArticleDialog::kTva, CMetresArticleDialog::kUnite})
        EXPECT_FALSE(d.GetDlgItem(id)->isEnabled()) << id;
    // The first kind button makes the line an Article, which opens the price at once, before any
    // OK.
    qobject_cast<QAbstractButton*>(d.GetDlgItem(CMetresArticleDialog::kKindButtons[0]))->click();
    EXPECT_TRUE(d.GetDlgItem(CMetresArticleDialog::kPrix)->isEnabled());

    Boxes boxes;
    // The line still has no code, so OK is refused and the dialog stays open for the second
    // attempt.
    EXPECT_EQ(kst::test::PressButton(d, 1), -1);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Vous devez renseigner le code de l'article"});
    Edit(d, CMetresArticleDialog::kCode)->setText("MUR");
    // A decimal comma is accepted: "12,5" is stored as 12.5.
    Edit(d, CMetresArticleDialog::kPrix)->setText("12,5");
    EXPECT_EQ(kst::test::PressButton(d, 1), kIdOk);
    EXPECT_EQ(line.m_strCode, "MUR");
    EXPECT_TRUE(line.IsKind(CArticle::kBitArticle));
    EXPECT_DOUBLE_EQ(line.m_dPrixUnitaire, 12.5);
}

TEST_F(CritereDialogTest, ArticleDialogRemovesACriterionOnYesOnly) {
    CArticle line;
    line.m_strCode = "A";
    for (const char* name : {"premier", "second"}) {
        line.m_criteres.push_back(std::make_unique<CCritere>());
        line.m_criteres.back()->m_strNom = name;
    }
    CMetresArticleDialog d(drawing, line);
    ASSERT_TRUE(d.Create());
    Boxes boxes;
    // The first press answers No, which must leave both criteria in the line.
    boxes.answer = kIdNo;
    qobject_cast<QListWidget*>(d.GetDlgItem(CMetresArticleDialog::kCriteres))->setCurrentRow(1);
    kst::test::PressButton(d, CMetresArticleDialog::kSup);
    EXPECT_EQ(line.m_criteres.size(), 2u);
    boxes.answer = kIdYes;
    // The row is not chosen again: row 1 is still current after the No, so this press removes
    // "second".
    kst::test::PressButton(d, CMetresArticleDialog::kSup);
    // Checked with ASSERT because the next line indexes the vector.
    ASSERT_EQ(line.m_criteres.size(), 1u);
    EXPECT_EQ(line.m_criteres[0]->m_strNom, "premier");
    EXPECT_EQ(boxes.texts.back(), "Voulez-vous supprimer le critère second");
    EXPECT_EQ(Items(d, CMetresArticleDialog::kCriteres).size(), 1u);
}

} // namespace
