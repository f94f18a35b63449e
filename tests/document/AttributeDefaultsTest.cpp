/*
 * Covers the path by which attribute defaults reach the attributes of a placed block. The fixture
 * prepares one document whose layer, text style, attribute styles and block are found by name. One
 * test applies entries straight to a bare attribute; the other lets a CCode pick the entry by
 * block and tag while XInsert places the block. Layers and styles are compared by pointer, so a
 * lookup must give the document's own object.
 */
#include "codification/CCode.h"
#include "codification/CStyleAttribut.h"
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "document/XStyle.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"

#include "FakeAppServices.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {

// All four arguments are strings, in the order block, tag, value, style, so a swapped pair still
// compiles.
std::unique_ptr<CAttributDefaultValue> Default(std::string block, std::string tag, std::string value,
                                               std::string style) {
    auto entry = std::make_unique<CAttributDefaultValue>();
    entry->m_strBlock = std::move(block);
    entry->m_strTag = std::move(tag);
    entry->m_strValeur = std::move(value);
    entry->m_strStyle = std::move(style);
    return entry;
}

// A site at 1/500 with the layer "Bâti", the text style "ROMANS", the
// attribute styles "Cote" (all of them found) and "Absent" (naming what the
// site lacks), and a block "ARBRE" of the definitions ESSENCE and HAUTEUR.
class AttributeDefaultsTest : public ::testing::Test {
protected:
    // OnNewDocument comes first because the definitions below go on layer "0", which it creates. A
    // failed ASSERT here makes GoogleTest skip the test body.
    void SetUp() override {
        // A new site has its line types and layer "0".
        ASSERT_TRUE(doc.OnNewDocument());
        doc.m_nEchelle = 500;
        bati = doc.AddLayer("Bâti");
        ASSERT_NE(bati, nullptr);
        romans = doc.m_arrStyles.Add(std::make_unique<XStyle>("ROMANS"));
        AddStyle("Cote", "Bâti", "ROMANS", 2.5, 2.0, 3);
        AddStyle("Absent", "Réseaux", "ISO", 0, 0, 5);
        auto block = std::make_unique<XBlock>();
        block->m_name = "ARBRE";
        block->m_document = &doc;
        block->AddEntity(Definition("ESSENCE", "?"), doc.FindLayer("0"));
        block->AddEntity(Definition("HAUTEUR", "0"), doc.FindLayer("0"));
        doc.AddBlock(std::move(block));
    }
    void AddStyle(const char* name, const char* layer, const char* text, double h, double w, int colour) {
        auto style = std::make_unique<CStyleAttribut>();
        style->m_strName = name;
        style->m_strPlan = layer;
        style->m_strStyle = text;
        style->m_dHauteur = h;
        style->m_dLargeur = w;
        style->m_nCouleur = static_cast<std::int16_t>(colour);
        doc.m_arrStylesAttribut.Add(std::move(style));
    }
    // Nothing here frees the definition: each caller hands it straight to the block.
    static XAttDef* Definition(const char* tag, const char* value) {
        auto* definition = new XAttDef;
        definition->m_tag = tag;
        definition->m_text = value;
        definition->m_height = 1;
        definition->ComputeExtents();
        return definition;
    }
    // The starting sizes and colour differ from what "Cote" gives (height 1 against 1.25, width
    // 0.5 against 1.0, colour 7 against 3), so a field left alone can be told from one that was
    // set.
    std::unique_ptr<XAttrib> Attribute() {
        auto attribute = std::make_unique<XAttrib>();
        attribute->m_pDoc = &doc;
        attribute->m_text = "avant";
        attribute->m_height = 1;
        attribute->m_dgnWidth = 0.5;
        attribute->SetColorIndex(7);
        return attribute;
    }

    // Members are built in this order and destroyed in reverse, so the document lives entirely
    // inside the isolated folders and the fake services.
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    XLayer* bati = nullptr;
    XStyle* romans = nullptr;
};

TEST_F(AttributeDefaultsTest, StyleGivesWhatTheSiteHasOfIt) {
    struct Case {
        const char* value;
        const char* style;
        const char* text;
        bool styled; // text style, sizes and layer of "Cote"
        int colour;
    };
    const Case cases[] = {
        {"CHENE", "Cote", "CHENE", true, 3},
        {"", "Cote", "avant", true, 3},     // no formula: the text stays
        {"CHENE", "Absent", "CHENE", false, 5}, // text style and layer missing, sizes 0: only the colour
        {"CHENE", "Inconnu", "CHENE", false, 7},
        {"CHENE", "", "CHENE", false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style) + "/" + c.value);
        const std::unique_ptr<XAttrib> made = Attribute();
        XAttrib& attribute = *made;
        Default("ARBRE", "ESSENCE", c.value, c.style)->ApplyStyle(attribute);
        EXPECT_EQ(attribute.m_text, c.text);
        EXPECT_EQ(attribute.m_style, c.styled ? romans : nullptr);
        // At scale 500 the style's height 2.5 becomes 2.5 * 500 / 1000 = 1.25, and its width 2.0
        // becomes 1.0. The zero sizes of "Absent" leave the attribute's own 1 and 0.5.
        EXPECT_DOUBLE_EQ(attribute.m_height, c.styled ? 1.25 : 1.0);
        EXPECT_DOUBLE_EQ(attribute.m_dgnWidth, c.styled ? 1.0 : 0.5);
        EXPECT_EQ(attribute.m_pLayer, c.styled ? bati : nullptr);
        EXPECT_EQ(attribute.m_nColor, c.colour);
    }
}

TEST_F(AttributeDefaultsTest, CodePlacesItsBlockWithTheDefaultOfThatBlock) {
    CCode code("ARB", CCode::kSymbol, &doc);
    // The entry for the other block stands first: a lookup with an empty block name returns it,
    // while placing "ARBRE" must pass over it to reach "CHENE".
    code.m_arrAttributDefaults.push_back(Default("AUTRE", "ESSENCE", "FRENE", ""));
    code.m_arrAttributDefaults.push_back(Default("ARBRE", "ESSENCE", "CHENE", "Cote"));
    EXPECT_EQ(code.FindAttributDefault("", "ESSENCE")->m_strValeur, "FRENE") << "any block";
    EXPECT_EQ(code.FindAttributDefault("ARBRE", "HAUTEUR"), nullptr);

    XInsert reference;
    reference.m_pDoc = &doc;
    ASSERT_TRUE(reference.SetBlock(&code, nullptr, "ARBRE", 0, nullptr, nullptr, nullptr, false, 1, 1, true));
    XAttrib* essence = reference.FindAttribute("ESSENCE");
    ASSERT_NE(essence, nullptr);
    EXPECT_EQ(essence->m_text, "CHENE");
    EXPECT_EQ(essence->m_pLayer, bati);
    EXPECT_DOUBLE_EQ(essence->m_height, 1.25);
    ASSERT_NE(reference.FindAttribute("HAUTEUR"), nullptr);
    // The code has no default for this tag, so the definition's own text remains.
    EXPECT_EQ(reference.FindAttribute("HAUTEUR")->m_text, "0");

    // The codification completes its defaults from the block's own definitions.
    CCode other("ARB2", CCode::kSymbol, &doc);
    EXPECT_EQ(other.CollectBlockAttributes("ARBRE"), 2);
    ASSERT_EQ(other.m_arrAttributDefaults.size(), 2u);
    EXPECT_EQ(other.m_arrAttributDefaults[0]->m_strTag, "ESSENCE");
    EXPECT_EQ(other.m_arrAttributDefaults[1]->m_strValeur, "0");
    // An unknown block gives a count of 0.
    EXPECT_EQ(other.CollectBlockAttributes("SAPIN"), 0);
}

} // namespace
