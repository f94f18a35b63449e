// The code table's commands: saving in the shown or the default order,
// finding codes and symbols, renaming a code, the commands that change the
// selected codes at once, the associated-code and attribute-block dialogs,
// the row menu and the codification's verification.
#include "codification/ui/CCodeView.h"

#include "app/CDataDictionary.h"
#include "codification/CCode.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/CShapeToObjectRule.h"
#include "codification/ui/CEditerFiltreDialog.h"
#include "codification/ui/CListeShapeImportationRulesDialog.h"
#include "codification/ui/CodeTableDialogs.h"
#include "codification/ui/CodificationSettingDialogs.h"
#include "codification/ui/CodificationVerification.h"
#include "document/CKestDoc.h"
#include "document/XLineType.h"
#include "entities/XBlock.h"
#include "entities/XRaster.h"
#include "entities/XText.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Controls.h"
#include "settings/CShapeRecordDesc.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/platform/DrawingTestSupport.h"
#include "ui/XMessageBox.h"
#include "ui/XPopupMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QPainter>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <tuple>

namespace {

// Stands in for the application around the document: it records what the commands send out and
// plays back texts queued by the test, so no window or keypad is opened.
class CommandsApp : public FakeAppServices {
public:
    // The call is counted besides keeping the list, because a second update with the same themes
    // would leave the list alone unchanged and go unseen.
    void SetThemeList(const std::vector<std::string>& list) override {
        themes = list;
        ++themeUpdates;
    }
    // The prompt is recorded before the queue is looked at, so a request that ends as cancelled
    // still counts. With no text queued the call returns false and leaves the caller's text as it
    // was.
    bool AskText(std::string& text, const std::string& prompt) override {
        prompts.push_back(prompt);
        if (texts.empty()) return false;
        text = texts.front();
        texts.pop_front();
        return true;
    }
    void SendFrameCommand(int command) override { frameCommands.push_back(command); }
    std::vector<std::string> themes;
    int themeUpdates = 0;
    std::deque<std::string> texts;
    std::vector<std::string> prompts;
    std::vector<int> frameCommands;
};

// Drives the view's commands without user input: message boxes take their result from the answers
// queue, dialogs from answerDialog, the ribbon text from a string. A test adds its codes, calls
// Open, then Run; Run and SelectAll use the view pointer and so need Open first.
class CodeViewCommandsTest : public ::testing::Test {
protected:
    // The container path and the current document are set here, ahead of any view, since Open
    // creates the view only once the test has filled the document.
    CodeViewCommandsTest() {
        BuildDataDictionary();
        XListeViewRsc::SetContainerPath((dir / "kestrane.rsc").string());
        app.currentDoc = &doc;
        // The text is kept even when no answer is queued, so tests can count the boxes. An empty
        // queue yields OK, which differs from both Yes and No: a question that needs one of these
        // must have its answer queued before the command runs.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            if (answers.empty()) return platform::kIdOk;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        CCodeViewHooks hooks;
        // The dialog is created, so its controls exist and hold their first values, but no event
        // loop runs: answerDialog works on it at once and its return value is the dialog's result.
        // Without a handler the dialog counts as cancelled. One that fails to create gives -1 and
        // is not counted.
        hooks.runDialog = [this](platform::Dialog& d) {
            if (!d.Create()) return -1;
            ++dialogs;
            return answerDialog ? answerDialog(d) : static_cast<int>(platform::kIdCancel);
        };
        hooks.ribbonText = [this](std::uint32_t) { return ribbon; };
        // The hooks are shared by all views, not held by one, so the previous set is kept for the
        // destructor to put back.
        old = CCodeView::SetHooks(std::move(hooks));
    }
    // The responder and the hooks capture this fixture, so they have to be taken away before it is
    // gone. The view is dropped here too, while the document it was given still exists.
    ~CodeViewCommandsTest() override {
        SetXMessageBoxResponder(nullptr);
        CCodeView::SetHooks(std::move(old));
        view.reset();
    }
    // The document takes ownership of the code; the reference is fetched back from the array's
    // last place. Tests hold such references while adding more codes and running commands, and
    // they end with the code itself.
    CCode& Add(const std::string& name, std::int16_t kind = CCode::kPoint) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        return *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
    }
    // Called after the codes are added, so that the first update finds them. The events are
    // processed to let the pending show and resize work finish before a command looks at the
    // table. A second call would replace the earlier view.
    CCodeView& Open() {
        view = std::make_unique<CCodeView>(&doc);
        view->resize(1400, 400);
        view->OnInitialUpdate();
        view->show();
        QApplication::processEvents();
        return *view;
    }
    // The order is the document's own array order, not the order of rows on the screen, which is
    // what the save and rename tests want to compare.
    std::string Names() const {
        std::string s;
        for (const CCode* c : doc.m_arrCodes.Items())
            s += (s.empty() ? "" : " ") + c->m_strCode;
        return s;
    }
    // The command goes straight to the handler as a message with notification code 0 and no
    // sending control, the form a menu choice takes.
    void Run(std::uint32_t id) { view->OnCommand(platform::MakeCommand(id, 0), nullptr); }
    // Every code marked, so that the commands act on all of them.
    void SelectAll() { Run(57642); }
    // A button press of the running dialog; the result given to EndDialog,
    // -1 while it stays open.
    static int Press(platform::Dialog& d, int id) {
        // A dialog keeps the result of an earlier press, so it is set to -1 first. If the handler
        // refuses the input and does not end the dialog, -1 is what remains; this lets one dialog
        // be pressed several times in a row.
        d.setResult(-1);
        d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), 0), nullptr);
        return d.result();
    }
    static void SetText(platform::Dialog& d, int id, const char* text) {
        // The literals hold accented letters such as "é" in UTF-8, so they are converted
        // explicitly.
        platform::SetControlText(d.GetDlgItem(id), QString::fromUtf8(text));
    }
    // Two steps are needed: click() changes the button's checked state, and the handler is then
    // called by hand so that the dialog reacts to it. The ASSERT leaves only this helper, not the
    // calling test, when the control is no button.
    static void Click(platform::Dialog& d, int id) {
        auto* b = qobject_cast<QAbstractButton*>(d.GetDlgItem(id));
        ASSERT_NE(b, nullptr) << id;
        b->click();
        d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), 0), b);
    }
    // The block is named and tied to the document before ownership passes to it; afterwards codes
    // refer to it by name through m_strBlock.
    void AddBlock(const std::string& name) {
        auto block = std::make_unique<XBlock>();
        block->m_name = name;
        block->m_document = &doc;
        doc.AddBlock(std::move(block));
    }

    // Declared first and so destroyed last: the directory outlives the document and the view,
    // whose paths point into it.
    kst::test::TempDir dir;
    CommandsApp app;
    CKestDoc doc;
    std::unique_ptr<CCodeView> view;
    CCodeViewHooks old;
    std::vector<std::string> messages;
    // Consumed from the front, one per message box. Assigning a new list also throws away answers
    // left over from an earlier command.
    std::deque<int> answers;
    std::string ribbon;
    // Set anew for each dialog a test expects; it stays in force for later commands until
    // replaced.
    std::function<int(platform::Dialog&)> answerDialog;
    int dialogs = 0;
};

TEST_F(CodeViewCommandsTest, SaveKeepsTheShownOrderOnYesAndSortsByOrderOtherwise) {
    for (const char* name : {"C", "A", "B"})
        Add(name);
    // The codes are shown as C A B while their order numbers 3, 1, 2 would sort them as A B C, so
    // the two possible saves give different results.
    doc.m_arrCodes.GetAt(0)->m_nOrdre = 3;
    doc.m_arrCodes.GetAt(1)->m_nOrdre = 1;
    doc.m_arrCodes.GetAt(2)->m_nOrdre = 2;
    doc.m_strCodificationPath = (dir / "lib.cod").string();
    doc.m_nCodificationState = 1;
    Open();
    // Yes keeps the shown order, hence C A B in memory and, as the next block checks, in the file.
    answers = {platform::kIdYes};
    Run(6067);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], GetString(25338));
    EXPECT_EQ(Names(), "C A B");
    {
        // A second document reads the file back, so the check covers what was written and not
        // merely the array the command worked on.
        CKestDoc back;
        ASSERT_TRUE(back.ReadCodificationFile(doc.m_strCodificationPath));
        std::string s;
        for (const CCode* c : back.m_arrCodes.Items())
            s += c->m_strCode;
        EXPECT_EQ(s, "CAB");
    }
    // The save renumbered the codes in their shown order: give them another.
    doc.m_arrCodes.GetAt(0)->m_nOrdre = 2;
    // C now has 2, A has 3 and B has 1, so sorting by number gives B C A. This differs from the
    // shown C A B and also from the alphabetical order, so neither can pass for it.
    doc.m_arrCodes.GetAt(1)->m_nOrdre = 3;
    doc.m_arrCodes.GetAt(2)->m_nOrdre = 1;
    answers = {platform::kIdNo};
    Run(6067);
    // The document's own array is sorted as well, not just the file.
    EXPECT_EQ(Names(), "B C A");
    CKestDoc back;
    ASSERT_TRUE(back.ReadCodificationFile(doc.m_strCodificationPath));
    std::string s;
    for (const CCode* c : back.m_arrCodes.Items())
        s += c->m_strCode;
    EXPECT_EQ(s, "BCA");
}

TEST_F(CodeViewCommandsTest, TheCommandsFollowTheCodificationState) {
    CCodeView& v = Open();
    // In a fresh document 6066 is available while 6067 and 6122 are not: the first needs a
    // codification state, the second a modification. The two conditions are then switched on one
    // after the other to show that each acts on its own command.
    EXPECT_TRUE(v.IsCommandEnabled(6066));
    EXPECT_FALSE(v.IsCommandEnabled(6067));
    EXPECT_FALSE(v.IsCommandEnabled(6122));
    doc.m_bCodificationModified = true;
    // A modified codification is not enough for 6067 while the state is still 0.
    EXPECT_FALSE(v.IsCommandEnabled(6067));
    EXPECT_TRUE(v.IsCommandEnabled(6122));
    doc.m_nCodificationState = 1;
    EXPECT_TRUE(v.IsCommandEnabled(6067));
    // These two are asked of the registry, which tells whether the view answers the command at
    // all.
    EXPECT_TRUE(XCommandRegistry::IsAnswered(34322, &v));
    EXPECT_TRUE(XCommandRegistry::IsAnswered(6905, &v));
}

TEST_F(CodeViewCommandsTest, FindCodeGoesToTheFirstCodeStartingWithTheTextOnce) {
    for (const char* name : {"b1", "a2", "Ab", "A3"})
        Add(name);
    CCodeView& v = Open();
    // The match is case-sensitive: "a2" at row 1 is passed over and "Ab" at row 2 is the first
    // hit, although "A3" would match too.
    ribbon = "A";
    Run(33475);
    EXPECT_EQ(v.GetCurrentRecord(), 2);
    // The same text again does not move the row the user went to since.
    v.SelectRow(0, 0);
    v.SetFirstRecord(0);
    // The record is read back after the scroll instead of being taken as 0, so the check compares
    // positions before and after the command whatever the table made of the request.
    const int before = v.GetCurrentRecord();
    Run(33475);
    EXPECT_EQ(v.GetCurrentRecord(), before);
    // A different text searches again, and this longer one matches only row 3.
    ribbon = "A3";
    Run(33475);
    EXPECT_EQ(v.GetCurrentRecord(), 3);
    // Without a match the row stays where the last hit left it.
    ribbon = "zz";
    Run(33475);
    EXPECT_EQ(v.GetCurrentRecord(), 3);
    // Nothing is checked after this run: an empty text merely has to be handled without failing.
    ribbon.clear();
    Run(33475);
}

TEST_F(CodeViewCommandsTest, FindSymbolListsTheCodesOfTheBlockAndShowsTheBoxWithoutMatch) {
    CCode& a = Add("ARB", CCode::kSymbol);
    // "Arbre_feuillu" contains "ARBRE" only when case is ignored, and only as a part of the name,
    // so this hit proves both.
    a.GetDeport(0)->m_strBlock = "Arbre_feuillu";
    CCode& b = Add("POT", CCode::kSymbol);
    b.GetDeport(0)->m_strBlock = "POTEAU";
    CCode& c = Add("PT", CCode::kPoint);
    // The block name equals the searched text exactly, yet the code must stay out of the list
    // because it is a point code, not a symbol.
    c.GetDeport(0)->m_strBlock = "ARBRE";
    Open();
    app.texts = {"ARBRE"};
    Run(34166);
    ASSERT_EQ(app.prompts.size(), 1u);
    EXPECT_EQ(app.prompts[0], "Nom du symbole à rechercher");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Le symbole ARBRE est référencé dans: ARB");
    // A search without a hit still reports, with the list after the colon left empty and no space
    // behind it.
    app.texts = {"VANNE"};
    Run(34166);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "Le symbole VANNE est référencé dans:");
}

TEST_F(CodeViewCommandsTest, RenameRefusesExistingAndInvalidNamesAndStaysOpen) {
    for (const char* name : {"A", "B", "LAST"})
        Add(name);
    CCodeView& v = Open();
    // The rename acts on the selected row, so "A" is what the dialog must offer as the old name.
    v.SelectRow(0, 0);
    std::vector<int> results;
    answerDialog = [&](platform::Dialog& d) {
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(CCodificationRenommeCode::kOldName)), "A");
        // Three refusals in one open dialog: two names already taken, then one the dialog rejects
        // as invalid. Each press leaves the result at -1 and shows one box, so messages[0] belongs
        // to "LAST" and messages[2] to "é x".
        for (const char* name : {"LAST", "B", "é x"}) {
            SetText(d, CCodificationRenommeCode::kNewName, name);
            results.push_back(Press(d, platform::kIdOk));
        }
        return Press(d, platform::kIdCancel);
    };
    Run(34891);
    EXPECT_EQ(results, (std::vector<int>{-1, -1, -1}));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "Le code LAST existe déjà, veuillez saisir un nouveau code");
    EXPECT_EQ(messages[2], "Code invalide");
    // Nothing is written until a press of OK is accepted, so cancelling after three refusals
    // leaves the list untouched.
    EXPECT_EQ(Names(), "A B LAST");

    answerDialog = [&](platform::Dialog& d) {
        // A new name that differs from the old one only by case is accepted, and the code keeps
        // its place in the list.
        SetText(d, CCodificationRenommeCode::kNewName, "a");
        return Press(d, platform::kIdOk);
    };
    Run(34891);
    EXPECT_EQ(Names(), "a B LAST");
}

TEST_F(CodeViewCommandsTest, LayerCommandsWriteTheirFieldsOnly) {
    CCode& p = Add("P");
    CCode& s = Add("S", CCode::kSymbol);
    // The old layer, the colour 5 and the number's colour 9 are marks: each command below may
    // overwrite the fields it is meant for and must leave the others at these values.
    s.GetDeport(0)->m_strPlan = "OLD";
    s.GetDeport(0)->m_nCouleur = 5;
    p.m_nCouleurNumero = 9;
    Open();
    SelectAll();
    // Filled by the handler with the colour the dialog opens with. The handler changes the layer
    // name only, so whatever colour comes back to the command is the one it offered itself.
    std::int16_t colour = -1;
    answerDialog = [&](platform::Dialog& d) {
        auto& dialog = static_cast<CDialogCodificationModifPlan&>(d);
        dialog.m_strPlan = "NEW";
        colour = dialog.m_nCouleur;
        return static_cast<int>(platform::kIdOk);
    };
    // The symbol's layer keeps its colour while the dialog gives -3 back.
    Run(34824);
    EXPECT_EQ(colour, -3);
    EXPECT_EQ(s.GetDeport(0)->m_strPlan, "NEW");
    EXPECT_EQ(s.GetDeport(0)->m_nCouleur, 5);
    // The point code is selected too, but a symbol's layer does not apply to it, so its offset
    // keeps an empty layer.
    EXPECT_EQ(p.GetDeport(0)->m_strPlan, "");
    EXPECT_TRUE(doc.m_bCodificationModified);
    // The attribute's layer has no colour.
    Run(32945);
    EXPECT_EQ(p.m_strPlanAttribut, "NEW");
    EXPECT_EQ(p.m_nCouleurPoint, -1);
    // The number's colour is still 9 here, which shows that neither of the first two commands
    // reached it.
    EXPECT_EQ(p.m_nCouleurNumero, 9);
    // The number's layer writes its colour as returned, -1 included.
    Run(6161);
    EXPECT_EQ(p.m_strPlanNumero, "NEW");
    // The handler left the colour alone, so 9 gives way to -1 without any choice in the dialog.
    // This is the difference from the symbol's layer, where an untouched colour keeps the old
    // value.
    EXPECT_EQ(p.m_nCouleurNumero, -1);
}

TEST_F(CodeViewCommandsTest, PolylineWidthGoesToEveryOffsetOfTheSelectedCodesOnOkOnly) {
    CCode& a = Add("A", CCode::kAlignment);
    a.GetDeport(0)->m_dEpaisseur = 0.1;
    Open();
    SelectAll();
    // Starts at a value the dialog would not offer, so a handler that never ran cannot pass for an
    // offered width of 0.
    double offered = -1.0;
    answerDialog = [&](platform::Dialog& d) {
        // A cast to reference throws when another dialog was opened, so the test also checks that
        // 6143 opens this one.
        auto& dialog = dynamic_cast<CEpaisseurPolyligne&>(d);
        offered = dialog.m_dEpaisseur;
        dialog.m_dEpaisseur = 0.35;
        return static_cast<int>(platform::kIdCancel);
    };
    Run(6143);
    // The dialog opens with 0, not with the 0.1 of the selected code.
    EXPECT_EQ(offered, 0.0);
    EXPECT_EQ(a.GetDeport(0)->m_dEpaisseur, 0.1) << "Annuler changes nothing";
    // The handler did put 0.35 into the dialog before cancelling, so both the unchanged width and
    // the clear flag depend on the result alone.
    EXPECT_FALSE(doc.m_bCodificationModified);
    answerDialog = [](platform::Dialog& d) {
        dynamic_cast<CEpaisseurPolyligne&>(d).m_dEpaisseur = 0.35;
        return static_cast<int>(platform::kIdOk);
    };
    Run(6143);
    EXPECT_EQ(a.GetDeport(0)->m_dEpaisseur, 0.35);
    EXPECT_TRUE(doc.m_bCodificationModified);
}

TEST_F(CodeViewCommandsTest, SymbolLayerOfPointCodesChangesNothing) {
    CCode& p = Add("P");
    Open();
    SelectAll();
    answerDialog = [](platform::Dialog& d) {
        static_cast<CDialogCodificationModifPlan&>(d).m_strPlan = "NEW";
        return static_cast<int>(platform::kIdOk);
    };
    Run(34824);
    EXPECT_EQ(p.GetDeport(0)->m_strPlan, "");
    // The dialog was closed with OK, yet no selected code could take the layer. Both marks stay
    // clear, so a modification is noted when a code is written and not merely when the dialog is
    // accepted.
    EXPECT_FALSE(doc.m_bCodificationModified);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CodeViewCommandsTest, AnEmptyAttributeBlockAsksToTakeItAway) {
    // The block has to be in the document before the dialog is created, because the dialog's list
    // is expected to hold it.
    AddBlock("ATTR");
    CCode& a = Add("A");
    CCode& b = Add("B");
    Open();
    SelectAll();
    answerDialog = [&](platform::Dialog& d) {
        auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(CAffecterBlockAttributDialog::kBlock));
        EXPECT_NE(combo->findText("ATTR"), -1);
        combo->setCurrentIndex(combo->findText("ATTR"));
        // The choice made here ends up in the codes' options, which are checked together with the
        // block name after OK.
        Click(d, CAffecterBlockAttributDialog::kVisee);
        return Press(d, platform::kIdOk);
    };
    Run(6906);
    for (const CCode* c : {&a, &b}) {
        EXPECT_EQ(c->m_strSymbAttribut, "ATTR");
        // Option 9 goes with the attribute block: it is set here and must be off again once the
        // block is taken away.
        EXPECT_TRUE(c->TestOption(9));
        EXPECT_TRUE(c->TestOption(24));
        EXPECT_TRUE(c->TestOption(27));
    }
    // With a block chosen the command asks nothing; the question belongs to the empty choice only.
    EXPECT_TRUE(messages.empty());
    // The handler touches no control, so OK returns the dialog's opening state. That state is an
    // empty block even though both codes already have "ATTR", which is why the command has to ask
    // before clearing.
    answerDialog = [](platform::Dialog& d) { return Press(d, platform::kIdOk); };
    answers = {platform::kIdNo};
    Run(6906);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(a.m_strSymbAttribut, "ATTR");
    // Yes clears the name and option 9 of both selected codes; the No just before left them as
    // they were.
    answers = {platform::kIdYes};
    Run(6906);
    for (const CCode* c : {&a, &b}) {
        EXPECT_EQ(c->m_strSymbAttribut, "");
        EXPECT_FALSE(c->TestOption(9));
    }
}

TEST_F(CodeViewCommandsTest, AssociatedCodesAreAddedReplacedAndRemoved) {
    CCode& s = Add("SYM", CCode::kSymbol);
    // The dialog offers symbol codes with this option. Of the three codes in the document only SYM
    // meets both conditions, hence the count of 1 below.
    s.SetOption(CCode::kPonctuel, true);
    CCode& a = Add("A");
    CCode& hand = Add("H");
    // With option 3 set, the code's m_strCodeAssocie is a text entered by hand. It must survive
    // linking and unlinking, whereas for a code without the option, such as "A", the field follows
    // the list of associated codes.
    hand.SetOption(3, true);
    hand.m_strCodeAssocie = "MINE";
    Open();
    SelectAll();
    answerDialog = [&](platform::Dialog& d) {
        auto* codes = qobject_cast<QComboBox*>(d.GetDlgItem(CDialogSelectCodeAssocie::kCode));
        EXPECT_EQ(codes->count(), 1);
        EXPECT_EQ(codes->currentText(), "SYM");
        SetText(d, CDialogSelectCodeAssocie::kDx, "1.5");
        return Press(d, platform::kIdOk);
    };
    Run(6880);
    ASSERT_EQ(a.m_arrCodesAssocies.size(), 1u);
    EXPECT_EQ(a.m_arrCodesAssocies[0]->m_strDeplacementX, "1.5");
    // The field of "A" is filled from the new entry, since no option holds it back.
    EXPECT_EQ(a.m_strCodeAssocie, "SYM");
    EXPECT_EQ(hand.m_strCodeAssocie, "MINE");
    // The same name again replaces the entry.
    answerDialog = [&](platform::Dialog& d) {
        SetText(d, CDialogSelectCodeAssocie::kDx, "2");
        return Press(d, platform::kIdOk);
    };
    Run(6880);
    // Still one entry, now with the new displacement: entries are matched by code name, so linking
    // SYM twice does not make a duplicate.
    ASSERT_EQ(a.m_arrCodesAssocies.size(), 1u);
    EXPECT_EQ(a.m_arrCodesAssocies[0]->m_strDeplacementX, "2");
    // "Désassocier...." removes it; the hand-set field stays.
    answerDialog = [&](platform::Dialog& d) { return Press(d, CDialogSelectCodeAssocie::kUnlink); };
    Run(6880);
    EXPECT_TRUE(a.m_arrCodesAssocies.empty());
    EXPECT_TRUE(hand.m_arrCodesAssocies.empty());
    // When the last entry goes, the field derived from it is emptied as well.
    EXPECT_EQ(a.m_strCodeAssocie, "");
    EXPECT_EQ(hand.m_strCodeAssocie, "MINE");
    // Cancel changes nothing.
    answerDialog = [&](platform::Dialog& d) { return Press(d, platform::kIdCancel); };
    Run(6880);
    EXPECT_TRUE(a.m_arrCodesAssocies.empty());
}

TEST_F(CodeViewCommandsTest, TheAssociatedCodeDialogForcesLayerAndNeedsACode) {
    // Shared by the two dialogs in turn; the inner scope ends the first before the second is
    // created on the same description.
    CCodeAssocieDesc desc;
    {
        CDialogSelectCodeAssocie d(doc, desc);
        ASSERT_TRUE(d.Create());
        QWidget* layers = d.GetDlgItem(CDialogSelectCodeAssocie::kLayer);
        // Layer and colour can be entered only while the force box is checked. It is clicked twice
        // below to show that the fields follow it in both directions.
        EXPECT_FALSE(layers->isEnabled());
        EXPECT_FALSE(d.GetDlgItem(CDialogSelectCodeAssocie::kColour)->isEnabled());
        Click(d, CDialogSelectCodeAssocie::kForceLayer);
        EXPECT_TRUE(layers->isEnabled());
        Click(d, CDialogSelectCodeAssocie::kForceLayer);
        EXPECT_FALSE(layers->isEnabled());
        // No symbol code to choose: neither OK nor "Désassocier...." closes.
        EXPECT_EQ(Press(d, platform::kIdOk), -1);
        EXPECT_EQ(Press(d, CDialogSelectCodeAssocie::kUnlink), -1);
        // One box for each refused button: unlinking needs a chosen code just as OK does.
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0], "Vous devez sélectionner un code");
    }
    Add("S", CCode::kSymbol).SetOption(CCode::kPonctuel, true);
    // This bit is set beforehand and has no part in what the test does in the dialog, so it shows
    // whether the dialog overwrites the flags or merges its own into them.
    desc.m_nFlags = CCodeAssocieDesc::kRattachementDeplacement;
    CDialogSelectCodeAssocie d(doc, desc);
    ASSERT_TRUE(d.Create());
    Click(d, 4327);
    // The button ends the dialog with its own id, so the caller can tell unlinking from OK, and
    // the description is filled in either case. No code is picked here: the only candidate, S, is
    // already chosen when the dialog opens.
    EXPECT_EQ(Press(d, CDialogSelectCodeAssocie::kUnlink), CDialogSelectCodeAssocie::kUnlink);
    EXPECT_EQ(desc.m_strCode, "S");
    // The code editor's bit stays.
    EXPECT_EQ(desc.m_nFlags, CCodeAssocieDesc::kParallele | CCodeAssocieDesc::kRattachementDeplacement);
}

TEST_F(CodeViewCommandsTest, ThemeRebuildsTheThemeListAndClassDoesNot) {
    CCode& a = Add("A");
    CCode& b = Add("B");
    Open();
    SelectAll();
    // The command first asks for confirmation and then for the text, so one answer and one text
    // are queued for each run.
    answers = {platform::kIdYes};
    app.texts = {"VOIRIE"};
    Run(34177);
    EXPECT_EQ(a.m_strTheme, "VOIRIE");
    EXPECT_EQ(b.m_strTheme, "VOIRIE");
    // Two codes were changed but the list is sent once, and the theme they share appears in it
    // once.
    EXPECT_EQ(app.themeUpdates, 1);
    EXPECT_EQ(app.themes, (std::vector<std::string>{"VOIRIE"}));
    answers = {platform::kIdYes};
    app.texts = {"Arbres"};
    Run(34825);
    EXPECT_EQ(a.m_strClasse, "Arbres");
    // The count does not move, since a class is not part of the theme list.
    EXPECT_EQ(app.themeUpdates, 1);
    EXPECT_EQ(app.prompts, (std::vector<std::string>{"Thème", "Classe"}));
    // No to the question: no keypad, no change.
    answers = {platform::kIdNo};
    Run(34825);
    // Still the two prompts from before: after No the command stops ahead of the text request.
    EXPECT_EQ(app.prompts.size(), 2u);
}

TEST_F(CodeViewCommandsTest, TableIsCopiedToTheCodesOfTheFirstCodesKindWithTheUseCounts) {
    for (const char* name : {"OLD", "NEW", "B"}) {
        auto t = std::make_unique<CShapeRecordDesc>();
        t->m_strName = name;
        // All records start at 2, a number independent of the three codes below, so the counts at
        // the end show just the differences the command makes.
        t->m_nUseCount = 2;
        doc.m_shapeDirectory.m_arrRecords.push_back(std::move(t));
    }
    CCode& first = Add("F");
    first.m_strTable = "OLD";
    CCode& same = Add("S");
    same.m_strTable = "B";
    CCode& other = Add("L", CCode::kAlignment);
    other.m_strTable = "B";
    Open();
    SelectAll();
    answers = {platform::kIdYes};
    // The handler plays the part of the table dialog by changing the first code directly. The
    // command then has to copy the table, geometry and fields to the other selected codes of that
    // code's kind.
    answerDialog = [&](platform::Dialog& d) {
        EXPECT_EQ(d.TemplateId(), 856);
        first.m_strTable = "NEW";
        first.m_nGeometrie = 3;
        first.m_arrChamps = {"X"};
        return static_cast<int>(platform::kIdOk);
    };
    Run(11406);
    EXPECT_EQ(same.m_strTable, "NEW");
    EXPECT_EQ(same.m_nGeometrie, 3);
    EXPECT_EQ(same.m_arrChamps, (std::vector<std::string>{"X"}));
    // The alignment code is selected too but differs in kind from the first, a point code, so its
    // table stays.
    EXPECT_EQ(other.m_strTable, "B");
    // Counts move with each code that changes table. OLD loses the first code, 2 - 1 = 1. NEW
    // gains the first and the second, 2 + 2 = 4. B loses the second only, 2 - 1 = 1, as the
    // alignment code keeps it.
    EXPECT_EQ(doc.m_shapeDirectory.Find("OLD")->m_nUseCount, 1);
    EXPECT_EQ(doc.m_shapeDirectory.Find("NEW")->m_nUseCount, 4);
    EXPECT_EQ(doc.m_shapeDirectory.Find("B")->m_nUseCount, 1);
}

TEST_F(CodeViewCommandsTest, TheRowMenuRunsItsItemsAndHidingCodesMarksTheCodification) {
    CCode& a = Add("A");
    CCode& label = Add("L", CCode::kSymbol);
    // Being punctual and having an attribute default is what makes this code fit for the
    // conversion into a label; the point code "A" has neither.
    label.SetOption(CCode::kPonctuel, true);
    label.m_arrAttributDefaults.push_back(std::make_unique<CAttributDefaultValue>());
    CCodeView& v = Open();
    app.dwgMode = false;
    const XPopupMenu menu = v.BuildRowMenu();
    std::vector<std::string> texts;
    // Separators are items with command 0 and are left out, so the index and the count below refer
    // to commands only.
    for (const XPopupMenu::Item& item : menu.Items())
        if (item.command) texts.push_back(item.text);
    ASSERT_EQ(texts.size(), 18u);
    EXPECT_EQ(texts.front(), "Supprimer");
    EXPECT_EQ(texts[6], "Modifier calque du point");
    EXPECT_EQ(texts.back(),
              "Transformer les codes ponctuels avec attributs sélectionnés en codes étiquettes");
    app.dwgMode = true;
    EXPECT_TRUE(v.BuildRowMenu().HasCommand(CCodeView::kMenuLegend));

    SelectAll();
    // The responder captures this variable by reference, so assigning another id later changes
    // what the next menu returns without installing a new responder.
    int choice = CCodeView::kMenuHidden;
    XPopupMenu::SetResponder([&](const XPopupMenu&) { return choice; });
    answers = {platform::kIdYes};
    v.ShowRowMenu({0, 0});
    // Option 16 marks a hidden code: kMenuHidden sets it, and kMenuSelectable below takes it off
    // again.
    EXPECT_TRUE(a.TestOption(16));
    EXPECT_TRUE(doc.m_bCodificationModified);
    EXPECT_TRUE(doc.IsModified());
    choice = CCodeView::kMenuSelectable;
    answers = {platform::kIdYes};
    v.ShowRowMenu({0, 0});
    EXPECT_FALSE(a.TestOption(16));

    // The punctual code with attributes becomes a label code, the codification
    // modified; the point code is left.
    doc.m_bCodificationModified = false;
    choice = CCodeView::kMenuLabels;
    v.ShowRowMenu({0, 0});
    EXPECT_TRUE(label.IsLabel());
    EXPECT_FALSE(a.TestOption(CCode::kEtiquette));
    EXPECT_TRUE(doc.m_bCodificationModified);
    // The responder refers to a local variable of this test and must not stay installed once that
    // variable is gone.
    XPopupMenu::SetResponder(nullptr);
}

TEST_F(CodeViewCommandsTest, BlockIconsAreDrawnForTheBlockCodesOnly) {
    AddBlock("B");
    // All but NB name the existing block, so P and L can be left out only for their kind, and NB
    // only because its block is not in the document.
    for (auto [name, kind] : {std::pair{"S1", CCode::kSymbol},
                              {"P", CCode::kPoint},
                              {"S2", CCode::kSymbol},
                              {"L", CCode::kAlignment},
                              {"NB", CCode::kSymbol}})
        Add(name, kind).GetDeport(0)->m_strBlock = std::string(name) == "NB" ? "ABSENT" : "B";
    // The icon folder is derived from this path by dropping the extension: lib.cod gives
    // lib/icon48 beside it.
    doc.m_strCodificationPath = (dir / "lib.cod").string();
    doc.m_nCodificationState = 1;
    CCodeView& v = Open();
    v.SelectRow(0, 1); // "P" alone is selected
    // "Tous les codes", the library's folder and palette icons.
    answerDialog = [](platform::Dialog& d) {
        // The selection holds only P, which gets no icon, so the files found afterwards prove that
        // this choice overrides the selection.
        Click(d, CCreationIconeDialog::kAll);
        const auto& c = static_cast<CCreationIconeDialog&>(d);
        EXPECT_EQ(c.m_nFolder, 1);
        return Press(d, platform::kIdOk);
    };
    Run(34317);
    const auto folder = dir / "lib" / "icon48";
    EXPECT_TRUE(std::filesystem::exists(folder / "S1.svg"));
    EXPECT_TRUE(std::filesystem::exists(folder / "S2.svg"));
    for (const char* none : {"P.svg", "L.svg", "NB.svg"})
        EXPECT_FALSE(std::filesystem::exists(folder / none)) << none;
    // No file existed yet, so there was nothing to ask about overwriting.
    EXPECT_TRUE(messages.empty());

    // No for the first existing file still treats the next code.
    std::filesystem::remove(folder / "S2.svg");
    // The text is a mark: if the icon were drawn over despite the answer No, it would be lost.
    std::ofstream(folder / "S1.svg") << "mine";
    answers = {platform::kIdNo};
    // Used only to pass the settings, without being created as a window. Scope 0 takes every code,
    // as S2 is drawn although P is the selected row.
    CCreationIconeDialog all;
    all.m_nScope = 0;
    // The result counts the icons written: S1 is refused and S2 is drawn, which makes 1.
    EXPECT_EQ(v.CreateBlockIcons(all), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("S1.svg existe déjà"), std::string::npos);
    std::ifstream in(folder / "S1.svg");
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "mine");
    EXPECT_TRUE(std::filesystem::exists(folder / "S2.svg"));

    // 115 x 95 into the library's folder without a codification: nothing.
    doc.m_nCodificationState = 0;
    doc.m_strCodificationPath.clear();
    CCreationIconeDialog large;
    large.m_nType = 4;
    large.m_nScope = 0;
    EXPECT_EQ(v.CreateBlockIcons(large), 0);
}

TEST_F(CodeViewCommandsTest, BlockIconsBuildNoPathFromANameThatIsNoFileName) {
    AddBlock("B");
    // The block exists and the kind is right, so the name alone can keep this code from getting an
    // icon.
    Add("../X", CCode::kSymbol).GetDeport(0)->m_strBlock = "B";
    std::string report;
    // Takes the place of the text pad: it collects the lines, and true tells the caller that the
    // text was taken.
    doc.m_appendToPad = [&](const std::string& text) {
        report += text;
        return true;
    };
    // Joining the name to the icon folder would give sub/lib/icon48/../X.svg, that is
    // sub/lib/X.svg one level higher. This is the very file whose absence is checked below.
    doc.m_strCodificationPath = (dir / "sub" / "lib.cod").string();
    doc.m_nCodificationState = 1;
    CCodeView& v = Open();
    CCreationIconeDialog all;
    all.m_nScope = 0;
    EXPECT_EQ(v.CreateBlockIcons(all), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "sub" / "lib" / "X.svg"));
    // The code is not skipped silently: the report names it.
    EXPECT_NE(report.find("Code ../X: "), std::string::npos);
}

TEST_F(CodeViewCommandsTest, TheLegendPlacesOneLinePerCodeWithAPicture) {
    doc.AddLineType(std::make_unique<XLineType>("CONTINU"));
    ASSERT_NE(doc.AddLayer("LEGENDE"), nullptr);
    for (const char* name : {"A", "B", "C"}) {
        CCode& c = Add(name);
        c.m_strDescription = std::string("desc ") + name;
        c.m_strPlanCommentaire = "LEGENDE";
    }
    // A code whose comment layer is not in the drawing is left out.
    Add("D").m_strPlanCommentaire = "ABSENT";
    doc.m_strCodificationPath = (dir / "lib.cod").string();
    doc.m_nCodificationState = 1;
    doc.m_nEchelleReference = 200;
    const auto folder = dir / "lib" / "icon48";
    std::filesystem::create_directories(folder);
    // B gets no picture, so it is left out for that reason. D does get one, so only its comment
    // layer can be the cause of its absence. The two bytes are enough because this test needs the
    // files to exist, not to be readable images.
    for (const char* name : {"A.bmp", "C.bmp", "D.bmp"})
        std::ofstream(folder / name) << "BM";
    Open();
    SelectAll();
    // No leaves the drawing alone and returns 0; the entities counted further down therefore come
    // from the second call only.
    answers = {platform::kIdNo};
    EXPECT_EQ(view->GenerateCodeList(), 0);
    answers = {platform::kIdYes};
    EXPECT_EQ(view->GenerateCodeList(), 2);
    std::vector<double> rasters, texts;
    std::vector<std::string> files;
    for (const XEntity* e : doc.GetEntityList().Items()) {
        // A legend line consists of a raster and a text. They are told apart by type and collected
        // in drawing order, so index 0 of both lists belongs to the same code.
        if (const auto* r = dynamic_cast<const XRaster*>(e)) {
            rasters.push_back(r->GetExtents().ymin);
            EXPECT_DOUBLE_EQ(r->GetExtents().xmin, 1000.0);
            EXPECT_DOUBLE_EQ(r->GetExtents().xmax, 1004.0);
            files.push_back(std::filesystem::path(r->GetFileName()).filename().string());
        } else if (dynamic_cast<const XText*>(e)) {
            texts.push_back(e->GetExtents().ymin);
        }
    }
    ASSERT_EQ(rasters.size(), 2u);
    // The pictures are 4 wide, from 1000 to 1004, and each line is 1.2 times that higher: A starts
    // at 5000 + 4.8 = 5004.8 and C at 5000 + 9.6 = 5009.6. C takes the second place, so the
    // omitted B leaves no gap.
    EXPECT_DOUBLE_EQ(rasters[0], 5000.0 + 1.2 * 4);
    EXPECT_DOUBLE_EQ(rasters[1], 5000.0 + 2.4 * 4);
    EXPECT_EQ(files, (std::vector<std::string>{"A.bmp", "C.bmp"}));
    ASSERT_EQ(texts.size(), 2u);
    // The text's lower edge lies 2 above that of its picture, half the picture's width: 5004.8 + 2
    // = 5006.8.
    EXPECT_DOUBLE_EQ(texts[0], 5000.0 + 1.2 * 4 + 2);
}

TEST_F(CodeViewCommandsTest, TheLegendsPicturesAreImagesThatEzdxfReads) {
    // The reader is an optional Python package, so a machine without it skips the test instead of
    // failing it.
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    ASSERT_TRUE(doc.OnNewDocument());
    // The document gets a drawing database here, since the DXF file below is written from that
    // database and not from the entity list.
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    XEntityDocument::SetCurrent(&doc);
    // The layer is added only when the new document does not have it already.
    if (!doc.FindLayer("LEGENDE")) ASSERT_NE(doc.AddLayer("LEGENDE"), nullptr);
    for (const char* name : {"A", "B", "C"}) {
        CCode& c = Add(name);
        c.m_strDescription = std::string("desc ") + name;
        c.m_strPlanCommentaire = "LEGENDE";
    }
    doc.m_strCodificationPath = (dir / "lib.cod").string();
    doc.m_nCodificationState = 1;
    const auto folder = dir / "lib" / "icon48";
    std::filesystem::create_directories(folder);
    for (const char* name : {"A.bmp", "C.bmp"})
        std::ofstream(folder / name) << "BM";
    Open();
    SelectAll();
    answers = {platform::kIdYes};
    ASSERT_EQ(view->GenerateCodeList(), 2);
    // The current document is a static setting shared by the whole process, so it is cleared
    // before this test's document goes away.
    XEntityDocument::SetCurrent(nullptr);
    platform::drawing::DxfWriter::Write(*doc.GetDwgDatabase(), dir / "legende.dxf");
    // The script reads the file as an independent program would. It prints one line per image with
    // the file's base name, and then the number of errors its audit finds, so the test can compare
    // plain text.
    const char* script = R"(
import sys, ezdxf, os
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace().query("IMAGE"):
    print("IMAGE", os.path.basename(e.image_def.dxf.filename), round(e.dxf.insert.y, 3))
print("ERRORS", len(doc.audit().errors))
)";
    // The path goes to the script as its first argument and is quoted for the shell, so blanks in
    // the temporary directory's name do no harm.
    auto r = kst::test::RunPython(dir.Path(), script, "'" + (dir / "legende.dxf").string() + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("IMAGE A.bmp"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("IMAGE C.bmp"), std::string::npos) << r.output;
    // B has no picture file and so must not appear as an image in the drawing either.
    EXPECT_EQ(r.output.find("IMAGE B."), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ERRORS 0"), std::string::npos) << r.output;
}

TEST_F(CodeViewCommandsTest, PictureOfTheTableWithItsRowMenu) {
    for (auto [name, kind] :
         {std::pair{"0", CCode::kPoint}, {"ARB", CCode::kSymbol}, {"BOR", CCode::kAlignment}}) {
        CCode& c = Add(name, kind);
        c.m_strDescription = std::string("Code ") + name;
        c.m_strTheme = "VOIRIE";
    }
    CCodeView& v = Open();
    v.resize(900, 580);
    QImage picture(v.size(), QImage::Format_RGB32);
    // The table is drawn into the image first, so that the menu can be painted over it afterwards.
    v.render(&picture);
    // The row menu as the user sees it, drawn over the table.
    QMenu menu;
    const XPopupMenu rows = v.BuildRowMenu();
    // The items are copied into a Qt menu to be drawn without opening a popup, which would wait
    // for the user; an item with command 0 becomes a separator.
    for (const XPopupMenu::Item& item : rows.Items()) {
        if (item.command)
            menu.addAction(QString::fromStdString(item.text));
        else
            menu.addSeparator();
    }
    // The menu is never shown, so the styling and sizing that showing would bring have to be asked
    // for before it is rendered.
    menu.ensurePolished();
    menu.resize(menu.sizeHint());
    QPainter painter(&picture);
    menu.render(&painter, QPoint(160, 20));
    // Painting has to be finished before the image is saved.
    painter.end();
    // The test checks only that the picture could be written; what it shows is left for a person
    // to look at.
    EXPECT_TRUE(picture.save(
        QString::fromStdString((std::filesystem::path(KST_TEST_OUTPUT) / "code-table-menu.png").string())));
}

TEST_F(CodeViewCommandsTest, ImportRulesAreAddedAfterTheSelectedOneAndMovedWithinTheList) {
    for (const char* table : {"T1", "T2"}) {
        auto rule = std::make_unique<CShapeToObjectRule>();
        rule->m_strLayer = table;
        rule->m_strCode = "C";
        doc.m_arrShapeRules.Add(std::move(rule));
    }
    // Reads the rules from the document each time it is called, so the checks made while the
    // dialog is open see changes as they happen.
    const auto tables = [this] {
        std::string s;
        for (const CShapeToObjectRule* r : doc.m_arrShapeRules.Items())
            s += (s.empty() ? "" : " ") + r->m_strLayer;
        return s;
    };
    int edits = 0;
    // The editor is replaced by one that renames the rule to NEW1, NEW2 and so on and accepts,
    // except the third time, when it changes the rule and then reports a cancel.
    const auto old = CListeShapeImportationRulesDialog::SetRuleEditor([&](CShapeToObjectRule& r, QWidget*) {
        r.m_strLayer = "NEW" + std::to_string(++edits);
        return edits != 3; // the third edit is cancelled
    });
    Open();
    answerDialog = [&](platform::Dialog& d) {
        auto& rules = static_cast<CListeShapeImportationRulesDialog&>(d);
        auto* list = static_cast<QListWidget*>(d.GetDlgItem(CListeShapeImportationRulesDialog::kList));
        // A row shows the rule's fields separated by tabs; the last is empty here, which leaves
        // the trailing tab.
        EXPECT_EQ(list->item(0)->text(), "T1\tC\t");
        rules.Select(1);
        Press(d, CListeShapeImportationRulesDialog::kAdd);
        // Row 1 is the last one, so the new rule lands behind it and becomes the selected row 2.
        EXPECT_EQ(tables(), "T1 T2 NEW1");
        EXPECT_EQ(rules.Selected(), 2);
        rules.Select(0);
        // The counter runs on across tests, so only its increase is compared: moving the first
        // rule up is refused with one beep.
        const int beeps = platform::BeepCount();
        Press(d, CListeShapeImportationRulesDialog::kUp);
        EXPECT_EQ(platform::BeepCount(), beeps + 1);
        Press(d, CListeShapeImportationRulesDialog::kDown);
        EXPECT_EQ(tables(), "T2 T1 NEW1");
        // The selection moves with the rule, so the modification that follows reaches T1 at its
        // new place and turns it into NEW2.
        EXPECT_EQ(rules.Selected(), 1);
        Press(d, CListeShapeImportationRulesDialog::kModify);
        EXPECT_EQ(tables(), "T2 NEW2 NEW1");
        Press(d, CListeShapeImportationRulesDialog::kAdd);
        // The editor had already written NEW3 into the rule it was given before cancelling, and
        // the list still shows no trace of it.
        EXPECT_EQ(tables(), "T2 NEW2 NEW1");
        // Deleting asks each time: the first press is answered No and keeps NEW2, the second is
        // answered Yes and removes it.
        answers = {platform::kIdNo, platform::kIdYes};
        Press(d, CListeShapeImportationRulesDialog::kDelete);
        EXPECT_EQ(tables(), "T2 NEW2 NEW1");
        Press(d, CListeShapeImportationRulesDialog::kDelete);
        EXPECT_EQ(tables(), "T2 NEW1");
        return Press(d, platform::kIdOk);
    };
    Run(34832);
    EXPECT_EQ(dialogs, 1);
    ASSERT_GE(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Voulez-vous supprimer la règle\nNEW2 C ?");
    EXPECT_TRUE(doc.m_bCodificationModified);
    // The replacement editor refers to the local counter, so the previous one is put back before
    // the test ends.
    CListeShapeImportationRulesDialog::SetRuleEditor(old);
}

TEST_F(CodeViewCommandsTest, TheIconFilterReadsAndWritesItsText) {
    // A theme may hold several names separated by '|'. The third code's "RESEAUX" merely begins
    // with "RESEAU", so it shows whether names are compared as a whole.
    for (auto [name, theme, klass] : {std::tuple{"L1", "VOIRIE", "Bordures"},
                                      {"L2", "RESEAU|EAU", "Conduites"},
                                      {"L3", "RESEAUX", "Autres"}}) {
        CCode& c = Add(name, CCode::kAlignment);
        c.m_strTheme = theme;
        c.m_strClasse = klass;
    }
    const auto selectedThemes = [](CEditerFiltreDialog& d) {
        std::string s;
        auto* list = static_cast<QListWidget*>(d.GetDlgItem(CEditerFiltreDialog::kThemes));
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected())
                s += (s.empty() ? "" : " ") + list->item(i)->text().toStdString();
        return s;
    };
    const auto classes = [](CEditerFiltreDialog& d) {
        std::string s;
        auto* list = static_cast<QListWidget*>(d.GetDlgItem(CEditerFiltreDialog::kClass));
        for (int i = 0; i < list->count(); ++i)
            s += (s.empty() ? "" : " ") + list->item(i)->text().toStdString();
        return s;
    };
    std::string filter = "TYPE=Ligne THEME=VOIRIE|RESEAU CLASSE=";
    {
        CEditerFiltreDialog d(doc, filter);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(d.Type(), CEditerFiltreDialog::kLines);
        EXPECT_EQ(selectedThemes(d), "VOIRIE RESEAU");
        // L1 matches through VOIRIE and L2 through the first part of "RESEAU|EAU". L3 is not
        // matched by RESEAU, so its class "Autres" is missing from the list.
        EXPECT_EQ(classes(d), "Bordures Conduites");
        EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
        // The dialog writes into the string it was given when OK is pressed. The empty class came
        // in without a choice, and the first one listed is written back.
        EXPECT_EQ(filter, "TYPE=Ligne THEME=VOIRIE|RESEAU CLASSE=Bordures");
    }
    // Without the CLASSE part the type is still read, but the themes are not taken over, so no
    // class is listed either.
    filter = "TYPE=Ligne THEME=VOIRIE";
    CEditerFiltreDialog d(doc, filter);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.Type(), CEditerFiltreDialog::kLines);
    auto* lines = qobject_cast<QAbstractButton*>(d.GetDlgItem(CEditerFiltreDialog::kLines));
    EXPECT_TRUE(lines->isChecked());
    EXPECT_EQ(selectedThemes(d), "");
    EXPECT_EQ(classes(d), "");
    Click(d, CEditerFiltreDialog::kPoints);
    // The type buttons exclude one another: checking points releases lines.
    EXPECT_FALSE(lines->isChecked());
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
    // All three parts are written even when empty, so the text can be read back in the full form.
    EXPECT_EQ(filter, "TYPE=Point THEME= CLASSE=");
}

// --- The verification ---

class VerificationTest : public ::testing::Test {
protected:
    // Needs no view: the verification works on the document alone and writes its findings to the
    // pad, which is collected here as one string.
    VerificationTest() {
        app.currentDoc = &doc;
        doc.m_appendToPad = [this](const std::string& text) {
            report += text;
            return true;
        };
    }
    CCode& Add(const std::string& name, std::int16_t kind = CCode::kPoint) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        return *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
    }
    // The check made on each single code is replaced by one that notes the name and accepts, so
    // whatever is reported here comes from the tests on the codification as a whole.
    bool Verify(const std::string& station = "272") {
        return VerifyCodification(doc, station, [this](CCode& c) {
            checked.push_back(c.m_strCode);
            return true;
        });
    }
    // A codification that passes the code tests.
    void Base() {
        // Code 0 as a point and the station code 272 as a punctual symbol are required by every
        // verification. Tests of other rules start from these two so that their reports hold
        // nothing else.
        Add("0");
        Add("272", CCode::kSymbol).SetOption(CCode::kPonctuel, true);
    }
    CommandsApp app;
    CKestDoc doc;
    std::string report;
    std::vector<std::string> checked;
    kst::test::TempDir dir;
};

TEST_F(VerificationTest, ThePointAndStationCodesMustExistWithTheirKinds) {
    struct Case {
        const char* what;
        std::int16_t zeroKind;
        std::string station;
        std::string expected;
    };
    const Case cases[] = {
        {"fine", CCode::kPoint, "272", ""},
        {"zero of kind 1", CCode::kSymbol, "272", "Le code 0 doit exister et doit être de type point\r\n"},
        {"empty station finds code 0", CCode::kPoint, "",
         "Le code station  doit exister et doit être de type block ponctuel\r\n"},
        {"missing station", CCode::kPoint, "999",
         "Le code station 999 doit exister et doit être de type block ponctuel\r\n"},
    };
    for (const Case& c : cases) {
        // The codes and the report are cleared for each case, so a finding cannot carry over into
        // the next one.
        doc.m_arrCodes.DeleteAll();
        report.clear();
        Add("0", c.zeroKind);
        Add("272", CCode::kSymbol).SetOption(CCode::kPonctuel, true);
        EXPECT_EQ(Verify(c.station), c.expected.empty()) << c.what;
        EXPECT_EQ(report, c.expected) << c.what;
    }
    doc.m_arrCodes.DeleteAll();
    report.clear();
    // With no codes at all both findings appear, so the first one does not end the verification.
    EXPECT_FALSE(Verify());
    EXPECT_NE(report.find("Le code 0"), std::string::npos);
    EXPECT_NE(report.find("Le code station 272"), std::string::npos);
}

TEST_F(VerificationTest, EveryCodeIsCheckedAndTablesShareTheirGeometry) {
    Base();
    // All four share one table, with the geometries 1, 1, 2 and 0. T1 and T2 agree, T3 differs
    // from both, and Z with 0 is compared with none of them.
    for (auto [name, kind] : {std::pair{"T1", 1}, {"T2", 1}, {"T3", 2}, {"Z", 0}}) {
        CCode& c = Add(name);
        c.m_strTable = "RESEAU";
        c.m_nGeometrie = kind;
    }
    EXPECT_FALSE(Verify());
    EXPECT_EQ(checked, (std::vector<std::string>{"0", "272", "T1", "T2", "T3", "Z"}));
    const std::string pair =
        "Le type de shapefile doit être identique pour une même table de méta-données\r\n";
    // Each differing pair is reported once, named in list order: T1 with T3 and T2 with T3, never
    // the reverse.
    EXPECT_EQ(report, "Code T1: Code T3: " + pair + "Code T2: Code T3: " + pair);
}

TEST_F(VerificationTest, IconsAreLookedForBesideTheCodification) {
    Base();
    const auto icons = dir / "lib" / "icon48";
    std::filesystem::create_directories(icons);
    doc.m_strCodificationPath = (dir / "lib.cod").string();
    // One code has only an .svg and the other only a .bmp; either is enough.
    std::ofstream(icons / "0.svg") << "<svg/>";
    std::ofstream(icons / "272.bmp") << "BM";
    EXPECT_TRUE(Verify());
    EXPECT_EQ(report, "");
    Add("X");
    EXPECT_FALSE(Verify());
    const std::string base = (icons / "X").string();
    // The finding names both files that were tried, with their full paths.
    EXPECT_EQ(report, "Ni l'icône " + base + ".svg ni " + base + ".bmp n'existe\r\n");
    // A path without '.' has no icon folder.
    report.clear();
    doc.m_strCodificationPath = (dir / "lib").string();
    // X still has no icon, so passing now means that the icon test was left out.
    EXPECT_TRUE(Verify());
}

TEST_F(VerificationTest, LabelCodesLoseTheirBlockNameSilently) {
    Base();
    CCode& label = Add("ETQ", CCode::kSymbol);
    label.SetOption(CCode::kPonctuel, true);
    label.SetOption(CCode::kEtiquette, true);
    label.GetDeport(0)->m_strBlock = "FLECHE";
    // The verification is not read-only: it empties the block name of a label code, marks the
    // codification and the document as modified, and still returns true without a word in the
    // report.
    EXPECT_TRUE(Verify());
    EXPECT_EQ(report, "");
    EXPECT_EQ(label.GetDeport(0)->m_strBlock, "");
    EXPECT_TRUE(doc.m_bCodificationModified);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(CodeViewCommandsTest, TheVerifyCommandOffersTheReportAfterAFinding) {
    // The wrong kind for code 0 is one finding; the unknown associated code of B below is another.
    // Either way the command has something to offer a report about.
    Add("0", CCode::kSymbol);
    // Every code is checked against the library by its own check.
    Add("B").m_arrCodesAssocies.push_back(std::make_unique<CCodeAssocieDesc>());
    doc.FindCode("B")->m_arrCodesAssocies.back()->m_strCode = "A";
    std::string report;
    doc.m_appendToPad = [&](const std::string& text) {
        report += text;
        return true;
    };
    Open();
    // No to the first question ends the command, hence a single box.
    answers = {platform::kIdNo};
    Run(6905);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], GetString(54280));
    // The second run asks twice: its first question is messages[1], and the Yes to it leads to the
    // one checked as messages[2].
    answers = {platform::kIdYes, platform::kIdYes};
    Run(6905);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2], GetString(54281));
    EXPECT_EQ(app.frameCommands, (std::vector<int>{56426}));
    // Here the command brings its own check of the single codes, unlike the recorder used in
    // VerificationTest, so the missing associated code is found and reported under B.
    EXPECT_NE(report.find("Code B: le code associé A n'existe pas"), std::string::npos);
}

} // namespace
