#include "ui/services/CShowXmlDlg.h"

#include "ui/XMessageBox.h"

#include "settings/XmlDocument.h"

#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Each item as "depth label", depth first in the tree's order.
std::vector<std::string> Items(const QTreeWidget& tree) {
    std::vector<std::string> out;
    std::vector<std::pair<QTreeWidgetItem*, int>> pending;
    for (int i = tree.topLevelItemCount() - 1; i >= 0; --i)
        pending.push_back({tree.topLevelItem(i), 0});
    while (!pending.empty()) {
        auto [item, depth] = pending.back();
        pending.pop_back();
        out.push_back(std::to_string(depth) + " " + item->text(0).toStdString());
        for (int i = item->childCount() - 1; i >= 0; --i)
            pending.push_back({item->child(i), depth + 1});
    }
    return out;
}

const std::vector<std::string> kShown = {
    "0 XML_DOC - ",       "1 r - fin _ b = 2 _ a = 1", "2 n - t _ k = v",
    "2 Comment -  note ", "1 xml -  _ version = 1.0",
};

TEST(ShowXmlDialog, ShowsEveryNodeWithItsValueAndAttributesEvenAfterASearch) {
    kst::test::EnsureApplication();
    XmlDocument doc;
    doc.Parse("<?xml version=\"1.0\"?><r a=\"1\" b=\"2\"><!-- note --><n k=\"v\">t</n>fin</r>");
    // The address lookup searches before showing: the cursors are spent.
    EXPECT_EQ(doc.FindValue("absent"), nullptr);
    CShowXmlDlg dialog(&doc);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("XML"));
    ASSERT_NE(dialog.Tree(), nullptr);
    EXPECT_EQ(Items(*dialog.Tree()), kShown);
    EXPECT_NE(dialog.GetDlgItem(CShowXmlDlg::kLoadId), nullptr);
    EXPECT_EQ(kst::test::PressButton(dialog, 1), 1);
}

TEST(ShowXmlDialog, LoadShowsTheChosenFileAndKeepsTheDialogsDocument) {
    kst::test::EnsureApplication();
    kst::test::TempDir dir;
    std::ofstream(dir / "autre.xml") << "<reponse><statut>OK</statut></reponse>";
    XmlDocument doc;
    doc.Parse("<r/>");
    CShowXmlDlg dialog(&doc);
    ASSERT_TRUE(dialog.Create());

    CShowXmlDlg::SetFileChooser([](QWidget*) { return std::nullopt; });
    dialog.Press(CShowXmlDlg::kLoadId);
    EXPECT_EQ(Items(*dialog.Tree()), (std::vector<std::string>{"0 XML_DOC - ", "1 r - "}));

    CShowXmlDlg::SetFileChooser([&](QWidget*) { return (dir / "autre.xml").string(); });
    dialog.Press(CShowXmlDlg::kLoadId);
    EXPECT_EQ(Items(*dialog.Tree()),
              (std::vector<std::string>{"0 XML_DOC - ", "1 reponse - ", "2 statut - OK"}));
    EXPECT_STREQ(doc.FindValue("r"), nullptr);
    EXPECT_EQ(doc.GetRoot()->ChildCount(), 1u);

    std::string shown;
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        shown = box.Text();
        return 1;
    });
    CShowXmlDlg::SetFileChooser([&](QWidget*) { return (dir / "absent.xml").string(); });
    dialog.Press(CShowXmlDlg::kLoadId);
    EXPECT_EQ(shown, "Impossible d'ouvrir le fichier " + (dir / "absent.xml").string());
    EXPECT_EQ(Items(*dialog.Tree()).size(), 3u);
    SetXMessageBoxResponder(nullptr);
    CShowXmlDlg::SetFileChooser({});
}

} // namespace
