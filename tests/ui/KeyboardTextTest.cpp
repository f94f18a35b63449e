// The keys of the on-screen keyboards on a text and its selection: what each
// key types in either set and what the editing keys leave.
#include "ui/XKeyboardText.h"

#include <gtest/gtest.h>

namespace {

using keyboard::Edit;

TEST(KeyboardText, EditsTheTextAndItsSelection) {
    struct Case {
        const char* text;
        int start, end;
        Edit edit;
        const char* typed;
        const char* result;
        int caret;
    } cases[] = {
        // Backspace at the start changes nothing; elsewhere it takes the
        // character before the caret, or the selection alone.
        {"ABC", 0, 0, Edit::kBackspace, "", "ABC", 0},
        {"ABC", 2, 2, Edit::kBackspace, "", "AC", 1},
        {"ABCD", 1, 3, Edit::kBackspace, "", "AD", 1},
        {"ABCD", 3, 1, Edit::kBackspace, "", "AD", 1},
        // Delete at the end changes nothing; a selection goes, and only it.
        {"ABC", 3, 3, Edit::kDelete, "", "ABC", 3},
        {"ABC", 0, 0, Edit::kDelete, "", "BC", 0},
        {"ABCD", 1, 3, Edit::kDelete, "", "AD", 1},
        // The sign key: 12 and -12 each give the other; the caret follows.
        {"12", 2, 2, Edit::kSign, "", "-12", 3},
        {"-12", 3, 3, Edit::kSign, "", "12", 2},
        {"-12", 0, 0, Edit::kSign, "", "12", 0},
        {"", 0, 0, Edit::kSign, "", "", 0},
        // Typing replaces the selection; ST types two letters.
        {"AB", 1, 1, Edit::kType, "X", "AXB", 2},
        {"ABCD", 1, 3, Edit::kType, "ST", "ASTD", 3},
        {"", 0, 0, Edit::kType, "=", "=", 1},
        // A selection past the end of the text is taken as ending there.
        {"AB", 1, 9, Edit::kType, "Z", "AZ", 2},
    };
    for (const Case& c : cases) {
        const keyboard::Result r =
            keyboard::Apply(QString::fromUtf8(c.text), c.start, c.end, c.edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(r.text.toStdString(), c.result) << c.text << " " << c.start << "-" << c.end;
        EXPECT_EQ(r.caret, c.caret) << c.text << " " << c.start << "-" << c.end;
    }
}

TEST(KeyboardText, KeysTypeTheirSet) {
    struct Case {
        int id;
        const char* first;
        const char* second;
    } cases[] = {
        {2663, "A", "a"},
        {1403, "Z", "z"},
        {2109, "0", "="},
        {2106, "7", "|"},
        {3882, " ", "/"},
        {3757, "ST", "\\"},
        {1142, ".", ","},
        {2108, "9", "]"},
        // The editing keys type nothing.
        {2156, "", ""},
        {1315, "", ""},
        {2111, "", ""},
        {4874, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyboard::KeyText(c.id, false).toStdString(), c.first) << c.id;
        EXPECT_EQ(keyboard::KeyText(c.id, true).toStdString(), c.second) << c.id;
    }
    EXPECT_EQ(keyboard::CharacterKeys().size(), 43u);
}

} // namespace
