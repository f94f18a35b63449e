// The codification at work in the document: one code token taken apart,
// the code look-ups, the open codes, the fallback codes, the list fillers
// and the global variables kept with the site.
#include "FakeAppServices.h"
#include "document/CKestDoc.h"
#include "settings/XFormule.h"
#include "settings/XFormuleContext.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class CodeTokenTest : public ::testing::Test {
protected:
    CodeTokenTest() {
        for (auto [name, kind] : {std::pair{"MUR", CCode::kAlignment},
                                  {"PTN", CCode::kPoint},
                                  {"PS10", CCode::kPoint},
                                  {"X", CCode::kPoint},
                                  {"A", CCode::kPoint},
                                  {"A12", CCode::kPoint},
                                  {"BORD", CCode::kAlignment},
                                  {"0", CCode::kPoint}})
            doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
    }

    std::unique_ptr<CCode> Parse(const std::string& text, bool mayAsk = true) {
        std::string token = text;
        out = CKestDoc::CodeToken();
        auto code = doc.ParseCodeToken(token, out, mayAsk);
        EXPECT_EQ(token, text) << "the token is given back unchanged";
        return code;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    CKestDoc::CodeToken out;
};

TEST_F(CodeTokenTest, TakesTheTokenApart) {
    auto mur = Parse("MUR.1G50N");
    ASSERT_TRUE(mur);
    EXPECT_EQ(mur->m_strCode, "MUR");
    EXPECT_EQ(out.nLiaison, 1);
    EXPECT_DOUBLE_EQ(out.dExcentrement, 0.5);
    EXPECT_EQ(out.nAltitude, 0);

    // With a code MUR, "MURN" is MUR without height; without a code PT,
    // "PTN" is the code PTN.
    EXPECT_TRUE(Parse("MURN"));
    EXPECT_EQ(out.strCode, "MUR");
    EXPECT_EQ(out.nAltitude, 0);
    auto ptn = Parse("PTN");
    ASSERT_TRUE(ptn);
    EXPECT_EQ(out.strCode, "PTN");
    EXPECT_EQ(out.nAltitude, 1);
    {
        CKestDoc alone;
        alone.m_arrCodes.Add(std::make_unique<CCode>("MURN", CCode::kPoint, &alone));
        std::string token = "MURN";
        out = CKestDoc::CodeToken();
        auto murn = alone.ParseCodeToken(token, out, true);
        ASSERT_TRUE(murn);
        EXPECT_EQ(murn->m_strCode, "MURN");
        EXPECT_EQ(out.nAltitude, 1);
        // With a link the longer name is not tried.
        token = "MUR.1G50N";
        out = CKestDoc::CodeToken();
        EXPECT_FALSE(alone.ParseCodeToken(token, out, true));
        EXPECT_EQ(app.messages.back(), "Le code MUR n'est pas défini");
    }

    EXPECT_TRUE(Parse("PS10"));
    EXPECT_EQ(out.strCode, "PS10");
    EXPECT_EQ(out.dSymetrie, 0.0);

    EXPECT_FALSE(Parse("--5"));
    EXPECT_EQ(out.nLiaison, -5);
    EXPECT_EQ(out.nError, 0);

    EXPECT_FALSE(Parse(".7MUR"));
    EXPECT_EQ(out.nLiaison, 7);
    EXPECT_EQ(CKestDoc::GetLastSurveyedLine().referenceCode, "MUR");

    doc.AddOpenCode(std::make_unique<CCode>("BORDA", CCode::kAlignment, &doc));
    doc.AddOpenCode(std::make_unique<CCode>("ARB", CCode::kSymbol, &doc));
    EXPECT_FALSE(Parse(".70"));
    EXPECT_EQ(CKestDoc::GetLastSurveyedLine().referenceCode, "BORDA");
    doc.CloseAllOpenCodes();

    auto x = Parse("X.1.4.a.6");
    ASSERT_TRUE(x);
    EXPECT_EQ(out.nParam[0], 4);
    EXPECT_EQ(out.nParam[1], 0);
    EXPECT_EQ(out.nParam[2], 6);
    EXPECT_EQ(out.nParamCount, 2);
    EXPECT_EQ(x->m_nParamCount, 2);
    EXPECT_EQ(x->m_nParam[2], 6);

    EXPECT_TRUE(Parse("A!x!y!"));
    EXPECT_EQ(out.arrTexts, (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(Parse("A!x"));
    EXPECT_TRUE(out.arrTexts.empty());

    EXPECT_TRUE(Parse("X.1R-50"));
    EXPECT_DOUBLE_EQ(out.dPerpendiculaire, 0.5);
    EXPECT_EQ(out.nSensPerpendiculaire, -1);
    EXPECT_TRUE(Parse("X.1L0"));
    EXPECT_EQ(out.nSensPerpendiculaire, -1);

    // A code whose name is an operator letter and digits is that code.
    auto a12 = Parse("A12");
    ASSERT_TRUE(a12);
    EXPECT_EQ(a12->m_strCode, "A12");
    EXPECT_EQ(out.dAjoutDistance, 0.0);
    EXPECT_TRUE(Parse("A15"));
    EXPECT_EQ(out.strCode, "");
    EXPECT_DOUBLE_EQ(out.dAjoutDistance, 0.15);
}

TEST_F(CodeTokenTest, BadTokensShowTheirMessageAndLeaveNoClone) {
    EXPECT_FALSE(Parse("MUR.A"));
    EXPECT_EQ(out.nError, 1);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.back(), "Code liaison invalide: 17");

    EXPECT_FALSE(Parse("INCONNU.1"));
    EXPECT_EQ(out.nError, 1);
    EXPECT_EQ(app.messages.back(), "Le code INCONNU n'est pas défini");

    doc.m_arrCodes[0]->m_nNbParam = 2;
    auto previous = CCode::SetDialogs({{}, {}, [](CCode&) { return false; }});
    app.messages.clear();
    EXPECT_FALSE(Parse("MUR.1"));
    EXPECT_EQ(out.nError, 1);
    EXPECT_TRUE(app.messages.empty());
    CCode::SetDialogs({{}, {}, [](CCode& code) {
                           code.m_nParam = {3, 4};
                           code.m_nParamCount = 2;
                           return true;
                       }});
    auto asked = Parse("MUR.1");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->m_nParam[1], 4);
    EXPECT_EQ(out.nParamCount, 2);
    CCode::SetDialogs(std::move(previous));
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);
}

// Field books that write plain codes give no link: with no line of that
// name open, the plain code starts one, straight; a point code stays a point.
TEST_F(CodeTokenTest, APlainLineCodeStartsAStraightLine) {
    auto mur = Parse("MUR");
    ASSERT_TRUE(mur);
    EXPECT_EQ(out.nLiaison, 1);
    EXPECT_EQ(out.nError, 0);
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
    auto bord = Parse("BORDN");
    ASSERT_TRUE(bord);
    EXPECT_EQ(out.nLiaison, 1);
    EXPECT_EQ(out.nAltitude, 0);
    EXPECT_TRUE(Parse("PTN"));
    EXPECT_EQ(out.nLiaison, 0);
    // A link written is kept, the end of line among them.
    EXPECT_TRUE(Parse("MUR.0"));
    EXPECT_EQ(out.nLiaison, 0);
    EXPECT_TRUE(Parse("MUR.2"));
    EXPECT_EQ(out.nLiaison, 2);
}

TEST_F(CodeTokenTest, AnOpenObjectOfTheNameIsSelected) {
    auto mur = std::make_unique<CCode>("MUR", CCode::kAlignment, &doc);
    mur->m_nPrevLiaison = 2;
    doc.AddOpenCode(std::move(mur));
    doc.AddOpenCode(std::make_unique<CCode>("BORD", CCode::kAlignment, &doc));
    EXPECT_FALSE(Parse("MUR"));
    EXPECT_EQ(out.nSelection, 1);
    EXPECT_EQ(out.nLiaison, 2);
    EXPECT_EQ(out.nError, 0);
    doc.m_nGenererFlags |= XCodeDocument::kIgnoreCodification;
    EXPECT_FALSE(Parse("MUR"));
    EXPECT_EQ(out.nLiaison, 1);
}

TEST_F(CodeTokenTest, OldSitesSelectAnOpenCodeWithSAndItsNumber) {
    doc.m_header.m_nLoadedVersion = 19;
    EXPECT_FALSE(Parse("S12"));
    EXPECT_EQ(out.nSelection, 12);
    EXPECT_EQ(out.strCode, "");
    EXPECT_EQ(out.nError, 0);
    EXPECT_TRUE(app.messages.empty());
    // Anything else than digits after the S is a code name.
    EXPECT_FALSE(Parse("S1A"));
    EXPECT_EQ(out.nSelection, 0);
    EXPECT_EQ(out.strCode, "S1A");
    // From version 20 on, S is the operator.
    doc.m_header.m_nLoadedVersion = 20;
    Parse("S12");
    EXPECT_EQ(out.nSelection, 0);
}

TEST_F(CodeTokenTest, LooksCodesUp) {
    CCode* bord = doc.m_arrCodes[6];
    EXPECT_EQ(doc.FindCode("bord"), bord);
    EXPECT_EQ(doc.FindCode("Bord.<"), bord);
    EXPECT_EQ(doc.FindCode(".<"), nullptr);
    EXPECT_EQ(doc.FindCode(""), doc.m_arrCodes[7]);
    EXPECT_EQ(doc.FindCodeOrBase("BORDA"), bord);
    EXPECT_EQ(doc.FindCodeOrBase("BORD1"), bord);
    EXPECT_EQ(doc.FindCodeOrBase("BORD_"), nullptr);
    EXPECT_EQ(doc.FindCodeIndex("bord"), 6);
    EXPECT_EQ(doc.FindCodeIndex(""), -1);
}

TEST_F(CodeTokenTest, ClosingOpenCodes) {
    CCode* a = doc.AddOpenCode(std::make_unique<CCode>("A", CCode::kPoint, &doc));
    CCode* b = doc.AddOpenCode(std::make_unique<CCode>("B", CCode::kPoint, &doc));
    CCode* c = doc.AddOpenCode(std::make_unique<CCode>("C", CCode::kPoint, &doc));
    EXPECT_EQ(doc.GetCurrentOpenCode(), c);
    auto closed = c->CloseOpenCode();
    EXPECT_EQ(closed.get(), c);
    EXPECT_EQ(doc.GetCurrentOpenCode(), b);
    CCode stranger("Z", CCode::kPoint, &doc);
    EXPECT_FALSE(stranger.CloseOpenCode());
    EXPECT_EQ(doc.GetOpenCodeCount(), 2u);
    EXPECT_EQ(doc.GetCurrentOpenCode(), b);
    (void)a;
    doc.CloseAllOpenCodes();
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);
    EXPECT_EQ(doc.GetCurrentOpenCode(), nullptr);
}

TEST_F(CodeTokenTest, FallbackCodesAreSimplifiedCopies) {
    auto& line = *doc.m_arrCodes[0];
    line.m_lstDeports.push_back(std::make_unique<CDeport>());
    line.SetOption(CCode::kDrawPoint, true);
    line.m_strCodeAssocie = "ARBRE";
    doc.BuildFallbackCodes();
    EXPECT_FALSE(doc.m_pDefaultCode1);
    EXPECT_FALSE(doc.m_pDefaultCode2);
    ASSERT_TRUE(doc.m_pDefaultCode3);
    EXPECT_EQ(doc.m_pDefaultCode3->m_strCode, "MUR");
    EXPECT_EQ(doc.m_pDefaultCode3->m_lstDeports.size(), 1u);
    EXPECT_FALSE(doc.m_pDefaultCode3->TestOption(CCode::kDrawPoint));
    EXPECT_EQ(doc.m_pDefaultCode3->m_strCodeAssocie, "");
}

struct RecordingList : XNameList {
    bool listBox = false;
    std::vector<std::string> names;
    int dropDown = -1;
    bool IsListBox() const override { return listBox; }
    void AddName(const std::string& name) override { names.push_back(name); }
    int TextWidth(const std::string& name) const override { return static_cast<int>(name.size()) * 7; }
    void SetDropDownWidth(int pixels) override { dropDown = pixels; }
};

TEST_F(CodeTokenTest, ListFillers) {
    RecordingList empty;
    ::unsetenv("QUORVANE");
    EXPECT_TRUE(doc.FillLayerList(empty));
    ::setenv("QUORVANE", "1", 1);
    app.messages.clear();
    EXPECT_FALSE(doc.FillLayerList(empty));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Vous devez charger une bibliothèque: aucun plan disponible");
    EXPECT_FALSE(doc.FillStyleList(empty));
    app.messages.clear();
    EXPECT_FALSE(doc.FillBlockList(empty));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Vous devez charger une bibliothèque: aucun block disponible");
    ::unsetenv("QUORVANE");

    doc.OnNewDocument(); // the line type a layer needs, and layer "0"
    doc.AddLayer("BATIMENTS");
    RecordingList combo;
    EXPECT_TRUE(doc.FillLayerList(combo));
    EXPECT_EQ(combo.names, (std::vector<std::string>{"0", "BATIMENTS"}));
    EXPECT_EQ(combo.dropDown, 63);
    RecordingList list;
    list.listBox = true;
    EXPECT_TRUE(doc.FillLayerList(list));
    EXPECT_EQ(list.dropDown, -1);
    RecordingList types;
    EXPECT_TRUE(doc.FillLineTypeList(types));
    EXPECT_FALSE(types.names.empty());
    EXPECT_TRUE(empty.names.empty());
}

TEST_F(CodeTokenTest, SymbolCodesFillAChoiceByKind) {
    struct Symbol {
        const char* name;
        bool punctual, oriented;
    };
    for (Symbol s : {Symbol{"ARBRE", true, false},
                     {"PORTAIL", false, true},
                     {"REGARD", true, true},
                     {"NEUTRE", false, false}}) {
        auto code = std::make_unique<CCode>(s.name, CCode::kSymbol, &doc);
        code->SetOption(CCode::kPonctuel, s.punctual);
        code->SetOption(CCode::kOriente, s.oriented);
        doc.m_arrCodes.Add(std::move(code));
    }
    // Without a block the choice is refused only in the developer mode.
    ::setenv("QUORVANE", "1", 1);
    app.messages.clear();
    RecordingList refused;
    EXPECT_FALSE(doc.FillSymbolCodeList(refused, true, true));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Vous devez charger une bibliothèque: aucun block disponible");
    ::unsetenv("QUORVANE");

    struct Case {
        bool oriented, punctual;
        std::vector<std::string> names;
    };
    for (const Case& c : {Case{true, false, {"PORTAIL", "REGARD"}}, Case{false, true, {"ARBRE", "REGARD"}},
                          Case{true, true, {"ARBRE", "PORTAIL", "REGARD"}}, Case{false, false, {}}}) {
        RecordingList list;
        EXPECT_TRUE(doc.FillSymbolCodeList(list, c.oriented, c.punctual));
        EXPECT_EQ(list.names, c.names) << c.oriented << c.punctual;
    }
}

TEST_F(CodeTokenTest, GlobalVariablesComeBackWithTheSite) {
    struct Case {
        int type;
        const char* name;
        const char* value;
    };
    std::vector<std::unique_ptr<CVariableGlobale>> incoming;
    for (Case c : {Case{2, "COMPTEUR", "41"}, {4, "X", "12.5"}, {5, "NOM", "Dupont"}}) {
        auto v = std::make_unique<CVariableGlobale>();
        v->m_nType = c.type;
        v->m_nDecimals = 3;
        v->m_strName = c.name;
        v->ParseValue(c.value);
        incoming.push_back(std::move(v));
    }
    doc.MergeGlobalVariables(incoming, true, false);
    EXPECT_TRUE(incoming.empty());
    doc.OnNewDocument();
    const std::string path = (folders.Root() / "site.kst").string();
    ASSERT_TRUE(doc.OnSaveDocument(path));

    CKestDoc second;
    ASSERT_TRUE(second.OpenSiteFile(path));
    ASSERT_EQ(second.m_arrVariablesGlobales.size(), 3u);
    EXPECT_EQ(second.m_arrVariablesGlobales[0]->m_nLong, 41);
    EXPECT_DOUBLE_EQ(second.m_arrVariablesGlobales[1]->m_dDouble, 12.5);
    EXPECT_EQ(second.m_arrVariablesGlobales[2]->m_strValue, "Dupont");

    const std::int32_t params[6] = {};
    XFormuleContext ctx{params, 0, 500.0};
    ctx.m_dico.SetCategory("GLOBAL");
    ctx.m_strFormule = "GLOBAL.X*2";
    ctx.Reset();
    EXPECT_EQ(EvaluateFormula(ctx), 0);
    EXPECT_DOUBLE_EQ(ctx.m_dResult, 25.0);
}

} // namespace
