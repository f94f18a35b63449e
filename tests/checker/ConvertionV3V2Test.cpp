// The V3 to V2+ conversion of a drawing in place: levels shifted, cells
// converted by the base-map rules, texts given font 1, levels renamed.
#include "LorvexFixture.h"

#include "checker/lorvex/CConvertionV3V2Table.h"
#include "checker/lorvex/ConvertionV3V2.h"
#include "tests/common/TempDir.h"
#include "tests/common/FakeEntityDocument.h"

#include <gtest/gtest.h>

using namespace lorvex_test;

namespace {

// Stands in for the application during a conversion: it hands out the drawing and records
// everything the converter asks, reports or saves. Document() gives null, so a conversion run
// through this host has no cell library to take replacement cells from.
struct ConvertionHost : XConvertionHost {
    DgnDatabase* db = nullptr;
    std::string report;
    std::vector<std::string> questions, informations;
    std::vector<bool> answers; // one per question, Yes when missing
    int saves = 0, reportsShown = 0;
    DgnDatabase* Database() override { return db; }
    XEntityDocument* Document() override { return nullptr; }
    void Report(const std::string& text) override { report += text; }
    // The question is stored before the answer is looked up, so size() - 1 is its own index. With
    // answers {true, false} the second question gets answers[1], No, and a third would get Yes.
    bool AskYesNo(const std::string& text, bool) override {
        questions.push_back(text);
        return questions.size() > answers.size() || answers[questions.size() - 1];
    }
    void Inform(const std::string& text) override { informations.push_back(text); }
    void SaveDrawing() override { ++saves; }
    void ShowReport() override { ++reportsShown; }
    // Start and end are logged as -1 and -2 in the same list as the percentages, which lets one
    // comparison check both the values and their order.
    void BeginProgress(const std::string& caption) override { progress.push_back(-1); }
    void StepProgress(int percent) override { progress.push_back(percent); }
    void EndProgress() override { progress.push_back(-2); }
    std::vector<int> progress;
};

// An element holds the id of a level record, not the level's number, so the number has to be
// looked up in the database that owns both.
std::uint32_t LevelOf(DgnDatabase& db, DgElementId id) {
    return db.LevelNumber(db.Open<DgGraphicsElement>(id)->LevelId());
}

} // namespace

TEST(ConvertionV3V2, ADrawingIsConvertedInPlaceAndItsFailuresReported) {
    kst::test::TempDir dir;
    const CConvertionV3V2Table table(CConvertionV3V2Table::kFondDePlan, dir.Path());
    Drawing d;
    // A V3 drawing has its levels; a level the drawing lacks is no target.
    for (std::uint32_t n = 1; n <= 7; ++n)
        d.Level(n);
    // The first value is the level and the second the colour. This line goes to level 2 and keeps
    // colour 5, so it is also counted among the parts below.
    const DgElementId onOne = d.Line({1, 5});
    const DgElementId onFour = d.Line({4, 0});
    const DgElementId onSeven = d.Line({7, 0});
    d.Level(5);
    // Both the name and the component have to change here: FACCE1 becomes ACCES and its line goes
    // from level 4 to 5.
    const DgElementId acces = d.Cell("FACCE1", Scaled(1, 1), {{4, 0}});
    const DgElementId feau = d.Cell("FEAU", Scaled(2, 2), {{6, 4}});
    const DgElementId arbre = d.Cell("ARBRE", Scaled(2, 2), {{6, 4}});
    const DgElementId unknown = d.Cell("INCONNU", Scaled(2, 2), {{6, 4}});
    const DgElementId poteau = d.Cell("FPOPTT", Scaled(2, 2), {{6, 4}});
    // Both lines start on level 13 in colour 0, so finding them later on level 2 in colour 5 shows
    // that the conversion set these values and did not just carry them over.
    const DgElementId box = d.Cell("EFBSTR", Scaled(2, 2), {{13, 0}, {13, 0}});
    {
        auto text = d.Make<DgText2d>({13, 0});
        d.db->AddComponent(box, std::move(text));
    }
    // Font, height and width follow the symbology. The two texts sit on either side of a limit: at
    // height 0.4, width 0.8 still gets the new height 0.55, while 0.80000001 keeps 0.4.
    const DgElementId wide = d.Text({4, 0}, 32, 0.4, 0.8);
    const DgElementId wider = d.Text({4, 0}, 32, 0.4, 0.80000001);

    ConvertionHost host;
    host.db = d.db.get();
    ASSERT_TRUE(ConvertirDessinV3V2(host, table));
    EXPECT_EQ(LevelOf(*d.db, onOne), 2u);
    EXPECT_EQ(LevelOf(*d.db, onFour), 5u);
    EXPECT_EQ(LevelOf(*d.db, onSeven), 7u);
    EXPECT_EQ(d.db->Open<DgLevelTableRecord>(d.db->LevelByNumber(2))->m_name, "Vavo1Limites");
    EXPECT_EQ(d.db->Open<DgLevelTableRecord>(d.db->LevelByNumber(7))->m_name, "Fourreaux+Tub_");

    EXPECT_EQ(d.db->Open<DgCellHeader2d>(acces)->Name(), "ACCES");
    EXPECT_EQ(LevelOf(*d.db, d.db->Open<DgCellHeader2d>(acces)->Components().front()), 5u);
    EXPECT_EQ(d.db->Open<DgCellHeader2d>(feau)->Name(), "FEAU");
    EXPECT_FALSE(arbre.IsErased());
    EXPECT_FALSE(unknown.IsErased());
    EXPECT_FALSE(poteau.IsErased()) << "no POTLAM in a library: the cell stays";
    EXPECT_TRUE(box.IsErased());
    // EFBSTR's two lines are in the model now, on level 2 in colour 5; its text is gone.
    int parts = 0;
    // Counts what the exploded box left in the model. The typeid test accepts DgLine2d itself and
    // no class derived from it, and the null test skips entries that are not graphics elements.
    for (const DgElementId& id : d.db->ModelElements(d.Model())) {
        const auto* g = dynamic_cast<const DgGraphicsElement*>(d.db->Lookup(id.GetNumber()));
        if (!g || typeid(*g) != typeid(DgLine2d) || g->Color() != 5 || LevelOf(*d.db, id) != 2) continue;
        ++parts;
    }
    // With the line moved from level 1, which kept its colour 5.
    EXPECT_EQ(parts, 3);

    const DgTextProperties w = d.db->Open<DgText2d>(wide)->TextProperties();
    EXPECT_EQ(w.font, 1u);
    EXPECT_DOUBLE_EQ(w.height, 0.55);
    EXPECT_DOUBLE_EQ(d.db->Open<DgText2d>(wider)->TextProperties().height, 0.4);

    // rfind with position 0 can match at the very start only, which makes it a starts-with test.
    // The heading is expected twice in a row.
    EXPECT_EQ(host.report.rfind("\nCONVERTION V3 V2\n\nCONVERTION V3 V2\n", 0), 0u) << host.report;
    EXPECT_NE(
        host.report.find("La bibliothèque de cellule de votre codification doit contenir le symbole POTLAM "
                         "pour pouvoir remplacer les symboles FPOPTT\n"),
        std::string::npos);
    EXPECT_NE(host.report.find("La cellule INCONNU ne figure pas dans la table de convertion\n"),
              std::string::npos);
    // ARBRE keeps its name and is not reported, unlike INCONNU, which also stays but is named as
    // absent from the table.
    EXPECT_EQ(host.report.find("ARBRE"), std::string::npos);
    EXPECT_NE(host.report.find("1 texte(s) de la cellule EFBSTR supprimé(s)\n"), std::string::npos);
    EXPECT_EQ(host.saves, 1);
    // The first question asks whether to convert, the second whether to view the errors. No
    // answers were set, so both get Yes, which is why the report is shown once.
    ASSERT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(host.questions[1], "Des erreurs de convertions ont été consignées dans le fichier résultat. "
                                 "Voulez-vous les visualiser?");
    EXPECT_EQ(host.reportsShown, 1);

    // Run again: the V2+ names are there, so it asks before shifting again; No changes nothing.
    ConvertionHost again;
    again.db = d.db.get();
    // Yes to the first question, then No to the extra one that is asked because the levels already
    // carry their new names.
    again.answers = {true, false};
    EXPECT_FALSE(ConvertirDessinV3V2(again, table));
    EXPECT_EQ(again.questions.size(), 2u);
    // A second shift would have taken this line off level 2, so its level shows that the refusal
    // came before any change.
    EXPECT_EQ(LevelOf(*d.db, onOne), 2u);
    EXPECT_TRUE(again.report.empty());
    EXPECT_EQ(again.saves, 0);
}

// Both halves use the same drawing. The refused run must leave it convertible, because the
// accepted run then starts from level 1 again.
TEST(ConvertionV3V2, NoChangesNothingAndACleanDrawingEndsWithTheSuccessMessage) {
    kst::test::TempDir dir;
    const CConvertionV3V2Table table(CConvertionV3V2Table::kFondDePlan, dir.Path());
    Drawing d;
    d.Level(2);
    const DgElementId line = d.Line({1, 5});
    ConvertionHost no;
    no.db = d.db.get();
    // A single No is enough, as the refusal comes at the first question, before the heading is
    // written to the report.
    no.answers = {false};
    EXPECT_FALSE(ConvertirDessinV3V2(no, table));
    EXPECT_EQ(LevelOf(*d.db, line), 1u);
    EXPECT_TRUE(no.report.empty());

    ConvertionHost yes;
    yes.db = d.db.get();
    ASSERT_TRUE(ConvertirDessinV3V2(yes, table));
    EXPECT_EQ(LevelOf(*d.db, line), 2u);
    // Without failures there is a closing message and an end line in the report, in place of the
    // question about viewing errors.
    ASSERT_EQ(yes.informations.size(), 1u);
    EXPECT_EQ(yes.informations[0].rfind("Conversion réussie", 0), 0u);
    EXPECT_EQ(yes.report, "\nCONVERTION V3 V2\n\nCONVERTION V3 V2\nFin CONVERTION V3 V2\n");
    // One line: half the bar per walk.
    EXPECT_EQ(yes.progress, (std::vector<int>{-1, 50, 100, -2}));
}

#include "checker/lorvex/DecomposerMatrice2d.h"
#include "entities/XBlock.h"
#include "entities/XEntityDocument.h"

#include <cmath>
#include <numbers>

namespace {

// A site whose cell library holds POTLAM: one line from (0, 0) to (1, 0).
struct LibrarySite : kst::test::DroppingEntityDocument {
    // The parameter hides the member of the same name, and the initializer copies one into the
    // other. The body can use library and block, although they are declared last, because members
    // are built before it runs. The block refers to the library model by its number, so the model
    // has to be added first.
    explicit LibrarySite(DgnDatabase* drawing) : drawing(drawing) {
        const DgElementId model = library.AddModel("POTLAM", false);
        auto line = std::make_unique<DgLine2d>();
        line->SetHeaderRaw(library.LevelByNumber(1).GetNumber(), 0, 0, 0, 0, 0);
        const DgElementId id = library.AddElement(model, std::move(line));
        library.Open<DgLine2d>(id, DgOpenMode::ForWrite)->SetEndPoint({1, 0, 0});
        block.m_name = "POTLAM";
        block.m_dgnCellId = model.GetNumber();
    }
    DgnDatabase* GetDgnDatabase() const override { return drawing; }
    // The interface is const but returns pointers that allow writing, hence the cast here and in
    // FindBlock. The pointers lead into this object and are valid as long as it lives.
    DgnDatabase* GetCellLibrary() const override { return const_cast<DgnDatabase*>(&library); }
    bool IsDwgMode() const override { return false; }
    XBlock* FindBlock(std::string_view name) const override {
        return name == block.m_name ? const_cast<XBlock*>(&block) : nullptr;
    }
    DgnDatabase* drawing;
    DgnDatabase library;
    XBlock block;
};

// Gives the converter a document, and through it the cell library that ConvertionHost leaves out.
struct LibraryHost : ConvertionHost {
    XEntityDocument* site = nullptr;
    XEntityDocument* Document() override { return site; }
};

} // namespace

TEST(ConvertionV3V2, AReplacedCellIsTheLibraryCellAtTheOldPlaceScaledTwo) {
    Drawing d;
    d.Level(6);
    const double turn = std::numbers::pi / 6;
    // A turn of 30 degrees scaled by 5, stored row by row: the first row is about 4.33, -2.5, 0.
    // The turn has to survive the replacement and the 5 must not.
    const std::array<double, 9> placed{
        5 * std::cos(turn), -5 * std::sin(turn), 0, 5 * std::sin(turn), 5 * std::cos(turn), 0, 0, 0, 1};
    const DgElementId old = d.Cell("FPOPTT", placed, {{6, 4}});
    {
        // The inner block ends the life of w, so the cell is no longer held for writing when it is
        // replaced.
        auto w = d.db->Open<DgCellHeader2d>(old, DgOpenMode::ForWrite);
        w->SetOrigin({100, 200, 0});
        w->SetLevelId(d.Level(6));
        w->SetColor(4);
        w->SetLineStyle(3);
    }
    LibrarySite site(d.db.get());
    LibraryHost host;
    host.db = d.db.get();
    host.site = &site;
    ASSERT_TRUE(RemplacerCelluleParBibliotheque(host, d.Model(), old, "POTLAM", 0)) << host.report;
    EXPECT_TRUE(old.IsErased());
    const auto elements = d.db->ModelElements(d.Model());
    // One element means that the new cell took the place of the old one and that no loose library
    // line was left in the model.
    ASSERT_EQ(elements.size(), 1u);
    auto cell = d.db->Open<DgCellHeader2d>(elements.front());
    EXPECT_EQ(cell->Name(), "POTLAM");
    EXPECT_NEAR(cell->Origin().x(), 100, 1e-9);
    EXPECT_NEAR(cell->Origin().y(), 200, 1e-9);
    const XEchellesRotation r = DecomposerMatrice2d(cell->Transformation());
    EXPECT_NEAR(r.xScale, 2, 1e-9);
    EXPECT_NEAR(r.yScale, 2, 1e-9);
    EXPECT_NEAR(r.rotation, turn, 1e-9);
    // Level 6, colour 4 and style 3 were set on the old cell. The library line was made with other
    // values, so these come from the cell replaced.
    EXPECT_EQ(d.db->LevelNumber(cell->LevelId()), 6u);
    EXPECT_EQ(cell->Color(), 4u);
    EXPECT_EQ(cell->LineStyle(), 3);
    // The library line, turned and scaled two, ends 2 units along the turn from the origin.
    auto line = d.db->Open<DgLine2d>(cell->Components().front());
    // The library line ends at (1, 0). Doubled and turned by 30 degrees that is (1.732, 1), so
    // from the origin (100, 200) the end falls at about (101.732, 201).
    EXPECT_NEAR(line->EndPoint().x(), 100 + 2 * std::cos(turn), 1e-9);
    EXPECT_NEAR(line->EndPoint().y(), 200 + 2 * std::sin(turn), 1e-9);
}
