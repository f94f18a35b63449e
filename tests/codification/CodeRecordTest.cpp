// The code records in the archive: the current form read back whole, the
// older forms upgraded as they are read, and damaged records refused.
#include "CodeFixture.h"
#include "OldCodeWriter.h"
#include "codification/CAttributDefaultValue.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/CDeport.h"
#include "codification/CMacro.h"
#include "codification/CShapeToObjectRule.h"
#include "codification/CStyleAttribut.h"
#include "codification/CVariableGlobale.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// Writes records into an in-memory archive, reads them back against a test document and compares
// the fields. RichCode fills a code with values in its nested lists, and WriteAndRead carries a
// single object through the round trip. For older forms, a writer object poses as the real class
// and puts out the fields of its version, while the document's version tells the reader which form
// to expect, so both have to be set to the same number before the read. The last tests leave the
// archive and check how a macro text is parsed and filled in.
std::unique_ptr<CCode> RichCode(TestCodeDocument& doc) {
    auto code = std::make_unique<CCode>("MUR", CCode::kAlignment, &doc);
    code->m_strClasse = "BATI";
    code->m_strTheme = "EAU|RESEAU";
    code->m_strDescription = "Mur de clôture";
    code->m_nOptions = 0x40000003;
    code->m_dRotation = 1.25;
    code->m_strLiaison = {"7", "70", ""};
    code->m_strTable = "MURS";
    code->m_nGeometrie = 3002;
    code->m_arrChamps = {"HAUTEUR:2", "H:3"};
    code->m_nExportShape = 4;
    code->m_nNbParam = 2;
    code->m_strNomParam[1] = "Hauteur";
    code->m_dTailleFleche = 2.5;
    code->m_lstDeports[0]->m_strPlan = "MURS";
    auto sub = std::make_unique<CDeport>();
    sub->m_strNom = "sous";
    auto second = std::make_unique<CDeport>();
    second->m_strDeport = "0.5";
    second->m_lstSousDeports.push_back(std::move(sub));
    code->m_lstDeports.push_back(std::move(second));
    auto assoc = std::make_unique<CCodeAssocieDesc>();
    assoc->m_strCode = "ARBRE";
    assoc->m_nFlags = CCodeAssocieDesc::kForcerCalque;
    assoc->m_strPlan = "VEG";
    auto value = std::make_unique<CAttributDefaultValue>();
    value->m_strTag = "ESSENCE";
    value->m_strValeur = "chêne";
    assoc->m_arrAttributs.push_back(std::move(value));
    code->m_arrCodesAssocies.push_back(std::move(assoc));
    auto def = std::make_unique<CAttributDefaultValue>();
    def->m_strTag = "L1";
    def->m_nEtiquette = 1;
    def->m_strValidite = "?1";
    code->m_arrAttributDefaults.push_back(std::move(def));
    return code;
}

// The object to write need not be a T: an old-form writer reports the class information of the
// real record, so the archive hands back a real T. The caller owns the result. A code read this
// way keeps a pointer to doc, so doc must outlive it.
template <class T> std::unique_ptr<T> WriteAndRead(platform::Serializable& object, TestCodeDocument& doc) {
    platform::Archive out;
    out.WriteObject(&object);
    platform::Archive in = Reopen(out, doc);
    return in.ReadObject<T>();
}

TEST(CodeRecord, RoundTripsEveryPartAtTheCurrentVersion) {
    TestCodeDocument doc;
    auto code = RichCode(doc);
    auto back = WriteAndRead<CCode>(*code, doc);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetDocument(), &doc);
    EXPECT_EQ(back->m_strCode, "MUR");
    EXPECT_EQ(back->m_nType, CCode::kAlignment);
    EXPECT_EQ(back->m_strDescription, "Mur de clôture");
    // Bits 0, 1 and 30 are set, so a reader that kept only the low 16 bits would lose the last
    // one.
    EXPECT_EQ(back->m_nOptions, 0x40000003u);
    EXPECT_DOUBLE_EQ(back->m_dRotation, 1.25);
    EXPECT_EQ(back->m_strLiaison[1], "70");
    EXPECT_EQ(back->m_strTable, "MURS");
    EXPECT_EQ(back->m_nGeometrie, 3002);
    EXPECT_EQ(back->m_arrChamps, code->m_arrChamps);
    EXPECT_EQ(back->m_nExportShape, 4u);
    EXPECT_EQ(back->m_strNomParam[1], "Hauteur");
    EXPECT_DOUBLE_EQ(back->m_dTailleFleche, 2.5);
    // RichCode added one offset to the one a new code already has. Two here also shows that the
    // reader replaces the starting offset instead of adding the stored ones after it.
    ASSERT_EQ(back->m_lstDeports.size(), 2u);
    EXPECT_EQ(back->m_lstDeports[0]->m_strPlan, "MURS");
    // RichCode sets no option on this offset, so the flag comes from the defaults and has to
    // survive the trip as well.
    EXPECT_TRUE(back->m_lstDeports[0]->TestOption(CDeport::kLigne));
    ASSERT_EQ(back->m_lstDeports[1]->m_lstSousDeports.size(), 1u);
    EXPECT_EQ(back->m_lstDeports[1]->m_lstSousDeports[0]->m_strNom, "sous");
    ASSERT_EQ(back->m_arrCodesAssocies.size(), 1u);
    EXPECT_EQ(back->m_arrCodesAssocies[0]->m_strPlan, "VEG");
    ASSERT_EQ(back->m_arrCodesAssocies[0]->m_arrAttributs.size(), 1u);
    EXPECT_EQ(back->m_arrCodesAssocies[0]->m_arrAttributs[0]->m_strValeur, "chêne");
    ASSERT_EQ(back->m_arrAttributDefaults.size(), 1u);
    EXPECT_EQ(back->m_arrAttributDefaults[0]->m_nEtiquette, 1);
    EXPECT_EQ(back->m_arrAttributDefaults[0]->m_strValidite, "?1");
}

TEST(CodeRecord, ANewCodeHasItsLeaderDefaultsAndOneOffset) {
    // The cast gives the null a type, so that the constructor taking a document is chosen.
    CCode code(static_cast<XCodeDocument*>(nullptr));
    EXPECT_EQ(code.m_lstDeports.size(), 1u);
    EXPECT_DOUBLE_EQ(code.m_dTailleFleche, 1.8);
    EXPECT_DOUBLE_EQ(code.m_dLongueurGuidage, 6.0);
    EXPECT_DOUBLE_EQ(code.m_dDecalageOrigine, 2.0);
    // A new code starts with bit 22 alone set.
    EXPECT_EQ(code.m_nOptions, 0x400000u);
    CDeport d;
    // The X and Y scales start at -1 and only Z starts at 1, so a zeroed or all-ones offset is not
    // the same as a new one.
    EXPECT_DOUBLE_EQ(d.m_dEchelleX, -1.0);
    EXPECT_DOUBLE_EQ(d.m_dEchelleY, -1.0);
    EXPECT_DOUBLE_EQ(d.m_dEchelleZ, 1.0);
}

TEST(CodeRecord, OldFormsAreUpgradedAsTheyAreRead) {
    TestCodeDocument doc;
    {
        SCOPED_TRACE("version 1 keeps its name as a number");
        // The document is shared by all the blocks of this test, so each block sets the version
        // again before it reads.
        doc.version = 1;
        OldCode old(1);
        auto code = WriteAndRead<CCode>(old, doc);
        EXPECT_EQ(code->m_strCode, "42");
        // Version 1 is expected to give the comment the same style as the number.
        EXPECT_EQ(code->m_strStyleCommentaire, code->m_strStyleNumero);
        EXPECT_EQ(code->m_strPlanCommentaire, "NUM");
    }
    {
        SCOPED_TRACE("version 2 has no name and turns in degrees");
        doc.version = 2;
        OldCode old(2);
        old.rotation = 90;
        auto code = WriteAndRead<CCode>(old, doc);
        EXPECT_EQ(code->m_strCode, "");
        // 90 degrees become about 1.5708 radians. The conversion goes through floating point,
        // hence the tolerance.
        EXPECT_NEAR(code->m_dRotation, std::numbers::pi / 2, 1e-12);
    }
    {
        SCOPED_TRACE("version 18 widens its 16-bit option word");
        doc.version = 18;
        OldCode old(18);
        // Only bit 15 is set in the stored word. Plain sign extension would turn on all of bits 16
        // to 31 and fail the second loop, while plain zero extension would leave them all off and
        // fail the first.
        old.options = 0x8000;
        auto code = WriteAndRead<CCode>(old, doc);
        for (int bit : {15, 17, 24, 26, 27, 31})
            EXPECT_TRUE(code->TestOption(bit)) << bit;
        for (int bit : {16, 18, 19, 20, 21, 22, 23, 25, 28, 29, 30})
            EXPECT_FALSE(code->TestOption(bit)) << bit;
    }
    // A version 30 geometry is translated: 13 becomes 3002, and 7, which has no counterpart,
    // becomes 0. From version 31 the number is taken as it stands, so 13 stays 13.
    for (auto [version, stored, expected] : {std::tuple{30, 13, 3002}, {30, 7, 0}, {31, 13, 13}}) {
        SCOPED_TRACE("geometry of version " + std::to_string(version));
        doc.version = static_cast<std::uint16_t>(version);
        OldCode old(version);
        old.geometrie = stored;
        EXPECT_EQ(WriteAndRead<CCode>(old, doc)->m_nGeometrie, expected);
    }
    {
        SCOPED_TRACE("codes of version 30 sharing an object of their GIS description");
        doc.version = 30;
        OldDeport shared;
        shared.v = 30;
        OldCode first(30), second(30);
        // Both codes point to one object, so the sharing exists only if they go into the same
        // archive. That is why this block does not use WriteAndRead.
        first.gis = second.gis = &shared;
        first.name = "A";
        second.name = "B";
        platform::Archive out;
        out.WriteObject(&first);
        out.WriteObject(&second);
        platform::Archive in = Reopen(out, doc);
        EXPECT_EQ(in.ReadObject<CCode>()->m_strCode, "A");
        // The second name comes out right only if the reader ended exactly at the end of the first
        // code, shared object included.
        EXPECT_EQ(in.ReadObject<CCode>()->m_strCode, "B");
    }
    {
        SCOPED_TRACE("version 35 takes its leader from the main offset");
        doc.version = 35;
        OldCode old(35);
        auto code = WriteAndRead<CCode>(old, doc);
        EXPECT_EQ(code->m_strPlanRepere, "MURS");
        EXPECT_EQ(code->m_nCouleurRepere, 3);
        // The three lengths are 0 here, not the 1.8, 6.0 and 2.0 of a new code: an upgraded code
        // must not pick up the defaults of a fresh one.
        EXPECT_EQ(code->m_dTailleFleche, 0.0);
        EXPECT_EQ(code->m_dLongueurGuidage, 0.0);
        EXPECT_EQ(code->m_dDecalageOrigine, 0.0);
    }
}

TEST(CodeRecord, OldOffsetsGetTheirFormulasAndReferencePoints) {
    TestCodeDocument doc;
    {
        SCOPED_TRACE("version 10 spacing becomes a formula, not a number of blocks");
        doc.version = 10;
        OldDeport old;
        old.v = 10;
        // 0x1003 has bits 0, 1 and 12 set. The cast fits it to the 16-bit type word of this
        // version.
        old.type16 = static_cast<std::int16_t>(0x1003);
        auto d = WriteAndRead<CDeport>(old, doc);
        // Numbers turn into formula text with three decimals.
        EXPECT_EQ(d->m_strEspacement, "2.500");
        EXPECT_FALSE(d->TestOption(CDeport::kNombre));
        EXPECT_EQ(d->m_strEpaisseur, "0.100");
        EXPECT_EQ(d->m_ptRef[1][0], 2.5);
        EXPECT_EQ(d->m_ptRef[2][1], 1.2);
    }
    {
        SCOPED_TRACE("version 9 reference points");
        doc.version = 9;
        OldDeport old;
        old.v = 9;
        auto d = WriteAndRead<CDeport>(old, doc);
        EXPECT_EQ(d->m_ptRef[1], (std::array<double, 3>{1, 0, 0}));
        EXPECT_EQ(d->m_ptRef[2], (std::array<double, 3>{1, 1, 0}));
    }
    // The version goes back to the current one here, because the block above left the document at
    // 9.
    doc.version = 37;
    doc.dwg = false;
    // With dwg off, line type names are translated on reading: CONTINU becomes "0", a leading
    // number and its blank are dropped so that "-3 TIRETS" gives "TIRETS", and any other name such
    // as AXE stays.
    for (auto [stored, expected] : {std::pair{"CONTINU", "0"}, {"-3 TIRETS", "TIRETS"}, {"AXE", "AXE"}}) {
        SCOPED_TRACE(stored);
        OldDeport old;
        old.typeLigne = stored;
        EXPECT_EQ(WriteAndRead<CDeport>(old, doc)->m_strTypeDeLigne, expected);
    }
}

// Cuts the record after every possible number of bytes, from none to all but the last. Each cut
// must raise ArchiveError and nothing else, so a short count or text may neither pass as a
// complete record nor fail in some other way.
TEST(CodeRecord, EveryTruncationRaisesTheArchiveError) {
    TestCodeDocument doc;
    auto code = RichCode(doc);
    platform::Archive out;
    out.WriteObject(code.get());
    // This refers to the bytes inside the archive, so out has to live as long as the loop.
    const std::string& bytes = out.Bytes();
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        platform::Archive in(bytes.substr(0, n));
        in.SetDocument(&doc);
        EXPECT_THROW(in.ReadObject<CCode>(), platform::ArchiveError) << n;
    }
}

TEST(CompanionRecords, RoundTripAndOldAssociations) {
    TestCodeDocument doc;
    CStyleAttribut style;
    style.m_strName = "HAUT";
    // A negative colour shows that the sign survives the archive.
    style.m_nCouleur = -2;
    style.m_dHauteur = 2.0;
    auto s = WriteAndRead<CStyleAttribut>(style, doc);
    EXPECT_EQ(s->m_strName, "HAUT");
    EXPECT_EQ(s->m_nCouleur, -2);
    EXPECT_EQ(s->m_dHauteur, 2.0);

    CShapeToObjectRule rule;
    rule.m_strLayer = "routes";
    rule.m_strCode = "BORD";
    rule.m_strCondition = "TYPE=1";
    auto r = WriteAndRead<CShapeToObjectRule>(rule, doc);
    EXPECT_EQ(r->m_strLayer, "routes");
    EXPECT_EQ(r->m_strCode, "BORD");
    EXPECT_EQ(r->m_strCondition, "TYPE=1");

    // A version-30 association: one obsolete text, no attribute values, no forced layer.
    doc.version = 30;
    // The archive goes by the class information, so this local writer is read back as a real
    // association. The order of its writes is the layout of version 30 and must not change.
    struct OldAssoc : platform::Serializable {
        const platform::ClassInfo& GetRuntimeClass() const override { return CCodeAssocieDesc::classInfo; }
        void Serialize(platform::Archive& ar) override {
            ar.WriteString("ARBRE");
            ar.WriteU32(CCodeAssocieDesc::kForcerCalque | CCodeAssocieDesc::kGroupe);
            ar.WriteString("1");
            ar.WriteString("2");
            ar.WriteString("");
            ar.WriteString("dropped");
            // Writes 6, 5, 4, 3, 2, 1, so the first entry of the map is 6. If the obsolete text
            // before it were not consumed, these numbers would be read from the wrong place.
            for (int i = 1; i <= 6; ++i)
                ar.WriteI32(7 - i);
        }
    } oldAssoc;
    auto a = WriteAndRead<CCodeAssocieDesc>(oldAssoc, doc);
    EXPECT_EQ(a->m_strCode, "ARBRE");
    // The forced-layer flag was written but must be cleared on reading, since this version stores
    // no layer to go with it. The other flag stays.
    EXPECT_EQ(a->m_nFlags, CCodeAssocieDesc::kGroupe);
    EXPECT_EQ(a->m_nParamMap[0], 6);
    EXPECT_EQ(a->m_strDeplacementY, "2");
}

TEST(GlobalVariables, KeepTheirValueByType) {
    TestCodeDocument doc;
    struct Case {
        int type;
        const char* value;
    };
    for (Case c : {Case{2, "17"}, {4, "2.5"}, {5, "texte"}, {3, "1.5"}}) {
        SCOPED_TRACE(c.type);
        CVariableGlobale v;
        // The type is set before ParseValue because it decides which field receives the value: the
        // long, the double or the text.
        v.m_nType = c.type;
        v.m_nDecimals = 3;
        v.m_strName = "X";
        v.m_strDescription = "compteur";
        v.ParseValue(c.value);
        auto back = WriteAndRead<CVariableGlobale>(v, doc);
        EXPECT_EQ(back->m_strDescription, "compteur");
        // The bit is derived from the type, which the test never does itself: type 5 gives 1
        // shifted by 5, which is 32.
        EXPECT_EQ(back->m_nTypeBit, 1u << c.type);
        if (c.type == 2) {
            EXPECT_EQ(back->m_nLong, 17);
        } else if (c.type == 4) {
            EXPECT_DOUBLE_EQ(back->m_dDouble, 2.5);
        } else if (c.type == 5) {
            EXPECT_EQ(back->m_strValue, "texte");
        } else {
            // For type 3 the 3 decimals set above are not kept; they come back as -1, and the
            // value stays as text.
            EXPECT_EQ(back->m_nDecimals, -1);
            EXPECT_EQ(back->m_strValue, "1.5");
        }
    }
}

TEST(Macro, ParsesParametersInTurnAndRefusesAnUnclosedBracket) {
    CMacro m;
    // Parameters count only in turn. $1 has the prompt "Hauteur" and the default "2"; $3 is passed
    // over because $2 is due; then $2 counts, with an empty prompt and default. The total is
    // therefore 2.
    ASSERT_TRUE(m.Parse("MUR.$1[Hauteur:2].$3.$2*"));
    EXPECT_EQ(m.m_nFlag, 0);
    EXPECT_EQ(m.m_nParamCount, 2);
    EXPECT_EQ(m.m_arrPrompts, (std::vector<std::string>{"Hauteur", ""}));
    EXPECT_EQ(m.m_arrDefaults, (std::vector<std::string>{"2", ""}));

    TestCodeDocument doc;
    CMacro bad;
    // The error is reported in two ways: the false result and a single message left with the
    // document.
    EXPECT_FALSE(bad.Parse("MUR.$1[Hauteur", &doc));
    ASSERT_EQ(doc.messages.size(), 1u);
    EXPECT_EQ(doc.messages[0], "Erreur de syntaxe dans la formule utilisée");
}

TEST(Macro, SubstitutesOnceThroughItsDialog) {
    CMacro m;
    ASSERT_TRUE(m.Parse("A.$1[x].$2"));
    auto previous = CMacro::SetParameterDialog([](CMacro& macro, XCodeDocument*) {
        // The first value looks like a parameter itself. Replacing in a single pass gives
        // "A.$2.9"; replacing one parameter after the other would give "A.9.9".
        macro.m_arrValues = {"$2", "9"};
        return true;
    });
    std::string text;
    EXPECT_TRUE(m.Substitute(text));
    EXPECT_EQ(text, "A.$2.9");
    // When the dialog is cancelled, Substitute returns false and must leave the caller's text
    // untouched.
    CMacro::SetParameterDialog([](CMacro&, XCodeDocument*) { return false; });
    std::string cancelled = "kept";
    EXPECT_FALSE(m.Substitute(cancelled));
    EXPECT_EQ(cancelled, "kept");
    CMacro::SetParameterDialog(std::move(previous));
}

} // namespace
