// Dialog 9286 on the site's background maps: its columns and colours, the
// header and cell clicks, and the buttons over the selection.
#include "document/CFondDePlan.h"
#include "document/CKestDoc.h"
#include "entities/XLine.h"
#include "instruments/LinkKinds.h"
#include "platform/gui/Commands.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/DialogScaling.h"
#include "ui/controls/CustomControls.h"
#include "view/ui/CFondDePlanDialog.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the background map dialog on a new document whose dictionary holds three maps with no
// files behind them. Clicks go through the dialog to its manager, which changes the states in the
// document's dictionary, and the tests read the result from both the list and the dictionary.
// Questions come by two ways: the message handler, logged in asked, and the application services,
// logged in app.messages. Maps are known by the ids GetId returns, while rows are found by file
// name, since sorting and refreshing move them.
struct Controls {
    Controls() {
        kst::test::EnsureApplication();
        RegisterCustomControls();
    }
};

struct FondDePlanDialog : ::testing::Test {
    FondDePlanDialog() {
        doc.OnNewDocument();
        CFondDePlanDictionary& maps = doc.m_fondsDePlan;
        // Added as c, a, b so that the order of insertion cannot be mistaken for a sorted one.
        c = maps.GetId("/plans/c.dxf", false);
        a = maps.GetId("/plans/a.dxf", false);
        b = maps.GetId("/plans/b.dxf", false);
        // Only a is modified, which is what puts it first when the list opens sorted on that
        // column.
        maps.Find(a)->m_nState = CFondDePlan::kModified;
        // Answers No by default, so nothing is detached by accident, and keeps the former handler
        // for the destructor to put back.
        previous = SetXMessageHandler([this](unsigned, const std::string& text) {
            asked.push_back(text);
            return kIdNo;
        });
    }
    ~FondDePlanDialog() override { SetXMessageHandler(previous); }

    // The files of the rows, the site's own drawing left out.
    std::vector<std::string> Files(const QTreeWidget& list) const {
        std::vector<std::string> files;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            if (std::string f = list.topLevelItem(i)->text(3).toStdString(); f.rfind("/plans/", 0) == 0)
                files.push_back(f);
        return files;
    }
    int RowOf(const QTreeWidget& list, const char* file) const {
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            if (list.topLevelItem(i)->text(3) == QString::fromUtf8(file)) return i;
        return -1;
    }
    // Sends the click straight to OnCommand, so it arrives even when the button is hidden or
    // greyed, as a key could make it do.
    static void Click(CFondDePlanDialog& d, int id) {
        d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
    }

    // First member, so the application exists and the custom controls are registered before the
    // document and the dialogs are built.
    Controls controls;
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    std::uint16_t a = 0, b = 0, c = 0;
    std::vector<std::string> asked;
    XMessageHandler previous;
};

TEST_F(FondDePlanDialog, ListsTheMapsSortedByTheModifiedColumnInAlternatingColours) {
    CFondDePlanDialog d(doc);
    ASSERT_TRUE(d.Create());
    QTreeWidget* list = d.List();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->columnCount(), 4);
    EXPECT_EQ(list->headerItem()->text(0).toStdString(), "On");
    EXPECT_EQ(list->headerItem()->text(1).toStdString(), "Nb");
    EXPECT_EQ(list->headerItem()->text(2).toStdString(), "P");
    EXPECT_EQ(list->headerItem()->text(3).toStdString(), "Fichiers attachés");
    EXPECT_EQ(Files(*list).front(), "/plans/a.dxf") << "the modified map first";
    EXPECT_EQ(list->topLevelItem(0)->background(0).color(), QColor(196, 238, 254));
    EXPECT_EQ(list->topLevelItem(1)->background(0).color(), QColor(253, 241, 249));
    // The sorted column is the row's colour darkened by 20 in each channel: 196, 238, 254 gives
    // 176, 218, 234.
    EXPECT_EQ(list->topLevelItem(0)->background(1).color(), QColor(176, 218, 234)) << "the sorted column";
    EXPECT_EQ(list->topLevelItem(1)->foreground(3).color(), QColor(128, 37, 0));

    // The first click on a new column sorts it upwards; a second click on the same one reverses
    // it.
    d.ClickHeader(3);
    EXPECT_EQ(Files(*list), (std::vector<std::string>{"/plans/a.dxf", "/plans/b.dxf", "/plans/c.dxf"}));
    d.ClickHeader(3);
    EXPECT_EQ(Files(*list), (std::vector<std::string>{"/plans/c.dxf", "/plans/b.dxf", "/plans/a.dxf"}));
    EXPECT_EQ(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(FondDePlanDialog, ClicksMarkTheMapAndTheButtonsActOnTheSelection) {
    CFondDePlanDialog d(doc);
    ASSERT_TRUE(d.Create());
    QTreeWidget* list = d.List();
    ASSERT_TRUE(list);
    // Nothing is selected yet, so the buttons that work on a selection start greyed.
    for (int id : {CFondDePlanDialog::kDetach, CFondDePlanDialog::kUnload, CFondDePlanDialog::kSave,
                   CFondDePlanDialog::kAttach, CFondDePlanDialog::kReload, CFondDePlanDialog::kPendrake})
        EXPECT_FALSE(d.GetDlgItem(id)->isEnabled()) << id;

    // Column 2 marks the map to be loaded again, its picture follows.
    d.ClickCell(RowOf(*list, "/plans/b.dxf"), 2);
    // The state is a set of flags, so the bit is tested alone, without regard to the others.
    EXPECT_TRUE(doc.m_fondsDePlan.Find(b)->m_nState & CFondDePlan::kLoadAtOpening);
    EXPECT_EQ(
        list->topLevelItem(RowOf(*list, "/plans/b.dxf"))->data(2, CFondDePlanDialog::kImageRole).toInt(), 0);

    list->topLevelItem(RowOf(*list, "/plans/b.dxf"))->setSelected(true);
    list->topLevelItem(RowOf(*list, "/plans/c.dxf"))->setSelected(true);
    EXPECT_EQ(d.Selected().size(), 2u);
    for (int id : {CFondDePlanDialog::kDetach, CFondDePlanDialog::kUnload, CFondDePlanDialog::kSave})
        EXPECT_TRUE(d.GetDlgItem(id)->isEnabled()) << id;
    EXPECT_FALSE(d.GetDlgItem(CFondDePlanDialog::kAttach)->isEnabled()) << "no load given: greyed";
    for (int id : {CFondDePlanDialog::kReload, CFondDePlanDialog::kPendrake})
        EXPECT_TRUE(d.GetDlgItem(id)->isEnabled()) << id;

    // "&Attacher" runs the view's load, then the frame and the list are refreshed.
    int attached = 0;
    int refreshes = 0;
    d.Manager().refreshFrame = [&] { ++refreshes; };
    d.m_attach = [&] {
        ++attached;
        doc.m_fondsDePlan.GetId("/plans/d.dxf", false);
    };
    // m_attach was given after the buttons were last updated. Refresh looks at it again, and only
    // then is "&Attacher" enabled.
    d.Refresh();
    ASSERT_TRUE(d.GetDlgItem(CFondDePlanDialog::kAttach)->isEnabled());
    Click(d, CFondDePlanDialog::kAttach);
    EXPECT_EQ(attached, 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_GE(RowOf(*list, "/plans/d.dxf"), 0) << "the list shows the new map";
    // Selected again because attaching has refreshed the list; "&Détacher" needs both rows chosen
    // for its question.
    list->topLevelItem(RowOf(*list, "/plans/b.dxf"))->setSelected(true);
    list->topLevelItem(RowOf(*list, "/plans/c.dxf"))->setSelected(true);

    // "&Détacher" answered No: both stay.
    bool refreshed = false;
    d.Manager().refreshFrame = [&] { refreshed = true; };
    Click(d, CFondDePlanDialog::kDetach);
    EXPECT_EQ(asked,
              (std::vector<std::string>{"Voulez-vous détacher l'ensemble des fonds de plans sélectionnés?"}));
    // The frame is refreshed even after No, so a refresh does not show that something was
    // detached.
    EXPECT_TRUE(refreshed);
    EXPECT_TRUE(doc.m_fondsDePlan.Find(b));
    EXPECT_TRUE(doc.m_fondsDePlan.Find(c));
}

TEST_F(FondDePlanDialog, ReloadReadsEachSelectedMapAgainUnlessItsSavingIsCancelled) {
    CFondDePlanDictionary& maps = doc.m_fondsDePlan;
    // The three maps take three paths: a is loaded and modified, b is loaded only, and c is not
    // loaded.
    maps.Find(a)->m_nState = CFondDePlan::kLoaded | CFondDePlan::kModified;
    maps.Find(b)->m_nState = CFondDePlan::kLoaded;
    // Yes to reload; the site's own questions (saving the modified map,
    // detaching a missing file) answered Cancel.
    SetXMessageHandler([this](unsigned, const std::string& text) {
        asked.push_back(text);
        return kIdYes;
    });
    // Cancel stops a from being saved and unloaded, and keeps b and c attached although their
    // files are missing.
    app.answer = kIdCancel;
    int refreshes = 0;
    // The manager works on the dictionary alone, without a dialog; its question and its frame
    // refresh are supplied by the caller.
    CFondDePlanManager manager(maps);
    manager.ask = [](const std::string& text) { return XShowMessage(kMbYesNo | kMbIconQuestion, text); };
    manager.refreshFrame = [&] { ++refreshes; };

    manager.Reload({a, b, c});
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "Voulez-vous recharger l'ensemble des fonds de plans sélectionnés?"}));
    // a kept as it was, not looked for; b unloaded then looked for; c,
    // unloaded, looked for.
    ASSERT_EQ(app.messages.size(), 3u);
    EXPECT_NE(app.messages[0].find("/plans/a.dxf"), std::string::npos);
    EXPECT_EQ(app.messages[1], "Le fichier attaché /plans/b.dxf est introuvable, voulez-vous le détacher?");
    EXPECT_EQ(app.messages[2], "Le fichier attaché /plans/c.dxf est introuvable, voulez-vous le détacher?");
    EXPECT_EQ(maps.Find(a)->m_nState, CFondDePlan::kLoaded | CFondDePlan::kModified);
    EXPECT_FALSE(maps.Find(b)->m_nState & CFondDePlan::kLoaded) << "its file is missing";
    EXPECT_EQ(refreshes, 1);

    // No: nothing read; nothing selected: no question. The frame is refreshed both times.
    asked.clear();
    SetXMessageHandler([this](unsigned, const std::string& text) {
        asked.push_back(text);
        return kIdNo;
    });
    manager.Reload({b});
    manager.Reload({});
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(app.messages.size(), 3u);
    // One refresh from the first reload, then one for No and one for the empty selection: 1 + 1 +
    // 1 = 3.
    EXPECT_EQ(refreshes, 3);
}

TEST_F(FondDePlanDialog, PendrakeShowsOnlyWithTheCompanionLinkAndSendsTheShownMaps) {
    {
        // The link's family is not set yet, so this dialog hides the button. A second dialog is
        // built once the link is changed.
        CFondDePlanDialog d(doc);
        ASSERT_TRUE(d.Create());
        EXPECT_TRUE(d.GetDlgItem(CFondDePlanDialog::kPendrake)->isHidden());
        // Clicked all the same (a key): a beep, nothing sent.
        Click(d, CFondDePlanDialog::kPendrake);
        EXPECT_EQ(app.beeps, 1);
    }
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.FormatFichier = links::kFamilyPendrake;
    CFondDePlanDialog d(doc);
    ASSERT_TRUE(d.Create());
    EXPECT_FALSE(d.GetDlgItem(CFondDePlanDialog::kPendrake)->isHidden());

    // Map a shows a line; b shows nothing. Only a goes, as the map's XRef object.
    XEntityDocument::SetCurrent(&doc);
    auto line = std::make_unique<XLine>(XEntityExtents{0, 0, 10, 10, 0, 0}, 1);
    // Ties the line to map a by its id. This is what makes a a map with something to show, while b
    // has no entity.
    line->m_nBackgroundMap = static_cast<std::int16_t>(a);
    XLine* drawn = line.get();
    doc.AddEntity(std::move(line));
    if (!drawn->m_pLayer) drawn->m_pLayer = doc.FindLayer("0");
    std::vector<std::string> sent;
    auto send = [&](const std::string& text) { sent.push_back(text); };
    // The exchange closed: nothing to send, though the link is the program's.
    EXPECT_TRUE(d.Manager().SendToCompanion({a, b}, send));
    EXPECT_TRUE(sent.empty());
    // Together these fields make the exchange count as open, and the same call as before now
    // sends.
    link.m_bRunning = true;
    link.FluxProtocol = links::kProtocolSocket;
    link.m_bConnected = true;
    link.CMDJSONsync = 1; // the driver's exchange switch
    EXPECT_TRUE(d.Manager().SendToCompanion({a, b}, send));
    link.m_bRunning = false;
    // The current document is shared by the whole program, so it is cleared before doc is
    // destroyed and before an assertion can leave the test.
    XEntityDocument::SetCurrent(nullptr);
    // Two maps were given and one message came out, the one for a.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind("{\n\"type\":\"XRef\",\n", 0), 0u);
    EXPECT_NE(sent[0].find("\"type\":\"XLine\""), std::string::npos);
    // Still the single beep from the hidden button: sending made no other.
    EXPECT_EQ(app.beeps, 1);
}

TEST_F(FondDePlanDialog, TheRefreshMarksTheFirstMapLoadedAndTheLargeFontLayoutEnlargesTheList) {
    ASSERT_FALSE(doc.m_fondsDePlan.m_arrFonds.IsEmpty());
    CFondDePlan* first = doc.m_fondsDePlan.m_arrFonds[0];
    // Clears the flags so that the loaded bit found below can only come from opening the dialog.
    first->m_nState = 0;
    {
        CFondDePlanDialog d(doc);
        ASSERT_TRUE(d.Create());
        EXPECT_TRUE(first->m_nState & CFondDePlan::kLoaded);
        EXPECT_NE(d.List()->font().family(), QStringLiteral("Arial Black"));
    }
    SetLargeFontLayout(true);
    CFondDePlanDialog d(doc);
    const bool created = d.Create();
    // The layout switch is global. It is put back before the assertion, which would otherwise
    // leave the test on failure with large fonts on for those that follow.
    SetLargeFontLayout(false);
    ASSERT_TRUE(created);
    // Read with the switch already off: the list keeps the font it was given in Create.
    const QFont font = d.List()->font();
    EXPECT_EQ(font.family(), QStringLiteral("Arial Black"));
    EXPECT_EQ(font.pixelSize(), 28);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_EQ(d.List()->iconSize(), QSize(24, 24));
}

} // namespace
