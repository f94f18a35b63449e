// Dialog 9286 on the site's background maps: its columns and colours, the
// header and cell clicks, and the buttons over the selection.
#include "document/CFondDePlan.h"
#include "document/CKestDoc.h"
#include "platform/gui/Commands.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/controls/CustomControls.h"
#include "view/ui/CFondDePlanDialog.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
        c = maps.GetId("/plans/c.dxf", false);
        a = maps.GetId("/plans/a.dxf", false);
        b = maps.GetId("/plans/b.dxf", false);
        maps.Find(a)->m_nState = CFondDePlan::kModified;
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
    static void Click(CFondDePlanDialog& d, int id) {
        d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
    }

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
    EXPECT_EQ(list->topLevelItem(0)->background(1).color(), QColor(176, 218, 234)) << "the sorted column";
    EXPECT_EQ(list->topLevelItem(1)->foreground(3).color(), QColor(128, 37, 0));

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
    for (int id : {CFondDePlanDialog::kDetach, CFondDePlanDialog::kUnload, CFondDePlanDialog::kSave,
                   CFondDePlanDialog::kAttach, CFondDePlanDialog::kReload, CFondDePlanDialog::kPendrake})
        EXPECT_FALSE(d.GetDlgItem(id)->isEnabled()) << id;

    // Column 2 marks the map to be loaded again, its picture follows.
    d.ClickCell(RowOf(*list, "/plans/b.dxf"), 2);
    EXPECT_TRUE(doc.m_fondsDePlan.Find(b)->m_nState & CFondDePlan::kLoadAtOpening);
    EXPECT_EQ(
        list->topLevelItem(RowOf(*list, "/plans/b.dxf"))->data(2, CFondDePlanDialog::kImageRole).toInt(), 0);

    list->topLevelItem(RowOf(*list, "/plans/b.dxf"))->setSelected(true);
    list->topLevelItem(RowOf(*list, "/plans/c.dxf"))->setSelected(true);
    EXPECT_EQ(d.Selected().size(), 2u);
    for (int id : {CFondDePlanDialog::kDetach, CFondDePlanDialog::kUnload, CFondDePlanDialog::kSave})
        EXPECT_TRUE(d.GetDlgItem(id)->isEnabled()) << id;
    EXPECT_FALSE(d.GetDlgItem(CFondDePlanDialog::kAttach)->isEnabled()) << "no load given: greyed";
    EXPECT_FALSE(d.GetDlgItem(CFondDePlanDialog::kReload)->isEnabled()) << "not built: greyed";

    // "&Attacher" runs the view's load, then the frame and the list are refreshed.
    int attached = 0;
    int refreshes = 0;
    d.Manager().refreshFrame = [&] { ++refreshes; };
    d.m_attach = [&] {
        ++attached;
        doc.m_fondsDePlan.GetId("/plans/d.dxf", false);
    };
    d.Refresh();
    ASSERT_TRUE(d.GetDlgItem(CFondDePlanDialog::kAttach)->isEnabled());
    Click(d, CFondDePlanDialog::kAttach);
    EXPECT_EQ(attached, 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_GE(RowOf(*list, "/plans/d.dxf"), 0) << "the list shows the new map";
    list->topLevelItem(RowOf(*list, "/plans/b.dxf"))->setSelected(true);
    list->topLevelItem(RowOf(*list, "/plans/c.dxf"))->setSelected(true);

    // "&Détacher" answered No: both stay.
    bool refreshed = false;
    d.Manager().refreshFrame = [&] { refreshed = true; };
    Click(d, CFondDePlanDialog::kDetach);
    EXPECT_EQ(asked,
              (std::vector<std::string>{"Voulez vous détacher l'ensemble des fonds de plans sélectionnés?"}));
    EXPECT_TRUE(refreshed);
    EXPECT_TRUE(doc.m_fondsDePlan.Find(b));
    EXPECT_TRUE(doc.m_fondsDePlan.Find(c));
}

} // namespace
