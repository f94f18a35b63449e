/*
 * Checks how variable names inside a text are replaced by formatted values. A dictionary ties
 * names to members of a sample record; substitution looks for $VAR$ markers, reference expansion
 * looks at plain words, and both fetch the value and write it with its format. Unknown names in
 * markers are reported through a message, which the fixture captures for inspection. The word
 * reader is tested by itself at the end.
 */
#include "settings/TextSubstitution.h"
#include "settings/XDico.h"
#include "settings/XFormat.h"

#include "tests/settings/FormulaTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

namespace {

// The values differ from each other, so a name tied to the wrong member shows. 1.625 and 102.5 are
// exact in binary, so no representation error affects their rounding.
struct SubstVisee {
    double m_dHp = 1.625;
    double m_dZpt = 102.5;
    std::int32_t m_nPoint = 12;
    std::string m_strNom = "P12";
    char m_szCode[8] = "MUR";
};

class SubstitutionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The category comes first: it supplies the object, and the member pointers added after it
        // are applied to that object. The names then work with or without the "VISEE." prefix.
        dico.AddCategory("VISEE", &visee);
        dico.AddDouble("HP", &SubstVisee::m_dHp);
        dico.AddDouble("ZPT", &SubstVisee::m_dZpt);
        dico.AddLong("POINT", &SubstVisee::m_nPoint);
        dico.AddString("NOM", &SubstVisee::m_strNom, 0);
        dico.AddStringBuffer("CODE", &SubstVisee::m_szCode, sizeof SubstVisee::m_szCode);
    }
    // What the display format writes for a double, to compare with.
    static std::string Formatted(double value, const char* definition) {
        // Expected texts come from the formatter itself, so these tests check the replacement and
        // not the digits a format produces.
        XFormat format;
        std::string out;
        EXPECT_TRUE(format.Create(definition, kVtDouble));
        EXPECT_TRUE(format.FormatValue(kVtDouble, &value, out, false));
        return out;
    }
    static std::string Formatted(std::int32_t value) {
        XFormat format;
        std::string out;
        EXPECT_TRUE(format.Create("Standard", kVtLong));
        EXPECT_TRUE(format.FormatValue(kVtLong, &value, out, false));
        return out;
    }
    std::string Substitute(std::string_view text, bool decimalPoint = false) {
        // The old content must vanish, because substitution replaces the result, unlike reference
        // expansion, which appends to it.
        std::string result = "stale";
        SubstituteVariables(dico, text, result, decimalPoint);
        return result;
    }

    // Declared before the dictionary that is given its address, and so destroyed after it.
    SubstVisee visee;
    XDico dico;
    kst::test::MessageCapture messages;
};

TEST_F(SubstitutionTest, MarkersBecomeFormattedValues) {
    EXPECT_EQ(Substitute("X=$VAR$VISEE.HP[Standard]$;"), "X=" + Formatted(1.625, "Standard") + ";");
    EXPECT_EQ(Substitute("$VAR$HP$/$VAR$POINT$"), Formatted(1.625, "Standard") + "/" + Formatted(12));
    // A definition that gives no format falls back to the standard one.
    EXPECT_EQ(Substitute("[$VAR$ZPT[\"unclosed]$]"), "[" + Formatted(102.5, "Standard") + "]");
    EXPECT_EQ(Substitute("no marker"), "no marker");
    // Texts, from a string object and from a character buffer.
    EXPECT_EQ(Substitute("<$VAR$VISEE.NOM$|$VAR$CODE$>"), "<P12|MUR>");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SubstitutionTest, DecimalPointOnlyForASingleComma) {
    const std::string one = Formatted(1.625, "0.000");
    // Without exactly one comma in the formatted value, the comparison below would prove nothing.
    ASSERT_EQ(std::count(one.begin(), one.end(), ','), 1) << one;
    std::string withPoint = one;
    std::replace(withPoint.begin(), withPoint.end(), ',', '.');
    EXPECT_EQ(Substitute("V$VAR$HP[0.000]$", true), "V" + withPoint);
    EXPECT_EQ(Substitute("V$VAR$HP[0.000]$", false), "V" + one);
    // The quoted part of the format adds a second comma. With two it is unclear which one is the
    // decimal sign, so the text stays unchanged even when a point is asked for.
    const std::string two = Formatted(1.625, "0.000\" a,b\"");
    ASSERT_EQ(std::count(two.begin(), two.end(), ','), 2) << two;
    EXPECT_EQ(Substitute("V$VAR$HP[0.000\" a,b\"]$", true), "V" + two);
}

TEST_F(SubstitutionTest, UnclosedMarkerAndUnknownNameLeaveTheRest) {
    // An unclosed marker is copied as it stands and is not reported as an error.
    EXPECT_EQ(Substitute("A$VAR$POINT$ B$VAR$POINT"), "A" + Formatted(12) + " B$VAR$POINT");
    EXPECT_TRUE(messages.shown.empty());

    const std::string text = "$VAR$INCONNU$ et $VAR$POINT$";
    // The first unknown name ends the work: the valid POINT marker after it stays unreplaced too,
    // and a single message appears.
    EXPECT_EQ(Substitute(text), text);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].style, kMbIconInformation);
    EXPECT_EQ(messages.shown[0].text, "Variable INCONNU non trouvée");

    // Markers before the unknown name are already replaced.
    EXPECT_EQ(Substitute("$VAR$POINT$ $VAR$INCONNU$ $VAR$POINT$"),
              Formatted(12) + " $VAR$INCONNU$ $VAR$POINT$");
}

TEST_F(SubstitutionTest, ExpandReferencesReplacesWordsThatAreVariables) {
    // The leading ">" must still be there afterwards, which shows that the output is appended to.
    std::string out = ">";
    ExpandReferences(dico, "MUR-VISEE.ZPT", out);
    EXPECT_EQ(out, ">MUR-" + Formatted(102.5, "Standard"));

    out.clear();
    ExpandReferences(dico, "VISEE.NOM + 1", out);
    EXPECT_EQ(out, "P12 + 1");

    out.clear();
    // The tab before HP is dropped, and the two SHAPE references expand to nothing, which leaves
    // the three spaces around them in front of "fin".
    ExpandReferences(dico, "(\tHP[0.0]) SHAPE.T(1).F SHAPE.X fin", out);
    EXPECT_EQ(out, "(" + Formatted(1.625, "0.0") + ")   fin");
}

TEST(TextTokenTest, WordsStopAtDelimitersAndKeepShapeReferencesWhole) {
    struct Case {
        const char* text;
        bool allowBracket;
        const char* token;
        size_t end;
    };
    // Blanks ahead of a word are skipped, and a delimiter ends it except as its first character: "
    // abc+1" gives "ABC" and stops at 5, while "+x" is read whole. Inside a SHAPE reference the
    // brackets, comma and space belong to the word. A bracketed list is taken whole, with its case
    // kept, only when allowed; otherwise "[a|b]" stops at the bar. Unclosed forms run to the end
    // of the text.
    const Case cases[] = {
        {"  abc+1", false, "ABC", 5},
        {"\tvisee.hp*2", false, "VISEE.HP", 9},
        {"SHAPE.T(2,N DESC).F=1", false, "SHAPE.T(2,N DESC).F", 19},
        {"SHAPE.T(2", false, "SHAPE.T(2", 9},
        {"[a|b] x", true, "[a|b]", 5},
        {"[a|b", true, "[a|b", 4},
        {"[a|b]", false, "[A", 2},
        {"+x", false, "+X", 2},
        {"$1,5", false, "$1,5", 4},
        {"", false, "", 0},
    };
    for (const auto& c : cases) {
        // The position is both input and output: reading starts there and leaves it just after the
        // word.
        size_t pos = 0;
        std::string token;
        ReadToken(c.text, pos, token, c.allowBracket, true);
        EXPECT_EQ(token, c.token) << c.text;
        EXPECT_EQ(pos, c.end) << c.text;
    }
    size_t pos = 0;
    std::string token;
    const std::string longWord(600, 'a');
    ReadToken(longWord, pos, token, false, false);
    // The word is cut to 511 characters but the position still passes all 600, so the next read
    // does not begin in the middle of it.
    EXPECT_EQ(token.size(), 511u);
    EXPECT_EQ(pos, 600u);

    for (char c : std::string(" %&()*+-/;<=>[]^|"))
        EXPECT_TRUE(IsDelimiter(c)) << c;
    // A comma does not end a word, which keeps "1,5" together. The tab is not a delimiter either,
    // although it is skipped ahead of a word.
    for (char c : std::string(".,\t$a_"))
        EXPECT_FALSE(IsDelimiter(c)) << c;
}

} // namespace
