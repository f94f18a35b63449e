// The text entry dialog: its keyboard on the text field, the checks of its
// OK, the remembered style and size, the size keypad and the comment choice,
// and its pictures in both key sets.
#include "tests/tools/ToolFixture.h"

#include "gis/cadastre/XDMPC.h"
#include "gis/ui/XDMPCDialogs.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/gui/EditControl.h"
#include "platform/text/Text.h"
#include "settings/DrawingGenerationSections.h"
#include "tests/ui/UiTestApp.h"
#include "tools/CTextTool.h"
#include "tools/ui/CTexteDialog.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/CustomControls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>

#include <stdexcept>

namespace kst::test {
namespace {

// Opens the dialog on the fixture's own text and angle, so a test reads from these members what OK
// wrote. The resources and the custom controls are registered before any dialog is created,
// because its template needs them.
struct TexteDialog : ToolFixture {
    TexteDialog() {
        EnsureApplication();
        LoadUiResources();
        RegisterCustomControls();
        doc.AddStyle("TITRES");
        doc.FindStyle("STANDARD")->m_dHauteur = 3.0;
        // Gives the dialog a known style and size to remember, whatever an earlier test stored.
        WriteKeyTexte("STANDARD", 2.0);
    }
    ~TexteDialog() override {
        CTexteDialog::s_chooseComment = nullptr;
        CTexteDialog::s_sizeKeypad = nullptr;
    }
    // The dialog keeps pointers to the members text and angle, so two dialogs open at once share
    // them. A flag of 1 shows the drawing angle box and -1 hides it. A failed load throws, since
    // the ASSERT macros cannot be used in a function that returns a value.
    std::unique_ptr<CTexteDialog> Open(std::int32_t flag = 1) {
        angle = flag;
        auto d = std::make_unique<CTexteDialog>(&doc, &text, &angle);
        if (!d->Create()) throw std::runtime_error("template 8535 did not load");
        return d;
    }
    // Hands the click to the command handler without a mouse event, so the dialog need not be on
    // screen.
    static void Click(CTexteDialog& d, int id) {
        d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked),
                    d.GetDlgItem(id));
    }
    // Null when the control is missing or is not an edit field.
    static platform::EditControl* Edit(CTexteDialog& d, int id) {
        return dynamic_cast<platform::EditControl*>(d.GetDlgItem(id));
    }
    static void Save(QWidget& dialog, const char* name) {
        QDir(KST_TEST_OUTPUT).mkpath("screenshots");
        dialog.show();
        // Lets the layout and the painting finish before the picture is taken.
        QCoreApplication::processEvents();
        const QString path = QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath(name);
        EXPECT_TRUE(dialog.grab().toImage().save(path)) << name;
    }

    std::string text;
    std::int32_t angle = 1;
};

TEST_F(TexteDialog, KeysEditTheTextAtItsSelection) {
    // Keys are given by control number and pressed in order. In the last case "<-" removes the A
    // before the caret, then "Sup" removes the B after it, which leaves C. In the fifth, 4874
    // switches sets, so the same key 2109 types "=" the first time and 0 once the first set is
    // back.
    struct Case {
        const char* text;
        int start, end;
        std::vector<int> keys;
        const char* result;
    } cases[] = {
        {"AB", 0, 0, {2156}, "AB"},                        // "<-" at the start
        {"AB", 2, 2, {1315}, "AB"},                        // "Sup" at the end
        {"12", 2, 2, {2111}, "-12"},                       // "+/-"
        {"-12", 1, 1, {2111}, "12"},                       //
        {"", 0, 0, {4874, 2109, 3882, 4874, 2109}, "=/0"}, // the second set and back
        {"XY", 0, 2, {3757}, "ST"},                        // ST replaces the selection
        {"ABC", 1, 1, {2156, 1315}, "C"},
    };
    for (const Case& c : cases) {
        // A fresh dialog for each case starts on the first key set again.
        auto d = Open();
        Edit(*d, CTexteDialog::kText)->SetText(QString::fromUtf8(c.text));
        // Set after the text, because replacing the text moves the caret.
        Edit(*d, CTexteDialog::kText)->SetSel(c.start, c.end);
        for (int key : c.keys)
            Click(*d, key);
        EXPECT_EQ(Edit(*d, CTexteDialog::kText)->text().toStdString(), c.result) << c.text;
    }
}

TEST_F(TexteDialog, TheSecondSetRelabelsTheKeys) {
    auto d = Open();
    EXPECT_FALSE(d->SecondSet());
    auto label = [&](int id) {
        // A control's text may go on after a vertical bar; only the part before it is the label.
        return platform::ControlText(d->GetDlgItem(id)).section(QLatin1Char('|'), 0, 0).toStdString();
    };
    EXPECT_EQ(label(2663), "A");
    Click(*d, 4874);
    EXPECT_TRUE(d->SecondSet());
    EXPECT_EQ(label(2663), "a");
    EXPECT_EQ(label(2109), "=");
    EXPECT_EQ(label(3882), "/");
    EXPECT_EQ(label(2156), "<-");
    // The key font: "Arial Black" at 4/5 of a key's width.
    const QFont font = d->GetDlgItem(2663)->font();
    EXPECT_EQ(font.family().toStdString(), "Arial Black");
    // Multiplied before it is divided, so the fraction is dropped once: a key 52 wide gives 208 /
    // 5 = 41.
    EXPECT_EQ(font.pixelSize(), d->GetDlgItem(2663)->width() * 4 / 5);
}

TEST_F(TexteDialog, OkNeedsAKnownStyleAndAHeight) {
    // A size of 0 passes when the style has a height of its own, as in the first case, and is
    // refused when both are 0. The last case has a valid size and fails on the style alone.
    struct Case {
        const char* style;
        double styleHeight;
        const char* size;
        bool known; // false: the style leaves the document while the dialog is open
        bool closes;
        const char* message;
    } cases[] = {
        {"STANDARD", 3.0, "0", true, true, ""},
        {"STANDARD", 0.0, "0", true, false, "Vous devez saisir une taille non nulle pour le texte"},
        {"STANDARD", 0.0, "2.25", true, true, ""},
        {"TITRES", 3.0, "2", false, false, "Vous devez sélectionner un style de texte"},
    };
    for (const Case& c : cases) {
        doc.FindStyle("STANDARD")->m_dHauteur = c.styleHeight;
        // The remembered style differs from the one chosen in the STANDARD cases, so the values
        // stored by OK must come from the list and not from the old setting.
        WriteKeyTexte("TITRES", 1.0);
        app.messages.clear();
        auto d = Open();
        auto* styles = qobject_cast<QComboBox*>(d->GetDlgItem(CTexteDialog::kStyle));
        ASSERT_NE(styles, nullptr);
        EXPECT_EQ(styles->currentText().toStdString(), "TITRES"); // the remembered one
        styles->setCurrentIndex(styles->findText(QString::fromUtf8(c.style)));
        Edit(*d, CTexteDialog::kSize)->SetText(QString::fromUtf8(c.size));
        Edit(*d, CTexteDialog::kText)->SetText(QStringLiteral("B7"));
        // Renamed after the list was filled: the list still shows the old name, but the document
        // no longer knows it when OK looks it up.
        if (!c.known) doc.FindStyle(c.style)->m_strName = "AUTRE";
        Click(*d, platform::kIdOk);
        // Renamed back before the checks, because a failed ASSERT leaves the test at once and the
        // next case needs the name.
        if (!c.known) doc.FindStyle("AUTRE")->m_strName = c.style;
        EXPECT_EQ(d->result() == platform::kIdOk, c.closes) << c.style << " " << c.size;
        if (c.closes) {
            EXPECT_TRUE(app.messages.empty());
            std::string style;
            double size = 0;
            ReadKeyTexte(style, size);
            EXPECT_EQ(style, c.style);
            // The size is stored with two decimals, so the expected value goes through the same
            // format: "2.25" stays 2.25.
            EXPECT_DOUBLE_EQ(size, platform::text::ToDouble(
                                       platform::text::Format("%.2lf", platform::text::ToDouble(c.size))));
            EXPECT_EQ(CTextTool::s_strStyle, c.style);
            EXPECT_EQ(text, "B7");
        } else {
            // The dialog stays open after exactly one message.
            ASSERT_EQ(app.messages.size(), 1u);
            EXPECT_EQ(app.messages[0], c.message);
        }
    }
}

TEST_F(TexteDialog, TheDrawingAngleBoxAndTheEditedText) {
    text = "12";
    auto edit = Open(-1);
    // The dialog is never shown, so isVisible would be false for every control; isVisibleTo tells
    // whether this one was hidden itself.
    EXPECT_FALSE(edit->GetDlgItem(CTexteDialog::kDrawingAngle)->isVisibleTo(edit.get()));
    // A number other than 0 is not selected; the keys type after it.
    EXPECT_FALSE(Edit(*edit, CTexteDialog::kText)->hasSelectedText());
    text.clear();
    auto placed = Open(1);
    EXPECT_TRUE(placed->GetDlgItem(CTexteDialog::kDrawingAngle)->isVisibleTo(placed.get()));
    qobject_cast<QAbstractButton*>(placed->GetDlgItem(CTexteDialog::kDrawingAngle))->setChecked(false);
    Edit(*placed, CTexteDialog::kText)->SetText(QStringLiteral("A"));
    Click(*placed, platform::kIdOk);
    // Only the lowest bit carries the state of the box, so the other bits are left out of the
    // check.
    EXPECT_EQ(angle & 1, 0);
}

TEST_F(TexteDialog, TheSizeKeypadAndTheCommentChoice) {
    // Starts at a value the dialog would not propose, so that 0 below proves the keypad was
    // called.
    double proposed = -1;
    CTexteDialog::s_sizeKeypad = [&](const QString& title, double& value) {
        EXPECT_EQ(title.toStdString(), "Taille du texte (mm papier)");
        proposed = value;
        value = 1.25;
        return true;
    };
    CTexteDialog::s_chooseComment = [](CCommentContainer&, std::string& chosen, const QRect&, QWidget*) {
        chosen = "REGARD EU";
        return true;
    };
    auto d = Open();
    Edit(*d, CTexteDialog::kSize)->SetText(QStringLiteral("abc"));
    Click(*d, CTexteDialog::kSizeKeypad);
    EXPECT_EQ(proposed, 0); // a size that is no number reads as 0
    // Compared as numbers, so the way the field writes 1.25 does not matter.
    EXPECT_EQ(platform::text::ToDouble(Edit(*d, CTexteDialog::kSize)->text().toStdString()), 1.25);
    Click(*d, CTexteDialog::kComment);
    EXPECT_EQ(Edit(*d, CTexteDialog::kText)->text().toStdString(), "REGARD EU");
}

TEST_F(TexteDialog, TheCadastralDocumentChoiceGivesTheRowChosen) {
    for (const char* section : {"AB", "CD"}) {
        auto document = std::make_unique<XDMPC>();
        document->m_strSection = section;
        document->m_strDescription = "division";
        doc.AddDMPC(std::move(document));
    }
    // The dialog holds a reference to this variable and writes the chosen row there on OK; -1 is
    // no row, so the final 1 can only come from the dialog.
    int index = -1;
    XDMPCSelectionDialog dialog(doc, index);
    ASSERT_TRUE(dialog.Create());
    auto* list = dialog.List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    // The list follows the order of the document, so a row number serves directly as an index into
    // GetDMPCs().
    EXPECT_EQ(list->item(1)->text().toStdString(), doc.GetDMPCs()[1]->GetRow());
    list->setCurrentRow(1);
    // The control is null here: OK is recognised by its number alone.
    dialog.OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(index, 1);
}

TEST_F(TexteDialog, PicturesOfBothKeySets) {
    text = "BORNE 12";
    // The pictures of the keys and of the dialog, drawn from their SVG files.
    BitmapRegistry::setCacheFolder(KST_TEST_OUTPUT "/screenshots/pictures");
    auto d = Open();
    Save(*d, "8535-texte-majuscules.png");
    // The same dialog is saved twice, so the two pictures differ only by the key set. The test
    // checks that they were saved, not what they show.
    Click(*d, 4874);
    Save(*d, "8535-texte-second-jeu.png");
}

} // namespace
} // namespace kst::test
