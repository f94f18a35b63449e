/*
 * Pins down the formula language: values and precedence, the exact text of each error, parameters,
 * options, generation flags, nesting depth and variables bound to a record. Formulas run through
 * Eval, which returns status and value together, or through Failure, which also requires exactly
 * one error message and an untouched result. Other tests parse once and evaluate several times, to
 * prove that inputs are read at evaluation and not frozen at parsing. The variable tests extend
 * the same fixture by binding the fields of a record in the context's dictionary before each test.
 */
#include "settings/XFormule.h"
#include "settings/XFormuleContext.h"

#include "tests/settings/FormulaTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct Evaluation {
    int status;
    double value;
};

// One formula through a fresh context, as the callers evaluate it.
class FormulaTest : public ::testing::Test {
protected:
    Evaluation Eval(const std::string& formula) {
        ctx.m_strFormule = formula;
        // One context serves many formulas within a test, so it is reset before each evaluation.
        ctx.Reset();
        // An unlikely value planted in the result: Failure checks that it is still there, which
        // proves that a failed formula wrote nothing.
        ctx.m_dResult = -12345.0;
        const int status = EvaluateFormula(ctx);
        return {status, ctx.m_dResult};
    }
    // The message a failing formula showed, "" when none.
    std::string Failure(const std::string& formula) {
        messages.shown.clear();
        const Evaluation e = Eval(formula);
        EXPECT_NE(e.status, 0) << formula;
        EXPECT_EQ(e.value, -12345.0) << formula << ": a failed formula writes no result";
        EXPECT_EQ(messages.shown.size(), 1u) << formula;
        // ASSERT macros cannot be used in a function that returns a value, so this return is what
        // protects the access to the first message below.
        if (messages.shown.empty()) return "";
        EXPECT_EQ(messages.shown[0].style, kMbIconError);
        return messages.shown[0].text;
    }

    // Declared before the context, which receives its address. With these inputs $1 is 5, $2 is 8,
    // $* is 2 and ECHELLE is 500.
    std::int32_t params[2] = {5, 8};
    XFormuleContext ctx{params, 2, 500.0};
    kst::test::MessageCapture messages;
};

struct ValueCase {
    const char* formula;
    double expected;
};

// Power groups to the right, 2^3^2 = 2^9 = 512, and binds tighter than a leading minus, so -2^2 is
// -4. Percent applies to the finished power: 2^3% is 8% = 0.08, not 2^0.03. MOD keeps the sign of
// its first argument, so MOD(-7;3) is -1.
TEST_F(FormulaTest, ValuesFollowPrecedenceAndFunctions) {
    // Absent operands count as true: an empty text, "()" and the missing left side of "& 1<2" all
    // give 1, and SI(;10;20) takes its first branch. An unchosen branch may hold LN(-1),
    // RACINE(-4) or the missing $3 without failing. A second decimal point ends the reading of a
    // number, so 1.5.2 is 1.5.
    const ValueCase cases[] = {
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"2^3^2", 512},
        {"-2^2", -4},
        {"2^-1", 0.5},
        {"2^-1^2", 0.5},
        {"10-4-3", 3},
        {"8/2/2", 2},
        {"2--3", 5},
        {"50%", 0.5},
        {"(2+3)%", 0.05},
        {"2*10%", 0.2},
        {"-5%", -0.05},
        {"2^3%", 0.08},
        {"1<2", 1},
        {"1<2 & 2<1", 0},
        {"1<2 | 2<1 & 1=1", 1},
        {"2<1 & 1=1 | 1=1", 1},
        {"1<2 ET 2<1", 0},
        {"2<1 ou 1<2", 1},
        {"1<2 = 2<3", 1},
        {"1<2 <> 2<3", 0},
        {"(1<2) = (3<2)", 0},
        {"(4 > 3.5) * 1/(8)", 0.125},
        {"-(1<2)*3", -3},
        {"(1<2)+1", 2},
        {"(1<2)^2 + (2<1)%", 1},
        {"1+1 >= 2", 1},
        {"3 <= 2", 0},
        {"3 <> 2", 1},
        {"", 1},
        {"   \t ", 1},
        {"()", 1},
        {"& 1<2", 1},
        {"SI(1<2;10;20)", 10},
        {"SI(;10;20)", 10},
        {"si(1>2;10;20)", 20},
        {"alors(1>2;10;20)", 20},
        {"SI(1>2;LN(-1);5)", 5},
        {"SI(1<2;5;RACINE(-4))", 5},
        {"SI(1<2;1;2)+LN(2)", 1 + std::log(2.0)},
        {"SI(1>2;SI(1<2;LN(-1);0);7)", 7},
        {"MOD(7;3)", 1},
        {"MOD(-7;3)", -1},
        {"MIN(3;4)", 3},
        {"MAX(3;4)", 4},
        {"PAPIER(2)", 1},
        {"ECHELLE/100", 5},
        {"ABS(-2.5)", 2.5},
        {"EXP(0)+COS(0)+SIN(0)+TAN(0)", 2},
        {"LOG(1000)", 3},
        {"RACINE(16)", 4},
        {"abs(-1)", 1},
        {"1.5.2", 1.5},
        {".5", 0.5},
        {"$1+$2", 13},
        {"$*", 2},
        {"SI($*>2;$3;0)", 0},
        {"POINT", 3},
        {"cercle+POLYLIGNE", 9},
    };
    for (const auto& c : cases) {
        const Evaluation e = Eval(c.formula);
        EXPECT_EQ(e.status, 0) << c.formula;
        EXPECT_NEAR(e.value, c.expected, 1e-12) << c.formula;
    }
    // The first message is read only when the check fails, that is when there is one; on success
    // the streamed part is not evaluated.
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
}

// Conditions and numbers are distinct kinds: SI(1;2;3) and 1 & 2 fail because a number stands
// where a condition is needed, and 1<2<3 fails because comparisons do not chain.
TEST_F(FormulaTest, EachErrorShowsItsMessageOnceAndNoValue) {
    struct ErrorCase {
        const char* formula;
        const char* message;
    };
    // LOG(0) and 1/0 fail even in the branch that SI does not choose, unlike LN(-1) in the value
    // cases. A message ends with the offending word when there is one, such as FOO, and é is
    // reported whole although it takes several bytes.
    const ErrorCase cases[] = {
        {"SI(1<2;LN(-1);5)", "Logarithme négatif:\n Formule: SI(1<2;LN(-1);5)\n"},
        {"LN(0)", "Logarithme négatif:\n Formule: LN(0)\n"},
        {"SI(1>2;LOG(0);5)", "Logarithme négatif:\n Formule: SI(1>2;LOG(0);5)\n"},
        {"SI(1>2;1/0;5)", "Division par 0:\n Formule: SI(1>2;1/0;5)\n"},
        {"MOD(5;0)", "Division par 0:\n Formule: MOD(5;0)\n"},
        {"RACINE(-1)", "Racine négative:\n Formule: RACINE(-1)\n"},
        {"$3", "Le paramètre n'est pas renseigné dans le code de la visée:\n Formule: $3\n$3"},
        {"1,5", "Identificateur non reconnu:\n Formule: 1,5\n,"},
        {"2*FOO+1", "Identificateur non reconnu:\n Formule: 2*FOO+1\nFOO"},
        {"1+é", "Identificateur non reconnu:\n Formule: 1+é\né"},
        {"ABS 5", "Une paranthèse ( est nécessaire:\n Formule: ABS 5\n"},
        {"SI 1<2;1;2", "Une paranthèse ( est nécessaire:\n Formule: SI 1<2;1;2\n"},
        {"ABS(5", "Une paranthèse ) est nécessaire:\n Formule: ABS(5\n"},
        {"MAX(1;ABS(2)", "Une paranthèse ) est nécessaire:\n Formule: MAX(1;ABS(2)\n"},
        {"ARRONDI(2.5)", "Erreur: Formule ARRONDI(2.5)\n"},
        {"1<2<3", "Erreur: Formule 1<2<3\n"},
        {"(1+2", "Erreur: Formule (1+2\n"},
        {"1 2", "Erreur: Formule 1 2\n"},
        {"MOD(5)", "Erreur: Formule MOD(5)\n"},
        {"SI(1;2;3)", "Erreur: Formule SI(1;2;3)\n"},
        {"1 & 2", "Erreur: Formule 1 & 2\n"},
        {"[1]", "Erreur: Formule [1]\n"},
        {"1+", "Erreur: Formule 1+\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Failure(c.formula), c.message) << c.formula;
}

TEST_F(FormulaTest, ParsedOnceEvaluatedWithChangingInputs) {
    XFormule f;
    // Both parameters are present, so the first branch is taken: 5*8+500 = 540. With the single
    // parameter 3 and scale 1000, the same parsed formula takes the other branch: 3+1000 = 1003.
    ASSERT_EQ(f.Parse(ctx, "SI($*>1;$1*$2;$1)+ECHELLE"), XFormule::kOk);
    ASSERT_EQ(f.Evaluate(ctx), XFormule::kOk);
    EXPECT_EQ(ctx.m_dResult, 540);
    std::int32_t one[1] = {3};
    ctx.SetParametres(one, 1);
    ctx.m_dEchelle = 1000;
    ASSERT_EQ(f.Evaluate(ctx), XFormule::kOk);
    EXPECT_EQ(ctx.m_dResult, 1003);

    // A parameter that was there when parsed but is gone now fails then.
    XFormule second;
    ASSERT_EQ(second.Parse(ctx, "$1*2"), XFormule::kOk);
    ctx.SetParametres(nullptr, 0);
    messages.shown.clear();
    // Parsing succeeded while $1 existed, so the absence has to be detected again here, with its
    // own message.
    EXPECT_EQ(second.Evaluate(ctx), XFormule::kError);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("paramètre"), std::string::npos);
}

TEST_F(FormulaTest, ParameterAfterSiIsZeroOnlyUpToSix) {
    // With no parameters at all, $6 after a SI reads 0 and the sum is 1+0. $7 fails even there,
    // and so does $1 when it stands before the SI.
    ctx.SetParametres(nullptr, 0);
    EXPECT_EQ(Eval("SI(1<2;1;2)+$6").value, 1);
    EXPECT_NE(Failure("SI(1<2;1;2)+$7").find("paramètre"), std::string::npos);
    EXPECT_NE(Failure("$1+SI(1<2;1;2)").find("paramètre"), std::string::npos);
}

TEST_F(FormulaTest, OptionsAreReadByTheirLetterAsWritten) {
    // Ten different values, so that a mix-up of letters shows. $l and $L are separate options, 1
    // and 5, which is why the letter must not be upper-cased.
    ctx.SetOptions(1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    EXPECT_EQ(Eval("$l").value, 1);
    EXPECT_EQ(Eval("$L").value, 5);
    // The factor 100 keeps the two apart: with values from 1 to 10, 210 can only be 2 and 10.
    EXPECT_EQ(Eval("$D*100+$S").value, 210);
    EXPECT_EQ(Eval("$G+$A+$R+$P+$X+$Z").value, 3 + 4 + 6 + 7 + 8 + 9);
    EXPECT_NE(Failure("$Q").find("Identificateur"), std::string::npos);
}

TEST_F(FormulaTest, GenerateAltitudeFollowsTheDocumentFlags) {
    // With no reader installed the word is still known and gives 0.
    EXPECT_EQ(Eval("GENERERALTI").value, 0);
    std::int32_t flags = 0x10000;
    // The reader refers to the local variable, so changing flags is enough for the next evaluation
    // to see it. Either 0x10000 or 0x8 turns the value to 1; 0x4 does not.
    XFormuleContext::SetGenerationFlagsReader([&flags] { return flags; });
    EXPECT_EQ(Eval("GENERERALTI").value, 1);
    flags = 0x8;
    EXPECT_EQ(Eval("GENERERALTI").value, 1);
    flags = 0x4;
    EXPECT_EQ(Eval("GENERERALTI").value, 0);
    // The reader belongs to the class, not to this context, and would outlive the variable it
    // refers to. It has to be removed before the test returns.
    XFormuleContext::SetGenerationFlagsReader(nullptr);
}

// Parentheses, leading minus signs and function calls each add depth, so each is tried beyond the
// bound. The result is a status of its own, kExhausted, with one message.
TEST_F(FormulaTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // Well inside the bound: fine.
    EXPECT_EQ(Eval(std::string(3000, '(') + "1" + std::string(3000, ')')).value, 1);
    // An even number of minus signs cancels out, which leaves 1.
    EXPECT_EQ(Eval(std::string(3000, '-') + "1").value, 1);

    for (const std::string& deep :
         {std::string(20000, '(') + "1" + std::string(20000, ')'), std::string(200000, '-') + "1", [] {
              // These calls are never closed: the depth bound has to stop the parse before the
              // missing parentheses can be reported.
              std::string s;
              for (int i = 0; i < 20000; ++i)
                  s += "ABS(";
              return s + "1";
          }()}) {
        messages.shown.clear();
        ctx.m_strFormule = deep;
        ctx.Reset();
        EXPECT_EQ(EvaluateFormula(ctx), XFormule::kExhausted);
        EXPECT_EQ(messages.shown.size(), 1u);
    }
}

// Fields of a record bound in the context's dictionary.
struct Visee {
    std::string m_strNom = "ABC";
    std::string m_strNumero = "12";
    // Has bit 3 set. A bit variable reads as the masked value, so BIT3 is 8 and not 1.
    std::int16_t m_nFlags = 0x8;
    std::int32_t m_nPoint = 77;
    double m_dHp = 1.5;
    float m_fDist = 2.5f;
    XTime m_time{90};
    // Bound under the name MAX, to collide with the function of that name.
    std::int32_t m_nMax = 42;
    XAngle m_angle;
};

class FormulaVariableTest : public FormulaTest {
protected:
    void SetUp() override {
        // The category ties the name FTVISEE to this record, and the fields added after it are
        // members of that record. A formula can use a field's bare name or put the category in
        // front.
        XDico& d = ctx.m_dico;
        d.AddCategory("FTVISEE", &visee);
        d.AddString("NOM", &Visee::m_strNom, 0);
        d.AddString("NUMERO", &Visee::m_strNumero, 0);
        d.AddShortBit("BIT3", &Visee::m_nFlags, 3);
        d.AddLong("POINT", &Visee::m_nPoint);
        d.AddDouble("HP", &Visee::m_dHp);
        d.AddFloat("DIST", &Visee::m_fDist);
        d.AddTime("HEURE", &Visee::m_time);
        d.AddLong("MAX", &Visee::m_nMax);
        d.AddAngle("ANGLE", &Visee::m_angle);
    }
    Visee visee;
};

TEST_F(FormulaVariableTest, NumericFieldsAreReadAtEachEvaluation) {
    EXPECT_EQ(Eval("HP*2").value, 3);
    // The time field built from 90 counts as the number 90, so the sum is 2.5+90.
    EXPECT_EQ(Eval("FTVISEE.DIST+HEURE").value, 92.5);
    EXPECT_EQ(Eval("BIT3").value, 8);
    // The entity word wins over a bare field, the category name reaches it.
    EXPECT_EQ(Eval("POINT").value, 3);
    EXPECT_EQ(Eval("FTVISEE.POINT").value, 77);
    // A variable named like a keyword is the variable.
    EXPECT_EQ(Eval("MAX+1").value, 43);
    // A condition in parentheses counts 1 or 0 in arithmetic.
    EXPECT_EQ(Eval("(HP > 1.2) * 1/(DIST)").value, 0.4);
    EXPECT_EQ(Eval("(HP > 3.5) * 1/(DIST)").value, 0);
    EXPECT_EQ(Eval("2 + (HP > 1) + (DIST < 1)").value, 3);
    EXPECT_EQ(Eval("(HP > 1) & (DIST > 1)").value, 1) << "still a condition for the logic";

    XFormule f;
    ASSERT_EQ(f.Parse(ctx, "HP+BIT3"), XFormule::kOk);
    // Changed after the parse: the result 10+0 proves that the parsed formula goes back to the
    // record for its values.
    visee.m_dHp = 10;
    visee.m_nFlags = 0;
    ASSERT_EQ(f.Evaluate(ctx), XFormule::kOk);
    EXPECT_EQ(ctx.m_dResult, 10);
}

// A bare word is upper-cased before the comparison, so NOM=abc matches ABC, but the items of a
// list are taken as written and [abc|DEF] does not. %XB matches because ABC contains B, although
// it has no X; %XY shares no letter with it.
TEST_F(FormulaVariableTest, TextsCompareWithWordsAndChoiceLists) {
    const ValueCase cases[] = {
        {"NOM=abc", 1},         {"NOM=ABC", 1},           {"NOM<>abc", 0},       {"NOM=xyz", 0},
        {"NOM<>xyz", 1},        {"NOM=[ABC|DEF]", 1},     {"NOM=[DEF| ABC]", 1}, {"NOM=[abc|DEF]", 0},
        {"NOM=%XB", 1},         {"NOM=%XY", 0},           {"NUMERO=12", 1},      {"NUMERO=13", 0},
        {"SI(NOM=abc;1;2)", 1}, {"SI(NOM=[X|Y];1;2)", 2},
    };
    for (const auto& c : cases) {
        const Evaluation e = Eval(c.formula);
        EXPECT_EQ(e.status, 0) << c.formula;
        EXPECT_EQ(e.value, c.expected) << c.formula;
    }
    EXPECT_TRUE(messages.shown.empty());
    // A text alone reads as its integer value.
    EXPECT_EQ(Eval("NUMERO").value, 12);
    // After a text the next word is a literal, even an operator.
    EXPECT_NE(Failure("NUMERO+1").find("Erreur"), std::string::npos);
    // The text is read again at each evaluation.
    XFormule f;
    ASSERT_EQ(f.Parse(ctx, "NOM=[ABC|DEF]"), XFormule::kOk);
    visee.m_strNom = "GHI";
    ASSERT_EQ(f.Evaluate(ctx), XFormule::kOk);
    EXPECT_EQ(ctx.m_dResult, 0);
}

// Failure cannot be used here: the formula succeeds with the value 0, and the message is an
// information.
TEST_F(FormulaVariableTest, UnterminatedChoiceListIsShownAndDoesNotMatch) {
    const Evaluation e = Eval("NOM=[ABC|DEF");
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.value, 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].style, kMbIconInformation);
    EXPECT_EQ(messages.shown[0].text, "Une liste de choix doit se terminer par '['");
}

TEST_F(FormulaVariableTest, ValuesWithoutANumberAreRefused) {
    // The name exists in the dictionary but an angle has no numeric reading, so it is reported as
    // an unknown identifier. The message names ANGLE alone, without the +1.
    EXPECT_NE(Failure("ANGLE+1").find("Identificateur non reconnu:\n Formule: ANGLE+1\nANGLE"),
              std::string::npos);
}

} // namespace
