// The long and cross profile commands over a site: their dialogs' checks and
// defaults, the settings they keep, what they draw on their layer, one undo
// for all of it, and the drawing as ezdxf reads it from the companion file.
#include "surfaces/ui/ProfilDrawingCommands.h"
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "document/XStyle.h"
#include "entities/XLine.h"
#include "entities/XText.h"
#include "platform/drawing/Database.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"
#include "settings/DimensionedDrawingSections.h"
#include "settings/DrawingGenerationSections.h"
#include "settings/SettingsStore.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/profiles/XProfil.h"
#include "surfaces/ui/CProfilEnLongDialog.h"
#include "surfaces/ui/CProfilEnTraversDialog.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/platform/DrawingTestSupport.h"
#include "tests/surfaces/DialogTestSupport.h"
#include "tests/ui/UiTestApp.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>

namespace {

using kst::test::Click;
using kst::test::OnNextModal;
using kst::test::Set;
using L = CProfilEnLongDialog;
using T = CProfilEnTraversDialog;

// Runs the long and cross profile commands from dialog to drawing over a document filled by hand.
// A test adds observations or an axis, queues a callback that fills the dialog, calls
// GenerateProfilEnLong or GenerateProfilEnTravers, then looks at the messages, the entities on
// PROFILS and the saved settings. The commands return 1 when they have drawn and 0 when cancelled.
// Messages arrive by two routes: those of the message handler land in shown with their icon, those
// sent through the application in services.messages.
class ProfilDrawingCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.m_nCodificationState = 1;
        for (const char* name : {"0", "PROFILS"})
            doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, name));
        for (const char* name : {"CART", "DIST", "ALTI", "NUM", "PENTE"}) {
            XStyle* style = doc.m_arrStyles.Add(std::make_unique<XStyle>(name));
            style->m_dHauteur = 2.0;
        }
        // The handler captures this and appends to shown, so TearDown has to put the former one
        // back before the fixture is destroyed.
        previous = SetXMessageHandler([this](unsigned int style, const std::string& text) {
            shown.push_back({style, text});
            return kIdOk;
        });
    }
    void TearDown() override { SetXMessageHandler(previous); }

    static QString Text(platform::Dialog& d, int id) { return platform::ControlText(d.GetDlgItem(id)); }
    static bool Checked(platform::Dialog& d, int id) {
        return qobject_cast<QCheckBox*>(d.GetDlgItem(id))->isChecked();
    }
    // All observations share station S1, and their order of insertion fixes the index by which
    // GetViseeAt finds them later. The document hands back the stored observation through kept.
    CVisee* AddVisee(const std::string& point, double x, double y, double z) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "S1";
        v->m_strPoint = point;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = z;
        CVisee* kept = nullptr;
        doc.AddVisee(v, -1, 0, &kept);
        return kept;
    }
    // Every style and the layer of the tests, typed into a dialog.
    static void Choose(platform::Dialog& d, const int* styles, int count) {
        // The order must follow the dialogs' style arrays: the long profile takes all five, the
        // cross profile only the first three. count must not exceed 5.
        const char* names[5] = {"CART", "DIST", "ALTI", "NUM", "PENTE"};
        for (int k = 0; k < count; ++k)
            Set(d, styles[k], names[k]);
        // Both dialogs use this id for their layer field.
        Set(d, 1166, "PROFILS");
    }
    // Entities come out in the order of the document's list, which the tests rely on when they
    // compare texts in sequence. The pointers are borrowed from the document.
    std::vector<XEntity*> OnLayer(const char* layer) const {
        std::vector<XEntity*> found;
        for (XEntity* e : doc.GetEntityList().Items())
            if (e->m_pLayer == doc.FindLayer(layer)) found.push_back(e);
        return found;
    }

    QApplication& app = kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices services;
    CKestDoc doc;
    std::vector<std::pair<unsigned, std::string>> shown;
    XMessageHandler previous;
};

TEST_F(ProfilDrawingCommandsTest, TheLongProfileDialogChecksItsFieldsInOrderAndKeepsItsSettings) {
    AddVisee("1", 0, 0, 123.40);
    AddVisee("2", 10, 0, 124);
    // Starts as false so that a dialog that never opens fails the expectation after the call.
    bool stillOpen = false;
    OnNextModal([&](platform::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), QString("Profil en long"));
        EXPECT_EQ(Text(d, L::kEchelleX), QString("50"));
        EXPECT_EQ(Text(d, L::kEchelleZ), QString("50"));
        EXPECT_EQ(Text(d, L::kHauteur), QString("1.20"));
        EXPECT_EQ(Text(d, L::kLargeur), QString("5.00"));
        // -1 asks for an automatic comparison level, which the drawing checks below then find at
        // 120.
        EXPECT_EQ(Text(d, L::kPlanComp), QString("-1.00"));
        const char* heights[5] = {"6.00", "4.00", "1.20", "6.00", "1.80"};
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(Text(d, L::kHeights[k]), QString(heights[k])) << k;
        for (int id : {L::kNumeros, L::kCumulees, L::kPentes})
            EXPECT_TRUE(Checked(d, id)) << id;
        // No axis is passed, so the points must be typed and their field shows; the axis test
        // expects it hidden. isVisibleTo asks about the field within the dialog, whatever the
        // state of the dialog itself.
        EXPECT_TRUE(d.GetDlgItem(L::kPoints)->isVisibleTo(&d));
        EXPECT_EQ(Text(d, L::kInsertion).toStdString(), doc.FormatPositionBesideDrawing());
        // Observation 1 exists and 9 does not, so the list is refused as a whole. From here each
        // click meets one wrong field, which is corrected before the next is spoilt.
        Set(d, L::kPoints, "1 9");
        Click(d, 1); // the parser's own message
        Set(d, L::kPoints, "1-2");
        Set(d, 1166, "INCONNU");
        Click(d, 1);
        Choose(d, L::kStyles, 5);
        Set(d, L::kInsertion, "(abc");
        Click(d, 1);
        Set(d, L::kInsertion, "(0,0)");
        // Zero is refused like a negative height: the message asks for positive values.
        Set(d, L::kHeights[3], "0");
        Click(d, 1);
        Set(d, L::kHeights[3], "6");
        Set(d, L::kStyles[4], "AUCUN");
        Click(d, 1);
        // Without slopes their style no longer matters.
        qobject_cast<QCheckBox*>(d.GetDlgItem(L::kPentes))->setChecked(false);
        Set(d, L::kLargeur, "6");
        // Read after five refusals and before the OK that is accepted.
        stillOpen = d.isVisible();
        Click(d, 1);
    });
    EXPECT_EQ(GenerateProfilEnLong(doc, nullptr), 1);
    EXPECT_TRUE(stillOpen);
    // The parser's own message (through the application), then one of each
    // check; the malformed insertion's syntax is also told by its reader.
    ASSERT_EQ(services.messages.size(), 2u);
    EXPECT_EQ(services.messages[0], "Aucune visée trouvée sur 9");
    // Puts the parser's message in front, with 0 as a filler icon, so that the indices below
    // follow the order of the clicks. The reader's own message about the insertion stays in
    // services.messages and accounts for the second entry there.
    shown.insert(shown.begin(), {0, services.messages[0]});
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[1], std::make_pair(kMbIconError, std::string("Le plan INCONNU n'existe pas")));
    EXPECT_EQ(shown[2], std::make_pair(kMbIconInformation, std::string("Point d'insertion invalide")));
    EXPECT_EQ(shown[3], std::make_pair(kMbIconInformation,
                                       std::string("Les hauteurs de caractères doivent être positives")));
    EXPECT_EQ(shown[4], std::make_pair(kMbIconError, std::string("Le style AUCUN n'existe pas")));
    // The level under 123.40 at 1/50, and three rows: no slopes.
    bool level = false;
    for (XEntity* e : OnLayer("PROFILS"))
        if (auto* t = dynamic_cast<XText*>(e)) level = level || t->m_text == "120.00";
    EXPECT_TRUE(level);
    // The layer keeps its own entity counter, which must agree with what the document's list
    // really holds.
    EXPECT_EQ(doc.FindLayer("PROFILS")->m_nEntities, static_cast<int>(OnLayer("PROFILS").size()));

    // Every key written back; the width in paper millimetres, which the
    // profile entity reads as its own.
    std::int32_t ex = 0, ez = 0;
    double values[7];
    std::string styles[5], layer;
    ReadKeyProfilLong(ex, ez, values[0], values[1], values[2], values[3], values[4], values[5], values[6],
                      styles[0], styles[1], styles[2], styles[3], styles[4], layer);
    // The dialog takes the width in centimetres and the settings keep millimetres: the 6 typed
    // above is stored as 60.
    EXPECT_EQ(values[1], 60);
    // The unknown style is stored as typed: with slopes switched off it is neither checked nor
    // replaced.
    EXPECT_EQ(styles[4], "AUCUN");
    EXPECT_EQ(layer, "PROFILS");
    XProfil profile;
    profile.m_pDoc = &doc;
    profile.ReadSettings();
    EXPECT_EQ(profile.m_dLargeur, 60);
    // And what the entity keeps, the drawing shows in centimetres.
    WriteKeyString(".\\Initialisation\\ProfilLong\\Largeur", "50.00");
    OnNextModal([&](platform::Dialog& d) {
        EXPECT_EQ(Text(d, L::kLargeur), QString("5.00"));
        Click(d, 2);
    });
    EXPECT_EQ(GenerateProfilEnLong(doc, nullptr), 0);
}

TEST_F(ProfilDrawingCommandsTest, AScaleBelowOneIsRefusedByBothDialogs) {
    AddVisee("A", 0, 0, 100);
    AddVisee("B", 30, 0, 101);
    const std::string refused =
        "Les échelles en X et en Z doivent être des nombres entiers supérieurs ou égaux à 1.";
    // Covers zero, a negative and a non-number. Only one scale is wrong in each case, so the
    // refusal can come from nothing else.
    struct Case {
        bool cross;
        const char *x, *z;
    } cases[] = {{false, "0", "50"},   {false, "50", "0"}, {false, "-5", "50"},
                 {false, "abc", "50"}, {true, "0", "50"},  {true, "50", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cross ? "travers " : "long ") + c.x + " " + c.z);
        // The fixture lives through the whole loop, so the messages of the previous case must go
        // before the exact comparison below. The callback likewise serves one dialog only and is
        // queued again each time.
        shown.clear();
        bool stillOpen = false;
        OnNextModal([&](platform::Dialog& d) {
            if (c.cross) {
                // A and B serve both as the projection plane and as the range of points, so every
                // other field is valid.
                Set(d, T::kProjection1, "A");
                Set(d, T::kProjection2, "B");
                Set(d, T::kPoints, "A-B");
                Choose(d, T::kStyles, 3);
                Set(d, T::kEchelleX, c.x);
                Set(d, T::kEchelleZ, c.z);
            } else {
                Set(d, L::kPoints, "A-B");
                Choose(d, L::kStyles, 5);
                Set(d, L::kEchelleX, c.x);
                Set(d, L::kEchelleZ, c.z);
            }
            Set(d, c.cross ? T::kInsertion : L::kInsertion, "(0,0)");
            Click(d, 1);
            stillOpen = d.isVisible();
            // The refused dialog is still running; without this Cancel the command would never
            // return.
            Click(d, 2);
        });
        EXPECT_EQ(c.cross ? GenerateProfilEnTravers(doc) : GenerateProfilEnLong(doc, nullptr), 0);
        EXPECT_TRUE(stillOpen);
        // Exactly one message is expected, even though the dialog goes on to be cancelled.
        EXPECT_EQ(shown, (std::vector<std::pair<unsigned, std::string>>{{kMbIconInformation, refused}}));
        EXPECT_TRUE(OnLayer("PROFILS").empty());
    }
}

TEST_F(ProfilDrawingCommandsTest, AnAxisProfileIsOneUndoAndTheCompanionDrawingHoldsItAsDrawn) {
    // The document is started afresh here, so layers and styles are added only where it lacks
    // them, which avoids duplicate names. The drawing database is set before the layers are
    // written to it.
    ASSERT_TRUE(doc.OnNewDocument());
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    doc.m_nCodificationState = 1;
    for (const char* name : {"0", "PROFILS"})
        if (!doc.FindLayer(name)) doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, name));
    for (const char* name : {"0", "PROFILS"})
        ASSERT_TRUE(doc.FindLayer(name)->WriteToDwg());
    for (const char* name : {"CART", "DIST", "ALTI", "NUM", "PENTE"})
        if (!doc.FindStyle(name)) doc.m_arrStyles.Add(std::make_unique<XStyle>(name))->m_dHauteur = 2.0;
    XPolyline* axis = nullptr;
    {
        // Extents are computed after the last vertex. The axis goes on layer 0, not PROFILS, so
        // that OnLayer("PROFILS") returns the profile alone; the raw pointer stays usable for the
        // command after release().
        auto p = std::make_unique<XPolyline>();
        p->m_pDoc = &doc;
        for (auto [x, z] : {std::pair{0.0, 100.0}, {20.0, 101.0}, {40.0, 102.0}, {60.0, 101.5}})
            p->AddVertex(std::make_unique<XVertex>(x, 0, z));
        p->UpdateExtents();
        axis = p.get();
        doc.FindLayer("0")->AddEntity(p.release(), false, true);
    }
    // Taken after the axis was added, so the axis counts among what the undo must leave in place.
    const std::size_t before = doc.GetEntityList().GetCount();
    OnNextModal([&](platform::Dialog& d) {
        EXPECT_FALSE(d.GetDlgItem(L::kPoints)->isVisibleTo(&d));
        Choose(d, L::kStyles, 5);
        // Only X changes; Z stays at its default of 50. Heights are therefore drawn 500/50 = 10
        // times larger than lengths.
        Set(d, L::kEchelleX, "500");
        Set(d, L::kInsertion, "(0,0)");
        Click(d, 1);
    });
    std::vector<std::function<void()>> undo;
    // The last argument receives the undo step. The command must hand over a single one however
    // many lines and texts it has drawn.
    EXPECT_EQ(GenerateProfilEnLong(doc, axis, nullptr, [&](std::function<void()> f) { undo.push_back(f); }),
              1);
    ASSERT_EQ(undo.size(), 1u);
    const std::vector<XEntity*> drawn = OnLayer("PROFILS");
    EXPECT_EQ(doc.GetEntityList().GetCount(), before + drawn.size());

    // What ezdxf reads back is what was drawn, line for line and text for text.
    std::ostringstream expected;
    // Seventeen significant digits carry a double through text unchanged, so the 1e-9 tolerance in
    // the script measures the drawing file and not this list.
    expected.precision(17);
    for (XEntity* e : drawn) {
        if (auto* l = dynamic_cast<XLine*>(e)) {
            // Line vertices are numbered from 1: 1 is the start, 2 the end.
            const auto a = l->GetVertex(1), b = l->GetVertex(2);
            expected << "L\t" << a[0] << "\t" << a[1] << "\t" << b[0] << "\t" << b[1] << "\n";
        } else if (auto* t = dynamic_cast<XText*>(e)) {
            expected << "T\t" << t->m_text << "\t" << t->m_position[0] << "\t" << t->m_position[1] << "\n";
        }
    }
    const std::filesystem::path site = std::filesystem::path(KST_TEST_OUTPUT) / "long-profile-drawing.kst";
    // Saving the site also writes its drawing, under the same name with "-fdp.dxf" in place of
    // ".kst".
    const std::filesystem::path companion =
        std::filesystem::path(KST_TEST_OUTPUT) / "long-profile-drawing-fdp.dxf";
    ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    ASSERT_TRUE(std::filesystem::exists(companion));
    // Skipping leaves the test at this point, so the comparison and the undo checks below run only
    // where ezdxf is installed.
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before Python opens it.
    std::ofstream(dir / "expected.txt") << expected.str();
    // Looks up each expected line and text in the file, then checks figures worked out by hand.
    // The level is 100 - 50/20 = 97.5, truncated to 97, so altitude 100 is drawn at (100 - 97) x
    // 10 = 30 and 101.5 at 45. "20.00" occurs four times: three distances and one chainage. The
    // slopes are 1/20 = 0.05 and -0.5/20 = -0.025. The doubled backslash is Python's escape for a
    // single one, as C++ leaves the raw string alone.
    const char* check = R"(import ezdxf, sys
msp = ezdxf.readfile(sys.argv[1]).modelspace()
lines = [(e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y) for e in msp.query('LINE[layer=="PROFILS"]')]
texts = [(e.dxf.text, e.dxf.insert.x, e.dxf.insert.y) for e in msp.query('TEXT[layer=="PROFILS"]')]
want_l, want_t = [], []
for w in open(sys.argv[2]):
    f = w.rstrip('\n').split('\t')
    if f[0] == 'L': want_l.append(tuple(map(float, f[1:])))
    else: want_t.append((f[1], float(f[2]), float(f[3])))
def near(a, b): return all(abs(x - y) < 1e-9 for x, y in zip(a, b))
bad = 0
for w in want_l:
    if not any(near(w, l) for l in lines): bad += 1; print('line', w)
for w in want_t:
    if not any(w[0] == t[0] and near(w[1:], t[1:]) for t in texts): bad += 1; print('text', w)
for s in [(0, 30, 20, 40), (20, 40, 40, 50), (40, 50, 60, 45)]:
    if not any(near(s, l) for l in lines): bad += 1; print('profile', s)
strings = [t[0] for t in texts]
for s, n in [('100.00', 1), ('101.00', 1), ('102.00', 1), ('101.50', 1), ('20.00', 4), ('40.00', 1),
             ('60.00', 1), ('/ p=0.0500', 2), ('\\ p=-0.0250', 1), ('1/50', 1), ('1/500', 1), ('97.00', 1)]:
    if strings.count(s) != n: bad += 1; print('count', s, strings.count(s))
print(len(lines), len(texts), 'bad', bad)
)";
    // The two paths become sys.argv[1] and sys.argv[2]; the quotes keep a path with spaces in one
    // piece.
    const auto peer = kst::test::RunPython(
        dir.Path(), check, "'" + companion.string() + "' '" + (dir / "expected.txt").string() + "'");
    EXPECT_NE(peer.output.find("bad 0"), std::string::npos) << peer.output;
    // The script only searches for what it expects and would not notice extra entities. Equal
    // counts of lines and texts close that gap, and also require that whatever is not a line was
    // written as a text.
    std::size_t lines = 0;
    for (XEntity* e : drawn)
        lines += dynamic_cast<XLine*>(e) != nullptr;
    EXPECT_EQ(peer.output.substr(0, peer.output.find(" bad")),
              std::to_string(lines) + " " + std::to_string(drawn.size() - lines))
        << peer.output;

    // One undo takes the whole profile back, and nothing else.
    undo.front()();
    EXPECT_TRUE(OnLayer("PROFILS").empty());
    EXPECT_EQ(doc.GetEntityList().GetCount(), before);
}

TEST_F(ProfilDrawingCommandsTest, TheCrossProfileProjectsItsPointsOntoThePlaneOfTwoObservations) {
    // A and B lie on the X axis, so projecting onto their plane keeps x and drops y. P3, at (12,
    // 4), is the only point off the plane and must be drawn at 12.
    AddVisee("A", 0, 0, 0);
    AddVisee("B", 30, 0, 0);
    const double prism[5][3] = {{0, 0, 10}, {5, 0, 13}, {12, 4, 13}, {25, 0, 13}, {30, 0, 10}};
    for (int k = 0; k < 5; ++k)
        AddVisee("P" + std::to_string(k + 1), prism[k][0], prism[k][1], prism[k][2]);
    bool stillOpen = false;
    OnNextModal([&](platform::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), QString("Profil en travers"));
        EXPECT_EQ(Text(d, T::kHeights[2]), QString("2.30"));
        EXPECT_EQ(Text(d, T::kLargeur), QString("5.00"));
        Set(d, T::kProjection1, "A");
        // No observation bears the name Z, so the plane cannot be found and the first OK is
        // refused.
        Set(d, T::kProjection2, "Z");
        Click(d, 1);
        Set(d, T::kProjection2, "B");
        Set(d, T::kInsertion, "");
        Click(d, 1);
        Set(d, T::kInsertion, "(0,0)");
        Set(d, T::kHeights[0], "-1");
        Click(d, 1);
        Set(d, T::kHeights[0], "6");
        Set(d, T::kPoints, "P1-P5");
        // Sets the three styles and the layer; the next line then spoils the distance style alone.
        Choose(d, T::kStyles, 3);
        Set(d, T::kStyles[1], "AUCUN");
        Click(d, 1);
        Set(d, T::kStyles[1], "DIST");
        Set(d, T::kLargeur, "4");
        stillOpen = d.isVisible();
        Click(d, 1);
    });
    // Counted before the command runs: A, B and the five points.
    std::size_t observations = doc.GetViseeCount();
    EXPECT_EQ(GenerateProfilEnTravers(doc), 1);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], std::make_pair(kMbIconError, std::string("La visée sur Z n'existe pas")));
    EXPECT_EQ(shown[1].second, "Point d'insertion invalide");
    EXPECT_EQ(shown[2].second, "Les hauteurs de caractères doivent être positives");
    EXPECT_EQ(shown[3].second, "Le style AUCUN n'existe pas");
    // The work copies went; the field book's points kept their place.
    EXPECT_EQ(doc.GetViseeCount(), observations);
    // Index 4 is P3, after A, B, P1 and P2. Its y is still 4, so the projection did not write into
    // the observation itself.
    EXPECT_EQ(doc.GetViseeAt(4)->m_dYpt, 4);

    std::vector<std::array<double, 4>> lines;
    std::vector<std::string> distances;
    for (XEntity* e : OnLayer("PROFILS")) {
        if (auto* l = dynamic_cast<XLine*>(e)) {
            const auto a = l->GetVertex(1), b = l->GetVertex(2);
            lines.push_back({a[0], a[1], b[0], b[1]});
        } else if (auto* t = dynamic_cast<XText*>(e); t && t->m_style == doc.FindStyle("DIST")) {
            distances.push_back(t->m_text);
        }
    }
    // Ends are compared in order, so a segment drawn from right to left would not match.
    auto has = [&](std::array<double, 4> s) {
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) {
            return std::fabs(l[0] - s[0]) < 1e-9 && std::fabs(l[1] - s[1]) < 1e-9 &&
                   std::fabs(l[2] - s[2]) < 1e-9 && std::fabs(l[3] - s[3]) < 1e-9;
        });
    };
    // The level is the lowest altitude, 10, and both scales are 50, so heights are drawn at full
    // size: 13 - 10 = 3.
    const double xs[5] = {0, 5, 12, 25, 30}, ys[5] = {0, 3, 3, 3, 0};
    for (int k = 1; k < 5; ++k)
        EXPECT_TRUE(has({xs[k - 1], ys[k - 1], xs[k], ys[k]})) << k;
    // Everything written in the DIST style, in drawing order: the four gaps between points, the
    // comparison level 10.00, then the two scales.
    const std::vector<std::string> expected = {"5.00", "7.00", "13.00", "5.00", "10.00", "1/50", "1/50"};
    EXPECT_EQ(distances, expected);
    // The settings of its own section, written back.
    std::int32_t ex = 0, ez = 0;
    double values[5];
    std::string styles[3], layer;
    ReadKeyProfilTravers(ex, ez, values[0], values[1], values[2], values[3], values[4], styles[0], styles[1],
                         styles[2], layer);
    // The cross profile stores its width as typed, 4 for 4, whereas the long profile multiplies it
    // by ten.
    EXPECT_EQ(values[1], 4);
    EXPECT_EQ(layer, "PROFILS");

    // Cancel draws nothing and keeps the settings as they were.
    const std::size_t count = doc.GetEntityList().GetCount();
    // A width no dialog above has typed, so finding 7 afterwards shows that the earlier 4 was not
    // written back on Cancel.
    WriteKeyString(".\\Initialisation\\ProfilTravers\\Largeur", "7.00");
    OnNextModal([&](platform::Dialog& d) { Click(d, 2); });
    EXPECT_EQ(GenerateProfilEnTravers(doc), 0);
    EXPECT_EQ(doc.GetEntityList().GetCount(), count);
    ReadKeyProfilTravers(ex, ez, values[0], values[1], values[2], values[3], values[4], styles[0], styles[1],
                         styles[2], layer);
    EXPECT_EQ(values[1], 7);
}

} // namespace
