// The themes chosen before the codification's definitions are generated,
// the frame's generation commands, and the context help: from a help
// context or a ribbon element to the page opened.
#include "frame/CDialogFiltreGenererObjets.h"
#include "frame/CMainFrame.h"
#include "frame/HelpMapping.h"
#include "frame/ribbon/RibbonIds.h"

#include "codification/CCode.h"
#include "document/CKestDoc.h"
#include "document/XLineType.h"
#include "platform/gui/Ribbon.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QTimer>
#include <QWhatsThis>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace {

// Hands the dialog the click notification directly, so the handler has run by the time the call
// returns and no event loop is needed.
void Click(platform::Dialog& d, int id) {
    d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
}

// Reads the rows from top to bottom, so comparing the result with the themes checks their order as
// well as which ones are selected.
std::vector<std::string> Selected(const CDialogFiltreGenererObjets& d) {
    std::vector<std::string> out;
    auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CDialogFiltreGenererObjets::kThemes));
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) out.push_back(list->item(i)->text().toStdString());
    return out;
}

// The next modal filter dialog answered: "Aucun" first when asked, then OK
// or Annuler.
void AnswerFilter(bool none, int button) {
    // The command that opens the dialog blocks in its own event loop, so the answer has to be
    // queued before that command is sent; the zero timer then fires inside that loop. The
    // arguments are captured by value because this function has returned by then.
    QTimer::singleShot(0, [none, button] {
        auto* d = dynamic_cast<CDialogFiltreGenererObjets*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // Must come before the closing button, since OK takes the selection as it stands at that
        // moment.
        if (none) Click(*d, CDialogFiltreGenererObjets::kNone);
        Click(*d, button);
    });
}

} // namespace

TEST(GenerationFilter, AllSelectedAtOpeningAndOkAppendsInListOrder) {
    const std::vector<std::string> themes{"VOIRIE", "EAUX", "ARBRES"};
    struct Case {
        const char* name;
        std::vector<int> clicks;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"OK at once", {}, themes},
        {"Aucun", {CDialogFiltreGenererObjets::kNone}, {}},
        {"Aucun then tous", {CDialogFiltreGenererObjets::kNone, CDialogFiltreGenererObjets::kAll}, themes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list starts with an entry of its own to tell appending from replacing: "Aucun" then
        // OK must leave just DEJA, while OK at once gives DEJA, VOIRIE, EAUX, ARBRES.
        std::vector<std::string> chosen{"DEJA"};
        CDialogFiltreGenererObjets d(themes, chosen);
        ASSERT_TRUE(d.Create());
        // Checked before any click: this is the state at opening, on which the "OK at once" case
        // depends.
        EXPECT_EQ(Selected(d), themes);
        for (int id : c.clicks)
            Click(d, id);
        Click(d, platform::kIdOk);
        EXPECT_EQ(d.result(), platform::kIdOk);
        std::vector<std::string> expected{"DEJA"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(chosen, expected);
    }
    // One theme unselected by hand: the others keep their order.
    std::vector<std::string> chosen;
    CDialogFiltreGenererObjets d(themes, chosen);
    ASSERT_TRUE(d.Create());
    qobject_cast<QListWidget*>(d.GetDlgItem(CDialogFiltreGenererObjets::kThemes))
        ->item(1)
        ->setSelected(false);
    // Annuler and then OK go to the same dialog object. The first must leave the caller's list
    // untouched, and the row selection survives it, so OK still yields VOIRIE and ARBRES without
    // EAUX, the row 1 unselected above.
    Click(d, platform::kIdCancel);
    EXPECT_TRUE(chosen.empty());
    Click(d, platform::kIdOk);
    EXPECT_EQ(chosen, (std::vector<std::string>{"VOIRIE", "ARBRES"}));
}

TEST(GenerationFilter, Picture) {
    std::vector<std::string> chosen;
    CDialogFiltreGenererObjets d({"VOIRIE", "EAUX", "ARBRES", "RESEAUX"}, chosen);
    ASSERT_TRUE(d.Create());
    d.show();
    // Only the writing of the image is checked; save also returns false when the output folder
    // does not exist.
    EXPECT_TRUE(d.grab().save(KST_TEST_OUTPUT "/generation-filter-8614.png"));
}

class FrameCommandsTest : public ::testing::Test {
protected:
    // The document, its current layer, the help opener and the data folder are all in place before
    // the frame loads. The load is checked with EXPECT because ASSERT returns from its function,
    // which a constructor does not allow.
    FrameCommandsTest() {
        app.dwgMode = false;
        // Text the commands send to the pad is gathered in report, which a test clears between two
        // commands to see the output of the second alone.
        doc.m_appendToPad = [this](const std::string& text) {
            report += text;
            return true;
        };
        doc.AddLineType(std::make_unique<XLineType>("CONTINU"));
        doc.AddLayer("0");
        doc.SetCurrentLayer(doc.FindLayer("0"));
        app.currentDoc = &doc;
        // Keeps the file name alone, so that expectations do not depend on where the temporary
        // folder lies. Nothing is really opened.
        CMainFrame::SetHelpOpener([this](const std::string& page) {
            opened.push_back(std::filesystem::path(page).filename().string());
            return true;
        });
        setenv("KESTRANE_DATA_DIR", data.Path().c_str(), 1);
        std::filesystem::create_directories(data / "aide");
        for (const char* page : {"index.html", "1.html", "255.html", "104.html", "493.html"})
            std::ofstream(data / "aide" / page) << "<html></html>";
        EXPECT_TRUE(frame.LoadFrame());
    }
    // The opener is shared by the whole class and captures this fixture, and the environment
    // variable belongs to the process: both would outlast the test if they were not reset here.
    ~FrameCommandsTest() override {
        unsetenv("KESTRANE_DATA_DIR");
        CMainFrame::SetHelpOpener({});
        app.currentDoc = nullptr;
    }
    void Command(std::uint32_t id) {
        frame.OnCommand(platform::MakeCommand(id, platform::kNotifyClicked), nullptr);
    }
    // The document's array takes ownership; the returned pointer is for the caller's use only.
    // Giving the code a theme is what makes the theme list non-empty.
    CCode* AddCode(const std::string& name, const std::string& theme) {
        auto code = std::make_unique<CCode>(name, CCode::kPoint, &doc);
        code->m_strTheme = theme;
        return doc.m_arrCodes.Add(std::move(code));
    }

    // Members are destroyed in reverse order, so the frame goes before the document and the
    // services it works with, and the temporary folder goes after them.
    kst::test::TempDir data;
    FakeAppServices app;
    CKestDoc doc;
    CMainFrame frame;
    std::string report;
    std::vector<std::string> opened;
};

TEST_F(FrameCommandsTest, GenerationCommandsPassTheChosenThemes) {
    // The layer catalogue lists the layers outside the codification only
    // when it is given no theme.
    constexpr const char* kOutside = "CALQUES HORS CODIFICATION";
    ASSERT_TRUE(doc.GetThemeList().empty());
    EXPECT_TRUE(frame.IsCommandAnswered(34866));
    AnswerFilter(false, platform::kIdOk);
    Command(34866);
    EXPECT_NE(report.find(kOutside), std::string::npos) << report;

    // With one theme in the document the dialog opens with EAUX selected, so a plain OK passes a
    // theme and the section for outside layers disappears. "Aucun" below empties the choice and
    // brings it back.
    AddCode("REGARD", "EAUX");
    report.clear();
    AnswerFilter(false, platform::kIdOk);
    Command(34866);
    EXPECT_EQ(report.find(kOutside), std::string::npos) << report;

    report.clear();
    AnswerFilter(true, platform::kIdOk);
    Command(34866);
    EXPECT_NE(report.find(kOutside), std::string::npos) << report;

    // Annuler generates nothing.
    report.clear();
    AnswerFilter(false, platform::kIdCancel);
    Command(34866);
    EXPECT_EQ(report, "");

    // A drawing without layer is named, not thrown out of the command.
    CKestDoc bare;
    // This document has neither layer nor codes, unlike the fixture's.
    app.currentDoc = &bare;
    AnswerFilter(false, platform::kIdOk);
    Command(34749);
    // Must be an ASSERT: back() on an empty list is undefined.
    ASSERT_FALSE(app.messages.empty());
    EXPECT_NE(app.messages.back().find("calque"), std::string::npos);
    // The bare document dies at the end of this body, before the fixture's destructor runs, so the
    // pointer to it is dropped here.
    app.currentDoc = nullptr;
    EXPECT_FALSE(frame.IsCommandAnswered(6077));
}

TEST(HelpTopics, ContextsFindTheirTopicByTheHighestBase) {
    struct Case {
        std::uint32_t context;
        std::optional<int> topic;
    };
    // A context is a base plus an identifier, and the base is the highest one that fits: 0x20000 +
    // 56426 is 0x2DC6A, so 56426 is looked up and gives 255. A bare 57600 lies below 0x10000, has
    // no base and so no topic.
    const Case cases[] = {
        {0x10000 + 57600, 1},
        {0x10000 + 57601, 1},
        {0x60000 + 57602, 1},
        {0x20000 + 56426, 255},
        {0x10000 + 57637, 104},
        {0x30000 + 2, 493},
        {0x10000 + 262, 115},
        {0x60000 + 545, std::nullopt},
        {0x10000 + 1, std::nullopt},
        {0, std::nullopt},
        {57600, std::nullopt},
        // 0x60000 + 2 is relative to 0x60000 only: 0x50000 + 0x10002 is not looked at.
        {0x60000 + 2, 493},
    };
    for (const Case& c : cases)
        EXPECT_EQ(help::TopicOf(c.context), c.topic) << std::hex << c.context;
    // The same element can lead to different help by category: 32972 has a context under 33103 but
    // none under kCatCarnet, where 0 is returned, while 32957 gives 658 under both.
    EXPECT_EQ(help::SharedElementContext(33103, 32972), 0x60000u + 545);
    EXPECT_EQ(help::SharedElementContext(33103, 32957), 0x60000u + 658);
    EXPECT_EQ(help::SharedElementContext(ribbon::kCatCarnet, 32957), 0x60000u + 658);
    EXPECT_EQ(help::SharedElementContext(ribbon::kCatCarnet, 32972), 0u);
}

// The help folder that ships with the program: its contents and a page of
// every topic the contexts lead to, in the source tree and in the program
// folder beside the built program, each page French and its links whole.
TEST(HelpFolder, EveryTopicHasItsPageAndTheContentsLinkThemAll) {
    // Topic 1 is required whatever the table holds. A set, because several identifiers may share a
    // topic, as 57600 and 57601 do.
    std::set<int> topics = {1};
    std::ifstream table(std::string(KST_TEST_DATA) + "/../../frame/help/ContextTopics.txt");
    ASSERT_TRUE(table.good());
    for (std::string line; std::getline(table, line);) {
        std::istringstream row(line);
        std::uint32_t id = 0;
        int topic = 0;
        // Skips blank lines, remarks and rows that do not begin with two numbers; whatever follows
        // the second number is ignored.
        if (line.empty() || line[0] == '#' || !(row >> id >> topic)) continue;
        topics.insert(topic);
        EXPECT_EQ(help::TopicOf(0x10000 + id), std::optional<int>(topic)) << id;
    }
    // Without this, a table from which no row was read would let the loops below pass having
    // checked almost nothing.
    ASSERT_GT(topics.size(), 5u);
    const std::filesystem::path folders[] = {
        std::filesystem::path(KST_TEST_DATA) / ".." / ".." / "frame" / "help" / "aide",
        std::filesystem::path(KST_TEST_OUTPUT) / ".." / ".." / "share" / "kestrane" / "aide"};
    for (const std::filesystem::path& folder : folders) {
        // A file that cannot be opened reads as an empty string, so the emptiness checks below are
        // also the checks that the file exists.
        auto read = [&](const std::string& name) {
            std::ifstream in(folder / name);
            std::ostringstream out;
            out << in.rdbuf();
            return out.str();
        };
        const std::string index = read("index.html");
        ASSERT_FALSE(index.empty()) << folder;
        for (int topic : topics) {
            const std::string name = std::to_string(topic) + ".html";
            const std::string page = read(name);
            ASSERT_FALSE(page.empty()) << folder / name;
            EXPECT_NE(page.find("<html lang=\"fr\">"), std::string::npos) << name;
            EXPECT_NE(page.find("charset=\"utf-8\""), std::string::npos) << name;
            EXPECT_NE(page.find("href=\"index.html\""), std::string::npos) << name;
            EXPECT_EQ(page.find("<img"), std::string::npos) << name;
            // The opening href and the closing quote are part of the search, so that a link to
            // 11.html is not taken for one to 1.html.
            EXPECT_NE(index.find("href=\"" + name + "\""), std::string::npos) << name;
        }
    }
}

TEST_F(FrameCommandsTest, HelpOpensTheTopicsPageOrTheContents) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x10000 + 57600, "1.html"},
        {0x20000 + 56426, "255.html"},
        {0x10000 + 57637, "104.html"},
        {0x10000 + 2, "493.html"},
        {0x10000 + 4242, "index.html"},
        // A topic of the table whose page the help lacks.
        {0x10000 + 56427, "index.html"},
    };
    for (const auto& [context, page] : cases) {
        opened.clear();
        // Falling back to the contents still counts as success: the call returns true for 4242,
        // which has no topic, and for 56427, whose page the fixture did not write.
        EXPECT_TRUE(frame.HtmlHelp(context, 15));
        EXPECT_EQ(opened, std::vector<std::string>{page}) << std::hex << context;
    }
    // The contents command and the tab's help pointer.
    opened.clear();
    Command(57666);
    EXPECT_EQ(opened, std::vector<std::string>{"index.html"});
    EXPECT_TRUE(frame.IsCommandAnswered(57669));

    // No help folder: the user is told which, nothing opens.
    std::filesystem::remove_all(data / "aide");
    opened.clear();
    app.messages.clear();
    // Here even the contents page is gone, so there is no fallback left: the call returns false
    // and exactly one message names the folder.
    EXPECT_FALSE(frame.HtmlHelp(0x10000 + 57600, 15));
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_NE(app.messages[0].find((data / "aide").string()), std::string::npos);
}

TEST_F(FrameCommandsTest, RibbonElementsGiveTheirCommandsOrTheirCategorysHelp) {
    frame.show();
    frame.RebuildRibbon();
    platform::Ribbon* ribbon = frame.Ribbon();
    const int fichier = frame.CategoryIndex(ribbon::kCatFichier);
    ASSERT_GE(fichier, 0);
    ribbon->SetActiveCategory(fichier);
    platform::RibbonButton* button = ribbon->Category(fichier)->FindByCommand(57600);
    ASSERT_NE(button, nullptr);
    // Lets the pending layout and show events run; the button's visibility and its position on the
    // screen are relied on just below.
    QCoreApplication::processEvents();
    ASSERT_TRUE(button->isVisible());
    const QPoint centre = button->mapToGlobal(button->rect().center());
    EXPECT_EQ(frame.OnHelpHitTest(centre), 0x10000u + 57600);
    // Nothing under the point: the active category's help.
    EXPECT_EQ(frame.HelpContextOf(ribbon, centre), 0x10000u + ribbon::kCatFichier);

    // A shared element: the pair of the active category, else the default.
    platform::RibbonButton shared(32972, QStringLiteral("x"), -1, -1, ribbon->Category(fichier));
    // 32972 has neither a pair for this category nor a default, hence 0; 32957 below falls back to
    // its default, 658.
    EXPECT_EQ(frame.HelpContextOf(&shared, centre), 0u);
    platform::RibbonButton first(32957, QStringLiteral("y"), -1, -1, ribbon->Category(fichier));
    EXPECT_EQ(frame.HelpContextOf(&first, centre), 0x60000u + 658);

    // The help pointer's click on the button opens the command's page.
    opened.clear();
    // The event is delivered synchronously, so the page is already recorded on return. The
    // button's context 0x10000 + 57600 leads to topic 1.
    QHelpEvent click(QEvent::WhatsThis, button->rect().center(), centre);
    QApplication::sendEvent(button, &click);
    EXPECT_EQ(opened, std::vector<std::string>{"1.html"});
}

TEST_F(FrameCommandsTest, F1OpensTheHelpOfTheWindowAndShiftF1ThePointer) {
    frame.show();
    // Moves the pointer far from the ribbon, so that no element under it can supply a context in
    // place of the window's.
    QCursor::setPos(5000, 5000);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(frame.MdiArea(), &f1);
    // The frame's own window has no topic of its own: the contents.
    EXPECT_EQ(opened, std::vector<std::string>{"index.html"});

    QKeyEvent pointer(QEvent::KeyPress, Qt::Key_F1, Qt::ShiftModifier);
    QApplication::sendEvent(frame.MdiArea(), &pointer);
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    // The mode belongs to the whole application and would carry over into later tests. The count
    // below stays at one because Shift+F1 opened no page itself.
    QWhatsThis::leaveWhatsThisMode();
    EXPECT_EQ(opened.size(), 1u);
}
