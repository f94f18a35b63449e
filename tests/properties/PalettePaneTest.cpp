// The palette panes on screen: icons found beside the codification, labels,
// the page button, and one action for a double click.
#include "codification/CCode.h"
#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "properties/palette/PaletteIcons.h"
#include "properties/ui/CCommandBar.h"
#include "settings/XGeneralOptions.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"
#include "ui/controls/BitmapRegistry.h"

#include <QHelpEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <fstream>

namespace {

const char* kSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><circle cx=\"5\" cy=\"5\" "
    "r=\"4\" fill=\"#06c\"/></svg>";

// Holds the dialog answer for one scope. The destructor clears the responder instead of putting an
// earlier one back, so two of these must not be nested.
struct Responder {
    explicit Responder(GModalDialog::Responder r) { GModalDialog::SetResponder(std::move(r)); }
    ~Responder() { GModalDialog::SetResponder(nullptr); }
};

// Only StartCodeTool leaves a trace, so starts tells how many actions the clicks on a row have
// caused; the other calls are accepted and ignored.
struct CountingTarget : XPaletteTarget {
    int starts = 0;
    PaletteLinkState LinkState() const override { return {}; }
    void SetInput(const std::string&) override {}
    bool ChooseCode(PaletteChooser, const std::string*, const std::string*, int) override { return true; }
    void SelectCodeTool(bool) override {}
    void StartCodeTool(const PaletteCodeToolStart&) override { ++starts; }
    void ClearSelection() override {}
    void CenterOnObservation(const CVisee&) override {}
    void SelectCodedObject(XCode&) override {}
    void SetDetectionAlignmentCode(const std::string&) override {}
    void PageChanged(int) override {}
    void RequestMeasure(int, bool) override {}
    void ToolCommand(int, int) override {}
};

class PalettePane : public ::testing::Test {
protected:
    // The application has to exist before a widget is made. The icon folder bears the
    // codification's name without extension and lies beside it, which is where the pane searches.
    PalettePane() {
        kst::test::EnsureApplication();
        BitmapRegistry::setCacheFolder((dir / "bitmaps").string());
        std::filesystem::create_directories(dir / "Standard" / "icon48");
        std::ofstream(dir / "Standard" / "icon48" / "AR1.svg") << kSvg;
        doc.m_strCodificationPath = (dir / "Standard.cod").string();
        doc.m_nCodificationState = 1;
        doc.m_arrCodes.Add(std::make_unique<CCode>("MUR", CCode::kAlignment, &doc));
        // MUR is opened before AR1; the stack test relies on this order.
        doc.AddOpenCode(std::make_unique<CCode>("MUR", CCode::kAlignment, &doc));
        doc.AddOpenCode(std::make_unique<CCode>("AR1", CCode::kPoint, &doc));
    }
    // Runs before the members are destroyed, so the open codes go while the document they were
    // built with is still whole.
    ~PalettePane() override { doc.m_lstOpenCodes.clear(); }
    // Besides saving the image, this leaves the widget shown and laid out at 220 by 260, which the
    // visibility checks and the clicks after it depend on.
    void Picture(QWidget& w, const char* name) {
        w.resize(220, 260);
        w.show();
        QApplication::processEvents();
        w.grab().save(QString::fromStdString((std::filesystem::path(KST_TEST_OUTPUT) / name).string()));
    }
    // Declared before doc, so the folder is still there while the document is destroyed.
    kst::test::TempDir dir;
    CKestDoc doc;
};

} // namespace

TEST(PaletteIcons, FoldersSuffixFallbackAndBuiltInKinds) {
    kst::test::TempDir dir;
    std::filesystem::create_directories(dir / "c");
    std::filesystem::create_directories(dir / "p");
    std::ofstream(dir / "c" / "AR1.svg") << kSvg;
    // The search goes by file name, so the contents need not be a real bitmap.
    std::ofstream(dir / "p" / "pic.bmp") << "x";
    const PaletteIconFolders folders{dir / "c", dir / "p"};
    // AR12.svg does not exist, so the name is shortened until a file matches: AR1.svg.
    EXPECT_EQ(FindPaletteIconFile("AR12.svg", folders), dir / "c" / "AR1.svg");
    EXPECT_EQ(FindPaletteIconFile("pic.svg", folders), dir / "p" / "pic.bmp");
    EXPECT_TRUE(FindPaletteIconFile("ZZ.svg", folders).empty());
    // Seen from the folder p this path leads to an existing file, yet a name with folder parts
    // finds nothing.
    EXPECT_TRUE(FindPaletteIconFile("../c/AR1.svg", folders).empty());

    CKestDoc doc;
    auto symbol = std::make_unique<CCode>("ARB", CCode::kSymbol, &doc);
    symbol->SetOption(CCode::kPonctuel, true);
    doc.m_arrCodes.Add(std::move(symbol));
    doc.m_arrCodes.Add(std::make_unique<CCode>("AR1", CCode::kPoint, &doc));
    EXPECT_EQ(BuiltInPaletteIcon(&doc, "AR12"), 15182u); // the code a suffix derives from
    EXPECT_EQ(BuiltInPaletteIcon(&doc, "ARB"), 15183u);
    // An unknown code and a missing document both end at the same general icon.
    EXPECT_EQ(BuiltInPaletteIcon(&doc, "Z"), 15186u);
    EXPECT_EQ(BuiltInPaletteIcon(nullptr, "AR1"), 15186u);
}

TEST_F(PalettePane, ObjectsShowOnePageWithoutButtonAndActOncePerDoubleClick) {
    std::ofstream(dir / "Standard.ini", std::ios::binary)
        << "FontName=Arial\r\nFontSize=8\r\n[]\r\nAR12\r\nMUR\r\nZZ:none.svg=" << std::string(100, 'x')
        << "\r\n";
    CCommandBar bar;
    CountingTarget target;
    bar.List()->SetDocument(&doc);
    bar.List()->SetTarget(&target);
    bar.List()->LoadPalette();
    bar.List()->Refill();
    bar.AdjustLayout();
    Picture(bar, "palette-objets.png");
    EXPECT_FALSE(bar.PageButton()->isVisible());
    ASSERT_EQ(bar.List()->count(), 3);
    EXPECT_EQ(bar.List()->item(0)->text(), "-");              // labels hidden by default
    // ZZ has no code, so its tooltip is the two letters of its name and not the macro of 100
    // characters.
    EXPECT_EQ(bar.List()->RowAt(2)->m_strTooltip.size(), 2u); // the name when no code
    const QRect first = bar.List()->visualItemRect(bar.List()->item(0));
    ASSERT_TRUE(first.isValid());
    QTest::mouseClick(bar.List()->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(target.starts, 1);
    // A double click as the system delivers it: press, release, double click, release.
    const QPoint at = first.center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // The held buttons differ by event: on a release the button is already up, so the state is
        // NoButton.
        QMouseEvent event(type, at, bar.List()->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar.List()->viewport(), &event);
    }
    // The first press and release of the pair start the action once, 1 + 1 = 2; the double click
    // event and its release add nothing.
    EXPECT_EQ(target.starts, 2);
}

TEST_F(PalettePane, StackListsOpenCodesAndTogglesItsButton) {
    CCommandBar bar;
    bar.List()->SetDocument(&doc);
    bar.List()->SetPaletteMode(CPaletteModel::kStackMode);
    bar.LoadPaletteIni();
    bar.AdjustLayout();
    Picture(bar, "palette-pile.png");
    ASSERT_EQ(bar.List()->count(), 2);
    // The code opened last comes first: MUR was added before AR1.
    EXPECT_EQ(bar.List()->item(0)->text(), "AR1");
    EXPECT_EQ(bar.PageButton()->text(), "Activer");
    QTest::mouseClick(bar.PageButton(), Qt::LeftButton);
    EXPECT_EQ(bar.PageButton()->text(), "Localiser");
}

TEST_F(PalettePane, PageButtonOpensThePageListAndAChoiceSwitchesPage) {
    std::ofstream(dir / "Standard.ini", std::ios::binary) << "[]\r\nAR1\r\n[Eaux]\r\nMUR\r\nAR1\r\n";
    CCommandBar bar;
    bar.List()->SetDocument(&doc);
    bar.List()->LoadPalette();
    bar.List()->Refill();
    bar.resize(200, 300);
    bar.AdjustLayout();
    EXPECT_TRUE(bar.PageButton()->isVisibleTo(&bar));
    // The first page has no name, so the button falls back to "Objets", while the list in the
    // dialog shows the empty name.
    EXPECT_EQ(bar.PageButton()->text(), "Objets");
    std::vector<std::string> listed;
    // Installed before the click, because the dialog is opened and answered inside that click.
    Responder answer([&](GModalDialog& d) {
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CListePaletteDialog::kList));
        for (int i = 0; list && i < list->count(); ++i)
            listed.push_back(list->item(i)->text().toStdString());
        list->setCurrentRow(1);
        // The dialog is told of the new row explicitly, as a user's click in the list would do.
        d.SelChange(CListePaletteDialog::kList);
        return d.Result();
    });
    QTest::mouseClick(bar.PageButton(), Qt::LeftButton);
    EXPECT_EQ(listed, (std::vector<std::string>{"", "Eaux"}));
    EXPECT_EQ(bar.List()->Model().m_nCurrentPage, 1);
    EXPECT_EQ(bar.PageButton()->text(), "Eaux");
    EXPECT_EQ(bar.List()->count(), 2);
    EXPECT_EQ(kst::document::DocumentOptions().m_wPaletteCurMacroList, 1);
    // The chosen page is remembered in options shared by the whole process, so it is set back for
    // the tests that follow.
    kst::document::DocumentOptions().m_wPaletteCurMacroList = 0;
}

TEST_F(PalettePane, TheTargetViewReloadsThePaletteOutsideFieldWork) {
    const auto write = [&](const char* items) {
        std::ofstream(dir / "Standard.ini", std::ios::binary) << items;
    };
    write("[]\r\nAR1\r\n");
    CCommandBar bar;
    CountingTarget target;
    int hides = 0, contextHides = 0;
    CCmdListBox& list = *bar.List();
    list.m_hidePane = [&] { ++hides; };
    list.m_hideContextCategories = [&] { ++contextHides; };
    list.SetDocument(&doc);
    // The first update loads without refilling; showing the selection refills.
    list.AttachView(&target, true);
    EXPECT_EQ(list.Target(), &target);
    EXPECT_EQ(list.Model().m_arrPages.size(), 1u);
    EXPECT_EQ(list.count(), 0);
    list.SetTargetView(&target, true, false);
    EXPECT_EQ(list.count(), 1);
    write("[]\r\nAR1\r\nMUR\r\n");
    // The file now holds two items, but the last argument says field work is on, so the palette
    // already loaded stays.
    list.SetTargetView(&target, true, true);
    EXPECT_EQ(list.count(), 1) << "field work keeps the palette";
    list.SetTargetView(&target, true, false);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(hides, 0);
    // Another kind of view hides the pane; none empties the palette.
    list.SetTargetView(&target, false, false);
    EXPECT_EQ(hides, 1);
    // Without a view the pages are dropped and the context categories are hidden; the pane's own
    // hide count stays at 1.
    list.SetTargetView(nullptr, false, false);
    EXPECT_TRUE(list.Model().m_arrPages.empty());
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(contextHides, 1);

    // The editing mode loads without a target and keeps none on attaching.
    CCommandBar editor;
    editor.List()->SetDocument(&doc);
    editor.List()->SetPaletteMode(CPaletteModel::kEditMode);
    // Setting this mode loads the palette by itself: no LoadPalette, Refill or view was needed for
    // the two items.
    EXPECT_EQ(editor.List()->count(), 2);
    editor.List()->AttachView(&target, true);
    EXPECT_EQ(editor.List()->Target(), nullptr);
    // The stack stays the stack with a drawing viewer.
    CCommandBar stack;
    stack.List()->SetDocument(&doc);
    stack.List()->SetPaletteMode(CPaletteModel::kStackMode);
    stack.List()->AttachView(&target, true);
    stack.List()->SetTargetView(&target, true, false);
    EXPECT_EQ(stack.List()->Model().m_nDisplayMode, CPaletteModel::kStackMode);
}

TEST_F(PalettePane, TooltipsFollowTheSettingAndShowTabsAsSpaces) {
    doc.FindCode("MUR")->m_strDescription = "Mur\tma\xC3\xA7onn\xC3\xA9";
    std::ofstream(dir / "Standard.ini", std::ios::binary) << "[]\r\nAR1\r\nMUR\r\n";
    CCommandBar bar;
    bar.List()->SetDocument(&doc);
    bar.List()->LoadPalette();
    bar.List()->Refill();
    bar.resize(220, 260);
    bar.show();
    QApplication::processEvents();
    CCmdListBox& list = *bar.List();
    const QPoint mur = list.visualItemRect(list.item(1)).center();
    auto& options = kst::document::DocumentOptions();
    const auto saved = options.m_bPaletteInfoBulles;
    options.m_bPaletteInfoBulles = 1;
    // The tab becomes four spaces.
    EXPECT_EQ(list.ToolTipAt(mur), "Mur    ma\xC3\xA7onn\xC3\xA9");
    EXPECT_EQ(list.ToolTipAt(QPoint(-5, -5)), "");
    // Sent as a real event, so the path from Qt's tooltip request to the text on screen is covered
    // as well as ToolTipAt.
    QHelpEvent help(QEvent::ToolTip, mur, list.viewport()->mapToGlobal(mur));
    QApplication::sendEvent(list.viewport(), &help);
    EXPECT_EQ(QToolTip::text().toStdString(), "Mur    ma\xC3\xA7onn\xC3\xA9");
    QToolTip::hideText();
    // Turned off, the same row shows nothing, without a refill.
    options.m_bPaletteInfoBulles = 0;
    // The setting is read at each request, so the change takes effect at once.
    EXPECT_EQ(list.ToolTipAt(mur), "");
    options.m_bPaletteInfoBulles = saved;
}

TEST_F(PalettePane, ACodeAddedGoesToTheKeptPageOrTheFirstAndIsWritten) {
    std::ofstream(dir / "Standard.ini", std::ios::binary) << "[]\r\nAR1\r\n[Eaux]\r\nMUR\r\n";
    CCommandBar bar;
    CCmdListBox& list = *bar.List();
    list.SetDocument(&doc);
    list.LoadPalette();
    list.Refill();
    EXPECT_FALSE(list.IsPaletteShown()) << "a hidden pane takes nothing";
    bar.show();
    QApplication::processEvents();
    EXPECT_TRUE(list.IsPaletteShown());
    struct Case {
        int page;
        std::size_t where;
    };
    // Page 1 exists and takes the item itself. Page 7 is past the two pages, so the item goes to
    // page 0.
    for (Case c : {Case{1, 1}, {7, 0}}) {
        list.Model().m_nCurrentPage = static_cast<std::int16_t>(c.page);
        const std::size_t before = list.Model().m_arrPages[c.where]->m_arrItems.size();
        list.AddCodeItem("ARB");
        // Taken again after the call, so the size and the last item are those after the insertion.
        const auto& items = list.Model().m_arrPages[c.where]->m_arrItems;
        ASSERT_EQ(items.size(), before + 1) << c.page;
        EXPECT_EQ(items.back()->m_strName, "ARB");
        EXPECT_EQ(items.back()->m_strIcon, "ARB.svg");
    }
    // No save is asked for: adding the item has already written the file, with the default icons
    // spelled out.
    std::ifstream written(dir / "Standard.ini", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[Eaux]\r\nMUR:MUR.svg\r\nARB:ARB.svg"), std::string::npos) << text;
    // The stack is no palette.
    list.SetPaletteMode(CPaletteModel::kStackMode);
    // The pane is still visible, so it is the mode alone that changes the answer.
    EXPECT_FALSE(list.IsPaletteShown());
}
