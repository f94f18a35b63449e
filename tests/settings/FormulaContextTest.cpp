/*
 * Checks the parts of the formula evaluator that work around a single numeric formula: lists cut
 * at "!", SHAPE references to attributes, and the keyword, entity and choice-list lookups. The
 * SHAPE tests share a fixture in which a fake owner supplies named fields and a fake observation
 * supplies linked table records; a test that needs the observation attaches it to the context
 * itself. Formula text then goes through the fixture's Eval into EvaluateFormula, while
 * ResolveShapeReference is also called directly to see which attribute it picks. A message capture
 * is alive during the tests that expect a message, or expect none.
 */
#include "settings/FormulaLanguage.h"
#include "settings/XFormule.h"
#include "settings/XFormuleContext.h"

#include "platform/text/Text.h"
#include "tests/settings/FormulaTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

namespace {

// With the parameter 4 and the scale 200, $1*2 is 8 and PAPIER(5) is 5*200/1000 = 1. One failing
// piece discards the whole list, including the values already computed before it.
TEST(FormulaContextTest, ListGivesOneValuePerPieceOrNothing) {
    kst::test::MessageCapture messages;
    std::int32_t params[1] = {4};
    XFormuleContext ctx(params, 1, 200.0);
    // Starts at an impossible count so that the 3 below must have been written by the call.
    std::int16_t count = -1;

    const std::vector<double> values = ctx.EvaluateList("1+1!$1*2!PAPIER(5)", count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(values, (std::vector<double>{2, 8, 1}));

    // An empty piece counts as 0 and keeps its place, so the positions of the other values do not
    // shift; an empty text is one such piece.
    EXPECT_EQ(ctx.EvaluateList("1!!3", count), (std::vector<double>{1, 0, 3}));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ctx.EvaluateList("", count), (std::vector<double>{0}));

    // SI read in one piece does not carry into the next.
    EXPECT_TRUE(ctx.EvaluateList("SI(1<2;1;2)!$6", count).empty());

    // The failing $6 list above may have left its message, so the capture is emptied before
    // messages are counted.
    messages.shown.clear();
    count = -1;
    EXPECT_TRUE(ctx.EvaluateList("1!LN(-1)!3", count).empty());
    EXPECT_EQ(count, 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    // The message quotes the failing piece, LN(-1), and not the whole list text.
    EXPECT_EQ(messages.shown[0].text, "Logarithme négatif:\n Formule: LN(-1)\n");
}

// Linked GIS records of one observation: table -> objects, each a map of
// field -> attribute, in their default order.
class FakeObservation : public XFormuleObservation {
public:
    CShapeAttribute* FindLinkedShapeAttribute(std::string_view table, std::string_view field, int order,
                                              std::string_view sortField, bool ascending) override {
        // Recorded before the lookup is decided, so a request that finds nothing can be checked
        // too. The views are copied into strings because they may not outlive the call.
        calls.emplace_back(std::string(table), std::string(field), order, std::string(sortField), ascending);
        // Only PARCELLE.NOM with order 1 or 2 exists here. Sort field and direction have no effect
        // on the answer; tests check them through the recorded call.
        if (table != "PARCELLE" || field != "NOM" || order < 1 || order > 2) return nullptr;
        return &names[order - 1];
    }
    CShapeAttributeDesc desc{"NOM", kShapeString};
    // Both attributes are built on the address of the descriptor above, so an instance should stay
    // where it was created and not be copied.
    CShapeAttribute names[2] = {CShapeAttribute(&desc), CShapeAttribute(&desc)};
    std::vector<std::tuple<std::string, std::string, int, std::string, bool>> calls;
};

class FakeOwner : public XFormuleOwner {
public:
    CShapeAttribute* FindNamedAttribute(std::string_view name) override {
        // The comparison ignores case, which is what lets SHAPE.NB reach the field declared as
        // "Nb". The returned pointer aims into the vector, so own must not grow while a result is
        // in use.
        for (auto& a : own)
            if (a.m_pDesc && platform::text::EqualsNoCase(a.m_pDesc->m_strName, name)) return &a;
        return nullptr;
    }
    XFormuleObservation* GetEndObservation() override { return end; }
    CShapeAttributeDesc surface{"Surface", kShapeReal}, count{"Nb", kShapeInteger64},
        flag{"Bati", kShapeInteger, kShapeSubtypeBoolean}, level{"Niveau", kShapeInteger}, blob{"Blob", 8};
    // The order matters: the fixture fills these by index, from 0 for Surface to 3 for Niveau.
    // Blob stays unfilled because its type is the one the evaluator is expected to refuse.
    std::vector<CShapeAttribute> own{CShapeAttribute(&surface), CShapeAttribute(&count),
                                     CShapeAttribute(&flag), CShapeAttribute(&level), CShapeAttribute(&blob)};
    // Null by default, which makes ".END" references fail until a test supplies a last
    // observation.
    XFormuleObservation* end = nullptr;
};

class FormulaShapeTest : public ::testing::Test {
protected:
    void SetUp() override {
        obs.names[0].m_strValue = "12A";
        obs.names[1].m_strValue = "B7";
        owner.own[0].m_dValue = 125.5;
        // Too large for 32 bits yet exact in a double, so a narrowing on the way to the result
        // would show.
        owner.own[1].m_lValue = 1LL << 40;
        owner.own[2].m_nValue = 0x101; // first byte 1: true
        owner.own[3].m_nValue = -3;
        // The observation is deliberately not attached here:
        // TableFieldWithoutObservationIsNotRecognised depends on its absence.
        ctx.m_pOwner = &owner;
    }
    double Eval(const char* formula, int expectedStatus = 0) {
        ctx.m_strFormule = formula;
        // Planted so that a result left over from the previous formula cannot pass for a new one.
        // On an expected failure the returned number has no meaning and callers ignore it.
        ctx.m_dResult = -1;
        EXPECT_EQ(EvaluateFormula(ctx), expectedStatus) << formula;
        return ctx.m_dResult;
    }
    kst::test::MessageCapture messages;
    FakeObservation obs;
    FakeOwner owner;
    XFormuleContext ctx{nullptr, 0, 1000.0};
};

// The form is SHAPE.table(order,sort field DESC).field. What is left out becomes order 1, an empty
// sort field and ascending, and blanks around the arguments are dropped.
TEST_F(FormulaShapeTest, ReferencesCarryOrderSortAndDirection) {
    ctx.m_pObservation = &obs;
    EXPECT_EQ(ResolveShapeReference(ctx, "SHAPE.PARCELLE(2,NOM DESC).NOM"), &obs.names[1]);
    EXPECT_EQ(obs.calls.back(), std::make_tuple("PARCELLE", "NOM", 2, "NOM", false));
    EXPECT_EQ(ResolveShapeReference(ctx, "SHAPE.PARCELLE(1).NOM"), &obs.names[0]);
    EXPECT_EQ(obs.calls.back(), std::make_tuple("PARCELLE", "NOM", 1, "", true));
    EXPECT_EQ(ResolveShapeReference(ctx, "SHAPE.PARCELLE( 1 , SURF ).NOM"), &obs.names[0]);
    EXPECT_EQ(obs.calls.back(), std::make_tuple("PARCELLE", "NOM", 1, "SURF", true));
    EXPECT_EQ(ResolveShapeReference(ctx, "SHAPE.PARCELLE.NOM"), &obs.names[0]);
    EXPECT_EQ(std::get<2>(obs.calls.back()), 1);

    // Nothing found on a known observation: an empty attribute that reads 0.
    CShapeAttribute* none = ResolveShapeReference(ctx, "SHAPE.PARCELLE.SURFACE");
    // The fake returns null for SURFACE, yet the resolver gives back an attribute without a
    // descriptor. That keeps "no such record" (reads 0, so +1 gives 1) apart from "not a valid
    // reference", which is null.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->m_pDesc, nullptr);
    EXPECT_EQ(Eval("SHAPE.PARCELLE.SURFACE+1"), 1);

    // ".END" goes through the owner's alignment, and needs it.
    EXPECT_EQ(ResolveShapeReference(ctx, "SHAPE.PARCELLE.NOM.END"), nullptr);
    FakeObservation last;
    owner.end = &last;
    // The lookup must reach the end observation, not obs, with the order still applied.
    EXPECT_EQ(ResolveShapeReference(ctx, "SHAPE.PARCELLE(2).NOM.END"), &last.names[1]);
    EXPECT_EQ(last.calls.back(), std::make_tuple("PARCELLE", "NOM", 2, "", true));
    // The SHAPE prefix is matched in upper case, unlike the names of the owner's fields.
    EXPECT_EQ(ResolveShapeReference(ctx, "shape.PARCELLE.NOM"), nullptr);
}

// Each field type has its own way to a number: 125.5*2 gives 251 for a real, and a text such as
// "12A" gives its leading digits, 12.
TEST_F(FormulaShapeTest, AttributeValuesByFieldType) {
    EXPECT_EQ(Eval("SHAPE.surface*2"), 251);
    EXPECT_EQ(Eval("SHAPE.NB"), static_cast<double>(1LL << 40));
    EXPECT_EQ(Eval("SHAPE.BATI"), 1);
    // Being non-zero is not enough for a boolean: 2 reads as 0.
    owner.own[2].m_nValue = 2;
    EXPECT_EQ(Eval("SHAPE.BATI"), 0);
    EXPECT_EQ(Eval("SHAPE.NIVEAU"), -3);
    EXPECT_TRUE(messages.shown.empty());

    ctx.m_pObservation = &obs;
    EXPECT_EQ(Eval("SHAPE.PARCELLE(1).NOM"), 12);
    EXPECT_EQ(Eval("SHAPE.PARCELLE(2,NOM DESC).NOM=[A7|B7]"), 1);
    // The literal is upper-cased, the text compared as it stands.
    EXPECT_EQ(Eval("SHAPE.PARCELLE(2).NOM=b7"), 1);
    obs.names[1].m_strValue = "b7";
    EXPECT_EQ(Eval("SHAPE.PARCELLE(2).NOM=b7"), 0);
    // Order 3 is past the fake's two records, so the empty attribute contributes 0 and the sum is
    // 2.
    EXPECT_EQ(Eval("SHAPE.PARCELLE(3).NOM+2"), 2);
    EXPECT_TRUE(messages.shown.empty());

    Eval("SHAPE.BLOB", 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("Identificateur non reconnu"), std::string::npos);
}

TEST_F(FormulaShapeTest, TableFieldWithoutObservationIsNotRecognised) {
    // Without an observation a table field is an error, whereas a record missing from a known
    // observation reads 0.
    Eval("SHAPE.PARCELLE.NOM", 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "Identificateur non reconnu:\n Formule: SHAPE.PARCELLE.NOM\nSHAPE.PARCELLE.NOM");
}

// Lookups ignore case but need the whole word: CERCLES is not CERCLE and yields 65535, the value
// for no match.
TEST(FormulaLookupTest, WordsKeywordsAndChoiceItems) {
    EXPECT_EQ(GetEntityKindCode("cercle"), 5);
    EXPECT_EQ(GetEntityKindCode("SYMBOLE"), 6);
    EXPECT_EQ(GetEntityKindCode("CERCLES"), 65535);

    XFormulaToken token = kTokEnd;
    // SINON shares the token of SI, so the two words cannot be told apart after the lookup.
    EXPECT_TRUE(FindFormulaKeyword("sinon", token));
    EXPECT_EQ(token, kTokSi);
    EXPECT_TRUE(FindFormulaKeyword("Ou", token));
    EXPECT_EQ(token, kTokOr);
    EXPECT_FALSE(FindFormulaKeyword("ECHELLE", token));

    // The position is the end of the word on entry and its start on success: in "3+abs" it goes
    // from 5 to 2. On failure it must stay untouched.
    size_t pos = 5;
    EXPECT_TRUE(FindFormulaKeywordBefore("3+abs", pos));
    EXPECT_EQ(pos, 2u);
    pos = 9;
    EXPECT_TRUE(FindFormulaKeywordBefore("2*entierp", pos));
    EXPECT_EQ(pos, 2u);
    pos = 3;
    EXPECT_FALSE(FindFormulaKeywordBefore("3+x", pos));
    EXPECT_EQ(pos, 3u);

    kst::test::MessageCapture messages;
    std::string item;
    // Blanks before an item are skipped but those after it are kept, hence "B ". Each call returns
    // where the next one starts, and after the closing bracket that is the list's size, 7.
    const std::string_view list = "[ A|B ]";
    size_t next = ReadChoiceListItem(list, 0, item);
    EXPECT_EQ(item, "A");
    next = ReadChoiceListItem(list, next, item);
    EXPECT_EQ(item, "B ");
    EXPECT_EQ(next, list.size());
    // A list that ends without "]" returns npos and shows an information, not an error.
    EXPECT_EQ(ReadChoiceListItem("[A|B", 3, item), std::string_view::npos);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].style, kMbIconInformation);
}

} // namespace
