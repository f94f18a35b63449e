// The attribute-export definition dialog and its line editor: names typed
// and chosen load definitions, lines are added, modified and removed, OK
// needs a name; the line editor keys a line by block and layer and orders
// its fields.
#include "gis/ui/CExportAttributsDialog.h"
#include "gis/ui/CExportAttributsEditerDialog.h"

#include "app/CDataDictionary.h"
#include "document/CKestDoc.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "gis/attribexport/CExportAttributsFormat.h"
#include "platform/gui/Beep.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Builds a line from its texts: the first is the line's key, the others are its fields in export
// order.
std::unique_ptr<CLigneDef> Line(std::vector<std::string> texts) {
    auto line = std::make_unique<CLigneDef>();
    line->m_arrTexts = std::move(texts);
    return line;
}

// The dialogs work directly on the fixture's format, so the tests read from it what a dialog has
// loaded or reset. Message boxes are answered from answer and their texts kept in messages.
class ExportAttributsDialogTest : public ::testing::Test {
protected:
    ExportAttributsDialogTest() : format(".atb") {
        BuildDataDictionary();
        format.m_folder = dir.Path();
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return answer;
        });
    }
    // The responder refers to this fixture and must not outlive it.
    ~ExportAttributsDialogTest() override { SetXMessageBoxResponder(nullptr); }

    // Writes a definition file with one line through a format object of its own, so the fixture's
    // format stays as it was.
    void SaveDefinition(const char* name, const char* description, std::vector<std::string> key) {
        CExportAttributsFormat f(".atb");
        f.m_folder = dir.Path();
        f.m_strDescription = description;
        // The dialog starts with the semicolon, so a checked comma shows that a file has been
        // loaded.
        f.m_nSeparators = CExportAttributsFormat::kSeparatorComma;
        f.m_arrLignes.push_back(Line(std::move(key)));
        ASSERT_TRUE(f.Save(name));
    }
    // A missing control, or one that isn't a button, counts as not checked, so a true result also
    // proves that the control is there.
    static bool Checked(CExportAttributsDialog& d, int id) {
        auto* button = qobject_cast<QAbstractButton*>(d.GetDlgItem(id));
        return button && button->isChecked();
    }
    // Enters the text one character at a time and reports the whole text after each: EAU is seen
    // as E, EA and EAU. Each byte becomes one character, so the text has to be ASCII.
    static void Type(CExportAttributsDialog& d, const std::string& text) {
        QLineEdit* edit = d.NameCombo()->lineEdit();
        edit->clear();
        for (char c : text) {
            edit->insert(QString(QChar(c)));
            d.OnNameChanged(edit->text().toStdString());
        }
    }

    kst::test::TempDir dir;
    CKestDoc doc;
    CExportAttributsFormat format;
    std::vector<std::string> messages;
    // 6 answers Yes and 7 No.
    int answer = 6;
};

TEST_F(ExportAttributsDialogTest, WithoutDefinitionFilesTheDefaultsShowAndOkAsksForAName) {
    CExportAttributsDialog d(&doc, format);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.NameCombo()->count(), 0);
    EXPECT_EQ(d.NameCombo()->currentText(), "");
    EXPECT_TRUE(Checked(d, CExportAttributsDialog::kSemicolon));
    EXPECT_FALSE(Checked(d, CExportAttributsDialog::kTab));
    // The result -1 means that the button didn't end the dialog.
    EXPECT_EQ(kst::test::PressButton(d, 1), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Vous devez saisir un nom de format");
    // A name that is no plain file name is refused as well.
    d.NameCombo()->setEditText("../x");
    EXPECT_EQ(kst::test::PressButton(d, 1), -1);
    EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "x.atb"));
}

TEST_F(ExportAttributsDialogTest, TypingANameLoadsEachWholeNameAndANewNameKeepsTheLines) {
    // One name is the start of the other, so typing EAU first loads E, then passes EA, which has
    // no file, and ends on the definition of EAU.
    SaveDefinition("E", "un", {"PT"});
    SaveDefinition("EAU", "trois", {"VANNE", "VANNE.NUM"});
    CExportAttributsDialog d(&doc, format);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.NameCombo()->count(), 2);
    Type(d, "E");
    EXPECT_EQ(format.m_strDescription, "un");
    EXPECT_TRUE(Checked(d, CExportAttributsDialog::kComma));
    Type(d, "EAU");
    EXPECT_EQ(format.m_strDescription, "trois");
    ASSERT_EQ(d.LineList()->count(), 1);
    // The list shows the key, a tab, then the fields; a line without fields ends with the tab.
    EXPECT_EQ(d.LineList()->item(0)->text(), "VANNE\t VANNE.NUM");
    Type(d, "EAUX");
    // A name without a file resets the description and the separator but not the lines, so a new
    // definition can start from the one shown before.
    EXPECT_EQ(format.m_strDescription, "");
    EXPECT_TRUE(Checked(d, CExportAttributsDialog::kSemicolon));
    EXPECT_EQ(d.LineList()->count(), 1) << "a new name keeps the lines";
    EXPECT_TRUE(messages.empty());

    // OK saves under the name typed.
    EXPECT_EQ(kst::test::PressButton(d, 1), 1);
    // A second format object reads the file back, so the check doesn't rest on what the dialog
    // still has in memory.
    CExportAttributsFormat back(".atb");
    back.m_folder = dir.Path();
    ASSERT_TRUE(back.Load("EAUX"));
    ASSERT_EQ(back.m_arrLignes.size(), 1u);
    EXPECT_EQ(back.m_arrLignes[0]->m_arrTexts[0], "VANNE");
}

TEST_F(ExportAttributsDialogTest, LinesAreAddedModifiedAndRemovedAndAChangedDefinitionIsOfferedForSaving) {
    SaveDefinition("A", "a", {"PT"});
    SaveDefinition("B", "b", {"REG"});
    // The dialog opens on the definition named here and loads it from its file.
    format.m_strName = "A";
    CExportAttributsDialog d(&doc, format);
    int edits = 0;
    // Takes the place of the line editor; returning true accepts the line. The counter tells the
    // calls apart: the added line becomes NOUVEAU1 and the modified one NOUVEAU2.
    d.m_editLine = [&edits](CLigneDef& line) {
        line.m_arrTexts = {"NOUVEAU" + std::to_string(++edits)};
        return true;
    };
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.NameCombo()->currentText(), "A");
    EXPECT_EQ(format.m_strDescription, "a");
    // Nothing is selected, so the command stops at the message and the editor isn't called; the
    // first line added is still number 1.
    kst::test::PressButton(d, CExportAttributsDialog::kModify);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Vous devez sélectionner un champ à supprimer");
    kst::test::PressButton(d, CExportAttributsDialog::kAdd);
    EXPECT_TRUE(d.IsModified());
    // The list now has PT and NOUVEAU1. Modifying row 0 turns PT into NOUVEAU2, and removing that
    // row leaves NOUVEAU1, the line found in the saved file below.
    ASSERT_EQ(d.LineList()->count(), 2);
    d.LineList()->setCurrentRow(0);
    kst::test::PressButton(d, CExportAttributsDialog::kModify);
    EXPECT_EQ(d.LineList()->item(0)->text(), "NOUVEAU2\t");
    answer = 7;
    d.LineList()->setCurrentRow(0);
    kst::test::PressButton(d, CExportAttributsDialog::kRemove);
    // The question quotes the line as the list shows it, with its tab.
    EXPECT_EQ(messages.back(), "Voulez-vous supprimer NOUVEAU2\t");
    EXPECT_EQ(d.LineList()->count(), 2);
    answer = 6;
    d.LineList()->setCurrentRow(0);
    kst::test::PressButton(d, CExportAttributsDialog::kRemove);
    ASSERT_EQ(d.LineList()->count(), 1);

    // Choosing B asks to save A first; Yes saves it and A stays shown.
    messages.clear();
    d.NameCombo()->setCurrentIndex(1);
    // The index is set in code, so the test sends the dialog the selection command itself.
    d.OnCommand(platform::MakeCommand(CExportAttributsDialog::kName, platform::kNotifySelChange), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Sauvegarde du format A ?");
    EXPECT_FALSE(d.IsModified());
    CExportAttributsFormat saved(".atb");
    saved.m_folder = dir.Path();
    ASSERT_TRUE(saved.Load("A"));
    ASSERT_EQ(saved.m_arrLignes.size(), 1u);
    EXPECT_EQ(saved.m_arrLignes[0]->m_arrTexts[0], "NOUVEAU1");
    // The answer Yes saves but doesn't go on to B: the combo is put back on A, and B has to be
    // chosen again.
    EXPECT_EQ(d.NameCombo()->currentText(), "A");
    // Not modified any more: B loads without a question.
    d.NameCombo()->setCurrentIndex(1);
    d.OnCommand(platform::MakeCommand(CExportAttributsDialog::kName, platform::kNotifySelChange), nullptr);
    // Still the one message from before, since the save cleared the modified state.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(format.m_strDescription, "b");

    // "S&uppr" deletes B's file and falls back on the first entry.
    kst::test::PressButton(d, CExportAttributsDialog::kDeleteFile);
    EXPECT_EQ(messages.back(), "Suppression du format B ?");
    EXPECT_FALSE(std::filesystem::exists(dir / "B.atb"));
    EXPECT_EQ(d.NameCombo()->count(), 1);
    // With B gone A is the first entry, and the format itself follows, not just the combo.
    EXPECT_EQ(format.m_strName, "A");
}

// A changed definition without a name can't be saved as it is, so after Yes the dialog gets a name
// from m_askName and saves under that.
TEST_F(ExportAttributsDialogTest, ANamelessChangedDefinitionIsSavedUnderANameAskedFor) {
    CExportAttributsDialog d(&doc, format);
    d.m_editLine = [](CLigneDef& line) {
        line.m_arrTexts = {"PT"};
        return true;
    };
    std::string asked = "NOMME";
    d.m_askName = [&asked] { return asked; };
    ASSERT_TRUE(d.Create());
    kst::test::PressButton(d, CExportAttributsDialog::kAdd);
    ASSERT_TRUE(d.IsModified());
    // The first letter already counts as leaving the changed definition, which brings up the
    // question. The combo then shows the name asked for, not the letter typed.
    Type(d, "N");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(dir / "NOMME.atb"));
    // A save under the empty name would have made this file.
    EXPECT_FALSE(std::filesystem::exists(dir / ".atb"));
    EXPECT_EQ(d.NameCombo()->currentText(), "NOMME");
}

TEST_F(ExportAttributsDialogTest, ADamagedFileIsSaidAndResetsTheDefinition) {
    // The length is given because the bytes include zeros, at which a plain C string would end.
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the dialog reads it.
    std::ofstream(dir / "casse.atb", std::ios::binary) << std::string("\x01\x00\x00\x00\x09", 5);
    format.m_strName = "casse";
    // Set so that the reset can be seen: a load that failed without clearing the format would
    // leave this text.
    format.m_strDescription = "avant";
    CExportAttributsDialog d(&doc, format);
    ASSERT_TRUE(d.Create());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("casse.atb"), std::string::npos) << messages[0];
    EXPECT_EQ(format.m_strDescription, "");
    EXPECT_EQ(format.m_strName, "");
}

// --- the line editor ----------------------------------------------------------

class ExportAttributsEditerTest : public ExportAttributsDialogTest {
protected:
    // Runs after the base constructor. It gives the document three layers and two blocks: PT with
    // the attributes NUM and ALT, in that order, and ARBRE with none.
    ExportAttributsEditerTest() {
        doc.OnNewDocument();
        for (const char* layer : {"ZONE", "FOND", "AXE"})
            doc.AddLayer(layer);
        auto block = std::make_unique<XBlock>();
        block->m_name = "PT";
        for (const char* tag : {"NUM", "ALT"}) {
            auto* definition = new XAttDef;
            definition->m_tag = tag;
            block->GetEntities().push_back(definition);
        }
        doc.AdoptBlock(std::move(block));
        auto other = std::make_unique<XBlock>();
        other->m_name = "ARBRE";
        doc.AdoptBlock(std::move(other));
    }
    static QComboBox* Combo(CExportAttributsEditerDialog& d, int id) { return d.Combo(id); }
};

// Opens the editor three times on the same line. Each dialog is gone before the next is built, so
// what the next one shows can come only from the line's texts.
TEST_F(ExportAttributsEditerTest, ALineIsKeyedByBlockAndLayerAndOpensOnThemAgain) {
    CLigneDef line;
    {
        CExportAttributsEditerDialog d(&doc, line, false);
        ASSERT_TRUE(d.Create());
        QComboBox* blocks = Combo(d, CExportAttributsEditerDialog::kBlock);
        QComboBox* layers = Combo(d, CExportAttributsEditerDialog::kLayer);
        EXPECT_EQ(Combo(d, CExportAttributsEditerDialog::kKind)->count(), 8);
        EXPECT_EQ(layers->currentText(), "Aucun");
        // OK without block or field only beeps.
        const int beeps = platform::BeepCount();
        EXPECT_EQ(kst::test::PressButton(d, 1), -1);
        // BeepCount is a running total, so the test compares with the value taken just before.
        EXPECT_EQ(platform::BeepCount(), beeps + 1);
        blocks->setCurrentIndex(blocks->findText("PT"));
        d.OnCommand(platform::MakeCommand(CExportAttributsEditerDialog::kBlock, platform::kNotifySelChange),
                    nullptr);
        // Choosing the block reads its attribute tags, in the order of their definitions. They are
        // offered further down under the kind ATTRIBUTS.
        EXPECT_EQ(d.Tags(), (std::vector<std::string>{"NUM", "ALT"}));
        // No command is sent for the layer, unlike for the block, yet it ends up in the key: the
        // dialog reads the combo when OK is pressed.
        layers->setCurrentIndex(layers->findText("FOND"));
        QListWidget* possible = d.List(CExportAttributsEditerDialog::kPossible);
        QListWidget* exported = d.List(CExportAttributsEditerDialog::kExported);
        // "VISEE" first: POINT is among its fields.
        auto point = possible->findItems("POINT", Qt::MatchExactly);
        // Must stop the test here if the field isn't found, since the next line takes the first
        // match.
        ASSERT_EQ(point.size(), 1);
        possible->setCurrentItem(point[0]);
        kst::test::PressButton(d, CExportAttributsEditerDialog::kAdd);
        // The attributes of the block.
        QComboBox* kinds = Combo(d, CExportAttributsEditerDialog::kKind);
        kinds->setCurrentIndex(kinds->findText("ATTRIBUTS"));
        d.OnCommand(platform::MakeCommand(CExportAttributsEditerDialog::kKind, platform::kNotifySelChange),
                    nullptr);
        ASSERT_EQ(possible->count(), 2);
        possible->setCurrentItem(possible->findItems("NUM", Qt::MatchExactly)[0]);
        // The selected row decides where the new field goes: PT.NUM is put before =VISEE.POINT and
        // not at the end.
        exported->setCurrentRow(0);
        kst::test::PressButton(d, CExportAttributsEditerDialog::kAdd);
        ASSERT_EQ(exported->count(), 2);
        EXPECT_EQ(exported->item(0)->text(), "PT.NUM") << "inserted before the selected field";
        EXPECT_EQ(exported->item(1)->text(), "=VISEE.POINT");
        // The first up and the last down only beep.
        exported->setCurrentRow(0);
        // Up on row 0 and Down on row 1 of two have nowhere to go: two beeps, and the order stays.
        const int before = platform::BeepCount();
        kst::test::PressButton(d, CExportAttributsEditerDialog::kUp);
        exported->setCurrentRow(1);
        kst::test::PressButton(d, CExportAttributsEditerDialog::kDown);
        EXPECT_EQ(platform::BeepCount(), before + 2);
        EXPECT_EQ(exported->item(0)->text(), "PT.NUM");
        // Row 1 is still selected after the refused Down, so this moves =VISEE.POINT up. The
        // selection moves with the field, which is why the edit then shows its text.
        kst::test::PressButton(d, CExportAttributsEditerDialog::kUp);
        EXPECT_EQ(exported->item(0)->text(), "=VISEE.POINT");
        EXPECT_EQ(exported->currentRow(), 0);
        // The field edit rewrites the selected field.
        auto* field = qobject_cast<QLineEdit*>(d.GetDlgItem(CExportAttributsEditerDialog::kField));
        EXPECT_EQ(field->text(), "=VISEE.POINT");
        field->setText("=VISEE.DATE[jj/mm/aa]");
        // setText doesn't emit textEdited, the signal of a user's typing, so the test emits it
        // itself.
        emit field->textEdited(field->text());
        EXPECT_EQ(exported->item(0)->text(), "=VISEE.DATE[jj/mm/aa]");
        EXPECT_EQ(kst::test::PressButton(d, 1), 1);
    }
    // The key comes first, block and layer joined by a bar, then the fields in the order of the
    // list.
    EXPECT_EQ(line.m_arrTexts, (std::vector<std::string>{"PT|FOND", "=VISEE.DATE[jj/mm/aa]", "PT.NUM"}));
    {
        CExportAttributsEditerDialog d(&doc, line, false);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(Combo(d, CExportAttributsEditerDialog::kLayer)->currentText(), "FOND");
        EXPECT_EQ(Combo(d, CExportAttributsEditerDialog::kBlock)->currentText(), "PT");
        // Three texts in the line, but two in the list: the key is shown by the two combos and not
        // as a field.
        EXPECT_EQ(d.List(CExportAttributsEditerDialog::kExported)->count(), 2);
        QComboBox* layers = Combo(d, CExportAttributsEditerDialog::kLayer);
        // Without a layer the key is the block's name alone, with no bar, and the last dialog
        // reads such a key back as Aucun.
        layers->setCurrentIndex(layers->findText("Aucun"));
        EXPECT_EQ(kst::test::PressButton(d, 1), 1);
    }
    EXPECT_EQ(line.m_arrTexts.front(), "PT");
    {
        CExportAttributsEditerDialog d(&doc, line, false);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(Combo(d, CExportAttributsEditerDialog::kLayer)->currentText(), "Aucun");
    }
}

// The last constructor argument turns on the multimedia form, which offers 3 kinds of field
// instead of 8.
TEST_F(ExportAttributsEditerTest, AMultimediaLineHidesTheBlockAndIsKeyedMultimedia) {
    CLigneDef line;
    CExportAttributsEditerDialog d(&doc, line, true);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(Combo(d, CExportAttributsEditerDialog::kKind)->count(), 3);
    QListWidget* possible = d.List(CExportAttributsEditerDialog::kPossible);
    QComboBox* kinds = Combo(d, CExportAttributsEditerDialog::kKind);
    kinds->setCurrentIndex(kinds->findText("MULTIMEDIA"));
    d.OnCommand(platform::MakeCommand(CExportAttributsEditerDialog::kKind, platform::kNotifySelChange),
                nullptr);
    auto file = possible->findItems("OBJFILE1", Qt::MatchExactly);
    ASSERT_EQ(file.size(), 1);
    possible->setCurrentItem(file[0]);
    kst::test::PressButton(d, CExportAttributsEditerDialog::kAdd);
    // OK is accepted although no block was chosen, since the key of such a line is the fixed word
    // MULTIMEDIA.
    EXPECT_EQ(kst::test::PressButton(d, 1), 1);
    // A field of a data kind is written as an equals sign, the kind, a dot and the name, as in
    // =VISEE.POINT; a block's attribute, such as PT.NUM, has no equals sign.
    EXPECT_EQ(line.m_arrTexts, (std::vector<std::string>{"MULTIMEDIA", "=MULTIMEDIA.OBJFILE1"}));
}

} // namespace
