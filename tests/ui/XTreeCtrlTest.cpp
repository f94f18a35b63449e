// The tree of bound items: "label : value" texts, the editor each field
// opens when selected, the value written back when the selection moves,
// commands to the owner, and the once-only registration of window classes.
#include "ui/services/XTreeCtrl.h"

#include "platform/gui/EditControl.h"
#include "tests/ui/UiTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The tree's parent: records the commands it receives; 3898 chooses a folder.
class Owner : public QWidget, public platform::CommandTarget {
public:
    // The tree is a child of this widget, which makes the owner the receiver of its commands and
    // also deletes the tree.
    Owner() {
        resize(360, 300);
        tree = new XTreeCtrl(this);
        tree->setGeometry(0, 0, 360, 300);
    }
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override {
        commands.push_back(platform::CommandId(wParam));
        senders.push_back(sender);
        // The value changes while the command is being handled, so the tree can read the new
        // folder as soon as the call returns.
        if (platform::CommandId(wParam) == 3898) folder = "/srv/chantiers";
        return true;
    }
    XTreeCtrl* tree;
    std::vector<unsigned> commands;
    std::vector<QWidget*> senders;
    std::string folder = "/home";
};

// The tests drive the tree by its selection: Select closes the editor of the item left behind,
// which writes its value back, and opens the one for the new item.
class TreeTest : public ::testing::Test {
protected:
    TreeTest() { kst::test::ShowActive(owner); }
    static QString Text(QTreeWidgetItem* item) { return item->text(0); }
    void Select(QTreeWidgetItem* item) { owner.tree->setCurrentItem(item); }

    Owner owner;
    // Bound to the owner's tree, so owner has to be declared first.
    XTreeCtrl& tree = *owner.tree;
};

// The type of the bound variable selects the form of the value: a 16-bit flag reads Oui or Non, a
// 32-bit index is looked up in a list of names, a double is printed with the given decimals. The
// third argument of AddItem is the sibling to insert after.
TEST_F(TreeTest, ItemsShowTheirLabelAndValue) {
    std::int16_t flags = 1, off = 0;
    std::int32_t side = 2;
    double height = 1.5;
    char name[16] = "ST12";
    const char* sides[] = {"Nord", "Est", "Sud"};
    QTreeWidgetItem* group = tree.AddItem("Station", nullptr, nullptr, XTreeCtrl::kNoEdit);
    QTreeWidgetItem* n = tree.AddItem("Nom", group, nullptr, 10, name, sizeof name);
    QTreeWidgetItem* h = tree.AddItem("Hauteur", group, n, 11, &height, 12, 3);
    QTreeWidgetItem* yes = tree.AddItem("Visible", group, h, 12, &flags, 0, 0);
    QTreeWidgetItem* no = tree.AddItem("Nivelé", group, yes, 13, &off, 0, 0);
    // side is 2, counted from zero, so the third name is shown.
    QTreeWidgetItem* s = tree.AddItem("Côté", group, no, 14, &side, 3, sides);
    QTreeWidgetItem* command = tree.AddItem("Calculer", nullptr, group, 15);
    EXPECT_EQ(Text(group), "Station");
    EXPECT_EQ(Text(n), "Nom : ST12");
    EXPECT_EQ(Text(h), "Hauteur : 1.500");
    EXPECT_EQ(Text(yes), "Visible : Oui");
    EXPECT_EQ(Text(no), QString::fromUtf8("Nivelé : Non"));
    EXPECT_EQ(Text(s), QString::fromUtf8("Côté : Sud"));
    EXPECT_EQ(Text(command), "Calculer");
    ASSERT_EQ(group->childCount(), 5);
    EXPECT_EQ(group->child(1), h); // after the item given
    EXPECT_EQ(tree.topLevelItem(1), command);
    // False leaves the label alone, as during an edit.
    tree.UpdateItemText(h, false);
    EXPECT_EQ(Text(h), "Hauteur");
    height = 2;
    // The item holds no copy of the number: changing height has no effect on the text until this
    // call reads the variable again.
    tree.UpdateItemText(h, true);
    EXPECT_EQ(Text(h), "Hauteur : 2.000");
}

// Follows one chain of edits: the editor of a field is changed, the next item is selected, and
// only then are the variable and the item's text checked.
TEST_F(TreeTest, EachFieldOpensItsOwnEditor) {
    std::int16_t flags = 1;
    std::string mode = "Rapide";
    const std::vector<std::string> modes = {"Lent", "Rapide"};
    double height = 1.5;
    QTreeWidgetItem* group = tree.AddItem("Groupe", nullptr, nullptr, XTreeCtrl::kNoEdit);
    QTreeWidgetItem* check = tree.AddItem("Visible", nullptr, nullptr, 12, &flags, 0, 0);
    QTreeWidgetItem* list = tree.AddItem("Mode", nullptr, nullptr, 13, &mode, 20, &modes);
    QTreeWidgetItem* edit = tree.AddItem("Hauteur", nullptr, nullptr, 14, &height);

    Select(group);
    EXPECT_EQ(tree.Editor(), nullptr);
    Select(check);
    // The cast gives null if another kind of editor was opened.
    auto* box = qobject_cast<QCheckBox*>(tree.Editor());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->text(), "Visible");
    EXPECT_EQ(Text(check), "Visible"); // the label alone while edited
    // Changes the widget only; flags keeps its 1 until the selection moves on.
    box->setChecked(false);
    Select(list);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(Text(check), "Visible : Non");
    auto* combo = qobject_cast<QComboBox*>(tree.Editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), "Rapide");
    // The chosen name itself is stored in mode, not its index.
    combo->setCurrentIndex(0);
    Select(edit);
    EXPECT_EQ(mode, "Lent");
    EXPECT_EQ(Text(list), "Mode : Lent");
    auto* line = qobject_cast<platform::EditControl*>(tree.Editor());
    ASSERT_NE(line, nullptr);
    // The id is positive, so the field gets a plain edit without a button.
    EXPECT_EQ(tree.BrowseButton(), nullptr);
    // No decimals were given for this field, and two are used.
    EXPECT_EQ(line->text(), "1.50");
    QDir(KST_TEST_OUTPUT).mkpath("screenshots");
    EXPECT_TRUE(owner.grab().save(QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath("tree-edit.png")));
    // Selecting the earlier items again opens their editors once more, this time for the pictures.
    Select(list);
    EXPECT_TRUE(owner.grab().save(QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath("tree-list.png")));
    Select(check);
    EXPECT_TRUE(owner.grab().save(QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath("tree-check.png")));
}

TEST_F(TreeTest, ATextThatDoesNotReadKeepsTheOldValue) {
    double height = 1.5;
    QTreeWidgetItem* h = tree.AddItem("Hauteur", nullptr, nullptr, 14, &height);
    QTreeWidgetItem* other = tree.AddItem("Autre", nullptr, nullptr, XTreeCtrl::kNoEdit);
    Select(h);
    auto* line = qobject_cast<platform::EditControl*>(tree.Editor());
    ASSERT_NE(line, nullptr);
    line->SetText("abc");
    // Leaving the item tries to read "abc" as a number. That fails, so height is not touched and
    // the text is rebuilt from it.
    Select(other);
    EXPECT_EQ(height, 1.5);
    EXPECT_EQ(Text(h), "Hauteur : 1.50");
    Select(h);
    // Fetched again, because the first pointer belongs to an edit that has ended.
    line = qobject_cast<platform::EditControl*>(tree.Editor());
    line->SetText("2.25");
    // Writes the value back and closes the editor without a change of selection, as an owner needs
    // when it is about to use the values.
    tree.EndEdit(); // the owner's OK
    EXPECT_EQ(height, 2.25);
    EXPECT_EQ(tree.Editor(), nullptr);
    // An item removed while edited writes its value back and takes its editor along.
    Select(other);
    // EndEdit left h as the current item, and selecting the current item again is no change. The
    // detour over the other item makes the editor open anew.
    Select(h);
    qobject_cast<platform::EditControl*>(tree.Editor())->SetText("3.5");
    tree.clear();
    EXPECT_EQ(height, 3.5);
    EXPECT_EQ(tree.Editor(), nullptr);
}

// A negative id asks for a browse button beside the edit. The field stores it as the positive
// 3898, which is also the command sent to the owner.
TEST_F(TreeTest, ABrowseFieldSendsItsIdAndShowsTheOwnersNewValue) {
    QTreeWidgetItem* folder = tree.AddItem("Dossier", nullptr, nullptr, -3898, &owner.folder, 260);
    EXPECT_EQ(Text(folder), "Dossier : /home");
    ASSERT_NE(XTreeCtrl::FieldOf(folder), nullptr);
    EXPECT_EQ(XTreeCtrl::FieldOf(folder)->m_nId, 3898u);
    Select(folder);
    auto* line = qobject_cast<platform::EditControl*>(tree.Editor());
    ASSERT_NE(line, nullptr);
    QPushButton* button = tree.BrowseButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), ">");
    EXPECT_EQ(button->width(), button->height());
    // The edit gives up room for the square button, so the two do not overlap.
    EXPECT_LE(line->geometry().right(), button->geometry().left());
    EXPECT_TRUE(owner.grab().save(QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath("tree-browse.png")));
    // The click passes through the tree, which is why the owner sees the tree and not the button
    // as sender. When the owner has changed folder, the open edit shows the new path without a new
    // selection.
    button->click();
    ASSERT_EQ(owner.commands, std::vector<unsigned>{3898});
    EXPECT_EQ(owner.senders[0], &tree);
    EXPECT_EQ(line->text(), "/srv/chantiers");
}

// For these items the selection itself is the action: a command goes to the owner, a colour goes
// through the chooser, and no editor is left open.
TEST_F(TreeTest, CommandAndColourItemsOpenNoEditor) {
    std::uint32_t colour = 0x0000FF; // red in the low byte
    QColor offered;
    // Takes the place of the colour dialog, noting the colour it is offered and answering with a
    // fixed one.
    XTreeCtrl::SetColourChooser([&](const QColor& initial, QWidget*) {
        offered = initial;
        return QColor(0, 128, 255);
    });
    QTreeWidgetItem* command = tree.AddItem("Calculer", nullptr, nullptr, 77);
    QTreeWidgetItem* c = tree.AddItem("Couleur", nullptr, nullptr, 78, &colour);
    Select(command);
    EXPECT_EQ(owner.commands, std::vector<unsigned>{77});
    EXPECT_EQ(tree.Editor(), nullptr);
    Select(c);
    EXPECT_EQ(offered, QColor(255, 0, 0));
    // Red is in the low byte and blue in the high one: 0, 128, 255 becomes 0xFF8000.
    EXPECT_EQ(colour, 0xFF8000u);
    EXPECT_EQ(tree.Editor(), nullptr);
    // The chooser is static and captures the local offered, so it must not stay set after the
    // test.
    XTreeCtrl::SetColourChooser({});
}

TEST(WndClass, ASecondRegistrationDoesNothing) {
    EXPECT_TRUE(RegisterWndClass("KestTreeTestClass"));
    EXPECT_FALSE(RegisterWndClass("KestTreeTestClass"));
    EXPECT_TRUE(IsWndClassRegistered("KestTreeTestClass"));
    // The whole name is compared: a longer name that begins like a registered one does not count.
    EXPECT_FALSE(IsWndClassRegistered("KestTreeTestClass2"));
}

} // namespace
