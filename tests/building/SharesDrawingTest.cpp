// The shares table drawn as lines, cell texts and tints.
#include "building/shares/CTantieme.h"
#include "building/shares/CTantiemeDrawing.h"
#include "entities/XSolid.h"
#include "entities/XText.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"
#include "tests/entities/EntityFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kst::test::FakeDocument;

// Supplies what the table drawing looks up: two layers, found by name, and one style of height
// 2.5. Layers and entities belong to the document, so pointers taken from it are good only while
// it lives.
class TableDocument : public FakeDocument {
public:
    TableDocument() {
        AddLayer("TABLEAU", 2);
        AddLayer("TEINTES", 3);
        AddStyle("STANDARD", 2.5);
    }
    XEntityLayer* FindLayerByName(std::string_view name) const override {
        for (const auto& l : layers)
            if (l->GetLayerName() == name) return l.get();
        return nullptr;
    }
    double GetReferenceScaleDenominator() const override { return referenceScale; }
    // The command test changes it per case; 0 makes the command refuse to start.
    double referenceScale = 500;
};

CTantiemeDrawingSettings Settings(bool columns) {
    CTantiemeDrawingSettings s;
    // The same style and sizes everywhere make positions easy to work out: at a factor of 0.5 a
    // column is 20 wide, with text height and margin 1.5.
    for (CColumnTantieme* c : {&s.lot, &s.description, &s.surface, &s.tantieme, &s.coeff, &s.titre, &s.batiment,
                               &s.etage}) {
        c->m_strStyle = "STANDARD";
        c->m_dTaille = 3.0;
        c->m_dLargeur = 40.0;
        c->m_dMarge = 3.0;
    }
    s.colDescription = "Description", s.colSurfB = "S. Brute", s.colCoeff = "Coeff", s.colSurfP = "S. Pond.",
    s.colTantieme = "Tantième", s.colBatiment = "Bat.", s.colEtage = "Etage";
    s.batimentColumn = s.etageColumn = columns ? 1 : 0;
    s.hauteur = 12.0;
    s.plan = "TABLEAU", s.planTeinte = "TEINTES";
    s.bTeinte = 1;
    s.epContour = 0.7;
    return s;
}

// One unit "A" of two rooms, computed, then a room's area edited without a
// recompute: the drawing shows the stored subtotal.
CTantieme Table() {
    CTantieme t;
    for (auto [name, area] : std::vector<std::pair<const char*, double>>{{"Séjour", 30}, {"Cuisine", 10}}) {
        auto e = std::make_unique<CElement>();
        e->m_strLot = "A";
        e->m_strDesignation = name;
        e->m_dCoeff = 1.0;
        e->m_dSurfBrute = area;
        e->m_nCouleur = 12;
        t.AddElement(std::move(e));
    }
    // Must come after both rooms are added: the stored subtotal stays 30 + 10 = 40, while the rows
    // now add up to 99 + 10 = 109.
    t.m_arrElements[0]->m_dSurfBrute = 99;
    return t;
}

// Borrowed pointers, sorted by entity type in the order of drawing; the document keeps ownership.
struct Drawn {
    std::vector<const XPolyline*> lines;
    std::vector<const XText*> texts;
    std::vector<const XSolid*> tints;
};

Drawn Collect(const FakeDocument& doc) {
    Drawn d;
    for (const auto& e : doc.entities) {
        if (auto* p = dynamic_cast<const XPolyline*>(e.get())) d.lines.push_back(p);
        if (auto* t = dynamic_cast<const XText*>(e.get())) d.texts.push_back(t);
        if (auto* s = dynamic_cast<const XSolid*>(e.get())) d.tints.push_back(s);
    }
    return d;
}

// Compares the whole text, so looking for "Total" never lands on "Total général"; the first match
// wins and null means none.
const XText* FindText(const Drawn& d, const std::string& text) {
    for (const XText* t : d.texts)
        if (t->m_text == text) return t;
    return nullptr;
}

TEST(SharesDrawing, OneUnitOfTwoRoomsGivesItsRowsAndSevenRulesOfWhichFourAreOutlines) {
    TableDocument doc;
    const CTantieme table = Table();
    const double k = 0.5; // scale 500
    DrawTantiemeTable(table, doc, Settings(false), 100, 200, k);
    const Drawn d = Collect(doc);
    const double h = 6, e = 0.35, w = 20;
    // Horizontal rules, top down, with their widths.
    std::map<double, double, std::greater<>> rules;
    int vertical = 0;
    // Lines at one height fall into one entry that keeps the widest start width, so pieces of a
    // rule count once. Heights are compared and used as keys without tolerance. The expected ones
    // run from 206 down to 170 in steps of 6, with width 0.35 at 206, 200, 176 and 170.
    for (const XPolyline* p : d.lines) {
        const XVertex *a = p->FirstVertex(), *b = p->LastVertex();
        if (a->m_y == b->m_y)
            rules[a->m_y] = std::max(rules[a->m_y], a->m_startWidth);
        else
            ++vertical;
    }
    const std::map<double, double, std::greater<>> expected{{200 + h, e}, {200, e},     {200 - h, 0},
                                                             {200 - 2 * h, 0}, {200 - 3 * h, 0},
                                                             {200 - 4 * h, e}, {200 - 5 * h, e}};
    EXPECT_EQ(rules, expected);
    // Five columns: four separators in the title row and in the unit, two borders.
    EXPECT_EQ(vertical, 4 + 4 + 2);
    // The rows: titles, unit, rooms, "Total", "Total général".
    struct Cell {
        std::string text;
        double column, row; // left edge of the column in widths, row number below the titles
    } cells[] = {
        {"Description", 0, 0}, {"S. Brute", 1, 0}, {"Coeff", 2, 0}, {"S. Pond.", 3, 0}, {"Tantième", 4, 0},
        {"A", 0, 1},           {"Séjour", 0, 2},   {"Cuisine", 0, 3}, {"Total", 0, 4},   {"Total général", 0, 5},
    };
    // The text is moved in from the column's edge by the margin, and one third of the row's free
    // height is left below it. "Cuisine" in row 3 stands at x = 101.5 and y = 200 - 18 + (6 - 1.5)
    // / 3 = 183.5.
    for (const Cell& c : cells) {
        const XText* t = FindText(d, c.text);
        ASSERT_NE(t, nullptr) << c.text;
        EXPECT_NEAR(t->m_position[0], 100 + c.column * w + 1.5, 1e-9) << c.text;
        EXPECT_NEAR(t->m_position[1], 200 - c.row * h + (h - 1.5) / 3, 1e-9) << c.text;
        EXPECT_EQ(t->m_pLayer, doc.FindLayerByName("TABLEAU"));
    }
    // The stored subtotal (40), not the edited rows' sum, and the base.
    const XText* subtotal = nullptr;
    for (const XText* t : d.texts)
        if (std::fabs(t->m_position[1] - (200 - 4 * h + (h - 1.5) / 3)) < 1e-9 && t->m_position[0] > 100 + w &&
            t->m_position[0] < 100 + 2 * w)
            subtotal = t;
    ASSERT_NE(subtotal, nullptr);
    EXPECT_NE(subtotal->m_text.find("40"), std::string::npos) << subtotal->m_text;
    EXPECT_NE(FindText(d, "1000"), nullptr);
    // Two tints of the unit's colour on the tint layer.
    ASSERT_EQ(d.tints.size(), 2u);
    for (const XSolid* s : d.tints) {
        EXPECT_EQ(s->m_pLayer, doc.FindLayerByName("TEINTES"));
        EXPECT_EQ(s->m_nColor, 12);
    }
}

TEST(SharesDrawing, WithTheBuildingAndFloorColumnsTheTableWidensAndATitleHeightOfZeroTakesTheStyle) {
    TableDocument doc;
    CTantiemeDrawingSettings s = Settings(true);
    // A height of 0 falls back on the 2.5 of the style, so the base line is at (12 - 2.5) / 3,
    // about 3.17.
    s.titre.m_dTaille = 0;
    s.bTeinte = 0;
    DrawTantiemeTable(Table(), doc, s, 0, 0, 1.0);
    const Drawn d = Collect(doc);
    EXPECT_TRUE(d.tints.empty());
    double right = 0;
    // The rightmost line end gives the width, 7 * 40 = 280: five columns and the two optional ones
    // at factor 1.
    for (const XPolyline* p : d.lines)
        right = std::max(right, p->LastVertex()->m_x);
    EXPECT_EQ(right, 7 * 40.0);
    const XText* title = FindText(d, "Bat.");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->m_height, 2.5);
    EXPECT_NEAR(title->m_position[1], (12 - 2.5) / 3, 1e-9);
    EXPECT_NE(FindText(d, "Etage"), nullptr);
}

TEST(SharesDrawing, AMissingStyleLeavesItsTextsOutButTheRulesStay) {
    TableDocument doc;
    CTantiemeDrawingSettings s = Settings(false);
    // The room names and "Total" take the description style and vanish, while "A" does not depend
    // on it and stays.
    s.description.m_strStyle = "ABSENT";
    DrawTantiemeTable(Table(), doc, s, 0, 0, 1.0);
    const Drawn d = Collect(doc);
    EXPECT_EQ(FindText(d, "Séjour"), nullptr);
    EXPECT_EQ(FindText(d, "Total"), nullptr);
    EXPECT_NE(FindText(d, "A"), nullptr);
    // Seven rules and ten vertical pieces, the same as when the style exists.
    EXPECT_EQ(d.lines.size(), 7u + 10u);
}

TEST(SharesDrawing, TheCommandStopsOnAZeroScaleOrCancelAndDrawsAtTheReferenceScale) {
    kst::test::IsolatedUserFolders folders;
    CTantieme table = Table();
    std::vector<std::string> shown;
    XMessageHandler previous = SetXMessageHandler([&](unsigned, const std::string& text) {
        shown.push_back(text);
        return kIdOk;
    });
    struct Case {
        double scale;
        bool ok;
        int result;
        bool drawn;
    } cases[] = {{0, true, 33902, false}, {500, false, 0, false}, {500, true, 0, true}};
    for (const Case& c : cases) {
        TableDocument doc;
        doc.referenceScale = c.scale;
        int dialogs = 0;
        std::string moved;
        XTantiemeDrawingSeams seams;
        seams.dialog = [&](CTantiemeDrawingSettings& settings, double point[2]) {
            ++dialogs;
            // Settings and point are filled in even when the answer is cancel, so the answer alone
            // must keep the drawing from being made.
            settings = Settings(false);
            point[0] = 10, point[1] = 20;
            return c.ok;
        };
        seams.moveLayerToHead = [&](const std::string& layer) { moved = layer; };
        EXPECT_EQ(GenerateTantiemeDrawing(table, doc, seams), c.result);
        EXPECT_EQ(dialogs, c.scale > 0 ? 1 : 0);
        EXPECT_EQ(!doc.entities.empty(), c.drawn) << c.scale << c.ok;
        if (c.drawn) {
            EXPECT_EQ(moved, "TEINTES");
            // The Drawn made here is gone at the end of the line, but the text found belongs to
            // the document and stays valid.
            const XText* t = FindText(Collect(doc), "Description");
            ASSERT_NE(t, nullptr);
            EXPECT_NEAR(t->m_position[0], 10 + 1.5, 1e-9);
        }
    }
    // Put back before the assertion below, which may end the test: the handler refers to a local
    // list.
    SetXMessageHandler(previous);
    // One message for three runs: the zero scale reports, cancel and success are silent.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("échelle de référence"), std::string::npos);
}

} // namespace
