#include "fieldbook/CListeImplantation.h"
#include "frame/CInfoDialog.h"
#include "frame/CMainFrame.h"
#include "frame/KeyboardLocks.h"
#include "frame/XDockablePane.h"
#include "frame/XEmptyView.h"
#include "frame/XMDIChildWnd.h"
#include "frame/XPaneMesureDialog.h"
#include "frame/ribbon/CUserProfileDictionary.h"
#include "frame/ribbon/RibbonCategoryRules.h"
#include "frame/ribbon/RibbonIds.h"
#include "properties/ui/CCommandBar.h"
#include "tests/common/TempDir.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/VexaBitmap.h"

#include "document/CKestDoc.h"
#include "instruments/LinkKinds.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/FrameView.h"
#include "platform/gui/Ribbon.h"
#include "platform/system/CommandCancel.h"
#include "settings/SettingsStore.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"
#include "ui/services/XStatusBar.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"
#include "view/ui/XCadViewWidget.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <set>
#include <thread>

using namespace ribbon;

namespace {

// Runs several passes because handling one queued event may queue another. It does not wait for
// timers that are not yet due, which is why the popup test uses QTest::qWait instead.
void Pump() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Goes straight into the frame's command handler as a click with no sending control. The call is
// synchronous, so its effect can be checked on the next line without Pump().
void Command(CMainFrame& frame, std::uint32_t id) {
    frame.OnCommand(platform::MakeCommand(id, platform::kNotifyClicked), nullptr);
}

// A view of a given class, kind and mode.
class TestView : public QWidget, public platform::FrameView {
public:
    TestView(std::string viewClass, int kind) : m_class(std::move(viewClass)), m_kind(kind) {}
    std::string ViewClassName() const override { return m_class; }
    int ViewKind() const override { return m_kind; }
    int ViewMode() const override { return m_mode; }
    std::string m_class;
    int m_kind;
    // Set directly by the layout test, where mode 5 with a running link must prevent a save and
    // mode 0 must not.
    int m_mode = 0;
};

// Holds one frame and the state around it. Build() must run before any of the other helpers, since
// they all dereference the frame.
class MainFrameTest : public ::testing::Test {
protected:
    MainFrameTest() {
        // Stands in for the user: it records each question in asked and returns answer at once. A
        // test sets answer before the action that raises the question.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            asked.push_back(box.Text());
            return answer;
        });
    }
    ~MainFrameTest() override {
        // The frame goes while the responder is still installed, so a question raised during its
        // destruction would still be answered. Then the responder goes, because it captures this
        // fixture by pointer and must not outlive it.
        frame.reset();
        SetXMessageBoxResponder({});
    }

    CMainFrame& Build() {
        // On a second call the new frame is constructed before the old one is destroyed, so
        // references taken from the earlier Build() are dead once this line is done.
        frame = std::make_unique<CMainFrame>();
        // EXPECT rather than ASSERT, since a fatal assertion returns void and cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(frame->LoadFrame());
        return *frame;
    }
    // The names of the visible categories, in ribbon order.
    std::vector<std::string> VisibleTabs() const {
        std::vector<std::string> out;
        platform::Ribbon* r = frame->Ribbon();
        for (int i = 0; i < r->CategoryCount(); ++i)
            if (r->IsCategoryVisible(i)) out.push_back(r->Category(i)->Name().toStdString());
        return out;
    }
    std::string ActiveTab() const {
        platform::Ribbon* r = frame->Ribbon();
        // A negative index means that no category is active. It becomes an empty name, so a
        // comparison fails plainly instead of indexing the ribbon with -1.
        const int a = r->ActiveCategory();
        return a < 0 ? std::string() : r->Category(a)->Name().toStdString();
    }
    // Opens a view in its own MDI window and makes it the active one. The window owns the view and
    // deletes it when closed, so the returned pointer is borrowed. The view's parentWidget() is
    // that window, which other tests rely on to activate or close it. The frame's reaction is
    // checked only after Pump().
    TestView* OpenView(const std::string& viewClass, int kind) {
        auto* view = new TestView(viewClass, kind);
        auto* child = new QMdiSubWindow;
        child->setWidget(view);
        child->setAttribute(Qt::WA_DeleteOnClose);
        frame->MdiArea()->addSubWindow(child);
        child->show();
        frame->MdiArea()->setActiveSubWindow(child);
        return view;
    }

    // Declared first because members are initialised in order: the QApplication has to exist
    // before any widget is made.
    QApplication& qt = kst::test::EnsureApplication();
    FakeAppServices app;
    std::unique_ptr<CMainFrame> frame;
    std::vector<std::string> asked;
    // The button result that the responder gives back for every question until a test changes it.
    int answer = 1;
};

} // namespace

TEST_F(MainFrameTest, PanesAreMadeInOrderAndAPaneThatCannotBeMadeFailsTheFrame) {
    CMainFrame& f = Build();
    // The whole list is compared, so a missing, extra or moved pane fails here.
    EXPECT_EQ(f.PaneOrder(), (std::vector<int>{7203, 4890, 4803, 898, 34082}));
    EXPECT_EQ(f.MesurePane()->windowTitle(), QString("Mesures"));
    EXPECT_EQ(f.ObjetsPane()->windowTitle(), QString("Objets"));
    EXPECT_EQ(f.PilePane()->windowTitle(), QString("Pile"));
    EXPECT_EQ(f.ProprietesPane()->windowTitle(), QString::fromUtf8("Propriétés"));
    // The palettes: objects in palette mode, the stack of open codes in stack mode.
    auto* objets = dynamic_cast<CCommandBar*>(f.ObjetsPane()->widget());
    auto* pile = dynamic_cast<CCommandBar*>(f.PilePane()->widget());
    ASSERT_TRUE(objets && pile);
    EXPECT_EQ(objets->List()->Model().m_nDisplayMode, CPaletteModel::kPaletteMode);
    EXPECT_EQ(pile->List()->Model().m_nDisplayMode, CPaletteModel::kStackMode);
    EXPECT_TRUE(f.MesurePane()->isFloating());
    // The frame itself is not shown in this test, so isVisible() would be false for every pane.
    // isVisibleTo() tells whether the pane would appear once the frame does.
    EXPECT_FALSE(f.MesurePane()->isVisibleTo(&f));
    EXPECT_FALSE(f.GasTrackerPane()->isVisibleTo(&f));
    EXPECT_EQ(f.dockWidgetArea(f.ProprietesPane()), Qt::RightDockWidgetArea);
    XStatusBar* bar = f.StatusBar();
    // The X pane must fit the wider of its two captions, measured with the bar's own font. Only
    // the size of the stored width counts here, hence the abs().
    const int xWidth = std::max(bar->GetTextWidth(QString::fromUtf8("Net à Payer:")),
                                bar->GetTextWidth(QString::fromUtf8("Espace Mémoire: ")));
    EXPECT_EQ(std::abs(bar->FindPane(CMainFrame::kPaneX)->width), xWidth);
    EXPECT_EQ(std::abs(bar->FindPane(CMainFrame::kPaneY)->width), bar->GetTextWidth("999999999.00"));
    // Caps Lock, Num Lock and Scroll Lock stand left to right before the
    // coordinates; off screen there are no lights, so they show nothing.
    const std::uint32_t locks[] = {CMainFrame::kPaneCapsLock, CMainFrame::kPaneNumLock,
                                   CMainFrame::kPaneScrollLock, CMainFrame::kPaneX};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_NE(bar->FindPane(locks[i]), nullptr) << locks[i];
        const QRect here = bar->PaneRect(locks[i]), next = bar->PaneRect(locks[i + 1]);
        // A pane without a rectangle has not been laid out, so the left to right order is compared
        // only where both neighbours have one.
        if (!here.isEmpty() && !next.isEmpty()) EXPECT_LT(here.left(), next.left()) << locks[i];
        EXPECT_EQ(bar->FindPane(locks[i])->text.value_or(QString()), QString()) << locks[i];
    }

    for (int broken : {XPaneMesureDialog::kTemplateId, CInfoDialog::kTemplateId}) {
        // Replaces a template with text from which no dialog can be made. Each of the two dialogs
        // is broken in turn, to show that either one is enough to make LoadFrame() return false.
        platform::RegisterDialogTemplate(broken, "dialog oops");
        CMainFrame failing;
        EXPECT_FALSE(failing.LoadFrame()) << broken;
        platform::RegisterDialogTemplate(broken, "");
    }
}

TEST_F(MainFrameTest, TitleNamesTheSiteAndItsCodification) {
    CMainFrame& f = Build();
    EXPECT_EQ(f.windowTitle(), QString("KESTRANE: "));
    CKestDoc doc;
    doc.SetPathName("/chantiers/Rue du Port.kst");
    f.UpdateFrameTitle(&doc);
    // The site is shown with its full path, while the codification further down loses both folder
    // and extension: /codes/Standard.cod becomes Standard.
    EXPECT_EQ(f.windowTitle(), QString("KESTRANE: /chantiers/Rue du Port.kst"));
    doc.m_strCodificationPath = "/codes/Standard.cod";
    doc.m_nCodificationState = 1;
    f.UpdateFrameTitle(&doc);
    EXPECT_EQ(f.windowTitle(), QString("KESTRANE: /chantiers/Rue du Port.kst -- Codification: Standard"));
    // Without a site both parts disappear and only the fixed prefix is left.
    f.UpdateFrameTitle(nullptr);
    EXPECT_EQ(f.windowTitle(), QString("KESTRANE: "));
}

TEST_F(MainFrameTest, WorkerThreadsSetTheTextShowThePopupAndAskQuestions) {
    CMainFrame& f = Build();
    // The test thread is blocked in join() and handles no events, so this ends only because
    // PostStatusText() queues the text and returns without waiting. The title changes in the
    // Pump() that follows.
    std::thread([&] { f.PostStatusText("Station S1 orientée", false); }).join();
    Pump();
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Station S1 orientée"));
    EXPECT_FALSE(f.InfoDialog()->isVisible()) << "0: the window text only";
    std::string buffer = "Point 12 mesuré";
    std::thread([&] {
        f.PostStatusText(buffer, true);
        // The overwrite comes after the post but before the text is displayed. The popup must
        // still show the first text, so the post has to take its own copy and not keep a pointer
        // to the caller's buffer.
        buffer = "changé avant l'affichage"; // the sender's buffer moves on
    }).join();
    Pump();
    EXPECT_TRUE(f.InfoDialog()->isVisible());
    EXPECT_EQ(f.InfoDialog()->Text(), QString::fromUtf8("Point 12 mesuré"));

    answer = 7;
    int got = 0;
    // Unlike the posted text, a question holds its caller until there is an answer. The test
    // thread therefore has to go on handling events while the worker runs; joining first would
    // leave each thread waiting for the other.
    std::thread worker([&] { got = f.SendMessageBox("Continuer ?", 0x24); });
    while (got == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(got, 7);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Continuer ?");
}

// The post carries an identity instead of a pointer because the observation may be gone by the
// time the event is handled. The lookup takes place at that later moment, and an identity that is
// not found is dropped without an error.
TEST_F(MainFrameTest, ObservationsAreFoundAgainByIdentityBeforeTheirCodesAreRebuilt) {
    CMainFrame& f = Build();
    CKestDoc doc;
    app.currentDoc = &doc;
    CVisee* kept = doc.m_arrVisees.Add(std::make_unique<CVisee>());
    std::vector<const CVisee*> rebuilt;
    // Replaces the real rebuilding with a record of which observations were reached, compared by
    // address below.
    f.m_updateCodes = [&](CVisee& v) { rebuilt.push_back(&v); };
    f.PostUpdateCodes(kept->XEntity::GetIdentity());
    // The site holds a single observation, so an identity 1000 higher matches nothing in it.
    f.PostUpdateCodes(kept->XEntity::GetIdentity() + 1000); // one that has left the site
    Pump();
    EXPECT_EQ(rebuilt, (std::vector<const CVisee*>{kept}));
    // The document is a local and dies before the fixture destroys the frame. Clearing the pointer
    // keeps the teardown from reaching a document that no longer exists.
    app.currentDoc = nullptr;
}

TEST_F(MainFrameTest, PopupStaysItsTimeAtTheTopCentreAndAClickClosesIt) {
    // The pictures come from the registry the start-up makes.
    static kst::test::TempDir icons;
    // The registry belongs to the process and may already have been made by another test. The
    // folder is static so that it is not removed at the end of this test while the registry is
    // still around.
    if (!BitmapRegistry::getInstance()) BitmapRegistry::setCacheFolder(icons.Path().string());
    CMainFrame& f = Build();
    f.resize(1000, 700);
    CInfoDialog* info = f.InfoDialog();
    Command(f, 34305); // "Dernière information" before any message
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->Text(), QString("message d'information"));
    const auto* picture = dynamic_cast<const VexaBitmap*>(info->GetDlgItem(CInfoDialog::kPictureId));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->HasPicture()) << "a crossed box instead of the information picture";
    // Centred on the frame's width and flush with its top: with the frame 1000 wide, a popup 300
    // wide would start at x = 350.
    EXPECT_EQ(info->pos(), QPoint(f.width() / 2 - info->width() / 2, 0));
    EXPECT_TRUE(info->IsTimerRunning());
    // In milliseconds, with the display time option left untouched. Below, the option is given in
    // seconds.
    EXPECT_EQ(info->TimerInterval(), 6000);

    app.options.m_wTempsAffichageInfo = 0;
    f.ShowInfoMessage(0, "Visée %d enregistrée", 12);
    EXPECT_EQ(info->Text(), QString::fromUtf8("Visée 12 enregistrée"));
    EXPECT_FALSE(info->IsTimerRunning()) << "0 keeps it until it is clicked";
    // A press sent straight to the popup is enough to close it; no release follows.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(info, &click);
    EXPECT_FALSE(info->isVisible());

    app.options.m_wTempsAffichageInfo = 1;
    // Overlong text is cut instead of refused: 5000 characters go in and 4095 are kept.
    f.ShowInfoMessage(0, "%s", std::string(5000, 'x').c_str());
    EXPECT_EQ(info->Text().size(), 4095);
    // With a display time of 1 s, the first message would expire at 1.0 s. The second arrives at
    // 0.7 s and moves the end to 1.7 s, so the popup is still there at 1.4 s and gone at 1.9 s.
    QTest::qWait(700);
    f.ShowInfoMessage(0, "second");
    QTest::qWait(700);
    EXPECT_TRUE(info->isVisible()) << "the second message restarted the time";
    QTest::qWait(500);
    EXPECT_FALSE(info->isVisible());
}

TEST_F(MainFrameTest, ClosingWithAReportQueuedAsksAndNoKeepsTheProgram) {
    CMainFrame& f = Build();
    int discarded = 0, closes = 0;
    // Makes the frame believe that a report is still waiting, which is what makes it ask before
    // closing.
    f.m_isPrintQueueEmpty = [] { return false; };
    f.m_discardQueuedReports = [&] { ++discarded; };
    f.m_onClose = [&] {
        ++closes;
        return true;
    };
    kst::test::ShowActive(f);
    // 7 is the refusal: close() returns false and neither hook may have run, so the queued report
    // is kept.
    answer = 7;
    EXPECT_FALSE(f.close());
    ASSERT_EQ(asked.size(), 1u);
    // rfind with position 0 tests for a prefix, so the rest of the message may change without
    // breaking this test.
    EXPECT_EQ(asked[0].rfind("Impression en cours. La fermeture de l'application entraînera la", 0), 0u);
    EXPECT_EQ(discarded, 0);
    EXPECT_EQ(closes, 0);
    // 6 accepts. The queue is discarded once and the close hook runs once, which also shows that
    // the refused attempt left nothing pending.
    answer = 6;
    EXPECT_TRUE(f.close());
    EXPECT_EQ(discarded, 1);
    EXPECT_EQ(closes, 1);
}

TEST_F(MainFrameTest, LockedInterfaceKeepsPalettesAndPropertiesDockedAndOpen) {
    CMainFrame& f = Build();
    kst::test::ShowActive(f);
    // The command is a toggle: this first call turns the lock on and the same call further down
    // turns it off again.
    Command(f, 7254);
    EXPECT_EQ(app.options.m_bVerouiller, 1);
    for (XDockablePane* pane : {f.ObjetsPane(), f.PilePane(), f.ProprietesPane()}) {
        pane->show();
        EXPECT_FALSE(pane->features() & QDockWidget::DockWidgetClosable);
        EXPECT_FALSE(pane->features() & QDockWidget::DockWidgetFloatable);
        // The refusal must also hold for a close made by the program and not just remove the title
        // bar button. The same goes for setFloating(), after which the pane has to be docked
        // again.
        EXPECT_FALSE(pane->close()) << pane->PaneId();
        pane->setFloating(true);
        EXPECT_FALSE(pane->isFloating()) << pane->PaneId();
    }
    Command(f, 7254);
    EXPECT_EQ(app.options.m_bVerouiller, 0);
    EXPECT_TRUE(f.PilePane()->features() & QDockWidget::DockWidgetFloatable);
    EXPECT_TRUE(f.PilePane()->close());
}

TEST_F(MainFrameTest, TheFieldBookCategoryHoldsItsSixPanelsAndTheirMenus) {
    CMainFrame& f = Build();
    platform::RibbonCategory* carnet = f.Ribbon()->Category(f.CategoryIndex(kCatCarnet));
    ASSERT_NE(carnet, nullptr);
    std::vector<std::string> panels;
    for (platform::RibbonPanel* panel : carnet->Panels())
        panels.push_back(panel->Name().toStdString());
    EXPECT_EQ(panels, (std::vector<std::string>{"Édition", "Recherche", "Filtre", "Visées", "Import/Export",
                                                "Utilitaires"}));
    // Index 1 is the "Recherche" panel in the list checked above. Controls are found by their
    // object name, which is the command number written as text.
    auto* combo = carnet->Panels()[1]->findChild<QComboBox*>("34051");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), QString("Point"));
    EXPECT_NE(carnet->Panels()[2]->findChild<QWidget*>("32936"), nullptr);

    // Maps the command of each menu button to the commands of its entries, in menu order. A
    // command without a menu gives an empty list when looked up below, so a missing menu fails the
    // comparison instead of crashing.
    std::map<std::uint32_t, std::vector<std::uint32_t>> menus;
    for (platform::RibbonPanel* panel : carnet->Panels())
        for (platform::RibbonButton* b : panel->Buttons()) {
            // A std::function because the lambda has to call itself: menus nest, as with 34857,
            // which is an entry of 34849 and has five entries of its own.
            const std::function<void(platform::RibbonButton*)> walk = [&](platform::RibbonButton* button) {
                for (platform::RibbonButton* item : button->SubItems()) {
                    menus[button->CommandId()].push_back(item->CommandId());
                    walk(item);
                }
            };
            walk(b);
        }
    EXPECT_EQ(menus[34849], (std::vector<std::uint32_t>{34748, 34857, 34251, 6142, 6961, 34440, 6362, 6352}));
    EXPECT_EQ(menus[34857], (std::vector<std::uint32_t>{6149, 6150, 6049, 6156, 6158}));
    EXPECT_EQ(menus[34855], (std::vector<std::uint32_t>{7241, 7242, 7243, 7244}));
    // The first entry repeats the command of the button that opens the menu. The walk follows
    // button objects and not numbers, so this does not make it loop.
    EXPECT_EQ(menus[57642], (std::vector<std::uint32_t>{57642, 6152, 6134, 35168, 6153}));
    EXPECT_EQ(menus[34848].size(), 18u);
    CKestDoc doc;
    // A site counts for the ribbon only once it has a path. Without one, only the "Fichier" tab
    // would be shown.
    doc.SetPathName("/chantiers/a.kst");
    app.currentDoc = &doc;
    f.resize(1400, 700);
    f.show();
    f.UpdateRibbonCategories(&doc, kViewCarnet, true, 0);
    f.ShowCategory(f.CategoryIndex(kCatCarnet), true);
    QApplication::processEvents();
    f.Ribbon()->grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/ribbon-carnet.png"));
    app.currentDoc = nullptr;
}

TEST_F(MainFrameTest, HidingAMenuButtonRemovesTheWholeMenu) {
    CUserProfileDictionary& profiles = GetUserProfiles();
    auto p = std::make_unique<CUserProfile>();
    RegisterAllCategories(*p);
    // Hides one button that opens a menu (34853) and one entry inside another menu (6152), to tell
    // the two effects apart.
    for (auto& b : p->GetCategory(kCatCarnet)->m_arButtons)
        if (b->m_nCommandId == 34853 || b->m_nCommandId == 6152) b->m_bVisible = 0;
    // Appends the profile, points the index at it and applies the choice. This has to come before
    // Build(), because the frame makes its ribbon from the profile that is current at that time.
    profiles.m_arProfiles.push_back(std::move(p));
    profiles.m_nCurrent = static_cast<std::int32_t>(profiles.m_arProfiles.size()) - 1;
    profiles.SelectCurrent();
    CMainFrame& f = Build();
    platform::RibbonCategory* carnet = f.Ribbon()->Category(f.CategoryIndex(kCatCarnet));
    ASSERT_NE(carnet, nullptr);
    EXPECT_EQ(carnet->FindByCommand(34853), nullptr);
    // 6027 was not hidden itself; it is gone because the menu that held it is. In the other menu
    // only the hidden entry is missing and its neighbours keep their order.
    EXPECT_EQ(carnet->FindByCommand(6027), nullptr);
    ASSERT_NE(carnet->FindByCommand(57642), nullptr);
    std::vector<std::uint32_t> selection;
    for (platform::RibbonButton* item : carnet->FindByCommand(57642)->SubItems())
        selection.push_back(item->CommandId());
    EXPECT_EQ(selection, (std::vector<std::uint32_t>{57642, 6134, 35168, 6153}));
    // The list owns the profile, so pop_back() destroys it. SelectCurrent() must follow with the
    // index at -1, so that the dictionary does not go on using the destroyed profile in later
    // tests.
    profiles.m_arProfiles.pop_back();
    profiles.m_nCurrent = -1;
    profiles.SelectCurrent();
}

TEST_F(MainFrameTest, TheStakeoutListCategoryOffersAucuneThenTheSitesLists) {
    CMainFrame& f = Build();
    CKestDoc doc;
    doc.SetPathName("/chantiers/a.kst");
    doc.m_arrListesImplantation.Add(std::make_unique<CListeImplantation>("Bornes"));
    doc.m_arrListesImplantation.Add(std::make_unique<CListeImplantation>("Axes"));
    app.currentDoc = &doc;
    // The lists are added before the rebuild, because that is when the combo box is filled from
    // the current document.
    f.RebuildRibbon();
    platform::RibbonCategory* lists = f.Ribbon()->Category(f.CategoryIndex(kCatImplantationCarnet));
    ASSERT_NE(lists, nullptr);
    std::vector<std::string> panels;
    for (platform::RibbonPanel* panel : lists->Panels())
        panels.push_back(panel->Name().toStdString());
    EXPECT_EQ(panels, (std::vector<std::string>{"Édition", "Liste Active", "Filtre", "Import/Export"}));
    auto* combo = lists->findChild<QComboBox*>("4195");
    ASSERT_NE(combo, nullptr);
    // "Aucune" plus the two lists of the site. They keep the order in which they were added, so
    // "Axes" comes last although it sorts before "Bornes".
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QString("Aucune"));
    EXPECT_EQ(combo->itemText(2), QString("Axes"));
    // Nothing is preselected, not even "Aucune".
    EXPECT_EQ(combo->currentIndex(), -1);
    ASSERT_NE(lists->FindByCommand(34061), nullptr);
    EXPECT_EQ(lists->FindByCommand(34061)->SubItems().size(), 12u);
    app.currentDoc = nullptr;
}

TEST_F(MainFrameTest, DocumentViewCategoriesFollowTheirLayoutsAndTheGisFlag) {
    CMainFrame& f = Build();
    CKestDoc doc;
    doc.SetPathName("/chantiers/a.kst");
    app.currentDoc = &doc;
    f.RebuildRibbon();
    // Gives the panel names of a category in ribbon order, or an empty list when the category is
    // not there.
    const auto panelsOf = [&](std::int32_t id) {
        std::vector<std::string> names;
        if (platform::RibbonCategory* c = f.Ribbon()->Category(f.CategoryIndex(id)))
            for (platform::RibbonPanel* panel : c->Panels())
                names.push_back(panel->Name().toStdString());
        return names;
    };
    EXPECT_EQ(panelsOf(kCatStation),
              (std::vector<std::string>{"Édition", "Recherche", "Station", "Utilitaires"}));
    EXPECT_EQ(panelsOf(kCatTantieme), (std::vector<std::string>{"Édition", "État", "Lots", "Sorties"}));
    EXPECT_EQ(panelsOf(kCatResultats),
              (std::vector<std::string>{"Édition", "Présentation", "Outil", "Impression"}));
    const std::vector<std::string> codification{
        "Fichier",     "Édition", "Modifications", "Styles", "Variables globales",
        "Données SIG", "Palette", "Outil"};
    EXPECT_EQ(panelsOf(kCatCodification), codification);
    platform::RibbonCategory* code = f.Ribbon()->Category(f.CategoryIndex(kCatCodification));
    ASSERT_NE(code->FindByCommand(6082), nullptr);
    EXPECT_EQ(code->FindByCommand(6082)->SubItems().size(), 7u);
    EXPECT_NE(code->findChild<QWidget*>("33475"), nullptr);
    EXPECT_NE(f.Ribbon()->Category(f.CategoryIndex(kCatStation))->FindByCommand(6101), nullptr);

    // The flag takes effect at the next rebuild, not when it is set.
    f.m_bGisData = false;
    f.RebuildRibbon();
    auto withoutGis = codification;
    // Index 5 is "Données SIG". Deriving the second list from the first shows that this panel
    // alone disappears and the order of the others holds.
    withoutGis.erase(withoutGis.begin() + 5);
    EXPECT_EQ(panelsOf(kCatCodification), withoutGis);
    app.currentDoc = nullptr;
}

TEST_F(MainFrameTest, DessinCategoryFollowsTheDrawingBackEnd) {
    CMainFrame& f = Build();
    CKestDoc doc;
    doc.SetPathName("/chantiers/a.kst");
    app.currentDoc = &doc;
    // The entries of a panel button's menu, "|" for a separator.
    const auto entries = [&](std::uint32_t command) {
        std::vector<std::string> out;
        platform::RibbonCategory* dessin = f.Ribbon()->Category(f.CategoryIndex(kCatDessin));
        for (platform::RibbonPanel* panel : dessin ? dessin->Panels() : std::vector<platform::RibbonPanel*>{})
            for (platform::RibbonButton* button : panel->Buttons())
                if (button->CommandId() == command && button->SubMenu())
                    for (QAction* a : button->SubMenu()->actions())
                        out.push_back(a->isSeparator() ? "|" : a->objectName().toStdString());
        return out;
    };
    f.RebuildRibbon();
    EXPECT_EQ(entries(1253).size(), 13u);
    EXPECT_NE(f.Ribbon()->Category(f.CategoryIndex(kCatObjets))->FindByCommand(6868), nullptr);
    EXPECT_EQ(f.CategoryIndex(kCatLorvex), -1);
    // "Générer dessin" in the "Codification" panel, where the surveyor looks for it.
    EXPECT_NE(f.Ribbon()->Category(f.CategoryIndex(kCatDessin))->FindByCommand(6055), nullptr);
    // From here on the ribbon is built for the other drawing mode. The same menu shrinks from 13
    // entries to 3, and the category that was absent (-1) now exists.
    app.dwgMode = false;
    f.RebuildRibbon();
    EXPECT_EQ(entries(1253), (std::vector<std::string>{"7085", "|", "1253"}));
    // Images are a DWG drawing's only.
    platform::RibbonCategory* objets = f.Ribbon()->Category(f.CategoryIndex(kCatObjets));
    ASSERT_NE(objets, nullptr);
    EXPECT_EQ(objets->FindByCommand(6868), nullptr);
    ASSERT_NE(objets->FindByCommand(6704), nullptr);
    EXPECT_EQ(objets->FindByCommand(6704)->SubItems().size(), 8u);
    EXPECT_NE(f.CategoryIndex(kCatLorvex), -1);
    f.resize(1400, 700);
    f.show();
    f.UpdateRibbonCategories(&doc, kViewDessin, true, 0);
    f.ShowCategory(f.CategoryIndex(kCatDessin), true);
    QApplication::processEvents();
    f.Ribbon()->grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/ribbon-dessin.png"));
    app.dwgMode = true;
    app.currentDoc = nullptr;
}

TEST_F(MainFrameTest, RibbonShowsTheCategoriesOfTheSiteAndTheView) {
    CMainFrame& f = Build();
    EXPECT_EQ(VisibleTabs(), (std::vector<std::string>{"Fichier"}));
    EXPECT_EQ(ActiveTab(), "Fichier");
    platform::RibbonCategory* fichier = f.Ribbon()->Category(f.CategoryIndex(kCatFichier));
    ASSERT_NE(fichier->FindByCommand(57600), nullptr);
    EXPECT_EQ(fichier->FindByCommand(57600)->text(), QString("&Nouveau"));
    // The tooltip has two lines: the name of the command, then its description.
    EXPECT_EQ(fichier->FindByCommand(57601)->toolTip(), QString("Ouvrir\nOuvre un dossier existant"));

    CKestDoc doc;
    app.currentDoc = &doc;
    f.RebuildRibbon();
    EXPECT_EQ(VisibleTabs(), (std::vector<std::string>{"Fichier"})) << "a site never saved";
    doc.SetPathName("/chantiers/a.kst");
    f.UpdateRibbonCategories(&doc, kViewCarnet, true, 0);
    // Once a saved site is open, "Menu" takes the place of "Fichier", followed by the categories
    // of the active view.
    EXPECT_EQ(VisibleTabs(), (std::vector<std::string>{"Menu", "Carnet", "Implantation"}));
    EXPECT_EQ(f.Ribbon()->Category(f.CategoryIndex(kCatCarnet))->KeyTip(), QString("C"));
    f.UpdateRibbonCategories(&doc, kViewPad, true, 0);
    EXPECT_EQ(VisibleTabs(), (std::vector<std::string>{"Menu", "Résultats"}));
    f.UpdateRibbonCategories(&doc, kViewDessin, true, 0);
    EXPECT_EQ(VisibleTabs(), (std::vector<std::string>{"Menu", "Dessin", "Objets", "Outils", "Brindel"}));

    bool running = true;
    // The frame calls this hook to learn the state of the link. It captures running by reference,
    // so changing the variable later is enough to stop the link.
    f.m_linkState = [&](CKestDoc*, XRibbonState& s) { s.linkRunning = running; };
    // Mode 5 with a running link adds the instrument tabs after those of the view and brings the
    // last one to the front. Mode 4 below brings up "Orientation" in the same way.
    f.UpdateRibbonCategories(&doc, kViewDessin, false, 5);
    EXPECT_EQ(VisibleTabs(), (std::vector<std::string>{"Menu", "Dessin", "Objets", "Outils", "Brindel",
                                                       "Appareil", "Implantation"}));
    EXPECT_EQ(ActiveTab(), "Implantation");
    f.UpdateRibbonCategories(&doc, kViewDessin, false, 4);
    EXPECT_EQ(ActiveTab(), "Orientation");
    // With this protocol, mode 4 adds "Appareil" only: the "Orientation" tab seen just before is
    // gone although the mode has not changed.
    doc.m_linkInstrument.FluxProtocol = links::kProtocolLogiciel;
    f.UpdateRibbonCategories(&doc, kViewDessin, false, 4);
    EXPECT_EQ(VisibleTabs(),
              (std::vector<std::string>{"Menu", "Dessin", "Objets", "Outils", "Brindel", "Appareil"}));
    running = false;
    f.UpdateRibbonCategories(&doc, kViewDessin, false, 0);
    EXPECT_EQ(VisibleTabs(), (std::vector<std::string>{"Menu", "Dessin", "Objets", "Outils", "Brindel"}));

    // Closing the site: only Fichier, the panes hidden.
    f.ProprietesPane()->show();
    // The current document is cleared before the update, so that the frame finds no site by either
    // route.
    app.currentDoc = nullptr;
    f.UpdateRibbonCategories(nullptr, 0, true, 0);
    EXPECT_EQ(VisibleTabs(), (std::vector<std::string>{"Fichier"}));
    EXPECT_EQ(ActiveTab(), "Fichier");
    EXPECT_FALSE(f.ProprietesPane()->isVisibleTo(&f));
}

TEST_F(MainFrameTest, AProfileThatHidesACategoryOrAButtonLeavesThemOut) {
    CUserProfileDictionary& profiles = GetUserProfiles();
    auto p = std::make_unique<CUserProfile>();
    RegisterAllCategories(*p);
    // Hides one whole category and, in another, just its first button, to check both levels at
    // once.
    p->GetCategory(kCatMenu)->m_bVisible = 0;
    p->GetCategory(kCatFichier)->m_arButtons[0]->m_bVisible = 0;
    profiles.m_arProfiles.push_back(std::move(p));
    profiles.m_nCurrent = static_cast<std::int32_t>(profiles.m_arProfiles.size()) - 1;
    profiles.SelectCurrent();
    CMainFrame& f = Build();
    CKestDoc doc;
    doc.SetPathName("/chantiers/a.kst");
    app.currentDoc = &doc;
    f.RebuildRibbon();
    // A hidden category is not created at all, hence -1 instead of an index to an invisible tab.
    EXPECT_EQ(f.CategoryIndex(kCatMenu), -1);
    platform::RibbonCategory* fichier = f.Ribbon()->Category(f.CategoryIndex(kCatFichier));
    EXPECT_EQ(fichier->FindByCommand(57600), nullptr);
    EXPECT_NE(fichier->FindByCommand(57601), nullptr);
    app.currentDoc = nullptr;
    profiles.m_arProfiles.pop_back();
    profiles.m_nCurrent = -1;
    profiles.SelectCurrent();
}

TEST_F(MainFrameTest, TheComputationCategoryOffersTheSheetsCommands) {
    CMainFrame& f = Build();
    CKestDoc doc;
    doc.SetPathName("/chantiers/a.kst");
    app.currentDoc = &doc;
    f.RebuildRibbon();
    f.RebuildRibbon(); // a second build replaces the panels, it does not add to them
    platform::RibbonCategory* calculs = f.Ribbon()->Category(f.CategoryIndex(kCatCalculs));
    ASSERT_NE(calculs, nullptr);
    std::vector<std::string> panels;
    for (platform::RibbonPanel* panel : calculs->Panels())
        panels.push_back(panel->Name().toStdString());
    // If the second rebuild added to the first, there would be eight names here instead of four.
    EXPECT_EQ(panels, (std::vector<std::string>{"Édition", "Navigation", "Géodésie", "Calculs"}));
    for (std::uint32_t command : {57634u, 56436u, 56437u, 6039u, 6037u, 6036u, 6498u, 56438u})
        EXPECT_NE(calculs->FindByCommand(command), nullptr) << command;
    EXPECT_EQ(calculs->FindByCommand(6037)->text().toStdString(), "Exécuter &Tout");
    app.currentDoc = nullptr;
}

TEST_F(MainFrameTest, EachViewGetsBackItsLastCategory) {
    CMainFrame& f = Build();
    CKestDoc doc;
    doc.SetPathName("/chantiers/a.kst");
    app.currentDoc = &doc;
    f.RebuildRibbon();
    kst::test::ShowActive(f);
    TestView* carnet = OpenView("CCarnetView", kViewCarnet);
    Pump();
    EXPECT_EQ(ActiveTab(), "Carnet") << "without memory the category after Menu";
    // Plays the user picking another tab in this view. This choice, not the default "Carnet", must
    // come back when the view is activated again.
    f.ShowCategory(f.CategoryIndex(kCatImplantationCarnet), true);
    TestView* dessin = OpenView("CDwgViewer", kViewDessin);
    Pump();
    EXPECT_EQ(ActiveTab(), "Dessin");
    f.ShowCategory(f.CategoryIndex(kCatOutils), true);
    // The cast holds because OpenView() put the view into a QMdiSubWindow, which became its
    // parent.
    f.MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(carnet->parentWidget()));
    Pump();
    EXPECT_EQ(ActiveTab(), "Implantation");
    f.MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(dessin->parentWidget()));
    Pump();
    EXPECT_EQ(ActiveTab(), "Outils");
    // A switch of view must not leave the redraw of the frame turned off.
    EXPECT_TRUE(f.IsRedrawOn());
    app.currentDoc = nullptr;
}

TEST_F(MainFrameTest, ContextCategoriesShowForTheirToolAndAskingAgainCancelsIt) {
    CMainFrame& f = Build();
    CKestDoc doc;
    doc.SetPathName("/chantiers/a.kst");
    app.currentDoc = &doc;
    f.RebuildRibbon();
    kst::test::ShowActive(f);
    OpenView("CDwgViewer", kViewDessin);
    Pump();
    platform::RibbonCategory* saisie =
        f.ShowContextCategory(kCatSaisiePoint, "Saisie de point", 77, 0x0000FF, nullptr, false);
    ASSERT_NE(saisie, nullptr);
    // The new context category is empty, so the caller fills it. The button is described by the
    // same category of the current profile.
    f.AddRibbonButton(GetUserProfiles().m_pCurrentProfile->GetCategory(kCatSaisiePoint),
                      saisie->AddPanel("Point", 0), 34161);
    f.ActivateContextCategory(77);
    // The tab bears the name of the category, "Point". The longer title passed above is not what
    // the tab shows.
    EXPECT_EQ(ActiveTab(), "Point");
    // The colour has red in its lowest byte, so 0x0000FF is pure red and not blue.
    EXPECT_EQ(f.Ribbon()->TabBar()->tabTextColor(f.Ribbon()->ActiveCategory()), QColor(255, 0, 0));
    // Asking again for the context already shown, with false as last argument, cancels the command
    // by an exception. With true, the call below returns a category instead.
    EXPECT_THROW(f.ShowContextCategory(kCatSaisiePoint, "Saisie de point", 77, 0xFF, nullptr, false),
                 platform::CommandCancel);
    EXPECT_NE(f.ShowContextCategory(kCatSaisiePoint, "Saisie de point", 77, 0xFF, nullptr, true), nullptr);
    f.ActivateContextCategory(77);
    f.HideContextCategories();
    // "Dessin" comes back, so activating a context tab must not be recorded as the view's last
    // choice.
    EXPECT_EQ(ActiveTab(), "Dessin") << "the context never became the view's memory";
    app.currentDoc = nullptr;
}

TEST_F(MainFrameTest, RibbonStripsFollowTheScreenFactor) {
    // Both strips hold five square cells. At 1.5 a cell of 32 becomes 48 and one of 16 becomes 24,
    // giving widths of 5 × 48 = 240 and 5 × 24 = 120.
    const QImage large(5 * 32, 32, QImage::Format_ARGB32);
    const QImage small(5 * 16, 16, QImage::Format_ARGB32);
    EXPECT_EQ(platform::Ribbon::ScaleStrip(large, 1.5).size(), QSize(240, 48));
    EXPECT_EQ(platform::Ribbon::ScaleStrip(small, 1.5).size(), QSize(120, 24));
    EXPECT_EQ(platform::Ribbon::ScaleStrip(large, 1.0).size(), large.size());
    // Far along a long strip, at a factor that does not divide evenly, each
    // cell still holds its own picture and nothing of its neighbours.
    QImage many(36 * 16, 16, QImage::Format_ARGB32);
    // Gives each cell one flat colour of its own: 35 × 7 = 245 stays within a byte, and blue flips
    // between 0 and 255, so a pixel taken from a neighbour stands out.
    for (int i = 0; i < 36; ++i)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                many.setPixel(i * 16 + x, y, qRgb(i * 7, 255 - i * 7, i % 2 ? 255 : 0));
    for (double factor : {0.78, 1.25, 1.33}) {
        const QImage scaled = platform::Ribbon::ScaleStrip(many, factor);
        const int side = scaled.height();
        // The width must be a whole number of cells. Scaling the strip in one piece at 1.33 would
        // give about 766 pixels, while 36 cells of 21 make 756, and that drift of 10 would push
        // the last cells out of place.
        ASSERT_EQ(scaled.width(), 36 * side) << factor;
        // Samples each cell in the middle and one pixel inside its left and right edges, where
        // colour from a neighbour would show first.
        for (int i = 0; i < 36; ++i)
            for (int x : {1, side / 2, side - 2})
                EXPECT_EQ(scaled.pixel(i * side + x, side / 2), qRgb(i * 7, 255 - i * 7, i % 2 ? 255 : 0))
                    << factor << " cell " << i << " x " << x;
    }
    const QImage odd(60, 20, QImage::Format_ARGB32);
    EXPECT_EQ(platform::Ribbon::ScaleStrip(odd, 1.5).size(), odd.size()) << "only the standard sizes";
    EXPECT_EQ(platform::Ribbon::SplitNameAndKey("Carnet\nC"),
              std::make_pair(QString("Carnet"), QString("C")));
}

// With the second argument true, both drawing viewers share one layout name, while the field book
// view keeps its own in any case.
TEST_F(MainFrameTest, LayoutsAreKeptPerViewKind) {
    EXPECT_EQ(CMainFrame::LayoutNameOf("CDwgViewer", false), "CDwgViewer");
    EXPECT_EQ(CMainFrame::LayoutNameOf("CDwgViewer", true), "CSlatevView");
    EXPECT_EQ(CMainFrame::LayoutNameOf("CDgnViewer", true), "CSlatevView");
    EXPECT_EQ(CMainFrame::LayoutNameOf("CCarnetView", true), "CCarnetView");

    CMainFrame& f = Build();
    CKestDoc doc;
    doc.SetPathName("/chantiers/a.kst");
    app.currentDoc = &doc;
    kst::test::ShowActive(f);
    // Tells whether a layout has been saved, by looking for its "Panes" entry in the settings.
    const auto stored = [](const std::string& name) {
        return KeyValueExists(".\\WORKSPACE\\" + name + "\\Panes");
    };
    // A table view whose stored layout shows the palettes still hides them.
    TestView table("CStationView", kViewStation);
    f.ObjetsPane()->show();
    f.ProprietesPane()->show();
    f.SaveStateForView(&table);
    ASSERT_TRUE(stored("CStationView"));
    // Both kinds of pane were open when the layout was saved, yet only the properties pane comes
    // back. The palettes are hidden for a table view after its layout has been applied.
    f.OnViewActivated(&table);
    EXPECT_FALSE(f.ObjetsPane()->isVisibleTo(&f));
    EXPECT_TRUE(f.ProprietesPane()->isVisibleTo(&f));

    // Field work with the instrument saves nothing, whatever 6803 asks.
    f.m_linkState = [](CKestDoc*, XRibbonState& s) { s.linkRunning = true; };
    TestView drawing("CDwgViewer", kViewDessin);
    // The link is running for both saves below, and only mode 5 blocks one. In mode 0 the layout
    // is written, under the shared drawing name and not under the class name.
    drawing.m_mode = 5;
    f.SaveStateForView(&drawing);
    EXPECT_FALSE(stored("CSlatevView"));
    drawing.m_mode = 0;
    f.SaveStateForView(&drawing);
    EXPECT_TRUE(stored("CSlatevView"));
    EXPECT_FALSE(stored("CDwgViewer"));
    f.m_linkState = nullptr;
    app.currentDoc = nullptr;
}

TEST_F(MainFrameTest, SwitchingDrawingWindowsDeactivatesTheOneLeftAndActivatesTheOneEntered) {
    CMainFrame& f = Build();
    CKestDoc doc;
    doc.SetPathName("/chantiers/a.kst");
    app.currentDoc = &doc;
    kst::test::ShowActive(f);
    struct Drawing {
        CCadView* view = nullptr;
        QMdiSubWindow* child = nullptr;
        // Every call to show or hide the links panel, in order. The frame hides it for a view
        // being left, so one false stands for one departure.
        std::vector<bool> panel;
    } first, second;
    for (Drawing* d : {&first, &second}) {
        // The widget takes ownership of the view; d->view is borrowed and valid only while the
        // window lives.
        auto* widget = new XCadViewWidget(std::make_unique<CCadView>(&doc));
        d->view = widget->View();
        // Holds the address of a local structure, so the hook is removed at the end of the test
        // before the window is closed.
        d->view->m_showLinksPanel = [d](bool shown) { d->panel.push_back(shown); };
        d->child = new QMdiSubWindow;
        d->child->setWidget(widget);
        d->child->setAttribute(Qt::WA_DeleteOnClose);
        f.MdiArea()->addSubWindow(d->child);
        d->child->show();
        f.MdiArea()->setActiveSubWindow(d->child);
        Pump();
    }
    EXPECT_EQ(first.panel, std::vector<bool>{false}) << "the first was left for the second";
    EXPECT_TRUE(second.panel.empty());
    // Gives the caret values that differ from the expected ones, so that the checks below see a
    // real change and not the initial state.
    first.view->m_bCaretShown = true;
    first.view->m_ptCaret = {40, 50};
    second.view->m_bCaretShown = true;
    f.MdiArea()->setActiveSubWindow(first.child);
    Pump();
    EXPECT_EQ(second.panel, std::vector<bool>{false});
    EXPECT_FALSE(second.view->IsCaretShown()) << "the caret goes with the view left";
    EXPECT_EQ(first.view->CaretPosition(), (XDevicePoint{0, 0})) << "the view entered starts at the corner";
    EXPECT_EQ(CDrawTool::GetCurrentView(), first.view) << "the tools work on the view entered";
    // Entered and left again before the deferred step ran: not activated.
    second.view->m_ptCaret = {40, 50};
    first.view->m_ptCaret = {40, 50};
    // Two activations without a Pump() between them. The deferred step then finds only the first
    // window active, so the second keeps its caret at (40, 50) while the first is activated anew
    // and goes back to (0, 0).
    f.MdiArea()->setActiveSubWindow(second.child);
    f.MdiArea()->setActiveSubWindow(first.child);
    Pump();
    EXPECT_EQ(second.view->CaretPosition(), (XDevicePoint{40, 50})) << "the window passed through";
    EXPECT_EQ(first.view->CaretPosition(), (XDevicePoint{0, 0}));
    EXPECT_EQ(CDrawTool::GetCurrentView(), first.view);
    for (Drawing* d : {&second, &first}) {
        d->view->m_showLinksPanel = nullptr;
        // Becomes null by itself if closing has already destroyed the window, and deleting a null
        // pointer does nothing. Otherwise the window is still waiting for its deferred deletion,
        // which processEvents() does not carry out when called outside an event loop.
        const QPointer<QMdiSubWindow> child(d->child);
        child->close();
        Pump();
        // A closed window is deleted later: it must go before the site its
        // view draws.
        delete child.data();
    }
    app.currentDoc = nullptr;
}

TEST_F(MainFrameTest, LeavingAViewSavesItsLayoutOnlyWhenAskedAndNotWhenTheLastCloses) {
    CMainFrame& f = Build();
    CKestDoc doc;
    doc.SetPathName("/chantiers/a.kst");
    app.currentDoc = &doc;
    kst::test::ShowActive(f);
    const auto stored = [](const std::string& name) {
        return KeyValueExists(".\\WORKSPACE\\" + name + "\\Panes");
    };
    TestView* carnet = OpenView("CCarnetView", kViewCarnet);
    Pump();
    TestView* codes = OpenView("CCodeView", kViewCode);
    Pump();
    EXPECT_FALSE(stored("CCarnetView")) << "AutoSaveBureau 0";
    // The option is off for the first switch, which must store nothing. With it on, the next
    // switch stores the view being left and not the one entered.
    app.options.m_bAutoSaveBureau = 1;
    f.MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(carnet->parentWidget()));
    Pump();
    EXPECT_TRUE(stored("CCodeView")) << "the view left";
    EXPECT_FALSE(stored("CCarnetView"));
    // The inactive window is closed first, so that the field book is both the active view and the
    // last one when its turn comes.
    codes->parentWidget()->close();
    Pump();
    carnet->parentWidget()->close();
    Pump();
    EXPECT_FALSE(stored("CCarnetView")) << "the last window closing saves nothing";
    app.currentDoc = nullptr;
}

TEST(XPaneMesureDialogTest, ButtonsFollowTheShapeOfThePane) {
    using L = XPaneMesureDialog;
    // Counts the buttons that get a place; an empty rectangle means that the button is hidden.
    const auto shown = [](const L::Layout& l) {
        return std::count_if(l.buttons.begin(), l.buttons.end(), [](const QRect& r) { return !r.isEmpty(); });
    };
    // Tall and narrow: a column of five, then four below 3W, three below 2.5W.
    EXPECT_EQ(shown(L::ComputeLayout(40, 130)), 5);
    EXPECT_EQ(shown(L::ComputeLayout(40, 120)), 4);
    EXPECT_EQ(shown(L::ComputeLayout(40, 100)), 3);
    const L::Layout tall = L::ComputeLayout(40, 130);
    // The first button is a square of the full width and the others are half as high: 40 + 4 × 20
    // = 120, which leaves 10 of the 130 unused.
    EXPECT_EQ(tall.buttons[0], QRect(0, 0, 40, 40));
    EXPECT_EQ(tall.buttons[1], QRect(0, 40, 40, 20));
    EXPECT_EQ(tall.buttons[2], QRect(0, 60, 40, 20));
    EXPECT_EQ(tall.buttons[3], QRect(0, 80, 40, 20));
    EXPECT_EQ(tall.buttons[4], QRect(0, 100, 40, 20));
    // Square: three stacked in the left half.
    const L::Layout square = L::ComputeLayout(100, 100);
    EXPECT_EQ(shown(square), 3);
    // The first takes half of the height and the other two share the rest: 50 + 25 + 25 = 100.
    EXPECT_EQ(square.buttons[0], QRect(0, 0, 50, 50));
    EXPECT_EQ(square.buttons[1], QRect(0, 50, 50, 25));
    EXPECT_EQ(square.buttons[2], QRect(0, 75, 50, 25));
    // Wide and flat: b1 square on the left, two rows of two beside it.
    const L::Layout flat = L::ComputeLayout(300, 60);
    EXPECT_EQ(shown(flat), 5);
    // A square of 60 and then two columns 60 wide use 180 of the 300. Widths of 150 and 100 at the
    // same height have no room for the second column, hence three buttons below.
    EXPECT_EQ(flat.buttons[0], QRect(0, 0, 60, 60));
    EXPECT_EQ(flat.buttons[3], QRect(60, 30, 60, 30));
    EXPECT_EQ(flat.buttons[4], QRect(120, 30, 60, 30));
    EXPECT_EQ(shown(L::ComputeLayout(150, 60)), 3);
    EXPECT_EQ(shown(L::ComputeLayout(100, 60)), 3);
    // A pane without any area gives a layout that is marked as not to be applied.
    EXPECT_FALSE(L::ComputeLayout(0, -1).moved);
}

TEST(XPaneMesureDialogTest, FloatingWithAnEmptyRectangleGivesTheTemplateSizePlusSix) {
    kst::test::EnsureApplication();
    XPaneMesureDialog pane;
    ASSERT_TRUE(pane.Create());
    // An empty rectangle asks for the default size instead of a floating window of no size.
    pane.FloatPane(QRect());
    EXPECT_TRUE(pane.isFloating());
    EXPECT_EQ(pane.geometry().size(), pane.DefaultSize() + QSize(6, 6));
    pane.resize(60, 250);
    QCoreApplication::processEvents();
    pane.ArrangeButtons();
    int visible = 0;
    for (int id : XPaneMesureDialog::kButtons)
        if (pane.GetDlgItem(id)->isVisibleTo(&pane)) ++visible;
    // The buttons are laid out in the inner widget, which can be smaller than the pane around it.
    // Taking the expected count from that measured area keeps the test independent of the window
    // style.
    const QSize area = pane.widget()->size();
    const auto expected = XPaneMesureDialog::ComputeLayout(area.width(), area.height());
    EXPECT_EQ(visible, std::count_if(expected.buttons.begin(), expected.buttons.end(),
                                     [](const QRect& r) { return !r.isEmpty(); }));
}

// Pictures of the window for a look by eye: no English, the ribbon of the
// view, the panes docked (written under the build folder).
TEST_F(MainFrameTest, PicturesOfTheMainWindowWithASiteOpen) {
    CMainFrame& f = Build();
    CKestDoc doc;
    doc.SetPathName("/chantiers/Rue du Port.kst");
    app.currentDoc = &doc;
    f.RebuildRibbon();
    f.UpdateFrameTitle(&doc);
    f.resize(1100, 700);
    kst::test::ShowActive(f);
    f.ProprietesPane()->show();
    f.ObjetsPane()->show();
    OpenView("CCarnetView", kViewCarnet);
    Pump();
    // The pictures go to a folder beside the build output, two levels above the test output path,
    // and are created on each run.
    const std::filesystem::path shots =
        std::filesystem::path(KST_TEST_OUTPUT).parent_path().parent_path() / "screenshots";
    std::filesystem::create_directories(shots);
    // Each picture shows what its name says: the site's title, the ribbon
    // of the view, the panes.
    EXPECT_EQ(f.windowTitle().toStdString(), "KESTRANE: /chantiers/Rue du Port.kst");
    EXPECT_EQ(VisibleTabs(), (std::vector<std::string>{"Menu", "Carnet", "Implantation"}));
    EXPECT_TRUE(f.ProprietesPane()->isVisible());
    EXPECT_TRUE(f.ObjetsPane()->isVisible());
    EXPECT_TRUE(f.grab().save(QString::fromStdString((shots / "frame-carnet.png").string())));
    // Changes only the tab, with the same view still active, so the second picture differs in its
    // ribbon.
    f.ShowCategory(f.CategoryIndex(kCatMenu), true);
    EXPECT_EQ(ActiveTab(), "Menu");
    EXPECT_TRUE(f.grab().save(QString::fromStdString((shots / "frame-menu.png").string())));
    OpenView("CDwgViewer", kViewDessin);
    Pump();
    f.ShowInfoMessage(0, "%s", "Point 12 mesuré");
    // The exact list is not fixed here: the drawing tab must be there and the field book's must
    // have gone.
    const std::vector<std::string> drawing = VisibleTabs();
    EXPECT_NE(std::find(drawing.begin(), drawing.end(), "Dessin"), drawing.end());
    EXPECT_EQ(std::find(drawing.begin(), drawing.end(), "Carnet"), drawing.end());
    EXPECT_TRUE(f.InfoDialog()->isVisible());
    EXPECT_TRUE(f.grab().save(QString::fromStdString((shots / "frame-dessin.png").string())));
    EXPECT_TRUE(f.InfoDialog()->grab().save(QString::fromStdString((shots / "frame-popup.png").string())));
    app.currentDoc = nullptr;
}

TEST_F(MainFrameTest, CommandesContextCategoryIsOneAtATimeAndFollowsTheProfile) {
    CMainFrame& f = Build();
    CKestDoc doc;
    doc.SetPathName("/chantiers/a.kst");
    app.currentDoc = &doc;
    f.RebuildRibbon();
    // Finds the categories by the number attached to them, so that a leftover from an earlier call
    // would be counted as well.
    const auto commandes = [&] {
        std::vector<platform::RibbonCategory*> found;
        for (int i = 0; i < f.Ribbon()->CategoryCount(); ++i)
            if (f.Ribbon()->Category(i)->Data() == 34158) found.push_back(f.Ribbon()->Category(i));
        return found;
    };
    f.ShowCommandesContextCategory("Ligne", 7001, 0x0000FF);
    f.ShowCommandesContextCategory("Cercle", 7002, 0x00FF00);
    const auto shown = commandes();
    // The second call replaces the first category, so one is left, and it is the one that context
    // 7002 leads to.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(f.Ribbon()->FindContext(7002), f.Ribbon()->IndexOf(shown[0]));
    std::vector<std::string> panels;
    for (platform::RibbonPanel* panel : shown[0]->Panels())
        panels.push_back(panel->Name().toStdString());
    EXPECT_EQ(panels, (std::vector<std::string>{"Édition", "Commandes"}));
    ASSERT_NE(shown[0]->FindByCommand(6265), nullptr);
    EXPECT_EQ(shown[0]->FindByCommand(6265)->text(), QString("Effacer"));
    EXPECT_NE(shown[0]->FindByCommand(1377), nullptr);

    // Hidden in the profile: nothing more is added.
    CUserProfileDictionary& profiles = GetUserProfiles();
    auto p = std::make_unique<CUserProfile>();
    RegisterAllCategories(*p);
    p->GetCategory(ribbon::kCatCommandes)->m_bVisible = 0;
    profiles.m_arProfiles.push_back(std::move(p));
    profiles.m_nCurrent = static_cast<std::int32_t>(profiles.m_arProfiles.size()) - 1;
    profiles.SelectCurrent();
    // The ribbon is not rebuilt after the change of profile, so the call itself has to look at the
    // current profile. Nothing is added, hence -1 for the new context.
    f.ShowCommandesContextCategory("Texte", 7003, 0);
    EXPECT_EQ(f.Ribbon()->FindContext(7003), -1);
    app.currentDoc = nullptr;
    profiles.m_arProfiles.pop_back();
    profiles.m_nCurrent = -1;
    profiles.SelectCurrent();
}

TEST_F(MainFrameTest, ApplicationMenuFollowsTheUserTheProfileAndListsRecentSites) {
    // Lists the top level entries by object name. A submenu is named through its QMenu, a plain
    // entry through its action.
    const auto menuOf = [](CMainFrame& f) {
        std::vector<std::string> names;
        for (QAction* a : f.Ribbon()->ApplicationMenu()->actions())
            names.push_back(a->menu() ? a->menu()->objectName().toStdString()
                                      : a->objectName().toStdString());
        return names;
    };
    const auto has = [](const std::vector<std::string>& v, const char* s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    };
    const std::string operators = app.operators;
    // The menu depends on whether an operator is logged in, so this is set before the frame is
    // built. The old value is put back at the end.
    app.operators.clear();
    {
        CMainFrame& f = Build();
        const auto names = menuOf(f);
        EXPECT_FALSE(has(names, "6539")) << "no user logged in";
        EXPECT_TRUE(has(names, "57607"));
        QMenu* recent = f.Ribbon()->ApplicationMenu()->findChild<QMenu*>("55208");
        ASSERT_NE(recent, nullptr);
        EXPECT_EQ(recent->title(), QString::fromUtf8("Chantiers récents"));
        EXPECT_EQ(recent->minimumWidth(), 300);
        std::string opened;
        f.m_recentFiles = [] { return std::vector<std::string>{"/chantiers/a.kst", "/chantiers/b.kst"}; };
        // The list of recent sites is filled when the menu is about to open. Sending the signal by
        // hand replaces opening it and uses the hook set just before.
        emit recent->aboutToShow();
        ASSERT_EQ(recent->actions().size(), 2);
        // The entry shows only the file name, but the opener below receives the full path.
        EXPECT_EQ(recent->actions()[1]->text(), QString("b.kst"));
        EXPECT_FALSE(recent->actions()[0]->isEnabled()) << "no opener yet";
        f.m_openRecentFile = [&](const std::string& p) { opened = p; };
        // Whether an entry is enabled is decided while the list is filled, so it has to be filled
        // again after the opener is set. Triggering a disabled action would do nothing.
        emit recent->aboutToShow();
        recent->actions()[1]->trigger();
        EXPECT_EQ(opened, "/chantiers/b.kst");
    }
    app.operators = "Dupont";
    CUserProfileDictionary& profiles = GetUserProfiles();
    auto p = std::make_unique<CUserProfile>();
    RegisterAllCategories(*p);
    // Hides the entry that heads the print menu. The menu made for it has to disappear too, which
    // the second check below looks for by name.
    for (auto& b : p->GetCategory(kCatMenuPrincipal)->m_arButtons)
        if (b->m_nCommandId == 57607) b->m_bVisible = 0;
    profiles.m_arProfiles.push_back(std::move(p));
    profiles.m_nCurrent = static_cast<std::int32_t>(profiles.m_arProfiles.size()) - 1;
    profiles.SelectCurrent();
    {
        CMainFrame& f = Build();
        const auto names = menuOf(f);
        EXPECT_TRUE(has(names, "6539"));
        // "Utilisateurs..." asks for the operator again.
        int logins = 0;
        // Counts the requests for a new login; the hook is set after the build, so it is read when
        // the entry is triggered.
        f.m_onSelectUser = [&] { ++logins; };
        for (QAction* a : f.Ribbon()->ApplicationMenu()->actions())
            if (a->objectName() == "6539") a->trigger();
        EXPECT_EQ(logins, 1);
        EXPECT_FALSE(has(names, "57607")) << "the print menu goes with its sub-items";
        EXPECT_EQ(f.Ribbon()->ApplicationMenu()->findChild<QMenu*>("57607"), nullptr);
    }
    app.operators = operators;
    profiles.m_arProfiles.pop_back();
    profiles.m_nCurrent = -1;
    profiles.SelectCurrent();
}

TEST(KeyboardLocks, EachIndicatorNamesItsKeyOnlyWhileItsLightIsOn) {
    struct Case {
        XKeyboardLocks locks;
        const char* caps;
        const char* num;
        const char* scroll;
    };
    // The cases cover no light, one light and two lights. Each text depends on its own flag: with
    // the last two on, the first stays empty and the others read NUM and DÉFIL.
    for (const Case& c : {Case{{false, false, false}, "", "", ""}, Case{{true, false, false}, "MAJ", "", ""},
                          Case{{false, true, true}, "", "NUM", "DÉFIL"}}) {
        EXPECT_EQ(CapsLockText(c.locks), QString::fromUtf8(c.caps));
        EXPECT_EQ(NumLockText(c.locks), QString::fromUtf8(c.num));
        EXPECT_EQ(ScrollLockText(c.locks), QString::fromUtf8(c.scroll));
    }
    // No X display here: every light reads off.
    const XKeyboardLocks now = ReadKeyboardLocks();
    EXPECT_FALSE(now.caps || now.num || now.scroll);
}
