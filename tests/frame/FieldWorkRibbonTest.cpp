// The drawing view's field-work, Outils, LORVEX200 and Brindel categories
// built by the main frame from driver files and a site, and the panel
// tables they come from.
#include "frame/CMainFrame.h"
#include "frame/ribbon/RibbonCategoryRules.h"
#include "frame/ribbon/RibbonIds.h"
#include "frame/ribbon/RibbonPanelLayouts.h"

#include "building/CReseau.h"
#include "document/CKestDoc.h"
#include "instruments/CGPSParam.h"
#include "instruments/GPSSection.h"
#include "instruments/LinkKinds.h"
#include "platform/gui/FrameView.h"
#include "platform/gui/Ribbon.h"
#include "settings/XCommandRegistry.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace ribbon;

namespace {

// The drawing view as the ribbon sees it: the field work's and the view's
// commands answer while it is active, the link tool in a DWG view, the
// map-sheet box in a DGN one.
const XCommandTable kFieldWork("TestFieldWork", XCommandTable::kView,
                               {6257,  6941,  6942,  6950,  6952,  6982,  34253, 34255, 34256,
                                34259, 34261, 34262, 34263, 34264, 34278, 34293, 34294, 34455,
                                34456, 34457, 1608,  6126,  6154,  6192,  6194});
// Kept apart from the field-work commands so that the drawing mode can switch it off: 6272 answers
// in DWG mode and 34199 below in DGN mode.
const XCommandTable kDwgOnly("TestDwgView", XCommandTable::kView, {6272});
const XCommandTable kDgnOnly("TestDgnView", XCommandTable::kView, {34199});

// Which buttons are enabled depends on the scopes this view reports, and which are ticked on its
// checks map. It handles no command itself.
class DrawingView : public QWidget, public platform::FrameView, public XCommandScopes {
public:
    std::string ViewClassName() const override { return "CDwgViewer"; }
    int ViewKind() const override { return 523; }
    std::vector<std::string> CommandScopes() const override {
        // Asked afresh on each call, so a test can flip the mode and rebuild the ribbon without
        // making another view.
        XAppServices* app = GetAppServices();
        return {"TestFieldWork", app && !app->IsDwgMode() ? "TestDgnView" : "TestDwgView"};
    }
    int CommandCheck(std::uint32_t id) const override {
        const auto it = checks.find(id);
        // -1 means the view has no opinion on the tick, which differs from 0, an explicit "not
        // ticked".
        return it == checks.end() ? -1 : it->second;
    }
    std::map<std::uint32_t, int> checks;
};

class FieldWorkRibbonTest : public ::testing::Test {
protected:
    FieldWorkRibbonTest() {
        app.currentDoc = &doc;
        doc.SetPathName("/chantiers/a.kst");
        // Set before the frame loads, so commands end up in this list and do not run. Returning
        // true reports them as handled.
        frame.m_routeCommand = [this](std::uint32_t id) {
            routed.push_back(id);
            return true;
        };
        EXPECT_TRUE(frame.LoadFrame());
        // The MDI area takes ownership through the sub-window, so the fixture keeps a plain
        // pointer and does not delete the view.
        view = new DrawingView;
        auto* child = frame.MdiArea()->addSubWindow(view);
        child->show();
        // The active view decides which commands answer, so the tests need this one active before
        // they look at enabled buttons.
        frame.MdiArea()->setActiveSubWindow(child);
    }
    // Runs before the members are destroyed, so the services do not point at the document while it
    // goes.
    ~FieldWorkRibbonTest() override { app.currentDoc = nullptr; }

    // The main link read from a driver file's lines.
    void Driver(const std::string& lines) {
        // A failed assertion leaves this helper but not the calling test, which then goes on with
        // the ribbon it had.
        ASSERT_TRUE(doc.m_linkInstrument.ReadPilotText(lines));
        // Reading the driver alone does not change the ribbon; its panels are chosen when it is
        // rebuilt.
        frame.RebuildRibbon();
    }
    // Gives the category as it stands after the latest rebuild. The helpers below test the result
    // for null, because a category can be absent.
    platform::RibbonCategory* Category(std::int32_t id) const {
        return frame.Ribbon()->Category(frame.CategoryIndex(id));
    }
    std::vector<std::string> PanelNames(std::int32_t id) const {
        std::vector<std::string> out;
        if (platform::RibbonCategory* c = Category(id))
            for (platform::RibbonPanel* p : c->Panels())
                out.push_back(p->Name().toStdString());
        return out;
    }
    // The commands of a panel's buttons, in order.
    std::vector<std::uint32_t> PanelButtons(std::int32_t id, std::size_t panel) const {
        // A missing category or panel gives an empty list, so a comparison fails readably instead
        // of reading past the end.
        std::vector<std::uint32_t> out;
        platform::RibbonCategory* c = Category(id);
        if (c && panel < c->Panels().size())
            for (platform::RibbonButton* b : c->Panels()[panel]->Buttons())
                out.push_back(b->CommandId());
        return out;
    }
    // The entries of a button's menu, "|" for a separator.
    std::vector<std::string> Entries(std::int32_t id, std::uint32_t command) const {
        // Names the entries by their object name, which holds the command, because two entries of
        // one command can differ in text. The list is empty both for a missing button and for one
        // without a menu.
        std::vector<std::string> out;
        platform::RibbonCategory* c = Category(id);
        platform::RibbonButton* b = c ? c->FindByCommand(command) : nullptr;
        if (b && b->SubMenu())
            for (QAction* a : b->SubMenu()->actions())
                out.push_back(a->isSeparator() ? "|" : a->objectName().toStdString());
        return out;
    }
    // The index skips separators, unlike the positions in Entries. For "34256", "34255", "|",
    // "34253", index 2 is 34253.
    QAction* Entry(std::int32_t id, std::uint32_t command, std::size_t index) const {
        platform::RibbonButton* b = Category(id) ? Category(id)->FindByCommand(command) : nullptr;
        if (!b || !b->SubMenu()) return nullptr;
        std::vector<QAction*> actions;
        for (QAction* a : b->SubMenu()->actions())
            if (!a->isSeparator()) actions.push_back(a);
        return index < actions.size() ? actions[index] : nullptr;
    }

    // The application object comes before the frame and its widgets, which cannot exist without
    // it. Members are destroyed in reverse order, so the frame goes before the document and the
    // services.
    QApplication& qt = kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    CMainFrame frame;
    DrawingView* view = nullptr;
    std::vector<std::uint32_t> routed;
};

} // namespace

TEST_F(FieldWorkRibbonTest, InstrumentButtonsFollowTheCommandsTheDriverDefines) {
    // A Leica total station: family 2, protocol 2 (GSI).
    Driver("0 2\n2 2\n");
    // With nothing but family and protocol defined there is no "Appareil" panel; it appears
    // further down, once the driver defines a command for it.
    EXPECT_EQ(PanelNames(kCatAppareil),
              (std::vector<std::string>{"Initialisation", "Implantation", "Batterie"}));
    EXPECT_EQ(PanelButtons(kCatAppareil, 0), (std::vector<std::uint32_t>{6255, 6350, 6361}));
    EXPECT_EQ(PanelButtons(kCatAppareil, 1), (std::vector<std::uint32_t>{6257, 6431, 6963, 34287}));
    EXPECT_EQ(Category(kCatAppareil)->FindByCommand(34819), nullptr) << "no ATR command, no ATR menu";
    EXPECT_EQ(Category(kCatAppareil)->FindByCommand(6866), nullptr);
    EXPECT_EQ(Entries(kCatAppareil, 34299), (std::vector<std::string>{"34298"}));
    EXPECT_EQ(Entry(kCatAppareil, 34299, 0)->toolTip(), QString("Batterie Tablette"));

    // One more command, 176, brings the ATR menu with its single entry and places the "Appareil"
    // panel before the battery's.
    Driver("0 2\n2 2\n176 %R1Q,9037:3\n");
    EXPECT_EQ(Entries(kCatAppareil, 34819), (std::vector<std::string>{"34822"}));
    EXPECT_EQ(Entry(kCatAppareil, 34819, 0)->text(), QString("haute réflectivité"));
    EXPECT_EQ(PanelNames(kCatAppareil),
              (std::vector<std::string>{"Initialisation", "Implantation", "Appareil", "Batterie"}));

    // Each driver replaces the one before: 176 is gone, and 168 alone gives menu 6866 its one
    // entry.
    Driver("0 2\n2 2\n168 %R1Q,1004:1\n");
    EXPECT_EQ(Entries(kCatAppareil, 6866), (std::vector<std::string>{"6876"}));

    // The normal ATR mode is the menu's second registration of its command.
    Driver("0 2\n2 2\n173 %R1Q,9037:0\n");
    EXPECT_EQ(Entry(kCatAppareil, 34819, 0)->text(), QString("Normal"));
    EXPECT_EQ(Category(kCatAppareil)->FindByCommand(34819)->text(), QString("ATR"));

    // A driver with its own parameter dialog: the laser is none of its entries.
    Driver("0 2\n2 2\n148 PARAM\n168 LASER\n165 PRISME\n");
    EXPECT_EQ(Entries(kCatAppareil, 34859), (std::vector<std::string>{"6866", "6709"}));
    EXPECT_EQ(Category(kCatAppareil)->FindByCommand(6876), nullptr);
    // With a target table the reflector modes belong to the targets.
    doc.m_linkInstrument.Targets.push_back(std::make_unique<CTarget>());
    frame.RebuildRibbon();
    // Entry 6709, which 165 had brought, has gone even though the driver is unchanged.
    EXPECT_EQ(Entries(kCatAppareil, 34859), (std::vector<std::string>{"6866"}));
    // Removed again so that the next driver is judged without a target table.
    doc.m_linkInstrument.Targets.clear();

    // A TSM data collector: recall and the sensor styles in place of the parameters.
    Driver("0 12\n2 2\n168 LASER\n104 RECHERCHE\n");
    EXPECT_EQ(PanelButtons(kCatAppareil, 2), (std::vector<std::uint32_t>{6243, 7154}));
    // The menu repeats the button's own command as its first entry, so that command can also be
    // reached from the opened list.
    EXPECT_EQ(Entries(kCatAppareil, 7154), (std::vector<std::string>{"7154", "|", "7155", "|", "7156", "7157",
                                                                     "7158", "|", "7159", "7160", "7161"}));
    EXPECT_EQ(Category(kCatAppareil)->FindByCommand(6866), nullptr);
    EXPECT_EQ(Category(kCatAppareil)->FindByCommand(6508), nullptr);
    EXPECT_EQ(PanelNames(kCatAppareil).back(), "Appareil") << "no battery panel";
}

TEST_F(FieldWorkRibbonTest, GnssReceiversAndSocketLinksGetTheirOwnPanels) {
    CGPSParam gps;
    gps.Method = 1;
    // Stored before the driver is read, because the rebuild inside Driver looks the method up; it
    // decides whether 6952 is in the first panel.
    WriteKeyGPS(gps);
    Driver("0 10\n2 12\n302 RTK\n300 SAT\n");
    EXPECT_EQ(PanelButtons(kCatAppareil, 0),
              (std::vector<std::uint32_t>{34861, 6952, 9406, 9405, 6350, 6361}));
    EXPECT_EQ(Category(kCatAppareil)->FindByCommand(34861)->text(), QString("Pivot"));
    EXPECT_EQ(Category(kCatAppareil)->FindByCommand(6255), nullptr);
    EXPECT_EQ(PanelButtons(kCatAppareil, 1), (std::vector<std::uint32_t>{6257, 6431, 6963}));
    EXPECT_EQ(PanelButtons(kCatAppareil, 2), (std::vector<std::uint32_t>{6970, 7260, 6934}));

    // Through the program's socket only a TOPCON instrument measures.
    Driver("0 2\n2 16\n176 ATR\n");
    EXPECT_EQ(PanelNames(kCatAppareil), (std::vector<std::string>{"Initialisation"}));
    EXPECT_EQ(PanelButtons(kCatAppareil, 0), (std::vector<std::uint32_t>{6361, 34287}));
    Driver("0 3\n2 16\n176 ATR\n");
    EXPECT_GT(PanelNames(kCatAppareil).size(), 1u);
    EXPECT_NE(Category(kCatAppareil)->FindByCommand(34819), nullptr);
}

TEST_F(FieldWorkRibbonTest, CommandsWithoutAHandlerShowGreyedAndAClickSendsNothing) {
    Driver("0 2\n2 2\n176 ATR\n");
    platform::RibbonCategory* appareil = Category(kCatAppareil);
    ASSERT_NE(appareil->FindByCommand(6350), nullptr);
    // 6350 is in none of this view's tables and 6257 is, which is the whole difference between the
    // two buttons.
    EXPECT_FALSE(appareil->FindByCommand(6350)->isEnabled());
    EXPECT_TRUE(appareil->FindByCommand(6257)->isEnabled());
    // A menu whose entries all wait for their handlers is greyed as a whole.
    EXPECT_FALSE(appareil->FindByCommand(34819)->isEnabled());
    EXPECT_FALSE(Entry(kCatAppareil, 34819, 0)->isEnabled());
    // Qt ignores click() on a disabled button, so the list below must hold the second click alone.
    appareil->FindByCommand(6350)->click();
    appareil->FindByCommand(6257)->click();
    EXPECT_EQ(routed, (std::vector<std::uint32_t>{6257}));

    // Beside a command of its own that waits, a built entry makes the
    // button open its menu.
    Driver("0 2\n2 2\n56 INT\n303 BASE\n");
    platform::RibbonButton* queries = Category(kCatAppareil)->FindByCommand(26040);
    ASSERT_NE(queries, nullptr);
    EXPECT_EQ(Entries(kCatAppareil, 26040), (std::vector<std::string>{"6520", "6950"}));
    EXPECT_TRUE(queries->isEnabled());
    // The button's own command cannot run, so a press anywhere on it has to open the menu;
    // otherwise the usable entry would be hard to reach.
    EXPECT_EQ(queries->popupMode(), QToolButton::InstantPopup);
    EXPECT_FALSE(Entry(kCatAppareil, 26040, 0)->isEnabled());
    EXPECT_TRUE(Entry(kCatAppareil, 26040, 1)->isEnabled());

    platform::RibbonCategory* stakeOut = Category(kCatImplantationDessin);
    ASSERT_NE(stakeOut, nullptr);
    EXPECT_TRUE(stakeOut->FindByCommand(34294)->isEnabled());
    // Without the separator the order is 34256, 34255, 34253, 34259, 34257: index 3 is a command
    // the view answers and index 4 is not.
    EXPECT_TRUE(Entry(kCatImplantationDessin, 34253, 3)->isEnabled());
    EXPECT_FALSE(Entry(kCatImplantationDessin, 34253, 4)->isEnabled()) << "the PK stake-out";
    EXPECT_FALSE(stakeOut->FindByCommand(34469)->isEnabled());
}

TEST_F(FieldWorkRibbonTest, StakeOutAndOrientationFollowTheirLayouts) {
    // No driver is read here: these categories are filled from their layouts when the frame loads.
    EXPECT_EQ(PanelNames(kCatImplantationDessin),
              (std::vector<std::string>{"Sortir", "Validation", "Sélection", "Coordonnées", "Navigation",
                                        "Altimétrie", "Accrochages"}));
    EXPECT_EQ(Entries(kCatImplantationDessin, 34253),
              (std::vector<std::string>{"34256", "34255", "|", "34253", "34259", "34257"}));
    EXPECT_EQ(Entry(kCatImplantationDessin, 34253, 2)->text(), QString("Ligne"));
    platform::RibbonCategory* stakeOut = Category(kCatImplantationDessin);
    // Elements that are not buttons are found by object name, which holds their command as text.
    auto* x = stakeOut->findChild<QWidget*>("34145");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->width(), 80);
    EXPECT_EQ(PanelButtons(kCatImplantationDessin, 3), (std::vector<std::uint32_t>{34455, 34456, 34457}));
    // An empty text with a small image means the button shows its icon alone.
    EXPECT_TRUE(stakeOut->FindByCommand(34455)->text().isEmpty());
    EXPECT_EQ(stakeOut->FindByCommand(34455)->SmallImage(), 8);
    EXPECT_EQ(PanelNames(kCatOrientation), (std::vector<std::string>{"Sortir", "Calculer"}));
}

TEST_F(FieldWorkRibbonTest, DetectionButtonsNameTheirCodesOrTheirPlainText) {
    frame.RebuildRibbon();
    platform::RibbonCategory* detection = Category(kCatDetection);
    ASSERT_NE(detection, nullptr);
    EXPECT_EQ(PanelNames(kCatDetection),
              (std::vector<std::string>{"Codification Automatique", "Activation", "Remplacer"}));
    // Collects the three texts in a fixed order. A missing button gives an empty string, so its
    // place in the comparison is kept.
    const auto texts = [&](platform::RibbonCategory* c) {
        std::vector<std::string> out;
        for (std::uint32_t id : {34454u, 34241u, 34240u})
            out.push_back(c->FindByCommand(id) ? c->FindByCommand(id)->text().toStdString() : "");
        return out;
    };
    const std::vector<std::string> plain{"Code point", "Code ponctuel", "Code alignement"};
    EXPECT_EQ(texts(detection), plain);
    EXPECT_EQ(texts(Category(kCatSondeur)), plain);
    EXPECT_NE(detection->findChild<QWidget*>("34453"), nullptr);
    EXPECT_NE(Category(kCatSondeur)->findChild<QWidget*>("34761"), nullptr);
    EXPECT_EQ(Category(kCatSondeur)->FindByCommand(34249), nullptr);

    // The code for single objects is left empty on purpose: its button has to keep the plain text
    // while its two neighbours show their codes.
    app.options.m_strDetectionCodePoint = "RG";
    app.options.m_strDetectionCodeAlignement = "EU";
    app.options.m_wDetectionDelai = 5;
    frame.RebuildRibbon();
    // Looked up again, because the rebuild may have replaced the category the pointer referred to.
    detection = Category(kCatDetection);
    EXPECT_EQ(texts(detection), (std::vector<std::string>{"Code RG", "Code ponctuel", "Code EU"}));
    // The delay set above is written into the button's text, so a change of the option shows after
    // the next rebuild.
    EXPECT_EQ(detection->FindByCommand(34249)->text(), QString("délai pour mesure 5s"));
}

TEST_F(FieldWorkRibbonTest, LocalisationIsFilledOnlyForAGnssAntenna) {
    EXPECT_TRUE(PanelNames(kCatLocalisation).empty());
    // This is the antenna's own link, not the main one, so the Driver helper would not fill the
    // category.
    ASSERT_TRUE(doc.m_linkGpsAntenne.ReadPilotText("0 10\n2 12\n302 RTK\n"));
    frame.RebuildRibbon();
    EXPECT_EQ(PanelButtons(kCatLocalisation, 0), (std::vector<std::uint32_t>{34206, 9406}));
    auto* status = Category(kCatLocalisation)->findChild<QWidget*>("34207");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->width(), 500);
}

TEST_F(FieldWorkRibbonTest, DrawingToolCategoriesFollowTheBackEndAndTheNetworks) {
    frame.RebuildRibbon();
    EXPECT_EQ(PanelNames(kCatOutils),
              (std::vector<std::string>{"Habillage", "Modules", "Création", "Outils"}));
    EXPECT_EQ(PanelButtons(kCatOutils, 0), (std::vector<std::uint32_t>{6195, 6108, 6111, 6110, 6104, 34187}));
    EXPECT_EQ(Entries(kCatOutils, 34858).size(), 16u);
    EXPECT_TRUE(Category(kCatOutils)->FindByCommand(6154)->isEnabled());
    EXPECT_FALSE(Category(kCatOutils)->FindByCommand(6195)->isEnabled());
    EXPECT_TRUE(Category(kCatBrindel)->FindByCommand(6272)->isEnabled());
    // In DWG mode the category is not merely empty but absent, which shows as index -1.
    EXPECT_EQ(frame.CategoryIndex(kCatLorvex), -1);
    auto* networks = Category(kCatBrindel)->findChild<QComboBox*>("34195");
    ASSERT_NE(networks, nullptr);
    EXPECT_EQ(networks->count(), 0);
    // With no network there is nothing to select, so the index is -1 and not 0.
    EXPECT_EQ(networks->currentIndex(), -1);

    doc.m_arrReseaux.Add(std::make_unique<CReseau>("Brindel"));
    doc.m_arrReseaux.Add(std::make_unique<CReseau>("Lot B"));
    // The second network is made current, so the list has to follow the document and cannot pass
    // by selecting its first item.
    doc.SetCurReseau(doc.m_arrReseaux.GetAt(1));
    // Changes two things at once: the layouts the rebuild picks, and the table the view reports,
    // so 34199 answers and 6272 stops answering.
    app.dwgMode = false;
    frame.RebuildRibbon();
    EXPECT_EQ(PanelButtons(kCatOutils, 0), (std::vector<std::uint32_t>{6110, 34180}));
    // The count includes separators, as it does for the 16 of the DWG menu.
    EXPECT_EQ(Entries(kCatOutils, 34858).size(), 10u);
    EXPECT_EQ(PanelNames(kCatLorvex),
              (std::vector<std::string>{"Habillage", "Géoréférencement", "Vérificateur", "CASE"}));
    EXPECT_TRUE(Category(kCatLorvex)->FindByCommand(34199)->isEnabled());
    EXPECT_EQ(Entries(kCatLorvex, 34194),
              (std::vector<std::string>{"34197", "34198", "|", "34213", "34214"}));
    EXPECT_EQ(Entry(kCatLorvex, 34194, 1)->text().toStdString(), "Fond de plan V2+ - 500ème");
    EXPECT_FALSE(Category(kCatBrindel)->FindByCommand(6272)->isEnabled()) << "no link tool in a DGN view";
    // The former box belonged to the ribbon before the rebuild, so it is fetched again.
    networks = Category(kCatBrindel)->findChild<QComboBox*>("34195");
    ASSERT_EQ(networks->count(), 2);
    EXPECT_EQ(networks->currentText(), QString("Lot B"));
    EXPECT_FALSE(networks->isEnabled()) << "choosing a network waits for its handler";
    EXPECT_EQ(PanelNames(kCatBrindel).size(), 6u);
    // Takes back the current network and the mode, so neither outlasts the test while the fixture
    // is torn down.
    doc.SetCurReseau(nullptr);
    app.dwgMode = true;
}

// Choosing in the ribbon's network list sends its command to the view.
TEST_F(FieldWorkRibbonTest, ChoosingANetworkSendsTheListsCommand) {
    doc.m_arrReseaux.Add(std::make_unique<CReseau>("Brindel"));
    doc.m_arrReseaux.Add(std::make_unique<CReseau>("Lot B"));
    frame.RebuildRibbon();
    auto* networks = Category(kCatBrindel)->findChild<QComboBox*>("34195");
    ASSERT_NE(networks, nullptr);
    // Drops whatever loading and rebuilding may have sent, so the checks concern the list alone.
    routed.clear();
    // Changing the index from code makes Qt emit currentIndexChanged but not activated, so a
    // refilled or updated list sends no command.
    networks->setCurrentIndex(1);
    EXPECT_TRUE(routed.empty()) << "only the user's choice sends it";
    // Emitted by hand to stand for the user's choice, as Qt emits activated on user interaction
    // alone.
    emit networks->activated(1);
    EXPECT_EQ(routed, (std::vector<std::uint32_t>{34195}));
}

TEST_F(FieldWorkRibbonTest, PictureOfTheAppareilCategory) {
    Driver("0 2\n2 2\n52 CLEAR\n104 SEARCH\n168 LASER\n169 LASEROFF\n173 ATR0\n176 ATR3\n56 INT\n");
    frame.resize(1400, 700);
    frame.show();
    // Reports the link as running without an instrument. It must be set before the update below,
    // which asks for that state.
    frame.m_linkState = [](CKestDoc*, XRibbonState& s) { s.linkRunning = true; };
    frame.UpdateRibbonCategories(&doc, kViewDessin, true, 0);
    frame.ShowCategory(frame.CategoryIndex(kCatAppareil), true);
    // Lets pending layout and paint events finish, so the picture shows the final ribbon.
    QApplication::processEvents();
    // The picture is of the instrument's category with the panels and the
    // menus of this driver.
    platform::Ribbon* ribbon = frame.Ribbon();
    // Checked before the picture is taken, since a picture of another category would also be wide
    // enough and would save without error.
    ASSERT_EQ(ribbon->ActiveCategory(), frame.CategoryIndex(kCatAppareil));
    EXPECT_EQ(ribbon->Category(ribbon->ActiveCategory())->Name(), Category(kCatAppareil)->Name());
    EXPECT_EQ(PanelNames(kCatAppareil).front(), "Initialisation");
    ASSERT_NE(Category(kCatAppareil)->FindByCommand(34819), nullptr);
    EXPECT_EQ(Category(kCatAppareil)->FindByCommand(34819)->text(), QString("ATR"));
    const QImage picture = frame.Ribbon()->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 1000);
    // Fails if the file cannot be written, so the output folder has to exist beforehand.
    EXPECT_TRUE(picture.save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/ribbon-appareil.png")));
}

// Calls the layout function with a hand-made link, so no frame, driver file or stored method is
// involved.
TEST(RibbonPanelLayouts, NetworkConnectionNeedsTheNetworkMethodAndRtkOutsideTheSensorSdk) {
    struct Case {
        int family, protocol, mode;
        bool rtk;
        // The commands expected in the first panel, joined as the layout writes them. Modes 1 and
        // 2 bring 6952 and mode 0 does not. Without RTK both 6952 and 9406 go, even in mode 1, and
        // family 13 loses 6952 but keeps 9406.
        const char* first;
    } cases[] = {
        {10, 12, 1, true, "34861; 6952; 9406; 6350; 6361"},
        {10, 12, 2, true, "34861; 6952; 9406; 6350; 6361"},
        {10, 12, 0, true, "34861; 9406; 6350; 6361"},
        {10, 12, 1, false, "34861; 6350; 6361"},
        {13, 12, 1, true, "34861; 9406; 6350; 6361"},
    };
    for (const Case& c : cases) {
        XFieldLink link;
        link.gnss = true;
        link.family = c.family;
        link.protocol = c.protocol;
        link.correctionMode = c.mode;
        // Plays a driver that defines the RTK start and nothing else. It refers to the loop's
        // case, so it must not outlive this turn of the loop.
        link.defines = [&](std::string_view key) { return c.rtk && key == "CMDinitRTK"; };
        const std::vector<XPanelLayout> panels = AppareilPanels(link);
        // Both checks stop the test before an empty list is indexed.
        ASSERT_FALSE(panels.empty());
        ASSERT_FALSE(panels[0].elements.empty());
        EXPECT_EQ(panels[0].elements[0].text, c.first) << c.family << " " << c.mode;
    }
}

TEST_F(FieldWorkRibbonTest, ACheckBoxTakesTheTickTheActiveViewGivesIt) {
    auto* box = frame.Ribbon()->findChild<QCheckBox*>(QStringLiteral("32934"));
    ASSERT_NE(box, nullptr);
    int sent = 0;
    // toggled fires on changes made from code as well, so a count of 0 later proves that the
    // update holds the signal back.
    QObject::connect(box, &QCheckBox::toggled, [&sent] { ++sent; });
    // Starts ticked, so that the view's 0 is a visible change and not the state the box already
    // had.
    box->setChecked(true);
    // The tick set just above was counted too, so the count starts again here.
    sent = 0;
    view->checks[32934] = 0;
    frame.UpdateCommandStates();
    EXPECT_FALSE(box->isChecked());
    view->checks[32934] = 1;
    frame.UpdateCommandStates();
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(sent, 0) << "following the view sends no command";
    // A view with no opinion leaves the tick the user gave.
    view->checks.clear();
    // The box was last ticked by the view. Clearing it by hand and updating shows that an old
    // answer is not applied again.
    box->setChecked(false);
    frame.UpdateCommandStates();
    EXPECT_FALSE(box->isChecked());
}
