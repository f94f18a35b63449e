/*
 * Checks small drawings built in memory against the rule catalogues of the two versions, V3 and
 * V2+, at 1/200 and 1/500. The first tests read the catalogue and the level tables directly. The
 * later ones mostly go through CheckRun, which ties a drawing to a recording host, runs one check
 * and keeps the report, the messages and the errors for reading. An error carries a summary, a
 * detail text with the nearest rule, the candidate entries and a set of bits for the criteria that
 * failed. The drawing has to be complete before the check starts, since the check runs in the
 * constructor of CheckRun.
 */
#include "LorvexFixture.h"

#include "checker/lorvex/DecomposerMatrice2d.h"
#include "checker/lorvex/LorvexNiveaux.h"
#include "platform/drawing/DgnDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace lorvex_test;

namespace {

struct Counts {
    int cells = 0, lines = 0, texts = 0, zeroScale = 0;
};

Counts Count(const CVerificateurFondDePlan& c) {
    Counts n;
    for (const auto& item : c.Catalogue()) {
        // Each comparison adds 0 or 1. An entry has one kind, so cells, lines and texts add up to
        // the catalogue's size when no other kind is present, as in 228 + 17 + 6 = 251.
        n.cells += item->m_nKind == CCahierDesChargesItem::kCellule;
        n.lines += item->m_nKind == CCahierDesChargesItem::kLigne;
        n.texts += item->m_nKind == CCahierDesChargesItem::kTexte;
        // These cells are counted in cells as well, so this is a part of that number and not a
        // fourth kind.
        n.zeroScale += item->m_nKind == CCahierDesChargesItem::kCellule && item->m_dXScale == 0.0 &&
                       item->m_dYScale == 0.0;
    }
    return n;
}

// Gives the cell entries of that name in catalogue order. The pointers lead into the catalogue and
// must not be used once it has been loaded again.
std::vector<const CCahierDesChargesItem*> Named(const CVerificateurFondDePlan& c, const std::string& name) {
    std::vector<const CCahierDesChargesItem*> found;
    for (const auto& item : c.Catalogue())
        if (item->m_nKind == CCahierDesChargesItem::kCellule && item->m_strCellName == name)
            found.push_back(item.get());
    return found;
}

// Runs one check of the drawing and gives the host back.
struct CheckRun {
    // The host is declared before the checker because the checker is built with its address. Both
    // exist by the time this body sets the drawing and runs the check.
    CheckRun(Drawing& d, bool v3, double scale) {
        host.db = d.db.get();
        result = v3 ? checker.VerifierV3(scale) : checker.VerifierV2Plus(scale);
    }
    RecordingHost host;
    CVerificateurFondDePlan checker{&host};
    bool result = false;
    // at() throws when there is no such error, so a missing one ends the test with a clear failure
    // instead of reading past the list.
    const CCahierDesChargesError& Error(std::size_t i = 0) const { return *checker.Erreurs().at(i); }
};

} // namespace

TEST(LorvexCatalogue, EachVersionAndScaleHoldsItsEntriesInOrder) {
    CVerificateurFondDePlan c;
    c.ChargerCatalogueV2Plus(true);
    Counts n = Count(c);
    EXPECT_EQ(c.Catalogue().size(), 251u);
    EXPECT_EQ(n.cells, 228);
    EXPECT_EQ(n.lines, 17);
    EXPECT_EQ(n.texts, 6);
    for (const char* name : {"CART3", "A4X4", "A1"})
        ASSERT_EQ(Named(c, name).size(), 1u) << name;
    // The sheet formats depend on the scale: A4X4 exists at 1/200 only, and A4X45 takes its place
    // at 1/500.
    EXPECT_EQ(Named(c, "A4X4").front()->m_dXScale, 2.0);
    EXPECT_TRUE(Named(c, "A4X45").empty());
    EXPECT_EQ(Named(c, "RACRIV").front()->m_dXScale, 1.0);
    EXPECT_EQ(c.Catalogue().front()->m_strCellName, "ARBRE");
    EXPECT_EQ(c.Catalogue().back()->m_nLevel, 39u);
    // JONPRC: gas BP, MPB, then MPC in colour 2.
    const auto jonprc = Named(c, "JONPRC");
    ASSERT_EQ(jonprc.size(), 3u);
    EXPECT_EQ(jonprc[2]->m_nLevel, 30u);
    EXPECT_EQ(jonprc[2]->m_nColor, 2u);
    // One entry has an empty name. It allows a nameless cell in colour 12, which the cell test
    // further down relies on.
    ASSERT_EQ(Named(c, "").size(), 1u);
    EXPECT_EQ(Named(c, "").front()->m_nColor, 12u);

    // Built again on the same checker, for 1/500.
    c.ChargerCatalogueV2Plus(false);
    // Still 251 and not 502, so loading replaces the earlier entries and does not add to them.
    EXPECT_EQ(c.Catalogue().size(), 251u);
    for (const char* name : {"CART3", "A4X45", "A15"})
        ASSERT_EQ(Named(c, name).size(), 1u) << name;
    EXPECT_EQ(Named(c, "A15").front()->m_dXScale, 5.0);
    EXPECT_TRUE(Named(c, "A1").empty());
    // RACRIV keeps scale 1 at both map scales, while ARBRE follows the map and goes to 5.
    EXPECT_EQ(Named(c, "RACRIV").front()->m_dXScale, 1.0);
    EXPECT_EQ(Named(c, "ARBRE").front()->m_dYScale, 5.0);
    // The catalogue holds 228 cells, then 17 lines, then the texts, so this index is the third
    // text.
    const CCahierDesChargesItem* text500 = c.Catalogue()[228 + 17 + 2].get();
    EXPECT_EQ(text500->m_dHeight, 2.0);
    EXPECT_EQ(text500->m_dWidth, 1.375);

    for (bool is200 : {true, false}) {
        c.ChargerCatalogueV3(is200);
        n = Count(c);
        EXPECT_EQ(c.Catalogue().size(), 99u);
        EXPECT_EQ(n.cells, 60);
        EXPECT_EQ(n.lines, 26);
        EXPECT_EQ(n.texts, 13);
        // Of the 60 cells, 19 have both scales at 0, whichever map scale is loaded.
        EXPECT_EQ(n.zeroScale, 19);
        EXPECT_EQ(Named(c, "RACSEC").front()->m_dXScale, 1.0);
        EXPECT_EQ(Named(c, "CFCO").size(), 2u);
        EXPECT_EQ(Named(c, "FNORD").front()->m_dXScale, is200 ? 2.0 : 5.0);
        // Custom line styles take the map's scale.
        const CCahierDesChargesItem& eau = *c.Catalogue()[60 + 18];
        // Index 78 is the nineteenth line entry, after the 60 cells.
        EXPECT_EQ(eau.m_strLineStyle, "ST_EAU");
        EXPECT_EQ(eau.m_dLineStyleScale, is200 ? 2.0 : 5.0);
    }
}

TEST(LorvexLevels, NamesThatDifferAreReportedInTableOrder) {
    Drawing d;
    // Level 3 is added before level 2 so that the order of creation differs from the order of the
    // numbers. Level 1 is already in the new drawing under the name Default.
    d.db->AddLevel(3, "routes");
    d.db->AddLevel(2, "Bâtiments");
    d.db->AddLevel(46, "quarante-six");
    d.db->AddLevel(58, "libre");
    RecordingHost host;
    host.db = d.db.get();
    CVerificateurFondDePlan c(&host);
    c.VerifierNomsNiveauxV3();
    // Level 1 "Default" comes first in the table, level 58 is not compared in V3.
    EXPECT_EQ(host.report, "FATAL --> Nom du niveau 1 invalide: Default au lieu de Limites et Hydro\n"
                           "FATAL --> Nom du niveau 3 invalide: routes au lieu de Routes\n");
    // Each comparison appends to the report, so it is emptied to keep the two versions apart.
    host.report.clear();
    c.VerifierNomsNiveauxV2Plus();
    // Level 3 is reported before level 2 because the V2+ table lists them that way. Bâtiments was
    // correct in V3 and is wrong here, and level 46 is compared in this version only.
    EXPECT_EQ(host.report, "FATAL --> Nom du niveau 1 invalide: Default au lieu de Cart+habillage\n"
                           "FATAL --> Nom du niveau 3 invalide: routes au lieu de Vavo2Bâtis\n"
                           "FATAL --> Nom du niveau 2 invalide: Bâtiments au lieu de Vavo1Limites\n"
                           "FATAL --> Nom du niveau 46 invalide: quarante-six au lieu de 46\n");

    // The V3 table also names the reserved levels, for the renaming only.
    const auto v3 = NiveauxLorvexV3();
    EXPECT_EQ(v3.size(), 29u);
    // Of the 29 levels, 23 are compared. The other six are skipped by the name check, which is why
    // the flag exists.
    EXPECT_EQ(std::count_if(v3.begin(), v3.end(), [](const XNiveauLorvex& l) { return l.checked; }), 23);
    EXPECT_EQ(NiveauxLorvexV2Plus().size(), 58u);
}

// The level names are written as FATAL but are not counted as errors: the check still returns
// true, ends with the success message and opens no error list.
TEST(LorvexLevels, ADrawingWhoseOnlyFaultsAreLevelNamesSucceeds) {
    Drawing d;
    // The values are level, colour, weight and line style. Level 10 is created by its number
    // alone, so its name is "10" and gets reported.
    d.Line({10, 7, 0, 2});
    CheckRun r(d, false, 200);
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.host.questions,
              std::vector<std::string>{
                  "Voulez-vous vérifier le cahier des charge Lorvex200 V2+ sur l'ensemble du dessin?"});
    EXPECT_EQ(r.host.report, "\nVERIFICATION V2 FOND DE PLAN ECHELLE 200\n"
                             "FATAL --> Nom du niveau 1 invalide: Default au lieu de Cart+habillage\n"
                             "FATAL --> Nom du niveau 10 invalide: 10 au lieu de RéseauBT\n");
    EXPECT_EQ(r.host.informations, std::vector<std::string>{"Vérification effectuée avec succés"});
    EXPECT_EQ(r.host.errorLists, 0);
}

// A line must be accepted in full by a single entry; matching level in one entry and style in
// another is not enough.
TEST(LorvexLines, LinesConformWhenOneEntryAcceptsThemAll) {
    struct Case {
        const char* what;
        bool v3;
        double scale;
        Symbology s;
        double styleScale;
        bool conforms;
        const char* summary;
    };
    // A value labelled unknown is named in the summary. The BT line in solid style gives a bare
    // "LIGNE: erreur" because style 0 is valid in another entry, the one on level 33 shown in the
    // detail further down.
    const Case cases[] = {
        {"BT line", false, 200, {10, 7, 0, 2}, 0, true, ""},
        {"BT line, solid style", false, 200, {10, 7, 0, 0}, 0, false, "LIGNE: erreur"},
        {"unknown level and colour", false, 200, {13, 9, 0, 0}, 0, false, "LIGNE: erreur niveau couleur"},
        {"unknown weight", false, 500, {2, 5, 7, 0}, 0, false, "LIGNE: erreur épaisseur"},
        {"water at 2.0", true, 200, {7, 0, 4, 100}, 2.0, true, ""},
        {"water at 2.5", true, 200, {7, 0, 4, 100}, 2.5, false, "LIGNE: erreurÉchelle Type de ligne"},
        {"water at 1/500", true, 500, {7, 0, 4, 100}, 5.0, true, ""},
        {"unnamed custom style", true, 200, {7, 0, 4, 101}, 2.0, false, "LIGNE: erreurType de ligne"},
    };
    for (const Case& c : cases) {
        Drawing d;
        // Custom styles are matched by name: style 100 is called ST_EAU as in the V3 catalogue,
        // while 101 has a name that no expected rule carries.
        d.db->AddLineStyle(100, "ST_EAU");
        d.db->AddLineStyle(101, "ST_AUTRE");
        d.Line(c.s, c.styleScale);
        CheckRun r(d, c.v3, c.scale);
        // A conforming line leaves no error at all, and a faulty one leaves exactly one, however
        // many entries refused it.
        ASSERT_EQ(r.checker.Erreurs().size(), c.conforms ? 0u : 1u) << c.what;
        if (!c.conforms) {
            EXPECT_EQ(r.Error().m_strSummary, c.summary) << c.what;
        }
    }

    // The candidate shown is the last one-bit entry: "Eclairage public" (level 33), after "Electricité BT".
    Drawing d;
    // This is the second case above, taken again to look at the detail. The entry on level 33
    // differs from it by the level alone, and the one on level 10 by the style alone.
    d.Line({10, 7, 0, 0});
    CheckRun r(d, false, 200);
    ASSERT_EQ(r.checker.Erreurs().size(), 1u);
    EXPECT_EQ(
        r.Error().m_strDetail,
        "LIGNE DgLine2d - niveau 10 - couleur 7 - type de ligne 0 - échelle type de ligne 1.00 épaisseur 0\n"
        "   REGLE: niveau 33 - couleur 7 - type de ligne 0 - échelle type de ligne 0.00 épaisseur 0.00\n");
    // All 17 line entries of the V2+ catalogue are offered as candidates, not just the near ones.
    ASSERT_EQ(r.Error().m_arrCandidates.size(), 17u);
    EXPECT_EQ(r.Error().m_arrCandidates[1]->m_strLabel, "Electricité BT");
    // The bits of the last entry compared ("Videocommunication": level 42, style 4).
    EXPECT_EQ(r.Error().m_nBits, kLorvexNiveau | kLorvexTypeLigne);
    // Faulty lines go to the error list only.
    EXPECT_EQ(r.host.report.find("LIGNE"), std::string::npos);
    EXPECT_EQ(r.host.errorLists, 1);
    EXPECT_EQ(r.host.errorsShown, 1u);
    EXPECT_TRUE(r.host.informations.empty());
}

TEST(LorvexLines, AChainConformsOnlyWhenOneEntryTakesEveryComponent) {
    for (bool twoLevels : {false, true}) {
        Drawing d;
        // The chain is added first because its components are attached through its id.
        auto chain = d.Make<DgComplexString>({10, 7, 0, 2});
        const DgElementId id = d.db->AddElement(d.Model(), std::move(chain));
        d.Line({10, 7, 0, 2}, 0, id);
        // In the second round the components lie on two levels, which no single entry can accept.
        d.Line(twoLevels ? Symbology{2, 5, 0, 0} : Symbology{10, 7, 0, 2}, 0, id);
        CheckRun r(d, false, 200);
        ASSERT_EQ(r.checker.Erreurs().size(), twoLevels ? 1u : 0u);
        if (twoLevels) {
            // The fault is recorded once and against the chain, not against the component that
            // differs.
            EXPECT_EQ(r.Error().m_idElement, id);
        }
    }
}

TEST(LorvexTexts, SizeIsComparedForTheMapScale) {
    for (double scale : {200.0, 500.0}) {
        Drawing d;
        // Font 1, height 0.4 and width 0.28 fit 1/200. At 1/500 the rule is 2.5 times larger, 1.00
        // by 0.70, so the same text is refused.
        d.Text({1, 0}, 1, 0.4, 0.28);
        CheckRun r(d, false, scale);
        if (scale == 200) {
            EXPECT_TRUE(r.checker.Erreurs().empty());
            continue;
        }
        ASSERT_EQ(r.checker.Erreurs().size(), 1u);
        EXPECT_EQ(r.Error().m_strSummary, "TEXTE: erreur taille");
        EXPECT_EQ(r.Error().m_strDetail,
                  "TEXTE DgText2d - niveau 1 - couleur 0 - police 1 - largeur 0.28 - hauteur 0.40\n"
                  "   REGLE: niveau 1 - couleur 0 - police 1 - largeur 0.70 - hauteur 1.00\n");
        // These bits do not describe the rule shown in the detail: that rule is on level 1 like
        // the text, and yet the level bit is set.
        EXPECT_EQ(r.Error().m_nBits, kLorvexNiveau | kLorvexLargeur | kLorvexHauteur);
    }
    Drawing d;
    d.Text({4, 3}, 7, 0.4, 0.28);
    CheckRun r(d, false, 200);
    ASSERT_EQ(r.checker.Erreurs().size(), 1u);
    // The size is right for 1/200, so it is left out of the summary, and level, colour and font
    // are named in that order.
    EXPECT_EQ(r.Error().m_strSummary, "TEXTE: erreur niveau couleur police");
}

TEST(LorvexCells, CellsAreMatchedByNameThenLevelColourAndScale) {
    const std::vector<Symbology> arbre = {{6, 4}, {6, 4}};
    {
        Drawing d;
        d.Cell("ARBRE", Scaled(5, 5), arbre);
        // The same drawing passes at 1/500, where ARBRE is expected at 5, and fails at 1/200,
        // where 2 is expected. The temporary CheckRun lives until the end of the statement, so its
        // error list can still be read.
        EXPECT_TRUE(CheckRun(d, false, 500).checker.Erreurs().empty());
        CheckRun r(d, false, 200);
        ASSERT_EQ(r.checker.Erreurs().size(), 1u);
        EXPECT_EQ(r.Error().m_strSummary, "CELLULE ARBRE: Erreur de: échelle");
        EXPECT_EQ(r.Error().m_nBits, kLorvexEchelle);
        EXPECT_EQ(r.Error().m_strDetail,
                  "CELLULE ARBRE - niveau 6 - couleur 4 - échelleX 5.00 - échelle Y 5.00\n"
                  "  REGLE ARBRE - niveau 6 - couleur 4 - échelleX 2.00 - échelle Y 2.00\n");
        // Searched for and not compared whole, because the faults in the level names come before
        // it in the report.
        EXPECT_NE(r.host.report.find("CELLULE ARBRE - niveau 6 - couleur 4 - échelleX 5.00 - échelle Y 5.00\n"
                                     "  REGLE ARBRE - niveau 6 - couleur 4 - échelleX 2.00 - échelle Y 2.00\n"
                                     "  ERREUR: Erreur de: échelle\n"),
                  std::string::npos)
            << r.host.report;
    }
    {
        // Mirrored along x, with or without a turn: a negative scale matches no entry.
        for (const std::array<double, 9>& m :
             {Scaled(-5, 5), std::array<double, 9>{-5 * std::cos(0.5), -5 * std::sin(0.5), 0,
                                                   -5 * std::sin(0.5), 5 * std::cos(0.5), 0, 0, 0, 1}}) {
            // Both matrices have size 5, the value required at 1/500, so the sign alone causes the
            // error.
            Drawing d;
            d.Cell("ARBRE", m, arbre);
            CheckRun r(d, false, 500);
            ASSERT_EQ(r.checker.Erreurs().size(), 1u);
            EXPECT_EQ(r.Error().m_strSummary, "CELLULE ARBRE: Erreur de: échelle");
        }
    }
    {
        Drawing d;
        d.Cell("INCONNU", Scaled(2, 2), arbre);
        CheckRun r(d, false, 200);
        ASSERT_EQ(r.checker.Erreurs().size(), 1u);
        // An unknown name ends the comparison: no other bit is set, and there is no candidate and
        // no rule line, even though level, colour and scale would suit ARBRE.
        EXPECT_EQ(r.Error().m_nBits, kLorvexNomCellule);
        EXPECT_EQ(r.Error().m_strSummary,
                  "CELLULE INCONNU: Erreur de: la cellule ne fait pas partie du cahier des charges");
        EXPECT_TRUE(r.Error().m_arrCandidates.empty());
        // The report: its header, the two level names, then the cell's one line.
        const std::string tail = "CELLULE INCONNU - niveau 6 - couleur 4 - échelleX 2.00 - échelle Y 2.00\n";
        // Checked first because the subtraction below is unsigned. A shorter report would wrap
        // around to a huge position and make substr throw.
        ASSERT_GE(r.host.report.size(), tail.size());
        EXPECT_EQ(r.host.report.substr(r.host.report.size() - tail.size()), tail);
        EXPECT_EQ(r.host.report.find("REGLE"), std::string::npos);
    }
    {
        // Levels and colours come from the components: the last that differs wins.
        Drawing d;
        d.Cell("ARBRE", Scaled(2, 2), {{6, 4}, {8, 4}, {39, 0}});
        CheckRun r(d, false, 200);
        ASSERT_EQ(r.checker.Erreurs().size(), 1u);
        EXPECT_EQ(r.Error().m_strSummary, "CELLULE ARBRE: Erreur de: niveau couleur");
        // The 41 counts bytes: 39 for the text before the last letter, and two for é in UTF-8. One
        // less would cut that letter in half.
        EXPECT_EQ(r.Error().m_strDetail.substr(0, 41), "CELLULE ARBRE - niveau 8 - couleur 4 - é");
    }
    struct Accepted {
        const char* name;
        std::array<double, 9> m;
        std::vector<Symbology> parts;
        bool v3;
    };
    // Cases that look irregular and still pass. FAVASI has uneven scales, one cell has no name,
    // CFCO appears on each of its two levels, JONPRC uses its third entry in colour 2, and RACRIV
    // stays at scale 1 on a 1/200 map.
    const Accepted accepted[] = {
        {"FAVASI", Scaled(3.7, 0.4), arbre, true},  {"", Scaled(2, 2), {{30, 12}}, false},
        {"CFCO", Scaled(2, 2), {{15, 0}}, true},    {"CFCO", Scaled(2, 2), {{13, 0}}, true},
        {"JONPRC", Scaled(2, 2), {{30, 2}}, false}, {"RACRIV", Scaled(1, 1), {{1, 0}}, false},
    };
    for (const Accepted& a : accepted) {
        Drawing d;
        d.Cell(a.name, a.m, a.parts);
        EXPECT_TRUE(CheckRun(d, a.v3, 200).checker.Erreurs().empty()) << a.name;
    }
}

TEST(LorvexCells, DecompositionGivesSignedScalesAndTheTurn) {
    // Builds a rotation applied after scaling, stored row by row. The first column is the x axis
    // times sx and the second the y axis times sy, so a negative factor mirrors that axis.
    const auto turn = [](double degrees, double sx, double sy) {
        const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
        return std::array<double, 9>{c * sx, -s * sy, 0, s * sx, c * sy, 0, 0, 0, 1};
    };
    struct Case {
        std::array<double, 9> m;
        double x, y, rotation;
    };
    // The 210 degree case must give 7π/6 with positive scales. Reading it as 30 degrees with both
    // scales negative would give the same matrix, but no catalogue entry would then match.
    const Case cases[] = {
        {turn(30, 1, 1), 1, 1, std::numbers::pi / 6},
        {turn(210, 1, 1), 1, 1, 7 * std::numbers::pi / 6},
        {turn(0, 2, 3), 2, 3, 0},
        {Scaled(-5, 5), -5, 5, 0},
        {turn(30, 1, -1), 1, -1, std::numbers::pi / 6},
    };
    for (const Case& c : cases) {
        const XEchellesRotation r = DecomposerMatrice2d(c.m);
        EXPECT_NEAR(r.xScale, c.x, 1e-9);
        EXPECT_NEAR(r.yScale, c.y, 1e-9);
        EXPECT_NEAR(r.rotation, c.rotation, 1e-9);
    }
    // With an x scale of 0 the first column is zero and gives no direction to measure, so the turn
    // is expected to be exactly 0.
    const XEchellesRotation flat = DecomposerMatrice2d(Scaled(0, 1));
    EXPECT_EQ(flat.rotation, 0);
}

TEST(LorvexRun, NoStopsBeforeAnyReport) {
    Drawing d;
    // This line would be a fault if it were checked, so a check that ran despite the No would
    // leave traces in the report.
    d.Line({13, 9});
    RecordingHost host;
    host.db = d.db.get();
    host.answer = false;
    CVerificateurFondDePlan c(&host);
    EXPECT_FALSE(c.VerifierV3(500));
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_TRUE(host.report.empty());
    EXPECT_TRUE(host.informations.empty());
    // The V3 entries are loaded before the question is asked, so they are there even after a No.
    EXPECT_EQ(c.Catalogue().size(), 99u) << "the catalogue stays as built";
}

// The host has no drawing set. Nothing is reported, not even the heading, and the check counts as
// passed.
TEST(LorvexRun, WithoutModelsOnlySuccessIsShown) {
    RecordingHost host;
    CVerificateurFondDePlan c(&host);
    EXPECT_TRUE(c.VerifierV2Plus(200));
    EXPECT_TRUE(host.report.empty());
    EXPECT_EQ(host.informations, std::vector<std::string>{"Vérification effectuée avec succés"});
}

TEST(LorvexRun, ElementsOutsideTheWalkAreCountedNotPassed) {
    Drawing d;
    d.db->AddLevel(1, "x");
    const DgElementId second = d.db->AddModel("Second", false);
    // Level 13 with colour 9 is refused when a line is compared, as the line test shows. The empty
    // error list below therefore proves that these elements were not looked at.
    d.db->AddElement(second, d.Make<DgLine2d>({13, 9}));
    d.db->AddElement(second, d.Make<DgLine2d>({13, 9}));
    d.db->AddElement(d.Model(), d.Make<DgShape3d>({13, 9}));
    d.Line({10, 7, 0, 2});
    CheckRun r(d, false, 200);
    EXPECT_TRUE(r.checker.Erreurs().empty());
    // Two lines in the second model and the 3D shape in the first make three. The line on level 10
    // is examined and not counted.
    EXPECT_EQ(r.checker.NonExamines(), 3u);
    EXPECT_NE(r.host.report.find("3 élément(s) non vérifié(s)"), std::string::npos) << r.host.report;
    ASSERT_EQ(r.host.informations.size(), 1u);
    // The result is still a success, but the message gives the number of elements left out so that
    // it is not taken for a full check.
    EXPECT_EQ(r.host.informations[0],
              "Vérification effectuée avec succés\n3 élément(s) n'ont pas été vérifiés");
}

// One drawing that is correct for V2+ is checked twice, which shows that the outcome depends on
// the catalogue and not on the drawing.
TEST(LorvexRun, V3OnAV2PlusDrawingFlagsByTheV3Catalogue) {
    Drawing d;
    d.Line({10, 7, 0, 2});
    d.Cell("ARBRE", Scaled(2, 2), {{6, 4}});
    d.Text({1, 0}, 1, 0.4, 0.28);
    EXPECT_TRUE(CheckRun(d, false, 200).checker.Erreurs().empty());
    CheckRun r(d, true, 200);
    // One error for each element, in the order in which they were added: line, cell, text.
    ASSERT_EQ(r.checker.Erreurs().size(), 3u);
    EXPECT_EQ(r.Error(0).m_strSummary, "LIGNE: erreur couleur");
    EXPECT_EQ(r.Error(1).m_strSummary,
              "CELLULE ARBRE: Erreur de: la cellule ne fait pas partie du cahier des charges");
    // Only level and font are named, so colour 0 and the size 0.4 by 0.28 are acceptable in V3
    // too.
    EXPECT_EQ(r.Error(2).m_strSummary, "TEXTE: erreur niveau police");
    EXPECT_EQ(r.host.report.rfind("\nVERIFICATION V3 FOND DE PLAN ECHELLE 200\n", 0), 0u);
    EXPECT_NE(r.host.report.find("Nom du niveau 10 invalide: 10 au lieu de RéseauElec+txt"),
              std::string::npos);
}
