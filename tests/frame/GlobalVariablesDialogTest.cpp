// The global variables' two dialogs: defining the variables of a site, and
// entering their values with the renumbering of a counter.
#include "codification/objects/XSymbole.h"
#include "document/CKestDoc.h"
#include "document/ui/CDialogGlobalVar.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/XValueType.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Records the text of each message box and answers it in the user's place. The responder is set
// globally and captures this object's address, so one instance at a time lives at the top of a
// test, before the dialogs. The destructor clears the responder so that no later box calls into a
// dead object.
struct Answers {
    std::vector<std::string> texts;
    // Read each time a box is shown, so a test can switch from Yes to No between two clicks
    // without installing a new responder.
    int answer = platform::kIdYes;
    Answers() {
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            texts.push_back(box.Text());
            return answer;
        });
    }
    ~Answers() { SetXMessageBoxResponder(nullptr); }
};

// Hands the dialog the command a click would send, without going through the widget. The enabled
// state of the button is therefore not consulted here, which lets a test send a command whatever
// the control looks like.
void Click(platform::Dialog& d, int id) {
    d.OnCommand(platform::MakeCommand(id, platform::kNotifyClicked), nullptr);
}

// Both dialogs of this test carry their list of variables under the same id, 1173, so one helper
// serves the two of them.
QListWidget* List(const platform::Dialog& d) {
    return qobject_cast<QListWidget*>(d.GetDlgItem(1173));
}

// The row is moved before the notification is sent, so the handler already finds the new line as
// the current one. The dialogs use this moment to read the controls into the variable being left,
// which is how several tests below commit a typed value.
void Select(platform::Dialog& d, int row) {
    List(d)->setCurrentRow(row);
    d.OnCommand(platform::MakeCommand(1173, platform::kNotifySelChange), nullptr);
}

// The id must be that of a button: the cast is used without a check.
bool Checked(const platform::Dialog& d, int id) {
    return qobject_cast<QAbstractButton*>(d.GetDlgItem(id))->isChecked();
}

// Changes the state of the button and sends no command itself. The variable follows when another
// line is selected or OK is clicked.
void Tick(const platform::Dialog& d, int id) {
    qobject_cast<QAbstractButton*>(d.GetDlgItem(id))->setChecked(true);
}

// "Ajouter variable....": the name dialog answered with a name.
void Add(CDialogGlobalVar& d, const char* name) {
    // The click below does not return while the name dialog is open. The answer is therefore
    // queued first, and the zero timer fires inside the event loop of that modal dialog, where it
    // is the active modal widget.
    QTimer::singleShot(0, [name] {
        auto* ask = dynamic_cast<CNomVariableDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(ask, nullptr);
        platform::SetControlText(ask->GetDlgItem(CNomVariableDialog::kName), QString::fromUtf8(name));
        ask->OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    });
    Click(d, CDialogGlobalVar::kAdd);
}

// Goes through at(), so an index past the end throws instead of reading outside the array.
CVariableGlobale& Variable(CKestDoc& doc, std::size_t i) {
    return *doc.m_arrVariablesGlobales.at(i);
}

// Follows two variables through adding, typing, closing, reopening and deleting. Of the first
// three names, "  lot " is trimmed and stored as LOT, "Lot" finds that same entry, and "largeur"
// becomes the second one, hence a size of 2 and current row 1.
TEST(GlobalVariablesDefinition, AddsOnceInUpperCaseTypesAndDeletes) {
    Answers answers;
    CKestDoc doc;
    CDialogGlobalVar d(doc);
    ASSERT_TRUE(d.Create());
    EXPECT_FALSE(d.GetDlgItem(CDialogGlobalVar::kDefault)->isEnabled()) << "nothing selected";

    Add(d, "  lot ");
    Add(d, "Lot");
    Add(d, "largeur");
    ASSERT_EQ(doc.m_arrVariablesGlobales.size(), 2u)
        << "a name that exists in any case is selected, not added";
    EXPECT_EQ(Variable(doc, 0).m_strName, "LOT");
    EXPECT_EQ(Variable(doc, 1).m_strName, "LARGEUR");
    EXPECT_EQ(List(d)->currentRow(), 1);
    // The counter runs on from earlier beeps, so the test compares it with its value just before
    // the action.
    const int beeps = platform::BeepCount();
    Add(d, "   ");
    EXPECT_EQ(platform::BeepCount(), beeps + 1) << "an empty name";

    // LARGEUR gets a decimal type, a default and a description; LOT is never typed.
    Tick(d, CDialogGlobalVar::kDecimal);
    platform::SetControlText(d.GetDlgItem(CDialogGlobalVar::kDefault), "2.5");
    platform::SetControlText(d.GetDlgItem(CDialogGlobalVar::kDescription), "largeur du trottoir");
    // Leaving the line of LARGEUR is what moves its type and description from the controls into
    // the variable; nothing is in the document before this.
    Select(d, 0);
    EXPECT_EQ(Variable(doc, 1).m_nType, kVtDouble);
    EXPECT_EQ(Variable(doc, 1).m_strDescription, "largeur du trottoir");
    // Coming back fills the controls from the variable again, which shows that the default 2.5 was
    // kept as well.
    Select(d, 1);
    EXPECT_TRUE(Checked(d, CDialogGlobalVar::kDecimal));
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(CDialogGlobalVar::kDefault)).toStdString(), "2.5");

    d.show();
    EXPECT_TRUE(d.grab().save(KST_TEST_OUTPUT "/global-variables-9267.png"));
    Click(d, platform::kIdOk);
    EXPECT_EQ(d.result(), platform::kIdOk);
    EXPECT_EQ(Variable(doc, 0).m_nType, kVtShort) << "a variable never typed is a boolean";
    EXPECT_EQ(Variable(doc, 0).m_nTypeBit, CVariableGlobale::kTypeBooleen);
    EXPECT_TRUE(doc.m_bCodificationModified);

    // A second dialog on the same document shows that the variables live in the document and not
    // in the dialog that created them.
    CDialogGlobalVar again(doc);
    ASSERT_TRUE(again.Create());
    EXPECT_EQ(List(again)->currentRow(), 1) << "the last line is selected";
    // With No the question is asked but both variables stay. The responder reads the new answer at
    // the next box.
    answers.answer = platform::kIdNo;
    Click(again, CDialogGlobalVar::kDelete);
    EXPECT_EQ(answers.texts.back(), "Voulez-vous supprimer la variable globale LARGEUR?");
    EXPECT_EQ(doc.m_arrVariablesGlobales.size(), 2u);
    answers.answer = platform::kIdYes;
    // No line is selected between the two clicks. The first removes LARGEUR, and the second can
    // remove LOT only because the dialog moves the selection to the remaining line itself.
    Click(again, CDialogGlobalVar::kDelete);
    Click(again, CDialogGlobalVar::kDelete);
    EXPECT_TRUE(doc.m_arrVariablesGlobales.empty());
    EXPECT_EQ(List(again)->count(), 0);
    EXPECT_FALSE(again.GetDlgItem(CDialogGlobalVar::kTexte)->isEnabled()) << "the only variable deleted";
    const int before = platform::BeepCount();
    Click(again, CDialogGlobalVar::kUses);
    EXPECT_EQ(platform::BeepCount(), before + 1) << "no variable to look for";
}

// The code BORDURE has LOT among its fields and does not mention LARGEUR. The dialog opens on the
// last line, LARGEUR, so the first click finds nothing; after row 0 is selected, the second one
// names the code with its type and its table.
TEST(GlobalVariablesDefinition, DependenciesNameTheCodesThatUseTheVariable) {
    Answers answers;
    CKestDoc doc;
    auto code = std::make_unique<CCode>("BORDURE", CCode::kAlignment, &doc);
    code->m_strTable = "VOIRIE";
    // This field name is the only link between the code and the variable LOT.
    code->m_arrChamps = {"LOT"};
    doc.m_arrCodes.Add(std::move(code));
    for (const char* name : {"LOT", "LARGEUR"}) {
        auto v = std::make_unique<CVariableGlobale>();
        v->SetName(name);
        doc.m_arrVariablesGlobales.push_back(std::move(v));
    }
    CDialogGlobalVar d(doc);
    ASSERT_TRUE(d.Create());
    Click(d, CDialogGlobalVar::kUses);
    Select(d, 0);
    Click(d, CDialogGlobalVar::kUses);
    EXPECT_EQ(answers.texts,
              (std::vector<std::string>{"aucune Dépendance trouvée",
                                        "Dépendance(s) trouvée(s) dans BORDURE:SHAPE(VOIRIE) "}));
}

// Builds a variable as the definition dialog would leave it. The flag has to be set before
// ApplyType, which takes no argument and works from what the variable holds.
std::unique_ptr<CVariableGlobale> Typed(const char* name, std::uint16_t flags) {
    auto v = std::make_unique<CVariableGlobale>();
    v->SetName(name);
    v->m_nTypeBit = flags;
    v->ApplyType();
    return v;
}

// Walks over an integer, a boolean and a text variable in one dialog. Each type has its own
// control and its own member: m_nLong for LOT, m_nShort for ECLAIRE, m_strValue for RUE.
TEST(GlobalVariablesEntry, ShowsTheFieldOfTheTypeAndStoresTheValueOnOk) {
    Answers answers;
    CKestDoc doc;
    {
        CDialogSaisieGlobalVar empty(doc);
        ASSERT_TRUE(empty.Create());
        for (int id : {CDialogSaisieGlobalVar::kTexte, CDialogSaisieGlobalVar::kDecimal,
                       CDialogSaisieGlobalVar::kEntier, CDialogSaisieGlobalVar::kOui,
                       CDialogSaisieGlobalVar::kRenumber})
            EXPECT_TRUE(empty.GetDlgItem(id)->isHidden()) << id << " with no variable";
    }
    doc.m_arrVariablesGlobales.push_back(Typed("LOT", CVariableGlobale::kTypeEntier));
    doc.m_arrVariablesGlobales.push_back(Typed("ECLAIRE", CVariableGlobale::kTypeBooleen));
    doc.m_arrVariablesGlobales.push_back(Typed("RUE", CVariableGlobale::kTypeTexte));
    // Set before the dialog is created, because the first line is selected at opening and its
    // value is shown at once.
    Variable(doc, 0).m_nLong = 7;
    Variable(doc, 0).m_strDescription = "numéro du lot";

    CDialogSaisieGlobalVar d(doc);
    ASSERT_TRUE(d.Create());
    // Asks isHidden and not isVisible: the dialog has not been shown yet, and until then Qt
    // reports its children as not visible, even those that were not hidden explicitly.
    const auto hidden = [&](int id) { return d.GetDlgItem(id)->isHidden(); };
    EXPECT_FALSE(hidden(CDialogSaisieGlobalVar::kEntier));
    EXPECT_TRUE(hidden(CDialogSaisieGlobalVar::kDecimal));
    EXPECT_FALSE(hidden(CDialogSaisieGlobalVar::kRenumber));
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(CDialogSaisieGlobalVar::kDescription)).toStdString(),
              "numéro du lot");
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(CDialogSaisieGlobalVar::kEntier)).toStdString(), "7");
    platform::SetControlText(d.GetDlgItem(CDialogSaisieGlobalVar::kEntier), "12");

    d.show();
    EXPECT_TRUE(d.grab().save(KST_TEST_OUTPUT "/global-variables-9268.png"));
    // Selecting ECLAIRE commits the 12 typed for LOT, then swaps the number edit for the Oui and
    // Non buttons.
    Select(d, 1);
    EXPECT_EQ(Variable(doc, 0).m_nLong, 12) << "read when another line is selected";
    EXPECT_FALSE(hidden(CDialogSaisieGlobalVar::kOui));
    EXPECT_FALSE(hidden(CDialogSaisieGlobalVar::kNon));
    EXPECT_TRUE(hidden(CDialogSaisieGlobalVar::kRenumber)) << "a boolean is no counter";
    EXPECT_TRUE(Checked(d, CDialogSaisieGlobalVar::kNon));
    Tick(d, CDialogSaisieGlobalVar::kOui);

    // Leaving the boolean turns the ticked Oui into 1. The text typed next for RUE is committed in
    // the same way by the return to row 0.
    Select(d, 2);
    EXPECT_EQ(Variable(doc, 1).m_nShort, 1);
    EXPECT_FALSE(hidden(CDialogSaisieGlobalVar::kTexte));
    platform::SetControlText(d.GetDlgItem(CDialogSaisieGlobalVar::kTexte), "rue des Lilas");

    Select(d, 0);
    platform::SetControlText(d.GetDlgItem(CDialogSaisieGlobalVar::kEntier), "douze");
    // OK must read the current line too, and "douze" is no number: the message is shown and the
    // dialog stays open with its result unset, so the same dialog can be corrected to 20 and
    // confirmed below.
    Click(d, platform::kIdOk);
    EXPECT_NE(d.result(), platform::kIdOk);
    EXPECT_EQ(answers.texts, std::vector<std::string>{"Valeur numérique invalide"});
    platform::SetControlText(d.GetDlgItem(CDialogSaisieGlobalVar::kEntier), "20");
    Click(d, platform::kIdOk);
    EXPECT_EQ(d.result(), platform::kIdOk);
    EXPECT_EQ(Variable(doc, 0).m_nLong, 20);
    EXPECT_EQ(Variable(doc, 2).m_strValue, "rue des Lilas");
    EXPECT_TRUE(doc.IsModified());
}

// Clicks the renumbering twice, first with no object using the counter and then with one symbol
// that reads it twice. The report counts attributes and not symbols, so a single symbol gives 2.
TEST(GlobalVariablesEntry, RenumberingCountsTheTextsOfTheCodedObjects) {
    Answers answers;
    CKestDoc doc;
    doc.OnNewDocument();
    doc.m_arrVariablesGlobales.push_back(Typed("LOT", CVariableGlobale::kTypeEntier));
    CDialogSaisieGlobalVar d(doc);
    ASSERT_TRUE(d.Create());
    // The question is put even when there is nothing to renumber; after a Yes the absence of a
    // second text shows that no count was reported.
    Click(d, CDialogSaisieGlobalVar::kRenumber);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(
        answers.texts[0],
        "Voulez-vous renuméroter l'ensemble des références au compteur LOT à partir de la valeur saisie?");
    EXPECT_EQ(answers.texts.size(), 1u) << "no coded object uses it: nothing more is said";

    // A symbol whose block reads the counter in two attributes.
    auto block = std::make_unique<XBlock>();
    // The insert below refers to the block by this name, so the two strings have to match.
    block->m_name = "BORNE";
    for (const char* tag : {"NUM", "NUM2"}) {
        auto* definition = new XAttDef(XEntityExtents{});
        definition->m_tag = tag;
        // The reference to the counter stands in the definition, as # followed by the name of the
        // variable. The attributes of the insert carry only the tag that leads back to it.
        definition->m_text = "#LOT";
        block->AddEntity(definition, doc.FindLayerByName("0"));
    }
    ASSERT_TRUE(doc.AdoptBlock(std::move(block)));
    auto symbol = std::make_unique<XSymbole>();
    symbol->m_pDoc = &doc;
    auto* insert = new XInsert(XEntityExtents{});
    insert->m_blockName = "BORNE";
    for (const char* tag : {"NUM", "NUM2"}) {
        auto attribute = std::make_unique<XAttrib>(XEntityExtents{});
        attribute->m_tag = tag;
        insert->AddAttribute(std::move(attribute));
    }
    symbol->AddGraphic(insert);
    // One entry for each tag, with the tag before the colon and its present text after it. Both
    // tags have a definition reading #LOT, so both are reset.
    symbol->m_arrAttributes = {"NUM:3", "NUM2:4"};
    doc.m_lstEntities.Add(std::move(symbol));
    // Emptied so that the question is again texts[0] and the report texts[1].
    answers.texts.clear();
    Click(d, CDialogSaisieGlobalVar::kRenumber);
    ASSERT_EQ(answers.texts.size(), 2u);
    EXPECT_EQ(answers.texts[1],
              "2 instance(s) du compteur réinitialisée(s)\nVous devez regénérer le dessin pour en voir "
              "les effets");
}

} // namespace
