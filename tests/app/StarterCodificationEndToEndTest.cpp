// A new site made through the real start-up, with the starter codification
// of the program folder and no library of the user's own, in both drawing
// modes: the site takes the starter without asking, a coded field book
// imported draws on the library's layers and symbols, and the plan written
// from it holds each point, its name, its altitude and its code on their
// layers, the lines and the symbols on theirs, and nothing of the survey
// elsewhere.
#include "cad/dgnview/CDgnViewer.h"
#include "document/CKestDoc.h"
#include "entities/XBlock.h"
#include "fielddata/FieldBookExchange.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/GsView.h"
#include "tests/app/StartupFixture.h"
#include "tests/platform/DrawingTestSupport.h"
#include "view/ui/CDialogRegenerer.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <map>
#include <sstream>

namespace {

// What a DXF plan holds, summed: its entities by kind and layer (symbols and
// lines under one name in both modes), its texts by layer, text and style.
const char* const kSumDxf = R"PY(
import sys, collections, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print("ERRORS", len(doc.audit().errors))
seen = collections.Counter()
kinds = {"TEXT": "TEXT", "POINT": "POINT", "INSERT": "SYMBOL", "LWPOLYLINE": "LINE"}
for e in doc.modelspace():
    kind = kinds.get(e.dxftype(), e.dxftype())
    seen["%s %s" % (kind, e.dxf.layer)] += 1
    seen["ENTITIES"] += 1
    if kind == "TEXT":
        seen["TEXT %s %s %s" % (e.dxf.layer, e.dxf.text, e.dxf.style)] += 1
    elif kind == "SYMBOL":
        seen["SYMBOL %s %s" % (e.dxf.layer, e.dxf.name)] += 1
    elif kind == "LINE":
        seen["LINE %s %d" % (e.dxf.layer, len(e))] += 1
for key in sorted(seen):
    print("%s = %d" % (key, seen[key]))
)PY";

// The same sums of a DGN file as ogrinfo lists it: features by element type
// and level number (the test names the levels), texts with their text. A
// cell is listed as its strokes.
const char* const kSumDgn = R"PY(
import sys, collections, subprocess
listing = subprocess.run(["/usr/bin/ogrinfo", "-ro", "-al", sys.argv[1]], capture_output=True, text=True)
print("STATUS", listing.returncode)
kinds = {"17": "TEXT", "4": "LINE", "12": "LINE", "15": "CIRCLE"}
seen = collections.Counter()
feature = {}
def close():
    if not feature:
        return
    kind = kinds.get(feature.get("Type"), "TYPE" + feature.get("Type", "?"))
    if kind == "TYPE3":
        geometry = feature.get("geometry", "")
        kind = "POINT" if geometry.startswith("POINT") or len(set(geometry[geometry.find("(") + 1:-1].split(","))) == 1 else "LINE"
    seen["%s %s" % (kind, feature.get("Level"))] += 1
    seen["ENTITIES"] += 1
    if kind == "TEXT":
        seen["TEXT %s %s" % (feature.get("Level"), feature.get("Text"))] += 1
for line in listing.stdout.splitlines():
    if line.startswith("OGRFeature"):
        close()
        feature = {}
    elif line.startswith("  ") and " = " in line and "(" in line.split(" = ")[0]:
        name, value = line.strip().split(" = ", 1)
        feature[name.split(" ")[0]] = value
    elif line.startswith("  ") and feature and "geometry" not in feature and line.strip()[:1].isalpha() and not line.strip().startswith("Style ="):
        feature["geometry"] = line.strip()
close()
for key in sorted(seen):
    print("%s = %d" % (key, seen[key]))
)PY";

// A field book of coordinates with its codes, as a data collector writes it:
// a wall whose first point says "straight" and whose next points give the
// code alone, its last point taken after a tree and a pole; a kerb coded
// plainly from its first point.
const char* const kCodedBook = "1:X=100.000,Y=200.000,Z=52.137,C=MUR.1\n"
                               "2:X=110.000,Y=200.000,Z=52.250,C=MUR\n"
                               "3:X=110.000,Y=210.000,Z=52.310,C=MUR\n"
                               "4:X=90.000,Y=190.000,Z=51.900,C=BORDURE\n"
                               "5:X=120.000,Y=190.000,Z=51.950,C=BORDURE\n"
                               "6:X=95.000,Y=205.000,Z=52.000,C=ARBRE\n"
                               "7:X=115.000,Y=195.000,Z=52.020,C=POTEAU\n"
                               "8:X=100.000,Y=210.000,Z=52.400,C=MUR\n"
                               "9:X=105.000,Y=215.000,Z=52.500\n";

struct BookPoint {
    const char *name, *code, *altitude;
};
const BookPoint kBookPoints[] = {
    {"1", "MUR.1", "52.14"},   {"2", "MUR", "52.25"},   {"3", "MUR", "52.31"},    {"4", "BORDURE", "51.90"},
    {"5", "BORDURE", "51.95"}, {"6", "ARBRE", "52.00"}, {"7", "POTEAU", "52.02"}, {"8", "MUR", "52.40"}};

// What either plan holds, by kind and layer; nothing else. The uncoded
// point draws its point, name and altitude, and no code text.
const std::map<std::string, int> kPlanContent = {
    {"POINT PLANPOINT", 9},      {"TEXT PLANNUMERO", 9},   {"TEXT PLANALTI", 9},
    {"TEXT PLANCOMMENTAIRE", 8}, {"LINE MUR", 1},          {"LINE BORDURE", 1},
    {"SYMBOL VEGETATION", 1},    {"SYMBOL RESEAU_EDF", 1}, {"ENTITIES", 39},
};

// The same in a DGN plan, where ogrinfo lists each symbol as its strokes, on
// the symbol's level: the tree's two circles, the pole's circle and cross.
const std::map<std::string, int> kDgnPlanContent = {
    {"POINT PLANPOINT", 9}, {"TEXT PLANNUMERO", 9}, {"TEXT PLANALTI", 9},     {"TEXT PLANCOMMENTAIRE", 8},
    {"LINE MUR", 1},        {"LINE BORDURE", 1},    {"CIRCLE VEGETATION", 2}, {"CIRCLE RESEAU_EDF", 1},
    {"LINE RESEAU_EDF", 2}, {"ENTITIES", 42},
};

std::map<std::string, int> ParseSums(const std::string& out) {
    std::map<std::string, int> sums;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t eq = line.rfind(" = ");
        if (eq != std::string::npos) sums[line.substr(0, eq)] = std::stoi(line.substr(eq + 3));
    }
    return sums;
}

// The sums of kPlanContent's keys, and of every other key that counts
// entities of one kind on one layer.
std::map<std::string, int> ByKindAndLayer(const std::map<std::string, int>& sums) {
    std::map<std::string, int> kept;
    for (const auto& [key, count] : sums)
        if (key == "ENTITIES" || std::count(key.begin(), key.end(), ' ') == 1) kept[key] = count;
    return kept;
}

// The number of the site's level of that name, as a text; empty when none.
std::string LevelNumber(CKestDoc& doc, const std::string& name) {
    const platform::drawing::DgnDatabase& db = *doc.GetDgnDatabase();
    const platform::drawing::DgElementId level = db.LevelByName(name);
    return level.IsNull() ? std::string() : std::to_string(db.LevelNumber(level));
}

// The pixels the DGN view draws around each place of the plan, the view
// aimed at the drawing's extents.
std::vector<int> DrawnInTheDgnView(CKestApp& app, CKestDoc& doc,
                                   const std::vector<platform::drawing::Point3d>& places) {
    std::vector<int> drawn(places.size(), 0);
    if (!app.OpenViewOfClass(CDgnViewer::kClassName)) return drawn;
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    CDgnViewer* view = doc.GetDgnViewer();
    if (!view) return drawn;
    view->OnSize(800, 600);
    view->OnCommand(6050);
    QImage image(800, 600, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        view->OnPaint(painter);
    }
    static int shot = 0;
    image.save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/dgn-coded-plan-" +
                                      std::to_string(++shot) + ".png"));
    const QRgb ground = image.pixel(0, 0);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const platform::drawing::Point3d at =
            platform::drawing::GsView::Transform(view->GetGsView()->WorldToDeviceMatrix(), places[i]);
        for (int y = static_cast<int>(at.y()) - 2; y <= static_cast<int>(at.y()) + 2; ++y)
            for (int x = static_cast<int>(at.x()) - 2; x <= static_cast<int>(at.x()) + 2; ++x)
                if (image.valid(x, y) && image.pixel(x, y) != ground) ++drawn[i];
    }
    return drawn;
}

// Places only the coded plan draws: halfway along the wall and the kerb.
const std::vector<platform::drawing::Point3d> kPlanOnly = {{105, 200, 0}, {105, 190, 0}};

class StarterCodificationEndToEndTest : public StartupTest, public ::testing::WithParamInterface<bool> {
protected:
    StarterCodificationEndToEndTest() {
        const fs::path built(KST_STARTER_FOLDER);
        for (const char* file : {"Topographie.cod", "Topographie.dxf"})
            fs::copy_file(built / file, m_program / "Symb" / file);
        fs::create_directories(m_program / "Symb" / "DGN");
        for (const char* file : {"Topographie.cod", "Topographie.dgn", "Topographie.cel"})
            fs::copy_file(built / "DGN" / file, m_program / "Symb" / "DGN" / file);
    }
    bool Dwg() const { return GetParam(); }
};

TEST_P(StarterCodificationEndToEndTest, ANewSiteDrawsItsCodedBookAsAPlanWithTheStarterLibrary) {
    const std::string created = (m_dir / "Rue.kst").string();
    m_script = {{CFichierSwitchDlg::kIdCreate, ""}};
    // One program at a time: the first goes before the site is opened again.
    auto program = std::make_unique<CKestApp>();
    CKestApp& app = *program;
    app.m_pRuntime = std::make_shared<XAppRuntime>();
    app.m_pRuntime->m_newFileDialog = [&] { return std::optional<std::string>(created); };
    ASSERT_TRUE(Start(app, Dwg() ? "/dwg" : "/dgn"));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->IsDwgMode(), Dwg());

    // Taken without a chooser: the libraries folder holds nothing to choose.
    EXPECT_EQ(doc->m_nCodificationState, Dwg() ? 1 : 2);
    EXPECT_EQ(doc->m_strCodificationPath, (Dwg() ? m_program / "Symb" / "Topographie.cod"
                                                 : m_program / "Symb" / "DGN" / "Topographie.cod")
                                              .string());
    for (const char* code : {"ST",     "BORNE",   "ANGB",   "MUR",     "BORDURE", "TROTTOIR", "FOSSE",
                             "TALUSH", "TALUSB",  "ARBRE",  "POTEAU",  "POTTEL",  "POTECL",   "REGARD",
                             "BAC",    "AVALOIR", "GRILLE", "CLOTURE", "HAIE",    "AXE"})
        EXPECT_NE(doc->FindCode(code), nullptr) << code;
    // A DGN site knows its layers by their level numbers; the levels keep the names.
    for (const char* layer : {"PLANPOINT", "PLANNUMERO", "PLANALTI", "PLANCOMMENTAIRE", "MUR", "VEGETATION"})
        EXPECT_NE(Dwg() ? doc->FindLayer(layer) : doc->FindLayer(LevelNumber(*doc, layer)), nullptr) << layer;
    // The levels draw with the standard style nearest the layer's line type.
    if (!Dwg()) {
        const platform::drawing::DgnDatabase& db = *doc->GetDgnDatabase();
        const std::pair<const char*, int> styles[] = {
            {"FOSSE", 2}, {"VOIRIE", 7}, {"CLOTURE", 4}, {"MUR", 0}};
        for (const auto& [layer, style] : styles) {
            const platform::drawing::DgElementId level = db.LevelByName(layer);
            ASSERT_FALSE(level.IsNull()) << layer;
            EXPECT_EQ(level.Open<platform::drawing::DgLevelTableRecord>()->m_style, style) << layer;
        }
    }
    for (const char* style : {"STYLENUMERO", "STYLEALTI", "STYLECOMMENTAIRE"})
        EXPECT_NE(doc->FindStyle(style), nullptr) << style;
    EXPECT_NE(doc->FindBlock("ARBRE"), nullptr);

    const fs::path book = m_dir / "rue.txt";
    std::ofstream(book) << kCodedBook;
    ASSERT_EQ(ImportCoordValmiro(*doc, book.string()), 1);
    ASSERT_EQ(doc->GetViseeCount(), 9u);
    ASSERT_FALSE(m_messages.empty());
    EXPECT_NE(m_messages.back().find("9 visée(s) et 0 station(s) lue(s)"), std::string::npos)
        << m_messages.back();
    m_messages.clear();
    // The DGN view, aimed at the drawing's extents once events run, only
    // refreshes its window: it never asks to regenerate the coded drawing.
    bool asked = false;
    AnswerModal<CDialogRegenerer>(
        [](CDialogRegenerer& d) {
            d.OnCommand(platform::MakeCommand(platform::kIdCancel, platform::kNotifyClicked), nullptr);
        },
        &asked, 3000);
    ASSERT_NE(doc->InterpretGeocodification(1), 0);
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    EXPECT_FALSE(asked);

    if (!Dwg()) {
        // The coded plan shows in the DGN view as soon as it is made.
        for (int drawn : DrawnInTheDgnView(app, *doc, kPlanOnly))
            EXPECT_GT(drawn, 0) << "the wall and the kerb are drawn";
        // The companion drawing saved with the site, as ogrinfo reads it.
        ASSERT_TRUE(app.m_pRuntime->OnFileSave(app));
        const fs::path companion = m_dir / "Rue-fdp.dgn";
        ASSERT_TRUE(fs::exists(companion));
        if (!kst::test::HasOgrinfo()) GTEST_SKIP() << "gdal-bin is missing (tools/install-deps installs it)";
        const auto summed = kst::test::RunPython(m_dir.Path(), kSumDgn, "'" + companion.string() + "'");
        ASSERT_EQ(summed.status, 0) << summed.output;
        const std::string& out = summed.output;
        EXPECT_NE(out.find("STATUS 0"), std::string::npos) << out;
        // Levels by their names, as the site has them.
        std::map<std::string, int> sums;
        const platform::drawing::DgnDatabase& db = *doc->GetDgnDatabase();
        for (const auto& [key, count] : ParseSums(out)) {
            std::string named = key;
            const std::size_t blank = key.find(' ');
            if (blank != std::string::npos) {
                const std::size_t end = key.find(' ', blank + 1);
                const std::string level =
                    key.substr(blank + 1, end == std::string::npos ? end : end - blank - 1);
                for (platform::drawing::DgElementId id : db.Levels())
                    if (std::to_string(db.LevelNumber(id)) == level)
                        named = key.substr(0, blank + 1) +
                                id.Open<platform::drawing::DgLevelTableRecord>()->m_name +
                                (end == std::string::npos ? "" : key.substr(end));
            }
            sums[named] += count;
        }
        EXPECT_EQ(ByKindAndLayer(sums), kDgnPlanContent) << out;
        for (const BookPoint& p : kBookPoints) {
            EXPECT_EQ(sums[std::string("TEXT PLANNUMERO ") + p.name], 1) << p.name << "\n" << out;
            EXPECT_EQ(sums[std::string("TEXT PLANALTI ") + p.altitude], 1) << p.name << "\n" << out;
        }
        EXPECT_EQ(sums["TEXT PLANCOMMENTAIRE MUR"], 3) << out;
        EXPECT_EQ(sums["TEXT PLANNUMERO 9"], 1) << out;
        EXPECT_EQ(sums["TEXT PLANALTI 52.50"], 1) << out;
        app.ExitInstance();
        program.reset();

        // Opened again, the site shows its plan, and saves it as it was.
        CKestApp again;
        m_script.clear();
        ASSERT_TRUE(Start(again, "/dgn " + created));
        CKestDoc* reopened = again.GetCurrentDocument();
        ASSERT_NE(reopened, nullptr);
        for (int drawn : DrawnInTheDgnView(again, *reopened, kPlanOnly))
            EXPECT_GT(drawn, 0) << "the wall and the kerb are drawn after a reopen";
        ASSERT_TRUE(again.m_pRuntime->OnFileSave(again));
        const auto resummed = kst::test::RunPython(m_dir.Path(), kSumDgn, "'" + companion.string() + "'");
        EXPECT_EQ(resummed.output, out);
        again.ExitInstance();
        return;
    }

    std::string plan = (m_dir / "Rue-plan.dxf").string();
    ASSERT_TRUE(doc->SaveDrawingAs(plan, true));
    ASSERT_TRUE(app.m_pRuntime->OnFileSave(app));
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    // "Enregistrer le dessin sous..." and the companion saved with the site.
    for (const std::string& file : {plan, (m_dir / "Rue-fdp.dxf").string()}) {
        const auto summed = kst::test::RunPython(m_dir.Path(), kSumDxf, "'" + file + "'");
        ASSERT_EQ(summed.status, 0) << summed.output;
        const std::string& out = summed.output;
        std::map<std::string, int> sums = ParseSums(out);
        EXPECT_NE(out.find("ERRORS 0"), std::string::npos) << file << "\n" << out;
        // Nothing but the plan: no cloud of crosses on "0".
        EXPECT_EQ(ByKindAndLayer(sums), kPlanContent) << file << "\n" << out;
        // The wall of four points, one of them after the tree; the kerb of two.
        EXPECT_EQ(sums["LINE MUR 4"], 1) << out;
        EXPECT_EQ(sums["LINE BORDURE 2"], 1) << out;
        EXPECT_EQ(sums["SYMBOL VEGETATION ARBRE"], 1) << out;
        EXPECT_EQ(sums["SYMBOL RESEAU_EDF POTEAU_EDF"], 1) << out;
        for (const BookPoint& p : kBookPoints) {
            EXPECT_EQ(sums[std::string("TEXT PLANNUMERO ") + p.name + " STYLENUMERO"], 1) << p.name << "\n"
                                                                                          << out;
            EXPECT_EQ(sums[std::string("TEXT PLANALTI ") + p.altitude + " STYLEALTI"], 1) << p.name << "\n"
                                                                                          << out;
            EXPECT_GE(sums[std::string("TEXT PLANCOMMENTAIRE ") + p.code + " STYLECOMMENTAIRE"], 1)
                << p.name << "\n"
                << out;
        }
        EXPECT_EQ(sums["TEXT PLANCOMMENTAIRE MUR STYLECOMMENTAIRE"], 3) << out;
        EXPECT_EQ(sums["TEXT PLANNUMERO 9 STYLENUMERO"], 1) << out;
        EXPECT_EQ(sums["TEXT PLANALTI 52.50 STYLEALTI"], 1) << out;
    }
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(BothModes, StarterCodificationEndToEndTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Dwg" : "Dgn";
                         });

} // namespace
