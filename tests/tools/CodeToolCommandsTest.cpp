// The code tool's node edits, link-kind rules, symbol orientation kinds,
// operator entries, the operator keypad and the context menu.
#include "ToolFixture.h"

#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XSymbole.h"
#include "fieldbook/CVisee.h"
#include "instruments/CDistoNotify.h"
#include "platform/gui/Commands.h"
#include "platform/gui/EditControl.h"
#include "tests/ui/UiTestApp.h"
#include "tools/XOperatorKeypad.h"
#include "tools/ui/CDialogCodeSaisieOperateur.h"
#include "ui/XPopupMenu.h"
#include "ui/controls/CustomControls.h"
#include "view/CCadView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>

#include <cmath>
#include <numbers>

namespace {

using kst::test::ToolFixture;
constexpr int kNo = 7, kYes = 6;

// The tests share the app, doc and tool of ToolFixture. Questions are answered from what a test
// put into app beforehand, and app.beeps keeps counting until the end of the test, so expected
// counts add up.
struct Commands : ToolFixture {
    // An alignment of BORD through the points, drawn by clicking.
    XCode* Alignment(std::initializer_list<std::pair<double, double>> points, const char* code = "BORD") {
        // Without this, a second call with the same code could go on with the object still open
        // instead of giving the test a separate one.
        doc.CloseAllOpenCodes(); // a new object each time
        Draw(code);
        for (auto [x, y] : points)
            Click(x, y);
        // Read before the tool changes, so the result does not depend on what leaving the code
        // tool does to m_pCodeObject. It can be null, which several tests check first.
        XCode* object = tool->m_pCodeObject;
        CDrawTool::SelectTool(CDrawTool::kSelection);
        return object;
    }
    // The code tool editing the object at the node.
    void Edit(XCode* object, int vertex, int option = 0) {
        // The tool is selected before its object and node are set, because a fresh selection
        // leaves it without an object; the operator entry test relies on that. Node numbers count
        // from 1.
        CDrawTool::SelectTool(CDrawTool::kCode, option);
        tool->m_pEntity = object;
        tool->m_nVertex = vertex;
    }
    static double Turn(double a) {
        // fmod keeps the sign of its first argument, so a negative remainder is lifted by one full
        // turn: -pi/2 becomes 3pi/2. Angles just below zero land near 2pi, so a comparison close
        // to zero would be unreliable; the turns tested here stay well away from it.
        a = std::fmod(a, 2 * std::numbers::pi);
        return a < 0 ? a + 2 * std::numbers::pi : a;
    }
};

TEST_F(Commands, ANodeAddedAfterAClosingTakesTheClosing) {
    struct Case {
        int link, added, old;
    };
    // Kinds 4 and 3 move to the new last node and leave 2 and 1 behind on the old one. Kind 6
    // stays where it is and the new node gets 2. Kind 1 is simply on both.
    for (Case c : {Case{4, 4, 2}, {6, 2, 6}, {3, 3, 1}, {1, 1, 1}}) {
        XCode* object = Alignment({{0, 0}, {10, 0}, {20, 0}});
        ASSERT_NE(object, nullptr);
        // Only the last node closes: the regeneration drops what follows a closing.
        object->GetVertexAt(3)->m_nLiaison = c.link;
        // Option 1 adds after the edited node. That is node 3, the last, so the click at (25, 5)
        // has to become node 4.
        Edit(object, 3, 1);
        Click(25, 5);
        ASSERT_EQ(object->GetNodeCount(), 4) << c.link;
        EXPECT_DOUBLE_EQ(object->GetVertexAt(4)->m_dX, 25) << c.link;
        EXPECT_EQ(object->GetVertexAt(4)->m_nLiaison, c.added) << c.link;
        EXPECT_EQ(object->GetVertexAt(3)->m_nLiaison, c.old) << c.link;
        // One click ends the command and clears the option, which is why each addition starts with
        // its own Edit.
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
        EXPECT_EQ(CDrawTool::State().option, 0);
    }
    // A click on an observation the object already uses adds no node; at
    // the start (option 26) the new node heads the list.
    XCode* object = Alignment({{0, 50}, {10, 50}});
    // Node 1 is edited and the click falls on node 2's own observation, so a wrongly added node
    // would show up as a count of 3.
    Edit(object, 1, 1);
    Click(10, 50);
    EXPECT_EQ(object->GetNodeCount(), 2);
    Edit(object, 1, 26);
    Click(-10, 50);
    ASSERT_EQ(object->GetNodeCount(), 3);
    // The former nodes 1 and 2 are now 2 and 3: a node number held from before an insertion at the
    // start no longer means the same node.
    EXPECT_DOUBLE_EQ(object->GetVertexAt(1)->m_dX, -10);
}

TEST_F(Commands, ClosingKindsNeedEnoughNodes) {
    XCode* one = Alignment({{0, 0}});
    ASSERT_NE(one, nullptr);
    Edit(one, 1);
    // The refusal leaves two traces: a beep, and the kind still at its initial 1. The edit ends
    // even though nothing was set.
    tool->OnCommand(105, 0); // "&Clore droit..."
    EXPECT_EQ(app.beeps, 1);
    EXPECT_EQ(one->GetVertexAt(1)->m_nLiaison, 1);
    // Closing kinds end the edit.
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);

    XCode* two = Alignment({{0, 20}, {10, 20}});
    CCodeVertex* last = two->GetVertexAt(2);
    EXPECT_FALSE(CCodeTool::CanSetLiaison(two, last, 8));                // "&Clore raccord..." needs three
    EXPECT_FALSE(CCodeTool::CanSetLiaison(two, two->GetVertexAt(1), 3)); // only the last node
    EXPECT_TRUE(CCodeTool::CanSetLiaison(two, last, 3));
    // One beep from the refused command plus one for each of the two refused calls above.
    // CanSetLiaison therefore beeps by itself when it says no, and the accepted call added
    // nothing.
    EXPECT_EQ(app.beeps, 3);
    XCode* three = Alignment({{0, 40}, {10, 40}, {10, 50}});
    EXPECT_TRUE(CCodeTool::CanSetLiaison(three, three->GetVertexAt(3), 8));
    // A lone node closes only with an operator to build from.
    EXPECT_FALSE(CCodeTool::CanSetLiaison(one, one->GetVertexAt(1), 0));
    // Any operator distance on the node starts at zero in this test; a nonzero perpendicular gives
    // the lone node something to build from.
    one->GetVertexAt(1)->m_distances.perpendiculaire = 1;
    EXPECT_TRUE(CCodeTool::CanSetLiaison(one, one->GetVertexAt(1), 9));
    Edit(three, 3);
    // The same rule reached through the menu: command 109 sets kind 8, and three nodes are enough
    // for it.
    tool->OnCommand(109, 0);
    EXPECT_EQ(three->GetVertexAt(3)->m_nLiaison, 8);
}

TEST_F(Commands, TheGroupQuestionDecidesWhetherThePivotTakesTheKind) {
    XCode* carrier = Alignment({{0, 0}, {10, 0}});
    XCode* follower = Alignment({{0, 5}, {10, 5}});
    CCodeVertex* pivot = carrier->GetVertexAt(2);
    CCodeVertex* node = follower->GetVertexAt(2);
    // Hanging the node on the pivot is what makes the two a group. Without a pivot there would be
    // no group to ask about.
    pivot->AddSubVertex(node);
    ASSERT_EQ(node->GetPivot(), pivot);
    app.answer = kNo;
    Edit(follower, 2);
    // On No, the node alone takes the kind and leaves its pivot, since both can no longer share
    // one kind. The arguments are the node number and the new kind.
    EXPECT_TRUE(tool->ApplyLiaison(2, 5));
    EXPECT_EQ(node->m_nLiaison, 5);
    EXPECT_EQ(pivot->m_nLiaison, 1);
    EXPECT_EQ(node->GetPivot(), nullptr);
    EXPECT_EQ(app.messages.back(), "Voulez-vous appliquer le changement à l'ensemble du groupe?");

    // The No above detached the node, so it is hung back on before Yes is tried. Kind 6 differs
    // from both current kinds, 5 and 1, so the change shows on each node.
    pivot->AddSubVertex(node);
    app.answer = kYes;
    Edit(follower, 2);
    EXPECT_TRUE(tool->ApplyLiaison(2, 6));
    EXPECT_EQ(pivot->m_nLiaison, 6);
    EXPECT_EQ(node->m_nLiaison, 6);
    EXPECT_EQ(node->GetPivot(), pivot);
}

TEST_F(Commands, ASymbolNodeWithoutReferenceKeepsItsOrientation) {
    Add("ARB", CCode::kSymbol).SetOption(CCode::kOriente, true);
    Draw("ARB");
    Click(0, 0);
    auto* symbol = dynamic_cast<XSymbole*>(tool->m_pCodeObject);
    ASSERT_NE(symbol, nullptr);
    CCodeVertex* node = symbol->GetVertexAt(1);
    struct Case {
        int from, command, to;
        double turn;
    };
    // The stored angle turns along with the kind so that the drawing does not: from -5 to 5 it
    // gains half a turn, from 7 to 9 it loses a quarter turn.
    for (Case c : {Case{-5, 129, 5, std::numbers::pi}, {7, 120, 9, -std::numbers::pi / 2}}) {
        node->m_nLiaison = c.from;
        node->SetAngleXY(0.3);
        // Read back rather than taken as 0.3, so that both sides of the difference come from the
        // same getter.
        const double before = node->GetAngleXY();
        Edit(symbol, 1);
        tool->OnCommand(c.command, 0);
        EXPECT_EQ(node->m_nLiaison, c.to) << c.from;
        // Both sides are brought into one turn first, so a loss of pi/2 and a gain of 3pi/2 count
        // as equal.
        EXPECT_NEAR(Turn(node->GetAngleXY() - before), Turn(c.turn), 1e-9) << c.from;
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    }
    // Not tied to anything: "Perpendiculaire" is refused with its message.
    node->m_nLiaison = 2;
    Edit(symbol, 1);
    // The same command was accepted from kind 7 above. From kind 2 there is no angle to carry
    // over, so the answer depends on the starting kind as well as on the command.
    tool->OnCommand(120, 0);
    EXPECT_EQ(node->m_nLiaison, 2);
    EXPECT_EQ(app.messages.back(), "Changement impossible, l'objet doit être lié à un autre objet");
}

TEST_F(Commands, OperatorEntriesAskInMetres) {
    XCode* object = Alignment({{0, 0}, {10, 0}});
    CCodeVertex* node = object->GetVertexAt(2);
    node->m_distances.perpendiculaire = 0.2;
    Edit(object, 2);
    // Cancel changes nothing.
    tool->OnCommand(145, 0);
    // No number has been put into app.number yet, which the application answers as a cancelled
    // entry.
    EXPECT_DOUBLE_EQ(node->m_distances.perpendiculaire, 0.2);
    ASSERT_EQ(app.prompts.size(), 1u);
    EXPECT_EQ(app.prompts[0], "Perpendiculaire droite (m)");
    // The right side is stored negative, so the proposal is the stored value with its sign
    // reversed: 0.2 lies on the left and reads as -0.2 to the right. In the other direction, 0.5
    // entered on the right is stored as -0.5.
    EXPECT_DOUBLE_EQ(app.proposals[0], -0.2);
    app.number = 0.5;
    tool->OnCommand(145, 0); // "Perp &Droite..."
    EXPECT_DOUBLE_EQ(node->m_distances.perpendiculaire, -0.5);
    // No new Edit is needed here: unlike the closing kinds, the operator entries leave the object
    // in edit.
    tool->OnCommand(143, 0); // "&Prolongement..."
    EXPECT_DOUBLE_EQ(node->m_distances.prolongement, 0.5);
    // Node 2 is the one in edit, yet node 1 must receive the height too.
    tool->OnCommand(152, 0); // every node's height
    EXPECT_DOUBLE_EQ(object->GetVertexAt(1)->m_distances.deltaZ, 0.5);
    EXPECT_DOUBLE_EQ(node->m_distances.deltaZ, 0.5);
    // Without an object these commands beep.
    CDrawTool::SelectTool(CDrawTool::kCode);
    // app.number still holds 0.5, so the beep comes from the missing object and not from a
    // cancelled entry.
    tool->OnCommand(145, 0);
    EXPECT_EQ(app.beeps, 1);
}

TEST_F(Commands, TheDocumentAsksNumbersAndTextsOfTheApplicationElseCancels) {
    std::string name = "AXE";
    EXPECT_FALSE(doc.SaisieGeneriqueTexte(name, "Nom"));
    app.text = "BORD";
    ASSERT_TRUE(doc.SaisieGeneriqueTexte(name, "Nom"));
    EXPECT_EQ(name, "BORD");
    // With no application to ask, both entries must fail like a cancel and leave the caller's
    // variables as they were.
    SetAppServices(nullptr);
    double value = 1;
    EXPECT_FALSE(doc.SaisieGenerique("Valeur", value));
    EXPECT_FALSE(doc.SaisieGeneriqueTexte(name, "Nom"));
    EXPECT_EQ(name, "BORD");
    EXPECT_DOUBLE_EQ(value, 1);
    // Put back for whatever still runs in the fixture. The checks since the removal are EXPECTs,
    // which do not leave the test on failure, so this line is reached.
    SetAppServices(&app);
}

TEST_F(Commands, TheOperatorKeypadStoresCentimetres) {
    XCode* object = Alignment({{0, 0}, {10, 0}});
    CCodeVertex& node = *object->GetVertexAt(2);
    XOperatorKeypad keypad(node);
    keypad.Load();
    keypad.m_texts[XOperatorKeypad::kD] = "5";
    keypad.m_texts[XOperatorKeypad::kG] = "3";
    ASSERT_TRUE(keypad.Store());
    // D and G are the two sides of one distance and D wins when both are filled: 5 cm to the right
    // becomes -0.05 m and the 3 in G is dropped.
    EXPECT_DOUBLE_EQ(node.m_distances.excVisee, -0.05);

    // With this option heights are typed as depths: 20 is stored as -0.20 and shown again as 20.
    app.options.m_bDeltaZProfondeur = 1;
    XOperatorKeypad depth(node, 4963);
    depth.Load();
    EXPECT_EQ(depth.m_nFocus, XOperatorKeypad::kHeight);
    // Emptied first because TypeKey adds to the text already there; the keys 2 and 0 then give
    // exactly 20.
    depth.m_texts[XOperatorKeypad::kHeight].clear();
    for (char key : {'2', '0'})
        depth.TypeKey(key);
    ASSERT_TRUE(depth.Store());
    EXPECT_DOUBLE_EQ(node.m_distances.deltaZ, -0.20);
    XOperatorKeypad next(node);
    next.Load();
    next.OperatorKey(XOperatorKeypad::kHeight);
    EXPECT_EQ(next.m_texts[XOperatorKeypad::kHeight], "20");
    // The stored -0.05 comes back as 5 on the D side, and its opposite G shows 0.
    EXPECT_EQ(next.m_texts[XOperatorKeypad::kG], "0");
    EXPECT_EQ(next.m_texts[XOperatorKeypad::kD], "5");

    // A text that is not a whole number is refused, the node unchanged.
    next.m_texts[XOperatorKeypad::kP] = "12a";
    // A valid entry beside the bad one: it must not reach the node either, so Store checks all the
    // texts before writing. The focus moves to the field to correct.
    next.m_texts[XOperatorKeypad::kD] = "9";
    EXPECT_FALSE(next.Store());
    EXPECT_EQ(next.m_nFocus, XOperatorKeypad::kP);
    EXPECT_DOUBLE_EQ(node.m_distances.excVisee, -0.05);
    EXPECT_EQ(app.messages.back(), "La valeur saisie doit être un nombre entier de centimètres");

    // The first node: a new perpendicular switches "Début de ligne" on, which
    // negates it; the line-start flags are the alignment's bits 0 and 1.
    auto* alignment = dynamic_cast<XAlignement*>(object);
    ASSERT_NE(alignment, nullptr);
    alignment->m_nGenerationFlags = 2 | 4 | XAlignement::kOtherSide;
    XOperatorKeypad first(*object->GetVertexAt(1));
    first.Load();
    // Bit 4 is set on the alignment but concerns its end, so the first node does not report it.
    // The Store below must still carry it through untouched.
    EXPECT_TRUE(first.m_bFirstNode && first.m_bOpenStart && !first.m_bLineStart && !first.m_bOpenEnd);
    first.m_texts[XOperatorKeypad::kL] = "30";
    ASSERT_TRUE(first.Store());
    // 30 cm is 0.30 m, negated because the entry has just switched the line start on. That switch
    // is also the bit 1 added to the flags below.
    EXPECT_DOUBLE_EQ(object->GetVertexAt(1)->m_distances.perpendiculaire, -0.30);
    EXPECT_EQ(alignment->m_nGenerationFlags, 1 | 2 | 4 | XAlignement::kOtherSide);
    XOperatorKeypad last(node);
    last.Load();
    EXPECT_TRUE(last.m_bLastNode && last.m_bOpenEnd);
    last.m_bOpenEnd = false;
    // The priority key proposes the code's first offset definition's.
    doc.FindCode("BORD")->GetDeport(0)->m_nPriorite = 3;
    last.OperatorKey(XOperatorKeypad::kPriority);
    EXPECT_EQ(last.m_texts[XOperatorKeypad::kPriority], "3");
    ASSERT_TRUE(last.Store());
    // Clearing the open end removes bit 4 alone; the line-start bits and kOtherSide survive.
    EXPECT_EQ(alignment->m_nGenerationFlags, 1 | 2 | XAlignement::kOtherSide);

    // Through the tool: the window's OK stores, its Cancel does not.
    CCodeTool::s_runOperatorKeypad = [](XOperatorKeypad& k) {
        k.m_texts[XOperatorKeypad::kX] = "15";
        return true;
    };
    // The hook stands in for the window: it fills the keypad and returns true for OK, after which
    // the tool stores 15 cm as 0.15 m.
    EXPECT_TRUE(tool->EditOperators(&node, -1));
    EXPECT_DOUBLE_EQ(node.m_distances.excLigne, 0.15);
    // The hook is static and outlives this test, so it has to be cleared. With none set,
    // EditOperators reports false.
    CCodeTool::s_runOperatorKeypad = nullptr;
    EXPECT_FALSE(tool->EditOperators(&node, -1));

    // A drawing view's handle opens the same keypad on its operator, with
    // its sign.
    CCadView cad(&doc);
    CCodeTool::InstallOperatorEntry(cad);
    // Starting values that the first call has to overwrite, so a hook that is never reached fails
    // the checks.
    int focus = -2;
    bool negative = false;
    CCodeTool::s_runOperatorKeypad = [&](XOperatorKeypad& k) {
        focus = k.m_nFocus;
        negative = k.NegativeEntry();
        // The focus may be negative when no field is meant; cast to size_t it would index far
        // outside the texts.
        if (k.m_nFocus >= 0) k.m_texts[static_cast<std::size_t>(k.m_nFocus)] = "5";
        return true;
    };
    ASSERT_TRUE(cad.m_runOperatorEntry);
    // The control number 2205 selects the P field, and the nonzero last argument asks for a
    // negative entry.
    EXPECT_TRUE(cad.m_runOperatorEntry(&node, 2205, 1));
    EXPECT_EQ(focus, XOperatorKeypad::kP);
    EXPECT_TRUE(negative);
    EXPECT_TRUE(cad.m_runOperatorEntry(&node, 4963, 0));
    EXPECT_EQ(focus, XOperatorKeypad::kHeight);
    EXPECT_FALSE(negative);
    // This hook captures local variables by reference, so it must not stay installed once the test
    // has returned.
    CCodeTool::s_runOperatorKeypad = nullptr;
}

TEST_F(Commands, TheKeypadWindowTypesAtTheSavedSelectionAndHandsItsTextsOver) {
    // Qt needs its application object before any widget is made, and the resources and custom
    // controls are prepared before the dialog is created from them.
    kst::test::EnsureApplication();
    LoadUiResources();
    RegisterCustomControls();
    XCode* object = Alignment({{0, 0}, {10, 0}});
    CCodeVertex& node = *object->GetVertexAt(2);
    node.m_distances.prolongement = 0.12;
    XOperatorKeypad keypad(node, 2205);
    // Load turns the node's metres into the texts the window starts from, here 0.12 into 12, so it
    // comes before the dialog.
    keypad.Load();
    CDialogCodeSaisieOperateur dialog(keypad, nullptr);
    ASSERT_TRUE(dialog.Create());
    const auto edit = [&](int control) {
        return dynamic_cast<platform::EditControl*>(dialog.GetDlgItem(control));
    };
    const auto press = [&](int id, std::uint32_t code = platform::kNotifyClicked) {
        dialog.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), code), nullptr);
    };
    ASSERT_NE(edit(2205), nullptr);
    EXPECT_EQ(edit(2205)->text().toStdString(), "12");
    // The last node of an alignment shows the line-end box only.
    EXPECT_FALSE(dialog.GetDlgItem(CDialogCodeSaisieOperateur::kLineStart)->isVisibleTo(&dialog));
    // isVisibleTo tells whether the box would appear if the dialog were shown. The dialog never
    // is, so isVisible would be false for both boxes.
    EXPECT_TRUE(dialog.GetDlgItem(CDialogCodeSaisieOperateur::kOpenEnd)->isVisibleTo(&dialog));
    // The focused field's whole text is replaced.
    for (int id : {2101, 2109}) // 2 0
        press(id);
    // The first key replaces the selected 12 and the second is added after it.
    EXPECT_EQ(edit(2205)->text().toStdString(), "20");
    // The key D writes its default; in G the typing replaces the selection the
    // field had when it lost the focus.
    press(2377);
    EXPECT_EQ(edit(2295)->text().toStdString(), "7");
    edit(2636)->SetTextDirect("456");
    // The keys type into the field that last announced the focus, so this notification decides
    // where they go.
    press(2636, platform::kNotifySetFocus);
    edit(2636)->SetSel(1, 2);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // The event is sent by hand because an undisplayed dialog has no real focus to lose. It makes
    // the field remember its selection, the 5 in 456.
    QApplication::sendEvent(edit(2636), &out);
    for (int id : {2102, 2156, 2111}) // 3, backspace, minus
        press(id);
    // Step by step: 3 replaces the selected 5 and gives 436, backspace removes it and leaves 46,
    // and the minus goes in at the same place.
    EXPECT_EQ(edit(2636)->text().toStdString(), "4-6");
    // The window accepts 4-6 while typing, but Store would refuse it as not being a whole number.
    edit(2636)->SetTextDirect("3");
    auto* nonNivele =
        dynamic_cast<QAbstractButton*>(dialog.GetDlgItem(CDialogCodeSaisieOperateur::kNonNivele));
    ASSERT_NE(nonNivele, nullptr);
    nonNivele->setChecked(true);
    // OK hands the window's texts and boxes to the keypad; the node itself changes at Store.
    press(platform::kIdOk);
    ASSERT_TRUE(keypad.Store());
    EXPECT_DOUBLE_EQ(node.m_distances.prolongement, 0.20);
    EXPECT_DOUBLE_EQ(node.m_distances.excVisee, -0.07); // D wins over G
    EXPECT_EQ(node.m_nNonNivele, 1);

    // Entered negative, the focused field keeps its minus; otherwise the
    // typing replaces a negative text whole.
    XOperatorKeypad negative(node, 2282, true);
    negative.Load();
    CDialogCodeSaisieOperateur second(negative, nullptr);
    ASSERT_TRUE(second.Create());
    // The distance is still zero here, so the minus in the result comes from the negative entry
    // and not from a stored value.
    second.OnCommand(platform::MakeCommand(2102, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(dynamic_cast<platform::EditControl*>(second.GetDlgItem(2282))->text().toStdString(), "-3");
    // Loaded as a negative text this time, but without the negative entry: the key 3 replaces it
    // whole, sign included.
    node.m_distances.excLigne = -0.4;
    XOperatorKeypad plain(node, 2282);
    plain.Load();
    CDialogCodeSaisieOperateur third(plain, nullptr);
    ASSERT_TRUE(third.Create());
    third.OnCommand(platform::MakeCommand(2102, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(dynamic_cast<platform::EditControl*>(third.GetDlgItem(2282))->text().toStdString(), "3");
}

TEST_F(Commands, TheKeypadTakesTheDistanceMetersReadingIntoAFieldOfLength) {
    kst::test::EnsureApplication();
    LoadUiResources();
    RegisterCustomControls();
    XCode* object = Alignment({{0, 0}, {10, 0}});
    CCodeVertex& node = *object->GetVertexAt(2);
    // Set to zero first, so that a nonzero handle afterwards proves the dialog has registered
    // itself for the readings.
    doc.m_linkDisto.hNotifyWnd = 0;
    {
        // The inner block destroys the dialog before the last check, which is what hands the
        // notifications back.
        XOperatorKeypad keypad(node, 2205);
        keypad.Load();
        CDialogCodeSaisieOperateur dialog(keypad, nullptr, &doc);
        ASSERT_TRUE(dialog.Create());
        ASSERT_NE(doc.m_linkDisto.hNotifyWnd.load(), 0u);
        const auto text = [&](int control) {
            return dynamic_cast<platform::EditControl*>(dialog.GetDlgItem(control))->text().toStdString();
        };
        // 1.23 m is 123 cm, not the 122 of a truncation.
        doc.m_linkDisto.SetRecepText("31..00+00001230\r\n");
        // The message is only queued. The reading must be in the link beforehand, and the field
        // changes once processEvents delivers it.
        ASSERT_TRUE(platform::PostToWindow(doc.m_linkDisto.hNotifyWnd, kDistoReadingMessage));
        QApplication::processEvents();
        EXPECT_EQ(text(2205), "123");
        // Typed in the meter's bracketed form, reduced to the horizontal.
        auto* typed = dynamic_cast<platform::EditControl*>(dialog.GetDlgItem(2282));
        dialog.OnCommand(platform::MakeCommand(2282, platform::kNotifySetFocus), nullptr);
        // The signal for typing is emitted directly, since setting a text from code does not count
        // as an edit by the user.
        emit typed->textEdited("[2,5m60,0°]");
        // 2.5 m on a slope of 60 degrees is 2.5 x cos 60 = 1.25 m on the horizontal, so 125 cm.
        EXPECT_EQ(text(2282), "125");
        // The priority takes no length.
        dialog.OnCommand(platform::MakeCommand(2209, platform::kNotifySetFocus), nullptr);
        doc.m_linkDisto.SetRecepText("31..00+00004000\r\n");
        ASSERT_TRUE(platform::PostToWindow(doc.m_linkDisto.hNotifyWnd, kDistoReadingMessage));
        QApplication::processEvents();
        EXPECT_EQ(text(2209), keypad.m_texts[XOperatorKeypad::kPriority]);
        // The reading did arrive and was kept by the document; it was just not written into the
        // priority field. This rules out an unchanged text for want of a delivered message.
        EXPECT_DOUBLE_EQ(doc.m_distoReading.Distance, 4.0);
    }
    // Closed: the notifications go back.
    EXPECT_EQ(doc.m_linkDisto.hNotifyWnd.load(), 0u);
}

TEST_F(Commands, ANodeHungOnAnotherObjectHandsItsAcrossOffsetAndHeightOn) {
    kst::test::EnsureApplication();
    LoadUiResources();
    RegisterCustomControls();
    XCode* carrier = Alignment({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    XCode* other = Alignment({{0, -10}, {10, -10}});
    XCode* follower = Alignment({{0, 5}, {10, 5}, {20, 5}, {30, 5}});
    for (int n : {1, 2, 4})
        follower->GetVertexAt(n)->SetPivot(carrier->GetVertexAt(n));
    // Node 3 hangs on the other alignment and so interrupts the run of nodes hung on the carrier.
    follower->GetVertexAt(3)->SetPivot(other->GetVertexAt(1));
    // A different distance on each node, 0.01 to 0.04, shows afterwards which ones were
    // overwritten.
    for (int n = 1; n <= 4; ++n)
        follower->GetVertexAt(n)->m_distances.excLigne = 0.01 * n;
    CCodeVertex& node = *follower->GetVertexAt(1);

    XOperatorKeypad keypad(node, 2282);
    keypad.Load();
    ASSERT_TRUE(keypad.FollowsPivot());
    {
        CDialogCodeSaisieOperateur dialog(keypad, nullptr, &doc);
        ASSERT_TRUE(dialog.Create());
        // The carrier gives the offsets: their keys are not offered.
        EXPECT_EQ(dialog.GetDlgItem(2377), nullptr);
        ASSERT_NE(dialog.GetDlgItem(CDialogCodeSaisieOperateur::kGeneralize), nullptr);
        dynamic_cast<platform::EditControl*>(dialog.GetDlgItem(2282))->SetTextDirect("15");
        dynamic_cast<platform::EditControl*>(dialog.GetDlgItem(4963))->SetTextDirect("20");
        // OK is never pressed: this button itself has to hand the texts over along with the wish
        // to generalize.
        dialog.OnCommand(
            platform::MakeCommand(CDialogCodeSaisieOperateur::kGeneralize, platform::kNotifyClicked),
            nullptr);
    }
    EXPECT_TRUE(keypad.m_bGeneralize);
    ASSERT_TRUE(keypad.Store());
    // Handed on up to the first node hung on another object.
    EXPECT_DOUBLE_EQ(follower->GetVertexAt(2)->m_distances.excLigne, 0.15);
    // Compared with the first node rather than with a fixed number, because the sign of a height
    // depends on the depth option. The next check excludes two untouched zeros.
    EXPECT_DOUBLE_EQ(follower->GetVertexAt(2)->m_distances.deltaZ, node.m_distances.deltaZ);
    EXPECT_NE(node.m_distances.deltaZ, 0.0);
    EXPECT_DOUBLE_EQ(follower->GetVertexAt(3)->m_distances.excLigne, 0.03);
    // Node 4 hangs on the carrier again but keeps its 0.04: the handing on stops at node 3 instead
    // of skipping it.
    EXPECT_DOUBLE_EQ(follower->GetVertexAt(4)->m_distances.excLigne, 0.04);
    // A node of the carrier itself hangs on nothing: the plain keypad.
    XOperatorKeypad plain(*carrier->GetVertexAt(1));
    EXPECT_FALSE(plain.FollowsPivot());
}

TEST_F(Commands, TheContextMenu) {
    std::vector<std::string> texts;
    // The pointers put into checked refer to items inside the menu, so they hold as long as that
    // menu lives unchanged.
    auto collect = [&](const XPopupMenu& menu, std::vector<const XPopupMenu::Item*>* checked = nullptr) {
        texts.clear();
        for (const auto& item : menu.Items()) {
            texts.push_back(item.text);
            if (checked && item.checked) checked->push_back(&item);
        }
    };
    CDrawTool::SelectTool(CDrawTool::kCode);
    XPopupMenu none;
    tool->BuildContextMenu(none, Device(0, 0));
    collect(none);
    const std::vector<std::string> expected = {"&Quitter...",      "",        "&Extrémité", "&Intersection",
                                               "&Perpendiculaire", "&Visée",  "&Noeud",     "&Nodal",
                                               "&Milieu",          "&Centre", "&Insertion", "&Tangent",
                                               "&Proche",          "&Aucun",  "",           "&Général..."};
    // Whole lists are compared, so the order of the items counts as much as their wording.
    EXPECT_EQ(texts, expected);

    Add("ARB", CCode::kSymbol).SetOption(CCode::kOriente, true);
    Draw("ARB");
    Click(30, 30);
    XCode* symbol = tool->m_pCodeObject;
    ASSERT_NE(symbol, nullptr);
    symbol->GetVertexAt(1)->m_nLiaison = 2;
    Edit(symbol, 1);
    XPopupMenu menu;
    tool->BuildContextMenu(menu, Device(30, 30));
    std::vector<const XPopupMenu::Item*> checked;
    collect(menu, &checked);
    // Exactly one item may be checked, the one matching the node's kind 2.
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(checked[0]->text, "&Échelle en X");
    EXPECT_EQ(checked[0]->command, 193);

    // Offsets named or numbered, the seventh and later on 165.
    CCode& mur = Add("MUR", CCode::kAlignment);
    mur.GetDeport(0)->m_strPlan = "0";
    for (int i = 0; i < 2; ++i)
        mur.m_lstDeports.push_back(std::make_unique<CDeport>());
    // Only the second of the three offsets gets a name. The others are shown by their position
    // counted from 1, while the commands run on from 165.
    mur.m_lstDeports[1]->m_strNom = "Trottoir";
    XCode* wall = Alignment({{0, 60}, {40, 60}}, "MUR");
    Edit(wall, 1);
    XPopupMenu offsets;
    // The middle of the wall, 20 away from either end, so no node is close enough to be meant.
    tool->BuildContextMenu(offsets, Device(20, 60)); // on the segment
    std::vector<std::pair<int, std::string>> associate;
    bool addNode = false;
    for (const auto& item : offsets.Items()) {
        if (item.text.rfind("Associer ", 0) == 0 && item.text != "Associer...")
            associate.emplace_back(item.command, item.text);
        addNode = addNode || item.command == 132;
        EXPECT_NE(item.command, 101) << "no node items on a segment";
    }
    const std::vector<std::pair<int, std::string>> names = {
        {165, "Associer Deport 1..."}, {166, "Associer Trottoir..."}, {167, "Associer Deport 3..."}};
    EXPECT_EQ(associate, names);
    EXPECT_TRUE(addNode);
}

} // namespace

namespace {

TEST_F(Commands, TyingANodeAndAssociatingOffsetsByClicking) {
    XCode* carrier = Alignment({{0, 0}, {40, 0}});
    XCode* follower = Alignment({{0, 20}, {40, 20}});
    // A click on nothing: the message, the edit ends.
    Edit(follower, 2, 25);
    Click(100, 100);
    EXPECT_EQ(app.messages.back(), "Vous devez cliquer sur un objet topographique");
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    // On the carrier's second node: the follower's node takes its observation and pivot.
    Edit(follower, 2, 25);
    // One unit beside the node at (40, 0), so picking works with a tolerance. The miss before had
    // ended the edit, hence the second Edit.
    Click(40, 1);
    CCodeVertex* tied = follower->GetVertexAt(2);
    EXPECT_EQ(tied->GetPivot(), carrier->GetVertexAt(2));
    // The node gives up its own observation at (40, 20) and shares the carrier's.
    EXPECT_EQ(tied->GetVisee(), carrier->GetVertexAt(2)->GetVisee());

    // Offsets: a click beside anything keeps the option for another try.
    auto* line = dynamic_cast<XAlignement*>(follower);
    ASSERT_NE(line, nullptr);
    Edit(follower, 1, 6);
    Click(100, 100);
    EXPECT_EQ(CDrawTool::State().option, 6);
    Click(20, 0); // on the carrier's segment
    // Exactly one association: the click that missed left none behind, and the successful one
    // clears the option.
    EXPECT_EQ(line->GetAssociatedOffsets().size(), 1u);
    EXPECT_EQ(CDrawTool::State().option, 0);
}

} // namespace

namespace {

TEST_F(Commands, ASymbolsDrawingTurnsToTheClick) {
    Add("ARB", CCode::kSymbol).SetOption(CCode::kOriente, true);
    Draw("ARB");
    Click(10, 10);
    XCode* symbol = tool->m_pCodeObject;
    ASSERT_NE(symbol, nullptr);
    CCodeVertex* node = symbol->GetVertexAt(1);
    node->SetAngleXY(0.25);
    const double tangent = node->GetAngleXY();
    Edit(symbol, 1);
    // The command turns nothing yet. It puts the tool at step 3 with option 20, and the next click
    // supplies the direction.
    tool->OnCommand(181, 0); // "&Rotation..."
    EXPECT_EQ(tool->GetStep(), 3);
    EXPECT_EQ(CDrawTool::State().option, 20);
    Click(10, 20); // straight up: a quarter turn
    // The rotation is stored relative to the node's own angle: with an angle of 0.25, the click
    // straight up gives about 1.32 rather than the full quarter turn.
    EXPECT_NEAR(node->m_dDeplacementRotation, std::numbers::pi / 2 - tangent, 1e-9);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    // Undone on Yes.
    app.answer = kYes;
    Edit(symbol, 1);
    tool->OnCommand(183, 0);
    EXPECT_DOUBLE_EQ(node->m_dDeplacementRotation, 0);
}

} // namespace

namespace {

TEST_F(Commands, ObjectEditsAskFirstAndWorkOnTheNodes) {
    XCode* object = Alignment({{0, 0}, {10, 0}, {20, 0}});
    ASSERT_NE(object, nullptr);
    CCodeVertex* first = object->GetVertexAt(1);
    // "&Inverser...": No changes nothing, Yes reverses the nodes.
    Edit(object, 1);
    app.answer = kNo;
    tool->OnCommand(154, 0);
    // Pointers are compared, so the reversal has to move the existing nodes and not make new ones:
    // the first becomes the third.
    EXPECT_EQ(object->GetVertexAt(1), first);
    Edit(object, 1);
    app.answer = kYes;
    tool->OnCommand(154, 0);
    EXPECT_EQ(object->GetVertexAt(3), first);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);

    // "Couper...": cut at the node of the segment under the pick point.
    const std::size_t entities = static_cast<std::size_t>(doc.GetEntityList().GetCount());
    Edit(object, 1);
    // The command carries no coordinates, so the pick point is set by hand. (5, 0) lies between
    // the nodes at 0 and 10.
    CDrawTool::State().tracking[0] = 5, CDrawTool::State().tracking[1] = 0, CDrawTool::State().tracking[2] = 0;
    tool->OnCommand(135, 0);
    EXPECT_EQ(static_cast<std::size_t>(doc.GetEntityList().GetCount()), entities + 1);

    // Without an object, the dissociation and the hand-overs beep.
    CDrawTool::SelectTool(CDrawTool::kCode);
    tool->m_pEntity = nullptr;
    // A starting count, as the earlier commands in this test may have beeped too.
    const int beeps = app.beeps;
    for (int command : {185, 136, 151, 190})
        tool->OnCommand(command, 0);
    EXPECT_EQ(app.beeps, beeps + 4);
}

} // namespace

namespace {

TEST_F(Commands, TheFieldProgramsLinkKindGoesToTheNodeBeingDrawnOrUnderTheLastClick) {
    // Drawing: the last node of the open object of the code text.
    Draw("BORD");
    Click(0, 0);
    Click(10, 0);
    Click(20, 0);
    XCode* drawn = tool->m_pCodeObject;
    ASSERT_NE(drawn, nullptr);
    // Step 5 is the state of drawing an alignment, in which the kind goes to the newest node
    // whatever is selected.
    ASSERT_EQ(tool->GetStep(), 5);
    EXPECT_TRUE(tool->ApplyLiaisonCommand(2));
    EXPECT_EQ(drawn->GetVertexAt(3)->m_nLiaison, 2);
    EXPECT_EQ(drawn->GetVertexAt(2)->m_nLiaison, 1);
    EXPECT_FALSE(tool->ApplyLiaisonCommand(2)) << "the same kind again changes nothing";

    // Otherwise the one selected object's node under the last clicked point.
    XCode* object = Alignment({{0, 50}, {10, 50}, {20, 50}});
    ASSERT_NE(object, nullptr);
    // The other route needs exactly one selected object, so anything left selected is cleared
    // first.
    doc.ClearSelection();
    doc.Select(object);
    // A hit near the object goes to its nearer node: (16, 51) is about 4.1 from node 3 and 6.1
    // from node 2. (15, 58) is 8 off the line and is refused.
    const struct {
        double x, y;
        bool applied;
        int node;
    } cases[] = {{10, 50, true, 2}, {15, 58, false, 0}, {60, 90, false, 0}, {0.5, 50.5, true, 1}, {16, 51, true, 3}};
    for (const auto& c : cases) {
        CDrawTool::State().last[0] = c.x, CDrawTool::State().last[1] = c.y;
        // Back to kind 1 before each case; a node already at 5 would make the call return false
        // for being unchanged.
        for (int i = 1; i <= 3; ++i)
            object->GetVertexAt(i)->m_nLiaison = 1;
        EXPECT_EQ(tool->ApplyLiaisonCommand(5), c.applied) << c.x;
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(object->GetVertexAt(i)->m_nLiaison, i == c.node ? 5 : 1) << c.x << " node " << i;
    }
    EXPECT_EQ(tool->m_pEntity, object);
    // Two objects selected: nothing.
    doc.Select(drawn);
    // The point was accepted with one object selected and kind 6 is new to the node, so the
    // refusal comes from the second selected object.
    CDrawTool::State().last[0] = 10, CDrawTool::State().last[1] = 50;
    EXPECT_FALSE(tool->ApplyLiaisonCommand(6));
    EXPECT_EQ(object->GetVertexAt(2)->m_nLiaison, 1);
}

} // namespace
