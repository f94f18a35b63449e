// Dialog 405: a symbol code's size shown and stored as scales, the keypad,
// the meter's readings and the refusals of OK; dialog 402: the network
// chosen by position among networks of one name.
#include "building/CReseau.h"
#include "building/sketch/XSymboleAssocie.h"
#include "building/ui/CBrindelDialog.h"
#include "building/ui/CDialogContrainteSymboleAssocie.h"
#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "document/CKestDoc.h"
#include "settings/XMessageHook.h"
#include "tests/ui/UiTestApp.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Dialog = CDialogContrainteSymboleAssocie;

// Gives null if the control is missing or is not a line edit. Callers use the result directly, so
// the id must be that of an edit field.
QLineEdit* Edit(platform::Dialog& d, int id) {
    return qobject_cast<QLineEdit*>(d.GetDlgItem(id));
}

class SymboleDialog : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        // A door of 0.90 by 0.20, and a code with no block to draw.
        auto door = std::make_unique<CCode>("PORTE", CCode::kSymbol, &doc);
        door->SetOption(CCode::kPonctuel, true);
        auto offset = std::make_unique<CDeport>();
        offset->m_strBlock = "PORTE";
        // The code's size is carried by its offset's scales; the dialog multiplies and divides by
        // them to turn scales into lengths and back.
        offset->m_dEchelleX = 0.90;
        offset->m_dEchelleY = 0.20;
        door->m_lstDeports.push_back(std::move(offset));
        doc.m_arrCodes.Add(std::move(door));
        auto bare = std::make_unique<CCode>("FENETRE", CCode::kSymbol, &doc);
        bare->SetOption(CCode::kPonctuel, true);
        doc.m_arrCodes.Add(std::move(bare));
        // Every message box is recorded and answered with OK, so none waits for a user.
        previous = SetXMessageHandler([this](unsigned, const std::string& t) {
            messages.push_back(t);
            return kIdOk;
        });
    }
    // The handler refers to this fixture, so it must be removed before the fixture is destroyed.
    void TearDown() override { SetXMessageHandler(previous); }

    // Selects a code as a user would. The dialog is told of the change through an explicit
    // notification, on which it fills in the sizes, so both steps are needed.
    void Choose(Dialog& d, const char* code) {
        auto* codes = qobject_cast<QComboBox*>(d.GetDlgItem(Dialog::kSymbole));
        ASSERT_NE(codes, nullptr);
        codes->setCurrentIndex(codes->findText(code));
        d.OnCommand(platform::MakeCommand(Dialog::kSymbole, platform::kNotifySelChange), codes);
    }

    CKestDoc doc;
    std::vector<std::string> messages;
    XMessageHandler previous;
};

TEST_F(SymboleDialog, ACodesSizeIsShownAndStoredAsScales) {
    // Scales of 0 open as 1: the code's own size.
    XSymboleAssocie symbol;
    symbol.m_strCode = "PORTE";
    symbol.m_scaleX = 0;
    symbol.m_scaleY = 0;
    symbol.m_dOffsetAlong = 0.5;
    Dialog opened(symbol, &doc);
    // The texts are ready as soon as the dialog is constructed, before Create: 1 x 0.90 gives
    // "0.900" and 1 x 0.20 gives "0.200".
    EXPECT_EQ(opened.m_strLongueur, "0.900");
    EXPECT_EQ(opened.m_strProfondeur, "0.200");
    EXPECT_EQ(opened.m_strProlongement, "0.500");

    XSymboleAssocie fresh;
    Dialog d(fresh, &doc);
    ASSERT_TRUE(d.Create());
    kst::test::ShowActive(d);
    d.grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/sketch-symbol-405.png"));
    EXPECT_EQ(d.CurrentField(), 2);
    Choose(d, "PORTE");
    // A size filled in by choosing a code has two decimals, where the one shown at opening has
    // three.
    EXPECT_EQ(Edit(d, Dialog::kLongueur)->text(), "0.90");
    EXPECT_EQ(Edit(d, Dialog::kProfondeur)->text(), "0.20");
    EXPECT_EQ(kst::test::PressButton(d, 1), kIdOk);
    // What is stored is the length divided by the code's own: 0.90 / 0.90 = 1.
    EXPECT_DOUBLE_EQ(fresh.m_scaleX, 1.0);
    EXPECT_DOUBLE_EQ(fresh.m_scaleY, 1.0);
    EXPECT_EQ(fresh.m_strCode, "PORTE");
    EXPECT_EQ(fresh.m_blockName, "PORTE");

    XSymboleAssocie wide;
    Dialog w(wide, &doc);
    ASSERT_TRUE(w.Create());
    Choose(w, "PORTE");
    Edit(w, Dialog::kLongueur)->setText("1.80");
    Edit(w, Dialog::kExcentrement)->setText("-0.25");
    EXPECT_EQ(kst::test::PressButton(w, 1), kIdOk);
    // 1.80 typed over a code 0.90 long gives a scale of 2. The offset across is stored as typed
    // and may be negative.
    EXPECT_DOUBLE_EQ(wide.m_scaleX, 2.0);
    EXPECT_DOUBLE_EQ(wide.m_dOffsetAcross, -0.25);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SymboleDialog, OkRefusesWhatCannotBeDrawnAndLeavesTheSymbol) {
    struct Case {
        const char* code;
        const char* length;
        const char* message;
    } cases[] = {
        {"PORTE", "0", "Les longueurs et profondeur ne peuvent pas être nulles"},
        {"FENETRE", "1", "Impossible de trouver le symbole FENETRE"},
    };
    for (const Case& c : cases) {
        XSymboleAssocie symbol;
        // A value no accepted case would leave behind, so that any write made before the refusal
        // would show.
        symbol.m_scaleX = 3;
        Dialog d(symbol, &doc);
        ASSERT_TRUE(d.Create());
        Choose(d, c.code);
        Edit(d, Dialog::kLongueur)->setText(c.length);
        // The depth is valid in both cases. The first can therefore fail only on its length of 0,
        // and the second, whose sizes are both good, only on having no block.
        Edit(d, Dialog::kProfondeur)->setText("1");
        // Drops anything raised while the code was being chosen, leaving only what OK reports.
        messages.clear();
        EXPECT_EQ(kst::test::PressButton(d, 1), -1) << c.code;
        ASSERT_EQ(messages.size(), 1u) << c.code;
        EXPECT_EQ(messages[0], c.message);
        EXPECT_EQ(symbol.m_scaleX, 3.0);
        EXPECT_TRUE(symbol.m_strCode.empty());
    }
    // No code chosen: OK is Cancel, so that the caller drops a new symbol.
    XSymboleAssocie none;
    Dialog d(none, &doc);
    ASSERT_TRUE(d.Create());
    messages.clear();
    EXPECT_EQ(kst::test::PressButton(d, 1), kIdCancel);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SymboleDialog, KeypadTypesIntoTheFocusedFieldAndReadingsGoByKey) {
    XSymboleAssocie symbol;
    Dialog d(symbol, &doc);
    ASSERT_TRUE(d.Create());
    kst::test::ShowActive(d);
    QLineEdit* along = Edit(d, Dialog::kProlongement);
    QLineEdit* depth = Edit(d, Dialog::kProfondeur);
    along->setText("1234");
    along->setFocus();
    along->setCursorPosition(2);
    // With the cursor after "12", backspace leaves "134", the delete key takes the 3 and leaves
    // "14", the next key types 6, and the sign key puts "-" at the cursor: "16-4". The sign is
    // inserted in place, not moved to the front.
    for (int id : {int{Dialog::kBackspace}, int{Dialog::kSup}, 2105, int{Dialog::kPlusMinus}})
        kst::test::PressButton(d, id);
    EXPECT_EQ(along->text(), "16-4");

    // A selection made before a key is pressed is replaced by the key.
    depth->setFocus();
    EXPECT_EQ(d.CurrentField(), 1);
    depth->setText("0.500");
    // Selects the "500" behind the point, so the key that types 1 turns "0.500" into "0.1".
    depth->setSelection(2, 3);
    QApplication::processEvents();
    kst::test::PressButton(d, 2130);
    EXPECT_EQ(depth->text(), "0.1");

    // Key 6 fills the length whatever has the focus, key 2 the depth, others
    // the focused field.
    along->setFocus();
    struct Case {
        int key;
        double distance;
        int field;
        const char* shown;
    } cases[] = {{6, 2.5, Dialog::kLongueur, "2.500"},
                 {2, 0.3, Dialog::kProfondeur, "0.300"},
                 {0, 1.25, Dialog::kProlongement, "1.250"}};
    // The focus stays on the extension field throughout: keys 6 and 2 must still reach length and
    // depth, while key 0 lands in the focused field. Each distance is shown with three decimals.
    for (const Case& c : cases) {
        XDistoReading reading;
        reading.KeyCode = c.key;
        reading.Distance = c.distance;
        d.TakeReading(reading);
        EXPECT_EQ(Edit(d, c.field)->text(), c.shown) << c.key;
    }
    // A reading the meter types in its bracketed form becomes its distance.
    Edit(d, Dialog::kExcentrement)->setFocus();
    Edit(d, Dialog::kExcentrement)->clear();
    // Typed one character at a time, as a meter acting as a keyboard would. After the closing
    // bracket only the distance is left, its comma turned into a point.
    QTest::keyClicks(Edit(d, Dialog::kExcentrement), QString::fromUtf8("[2,345m0,0°]"));
    EXPECT_EQ(Edit(d, Dialog::kExcentrement)->text(), "2.345");
}

TEST(BrindelDialog, TheFirstOfOneNameIsShownAndOkReturnsTheChosenPosition) {
    kst::test::EnsureApplication();
    CKestDoc doc;
    for (const char* name : {"RDC", "ETAGE", "ETAGE"})
        doc.m_arrReseaux.Add(std::make_unique<CReseau>(name));
    // The caller's network is the second ETAGE, at position 2.
    CReseau* chosen = doc.m_arrReseaux[2];
    CBrindelDialog d;
    d.m_pDoc = &doc;
    d.m_ppReseau = &chosen;
    ASSERT_TRUE(d.Create());
    auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CBrindelDialog::kListe));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    // The dialog finds the row to show by name, so it lands on the first ETAGE, at 1, and not on
    // the caller's own at 2.
    EXPECT_EQ(list->currentRow(), 1);
    list->setCurrentRow(2);
    EXPECT_EQ(kst::test::PressButton(d, 1), kIdOk);
    // Compared by pointer, since the name cannot tell the two apart: OK returns the network at the
    // selected position.
    EXPECT_EQ(chosen, doc.m_arrReseaux[2]);

    // Nothing selected: OK keeps the caller's network.
    CReseau* kept = nullptr;
    CBrindelDialog none;
    none.m_pDoc = &doc;
    none.m_ppReseau = &kept;
    ASSERT_TRUE(none.Create());
    EXPECT_EQ(kst::test::PressButton(none, 1), kIdOk);
    // The caller's pointer was null, so no row is selected at opening; OK is accepted and leaves
    // it null.
    EXPECT_EQ(kept, nullptr);
}

} // namespace
