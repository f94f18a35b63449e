// A surveyor's day with the starter codification, through the real start-up:
// a coded polar field book is imported, the sightings are computed by
// "Exécuter tout" from the computation sheet, and the plan that run draws is
// saved and read back with ezdxf. With the generation option "3D" the coded
// lines, the symbols and the points stand at their heights; without it the
// plan is flat. A tree measured in both faces is one symbol, and the
// sighting without a code is drawn with the codification's code "0".
#include "compute/CCalculVavo.h"
#include "compute/ui/CCalculView.h"
#include "document/CKestDoc.h"
#include "fielddata/FieldBookReaders.h"
#include "frame/CMainFrame.h"
#include "tests/app/StartupFixture.h"
#include "tests/platform/DrawingTestSupport.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <cmath>
#include <sstream>

namespace {

// One line per entity of the model space: its kind, its layer, then its
// points (a polyline's vertices, an insert's point and block, a point's place).
const char* const kListDxf = R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print("ERRORS", len(doc.audit().errors))
def p(v):
    return "%.3f %.3f %.3f" % (v[0], v[1], v[2])
for e in doc.modelspace():
    kind = e.dxftype()
    if kind == "POLYLINE":
        print("POLYLINE", e.dxf.layer, "3D" if e.is_3d_polyline else "2D", "|".join(p(v.dxf.location) for v in e.vertices))
    elif kind == "LWPOLYLINE":
        z = e.dxf.elevation
        print("POLYLINE", e.dxf.layer, "2D", "|".join("%.3f %.3f %.3f" % (x, y, z) for x, y in e.get_points("xy")))
    elif kind == "INSERT":
        print("INSERT", e.dxf.layer, e.dxf.name, p(e.dxf.insert))
    elif kind == "POINT":
        print("POINT", e.dxf.layer, p(e.dxf.location))
)PY";

// A Sokkia book: station 1 at E 1000, N 2000, Z 100 (instrument 1.55,
// prism 1.70); a wall of three points (its corner taken twice), a kerb of
// two, a tree in both faces (the second face 2 mm further) and a point
// without a code.
std::string Book() {
    std::ostringstream out;
    out << "00NMSDR2x V03                           211111\r\n"
        << "02TP0001  2000.000  1000.000   100.000     1.550                \r\n"
        << "03NM     1.700\r\n";
    struct Shot {
        const char* point;
        double sd, za, ha;
        const char* code;
    };
    const Shot shots[] = {
        {"0011", 20.000, 99.500, 10.0000, "MUR.1"},       {"0012", 25.000, 99.000, 30.0000, "MUR"},
        {"0012", 25.003, 99.000, 30.0050, "MUR"},         {"0013", 30.000, 98.500, 50.0000, "MUR"},
        {"0021", 15.000, 101.000, 150.0000, "BORDURE.1"}, {"0022", 18.000, 101.500, 170.0000, "BORDURE"},
        {"0031", 12.000, 100.200, 250.0000, "ARBRE"},     {"0031", 12.002, 299.800, 50.0000, "ARBRE"},
        {"0041", 22.000, 100.800, 320.0000, ""},
    };
    for (const Shot& s : shots) {
        char line[96];
        std::snprintf(line, sizeof line, "09F10001%4s%10.3f%10.4f%10.4f%-16s\r\n", s.point, s.sd, s.za, s.ha,
                      s.code);
        out << line;
    }
    return out.str();
}

struct Entity {
    std::string kind, layer, name;
    std::vector<std::array<double, 3>> points;
};

std::vector<Entity> ParseEntities(const std::string& out) {
    std::vector<Entity> entities;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        Entity e;
        words >> e.kind >> e.layer;
        if (e.kind == "POLYLINE" || e.kind == "INSERT")
            words >> e.name;
        else if (e.kind != "POINT")
            continue;
        std::string rest;
        std::getline(words, rest);
        for (char& c : rest)
            if (c == '|') c = ' ';
        std::istringstream numbers(rest);
        for (std::array<double, 3> p; numbers >> p[0] >> p[1] >> p[2];)
            e.points.push_back(p);
        entities.push_back(e);
    }
    return entities;
}

class CodedPlanEndToEndTest : public StartupTest, public ::testing::WithParamInterface<bool> {
protected:
    CodedPlanEndToEndTest() {
        const fs::path built(KST_STARTER_FOLDER);
        for (const char* file : {"Topographie.cod", "Topographie.dxf"})
            fs::copy_file(built / file, m_program / "Symb" / file);
    }
    bool ThreeD() const { return GetParam(); }
};

TEST_P(CodedPlanEndToEndTest, ExecuterToutDrawsTheCodedBookOncePerPointAtItsHeightsWhenAsked) {
    const std::string created = (m_dir / "Rue.kst").string();
    m_script = {{CFichierSwitchDlg::kIdCreate, ""}};
    m_answer = platform::kIdNo; // "Voulez-vous voir les résultats ?"
    CKestApp app;
    app.m_pRuntime = std::make_shared<XAppRuntime>();
    app.m_pRuntime->m_newFileDialog = [&] { return std::optional<std::string>(created); };
    ASSERT_TRUE(Start(app, "/dwg"));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_nCodificationState, 1) << "the starter codification";
    // A new site draws flat: "3D" and "Points en 3D" are off until asked.
    EXPECT_EQ(doc->m_nGenererFlags & 0x4001, 0);
    ASSERT_EQ(app.GetOptions().m_bCalculDoRegen, 1);
    ASSERT_EQ(app.GetOptions().m_bMoyennagePointDouble, 1);

    const fs::path book = m_dir / "rue.sdr";
    std::ofstream(book, std::ios::binary) << Book();
    ASSERT_EQ(ImportCarnetSokkia(*doc, book.string()), 1);
    ASSERT_EQ(doc->GetViseeCount(), 9u);
    m_messages.clear();

    // "Calcul des visées" of the station, run by "Exécuter tout".
    auto record = std::make_unique<CCalculVavo>();
    record->m_nType = 0;
    record->m_strFormule = "!1!";
    doc->m_arrCalculs.Add(std::move(record));
    CMainFrame* frame = app.m_pRuntime->MainFrame();
    frame->show();
    app.SendFrameCommand(56427);
    auto* sheet = dynamic_cast<CCalculView*>(frame->MdiArea()->currentSubWindow()->widget());
    ASSERT_NE(sheet, nullptr);
    sheet->OnExecuterTout();
    if (ThreeD()) {
        // The plan drawn flat, then "3D" asked for (the generation
        // settings' radio button) and the computations run again.
        doc->m_nGenererFlags |= 0x1;
        sheet->OnExecuterTout();
    }
    for (const std::string& m : m_messages)
        EXPECT_EQ(m.find("Erreur"), std::string::npos) << m;

    const auto sight = [&](const char* name) -> const CVisee& {
        for (const CVisee* v : doc->m_arrVisees.Items())
            if (v->m_strPoint == name) return *v;
        ADD_FAILURE() << name;
        return *doc->m_arrVisees[0];
    };
    ASSERT_GT(std::abs(sight("11").m_dXpt), 100.0) << "the sightings were not computed";

    std::string plan = (m_dir / "Rue-plan.dxf").string();
    ASSERT_TRUE(doc->SaveDrawingAs(plan, true));
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    const auto listed = kst::test::RunPython(m_dir.Path(), kListDxf, "'" + plan + "'");
    ASSERT_EQ(listed.status, 0) << listed.output;
    const std::string& out = listed.output;
    EXPECT_NE(out.find("ERRORS 0"), std::string::npos) << out;
    const std::vector<Entity> entities = ParseEntities(out);

    const auto height = [&](const CVisee& v) { return ThreeD() ? v.m_dZpt : 0.0; };
    const auto at = [&](const std::array<double, 3>& p, const CVisee& v) {
        return std::abs(p[0] - v.m_dXpt) < 1e-3 && std::abs(p[1] - v.m_dYpt) < 1e-3 &&
               std::abs(p[2] - height(v)) < 1e-3;
    };
    const auto lines = [&](const std::string& layer) {
        std::vector<const Entity*> found;
        for (const Entity& e : entities)
            if (e.kind == "POLYLINE" && e.layer == layer) found.push_back(&e);
        return found;
    };
    // The wall and the kerb, each one line through its points at their heights.
    for (const auto& [layer, points] : {std::pair{"MUR", std::vector<const char*>{"11", "12", "13"}},
                                        std::pair{"BORDURE", std::vector<const char*>{"21", "22"}}}) {
        SCOPED_TRACE(layer);
        const std::vector<const Entity*> found = lines(layer);
        ASSERT_EQ(found.size(), 1u) << out;
        if (ThreeD()) EXPECT_EQ(found[0]->name, "3D") << out;
        ASSERT_EQ(found[0]->points.size(), points.size()) << out;
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_TRUE(at(found[0]->points[i], sight(points[i]))) << points[i] << "\n" << out;
    }
    // The tree: one insert, at the mean of its two faces.
    const CVisee& tree = sight("31");
    std::vector<const CVisee*> faces;
    for (const CVisee* v : doc->m_arrVisees.Items())
        if (v->m_strPoint == "31") faces.push_back(v);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_NEAR(faces[0]->m_dXpt, faces[1]->m_dXpt, 1e-9);
    EXPECT_NEAR(faces[0]->m_dZpt, faces[1]->m_dZpt, 1e-9);
    int trees = 0;
    for (const Entity& e : entities)
        if (e.kind == "INSERT" && e.name == "ARBRE") {
            ++trees;
            EXPECT_EQ(e.layer, "VEGETATION");
            ASSERT_EQ(e.points.size(), 1u);
            EXPECT_TRUE(at(e.points[0], tree)) << out;
        }
    EXPECT_EQ(trees, 1) << out;
    // Every point of the plan once, on the points' layer, the uncoded one
    // with them (code "0"). The second face, drawn by the first, keeps only
    // the field book's own mark on "0".
    for (const char* name : {"11", "12", "13", "21", "22", "31", "41"}) {
        int points = 0;
        for (const Entity& e : entities)
            if (e.kind == "POINT" && e.layer == "PLANPOINT" && !e.points.empty() &&
                at(e.points[0], sight(name)))
                ++points;
        EXPECT_EQ(points, 1) << name << "\n" << out;
    }
    doc->SetModifiedFlag(false);
    doc->m_bDataModified = false;
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Heights, CodedPlanEndToEndTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ThreeD" : "Flat";
                         });

} // namespace
