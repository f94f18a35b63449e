// A new site made through the real start-up, with the starter codification
// of the program folder and no library of the user's own: the site takes the
// starter without asking, its coded points draw on the library's layers and
// blocks, and the plan written from it holds them as a client opens it.
#include "document/CKestDoc.h"
#include "entities/XBlock.h"
#include "fieldbook/CVisee.h"
#include "tests/app/StartupFixture.h"
#include "tests/platform/DrawingTestSupport.h"

#include <tuple>

namespace {

// What the plan holds, one line an entity: its kind, its layer, then its
// text and style, or its block.
const char* const kListPlan = R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("ERRORS", len(auditor.errors))
for e in doc.modelspace():
    kind = e.dxftype()
    if kind == "TEXT":
        print("TEXT", e.dxf.layer, e.dxf.text, e.dxf.style)
    elif kind == "INSERT":
        print("INSERT", e.dxf.layer, e.dxf.name)
    else:
        print(kind, e.dxf.layer)
)PY";

class StarterCodificationEndToEndTest : public StartupTest {
protected:
    StarterCodificationEndToEndTest() {
        for (const char* file : {"Topographie.cod", "Topographie.dxf"})
            fs::copy_file(fs::path(KST_STARTER_FOLDER) / file, m_program / "Symb" / file);
    }
};

TEST_F(StarterCodificationEndToEndTest, ANewSiteDrawsItsCodedPointsWithTheStarterLibrary) {
    const std::string created = (m_dir / "Rue.kst").string();
    m_script = {{CFichierSwitchDlg::kIdCreate, ""}};
    CKestApp app;
    app.m_pRuntime = std::make_shared<XAppRuntime>();
    app.m_pRuntime->m_newFileDialog = [&] { return std::optional<std::string>(created); };
    ASSERT_TRUE(Start(app, "/dwg"));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->IsDwgMode());

    // Taken without a chooser: the libraries folder holds nothing to choose.
    EXPECT_EQ(doc->m_nCodificationState, 1);
    EXPECT_EQ(doc->m_strCodificationPath, (m_program / "Symb" / "Topographie.cod").string());
    for (const char* code : {"ST",     "BORNE",   "ANGB",   "MUR",     "BORDURE", "TROTTOIR", "FOSSE",
                             "TALUSH", "TALUSB",  "ARBRE",  "POTEAU",  "POTTEL",  "POTECL",   "REGARD",
                             "BAC",    "AVALOIR", "GRILLE", "CLOTURE", "HAIE",    "AXE"})
        EXPECT_NE(doc->FindCode(code), nullptr) << code;
    for (const char* layer : {"PLANPOINT", "PLANNUMERO", "PLANALTI", "PLANCOMMENTAIRE", "MUR", "VEGETATION"})
        EXPECT_NE(doc->FindLayer(layer), nullptr) << layer;
    for (const char* style : {"STYLENUMERO", "STYLEALTI", "STYLECOMMENTAIRE"})
        EXPECT_NE(doc->FindStyle(style), nullptr) << style;
    EXPECT_NE(doc->FindBlock("ARBRE"), nullptr);

    // A wall of three points, a kerb of two, a tree and a pole.
    for (auto [name, code, x, y] :
         {std::tuple{"1", "MUR.1", 100.0, 200.0}, std::tuple{"2", "MUR.1", 110.0, 200.0},
          std::tuple{"3", "MUR.1", 110.0, 210.0}, std::tuple{"4", "BORDURE.1", 90.0, 190.0},
          std::tuple{"5", "BORDURE.1", 120.0, 190.0}, std::tuple{"6", "ARBRE", 95.0, 205.0},
          std::tuple{"7", "POTEAU", 115.0, 195.0}}) {
        auto point = std::make_unique<CVisee>();
        point->m_strPoint = name;
        point->m_strCode = code;
        point->m_dXpt = x;
        point->m_dYpt = y;
        point->m_dZpt = 52.137;
        point->m_nFlags |= CVisee::kKnownXY | CVisee::kKnownZ;
        doc->AddVisee(point, -1);
    }
    ASSERT_NE(doc->InterpretGeocodification(1), 0);
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();

    std::string plan = (m_dir / "Rue-plan.dxf").string();
    ASSERT_TRUE(doc->SaveDrawingAs(plan, true));
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    const auto listed = kst::test::RunPython(m_dir.Path(), kListPlan, "'" + plan + "'");
    ASSERT_EQ(listed.status, 0) << listed.output;
    const std::string& out = listed.output;
    EXPECT_NE(out.find("ERRORS 0"), std::string::npos) << out;
    EXPECT_NE(out.find("INSERT VEGETATION ARBRE"), std::string::npos) << out;
    EXPECT_NE(out.find("INSERT RESEAU_EDF POTEAU_EDF"), std::string::npos) << out;
    EXPECT_NE(out.find("LWPOLYLINE MUR"), std::string::npos) << out;
    EXPECT_NE(out.find("LWPOLYLINE BORDURE"), std::string::npos) << out;
    EXPECT_NE(out.find("TEXT PLANNUMERO 6 STYLENUMERO"), std::string::npos) << out;
    EXPECT_NE(out.find("TEXT PLANALTI 52.14 STYLEALTI"), std::string::npos) << out;
    app.ExitInstance();
}

} // namespace
