// The global variables of the codification: their type as the definition
// dialog sets it, and where the codes use them.
#include "codification/CCode.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/CDeport.h"
#include "codification/CVariableGlobale.h"
#include "settings/XValueType.h"

#include <gtest/gtest.h>

namespace {

// Checks how ApplyType turns a variable's flag bits into a type, a width, a number of decimals and
// a storage address, then which formulas are searched for a variable's name. The offset cases put
// one formula at a time into a CDeport made by Offset and ask UsesVariable. The code cases go one
// level up, where FindVariableUses gathers labels in the caller's vector. Their steps build on one
// CCode that keeps what earlier steps gave it, so their order matters.
TEST(GlobalVariableType, FlagsGiveTheRecordTextFirstThenDecimalThenInteger) {
    // The highest of the bits 32, 16 and 4 decides, and only that bit stays in "after": 32 + 16 +
    // 4 = 52 ends as text with 32. Flags 1 and 0 hold none of them, so they end as short with 2.
    struct Case {
        std::uint16_t flags;
        int type, width, decimals;
        std::uint16_t after;
    } cases[] = {
        {32 | 16 | 4, kVtString, 7, -1, 32}, // the width stays as it was
        {16 | 4, kVtDouble, 15, 4, 16},
        {4 | 2, kVtLong, 15, 0, 4},
        {2, kVtShort, 15, 0, 2},
        {1, kVtShort, 15, 0, 2}, // never typed: a boolean
        {0, kVtShort, 15, 0, 2},
    };
    for (const Case& c : cases) {
        CVariableGlobale v;
        // Differs from the 15 that the numeric types set, so a text variable that keeps 7 shows
        // its width was left alone.
        v.m_nWidth = 7;
        v.m_nTypeBit = c.flags;
        v.ApplyType();
        EXPECT_EQ(v.m_nType, c.type) << c.flags;
        EXPECT_EQ(v.m_nWidth, c.width) << c.flags;
        EXPECT_EQ(v.m_nDecimals, c.decimals) << c.flags;
        EXPECT_EQ(v.m_nTypeBit, c.after) << c.flags;
        // The address must point into this very variable, at the member that matches its type. The
        // casts give the branches of the conditional one common pointer type.
        const void* slot = c.type == kVtString   ? static_cast<const void*>(&v.m_strValue)
                           : c.type == kVtDouble ? static_cast<const void*>(&v.m_dDouble)
                           : c.type == kVtLong   ? static_cast<const void*>(&v.m_nLong)
                                                 : static_cast<const void*>(&v.m_nShort);
        EXPECT_EQ(v.m_pAddress, slot) << c.flags;
    }
}

// The kind is a bit number and m_nType a mask, hence the shift. The caller owns the result and can
// move it into a code or a parent offset.
std::unique_ptr<CDeport> Offset(int kind) {
    auto d = std::make_unique<CDeport>();
    d->m_nType = 1u << kind;
    return d;
}

TEST(GlobalVariableUses, OffsetsReadOnlyTheFormulasTheirKindUses) {
    struct Case {
        const char* what;
        int kind;
        // A pointer to member, so that a row names the one formula to fill while the others keep
        // their defaults.
        std::string CDeport::*formula;
        bool motif;
        // 0 means that no option is set; the other values are option numbers given to SetOption.
        int hatchBit;
        bool uses;
    } cases[] = {
        {"offset formula", CDeport::kLigne, &CDeport::m_strDeport, false, 0, true},
        {"block spacing", CDeport::kBloc, &CDeport::m_strEspacement, false, 0, true},
        {"block Y scale", CDeport::kBloc, &CDeport::m_strEchelleY, false, 0, true},
        {"hatch scale without pattern", CDeport::kHachures, &CDeport::m_strEchelleX, false, 0, false},
        {"hatch scale with pattern", CDeport::kHachures, &CDeport::m_strEchelleX, true, 0, true},
        {"line thickness", CDeport::kLigne, &CDeport::m_strEpaisseur, false, 0, true},
        {"line Y scale without hatch", CDeport::kLigne, &CDeport::m_strEchelleY, false, 0, false},
        {"outline Y scale with predefined hatch", CDeport::kContour, &CDeport::m_strEchelleY, false, 20,
         true},
        {"outline spacing with predefined hatch", CDeport::kContour, &CDeport::m_strEspacement, false, 20,
         false},
        {"outline spacing with user hatch", CDeport::kContour, &CDeport::m_strEspacement, false, 19, true},
        {"tick margin", CDeport::kAmorces, &CDeport::m_strMarge, false, 0, true},
    };
    for (const Case& c : cases) {
        auto d = Offset(c.kind);
        if (c.motif) d->m_strMotif = "ANSI31";
        if (c.hatchBit) d->SetOption(c.hatchBit, true);
        (*d).*c.formula = "2*LARGEUR";
        EXPECT_EQ(d->UsesVariable("LARGEUR"), c.uses) << c.what;
        // Must fail in all rows, even where the formula is searched, because only the case of the
        // name differs.
        EXPECT_FALSE(d->UsesVariable("largeur")) << c.what << ": the search heeds case";
    }
    // The parent has no formula naming LARGEUR itself, so the hit can only come from searching the
    // sub-offset.
    auto parent = Offset(CDeport::kLigne);
    auto sub = Offset(CDeport::kBloc);
    sub->m_strMarge = "LARGEUR/2";
    parent->m_lstSousDeports.push_back(std::move(sub));
    EXPECT_TRUE(parent->UsesVariable("LARGEUR")) << "a sub-offset's formula";
}

TEST(GlobalVariableUses, CodesListTheirOwnUsesTheirAssociatedCodesAndTheirTableFields) {
    CCode code("MUR", CCode::kAlignment);
    code.m_strTable = "BATI";
    // The variable stands to the right of "=", in a table field and in no offset yet, so the label
    // carries the table's name after the code's.
    code.m_arrChamps = {"HAUTEUR=LARGEUR"};
    std::vector<std::string> uses;
    EXPECT_TRUE(code.FindVariableUses("LARGEUR", uses));
    EXPECT_EQ(uses, std::vector<std::string>{"MUR:SHAPE(BATI)"}) << "only the table's fields use it";

    auto offset = Offset(CDeport::kLigne);
    offset->m_strDeport = "LARGEUR";
    code.m_lstDeports.push_back(std::move(offset));
    // Starting with an entry shows that uses are appended and the caller's list is not cleared.
    uses = {"avant"};
    EXPECT_TRUE(code.FindVariableUses("LARGEUR", uses));
    EXPECT_EQ(uses, (std::vector<std::string>{"avant", "MUR"})) << "the fields are not searched once found";

    // An associated code is reported besides the code's own use, as "MUR->BORNE", and after it.
    // Finding "MUR" first does not end this search, unlike that of the table fields.
    auto associated = std::make_unique<CCodeAssocieDesc>();
    associated->m_strCode = "BORNE";
    associated->m_strDeplacementY = "LARGEUR+1";
    code.m_arrCodesAssocies.push_back(std::move(associated));
    uses.clear();
    EXPECT_TRUE(code.FindVariableUses("LARGEUR", uses));
    EXPECT_EQ(uses, (std::vector<std::string>{"MUR", "MUR->BORNE"}));

    uses.clear();
    // A name found nowhere gives false and leaves the list empty.
    EXPECT_FALSE(code.FindVariableUses("LOT", uses));
    EXPECT_TRUE(uses.empty());
}

TEST(GlobalVariableUses, SymbolsReadTheScalesOfTheirOffsets) {
    CCode code("ARBRE", CCode::kSymbol);
    auto offset = Offset(CDeport::kLigne);
    offset->m_strEchelleSousBloc[1] = "DIAMETRE";
    code.m_lstDeports.push_back(std::move(offset));
    std::vector<std::string> uses;
    EXPECT_FALSE(code.FindVariableUses("DIAMETRE", uses)) << "the further scales wait for option 6";
    // The same offset is asked before and after, so option 6 alone makes the difference. The list
    // is not cleared in between: an entry added by the failed search would show in the last check.
    code.SetOption(6, true);
    EXPECT_TRUE(code.FindVariableUses("DIAMETRE", uses));
    EXPECT_EQ(uses, std::vector<std::string>{"ARBRE"});
}

} // namespace
