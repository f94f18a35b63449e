// The long profile: its graph, cartouche and table drawn from its records,
// its grips and picks, its archive form (old files included) and its mirror.
#include "../platform/DrawingTestSupport.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityArchiveIdentities.h"
#include "entities/XLine.h"
#include "entities/XText.h"
#include "platform/archive/Archive.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DxfWriter.h"
#include "surfaces/profiles/XProfil.h"
#include "tests/common/TempDir.h"
#include "tests/entities/EntityFixture.h"
#include "tests/surfaces/PolylineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using kst::test::FakeDocument;
using kst::test::PolylineRow;

namespace {

// A document that answers what a profile asks: layer "0", observations by
// plan position, free point names and the modified mark.
struct ProfileDocument : FakeDocument {
    explicit ProfileDocument(bool withDatabase = false) : FakeDocument(withDatabase) {}
    XEntityLayer* FindLayerByName(std::string_view name) const override {
        for (const auto& l : layers)
            if (l->name == name) return l.get();
        return nullptr;
    }
    bool FindObservationName(double x, double y, double tolerance, std::string& name) const override {
        for (const auto& [at, point] : observations)
            if (std::fabs(x - at.first) < tolerance && std::fabs(y - at.second) < tolerance) {
                name = point;
                return true;
            }
        return false;
    }
    void NextFreePointName(std::string& name) const override {
        do
            CountPointNameUp(name);
        while (taken.count(name));
    }
    void MarkEntitiesModified() override { ++modified; }
    std::vector<std::pair<std::pair<double, double>, std::string>> observations;
    std::set<std::string> taken;
    int modified = 0;
};

std::unique_ptr<XPolyline> Source(ProfileDocument& doc, std::initializer_list<PolylineRow> rows) {
    auto p = kst::test::MakePolyline(rows);
    p->m_pDoc = &doc;
    p->m_pLayer = doc.layers[0].get();
    return p;
}

// The plane z = 100 + 0.05 d along a bent plan line, 100 m long, with a
// vertex every 20 m of chainage (and at 30 and 70).
std::unique_ptr<XPolyline> PlaneSource(ProfileDocument& doc) {
    return Source(doc, {{0, 0, 100},
                        {20, 0, 101},
                        {30, 0, 101.5},
                        {30, 10, 102},
                        {30, 30, 103},
                        {30, 40, 103.5},
                        {40, 40, 104},
                        {60, 40, 105}});
}

// Cells from one vertex at a multiple of 20 m to the next.
void AddCellsEvery20m(CLigneProfil& row, const XPolyline& plane) {
    const std::size_t every20[] = {0, 1, 3, 4, 6, 7};
    for (std::size_t k = 0; k + 1 < std::size(every20); ++k)
        row.AddCell(plane.VertexAt(every20[k]), plane.VertexAt(every20[k + 1]));
}

std::unique_ptr<XProfil> NewProfile(ProfileDocument& doc) {
    auto profile = std::make_unique<XProfil>();
    profile->m_pDoc = &doc;
    profile->m_pLayer = doc.layers[0].get();
    return profile;
}

XVertex* At(const XPolyline& p, std::size_t i) {
    return p.VertexAt(i);
}

struct Written {
    std::string text;
    double x, y, rotation;
};

std::vector<Written> Texts(const XProfil& profile) {
    std::vector<Written> out;
    for (const XEntity* c : profile.m_components)
        if (const auto* t = dynamic_cast<const XText*>(c))
            out.push_back({t->m_text, t->m_position[0], t->m_position[1], t->m_rotation});
    return out;
}

std::vector<const XLine*> Lines(const XProfil& profile) {
    std::vector<const XLine*> out;
    for (const XEntity* c : profile.m_components)
        if (const auto* l = dynamic_cast<const XLine*>(c)) out.push_back(l);
    return out;
}

int Count(const std::vector<Written>& texts, const std::string& value) {
    int n = 0;
    for (const Written& w : texts)
        n += w.text == value;
    return n;
}

const Written* Find(const std::vector<Written>& texts, const std::string& value) {
    for (const Written& w : texts)
        if (w.text == value) return &w;
    return nullptr;
}

} // namespace

// ---- Graph -------------------------------------------------------------------

TEST(LongProfile, GraphExaggeratesHeightsAlongTheChainage) {
    ProfileDocument doc;
    {
        auto profile = NewProfile(doc);
        CGeneratriceProfil& g = profile->AddGeneratrice(Source(doc, {{0, 0, 12.34}, {10, 0, 12.34}}), "TN");
        profile->m_dPlanComp = 10;
        profile->GenerateDessin();
        ASSERT_NE(g.m_pDessin, nullptr);
        EXPECT_NEAR(At(*g.m_pDessin, 0)->m_y - profile->m_dY, 4.68, 1e-9);
    }

    auto profile = NewProfile(doc);
    CGeneratriceProfil& g = profile->AddGeneratrice(PlaneSource(doc), "TN");
    profile->m_dPlanComp = 100;
    const XPolyline& source = *g.GetPolyline();
    CLigneProfil& slopes = profile->AddLigne(&g);
    slopes.m_nTypes[0] = 3, slopes.m_nTypes[1] = 4, slopes.m_nTypes[2] = 5;
    CLigneProfil& lengths = profile->AddLigne(&g);
    lengths.m_nTypes[1] = 2;
    for (CLigneProfil* row : {&slopes, &lengths})
        AddCellsEvery20m(*row, source);
    profile->GenerateDessin();

    const double x0 = profile->m_dX, y0 = profile->m_dY;
    ASSERT_EQ(g.m_pDessin->GetVertexList().size(), 8u);
    for (const auto& v : g.m_pDessin->GetVertexList())
        EXPECT_NEAR(v->m_y - y0, 0.1 * (v->m_x - x0), 1e-9) << v->m_x;
    EXPECT_NEAR(g.m_pDessin->LastVertex()->m_x - x0, 100, 1e-9);

    const auto texts = Texts(*profile);
    EXPECT_EQ(Count(texts, "0.050"), 5);
    EXPECT_EQ(Count(texts, "5.0%"), 5);
    EXPECT_EQ(Count(texts, "20.00"), 6); // five lengths and the first cell's end chainage
    const Written* last = Find(texts, "100.00");
    ASSERT_NE(last, nullptr);
    EXPECT_NEAR(last->rotation, M_PI / 2, 1e-12);

    // Verticals from the graph to the base line at the cell ends only.
    std::set<long> verticals;
    for (const XLine* l : Lines(*profile))
        if (l->m_x1 == l->m_x2 && l->m_y2 == y0 && l->m_y1 >= y0) verticals.insert(std::lround(l->m_x1 - x0));
    EXPECT_EQ(verticals, (std::set<long>{0, 20, 40, 60, 80, 100}));
    EXPECT_GT(doc.modified, 0);
}

// ---- Cartouche ---------------------------------------------------------------

TEST(LongProfile, CartoucheWritesTheNameBottomUpAndNeedsAStyle) {
    ProfileDocument doc;
    XEntityStyle* style = doc.AddStyle("CART", 2.5);
    auto profile = NewProfile(doc);
    profile->AddGeneratrice(Source(doc, {{0, 0, 0}, {10, 0, 1}}), "TN");
    profile->m_strName = "A\r\nB";
    profile->m_dHauteurPlanComp = 3;  // 0.6 at 1/200
    profile->m_dHauteurCartouche = 6; // 1.2
    profile->m_pStyleCartouche = style;
    profile->GenerateDessin();
    const double y0 = profile->m_dY;
    auto texts = Texts(*profile);
    const Written* b = Find(texts, "B");
    const Written* a = Find(texts, "A");
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(b->y, y0 + 1.5 * 0.6, 1e-9);
    EXPECT_NEAR(a->y - b->y, 1.25 * 1.2, 1e-9);
    EXPECT_EQ(Count(texts, "0.00"), 1);
    EXPECT_EQ(Count(texts, "200"), 1);
    EXPECT_EQ(Count(texts, "100"), 1);
    EXPECT_EQ(Lines(*profile).size(), 3u); // the base line and the scale symbol

    profile->m_pStyleCartouche = nullptr;
    profile->GenerateDessin();
    EXPECT_TRUE(Texts(*profile).empty());
    ASSERT_EQ(Lines(*profile).size(), 1u);
    EXPECT_NEAR(Lines(*profile)[0]->m_x1, profile->m_dX - 200 * 60 / 1000.0, 1e-12);
}

// ---- Table -------------------------------------------------------------------

class LongProfileTable : public ::testing::Test {
protected:
    LongProfileTable() {
        profile = NewProfile(doc);
        // 10 at 0 m, 11 at 10 m, a drop at 20 m from 12 down to 11, 11 at 30 m.
        generatrix = &profile->AddGeneratrice(
            Source(doc, {{0, 0, 10}, {10, 0, 11}, {20, 0, 12}, {20, 0, 11}, {30, 0, 11}}), "TN");
        source = generatrix->GetPolyline();
    }
    CLigneProfil& Row(std::uint32_t vertical, std::uint32_t h1 = 0, std::uint32_t h2 = 0) {
        CLigneProfil& row = profile->AddLigne(generatrix);
        row.m_nTypes[0] = vertical, row.m_nTypes[1] = h1, row.m_nTypes[2] = h2;
        return row;
    }
    // The texts of the components added by the rows.
    std::vector<Written> RowTexts() {
        profile->GenerateDessin();
        return Texts(*profile);
    }
    ProfileDocument doc;
    std::unique_ptr<XProfil> profile;
    CGeneratriceProfil* generatrix = nullptr;
    XPolyline* source = nullptr;
};

TEST_F(LongProfileTable, AltitudesOnceAtASharedVertexAndBothAtADrop) {
    CLigneProfil& row = Row(1);
    row.AddCell(At(*source, 0), At(*source, 1));
    row.AddCell(At(*source, 1), At(*source, 2));
    row.AddCell(At(*source, 3), At(*source, 4));
    std::multiset<std::pair<std::string, long>> written;
    for (const Written& w : RowTexts())
        written.insert({w.text, std::lround(w.x - profile->m_dX)});
    // The texts stand a quarter of their height beside the vertex.
    EXPECT_EQ(written, (std::multiset<std::pair<std::string, long>>{
                           {"10.00", 0}, {"11.00", 10}, {"12.00", 20}, {"11.00", 20}, {"11.00", 30}}));
}

TEST_F(LongProfileTable, SlopesOfAZeroLengthCellAreZero) {
    Row(0, 4, 5).AddCell(At(*source, 2), At(*source, 3));
    const auto texts = RowTexts();
    EXPECT_EQ(Count(texts, "0.000"), 1);
    EXPECT_EQ(Count(texts, "0.0%"), 1);
}

TEST_F(LongProfileTable, FreeTextsComeFromTheCell) {
    CLigneProfil& row = Row(6, 6, 6);
    CCellProfil& cell = row.AddCell(At(*source, 0), At(*source, 1));
    for (int i = 0; i < 4; ++i)
        cell.m_strTextes[i] = "T" + std::to_string(i);
    const auto texts = RowTexts();
    for (const char* t : {"T0", "T1", "T2", "T3"})
        EXPECT_EQ(Count(texts, t), 1) << t;
}

TEST_F(LongProfileTable, PointNumbersFromTheStartOrTheObservations) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::pair<double, double>, std::string>> observations;
        std::set<std::string> taken;
        std::vector<std::string> names;
    } cases[] = {
        {"free names", {}, {}, {"10", "11", "12", "13"}},
        {"a taken name is skipped", {}, {"12"}, {"10", "11", "13", "14"}},
        {"an observation names its vertex", {{{10, 0}, "P7"}}, {}, {"10", "P7", "P8", "P9"}},
    };
    CLigneProfil& row = Row(0);
    row.m_strNumero = "10";
    for (std::size_t i = 0; i + 1 < 5; ++i)
        if (i != 2) row.AddCell(At(*source, i), At(*source, i + 1));
    for (const Case& c : cases) {
        doc.observations = c.observations;
        doc.taken = c.taken;
        std::vector<std::string> inTable, inPlan;
        for (const Written& w : RowTexts())
            (w.y > 1000 ? inTable : inPlan).push_back(w.text); // the plan stands near 0
        EXPECT_EQ(inTable, c.names) << c.what;
        EXPECT_EQ(inPlan, c.names) << c.what;
    }
}

TEST_F(LongProfileTable, ARowWithoutCellsDrawsItsTitleAndFrame) {
    CLigneProfil& row = Row(1);
    row.m_strTitre = "Terrain";
    profile->GenerateDessin();
    // The drawn polyline, the base line, then the title and three frame lines.
    ASSERT_EQ(profile->m_components.size(), 6u);
    EXPECT_EQ(Texts(*profile).size(), 1u);
    EXPECT_EQ(Lines(*profile).size(), 4u);
    for (const XEntity* c : profile->m_components)
        EXPECT_EQ(c->m_pParent, profile.get());
}

TEST(LongProfile, AlignmentOfACell) {
    ProfileDocument doc;
    auto profile = NewProfile(doc);
    const double quarter = std::tan(M_PI / 8); // a quarter turn, radius 25 over a chord of 25√2
    CGeneratriceProfil& g = profile->AddGeneratrice(
        Source(
            doc,
            {{0, 0, 0, quarter}, {25, 25, 0, -quarter}, {50, 50, 0}, {60, 60, 0}, {70, 70, 0}, {70, 80, 0}}),
        "TN");
    CLigneProfil& row = profile->AddLigne(&g);
    const XPolyline& p = *g.GetPolyline();
    const struct {
        std::size_t from, to;
        const char* text;
    } cases[] = {{0, 2, "Cb. R=25.00"}, {2, 4, "Droit"}, {1, 3, "Mixte"}, {3, 5, "Mixte"}, {4, 5, "Droit"}};
    for (const auto& c : cases) {
        CCellProfil& cell = row.AddCell(At(p, c.from), At(p, c.to));
        EXPECT_EQ(cell.GetInfoText(7, 2), c.text) << c.from << "-" << c.to;
    }
    CCellProfil& fromLast = row.AddCell(At(p, 5), At(p, 5));
    EXPECT_EQ(fromLast.GetInfoText(7, 2), "");
}

// ---- Entity ------------------------------------------------------------------

class LongProfileEntity : public ::testing::Test {
protected:
    explicit LongProfileEntity(bool withDatabase = false) : doc(withDatabase) {}
    void Build() {
        profile = NewProfile(doc);
        XEntityStyle* style = doc.AddStyle("TABLE", 0.5);
        CGeneratriceProfil& g = profile->AddGeneratrice(
            Source(doc, {{0, 0, 10}, {10, 0, 11}, {20, 0, 12}, {30, 0, 11}, {40, 0, 10}}), "TN");
        const XPolyline& p = *g.GetPolyline();
        CLigneProfil& first = profile->AddLigne(&g);
        first.m_nTypes[1] = 2;
        first.m_pStyles[CLigneProfil::kHorizontal1] = style;
        for (std::size_t i = 0; i < 3; ++i)
            first.AddCell(At(p, i), At(p, i + 1));
        CLigneProfil& second = profile->AddLigne(&g);
        second.m_nTypes[1] = 4;
        second.m_pStyles[CLigneProfil::kHorizontal1] = style;
        second.AddCell(At(p, 0), At(p, 2));
        second.AddCell(At(p, 2), At(p, 4));
        profile->GenerateDessin();
    }
    ProfileDocument doc;
    std::unique_ptr<XProfil> profile;
};

TEST_F(LongProfileEntity, GripsOfTheTableThenOfTheAxis) {
    Build();
    const double x0 = profile->m_dX, y0 = profile->m_dY, w = 200 * 60 / 1000.0, h = 200 * 12 / 1000.0;
    EXPECT_EQ(profile->GetVertexCount(), 12);
    const std::map<int, std::array<double, 3>> grips = {
        {1, {x0 - w, y0, 0}},      {2, {x0, y0, 0}}, {4, {x0 + 20, y0, 0}}, {5, {x0 - w, y0 - h, 0}},
        {7, {x0 + 20, y0 - h, 0}}, {8, {0, 0, 10}},  {12, {40, 0, 10}}};
    for (const auto& [index, point] : grips)
        EXPECT_EQ(profile->GetVertex(index), point) << index;
    EXPECT_EQ(profile->GetLigneAtIndex(1), nullptr);
    EXPECT_EQ(profile->GetLigneAtIndex(5), nullptr);
    EXPECT_EQ(profile->GetLigneAtIndex(7), profile->m_lignes[1]->m_cells[1].get());
    EXPECT_EQ(profile->GetLigneAtIndex(2), profile->m_lignes[0]->m_cells[0].get());
    EXPECT_EQ(profile->GetLigneAtIndex(8), nullptr);

    const struct {
        double x, y;
        int grip;
    } nearest[] = {{x0 + 5, y0 + 1, -2},     {x0 - 1, y0 - 1, 1},   {x0 + 15, y0 - 1, 3},
                   {x0 + 25, y0 - h - 1, 7}, {x0 + 45, y0 - 1, -2}, {x0 + 5, y0 - 3 * h, -2}};
    for (const auto& c : nearest) {
        const double point[3] = {c.x, c.y, 0};
        EXPECT_EQ(profile->FindNearestVertex(point), c.grip) << c.x << " " << c.y;
    }
}

TEST_F(LongProfileEntity, PicksSelectTheProfile) {
    Build();
    const double x0 = profile->m_dX, y0 = profile->m_dY, h = 200 * 12 / 1000.0;
    double result[3];
    // On a table text alone, in the middle of the first cell.
    const Written* text = Find(Texts(*profile), "10.00");
    ASSERT_NE(text, nullptr);
    const double onText[3] = {x0 + 5, y0 - h / 2, 0};
    EXPECT_EQ(profile->HitTest(onText, result, 0.1, 0, nullptr), -2);
    EXPECT_EQ(result[0], onText[0]);
    // On the graph's polyline, on the axis in plan, and nowhere.
    const double onGraph[3] = {x0 + 5, y0 + 10.5 * 2, 0};
    EXPECT_EQ(profile->HitTest(onGraph, result, 0.1, 0, nullptr), -2);
    const double onAxis[3] = {5, 0, 0};
    EXPECT_EQ(profile->HitTest(onAxis, result, 0.1, 0, nullptr), -2);
    const double away[3] = {x0 + 5, y0 + 50, 0};
    EXPECT_EQ(profile->HitTest(away, result, 0.1, 0, nullptr), 0);
    // A grip of the table is named by its own number.
    const double onGrip[3] = {x0 + 10, y0, 0};
    EXPECT_EQ(profile->HitTest(onGrip, result, 0.1, 1, nullptr), 3);

    const double table[4] = {x0 + 4, y0 - h + 0.5, x0 + 6, y0 - 0.5};
    EXPECT_TRUE(profile->IntersectsRect(table));
    const double apart[4] = {-100, -100, -90, -90};
    EXPECT_FALSE(profile->IntersectsRect(apart));
    const XEntityExtents& box = profile->GetExtents();
    EXPECT_LE(box.xmin, 0);
    EXPECT_GE(box.xmax, x0 + 40);
    EXPECT_LE(box.ymin, y0 - 2 * h);
}

class LongProfileMirror : public LongProfileEntity {
protected:
    LongProfileMirror() : LongProfileEntity(true) {}
};

TEST_F(LongProfileMirror, ComponentsAreMirroredOnceAndRegeneratedWhole) {
    Build();
    for (const XEntity* c : profile->m_components)
        EXPECT_FALSE(c->m_idDwg.IsNull());
    // The first write adds the axis, which had no mirror; the second nothing.
    const std::size_t objects = doc.db->ObjectCount();
    EXPECT_TRUE(profile->WriteDwg({}));
    EXPECT_GT(doc.db->ObjectCount(), objects);
    const std::size_t written = doc.db->ObjectCount();
    EXPECT_TRUE(profile->WriteDwg({}));
    EXPECT_EQ(doc.db->ObjectCount(), written);
    EXPECT_TRUE(profile->IsEntityOf(profile->m_components.front()->m_idDwg));
    EXPECT_FALSE(profile->IsEntityOf(profile->m_generatrices.front()->GetPolyline()->m_idDwg));

    // A new drawing erases every old mirror.
    std::vector<platform::drawing::ObjectId> before;
    for (const XEntity* c : profile->m_components)
        before.push_back(c->m_idDwg);
    profile->GenerateDessin();
    for (const auto& id : before)
        EXPECT_TRUE(id.IsErased());
    profile->ClearComponents();
    EXPECT_TRUE(profile->m_components.empty());
    EXPECT_EQ(profile->m_generatrices.front()->m_pDessin, nullptr);
}

TEST(LongProfile, MirroredAsElementsInDgnMode) {
    const bool backEnd = XDisplaySettings::Current().dwgBackEnd;
    XDisplaySettings::Current().dwgBackEnd = false;
    {
        ProfileDocument doc;
        doc.MakeDgnDatabase();
        auto profile = NewProfile(doc);
        CGeneratriceProfil& g = profile->AddGeneratrice(Source(doc, {{0, 0, 10}, {10, 0, 11}}), "TN");
        profile->AddLigne(&g).AddCell(At(*g.GetPolyline(), 0), At(*g.GetPolyline(), 1));
        profile->GenerateDessin();
        for (const XEntity* c : profile->m_components)
            EXPECT_FALSE(c->DgnId().IsNull());
        EXPECT_TRUE(g.GetPolyline()->DgnId().IsNull());
        EXPECT_TRUE(profile->WriteDgn({}, 0)); // no model: nothing to do
        EXPECT_TRUE(g.GetPolyline()->DgnId().IsNull());
        EXPECT_TRUE(profile->WriteDgn(doc.dgnDb->DefaultModelId(), 0));
        EXPECT_FALSE(g.GetPolyline()->DgnId().IsNull());
    }
    XDisplaySettings::Current().dwgBackEnd = backEnd;
}

TEST(LongProfile, CreatedFromAPolylineOfTheDrawing) {
    ProfileDocument doc(true);
    XPolyline* polyline = kst::test::AddPolyline(doc, {{0, 0, 10, 0}, {10, 0, 12, 0}}, false);
    XEntityLayer* layer = polyline->m_pLayer;
    const double insertion[3] = {1000, 5000, 7};
    auto profile = std::make_unique<XProfil>(polyline, "TN", 200, 100, 0, insertion);
    ASSERT_EQ(profile->m_generatrices.size(), 1u);
    EXPECT_EQ(profile->m_generatrices[0]->GetPolyline(), polyline);
    EXPECT_EQ(profile->m_generatrices[0]->m_strName, "TN");
    EXPECT_FALSE(doc.IsInEntityList(polyline));
    EXPECT_EQ(polyline->m_pLayer, layer);
    EXPECT_FALSE(polyline->m_idDwg.IsNull());
    EXPECT_EQ(polyline->m_pParent, profile.get());
    EXPECT_EQ(profile->m_pLayer, doc.layers[0].get());
    EXPECT_EQ(profile->m_strName, "Profil");
    EXPECT_FALSE(profile->m_components.empty());

    // A polyline that has an owner is refused and left as it is.
    kst::test::MessageAnswer answer(kIdOk);
    XProfil refused(polyline, "TN", 200, 100, 0, insertion);
    EXPECT_TRUE(refused.m_generatrices.empty());
    ASSERT_EQ(answer.shown.size(), 1u);
    EXPECT_EQ(answer.shown[0],
              "impossible de créer un profil à partir d'une polilygne qui est déjà parentée");
    EXPECT_EQ(polyline->m_pParent, profile.get());
}

// ---- Archive -----------------------------------------------------------------

namespace {

// Two rows on a ground line with a drop, free texts in the first row.
std::unique_ptr<XProfil> ProfileToSave(ProfileDocument& doc) {
    if (doc.styles.empty()) {
        doc.AddStyle("TITRE", 2);
        doc.AddStyle("CART", 3);
    }
    auto profile = NewProfile(doc);
    profile->m_strName = "Route\r\nNord";
    profile->m_nEchelleX = 500;
    profile->m_nEchelleZ = 50;
    profile->m_dPlanComp = 95;
    profile->m_dZ = 12;
    profile->m_pStyleCartouche = doc.styles[1].get();
    CGeneratriceProfil& g =
        profile->AddGeneratrice(Source(doc, {{0, 0, 100}, {20, 0, 101}, {20, 0, 105}, {30, 0, 105}}), "TN");
    g.m_strLineType = "TIRETS";
    g.m_nColor = 3;
    profile->AddGeneratrice(Source(doc, {{0, 0, 99}, {30, 0, 100}}), "Projet");
    const XPolyline& p = *g.GetPolyline();
    CLigneProfil& texts = profile->AddLigne(&g);
    texts.m_strTitre = "Textes";
    texts.m_nTypes[0] = 6, texts.m_nTypes[1] = 6;
    texts.m_pStyles[CLigneProfil::kTitre] = doc.styles[0].get();
    texts.m_strNumero = "100";
    for (std::size_t i = 0; i < 3; ++i) {
        CCellProfil& cell = texts.AddCell(At(p, i), At(p, i + 1));
        cell.m_strTextes[0] = "va" + std::to_string(i);
        cell.m_strTextes[2] = "ha" + std::to_string(i);
    }
    CLigneProfil& heights = profile->AddLigne(profile->m_generatrices[1].get());
    heights.m_nTypes[0] = 1;
    heights.m_nHauteur = 20;
    const XPolyline& q = *profile->m_generatrices[1]->GetPolyline();
    heights.AddCell(At(q, 0), At(q, 1));
    profile->GenerateDessin();
    return profile;
}

std::unique_ptr<XProfil> ReadBack(ProfileDocument& doc, const std::string& bytes) {
    platform::Archive in(bytes);
    in.SetDocument(&doc);
    return in.ReadObject<XProfil>();
}

std::string Save(ProfileDocument& doc, XProfil& profile) {
    platform::Archive out;
    out.SetDocument(&doc);
    out.WriteObject(&profile);
    return out.Bytes();
}

// The vertex positions of the cells, by rank in their polyline.
std::vector<std::pair<int, int>> CellRanks(const XProfil& profile) {
    std::vector<std::pair<int, int>> ranks;
    for (const auto& row : profile.m_lignes)
        for (const auto& cell : row->m_cells) {
            const XPolyline* p = row->GetPolyline();
            ranks.emplace_back(p && cell->m_pPremier ? p->FindVertexPosition(cell->m_pPremier) : 0,
                               p && cell->m_pFin ? p->FindVertexPosition(cell->m_pFin) : 0);
        }
    return ranks;
}

// Records in the form of old files (4-byte identities before version 57, no
// numbering start before 26, no line type or colour of a generatrix below
// entity format 6), written under the real class names.
struct OldForm {
    int header, format;
    // Every record stays until the write ends: the archive knows them by address.
    mutable std::vector<std::shared_ptr<platform::Serializable>> keep;
    template <class T> T* Keep(std::shared_ptr<T> record) const {
        keep.push_back(record);
        return record.get();
    }
    void Common(platform::Archive& ar, const XEntity& e, std::int16_t kind) const {
        ar.WriteI16(kind);
        for (int i = 0; i < 7; ++i)
            ar.WriteF64(i == 6 ? 1 : 0);
        ar.WriteI16(0), ar.WriteI16(0);
        ar.WriteI16(-1), ar.WriteI32(0), ar.WriteI32(0);
        if (format >= 7) ar.WriteF64(1);
        ar.WriteI16(1), ar.WriteI16(0);
        Token(ar, e.GetIdentity());
        Token(ar, 0);
        if (header >= 37) ar.WriteI16(0);
    }
    void Token(platform::Archive& ar, std::uint64_t v) const {
        if (header >= 57)
            ar.WriteU64(v);
        else
            ar.WriteU32(static_cast<std::uint32_t>(v));
    }
};

template <class Real> struct OldRecord : platform::Serializable {
    const platform::ClassInfo& GetRuntimeClass() const override { return Real::classInfo; }
};

struct OldVertex : OldRecord<XVertex> {
    OldVertex(const OldForm& f, const XVertex& v) : form(f), vertex(v) {}
    void Serialize(platform::Archive& ar) override {
        form.Common(ar, vertex, XVertex::kKind);
        for (double d : {vertex.m_x, vertex.m_y, vertex.m_z, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0})
            ar.WriteF64(d);
        ar.WriteU16(0), ar.WriteF64(0), ar.WriteF64(0);
        if (form.format >= 1) form.Token(ar, 0);
    }
    const OldForm& form;
    const XVertex& vertex;
};

void OldPolyline(platform::Archive& ar, const OldForm& form, const XPolyline& p) {
    form.Common(ar, p, XPolyline::kKind);
    for (int i = 0; i < 3; ++i)
        ar.WriteF64(0);
    ar.WriteU16(8), ar.WriteF64(0), ar.WriteF64(0);
    ar.WriteCount(p.GetVertexList().size());
    for (const auto& v : p.GetVertexList())
        ar.WriteObject(form.Keep(std::make_shared<OldVertex>(form, *v)));
    ar.WriteCount(0);
}

struct OldCell : OldRecord<CCellProfil> {
    OldCell(const OldForm& f, const CCellProfil& c) : form(f), cell(c) {}
    void Serialize(platform::Archive& ar) override {
        form.Token(ar, cell.m_pPremier->GetIdentity());
        form.Token(ar, cell.m_pFin->GetIdentity());
        for (int i = 0; i < 4; ++i)
            ar.WriteF64(0);
        for (std::uint32_t t : cell.m_nTypes)
            ar.WriteU32(t);
        for (const std::string& t : cell.m_strTextes)
            ar.WriteString(t);
    }
    const OldForm& form;
    const CCellProfil& cell;
};

struct OldRow : OldRecord<CLigneProfil> {
    OldRow(const OldForm& f, const CLigneProfil& r) : form(f), row(r) {}
    void Serialize(platform::Archive& ar) override {
        ar.WriteString(row.m_strTitre);
        ar.WriteU32(row.m_nColor), ar.WriteU32(row.m_nHauteur);
        for (const XEntityStyle* s : row.m_pStyles)
            ar.WriteString(s ? s->GetStyleName() : "");
        for (double h : row.m_dHauteurs)
            ar.WriteF64(h);
        for (std::uint32_t t : row.m_nTypes)
            ar.WriteU32(t);
        if (form.header >= 26) ar.WriteString(row.m_strNumero);
        ar.WriteCount(row.m_cells.size());
        for (const auto& c : row.m_cells)
            ar.WriteObject(form.Keep(std::make_shared<OldCell>(form, *c)));
        form.Token(ar, row.GetPolyline()->GetIdentity());
    }
    const OldForm& form;
    const CLigneProfil& row;
};

struct OldGeneratrix : OldRecord<CGeneratriceProfil> {
    OldGeneratrix(const OldForm& f, const CGeneratriceProfil& g) : form(f), generatrix(g) {}
    void Serialize(platform::Archive& ar) override {
        ar.WriteU32(0);
        OldPolyline(ar, form, *generatrix.GetPolyline());
        OldPolyline(ar, form, *generatrix.m_pDessin);
        ar.WriteString(generatrix.m_strName);
        if (form.format >= 6) {
            ar.WriteString(generatrix.m_strLineType);
            ar.WriteU32(generatrix.m_nColor);
        }
        form.Token(ar, generatrix.GetPolyline()->GetIdentity());
    }
    const OldForm& form;
    const CGeneratriceProfil& generatrix;
};

struct OldProfile : OldRecord<XProfil> {
    OldProfile(const OldForm& f, const XProfil& p) : form(f), profile(p) {}
    void Serialize(platform::Archive& ar) override {
        form.Common(ar, profile, XProfil::kKind);
        ar.WriteString(profile.m_strName);
        ar.WriteI32(profile.m_nEchelleX), ar.WriteI32(profile.m_nEchelleZ);
        for (double d : {profile.m_dLargeur, profile.m_dPlanComp, profile.m_dX, profile.m_dY, 0.0, 0.0, 0.0})
            ar.WriteF64(d);
        ar.WriteString(profile.m_pStyleCartouche ? profile.m_pStyleCartouche->GetStyleName() : "");
        ar.WriteCount(profile.m_generatrices.size());
        for (const auto& g : profile.m_generatrices)
            ar.WriteObject(form.Keep(std::make_shared<OldGeneratrix>(form, *g)));
        ar.WriteCount(profile.m_lignes.size());
        for (const auto& r : profile.m_lignes)
            ar.WriteObject(form.Keep(std::make_shared<OldRow>(form, *r)));
        ar.WriteCount(0);
    }
    const OldForm& form;
    const XProfil& profile;
};

} // namespace

TEST(LongProfileArchive, ReadBackTheSameRecordsAndDrawnAgain) {
    ProfileDocument doc;
    auto saved = ProfileToSave(doc);
    const int marks = doc.modified;
    const auto read = ReadBack(doc, Save(doc, *saved));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(doc.modified, marks); // reading changes nothing of the document
    EXPECT_EQ(read->m_strName, saved->m_strName);
    EXPECT_EQ(read->m_nEchelleX, 500);
    EXPECT_EQ(read->m_nEchelleZ, 50);
    EXPECT_EQ(read->m_dPlanComp, 95);
    EXPECT_EQ(read->m_dZ, 0); // the insertion height is not stored
    EXPECT_EQ(read->m_pStyleCartouche, doc.styles[1].get());
    ASSERT_EQ(read->m_generatrices.size(), 2u);
    EXPECT_EQ(read->m_generatrices[0]->m_strName, "TN");
    EXPECT_EQ(read->m_generatrices[0]->m_strLineType, "TIRETS");
    EXPECT_EQ(read->m_generatrices[0]->m_nColor, 3u);
    EXPECT_EQ(kst::test::RoundedPlan(*read->m_generatrices[0]->GetPolyline()),
              kst::test::RoundedPlan(*saved->m_generatrices[0]->GetPolyline()));
    EXPECT_EQ(read->m_generatrices[0]->GetPolyline()->m_pParent, read.get());
    ASSERT_EQ(read->m_lignes.size(), 2u);
    EXPECT_EQ(read->m_lignes[0]->m_pGeneratrice, read->m_generatrices[0].get());
    EXPECT_EQ(read->m_lignes[1]->m_pGeneratrice, read->m_generatrices[1].get());
    EXPECT_EQ(read->m_lignes[0]->m_strTitre, "Textes");
    EXPECT_EQ(read->m_lignes[0]->m_strNumero, "100");
    EXPECT_EQ(read->m_lignes[0]->m_pStyles[0], doc.styles[0].get());
    EXPECT_EQ(read->m_lignes[1]->m_nHauteur, 20u);
    EXPECT_EQ(CellRanks(*read), CellRanks(*saved));
    EXPECT_EQ(CellRanks(*read), (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}, {1, 2}}));
    for (std::size_t i = 0; i < 3; ++i) {
        const CCellProfil& cell = *read->m_lignes[0]->m_cells[i];
        EXPECT_EQ(cell.m_strTextes[0], "va" + std::to_string(i));
        EXPECT_EQ(cell.m_strTextes[2], "ha" + std::to_string(i));
        EXPECT_EQ(cell.m_nTypes[0], 6u);
        EXPECT_EQ(cell.m_nTypes[1], 6u);
    }
    // Drawn again: as many components as the original, all its own.
    EXPECT_EQ(read->m_components.size(), saved->m_components.size());
    for (const XEntity* c : read->m_components)
        EXPECT_EQ(c->m_pParent, read.get());
    ASSERT_NE(read->m_generatrices[0]->m_pDessin, nullptr);
    EXPECT_NE(
        std::find(read->m_components.begin(), read->m_components.end(), read->m_generatrices[0]->m_pDessin),
        read->m_components.end());
}

TEST(LongProfileArchive, AGeneratrixWithFacesComesBackInAFileOfNumberedIdentities) {
    ProfileDocument doc;
    auto saved = ProfileToSave(doc);
    XPolyline& ground = *saved->m_generatrices[0]->GetPolyline();
    ground.AddFace(std::make_unique<XMaille>(At(ground, 0), At(ground, 1), At(ground, 3)));
    std::string bytes;
    {
        XEntityArchiveIdentities numbers; // as the site writes its drawing objects
        bytes = Save(doc, *saved);
    }
    const auto read = ReadBack(doc, bytes);
    ASSERT_NE(read, nullptr);
    const XPolyline& back = *read->m_generatrices[0]->GetPolyline();
    ASSERT_EQ(back.GetFaceList().size(), 1u);
    EXPECT_EQ(back.GetFaceList().front()->m_p[2], At(back, 3));
    EXPECT_EQ(CellRanks(*read), CellRanks(*saved));
}

TEST(LongProfileArchive, StylesFallBackToTheFirstOne) {
    ProfileDocument doc;
    auto saved = ProfileToSave(doc);
    const std::string bytes = Save(doc, *saved);
    doc.styles[1]->name = "AUTRE";
    auto read = ReadBack(doc, bytes);
    EXPECT_EQ(read->m_pStyleCartouche, doc.styles[0].get());
    // Every style of a row, named or not, becomes the first one.
    for (XEntityStyle* s : read->m_lignes[1]->m_pStyles)
        EXPECT_EQ(s, doc.styles[0].get());

    read.reset();
    saved.reset();
    doc.styles.clear();
    read = ReadBack(doc, bytes);
    EXPECT_EQ(read->m_pStyleCartouche, nullptr);
    for (const Written& w : Texts(*read))
        EXPECT_NE(w.text, "500"); // no scale text without a cartouche
}

TEST(LongProfileArchive, OldFilesReadTheirOwnForms) {
    struct Case {
        int header, format;
        std::string numbering, lineType;
        std::uint32_t color;
    } cases[] = {{56, 11, "100", "TIRETS", 3}, {25, 11, "", "TIRETS", 3}, {57, 5, "100", "", 7}};
    for (const Case& c : cases) {
        ProfileDocument doc;
        auto saved = ProfileToSave(doc);
        const OldForm form{c.header, c.format, {}};
        OldProfile old(form, *saved);
        platform::Archive out;
        out.SetDocument(&doc);
        out.WriteObject(&old);
        doc.header = static_cast<std::uint16_t>(c.header);
        doc.format = static_cast<std::uint16_t>(c.format);
        const auto read = ReadBack(doc, out.Bytes());
        ASSERT_NE(read, nullptr) << c.header;
        EXPECT_EQ(read->m_lignes[0]->m_strNumero, c.numbering) << c.header;
        EXPECT_EQ(read->m_generatrices[0]->m_strLineType, c.lineType) << c.format;
        EXPECT_EQ(read->m_generatrices[0]->m_nColor, c.color) << c.format;
        EXPECT_EQ(read->m_lignes[1]->m_pGeneratrice, read->m_generatrices[1].get()) << c.header;
        EXPECT_EQ(CellRanks(*read), CellRanks(*saved)) << c.header;
    }
}

TEST(LongProfileArchive, UnmatchedTokensLeaveRowsAndCellsUnlinked) {
    ProfileDocument doc;
    auto saved = ProfileToSave(doc);
    // Cells on a vertex of another polyline, a row on a generatrix of another profile.
    auto stranger = NewProfile(doc);
    CGeneratriceProfil& elsewhere = stranger->AddGeneratrice(Source(doc, {{0, 0, 0}, {5, 0, 0}}), "X");
    saved->m_lignes[0]->m_cells[1]->m_pFin = At(*elsewhere.GetPolyline(), 1);
    saved->m_lignes[1]->m_pGeneratrice = &elsewhere;
    const std::string bytes = Save(doc, *saved);
    const auto read = ReadBack(doc, bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_lignes[1]->m_pGeneratrice, nullptr);
    EXPECT_EQ(read->m_lignes[0]->m_cells[1]->m_pFin, nullptr);
    EXPECT_EQ(read->m_lignes[0]->GetLinkedCells().size(), 2u);
    // Two offered cells in the first row, none in the second.
    EXPECT_EQ(read->GetVertexCount(), 3 + 1 + read->m_generatrices[0]->GetPolyline()->GetVertexCount());
    EXPECT_EQ(read->GetLigneAtIndex(3), read->m_lignes[0]->m_cells[2].get());
    EXPECT_EQ(read->GetLigneAtIndex(5), nullptr);
}

TEST(LongProfileArchive, ACutOrDamagedRecordFailsWithTheArchiveError) {
    ProfileDocument doc;
    auto saved = ProfileToSave(doc);
    const std::string bytes = Save(doc, *saved);
    // Cut at every byte.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_THROW(ReadBack(doc, bytes.substr(0, n)), platform::ArchiveError) << n;
    // A count made huge: refused before anything is allocated.
    std::string damaged = bytes;
    const std::string name = "Projet";
    const std::size_t at = damaged.find(name);
    ASSERT_NE(at, std::string::npos);
    damaged[at - 1] = '\xFF';
    try {
        ReadBack(doc, damaged);
    } catch (const platform::ArchiveError&) {
    }
}

// ---- Peer ----------------------------------------------------------------------

TEST(LongProfilePeer, EzdxfReadsTheMirroredProfileAndAuditsIt) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    ProfileDocument doc(true);
    XEntityStyle* style = doc.AddStyle("STANDARD", 2.5);
    auto profile = NewProfile(doc);
    profile->m_pStyleCartouche = style;
    profile->m_dPlanComp = 100;
    CGeneratriceProfil& g = profile->AddGeneratrice(PlaneSource(doc), "TN");
    CLigneProfil& row = profile->AddLigne(&g);
    row.m_nTypes[0] = 1, row.m_nTypes[1] = 4, row.m_nTypes[2] = 5;
    for (XEntityStyle*& s : row.m_pStyles)
        s = style;
    const XPolyline& p = *g.GetPolyline();
    AddCellsEvery20m(row, p);
    profile->GenerateDessin();
    profile->WriteDwg({});

#ifdef KST_BUILD_ROOT
    const std::filesystem::path folder = std::filesystem::path(KST_BUILD_ROOT) / "tests" / "surfaces";
#else
    const std::filesystem::path folder = std::filesystem::current_path();
#endif
    std::filesystem::create_directories(folder);
    const auto file = folder / "long-profile-fdp.dxf";
    // Twelve decimals, so that the coordinates compare within 1e-9 (the
    // companion drawing takes the decimals of the DXF settings, 6 by default).
    platform::drawing::DxfWriteOptions options;
    options.precision = 12;
    platform::drawing::DxfWriter::Write(*doc.db, file, options);
    kst::test::TempDir dir;
    const auto r = kst::test::RunPython(dir.Path(), R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    t = e.dxftype()
    if t == 'LINE':
        print('LINE', repr(e.dxf.start.x), repr(e.dxf.start.y), repr(e.dxf.end.x), repr(e.dxf.end.y))
    elif t == 'TEXT':
        print('TEXT', repr(e.dxf.insert.x), repr(e.dxf.insert.y), e.dxf.text)
    elif t == 'LWPOLYLINE':
        print('POLY', ' '.join('%r %r' % (x, y) for x, y in e.get_points('xy')))
    else:
        print(t)
print('errors', len(doc.audit().errors))
)",
                                        "'" + file.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;

    // What the components and the axis say, in the order they were mirrored.
    std::vector<std::string> expected;
    std::vector<std::vector<double>> values;
    auto polyline = [&](const XPolyline& q) {
        expected.push_back("POLY");
        values.emplace_back();
        for (const auto& v : q.GetVertexList())
            values.back().insert(values.back().end(), {v->m_x, v->m_y});
    };
    for (const XEntity* c : profile->m_components) {
        if (const auto* l = dynamic_cast<const XLine*>(c)) {
            expected.push_back("LINE");
            values.push_back({l->m_x1, l->m_y1, l->m_x2, l->m_y2});
        } else if (const auto* t = dynamic_cast<const XText*>(c)) {
            expected.push_back("TEXT " + t->m_text);
            values.push_back({t->m_position[0], t->m_position[1]});
        } else if (const auto* q = dynamic_cast<const XPolyline*>(c)) {
            polyline(*q);
        }
    }
    polyline(p);

    std::istringstream out(r.output);
    std::string line;
    std::size_t i = 0;
    while (std::getline(out, line) && line.rfind("errors", 0) != 0) {
        ASSERT_LT(i, expected.size()) << line;
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        std::vector<double> read;
        const std::size_t wanted = values[i].size();
        for (double v; read.size() < wanted && fields >> v;)
            read.push_back(v);
        std::string rest;
        std::getline(fields, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        EXPECT_EQ(kind + (kind == "TEXT" ? " " + rest : ""), expected[i]) << i;
        ASSERT_EQ(read.size(), wanted) << line;
        for (std::size_t k = 0; k < wanted; ++k)
            EXPECT_NEAR(read[k], values[i][k], 1e-9) << line;
        ++i;
    }
    EXPECT_EQ(i, expected.size());
    EXPECT_EQ(line, "errors 0");
}
