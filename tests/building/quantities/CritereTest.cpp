// Selection criteria over a drawing: the layer shortcut, the formula path,
// hidden layers and coded objects, the quantity and the check formulas, the
// description and the file form.
#include "tests/building/quantities/QuantitiesFixture.h"

#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

namespace kst::test {
namespace {

TEST(CritereSelection, LayerShortcutTakesTheWholeLayerHiddenOrNot) {
    QuantitiesDrawing d;
    XLine* wall = d.Line(3, "Murs");
    d.Line(4, "BATI");
    d.layers.at(d.LayerIndex("Murs"))->on = false;
    // The coded object has one member on each layer. Only the member on Murs is expected, so the
    // selection looks inside the object and never returns the object itself.
    TestCodedObject* code = d.Coded({{2, "Murs"}, {5, "BATI"}});
    const std::vector<XEntity*> expected{wall, code->members[0]};
    // Spaces before the equal sign and on either side of the layer name are ignored.
    for (const char* text : {"CALQUE=  Murs", "CALQUE =Murs", "CALQUE=Murs  "}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(d.Select(text, false), expected);
    }
}

TEST(CritereSelection, ASecondEqualSignMakesItAFormula) {
    QuantitiesDrawing d;
    // A layer of that very name, hidden: the shortcut would take its line
    // whatever the hidden flag, a formula never sees it without includeHidden.
    d.Line(3, "A=B");
    d.layers.at(d.LayerIndex("A=B"))->on = false;
    EXPECT_TRUE(d.Select("CALQUE=A=B", false).empty());
    EXPECT_EQ(d.Select("CALQUE=A", false).size(), 0u); // no layer A: the formula path, nothing hidden seen
}

TEST(CritereSelection, EmptySelectionTakesMembersInsteadOfCodedObjects) {
    QuantitiesDrawing d;
    XLine* a = d.Line(3, "BATI");
    XLine* hidden = d.Line(4, "Cache");
    d.layers.at(d.LayerIndex("Cache"))->on = false;
    // The two members lie on different layers, so without hidden layers one is kept and the other
    // dropped: visibility is judged for each member, not for the object as a whole.
    TestCodedObject* code = d.Coded({{2, "BATI"}, {5, "Cache"}});
    EXPECT_EQ(d.Select("", true), (std::vector<XEntity*>{a, hidden, code->members[0], code->members[1]}));
    EXPECT_EQ(d.Select("", false), (std::vector<XEntity*>{a, code->members[0]}));
}

TEST(CritereSelection, FormulasReadTheEntityAndItsKindRecord) {
    QuantitiesDrawing d;
    XLine* shortLine = d.Line(2, "BATI");
    XLine* farLine = d.Line(2, "BATI", 10);
    XArc* arc = d.Arc();
    XCircle* circle = d.Circle(1);
    // Results come in drawing order, not in the order the formula names the kinds: CERCLE OU ARC
    // still gives the arc first. The kind word may be in lower case. In the case with !1, the
    // second expression would select everything if it counted.
    struct Case {
        const char* selection;
        std::vector<XEntity*> expected;
    } cases[] = {
        {"(TYPE = ARC)", {arc}},
        {"(TYPE = ligne)", {shortLine, farLine}},
        {"(TYPE = CERCLE) OU (TYPE = ARC)", {arc, circle}},
        // Another kind's record reads its defaults: the arc's LGX1 is 0.
        {"LINE.LGX1 > 5", {farLine}},
        // Only the first of several expressions counts.
        {"(TYPE = ARC)!1", {arc}},
        {"0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        EXPECT_EQ(d.Select(c.selection, true), c.expected);
    }
}

TEST(CritereSelection, AFormulaThatFailsSelectsNothing) {
    QuantitiesDrawing d;
    d.Line(2);
    d.Line(3);
    // One formula is incomplete and the other divides by zero. Either way the result is an empty
    // list, with no entity taken before the failure.
    Messages boxes;
    EXPECT_TRUE(d.Select("(TYPE = ", true).empty());
    EXPECT_TRUE(d.Select("1/0", true).empty());
    EXPECT_FALSE(boxes.texts.empty()); // the evaluator reports, the criterion adds nothing
}

TEST(CritereEvaluate, QuantityFormulaSeesTheSumsOfAllSelectedEntities) {
    QuantitiesDrawing d;
    d.Line(3);
    d.Line(4);
    d.Circle(1, "Autre");
    CCritere c("(TYPE = LIGNE)");
    c.m_strFormule = "2*CRITERE.LONGUEUR";
    // The second run shows that the sums start again at each evaluation. The lines give 3 + 4 = 7
    // and so 14; sums carried over would give 28 and a count of 4. The circle has another kind and
    // adds nothing.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(c.Evaluate(d));
        EXPECT_DOUBLE_EQ(c.m_dValeur, 14.0) << "run " << run;
        EXPECT_DOUBLE_EQ(c.m_sums[XEntityMesures::kNombre], 2.0);
    }
    // A failing formula leaves the value as it was.
    Messages boxes;
    c.m_strFormule = "CRITERE.LONGUEUR/0";
    EXPECT_FALSE(c.Evaluate(d));
    EXPECT_DOUBLE_EQ(c.m_dValeur, 14.0);
}

TEST(CritereEvaluate, NothingSelectedGivesZeroSums) {
    QuantitiesDrawing d;
    d.Line(3);
    CCritere c("(TYPE = ARC)");
    c.m_strFormule = "CRITERE.LONGUEUR + CRITERE.NOMBRE";
    // The old value of 99 must be overwritten: an empty selection still evaluates the formula,
    // with both sums at 0, and counts as a success.
    c.m_dValeur = 99;
    ASSERT_TRUE(c.Evaluate(d));
    EXPECT_DOUBLE_EQ(c.m_dValeur, 0.0);
}

TEST(CritereVerify, OnlyExactlyZeroFails) {
    QuantitiesDrawing d;
    XLine* three = d.Line(3);
    XLine* four = d.Line(4);
    struct Case {
        const char* selection;
        // The check formula yields a number for each selected entity, and the entity fails when
        // that number is 0, so -1 passes. With CRITERE.LONGUEUR > 3.5 the line of 3 fails and the
        // line of 4 passes; their total of 7 would let both pass.
        const char* check;
        std::vector<const XEntity*> failures;
    } cases[] = {
        {"(TYPE = LIGNE)", "-1", {}},
        {"(TYPE = LIGNE)", "0.0", {three, four}},
        // Each entity is checked with its own measures.
        {"(TYPE = LIGNE)", "CRITERE.LONGUEUR > 3.5", {three}},
        {"(TYPE = LIGNE)", "", {}},
        // A selection of nothing gives one result without entity.
        {"(TYPE = ARC)", "1", {nullptr}},
        {"(TYPE = ARC)", "", {nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selection) + " / " + c.check);
        CCritere critere(c.selection);
        critere.m_strFormule = c.check;
        std::vector<const XEntity*> failures;
        // The return value is the length of the list, so the null entry for an empty selection
        // counts as one failure, even when the check formula is empty.
        EXPECT_EQ(critere.Verify(d, failures), static_cast<int>(c.failures.size()));
        EXPECT_EQ(failures, c.failures);
    }
}

TEST(CritereVerify, AnEvaluatorErrorEndsTheCheck) {
    QuantitiesDrawing d;
    d.Line(3);
    d.Line(4);
    Messages boxes;
    CCritere critere("");
    // For the line of 3 this gives 1/(3 - 4) = -1, which passes. The line of 4 divides by zero,
    // and that ends the run without being counted as a failure.
    critere.m_strFormule = "1/(CRITERE.LONGUEUR - 4)";
    std::vector<const XEntity*> failures;
    EXPECT_EQ(critere.Verify(d, failures), 0);
    // Now the line of 3 gives 0/(3 - 4), which is zero and is counted before the error on the line
    // of 4.
    critere.m_strFormule = "(CRITERE.LONGUEUR - 3) / (CRITERE.LONGUEUR - 4)";
    EXPECT_EQ(critere.Verify(d, failures), 1); // the first line fails, the second stops the run
}

TEST(CritereDescription, KindWordsInTheirOrderThenTheSelection) {
    struct Case {
        std::vector<int> bits;
        const char* expected;
    } cases[] = {
        {{}, "ENTITE=TOUTES, (TYPE = ARC)"},
        {{CCritere::kBitLigne, CCritere::kBitTexte}, "ENTITE=LIGNE, TEXTE, (TYPE = ARC)"},
        {{CCritere::kBitTexte, CCritere::kBitSymbole, CCritere::kBitAttribut, CCritere::kBitArc,
          CCritere::kBitCercle, CCritere::kBitLigne},
         "ENTITE=LIGNE, CERCLE, ARC, ATTRIBUT, SYMBOLE, TEXTE, (TYPE = ARC)"},
        {{CCritere::kBitPoint, CCritere::kBitPolyligne, CCritere::kBitSurface, CCritere::kBitSolide},
         "ENTITE=(TYPE = ARC)"},
    };
    // The bits are set in the order listed, yet the words follow one fixed order. The last case
    // sets kinds that have no word: the text then has neither TOUTES nor a comma, because TOUTES
    // is only written when no bit is set.
    for (const Case& c : cases) {
        CCritere critere("(TYPE = ARC)");
        for (int bit : c.bits)
            critere.SetKindBit(bit, true);
        EXPECT_EQ(critere.GetDescription(), c.expected);
    }
}

TEST(CritereFile, FieldsComeBackAndWorkingValuesStartAgain) {
    CCritere c("CALQUE=Murs");
    c.m_strNom = "Murs porteurs";
    c.m_strFormule = "CRITERE.LONGUEUR * 2,5";
    c.SetKindBit(CCritere::kBitArc, true);
    c.SetKindBit(CCritere::kBitAttribut, true);
    c.m_dValeur = 12;
    c.m_sums[XEntityMesures::kLongueur] = 5;
    c.m_zMin = 3;
    platform::Archive out;
    c.Serialize(out);
    // Each string takes one byte more than its characters, so the three need 14 + 23 + 12 = 49
    // bytes and the whole record 55.
    EXPECT_EQ(out.Bytes().size(), (1 + 13) + (1 + 22) + (1 + 11) + 4 + 2u);

    platform::Archive in(out.Bytes());
    CCritere back;
    // These values are set before reading so that the zeros below prove a reset by Serialize, not
    // just a fresh object.
    back.m_dValeur = 7;
    back.m_sums[XEntityMesures::kNombre] = 4;
    back.Serialize(in);
    EXPECT_EQ(back.m_strNom, c.m_strNom);
    EXPECT_EQ(back.m_strFormule, c.m_strFormule);
    EXPECT_EQ(back.m_strSelection, c.m_strSelection);
    // The bits are written as plain numbers, not by their names, so renumbering the constants
    // would fail here instead of silently changing the meaning of stored records.
    EXPECT_EQ(back.m_nKindBits, (1u << 2) | (1u << 10));
    EXPECT_EQ(back.m_dValeur, 0.0);
    EXPECT_EQ(back.m_sums[XEntityMesures::kNombre], 0.0);
    // The height range comes back inverted, minimum above maximum, and the 3 set in c.m_zMin is
    // not carried over.
    EXPECT_EQ(back.m_zMin, 100000.0);
    EXPECT_EQ(back.m_zMax, -100000.0);
}

} // namespace
} // namespace kst::test
