// A new site made through the real start-up, with the starter codification
// of the program folder and no library of the user's own: the site takes the
// starter without asking, its coded points draw on the library's layers and
// blocks, and the plan written from it holds them as a client opens it.
#include "document/CKestDoc.h"
#include "entities/XBlock.h"
#include "fieldbook/CVisee.h"
#include "fielddata/FieldBookExchange.h"
#include "tests/app/StartupFixture.h"
#include "tests/platform/DrawingTestSupport.h"

#include <map>
#include <sstream>

#include <tuple>

namespace {

class StarterCodificationEndToEndTest : public StartupTest {
protected:
    StarterCodificationEndToEndTest() {
        for (const char* file : {"Topographie.cod", "Topographie.dxf"})
            fs::copy_file(fs::path(KST_STARTER_FOLDER) / file, m_program / "Symb" / file);
    }
};

// What the plan holds, summed: its entities by kind and layer, and its texts
// by layer, text and style.
const char* const kSumPlan = R"PY(
import sys, collections, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print("ERRORS", len(doc.audit().errors))
seen = collections.Counter()
for e in doc.modelspace():
    kind = e.dxftype()
    if kind == "TEXT":
        seen["TEXT %s %s %s" % (e.dxf.layer, e.dxf.text, e.dxf.style)] += 1
    elif kind == "INSERT":
        seen["INSERT %s %s" % (e.dxf.layer, e.dxf.name)] += 1
    elif kind == "LWPOLYLINE":
        seen["LWPOLYLINE %s %d" % (e.dxf.layer, len(e))] += 1
    seen["%s %s" % (kind, e.dxf.layer)] += 1
    seen["LAYER %s" % e.dxf.layer] += 1
for key in sorted(seen):
    print("%s = %d" % (key, seen[key]))
)PY";

// A field book of coordinates with its codes, as a data collector writes it:
// a wall whose first point says "straight" and the next points give the code
// alone, one point of it taken after a tree; a kerb coded plainly from its
// first point; a tree and a pole.
const char* const kCodedBook = "1:X=100.000,Y=200.000,Z=52.137,C=MUR.1\n"
                               "2:X=110.000,Y=200.000,Z=52.250,C=MUR\n"
                               "3:X=110.000,Y=210.000,Z=52.310,C=MUR\n"
                               "4:X=90.000,Y=190.000,Z=51.900,C=BORDURE\n"
                               "5:X=120.000,Y=190.000,Z=51.950,C=BORDURE\n"
                               "6:X=95.000,Y=205.000,Z=52.000,C=ARBRE\n"
                               "7:X=115.000,Y=195.000,Z=52.020,C=POTEAU\n"
                               "8:X=100.000,Y=210.000,Z=52.400,C=MUR\n";

struct BookPoint {
    const char *name, *code, *altitude;
};
const BookPoint kBookPoints[] = {
    {"1", "MUR.1", "52.14"},   {"2", "MUR", "52.25"},   {"3", "MUR", "52.31"},    {"4", "BORDURE", "51.90"},
    {"5", "BORDURE", "51.95"}, {"6", "ARBRE", "52.00"}, {"7", "POTEAU", "52.02"}, {"8", "MUR", "52.40"}};

std::map<std::string, int> ParseSums(const std::string& out) {
    std::map<std::string, int> sums;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t eq = line.rfind(" = ");
        if (eq != std::string::npos) sums[line.substr(0, eq)] = std::stoi(line.substr(eq + 3));
    }
    return sums;
}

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

    const fs::path book = m_dir / "rue.txt";
    std::ofstream(book) << kCodedBook;
    ASSERT_EQ(ImportCoordValmiro(*doc, book.string()), 1);
    ASSERT_EQ(doc->GetViseeCount(), 8u);
    ASSERT_FALSE(m_messages.empty());
    EXPECT_NE(m_messages.back().find("8 visée(s) et 0 station(s) lue(s)"), std::string::npos)
        << m_messages.back();
    m_messages.clear();
    ASSERT_NE(doc->InterpretGeocodification(1), 0);
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();

    std::string plan = (m_dir / "Rue-plan.dxf").string();
    ASSERT_TRUE(doc->SaveDrawingAs(plan, true));
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    const auto summed = kst::test::RunPython(m_dir.Path(), kSumPlan, "'" + plan + "'");
    ASSERT_EQ(summed.status, 0) << summed.output;
    const std::string& out = summed.output;
    std::map<std::string, int> sums = ParseSums(out);
    EXPECT_NE(out.find("ERRORS 0"), std::string::npos) << out;
    // The wall of four points, one of them after the tree; the kerb of two.
    EXPECT_EQ(sums["LWPOLYLINE MUR 4"], 1) << out;
    EXPECT_EQ(sums["LWPOLYLINE BORDURE 2"], 1) << out;
    EXPECT_EQ(sums["INSERT VEGETATION ARBRE"], 1) << out;
    EXPECT_EQ(sums["INSERT RESEAU_EDF POTEAU_EDF"], 1) << out;
    // Each point, its name, its altitude and its code on their layers.
    EXPECT_EQ(sums["POINT PLANPOINT"], 8) << out;
    for (const BookPoint& p : kBookPoints) {
        EXPECT_EQ(sums[std::string("TEXT PLANNUMERO ") + p.name + " STYLENUMERO"], 1) << p.name << "\n"
                                                                                      << out;
        EXPECT_GE(sums[std::string("TEXT PLANALTI ") + p.altitude + " STYLEALTI"], 1) << p.name << "\n"
                                                                                      << out;
        EXPECT_GE(sums[std::string("TEXT PLANCOMMENTAIRE ") + p.code + " STYLECOMMENTAIRE"], 1)
            << p.name << "\n"
            << out;
    }
    EXPECT_EQ(sums["TEXT PLANCOMMENTAIRE MUR STYLECOMMENTAIRE"], 3) << out;
    // Nothing of the survey on "0": no cloud of crosses.
    EXPECT_EQ(sums["LAYER 0"], 0) << out;
    app.ExitInstance();
}

} // namespace
