// The checks and conversions of codes on a site: the library check of a
// code with its report lines, the conversion into a label code, the
// collection of an associated code's block attributes and the walk of the
// associations towards a GIS table.
#include "codification/CodeMaintenance.h"
#include "codification/CCode.h"
#include "document/CKestDoc.h"
#include "document/CodeAssociations.h"
#include "document/XLayer.h"
#include "document/XLineType.h"
#include "document/XStyle.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"

#include "FakeAppServices.h"

#include <gtest/gtest.h>

namespace {

// A site with the layers "0" and "Bâti", the styles "STANDARD" and "ISO",
// the line type "CONTINU" and the blocks "ARBRE" (tags ESSENCE " 12 " and
// HAUTEUR), "MODEL_SPACE_1" and "*MODEL_SPACE"; the report is kept.
class CodeMaintenanceTest : public ::testing::Test {
protected:
    // Layer "0", the style and the line type are added only when the new document does not bring
    // them, so no name is entered twice. The layers come before the blocks because AddBlock looks
    // up layer "0". A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(doc.OnNewDocument());
        if (!doc.FindLayer("0")) doc.AddLayer("0");
        doc.AddLayer("Bâti");
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        doc.AddStyle("ISO");
        if (!doc.FindLineType("CONTINU")) doc.AddLineType(std::make_unique<XLineType>("CONTINU"));
        // The blanks around 12 are deliberate: the collection test expects them trimmed.
        AddBlock("ARBRE", {{"ESSENCE", " 12 "}, {"HAUTEUR", "0"}});
        // Both names exist as blocks, so a finding about either cannot be the one for a missing
        // block.
        AddBlock("MODEL_SPACE_1", {});
        AddBlock("*MODEL_SPACE", {});
        // The text is appended, not replaced, so findings of successive checks add up until a test
        // clears the report.
        doc.m_appendToPad = [this](const std::string& text) {
            report += text;
            return true;
        };
    }
    // Builds a block with one attribute definition per tag on layer "0", which must already exist.
    // The block is filled completely before the document receives it.
    void AddBlock(const char* name, std::vector<std::pair<const char*, const char*>> tags) {
        auto block = std::make_unique<XBlock>();
        block->m_name = name;
        block->m_document = &doc;
        for (const auto& tag : tags) {
            auto* definition = new XAttDef;
            definition->m_tag = tag.first;
            definition->m_text = tag.second;
            definition->m_height = 1;
            // The extents are computed only once the text and the height are set.
            definition->ComputeExtents();
            block->AddEntity(definition, doc.FindLayer("0"));
        }
        doc.AddBlock(std::move(block));
    }
    // Returns the code just appended, at index count - 1. Tests keep such references while adding
    // further codes, so a code must stay at its address when the array grows.
    CCode& Add(const std::string& name, std::int16_t kind) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        return *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
    }
    // Makes a punctual symbol code whose main offset, number 0, inserts the block on layer "0".
    // The block name is not looked up, so a test can name one that does not exist, such as SAPIN.
    CCode& Symbol(const std::string& name, const char* block) {
        CCode& code = Add(name, CCode::kSymbol);
        code.SetOption(CCode::kPonctuel, true);
        code.GetDeport(0)->m_strPlan = "0";
        code.GetDeport(0)->m_strBlock = block;
        return code;
    }
    // Appends an association by name only; the name may be unknown or written in another case. The
    // reference outlives later additions because the description is held by pointer.
    static CCodeAssocieDesc& Associate(CCode& code, const std::string& name) {
        code.m_arrCodesAssocies.push_back(std::make_unique<CCodeAssocieDesc>());
        code.m_arrCodesAssocies.back()->m_strCode = name;
        return *code.m_arrCodesAssocies.back();
    }
    // Makes one default value for a block's tag. Label 0 marks an ordinary block attribute; a
    // nonzero number marks a label line, as with the entry LIGNE in the collection test.
    static std::unique_ptr<CAttributDefaultValue> Value(const char* block, const char* tag, const char* value,
                                                        int label = 0) {
        auto entry = std::make_unique<CAttributDefaultValue>();
        entry->m_strBlock = block;
        entry->m_strTag = tag;
        entry->m_strValeur = value;
        entry->m_nEtiquette = static_cast<std::uint16_t>(label);
        return entry;
    }
    // The report without its line ends' carriage returns.
    std::string Report() const {
        std::string text = report;
        std::erase(text, '\r');
        return text;
    }

    // Declared before the document, so the services exist when it is constructed and are still
    // there when it is destroyed.
    FakeAppServices app;
    CKestDoc doc;
    std::string report;
};

TEST_F(CodeMaintenanceTest, TheLibraryCheckWritesOneLinePerFinding) {
    CCode& point = Add("PT", CCode::kPoint);
    EXPECT_TRUE(CheckDefinition(point));
    EXPECT_EQ(report, "");

    // The layer ABSENT does not exist, yet the macro passes: for this kind of code the missing
    // point layer is no finding.
    CCode& macro = Add("MAC", CCode::kMacro);
    macro.m_strPlanPoint = "ABSENT";
    EXPECT_TRUE(CheckDefinition(macro));

    // The report has stayed empty through the two checks above, so it now holds the line for B
    // alone.
    CCode& b = Add("B", CCode::kPoint);
    Associate(b, "A");
    EXPECT_FALSE(CheckDefinition(b));
    EXPECT_EQ(Report(), "Code B: le code associé A n'existe pas\n");

    // One change to a fresh code and the complete report it must give. An empty expected text also
    // means that the check must answer true.
    struct Case {
        const char* what;
        std::function<void(CCode&)> change;
        const char* expected;
    };
    // The site is otherwise in order for each case, so one change gives at most one line. The last
    // case needs the point code PT from above: it exists, so the finding concerns its kind and not
    // its absence.
    const std::vector<Case> cases = {
        {"missing layer", [](CCode& c) { c.m_strPlanNumero = "Réseaux"; },
         "Code C: Le plan Réseaux n'est pas défini en bibliothèque\n"},
        {"missing style", [](CCode& c) { c.m_strStyleAlti = "GOTHIC"; },
         "Code C: Le style GOTHIC n'est pas défini en bibliothèque\n"},
        {"attribute block and its layer",
         [](CCode& c) {
             // The attribute layer exists, which leaves the block as the only finding.
             c.SetOption(CCode::kAttribut, true);
             c.m_strPlanAttribut = "Bâti";
             c.m_strSymbAttribut = "SOMMET";
         },
         "Code C: Le block attribut SOMMET n'existe pas\n"},
        {"attribute block into the model space",
         [](CCode& c) {
             // The asterisk is part of the block name but not of the message: "*MODEL_SPACE" is
             // reported as MODEL_SPACE.
             c.SetOption(CCode::kAttribut, true);
             c.m_strPlanAttribut = "0";
             c.m_strSymbAttribut = "*MODEL_SPACE";
         },
         "Code C: Référence circulaire sur MODEL_SPACE\n"},
        {"a model space name at the start is an ordinary block",
         [](CCode& c) {
             c.SetOption(CCode::kAttribut, true);
             c.m_strPlanAttribut = "0";
             c.m_strSymbAttribut = "MODEL_SPACE_1";
         },
         ""},
        {"associated code that is not punctual", [](CCode& c) { Associate(c, "PT"); },
         "Code C: le code associé PT n'est pas un symbole ponctuel\n"},
    };
    for (const Case& c : cases) {
        report.clear();
        // The C of the previous case is removed first, so each change starts from default values
        // and the name stays unique in the library.
        doc.m_arrCodes.TakeIf([](const CCode& code) { return code.m_strCode == "C"; });
        CCode& code = Add("C", CCode::kPoint);
        c.change(code);
        // The answer and the report are tied together: true exactly when nothing was written.
        EXPECT_EQ(CheckDefinition(code), std::string(c.expected).empty()) << c.what;
        EXPECT_EQ(Report(), c.expected) << c.what;
    }
}

TEST_F(CodeMaintenanceTest, TheLibraryCheckLooksAtTheOffsetsOfSymbolsAndAlignments) {
    Symbol("ARB", "ARBRE");
    Symbol("SAP", "SAPIN");
    Symbol("MOD", "*MODEL_SPACE");
    // Names the same missing block as SAP but passes, since the block of a label code is not
    // checked.
    CCode& label = Symbol("ETQ", "SAPIN");
    label.SetOption(CCode::kEtiquette, true);
    // ARB is a punctual symbol, so this association passes where the one with the point code PT
    // was refused.
    Associate(Add("P", CCode::kPoint), "ARB");
    for (const char* name : {"ARB", "ETQ", "P"}) {
        EXPECT_TRUE(CheckDefinition(*doc.FindCode(name))) << name;
    }
    EXPECT_EQ(report, "");
    EXPECT_FALSE(CheckDefinition(*doc.FindCode("SAP")));
    EXPECT_FALSE(CheckDefinition(*doc.FindCode("MOD")));
    EXPECT_EQ(Report(), "Code SAP: Insertion de block: le block SAPIN n'existe pas\n"
                        "Code MOD: Référence circulaire sur MODEL_SPACE\n");

    // An alignment whose main offset placed blocks is a plain line after
    // the check, even when the check finds nothing.
    report.clear();
    CCode& wall = Add("MUR", CCode::kAlignment);
    CDeport& main = *wall.GetDeport(0);
    main.m_strPlan = "0";
    main.m_strTypeDeLigne = "CONTINU";
    main.m_strBlock = "ARBRE";
    // The type is a mask and the enumerators are bit positions, hence the shifts. Three bits are
    // set here; the check must leave the line bit alone.
    main.m_nType = (1u << CDeport::kBloc) | (1u << CDeport::kHachures) | (1u << CDeport::kAmorces);
    EXPECT_TRUE(CheckDefinition(wall));
    EXPECT_EQ(report, "");
    EXPECT_EQ(main.m_nType, 1u << CDeport::kLigne);
    EXPECT_EQ(main.m_strBlock, "");

    // The further offsets: a construction offset is skipped, a block offset
    // has its block checked, every other its layer and line type.
    auto offset = [&](std::uint32_t type, const char* layer, const char* lineType, const char* block) {
        wall.m_lstDeports.push_back(std::make_unique<CDeport>());
        CDeport& d = *wall.m_lstDeports.back();
        d.m_nType = type;
        d.m_strPlan = layer;
        d.m_strTypeDeLigne = lineType;
        d.m_strBlock = block;
    };
    // Neither the layer nor the line type exists, and still no line is expected for this offset.
    offset(1u << CDeport::kConstruction, "ABSENT", "ABSENT", "");
    // Layer Bâti exists, so this offset gives two findings, the line type before the block.
    offset(1u << CDeport::kBloc, "Bâti", "TIRETS", "SAPIN");
    EXPECT_FALSE(CheckDefinition(wall));
    EXPECT_EQ(Report(), "Code MUR: Le type de ligne TIRETS n'est pas défini en bibliothèque\n"
                        "Code MUR: Insertion de block: le block SAPIN n'existe pas\n");
}

TEST_F(CodeMaintenanceTest, APunctualSymbolWithAttributesBecomesALabelCode) {
    // Has an attribute default but is oriented instead of punctual, which is enough for a refusal.
    CCode& oriented = Symbol("OR", "ARBRE");
    oriented.SetOption(CCode::kPonctuel, false);
    oriented.SetOption(CCode::kOriente, true);
    oriented.m_arrAttributDefaults.push_back(Value("ARBRE", "ESSENCE", "chêne"));
    // Punctual, but without any attribute default there is nothing to turn into label lines, so it
    // is refused too.
    CCode& bare = Symbol("NU", "ARBRE");
    CCode& tree = Symbol("ARB", "ARBRE");
    tree.m_arrAttributDefaults.push_back(Value("ARBRE", "ESSENCE", "chêne"));
    tree.m_arrAttributDefaults.push_back(Value("ARBRE", "HAUTEUR", "=$1"));
    // Scale and reference point get values the conversion has to overwrite: "2" becomes "1.0", and
    // (4, 3) becomes (0, 1.8).
    tree.GetDeport(0)->m_strEchelleX = "2";
    tree.GetDeport(0)->m_ptRef[2] = {4.0, 3.0, 0.0};
    CCode& parent = Add("HAIE", CCode::kAlignment);
    // Written in lower case on purpose: the conversion of ARB must find this association whatever
    // the case. The one naming NU holds the same value and must stay untouched.
    Associate(parent, "arb").m_arrAttributs.push_back(Value("ARBRE", "ESSENCE", "if"));
    Associate(parent, "NU").m_arrAttributs.push_back(Value("ARBRE", "ESSENCE", "if"));

    EXPECT_FALSE(ConvertToLabel(oriented));
    EXPECT_FALSE(oriented.TestOption(CCode::kEtiquette));
    EXPECT_FALSE(ConvertToLabel(bare));
    EXPECT_FALSE(bare.IsLabel());

    ASSERT_TRUE(ConvertToLabel(tree));
    EXPECT_TRUE(tree.IsLabel());
    const CDeport& main = *tree.GetDeport(0);
    EXPECT_EQ(main.m_strEchelleX, "1.0");
    EXPECT_EQ(main.m_strEchelleY, "1.0");
    EXPECT_EQ(main.m_strEchelleZ, "1.0");
    EXPECT_EQ(main.m_strEchelleSousBloc[0], "1.0");
    EXPECT_EQ(main.m_ptRef[2][0], 0.0);
    EXPECT_EQ(main.m_ptRef[2][1], 1.8);
    // The label takes the first style of the site.
    EXPECT_EQ(main.m_strStyleAttribut, doc.GetStyleAt(0)->GetStyleName());
    // Both defaults get the number 1, so it is not a running count of the lines. The block name is
    // emptied along with it.
    for (const auto& value : tree.m_arrAttributDefaults) {
        EXPECT_EQ(value->m_nEtiquette, 1);
        EXPECT_EQ(value->m_strBlock, "");
    }
    // The associations naming it carry label lines, the others are left.
    EXPECT_EQ(parent.m_arrCodesAssocies[0]->m_arrAttributs[0]->m_nEtiquette, 1);
    EXPECT_EQ(parent.m_arrCodesAssocies[0]->m_arrAttributs[0]->m_strBlock, "");
    EXPECT_EQ(parent.m_arrCodesAssocies[1]->m_arrAttributs[0]->m_nEtiquette, 0);

    // Once a label code it is refused.
    EXPECT_FALSE(ConvertToLabel(tree));
}

TEST_F(CodeMaintenanceTest, AnAssociatedCodeCollectsTheAttributesOfItsBlock) {
    Symbol("ARB", "ARBRE");
    Add("PT", CCode::kPoint);
    Symbol("SAP", "SAPIN");
    CCodeAssocieDesc desc;
    desc.m_strCode = "ARB";
    // ARBRE has the tags ESSENCE and HAUTEUR. HAUTEUR keeps the value given here, AGE is dropped
    // because the block has no such tag, and ESSENCE is appended with the text of its definition.
    // The result 2 matches the block's tags, not the three entries left.
    desc.m_arrAttributs.push_back(Value("ARBRE", "HAUTEUR", "=$2"));
    desc.m_arrAttributs.push_back(Value("ARBRE", "AGE", "3"));
    desc.m_arrAttributs.push_back(Value("", "LIGNE", "texte", 1));
    EXPECT_EQ(CollectBlockAttributes(desc, doc), 2);
    ASSERT_EQ(desc.m_arrAttributs.size(), 3u);
    EXPECT_EQ(desc.m_arrAttributs[0]->m_strValeur, "=$2"); // kept as it was
    EXPECT_EQ(desc.m_arrAttributs[1]->m_strTag, "LIGNE");  // a label line stays
    EXPECT_EQ(desc.m_arrAttributs[2]->m_strTag, "ESSENCE");
    EXPECT_EQ(desc.m_arrAttributs[2]->m_strBlock, "ARBRE");
    EXPECT_EQ(desc.m_arrAttributs[2]->m_strValeur, "12"); // the blanks trimmed

    // Lookups: case-sensitive, an empty block name for any block.
    EXPECT_EQ(FindAttributDefault(desc.m_arrAttributs, "", "ESSENCE"), desc.m_arrAttributs[2].get());
    EXPECT_EQ(FindAttributDefault(desc.m_arrAttributs, "ARBRE", "HAUTEUR"), desc.m_arrAttributs[0].get());
    EXPECT_EQ(FindAttributDefault(desc.m_arrAttributs, "ARBRE", "hauteur"), nullptr);
    EXPECT_EQ(FindAttributDefault(desc.m_arrAttributs, "arbre", "HAUTEUR"), nullptr);

    // Nothing to collect: no code, not a symbol code, no block.
    for (const char* name : {"ABSENT", "PT", "SAP"}) {
        CCodeAssocieDesc other;
        other.m_strCode = name;
        other.m_arrAttributs.push_back(Value("ARBRE", "AGE", "3"));
        EXPECT_EQ(CollectBlockAttributes(other, doc), 0) << name;
    }

    // A copy replaces the destination's defaults by copies of the source's.
    CCodeAssocieDesc copy;
    // This entry must vanish in the assignment: three entries are expected afterwards, not four.
    copy.m_arrAttributs.push_back(Value("X", "Y", "Z"));
    copy = desc;
    ASSERT_EQ(copy.m_arrAttributs.size(), 3u);
    // Different addresses show that the entries themselves were copied, so neither description
    // depends on the other's lifetime.
    EXPECT_NE(copy.m_arrAttributs[0].get(), desc.m_arrAttributs[0].get());
    EXPECT_EQ(copy.m_arrAttributs[2]->m_strValeur, "12");
    EXPECT_EQ(desc.m_arrAttributs.size(), 3u);
}

TEST_F(CodeMaintenanceTest, TheWalkTowardsAGisTableFollowsTheAssociationsAndEndsOnACycle) {
    CCode& a = Add("A", CCode::kPoint);
    CCode& b = Add("B", CCode::kPoint);
    CCode& c = Add("C", CCode::kPoint);
    // An association with an unknown code is passed over, and the walk goes on to B.
    Associate(a, "ABSENT");
    Associate(a, "B");
    Associate(b, "A");
    std::vector<const CCode*> visited;
    EXPECT_FALSE(CollectAssociatedCodes(doc, a, "RESEAU", &visited));
    // The start is not recorded on departure. A appears only because B leads back to it, hence B
    // before A.
    EXPECT_EQ(visited, (std::vector<const CCode*>{&b, &a}));
    EXPECT_FALSE(CollectAssociatedCodes(doc, a, "RESEAU"));

    // The second visit of A ends only A's level: B goes on to C.
    Associate(b, "C");
    c.m_strTable = "RESEAU";
    EXPECT_TRUE(CollectAssociatedCodes(doc, a, "RESEAU"));
    // Table names are compared with their case.
    EXPECT_FALSE(CollectAssociatedCodes(doc, a, "reseau"));
    // A code met again ends its level at once: the C after it is not seen.
    CCode& d = Add("D", CCode::kPoint);
    Associate(d, "A");
    Associate(d, "A");
    Associate(d, "C");
    // Takes C off B again. C can now be reached from D only through D's third association, which
    // stands behind the repeated A.
    b.m_arrCodesAssocies.pop_back();
    EXPECT_FALSE(CollectAssociatedCodes(doc, d, "RESEAU"));
    // A code of the table itself answers without its associations.
    a.m_strTable = "BATI";
    // The list still holds B and A from the first walk; without this the check for an empty list
    // would fail.
    visited.clear();
    EXPECT_TRUE(CollectAssociatedCodes(doc, a, "BATI", &visited));
    EXPECT_TRUE(visited.empty());
}

} // namespace
