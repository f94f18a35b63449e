// The associated codes dialog: the selection on opening and after a
// deletion, the fields read back on a change of line, an assignment to
// codes among which the edited one stands, and the attribute settings
// without attributes.
#include "codification/ui/CCodeAttributsConnaissances.h"
#include "codification/ui/CDialogCodesAssocies.h"
#include "codification/ui/CDialogGeneraliserAttribut.h"

#include "codification/CCode.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/CStyleAttribut.h"
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "platform/gui/Controls.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Shared set-up for the tests below: a document with one layer "0", a message box responder that
// records each text and returns a preset answer, and an empty set of dialog hooks. The responder
// and the hooks live outside the fixture, so the destructor has to reset them.
class AssociatedCodesDialogTest : public ::testing::Test {
protected:
    AssociatedCodesDialogTest() {
        // Qt needs an application object before any widget is created, so this comes ahead of the
        // dialogs.
        kst::test::EnsureApplication();
        app.currentDoc = &doc;
        // Boxes are answered in code, so no test waits for a user. The lambda holds this fixture's
        // pointer and must be removed before the fixture dies.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return answer;
        });
        doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, "0"));
        CDialogCodesAssocies::InstalledHooks() = {};
    }
    ~AssociatedCodesDialogTest() override {
        SetXMessageBoxResponder(nullptr);
        // A hook set by a test captures that test's locals by reference; left installed, it would
        // dangle in the next test.
        CDialogCodesAssocies::InstalledHooks() = {};
    }
    // Appends a code and returns the element just added, at index count - 1.
    CCode& Add(const std::string& name, std::int16_t kind = CCode::kPoint) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        return *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
    }
    // Returns the new description so that the caller can fill in further fields. The vector holds
    // pointers, so the reference stays valid when more are added.
    static CCodeAssocieDesc& Associate(CCode& code, const std::string& name) {
        code.m_arrCodesAssocies.push_back(std::make_unique<CCodeAssocieDesc>());
        code.m_arrCodesAssocies.back()->m_strCode = name;
        return *code.m_arrCodesAssocies.back();
    }
    static QListWidget* List(CDialogCodesAssocies& d) {
        return qobject_cast<QListWidget*>(d.GetDlgItem(CDialogCodesAssocies::kList));
    }
    // qobject_cast yields null if the control is not a line edit, and the callers use the result
    // without checking it.
    static QLineEdit* Edit(CDialogCodesAssocies& d, int id) {
        return qobject_cast<QLineEdit*>(d.GetDlgItem(id));
    }
    static int Press(CDialogCodesAssocies& d, int id) { return kst::test::PressButton(d, id); }

    // Declared before doc, so it is built first and destroyed last.
    FakeAppServices app;
    CKestDoc doc;
    std::vector<std::string> messages;
    // Read at the moment a box opens: set it before the press that raises the question.
    int answer = platform::kIdYes;
};

TEST_F(AssociatedCodesDialogTest, TheLastLineIsSelectedAndDeletingMovesTheSelectionBack) {
    CCode& code = Add("MUR", CCode::kAlignment);
    Associate(code, "A").m_strValidite = "$1>0";
    Associate(code, "B").m_strValidite = "$2>0";
    CDialogCodesAssocies d(&code);
    ASSERT_TRUE(d.Create());
    // Two associations give rows 0 and 1, so the last line is row 1, bound to B.
    EXPECT_EQ(List(d)->currentRow(), 1);
    EXPECT_EQ(d.Bound(), code.m_arrCodesAssocies[1].get());
    EXPECT_EQ(Edit(d, CDialogCodesAssocies::kValidity)->text(), "$2>0");

    // A change of line reads the fields into the description left.
    Edit(d, CDialogCodesAssocies::kValidity)->setText("$2>5");
    // The row signal is handled synchronously, so both the write to B and the load of A can be
    // checked at once.
    List(d)->setCurrentRow(0);
    EXPECT_EQ(code.m_arrCodesAssocies[1]->m_strValidite, "$2>5");
    EXPECT_EQ(Edit(d, CDialogCodesAssocies::kValidity)->text(), "$1>0");

    // Deleting the last line selects the one before; No keeps it.
    List(d)->setCurrentRow(1);
    answer = platform::kIdNo;
    Press(d, CDialogCodesAssocies::kDelete);
    // After No, B is still there and still selected, so the next press asks about B again.
    EXPECT_EQ(code.m_arrCodesAssocies.size(), 2u);
    answer = platform::kIdYes;
    Press(d, CDialogCodesAssocies::kDelete);
    EXPECT_EQ(messages.back(), "Voulez-vous supprimer l'association avec le code B?");
    ASSERT_EQ(code.m_arrCodesAssocies.size(), 1u);
    EXPECT_EQ(List(d)->currentRow(), 0);
    EXPECT_EQ(d.Bound(), code.m_arrCodesAssocies[0].get());
    EXPECT_TRUE(d.GetDlgItem(CDialogCodesAssocies::kValidity)->isEnabled());
    EXPECT_TRUE(doc.IsModified());

    // The only line gone, the right-hand side is disabled.
    Press(d, CDialogCodesAssocies::kDelete);
    EXPECT_TRUE(code.m_arrCodesAssocies.empty());
    EXPECT_EQ(List(d)->count(), 0);
    // With the list empty there is still a description bound, one that does not belong to the
    // code.
    EXPECT_NE(d.Bound(), nullptr);
    // The int casts give the enumerators and the plain numbers one type, which the braced list
    // needs to be deduced.
    for (int id : {int(CDialogCodesAssocies::kValidity), int(CDialogCodesAssocies::kDx), 4327, 4754,
                   int(CDialogCodesAssocies::kAttributes)})
        EXPECT_FALSE(d.GetDlgItem(id)->isEnabled()) << id;
}

// Before the assignment, LAMP stands once in the edited code, twice in HAIE and not at all in
// BORD; afterwards each must hold exactly one, with the validity typed in the dialog.
TEST_F(AssociatedCodesDialogTest, AssigningToCodesThatIncludeTheEditedOneLeavesOneCopyInEach) {
    CCode& edited = Add("MUR", CCode::kAlignment);
    CCode& other = Add("HAIE", CCode::kAlignment);
    CCode& third = Add("BORD", CCode::kAlignment);
    Associate(edited, "ARB");
    Associate(edited, "LAMP");
    Associate(other, "LAMP").m_strValidite = "old";
    Associate(other, "LAMP").m_strValidite = "older";
    CDialogCodesAssocies::InstalledHooks().chooseCodes = [&](CKestDoc&, std::vector<CCode*>& codes,
                                                             QWidget*) {
        // The edited code stands in the middle on purpose: BORD is served after the edited code's
        // own LAMP has been replaced, so the values copied must outlive that description.
        codes = {&other, &edited, &third};
        return true;
    };
    CDialogCodesAssocies d(&edited);
    ASSERT_TRUE(d.Create());
    // No change of line follows, so the assignment itself has to read the fields before copying.
    Edit(d, CDialogCodesAssocies::kValidity)->setText("$1>2");
    Press(d, CDialogCodesAssocies::kAssign);
    EXPECT_EQ(messages.back(), "Voulez-vous affecter le code associé LAMP à un autre code?");
    for (CCode* code : {&edited, &other, &third}) {
        int copies = 0;
        for (const auto& desc : code->m_arrCodesAssocies)
            if (desc->m_strCode == "LAMP") {
                ++copies;
                EXPECT_EQ(desc->m_strValidite, "$1>2") << code->m_strCode;
            }
        EXPECT_EQ(copies, 1) << code->m_strCode;
    }
    // The fields now show the edited code's new copy, which OK reads.
    ASSERT_EQ(edited.m_arrCodesAssocies.size(), 2u);
    // ARB keeps index 0 and the new LAMP takes index 1. Were the dialog still bound to the
    // replaced description, the 0.5 typed next would not reach the code.
    EXPECT_EQ(d.Bound(), edited.m_arrCodesAssocies[1].get());
    Edit(d, CDialogCodesAssocies::kDx)->setText("0.5");
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
    EXPECT_EQ(edited.m_arrCodesAssocies[1]->m_strDeplacementX, "0.5");
    EXPECT_TRUE(doc.m_bCodificationModified);

    // No code of that name to collect from: nothing to set.
    messages.clear();
    CDialogCodesAssocies again(&edited);
    ASSERT_TRUE(again.Create());
    Press(again, CDialogCodesAssocies::kAttributes);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Aucun attribut paramétrable");
}

TEST_F(AssociatedCodesDialogTest, AttributeValuesAndStylesAreWrittenAsTheyAreEditedAndKeptOnCancel) {
    auto style = std::make_unique<CStyleAttribut>();
    style->m_strName = "Cote";
    doc.m_arrStylesAttribut.Add(std::move(style));
    // The list stays owned by the test; the dialog works on it through a pointer, which is why
    // edits show up here directly.
    CAttributDefaultList defaults;
    // Naming the tuple in the first element fixes the type for the other two braced rows.
    for (auto [block, tag, value, styleName] : {std::tuple{"ARBRE", "ESSENCE", "chêne", "Cote"},
                                                {"ARBRE", "HAUTEUR", "=$1", ""},
                                                {"MUR", "MATERIAU", "pierre", ""}}) {
        defaults.push_back(std::make_unique<CAttributDefaultValue>());
        defaults.back()->m_strBlock = block;
        defaults.back()->m_strTag = tag;
        defaults.back()->m_strValeur = value;
        defaults.back()->m_strStyle = styleName;
    }
    CCodeAttributsConnaissances d(&defaults, nullptr, &doc);
    ASSERT_TRUE(d.Create());
    auto* blocks = qobject_cast<QListWidget*>(d.GetDlgItem(CCodeAttributsConnaissances::kBlocks));
    auto* tags = qobject_cast<QListWidget*>(d.GetDlgItem(CCodeAttributsConnaissances::kAttributes));
    auto* styles = qobject_cast<QComboBox*>(d.GetDlgItem(CCodeAttributsConnaissances::kStyle));
    auto* value = qobject_cast<QLineEdit*>(d.GetDlgItem(CCodeAttributsConnaissances::kValue));
    // Three entries but two distinct blocks: ARBRE with two attributes, MUR with one.
    ASSERT_EQ(blocks->count(), 2);
    EXPECT_EQ(tags->count(), 2);
    EXPECT_EQ(d.Shown(), defaults[0].get());
    EXPECT_EQ(value->text(), "chêne");
    EXPECT_EQ(styles->currentText(), "Cote");
    EXPECT_EQ(styles->itemText(0), "Aucun");

    value->setText("hêtre");
    // The value is in the list as soon as the text changes, with no OK needed.
    EXPECT_EQ(defaults[0]->m_strValeur, "hêtre");
    // The user's choice of a style (the list tells of it on activation).
    auto pick = [styles](int index) {
        styles->setCurrentIndex(index);
        emit styles->activated(index);
    };
    // Entry 0, "Aucun", is stored as an empty style name.
    pick(0);
    EXPECT_EQ(defaults[0]->m_strStyle, "");

    tags->setCurrentRow(1);
    EXPECT_EQ(d.Shown(), defaults[1].get());
    EXPECT_EQ(value->text(), "=$1");
    pick(styles->findText("Cote"));
    EXPECT_EQ(defaults[1]->m_strStyle, "Cote");
    blocks->setCurrentRow(1);
    EXPECT_EQ(tags->count(), 1);
    // Row 0 of MUR is the third entry of the full list: the row counts within the block, not
    // within defaults.
    EXPECT_EQ(d.Shown(), defaults[2].get());

    // Generalising to no theme changes nothing and says so.
    CCodeAttributsConnaissances::Runner() = [](platform::Dialog& filter) {
        // Takes the place of the user in the nested filter dialog: creates it, unticks every theme
        // through its button and returns the result of OK.
        filter.Create();
        kst::test::PressButton(filter, CDialogGeneraliserAttribut::kNone);
        return kst::test::PressButton(filter, platform::kIdOk);
    };
    messages.clear();
    kst::test::PressButton(d, CCodeAttributsConnaissances::kGeneralise);
    // The runner is shared between dialogs and the fixture does not reset it, so the test does.
    CCodeAttributsConnaissances::Runner() = nullptr;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Attribut généralisé 0 fois");

    // Cancel keeps what was written.
    EXPECT_EQ(kst::test::PressButton(d, platform::kIdCancel), platform::kIdCancel);
    // Cancel has no copy to restore from: "hêtre" and "Cote" were written straight into the list
    // while editing.
    EXPECT_EQ(defaults[0]->m_strValeur, "hêtre");
    EXPECT_EQ(defaults[1]->m_strStyle, "Cote");
}

} // namespace
