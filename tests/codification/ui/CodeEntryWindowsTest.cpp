// The code-entry windows offscreen: the assistant's title and pages, the
// command line's text validated at once or shown in the fields, Cancel
// leaving the observation as it was, the keypad; the pickers' buttons, the
// left side, the removal of a code from its button; screenshots of the
// assistant and the symbol picker.
#include "codification/ui/CDialogSelectCode.h"
#include "codification/ui/XAssistantSaisieCode.h"
#include "document/RemoteValues.h"
#include "instruments/CDistoNotify.h"
#include "platform/system/WindowPost.h"

#include "codification/CCode.h"
#include "document/CKestDoc.h"
#include "document/XCodeEntryView.h"
#include "document/XDocumentView.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"
#include "ui/XPopupMenu.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Plays the view that owns the command line. The exchange hands the text over once and leaves it
// empty, so a later assistant on the same view starts without it unless a test sets it again.
class CommandLineView : public XCodeEntryView {
public:
    std::string TakeCommandLineText() override { return std::exchange(text, {}); }
    std::string text;
};

// Keeps only the hint numbers, in order of arrival, so a test can check both which updates were
// sent and how many.
class HintRecorder : public XDocumentView {
public:
    void OnUpdate(const void*, int hint, const void*) override { hints.push_back(hint); }
    std::vector<int> hints;
};

class CodeEntryWindowsTest : public ::testing::Test {
protected:
    // Builds a codification of two alignments, one point and three symbols. The order of insertion
    // matters: the pickers hand out their buttons in that order, so BOR comes before MUR and ARBRE
    // is the third symbol.
    CodeEntryWindowsTest() {
        app.currentDoc = &doc;
        doc.OnNewDocument();
        // Message boxes are answered here instead of being shown, which would block the run. The
        // answer is read from the member at each call, so a test can change it between two clicks.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return answer;
        });
        for (const char* name : {"BOR", "MUR"})
            Add(name, CCode::kAlignment).m_strClasse = "Voirie";
        Add("ARB", CCode::kPoint);
        for (const char* name : {"POTEAU", "REGARD", "ARBRE"}) {
            CCode& c = Add(name, CCode::kSymbol);
            c.SetOption(CCode::kPonctuel, true);
            c.m_strDescription = std::string("Symbole ") + name;
            c.m_strClasse = "Réseaux";
        }
        // Recognisable starting values, so that a test can tell whether Cancel left the
        // observation alone.
        visee.m_strPoint = "100";
        visee.m_strCode = "old";
        visee.m_dHp = 1.5;
    }
    ~CodeEntryWindowsTest() override {
        // The responders are global and this one captures the fixture. Left installed, it would be
        // called on a destroyed object by the next message box.
        SetXMessageBoxResponder(nullptr);
        XPopupMenu::SetResponder(nullptr);
    }
    // The array owns the code, and the reference names the entry just added at its end. It must
    // not be used after a test removes that code.
    CCode& Add(const char* name, std::int16_t kind) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        return *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
    }
    // Gives the id the dialog closed with, or -1 while it stays open; the tests use the -1 to
    // check that a button did not close it.
    static int Press(GDialog& d, int id) { return kst::test::PressButton(d, id); }

    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
    CVisee visee;
    CommandLineView view;
    std::vector<std::string> messages;
    // 6 is Yes and 7 is No, the usual Windows message box numbers.
    int answer = 6;
};

TEST_F(CodeEntryWindowsTest, TheAssistantOpensOnItsFirstPageAndCancelChangesNothing) {
    XAssistantSaisieCode a(visee, doc, nullptr, XSaisieCode::kCode, &view, false, false);
    ASSERT_TRUE(a.Create());
    a.resize(840, 480);
    a.show();
    QApplication::processEvents();
    EXPECT_EQ(a.windowTitle(), "Assistant Saisie de code (1/5)");
    EXPECT_EQ(a.FieldControl(XSaisieCode::kPoint)->text(), "100");
    ASSERT_TRUE(a.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/code-assistant.png"));
    // Typing a code, then its link: the line page.
    a.FieldControl(XSaisieCode::kCode)->setFocus();
    QTest::keyClicks(a.FieldControl(XSaisieCode::kCode), "BOR");
    // Leaving the code field is what makes the assistant look the code up. BOR is an alignment, so
    // page 2 opens, and the event loop must run before the page and the title are read.
    a.FieldControl(XSaisieCode::kLink)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(a.GetCurrentPage(), XSaisieCode::kPageLine);
    EXPECT_EQ(a.windowTitle(), "Assistant Saisie de code (2/5)");
    // The link key, then the keypad into $1.
    Press(a, 2162);
    // One key both writes the link and moves the focus on to $1. The digits pressed next land
    // there for that reason, with no click on the field.
    EXPECT_EQ(a.FieldControl(XSaisieCode::kLink)->text(), "2");
    EXPECT_TRUE(a.FieldControl(XSaisieCode::kParam1)->hasFocus());
    // The first key types 1 and the second 2, appended in that order to give "12".
    Press(a, 2130);
    Press(a, 2101);
    EXPECT_EQ(a.FieldControl(XSaisieCode::kParam1)->text(), "12");
    EXPECT_EQ(Press(a, platform::kIdCancel), platform::kIdCancel);
    // BOR, its link and its parameter were typed in the assistant only; none of them may reach the
    // observation.
    EXPECT_EQ(visee.m_strCode, "old");
    EXPECT_EQ(visee.m_dHp, 1.5);
}

TEST_F(CodeEntryWindowsTest, TheCommandLineFillsTheAssistantOrValidatesIt) {
    // The text splits into the prefix "MUR/", the code BOR, the link 1 and the D value 50. OK puts
    // the parts together again with a dot before the D, hence "MUR/BOR.1.D50".
    view.text = "MUR/BOR.1D50";
    {
        XAssistantSaisieCode a(visee, doc, nullptr, XSaisieCode::kCode, &view, false, false);
        ASSERT_TRUE(a.Create());
        EXPECT_EQ(platform::ControlText(a.GetDlgItem(XAssistantSaisieCode::kPrefix)), "MUR/");
        EXPECT_EQ(a.FieldControl(XSaisieCode::kCode)->text(), "BOR");
        EXPECT_EQ(a.FieldControl(XSaisieCode::kD)->text(), "50");
        EXPECT_EQ(Press(a, platform::kIdOk), platform::kIdOk);
        EXPECT_EQ(visee.m_strCode, "MUR/BOR.1.D50");
    }
    // The trailing star asks for validation at once. DoModal returns OK although nothing here
    // presses a button; without the star the call would wait for a user.
    view.text = "BOR.2*";
    XAssistantSaisieCode b(visee, doc, nullptr, XSaisieCode::kCode, &view, false, false);
    EXPECT_EQ(b.DoModal(), platform::kIdOk);
    EXPECT_EQ(visee.m_strCode, "BOR.2.");
}

TEST_F(CodeEntryWindowsTest, ThePickerGivesTheCodeOfItsButton) {
    std::string name;
    CDialogSelectCode lines(doc, CCode::kAlignment, name);
    ASSERT_TRUE(lines.Create());
    // Only codes of the requested kind get a button, so the point ARB and the symbols take no
    // place between BOR and MUR.
    EXPECT_EQ(platform::ControlText(lines.GetDlgItem(CDialogSelectCode::kFirstButton)), "BOR");
    EXPECT_EQ(platform::ControlText(lines.GetDlgItem(CDialogSelectCode::kFirstButton + 1)), "MUR");
    // The side key only records the side and leaves the dialog open. The side is added to
    // whichever code is chosen afterwards, giving "MUR.<".
    EXPECT_EQ(Press(lines, CDialogSelectCode::kSideLeft), -1);
    EXPECT_EQ(Press(lines, CDialogSelectCode::kFirstButton + 1), platform::kIdOk);
    EXPECT_EQ(name, "MUR.<");
}

TEST_F(CodeEntryWindowsTest, ACodeIsRemovedFromItsButtonAfterTheQuestion) {
    HintRecorder recorder;
    doc.AddView(&recorder);
    // Answers the popup menu with the command that removes the code, without showing the menu.
    XPopupMenu::SetResponder([](const XPopupMenu&) { return 1652; });
    std::string name;
    CDialogSelectCode lines(doc, CCode::kAlignment, name);
    ASSERT_TRUE(lines.Create());
    // Drops whatever was sent while the dialog opened, so that the final check sees only the hint
    // of the removal.
    recorder.hints.clear();
    answer = 7;
    // Buttons count from 1 here, so this is BOR, and the flag asks for the button's menu instead
    // of choosing the code. With the answer 7 the code must survive the question.
    lines.ClickButton(1, true);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Voulez-vous supprimer le code BOR");
    EXPECT_NE(doc.FindCode("BOR"), nullptr);
    answer = 6;
    lines.ClickButton(1, true);
    EXPECT_EQ(doc.FindCode("BOR"), nullptr);
    // The refused first attempt sends no hint; the single 49 comes from the second click.
    EXPECT_EQ(recorder.hints, std::vector<int>{49});
    EXPECT_TRUE(doc.m_bCodificationModified);
    // The remaining codes move up, so MUR takes the first button as soon as BOR is gone.
    EXPECT_EQ(platform::ControlText(lines.GetDlgItem(CDialogSelectCode::kFirstButton)), "MUR");
    EXPECT_TRUE(name.empty()) << "the menu chooses nothing";
    // The recorder is local while the document belongs to the fixture and outlives it, so it must
    // be unregistered before the test ends.
    doc.RemoveView(&recorder);
}

TEST_F(CodeEntryWindowsTest, TheSymbolPickerShowsNamesAndDescriptions) {
    std::string name;
    // A display kind of -1 still shows the three symbols of the fixture, in their order of
    // insertion.
    CDialogSelectCodeBloc blocks(doc, -1, name);
    ASSERT_TRUE(blocks.Create());
    blocks.show();
    QApplication::processEvents();
    EXPECT_EQ(platform::ControlText(blocks.GetDlgItem(CDialogSelectCodeBloc::kFirstName)),
              "POTEAU: Symbole POTEAU");
    ASSERT_TRUE(blocks.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/symbol-picker.png"));
    // The third button is ARBRE. A symbol comes back as its bare name, with no side added.
    EXPECT_EQ(Press(blocks, CDialogSelectCode::kFirstButton + 2), platform::kIdOk);
    EXPECT_EQ(name, "ARBRE");
}

TEST_F(CodeEntryWindowsTest, PresetsOpenThePickersOnAThemeAClassAndADisplayKind) {
    // Theme and class are set to overlap only partly. POTEAU and REGARD share a theme but not a
    // class, ARBRE has another theme, and VANNE matches REGARD on both while being the only
    // oriented symbol.
    doc.FindCode("POTEAU")->m_strTheme = "Réseaux";
    doc.FindCode("REGARD")->m_strTheme = "Réseaux";
    doc.FindCode("REGARD")->m_strClasse = "Eau";
    doc.FindCode("ARBRE")->m_strTheme = "Jardin";
    CCode& oriented = Add("VANNE", CCode::kSymbol);
    oriented.SetOption(CCode::kOriente, true);
    oriented.m_strTheme = "Réseaux";
    oriented.m_strClasse = "Eau";
    // Collects the codes in button order and skips the empty places, which are null.
    const auto buttons = [](CDialogSelectCode& d) {
        std::vector<std::string> names;
        for (const CCode* c : d.Picker().Buttons())
            if (c) names.push_back(c->m_strCode);
        return names;
    };
    // The presets are one shared object taken by reference. Each assignment below acts on the
    // dialogs opened after it.
    XCodePickerPresets& presets = CodePickerPresets();
    presets = {"Réseaux", "Eau", 4};
    std::string name;
    {
        // Display kind 4 shows every symbol of the theme and class, oriented or not.
        CDialogSelectCodeBloc blocks(doc, 1, name);
        ASSERT_TRUE(blocks.Create());
        // POTEAU fails on the class and ARBRE on the theme, which leaves REGARD and the oriented
        // VANNE.
        EXPECT_EQ(buttons(blocks), (std::vector<std::string>{"REGARD", "VANNE"}));
        auto* filter = qobject_cast<QComboBox*>(blocks.GetDlgItem(CDialogSelectCodeBloc::kFilter));
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(filter->currentIndex(), 4);
    }
    presets = {"Inconnu", "", XCodePickerPresets::kNoDisplayKind};
    {
        // A theme the codification lacks opens on every theme; no display
        // kind keeps the kind's own row.
        CDialogSelectCodeBloc blocks(doc, 1, name);
        ASSERT_TRUE(blocks.Create());
        // The unknown theme filters nothing out, so the display kind 1 passed to the constructor
        // decides alone. It keeps oriented symbols, and VANNE is the only one.
        EXPECT_EQ(buttons(blocks), (std::vector<std::string>{"VANNE"}));
    }
    Add("HAIE", CCode::kAlignment).m_strClasse = "Jardin";
    presets = {"", "Voirie", XCodePickerPresets::kNoDisplayKind};
    {
        CDialogSelectCode lines(doc, CCode::kAlignment, name);
        ASSERT_TRUE(lines.Create());
        // HAIE is an alignment too but belongs to the class Jardin, so the preset leaves it out.
        EXPECT_EQ(buttons(lines), (std::vector<std::string>{"BOR", "MUR"}));
        // A class the picker does not offer opens on every category.
        CDialogSelectCode points(doc, CCode::kPoint, name);
        ASSERT_TRUE(points.Create());
        // The preset still says Voirie, which no point code has. ARB has no class at all and would
        // vanish if the preset were applied strictly.
        EXPECT_EQ(buttons(points), (std::vector<std::string>{"ARB"}));
    }
    // Puts the shared presets back to their defaults, so that the pickers of later tests open
    // unfiltered.
    presets = {};
}

TEST_F(CodeEntryWindowsTest, PostedReadingsAndRemoteValuesFillTheFields) {
    // Starts with no window registered, so that the non-zero handle found after Create can only be
    // the assistant's.
    doc.m_linkDisto.hNotifyWnd = 0;
    doc.m_linkInstrument.m_bRunning = true;
    {
        XAssistantSaisieCode a(visee, doc, nullptr, XSaisieCode::kCode, &view, false, false);
        ASSERT_TRUE(a.Create());
        ASSERT_NE(doc.m_linkDisto.hNotifyWnd, 0u);
        EXPECT_EQ(RemoteValueWindow(doc), doc.m_linkDisto.hNotifyWnd);
        // The value of the first word, 00001234, reaches the D field as 123: its last digit is
        // dropped.
        doc.m_linkDisto.SetRecepText("31..00+00001234 5000..00+00000010\r\n");
        // A posted message waits in the queue, so the field changes only once the events are
        // processed.
        ASSERT_TRUE(platform::PostToWindow(doc.m_linkDisto.hNotifyWnd, kDistoReadingMessage));
        QApplication::processEvents();
        EXPECT_EQ(a.FieldControl(XSaisieCode::kD)->text(), "123");
        SetReceivedValue(doc, "45");
        // The character sent with the message picks the parameter: '2' means $2, the field just
        // after kParam1.
        ASSERT_TRUE(platform::PostToWindow(RemoteValueWindow(doc), kRemoteValueMessage, '2'));
        QApplication::processEvents();
        EXPECT_EQ(a.FieldControl(XSaisieCode::kParam1 + 1)->text(), "45");
    }
    // Closed: the notifications given back, the record cleared.
    EXPECT_EQ(doc.m_linkDisto.hNotifyWnd, 0u);
    EXPECT_EQ(RemoteValueWindow(doc), 0u);
    doc.m_linkInstrument.m_bRunning = false;
    ForgetRemoteValues(doc);
}

TEST_F(CodeEntryWindowsTest, CancelKeepsWhatTheObservationDialogDid) {
    XAssistantSaisieCode a(visee, doc, nullptr, XSaisieCode::kCode, &view, true, false);
    ASSERT_TRUE(a.Create());
    // The button pressed below opens a modal dialog and returns only when that closes. The timer
    // must be set first: it fires inside the dialog's own event loop, fills the field and presses
    // OK.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<GDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        platform::SetControlText(dialog->GetDlgItem(1401), "55.000");
        dialog->OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    });
    Press(a, 3485);
    EXPECT_DOUBLE_EQ(visee.m_dXpt, 55.0);
    // Cancel drops what was entered in the assistant itself, but the 55.0 was already confirmed by
    // the inner dialog's OK and stays.
    Press(a, platform::kIdCancel);
    EXPECT_EQ(a.result(), platform::kIdCancel);
    EXPECT_DOUBLE_EQ(visee.m_dXpt, 55.0);
    EXPECT_EQ(visee.m_strCode, "old");
}

} // namespace
