// The drawing view's floor-plan sketch commands: the constraint kinds they
// make current (and whether the selection survives), and what they do to
// the document's sketch networks.
#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "document/CKestDoc.h"
#include "settings/FloorPlanSections.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "tests/view/PlanViewFixture.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"
#include "view/SketchCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts the repaint requests instead of painting. A request without a rectangle raises the count
// but adds nothing to rects, so the two can differ.
struct CountingWindow : kst::test::PlanWindow {
    void InvalidateRect(const XDeviceRect* r, bool) override {
        ++invalidated;
        if (r) rects.push_back(*r);
    }
    void UpdateWindow() override { ++updated; }
    void PostPaint() override { ++posted; }
    int invalidated = 0, updated = 0, posted = 0;
    std::vector<XDeviceRect> rects;
};

// Gives each test a new document with its current network, a plan view on a counting window and a
// small set of tools. The registry, the current tool and the hooks are static, so they are set
// here and released in the destructor.
struct SketchCommands : ::testing::Test {
    SketchCommands() {
        kst::test::EnsureApplication();
        CDrawTool::ClearRegistry();
        // Plain tools that do nothing are enough, since the tests look only at which id becomes
        // current. The kind commands lead to 11 and 101.
        for (int id : {11, 100, 101})
            CDrawTool::Register(std::make_unique<CDrawTool>(id));
        CDrawTool::SetCurrentView(&view);
        CDrawTool::SetCurrentId(CDrawTool::kSelection);
        doc.OnNewDocument();
        view.SetWindow(&window);
        // Keeps what the view last sent to the network selector. It captures the fixture, which is
        // why the destructor has to remove it.
        CCadView::s_fillNetworkCombo = [this](const std::vector<std::string>& names, int current) {
            comboNames = names;
            comboCurrent = current;
        };
    }
    // Releases the static hooks and the current view while the members they refer to still exist.
    ~SketchCommands() override {
        CCadView::s_fillNetworkCombo = nullptr;
        XSketchCommandHooks::s_networkComboPosition = nullptr;
        XSketchCommandHooks::s_switchAttachmentOn = nullptr;
        view.SetWindow(nullptr);
        CDrawTool::SetCurrentView(nullptr);
        CDrawTool::ClearRegistry();
    }
    // A constraint of the kind between two new vertices of the network.
    XContrainte* Constraint(CReseau& network, std::uint32_t kind, double x0, double x1) {
        double a[2] = {x0, 0}, b[2] = {x1, 0};
        std::vector<XSommetReseau*> ends{network.GetOrCreateSommet(a, false, true),
                                         network.GetOrCreateSommet(b, false, true)};
        // Created with new and handed to the network, which keeps it from then on; the tests do
        // not delete it.
        auto* c = new XContrainte(kind, &ends, &network);
        network.AddContrainte(c);
        return c;
    }
    CReseau* AddNetwork(const std::string& name) {
        auto network = std::make_unique<CReseau>(name);
        // The constructor receives only the name, so the link to the document is made by hand
        // before the network is added.
        network->m_pDoc = &doc;
        return doc.m_arrReseaux.Add(std::move(network));
    }
    // Declared first and so destroyed last. The settings that some tests write go to these folders
    // and not to those of the user.
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    CountingWindow window;
    kst::test::PlanView view{&doc};
    std::vector<std::string> comboNames;
    int comboCurrent = -1;
};

TEST_F(SketchCommands, EachKindCommandMakesTheConstraintToolCurrent) {
    int attachments = 0;
    // Checks that the hook is given the constraint tool, and counts its calls over the whole
    // table: ten commands must produce a single one.
    XSketchCommandHooks::s_switchAttachmentOn = [&](CDrawTool& tool) {
        EXPECT_EQ(tool.GetShape(), 11);
        ++attachments;
    };
    XContrainte* wall = Constraint(*doc.GetCurReseau(), XContrainte::kLiaison, 0, 1);
    // One row gives a command, the tool and the option it must set, and whether the selected wall
    // stays selected. Commands 6272 and 6862 keep it and the others clear it.
    const struct {
        int command, tool, option;
        bool keepsSelection;
    } cases[] = {{1353, 11, 0, false}, {6272, 11, 1, true},   {6268, 11, 2, false}, {6271, 11, 3, false},
                 {6270, 11, 4, false}, {6269, 11, 5, false},  {6357, 11, 6, false}, {6708, 11, 7, false},
                 {6862, 11, 8, true},  {6284, 101, 12, false}};
    for (const auto& c : cases) {
        // Each round starts again from the selection tool with the wall selected, so the result
        // does not depend on the row before.
        CDrawTool::SelectTool(CDrawTool::kSelection);
        doc.AddToSelection(wall, nullptr, false, 0);
        EXPECT_TRUE(view.OnCommand(c.command)) << c.command;
        EXPECT_EQ(CDrawTool::GetCurrentId(), c.tool) << c.command;
        EXPECT_EQ(CDrawTool::State().option, c.option) << c.command;
        EXPECT_EQ(doc.GetSelection().GetCount(), c.keepsSelection ? 1 : 0) << c.command;
        doc.ClearSelection();
    }
    EXPECT_EQ(attachments, 1) << "only the attachment command switches the mode on";
}

TEST_F(SketchCommands, ANewNetworkBecomesCurrentOnlyOnOk) {
    std::string answer;
    bool ok = false, creating = false;
    // The name is filled in even when the answer is Cancel, so the test shows that the returned
    // value decides and not the text.
    view.m_optionDialogs.setName = [&](bool c, std::string& name) {
        creating = c;
        EXPECT_EQ(name, "");
        name = answer;
        return ok;
    };
    CReseau* first = doc.GetCurReseau();
    answer = "Etage 1";
    view.OnCommand(6276);
    EXPECT_TRUE(creating);
    EXPECT_EQ(doc.m_arrReseaux.GetCount(), 1) << "Cancel keeps nothing";
    EXPECT_EQ(doc.GetCurReseau(), first);

    ok = true;
    view.OnCommand(6276);
    ASSERT_EQ(doc.m_arrReseaux.GetCount(), 2);
    // The new network is added at the end, becomes current and is shown at position 1 of a
    // selector that has been filled again.
    EXPECT_EQ(doc.GetCurReseau(), doc.m_arrReseaux[1]);
    EXPECT_EQ(doc.GetCurReseau()->m_strName, "Etage 1");
    EXPECT_EQ(comboNames, (std::vector<std::string>{first->m_strName, "Etage 1"}));
    EXPECT_EQ(comboCurrent, 1);
}

TEST_F(SketchCommands, RenameWritesTheCurrentNetworksName) {
    bool creating = true;
    // The same dialog serves creation and renaming. Here it must get false as its first argument
    // and the current name to start from, where a creation starts from an empty one.
    view.m_optionDialogs.setName = [&](bool c, std::string& name) {
        creating = c;
        EXPECT_EQ(name, doc.GetCurReseau()->m_strName);
        name = "Rez-de-chaussée";
        return true;
    };
    view.OnCommand(6277);
    EXPECT_FALSE(creating);
    EXPECT_EQ(doc.GetCurReseau()->m_strName, "Rez-de-chaussée");
    EXPECT_EQ(comboNames, (std::vector<std::string>{"Rez-de-chaussée"}));

    doc.SetCurReseau(nullptr);
    // Without a current network there is nothing to rename, so being called at all is recorded as
    // a failure.
    view.m_optionDialogs.setName = [](bool, std::string&) -> bool {
        ADD_FAILURE() << "asked without a current network";
        return true;
    };
    view.OnCommand(6277);
}

TEST_F(SketchCommands, TheLastNetworkCannotBeDeleted) {
    Constraint(*doc.GetCurReseau(), XContrainte::kLiaison, 0, 1);
    // Set to the answer that confirms a deletion in the next test, so a question asked by mistake
    // would be followed by a loss. The only message must be the refusal.
    app.answer = 6;
    view.OnCommand(6278);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Impossible de supprimer le dernier ensemble du dossier");
    EXPECT_EQ(app.types[0], 0x10u);
    EXPECT_EQ(doc.m_arrReseaux.GetCount(), 1);
    EXPECT_EQ(doc.GetCurReseau()->m_lstContraintes.size(), 1u);
}

TEST_F(SketchCommands, DeletingTheCurrentNetworkTakesItsMembersAndMakesTheFirstCurrent) {
    CReseau* first = doc.GetCurReseau();
    AddNetwork("B");
    CReseau* third = AddNetwork("Combles");
    // Adds three entities to the drawing, the constraint and its two vertices. This is the 3
    // missing from the count after the deletion.
    XContrainte* wall = Constraint(*third, XContrainte::kLiaison, 0.5, 1.0);
    doc.SetCurReseau(third);
    const std::ptrdiff_t entities = doc.GetEntityList().GetCount();
    ASSERT_GE(entities, 3) << "the constraint and its vertices are drawing entities";
    ASSERT_TRUE(doc.GetEntityList().Contains(wall));

    app.answer = 7; // No
    view.OnCommand(6278);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0],
              "Êtes-vous sûr de vouloir supprimer l'ensemble \\ Combles \\ (suppression de toutes "
              "les contraintes rattachées)?");
    EXPECT_EQ(doc.m_arrReseaux.GetCount(), 3);

    app.answer = 6;
    // Forgets earlier repaints, so the single rectangle checked below belongs to the deletion.
    window.rects.clear();
    view.OnCommand(6278);
    EXPECT_EQ(doc.m_arrReseaux.GetCount(), 2);
    // The pointer is used only as an address to search for, since its network has been deleted.
    EXPECT_EQ(doc.FindReseauIndex(third), -1);
    EXPECT_EQ(doc.GetCurReseau(), first) << "the first, whatever the position of the deleted one";
    EXPECT_EQ(doc.GetEntityList().GetCount(), entities - 3);
    EXPECT_EQ(comboNames.size(), 2u);
    EXPECT_EQ(comboCurrent, 0);
    // The network's area with the room of its labels, 0.5 to 1.0 m at 100 px a metre.
    ASSERT_EQ(window.rects.size(), 1u);
    // World x becomes pixel 100 + 100 × x, so the wall from 0.5 to 1.0 covers 150 to 200. The
    // bounds are inequalities because the labels widen the area by an amount not fixed here.
    EXPECT_LE(window.rects[0].left, 150);
    EXPECT_GE(window.rects[0].right, 200);
}

TEST_F(SketchCommands, TheRibbonSelectorChoosesByPositionOrBeeps) {
    AddNetwork("B");
    CReseau* third = AddNetwork("C");
    // Read through the hook at each command, so assigning it is like choosing another line of the
    // selector.
    int position = 2;
    XSketchCommandHooks::s_networkComboPosition = [&] { return position; };
    view.OnCommand(34195);
    EXPECT_EQ(doc.GetCurReseau(), third);
    EXPECT_EQ(app.beeps, 0);
    position = 0;
    view.OnCommand(1276);
    EXPECT_EQ(doc.GetCurReseau(), doc.m_arrReseaux[0]);
    // With three networks the valid positions are 0 to 2. Both 3 and -1 leave the current network
    // alone and beep once each; the missing hook below adds the third beep.
    for (int p : {3, -1}) {
        position = p;
        view.OnCommand(34195);
        EXPECT_EQ(doc.GetCurReseau(), doc.m_arrReseaux[0]) << p;
    }
    XSketchCommandHooks::s_networkComboPosition = nullptr;
    view.OnCommand(34195);
    EXPECT_EQ(app.beeps, 3);
    // The two other controls' notifications do nothing.
    position = 2;
    view.OnCommand(1275);
    view.OnCommand(1277);
    EXPECT_EQ(doc.GetCurReseau(), doc.m_arrReseaux[0]);
}

TEST_F(SketchCommands, TheNetworkChoiceDialogSetsTheCurrentNetwork) {
    CReseau* first = doc.GetCurReseau();
    CReseau* second = AddNetwork("B");
    CReseau* offered = nullptr;
    CReseau* answer = second;
    // Replaces the choice dialog: it notes which network was offered as the initial one and
    // returns the prepared answer. Null stands for Cancel and must leave the current network in
    // place.
    doc.m_chooseReseau = [&](CReseau* initial) {
        offered = initial;
        return answer;
    };
    view.OnCommand(6893);
    EXPECT_EQ(offered, first);
    EXPECT_EQ(doc.GetCurReseau(), second);
    answer = nullptr; // cancelled
    view.OnCommand(6893);
    EXPECT_EQ(doc.GetCurReseau(), second);
}

TEST_F(SketchCommands, UndoingAComputationPutsTheWorkingPositionsBack) {
    CReseau& network = *doc.GetCurReseau();
    XContrainte* wall = Constraint(network, XContrainte::kDistance, 0, 4);
    XSommetReseau* end = wall->m_lstSommets[1];
    end->m_nIndex = 0;
    // The working position differs from the drawn one, which is (4, 0), so the moment when one
    // replaces the other can be seen.
    end->m_xw = 3.5, end->m_yw = 0.25;

    // Not computed: the positions stay, the view is still repainted.
    view.OnCommand(6891);
    EXPECT_EQ(end->m_x, 4.0);
    EXPECT_GE(window.invalidated, 1);
    EXPECT_GE(window.updated, 1);

    // This flag decides whether the working positions are copied back. The command also clears it,
    // so the network no longer counts as computed.
    network.m_bSolved = true;
    view.OnCommand(6891);
    EXPECT_EQ(end->m_x, 3.5);
    EXPECT_EQ(end->m_y, 0.25);
    EXPECT_FALSE(network.m_bSolved);
}

TEST_F(SketchCommands, TheEndMarksToggleOnDistancesOnly) {
    CReseau& network = *doc.GetCurReseau();
    XContrainte* wall = Constraint(network, XContrainte::kDistance, 0, 4);
    XSommetReseau* a = wall->m_lstSommets[0];
    XSommetReseau* b = wall->m_lstSommets[1];
    // With nothing selected the command changes no mark and asks for no repaint, which is why the
    // count of posts further down is 3 and not 4.
    view.OnCommand(34313); // nothing selected
    EXPECT_FALSE(a->m_bFixed);
    doc.AddToSelection(wall, nullptr, false, 0);
    view.OnCommand(34313);
    EXPECT_TRUE(a->m_bFixed);
    EXPECT_FALSE(b->m_bFixed);
    // The two commands act on different ends: 34313 on the first vertex and 34314 on the second.
    // Sending the same one again takes the mark away.
    view.OnCommand(34314);
    EXPECT_TRUE(b->m_bFixed);
    view.OnCommand(34313);
    EXPECT_FALSE(a->m_bFixed);
    EXPECT_EQ(window.posted, 3);

    // An angle's ends are not toggled.
    doc.ClearSelection();
    double c[2] = {4, 3};
    // The angle shares vertices a and b with the wall. If the kind were not checked, the command
    // would mark a, and the post count would pass 3.
    std::vector<XSommetReseau*> corner{a, b, network.GetOrCreateSommet(c, false, true)};
    auto* angle = new XContrainte(XContrainte::kAngle, &corner, &network);
    network.AddContrainte(angle);
    doc.AddToSelection(angle, nullptr, false, 0);
    view.OnCommand(34313);
    EXPECT_FALSE(a->m_bFixed);
    EXPECT_EQ(window.posted, 3);
}

TEST_F(SketchCommands, TheOptionsRepaintTheCurrentNetworkOnOkOnly) {
    // Gives the network some extent, so there is an area to repaint once the options are accepted.
    Constraint(*doc.GetCurReseau(), XContrainte::kLiaison, 0, 1);
    bool ok = false;
    view.m_optionDialogs.sketchOptions = [&] { return ok; };
    view.OnCommand(6275);
    EXPECT_EQ(window.invalidated, 0);
    ok = true;
    view.OnCommand(6275);
    ASSERT_EQ(window.rects.size(), 1u);
    EXPECT_GE(window.updated, 1);
}

TEST_F(SketchCommands, TheLotExtractionNeedsItsLayersButTheRoomOutlines) {
    // The names are those of the lots, the lot names, the room outlines and the room names, in
    // that order. The dialog must open with them.
    WriteKeyExtractionLots("LOTS", "NOMLOTS", "PIECES", "NOMPIECES");
    XLotLayers shown;
    // Accepts the layers as proposed, after copying them for the checks.
    view.m_optionDialogs.lotLayers = [&](XLotLayers& layers) {
        shown = layers;
        return true;
    };
    for (const char* layer : {"LOTS", "NOMLOTS"})
        ASSERT_NE(doc.AddLayer(layer), nullptr);
    view.OnCommand(7199);
    EXPECT_EQ(shown.lots, "LOTS");
    EXPECT_EQ(shown.roomNames, "NOMPIECES");
    EXPECT_EQ(app.beeps, 1) << "the room names are missing";
    ASSERT_NE(doc.AddLayer("NOMPIECES"), nullptr);
    view.OnCommand(7199);
    // PIECES still does not exist, yet the count of beeps stays at 1, so only the other three
    // layers are required.
    EXPECT_EQ(app.beeps, 1) << "the room outlines may be missing";
    // The layers exist but nothing has been drawn on them, so the accepted run adds no entry.
    EXPECT_EQ(doc.m_arrTantiemes.GetCount(), 0);
}

// The ribbon's style list: the constraint tool's own dimension first, else
// the one selected dimension; the choice becomes the default style only
// when something took it.
TEST_F(SketchCommands, TheStyleListGoesToTheToolsDimensionOrTheSelectedOne) {
    CReseau& network = *doc.GetCurReseau();
    // Two kinds of constraint are needed: the dimension can take a style, while the link must be
    // refused when it is the selected one.
    XContrainte* dimension = Constraint(network, XContrainte::kCotation, 0, 1);
    XContrainte* link = Constraint(network, XContrainte::kLiaison, 1, 2);
    dimension->SetDimensionStyle("STANDARD");
    // The stored default starts with the same style as the dimension, so a change of either can be
    // seen separately.
    WriteKeyContrainte("STANDARD");
    std::string choice = "COTES";
    bool toolTakes = true;
    std::vector<std::string> toTool;
    // Plays the ribbon's list. An empty choice returns false, which stands for no style chosen.
    XSketchCommandHooks::s_dimensionStyleChoice = [&](std::string& style) {
        style = choice;
        return !choice.empty();
    };
    // The return value tells the command whether the tool had a dimension to take the style. Only
    // when it is false does the selected dimension come into play.
    XSketchCommandHooks::s_applyToolDimensionStyle = [&](const std::string& style) {
        toTool.push_back(style);
        return toolTakes;
    };
    std::string stored;
    doc.AddToSelection(dimension, nullptr, false, 0);
    view.OnCommand(34312);
    EXPECT_EQ(toTool, (std::vector<std::string>{"COTES"}));
    // The dimension is selected and could have taken COTES. It keeps STANDARD because the tool is
    // asked first, while the stored default changes all the same.
    EXPECT_EQ(dimension->m_strDimStyle, "STANDARD") << "the tool's object took it";
    ReadKeyContrainte(stored);
    EXPECT_EQ(stored, "COTES");

    toolTakes = false;
    choice = "Aucun";
    view.OnCommand(34312);
    EXPECT_EQ(dimension->m_strDimStyle, "Aucun");
    ReadKeyContrainte(stored);
    EXPECT_EQ(stored, "Aucun");

    // The tool still declines in these three cases, so only the selection and the choice can make
    // a difference. Aucun, stored just before, must survive each of them.
    const struct {
        const char* why;
        XContrainte* selected;
        std::string choice;
    } refused[] = {{"a link", link, "COTES"}, {"nothing", nullptr, "COTES"}, {"no choice", dimension, ""}};
    for (const auto& r : refused) {
        doc.ClearSelection();
        if (r.selected) doc.AddToSelection(r.selected, nullptr, false, 0);
        choice = r.choice;
        view.OnCommand(34312);
        ReadKeyContrainte(stored);
        EXPECT_EQ(stored, "Aucun") << r.why;
        EXPECT_EQ(dimension->m_strDimStyle, "Aucun") << r.why;
    }
    // The fixture's destructor does not reset these two hooks, and they refer to locals of this
    // test.
    XSketchCommandHooks::s_dimensionStyleChoice = nullptr;
    XSketchCommandHooks::s_applyToolDimensionStyle = nullptr;
}

} // namespace
