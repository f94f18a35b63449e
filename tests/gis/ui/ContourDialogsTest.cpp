// The contour list and editor over a site: deletion stopped by a parcel,
// rows tied to their contours by place, the editor's colour and formula,
// and the one-line text prompt.
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CCarnetView.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XDMPC.h"
#include "gis/ui/CContourDialog.h"
#include "gis/ui/CDialogOptionExportRFU.h"
#include "gis/ui/CDialogSaisieTexte.h"
#include "platform/gui/Controls.h"
#include "settings/InstrumentSections.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/surfaces/DialogTestSupport.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

namespace {

using kst::test::Click;
using kst::test::OnNextModal;
using kst::test::Set;

class ContourDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(doc.OnNewDocument());
        if (!doc.FindLayer("0")) doc.AddLayer("0");
        // The reply is read from answer when a box comes up, not when the responder is set, so a
        // test may change it between two clicks.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            shown.push_back(box.Text());
            return answer;
        });
        // The four points are the corners of a 10 by 10 square, in order round it: i = 0 to 3
        // gives point 1 at (0, 0), 2 at (10, 0), 3 at (10, 10) and 4 at (0, 10). The formulas in
        // the tests name these numbers.
        for (int i = 0; i < 4; ++i) {
            auto v = std::make_unique<CVisee>();
            v->m_strPoint = std::to_string(i + 1);
            v->m_dXpt = i % 3 == 0 ? 0 : 10;
            v->m_dYpt = i < 2 ? 0 : 10;
            v->m_nFlags |= CVisee::kKnownXY;
            doc.AddVisee(v, doc.m_arrVisees.GetCount());
        }
    }
    // The responder captures this, so it has to go before the fixture does; otherwise a later box
    // would write into a destroyed object.
    void TearDown() override { SetXMessageBoxResponder(nullptr); }

    // Builds a contour from the field book points named in the formula and hands it to the
    // document. The returned pointer does not own it and is good only while the document keeps the
    // contour. After UpdatePointsDescription the formula starts with a space, so "1 2 3 1" is
    // listed as " 1 2 3 1".
    CContour* Contour(const std::string& name, const std::string& points) {
        auto contour = std::make_unique<CContour>();
        contour->m_strName = name;
        contour->m_pDoc = &doc;
        contour->m_strPointsDescription = points;
        EXPECT_EQ(contour->RebuildFromPoints(), contour.get());
        contour->UpdatePointsDescription();
        CContour* kept = contour.get();
        doc.AddContour(std::move(contour));
        return kept;
    }
    // Makes a parcel whose field contour is the given one, which is the reference that blocks its
    // deletion. The first call also creates the cadastral document; later calls add to the same
    // one.
    XParcelle* ParcelOn(CContour* contour, const char* section, const char* number) {
        if (!dmpc) {
            auto owned = std::make_unique<XDMPC>();
            dmpc = owned.get();
            doc.AddDMPC(std::move(owned));
        }
        auto parcel = std::make_unique<XParcelle>();
        parcel->m_strSection = section;
        parcel->m_strNumero = number;
        parcel->m_pContourTerrain = contour;
        dmpc->m_arrParcellesMeres.push_back(std::move(parcel));
        return dmpc->m_arrParcellesMeres.back().get();
    }
    // Leaves exactly the given rows selected, because whatever was selected before is cleared
    // first. Each row must exist: item() gives null past the end, and the result is used
    // unchecked.
    static void Select(CContourDialog& d, std::initializer_list<int> rows) {
        d.List()->clearSelection();
        for (int row : rows)
            d.List()->item(row)->setSelected(true);
    }

    // Order matters here: members are destroyed in reverse, so the document goes first, while the
    // application services and the user folders it was built on are still there.
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    XDMPC* dmpc = nullptr;
    std::vector<std::string> shown;
    int answer = platform::kIdOk;
};

TEST_F(ContourDialogsTest, DeletionStopsAtAContourAParcelUsesThoseBeforeItGone) {
    // All three rows get selected, but only B is tied to a parcel. A is deleted, B stops the run
    // with its message, and C stays although nothing refers to it, which shows that the deletion
    // stops rather than skips.
    CContour* free = Contour("A", "1 2 3 1");
    CContour* used = Contour("B", "1 3 4 1");
    CContour* after = Contour("C", "2 3 4 2");
    ParcelOn(used, "AB", "12");
    CContourDialog d(&doc);
    ASSERT_TRUE(d.Create());
    ASSERT_EQ(d.List()->count(), 3);
    // A row is name, colour and formula separated by tabs; 7 is the colour of a contour nobody has
    // changed.
    EXPECT_EQ(d.List()->item(1)->text(), QString("B\t7\t 1 3 4 1"));
    for (int id : {CContourDialog::kDimension, CContourDialog::kTable, CContourDialog::kTint,
                   CContourDialog::kSurface})
        EXPECT_TRUE(d.GetDlgItem(id)->isEnabled()) << id;
    d.show();
    // Lets Qt deal with the pending show and layout events, so that the picture is taken of a laid
    // out dialog.
    QApplication::processEvents();
    ASSERT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/contours-334.png"));

    Select(d, {0, 1, 2});
    Click(d, CContourDialog::kDelete);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Voulez-vous supprimer les contours sélectionnés");
    EXPECT_EQ(shown[1], "Le contour est référencé dans la parcelle AB 12 supprimez cette référence pour "
                        "pouvoir le supprimer");
    EXPECT_EQ(doc.GetContours(), (std::vector<CContour*>{used, after}));
    EXPECT_FALSE(doc.IsInEntityList(free));
    EXPECT_EQ(d.List()->count(), 2);

    // Cancel deletes nothing.
    answer = platform::kIdCancel;
    // The list now holds B and C, so row 1 is C. No parcel uses it, and only the Cancel reply can
    // keep it in the document.
    Select(d, {1});
    Click(d, CContourDialog::kDelete);
    EXPECT_EQ(doc.GetContours().size(), 2u);
}

TEST_F(ContourDialogsTest, OfTwoEqualRowsTheOneClickedIsDeletedAndEdited) {
    CContour* first = Contour("P", "1 2 3 1");
    CContour* second = Contour("P", "1 2 3 1");
    CContourDialog d(&doc);
    ASSERT_TRUE(d.Create());
    // The test proves something only if the two rows read the same: a list that looked its
    // contours up by text would then find the first one for both.
    ASSERT_EQ(d.List()->item(0)->text(), d.List()->item(1)->text());
    Select(d, {1});
    EXPECT_EQ(d.Selected(), (std::vector<CContour*>{second}));

    // The editor opens on the second: a colour beyond 255 becomes 1.
    OnNextModal([&](platform::Dialog& editor) {
        EXPECT_EQ(editor.windowTitle(), QString("Contour"));
        auto* links = qobject_cast<QListWidget*>(editor.GetDlgItem(CContourDialogDlg::kLinks));
        ASSERT_NE(links, nullptr);
        // A closed formula of four names gives three links, 1-2, 2-3 and 3-1; the first row
        // carries both ends and the straight kind.
        ASSERT_EQ(links->count(), 3);
        EXPECT_EQ(links->item(0)->text(), QString("1\t2\tdroit\t"));
        Set(editor, CContourDialogDlg::kColor, "300");
        Click(editor, 1);
    });
    Click(d, CContourDialog::kView);
    EXPECT_EQ(second->m_nColor, 1);
    // The first contour still has its initial colour, so the edit went to the clicked row and not
    // to its twin.
    EXPECT_EQ(first->m_nColor, 7);

    Select(d, {1});
    Click(d, CContourDialog::kDelete);
    EXPECT_EQ(doc.GetContours(), (std::vector<CContour*>{first}));
}

// Changing the formula drops what is known of the links, so the editor asks first. No keeps the
// old formula and its links; Yes takes the typed one and rebuilds. Both replies still close the
// editor with OK.
TEST_F(ContourDialogsTest, AChangedFormulaRebuildsOnlyWhenTheUserAgrees) {
    CContour* contour = Contour("P", "1 2 3 1");
    struct Case {
        int reply;
        const char* typed;
        const char* kept;
        std::size_t links;
    };
    // The cases run in this order on one contour. After No it still has " 1 2 3 1" and 3 links,
    // which is where the Yes case starts. The text taken on Yes is kept as typed, without the
    // leading space, and its five names give 4 links.
    const Case cases[] = {
        {platform::kIdNo, "1 2 4 1", " 1 2 3 1", 3},
        {platform::kIdYes, "1 2 3 4 1", "1 2 3 4 1", 4},
    };
    for (const Case& c : cases) {
        answer = c.reply;
        shown.clear();
        CContourDialogDlg editor(*contour);
        // The callback is set before DoModal, since DoModal does not return until the editor is
        // closed and the callback is what closes it.
        OnNextModal([&](platform::Dialog& e) {
            Set(e, CContourDialogDlg::kFormula, c.typed);
            Click(e, 1);
        });
        EXPECT_EQ(editor.DoModal(), platform::kIdOk) << c.typed;
        ASSERT_EQ(shown.size(), 1u) << c.typed;
        EXPECT_EQ(shown[0],
                  "Vous avez modifié la formule si vous continuez les informations sur les liaisons "
                  "seront perdues: voulez-vous continuer?");
        EXPECT_EQ(contour->m_strPointsDescription, c.kept) << c.typed;
        EXPECT_EQ(contour->Links().size(), c.links) << c.typed;
    }

    // A new contour typed and No: added with an empty formula.
    answer = platform::kIdNo;
    // No goes back to the formula the contour had, and a new contour had none. The refusal
    // concerns the formula alone: the contour is still added, with its name.
    CContourDialog d(&doc);
    ASSERT_TRUE(d.Create());
    OnNextModal([&](platform::Dialog& e) {
        Set(e, CContourDialogDlg::kName, "Neuf");
        Set(e, CContourDialogDlg::kFormula, "1 2 3");
        Click(e, 1);
    });
    Click(d, CContourDialog::kCreate);
    ASSERT_EQ(doc.GetContours().size(), 2u);
    EXPECT_EQ(doc.GetContours()[1]->m_strName, "Neuf");
    EXPECT_EQ(doc.GetContours()[1]->m_strPointsDescription, "");
    EXPECT_EQ(d.List()->count(), 2);
}

// The dialog works on the caller's string through a pointer: the string fills the edit field, and
// is written back on OK but not on Cancel.
TEST(CDialogSaisieTexteTest, ThePromptTitlesAndLabelsAndOkKeepsTheText) {
    // There is no fixture in this test, so it makes sure of the Qt application itself before the
    // first widget is built.
    kst::test::EnsureApplication();
    std::string text = "DA";
    // Cancel has to come first. It leaves "DA" in place, which the second pass expects to find in
    // the edit field; after an OK the field would open on "Lot 12".
    for (const bool ok : {false, true}) {
        CDialogSaisieTexte d(&text, "Nom du fichier DA");
        OnNextModal([&](platform::Dialog& e) {
            EXPECT_EQ(e.windowTitle(), QString("Nom du fichier DA"));
            EXPECT_EQ(platform::ControlText(e.GetDlgItem(CDialogSaisieTexte::kPromptId)),
                      QString("Nom du fichier DA"));
            EXPECT_EQ(platform::ControlText(e.GetDlgItem(CDialogSaisieTexte::kEditId)), QString("DA"));
            Set(e, CDialogSaisieTexte::kEditId, "Lot 12");
            Click(e, ok ? 1 : 2);
        });
        EXPECT_EQ(d.DoModal(), ok ? platform::kIdOk : platform::kIdCancel);
        EXPECT_EQ(text, ok ? "Lot 12" : "DA");
    }
}

// The RFU export of the selected contours: the GML file that a GIS reader
// takes, and the stops that leave the user's file alone.
// "&Teinte" hands the selected contours to the tint, each in its colour.
TEST_F(ContourDialogsTest, TintDrawsABandAlongEachSelectedContourInItsColour) {
    doc.m_nCodificationState = 1;
    doc.AddLayer("TEINTE");
    // Three different colours tell the bands apart. Rows 0 and 2 are selected, so 3 and 6 must
    // appear once each and 5 not at all.
    Contour("A", "1 2 3 1")->m_nColor = 3;
    Contour("B", "1 3 4 1")->m_nColor = 5;
    Contour("C", "2 3 4 2")->m_nColor = 6;
    CContourDialog d(&doc);
    ASSERT_TRUE(d.Create());
    Select(d, {0, 2});
    // Stays 0 if no dialog opens, so the check of the template number also proves that the tint
    // dialog came up.
    int dialog = 0;
    OnNextModal([&](platform::Dialog& tint) {
        dialog = static_cast<int>(tint.TemplateId());
        kst::test::Set(tint, 1440, "TEINTE");
        Click(tint, 1);
    });
    Click(d, CContourDialog::kTint);
    EXPECT_EQ(dialog, 498);
    std::vector<int> colours;
    // Only entities on the tint layer count. They are sorted before the comparison because the
    // order in which the bands are drawn is not what is tested.
    for (XEntity* e : doc.GetEntityList().Items())
        if (e->m_pLayer == doc.FindLayer("TEINTE")) colours.push_back(e->m_nColor);
    std::sort(colours.begin(), colours.end());
    EXPECT_EQ(colours, (std::vector<int>{3, 6}));
}

// Adds to the contour fixture what an RFU export needs: a coordinate system in the settings,
// points with plane and geographic positions, and a target path given without a file dialog.
// Messages from the box and from the settings' handler both land in shown, in the order they come.
class ContourRfuExportTest : public ContourDialogsTest {
protected:
    void SetUp() override {
        ContourDialogsTest::SetUp();
        WriteKeyGPSGrilles("RGF93 - Lambert 93", "", "");
        // Four corners of a 10 m square in Lambert 93, each with its measured position.
        for (std::size_t i = 0; i < 4; ++i) {
            CVisee* v = doc.GetViseeAt(i);
            v->m_dXpt += 652000;
            v->m_dYpt += 6862000;
            // Angles are stored in radians: 2.35 degrees becomes about 0.0410. The small step per
            // point keeps the four positions distinct.
            v->m_dLongitude = (2.35 + 0.0001 * static_cast<double>(i)) * std::numbers::pi / 180;
            v->m_dLatitude = (48.85 + 0.0001 * static_cast<double>(i)) * std::numbers::pi / 180;
            v->m_nFlags |= CVisee::kRfu;
            v->m_strAttribRfu = "borne";
        }
        CContourDialog::SetSaveFileResponder([this]() -> std::optional<std::string> { return gml.string(); });
        // The messages of the cadastre logic come through the settings' box.
        previous = SetXMessageHandler([this](unsigned int, const std::string& text) {
            shown.push_back(text);
            return kIdOk;
        });
    }
    // Undoes SetUp in reverse: the handler found there is put back, the path responder is dropped,
    // and the base class clears the box responder last. Each of the lambdas removed here uses this
    // fixture.
    void TearDown() override {
        SetXMessageHandler(previous);
        CContourDialog::SetSaveFileResponder(nullptr);
        ContourDialogsTest::TearDown();
    }
    // Presses the export button and answers the options dialog with the given button. Without a
    // layer name the dialog's own choice stands. The callback may refer to the parameters because
    // it runs inside the click, before this method returns.
    void Export(CContourDialog& d, int button, const char* layer = nullptr) {
        OnNextModal([&](platform::Dialog& options) {
            if (layer)
                qobject_cast<QComboBox*>(options.GetDlgItem(CDialogOptionExportRFU::kLayer))
                    ->setCurrentText(layer);
            Click(options, button);
        });
        Click(d, CContourDialog::kExportRfu);
    }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // text is on disk when the method returns.
    static void WriteFile(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, so compare with a known text to prove
    // that a file is there.
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ostringstream out;
        out << std::ifstream(path, std::ios::binary).rdbuf();
        return out.str();
    }
    // Runs a shell command and returns what it prints. A command that cannot be started gives an
    // empty string and the exit status is not looked at; error output is caught only when the
    // command itself adds 2>&1.
    static std::string Run(const std::string& command) {
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
                out.append(buffer, n);
            pclose(pipe);
        }
        return out;
    }

    XMessageHandler previous;
    // Must stay before gml, whose initial value is made from the path of this folder.
    kst::test::TempDir dir;
    std::filesystem::path gml = dir.Path() / "limites.gml";
};

TEST_F(ContourRfuExportTest, AClosedContourOfFourRfuLinksWritesAGmlFileThatReadsBack) {
    Contour("A", "1 2 3 4 1");
    CContourDialog d(&doc);
    ASSERT_TRUE(d.Create());
    EXPECT_TRUE(d.GetDlgItem(CContourDialog::kExportRfu)->isEnabled());
    Select(d, {0});
    Export(d, CDialogOptionExportRFU::kGenerateGml);
    EXPECT_EQ(shown, (std::vector<std::string>{"Exportation réussie"}));
    ASSERT_TRUE(std::filesystem::exists(gml));
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    EXPECT_EQ(doc.GetViseeAt(0)->m_nLatitudeTag, 2);

    // The checks above need no tool and have already run; what follows reads the file with an
    // independent GIS reader, and is skipped on a machine without it.
    if (Run("command -v ogrinfo").empty()) GTEST_SKIP() << "ogrinfo is not installed";
    const std::string sommets = Run("ogrinfo -ro -al -q '" + gml.string() + "' rfu_sommets 2>&1");
    const std::string limites = Run("ogrinfo -ro -so '" + gml.string() + "' rfu_limites 2>&1");
    EXPECT_NE(sommets.find("som_nature (String) = borne"), std::string::npos) << sommets;
    EXPECT_NE(sommets.find("som_representation_plane (String) = RGF93CC43"), std::string::npos) << sommets;
    // The formula names five points, but point 1 both opens and closes it: four vertices are
    // expected, and four limits between them.
    EXPECT_NE(Run("ogrinfo -ro -so '" + gml.string() + "' rfu_sommets 2>&1").find("Feature Count: 4"),
              std::string::npos);
    EXPECT_NE(limites.find("Feature Count: 4"), std::string::npos) << limites;
    // The limits are in WGS84 degrees, longitude first: the square lies in Paris.
    const std::string lines = Run("ogrinfo -ro -al -q '" + gml.string() + "' rfu_limites 2>&1");
    const std::size_t at = lines.find("LINESTRING (");
    ASSERT_NE(at, std::string::npos) << lines;
    double longitude = 0, latitude = 0;
    // Both numbers must be read for the test to go on. If the axes were swapped, 48.85 would be
    // read as the longitude and the next check would fail.
    ASSERT_EQ(std::sscanf(lines.c_str() + at, "LINESTRING (%lf %lf", &longitude, &latitude), 2) << lines;
    EXPECT_NEAR(longitude, 2.35, 0.05);
    EXPECT_NEAR(latitude, 48.85, 0.05);
}

// Each case stops the export for another reason, and must give exactly its own message, keep the
// bytes of the existing file and add no entity to the document.
TEST_F(ContourRfuExportTest, StopsLeaveTheFileAsItWas) {
    struct Case {
        const char* name;
        const char* points;
        int button;
        const char* layer;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"no position",
         "1 2 3 4 1",
         CDialogOptionExportRFU::kGenerateGml,
         nullptr,
         {"La visée 3 faisant partie du contour A qui est marquée RFU doit avoir des coordonnées "
          "géographiques et "
          "un identifiant RFU"}},
        {"one segment",
         "1 2",
         CDialogOptionExportRFU::kGenerateGml,
         nullptr,
         {"Exportation arrêtée, fichier non valide"}},
        {"no layer",
         "1 2 4 1",
         CDialogOptionExportRFU::kPreview,
         "ABSENT",
         {"Impossible de trouver le calque ABSENT"}},
    };
    // The cases share one document, so the contour of the previous case is removed first and row 0
    // is the one under test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (CContour* contour : doc.GetContours())
            doc.RemoveContour(contour);
        // A latitude of zero counts as no position. Index 2 is point 3, the number the message
        // names.
        if (std::string(c.name) == "no position") doc.GetViseeAt(2)->m_dLatitude = 0;
        Contour("A", c.points);
        WriteFile(gml, "ancien");
        // Counted after the contour is added, so that only what the export itself adds would show.
        const auto entities = doc.GetEntityList().GetCount();
        shown.clear();
        CContourDialog d(&doc);
        ASSERT_TRUE(d.Create());
        Select(d, {0});
        Export(d, c.button, c.layer);
        EXPECT_EQ(shown, c.messages);
        EXPECT_EQ(ReadFile(gml), "ancien");
        EXPECT_EQ(doc.GetEntityList().GetCount(), entities);
        // Gives point 3 back the latitude from SetUp, 48.85 + 2 × 0.0001 degrees, so that no case
        // inherits the missing position.
        doc.GetViseeAt(2)->m_dLatitude = 48.8502 * std::numbers::pi / 180;
    }
}

// The GML export asks the system and grids of the geographic positions
// first, proposing the settings' own: Cancel writes nothing, OK converts in
// the system chosen.
TEST_F(ContourRfuExportTest, TheGeographicSystemIsAskedFirstAndCancelWritesNothing) {
    Contour("A", "1 2 3 4 1");
    std::vector<std::string> proposed;
    bool accept = false;
    // Stands in for the system dialog. It notes the three values proposed and leaves them as they
    // are, so OK converts with the settings' own; accept is read at each call.
    CCarnetView::SetLatLonSystemDialog([&](std::string& system, std::string& grid, std::string& geoid) {
        proposed = {system, grid, geoid};
        return accept;
    });
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        accept = ok;
        // Emptied on each pass, so that the check after the export proves the question was asked
        // again.
        proposed.clear();
        shown.clear();
        WriteFile(gml, "ancien");
        CContourDialog d(&doc);
        ASSERT_TRUE(d.Create());
        Select(d, {0});
        Export(d, CDialogOptionExportRFU::kGenerateGml);
        EXPECT_EQ(proposed, (std::vector<std::string>{"RGF93 - Lambert 93", "", ""}));
        if (ok) {
            EXPECT_EQ(shown, (std::vector<std::string>{"Exportation réussie"}));
            EXPECT_NE(ReadFile(gml).find("<gml:featureMember>"), std::string::npos);
        } else {
            EXPECT_EQ(shown, (std::vector<std::string>{"Exportation arrêtée, fichier non valide"}));
            EXPECT_EQ(ReadFile(gml), "ancien");
        }
    }
    // The lambda refers to local variables of this test, so it must not outlive it.
    CCarnetView::SetLatLonSystemDialog(nullptr);
}

TEST_F(ContourRfuExportTest, AFileThatCannotBeReplacedIsNamedAndNothingIsLeft) {
    Contour("A", "1 2 3 4 1");
    // A folder where the file should go: no rename can put a file there.
    std::filesystem::create_directory(gml);
    // The file inside shows afterwards that the folder was neither replaced nor emptied.
    WriteFile(gml / "garde", "ancien");
    CContourDialog d(&doc);
    ASSERT_TRUE(d.Create());
    Select(d, {0});
    Export(d, CDialogOptionExportRFU::kGenerateGml);
    EXPECT_EQ(shown, (std::vector<std::string>{"Le fichier " + gml.string() +
                                               " ne peut pas être remplacé : rien n'est exporté et "
                                               "l'ancien fichier reste tel qu'il était."}));
    EXPECT_EQ(ReadFile(gml / "garde"), "ancien");
    // The count does not go into subfolders: the one entry is the folder itself, and a temporary
    // file left behind would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST_F(ContourRfuExportTest, ThePreviewPutsTheChainOnTheChosenLayer) {
    Contour("A", "1 2 3 4 1");
    CContourDialog d(&doc);
    ASSERT_TRUE(d.Create());
    Select(d, {0});
    // Taken once the contour is in the document, so the preview alone accounts for the one entity
    // more.
    const auto before = doc.GetEntityList().GetCount();
    Export(d, CDialogOptionExportRFU::kPreview, "0");
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(doc.GetEntityList().GetCount(), before + 1);
    const auto* chain =
        dynamic_cast<const XPolyline*>(doc.GetEntityList()[doc.GetEntityList().GetCount() - 1]);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->m_nColor, 10);
    // Four corners and the first one again: the chain is closed by a repeated point.
    EXPECT_EQ(chain->GetVertexList().size(), 5u);
    EXPECT_FALSE(std::filesystem::exists(gml));
}

} // namespace
