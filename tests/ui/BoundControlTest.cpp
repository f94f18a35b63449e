/*
 * Binds local variables to real Qt controls through GEntryField and checks the transfer in both
 * directions. UpdateControl shows the variable in the control and ReadControl writes the control
 * back. A test adds a field to the cluster, attaches a control, then changes the control directly
 * or types into it. Some keys in masked date and time edits change the bound variable at once,
 * without ReadControl.
 */
#include "tests/ui/UiTestApp.h"
#include "ui/fields/ColourCombo.h"
#include "ui/fields/GEntryFieldCluster.h"
#include "ui/fields/XPicture.h"

#include "platform/gui/EditControl.h"
#include "settings/XDate.h"
#include "settings/XMessageHook.h"
#include "settings/XTime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Collects message texts in place of the installed handler and answers OK. The handler captures
// this, so the spy must stay where it was built; the destructor puts the previous handler back
// before the texts disappear.
struct MessageSpy {
    std::vector<std::string> texts;
    XMessageHandler previous;
    MessageSpy() {
        previous = SetXMessageHandler([this](unsigned, const std::string& t) {
            texts.push_back(t);
            return kIdOk;
        });
    }
    ~MessageSpy() { SetXMessageHandler(previous); }
};

class BoundControls : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        // The controls are children of window, which deletes them, so the fixture holds plain
        // pointers.
        edit = new platform::EditControl(&window);
        combo = new QComboBox(&window);
        list = new QListWidget(&window);
        check = new QCheckBox(&window);
        colours = new ColourCombo(&window);
        edit->setGeometry(0, 0, 150, 24);
        kst::test::ShowActive(window);
        edit->setFocus();
    }
    void TearDown() override {
        // Fields are detached while their controls still exist. By now the local variables a test
        // bound to them are gone, so no value may be read or shown here.
        for (int i = 0; i < cluster.GetFieldCount(); ++i)
            cluster.GetFieldAt(i)->DetachControl();
    }

    // Members are initialised in the order of declaration. A QWidget needs the application object,
    // so this must stay above window; SetUp would run too late.
    bool m_app = (kst::test::EnsureApplication(), true);
    QWidget window;
    platform::EditControl* edit;
    QComboBox* combo;
    QListWidget* list;
    QCheckBox* check;
    ColourCombo* colours;
    GEntryFieldCluster cluster;
};

} // namespace

TEST_F(BoundControls, ChoiceComboIsRefilledWhenItHasTooFewItems) {
    std::int32_t choice = 2;
    const char* texts[] = {"Nord", "Est", "Sud", "Ouest"};
    GEntryField* f = cluster.AddField(1, &choice, 4, texts);
    f->AttachControl(combo, true);
    // One item is fewer than the four choices, so the update replaces the content: the count is 4
    // and not 5.
    combo->addItem("reste");
    ASSERT_TRUE(f->UpdateControl(0));
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(3), "Ouest");
    EXPECT_EQ(combo->currentIndex(), 2);
    combo->setCurrentIndex(1);
    EXPECT_TRUE(f->ReadControl());
    EXPECT_EQ(choice, 1);
}

TEST_F(BoundControls, TextChoicesIntoABufferAreCutToItsWidth) {
    // Room for four characters and the terminator, so "ouest" is read back as "oues".
    char buffer[5] = "sud";
    const char* texts[] = {"nord", "SUD", "ouest"};
    GEntryField* f = cluster.AddField(1, buffer, sizeof buffer, 3, texts);
    f->AttachControl(list, true);
    f->UpdateControl(0);
    EXPECT_EQ(list->currentRow(), 1); // a buffer compares without regard to case
    list->setCurrentRow(2);
    EXPECT_TRUE(f->ReadControl());
    EXPECT_STREQ(buffer, "oues");
}

TEST_F(BoundControls, ControlOwnItemsServeAsChoices) {
    std::string s = "Beta";
    combo->addItems({"alpha", "beta", "Beta"});
    // No texts are given; the items already in the combo are the choices, and the item's text is
    // what is read back.
    GEntryField* f = cluster.AddField(1, s, 0)->UseControlList();
    f->AttachControl(combo, true);
    f->UpdateControl(0);
    EXPECT_EQ(combo->currentIndex(), 2); // a string object compares exactly
    combo->setCurrentIndex(0);
    f->ReadControl();
    EXPECT_EQ(s, "alpha");
}

TEST_F(BoundControls, CheckBoxShowsOneBitInvertedOrNot) {
    std::int16_t flags = 0b0100;
    // The field shows bit 2 of flags, which is the one set in 0b0100. The last argument, 1 in the
    // second field, inverts the display.
    GEntryField* plain = cluster.AddField(1, &flags, 2, 0);
    plain->AttachControl(check, true);
    plain->UpdateControl(0);
    EXPECT_TRUE(check->isChecked());
    std::int16_t inverted = 0b1000;
    GEntryField* inv = cluster.AddField(2, &inverted, 3, 1);
    inv->AttachControl(check, true);
    inv->UpdateControl(0);
    EXPECT_FALSE(check->isChecked()); // ticked exactly when the bit is clear
    check->setChecked(true);
    inv->ReadControl();
    // Ticking the inverted box clears bit 3, so 0b1000 becomes 0.
    EXPECT_EQ(inverted, 0);
}

TEST_F(BoundControls, UnknownColourShowsTheFirstItemAndReadsItBack) {
    std::uint32_t colour = 0x123456;
    GEntryField* f = cluster.AddField(1, &colour, colours);
    f->AttachControl(colours, true);
    f->UpdateControl(0);
    ASSERT_EQ(colours->count(), 16);
    EXPECT_EQ(colours->currentIndex(), 0);
    EXPECT_EQ(colours->itemText(1).toStdString(), "Rouge foncé");
    f->ReadControl();
    // The first item stands for colour 0, so reading without a choice by the user overwrites a
    // colour that the list does not contain.
    EXPECT_EQ(colour, 0u);
    // Red is the lowest byte: 0xFFFF00 has full blue and green and no red, which is cyan.
    colour = 0xFFFF00;
    f->UpdateControl(0);
    EXPECT_EQ(colours->currentText(), "Cyan");
}

TEST_F(BoundControls, CreationOnlyFieldIsEnabledInCreationMode) {
    double d = 1;
    GEntryField* f = cluster.AddField(1, &d)->SetEditMode(kEditModeCreationOnly);
    f->AttachControl(edit, true);
    // The argument is the edit mode. Mode 2 leaves the field disabled, mode 3 is creation and
    // enables it.
    f->UpdateControl(2);
    EXPECT_FALSE(edit->isEnabled());
    f->UpdateControl(3);
    EXPECT_TRUE(edit->isEnabled());
}

TEST_F(BoundControls, NumberEditGetsItsAutomaticMaskAndRefusesUnreadableText) {
    double d = 3.25;
    GEntryField* f = cluster.AddField(1, &d);
    f->AttachControl(edit, true);
    ASSERT_NE(f->m_pPicture, nullptr);
    EXPECT_TRUE(f->m_pPicture->IsNumeric());
    f->UpdateControl(0);
    EXPECT_EQ(edit->text(), "3.25");
    edit->selectAll();
    // A comma is accepted as the decimal sign. The value -0.5 is exact in binary, so it can be
    // compared for equality.
    QTest::keyClicks(edit, "-0,5");
    EXPECT_TRUE(f->ReadControl());
    EXPECT_EQ(d, -0.5);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, "."); // only a point: no number
    EXPECT_FALSE(f->ReadControl());
    // A failed read leaves the variable at its last valid value.
    EXPECT_EQ(d, -0.5);
}

TEST_F(BoundControls, DateKeysSetTodayAndStepDays) {
    MessageSpy spy;
    XDate date;
    date.SetDate(28, 2, 2009); // two-digit years 00 to 10 read as 2000 to 2010
    GEntryField* f = cluster.AddField(1, &date);
    f->AttachControl(edit, true);
    f->UpdateControl(0);
    EXPECT_EQ(edit->text(), "28/02/09");
    QTest::keyClicks(edit, "+");
    // 2009 is not a leap year, so the day after 28 February is 1 March. Two steps back then give
    // the 27th.
    EXPECT_EQ(edit->text(), "01/03/09");
    QTest::keyClicks(edit, "--");
    EXPECT_EQ(edit->text(), "27/02/09");

    // "+" on an invalid text: one message, the date stays.
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Insert); // overwrite
    // In overwrite mode the two digits replace "27" and leave the rest, which makes a date that
    // does not exist.
    QTest::keyClicks(edit, "30");
    EXPECT_EQ(edit->text(), "30/02/09");
    QTest::keyClicks(edit, "+");
    EXPECT_EQ(spy.texts, std::vector<std::string>{"Date Invalide"});
    int d, m, y;
    date.GetDate(d, m, y);
    // The steps had already written 27 February 2009 into date without ReadControl: 2009 * 10000 +
    // 2 * 100 + 27.
    EXPECT_EQ(y * 10000 + m * 100 + d, 20090227);

    // "d" sets today without reading the control.
    QTest::keyClicks(edit, "d");
    XDate today;
    today.SetToday();
    EXPECT_EQ(date.GetDayNumber(), today.GetDayNumber());
    // The edit still held the invalid text when "d" was typed; a read would have added a second
    // message.
    EXPECT_EQ(spy.texts.size(), 1u);
    std::string expected;
    f->FormatValue(expected);
    EXPECT_EQ(f->m_pPicture->GetRawText(false), expected);
}

TEST_F(BoundControls, TimeKeySetsNow) {
    XTime t(0);
    GEntryField* f = cluster.AddField(1, &t);
    f->AttachControl(edit, true);
    f->UpdateControl(0);
    EXPECT_EQ(edit->text(), "00:00:00");
    QTest::keyClicks(edit, "h");
    XTime now;
    now.SetNow();
    // The clock may advance between the key and this reading, hence the margin of two seconds.
    EXPECT_LE(now.GetSeconds() - t.GetSeconds(), 2u);
    EXPECT_NE(edit->text(), "00:00:00");
}

TEST_F(BoundControls, PlainEditIsLimitedToTheWidthAndDetachingRestoresTheEdit) {
    std::string s = "abc";
    GEntryField* f = cluster.AddField(1, s, 6);
    f->AttachControl(edit, true);
    EXPECT_EQ(f->m_pPicture, nullptr);
    EXPECT_EQ(GEntryField::FromControl(edit), f);
    f->UpdateControl(0);
    // The width of 6 counts a terminator, so five characters can be typed: "abc" takes "de" and
    // the rest is refused.
    EXPECT_EQ(edit->maxLength(), 5);
    edit->setCursorPosition(3);
    QTest::keyClicks(edit, "defgh");
    EXPECT_EQ(edit->text(), "abcde");
    f->ReadControl();
    EXPECT_EQ(s, "abcde");
    f->DetachControl();
    // Detaching removes both links, the hook in the edit and the way back from the edit to its
    // field.
    EXPECT_EQ(edit->Hook(), nullptr);
    EXPECT_EQ(GEntryField::FromControl(edit), nullptr);
}

TEST_F(BoundControls, ReadOnlyMaskedEditKeepsItsText) {
    XDate date;
    date.SetDate(1, 2, 2003);
    GEntryField* f = cluster.AddField(1, &date);
    f->AttachControl(edit, true);
    f->UpdateControl(0);
    edit->setReadOnly(true);
    // A digit, the today key and the step key: the mask handles keys itself, so it has to respect
    // the read-only state for each of them.
    QTest::keyClicks(edit, "9d+");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "01/02/03");
}
