/*
 * Checks the text steps that turn a command template into the bytes of a command: block checks put
 * in place of their markers, hex escapes decoded, sequences split into elements with their reply,
 * time-out and label, and local variables expanded. Most tests run a table of cases through
 * functions that edit the string in place, so each case works on a fresh copy. Text that is
 * malformed or unclosed has a defined result too, which the tables fix beside the ordinary cases.
 */
#include "instruments/CommandTemplate.h"
#include "instruments/CLocalVariables.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// Family 2 writes the XOR of the bytes before the marker as three decimal digits: 0x61 ^ 0x62 ^
// 0x63 is 0x60, hence 096. Family 7 sums them: 294 % 64 is 38, plus 32 is 70, the letter F. Its
// ETX is itself counted, hence the + 3, but the z after it is not. The literals are split after
// \x01 because a, b and c would be read as further hex digits.
TEST(CommandTemplateTest, BlockChecksByFamily) {
    struct Case {
        std::string text;
        std::uint16_t family, protocol;
        std::string bytes;
    } cases[] = {
        {"abc#BCC#", 2, 0, "abc096"},
        {"abc#BCC#", 7, 0, "abcF"},
        {"#BCC#x", 2, 0, "000x"},
        {"#BCC#", 7, 0, " "},
        // Only the first marker is replaced.
        {"abc#BCC##BCC#", 2, 0, "abc096#BCC#"},
        // SOH is skipped and ETX ends the sum for NIKON.
        {"\x01"
         "abc\x03z#BCC#",
         7, 0,
         "\x01"
         "abc\x03z" +
             std::string(1, static_cast<char>((0x61 + 0x62 + 0x63 + 3) % 64 + 32))},
        // A TOPCON speaking LN100 takes no check.
        {"abc#BCC#!", 3, 9, "abc!"},
    };
    for (const auto& c : cases) {
        std::string t = c.text;
        ReplaceBCC(t, c.family, c.protocol);
        EXPECT_EQ(t, c.bytes) << c.text;
    }
}

// The XOR is written in hex here, with two digits for families 10 and 12 and three for family 2.
// With "$$abc", family 10 leaves out both dollars and gets 60, while family 2 leaves out only the
// first: 0x24 ^ 0x60 is 0x44.
TEST(CommandTemplateTest, GnssChecksumSkipsTheFirstByte) {
    struct Case {
        std::string text;
        std::uint16_t family;
        std::string bytes;
    } cases[] = {
        {"$abc#BCCGPS#", 10, "$abc*60"},   {"$abc#BCCGPS#", 12, "$abc*60"},
        {"$abc#BCCGPS#", 2, "$abc*060"},   {"$$abc#BCCGPS#\r\n", 10, "$$abc*60\r\n"},
        {"$$abc#BCCGPS#", 2, "$$abc*044"}, {"#BCCGPS#", 10, "*00"},
    };
    for (const auto& c : cases) {
        std::string t = c.text;
        ReplaceBCCGPS(t, c.family);
        EXPECT_EQ(t, c.bytes) << c.text << " family " << c.family;
    }
    // A check at any length: a long command is not sent with its marker.
    std::string longText(300, 'a');
    longText += "#BCC#";
    ReplaceBCC(longText, 2, 0);
    EXPECT_EQ(longText.find("#BCC#"), std::string::npos);
    // 97 + 98 + 99 is 294, or 0x126, and the low byte in hex is 26.
    EXPECT_EQ(ComputeSocketBCC("abc"), "26");
}

// The short form takes at most two digits and leaves longer escapes as text; the long form takes
// more and keeps the low byte, so 0x12345H gives 0x45. An escape without digits gives a NUL byte,
// which is why the expected values are std::string.
TEST(CommandTemplateTest, ShortAndLongEscapes) {
    struct Case {
        const char* text;
        std::string shortForm, longForm;
    } cases[] = {
        {"0xDH", "\r", "\r"},
        {"0x0DH", "\r", "\r"},
        {"0x00DH", "0x00DH", "\r"},
        {"0x12345H", "0x12345H", "\x45"},
        {"A0xZZH", "A0xZZH", "A0xZZH"},
        {"0xH", "\0"s, "\0"s},
        {"0x", "0x", "0x"},
        {"x0xAH0xDHy", "x\n\ry", "x\n\ry"},
    };
    for (const auto& c : cases) {
        std::string s = c.text, l = c.text;
        DecodeHexEscapes(s);
        DecodeLongEscapes(l);
        EXPECT_EQ(s, c.shortForm) << c.text;
        EXPECT_EQ(l, c.longForm) << c.text;
    }
    std::string g = "%R1Q,2008#GMAX#:0";
    ReplaceGmax(g, 0);
    EXPECT_EQ(g, "%R1Q,2008:0");
    g = "%R1Q,2008#GMAX#:0";
    ReplaceGmax(g, 7);
    EXPECT_EQ(g, "%R1Q,2008,7:0");
    // A marker at the very start of the text is left in place.
    g = "#GMAX#x";
    ReplaceGmax(g, 7);
    EXPECT_EQ(g, "#GMAX#x");
}

// A label needs a closing # of its own: in "#label#L#tps#100" the # after L belongs to the
// time-out's marker, so the label stays empty, and doubling it gives L. Without #tps# the time-out
// is 2000, and an element without #wait# takes the sequence's reply.
TEST(CommandTemplateTest, SequenceElementsTakeTheirMarkers) {
    struct Case {
        const char* element;
        const char* sequenceReply;
        const char* command;
        const char* reply;
        std::uint32_t timeOut;
        const char* label;
    } cases[] = {
        {"A#tps#5000#wait#OK#", "", "A", "OK", 5000, ""},
        {"X#label#L#tps#100", "", "X", "", 100, ""},
        {"X#label#L##tps#100", "", "X", "", 100, "L"},
        {"B", "OK", "B", "OK", 2000, ""},
        // An unclosed reply sets none, not even the sequence's.
        {"B#wait#OK", "SEQ", "B", "", 2000, ""},
        {"C#wait#0x06H#", "", "C", "\x06", 2000, ""},
        {"skip#msg#D#purge#", "", "D", "", 2000, ""},
    };
    for (const auto& c : cases) {
        CSendMessage m;
        ParseSequenceElement(c.element, c.sequenceReply, m);
        EXPECT_EQ(m.Command, c.command) << c.element;
        EXPECT_EQ(m.Reply, c.reply) << c.element;
        EXPECT_EQ(m.TimeOut, c.timeOut) << c.element;
        EXPECT_EQ(m.Label, c.label) << c.element;
    }
    // The \xA7 byte is dropped and a trailing bar gives an empty last part. C stands in its own
    // literal because it would otherwise extend the hex escape.
    auto parts = SplitSequence("A|B\xA7"
                               "C|");
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[1], "B|C");
    EXPECT_EQ(parts[2], "");
    EXPECT_EQ(TraceForm("a\r\n\x02\xE9"), "aCRLF(02)(E9)");
}

TEST(CommandTemplateTest, LocalVariablesAndTheirChoices) {
    auto v = CLocalVariables::Parse(" Radio ; MODE ; Mode radio ; [Non!0|Oui!1!RADIO ON] ; 1 ; 0 ");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->shownValue, "Oui");
    ASSERT_EQ(v->choices.size(), 2u);
    EXPECT_EQ(v->choices[1].command, "RADIO ON");
    v->shownValue = "Non";
    v->UpdateValue();
    EXPECT_EQ(v->valeur, "0");
    v->valeur = "7"; // matches no choice: the shown text stays
    v->UpdateShownValue();
    EXPECT_EQ(v->shownValue, "Non");
    // A written line must parse back to a variable that writes the same line, even now that valeur
    // is 7 and no choice has it.
    EXPECT_EQ(CLocalVariables::Parse(v->ToLine())->ToLine(), v->ToLine());

    // In turn: an empty third field, a list without its closing bracket, a choice without text, an
    // empty list, and five fields instead of six.
    for (const char* bad :
         {"a;b;;*15.3;1;0", "a;b;c;[Non!0|Oui!1;1;0", "a;b;c;[!0];1;0", "a;b;c;[];1;0", "a;b;c;d;e"})
        EXPECT_FALSE(CLocalVariables::Parse(bad)) << bad;

    LocalVariableList list;
    list.push_back(std::make_unique<CLocalVariables>(*CLocalVariables::Parse("g;CANAL;Canal;*3.0;12;1")));
    std::string text = "SET,$LVR$ CANAL $,$LVR$CANAL$";
    std::string missing;
    EXPECT_TRUE(ExpandLocalVariableRefs(list, text, &missing));
    EXPECT_EQ(text, "SET,12,12");
    // Names are matched by case, so canal does not find CANAL; the text then stays unexpanded and
    // the name is handed back.
    text = "SET,$LVR$canal$";
    EXPECT_FALSE(ExpandLocalVariableRefs(list, text, &missing));
    EXPECT_EQ(missing, "canal");
    EXPECT_EQ(text, "SET,$LVR$canal$");
    // Without the closing dollar this is no reference, so it stays as text and counts as success.
    text = "SET,$LVR$CANAL";
    EXPECT_TRUE(ExpandLocalVariableRefs(list, text, &missing));
    EXPECT_EQ(text, "SET,$LVR$CANAL");
}

} // namespace
