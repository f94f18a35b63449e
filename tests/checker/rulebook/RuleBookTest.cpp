/*
 * Checks rule books from file to results. The file tests write, damage and reload a book, and
 * expect a failed load to leave the old contents in place. The closing tests pair scripted answers
 * to message boxes with what remains of the book. The run tests draw lines, run rules over them
 * through an observer that can stop the run, and then check that results vanish before the entity
 * or rule they point to.
 */
#include "checker/rulebook/CCahierDesCharges.h"
#include "tests/building/quantities/QuantitiesFixture.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using kst::test::Messages;
using kst::test::QuantitiesDrawing;

// The check is the condition a selected entity has to meet; those that fail it become results.
// Without a description, the rule MUR gets "règle MUR".
std::unique_ptr<CRegle> Rule(const std::string& code, const std::string& selection, const std::string& check,
                             const std::string& description = "") {
    auto r = std::make_unique<CRegle>();
    r->m_strCode = code;
    r->m_strDescription = description.empty() ? "règle " + code : description;
    r->m_critere.m_strSelection = selection;
    r->m_critere.m_strFormule = check;
    return r;
}

constexpr auto& ReadAll = kst::test::ReadFile;

constexpr auto& WriteAll = kst::test::WriteFile;

// Records what a run shows and stops after a given number of rules.
struct RunRecorder {
    std::vector<int> percents;
    std::vector<std::string> texts;
    int stopAfter = -1;
    int seen = 0;
    CCahierDesCharges::RunObserver previous;
    RunRecorder() {
        CCahierDesCharges::RunObserver o;
        o.progress = [this](int p, const std::string& t) {
            percents.push_back(p);
            texts.push_back(t);
        };
        // Counts each time the run asks, and says stop only when the count equals stopAfter. With
        // 2, the first answer is no and the second yes. The default -1 is never reached, as the
        // count starts at 1.
        o.abort = [this] { return ++seen == stopAfter; };
        previous = CCahierDesCharges::SetRunObserver(std::move(o));
    }
    ~RunRecorder() { CCahierDesCharges::SetRunObserver(std::move(previous)); }
};

// A book of two rules named "Voirie", with accents in its texts.
void FillTwoRules(CCahierDesCharges& book) {
    book.m_strNom = "Voirie é";
    book.m_regles.push_back(Rule("MUR", "CALQUE=Murs", "CRITERE.LONGUEUR>1", "Murs trop courts"));
    book.m_regles.push_back(Rule("ARB", "(TYPE = CERCLE)", "CRITERE.SURFACE<4", "Arbres"));
    // Only the second rule gets a kind bit and a criterion name, so a reload is tested with both
    // default and set values.
    book.m_regles[1]->m_critere.SetKindBit(CCritere::kBitCercle, true);
    book.m_regles[1]->m_critere.m_strNom = "arbres";
}

TEST(RuleBookFile, TwoRulesComeBackWithNoResultsAndUnmodified) {
    kst::test::TempDir dir;
    const auto path = dir.Path() / "voirie.chg";
    CCahierDesCharges book;
    FillTwoRules(book);
    // Set by hand so that Save can be seen to clear it.
    book.m_bModified = true;
    ASSERT_TRUE(book.Save(path.string()));
    EXPECT_FALSE(book.m_bModified);
    EXPECT_EQ(book.m_strPath, path.string());

    const std::string bytes = ReadAll(path);
    ASSERT_GE(bytes.size(), 6u);
    // The length is passed because the literal holds a zero byte, at which a plain C string would
    // end.
    EXPECT_EQ(bytes.substr(0, 6), std::string("\x78\x56\xAB\xEF\x01\x00", 6));

    CCahierDesCharges read;
    // Starts as modified to show that a successful load resets the mark.
    read.m_bModified = true;
    ASSERT_TRUE(read.Load(path.string(), false));
    EXPECT_EQ(read.m_strNom, "Voirie é");
    EXPECT_EQ(read.m_strPath, path.string());
    EXPECT_FALSE(read.m_bModified);
    EXPECT_TRUE(read.m_results.empty());
    ASSERT_EQ(read.m_regles.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const CRegle& a = *book.m_regles[i];
        const CRegle& b = *read.m_regles[i];
        EXPECT_EQ(b.m_strCode, a.m_strCode);
        EXPECT_EQ(b.m_strDescription, a.m_strDescription);
        EXPECT_EQ(b.m_critere.m_strSelection, a.m_critere.m_strSelection);
        EXPECT_EQ(b.m_critere.m_strFormule, a.m_critere.m_strFormule);
        EXPECT_EQ(b.m_critere.m_strNom, a.m_critere.m_strNom);
        EXPECT_EQ(b.m_critere.m_nKindBits, a.m_critere.m_nKindBits);
    }
}

TEST(RuleBookFile, FailedReadsShowTheirCauseAndKeepThePreviousBook) {
    kst::test::TempDir dir;
    CCahierDesCharges source;
    FillTwoRules(source);
    const std::string good = source.WriteToBytes();
    std::string wrongMagic = good;
    wrongMagic[0] = 'X';
    // Only the version differs from a good file, so a refusal cannot come from damaged contents.
    std::string version2 = good;
    version2[4] = 2;

    struct Case {
        const char* name;
        std::string bytes; // empty: no such file
        std::string message;
    };
    std::vector<Case> cases = {
        {"absent", "", "Impossible d'ouvrir le fichier"},
        {"magic", wrongMagic, "Format de fichier invalide"},
        {"version", version2, "Format de fichier invalide"},
    };
    // Cut at every byte: each cut is a damaged file with its cause.
    for (std::size_t n = 1; n < good.size(); ++n)
        cases.push_back({"cut", good.substr(0, n), n < 6 ? "" : "endommagé"});

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.bytes.size()));
        const auto path = dir.Path() / "essai.chg";
        // Every case uses the same path, so the file of the previous case has to go, or "absent"
        // could find one.
        std::filesystem::remove(path);
        if (!c.bytes.empty()) WriteAll(path, c.bytes);
        CCahierDesCharges book;
        // The old book differs from the file in name, rules and modified mark, so any part
        // replaced by a failed load would show below.
        book.m_strNom = "précédent";
        book.m_regles.push_back(Rule("A", "", "1"));
        book.m_bModified = true;
        Messages boxes;
        EXPECT_FALSE(book.Load(path.string(), false));
        ASSERT_EQ(boxes.texts.size(), 1u);
        if (!c.message.empty()) {
            EXPECT_NE(boxes.texts[0].find(c.message), std::string::npos) << boxes.texts[0];
        }
        EXPECT_EQ(book.m_strNom, "précédent");
        ASSERT_EQ(book.m_regles.size(), 1u);
        EXPECT_EQ(book.m_regles[0]->m_strCode, "A");
        EXPECT_TRUE(book.m_bModified);
    }
}

TEST(RuleBookFile, ClipboardListCarriesEveryRule) {
    std::vector<std::unique_ptr<CRegle>> rules;
    std::vector<const CRegle*> list;
    // The list keeps plain pointers to rules owned by the other vector. They stay valid while it
    // grows, because growth moves the owning pointers and not the rules.
    for (int i = 0; i < 3000; ++i) {
        rules.push_back(Rule("R" + std::to_string(i), "CALQUE=Murs", "CRITERE.LONGUEUR>1"));
        list.push_back(rules.back().get());
    }
    const auto read = CCahierDesCharges::ReadRuleList(CCahierDesCharges::WriteRuleList(list));
    ASSERT_EQ(read.size(), 3000u);
    EXPECT_EQ(read[2999]->m_strCode, "R2999");
    // Malformed input must raise an error instead of returning a shortened list. The explicit
    // length keeps the zero byte in the string.
    EXPECT_THROW(CCahierDesCharges::ReadRuleList(std::string("\x02\x00\xFF\xFF", 4)), platform::ArchiveError);
}

TEST(RuleBookFile, FormatLineSeparatesTheFourTextsByTabs) {
    auto r = Rule("MUR", "CALQUE=Murs", "CRITERE.LONGUEUR>1", "Murs");
    std::string text;
    r->FormatLine(text);
    EXPECT_EQ(text, "MUR\tMurs\tCALQUE=Murs\tCRITERE.LONGUEUR>1");
}

TEST(RuleBookClose, QuestionsAndOutcomes) {
    kst::test::TempDir dir;
    // Answers are used in the order the boxes appear, questions counts all boxes including error
    // messages, and keptRules says whether the book must still be whole afterwards.
    struct Case {
        const char* name;
        bool modified;
        std::string path;
        std::vector<int> answers;
        bool result;
        std::size_t questions;
        bool keptRules;
    } cases[] = {
        {"unmodified closes silently", false, "", {kIdOk}, true, 0, false},
        {"Cancel keeps the book", true, "", {kIdCancel}, false, 1, true},
        {"No drops the edits", true, "", {kIdNo}, true, 1, false},
        {"Yes saves then closes", true, (dir.Path() / "ok.chg").string(), {kIdYes}, true, 1, false},
        // The save cannot be written: its message, and the book stays.
        {"Yes with a failed save keeps the book",
         true,
         (dir.Path() / "absent" / "x.chg").string(),
         {kIdYes, kIdOk},
         false,
         2,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCahierDesCharges book;
        FillTwoRules(book);
        book.m_strPath = c.path;
        book.m_bModified = c.modified;
        // Must exist before Close, whose boxes it answers and records.
        Messages boxes(c.answers);
        EXPECT_EQ(book.Close(), c.result);
        EXPECT_EQ(boxes.texts.size(), c.questions);
        if (c.questions > 0) {
            EXPECT_NE(boxes.texts[0].find("a été modifié"), std::string::npos);
        }
        // Closing is all or nothing: either both rules, the name and the modified mark survive, or
        // all are gone.
        EXPECT_EQ(book.m_regles.size(), c.keptRules ? 2u : 0u);
        EXPECT_EQ(book.m_bModified, c.keptRules);
        EXPECT_EQ(book.m_strNom.empty(), !c.keptRules);
    }
    // Shows that the Yes case wrote the file and did not merely empty the book.
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "ok.chg"));
}

TEST(RuleBookRun, ProgressOncePerRuleAndResultsInRuleOrder) {
    QuantitiesDrawing d;
    XLine* shortWall = d.Line(0.5, "Murs");
    d.Line(3, "Murs");
    XLine* unit = d.Line(1, "Murs");
    CCahierDesCharges book;
    // Lengths 0.5 and 1 fail this check, the second because 1 is not greater than 1; the line of 3
    // passes.
    book.m_regles.push_back(Rule("MUR", "CALQUE=Murs", "CRITERE.LONGUEUR>1", "Murs trop courts"));
    book.m_regles.push_back(Rule("ARB", "(TYPE = CERCLE)", "1", "Arbres"));
    // An empty selection takes everything and the check "1" is met by all, so this rule adds no
    // result.
    book.m_regles.push_back(Rule("TOUS", "", "1", "Tout"));
    book.m_regles.push_back(Rule("LONG", "CALQUE=Murs", "CRITERE.LONGUEUR<2", "Longs"));
    RunRecorder run;
    book.Run(d);
    // Progress is reported as each rule starts: with four rules, rule i gives 100 * i / 4. The
    // value 100 is not sent to the observer.
    EXPECT_EQ(run.percents, (std::vector<int>{0, 25, 50, 75}));
    EXPECT_EQ(run.texts[0], "MUR: Murs trop courts");
    EXPECT_EQ(run.texts[3], "LONG: Longs");
    // Failures of MUR, then ARB's selection of nothing, then LONG's line of 3.
    ASSERT_EQ(book.m_results.size(), 4u);
    EXPECT_EQ(book.m_results[0]->m_pEntity, shortWall);
    EXPECT_EQ(book.m_results[1]->m_pEntity, unit);
    EXPECT_EQ(book.m_results[2]->m_pRegle, book.m_regles[1].get());
    // A rule that selects nothing is itself a result, and it has no entity. Code that reads
    // results must expect this null.
    EXPECT_EQ(book.m_results[2]->m_pEntity, nullptr);
    EXPECT_EQ(book.m_results[3]->m_pRegle, book.m_regles[3].get());

    // Run again after emptying: the same results once.
    book.DeleteResults();
    book.Run(d);
    EXPECT_EQ(book.m_results.size(), 4u);
}

TEST(RuleBookRun, StoppingAfterTheSecondRuleKeepsTheFirstTwo) {
    QuantitiesDrawing d;
    d.Line(2, "Murs");
    CCahierDesCharges book;
    for (int i = 0; i < 5; ++i)
        book.m_regles.push_back(Rule(std::string(1, char('A' + i)), "CALQUE=Murs", "0"));
    RunRecorder run;
    // The check "0" fails for every line, so each rule run leaves one result. The stop is asked
    // for after a rule has finished, so the second rule's result is kept and the third never
    // starts.
    run.stopAfter = 2;
    book.Run(d);
    ASSERT_EQ(book.m_results.size(), 2u);
    EXPECT_EQ(book.m_results[0]->m_pRegle->m_strCode, "A");
    EXPECT_EQ(book.m_results[1]->m_pRegle->m_strCode, "B");
    EXPECT_EQ(run.percents.size(), 2u);
}

TEST(RuleBookRun, RulesWithErrorsDropOnlyRepeatsOfTheRowBefore) {
    QuantitiesDrawing d;
    XLine* l = d.Line(2, "Murs");
    CCahierDesCharges book;
    book.m_regles.push_back(Rule("A", "CALQUE=Murs", "0"));
    book.m_regles.push_back(Rule("B", "CALQUE=Murs", "0"));
    CRegle* a = book.m_regles[0].get();
    CRegle* b = book.m_regles[1].get();
    // Rows a, a, b, a give a, b, a: the second a repeats the row before it and is dropped, while
    // the last one comes after b and stays.
    for (CRegle* r : {a, a, b, a})
        book.m_results.push_back(std::make_unique<CResultVerif>(r, l));
    const std::vector<CRegle*> again = book.RulesWithErrors();
    EXPECT_EQ(again, (std::vector<CRegle*>{a, b, a}));
    // The old results go first, so the count below covers the new run alone. The list of rules
    // stays usable, since it points to the rules and not to the results.
    book.DeleteResults();
    RunRecorder run;
    book.Run(d, again);
    // A rule listed twice is run twice: one failing line for each of a, b and a makes three
    // results.
    ASSERT_EQ(book.m_results.size(), 3u);
    EXPECT_EQ(book.m_results[2]->m_pRegle, a);
}

// No window shows the results: the book itself forgets them before what
// they name goes away (AddressSanitizer sees any read of a freed one).
TEST(RuleBookResults, NeverOutliveTheirEntityOrRule) {
    QuantitiesDrawing d;
    d.Line(0.5, "Murs");
    d.Line(0.7, "Murs");
    CCahierDesCharges book;
    book.m_regles.push_back(Rule("MUR", "CALQUE=Murs", "CRITERE.LONGUEUR>1"));
    book.m_regles.push_back(Rule("RIEN", "(TYPE = ARC)", "1"));
    RunRecorder run;
    book.Run(d);
    // Both walls fail the first rule, and the second rule adds a result without entity, as the
    // drawing has no arc.
    ASSERT_EQ(book.m_results.size(), 3u);
    // Removing one entity empties the whole list, including the results about the other wall and
    // about the rule that found nothing.
    d.entities.erase(d.entities.begin());
    EXPECT_TRUE(book.m_results.empty());

    book.Run(d);
    ASSERT_FALSE(book.m_results.empty());
    // Deleting a rule also drops all results, even those of the rule that stays. That rule moves
    // to index 0.
    book.DeleteRulesAt({0});
    EXPECT_TRUE(book.m_results.empty());
    ASSERT_EQ(book.m_regles.size(), 1u);
    EXPECT_EQ(book.m_regles[0]->m_strCode, "RIEN");

    book.Run(d);
    CCahierDesCharges other;
    other.m_regles.push_back(Rule("X", "", "1"));
    // The book's old rules give way to those of the other book, so results pointing to them have
    // to go as well.
    book.TakeContents(other);
    EXPECT_TRUE(book.m_results.empty());
    for (const auto& r : book.m_results)
        EXPECT_FALSE(r->m_pRegle->m_strCode.empty());
}

} // namespace

namespace {

// A file made byte by byte as the format is laid out, not by our writer.
TEST(RuleBookFile, ReadsAFileLaidOutByHand) {
    // A mistake made alike in writing and reading would go unseen when a book is saved and
    // reloaded; a file that our writer did not produce brings it out.
    CCahierDesCharges book;
    // Catches the message of a failed load, so that the test can report how many were shown.
    Messages boxes;
    ASSERT_TRUE(book.Load(std::string(KST_TEST_DATA) + "/voirie.chg", false)) << boxes.texts.size();
    EXPECT_EQ(book.m_strNom, "Voirie");
    ASSERT_EQ(book.m_regles.size(), 2u);
    EXPECT_EQ(book.m_regles[1]->m_strDescription, "Arbres é");
    EXPECT_EQ(book.m_regles[1]->m_critere.m_strSelection, "(TYPE = CERCLE)");
    EXPECT_EQ(book.m_regles[1]->m_critere.m_strFormule, "CRITERE.SURFACE<4");
    EXPECT_TRUE(book.m_regles[1]->m_critere.HasKindBit(CCritere::kBitCercle));
}

} // namespace
