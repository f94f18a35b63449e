// The "TAG:value[placement]" texts a symbol keeps for its block's attributes.
#include "codification/objects/XSymbole.h"
#include "entities/XAttDef.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<XAttrib> Attribute(const char* tag, const char* value) {
    auto attribute = std::make_unique<XAttrib>();
    attribute->m_tag = tag;
    attribute->m_text = value;
    return attribute;
}

TEST(SymbolAttributeTextsTest, AValueIsAppliedOnlyFromATextWithItsPlacement) {
    XSymbole symbol;
    symbol.m_arrAttributes = {"NUM:sans placement", "NUMERO:12[;0;0;0;0]",
                              "NUM:7[STD;1.0000;2.0000;0.0000;0.5]"};
    auto num = Attribute("NUM", "");
    EXPECT_EQ(symbol.ApplyAttributeValue(*num), 1);
    EXPECT_EQ(num->m_text, "7");
    auto other = Attribute("NOM", "avant");
    EXPECT_EQ(symbol.ApplyAttributeValue(*other), 0);
    EXPECT_EQ(other->m_text, "avant");
}

TEST(SymbolAttributeTextsTest, StoringTwiceLeavesOneTextAtTheEndWithThePreviousPlacement) {
    XSymbole symbol;
    symbol.m_arrAttributes = {"NUM:1[STD;1.5000;2.0000;0.0000;0.250000]",
                              "NOM:X[;0.0000;0.0000;0.0000;0.000000]"};
    symbol.StoreAttributeValue(*Attribute("NUM", "2"));
    symbol.StoreAttributeValue(*Attribute("NUM", "3"));
    ASSERT_EQ(symbol.m_arrAttributes.size(), 2u);
    EXPECT_EQ(symbol.m_arrAttributes[0], "NOM:X[;0.0000;0.0000;0.0000;0.000000]");
    EXPECT_EQ(symbol.m_arrAttributes[1], "NUM:3[STD;1.5000;2.0000;0.0000;0.250000]");
    symbol.StoreAttributeValue(*Attribute("NEUF", "a"));
    EXPECT_EQ(symbol.m_arrAttributes.back(), "NEUF:a[;0.0000;0.0000;0.0000;0.000000]");
}

} // namespace
