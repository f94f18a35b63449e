// The macro code dialog (its refusals, the link captions of the family and
// the test area), the palette macros' keypad with defaults that follow the
// other values, and the code made from a picked drawing object.
#include "codification/ui/CCodeMacroDialog.h"
#include "codification/ui/CDialogMacroSaisieParametres.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/CMacro.h"
#include "codification/ui/CCodeAlignementDialog.h"
#include "codification/ui/CCodeBlockDialog.h"
#include "codification/ui/CDemandeCodeDialogs.h"
#include "codification/ui/CInsererCodeDialog.h"
#include "codification/ui/CodeFromEntity.h"
#include "codification/ui/CodeKindDialogs.h"
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XText.h"
#include "platform/gui/Controls.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// Holds the document, the recorded messages and a layer "0" that the codes can refer to. The tests
// on picked objects build on it too, so a change here reaches both groups.
class MacroCodeDialogsTest : public ::testing::Test {
protected:
    MacroCodeDialogsTest() {
        kst::test::EnsureApplication();
        app.currentDoc = &doc;
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return platform::kIdOk;
        });
        doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, "0"));
    }
    ~MacroCodeDialogsTest() override { SetXMessageBoxResponder(nullptr); }
    // Appends the code and returns the stored one, so a test can go on setting it up. Adding order
    // matters, since later tests check positions in the list.
    CCode& Add(const std::string& name, std::int16_t kind = CCode::kPoint) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        return *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
    }
    template <class Dialog> static int Press(Dialog& d, int id) { return kst::test::PressButton(d, id); }
    static QLineEdit* Edit(QWidget& d, int id) {
        return qobject_cast<QLineEdit*>(platform::FindControl(&d, id));
    }

    FakeAppServices app;
    CKestDoc doc;
    std::vector<std::string> messages;
};

TEST_F(MacroCodeDialogsTest, TheMacroDialogRefusesWhatTheCodeApplicationCouldNotUse) {
    Add("MUR", CCode::kAlignment);
    struct Case {
        const char* name;
        const char* text;
        const char* message; // empty: accepted
    };
    // A name of blanks only counts as no name, and blanks behind a name are cut. A blank inside it
    // is refused, so "N W" fails while "NEUF  " passes.
    for (const Case& c :
         {Case{"MUR", "BORD", "Le code MUR existe déjà"},
          {"  ", "BORD", "Vous devez saisir le nom du code à configurer"},
          {"NEUF", "", "Vous devez renseigner le macro code"},
          {"N W", "BORD", "Un code ne peut pas contenir les caractères suivants: +, =, W, ' ', /, ou '  '"},
          {"NEUF  ", "BORD", ""}}) {
        messages.clear();
        CCode code(&doc);
        code.m_nType = CCode::kMacro;
        // With 0 as second argument the dialog creates a code and the name can be typed; with 1,
        // as in the next test, it edits an existing code and the name is locked.
        CCodeMacroDialog d(&code, 0);
        ASSERT_TRUE(d.Create());
        Edit(d, CCodeMacroDialog::kName)->setText(QString::fromUtf8(c.name));
        Edit(d, CCodeMacroDialog::kText)->setText(QString::fromUtf8(c.text));
        const bool accepted = std::string(c.message).empty();
        EXPECT_EQ(Press(d, platform::kIdOk), accepted ? platform::kIdOk : -1) << c.name;
        if (accepted) {
            EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0]);
            EXPECT_EQ(code.m_strCode, "NEUF") << "trailing blanks removed";
            // Accepting also marks the code table as changed.
            EXPECT_TRUE(doc.m_bCodificationModified);
        } else {
            ASSERT_EQ(messages.size(), 1u) << c.name;
            EXPECT_EQ(messages[0], c.message);
        }
    }
}

TEST_F(MacroCodeDialogsTest, TheLinkCaptionsFollowTheFamilyAndTheTestAreaExpands) {
    Add("BORD", CCode::kAlignment).GetDeport(0)->m_strPlan = "0";
    CCode& macro = Add("MAC", CCode::kMacro);
    macro.m_strCodeAssocie = "BORD.SI($1>2;10;20)";
    // The lowest bit tells the family: set, the links carry the symbol captions; cleared by the
    // alignment button, the same controls show the alignment ones.
    macro.m_nMacroType = 1;
    CCodeMacroDialog d(&macro, 1);
    ASSERT_TRUE(d.Create());
    EXPECT_FALSE(d.GetDlgItem(CCodeMacroDialog::kName)->isEnabled());
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(4207)), "2 échelle en X");
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(4212)), "7 projection");
    qobject_cast<QAbstractButton*>(d.GetDlgItem(CCodeMacroDialog::kAlignment))->setChecked(true);
    Press(d, CCodeMacroDialog::kAlignment);
    EXPECT_EQ(macro.m_nMacroType & 1, 0);
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(4207)), "2 courbe");
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(4212)), "7 raccord");

    // The two codes are expanded one by one and joined again with "/". The last figure is the one
    // compared: 3 > 2 holds and gives 10, 1 > 2 does not and gives 20.
    Edit(d, CCodeMacroDialog::kTestInput)->setText("MAC.1.3/MAC.1.1");
    Press(d, CCodeMacroDialog::kAnalyse);
    EXPECT_EQ(Edit(d, CCodeMacroDialog::kTestResult)->text(), "BORD.10/BORD.20");

    // A new macro cannot be tried before it exists.
    CCode fresh(&doc);
    CCodeMacroDialog create(&fresh, 0);
    ASSERT_TRUE(create.Create());
    EXPECT_FALSE(create.GetDlgItem(CCodeMacroDialog::kAnalyse)->isEnabled());
    EXPECT_TRUE(create.GetDlgItem(CCodeMacroDialog::kName)->isEnabled());

    // "Macro" of the creation dialog opens it.
    CInsererCodeDialog::Dialogs() = {};
    // The hooks were emptied just before, so a macro hook found now must come from this call.
    InstallCodeKindDialogs();
    EXPECT_TRUE(bool(CInsererCodeDialog::Dialogs().macro));
    // Dialogs() is shared by the whole program, so the hooks are removed again for the tests that
    // follow.
    CInsererCodeDialog::Dialogs() = {};
}

TEST_F(MacroCodeDialogsTest, AKeypadDefaultFollowsTheParameterItNames) {
    CMacro macro;
    macro.m_nParamCount = 3;
    macro.m_arrPrompts = {"Largeur", "Hauteur", "Surface"};
    macro.m_arrValues = {"2", "3", ""};
    // The third default refers to the second value: "$2*2" with 3 gives the 6 expected on opening.
    macro.m_arrDefaults = {"", "", "$2*2"};
    CDialogMacroSaisieParametres d(&doc, macro);
    ASSERT_TRUE(d.Create());
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(3207)), "Surface");
    EXPECT_EQ(d.Field(2)->text(), "6") << "defaults computed on opening";
    EXPECT_FALSE(d.Field(3)->isVisibleTo(&d));
    EXPECT_FALSE(d.GetDlgItem(3208)->isVisibleTo(&d));

    // The focus event is sent by hand, so the keypad gets its target field even when the test
    // window is not the active one.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(d.Field(1), &in);
    ASSERT_EQ(d.CurrentField(), 1);
    d.Field(1)->setText("");
    Press(d, 2103); // 4
    EXPECT_EQ(d.Field(2)->text(), "8");
    Press(d, 2104); // 5
    // The key adds to the 4 already there: 45 times 2 is 90. The default is computed again at each
    // key.
    EXPECT_EQ(d.Field(2)->text(), "90");
    // Values reach the macro as they are typed, before OK.
    EXPECT_EQ(macro.m_arrValues[2], "90");
    // Its own typed value gives way to the next key in the second field.
    d.Field(2)->setText("7");
    // Removes the 5, so the second value is 4 again and the computed 8 replaces the 7 typed by
    // hand.
    Press(d, 2156); // backspace
    EXPECT_EQ(d.Field(2)->text(), "8");
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
    EXPECT_EQ(macro.m_arrValues, (std::vector<std::string>{"2", "4", "8"}));

    // Eight parameters: the first six are shown.
    CMacro eight;
    eight.m_nParamCount = 8;
    for (int i = 1; i <= 8; ++i) {
        eight.m_arrPrompts.push_back("P" + std::to_string(i));
        eight.m_arrValues.push_back(std::to_string(i));
        // An empty default for each parameter keeps the three lists at the same length.
        eight.m_arrDefaults.emplace_back();
    }
    CDialogMacroSaisieParametres many(&doc, eight);
    ASSERT_TRUE(many.Create());
    many.show();
    QApplication::processEvents();
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(many.Field(i)->isVisibleTo(&many)) << i;
        EXPECT_EQ(many.Field(i)->text().toStdString(), std::to_string(i + 1));
    }
    // The caption ids do not follow the fields one by one: 3207 held the third prompt above, and
    // 3209 holds the sixth.
    EXPECT_EQ(platform::ControlText(many.GetDlgItem(3209)), "P6");
    EXPECT_EQ(Press(many, platform::kIdOk), platform::kIdOk);
    // A parameter without a visible field keeps its value through OK.
    EXPECT_EQ(eight.m_arrValues[7], "8");
}

// --- A code from a picked drawing object ---

class CodeFromEntityTest : public MacroCodeDialogsTest {
protected:
    // The name dialog takes the name (or is cancelled), the code dialog is
    // answered as told; the dialogs run are counted by kind.
    int Answer(platform::Dialog& d) {
        // The two name dialogs are told apart from all others by type; whatever else is run counts
        // as a code dialog.
        if (dynamic_cast<CDemandeCodeAlignementDialog*>(&d) || dynamic_cast<CDemandeCodeSymboleDialog*>(&d)) {
            ++asked;
            if (!nameOk) return platform::kIdCancel;
            d.Create();
            // Both name dialogs use this id for the name field, so one branch serves them.
            Edit(d, 2210)->setText(QString::fromStdString(name));
            return Press(d, platform::kIdOk);
        }
        ++edited;
        // The code dialog is not created at all, only its answer is given, so the tests see what
        // the caller does with that answer.
        return codeOk ? platform::kIdOk : platform::kIdCancel;
    }
    void Pick(XEntity* entity) {
        // The last argument replaces the running of a dialog, so nothing modal opens and each
        // dialog passes through Answer.
        CreateCodeFromEntity(doc, entity, nullptr, [this](platform::Dialog& d) { return Answer(d); });
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const CCode* code : doc.m_arrCodes.Items())
            names.push_back(code->m_strCode);
        return names;
    }

    std::string name;
    bool nameOk = true, codeOk = true;
    int asked = 0, edited = 0;
};

TEST_F(CodeFromEntityTest, ANewAlignmentTakesTheMainOffsetOfTheLastAlignmentCode) {
    Add("PT");
    CCode& first = Add("HAIE", CCode::kAlignment);
    first.GetDeport(0)->m_strPlan = "HAIE";
    CCode& last = Add("MUR", CCode::kAlignment);
    last.GetDeport(0)->m_strPlan = "MUR";
    last.m_strDescription = "Mur";
    for (int i = 0; i < 2; ++i)
        last.m_lstDeports.push_back(std::make_unique<CDeport>());
    // A symbol behind the alignments, so that the place of the new code shows: after the last
    // alignment, not at the end of the list.
    Add("ARB", CCode::kSymbol).SetOption(CCode::kPonctuel, true);
    XLine line;

    // Cancelled name: nothing changes.
    nameOk = false;
    Pick(&line);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(edited, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"PT", "HAIE", "MUR", "ARB"}));

    // Cancelled code dialog: the new code is dropped.
    nameOk = true;
    name = "CLOTURE";
    codeOk = false;
    // The name is accepted this time, so the code dialog runs once, and its cancellation must take
    // the new code out again.
    Pick(&line);
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(doc.FindCode("CLOTURE"), nullptr);

    codeOk = true;
    Pick(&line);
    EXPECT_EQ(Names(), (std::vector<std::string>{"PT", "HAIE", "MUR", "CLOTURE", "ARB"}));
    const CCode& made = *doc.FindCode("CLOTURE");
    // MUR holds several offsets, yet just the main one is taken over, with its layer, and the
    // description stays empty.
    ASSERT_EQ(made.m_lstDeports.size(), 1u);
    EXPECT_EQ(made.GetDeport(0)->m_strPlan, "MUR");
    EXPECT_EQ(made.m_strDescription, "");
    EXPECT_TRUE(doc.m_bCodificationModified);

    // An existing name is edited in place.
    name = "HAIE";
    Pick(&line);
    // Three code dialogs so far: the cancelled one, the one that made CLOTURE and this one for
    // HAIE. The list keeps its five codes.
    EXPECT_EQ(edited, 3);
    EXPECT_EQ(Names().size(), 5u);

    // Any other object is ignored.
    XText text;
    Pick(&text);
    // Still the four questions of the four line picks; the text object led to none.
    EXPECT_EQ(asked, 4);
}

TEST_F(CodeFromEntityTest, WithNoCodeOfTheFamilyTheNewSymbolGoesFirst) {
    Add("PT");
    Add("MUR", CCode::kAlignment);
    CCode& oriented = Add("FLECHE", CCode::kSymbol);
    // Oriented, so it does not count as one of the punctual family, and the new symbol finds no
    // code to follow.
    oriented.SetOption(CCode::kOriente, true);
    XInsert insert;
    name = "ARBRE";
    Pick(&insert);
    // An insert gives a symbol code, set as punctual and placed ahead of everything when no
    // punctual symbol exists.
    EXPECT_EQ(Names(), (std::vector<std::string>{"ARBRE", "PT", "MUR", "FLECHE"}));
    const CCode& made = *doc.FindCode("ARBRE");
    EXPECT_TRUE(made.TestOption(CCode::kPonctuel));
    EXPECT_FALSE(made.TestOption(CCode::kOriente));

    // A symbol of the name that is neither punctual nor oriented is not opened.
    doc.FindCode("ARBRE")->SetOption(CCode::kPonctuel, false);
    const int before = edited;
    Pick(&insert);
    // The name is given again, but no code dialog runs for it, so the count does not move.
    EXPECT_EQ(edited, before);
}

} // namespace
