// The code text of an observation as the code-entry assistant writes it:
// the token of one code, the refusals, the joins on one point, the
// validation into the observation, the pre-filling from the command line
// read back by the code-token parser, the letters typed into the fields,
// the outside readings; and the entry of an observation's code by the
// document.
#include "FakeAppServices.h"
#include "codification/CCode.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/CKestSrvrItem.h"
#include "document/XCodeEntryView.h"
#include "document/XSaisieCode.h"
#include "fieldbook/CVisee.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <random>

namespace {

// The assistant's logic with the user's answers given in advance.
class Assistant : public XSaisieCode {
public:
    using XSaisieCode::XSaisieCode;
    // Records the message and gives the next queued answer. In these tests 6 accepts a question
    // and 7 declines it; with nothing queued the answer is 7, so an unexpected question does not
    // block a test.
    int Tell(const std::string& text, unsigned int type) override {
        told.push_back(text);
        if (answers.empty()) return 7;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void Beep() override { ++beeps; }
    void OnCommentAccepted(const std::string& comment) override { comments.push_back(comment); }
    std::vector<std::string> told;
    std::deque<int> answers;
    std::vector<std::string> comments;
    int beeps = 0;
};

// Supplies the view side of the assistant from plain fields and counts the observations reported
// as coded.
class FakeView : public XCodeEntryView {
public:
    // Reading empties the field, so a command line is used by one assistant and the next one
    // starts without it.
    std::string TakeCommandLineText() override { return std::exchange(commandLine, {}); }
    void GetNextPointName(std::string& name) override { name = "77"; }
    bool IsCodeKeyboardOn() const override { return keyboard; }
    void OnViseeCoded(CVisee&) override { ++coded; }
    std::string commandLine;
    bool keyboard = false;
    int coded = 0;
};

// Holds one observation, a document with two alignment codes and one point code, and the fake
// view. Assistants work directly on the observation, so the tests read their results from it.
class CodeEntryTest : public ::testing::Test {
protected:
    CodeEntryTest() {
        doc.OnNewDocument();
        Add("BOR", CCode::kAlignment);
        Add("MUR", CCode::kAlignment);
        Add("ARB", CCode::kPoint);
        visee.m_strPoint = "100";
        // "old" marks an observation nobody has written to; tests compare with it to prove that
        // nothing was filed too early.
        visee.m_strCode = "old";
        visee.m_dXpt = 10, visee.m_dYpt = 20, visee.m_dZpt = 30;
        visee.m_dHp = 1.5;
    }
    // The last deltaZ is static and would carry over from one test to the next, so it is reset
    // after each.
    ~CodeEntryTest() override { XSaisieCode::s_nLastDeltaZ = 0; }

    CCode& Add(const char* name, std::int16_t kind) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        return *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
    }
    // Assistants made here share the same observation, document and view, so what one files is
    // seen by the next. The tools flag changes what an empty entry means and where the first
    // fields come from.
    std::unique_ptr<Assistant> Make(bool withTools = false) {
        return std::make_unique<Assistant>(visee, doc, &view, XSaisieCode::kCode, withTools, false);
    }
    // Comparing with the text table by number keeps the tests independent of the wording.
    static std::string Id(std::uint32_t id) { return GetString(id); }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CVisee visee;
    FakeView view;
    CKestDoc doc;
};

using F = XSaisieCode;

TEST_F(CodeEntryTest, OneCodeBecomesItsToken) {
    struct Case {
        std::vector<std::pair<int, const char*>> fields;
        bool nonNivele, minuscule, reverse, depth;
        const char* text;
    };
    // An empty first parameter before a filled one is written as 0, giving "BOR.1.0.4", but a gap
    // at the second ends the list, so the 7 in the third is lost. Reversing puts "<" between code
    // and link. The depth option turns the sign of the height: 15 becomes "z-15".
    const Case cases[] = {
        {{{F::kParam1, "12"}, {F::kD, "50"}}, false, false, false, false, "BOR.1.12D50"},
        {{{F::kParam1, "12"}, {F::kD, "50"}}, true, false, false, false, "BOR.1.12D50N"},
        {{}, false, false, false, false, "BOR.1."},
        {{{F::kParam1 + 1, "4"}}, false, false, false, false, "BOR.1.0.4"},
        {{{F::kParam1, "12"}, {F::kParam1 + 2, "7"}}, false, false, false, false, "BOR.1.12"},
        {{}, false, false, true, false, "BOR.<.1."},
        {{{F::kZ, "15"}}, false, true, false, false, "BOR.1.z15"},
        {{{F::kZ, "15"}}, false, true, false, true, "BOR.1.z-15"},
        // The letters in their fixed order, whatever the typing order.
        {{{F::kX, "3"}, {F::kG, "7"}, {F::kL, "200"}, {F::kA, "8"}},
         false,
         false,
         false,
         false,
         "BOR.1.G7A8L200X3"},
    };
    for (const Case& c : cases) {
        app.options.m_bDeltaZProfondeur = c.depth;
        auto a = Make();
        a->m_fields[F::kCode] = "BOR";
        a->m_fields[F::kLink] = "1";
        for (auto [f, v] : c.fields)
            a->m_fields[f] = v;
        a->m_bNonNivele = c.nonNivele;
        a->m_bMinusculeZ = c.minuscule;
        a->m_bReverse = c.reverse;
        std::string text;
        EXPECT_EQ(a->BuildCodeText(text), 1) << c.text;
        EXPECT_EQ(text, c.text);
        // The streamed part runs only when the check fails, which is when the list has an entry,
        // so front() is not called on an empty list.
        EXPECT_TRUE(a->told.empty()) << c.text << ": " << a->told.front();
    }
    app.options.m_bDeltaZProfondeur = 0;
    // A point code takes link 0 whatever is typed.
    auto a = Make();
    a->m_fields[F::kCode] = "ARB";
    a->m_fields[F::kLink] = "3";
    std::string text;
    ASSERT_EQ(a->BuildCodeText(text), 1);
    EXPECT_EQ(text, "ARB.0.");
}

TEST_F(CodeEntryTest, RefusedCodesSayWhyAndKeepTheFields) {
    std::string text;
    // Nothing to code.
    auto a = Make();
    EXPECT_EQ(a->BuildCodeText(text), 0);
    EXPECT_EQ(a->told.back(), Id(53362));
    // With tools nothing is the code "0".
    auto tools = Make(true);
    EXPECT_EQ(tools->BuildCodeText(text), 1);
    // This assistant is kept for the steps below, so its fields and messages carry over from one
    // refusal to the next.
    EXPECT_EQ(text, "0");
    // Unknown code.
    a->m_fields[F::kCode] = "XYZ!";
    EXPECT_EQ(a->BuildCodeText(text), 0);
    EXPECT_EQ(a->told.back(), Id(53364));
    EXPECT_EQ(a->m_fields[F::kCode], "XYZ!");
    // An alignment opened and closed on one point.
    a->m_fields[F::kCode] = "BOR";
    a->m_fields[F::kLink] = "0";
    EXPECT_EQ(a->BuildCodeText(text), 0);
    EXPECT_EQ(a->told.back(), Id(53365));
    EXPECT_EQ(a->m_nCurrentField, F::kLink);
    // An empty link of an alignment only beeps.
    a->m_fields[F::kLink].clear();
    // The count is kept because a beep leaves no message: an unchanged size shows that nothing was
    // told.
    const std::size_t told = a->told.size();
    EXPECT_EQ(a->BuildCodeText(text), 0);
    EXPECT_EQ(a->beeps, 1);
    EXPECT_EQ(a->told.size(), told);
    // A mandatory parameter missing names its number and caption.
    CCode& par = Add("PAR", CCode::kAlignment);
    par.m_nNbParam = 2;
    // Names are indexed from 0 while the message counts from 1, so entry 1 is reported as
    // parameter 2. The focus then goes to the field of that parameter.
    par.m_strNomParam[1] = "Largeur";
    a->m_fields[F::kCode] = "PAR";
    a->m_fields[F::kLink] = "1";
    a->m_fields[F::kParam1] = "5";
    EXPECT_EQ(a->BuildCodeText(text), 0);
    EXPECT_EQ(a->told.back(), "Vous devez saisir le paramètre 2: Largeur obligatoire");
    EXPECT_EQ(a->m_nCurrentField, F::kParam1 + 1);
    // A symbol's first point takes only insertion, parallel, projection and
    // perpendicular links.
    Add("ARBRE", CCode::kSymbol);
    for (auto [link, ok] :
         {std::pair{"0", true}, {"5", true}, {"-7", true}, {"9", true}, {"2", false}, {"3", false}}) {
        // A fresh assistant for each link keeps one refusal from affecting the next. The sign of
        // "-7" makes no difference to whether it is accepted.
        auto s = Make();
        s->m_fields[F::kCode] = "ARBRE";
        s->m_fields[F::kLink] = link;
        EXPECT_EQ(s->BuildCodeText(text), ok ? 1 : 0) << link;
        if (!ok) {
            EXPECT_EQ(s->told.back(), Id(53367));
        }
    }
}

TEST_F(CodeEntryTest, ValuesAboveTheThresholdAreQuestioned) {
    std::string text;
    auto a = Make();
    a->m_fields[F::kCode] = "BOR";
    a->m_fields[F::kLink] = "1";
    a->m_fields[F::kParam1] = "1500";
    // Declining the offer to change the value keeps 1500 and the code is built. Accepting it,
    // further down, stops the build with 0 and puts the focus on the field in question.
    a->answers = {7};
    ASSERT_EQ(a->BuildCodeText(text), 1);
    EXPECT_EQ(a->told.back(), "La valeur du paramètre 1 dépasse le seuil autorisé, Voulez-vous la modifier?");
    EXPECT_EQ(text, "BOR.1.1500");
    a->m_fields[F::kCode] = "MUR";
    a->m_fields[F::kParam1].clear();
    a->m_fields[F::kD] = "2000";
    a->answers = {6};
    EXPECT_EQ(a->BuildCodeText(text), 0);
    EXPECT_EQ(a->told.back(),
              "La valeur de l'opérateur D dépasse le seuil autorisé, Voulez-vous la modifier?");
    EXPECT_EQ(a->m_nCurrentField, F::kD);
}

TEST_F(CodeEntryTest, JoinedCodesAndTheCommentReachTheObservationOnlyOnOk) {
    auto a = Make();
    a->Open();
    a->m_fields[F::kCode] = "BOR";
    a->m_fields[F::kLink] = "1";
    // The finished token goes into the prefix with a "/" and the fields are emptied for the next
    // code; the observation itself is not touched until OnValidate.
    ASSERT_TRUE(a->OnEt());
    EXPECT_EQ(a->m_strPrefix, "BOR.1./");
    EXPECT_TRUE(a->m_fields[F::kCode].empty());
    EXPECT_EQ(visee.m_strCode, "old");
    // The same object again on this point.
    std::string text;
    // The code field is still empty after the join, so this link refers to the current object,
    // BOR, which already has this point.
    a->m_fields[F::kLink] = "1";
    EXPECT_EQ(a->BuildCodeText(text), 0);
    ASSERT_FALSE(a->told.empty());
    EXPECT_EQ(a->told.back(), "Point dupliqué pour l'objet courant");
    a->m_fields[F::kCode] = "ARB";
    a->m_strCommentaire = "mur";
    ASSERT_TRUE(a->OnValidate());
    // The prefix, the last token and then a quote mark with the comment make up the filed text.
    // The comment is also passed on through OnCommentAccepted.
    EXPECT_EQ(visee.m_strCode, "BOR.1./ARB.0.\"mur");
    EXPECT_EQ(a->comments, std::vector<std::string>{"mur"});
    // Union only joins alignments.
    auto u = Make();
    u->m_fields[F::kCode] = "ARB";
    EXPECT_FALSE(u->OnUnion());
    EXPECT_EQ(u->told.back(), Id(25354));
    // Clearing all asks first.
    u->m_strPrefix = "MUR.1./";
    // Declining leaves the prefix alone and returns false; accepting empties it.
    u->answers = {7};
    EXPECT_FALSE(u->OnEffacer());
    EXPECT_EQ(u->m_strPrefix, "MUR.1./");
    u->answers = {6};
    EXPECT_TRUE(u->OnEffacer());
    EXPECT_TRUE(u->m_strPrefix.empty());
}

// Builds random entries, writes them as text, and has a second assistant read that text back. Any
// difference between the writer and the parser shows up as a field that does not match.
TEST_F(CodeEntryTest, EachWrittenTextIsReadBackIntoTheSameFields) {
    // The fixed seed gives the same 300 rounds in every run, so a failure can be repeated.
    std::mt19937 random(35);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 300; ++round) {
        auto a = Make();
        const bool point = pick(4) == 0;
        a->m_fields[F::kCode] = point ? "ARB" : pick(2) ? "BOR" : "MUR";
        // Links run from 1 to 4. 0 is left out for alignments because opening and closing on one
        // point is refused, and a point code is written with 0 in any case.
        a->m_fields[F::kLink] = point ? "0" : std::to_string(1 + pick(4));
        // Up to three parameters are filled without gaps, since a value after a gap would not be
        // written and could not come back.
        const int params = pick(4);
        for (int i = 0; i < params; ++i)
            a->m_fields[F::kParam1 + i] = std::to_string(pick(999));
        // D and G are one offset, L and R one perpendicular.
        auto maybe = [&](int field) {
            // About a third of the fields get a value from 1 to 998 with either sign; zero cannot
            // occur.
            if (pick(3) == 0) a->m_fields[field] = std::to_string((pick(2) ? 1 : -1) * (1 + pick(998)));
        };
        if (pick(3) == 0) a->m_fields[pick(2) ? F::kD : F::kG] = std::to_string(1 + pick(998));
        if (pick(3) == 0) a->m_fields[pick(2) ? F::kL : F::kR] = std::to_string(1 + pick(998));
        for (int f : {F::kA, F::kP, F::kS, F::kX, F::kZ})
            maybe(f);
        a->m_bMinusculeZ = pick(2);
        a->m_bNonNivele = pick(4) == 0;
        // Reversing is tried on alignments only.
        a->m_bReverse = !point && pick(5) == 0;
        std::string text;
        ASSERT_EQ(a->BuildCodeText(text), 1) << (a->told.empty() ? "" : a->told.back());

        // The reader is a new assistant, so a matching field can only come from the text and not
        // from the first one's state.
        auto b = Make();
        b->Prefill(text);
        for (int f = 0; f < F::kHp; ++f)
            EXPECT_EQ(b->m_fields[f], a->m_fields[f]) << text << " field " << f;
        EXPECT_EQ(b->m_fields[F::kCode], a->m_fields[F::kCode]) << text;
        EXPECT_EQ(b->m_fields[F::kLink], a->m_fields[F::kLink]) << text;
        EXPECT_EQ(b->m_bNonNivele, a->m_bNonNivele) << text;
        EXPECT_EQ(b->m_bReverse, a->m_bReverse) << text;
        // The small or capital Z is written together with a height. Without one the choice leaves
        // no trace in the text, so it is not compared.
        if (!a->m_fields[F::kZ].empty()) {
            EXPECT_EQ(b->m_bMinusculeZ, a->m_bMinusculeZ) << text;
        }
        EXPECT_TRUE(b->m_strPrefix.empty()) << text;
    }
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
}

TEST_F(CodeEntryTest, TheCommandLineFillsTheFieldsAndAStarValidates) {
    // What precedes the last "/" goes to the prefix as it stands, and the last token is split into
    // fields. Open returns false because nothing has been validated yet.
    view.commandLine = "MUR/BOR.1D50";
    auto a = Make();
    EXPECT_FALSE(a->Open());
    EXPECT_EQ(a->m_strPrefix, "MUR/");
    EXPECT_EQ(a->m_fields[F::kCode], "BOR");
    EXPECT_EQ(a->m_fields[F::kLink], "1");
    EXPECT_EQ(a->m_fields[F::kD], "50");
    EXPECT_EQ(visee.m_strCode, "old");

    view.commandLine = "BOR.2*";
    auto b = Make();
    EXPECT_TRUE(b->Open());
    // The star makes Open validate at once. The text is rebuilt from the fields rather than
    // copied, hence the dot after the link.
    EXPECT_EQ(visee.m_strCode, "BOR.2.");
    // Without the star the fields are only filled.
    view.commandLine = "BOR.2";
    // The previous step filed a code, so the marker is put back before testing that the fields
    // alone change nothing.
    visee.m_strCode = "old";
    auto c = Make();
    EXPECT_FALSE(c->Open());
    EXPECT_EQ(visee.m_strCode, "old");
    EXPECT_EQ(c->m_fields[F::kLink], "2");
}

// A measured sighting's own code (a label instrument's "4=ARB") is what the
// assistant of its code step shows and what OK files; a text typed on the
// command line still comes first, and re-coding a filed sighting (no tools)
// starts from the open codes as before.
TEST_F(CodeEntryTest, TheCodeAMeasuredSightingBringsFillsTheFieldsAndIsKept) {
    visee.m_strCode = "ARB";
    // With tools, an empty command line lets the observation's own code fill the fields.
    // OnValidate then files it in full form, "ARB" becoming "ARB.0.".
    auto a = Make(true);
    EXPECT_FALSE(a->Open());
    EXPECT_EQ(a->m_fields[F::kCode], "ARB");
    ASSERT_TRUE(a->OnValidate());
    EXPECT_EQ(visee.m_strCode, "ARB.0.");

    // An alignment with its link, the way the instrument's code text holds it.
    visee.m_strCode = " BOR.1 ";
    auto b = Make(true);
    b->Open();
    EXPECT_EQ(b->m_fields[F::kCode], "BOR");
    EXPECT_EQ(b->m_fields[F::kLink], "1");

    visee.m_strCode = "ARB";
    view.commandLine = "MUR.2";
    // Both sources are present here, and the command line wins over the code in the observation.
    auto typed = Make(true);
    typed->Open();
    EXPECT_EQ(typed->m_fields[F::kCode], "MUR");

    auto filed = Make(false);
    filed->Open();
    EXPECT_NE(filed->m_fields[F::kCode], "ARB");
}

TEST_F(CodeEntryTest, OpeningNamesAPointWithoutName) {
    visee.m_strPoint.clear();
    Make()->Open();
    // The name comes from the document's numbering; the view would have offered "77".
    EXPECT_EQ(visee.m_strPoint, "1"); // the document holds no observation
}

TEST_F(CodeEntryTest, LettersAndKeysTypedIntoTheFields) {
    auto a = Make();
    // d typed in D fills its default; in $1 it moves to D, writing nothing.
    a->SetCurrentField(F::kParam1);
    EXPECT_EQ(a->OnFieldEdited(F::kParam1, "d"), F::Typed::kMoved);
    EXPECT_EQ(a->m_nCurrentField, F::kD);
    EXPECT_TRUE(a->m_fields[F::kParam1].empty());
    EXPECT_EQ(a->OnFieldEdited(F::kD, "d"), F::Typed::kFilled);
    EXPECT_EQ(a->m_fields[F::kD], "7");
    // 1, 2 then "." in D: 12 kept, the focus on G.
    a->m_fields[F::kD].clear();
    a->OnFieldEdited(F::kD, "1");
    a->OnFieldEdited(F::kD, "12");
    EXPECT_EQ(a->OnFieldEdited(F::kD, "12."), F::Typed::kMoved);
    EXPECT_EQ(a->m_fields[F::kD], "12");
    EXPECT_EQ(a->m_nCurrentField, F::kG);
    // "*" goes back, never before the code.
    a->OnFieldEdited(F::kG, "*");
    EXPECT_EQ(a->m_nCurrentField, F::kD);
    a->SetCurrentField(F::kCode);
    a->OnFieldEdited(F::kCode, "*");
    EXPECT_EQ(a->m_nCurrentField, F::kCode);

    // The keypad types where the caret stands and replaces a selection.
    a->SetCurrentField(F::kParam1);
    a->m_fields[F::kParam1] = "1234";
    // The selection covers positions 1 and 2, the digits 2 and 3 of "1234", so typing 9 leaves
    // "194". All three values are set because the caret and the selection are stored separately.
    a->m_nCaret = 3, a->m_nSelStart = 1, a->m_nSelEnd = 3;
    a->TypeKey('9');
    EXPECT_EQ(a->m_fields[F::kParam1], "194");
    a->ToggleMinus();
    EXPECT_EQ(a->m_fields[F::kParam1], "-194");
    a->ToggleMinus();
    EXPECT_EQ(a->m_fields[F::kParam1], "194");
    a->TypeKey('.'); // only in the prism height
    EXPECT_EQ(a->m_fields[F::kParam1], "194");
    // SUP erases after the caret, BACKSPACE before it.
    a->m_nCaret = a->m_nSelStart = a->m_nSelEnd = 1;
    a->DeleteAfterCaret();
    EXPECT_EQ(a->m_fields[F::kParam1], "14");
    a->Backspace();
    EXPECT_EQ(a->m_fields[F::kParam1], "4");
}

TEST_F(CodeEntryTest, DistanceReadingsAndRemoteValuesFillTheirFields) {
    auto a = Make();
    // Readings come in metres and are entered in centimetres, 1.234 giving 123. The key number
    // picks the field and the sign: 10 fills D, 6 fills X with a negative value.
    EXPECT_TRUE(a->ApplyDistanceReading(1.234, 10));
    EXPECT_EQ(a->m_fields[F::kD], "123");
    EXPECT_TRUE(a->ApplyDistanceReading(1.234, 6));
    EXPECT_EQ(a->m_fields[F::kX], "-123");
    // Another key fills the focused numeric field only.
    a->SetCurrentField(F::kCode);
    // 99 is not tied to a field, so the value would go to the focused one; the code field is not
    // numeric and the reading is refused.
    EXPECT_FALSE(a->ApplyDistanceReading(2.0, 99));
    a->SetCurrentField(F::kParam1 + 1);
    EXPECT_TRUE(a->ApplyDistanceReading(2.0, 99));
    EXPECT_EQ(a->m_fields[F::kParam1 + 1], "200");

    // A digit selects a parameter counted from 1, so '3' is kParam1 + 2. A letter selects the
    // operator of that name, except H, which sets the height of the observation directly.
    EXPECT_TRUE(a->ApplyRemoteValue('3', "44"));
    EXPECT_EQ(a->m_fields[F::kParam1 + 2], "44");
    EXPECT_TRUE(a->ApplyRemoteValue('L', "12"));
    EXPECT_EQ(a->m_fields[F::kL], "12");
    EXPECT_TRUE(a->ApplyRemoteValue('H', "101.5"));
    EXPECT_DOUBLE_EQ(visee.m_dZpt, 101.5);
    EXPECT_FALSE(a->ApplyRemoteValue('Q', "1"));
}

TEST_F(CodeEntryTest, AMacroWithOneSymbolLinkTakesIt) {
    CCode& macro = Add("MAC", CCode::kMacro);
    macro.m_nMacroType = 1;
    // The allowed links are a bit mask in which bit n stands for link n, so one set bit means a
    // single possible link.
    macro.m_nLiaisonsMacro = 1u << 7;
    auto a = Make();
    a->m_fields[F::kCode] = "MAC";
    EXPECT_EQ(a->EnterLinkField(), 3489); // &Projection
    EXPECT_EQ(a->m_nPage, F::kPageSymbol);
    a->m_fields[F::kLink] = "7ALIGN";
    EXPECT_EQ(a->EnterLinkField(), 0);
    macro.m_nLiaisonsMacro = 1u << 3;
    // The field is emptied first, so the 3 found afterwards must have come from the mask.
    a->m_fields[F::kLink].clear();
    EXPECT_EQ(a->EnterLinkField(), 0);
    EXPECT_EQ(a->m_fields[F::kLink], "3");
}

TEST_F(CodeEntryTest, CtrlZMovesThePreviousPointToThisHeight) {
    auto a = Make();
    // The corrected point is the last but one in the document, so at least two observations are
    // needed.
    EXPECT_FALSE(a->CorrectPreviousZ()); // fewer than two observations
    auto first = std::make_unique<CVisee>();
    first->m_strPoint = "1", first->m_dZpt = 30.3, first->m_dHp = 1.5;
    auto second = std::make_unique<CVisee>();
    second->m_strPoint = "2";
    doc.AddVisee(first, -1);
    doc.AddVisee(second, -1);
    // The document has taken the observations over, so the pointer is fetched from it.
    CVisee* previous = doc.GetViseeAt(0);
    EXPECT_TRUE(a->CorrectPreviousZ());
    // The previous point drops from 30.3 to the 30 of the current observation, and its pole grows
    // by the same 0.3, from 1.5 to 1.8. Their sum stays 31.8.
    EXPECT_DOUBLE_EQ(previous->m_dZpt, 30.0);
    EXPECT_NEAR(previous->m_dHp, 1.8, 1e-9);
    // A height of 0 counts as no height, and the correction is refused.
    visee.m_dZpt = 0;
    EXPECT_FALSE(a->CorrectPreviousZ());
}

TEST_F(CodeEntryTest, TheStationCodeQuestionKeepsTheAssistantOpen) {
    auto own = std::make_unique<CStationVavo>(&doc);
    own->m_strNumSt = "S1";
    auto target = std::make_unique<CStationVavo>(&doc);
    target->m_strNumSt = "S2";
    target->m_dXst = 100;
    doc.AddStation(own, -1, false);
    doc.AddStation(target, -1, false);
    // The sighting is made from S1 and its point bears the name of another station, S2, while the
    // instrument link is running. Validating then brings up the question about the station code.
    visee.m_strStation = "S1";
    visee.m_strPoint = "S2";
    visee.m_dDh = 100;
    doc.m_linkInstrument.m_bRunning = true;
    auto a = Make();
    a->m_fields[F::kCode] = "BOR";
    a->m_fields[F::kLink] = "1";
    a->answers = {6};
    // Accepting the question does not file anything: the station code replaces BOR in the field
    // and the focus goes to the link, so the user still has to complete and confirm the entry.
    EXPECT_FALSE(a->OnValidate());
    EXPECT_EQ(a->told.back(), Id(25253));
    EXPECT_EQ(visee.m_strCode, "old");
    EXPECT_EQ(a->m_fields[F::kCode], app.options.m_szCodeStation);
    EXPECT_EQ(a->m_nCurrentField, F::kLink);
    EXPECT_TRUE(a->m_strPrefix.empty());
    doc.m_linkInstrument.m_bRunning = false;
}

TEST_F(CodeEntryTest, EnteringTheCodeKeepsTheGroundPointUnderAChangedPole) {
    auto gnss = std::make_unique<CVisee>();
    CVisee& v = *gnss;
    v.m_strPoint = "5", v.m_dLatitude = 0.8, v.m_dLongitude = 0.04, v.m_dHp = 2.0, v.m_dZpt = 100.0;
    doc.AddVisee(gnss, -1);
    doc.m_linkInstrument.FormatFichier = 10; // a GNSS receiver
    XCodeEntryDialogs dialogs;
    // Replaces the assistant with one that shortens the pole from 2.0 to 1.8 and returns success,
    // so the test sees just what the document does around it.
    dialogs.assistant = [](CKestDoc&, CVisee& o, XCodeEntryView*, int, bool, bool) {
        o.m_dHp = 1.8;
        o.m_strCode = "ARB.0.";
        return true;
    };
    // The dialogs are shared by the whole program, so the previous set is kept and put back at the
    // end.
    XCodeEntryDialogs before = SetCodeEntryDialogs(dialogs);
    EXPECT_EQ(doc.EnterViseeCode(&v, &view, XSaisieCode::kCode, true, false), 1);
    // Height plus pole stays at 102.0: with the pole 0.2 shorter, the height rises from 100.0 to
    // 100.2.
    EXPECT_NEAR(v.m_dZpt, 100.2, 1e-9);
    EXPECT_EQ(view.GetLastCode(), "ARB.0.");
    // Without the tools nothing moves.
    v.m_dHp = 2.0;
    EXPECT_EQ(doc.EnterViseeCode(&v, &view, XSaisieCode::kCode, false, false), 1);
    EXPECT_NEAR(v.m_dZpt, 100.2, 1e-9);
    // A refusal leaves the last code; a zero pole means no height.
    view.SetLastCode("prev");
    app.options.m_bInvalideHP0 = 1;
    dialogs.assistant = [](CKestDoc&, CVisee& o, XCodeEntryView*, int, bool, bool) {
        o.m_dHp = 0;
        return false;
    };
    SetCodeEntryDialogs(dialogs);
    EXPECT_EQ(doc.EnterViseeCode(&v, &view, XSaisieCode::kCode, true, false), 0);
    // The height is cleared although the entry was refused, because the pole is 0 and the option
    // that makes such heights invalid is on.
    EXPECT_EQ(v.m_dZpt, 0.0);
    EXPECT_EQ(view.GetLastCode(), "prev");
    // Interpretation off and no code keypad: accepted at once.
    app.options.m_bInterpretGeocodif = 0;
    // The refusing assistant is still installed, so a result of 1 shows that it was not run. The
    // view is told of the coded observation, and the code it already had becomes the last code.
    EXPECT_EQ(doc.EnterViseeCode(&visee, &view, XSaisieCode::kCode, false, false), 1);
    EXPECT_EQ(view.coded, 1);
    EXPECT_EQ(view.GetLastCode(), "old");
    SetCodeEntryDialogs(before);
    doc.m_linkInstrument.FormatFichier = 0;
}

} // namespace

namespace {

TEST(CodeClipboard, CodesComeBackFromTheirClipboardDataAndDamagedDataGivesNone) {
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    doc.OnNewDocument();
    CCode a("A", CCode::kAlignment, &doc), b("B", CCode::kSymbol, &doc);
    a.m_strTheme = "Voirie";
    // The bytes are a string of their own, so they can be read back after the temporary item is
    // gone.
    const std::string bytes = CKestSrvrItem(&doc, CKestSrvrItem::Code, {&a, &b}).GetClipboardData();
    std::vector<std::unique_ptr<CCode>> codes;
    std::string error;
    ASSERT_TRUE(CKestSrvrItem::ReadCodes(bytes, &doc, codes, error)) << error;
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0]->m_strCode, "A");
    EXPECT_EQ(codes[0]->m_strTheme, "Voirie");
    EXPECT_EQ(codes[1]->m_nType, CCode::kSymbol);
    // A code read back belongs to the document passed to ReadCodes.
    EXPECT_EQ(codes[1]->GetDocument(), &doc);
    // With three bytes cut from the end the reading fails as a whole. The list, which still held
    // two codes from the first call, comes back empty and the error text is set.
    EXPECT_FALSE(CKestSrvrItem::ReadCodes(bytes.substr(0, bytes.size() - 3), &doc, codes, error));
    EXPECT_TRUE(codes.empty());
    EXPECT_FALSE(error.empty());
}

} // namespace

namespace {

TEST_F(CodeEntryTest, AKnownPointTakesTheStationOrTheReferenceCode) {
    auto station = std::make_unique<CStationVavo>(&doc);
    station->m_strNumSt = "S9";
    doc.AddStation(station, -1, false);
    auto a = Make(true);
    a->m_fields[F::kCode] = "BOR";
    visee.m_strPoint = "S9";
    // The point's name equals that of a station in the document, so the station code replaces what
    // was typed.
    a->TakeKnownPoint();
    EXPECT_EQ(a->m_fields[F::kPoint], "S9");
    EXPECT_EQ(a->m_fields[F::kCode], app.options.m_szCodeStation);
    // A point of its own position takes the reference code when one is set.
    a->m_fields[F::kCode] = "BOR";
    visee.m_strPoint = "R5";
    // R5 is not a station, the reference code is not set and the position is not marked as known,
    // so the typed code stays. Setting the last two makes the same call put in "REF".
    a->TakeKnownPoint();
    EXPECT_EQ(a->m_fields[F::kCode], "BOR");
    app.options.m_strCodeReference = "REF";
    visee.m_nFlags |= CVisee::kKnownXY;
    a->TakeKnownPoint();
    EXPECT_EQ(a->m_fields[F::kCode], "REF");
    app.options.m_strCodeReference.clear();
}

TEST_F(CodeEntryTest, AnInclinedReadingAlsoGivesDeltaZ) {
    auto a = Make();
    // The distance goes to the field of the key, 2.345 giving 234. The two heights are added for
    // Z: 0.5 + 1.0 = 1.5, entered as 150.
    EXPECT_TRUE(a->ApplyIntersection(2.345, 0.5, 1.0, 1));
    EXPECT_EQ(a->m_fields[F::kA], "234");
    EXPECT_EQ(a->m_fields[F::kZ], "150");
    app.options.m_bDeltaZProfondeur = 1;
    // With the depth option on, the sum -0.25 + 1.0 = 0.75 is entered with its sign turned, as
    // -75.
    EXPECT_TRUE(a->ApplyIntersection(1.0, -0.25, 1.0, 2));
    EXPECT_EQ(a->m_fields[F::kZ], "-75");
    app.options.m_bDeltaZProfondeur = 0;
    a->SetCurrentField(F::kCode);
    a->m_fields[F::kZ] = "9";
    // When no field can take the distance, the height is not written either and Z keeps its 9.
    EXPECT_FALSE(a->ApplyIntersection(1.0, 1.0, 1.0, 99));
    EXPECT_EQ(a->m_fields[F::kZ], "9");
}

} // namespace
