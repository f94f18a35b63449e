// The property grid without its window: check boxes, bound properties and
// their keypad, groups, the alphabetic order and the field cluster.
#include "ui/fields/GEntryField.h"
#include "ui/grid/XMFCPropertyGridCtrl.h"
#include "ui/grid/XPropertyKinds.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records every change and button notice.
struct RecordingGrid : XMFCPropertyGridCtrl {
    void OnPropertyChanged(XPropertyGridItem* item) override { changes.push_back(item->GetData()); }
    void OnPropertyButton(XPropertyGridItem* item) override { buttons.push_back(item->GetData()); }
    std::vector<int> changes, buttons;
};

struct KeypadGuard {
    explicit KeypadGuard(XMFCPropertyGridCtrl::KeypadRunner runner)
        : previous(XMFCPropertyGridCtrl::SetKeypadRunner(std::move(runner))) {}
    ~KeypadGuard() { XMFCPropertyGridCtrl::SetKeypadRunner(std::move(previous)); }
    XMFCPropertyGridCtrl::KeypadRunner previous;
};

TEST(PropertyGrid, CheckBoxNotifiesOncePerToggle) {
    struct Case {
        const char* what;
        void (*act)(CCheckBoxProp&);
        int notices;
        bool checked;
    };
    const Case cases[] = {
        {"space", [](CCheckBoxProp& p) { EXPECT_TRUE(p.PushChar(' ')); }, 1, true},
        {"other key handled, no toggle", [](CCheckBoxProp& p) { EXPECT_TRUE(p.PushChar('a')); }, 0, false},
        {"click in the box", [](CCheckBoxProp& p) { p.OnClickName(true); }, 1, true},
        {"click beside the box", [](CCheckBoxProp& p) { p.OnClickName(false); }, 0, false},
        {"double click outside",
         [](CCheckBoxProp& p) {
             p.OnClickName(false);
             p.OnDblClk(false);
         },
         1, true},
        {"double click inside",
         [](CCheckBoxProp& p) {
             p.OnClickName(true);
             p.OnDblClk(true);
         },
         1, true},
        {"two toggles",
         [](CCheckBoxProp& p) {
             p.PushChar(' ');
             p.OnClickName(true);
         },
         2, false},
        {"disabled",
         [](CCheckBoxProp& p) {
             p.Enable(false);
             p.PushChar(' ');
             p.OnDblClk(false);
         },
         0, false},
    };
    for (const Case& c : cases) {
        RecordingGrid grid;
        auto* box = static_cast<CCheckBoxProp*>(
            grid.AddProperty(std::make_unique<CCheckBoxProp>("Z connu", false, "", 1400)));
        c.act(*box);
        EXPECT_EQ(static_cast<int>(grid.changes.size()), c.notices) << c.what;
        EXPECT_EQ(box->IsChecked(), c.checked) << c.what;
    }
}

TEST(PropertyGrid, BoundPropertyWritesItsVariableBeforeTheNotice) {
    RecordingGrid grid;
    double hp = 1.5;
    std::int32_t count = 4;
    auto group = XPropertyGridItem::MakeGroup("Visée");
    auto* bound = grid.AddBound(group.get(), 4, 2630, &hp, 12, 3, "Hp", "Hauteur prisme");
    auto* integer = grid.AddBound(group.get(), 2, -3502, &count, 8, 0, "P", "");
    grid.AddProperty(std::move(group));
    EXPECT_EQ(bound->GetValue(), "1.500");
    // A data id of -2 or below is stored as its magnitude, its field in edit mode 2.
    EXPECT_EQ(integer->GetData(), 3502);
    EXPECT_EQ(integer->GetField()->m_nEditMode, 2);

    bound->OnEndEdit("2.25");
    EXPECT_DOUBLE_EQ(hp, 2.25);
    EXPECT_EQ(bound->GetValue(), "2.250");
    EXPECT_TRUE(bound->IsModified());
    EXPECT_EQ(grid.changes, std::vector<int>{2630});

    // Refused text keeps the variable and the value, and is no change.
    integer->OnEndEdit("abc");
    EXPECT_EQ(count, 4);
    EXPECT_EQ(integer->GetValue(), "4");
    // The same value again is no change either.
    bound->OnEndEdit("2.250");
    EXPECT_EQ(grid.changes.size(), 1u);

    // Clearing removes the rows and their fields.
    EXPECT_EQ(grid.GetFieldCount(), 2);
    grid.RemoveAll();
    EXPECT_EQ(grid.GetFieldCount(), 0);
    EXPECT_EQ(grid.GetPropertyCount(), 0);
}

TEST(PropertyGrid, KeypadOnDoubleClickReportsAsAnInPlaceEdit) {
    std::vector<std::string> titles;
    KeypadGuard keypad([&](const std::string& title, GEntryField& field) {
        titles.push_back(title);
        return field.SetValueFromText("1.8") != 0;
    });
    RecordingGrid grid;
    double hp = 1.5, bearing = 100.0;
    auto group = XPropertyGridItem::MakeGroup("Visée");
    auto* hpRow = grid.AddBound(group.get(), 4, 2630, &hp, 12, 3, "Hp", "");
    auto* gisement = grid.AddBound(group.get(), 4, 4832, &bearing, 12, 5, "Gisement", "");
    gisement->AllowEdit(false);
    grid.AddProperty(std::move(group));

    hpRow->OnDblClk(false);
    EXPECT_EQ(titles, std::vector<std::string>{"Hp"});
    EXPECT_DOUBLE_EQ(hp, 1.8);
    EXPECT_EQ(hpRow->GetValue(), "1.800");
    EXPECT_EQ(grid.changes, std::vector<int>{2630});

    // A read-only row opens no keypad.
    gisement->OnDblClk(false);
    EXPECT_EQ(titles.size(), 1u);
    EXPECT_DOUBLE_EQ(bearing, 100.0);

    // Cancel changes nothing.
    KeypadGuard cancel([](const std::string&, GEntryField&) { return false; });
    EXPECT_FALSE(grid.EditWithKeypad(hpRow));
    EXPECT_EQ(grid.changes.size(), 1u);
}

TEST(PropertyGrid, GroupsOptionsButtonsAndAlphabeticOrder) {
    RecordingGrid grid;
    auto general = XPropertyGridItem::MakeGroup("Entité", true);
    general->AddSubItem(std::make_unique<XPropertyGridItem>("Calque...", "MUR", "", 2771));
    general->AddSubItem(std::make_unique<XPropertyGridItem>("Couleur...", "3", "", 2814));
    XPropertyGridItem* generalRow = grid.AddProperty(std::move(general));
    EXPECT_EQ(generalRow->GetValue(), "MUR, 3");

    auto other = XPropertyGridItem::MakeGroup("RFU");
    auto precision = std::make_unique<XPropertyGridItem>("Precision", "<= 5 cm", "", 4845);
    precision->AddOption("<= 5 cm");
    precision->AddOption("> 5 cm et <= 10 cm");
    precision->AllowEdit(false);
    EXPECT_TRUE(precision->IsDropDownList());
    XPropertyGridItem* row = other->AddSubItem(std::move(precision));
    auto* button = static_cast<CButtonDlgProp*>(
        other->AddSubItem(std::make_unique<CButtonDlgProp>("Détail >>", "", 3231)));
    grid.AddProperty(std::move(other));

    row->OnEndEdit("> 5 cm et <= 10 cm");
    button->OnClickValue();
    EXPECT_EQ(grid.changes, (std::vector<int>{4845, 3231}));
    EXPECT_EQ(grid.FindItemByData(4845), row);

    std::vector<std::string> names;
    for (XPropertyGridItem* item : grid.AlphabeticOrder())
        names.push_back(item->GetName());
    // The value-list group stays one row; the plain group gives its rows.
    EXPECT_EQ(names, (std::vector<std::string>{"Détail >>", "Entité", "Precision"}));

    grid.ExpandAll(false);
    EXPECT_FALSE(generalRow->IsExpanded());
}

} // namespace
