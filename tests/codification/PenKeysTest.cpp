// The on-screen keys: typing at the recorded caret and selection, the count
// of parameter fields, and the short code keyboard with and without shift.
#include "codification/PenKeys.h"

#include <gtest/gtest.h>

namespace {

// Drives the on-screen keys through tables of cases. TypePenKey and TypeShortCodeKey change an
// XPenText in place, from its recorded selection and caret, while CountParameterFields and
// TypeOperatorField only return what they find in the texts.
TEST(PenKeys, TypeAtTheCaretAndSelection) {
    struct Case {
        const char* text;
        int selStart, selEnd, caret;
        char key;
        const char* result;
        int caretAfter;
    };
    // In "1234" the selection 1 to 3 goes first, leaving "14" with the caret at 1; '9' then gives
    // "194" and caret 2. '-' toggles a leading sign wherever the caret is, moving it along, and
    // does nothing to an empty text. Key 12 deletes after the caret, 8 before it. A caret of 9 in
    // "15" is brought back to the end.
    const Case cases[] = {
        {"1234", 1, 3, 3, '9', "194", 2}, {"-12", 0, 0, 2, '-', "12", 1}, {"12", 0, 0, 1, '-', "-12", 2},
        {"", 0, 0, 0, '-', "", 0},        {"12", 0, 0, 2, 12, "12", 2},   {"12", 0, 0, 0, 8, "12", 0},
        {"125", 0, 0, 1, 12, "15", 1},    {"125", 0, 0, 2, 8, "15", 1},   {"15", 0, 0, 9, '7', "157", 3},
        {"1234", 1, 3, 4, '0', "140", 3},
    };
    for (const Case& c : cases) {
        XPenText t{c.text, c.selStart, c.selEnd, c.caret};
        TypePenKey(t, c.key);
        EXPECT_EQ(t.text, c.result) << c.text << " + " << static_cast<int>(c.key);
        EXPECT_EQ(t.caret, c.caretAfter) << c.text << " + " << static_cast<int>(c.key);
    }
}

TEST(PenKeys, ParametersCountUpToTheLastFilled) {
    // The position of the last filled field counts, not how many are filled: the gap after "5" is
    // included.
    EXPECT_EQ(CountParameterFields({"5", "", "7", "", "", ""}), 3);
    EXPECT_EQ(CountParameterFields({"", "", "", "", "", ""}), 0);
    EXPECT_EQ(CountParameterFields({"", "", "", "", "", "1"}), 6);
}

TEST(PenKeys, ShortCodeKeyboard) {
    EXPECT_EQ(ShortCodeKeyText(2102, false), "3");
    EXPECT_EQ(ShortCodeKeyText(2102, true), "$");
    EXPECT_EQ(ShortCodeKeyText(2663, false), "A");
    EXPECT_EQ(ShortCodeKeyText(1403, true), "z");
    EXPECT_EQ(ShortCodeKeyText(4874, false), "");
    struct Case {
        const char* text;
        int caret, id;
        bool shift;
        const char* result;
    };
    // Key 1315 deletes after the caret, so it changes nothing at the end of "BOR2"; 2156 deletes
    // before it. One key may type two letters, and 4874 types none.
    for (Case c : {Case{"", 0, 3757, false, "ST"},
                   {"BOR", 3, 3757, false, "BORST"},
                   {"BOR2", 3, 1315, false, "BOR"},
                   {"BOR2", 4, 1315, false, "BOR2"},
                   {"BOR", 3, 3882, true, "BOR/"},
                   {"BOR", 3, 2111, false, "BOR-"},
                   {"BOR", 3, 2156, false, "BO"},
                   {"BOR", 3, 4874, false, "BOR"}}) {
        XPenText t{c.text, c.caret, c.caret, c.caret};
        TypeShortCodeKey(t, c.id, c.shift);
        EXPECT_EQ(t.text, c.result) << c.text << " key " << c.id;
    }
}

} // namespace

namespace {

TEST(PenKeys, OperatorFieldsOfTheObservationDialog) {
    // The values are the field numbers passed to TypeOperatorField and returned by it, so the
    // order must stay.
    enum { D, G, A, P, S, L, R, X, Z };
    using O = OperatorTyping;
    struct Case {
        int field;
        const char* text;
        O action;
        int reached;
    };
    // A lone letter moves to its field in either case, but "x" typed in X itself reverts. "7g"
    // asks for the default instead of a move, and the decimal comma of "1,5" is refused.
    for (Case c : {Case{D, "12", O::kRead, D},
                   {D, "12.", O::kNext, G},
                   {D, "*", O::kPrevious, S},
                   {Z, ".", O::kNext, G},
                   {A, "g", O::kMoveTo, G},
                   {G, "7g", O::kFillDefault, G},
                   {X, "x", O::kRevert, X},
                   {L, "-3", O::kRead, L},
                   {R, "1,5", O::kRevert, R},
                   {P, "Z", O::kMoveTo, Z}}) {
        const XOperatorTyped t = TypeOperatorField(c.field, c.text);
        EXPECT_EQ(t.action, c.action) << c.field << " " << c.text;
        EXPECT_EQ(t.field, c.reached) << c.field << " " << c.text;
    }
}

} // namespace
