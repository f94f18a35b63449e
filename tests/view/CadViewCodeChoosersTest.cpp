// The drawing view's code choosers: the code tool made current, the picker
// of each chooser's kind, the chosen code given to the tool, the question on
// an open object of lines and oriented symbols, and Cancel going back to the
// selection tool; the window opens the codification's pickers. The
// palette hint of the document reaches the palettes through the view.
#include "codification/CCode.h"
#include "codification/ui/CDialogSelectCode.h"
#include "document/CKestDoc.h"
#include "platform/gui/Dialog.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"
#include "view/XCodeToolText.h"
#include "view/XPropertiesPane.h"
#include "view/ui/XCadViewWidget.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct CodeTool : CDrawTool, XCodeToolText {
    CodeTool() : CDrawTool(CDrawTool::kCode) {}
    void SetCodeText(const std::string& c) override {
        code = c;
        object.clear();
    }
    std::string& CodeText() override { return code; }
    std::string& ObjectName() override { return object; }
    void ShowRibbonContext() override { ++ribbons; }
    std::string code, object;
    int ribbons = 0;
};

struct SelectionTool : CDrawTool {
    SelectionTool() : CDrawTool(CDrawTool::kSelection) {}
    void ShowRibbonContext() override { ++ribbons; }
    int ribbons = 0;
};

struct Choosers : ::testing::Test {
    Choosers() {
        CDrawTool::ClearRegistry();
        auto c = std::make_unique<CodeTool>();
        auto s = std::make_unique<SelectionTool>();
        code = c.get();
        selection = s.get();
        CDrawTool::Register(std::move(c));
        CDrawTool::Register(std::move(s));
        CDrawTool::SetCurrentId(CDrawTool::kSelection);
        // An object of AR1 is open: lines and oriented symbols ask about it.
        doc.AddOpenCode(std::make_unique<CCode>("AR1", CCode::kAlignment, &doc));
        app.answer = 7;
    }
    ~Choosers() override { CDrawTool::ClearRegistry(); }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    CCadView view{&doc};
    CodeTool* code;
    SelectionTool* selection;
};

TEST_F(Choosers, EachChooserOpensItsPickerAndGivesTheCodeToTheCodeTool) {
    struct Case {
        const char* name;
        bool (CCadView::*choose)();
        bool symbols;
        int kind;
        bool asks;
    };
    const Case cases[] = {{"point", &CCadView::ChoosePointCode, false, 0, false},
                          {"symbol", &CCadView::ChooseSymbolCode, true, -1, false},
                          {"oriented", &CCadView::ChooseOrientedSymbolCode, true, 1, true},
                          {"line", &CCadView::ChooseLineCode, false, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawTool::SetCurrentId(CDrawTool::kSelection);
        code->code = "OLD";
        code->object = "3";
        app.messages.clear();
        bool symbols = !c.symbols;
        int kind = 99;
        view.m_runCodePicker = [&](bool s, int k, std::string& name) {
            symbols = s, kind = k;
            // The code tool is current while the picker is open.
            EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kCode);
            name = "AR1";
            return true;
        };
        EXPECT_TRUE((view.*c.choose)());
        EXPECT_EQ(symbols, c.symbols);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kCode);
        EXPECT_EQ(code->code, "AR1");
        EXPECT_EQ(code->object, "") << "the object name of the code before goes";
        EXPECT_EQ(app.messages.size(), c.asks ? 1u : 0u);

        // Cancel: the selection tool with its ribbon context, the tool's code kept.
        const int ribbons = selection->ribbons;
        view.m_runCodePicker = [](bool, int, std::string&) { return false; };
        EXPECT_FALSE((view.*c.choose)());
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
        EXPECT_EQ(selection->ribbons, ribbons + 1);
        EXPECT_EQ(code->code, "AR1");
    }
    // A view without its window has no picker: as a Cancel.
    view.m_runCodePicker = nullptr;
    EXPECT_FALSE(view.ChooseLineCode());
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
}

TEST_F(Choosers, TheWindowOpensTheSymbolPickerOrTheCodePicker) {
    static int argc = 1;
    static char name[] = "tests_view";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    auto owned = std::make_unique<CCadView>(&doc);
    CCadView* v = owned.get();
    XCadViewWidget window(std::move(owned));
    ASSERT_TRUE(v->m_runCodePicker);
    const auto opened = [&](bool (CCadView::*choose)()) {
        std::string seen;
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            seen = dynamic_cast<CDialogSelectCodeBloc*>(modal) ? "bloc"
                   : dynamic_cast<CDialogSelectCode*>(modal)   ? "code"
                                                               : "none";
            if (auto* dialog = dynamic_cast<platform::Dialog*>(modal)) dialog->EndDialog(platform::kIdCancel);
        });
        EXPECT_FALSE((v->*choose)());
        return seen;
    };
    EXPECT_EQ(opened(&CCadView::ChooseOrientedSymbolCode), "bloc");
    EXPECT_EQ(opened(&CCadView::ChoosePointCode), "code");
}

TEST_F(Choosers, ThePaletteHintReachesThePalettes) {
    int refills = 0;
    SetPaletteHintHook([&] { ++refills; });
    view.OnUpdate(nullptr, 42, nullptr);
    view.OnUpdate(nullptr, 41, nullptr);
    SetPaletteHintHook({});
    EXPECT_EQ(refills, 1);
}

} // namespace
