// The long profile edited: its cells partitioned, merged and split, its
// settings and what its dialogs accept, generatrices adjusted, the cut and
// fill between two of them, and the record the dimension blocks read.
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XText.h"
#include "platform/drawing/DxfWriter.h"
#include "settings/SettingsStore.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"
#include "surfaces/profiles/XProfil.h"
#include "surfaces/profiles/XProfilEdits.h"
#include "tests/common/TempDir.h"
#include "tests/entities/BlockFixture.h"
#include "tests/entities/EntityFixture.h"
#include "tests/platform/DrawingTestSupport.h"
#include "tests/surfaces/PolylineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using kst::test::PolylineRow;

namespace {

// Common prefix of the profile's settings. It ends with a separator so that a key name can be
// appended directly; the row settings sit one level lower, under "Ligne\\".
const std::string kProfil = ".\\Initialisation\\ProfilLong\\";

// Layers by name, text styles, and a numeric entry answered by the test.
struct EditDocument : kst::test::FakeDocument {
    // Matches the exact name and gives null for an unknown one, which the tests reach with
    // "NULLEPART". The layer stays owned by the document.
    XEntityLayer* FindLayerByName(std::string_view name) const override {
        for (const auto& l : layers)
            if (l->name == name) return l.get();
        return nullptr;
    }
    // The prompt is recorded before the answer is looked at, so a cancelled question is counted
    // too. Cancelling returns false and leaves value as it was.
    bool SaisieGenerique(const std::string& prompt, double& value) override {
        prompts.push_back(prompt);
        if (!answer) return false;
        value = *answer;
        return true;
    }
    // Empty means the user cancels; the tests call reset() to go back to that state.
    std::optional<double> answer;
    std::vector<std::string> prompts;
};

// The messages shown, each answered with the given button.
struct Messages {
    // The handler captures this, so the object has to outlive any message shown while it is
    // installed. A fresh object in a scope starts with an empty list, which lets a test count just
    // the messages of that scope. Confirmations need kIdYes or kIdNo passed in.
    explicit Messages(int answer = kIdOk) {
        previous = SetXMessageHandler([this, answer](unsigned int, const std::string& text) {
            texts.push_back(text);
            return answer;
        });
    }
    // Puts back the handler found at construction, so nested objects have to end in reverse order,
    // as scopes do.
    ~Messages() { SetXMessageHandler(previous); }
    std::vector<std::string> texts;
    XMessageHandler previous;
};

// The profile's dialogs answered by the test: a row's dialog, or the
// choice of two generatrices.
struct Dialogs {
    // Installs a set of dialogs in which just the row dialog is filled in; the previous set is
    // kept for the destructor. The parameter's signature selects between the two constructors.
    explicit Dialogs(std::function<bool(CLigneProfil&, bool)> editLigne) {
        XProfilDialogs d;
        d.editLigne = std::move(editLigne);
        previous = SetProfilDialogs(std::move(d));
    }
    explicit Dialogs(std::function<bool(XProfil&, bool, int&, int&, double&)> choose) {
        XProfilDialogs d;
        d.chooseGeneratrices = std::move(choose);
        previous = SetProfilDialogs(std::move(d));
    }
    ~Dialogs() { SetProfilDialogs(std::move(previous)); }
    XProfilDialogs previous;
};

// Fixture that builds a profile step by step: Generatrix() adds a source polyline, Row() adds a
// row on it, and the cells are then made by the test itself. The document is declared before the
// profile, so the profile, which points to it, is destroyed first.
class LongProfileEditTest : public ::testing::Test {
protected:
    // A straight generatrix along x: chainage = x.
    static std::unique_ptr<XPolyline> Along(std::initializer_list<std::pair<double, double>> points,
                                            bool closed = false) {
        auto p = std::make_unique<XPolyline>();
        for (const auto& [d, z] : points)
            p->AddVertex(std::make_unique<XVertex>(d, 0.0, z));
        p->SetClosed(closed);
        p->UpdateExtents();
        return p;
    }

    // Creates the profile on first use. A test that calls profile.reset() therefore gets a new,
    // empty one at the next call, but references to the old generatrices and rows are dead by
    // then. The profile borrows the document and its first layer.
    XProfil& Profile() {
        if (!profile) {
            profile = std::make_unique<XProfil>();
            profile->m_pDoc = &doc;
            profile->m_pLayer = doc.layers[0].get();
        }
        return *profile;
    }

    // The polyline gets its document before it is moved into the profile. Tests keep the returned
    // reference while they add further generatrices.
    CGeneratriceProfil& Generatrix(std::unique_ptr<XPolyline> source, const std::string& name = "TN") {
        source->m_pDoc = &doc;
        return Profile().AddGeneratrice(std::move(source), name);
    }

    // The new row has no cells yet; RebuildCells, PartitionCells or AddCell must follow before
    // there is anything to compare.
    CLigneProfil& Row(CGeneratriceProfil& g, const std::string& title = "Ligne") {
        CLigneProfil& row = Profile().AddLigne(&g);
        row.m_strTitre = title;
        return row;
    }

    // (start, end) vertex positions of every cell.
    static std::vector<std::pair<int, int>> Cells(const CLigneProfil& row) {
        std::vector<std::pair<int, int>> out;
        const XPolyline& p = *row.GetPolyline();
        // FindVertexPosition counts from 1 while VertexAt counts from 0, hence the subtraction.
        // The pairs can then be read as VertexAt indices, and the cell that closes a polyline of
        // five vertices appears as (4, 0).
        for (const auto& c : row.m_cells)
            out.emplace_back(p.FindVertexPosition(c->m_pPremier) - 1, p.FindVertexPosition(c->m_pFin) - 1);
        return out;
    }

    kst::test::IsolatedUserFolders folders;
    EditDocument doc;
    std::unique_ptr<XProfil> profile;
};

using CellList = std::vector<std::pair<int, int>>;

// ---- Cells -------------------------------------------------------------------

TEST_F(LongProfileEditTest, RebuildGivesOneCellPerSegmentAndTheClosingOne) {
    for (bool closed : {false, true}) {
        profile.reset();
        auto& row = Row(Generatrix(Along({{0, 1}, {10, 2}, {20, 3}, {30, 4}, {40, 5}}, closed)));
        row.m_nTypes[0] = 2;
        // One cell over the whole line, with a text in it, stands for earlier work. The rebuild
        // has to replace it: the new cells take their types from the row, here 2 for the first,
        // and start without texts.
        row.AddCell(row.GetPolyline()->VertexAt(0), row.GetPolyline()->VertexAt(4)).m_strTextes[2] = "old";
        row.RebuildCells(0, nullptr);
        CellList expected{{0, 1}, {1, 2}, {2, 3}, {3, 4}};
        if (closed) expected.emplace_back(4, 0);
        EXPECT_EQ(Cells(row), expected) << closed;
        EXPECT_EQ(row.m_cells[0]->m_nTypes[0], 2u);
        EXPECT_TRUE(row.m_cells[0]->m_strTextes[2].empty());
    }
}

TEST_F(LongProfileEditTest, SmoothingMergesWhatKeepsNearTheChord) {
    auto& row = Row(Generatrix(Along({{0, 100}, {10, 100.02}, {20, 100.03}, {30, 100.5}})));
    // The chord from vertex 0 to 2 passes at 100.015 at chainage 10, where the vertex is at
    // 100.02, well within 0.05. Stretched to vertex 3 it would pass at about 100.167 there, 0.147
    // away, so the cell ends at vertex 2.
    row.RebuildCells(0.05, row.GetPolyline()->VertexAt(0));
    EXPECT_EQ(Cells(row), (CellList{{0, 2}, {2, 3}}));

    // From a later start the segments before it stay one per cell; the
    // command asks the tolerance with 0.05 proposed.
    row.RebuildCells(0, nullptr);
    doc.answer = 0.05;
    ASSERT_TRUE(row.m_cells[0]->MergeBySmoothing());
    EXPECT_EQ(Cells(row), (CellList{{0, 2}, {2, 3}}));
    ASSERT_EQ(doc.prompts.size(), 1u);
    EXPECT_EQ(doc.prompts[0], "Lissage");
    // With the question cancelled the command reports false and the three cells of the last
    // rebuild remain.
    doc.answer.reset();
    row.RebuildCells(0, nullptr);
    EXPECT_FALSE(row.m_cells[1]->MergeBySmoothing());
    EXPECT_EQ(row.m_cells.size(), 3u);
}

TEST_F(LongProfileEditTest, PartitionFindsSlopeBreaksAlignmentsAndCurves) {
    // A drop at 10: the break is at its upper vertex, the drop in the next cell.
    auto& drop = Row(Generatrix(Along({{0, 10}, {10, 10}, {10, 8}, {20, 8}})));
    drop.PartitionCells(true);
    EXPECT_EQ(Cells(drop), (CellList{{0, 1}, {1, 3}}));
    // Without the slope criterion only the plan position counts, and these four vertices lie on
    // one straight line in plan, so nothing separates them.
    drop.PartitionCells(false);
    EXPECT_EQ(Cells(drop), (CellList{{0, 3}}));

    // Collinear segments, then two arcs of one centre and radius.
    const double quarter = std::tan(M_PI / 8);
    auto plan = kst::test::MakePolyline(
        {{0, 0, 5}, {10, 0, 5}, {20, 0, 5, quarter}, {30, 10, 5, quarter}, {20, 20, 5}});
    plan->m_pDoc = &doc;
    auto& curve = Row(Profile().AddGeneratrice(std::move(plan), "axe"));
    curve.PartitionCells(false);
    EXPECT_EQ(Cells(curve), (CellList{{0, 2}, {2, 4}}));
    // The altitude is 5 throughout, so looking at slopes adds no break to the one where the
    // straight part meets the arc.
    curve.PartitionCells(true);
    EXPECT_EQ(Cells(curve), (CellList{{0, 2}, {2, 4}}));

    // A bend in plan ends a cell; two vertices give their one segment.
    auto& bend = Row(Generatrix(kst::test::MakePolyline({{0, 0}, {10, 0}, {10, 10}})));
    bend.PartitionCells(false);
    EXPECT_EQ(Cells(bend), (CellList{{0, 1}, {1, 2}}));
    auto& two = Row(Generatrix(Along({{0, 0}, {5, 1}})));
    two.PartitionCells(true);
    EXPECT_EQ(Cells(two), (CellList{{0, 1}}));
}

TEST_F(LongProfileEditTest, MergeAndItsUndo) {
    auto& row = Row(Generatrix(Along({{0, 0}, {10, 1}, {20, 2}, {30, 3}, {40, 4}})));
    row.RebuildCells(0, nullptr);
    // The last cell has no neighbour to take in, so the merge is refused and the row is unchanged.
    EXPECT_FALSE(row.m_cells.back()->MergeWithNext());
    EXPECT_EQ(row.m_cells.size(), 4u);

    // The pointer stays valid through what follows: a merge extends this cell and removes its
    // neighbour, and the undo shortens this same object.
    CCellProfil* first = row.m_cells[0].get();
    first->m_strTextes[0] = "A";
    first->m_nTypes[1] = 6;
    // Two merges in a row stretch the cell from (0, 1) to (0, 2) and then to (0, 3).
    ASSERT_TRUE(first->MergeWithNext());
    ASSERT_TRUE(first->MergeWithNext());
    EXPECT_EQ(Cells(row), (CellList{{0, 3}, {3, 4}}));

    // The undo restores one cell per segment over the merged range. Texts and types stay with the
    // first cell, and the cells put back after it have empty texts.
    ASSERT_TRUE(first->RemoveMerge());
    EXPECT_EQ(Cells(row), (CellList{{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
    EXPECT_EQ(row.m_cells[0].get(), first);
    EXPECT_EQ(first->m_strTextes[0], "A");
    EXPECT_EQ(first->m_nTypes[1], 6u);
    EXPECT_TRUE(row.m_cells[1]->m_strTextes[0].empty());

    // A cell not in its row changes nothing.
    CCellProfil stray(&row, row.GetPolyline()->VertexAt(0), row.GetPolyline()->VertexAt(4));
    EXPECT_FALSE(stray.RemoveMerge());
    EXPECT_EQ(row.m_cells.size(), 4u);
}

TEST_F(LongProfileEditTest, SplitAndDimensionLine) {
    // The two lines differ in length, 30 against 40, so that a chainage such as 30.5 lies within
    // the second but past the end of the first.
    auto& axis = Generatrix(Along({{0, 0}, {10, 1}, {30, 3}}));
    auto& project = Generatrix(Along({{0, 5}, {40, 9}}), "projet");
    auto& r1 = Row(axis);
    auto& r2 = Row(project);
    r1.RebuildCells(0, nullptr);
    r2.RebuildCells(0, nullptr);

    // At an existing boundary nothing changes.
    r1.SplitCellAt(10);
    EXPECT_EQ(Cells(r1), (CellList{{0, 1}, {1, 2}}));

    Messages messages;
    // The start itself, a chainage before it and one past the end of the first generatrix are
    // refused alike. The vertex counts below show that neither line was touched, although 30.5
    // would fit on the second.
    for (double pk : {0.0, -1.0, 30.5}) {
        doc.answer = pk;
        EXPECT_FALSE(Profile().CreateLigneCoteAtPK()) << pk;
    }
    ASSERT_EQ(messages.texts.size(), 3u);
    EXPECT_EQ(messages.texts[0], "Vous devez donner un PK inclus dans la génératrice actuelle");
    EXPECT_EQ(axis.GetPolyline()->GetVertexCount(), 3);
    EXPECT_EQ(project.GetPolyline()->GetVertexCount(), 2);

    // Chainage 20 falls inside a segment of both lines, so both gain a vertex and both rows a
    // cell. The new altitude is interpolated: the second line rises 4 over 40, which gives 5 + 20
    // × 0.1 = 7.
    doc.answer = 20;
    ASSERT_TRUE(Profile().CreateLigneCoteAtPK());
    EXPECT_EQ(Cells(r1), (CellList{{0, 1}, {1, 2}, {2, 3}}));
    EXPECT_EQ(Cells(r2), (CellList{{0, 1}, {1, 2}}));
    EXPECT_DOUBLE_EQ(axis.GetPolyline()->VertexAt(2)->m_x, 20);
    EXPECT_DOUBLE_EQ(project.GetPolyline()->VertexAt(1)->m_z, 7);

    // Cancelled: nothing asked further.
    doc.answer.reset();
    // The count remains at three because cancelling is silent, unlike a chainage out of range.
    EXPECT_FALSE(Profile().CreateLigneCoteAtPK());
    EXPECT_EQ(messages.texts.size(), 3u);
}

TEST_F(LongProfileEditTest, ReverseRebuildsEveryRow) {
    auto& row = Row(Generatrix(Along({{0, 0}, {10, 1}, {30, 3}})));
    // A single cell across both segments, so that the rebuild shows in the cell list after the
    // reversal.
    row.AddCell(row.GetPolyline()->VertexAt(0), row.GetPolyline()->VertexAt(2)).m_strTextes[0] = "x";
    Profile().Reverse();
    EXPECT_EQ(Cells(row), (CellList{{0, 1}, {1, 2}}));
    // The vertex that was last, at x = 30, now comes first.
    EXPECT_DOUBLE_EQ(row.GetPolyline()->VertexAt(0)->m_x, 30);
    EXPECT_FALSE(Profile().m_components.empty());
}

// ---- Settings and dialogs -------------------------------------------------------

TEST_F(LongProfileEditTest, ProfileSettingsReadWithTheirDefaults) {
    // The keys mix values that can't be used with good ones. A zero scale falls back to 200 and a
    // negative width to 60, while 250 and 2.5 are taken as they are. An unknown layer name leaves
    // the profile on the layer it had.
    WriteKeyString(kProfil + "EchelleX", "0");
    WriteKeyString(kProfil + "EchelleZ", "250");
    WriteKeyString(kProfil + "Largeur", "-5");
    WriteKeyString(kProfil + "HauteurEchelle", "2.5");
    WriteKeyString(kProfil + "Plan", "NULLEPART");
    XProfil& p = Profile();
    // Neither of these two heights has a key. The zero one is replaced by the default 6, while the
    // positive 1.5 is kept: a missing key doesn't overwrite a usable value.
    p.m_dHauteurCartouche = 0;
    p.m_dHauteurPlanComp = 1.5;
    p.ReadSettings();
    EXPECT_EQ(p.m_nEchelleX, 200);
    EXPECT_EQ(p.m_nEchelleZ, 250);
    EXPECT_EQ(p.m_dLargeur, 60);
    EXPECT_EQ(p.m_dHauteurCartouche, 6);
    EXPECT_EQ(p.m_dHauteurEchelle, 2.5);
    EXPECT_EQ(p.m_dHauteurPlanComp, 1.5);
    EXPECT_EQ(p.m_pLayer, doc.layers[0].get());

    // Now that the names exist in the document, the same reading resolves them to its layer and
    // style.
    WriteKeyString(kProfil + "Plan", "BATI");
    doc.AddStyle("TITRE", 2);
    WriteKeyString(kProfil + "StCartouche", "TITRE");
    p.ReadSettings();
    EXPECT_EQ(p.m_pLayer, doc.layers[1].get());
    EXPECT_EQ(p.m_pStyleCartouche, doc.styles[0].get());
}

TEST_F(LongProfileEditTest, ProfileDialogRefusesInOrderAndWritesWhatItAccepts) {
    XEntityStyle* style = doc.AddStyle("TITRE", 2);
    XProfil& p = Profile();
    Generatrix(Along({{0, 0}, {10, 1}}));
    // The values as the dialog would first show them; a profile without a style gives an empty
    // name. They are then made acceptable in full, and the cases below spoil copies of them.
    CProfilValues v = GetProfilValues(p);
    EXPECT_EQ(v.layer, "0");
    EXPECT_EQ(v.style, "");
    v.echelleX = 500;
    v.hauteurCartouche = v.hauteurEchelle = v.hauteurPlanComp = 3;
    v.style = "TITRE";
    v.layer = "BATI";

    // The first case has a wrong layer, height and style at once but gets just the layer's
    // message, and the second gets just the height's. Together they fix the order of the checks:
    // layer, heights, style.
    struct Case {
        std::string layer, style;
        double height;
        std::string message;
    } cases[] = {
        {"NULLEPART", "AUCUN", 0, "Le plan NULLEPART n'existe pas"},
        {"BATI", "AUCUN", 0, "Les hauteurs de caractères doivent être positives"},
        {"BATI", "AUCUN", 3, "Le style AUCUN n'existe pas"},
    };
    for (const Case& c : cases) {
        Messages messages;
        CProfilValues bad = v;
        bad.layer = c.layer;
        bad.style = c.style;
        bad.hauteurEchelle = c.height;
        EXPECT_FALSE(ApplyProfilValues(p, bad));
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(messages.texts[0], c.message);
        // The refused values carry a scale of 500, so the 200 still found here shows that nothing
        // is copied before the checks have passed. No drawing is built and no setting is written
        // either.
        EXPECT_EQ(p.m_nEchelleX, 200);
        EXPECT_TRUE(p.m_components.empty());
        EXPECT_FALSE(KeyValueExists(kProfil + "EchelleX"));
    }

    ASSERT_TRUE(ApplyProfilValues(p, v));
    EXPECT_EQ(p.m_nEchelleX, 500);
    EXPECT_EQ(p.m_pLayer, doc.layers[1].get());
    EXPECT_EQ(p.m_pStyleCartouche, style);
    EXPECT_FALSE(p.m_components.empty());
    std::string text;
    ReadKeyString(kProfil + "EchelleX", text, 256, "");
    EXPECT_EQ(text, "500");
    ReadKeyString(kProfil + "Largeur", text, 256, "");
    // Lengths are written with two decimals, while the scale above is a plain integer.
    EXPECT_EQ(text, "60.00");
    ReadKeyString(kProfil + "Plan", text, 256, "");
    EXPECT_EQ(text, "BATI");

    // The next profile starts from them.
    auto next = std::make_unique<XProfil>();
    next->m_pDoc = &doc;
    next->ReadSettings();
    EXPECT_EQ(next->m_nEchelleX, 500);
    EXPECT_EQ(next->m_dHauteurEchelle, 3);
    EXPECT_EQ(next->m_pStyleCartouche, style);
}

TEST_F(LongProfileEditTest, RowSettingsAndRowDialog) {
    XEntityStyle* a = doc.AddStyle("A", 1);
    XEntityStyle* b = doc.AddStyle("B", 1);
    WriteKeyString(kProfil + "Ligne\\StyleTitre", "A");
    WriteKeyString(kProfil + "Ligne\\StyleHorizontal1", "A");
    WriteKeyString(kProfil + "Ligne\\StyleHorizontal2", "B");
    WriteKeyString(kProfil + "Ligne\\StyleVertical", "INCONNU");
    WriteKeyString(kProfil + "Ligne\\HauteurVertical", "-1");
    auto& g = Generatrix(Along({{0, 0}, {10, 1}, {20, 3}}));
    // Built directly and not added to the profile's rows, so its settings can be read and applied
    // without touching the profile's own list.
    CLigneProfil fresh(&Profile(), &g);
    fresh.ReadSettings();
    EXPECT_EQ(fresh.m_pStyles[CLigneProfil::kTitre], a);
    // A style name that the document doesn't know gives null. The negative height falls back to
    // 1.2, and the title height, which has no key, stays at 0.
    EXPECT_EQ(fresh.m_pStyles[CLigneProfil::kVertical], nullptr);
    EXPECT_EQ(fresh.m_pStyles[CLigneProfil::kHorizontal1], a);
    EXPECT_EQ(fresh.m_pStyles[CLigneProfil::kHorizontal2], b);
    EXPECT_EQ(fresh.m_dHauteurs[CLigneProfil::kVertical], 1.2);
    EXPECT_EQ(fresh.m_dHauteurs[CLigneProfil::kTitre], 0);

    // An altitude row without vertical style is refused.
    CLigneValues v = GetLigneValues(fresh);
    // Type 1 in the first place needs a vertical style. An empty name and an unknown one are
    // refused with the same message, and no cells are created in either case.
    v.types[0] = 1;
    {
        Messages messages;
        EXPECT_FALSE(ApplyLigneValues(fresh, v, true));
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(messages.texts[0], "Vous devez renseigner les style de textes");
        v.styles[CLigneProfil::kVertical] = "INCONNU";
        EXPECT_FALSE(ApplyLigneValues(fresh, v, true));
        EXPECT_EQ(messages.texts.size(), 2u);
        EXPECT_TRUE(fresh.m_cells.empty());
    }
    v.styles[CLigneProfil::kVertical] = "B";
    // A height of zero is accepted and turned into 60. As the row is applied as new, it also
    // receives a cell for each of its two segments, typed like the row.
    v.hauteur = 0;
    ASSERT_TRUE(ApplyLigneValues(fresh, v, true));
    EXPECT_EQ(fresh.m_nHauteur, 60u);
    EXPECT_EQ(fresh.m_cells.size(), 2u);
    EXPECT_EQ(fresh.m_cells[0]->m_nTypes[0], 1u);

    // A change of the first horizontal type only keeps the cells' types;
    // a change of the vertical one re-types the cells without texts.
    fresh.m_cells[1]->m_strTextes[2] = "libre";
    v = GetLigneValues(fresh);
    v.types[1] = 2;
    v.styles[CLigneProfil::kHorizontal1] = "A";
    ASSERT_TRUE(ApplyLigneValues(fresh, v, false));
    EXPECT_EQ(fresh.m_nTypes[1], 2u);
    // The row's second type is now 2, but the cells still have 0; they catch up with the next
    // change of the first type.
    EXPECT_EQ(fresh.m_cells[0]->m_nTypes[1], 0u);
    v.types[0] = 3;
    ASSERT_TRUE(ApplyLigneValues(fresh, v, false));
    EXPECT_EQ(fresh.m_cells[0]->m_nTypes[0], 3u);
    // Changing the first type copies the row's types as a whole, so the first cell also gets the 2
    // that was left pending. The second cell holds a text and keeps its 0.
    EXPECT_EQ(fresh.m_cells[0]->m_nTypes[1], 2u);
    EXPECT_EQ(fresh.m_cells[1]->m_nTypes[1], 0u);
}

TEST_F(LongProfileEditTest, GeneratrixAndRowLists) {
    auto& tn = Generatrix(Along({{0, 0}, {10, 1}}));
    {
        Messages messages(kIdYes);
        // Although the answer would be Yes, the one message is a refusal: a profile keeps at least
        // one generatrix.
        EXPECT_FALSE(DeleteGeneratrice(Profile(), 0));
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(
            messages.texts[0],
            "Impossible de supprimer la dernière génératrice d'un profil, supprimez le profil en entier");
    }
    ASSERT_TRUE(CreateGeneratrice(Profile(), "projet", "TIRETS", 3));
    ASSERT_EQ(Profile().m_generatrices.size(), 2u);
    CGeneratriceProfil& projet = *Profile().m_generatrices[1];
    EXPECT_EQ(projet.m_strLineType, "TIRETS");
    EXPECT_EQ(projet.m_nColor, 3u);
    // The new generatrix has a polyline of its own with as many vertices as the first, so editing
    // one doesn't move the other.
    EXPECT_NE(projet.GetPolyline(), tn.GetPolyline());
    EXPECT_EQ(projet.GetPolyline()->GetVertexCount(), 2);
    // An empty name is refused.
    EXPECT_FALSE(CreateGeneratrice(Profile(), "", "", 7));

    // The second generatrix's row sits between two of the first, so that deleting the generatrix
    // must take a row out of the middle and keep the order of the rest.
    Row(tn, "haut");
    Row(projet, "milieu");
    Row(tn, "bas");
    EXPECT_EQ(LigneListText(*Profile().m_lignes[1]), "projet\tmilieu");
    auto titles = [&] {
        std::vector<std::string> out;
        for (const auto& r : Profile().m_lignes)
            out.push_back(r->m_strTitre);
        return out;
    };
    // The flag is true for up. The first row can't go up and the last can't go down, and a refused
    // move leaves the order as it was.
    EXPECT_FALSE(MoveLigne(Profile(), 0, true));
    EXPECT_FALSE(MoveLigne(Profile(), 2, false));
    EXPECT_EQ(titles(), (std::vector<std::string>{"haut", "milieu", "bas"}));
    ASSERT_TRUE(MoveLigne(Profile(), 0, false));
    EXPECT_EQ(titles(), (std::vector<std::string>{"milieu", "haut", "bas"}));

    {
        Messages no(kIdNo);
        // The answer No keeps the generatrix and its rows.
        EXPECT_FALSE(DeleteGeneratrice(Profile(), 1));
        EXPECT_EQ(no.texts[0],
                  "Voulez-vous supprimer la génératrice projet et toutes les lignes qui lui sont associées?");
    }
    EXPECT_EQ(Profile().m_lignes.size(), 3u);
    {
        Messages yes(kIdYes);
        // With the generatrix goes its row "milieu"; the rows of the other one remain.
        ASSERT_TRUE(DeleteGeneratrice(Profile(), 1));
    }
    EXPECT_EQ(Profile().m_generatrices.size(), 1u);
    EXPECT_EQ(titles(), (std::vector<std::string>{"haut", "bas"}));

    {
        Messages yes(kIdYes);
        ASSERT_TRUE(DeleteLigne(Profile(), 1));
        EXPECT_EQ(yes.texts[0], "Voulez-vous supprimer la ligne bas de la génératrice TN?");
    }
    EXPECT_EQ(titles(), (std::vector<std::string>{"haut"}));

    // A new row: kept on OK with a cell per segment, dropped on Cancel.
    bool ok = false;
    // The variable ok is captured by reference, so one installed dialog first cancels and later
    // accepts.
    Dialogs dialogs(std::function<bool(CLigneProfil&, bool)>([&](CLigneProfil& row, bool isNew) {
        EXPECT_TRUE(isNew);
        CLigneValues v = GetLigneValues(row);
        v.titre = "nouvelle";
        v.styles[0] = "T";
        // With ok false the values aren't applied at all, as on Cancel, and CreateLigne has to
        // drop the row it had made for the dialog.
        return ok && ApplyLigneValues(row, v, isNew);
    }));
    doc.AddStyle("T", 1);
    EXPECT_FALSE(CreateLigne(Profile()));
    ok = true;
    ASSERT_TRUE(CreateLigne(Profile()));
    EXPECT_EQ(titles(), (std::vector<std::string>{"haut", "nouvelle"}));
    EXPECT_EQ(Profile().m_lignes[1]->m_cells.size(), 1u);

    // Without a generatrix there is nothing to attach a row to, so a message appears and the
    // request ends.
    XProfil empty;
    Messages messages;
    EXPECT_FALSE(CreateLigne(empty));
    EXPECT_EQ(messages.texts.at(0),
              "Le profil doit comporter au moins une génératrice pour pouvoir ajouter une ligne");
}

// ---- Adjustment and cut and fill ------------------------------------------------------

TEST_F(LongProfileEditTest, AdjustmentCopiesAltitudesAtTheSameChainages) {
    // The dialog below captures these by reference, so assigning them later changes what the next
    // call answers. The first is the generatrix to adjust, the second the reference, and -1 stands
    // for no choice.
    int first = 1, second = 0;
    double offset = -1.5;
    int asked = 0;
    Dialogs dialogs(std::function<bool(XProfil&, bool, int&, int&, double&)>(
        [&](XProfil&, bool cubature, int& a, int& b, double& value) {
            ++asked;
            EXPECT_FALSE(cubature);
            a = first, b = second, value = offset;
            return true;
        }));
    auto& tn = Generatrix(Along({{0, 100}, {10, 101}, {25, 99}}));
    // With a single generatrix there is no pair to choose from, so the command gives up before the
    // dialog; asked stays at 0.
    EXPECT_FALSE(Profile().AdjustGeneratrix());
    EXPECT_EQ(asked, 0);

    auto& projet = Generatrix(Along({{0, 0}, {10, 0}, {25, 0}}), "projet");
    ASSERT_TRUE(Profile().AdjustGeneratrix());
    const XPolyline& p = *projet.GetPolyline();
    // The result is the reference's altitude plus the offset: 100 - 1.5 = 98.5, and likewise 99.5
    // and 97.5 for the other two.
    EXPECT_DOUBLE_EQ(p.VertexAt(0)->m_z, 98.5);
    EXPECT_DOUBLE_EQ(p.VertexAt(1)->m_z, 99.5);
    EXPECT_DOUBLE_EQ(p.VertexAt(2)->m_z, 97.5);

    // A vertex without counterpart keeps its altitude, also past the
    // reference's end.
    auto& other = Generatrix(Along({{0, 0}, {5, 0}, {10, 0}, {40, 0}}), "autre");
    first = 2;
    offset = 0;
    // The reference has vertices at chainages 0, 10 and 25. Those at 0 and 10 are matched and
    // copied; 5 has no vertex opposite it, so it isn't interpolated, and 40 is past the end.
    ASSERT_TRUE(Profile().AdjustGeneratrix());
    EXPECT_EQ(other.GetPolyline()->VertexAt(0)->m_z, 100);
    EXPECT_EQ(other.GetPolyline()->VertexAt(1)->m_z, 0);
    EXPECT_EQ(other.GetPolyline()->VertexAt(2)->m_z, 101);
    EXPECT_EQ(other.GetPolyline()->VertexAt(3)->m_z, 0);
    (void)tn;

    Messages messages;
    // Both choices are now 2, the same generatrix. The next two attempts leave out the one to
    // adjust and then the reference, and each is refused with a message of its own.
    second = 2;
    EXPECT_FALSE(Profile().AdjustGeneratrix());
    first = -1;
    EXPECT_FALSE(Profile().AdjustGeneratrix());
    first = 0, second = -1;
    EXPECT_FALSE(Profile().AdjustGeneratrix());
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{"Vous devez choisir deux génératrices différentes",
                                        "Vous devez choisir la génératrice qui doit être ajustée",
                                        "Vous devez choisir la génératrice de référence"}));
}

TEST_F(LongProfileEditTest, CutAndFillBetweenTwoGeneratrices) {
    using Points = std::vector<std::pair<double, double>>;
    // Points are (chainage, altitude) pairs. Width 0 asks for areas, reported in m²; a positive
    // width multiplies them into volumes, reported in m3.
    struct Case {
        const char* what;
        Points from, to;
        double width;
        std::string message;
    } cases[] = {
        {"identical",
         {{0, 5}, {10, 6}, {20, 5}},
         {{0, 5}, {10, 6}, {20, 5}},
         0,
         "Déblais: 0.000 m² - Remblais 0.000 m²"},
        {"1 m above", {{0, 11}, {10, 11}}, {{0, 10}, {10, 10}}, 0, "Déblais: 10.000 m² - Remblais 0.000 m²"},
        {"1 m above, width 2",
         {{0, 11}, {10, 11}},
         {{0, 10}, {10, 10}},
         2,
         "Déblais: 20.000 m3 - Remblais 0.000 m3"},
        {"prism", {{0, 2}, {20, 2}}, {{0, 0}, {20, 0}}, 5, "Déblais: 200.000 m3 - Remblais 0.000 m3"},
        {"crossing", {{0, 1}, {10, -1}}, {{0, 0}, {10, 0}}, 0, "Déblais: 2.500 m² - Remblais 2.500 m²"},
        {"unrelated chainages",
         {{0, 10}, {20, 10}},
         {{0, 8}, {5, 8}, {15, 9}, {20, 9}},
         0,
         "Déblais: 30.000 m² - Remblais 0.000 m²"},
        {"fill, common range only",
         {{0, 0}, {10, 0}},
         {{0, 1}, {4, 1}},
         0,
         "Déblais: 0.000 m² - Remblais 4.000 m²"},
        {"a drop",
         {{0, 2}, {10, 2}, {10, 0}, {20, 0}},
         {{0, 1}, {20, 1}},
         0,
         "Déblais: 10.000 m² - Remblais 10.000 m²"},
    };
    // The crossing lines meet at chainage 5 and leave a triangle of 5 × 1 / 2 = 2.5 on either
    // side. With unrelated chainages the gap is 2 over the first 5, falls from 2 to 1 over the
    // next 10 and is 1 over the last 5: 10 + 15 + 5 = 30. Where one line is shorter, only the 4
    // both cover is counted.
    for (const Case& c : cases) {
        // Drops the previous case's profile, so that the two lines added next are again numbers 0
        // and 1.
        profile.reset();
        // The two scales differ on purpose: the expected figures are in real metres and must not
        // pick up the vertical exaggeration of the drawing.
        Profile().m_nEchelleX = 200;
        Profile().m_nEchelleZ = 100;
        auto line = [](const Points& points) {
            auto p = std::make_unique<XPolyline>();
            for (const auto& [d, z] : points)
                p->AddVertex(std::make_unique<XVertex>(d, 0.0, z));
            p->UpdateExtents();
            return p;
        };
        auto& from = Generatrix(line(c.from));
        auto& to = Generatrix(line(c.to), "to");
        Messages messages;
        // The end line is passed before the start line. What is cut lies where the start line is
        // above the end line, and what is filled lies where it is below.
        Profile().ComputeCubature(to, from, c.width);
        ASSERT_EQ(messages.texts.size(), 1u) << c.what;
        EXPECT_EQ(messages.texts[0], c.message) << c.what;
    }

    // The command: from the first choice to the second.
    Dialogs dialogs(std::function<bool(XProfil&, bool, int&, int&, double&)>(
        [](XProfil&, bool cubature, int& a, int& b, double& value) {
            EXPECT_TRUE(cubature);
            a = 0, b = 1, value = 0;
            return true;
        }));
    Messages messages;
    // The profile is still that of the loop's last case, the drop, with the start line as number 0
    // and the end line as number 1. The command must therefore give the same figures as the direct
    // call did.
    ASSERT_TRUE(Profile().EditCubature());
    EXPECT_EQ(messages.texts.at(0), "Déblais: 10.000 m² - Remblais 10.000 m²");
}

// ---- The record of the dimension blocks ------------------------------------------------

TEST_F(LongProfileEditTest, DimensionRecordOfCellsAndNodes) {
    // The vertices at chainage 10 are doubled with equal altitudes, and those at 20 form a real
    // drop from 12 to 10. Six vertices give five cells; number 3 is the drop and number 4 begins
    // at its foot.
    auto& g = Generatrix(Along({{0, 100}, {10, 100.5}, {10, 100.5}, {20, 12}, {20, 10}, {30, 10}}));
    auto& reference = Generatrix(Along({{0, 50}, {40, 54}}), "ref");
    auto& row = Row(g);
    row.RebuildCells(0, nullptr);
    CCellProfil& rising = *row.m_cells[0];
    rising.m_strTextes[0] = "va";
    rising.m_strTextes[3] = "hb";
    // The last argument selects the node whose altitude is read: true for the start of the cell,
    // here 100, and false for its end, 100.5. The slope is 0.5 / 10 = 0.05, or 5 percent. The
    // reference's altitude is taken at the same chainage, 50 at its start.
    g.FillDimensionRecord(rising, &reference, true);
    EXPECT_DOUBLE_EQ(g.m_dDistance, 10);
    EXPECT_NEAR(g.m_dDistanceSp, std::hypot(10, 0.5), 1e-12);
    EXPECT_DOUBLE_EQ(g.m_dPente, 0.05);
    EXPECT_DOUBLE_EQ(g.m_dPentePourcentage, 5);
    EXPECT_DOUBLE_EQ(g.m_dDeltaH, 0.5);
    EXPECT_DOUBLE_EQ(g.m_dZ, 100);
    EXPECT_EQ(g.m_dZChute, 0);
    EXPECT_DOUBLE_EQ(g.m_dZRef, 50);
    EXPECT_EQ(g.m_strInfoVA, "va");
    EXPECT_EQ(g.m_strInfoHB, "hb");
    g.FillDimensionRecord(rising, nullptr, false);
    EXPECT_DOUBLE_EQ(g.m_dZ, 100.5);
    // Without a reference the field is set back to 0, so the 50 from the previous call doesn't
    // remain in the record that is filled again and again.
    EXPECT_EQ(g.m_dZRef, 0);

    // The node after the drop from 12 to 10: Z the higher, ZCHUTE the lower.
    CCellProfil& after = *row.m_cells[4];
    g.FillDimensionRecord(after, nullptr, true);
    EXPECT_DOUBLE_EQ(g.m_dZ, 12);
    EXPECT_DOUBLE_EQ(g.m_dZChute, 10);
    // A cell on one plan position has no slope.
    g.FillDimensionRecord(*row.m_cells[3], nullptr, true);
    // The cell runs straight down, so its plan distance is 0 and the slope is set to 0 instead of
    // dividing by it. The height difference of -2 is still given.
    EXPECT_EQ(g.m_dDistance, 0);
    EXPECT_EQ(g.m_dPente, 0);
    EXPECT_DOUBLE_EQ(g.m_dDeltaH, -2);
}

// ---- The dimension blocks ------------------------------------------------------------

// Blocks whose attributes read the record, a dictionary that holds it, and
// layers by name.
struct BlockedDocument : kst::test::BlockDocument {
    // The members declared below are built before this body runs, so the dictionary and the
    // prototype exist by the time the record is registered. With withDatabase the document also
    // has a database that can be written to a file.
    explicit BlockedDocument(bool withDatabase = false) : kst::test::BlockDocument(withDatabase) {
        CGeneratriceProfil::RegisterRecord(dico, &prototype);
        for (const char* name : {"LIN", "NOEUD", "CHUTE"}) {
            XBlock* block = NewBlock(name);
            // A line two units long, from -1 to 1, so that the scale of a drawn block can be read
            // from the length of its line.
            block->AddEntity(new XLine(XEntityExtents{-1, 0, 1, 0, 0, 0}, 0), layers[0].get());
            auto* value = new XAttDef(XEntityExtents{});
            value->m_tag = "V";
            // A text that begins with "=" names a field of the record. The linear block shows the
            // slope in percent, and the two node blocks show the altitude.
            value->m_text = std::string(name) == "LIN" ? "=PENTEPOURCENTAGE" : "=Z";
            block->AddEntity(value, layers[0].get());
        }
    }
    XEntityLayer* FindLayerByName(std::string_view name) const override {
        for (const auto& l : layers)
            if (l->name == name) return l.get();
        return nullptr;
    }
    XDico* GetDictionary() const override { return &dico; }
    double GetReferenceScaleDenominator() const override { return reference; }
    // Gives the texts in the order in which they were added to the document, which the tests
    // compare along with their content.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& e : entities)
            if (const auto* t = dynamic_cast<const XText*>(e.get())) out.push_back(t->m_text);
        return out;
    }
    int Count(std::int16_t kind) const {
        return static_cast<int>(std::count_if(entities.begin(), entities.end(),
                                              [kind](const auto& e) { return e->m_nKind == kind; }));
    }
    // Mutable because GetDictionary is const but hands out a pointer through which the dictionary
    // can be changed.
    mutable XDico dico;
    CGeneratriceProfil prototype;
    double reference = 1;
};

TEST(LongProfileDimensionTest, BlocksOfARowExplodedIntoTheDocument) {
    BlockedDocument doc;
    doc.scale = 500;
    doc.reference = 250;
    XProfil profile;
    profile.m_pDoc = &doc;
    auto source = std::make_unique<XPolyline>();
    for (const auto& [x, z] :
         std::vector<std::pair<double, double>>{{0, 100}, {10, 100.5}, {10, 98}, {20, 98}})
        source->AddVertex(std::make_unique<XVertex>(x, 0.0, z));
    source->UpdateExtents();
    CGeneratriceProfil& g = profile.AddGeneratrice(std::move(source), "TN");
    CLigneProfil& row = profile.AddLigne(&g);
    row.RebuildCells(0, nullptr);

    // The linear blocks: none on the drop, which has one plan position;
    // the scale the document's over the reference's.
    CCotationValues v{"BATI", "LIN", "NOEUD", "CHUTE", true, false, -1};
    DrawRowDimensions(row, doc, v);
    // The row has three cells and the middle one is the drop, so two blocks are drawn. They arrive
    // as loose lines and texts, with no insert left. The slopes are 0.5 over 10, hence "5", and a
    // level stretch, hence "0".
    EXPECT_EQ(doc.Count(XLine::kKind), 2);
    EXPECT_EQ(doc.Count(XInsert::kKind), 0);
    std::vector<std::string> texts = doc.Texts();
    EXPECT_EQ(texts, (std::vector<std::string>{"5", "0"}));
    for (const auto& e : doc.entities)
        EXPECT_EQ(e->m_pLayer, doc.layers[1].get());
    const auto* first = dynamic_cast<const XLine*>(doc.entities.front().get());
    ASSERT_NE(first, nullptr);
    // The scale is 500 / 250 = 2, so the block's line of length 2 is drawn with length 4.
    EXPECT_NEAR(std::fabs(first->m_x2 - first->m_x1), 4, 1e-9);

    // The nodes: the one after the drop takes the drop block, the last
    // cell's end a node block as well.
    doc.entities.clear();
    v.linear = false;
    v.nodes = true;
    DrawRowDimensions(row, doc, v);
    texts = doc.Texts();
    // Four nodes come from three cells: one at each start and one at the last end. The third
    // starts at 98, at the foot of the drop, but its Z is the higher altitude, so "100,5" appears
    // twice. The decimal separator is a comma.
    EXPECT_EQ(texts, (std::vector<std::string>{"100", "100,5", "100,5", "98"}));
}

TEST(LongProfileDimensionTest, MissingBlockOrLayerOncePerCell) {
    BlockedDocument doc;
    XProfil profile;
    profile.m_pDoc = &doc;
    auto source = std::make_unique<XPolyline>();
    for (double x : {0.0, 10.0, 20.0})
        source->AddVertex(std::make_unique<XVertex>(x, 0.0, 0.0));
    source->UpdateExtents();
    CGeneratriceProfil& g = profile.AddGeneratrice(std::move(source), "TN");
    CLigneProfil& row = profile.AddLigne(&g);
    row.RebuildCells(0, nullptr);
    {
        Messages messages;
        // Two cells give two messages, as the missing block is looked up for each cell and the
        // drawing goes on after a failure.
        DrawRowDimensions(row, doc, {"BATI", "ABSENT", "NOEUD", "", true, false, -1});
        EXPECT_EQ(messages.texts, (std::vector<std::string>(2, "Impossible de trouver le bloc ABSENT")));
    }
    {
        Messages messages;
        // The block exists this time, so the message comes from the layer alone.
        DrawRowDimensions(row, doc, {"NULLEPART", "LIN", "NOEUD", "", true, false, -1});
        EXPECT_EQ(messages.texts, (std::vector<std::string>(2, "Impossible de trouver le plan NULLEPART")));
    }
    EXPECT_TRUE(doc.entities.empty());

    // What dialog 722 refuses.
    Messages messages;
    // With neither kind of dimension requested the values are refused without a message, which is
    // why four refusals leave three texts below.
    EXPECT_FALSE(CheckCotationValues({"BATI", "LIN", "NOEUD", "", false, false, -1}));
    EXPECT_FALSE(CheckCotationValues({"", "LIN", "NOEUD", "", true, true, -1}));
    EXPECT_FALSE(CheckCotationValues({"BATI", "", "NOEUD", "", true, true, -1}));
    EXPECT_FALSE(CheckCotationValues({"BATI", "LIN", "", "", true, true, -1}));
    // A symbol is required only for a kind that is switched on: here the linear name is empty, but
    // linear dimensions are off.
    EXPECT_TRUE(CheckCotationValues({"BATI", "", "NOEUD", "", false, true, -1}));
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{"Vous devez choisir un plan de génération",
                                        "Vous devez choisir le symbole de cotation linéaire",
                                        "Vous devez choisir le symbole de cotation des noeuds"}));
}

// The peer reads the exploded blocks' texts in the drawing written.
TEST(LongProfileDimensionTest, PeerReadsTheValues) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    // The writer below needs the document's database, so it is asked for here.
    BlockedDocument doc(true);
    XProfil profile;
    profile.m_pDoc = &doc;
    auto source = std::make_unique<XPolyline>();
    for (const auto& [x, z] : std::vector<std::pair<double, double>>{{0, 12}, {10, 12.5}, {10, 10}, {20, 10}})
        source->AddVertex(std::make_unique<XVertex>(x, 0.0, z));
    source->UpdateExtents();
    CGeneratriceProfil& g = profile.AddGeneratrice(std::move(source), "TN");
    CLigneProfil& row = profile.AddLigne(&g);
    row.RebuildCells(0, nullptr);
    DrawRowDimensions(row, doc, {"BATI", "LIN", "NOEUD", "CHUTE", true, true, -1});

    kst::test::TempDir dir;
    platform::drawing::DxfWriter::Write(*doc.db, dir / "cotes.dxf");
    // Prints the texts in drawing order, each with its layer, and then the number of block
    // references on a line of its own.
    const char* script = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
texts = [e for e in doc.modelspace() if e.dxftype() == "TEXT"]
print(" ".join("%s/%s" % (t.dxf.text, t.dxf.layer) for t in texts))
print(len(doc.modelspace().query("INSERT")))
)";
    auto r = kst::test::RunPython(dir.Path(), script, "'" + (dir / "cotes.dxf").string() + "'");
    // A failed script shows its own output in the test report, before the text is compared.
    ASSERT_EQ(r.status, 0) << r.output;
    // The two slopes of the linear blocks come first and the four node altitudes after them. The
    // higher altitude, 12.5, stands for the node at the foot of the drop too. The final 0 confirms
    // that the blocks were exploded and not inserted.
    EXPECT_EQ(r.output, "5/BATI 0/BATI 12/BATI 12,5/BATI 12,5/BATI 10/BATI\n0\n");
}

} // namespace
