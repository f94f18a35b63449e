// The code tool joined to the palette panes and to the main window's ribbon,
// as the program installs them.
#include "app/install/Install.h"

#include "codification/objects/XCode.h"
#include "codification/ui/CDialogSelectAlignement.h"
#include "document/XLayer.h"
#include "frame/CMainFrame.h"
#include "frame/XDockablePane.h"
#include "platform/drawing/Database.h"
#include "platform/gui/Ribbon.h"
#include "properties/palette/CPaletteActions.h"
#include "properties/palette/CViewPaletteTarget.h"
#include "properties/palette/PaletteFile.h"
#include "properties/ui/CCommandBar.h"
#include "settings/Texts.h"
#include "tests/tools/ToolFixture.h"
#include "tests/ui/UiTestApp.h"
#include "tools/CCmdTool.h"
#include "tools/CLineTool.h"
#include "ui/GModalDialog.h"
#include "view/XPropertiesPane.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <fstream>

#include <gtest/gtest.h>

namespace {

using kst::test::ToolFixture;

// Joins a real main frame to the tool fixture, so that what a tool or a palette row does can be
// read back from the ribbon and the panes. The hooks are static members and global setters rather
// than members of the frame, so they outlast a test unless the destructor takes them away.
class CodeToolHooks : public ToolFixture {
protected:
    // The application has to exist before the frame, because Qt refuses to build a widget without
    // one.
    CodeToolHooks() {
        kst::test::EnsureApplication();
        frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame->LoadFrame());
        // The hooks get a function that looks the frame up at each call, not the frame itself. It
        // captures this fixture, so it must not be called once the fixture is gone.
        InstallCodeToolHooks([this] { return frame.get(); });
        // The guard is kept outside the fixture and would carry over from an earlier test. Within
        // a test it is reset again before each further call of ClickRow.
        ResetPaletteClickGuard();
    }
    // The body runs before the members are destroyed, so the frame is still alive while the hooks
    // that reach it are taken down.
    ~CodeToolHooks() override {
        CCodeTool::s_showRibbonContext = nullptr;
        CLineTool::s_showRibbonContext = nullptr;
        CLineTool::s_showStakeOutCategory = nullptr;
        CCodeTool::s_chooseAlignementCode = nullptr;
        CDrawTool::s_hideContextCategories = nullptr;
        CViewPaletteTarget::s_startCodeTool = nullptr;
        CViewPaletteTarget::s_selectObject = nullptr;
        SetSelectionShownHook({});
        SetPaletteHintHook({});
        ResetPaletteClickGuard();
        GModalDialog::SetResponder({});
    }
    // Builds a palette from the text of a palette file. The rows are rebuilt after the parsing
    // because ClickRow takes its row from the current page's m_arrRows; the font that the parser
    // fills is dropped.
    static CPaletteModel Palette(const std::string& text) {
        CPaletteModel model;
        PaletteFont font;
        ParsePalette(text, font, model.m_arrPages, 0);
        model.RebuildRows();
        return model;
    }
    // Runs a row directly, without a list widget or a mouse event. The target is built afresh on
    // each call, so only the model, the view, the document and the tools carry state from one
    // click to the next.
    void ClickRow(CPaletteModel& model, std::size_t row) {
        CViewPaletteTarget target(&view, &doc);
        RunPaletteRow(model, *model.CurrentPage().m_arrRows.at(row), target, &doc);
    }
    // The visible context category of the given context, or none.
    platform::RibbonCategory* Context(std::uint32_t contextId) const {
        // An unknown context gives a negative index and a hidden category counts as none, so a
        // null result covers both cases.
        platform::Ribbon* r = frame->Ribbon();
        const int index = r->FindContext(contextId);
        return index >= 0 && r->IsCategoryVisible(index) ? r->Category(index) : nullptr;
    }
    // The names keep the ribbon's order, so comparing with a list checks the order of the panels
    // as well as their presence.
    static std::vector<std::string> PanelNames(const platform::RibbonCategory& c) {
        std::vector<std::string> names;
        for (platform::RibbonPanel* p : c.Panels())
            names.push_back(p->Name().toStdString());
        return names;
    }
    std::unique_ptr<CMainFrame> frame;
};

// The program's undo records: a move of the command tool makes Undo and then
// Redo available on the document, each puts the drawing as it was, and the
// records go with the content they name.
TEST_F(CodeToolHooks, AMoveOfTheCommandToolIsUndoneAndRedoneByTheDocumentsCommands) {
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    CCmdTool::RegisterInstance();
    auto* line = new XLine(XEntityExtents{0, 0, 5, 0, 0, 0}, 0);
    dynamic_cast<XLayer*>(doc.FindLayerByName("0"))->AddEntity(line, false, true);
    EXPECT_FALSE(doc.OnUpdateUndo());
    // The selection is emptied first, so that the line is the only object the move can take.
    doc.ClearSelection();
    doc.Select(line, nullptr);
    CDrawTool::SelectTool(CDrawTool::kCommand, CCmdTool::kOptMove, false, true);
    Click(0, 0);
    // The two clicks give the displacement, (2, 3) from the origin: the first end's x goes from 0
    // to 2 and the second end's y from 0 to 3.
    Click(2, 3);
    ASSERT_NEAR(line->m_x1, 2, 1e-9);
    EXPECT_TRUE(doc.OnUpdateUndo());
    EXPECT_FALSE(doc.OnUpdateRedo());

    doc.OnUndo();
    EXPECT_NEAR(line->m_x1, 0, 1e-9);
    EXPECT_NEAR(line->m_y2, 0, 1e-9);
    EXPECT_FALSE(doc.m_bUndoing);
    // The move left a single record, so one undo uses up the undo side and fills the redo side;
    // the redo below turns this round.
    EXPECT_FALSE(doc.OnUpdateUndo());
    EXPECT_TRUE(doc.OnUpdateRedo());

    doc.OnRedo();
    EXPECT_NEAR(line->m_x1, 2, 1e-9);
    EXPECT_NEAR(line->m_y2, 3, 1e-9);
    EXPECT_TRUE(doc.OnUpdateUndo());
    EXPECT_FALSE(doc.OnUpdateRedo());

    // The content emptied (a site read over it, the document closed) takes
    // its records along.
    doc.DeleteContents();
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    EXPECT_FALSE(doc.OnUpdateUndo());
}

TEST_F(CodeToolHooks, PaletteItemStartsTheCodeToolWithItsCodeAndLinks) {
    Add("AXE", CCode::kAlignment);
    std::vector<std::string> asked;
    // Stands in for the installed chooser, so no dialog opens. It notes every link it is asked
    // about and resolves only "7*", leaving the others as they are.
    CCodeTool::s_chooseAlignementCode = [&](CKestDoc&, const std::string& link) {
        asked.push_back(link);
        return link == "7*" ? std::string("7AXE") : link;
    };
    tool->m_strCodeSuffix = "2"; // left by an object of another code
    // After the code and its picture, each "!" brings a link. The row has two of them, and the
    // missing third is still put to the chooser, as an empty string.
    auto model = Palette("[P]\r\nBORD:bord.svg!7*!L2\r\n");
    ClickRow(model, 0);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kCode);
    EXPECT_EQ(tool->m_strCode, "BORD");
    EXPECT_EQ(tool->m_strCodeSuffix, "");
    EXPECT_EQ(tool->m_strLiaison1, "7AXE");
    EXPECT_EQ(tool->m_strLiaison2, "L2");
    EXPECT_EQ(tool->m_strLiaison3, "");
    EXPECT_EQ(asked, (std::vector<std::string>{"7*", "L2", ""}));
    // The code tool's context shows on the ribbon, with its buttons.
    platform::RibbonCategory* shown = Context(32953);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Name().toStdString(), ::GetString(26035));
    EXPECT_EQ(PanelNames(*shown), (std::vector<std::string>{"Sommet", "Accrochages", "Zoom", "Objets"}));
    ASSERT_NE(shown->FindByCommand(32957), nullptr);
    EXPECT_EQ(shown->FindByCommand(32957)->text(), QString("Quitter"));
    EXPECT_NE(shown->FindByCommand(6764), nullptr);

    // Drawing on: the same object goes on under a new name when the user says so.
    Click(0, 0);
    Click(10, 0);
    ASSERT_NE(tool->m_pCodeObject, nullptr);
    // The answer decides what the open object becomes: 6 leaves BORD with a suffix, 7 leaves it
    // with none.
    app.answer = 6;
    ResetPaletteClickGuard();
    ClickRow(model, 0);
    EXPECT_EQ(tool->m_strCode, "BORD");
    EXPECT_FALSE(tool->m_strCodeSuffix.empty());
    app.answer = 7;
    ResetPaletteClickGuard();
    ClickRow(model, 0);
    EXPECT_EQ(tool->m_strCodeSuffix, "");
}

TEST_F(CodeToolHooks, StackRowContinuesOrLocatesTheOpenObject) {
    // Two clicks leave the object open, and changing to the selection tool does not close it. That
    // is what gives the stack its single row.
    Draw("BORD");
    Click(0, 0);
    Click(10, 0);
    XCode* object = tool->m_pCodeObject;
    ASSERT_NE(object, nullptr);
    CDrawTool::SelectTool(CDrawTool::kSelection);
    doc.m_nCodificationState = 1;
    CPaletteModel stack;
    stack.m_nDisplayMode = CPaletteModel::kStackMode;
    stack.LoadStack(&doc);
    stack.RebuildRows();
    ASSERT_EQ(stack.CurrentPage().m_arrRows.size(), 1u);

    ClickRow(stack, 0);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kCode);
    EXPECT_EQ(tool->m_strCode, "BORD");
    EXPECT_EQ(tool->GetStep(), 5);
    // The same pointer shows that the tool took up the open object again instead of starting
    // another one.
    EXPECT_EQ(tool->GetCodeObject(), object);
    platform::RibbonCategory* drawing = Context(32953);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->Name().toStdString(), ::GetString(26036));

    // Located: the object alone is selected, with the selection tool and the
    // coded object's category active.
    stack.m_bLocate = true;
    ResetPaletteClickGuard();
    ClickRow(stack, 0);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    ASSERT_EQ(doc.GetSelection().GetCount(), 1);
    EXPECT_EQ(doc.GetSelection().GetAt(0), object);
    EXPECT_EQ(CDrawTool::Current()->m_pEntity, object);
    platform::RibbonCategory* edit = Context(32950);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(frame->Ribbon()->ActiveCategory(), frame->Ribbon()->IndexOf(edit));
    EXPECT_EQ(edit->Name().toStdString(), ::GetString(26034));
    EXPECT_NE(edit->FindByCommand(33014), nullptr);
    EXPECT_EQ(edit->FindByCommand(33014)->text(), QString("Code BORD"));
    EXPECT_EQ(Context(32953), nullptr); // one tool context at a time

    // Idle: the base tool's context hides the categories.
    CDrawTool::Current()->CDrawTool::ShowRibbonContext();
    // The qualified call above bypasses virtual dispatch: the base version runs although the
    // selection tool is the current one.
    EXPECT_EQ(Context(32950), nullptr);
}

TEST_F(CodeToolHooks, PanesActOnTheAttachedViewUntilItsWindowGoes) {
    Draw("BORD");
    Click(0, 0);
    Click(10, 0);
    CDrawTool::SelectTool(CDrawTool::kSelection);
    doc.m_nCodificationState = 1;
    // The window stands for the view's own window. It is held by a plain pointer because its
    // deletion, further down, is the event under test.
    auto* window = new QWidget;
    AttachPalettes(*frame, window, view, &doc);
    auto* stack = dynamic_cast<CCommandBar*>(frame->PilePane()->widget());
    auto* objets = dynamic_cast<CCommandBar*>(frame->ObjetsPane()->widget());
    ASSERT_NE(stack, nullptr);
    ASSERT_NE(objets, nullptr);
    EXPECT_NE(objets->List()->Target(), nullptr);
    ASSERT_EQ(stack->List()->count(), 1);
    // A click on the open code's row: the code tool goes on with its object.
    stack->resize(200, 300);
    // The frame is never shown, so the pane is sized and laid out by hand; the row's rectangle
    // used for the click depends on that layout.
    stack->AdjustLayout();
    const QRect row = stack->List()->visualItemRect(stack->List()->item(0));
    QMouseEvent press(QEvent::MouseButtonPress, row.center(), Qt::LeftButton, Qt::LeftButton, {});
    // The press goes to the viewport, since that is where a Qt item view receives its mouse
    // events, and the row's rectangle is in viewport coordinates.
    QApplication::sendEvent(stack->List()->viewport(), &press);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kCode);
    EXPECT_EQ(tool->m_strCode, "BORD");
    EXPECT_EQ(tool->GetStep(), 5);
    // Showing its selection, the view has the object palette read again.
    kst::test::TempDir dir;
    doc.m_strCodificationPath = (dir / "Standard.cod").string();
    // The object palette is read from the .ini file beside the codification, under the same base
    // name. The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the view refreshes.
    std::ofstream(dir / "Standard.ini", std::ios::binary) << "[]\r\nPT\r\nBORD\r\n";
    EXPECT_EQ(objets->List()->count(), 0);
    view.RefreshSelectionProperties(false, 0);
    EXPECT_EQ(objets->List()->count(), 2);
    // The palette hint refills both lists from their current pages.
    std::ofstream(dir / "Standard.ini", std::ios::binary) << "[A]\r\nPT\r\nBORD\r\n[B]\r\nPT\r\n";
    view.RefreshSelectionProperties(false, 0);
    // Page 1 is "B", which holds PT alone. The hint must therefore bring the list from the two
    // rows of "A" down to one.
    objets->List()->Model().m_nCurrentPage = 1;
    NotifyPaletteHint();
    EXPECT_EQ(objets->List()->count(), 1);
    EXPECT_EQ(objets->PageButton()->text(), "B");
    delete window;
    EXPECT_EQ(stack->List()->Target(), nullptr);
    EXPECT_EQ(objets->List()->Target(), nullptr);
    // A view gone drives the palette no more.
    std::ofstream(dir / "Standard.ini", std::ios::binary) << "[]\r\nPT\r\nBORD\r\nPT\r\n";
    view.RefreshSelectionProperties(false, 0);
    // The file now lists three entries, so a count still at 1 proves that it was not read again.
    EXPECT_EQ(objets->List()->count(), 1);
}

// Runs the chooser that the fixture installed, with a responder playing the user in its dialog. PT
// is drawn as well as BORD, yet only BORD is offered.
TEST_F(CodeToolHooks, WildcardLinkCodesTakeAnOpenAlignment) {
    doc.FindCode("BORD")->m_strDescription = "Bordure";
    Draw("PT");
    Click(20, 20);
    Draw("BORD");
    Click(0, 0);
    Click(10, 0);
    std::vector<std::string> rows;
    int choose = 1; // the row to click, -1 to cancel
    GModalDialog::SetResponder([&](GModalDialog& d) {
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CDialogSelectAlignement::kList));
        rows.clear();
        for (int i = 0; list && i < list->count(); ++i)
            rows.push_back(list->item(i)->text().toStdString());
        // Cancelling returns before any row is chosen, so the dialog's selection is left alone.
        if (choose < 0) return 2;
        list->setCurrentRow(choose);
        // The dialog is told of the new row explicitly, before its result is taken.
        d.SelChange(CDialogSelectAlignement::kList);
        return d.Result();
    });
    const struct {
        const char* link;
        int choose;
        const char* result;
        bool asked;
    } cases[] = {{"7*", 1, "7BORD", true}, {"5*", 1, "5BORD", true}, {"7*", 0, "7", true},
                 {"5*", -1, "5", true},    {"70", 1, "70", false},   {"7", 1, "7", false}};
    // The digit before the star is kept and the chosen code follows it: "7*" with row 1 gives
    // "7BORD". Row 0, "Dernier", and a cancelled dialog both leave the digit alone. A link without
    // a star comes back unchanged and opens no dialog.
    for (const auto& c : cases) {
        choose = c.choose;
        // Emptied before each case, so that rows still empty afterwards mean the responder never
        // ran.
        rows.clear();
        EXPECT_EQ(CCodeTool::s_chooseAlignementCode(doc, c.link), c.result) << c.link << " " << c.choose;
        EXPECT_EQ(!rows.empty(), c.asked) << c.link;
        if (c.asked) {
            EXPECT_EQ(rows, (std::vector<std::string>{"Dernier", "BORD\tBordure"}));
        }
    }
}

TEST_F(CodeToolHooks, OffsetContextShowsItsInformationPanel) {
    XRibbonContext context;
    context.profileId = 33156, context.categoryId = 33156, context.captionId = 33157,
    context.contextId = 32952;
    context.activate = true;
    context.panels = {{33157, {{32957}}, {}},
                      {33158, {}, "Vous devez sélectionner un objet à associer au déport"}};
    // The context is handed straight to the hook, with no tool involved, so this checks only how
    // the ribbon is filled from it.
    CCodeTool::s_showRibbonContext(context);
    platform::RibbonCategory* shown = Context(32952);
    ASSERT_NE(shown, nullptr);
    // A panel holding its label alone stays.
    EXPECT_EQ(PanelNames(*shown), (std::vector<std::string>{::GetString(33157), ::GetString(33158)}));
}

TEST_F(CodeToolHooks, SelectedLineShowsItsContextBesideTheEditingCommands) {
    CLineTool::RegisterInstance();
    auto* line = static_cast<CLineTool*>(CDrawTool::FindTool(CLineTool::kShape));
    XEntityExtents ends{0, 0, 1, 0, 0, 0};
    XLine picked(ends, 1);
    doc.m_linkInstrument.m_bRunning = true;
    line->m_pEntity = &picked;
    line->ShowRibbonContext();
    doc.m_linkInstrument.m_bRunning = false;
    // The picked line is a local of this test, so the tool must let go of it before the test
    // returns.
    line->m_pEntity = nullptr;
    // Both categories of context 33081 show, the line's active.
    platform::Ribbon* r = frame->Ribbon();
    // Context() gives a single category, and here two share one context, so the categories are
    // walked one by one.
    std::vector<platform::RibbonCategory*> group;
    for (int i = 0; i < r->CategoryCount(); ++i)
        if (r->Category(i)->ContextId() == 33081 && r->IsCategoryVisible(i)) group.push_back(r->Category(i));
    ASSERT_EQ(group.size(), 2u);
    // The order of the two is not assumed: the line's category is picked by name, and the other
    // one is taken below as the editing commands.
    platform::RibbonCategory* shown = group.front()->Name() == "Ligne" ? group.front() : group.back();
    ASSERT_EQ(shown->Name().toStdString(), "Ligne");
    ASSERT_GE(r->ActiveCategory(), 0);
    EXPECT_EQ(r->Category(r->ActiveCategory()), shown);
    EXPECT_EQ(PanelNames(*shown), (std::vector<std::string>{"Ligne", "Codification"}));
    ASSERT_NE(shown->FindByCommand(32959), nullptr);
    EXPECT_EQ(shown->FindByCommand(32959)->text(), QString("Implanter"));
    ASSERT_NE(shown->FindByCommand(32958), nullptr);
    EXPECT_EQ(shown->FindByCommand(32958)->text(), QString("Extraire sommets"));
    EXPECT_NE(shown->FindByCommand(34730), nullptr);
    platform::RibbonCategory* commands = group.front() == shown ? group.back() : group.front();
    EXPECT_EQ(commands->ContextName().toStdString(), "Modification");
    EXPECT_NE(commands->FindByCommand(6790), nullptr) << "the editing commands";
}

} // namespace

namespace {

TEST_F(CodeToolHooks, TheCalibrationPointShowsInTheEditsOfItsContext) {
    CCmdTool::RegisterInstance();
    CDrawTool::SelectTool(CDrawTool::kCommand, CCmdTool::kOptCalibration);
    platform::RibbonCategory* shown = Context(CCmdTool::kContextCalibration);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Name().toStdString(), "Calibration");
    // This local hides the fixture's member of the same name, which is the code tool.
    auto* tool = static_cast<CCmdTool*>(CDrawTool::FindTool(CDrawTool::kCommand));
    tool->m_ptPicked[0] = 651234.5678, tool->m_ptPicked[1] = 6862000, tool->m_ptPicked[2] = -1.25;
    tool->UpdateCoordinateEdits();
    std::vector<std::string> texts;
    for (std::uint32_t id : {CCmdTool::kEditX, CCmdTool::kEditY, CCmdTool::kEditZ}) {
        // Each edit is found by its Qt object name, which is its command number written in
        // decimal.
        auto* edit = frame->findChild<QLineEdit*>(QString::number(id));
        ASSERT_NE(edit, nullptr) << id;
        texts.push_back(edit->text().toStdString());
    }
    // The edits show three decimals, rounded or padded with zeros: 651234.5678 becomes
    // "651234.568" and -1.25 becomes "-1.250".
    EXPECT_EQ(texts, (std::vector<std::string>{"651234.568", "6862000.000", "-1.250"}));
    // A context whose category the user profile lacks changes nothing.
    XRibbonContext missing;
    missing.profileId = missing.categoryId = 99999;
    missing.contextId = 35268;
    CCmdTool::s_showRibbonContext(missing);
    EXPECT_EQ(Context(CCmdTool::kContextCalibration), shown);
    // The tool is changed while the hooks are still in place. The two cleared next are not among
    // those the fixture's destructor resets.
    CDrawTool::SelectTool(CDrawTool::kSelection);
    CCmdTool::s_showRibbonContext = nullptr;
    CCmdTool::s_setRibbonEdit = nullptr;
}

} // namespace
