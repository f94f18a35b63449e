// What the code pickers show: theme matching, the category rows, the codes
// grouped by category on the pages of buttons, paging, the name chosen for
// the left side, the symbol-type filter; and the rule for code names.
#include "CodeFixture.h"
#include "codification/CCodePicker.h"
#include "codification/CodeNames.h"

#include <gtest/gtest.h>

namespace {

// Fills a picker from a small in-memory document and compares its page of buttons with one line of
// text. Names makes that line: empty buttons at the end are dropped, while an empty button between
// two codes stays visible as a dash, so the layout of the rows is tested along with the order. The
// tests set the picker's public fields and call Refill before they look at the buttons again,
// whereas the left-side switches act on the next Choose without a refill. The last tests check
// free functions: symbol search by first letters and the rules for code names.
std::string Names(const XCodePicker& picker) {
    std::vector<const CCode*> buttons(picker.Buttons().begin(), picker.Buttons().end());
    // Stops at the last button that holds a code, so A1, empty, B1, empty, empty becomes "A1 - B1"
    // and a page with no codes becomes an empty text.
    while (!buttons.empty() && !buttons.back())
        buttons.pop_back();
    std::string s;
    for (const CCode* c : buttons)
        s += (s.empty() ? "" : " ") + (c ? c->m_strCode : std::string("-"));
    return s;
}

// Both texts are lists split at the bar, and one common item is enough to pass. Items compare
// whole: "Réseau" does not pass for "Réseaux" although it begins it, nor does "eaux", which ends
// it. The filter "Tous" passes even a code without themes, which any other filter here refuses.
TEST(CodePicker, ThemesMatchAsWholeItems) {
    struct Case {
        const char* filter;
        const char* themes;
        bool passes;
    };
    for (Case c : {Case{"Voirie|Réseaux", "Réseaux", true},
                   {"Voirie|Réseaux", "Réseau", false},
                   {"Réseaux|Réseau", "Réseau", true},
                   {"Réseaux|Réseau", "Réseaux", true},
                   {"Voirie", "Bâti|Voirie", true},
                   {"Voirie", "", false},
                   {"Tous", "", true},
                   {"Voirie|Réseaux", "eaux", false}})
        EXPECT_EQ(CodeThemeMatches(c.filter, c.themes), c.passes) << c.filter << " / " << c.themes;
}

// The codes alternate between two categories, so the sorted and the unsorted pages cannot look
// alike.
TEST(CodePicker, CodesAreGroupedByCategoryAndPaged) {
    TestCodeDocument doc;
    for (const char* name : {"B1", "A1", "B2", "A2", "B3", "A3"})
        doc.AddCode(name, CCode::kAlignment).m_strClasse = name[0] == 'A' ? "Arbres" : "bordures";
    // A point code must not add its category to the list of an alignment picker.
    doc.AddCode("PT", CCode::kPoint).m_strClasse = "Points";
    // Option 16 keeps this code off the page until m_bInvisibles is set. It has no category of its
    // own.
    doc.AddCode("HID", CCode::kAlignment).SetOption(16, true);
    XCodePicker picker(doc, CCode::kAlignment, false);
    EXPECT_EQ(picker.CategoryList(), (std::vector<std::string>{"Tous", "Arbres", "bordures"}));
    picker.Refill();
    // Two categories of three: buttons 1-3, button 4 empty, then 5-7.
    EXPECT_EQ(Names(picker), "A1 A2 A3 - B1 B2 B3");
    // Seven of the page's buttons hold codes, so Next refuses and the page stays where it is.
    EXPECT_FALSE(picker.Next()) << "a page that is not full has no next";
    picker.m_bInvisibles = true;
    picker.Refill();
    // The code without a category comes first and takes a row of four to itself: one button and
    // three empty ones. The next group then starts at button 5.
    EXPECT_EQ(Names(picker), "HID - - - A1 A2 A3 - B1 B2 B3");
    // Naming one category keeps only its codes, so HID goes although invisible codes are still
    // switched on.
    picker.m_strCategory = "bordures";
    picker.Refill();
    EXPECT_EQ(Names(picker), "B1 B2 B3");
    // Unsorted: the codification's order, no rows.
    picker.m_bTriParCategorie = false;
    // The picker keeps its settings between refills, so the category and the invisible switch of
    // the steps above must be undone here.
    picker.m_strCategory.clear();
    picker.m_bInvisibles = false;
    picker.Refill();
    EXPECT_EQ(Names(picker), "B1 A1 B2 A2 B3 A3");
}

// The 28 codes fill one page exactly. Next asks whether the current page is full, not whether
// codes remain, so it moves to an empty page starting at 28. That page is not full, so a second
// Next is refused.
TEST(CodePicker, AFullPageMovesOnToAnEmptyPageAndBack) {
    TestCodeDocument doc;
    for (int i = 0; i < 28; ++i)
        doc.AddCode("C" + std::to_string(i), CCode::kPoint);
    XCodePicker picker(doc, CCode::kPoint, false);
    picker.Refill();
    EXPECT_EQ(picker.Buttons().back()->m_strCode, "C27");
    EXPECT_FALSE(picker.Previous());
    ASSERT_TRUE(picker.Next());
    EXPECT_EQ(picker.FirstIndex(), 28u);
    EXPECT_EQ(Names(picker), "");
    EXPECT_FALSE(picker.Next());
    ASSERT_TRUE(picker.Previous());
    EXPECT_EQ(picker.FirstIndex(), 0u);
    EXPECT_EQ(picker.Buttons().front()->m_strCode, "C0");
}

TEST(CodePicker, TheLeftSideMarksAlignmentsAndOrientedSymbols) {
    TestCodeDocument doc;
    doc.AddCode("BOR", CCode::kAlignment);
    XCodePicker lines(doc, CCode::kAlignment, false);
    lines.Refill();
    // Choose counts its buttons from 1, while FirstIndex counts codes from 0.
    EXPECT_EQ(lines.Choose(1), "BOR");
    lines.m_bGauche = true;
    EXPECT_EQ(lines.Choose(1), "BOR.<");
    // With this switch off, alignments keep their bare name even when the left side is on.
    lines.m_bAlignementADroite = false;
    EXPECT_EQ(lines.Choose(1), "BOR");
    // Button 2 is empty, and choosing it gives an empty name.
    EXPECT_EQ(lines.Choose(2), "");

    TestCodeDocument symbols;
    symbols.AddCode("ARB", CCode::kSymbol).SetOption(CCode::kPonctuel, true);
    symbols.AddCode("POT", CCode::kSymbol).SetOption(CCode::kOriente, true);
    symbols.AddCode("INV", CCode::kSymbol).SetOption(16, true);
    // With these arguments the picker lists symbols on a page of 54 buttons, against 28 for the
    // point picker above.
    XCodePicker blocks(symbols, -1, true);
    EXPECT_EQ(blocks.ButtonCount(), 54u);
    struct Case {
        int row;
        const char* shown;
    };
    // INV is hidden and has neither the kPonctuel nor the kOriente option. It shows up only in the
    // two rows that include invisible codes.
    for (Case c : {Case{XCodePicker::kPonctuel, "ARB"},
                   {XCodePicker::kPonctuelInv, "ARB INV"},
                   {XCodePicker::kOriente, "POT"},
                   {XCodePicker::kTous, "ARB POT"},
                   {XCodePicker::kTousInv, "ARB POT INV"}}) {
        blocks.m_nSymbolFilter = c.row;
        blocks.Refill();
        EXPECT_EQ(Names(blocks), c.shown) << c.row;
    }
    blocks.m_nSymbolFilter = XCodePicker::kTous;
    blocks.Refill();
    blocks.m_bGauche = true;
    EXPECT_EQ(blocks.Choose(1), "ARB");
    // Only the oriented symbol gets the left mark; ARB, on the button before it, keeps its name
    // under the same switch.
    EXPECT_EQ(blocks.Choose(2), "POT.<");
}

// The search is case sensitive and keeps the document's order. ARB is never found because it is an
// alignment, and an empty text finds nothing instead of everything. AR2 has neither symbol option,
// so it passes both the kPonctuel and the kOriente row.
TEST(CodePicker, SearchByNameListsSymbolsStartingWithTheTextUnderTheRow) {
    TestCodeDocument doc;
    doc.AddCode("ARBRE", CCode::kSymbol).SetOption(CCode::kPonctuel, true);
    doc.AddCode("ARB", CCode::kAlignment);
    doc.AddCode("ARCADE", CCode::kSymbol).SetOption(CCode::kOriente, true);
    doc.AddCode("ARMOIRE", CCode::kSymbol).SetOption(16, true);
    doc.AddCode("arbuste", CCode::kSymbol);
    doc.AddCode("AR2", CCode::kSymbol);
    struct Case {
        const char* start;
        int row;
        const char* found;
    };
    for (Case c : {Case{"AR", XCodePicker::kPonctuel, "ARBRE AR2"},
                   {"AR", XCodePicker::kPonctuelInv, "ARBRE ARMOIRE AR2"},
                   {"AR", XCodePicker::kOriente, "ARCADE AR2"},
                   {"AR", XCodePicker::kTous, "ARBRE ARCADE AR2"},
                   {"ARB", XCodePicker::kTous, "ARBRE"},
                   {"arb", XCodePicker::kTous, "arbuste"},
                   {"ARBRES", XCodePicker::kTous, ""},
                   {"", XCodePicker::kTousInv, ""}}) {
        std::string names;
        for (const CCode* code : SymbolCodesStartingWith(doc, c.start, c.row))
            names += (names.empty() ? "" : " ") + code->m_strCode;
        EXPECT_EQ(names, c.found) << c.start << " / " << c.row;
    }
}

// The accented letter is refused, so letters means the unaccented ones; small letters pass, and an
// empty name does not.
TEST(CodeNames, OnlyPlainLettersDigitsAndUnderscore) {
    for (auto [name, valid] : {std::pair{"", false},
                               {"MUR_2", true},
                               {"MUR-2", false},
                               {"MUR 2", false},
                               {"MURé", false},
                               {"a9", true}})
        EXPECT_EQ(IsValidCodeName(name), valid) << name;
}

// The dialogs' check: the code text's separators first, then what cannot
// name the icon file; trailing blanks are dropped before either.
TEST(CodeNames, DialogNameRefusesSeparatorsThenWhatCannotNameAFile) {
    struct Case {
        const char* typed;
        unsigned refusal;
        const char* stored;
    };
    // CheckCodeDialogName trims the string it is given, which is why the stored text is compared
    // too: "MUR  " passes as "MUR", and three blanks become an empty name that fails the second
    // check. The capital W is refused but the small one is not. A refused name otherwise stays as
    // typed.
    for (const Case& c : {Case{"MUR  ", 0, "MUR"},
                          {"Aw", 0, "Aw"},
                          {"MUR-2.a", 0, "MUR-2.a"},
                          {"MUR 2", 53256, "MUR 2"},
                          {"A=B", 53256, "A=B"},
                          {"A/B", 53256, "A/B"},
                          {"A&B", 53256, "A&B"},
                          {"AW", 53256, "AW"},
                          {"A\"B", 53256, "A\"B"},
                          {"..", 53368, ".."},
                          {".", 53368, "."},
                          {"a:b", 53368, "a:b"},
                          {"a\\b", 53368, "a\\b"},
                          {"a\tb", 53368, "a\tb"},
                          {"   ", 53368, ""}}) {
        std::string name = c.typed;
        EXPECT_EQ(CheckCodeDialogName(name), c.refusal) << c.typed;
        EXPECT_EQ(name, c.stored) << c.typed;
    }
    // Only the whole names "." and ".." are refused; two leading dots followed by a letter pass.
    EXPECT_TRUE(IsPlainFileName("..a"));
    // The length is given so that the zero byte belongs to the view; built from the bare literal,
    // it would end after the "a".
    EXPECT_FALSE(IsPlainFileName(std::string_view("a\0b", 3)));
}

} // namespace
