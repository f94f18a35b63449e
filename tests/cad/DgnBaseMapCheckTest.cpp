// The base-map checks of the DGN window: the run over the site's drawing,
// its report and messages, and the error list that brings each faulty
// element to the middle of the window.
#include "cad/dgnview/CDgnViewer.h"
#include "cad/ui/XDgnViewWidget.h"
#include "checker/lorvex/CConvertionV3V2Table.h"
#include "checker/lorvex/CVerificateurFondDePlan.h"
#include "checker/ui/CCahierDesChargesErrorDialog.h"
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "entities/XBlock.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XInsert.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnWriter.h"
#include "platform/gui/Commands.h"
#include "tests/common/PeerCommand.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>

using namespace platform::drawing;

namespace {

// Builds a CKestDoc whose in-memory DgnDatabase holds two faulty elements and a conforming line,
// and shows it in a 400 by 300 window. Tests answer the questions through app.answer (6 is yes, 7
// is no), call a command on viewer, then read app.messages, report and posted. The order of the
// members matters: widget, which owns the viewer, is destroyed before handles and doc, on which
// the viewer works.
struct DgnBaseMapCheck : ::testing::Test {
    DgnBaseMapCheck() {
        doc.OnNewDocument();
        doc.m_pDgnDatabase = std::make_shared<DgnDatabase>();
        // The text of the checks is gathered in report, so a test can search what a command wrote.
        doc.m_appendToPad = [this](const std::string& text) {
            report += text;
            return true;
        };
        // The current document is global state; the destructor sets it back to null so that it
        // does not point to a destroyed doc.
        XEntityDocument::SetCurrent(&doc);
        DgnDatabase& db = *doc.m_pDgnDatabase;
        // The name "13" is itself a fault, since the V2 check wants CotesRéseauBT for this level.
        // Level 10 below already bears its V2 name.
        const DgElementId level13 = db.AddLevel(13, "13");
        // A faulty line away from the origin, a conforming one, then a
        // faulty line string without points (no extents).
        auto add = [&](std::unique_ptr<DgGraphicsElement> e, std::uint64_t level, std::uint32_t colour) {
            // The level is passed as the number of the level record's element id, not as 13 or 10;
            // hence the GetNumber() in the calls.
            e->SetHeaderRaw(level, colour, 0, 0, 0, 0);
            return db.AddElement(db.DefaultModelId(), std::move(e));
        };
        faulty = add(std::make_unique<DgLine2d>(), level13.GetNumber(), 9);
        {
            // The block ends the write access before the database is used again.
            auto l = db.Open<DgLine2d>(faulty, DgOpenMode::ForWrite);
            // The middle of this line is ((100 + 120) / 2, (200 + 240) / 2) = (110, 220), the
            // target the error list test expects.
            l->SetStartPoint({100, 200, 0});
            l->SetEndPoint({120, 240, 0});
        }
        const DgElementId level10 = db.AddLevel(10, "RéseauBT");
        const DgElementId good = add(std::make_unique<DgLine2d>(), level10.GetNumber(), 7);
        db.Open<DgLine2d>(good, DgOpenMode::ForWrite)->SetLineStyle(2);
        empty = add(std::make_unique<DgLineString2d>(), level13.GetNumber(), 9);

        // The widget takes the viewer over, so the raw pointer is kept first; it is valid as long
        // as widget is.
        auto v = std::make_unique<CDgnViewer>(&doc);
        viewer = v.get();
        widget = std::make_unique<XDgnViewWidget>(std::move(v));
        widget->resize(400, 300);
        viewer->m_postCommand = [this](int command) { posted.push_back(command); };
        EXPECT_TRUE(viewer->OnInitialUpdate());
        viewer->OnSize(400, 300);
        // The box is centred on the origin, so the move to the faulty line's middle at (110, 220)
        // shows in the target.
        const double box[4] = {-500, -500, 500, 500};
        viewer->ZoomToWorldRect(box);
        // Commands posted during the set-up are dropped, so a test compares only its own.
        posted.clear();
    }
    ~DgnBaseMapCheck() override {
        // The hook is static and one test's lambda holds references to its locals; left in place,
        // it would be called after they are gone.
        CDgnViewer::s_showBaseMapErrors = nullptr;
        XEntityDocument::SetCurrent(nullptr);
    }
    // The device asks for an ObjectId while DGN elements have a DgElementId, so the element's
    // number is wrapped with the otherwise unused database handles. The const_cast is needed
    // because this method is const and ObjectId takes a non-const pointer.
    bool Highlighted(DgElementId id) const {
        return viewer->GetDevice()->IsHighlighted(ObjectId(const_cast<Database*>(&handles), id.GetNumber()));
    }

    FakeAppServices app;
    CKestDoc doc;
    Database handles;
    CDgnViewer* viewer = nullptr;
    std::unique_ptr<XDgnViewWidget> widget;
    std::string report;
    std::vector<int> posted;
    DgElementId faulty, empty;
};

} // namespace

TEST_F(DgnBaseMapCheck, TheErrorListCentresEachFaultAndZoomsThroughTheWindow) {
    app.answer = 6;
    int shown = 0;
    // Takes the place of the error window and runs inside OnVerifierV2Plus200. An ASSERT in here
    // leaves only the lambda, so shown is counted first and compared after the command.
    CDgnViewer::s_showBaseMapErrors = [&](CVerificateurFondDePlan& checker, CDgnViewer& view) {
        ++shown;
        ASSERT_EQ(checker.Erreurs().size(), 2u);
        const GsView& g = *view.GetGsView();
        // The field is measured before the dialog exists, because creating it selects the first
        // row and so already moves the view.
        const double width = g.FieldWidth(), height = g.FieldHeight();
        CCahierDesChargesErrorDialog d(checker, &view);
        ASSERT_TRUE(d.Create());
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CCahierDesChargesErrorDialog::kErreurs));
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(list->item(0)->text().toStdString(), "LIGNE: erreur niveau couleur");
        EXPECT_EQ(d.Detail(), checker.Erreurs()[0]->m_strDetail);
        EXPECT_EQ(
            qobject_cast<QLabel*>(d.GetDlgItem(CCahierDesChargesErrorDialog::kDetail))->text().toStdString(),
            d.Detail());
        // The middle of the faulty line within a pixel, the zoom kept.
        const double pixel = width / 400;
        EXPECT_NEAR(g.Target().x(), 110, pixel);
        EXPECT_NEAR(g.Target().y(), 220, pixel);
        EXPECT_DOUBLE_EQ(g.FieldWidth(), width);
        EXPECT_DOUBLE_EQ(g.FieldHeight(), height);
        EXPECT_TRUE(Highlighted(faulty));
        d.grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/lorvex-error-list.png"));

        // No extents: highlighted, the view stays.
        const Point3d target = g.Target();
        // Changing the row is enough to update the detail and the highlight. The element has no
        // range to centre on, so the target must be exactly the same point, without a tolerance.
        list->setCurrentRow(1);
        EXPECT_EQ(d.Detail(), checker.Erreurs()[1]->m_strDetail);
        EXPECT_TRUE(Highlighted(empty));
        EXPECT_EQ(g.Target(), target);

        // The zoom buttons post commands to the view. Comparing the whole list also shows that
        // neither the creation nor the row change posted one.
        d.OnCommand(platform::MakeCommand(CCahierDesChargesErrorDialog::kZoomPlus, platform::kNotifyClicked),
                    nullptr);
        d.OnCommand(platform::MakeCommand(CCahierDesChargesErrorDialog::kZoomMoins, platform::kNotifyClicked),
                    nullptr);
        EXPECT_EQ(posted, (std::vector<int>{34161, 34162}));
    };
    viewer->OnVerifierV2Plus200();
    EXPECT_EQ(shown, 1);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.front(),
              "Voulez-vous vérifier le cahier des charge Lorvex200 V2+ sur l'ensemble du dessin?");
    EXPECT_EQ(app.types.front(), 0x24u);
    // With a start position of 0, rfind can match only at the beginning, so this is a test for a
    // prefix.
    EXPECT_EQ(report.rfind("\r\nVERIFICATION V2 FOND DE PLAN ECHELLE 200\r\n", 0), 0u) << report;
    EXPECT_NE(report.find("FATAL --> Nom du niveau 13 invalide: 13 au lieu de CotesRéseauBT\r\n"),
              std::string::npos);
}

TEST_F(DgnBaseMapCheck, EachCommandChecksItsVersionAndScale) {
    app.answer = 6;
    CDgnViewer::s_showBaseMapErrors = [](CVerificateurFondDePlan&, CDgnViewer&) {};
    // Each heading holds both version and scale, so a command that ran with the wrong one of
    // either fails.
    const std::pair<void (CDgnViewer::*)(), const char*> runs[] = {
        {&CDgnViewer::OnVerifierV2Plus200, "V2 FOND DE PLAN ECHELLE 200"},
        {&CDgnViewer::OnVerifierV2Plus500, "V2 FOND DE PLAN ECHELLE 500"},
        {&CDgnViewer::OnVerifierV3200, "V3 FOND DE PLAN ECHELLE 200"},
        {&CDgnViewer::OnVerifierV3500, "V3 FOND DE PLAN ECHELLE 500"},
    };
    for (const auto& run : runs) {
        // Emptied for each run, so that a heading found below was written by this command.
        report.clear();
        (viewer->*run.first)();
        EXPECT_NE(report.find(run.second), std::string::npos) << run.second;
    }
    // No: nothing written, nothing shown after the question.
    report.clear();
    app.messages.clear();
    app.answer = 7;
    viewer->OnVerifierV3500();
    EXPECT_TRUE(report.empty());
    // The one message is the question itself.
    EXPECT_EQ(app.messages.size(), 1u);
}

TEST_F(DgnBaseMapCheck, LevelNamingAsksFirstAndNamesOnYes) {
    DgnDatabase& db = *doc.m_pDgnDatabase;
    // Opens the level record anew at each call, so it gives the name as the last command left it.
    const auto name = [&](std::uint32_t n) {
        return db.Open<DgLevelTableRecord>(db.LevelByNumber(n))->m_name;
    };
    app.answer = 7;
    viewer->OnNommageNiveauxV2();
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Voulez-vous renommer l'ensemble des niveaux suivant la norme V2+");
    EXPECT_EQ(app.types[0], 0x44u);
    EXPECT_EQ(name(13), "13");
    app.answer = 6;
    viewer->OnNommageNiveauxV2();
    EXPECT_EQ(name(13), "CotesRéseauBT");
    // This level had the V2+ name from the start and keeps it.
    EXPECT_EQ(name(10), "RéseauBT");
    // The answer is still yes. The V3 run replaces the V2+ name just given: level 13 goes from
    // CotesRéseauBT to AccAffleurElec.
    viewer->OnNommageNiveauxV3();
    EXPECT_EQ(app.messages.back(), "Voulez-vous renommer l'ensemble des niveaux suivant la norme V3");
    EXPECT_EQ(name(13), "AccAffleurElec");

    // A library that cannot be read: the kit's error, nothing written.
    CDgnViewer::s_chooseCellLibrary = [] { return std::string("/nonexistent/folder/lib.cel"); };
    viewer->OnNommageNiveauxBibliotheque();
    EXPECT_EQ(app.messages.back().rfind("Erreur ", 0), 0u) << app.messages.back();
    CDgnViewer::s_chooseCellLibrary = [] { return std::string(); };
    // An empty path stands for a choice given up: the count is taken after the error above and
    // must not grow.
    const std::size_t asked = app.messages.size();
    viewer->OnNommageNiveauxBibliotheque();
    EXPECT_EQ(app.messages.size(), asked);
    CDgnViewer::s_chooseCellLibrary = nullptr;
}

namespace {

// Gives a test's own folder as the configuration folder and an empty string for the others, so the
// conversion tables are looked for in a temporary directory.
struct ConfigFolderServices : FakeAppServices {
    std::string folder;
    std::string GetProgramFolder(XProgramFolder which) const override {
        return which == XProgramFolder::kConfig ? folder : std::string();
    }
};

} // namespace

TEST(DgnConversionTables, EachCommandOpensItsTableAndADamagedFileIsSaid) {
    kst::test::TempDir dir;
    ConfigFolderServices services;
    services.folder = dir.Path().string() + "/";
    CKestDoc site;
    CDgnViewer view(&site);
    std::vector<std::pair<std::uint32_t, std::size_t>> opened;
    // Notes the kind and the number of rules instead of opening an editor. The folder is still
    // empty at this point, so these are the tables as they are without a file: 306 rules for kind
    // 0, none for the others.
    CDgnViewer::s_editConversionTable = [&](CConvertionV3V2Table& table) {
        opened.push_back({table.m_nKind, table.m_arrRules.size()});
    };
    view.OnTableConvertionFdp();
    view.OnTableConvertionElec();
    view.OnTableConvertionGaz();
    view.OnTableConvertionAr();
    EXPECT_EQ(opened, (std::vector<std::pair<std::uint32_t, std::size_t>>{{0, 306}, {1, 0}, {2, 0}, {3, 0}}));
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the command reads it.
    std::ofstream(dir / "convertV3V2_elec.tbl") << "pas une table";
    opened.clear();
    view.OnTableConvertionElec();
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0], "Le fichier " + (dir / "convertV3V2_elec.tbl").string() +
                                        " n'est pas une table de conversion valide");
    CDgnViewer::s_editConversionTable = nullptr;
}

TEST_F(DgnBaseMapCheck, TheNormalisedFrameGoesToTheSheetOfTheViewCentre) {
    // The pointers belong to the document; the list is built anew at each call.
    const auto inserts = [&] {
        std::vector<const XInsert*> found;
        for (const XEntity* e : doc.GetEntityList().Items())
            if (const auto* insert = dynamic_cast<const XInsert*>(e)) found.push_back(insert);
        return found;
    };
    // Puts the centre of the view at (150, 50); the frame chosen for it is CASA12, inserted at
    // (140, 100).
    const double box[4] = {100, 0, 200, 100};
    viewer->ZoomToWorldRect(box);
    app.answer = 7;
    viewer->OnInsererCase();
    EXPECT_EQ(app.messages.back(),
              "Voulez-vous insérer le cadre casé normalisé correspondant à la visualisation courante");
    app.answer = 6;
    viewer->OnInsererCase();
    EXPECT_EQ(
        app.messages.back(),
        "Vous devez ajouter la cellule CASA12 à votre bibliothèque pour pouvoir utiliser cette commande");
    EXPECT_TRUE(inserts().empty());

    // The command finds the cell by the block's name. With the block present and the answer still
    // yes, the same call that only gave a message now inserts.
    auto block = std::make_unique<XBlock>();
    block->m_document = &doc;
    block->m_name = "CASA12";
    doc.AddBlock(std::move(block));
    viewer->OnInsererCase();
    const auto found = inserts();
    ASSERT_EQ(found.size(), 1u) << (app.messages.empty() ? "" : app.messages.back());
    EXPECT_DOUBLE_EQ(found[0]->m_insertion[0], 140);
    EXPECT_DOUBLE_EQ(found[0]->m_insertion[1], 100);
    const auto* layer = dynamic_cast<const XLayer*>(found[0]->m_pLayer);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->m_strName, "0");
}

TEST_F(DgnBaseMapCheck, AConvertedDrawingIsSavedAsV7WithItsLevelsShifted) {
    // GDAL's ogrinfo reads the saved file back, as a reader independent of the code that wrote it.
    if (!std::filesystem::exists("/usr/bin/ogrinfo")) GTEST_SKIP() << "ogrinfo (gdal-bin) missing";
    kst::test::TempDir dir;
    ConfigFolderServices services;
    services.folder = dir.Path().string() + "/";
    services.answer = 6;
    XDisplaySettings& display = XDisplaySettings::Current();
    // The setting is global. It is put back right after the command, before the first ASSERT that
    // could leave the test early.
    const bool dwg = display.dwgBackEnd;
    display.dwgBackEnd = false;
    DgnDatabase& db = *doc.m_pDgnDatabase;
    // A line string without points has no place in a file.
    db.Open<DgElement>(empty, DgOpenMode::ForWrite)->Erase();
    // Levels 10 and 13 come from the fixture. Level 1 is not added here, though the lines below
    // look it up.
    for (std::uint32_t n : {2u, 3u, 4u, 5u, 7u})
        db.AddLevel(n, std::to_string(n));
    for (std::uint32_t level : {1u, 1u, 3u, 7u}) {
        auto line = std::make_unique<DgLine2d>();
        line->SetHeaderRaw(db.LevelByNumber(level).GetNumber(), 0, 0, 0, 0, 0);
        const DgElementId id = db.AddElement(db.DefaultModelId(), std::move(line));
        db.Open<DgLine2d>(id, DgOpenMode::ForWrite)->SetEndPoint({5, 5, 0});
    }
    const std::filesystem::path saved = dir / "converti.dgn";
    int asked = 0;
    // The name is given without an extension, while the file expected is converti.dgn: the command
    // adds it. The count shows that it asks for the name once.
    doc.m_promptDrawingFile = [&](const std::string&, int) {
        ++asked;
        return std::optional<std::pair<std::string, int>>({(dir / "converti").string(), 0});
    };
    viewer->OnTransformationV3V2();
    display.dwgBackEnd = dwg;
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(std::filesystem::exists(saved))
        << (services.messages.empty() ? report : services.messages.back());
    const auto info = kst::test::RunCommand("/usr/bin/ogrinfo -al -q '" + saved.string() + "'");
    std::map<int, int> perLevel;
    std::istringstream in(info.output);
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find("Level (Integer) = ");
        // 18 is the length of "Level (Integer) = ", so a line ending in "= 13" gives stoi the text
        // "13" and adds one to level 13.
        if (at != std::string::npos) ++perLevel[std::stoi(line.substr(at + 18))];
    }
    // The fixture's lines (13, 10), then 1, 1, 3, 7 shifted.
    EXPECT_EQ(perLevel, (std::map<int, int>{{2, 2}, {4, 1}, {7, 1}, {10, 1}, {13, 1}})) << info.output;
    EXPECT_NE(report.find("CONVERTION V3 V2"), std::string::npos);
    EXPECT_EQ(services.messages.back().rfind("Conversion réussie", 0), 0u) << services.messages.back();
}
