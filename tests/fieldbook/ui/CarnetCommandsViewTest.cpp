// The field book's commands through its view and the observation dialogs:
// questions that stop them, the stake-out lists, the sort of the displayed
// array, the knowledge dialog's Cancel and spreading, the coordinate entry,
// the area dialog and the criterion editor.
#include "fieldbook/ui/CCarnetView.h"

#include "app/CDataDictionary.h"
#include "building/quantities/CCritere.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CListeImplantation.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/XViseeCodeNode.h"
#include "fieldbook/ui/CCarnetSaisieCoordonnees.h"
#include "fieldbook/ui/CSelectionViseeDialog.h"
#include "fieldbook/ui/CViseeConnaissances.h"
#include "fieldbook/ui/ObservationDialogs.h"
#include "gis/cadastre/CContour.h"
#include "grids/ui/XListeViewRsc.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "tests/common/TempDir.h"
#include "ui/XMessageBox.h"
#include "ui/XPopupMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Calls the dialog's handler directly with a click notification, so the command has run when this
// returns. The widget's own state is not touched; Click does that for check boxes and radio
// buttons.
void Press(GDialog& d, int id) {
    d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
}

// Fills the field without running its check; a test that needs the value taken over calls
// CheckField or presses OK afterwards.
void SetText(GDialog& d, unsigned id, const std::string& text) {
    platform::SetControlText(d.GetDlgItem(static_cast<int>(id)), QString::fromStdString(text));
}

// A control that is missing or is not a button reads as unchecked.
bool Checked(GDialog& d, unsigned id) {
    auto* b = qobject_cast<QAbstractButton*>(d.GetDlgItem(static_cast<int>(id)));
    return b && b->isChecked();
}

// The state is flipped before the command is sent, as with a real click, because the handler may
// read the button's new state.
void Click(GDialog& d, unsigned id) {
    if (auto* b = qobject_cast<QAbstractButton*>(d.GetDlgItem(static_cast<int>(id))))
        b->setChecked(!b->isChecked());
    Press(d, static_cast<int>(id));
}

// A missing control reads as disabled.
bool Enabled(GDialog& d, unsigned id) {
    QWidget* w = d.GetDlgItem(static_cast<int>(id));
    return w && w->isEnabled();
}

// Answers the next modal dialog: the text of one field, then OK.
void AnswerNextDialog(unsigned field, const std::string& text) {
    // The zero timer fires once an event loop runs, which is the modal dialog's own loop. It must
    // therefore be queued just before the call that opens the dialog. The text is captured by
    // value because the caller's string may be gone by then.
    QTimer::singleShot(0, [field, text] {
        auto* dialog = dynamic_cast<GDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        SetText(*dialog, field, text);
        Press(*dialog, platform::kIdOk);
    });
}

// Events are processed after show so that the widget is laid out before it is grabbed. A picture
// that cannot be written fails the test.
void SaveShot(QWidget& w, const char* name) {
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/" + name));
}

// A coded object over observations, as the codification's: it takes its
// nodes off their observations when it goes or loses one.
struct Object;
// Links one observation to its object. Both pointers are plain and own nothing; the Object
// constructor sets them.
struct Node : XViseeCodeNode {
    Object* owner = nullptr;
    CVisee* visee = nullptr;
    XViseeCodedObject* GetOwnerObject() const override;
    const XViseeCodeNode* GetPivotNode() const override { return nullptr; }
    CVisee* GetNodeVisee() const override { return visee; }
    XViseeCodeValues GetCodeValues() const override { return {}; }
    // Forgets an observation that is destroyed before the object, so that the object's later
    // clean-up does not call into it.
    void ViseeDestroyed(const CVisee* v) override {
        if (visee == v) visee = nullptr;
    }
};
struct Object : XViseeCodedObject {
    // Observations keep the raw address of their node, so nodes are allocated one by one: growing
    // the vector moves the pointers and not the nodes.
    std::vector<std::unique_ptr<Node>> nodes;
    bool deleted = false;
    // Sets up both directions of the link: the node knows its observation, and the observation
    // lists the node.
    Object(std::initializer_list<CVisee*> visees) {
        for (CVisee* v : visees) {
            nodes.push_back(std::make_unique<Node>());
            nodes.back()->owner = this;
            nodes.back()->visee = v;
            v->AddCodeVertex(nodes.back().get());
        }
    }
    // DeleteObject may already have run by then; the second call finds no nodes and changes
    // nothing.
    ~Object() { DeleteObject(); }
    Kind GetCodedKind() const override { return Kind::Alignement; }
    std::string GetCodedName() const override { return "BOR"; }
    CodeInfo GetCodeInfo() const override { return {}; }
    std::vector<const XViseeCodeNode*> GetCodeNodes() const override {
        std::vector<const XViseeCodeNode*> list;
        for (const auto& n : nodes)
            list.push_back(n.get());
        return list;
    }
    bool DeleteVertexNode(XViseeCodeNode* node) override {
        for (auto it = nodes.begin(); it != nodes.end(); ++it)
            if (it->get() == node) {
                // The observation must drop the node before erase destroys it, or it would keep a
                // dangling pointer.
                if ((*it)->visee) (*it)->visee->RemoveCodeVertex(node);
                nodes.erase(it);
                // The erase has invalidated the iterator, so the loop has to end here.
                break;
            }
        return true;
    }
    void RegenerateFromLibrary(int) override {}
    // Takes the nodes off their observations before freeing them. The flag lets a test tell a
    // deleted object from one that merely lost nodes.
    void DeleteObject() override {
        for (const auto& n : nodes)
            if (n->visee) n->visee->RemoveCodeVertex(n.get());
        nodes.clear();
        deleted = true;
    }
};
// Defined down here because turning an Object pointer into its base needs the complete Object
// type.
XViseeCodedObject* Node::GetOwnerObject() const {
    return owner;
}

// Holds a document, its view and the answers to message boxes. Tests fill the document with Add,
// then call Open, and read back the book through Points and the questions through messages.
class CarnetCommandsViewTest : public ::testing::Test {
protected:
    CarnetCommandsViewTest() {
        // The dictionary, the container path and the current document are in place before any test
        // opens a view.
        BuildDataDictionary();
        XListeViewRsc::SetContainerPath((dir / "kestrane.rsc").string());
        CViseeDocument::SetCurrent(&doc);
        // Stands in for the user at message boxes: the text is recorded and an answer returned at
        // once. Queued answers are used up first, in order; after that, answer serves for the
        // rest.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            if (answers.empty()) return answer;
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
        // Plays the ribbon's list chooser: id 4195 gives the name in chosen, and other ids give an
        // empty text.
        CCarnetView::SetRibbonReader(
            [this](std::uint32_t id) { return id == 4195 ? chosen : std::string(); });
        CCarnetView::SetStakeOutListsChanged([this] { ++refills; });
    }
    ~CarnetCommandsViewTest() override {
        // These hooks are static and outlive the fixture, while their lambdas hold its address, so
        // they are cleared before it goes. The import runner is cleared too because one test sets
        // it.
        CCarnetView::SetRibbonReader(nullptr);
        CCarnetView::SetStakeOutListsChanged(nullptr);
        CCarnetView::SetImportRunner(nullptr);
        SetXMessageBoxResponder(nullptr);
        // The view goes while its document is still the current one.
        view.reset();
        CViseeDocument::SetCurrent(nullptr);
    }
    // Appends an observation at the end of the book. The document keeps it, and the reference
    // holds until that observation is deleted.
    CVisee& Add(const std::string& point, const std::string& code = {}) {
        CVisee* v = doc.InsertNewVisee(doc.m_arrVisees.GetCount());
        v->m_strStation = "S1";
        v->m_strPoint = point;
        v->m_strCode = code;
        return *v;
    }
    // Builds the view from the rows present at that moment, so tests add observations first. A
    // second call replaces the view and invalidates references to the former one.
    CCarnetView& Open() {
        view = std::make_unique<CCarnetView>(&doc);
        view->resize(1200, 400);
        view->OnInitialUpdate();
        return *view;
    }
    std::string Points() const {
        std::string text;
        for (std::ptrdiff_t i = 0; i < doc.m_arrVisees.GetCount(); ++i)
            text += (i ? " " : "") + doc.m_arrVisees.GetAt(i)->m_strPoint;
        return text;
    }

    // Members are destroyed in reverse order, so the view goes before the document, and the folder
    // last.
    kst::test::TempDir dir;
    CKestDoc doc;
    std::unique_ptr<CCarnetView> view;
    std::vector<std::string> messages;
    std::vector<int> answers;
    int answer = platform::kIdYes;
    // "Aucune" is the chooser's entry for no list.
    std::string chosen = "Aucune";
    int refills = 0;
};

TEST_F(CarnetCommandsViewTest, RenumberingAsksAndKeepsStationNames) {
    // Registers S1 as a station of the document, which is what makes the observation named S1 keep
    // its name.
    auto station = std::make_unique<CStationVavo>(&doc);
    station->m_strNumSt = "S1";
    doc.AddStation(station, 0, false);
    for (const char* p : {"a", "S1", "b", "c"})
        Add(p);
    CCarnetView& v = Open();
    v.Rows().MarkAll();
    // No must leave the book as it was and make the call return false.
    answer = platform::kIdNo;
    EXPECT_FALSE(v.RenumberSelection("P009"));
    EXPECT_EQ(Points(), "a S1 b c");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Voulez-vous renuméroter les visées sélectionnées à partir du numéro P009?");
    answer = platform::kIdYes;
    EXPECT_TRUE(v.RenumberSelection("P009"));
    // P009 starts the count at 9 and its leading zeros are dropped. The station's row uses up no
    // number, so b follows a's P9 with P10.
    EXPECT_EQ(Points(), "P9 S1 P10 P11");
}

TEST_F(CarnetCommandsViewTest, SortOfTheBookAndOfTheStakeOutList) {
    for (const char* p : {"x", "30", "y", "50", "8"})
        Add(p);
    CCarnetView& v = Open();
    // These rows hold 50, 30 and 8. They are sorted as numbers; as text, 30 would come before 8.
    v.SetSelectedRecords({3, 1, 4});
    ASSERT_TRUE(v.SortSelection(true));
    // The unselected x and y keep their order and now stand ahead of the sorted rows.
    EXPECT_EQ(Points(), "x y 8 30 50");
    EXPECT_TRUE(v.Rows().Marks().empty());
    EXPECT_TRUE(doc.m_bDataModified);

    // Under the list filter only the list's order changes.
    auto* list = doc.AddListeImplantation(std::make_unique<CListeImplantation>("L"), false);
    // The book now reads x y 8 30 50, so rows 4, 2 and 0 put 50, 8 and x into the list. As text,
    // "50" sorts before "8", which gives 50 8 x.
    for (int i : {4, 2, 0})
        list->AddVisee(doc.m_arrVisees.GetAt(i));
    chosen = "L";
    v.ToggleListFilter(chosen);
    ASSERT_TRUE(v.IsListFilterOn());
    v.Rows().MarkAll();
    ASSERT_TRUE(v.SortSelection(false));
    EXPECT_EQ(list->m_arrVisees[0]->m_strPoint + list->m_arrVisees[1]->m_strPoint +
                  list->m_arrVisees[2]->m_strPoint,
              "508x")
        << "as text, byte by byte";
    EXPECT_EQ(Points(), "x y 8 30 50");
}

TEST_F(CarnetCommandsViewTest, CodesShiftReplaceAndSelect) {
    Add("1", "MUR MUR");
    Add("2", "HAIE");
    Add("3", "MUR");
    CCarnetView& v = Open();
    v.SetSelectedRecords({0});
    // A single marked row is the edge case here: the command must leave its code alone.
    v.RunCommand(6252);
    EXPECT_EQ(doc.m_arrVisees.GetAt(0)->m_strCode, "MUR MUR") << "one observation: nothing to shift";

    // Yes on the first row, Cancel on the third: the first stays replaced.
    answers = {platform::kIdYes, platform::kIdYes, platform::kIdCancel};
    messages.clear();
    // The first answer goes to the general question in messages[0], the second to the question in
    // messages[1]. In "MUR MUR" one occurrence is replaced, and Cancel does not undo it.
    v.ReplaceCodes("MUR", "CLO");
    EXPECT_EQ(doc.m_arrVisees.GetAt(0)->m_strCode, "CLO MUR");
    EXPECT_EQ(doc.m_arrVisees.GetAt(2)->m_strCode, "MUR");
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0],
              "Voulez-vous remplacer \"MUR\" par \"CLO\" dans les codes de toutes les visées sélectionnées?");
    EXPECT_EQ(messages[1], "Voulez-vous remplacer le code?");

    // The marks are cleared so that the three counted below come from SelectByCode alone.
    v.Rows().ClearMarkedRows();
    v.SelectByCode("");
    EXPECT_EQ(v.Rows().Marks().size(), 3u);
}

TEST_F(CarnetCommandsViewTest, CriterionSelectionAndDeletion) {
    for (double z : {90.0, 120.0, 130.0})
        Add("P" + std::to_string(static_cast<int>(z))).m_dZpt = z;
    CCarnetView& v = Open();
    // The comparison picks rows 1 and 2, at 120 and 130, and leaves out row 0 at 90.
    EXPECT_TRUE(v.SelectByCriterion("ZPT>100", XCritereMode::kIndependant));
    EXPECT_EQ(v.Rows().Marks(), (std::vector<std::uint32_t>{1, 2}));
    // Nothing matches: nothing is asked and nothing goes.
    messages.clear();
    EXPECT_FALSE(v.DeleteByCriterion("ZPT>1000", XCritereMode::kIndependant));
    EXPECT_TRUE(messages.empty());
    // This question is confirmed with OK, not Yes, so the default answer has to change.
    answer = platform::kIdOk;
    EXPECT_TRUE(v.DeleteByCriterion("ZPT>100", XCritereMode::kIndependant));
    EXPECT_EQ(Points(), "P90");
    EXPECT_EQ(messages, (std::vector<std::string>{"Voulez-vous supprimer la sélection courante?"}));
}

TEST_F(CarnetCommandsViewTest, DeletionByCriterionKeepsObjectsThatStandOnOtherRows) {
    CVisee& a = Add("1");
    CVisee& b = Add("2");
    CVisee& c = Add("3");
    CVisee& d = Add("4");
    a.m_dZpt = b.m_dZpt = c.m_dZpt = 150;
    d.m_dZpt = 10;
    // whole stands on two rows that will go, shared on one that goes and one that stays, d at
    // height 10. Both are locals, so they detach from the remaining observation while the document
    // still exists.
    Object whole({&a, &b}), shared({&c, &d});
    CCarnetView& v = Open();
    answer = platform::kIdOk;
    ASSERT_TRUE(v.DeleteByCriterion("ZPT>100", XCritereMode::kIndependant));
    EXPECT_EQ(Points(), "4");
    EXPECT_TRUE(whole.nodes.empty()) << "every observation of it went";
    EXPECT_TRUE(whole.deleted);
    EXPECT_FALSE(shared.deleted);
    ASSERT_EQ(shared.nodes.size(), 1u) << "it keeps the observation that stays";
    // After the deletion d has moved up to row 0.
    EXPECT_EQ(shared.nodes[0]->visee, doc.m_arrVisees.GetAt(0));
    EXPECT_EQ(messages.size(), 1u) << "one question, none per row";
}

TEST_F(CarnetCommandsViewTest, StakeOutListsAskCreateAndCount) {
    Add("1");
    Add("2");
    CCarnetView& v = Open();
    v.Rows().MarkAll();
    // "Aucune": the question, then the new list, then the adding.
    answer = platform::kIdYes;
    // Queued ahead of the call. The question before the dialog is answered by the responder, so
    // the timer meets the name dialog.
    AnswerNextDialog(CNewListeImplantationDialog::kName, "Lot A");
    EXPECT_TRUE(v.AddToStakeOutList(chosen));
    ASSERT_EQ(doc.m_arrListesImplantation.GetCount(), 1);
    CListeImplantation* list = doc.m_arrListesImplantation.GetAt(0);
    EXPECT_EQ(list->m_strName, "Lot A");
    EXPECT_EQ(doc.GetCurrentStakeOutList(), list);
    EXPECT_EQ(refills, 1) << "the chooser shows the new list at once";
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Aucune liste d'implantation n'est sélectionnée, voulez-vous en créer une?");
    EXPECT_EQ(messages[1], "2 visée(s) ajoutée(s) à la liste d'implantation Lot A");
    // Membership is also marked on the observation itself, not just in the list.
    EXPECT_TRUE(doc.m_arrVisees.GetAt(0)->m_nFlags & CVisee::kStakeOutMember);

    chosen = "Lot A";
    EXPECT_TRUE(v.AddToStakeOutList(chosen));
    // Two observations added twice make four entries.
    EXPECT_EQ(list->m_arrVisees.size(), 4u) << "the same rows twice are held twice";

    messages.clear();
    // Row 1 is held twice, so removing it takes out both entries, four down to two, while the
    // message counts one observation.
    v.SetSelectedRecords({1});
    EXPECT_TRUE(v.RemoveFromStakeOutList(chosen));
    EXPECT_EQ(messages,
              (std::vector<std::string>{"1 visée(s) supprimée(s) de la liste d'implantation Lot A"}));
    EXPECT_EQ(list->m_arrVisees.size(), 2u);

    // Renaming and deleting with "Aucune" chosen only tell.
    messages.clear();
    v.RenameStakeOutList("Aucune");
    v.DeleteStakeOutList("Aucune");
    const std::string none =
        "Veuillez sélectionner une liste d'implantation dans le menu déroulant liste active.";
    EXPECT_EQ(messages, (std::vector<std::string>{none, none}));
    AnswerNextDialog(CNewListeImplantationDialog::kName, "Lot B");
    v.RenameStakeOutList("Lot A");
    EXPECT_EQ(list->m_strName, "Lot B");
    // The refused rename and deletion with "Aucune" did not call for a refill, so the count goes
    // from 1 to 2.
    EXPECT_EQ(refills, 2);
    v.DeleteStakeOutList("Lot B");
    EXPECT_EQ(doc.m_arrListesImplantation.GetCount(), 0);
    // Deleting the current list must also clear the document's pointer to it.
    EXPECT_EQ(doc.GetCurrentStakeOutList(), nullptr);
    EXPECT_EQ(refills, 3);
}

TEST_F(CarnetCommandsViewTest, KnowledgeDialogEnablingClassAndSpreading) {
    // Both observations carry the number 10, which makes b the namesake that changes to a may
    // spread to.
    CVisee& a = Add("10");
    CVisee& b = Add("10");
    b.m_dXpt = 5;
    b.m_dYpt = 6;
    b.m_nFlags = CVisee::kKnownXY;
    a.m_nFlags = CVisee::kKnownXY | CVisee::kStakeOut;
    a.m_nClassePrecision = 5;
    {
        CViseeConnaissances d(a, doc);
        ASSERT_TRUE(d.Create());
        // X and Y are closed to entry for an observation that has both kKnownXY and kStakeOut.
        EXPECT_FALSE(Enabled(d, CViseeConnaissances::kX));
        EXPECT_FALSE(Enabled(d, CViseeConnaissances::kY));
        EXPECT_EQ(
            qobject_cast<QComboBox*>(d.GetDlgItem(CViseeConnaissances::kClasse))->currentText().toStdString(),
            "> 5 cm et <= 10 cm");
        SaveShot(d, "visee-connaissances.png");
        Press(d, platform::kIdOk);
        // Class 5 is shown as item 1, the same item as class 2, and OK stores the item's own
        // class. Confirming without a change thus turns 5 into 2.
        EXPECT_EQ(a.m_nClassePrecision, 2);
    }
    // Several classes share an item, so the way back from item to class does not restore the class
    // that was there.
    for (auto [classe, item] : {std::pair{1, 0}, {2, 1}, {5, 1}, {9, 2}})
        EXPECT_EQ(CViseeConnaissances::ClassItem(classe), item) << classe;
    // Unchecking "X, Y Connus" with the spreading on clears bit 0 of the
    // namesake, which keeps its coordinates.
    a.m_nFlags = CVisee::kKnownXY;
    {
        CViseeConnaissances d(a, doc);
        ASSERT_TRUE(d.Create());
        // The box starts ticked because the flag was just set, so this click unticks it.
        Click(d, CViseeConnaissances::kKnownXY);
        EXPECT_FALSE(Enabled(d, CViseeConnaissances::kX));
        Press(d, platform::kIdOk);
    }
    EXPECT_FALSE(b.m_nFlags & CVisee::kKnownXY);
    EXPECT_EQ(b.m_dXpt, 5);
    EXPECT_EQ(b.m_dYpt, 6);
}

TEST_F(CarnetCommandsViewTest, KnowledgeDialogCancelPutsBackEverything) {
    CVisee& a = Add("1");
    CVisee& gnss = Add("2");
    gnss.m_dLatitude = 0.8;
    gnss.m_dLongitude = 0.04;
    gnss.m_dXpt = 100;
    a.m_dZpt = 12;
    CViseeConnaissances d(a, doc);
    // Replaces the choice of an observation with a fixed one: row 1, the observation that has a
    // geographic position.
    d.m_chooseVisee = [](int& row) {
        row = 1;
        return true;
    };
    ASSERT_TRUE(d.Create());
    Click(d, CViseeConnaissances::kKnownZ);
    EXPECT_TRUE(Enabled(d, CViseeConnaissances::kZ));
    SetText(d, CViseeConnaissances::kZ, "55.5");
    // Checking the field writes into the observation at once, before OK. That is why Cancel has to
    // put values back rather than merely close.
    d.CheckField(CViseeConnaissances::kZ);
    EXPECT_EQ(a.m_dZpt, 55.5);
    // The copy brings over the plane coordinates and the geographic position, all of which Cancel
    // must undo.
    Press(d, CViseeConnaissances::kCopyFrom);
    EXPECT_EQ(a.m_dXpt, 100);
    EXPECT_NE(a.m_dLatitude, 0.0);
    // Cancel has three kinds of change to take back: the flag, the typed height and the copied
    // values.
    Press(d, platform::kIdCancel);
    EXPECT_FALSE(a.m_nFlags & CVisee::kKnownZ);
    EXPECT_EQ(a.m_dZpt, 12);
    EXPECT_EQ(a.m_dXpt, 0);
    EXPECT_EQ(a.m_dLatitude, 0.0) << "the copied geographic position goes too";
    EXPECT_EQ(a.m_dLongitude, 0.0);
}

TEST_F(CarnetCommandsViewTest, CoordinateEntryFilesPointByPoint) {
    CCarnetSaisieCoordonnees d(doc);
    ASSERT_TRUE(d.Create());
    // Without a point number OK reports the lack and files nothing; the dialog can still be used.
    Press(d, platform::kIdOk);
    EXPECT_EQ(messages, (std::vector<std::string>{"Vous devez saisir le numéro du point"}));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    SetText(d, CCarnetSaisieCoordonnees::kPoint, "101");
    SetText(d, CCarnetSaisieCoordonnees::kCode, "BOR");
    SetText(d, CCarnetSaisieCoordonnees::kX, "10.5");
    SetText(d, CCarnetSaisieCoordonnees::kZ, "3");
    // OK files the point and leaves the entry ready for the next one, so the number alone is
    // changed before the second OK.
    Press(d, platform::kIdOk);
    SetText(d, CCarnetSaisieCoordonnees::kPoint, "102");
    Press(d, platform::kIdOk);
    Press(d, platform::kIdCancel);
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 2) << "Cancel keeps the points filed";
    const CVisee& first = *doc.m_arrVisees.GetAt(0);
    EXPECT_EQ(first.m_strPoint, "101");
    EXPECT_EQ(first.m_dXpt, 10.5);
    // The two low bits are both set for a point entered with an X and a Z, though Y was left
    // empty.
    EXPECT_EQ(first.m_nFlags & 3u, 3u);
    EXPECT_EQ(doc.m_arrVisees.GetAt(1)->m_strCode, "BOR") << "the code stays for the next point";
    // Unlike the code, the coordinates are emptied after filing, so 10.5 does not carry over to
    // point 102.
    EXPECT_EQ(doc.m_arrVisees.GetAt(1)->m_dXpt, 0.0);
}

TEST_F(CarnetCommandsViewTest, AreaDialogWithAContourDifferingInCaseAsksNothing) {
    Add("a1");
    Add("a2");
    Add("a3");
    auto contour = std::make_unique<CContour>();
    contour->m_strName = "C1";
    // The contour names its points in capitals while the book has them in small letters.
    contour->m_strPointsDescription = "A1 A2 A3";
    doc.AddEntity(std::move(contour));
    std::string list;
    CCalculSurfaceDialog d(doc, &list, 2048);
    ASSERT_TRUE(d.Create());
    auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(CCalculSurfaceDialog::kContour));
    ASSERT_EQ(combo->count(), 1);
    combo->setCurrentIndex(0);
    // The selection change is sent by hand, so the handler runs even if the index was already 0.
    d.OnCommand(platform::MakeCommand(CCalculSurfaceDialog::kContour, platform::kNotifySelChange), combo);
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(CCalculSurfaceDialog::kList)).toStdString(), "A1 A2 A3");
    SetText(d, CCalculSurfaceDialog::kList, "a1 a2 a3");
    // The typed list differs from the contour's in case alone, and OK must accept it without a
    // question.
    Press(d, platform::kIdOk);
    EXPECT_EQ(d.result(), platform::kIdOk);
    EXPECT_TRUE(messages.empty());
}

TEST_F(CarnetCommandsViewTest, CriterionEditorInsertsAndCancelLeavesTheCriterion) {
    CCritere critere("Z");
    // Mode 1 corresponds to the kInclusif button and mode 2 to kExclusif, as the end of the test
    // shows.
    int mode = 1;
    {
        CSelectionViseeDialog d(&critere, &mode);
        ASSERT_TRUE(d.Create());
        EXPECT_TRUE(Checked(d, CSelectionViseeDialog::kInclusif));
        // Items go in at the cursor, which starts ahead of the existing Z and moves past what is
        // inserted, so two calls build "PT > Z" from left to right.
        d.InsertItem("PT");
        d.InsertItem(" > ");
        EXPECT_EQ(d.Text(), "PT > Z");
        SaveShot(d, "selection-critere.png");
        Press(d, platform::kIdCancel);
    }
    // The dialog works on its own copy of the text; the criterion and the mode are written on OK.
    EXPECT_EQ(critere.GetText(), "Z");
    EXPECT_EQ(mode, 1);
    {
        CSelectionViseeDialog d(&critere, &mode);
        ASSERT_TRUE(d.Create());
        SetText(d, CSelectionViseeDialog::kCritere, "ZPT>100");
        // Choosing kExclusif is what turns the mode from 1 to 2 once OK is pressed.
        Click(d, CSelectionViseeDialog::kExclusif);
        Press(d, platform::kIdOk);
    }
    EXPECT_EQ(critere.GetText(), "ZPT>100");
    EXPECT_EQ(mode, 2);
}

TEST_F(CarnetCommandsViewTest, CriterionEditorIsTitledAfterItsCommand) {
    CCritere critere("Z");
    int mode = 0;
    for (const bool deletion : {false, true}) {
        // The last argument tells the deletion command from the selection one and decides the
        // title.
        CSelectionViseeDialog d(&critere, &mode, nullptr, deletion);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(d.windowTitle().toStdString(),
                  deletion ? "Suppression par critères" : "Sélection par critères");
        Press(d, platform::kIdCancel);
    }
}

TEST_F(CarnetCommandsViewTest, TheRowMenuIsFrench) {
    Add("1");
    CCarnetView& v = Open();
    const XPopupMenu menu = v.BuildRowMenu();
    // The program's menu is copied into a Qt menu so that it can be shown and grabbed for the
    // picture.
    QMenu shown;
    int separators = 0;
    for (const XPopupMenu::Item& item : menu.Items()) {
        // An item with command 0 is a separator and has no text to check.
        if (item.command == 0) {
            shown.addSeparator();
            ++separators;
            continue;
        }
        EXPECT_EQ(item.text.find("Erreur"), std::string::npos) << item.command;
        shown.addAction(QString::fromStdString(item.text))->setEnabled(item.enabled);
    }
    EXPECT_EQ(separators, 4);
    EXPECT_EQ(menu.Items().front().text, "&Propriété...");
    SaveShot(shown, "carnet-row-menu.png");
}

} // namespace

TEST_F(CarnetCommandsViewTest, ExtractingLinkedCodesAsksAndRewritesOnlyTheSelectedRows) {
    Add("1", "MUR");
    Add("2", "HAIE");
    Add("3", "MUR");
    CCarnetView& v = Open();
    // Row 1 alone is selected, between two MUR rows that must come through unchanged.
    v.SetSelectedRecords({1});

    answer = platform::kIdNo;
    messages.clear();
    v.RunCommand(6932);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Voulez-vous extraire les codes des objets liés aux visées sélectionnées");
    EXPECT_EQ(doc.m_arrVisees.GetAt(1)->m_strCode, "HAIE");

    // No object stands on the row: its code is what the objects give, nothing.
    answer = platform::kIdYes;
    // The same command as before, now confirmed. HAIE is emptied rather than kept, because the
    // code is rebuilt from the linked objects and there are none.
    v.RunCommand(6932);
    EXPECT_EQ(doc.m_arrVisees.GetAt(0)->m_strCode, "MUR");
    EXPECT_EQ(doc.m_arrVisees.GetAt(1)->m_strCode, "");
    EXPECT_EQ(doc.m_arrVisees.GetAt(2)->m_strCode, "MUR");
}

// The import entries hand over to the program's import command of their
// format, the document marked as importing from the field book meanwhile; an
// entry whose format no command reads, or one of the stake-out lists' group
// without a current list, runs nothing.
TEST_F(CarnetCommandsViewTest, ImportEntriesMarkTheDocumentAroundTheProgramsCommand) {
    // Makes 6034 and 6151 known as commands of the program. The entry 34063 hands over to 6151,
    // while 7262 finds no reader.
    const XCommandTable readers("CarnetImportReaders", XCommandTable::kProgram, {6034, 6151});
    std::vector<std::pair<std::uint32_t, bool>> runs;
    CCarnetView::SetImportRunner([this, &runs](std::uint32_t id) {
        // The mark is recorded at the moment of the call, since it is down again once the command
        // has returned. The entry is stored before the throw so that the failing run is counted
        // too.
        runs.emplace_back(id, doc.m_bImportFromCarnet);
        if (id == 6151) throw std::runtime_error("lecture");
        return true;
    });
    CCarnetView& v = Open();
    const auto send = [&v](std::uint32_t id) {
        return v.OnCommand(platform::MakeCommand(id, platform::kNotifyClicked), nullptr);
    };
    EXPECT_TRUE(send(6034));
    EXPECT_EQ(runs, (std::vector<std::pair<std::uint32_t, bool>>{{6034, true}}));
    EXPECT_FALSE(doc.m_bImportFromCarnet);

    // No reader for NMEA; the SOKKIA entry of the stake-out lists needs one.
    runs.clear();
    EXPECT_FALSE(v.IsCommandEnabled(7262));
    EXPECT_FALSE(v.IsCommandEnabled(34063));
    // OnCommand reports a disabled entry as handled although nothing is run, so the empty runs
    // list is the proof here.
    EXPECT_TRUE(send(7262));
    EXPECT_TRUE(send(34063));
    EXPECT_TRUE(runs.empty());

    // A current list is what enables the stake-out entry.
    doc.SetCurListeImplantation(
        doc.AddListeImplantation(std::make_unique<CListeImplantation>("Lot A"), false));
    EXPECT_TRUE(v.IsCommandEnabled(34063));
    // An import that fails by an exception still takes the mark down.
    EXPECT_THROW(send(34063), std::runtime_error);
    EXPECT_EQ(runs, (std::vector<std::pair<std::uint32_t, bool>>{{6151, true}}));
    EXPECT_FALSE(doc.m_bImportFromCarnet);
}

// The ribbon's three filter boxes are ticked while their rows are shown, and
// a stake-out list shown in the view shows every row again.
TEST_F(CarnetCommandsViewTest, TheFilterBoxesAreTickedWhileTheirRowsAreShown) {
    for (const char* p : {"a", "b"})
        Add(p);
    CCarnetView& v = Open();
    // Reads the three filter boxes together, 1 for ticked and 0 for not.
    const auto ticks = [&v] {
        return std::vector<int>{v.CommandCheck(32934), v.CommandCheck(32935), v.CommandCheck(32936)};
    };
    EXPECT_EQ(ticks(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(v.CommandCheck(6024), -1) << "no tick for a plain command";
    // The command flips its own box and leaves the other two as they were.
    v.OnCommand(platform::MakeCommand(32935, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(ticks(), (std::vector<int>{1, 0, 1}));
    std::vector<CVisee*> list{doc.m_arrVisees.GetAt(0)};
    v.ShowViseeList(&list);
    EXPECT_EQ(ticks(), (std::vector<int>{1, 1, 1}));
    // The list is a local that goes before the view does, so the view is told to let go of it
    // first.
    v.ShowViseeList(nullptr);
}

// "Affecter une hauteur prisme..." gives the height to the marked rows, else
// to the current one; with no row at all it says so and asks nothing.
TEST_F(CarnetCommandsViewTest, PrismHeightGoesToTheCurrentRowOrSaysThatNoneIsSelected) {
    for (const char* p : {"1", "2", "3"})
        Add(p).m_dHp = 1.5;
    int asked = 0;
    // Takes the place of the height dialog: it counts how often it is asked and confirms 1.75.
    doc.m_prismHeightDialog = [&asked](double& height) {
        ++asked;
        height = 1.75;
        return true;
    };
    const auto heights = [this] {
        std::string text;
        for (std::ptrdiff_t i = 0; i < doc.m_arrVisees.GetCount(); ++i)
            text += (i ? " " : "") + std::to_string(doc.m_arrVisees.GetAt(i)->m_dHp).substr(0, 4);
        return text;
    };
    CCarnetView& v = Open();
    // Makes row 1 the current one, with no rows marked.
    v.SelectRow(0, 1);
    v.RunCommand(6187);
    EXPECT_EQ(heights(), "1.50 1.75 1.50");
    // With rows marked, the height goes to rows 0 and 2; row 1 already has it from the first
    // command.
    v.SetSelectedRecords({0, 2});
    v.RunCommand(6187);
    EXPECT_EQ(heights(), "1.75 1.75 1.75");
    // One question per command, however many rows are marked.
    EXPECT_EQ(asked, 2);
    // The text after << is evaluated on failure alone, when messages has a front to show.
    EXPECT_TRUE(messages.empty()) << messages.front();

    // A field book without a row: nothing is asked, the view says why.
    doc.m_arrVisees.DeleteAll();
    // The first view is still open and must learn that its rows are gone before the next one is
    // built.
    doc.UpdateAllViews(nullptr, 0);
    // Open replaces the view behind v, so v must not be used from here on.
    CCarnetView& empty = Open();
    empty.RunCommand(6187);
    // The count stays at 2, which shows the missing row is noticed before the height is asked for.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(messages, (std::vector<std::string>{"Sélectionnez d'abord une visée"}));
}
