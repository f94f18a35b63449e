/*
 * Runs the meshing, cubature and contour commands of the document end to end, with a callback
 * playing the user in each dialog. A test fills the document with points or ready surfaces, queues
 * the dialog answers with OnNextModal, then calls the command, which meets those answers while it
 * runs. Results are read from four places: the returned value or totals, the entities and layers
 * of the document, the report file, and the messages caught in place of message boxes. Volumes are
 * compared with values that can be worked out by hand.
 */
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"
#include "reports/engine/XReport.h"
#include "settings/SettingsStore.h"
#include "settings/SurfaceSections.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/terrain/XCubature.h"
#include "surfaces/ui/CCourbesDialog.h"
#include "surfaces/ui/CCubatureDialogs.h"
#include "surfaces/ui/CMaillageDialog.h"
#include "surfaces/ui/ContourCommand.h"
#include "surfaces/ui/CubatureCommands.h"
#include "surfaces/ui/MeshCommand.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/reports/ReportTestSupport.h"
#include "tests/surfaces/DialogTestSupport.h"
#include "tests/ui/UiTestApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

namespace {

using kst::test::Click;
using kst::test::OnNextModal;
using kst::test::Set;

// Shared ground of the tests: a document with six layers and a report file in a temporary folder.
// Messages are recorded, not displayed, so a test can check their number, order, icon and wording.
class SurfaceCommandsTest : public ::testing::Test {
protected:
    // The report path and the layers must be in place before any command runs, since the commands
    // look layers up by name and write their totals to the report.
    void SetUp() override {
        doc.m_szReportFile = (dir.Path() / "site.log").string();
        doc.m_nCodificationState = 1;
        // The order matters: the mesh dialog test expects its breakline list to give these names
        // in this very order, and the stockpile test counts six of them.
        for (const char* name : {"0", "MNT", "COURBES", "RUPTURES", "PROJET", "TN"})
            doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, name));
        // Each message is answered as if OK had been pressed, so no box waits for a user. The
        // handler that was there before is kept for TearDown.
        previous = SetXMessageHandler([this](unsigned int style, const std::string& text) {
            shown.push_back({style, text});
            return kIdOk;
        });
#ifdef KST_BUILD_ROOT
        // Points the configuration folder at the one in the build tree, from which the print
        // models are read. The preview test overwrites this key to make a model impossible to
        // load.
        WriteKeyString(".\\Config\\", KST_BUILD_ROOT "/share/kestrane/config/");
#endif
    }
    void TearDown() override {
        // The installed handler captures this fixture, so it must be gone before the fixture is
        // destroyed.
        SetXMessageHandler(previous);
    }

    static QString Text(platform::Dialog& d, int id) {
        return platform::ControlText(d.GetDlgItem(id));
    }
    // The id must name a check box, since the result of the cast is used without a test.
    static bool Checked(platform::Dialog& d, int id) {
        return qobject_cast<QCheckBox*>(d.GetDlgItem(id))->isChecked();
    }
    // Entries in display order; the list is empty when the id is not a combo box.
    static std::vector<std::string> Items(platform::Dialog& d, int id) {
        std::vector<std::string> items;
        auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(id));
        for (int i = 0; combo && i < combo->count(); ++i)
            items.push_back(combo->itemText(i).toStdString());
        return items;
    }

    // Adds a sighted point through the document and returns the pointer the document hands back,
    // which the tests later pass to the commands. A depth of 0 leaves the detection data
    // untouched.
    CVisee* AddVisee(const std::string& point, double x, double y, double z, double depth = 0) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "S1";
        v->m_strPoint = point;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = z;
        if (depth != 0) v->EditDetection().m_dProfondeur = depth;
        CVisee* kept = nullptr;
        doc.AddVisee(v, -1, 0, &kept);
        return kept;
    }
    std::string Report() const {
        // Binary mode keeps the CR LF pairs, which the expected report text spells out.
        std::ifstream in(doc.m_szReportFile, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Only polylines with faces count as surfaces, so contours and plain outlines on the same
    // layers do not disturb the number.
    std::vector<XPolyline*> Surfaces() const {
        std::vector<XPolyline*> found;
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* p = dynamic_cast<XPolyline*>(e); p && p->HasFaces()) found.push_back(p);
        return found;
    }
    // A surface of the document on the layer, from its points.
    XPolyline* AddSurface(const char* layer, std::vector<std::array<double, 3>> points) {
        auto p = std::make_unique<XPolyline>();
        p->m_pDoc = &doc;
        for (auto [x, y, z] : points)
            p->AddVertex(std::make_unique<XVertex>(x, y, z));
        // Triangulation needs all the vertices, so it comes after the loop; the faces it makes are
        // what Surfaces() and the cubature commands look for.
        p->Triangulate();
        p->UpdateExtents();
        // The plain pointer is taken before release() empties the unique_ptr, as the caller still
        // needs it once the layer has the entity.
        XPolyline* made = p.get();
        doc.FindLayer(layer)->AddEntity(p.release(), false, true);
        return made;
    }

    // Members are built in this order and destroyed in reverse: the application exists before
    // anything else, and the document goes before the services, the folders and the report
    // directory declared above it.
    QApplication& app = kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices services;
    kst::test::RecordingPrinters printers;
    CKestDoc doc;
    // Icon style and text of each message, oldest first. Tests clear it between two commands to
    // count only the messages of the second.
    std::vector<std::pair<unsigned, std::string>> shown;
    XMessageHandler previous;
};

// Walks the dialog through five refusals, each with one field wrong, then through an accepted
// entry. It then checks the surface, its contours and the settings kept for next time.
TEST_F(SurfaceCommandsTest, TheMeshDialogChecksItsFieldsAndTheCommandBuildsTheSurfaceWithItsContours) {
    AddVisee("1", 0, 0, 100, 2.5);
    AddVisee("2", 10, 0, 100);
    AddVisee("3", 10, 10, 102);
    AddVisee("4", 0, 10, 102);
    AddVisee("5", 0.000005, 0.000005, 50); // the same plan point as 1: dropped
    AddVisee("6", 20, 20, 0);              // no height: not a surface point
    bool stillOpen = false;
    std::vector<std::string> breaklines;
    // The callback is queued before the command is called, because the dialog opens and closes
    // inside that call.
    OnNextModal([&](platform::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), QString("Maillage"));
        EXPECT_EQ(Text(d, CMaillageDialog::kThresholdId), QString("15.00"));
        EXPECT_EQ(Text(d, CMaillageDialog::kStepId), QString("1.000"));
        EXPECT_EQ(Text(d, CMaillageDialog::kBreaklinesId), QString("AUCUN"));
        EXPECT_EQ(Text(d, CMaillageDialog::kFormulaId), QString("-"));
        EXPECT_TRUE(d.GetDlgItem(CMaillageDialog::kFormulaId)->isEnabled());
        EXPECT_TRUE(Checked(d, CMaillageDialog::kPoly3dId));
        EXPECT_TRUE(Checked(d, CMaillageDialog::kMakeSurfaceId));
        EXPECT_FALSE(Checked(d, CMaillageDialog::kMakeContoursId));
        EXPECT_TRUE(Checked(d, CMaillageDialog::kDepthId));
        EXPECT_FALSE(d.GetDlgItem(CMaillageDialog::kStepId)->isEnabled());
        breaklines = Items(d, CMaillageDialog::kBreaklinesId);
        Set(d, CMaillageDialog::kFormulaId, "1-6");
        Set(d, CMaillageDialog::kMeshLayerId, "INCONNU");
        Click(d, 1);
        Set(d, CMaillageDialog::kMeshLayerId, "MNT");
        Click(d, 1); // the contour layer is checked even when no contour is wanted
        Set(d, CMaillageDialog::kContourLayerId, "COURBES");
        Set(d, CMaillageDialog::kBreaklinesId, "PENTES");
        Click(d, 1);
        Set(d, CMaillageDialog::kBreaklinesId, "TOUS");
        // The step is refused although contours are not wanted and its field is disabled, so this
        // check does not depend on the box either.
        Set(d, CMaillageDialog::kStepId, "0");
        Click(d, 1);
        Set(d, CMaillageDialog::kStepId, "1");
        Set(d, CMaillageDialog::kThresholdId, "0");
        Click(d, 1);
        // Read inside the callback, as the dialog no longer exists when the command returns. It
        // shows that none of the refusals closed it.
        stillOpen = d.isVisible();
        Set(d, CMaillageDialog::kThresholdId, "30");
        qobject_cast<QCheckBox*>(d.GetDlgItem(CMaillageDialog::kMakeContoursId))->setChecked(true);
        Click(d, CMaillageDialog::kMakeContoursId);
        EXPECT_TRUE(d.GetDlgItem(CMaillageDialog::kStepId)->isEnabled());
        Click(d, 1);
    });
    XPolyline* surface = GenerateMaillage(doc, {}, false, nullptr);
    EXPECT_TRUE(stillOpen);
    // The six layers come first, then the two choices that are not layers: none and all.
    const std::vector<std::string> expected = {"0",      "MNT", "COURBES", "RUPTURES",
                                               "PROJET", "TN",  "AUCUN",   "TOUS"};
    EXPECT_EQ(breaklines, expected);
    // A fatal check, since the lines below index the list. Five messages for six presses of the
    // button: the last press is accepted.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].first, kMbIconError);
    EXPECT_EQ(shown[0].second, "Le plan INCONNU n'existe pas");
    EXPECT_EQ(shown[1].second, "Le plan  n'existe pas");
    EXPECT_EQ(shown[2].second, "Le plan PENTES n'existe pas");
    EXPECT_EQ(shown[3].second, "Le pas des courbes de niveaux doit être strictement positif");
    EXPECT_EQ(shown[4].second, "Le seuil d'interpolation doit être strictement positif");

    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->m_pLayer, doc.FindLayer("MNT"));
    EXPECT_TRUE(doc.IsInEntityList(surface));
    // Six points less the duplicate and the one without height leave four, and four corners of a
    // square make two triangles.
    ASSERT_EQ(surface->GetVertexList().size(), 4u);
    EXPECT_DOUBLE_EQ(surface->GetVertexList().front()->m_z, 97.5); // 100 less the depth 2.5
    EXPECT_EQ(surface->GetFaceList().size(), 2u);
    // Contours at 98 to 102 on their layer, in the document.
    int contours = 0;
    // Heights run from 97.5 to 102, so with a step of 1 the first level is 98 and the last, 102,
    // lies on the upper edge and still counts: five contours.
    for (XEntity* e : doc.GetEntityList().Items())
        if (e != surface && e->m_pLayer == doc.FindLayer("COURBES")) ++contours;
    EXPECT_EQ(contours, 5);
    EXPECT_EQ(doc.FindLayer("COURBES")->m_nEntities, contours);

    std::string mesh, contourLayer, chosen;
    std::int32_t poly3d = 0;
    double threshold = 0;
    // The accepted values are stored: the threshold reads 30, not the 15 first displayed nor the
    // refused 0.
    ReadKeyMaillage(mesh, contourLayer, chosen, poly3d, threshold);
    EXPECT_EQ(mesh, "MNT");
    EXPECT_EQ(contourLayer, "COURBES");
    EXPECT_EQ(chosen, "TOUS");
    EXPECT_EQ(poly3d, 1);
    EXPECT_EQ(threshold, 30);
}

// Covers points handed over by the caller, a point replaced by its station, a cancelled dialog,
// and point sets that cannot form a triangle.
TEST_F(SurfaceCommandsTest, PassedPointsAStationAndTooFewPoints) {
    std::vector<CVisee*> passed = {AddVisee("1", 0, 0, 10), AddVisee("2", 10, 0, 10),
                                   AddVisee("ST", 5, 5, 0)};
    auto station = std::make_unique<CStationVavo>();
    station->m_strNumSt = "ST";
    station->m_nFlags = 16; // stands for its point, height or not
    station->m_dXst = 5, station->m_dYst = 8, station->m_dZst = 12;
    doc.AddStation(station, -1, false);
    // Stored beforehand so that the dialog opens with valid layers and can be accepted as it
    // stands.
    WriteKeyMaillage("MNT", "COURBES", "AUCUN", 1, 15);
    OnNextModal([&](platform::Dialog& d) {
        // With the points already given there is nothing to select, so the selection formula is
        // disabled.
        EXPECT_FALSE(d.GetDlgItem(CMaillageDialog::kFormulaId)->isEnabled());
        Click(d, 1);
    });
    XPolyline* surface = GenerateMaillage(doc, passed, false, nullptr);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->GetVertexList().size(), 3u);
    const XVertex& third = *surface->GetVertexList().back();
    // The sighted point ST lies at (5, 5) with height 0. A vertex at (5, 8, 12) therefore proves
    // that all three coordinates come from the station, and that the missing height did not
    // discard it.
    EXPECT_EQ(third.m_x, 5);
    EXPECT_EQ(third.m_y, 8);
    EXPECT_EQ(third.m_z, 12);

    // Cancel makes nothing; two points and three in a line keep no surface, with a message.
    OnNextModal([&](platform::Dialog& d) { Click(d, 2); });
    EXPECT_EQ(GenerateMaillage(doc, passed, false, nullptr), nullptr);
    shown.clear();
    // No dialog answer is queued here: with true as third argument the command has to run without
    // asking.
    EXPECT_EQ(GenerateMaillage(doc, {passed[0], passed[1]}, true, nullptr), nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].second, "Moins de trois points utilisables : aucun maillage n'est créé");
    // Three points with y = 0 pass the count of three but enclose no area, so the failure comes
    // later, from the triangulation, with another message.
    std::vector<CVisee*> line = {passed[0], passed[1], AddVisee("9", 20, 0, 10)};
    shown.clear();
    EXPECT_EQ(GenerateMaillage(doc, line, true, nullptr), nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].second.find("impossible de trianguler"), std::string::npos);
    // Only the surface of the first call is left; the failed triangulation leaves nothing behind
    // in the document.
    EXPECT_EQ(Surfaces().size(), 1u);
}

// Two flat 10 by 10 squares, at heights 10 and 8, give a volume of 100 x 2 = 200, all of it cut
// because the project lies above the reference.
TEST_F(SurfaceCommandsTest, TwoSurfacesFromTheirLayersGiveTheTotalsInTheReportAndTheBox) {
    AddSurface("PROJET", {{0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}});
    AddSurface("TN", {{0, 0, 8}, {10, 0, 8}, {10, 10, 8}, {0, 10, 8}});
    std::vector<std::string> layers;
    // Without surfaces passed in, the dialog asks for a layer for each of the two. An unknown
    // layer is refused and the dialog stays open for the second press.
    OnNextModal([&](platform::Dialog& d) {
        EXPECT_EQ(d.TemplateId(), 419);
        EXPECT_EQ(d.windowTitle(), QString("Calcul de cubatures"));
        layers = Items(d, XCubatureDialog::kLayerId);
        Set(d, XCubatureDialog::kLayerId, "PROJET");
        Set(d, XCubatureDialog::kReferenceLayerId, "ABSENT");
        Click(d, 1);
        Set(d, XCubatureDialog::kReferenceLayerId, "TN");
        Click(d, 1);
    });
    XCubatureTotals totals;
    // The totals are checked in three forms: the structure filled here, the message box and the
    // report.
    ASSERT_TRUE(ComputeCubature2MNT(doc, nullptr, nullptr, nullptr, &totals));
    EXPECT_EQ(layers, (std::vector<std::string>{"PROJET", "TN"})); // only the layers holding surfaces
    EXPECT_NEAR(totals.cut, 200, 1e-9);
    EXPECT_NEAR(totals.fill, 0, 1e-9);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].second, "Le plan ABSENT n'existe pas");
    EXPECT_EQ(shown[1].first, kMbIconInformation);
    // The box joins on one line, with semicolons, what the report puts on separate lines.
    EXPECT_EQ(shown[1].second,
              "Déblais = 200.000 m3, Remblais = 0.000 m3; Surface terrain: déblais 100.00 m2, "
              "remblais 0.00 m2; Surface horizontale: déblais 100.00 m2, remblais 0.00 m2");
    EXPECT_NE(Report().find("CALCUL DE CUBATURES\r\n===================\r\nDéblais = 200.000 m3, Remblais = "
                            "0.000 m3\r\nSurface terrain: déblais 100.00 m2, remblais 0.00 m2\r\n"),
              std::string::npos);

    // A layer without surfaces: said, nothing computed.
    shown.clear();
    OnNextModal([&](platform::Dialog& d) {
        Set(d, XCubatureDialog::kLayerId, "MNT");
        Set(d, XCubatureDialog::kReferenceLayerId, "TN");
        Click(d, 1);
    });
    // MNT exists, so the dialog accepts it; the command itself finds no surface there and returns
    // false after a single message.
    EXPECT_FALSE(ComputeCubature2MNT(doc, nullptr, nullptr, nullptr));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].second, "Aucun modèle numérique de terrain à calculer");
}

TEST_F(SurfaceCommandsTest, PreviewPrintsOneSectionPerFaceOfEachPairAndAnUnloadableModelIsSaid) {
    XPolyline* project =
        AddSurface("PROJET", {{0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}, {5, 5, 11}});
    XPolyline* reference = AddSurface("TN", {{0, 0, 8}, {10, 0, 8}, {10, 10, 8}, {0, 10, 8}});
    std::vector<std::unique_ptr<XReport>> previews;
    // Takes over the opening of previews: each report is moved into the list above, so it stays
    // alive to be examined, and no window opens.
    auto opener =
        XReport::SetPreviewOpener([&](std::unique_ptr<XReport> r) { previews.push_back(std::move(r)); });
    // Both surfaces are passed, so another dialog template appears than when layers have to be
    // chosen. The preview button ends it in place of OK.
    auto run = [&](XPolyline* a, XPolyline* b) {
        OnNextModal([&](platform::Dialog& d) {
            EXPECT_EQ(d.TemplateId(), 8516);
            Set(d, XCubatureDialog::kTitleId, "Terrassement");
            Click(d, XCubatureDialog::kPreviewId);
        });
        return ComputeCubature2MNT(doc, a, b, nullptr);
    };
    ASSERT_TRUE(run(project, reference)); // four faces over the two of the reference
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0]->GetTitle(), "Terrassement");
    ASSERT_NE(previews[0]->GetModel().FindSection(50), nullptr);
    const auto tokens = kst::test::SpoolTokens(previews[0]->GetSpoolPath());
    // The centre point splits the project into four triangles. The reference has two, and
    // whichever diagonal parts them runs along project edges, so each project triangle meets just
    // one of them: four sections.
    EXPECT_EQ(std::count(tokens.begin(), tokens.end(), "50"), 4);

    // Without the model: said, and no totals.
    WriteKeyString(".\\Config\\", (dir.Path() / "vide").string() + "/");
    shown.clear();
    EXPECT_FALSE(run(project, reference));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].second, "Le modèle d'impression cubes.cub ne peut pas être chargé");
    // Still the one preview of the first run: the failed load opened nothing.
    EXPECT_EQ(previews.size(), 1u);
    // The opener refers to the local list of previews, so it must not outlive this test.
    XReport::SetPreviewOpener(opener);
}

// Compares volumes with simple solids: a sloping plane cut by a level, then a pyramid above its
// base.
TEST_F(SurfaceCommandsTest, ALevelAndAStockpileAgainstTheirClosedForms) {
    XPolyline* slope = AddSurface("MNT", {{0, 0, 0}, {10, 0, 1}, {10, 10, 1}, {0, 10, 0}});
    XCubatureTotals totals;
    OnNextModal([&](platform::Dialog& d) {
        EXPECT_EQ(d.TemplateId(), 8515);
        EXPECT_EQ(Text(d, XCubatureDialog::kThresholdId), QString("0.000"));
        Set(d, XCubatureDialog::kThresholdId, "0.5");
        Click(d, 1);
    });
    ASSERT_TRUE(ComputeCubatureSeuil(doc, slope, nullptr, &totals));
    // The height is x / 10, so the level 0.5 is crossed at x = 5. On each side a wedge 5 long, 0.5
    // high and 10 wide holds 5 x 0.5 / 2 x 10 = 12.5.
    EXPECT_NEAR(totals.cut, 12.5, 1e-9);
    EXPECT_NEAR(totals.fill, 12.5, 1e-9);

    OnNextModal([&](platform::Dialog& d) {
        EXPECT_EQ(d.TemplateId(), 420);
        Set(d, XCubatureDialog::kLayerId, "MNT");
        Set(d, XCubatureDialog::kThresholdId, "2");
        Click(d, 1);
    });
    // The same totals are passed again; expecting 0 where 12.5 stood shows that a call replaces
    // them and does not add to them.
    ASSERT_TRUE(ComputeCubatureSeuil(doc, nullptr, nullptr, &totals));
    EXPECT_NEAR(totals.cut, 0, 1e-9); // above every point: all fill
    // A level of 2 over 100 square units makes 200, less the 50 under the slope of mean height
    // 0.5: 150.
    EXPECT_NEAR(totals.fill, 150, 1e-9);
    EXPECT_NEAR(totals.planCut, 0, 1e-9);

    XPolyline* pile = AddSurface("PROJET", {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}, {10, 10, 10}});
    OnNextModal([&](platform::Dialog& d) {
        EXPECT_EQ(d.TemplateId(), 11314);
        EXPECT_EQ(d.windowTitle(), QString("Calcul de tas"));
        Click(d, 1);
    });
    ASSERT_TRUE(ComputeCubatureTas(doc, pile, nullptr, &totals));
    // A pyramid with a base of 20 by 20 and a height of 10 holds 400 x 10 / 3 = 1333.33.
    EXPECT_NEAR(totals.cut, 4000.0 / 3, 1e-6);
    EXPECT_NEAR(totals.planCut, 400, 1e-6);

    std::vector<std::string> layers;
    OnNextModal([&](platform::Dialog& d) {
        EXPECT_EQ(d.TemplateId(), 8517);
        layers = Items(d, XCubatureDialog::kLayerId);
        Set(d, XCubatureDialog::kLayerId, "PROJET");
        Click(d, 1);
    });
    ASSERT_TRUE(ComputeCubatureTas(doc, nullptr, nullptr, &totals));
    // Unlike the dialog for two surfaces, which offers only the layers holding one, this one lists
    // them all.
    EXPECT_EQ(layers.size(), 6u); // every layer of the codification
    EXPECT_NEAR(totals.cut, 4000.0 / 3, 1e-6);
    // Nothing stays of the bases and planes.
    EXPECT_EQ(Surfaces().size(), 2u);
}

TEST_F(SurfaceCommandsTest, TheContourCommandOfTheDocumentPutsItsContoursOnTheChosenLayer) {
    XPolyline* slope = AddSurface("MNT", {{0, 0, 0}, {10, 0, 5}, {10, 10, 5}, {0, 10, 0}});
    OnNextModal([&](platform::Dialog& d) {
        Set(d, CCourbesDialog::kLayerId, "COURBES");
        Click(d, 1);
    });
    // The result 1 means the dialog was accepted; it is not the number of contours, which is six.
    EXPECT_EQ(GenerateCourbes(doc, *slope, nullptr), 1);
    // Both ends count: the lowest and highest edges of the slope, at 0 and 5, each give a contour.
    EXPECT_EQ(doc.FindLayer("COURBES")->m_nEntities, 6); // levels 0 to 5
    int inList = 0;
    // Counts in the entity list as well, so that the counter of the layer and the actual content
    // of the document are known to agree.
    for (XEntity* e : doc.GetEntityList().Items())
        inList += e->m_pLayer == doc.FindLayer("COURBES");
    EXPECT_EQ(inList, 6);
}

} // namespace

namespace {

// Meshes only the points within a closed outline, then tries an outline that holds none.
TEST_F(SurfaceCommandsTest, AZoneMeshesThePointsInsideItAndSaysWhenThereAreNone) {
    for (auto [name, x, y, z] : {std::tuple{"1", 0.0, 0.0, 10.0},
                                 {"2", 10.0, 0.0, 10.0},
                                 {"3", 10.0, 10.0, 12.0},
                                 {"4", 0.0, 10.0, 12.0},
                                 {"5", 50.0, 50.0, 20.0},
                                 {"6", 5.0, 5.0, 0.0}})
        AddVisee(name, x, y, z);
    // Builds a square outline from its lower and upper bound. It is closed and its extents are
    // brought up to date before a command uses it.
    auto zone = [](double from, double to) {
        auto p = std::make_unique<XPolyline>();
        for (auto [x, y] : {std::pair{from, from}, {to, from}, {to, to}, {from, to}})
            p->AddVertex(std::make_unique<XVertex>(x, y, 0));
        p->SetClosed(true);
        p->UpdateExtents();
        return p;
    };
    WriteKeyMaillage("MNT", "COURBES", "AUCUN", 1, 15);
    OnNextModal([&](platform::Dialog& d) {
        EXPECT_FALSE(d.GetDlgItem(CMaillageDialog::kFormulaId)->isEnabled());
        Click(d, 1);
    });
    // The bounds -1 and 11 leave a margin around the corners at 0 and 10, so the result does not
    // depend on how a point right on the outline is treated.
    const auto around = zone(-1, 11);
    XPolyline* surface = GenerateMaillageInside(doc, *around, nullptr);
    ASSERT_NE(surface, nullptr);
    // Point 5 at (50, 50) is outside; point 6 at (5, 5) is inside but has height 0.
    EXPECT_EQ(surface->GetVertexList().size(), 4u); // neither the far point nor the one without height
    EXPECT_EQ(surface->GetFaceList().size(), 2u);

    shown.clear();
    const auto empty = zone(100, 110);
    // No dialog answer is queued: an empty zone must be noticed before the mesh dialog would open.
    EXPECT_EQ(GenerateMaillageInside(doc, *empty, nullptr), nullptr);
    ASSERT_EQ(shown.size(), 1u);
    // Finding no points is reported as information, whereas a wrong dialog entry shows the error
    // icon.
    EXPECT_EQ(shown[0].first, kMbIconInformation);
    EXPECT_EQ(shown[0].second, "Aucunes visées trouvées à l'intérieur de la polyligne");
}

} // namespace
