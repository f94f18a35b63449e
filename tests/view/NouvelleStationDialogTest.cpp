// "Création de station" off screen: the name fills the coordinates the boxes
// leave free, the keypad types into the last field, and confirmation
// refuses a taken name and a height that is not a number.
#include "view/ui/CDialogNouvelleStation.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Commands.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/KeypadKey.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

namespace {

// The two places a name can be found hold different values, S5 at (10, 20, 30) among the stations
// and P7 at (1, 2, 3) among the sights, so the text in a box tells which of them was matched.
struct NouvelleStation : ::testing::Test {
    NouvelleStation() {
        app.currentDoc = &doc;
        auto s = std::make_unique<CStationVavo>(&doc);
        s->m_strNumSt = "S5";
        s->m_dXst = 10;
        s->m_dYst = 20;
        s->m_dZst = 30;
        doc.m_arrStations.Add(std::move(s));
        auto v = std::make_unique<CVisee>();
        v->SetDocument(&doc);
        v->m_strStation = "S5";
        v->m_strPoint = "P7";
        v->m_dXpt = 1;
        v->m_dYpt = 2;
        v->m_dZpt = 3;
        doc.m_arrVisees.Add(std::move(v));
        station.m_strNumSt = "ST1";
        // Refusals arrive here instead of on screen, in order, so a test can check both their
        // number and their wording.
        dialog.m_inform = [this](const std::string& text) { messages.push_back(text); };
    }
    QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id)); }
    std::string Text(int id) { return Edit(id)->text().toStdString(); }
    void Tick(int id) {
        // setChecked changes the state without emitting clicked, so the command is sent by Press,
        // once the box already reads as ticked.
        qobject_cast<QCheckBox*>(dialog.GetDlgItem(id))->setChecked(true);
        dialog.Press(id);
    }

    // Declaration order matters: Qt needs the application before any widget exists, and station
    // and dialog both take doc, which must be built before them and destroyed after them.
    QApplication& qt = kst::test::EnsureApplication();
    FakeAppServices app;
    CKestDoc doc;
    CStationVavo station{&doc};
    CDialogNouvelleStation dialog{doc, station};
    std::vector<std::string> messages;
    using D = CDialogNouvelleStation;
};

TEST_F(NouvelleStation, TheNameFillsTheCoordinatesTheBoxesLeaveFree) {
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Création de station");
    // Defaults before OK, the rows disabled until their box is ticked.
    EXPECT_EQ(Text(D::kX), "1000.0000");
    EXPECT_EQ(Text(D::kY), "5000.0000");
    EXPECT_EQ(Text(D::kZ), "100.0000");
    EXPECT_EQ(Text(D::kHeight), "1.");
    EXPECT_FALSE(Edit(D::kX)->isEnabled());
    EXPECT_EQ(dialog.KeypadTarget().m_nFieldId, D::kHeight);

    // P7 is a sighted point and not a station, yet its coordinates replace the defaults: X goes
    // from 1000.0000 to 1.0000.
    Edit(D::kName)->setText("P7");
    EXPECT_EQ(Text(D::kX), "1.0000");
    EXPECT_EQ(Text(D::kZ), "3.0000");
    Tick(D::kKnownZ);
    EXPECT_TRUE(Edit(D::kZ)->isEnabled());
    // S5 has a Z of 30, so 30.0000 would show here if the tick did not hold the 3.0000 left by P7.
    Edit(D::kName)->setText("S5");
    EXPECT_EQ(Text(D::kX), "10.0000");
    EXPECT_EQ(Text(D::kZ), "3.0000") << "a ticked Z is kept when the name changes";
}

TEST_F(NouvelleStation, TheKeypadTypesIntoTheHeightFirst) {
    ASSERT_TRUE(dialog.Create());
    // The height starts as "1." with the caret after it, so the two digits are appended.
    dialog.Press(2130); // "1"
    dialog.Press(2105); // "6"
    EXPECT_EQ(Text(D::kHeight), "1.16");
    // Erasing takes "1.16" back to "1.1", and the sign key then puts the minus in front, not at
    // the caret.
    dialog.Press(2156); // "<-"
    dialog.Press(2111); // "+/-"
    EXPECT_EQ(Text(D::kHeight), "-1.1");
}

TEST_F(NouvelleStation, TheKeypadEditsTheFieldThatHadTheFocusAtItsCaret) {
    ASSERT_TRUE(dialog.Create());
    struct Case {
        const char* what;
        int field;
        const char* text;
        // Counted in characters from the left. In the "15" case, caret 1 puts the point after the
        // 1, and the next digit lands after that point, so the caret moves on with each key.
        int caret;
        std::vector<int> buttons;
        const char* after;
    } cases[] = {
        {"\"R\" at the caret after ST1", D::kName, "ST1", 3, {3574}, "ST1R"},
        {"\".\" and a digit in the middle", D::kHeight, "15", 1, {1142, 2103}, "1.45"},
        {"\"<-\" at the start", D::kHeight, "1.5", 0, {2156}, "1.5"},
        {"\"+/-\" twice", D::kHeight, "2", 1, {2111, 2111}, "2"},
        {"\"+/-\" on a negative number", D::kHeight, "-2", 2, {2111}, "2"},
    };
    for (const Case& c : cases) {
        Edit(c.field)->setText(c.text);
        // setText leaves the caret at the end, so it has to be placed after the text.
        Edit(c.field)->setCursorPosition(c.caret);
        // The field had the focus last: it is the keypad's target.
        dialog.OnCommand(
            platform::MakeCommand(static_cast<std::uint32_t>(c.field), platform::kNotifySetFocus),
            Edit(c.field));
        ASSERT_EQ(dialog.KeypadTarget().m_nFieldId, c.field) << c.what;
        for (int button : c.buttons)
            dialog.Press(button);
        EXPECT_EQ(Text(c.field), c.after) << c.what;
    }
}

TEST_F(NouvelleStation, ConfirmationRefusesATakenNameAndAHeightThatIsNotANumber) {
    ASSERT_TRUE(dialog.Create());
    Edit(D::kName)->setText("S5");
    dialog.Press(platform::kIdOk);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "La station S5 existe déjà");
    EXPECT_LT(dialog.Result(), 0);

    Edit(D::kName)->setText("S6");
    // A decimal comma is not accepted. The name is free by now, so the height alone causes this
    // refusal.
    Edit(D::kHeight)->setText("1,6");
    dialog.Press(platform::kIdOk);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "La hauteur des tourillons doit être un nombre");
    EXPECT_LT(dialog.Result(), 0);

    Edit(D::kHeight)->setText("1.62");
    dialog.Press(platform::kIdOk);
    EXPECT_EQ(dialog.Result(), platform::kIdOk);
    EXPECT_EQ(station.m_strNumSt, "S6");
    EXPECT_DOUBLE_EQ(station.m_dHt, 1.62);
    // S6 matches neither a station nor a sight, so X is the default 1000 again although S5 was
    // typed earlier.
    EXPECT_EQ(station.m_dXst, 1000);
}

} // namespace
