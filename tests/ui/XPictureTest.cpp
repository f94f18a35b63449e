/*
 * Checks masked input: how a mask specification is compiled into literals and free positions, and
 * how an edit control behaves with the mask attached. The compile tests use an XPicture alone. The
 * fixture joins one to a real EditControl in both directions, as the control's hook and with the
 * control as its target, then sends key presses and compares the shown text, the raw text without
 * literals, the cursor and the beep count. Use must come before typing, because the mask decides
 * which keys are accepted.
 */
#include "ui/fields/XPicture.h"
#include "tests/ui/UiTestApp.h"

#include "platform/gui/Beep.h"

#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Makes a compiled mask comparable with plain numbers: a literal keeps its character code, a free
// position becomes 128 plus the code of its mask letter. A '9' (57) is thus 185 when free and 57
// when literal.
std::vector<int> MaskBytes(const XPicture& p) {
    std::vector<int> out;
    for (char32_t c : p.CompiledMask())
        out.push_back(c >= XPicture::kFreePosition ? int(c - XPicture::kFreePosition) + 128 : int(c));
    return out;
}

// A masked edit in a window, typed into as a user would.
class MaskedEdit : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        window.resize(200, 40);
        edit = new platform::EditControl(&window);
        edit->resize(180, 24);
        // Both links are needed: the control passes its input to the hook, and the picture needs
        // the control to show the result.
        edit->SetHook(&picture);
        picture.SetControl(edit);
        window.show();
        edit->setFocus();
    }
    void Use(const char* spec) { picture.SetMask(spec); }
    void Type(const char* text) { QTest::keyClicks(edit, QString::fromUtf8(text)); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(edit, key, mods); }
    QString Shown() const { return edit->text(); }

    // Members are built in declaration order, before SetUp runs. A QWidget needs an existing
    // application, so this one has to stay above window.
    bool m_app = (kst::test::EnsureApplication(), true);
    QWidget window;
    // A child of window, which deletes it.
    platform::EditControl* edit = nullptr;
    XPicture picture;
};

} // namespace

TEST(XPictureCompile, LiteralsPositionsEscapesAndNumericForms) {
    kst::test::EnsureApplication();
    XPicture date;
    date.SetMask("99/99/99");
    EXPECT_EQ(MaskBytes(date), (std::vector<int>{185, 185, '/', 185, 185, '/', 185, 185}));
    EXPECT_EQ(date.Display(), "__/__/__");
    EXPECT_FALSE(date.IsNumeric());

    XPicture escaped;
    // The bar makes the next character literal, so "|9|99" reads as literal 9, literal 9, free
    // digit.
    escaped.SetMask("|9|99");
    EXPECT_EQ(MaskBytes(escaped), (std::vector<int>{'9', '9', 185}));

    XPicture all;
    all.SetMask("0ALNUX");
    EXPECT_EQ(MaskBytes(all), (std::vector<int>{176, 193, 204, 206, 213, 216}));

    // The form is "*width.decimals". Without decimals no point is allowed but a minus is; with -1
    // both are forbidden. The compiled mask has exactly width positions, so a point takes up one
    // of them.
    struct Case {
        const char* spec;
        int width, decimals;
        bool point, minus;
    } cases[] = {{"*12.2", 12, 2, true, true},
                 {"*6", 6, 0, false, true},
                 {"*8.-1", 8, -1, false, false},
                 {"*15.4", 15, 4, true, true}};
    for (const auto& c : cases) {
        XPicture p;
        p.SetMask(c.spec);
        EXPECT_TRUE(p.IsNumeric()) << c.spec;
        EXPECT_EQ(int(p.CompiledMask().size()), c.width) << c.spec;
        EXPECT_EQ(p.Decimals(), c.decimals) << c.spec;
        EXPECT_EQ(p.PointAllowed(), c.point) << c.spec;
        EXPECT_EQ(p.MinusAllowed(), c.minus) << c.spec;
    }
}

TEST(XPictureCompile, PlaceholderCanBeChanged) {
    XPicture p;
    // "@" takes the following character as the placeholder; neither of the two becomes part of the
    // mask.
    p.SetMask("@#99:99");
    EXPECT_EQ(p.Display(), "##:##");
}

TEST_F(MaskedEdit, EmptyDateShowsPlaceholdersAndTypingSkipsLiterals) {
    Use("99/99/99");
    EXPECT_EQ(Shown(), "__/__/__");
    EXPECT_EQ(edit->cursorPosition(), 0);
    // The 'a' arrives at a digit position and is dropped without moving the cursor, so "21" still
    // lands in the last pair. The slashes are stepped over and do not appear in the raw text.
    Type("0503a21");
    EXPECT_EQ(Shown(), "05/03/21");
    EXPECT_EQ(picture.GetRawText(false), "050321");
    EXPECT_TRUE(edit->isModified());
}

TEST_F(MaskedEdit, NumericMaskTakesCommaAsPointAndLimitsDecimals) {
    Use("*12.2");
    EXPECT_EQ(Shown(), "");
    Type("12,5");
    EXPECT_EQ(picture.GetRawText(true), "12.5");
    EXPECT_EQ(Shown(), "12.5");
    Type("7");
    EXPECT_EQ(picture.GetRawText(true), "12.57");
    // The counter keeps running across tests, so only the difference is meaningful.
    const int beeps = platform::BeepCount();
    // Two decimals are already there, so the third is refused with one beep.
    Type("9");
    EXPECT_EQ(picture.GetRawText(true), "12.57");
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    Type(".");
    EXPECT_EQ(picture.GetRawText(true), "12.57"); // one point only
}

TEST_F(MaskedEdit, NumericMaskRefusesSignOrPointWhenForbidden) {
    Use("*8.-1");
    // Sign, point and letter are dropped one by one and the digits close up: 1, 5, 2.
    Type("-1.5x2");
    EXPECT_EQ(picture.GetRawText(true), "152");
}

TEST_F(MaskedEdit, CaseConversionAndLetterClasses) {
    // U turns letters into capitals and L into small ones, so "C" becomes "c"; N takes the "z" as
    // typed.
    Use("UUL9N");
    Type("ab");
    Type("C");
    Type("x"); // refused by the digit position
    Type("7z");
    EXPECT_EQ(Shown(), "ABc7z");
}

TEST_F(MaskedEdit, FullMaskInInsertModeBeepsAndOverwriteReplaces) {
    Use("999");
    Type("123");
    Key(Qt::Key_Home);
    const int beeps = platform::BeepCount();
    // Inserting would push the 3 out of a full mask, so the key is refused rather than losing a
    // character.
    Type("9");
    EXPECT_EQ(Shown(), "123");
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    Key(Qt::Key_Insert); // overwrite
    Key(Qt::Key_Home);
    Type("9");
    EXPECT_EQ(Shown(), "923");
    EXPECT_EQ(edit->cursorPosition(), 1);
}

TEST_F(MaskedEdit, InsertShiftsFollowingCharactersOverLiterals) {
    Use("99/99");
    Type("123");
    Key(Qt::Key_Home);
    // "12/3_" has one place left: 1 and 2 move right, the 2 jumping over the slash, and the 3
    // fills the last place.
    Type("9");
    EXPECT_EQ(Shown(), "91/23");
}

TEST_F(MaskedEdit, BackspaceAndDeleteCloseTheGapOverFreePositions) {
    Use("99/99/99");
    Type("010203");
    // Backspace at the first free position does nothing.
    Key(Qt::Key_Home);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Shown(), "01/02/03");
    // Delete at the last free position leaves a placeholder there.
    Key(Qt::Key_End);
    Key(Qt::Key_Left);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Shown(), "01/02/0_");
    // Backspace after the first slash removes the "1" and pulls the rest left.
    edit->setCursorPosition(3);
    // The cursor is behind the slash, so the character removed is the one before it. The digits
    // 0,1,0,2,0 become 0,0,2,0.
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Shown(), "00/20/__");
    EXPECT_EQ(edit->cursorPosition(), 1);
    // A selection is deleted as one range.
    edit->setSelection(0, 4);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Shown(), "0_/__/__");
}

TEST_F(MaskedEdit, ArrowsAndHomeEndStayOnFreePositions) {
    Use("99:99");
    Key(Qt::Key_End);
    EXPECT_EQ(edit->cursorPosition(), 5);
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    EXPECT_EQ(edit->cursorPosition(), 3);
    // Position 2 is the colon, so the cursor goes from 3 straight to 1, and back the same way.
    Key(Qt::Key_Left);
    EXPECT_EQ(edit->cursorPosition(), 1);
    Key(Qt::Key_Right);
    EXPECT_EQ(edit->cursorPosition(), 3);
    Key(Qt::Key_Home);
    EXPECT_EQ(edit->cursorPosition(), 0);
}

TEST_F(MaskedEdit, PasteGoesThroughTheMask) {
    Use("*6");
    // Unlike a typed letter, which leaves the cursor where it is, a refused pasted one uses up a
    // position.
    QApplication::clipboard()->setText("12a45");
    Key(Qt::Key_V, Qt::ControlModifier);
    // The refused letter is consumed and its position stays empty.
    EXPECT_EQ(picture.GetRawText(false), "12 45 ");
    Use("99/99/99");
    QApplication::clipboard()->setText("3112");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Shown(), "31/12/__");
}

TEST_F(MaskedEdit, CutRemovesTheSelectionThroughTheMask) {
    Use("99/99");
    Type("1234");
    // The clipboard receives the selected text as shown, slash included, while only the digits
    // leave the mask.
    edit->setSelection(0, 3);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Shown(), "34/__");
    EXPECT_EQ(QApplication::clipboard()->text(), "12/");
}

TEST_F(MaskedEdit, TextSetByTheProgramIsReadThroughTheMask) {
    Use("99/99/99");
    edit->SetText("05/06/21");
    EXPECT_EQ(Shown(), "05/06/21");
    EXPECT_EQ(picture.GetRawText(false), "050621");
    edit->SetText("");
    EXPECT_EQ(picture.GetRawText(false), "050621"); // an empty text leaves the display
}

TEST_F(MaskedEdit, RawTextForms) {
    Use("XXXX");
    // The same two characters are refused with 4 and accepted with 0.
    EXPECT_FALSE(picture.SetRawText("ab", 4));
    EXPECT_TRUE(picture.SetRawText("ab", 0));
    EXPECT_EQ(picture.GetRawText(false), "ab  ");
    EXPECT_EQ(picture.GetRawText(true), "ab");
    char buffer[4];
    // Four bytes hold three characters and the terminator, so one padding blank remains here
    // although the string form with true drops them.
    picture.GetRawText(buffer, sizeof buffer, true);
    EXPECT_STREQ(buffer, "ab ");
    picture.SetRawText("é€xy", 0);
    char small[5];
    // "é" takes two bytes and "€" three; with the terminator that makes six, one more than the
    // buffer has. The copy stops before "€" instead of splitting it.
    picture.GetRawText(small, sizeof small, false);
    EXPECT_STREQ(small, "é"); // "€" would not fit whole
}
