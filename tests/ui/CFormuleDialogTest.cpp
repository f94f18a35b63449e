#include "ui/CFormuleDialog.h"
#include "tests/ui/UiTestApp.h"
#include "ui/CFormuleCompteurDialog.h"
#include "ui/CListBoxTooltips.h"
#include "ui/controls/CustomControls.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

static void LoadEditorResources() {
    Q_INIT_RESOURCE(kst_ui_resources);
}

namespace {

struct FeRecord {
    double m_dHp = 1.5;
    std::int32_t m_nNum = 3;
};

class FormulaEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        LoadEditorResources();
        RegisterCustomControls();
        sources.globals = {{"COMPTEUR", "NUMERO COURANT"}};
        sources.shapeTables = {{"PARCELLE", {{"NOM", "NOM DE LA PARCELLE"}, {"SURF", "SURFACE"}}},
                               {"VIDE", {}}};
        sources.currentShapeTable = "PARCELLE";
        dico.AddCategory("FEVISEE", &record);
        dico.AddDouble("HP", &FeRecord::m_dHp)->m_strDescription = "HAUTEUR DU PRISME";
        dico.AddLong("NUM", &FeRecord::m_nNum);
    }
    CFormuleDialog& Open(const std::string& text, unsigned flags = 6) {
        formula = text;
        editor = std::make_unique<CFormuleDialog>(sources, formula, flags, &dico);
        if (!editor->Create()) throw std::runtime_error("the editor template did not load");
        return *editor;
    }
    QListWidget* List(int id) { return qobject_cast<QListWidget*>(editor->GetDlgItem(id)); }
    QStringList Items(int id) {
        QStringList out;
        for (int i = 0; i < List(id)->count(); ++i)
            out << List(id)->item(i)->text();
        return out;
    }
    // A user's choice in a list: the selection changes and the list says so.
    void Choose(int listId, int row) { List(listId)->setCurrentRow(row); }
    QString EditText() {
        return qobject_cast<QLineEdit*>(editor->GetDlgItem(CFormuleDialog::kFormula))->text();
    }

    XFormulaEditorSources sources;
    XDico dico;
    FeRecord record;
    std::string formula;
    std::unique_ptr<CFormuleDialog> editor;
};

TEST_F(FormulaEditorTest, ListsAreFilledForTheDocument) {
    Open("");
    EXPECT_EQ(Items(CFormuleDialog::kHeadings),
              (QStringList{"OSP", "GLOBAL", "SHAPE", "TABLE.CHAMP", "FEVISEE"}));
    EXPECT_EQ(Items(CFormuleDialog::kVariables),
              (QStringList{"$*", "$1", "$2", "$3", "$4", "$5", "$6", "ECHELLE", "GENERERALTI"}));
    EXPECT_EQ(Items(CFormuleDialog::kOperators).size(), 14);
    EXPECT_EQ(Items(CFormuleDialog::kFunctions).front(), " ABS()");
    EXPECT_EQ(Items(CFormuleDialog::kFormats), (QStringList{"[\"\"0.000\"\"]", "[[>0];]", "[\"\"@\"\"]"}));
    EXPECT_TRUE(editor->Help().startsWith("Une formule attributaire"));

    Choose(CFormuleDialog::kHeadings, 2);
    EXPECT_EQ(Items(CFormuleDialog::kVariables), (QStringList{"NOM", "SURF"}));
    Choose(CFormuleDialog::kHeadings, 4);
    EXPECT_EQ(Items(CFormuleDialog::kVariables), (QStringList{"HP", "NUM"}));

    // Without globals, current table and tables, only OSP and the categories.
    sources = {};
    Open("");
    EXPECT_EQ(Items(CFormuleDialog::kHeadings), (QStringList{"OSP", "FEVISEE"}));
}

TEST_F(FormulaEditorTest, FunctionsGoInsideTheirParentheses) {
    Open("");
    Choose(CFormuleDialog::kFunctions, 3); // " MAX(;)"
    EXPECT_EQ(editor->Formula(), " MAX(;)");
    EXPECT_EQ(editor->Caret(), 5);
    EXPECT_TRUE(editor->Help().contains("MAX(val1;val2)"));
    Choose(CFormuleDialog::kOperators, 0); // " + " at the caret
    EXPECT_EQ(editor->Formula(), " MAX( + ;)");

    EXPECT_EQ(CFormuleDialog::FunctionHelp(" SIN()"),
              "\nSIN(angle)\n retourne le sinus de l'angle\nangle est exprimé en radian");
    EXPECT_TRUE(CFormuleDialog::FunctionHelp(" SI(;;)").startsWith("\nSI( condition"));
    EXPECT_EQ(CFormuleDialog::OspVariableHelp("$3"), "\n$3 valeur du paramètre 3");
    EXPECT_TRUE(CFormuleDialog::OspVariableHelp("GENERERALTI").isEmpty());
}

TEST_F(FormulaEditorTest, VariablesAreInsertedWithTheirHeading) {
    Open("1+");
    Choose(CFormuleDialog::kVariables, 7); // ECHELLE, bare
    EXPECT_EQ(editor->Formula(), "1+ECHELLE");
    EXPECT_TRUE(editor->Help().contains("l'échelle"));

    Choose(CFormuleDialog::kHeadings, 4);
    Choose(CFormuleDialog::kVariables, 0);
    EXPECT_EQ(editor->Formula(), "1+ECHELLEFEVISEE.HP");
    EXPECT_EQ(editor->Help(), "HAUTEUR DU PRISME");

    Choose(CFormuleDialog::kHeadings, 1);
    Choose(CFormuleDialog::kVariables, 0);
    EXPECT_TRUE(editor->Formula().endsWith("GLOBAL.COMPTEUR"));
    EXPECT_EQ(editor->Help(), "NUMERO COURANT");
    EXPECT_EQ(EditText(), editor->Formula());
}

TEST_F(FormulaEditorTest, HoveringShowsHelpWithoutInserting) {
    Open("A");
    CListBoxTooltips tips(List(CFormuleDialog::kFunctions), editor.get());
    List(CFormuleDialog::kFunctions)->resize(200, 300);
    const QRect sinRect =
        List(CFormuleDialog::kFunctions)->visualItemRect(List(CFormuleDialog::kFunctions)->item(7));
    tips.OnMouseMove(sinRect.center());
    EXPECT_EQ(editor->Formula(), "A");
    EXPECT_TRUE(editor->Help().contains("SIN(angle)"));
    tips.OnMouseMove(QPoint(5, 290)); // below every item: nothing changes
    EXPECT_TRUE(editor->Help().contains("SIN(angle)"));
    editor->OnListMouseMove(CFormuleDialog::kOperators, 0);
    EXPECT_TRUE(editor->Help().isEmpty());
}

TEST_F(FormulaEditorTest, CaretBeyondAShortenedFormulaInsertsAtTheEnd) {
    Open("123456");
    auto* edit = qobject_cast<QLineEdit*>(editor->GetDlgItem(CFormuleDialog::kFormula));
    edit->setCursorPosition(6);
    editor->OnFormulaKillFocus();
    edit->setText("12");
    editor->InsertText("X");
    EXPECT_EQ(editor->Formula(), "12X");
    EXPECT_EQ(editor->Caret(), 3);
}

TEST_F(FormulaEditorTest, ChoiceListModeAsksBeforeClearing) {
    int asked = 0, answer = kIdNo;
    const XMessageHandler previous = SetXMessageHandler([&](unsigned style, const std::string& text) {
        ++asked;
        EXPECT_EQ(style, kMbYesNo | kMbIconQuestion);
        EXPECT_EQ(text, "Voulez-vous effacer la formule en cours pour passer à une liste de choix");
        return answer;
    });
    Open("1+2");
    auto* check = qobject_cast<QCheckBox*>(editor->GetDlgItem(CFormuleDialog::kChoiceMode));
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(editor->GetDlgItem(CFormuleDialog::kChoiceSyntax)->isVisibleTo(editor.get()));
    check->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(editor->Formula(), "1+2");
    EXPECT_FALSE(editor->ChoiceListMode());
    EXPECT_FALSE(check->isChecked());

    answer = kIdYes;
    check->click();
    EXPECT_EQ(editor->Formula(), "[|*]{}");
    EXPECT_TRUE(editor->ChoiceListMode());
    EXPECT_TRUE(editor->GetDlgItem(CFormuleDialog::kChoiceSyntax)->isVisibleTo(editor.get()));
    EXPECT_FALSE(editor->GetDlgItem(CFormuleDialog::kHeadings)->isVisibleTo(editor.get()));
    SetXMessageHandler(previous);

    // A choice list opens in its mode; without flag 4 there are no formats.
    Open("[A|B]", 2);
    EXPECT_TRUE(editor->ChoiceListMode());
    Open("1", 2);
    EXPECT_FALSE(editor->GetDlgItem(CFormuleDialog::kFormats)->isVisibleTo(editor.get()));
    EXPECT_FALSE(editor->GetDlgItem(CFormuleDialog::kKeyCounter)->isVisibleTo(editor.get()));
    Open("1", 4);
    EXPECT_FALSE(editor->GetDlgItem(CFormuleDialog::kChoiceMode)->isVisibleTo(editor.get()));
}

TEST_F(FormulaEditorTest, CounterAndMetadataChoosersAndOk) {
    sources.chooseCounter = [](std::string& name, QWidget*) {
        name = "COMPTEUR";
        return true;
    };
    sources.chooseShapeField = [](std::string& reference, QWidget*) {
        EXPECT_TRUE(reference.empty());
        reference = "SHAPE.PARCELLE(1).NOM";
        return true;
    };
    Open("X");
    editor->OnCommand(platform::MakeCommand(CFormuleDialog::kKeyCounter, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(editor->Formula(), "#COMPTEUR");
    EXPECT_EQ(editor->Caret(), 8);

    Choose(CFormuleDialog::kHeadings, 3); // TABLE.CHAMP
    EXPECT_TRUE(Items(CFormuleDialog::kVariables).isEmpty());
    // inserted at the caret, before the last character
    EXPECT_EQ(editor->Formula().toStdString(), "#COMPTEUSHAPE.PARCELLE(1).NOMR");
    EXPECT_TRUE(editor->Help().startsWith("Syntaxe de l'accés"));

    editor->OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(formula, "#COMPTEUSHAPE.PARCELLE(1).NOMR");
}

} // namespace

namespace {

TEST_F(FormulaEditorTest, OwnCounterChooserListsTheGlobals) {
    sources.globals.push_back({"LOT", ""});
    Open("");
    QTimer::singleShot(0, [] {
        auto* chooser = dynamic_cast<CFormuleCompteurDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        auto* list = qobject_cast<QListWidget*>(chooser->GetDlgItem(CFormuleCompteurDialog::kList));
        ASSERT_EQ(list->count(), 2);
        list->setCurrentRow(1);
        chooser->OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    });
    editor->OnCommand(platform::MakeCommand(CFormuleDialog::kKeyCounter, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(editor->Formula(), "#LOT");
}

} // namespace
