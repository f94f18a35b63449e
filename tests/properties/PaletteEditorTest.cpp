// The object palette's editor: pages and predefined icons, moving and
// deleting items, background colours, the item editor's choosers, and the
// palette file written on OK only.
#include "codification/CCode.h"
#include "codification/ui/CCodeDeportDialog.h"
#include "codification/ui/CCodeView.h"
#include "codification/ui/CDialogSelectCode.h"
#include "codification/ui/CSelectionCodesDialog.h"
#include "document/CKestDoc.h"
#include "platform/gui/Controls.h"
#include "properties/ui/CCommandBar.h"
#include "properties/ui/CEditerIniDialog.h"
#include "properties/ui/PaletteItemDialogs.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/DialogScaling.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <iterator>
#include <tuple>

namespace {

// Each test gets its own temporary folder, services and document. The editor's questions and
// warnings are answered by a responder instead of a box on screen. Tests write a palette file,
// open the editor on the document, drive it through methods or commands, then look at the model,
// the recorded messages or the file.
class PaletteEditor : public ::testing::Test {
protected:
    PaletteEditor() {
        kst::test::EnsureApplication();
        // The services point at the fixture's document, a member declared after them, so the
        // pointer is set here, once both exist.
        app.currentDoc = &doc;
        // The palette file is found from this path: with Standard.cod as the codification, the
        // editor reads and writes Standard.ini in the same folder.
        doc.m_strCodificationPath = (dir / "Standard.cod").string();
        doc.m_nCodificationState = 1;
        // MUR is the one code present in every test, at index 0. Tests that need other codes
        // append them after it.
        doc.m_arrCodes.Add(std::make_unique<CCode>("MUR", CCode::kAlignment, &doc));
        // The text is kept for later checks, and the answer is read at the moment of the call, so
        // a test can switch between Yes and No from one step to the next.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return answer;
        });
    }
    // The responder holds a pointer to this fixture and is installed outside it, so it has to be
    // removed before the fixture goes away.
    ~PaletteEditor() override { SetXMessageBoxResponder(nullptr); }
    // Binary mode keeps the \r\n pairs exactly as given. The stream is a temporary, so the file is
    // closed by the end of the statement, before an editor opens it.
    void Write(const std::string& bytes) { std::ofstream(dir / "Standard.ini", std::ios::binary) << bytes; }
    std::string File() const {
        std::ifstream in(dir / "Standard.ini", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Only the current page is listed, with a space between names. A name that contains a space
    // looks the same as two items, as in "MUR Vers eaux".
    std::string Names(CEditerIniDialog& d) {
        std::string s;
        for (const auto& item : d.List()->Model().GetCurrentItems())
            s += (s.empty() ? "" : " ") + item->m_strName;
        return s;
    }
    // Clearing first leaves exactly one row selected. Tests that need several rows call this, then
    // select the others directly on the list.
    static void Select(CEditerIniDialog& d, int row) {
        d.List()->clearSelection();
        d.List()->item(row)->setSelected(true);
    }
    static void Toggle(CEditerIniDialog& d, int id) {
        auto* check = qobject_cast<QAbstractButton*>(d.GetDlgItem(id));
        ASSERT_NE(check, nullptr);
        // A click both flips the button and emits its clicked signal, as a user would. The
        // assertion above returns from this helper only, not from the calling test.
        check->click();
    }

    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
    std::vector<std::string> messages;
    int answer = platform::kIdYes;
};

TEST_F(PaletteEditor, PredefinedIconsAreAddedOnceAndFollowThePage) {
    // "[]" opens a page with an empty name. Page 0 therefore holds MUR and page 1, Eaux, holds
    // Point.
    Write("[]\r\nMUR\r\n[Eaux]\r\nPoint\r\n");
    CEditerIniDialog d(&doc);
    ASSERT_TRUE(d.Create());
    auto* point = qobject_cast<QAbstractButton*>(d.GetDlgItem(CEditerIniDialog::kPoint));
    EXPECT_FALSE(point->isChecked());
    Toggle(d, CEditerIniDialog::kPoint);
    // Point is already on the page after the toggle, so asking for it again must not add a second
    // one.
    d.SetPredefined(CEditerIniDialog::kPoint, true);
    EXPECT_EQ(Names(d), "MUR Point");
    Toggle(d, CEditerIniDialog::kPoint);
    EXPECT_EQ(Names(d), "MUR");
    d.SelectPage(1);
    // The box was unticked on page 0 just before. It is ticked again because page 1 has a Point of
    // its own, so its state is worked out anew when the page changes.
    EXPECT_TRUE(point->isChecked());
    EXPECT_EQ(Names(d), "Point");
}

TEST_F(PaletteEditor, MovingStopsAtTheEndsAndDeletingAsksFirst) {
    Write("[]\r\nA\r\nB\r\nC\r\n");
    CEditerIniDialog d(&doc);
    ASSERT_TRUE(d.Create());
    // With nothing selected the move is refused with a message. The argument true means up and
    // false means down.
    EXPECT_FALSE(d.MoveSelected(true));
    EXPECT_EQ(messages.back(), "Vous devez sélectionner une icône dans la liste");
    Select(d, 0);
    EXPECT_FALSE(d.MoveSelected(true));
    EXPECT_EQ(Names(d), "A B C");
    EXPECT_TRUE(d.MoveSelected(false));
    EXPECT_EQ(Names(d), "B A C");
    // The selection moves with the item: A went from row 0 to row 1 and is still the selected one,
    // so it can be moved again at once.
    EXPECT_TRUE(d.List()->item(1)->isSelected());
    Select(d, 2);
    EXPECT_FALSE(d.MoveSelected(false));
    // Rows 0 and 2 are now selected, B and C in the order "B A C". That gives the 2 in the
    // question and leaves A after the deletion.
    d.List()->item(0)->setSelected(true);
    answer = platform::kIdNo;
    EXPECT_FALSE(d.DeleteSelected());
    EXPECT_EQ(messages.back(), "Voulez-vous supprimer la (les) 2 icône(s) sélectionnée(s)?");
    answer = platform::kIdYes;
    EXPECT_TRUE(d.DeleteSelected());
    EXPECT_EQ(Names(d), "A");
}

TEST_F(PaletteEditor, TheLastPageStaysAndOnlyOkWritesTheFile) {
    const std::string original = "[]\r\nA\r\n[Eaux]\r\nB\r\n";
    Write(original);
    {
        CEditerIniDialog d(&doc);
        ASSERT_TRUE(d.Create());
        // The current page, the unnamed one with A, is removed and Eaux takes its place, so the
        // list shows B.
        EXPECT_TRUE(d.DeletePage());
        EXPECT_EQ(d.List()->Model().m_arrPages.size(), 1u);
        EXPECT_EQ(Names(d), "B");
        EXPECT_FALSE(d.DeletePage());
        EXPECT_EQ(d.List()->Model().m_arrPages.size(), 1u);
        // The page was deleted in the model only. Cancel must leave the file byte for byte as it
        // was.
        d.OnCommand(platform::MakeCommand(platform::kIdCancel, 0), nullptr);
    }
    EXPECT_EQ(File(), original);
    // A new editor reads the untouched file, so both pages are back and page 1 is Eaux again.
    CEditerIniDialog d(&doc);
    ASSERT_TRUE(d.Create());
    d.SelectPage(1);
    d.RenamePage("Réseaux");
    d.OnCommand(platform::MakeCommand(platform::kIdOk, 0), nullptr);
    EXPECT_EQ(d.result(), platform::kIdOk);
    // The file stores é as the single byte E9, not as the two bytes C3 A9 of UTF-8. The escape
    // ends before the s, which is not a hexadecimal digit.
    EXPECT_NE(File().find("[R\xE9seaux]"), std::string::npos);
}

TEST_F(PaletteEditor, AnItemNeedsANameAndACodeOrAMacro) {
    Write("[]\r\nMUR\r\n[Eaux]\r\n");
    CEditerIniDialog editor(&doc);
    ASSERT_TRUE(editor.Create());
    const PalettePages& pages = editor.List()->Model().m_arrPages;
    {
        // The chooser starts on the page named after PALETTE=. OK then rewrites the whole macro
        // from the chosen page, so TYPE=Ligne is dropped.
        std::string macro = "TYPE=Ligne PALETTE=Eaux";
        CSelectionPaletteDialog d(pages, macro);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(CSelectionPaletteDialog::kPage)), "Eaux");
        d.OnCommand(platform::MakeCommand(platform::kIdOk, 0), nullptr);
        EXPECT_EQ(macro, "PALETTE=Eaux");
    }
    // The result is set to -1 before the command is sent. If it is still -1 afterwards, the dialog
    // refused to close.
    const auto press = [](platform::Dialog& d, int id) {
        d.setResult(-1);
        d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), 0), nullptr);
        return d.result();
    };
    const auto set = [](platform::Dialog& d, int id, const char* text) {
        platform::SetControlText(d.GetDlgItem(id), QString::fromUtf8(text));
    };
    // The editor runs its secondary dialogs through this replaceable function, which lets the test
    // fill in and close the dialog without a modal loop. It captures locals by reference, so it is
    // reset before the test ends.
    CEditerIniDialog::ItemDialogRunner() = [&](platform::Dialog& d) {
        if (!d.Create()) return -1;
        EXPECT_EQ(press(d, platform::kIdOk), -1);
        set(d, CEditerIconeDialog::kName, "ZZ");
        // ZZ is no code and the macro is empty, so OK is refused a second time, now with the other
        // message.
        EXPECT_EQ(press(d, platform::kIdOk), -1);
        set(d, CEditerIconeDialog::kName, "mur");
        set(d, CEditerIconeDialog::kIcon, "mur.svg");
        // "mur" finds the code MUR whatever the case, so OK is accepted. The item keeps the name
        // as typed.
        return press(d, platform::kIdOk);
    };
    editor.AddItem();
    // The whole list is compared, so this also shows that the accepted OK raised no message.
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Le nom de l'icône ne peut pas être vide",
                  "Le nom de l'icône doit correspondre à un code si le champ macro n'est pas renseigné"}));
    EXPECT_EQ(Names(editor), "MUR mur");
    CEditerIniDialog::ItemDialogRunner() = [&](platform::Dialog& d) {
        if (!d.Create()) return -1;
        set(d, CEditerIconeDialog::kName, "Autre");
        // The name typed before Cancel must not reach the palette.
        return press(d, platform::kIdCancel);
    };
    editor.AddItem();
    EXPECT_EQ(Names(editor), "MUR mur");
    // A macro stands for the code.
    Select(editor, 1);
    CEditerIniDialog::ItemDialogRunner() = [&](platform::Dialog& d) {
        if (!d.Create()) return -1;
        set(d, CEditerIconeDialog::kName, "Vers eaux");
        set(d, CEditerIconeDialog::kMacro, "PALETTE=Eaux");
        // "Vers eaux" matches no code, yet OK is accepted because the macro is filled in. The item
        // in row 1 is changed in place and none is added.
        return press(d, platform::kIdOk);
    };
    editor.ModifyItem();
    EXPECT_EQ(Names(editor), "MUR Vers eaux");
    CEditerIniDialog::ItemDialogRunner() = nullptr;
}

TEST_F(PaletteEditor, ANewPageTakesTheCodesOfTheTickedKinds) {
    // The last number holds the two options of a symbol: 1 is punctual, 2 is oriented, 3 is both
    // and 0 is neither.
    for (auto [name, kind, bits] : {std::tuple{"P", CCode::kPoint, 0},
                                    {"S0", CCode::kSymbol, 0},
                                    {"SP", CCode::kSymbol, 1},
                                    {"SO", CCode::kSymbol, 2},
                                    {"SB", CCode::kSymbol, 3}}) {
        auto code = std::make_unique<CCode>(name, kind, &doc);
        code->SetOption(CCode::kPonctuel, bits & 1);
        code->SetOption(CCode::kOriente, bits & 2);
        doc.m_arrCodes.Add(std::move(code));
    }
    Write("[]\r\nMUR\r\n");
    CEditerIniDialog editor(&doc);
    ASSERT_TRUE(editor.Create());
    CEditerIniDialog::ItemDialogRunner() = [&](platform::Dialog& d) {
        if (!d.Create()) return -1;
        d.setResult(-1);
        d.OnCommand(platform::MakeCommand(platform::kIdOk, 0), nullptr);
        // The first OK is refused for want of a name, and the dialog stays open for the second.
        EXPECT_EQ(d.result(), -1); // no name yet
        // The spaces around the name check that it is trimmed before the page is created.
        platform::SetControlText(d.GetDlgItem(CDialogAjouterPalette::kName), " Orientés ");
        for (int id : {CDialogAjouterPalette::kFill, CDialogAjouterPalette::kOriented})
            qobject_cast<QAbstractButton*>(d.GetDlgItem(id))->setChecked(true);
        d.OnCommand(platform::MakeCommand(platform::kIdOk, 0), nullptr);
        return d.result();
    };
    // The command of the button is sent rather than a method called, so the path from the button
    // to the dialog is covered too.
    editor.OnCommand(platform::MakeCommand(CEditerIniDialog::kAddPage, 0), nullptr);
    CEditerIniDialog::ItemDialogRunner() = nullptr;
    EXPECT_EQ(messages, (std::vector<std::string>{"Vous devez saisir un nom pour la nouvelle palette"}));
    // Page 1 is selected next, so the test stops here if it was not created.
    ASSERT_EQ(editor.List()->Model().m_arrPages.size(), 2u);
    editor.SelectPage(1);
    EXPECT_EQ(editor.List()->Model().CurrentPage().m_strName, "Orientés");
    // The fill box takes S0, which has neither option, and the oriented box takes SO. SB has both
    // options and is left out, as are P, SP and MUR, whose boxes are not ticked.
    EXPECT_EQ(Names(editor), "S0 SO");
}

TEST_F(PaletteEditor, TypingInThePageBoxRenamesTheCurrentPage) {
    Write("[]\r\nA\r\n[Eaux]\r\nB\r\n");
    CEditerIniDialog d(&doc);
    ASSERT_TRUE(d.Create());
    auto* pages = qobject_cast<QComboBox*>(d.GetDlgItem(CEditerIniDialog::kPages));
    ASSERT_TRUE(pages && pages->lineEdit());
    pages->setCurrentIndex(1);
    // The index is set from code, so the command that a user's choice would bring is sent by hand
    // to make page 1 current.
    d.OnCommand(platform::MakeCommand(CEditerIniDialog::kPages, platform::kNotifySelChange), nullptr);
    QLineEdit* edit = pages->lineEdit();
    // Position 4 is the end of "Eaux", which X turns into "EauxX". Z typed at position 0 then
    // gives "ZEauxX".
    edit->setCursorPosition(4);
    QTest::keyClicks(edit, "X");
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, "Z");
    // Replacing the text of a line edit sends its caret to the end, so a rename that rewrote the
    // box at each key would give 6 here.
    EXPECT_EQ(edit->cursorPosition(), 1) << "the caret stays where the user types";
    // The entry is renamed where it stands: no second entry appears for the typed text and the
    // current index does not move.
    EXPECT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_EQ(pages->itemText(1), "ZEauxX");
    EXPECT_EQ(d.List()->Model().m_arrPages[0]->m_strName, "");
    EXPECT_EQ(Names(d), "B");
    d.OnCommand(platform::MakeCommand(platform::kIdOk, 0), nullptr);
    EXPECT_NE(File().find("[ZEauxX]\r\nB"), std::string::npos);
}

TEST_F(PaletteEditor, TheBackgroundColourGoesToTheSelectedItems) {
    Write("[]\r\nA\r\nB\r\nC\r\n");
    CEditerIniDialog d(&doc);
    ASSERT_TRUE(d.Create());
    // Without a selection the method stops at the message.
    EXPECT_FALSE(d.SetSelectedBackground());
    EXPECT_EQ(messages.back(), "Vous devez sélectionner au moins une icône dans la liste");
    std::uint32_t shown = 0;
    // The colour dialog shows its starting colour, then closes with the
    // button given after picking the colour given.
    const auto runWith = [&](int button, std::uint32_t pick) {
        // The button and the colour are captured by value because the runner is called after
        // runWith has returned. The variable shown lives as long as the test and is taken by
        // reference.
        CEditerIniDialog::ItemDialogRunner() = [&shown, button, pick](platform::Dialog& dialog) {
            // Any dialog other than the colour one gives -1, so a wrong dialog shows up as a
            // failed check.
            if (!dynamic_cast<CDialogCouleurDeFond*>(&dialog) || !dialog.Create()) return -1;
            auto* colour =
                dynamic_cast<XGradientColorButton*>(dialog.GetDlgItem(CDialogCouleurDeFond::kColour));
            if (!colour) return -1;
            shown = colour->Color();
            colour->SetColor(pick);
            dialog.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(button), 0), nullptr);
            return dialog.result();
        };
    };
    const auto colours = [&] {
        std::vector<std::uint32_t> c;
        for (const auto& item : d.List()->Model().GetCurrentItems())
            c.push_back(item->m_nColour);
        return c;
    };
    const std::uint32_t none = kNoPaletteColour;
    // Rows 0 and 2 are selected. Row 1 is left out to show that the colour reaches selected items
    // only.
    Select(d, 0);
    d.List()->item(2)->setSelected(true);
    runWith(platform::kIdOk, CDialogCouleurDeFond::kDefaultColour);
    EXPECT_TRUE(d.SetSelectedBackground());
    EXPECT_EQ(shown, 0xB4E7FCu) << "an item without colour starts on the light yellow";
    EXPECT_EQ(messages.back(),
              "Voulez-vous appliquer la couleur de fond à la (aux) 2 icône(s) sélectionnée(s)?");
    EXPECT_EQ(colours(), (std::vector<std::uint32_t>{0xB4E7FC, none, 0xB4E7FC}));
    // Closing the colour dialog with OK is not enough: a No to the question that follows leaves
    // the colours alone.
    answer = platform::kIdNo;
    runWith(platform::kIdOk, 0x0000FF);
    EXPECT_FALSE(d.SetSelectedBackground());
    EXPECT_EQ(colours(), (std::vector<std::uint32_t>{0xB4E7FC, none, 0xB4E7FC}));
    // "Aucune couleur de fond" takes the colour away.
    answer = platform::kIdYes;
    Select(d, 2);
    // Cancel in this dialog is a choice, not a way out. The picked red is ignored, the item loses
    // its colour and the method still returns true.
    runWith(platform::kIdCancel, 0x0000FF);
    EXPECT_TRUE(d.SetSelectedBackground());
    EXPECT_EQ(colours(), (std::vector<std::uint32_t>{0xB4E7FC, none, none}));
    Select(d, 0);
    runWith(platform::kIdOk, 0x0000FF);
    EXPECT_TRUE(d.SetSelectedBackground());
    answer = platform::kIdNo;
    // The answer is No, so nothing changes. The dialog is run only to read the colour it starts
    // with.
    runWith(platform::kIdOk, 0);
    d.SetSelectedBackground();
    EXPECT_EQ(shown, 0x0000FFu) << "the dialog starts on the item's own colour";
    CEditerIniDialog::ItemDialogRunner() = nullptr;
    d.OnCommand(platform::MakeCommand(platform::kIdOk, 0), nullptr);
    const std::string file = File();
    // Colours are held with blue in the high byte and red in the low one, and written as red,
    // green, blue. 0x0000FF becomes [255,0,0], and 0xB4E7FC would be [252,231,180]. That one must
    // be absent: row 0 went on to red and row 2 lost its colour.
    EXPECT_NE(file.find("[255,0,0]"), std::string::npos) << file;
    EXPECT_EQ(file.find("[252,231,180]"), std::string::npos) << file;
}

TEST_F(PaletteEditor, TheItemEditorTakesACodeOrAPictureFile) {
    // With the fixture's MUR there is exactly one code for each of the four buttons, so the first
    // entry of each chooser is known in advance.
    for (auto [name, kind, bits] :
         {std::tuple{"P", CCode::kPoint, 0}, {"SP", CCode::kSymbol, 1}, {"SO", CCode::kSymbol, 2}}) {
        auto code = std::make_unique<CCode>(name, kind, &doc);
        code->SetOption(CCode::kPonctuel, bits & 1);
        code->SetOption(CCode::kOriente, bits & 2);
        doc.m_arrCodes.Add(std::move(code));
    }
    CMacroItem item("", std::string(), &doc);
    PalettePages pages;
    CEditerIconeDialog d(item, pages, &doc);
    ASSERT_TRUE(d.Create());
    const auto field = [&](int id) { return platform::ControlText(d.GetDlgItem(id)).toStdString(); };
    const auto press = [&](int id) {
        d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
    };
    // Each button opens its chooser, whose only code is taken.
    struct Case {
        int button;
        bool symbols;
        const char* code;
    } cases[] = {{CEditerIconeDialog::kPoint, false, "P"},
                 {CEditerIconeDialog::kPunctual, true, "SP"},
                 {CEditerIconeDialog::kOriented, true, "SO"},
                 {CEditerIconeDialog::kLine, false, "MUR"}};
    for (const Case& c : cases) {
        std::string opened = "none";
        // The press below blocks in the chooser's modal loop, so the action is queued beforehand
        // and runs inside that loop.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* picker = dynamic_cast<CDialogSelectCode*>(modal);
            if (!picker) return;
            // The symbol chooser also passes the cast above, so this second cast is what tells the
            // two kinds apart.
            opened = dynamic_cast<CDialogSelectCodeBloc*>(modal) ? "symbols" : "codes";
            picker->ClickButton(1, false);
            // If the click did not close the chooser, it is cancelled here. Otherwise the press
            // would never return.
            if (picker->isVisible()) picker->EndDialog(platform::kIdCancel);
        });
        press(c.button);
        EXPECT_EQ(opened, c.symbols ? "symbols" : "codes") << c.code;
        EXPECT_EQ(field(CEditerIconeDialog::kName), c.code);
        // The icon name follows from the code: P gives P.svg.
        EXPECT_EQ(field(CEditerIconeDialog::kIcon), std::string(c.code) + ".svg");
    }
    // The file dialog opens in the codification's icon folder; the item
    // keeps the file's name only, and Cancel keeps the field.
    const std::filesystem::path folder = dir / "Standard" / "icon48";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Borne.bmp") << "BM";
    platform::SetControlText(d.GetDlgItem(CEditerIconeDialog::kMacro), "PALETTE=Eaux");
    const auto browse = [&](bool accept) {
        std::string where;
        QTimer::singleShot(0, [&, accept] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!files) return;
            where = files->directory().absolutePath().toStdString();
            files->selectFile(QString::fromStdString((folder / "Borne.bmp").string()));
            // done is protected in QFileDialog but public in QDialog, hence the cast. The call is
            // virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(files)->done(accept ? QDialog::Accepted : QDialog::Rejected);
        });
        press(CEditerIconeDialog::kBrowse);
        return where;
    };
    EXPECT_EQ(browse(false), folder.string());
    // MUR.svg was left by the last chooser of the loop above.
    EXPECT_EQ(field(CEditerIconeDialog::kIcon), "MUR.svg");
    EXPECT_EQ(browse(true), folder.string());
    EXPECT_EQ(field(CEditerIconeDialog::kIcon), "Borne.bmp");
    EXPECT_EQ(field(CEditerIconeDialog::kName), "MUR");
    EXPECT_EQ(field(CEditerIconeDialog::kMacro), "PALETTE=Eaux") << "what was typed stays";
}

TEST_F(PaletteEditor, TheCodeListShowsTheCodesOfTheMarkedThemes) {
    doc.m_arrCodes.GetAt(0)->m_strTheme = "VOIRIE";
    // A code can belong to several themes, separated by a bar. REG has two and X has none.
    for (auto [name, theme] : {std::pair{"REG", "RESEAU|VOIRIE"}, std::pair{"ARB", "VEGETAL"},
                               std::pair{"EU", "RESEAU"}, std::pair{"X", ""}}) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, CCode::kPoint, &doc));
        doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1)->m_strTheme = theme;
    }
    const auto names = [](const std::vector<CCode*>& codes) {
        std::string s;
        for (const CCode* c : codes)
            s += (s.empty() ? "" : " ") + c->m_strCode;
        return s;
    };
    std::vector<CCode*> chosen;
    CSelectionCodesDialog d(&doc, chosen);
    ASSERT_TRUE(d.Create());
    auto* themes = qobject_cast<QListWidget*>(d.GetDlgItem(CSelectionCodesDialog::kThemes));
    ASSERT_NE(themes, nullptr);
    // The three entries are VOIRIE, RESEAU and VEGETAL. A theme shared by several codes is listed
    // once, and the empty theme of X adds no entry.
    ASSERT_EQ(themes->count(), 3);
    EXPECT_EQ(themes->selectedItems().size(), 3) << "every theme starts marked";
    // REG belongs to two marked themes but appears once. X belongs to none, so it is not shown
    // even with everything marked.
    EXPECT_EQ(names(d.Shown()), "MUR REG ARB EU") << "once each, in codification order";
    EXPECT_EQ(d.Table()->GetRowCode(1), doc.m_arrCodes.GetAt(1));
    // Unmarking a theme refills: REG stays through its other theme.
    for (QListWidgetItem* item : themes->findItems("VOIRIE", Qt::MatchExactly))
        item->setSelected(false);
    // MUR had VOIRIE only and disappears.
    EXPECT_EQ(names(d.Shown()), "REG ARB EU");
    // Row 0 was MUR and is now REG, so the table was refilled along with the list.
    EXPECT_EQ(d.Table()->GetRowCode(0), doc.m_arrCodes.GetAt(1)) << "the rows are the list's";
    d.OnCommand(platform::MakeCommand(CSelectionCodesDialog::kNone, platform::kNotifyClicked), nullptr);
    EXPECT_TRUE(themes->selectedItems().isEmpty());
    EXPECT_TRUE(d.Shown().empty());
    d.OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    EXPECT_TRUE(chosen.empty()) << "no code shown, none chosen";

    // OK hands over the selected rows in the order they were selected.
    std::vector<CCode*> second;
    CSelectionCodesDialog again(&doc, second);
    ASSERT_TRUE(again.Create());
    // None is sent first so that All has something to restore.
    again.OnCommand(platform::MakeCommand(CSelectionCodesDialog::kNone, platform::kNotifyClicked), nullptr);
    again.OnCommand(platform::MakeCommand(CSelectionCodesDialog::kAll, platform::kNotifyClicked), nullptr);
    ASSERT_EQ(names(again.Shown()), "MUR REG ARB EU");
    ASSERT_TRUE(again.Table()->Rows().IsMultipleSelection());
    // Row 3 is EU and row 0 is MUR. Marked in that order they come out as "EU MUR", the reverse of
    // the table's order.
    again.Table()->Rows().SetMarks({3, 0});
    again.OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(names(second), "EU MUR");
}

TEST_F(PaletteEditor, AddingTheCodeListAppendsOneItemPerChosenCode) {
    doc.m_arrCodes.GetAt(0)->m_strTheme = "VOIRIE";
    doc.m_arrCodes.Add(std::make_unique<CCode>("EU", CCode::kPoint, &doc));
    doc.m_arrCodes.GetAt(1)->m_strTheme = "RESEAU";
    Write("[]\r\nPoint\r\n");
    CEditerIniDialog editor(&doc);
    ASSERT_TRUE(editor.Create());
    int answerList = platform::kIdOk;
    CEditerIniDialog::ItemDialogRunner() = [&](platform::Dialog& d) {
        auto* list = dynamic_cast<CSelectionCodesDialog*>(&d);
        if (!list || !d.Create()) return -1;
        // The rows are marked before the answer is looked at, so the cancelled run has a selection
        // too and must still add nothing.
        list->Table()->Rows().SetMarks({1, 0});
        if (answerList != platform::kIdOk) return answerList;
        d.OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
        return d.result();
    };
    // The return value is the number of items added. They go after Point in the order marked: row
    // 1, EU, then row 0, MUR.
    EXPECT_EQ(editor.AddCodeList(), 2);
    EXPECT_EQ(Names(editor), "Point EU MUR");
    const auto& items = editor.List()->Model().GetCurrentItems();
    EXPECT_EQ(items[1]->m_strIcon, "EU.svg");
    EXPECT_EQ(items[2]->m_strIcon, "MUR.svg");
    answerList = platform::kIdCancel;
    EXPECT_EQ(editor.AddCodeList(), 0);
    EXPECT_EQ(Names(editor), "Point EU MUR");
    CEditerIniDialog::ItemDialogRunner() = nullptr;
}

TEST_F(PaletteEditor, ThePaletteFontTakesTheTypedSizeInTheLargeFontLayoutOnly) {
    Write("[]\r\nMUR\r\n");
    // The layout flag is shared by the whole program, so its value is kept here and put back after
    // the loop.
    const bool before = IsLargeFontLayout();
    for (const bool large : {false, true}) {
        // The flag is set before the editor is built, so the dialog is created in the layout under
        // test.
        SetLargeFontLayout(large);
        CEditerIniDialog d(&doc);
        ASSERT_TRUE(d.Create());
        auto* fonts = qobject_cast<QComboBox*>(d.GetDlgItem(CEditerIniDialog::kFont));
        ASSERT_NE(fonts, nullptr);
        // A machine without fonts would leave the box empty, and index 0 would then select
        // nothing.
        if (fonts->count() == 0) fonts->addItem("Sans");
        fonts->setCurrentIndex(0);
        platform::SetControlText(d.GetDlgItem(CEditerIniDialog::kSize), "14");
        // The size was set from code. The command of the bold button is what makes the editor read
        // the font controls and apply them.
        d.OnCommand(platform::MakeCommand(CEditerIniDialog::kBold, platform::kNotifyClicked), nullptr);
        // The typed 14 reaches the list's font in the large layout only; in the other one the font
        // is 1 pixel high. The model holds 14 in both.
        EXPECT_EQ(d.List()->font().pixelSize(), large ? 14 : 1) << large;
        EXPECT_EQ(d.List()->Model().m_nFontHeight, 14) << "the file keeps the typed size";
        // Below 1 nothing is applied.
        const QFont applied = d.List()->font();
        // A size of 0 must leave the font as the previous command set it, so the copy taken above
        // has to compare equal.
        platform::SetControlText(d.GetDlgItem(CEditerIniDialog::kSize), "0");
        d.OnCommand(platform::MakeCommand(CEditerIniDialog::kBold, platform::kNotifyClicked), nullptr);
        EXPECT_EQ(d.List()->font(), applied);
    }
    SetLargeFontLayout(before);
}

TEST_F(PaletteEditor, PictureOfTheEditor) {
    Write("[]\r\nMUR\r\nPoint\r\n[Eaux]\r\nMUR\r\n");
    CEditerIniDialog d(&doc);
    ASSERT_TRUE(d.Create());
    d.show();
    // Pending events are handled first so that the window is laid out and painted before it is
    // captured.
    QApplication::processEvents();
    // The picture is written for a person to look at. The test only checks that it could be saved
    // and compares it with nothing.
    EXPECT_TRUE(d.grab().save(
        QString::fromStdString((std::filesystem::path(KST_TEST_OUTPUT) / "palette-editor.png").string())));
}

} // namespace
