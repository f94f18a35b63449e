// Shares tables made from a co-ownership plan: unit and room outlines, with
// the texts that name them, on four layers.
#include "document/CKestDocTantiemes.h"

#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Ring = std::vector<std::pair<double, double>>;

// Four corners in order around the box, without repeating the first. Whether the outline counts as
// closed is therefore left to Outline.
Ring Box(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

class SharesFromContoursTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(doc.OnNewDocument());
        // The layers are made first because the helpers add their entities by layer name and
        // expect that to succeed.
        for (const char* name : {"LOTS", "NOMLOTS", "PIECES", "NOMPIECES"})
            ASSERT_NE(doc.AddLayer(name), nullptr);
    }
    // There are two ways to close an outline: the closed flag, or repeatFirst, which appends the
    // first point to this function's own copy of the ring. With neither, the contour is open. The
    // document owns the polyline; the returned pointer is for checking the selection.
    XPolyline* Outline(const std::string& layer, Ring ring, bool closed = true, bool repeatFirst = false) {
        auto p = std::make_unique<XPolyline>();
        if (repeatFirst) ring.push_back(ring.front());
        for (auto [x, y] : ring)
            p->AddVertex(std::make_unique<XVertex>(x, y, 0.0));
        p->SetClosed(closed);
        p->UpdateExtents();
        XPolyline* raw = p.get();
        EXPECT_TRUE(doc.AddEntityToLayer(layer, std::move(p)));
        return raw;
    }
    void Name(const std::string& layer, const std::string& text, double x, double y) {
        auto t = std::make_unique<XText>(XEntityExtents{x, y, x, y, 0, 0});
        t->m_text = text;
        t->SetPosition(x, y, 0);
        EXPECT_TRUE(doc.AddEntityToLayer(layer, std::move(t)));
    }
    // The order of the layers matters: unit outlines, unit names, room outlines, room names.
    void Build() { BuildTantiemesFromContours(doc, "LOTS", "NOMLOTS", "PIECES", "NOMPIECES"); }
    struct Row {
        std::string lot, designation;
        double area;
        // Areas are compared exactly, which works because the boxes have whole-number coordinates.
        bool operator==(const Row&) const = default;
    };
    friend std::ostream& operator<<(std::ostream& os, const Row& r) {
        return os << r.lot << "/" << r.designation << "/" << r.area;
    }
    std::vector<Row> Rows(std::ptrdiff_t table) const {
        std::vector<Row> out;
        for (const auto& e : doc.m_arrTantiemes[table]->m_arrElements)
            out.push_back({e->m_strLot, e->m_strDesignation, e->m_dSurfBrute});
        return out;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(SharesFromContoursTest, OneRowPerRoomNamedByItsTextsWithTheCupboardTakenOut) {
    Outline("LOTS", Box(0, 0, 20, 10));
    // The point (1,1) also lies in the first room and on the cupboard's corner, but the text is on
    // the unit name layer, so it names the unit and not a room.
    Name("NOMLOTS", "A12", 1, 1);
    Outline("PIECES", Box(0, 0, 12, 10), false, true); // open, but its last vertex repeats its first
    Outline("PIECES", Box(12, 0, 20, 10));
    Outline("PIECES", Box(1, 1, 3, 2)); // a cupboard in the first room
    Outline("PIECES", Box(15, 8, 25, 9)); // crosses the unit's outline
    Name("NOMPIECES", "Séjour", 6, 5);
    Build();
    ASSERT_EQ(doc.m_arrTantiemes.GetCount(), 1);
    const CTantieme& table = *doc.m_arrTantiemes[0];
    EXPECT_EQ(table.m_strName, "Copropriété");
    EXPECT_EQ(table.m_nBase, 1000);
    // The first room is 12 by 10, so 120, less the 2 by 1 cupboard, which gives 118. The second is
    // 8 by 10, so 80, and having no text it takes the default name Piece1. Neither the cupboard
    // nor the outline crossing the unit's edge gets a row.
    EXPECT_EQ(Rows(0), (std::vector<Row>{{"A12", "Séjour", 118}, {"A12", "Piece1", 80}}));
    for (const auto& e : table.m_arrElements)
        EXPECT_EQ(e->m_dCoeff, 1.0);
    EXPECT_TRUE(app.messages.empty());
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(SharesFromContoursTest, DefaultNamesSkipTakenPointNamesAndEachRunMakesItsOwnTable) {
    auto taken = std::make_unique<CVisee>();
    taken->m_strPoint = "Piece1";
    // A point of the field book already bears the name Piece1, so default room names have to begin
    // at Piece2.
    doc.AddVisee(taken, -1);
    Outline("LOTS", Box(0, 0, 10, 10));
    Outline("LOTS", Box(20, 0, 30, 10));
    Outline("PIECES", Box(0, 0, 5, 10));
    Outline("PIECES", Box(5, 0, 10, 10));
    Outline("PIECES", Box(20, 0, 30, 10));
    Build();
    // The second run adds a table of the same name beside the first. Its rooms start at Piece2
    // again, so names used in an earlier table do not count as taken.
    Build();
    ASSERT_EQ(doc.m_arrTantiemes.GetCount(), 2);
    for (std::ptrdiff_t t : {0, 1}) {
        EXPECT_EQ(doc.m_arrTantiemes[t]->m_strName, "Copropriété");
        // Units without a text become LOT1 and LOT2. Room numbering starts afresh in each unit,
        // which is why Piece2 occurs in both.
        EXPECT_EQ(Rows(t), (std::vector<Row>{{"LOT1", "Piece2", 50}, {"LOT1", "Piece3", 50}, {"LOT2", "Piece2", 100}}));
    }
}

TEST_F(SharesFromContoursTest, AnOpenUnitIsSelectedAndCountedAndNoStopsBeforeAnyRow) {
    Outline("LOTS", Box(0, 0, 10, 10));
    XPolyline* openUnit = Outline("LOTS", Box(40, 0, 50, 10), false);
    Outline("PIECES", Box(0, 0, 10, 10));
    // 7 is the No of the two answers that YesAndNo runs with below; 6 is the Yes.
    app.answer = 7;
    Build();
    EXPECT_TRUE(doc.IsSelected(openUnit));
    EXPECT_EQ(app.messages,
              std::vector<std::string>{
                  "1 contour(s) non fermé(s) détecté(s) dans le calque LOTS, voulez-vous continuer?"});
    // The closed unit holds a closed room that would have given a row, so an empty result shows
    // that the question about units comes before any row is made.
    EXPECT_EQ(doc.m_arrTantiemes.GetCount(), 0);
}

// Two units, the second with two open rooms among its three; the rows made
// after the answer to its question.
class OpenRoomsTest : public SharesFromContoursTest, public ::testing::WithParamInterface<int> {};

TEST_P(OpenRoomsTest, OpenRoomsOfAUnitAreSelectedAndCountedAndNoKeepsTheRowsMade) {
    Outline("LOTS", Box(0, 0, 10, 10));
    Outline("LOTS", Box(20, 0, 30, 10));
    Outline("PIECES", Box(0, 0, 10, 10));
    Outline("PIECES", Box(20, 0, 25, 10));
    XPolyline* open1 = Outline("PIECES", Box(25, 0, 30, 10), false);
    // This one lies inside the closed room of LOT2. That room still counts its full 5 by 10, so
    // 50: an open contour is not deducted the way a closed cupboard is.
    XPolyline* open2 = Outline("PIECES", Box(20, 5, 22, 6), false);
    app.answer = GetParam();
    Build();
    EXPECT_TRUE(doc.IsSelected(open1));
    EXPECT_TRUE(doc.IsSelected(open2));
    EXPECT_EQ(app.messages,
              std::vector<std::string>{
                  "2 contour(s) non fermé(s) détecté(s) dans le lot LOT2, voulez-vous continuer?"});
    // LOT1 is done before the question about LOT2 comes up, so the table exists with either
    // answer.
    ASSERT_EQ(doc.m_arrTantiemes.GetCount(), 1);
    std::vector<Row> expected{{"LOT1", "Piece1", 100}};
    // Going on adds the closed room of LOT2 alone; the two open ones get no row even then.
    if (GetParam() == 6) expected.push_back({"LOT2", "Piece1", 50});
    EXPECT_EQ(Rows(0), expected);
}

INSTANTIATE_TEST_SUITE_P(YesAndNo, OpenRoomsTest, ::testing::Values(6, 7));

TEST_F(SharesFromContoursTest, NoRoomOrNoPolylineMakesNoTable) {
    Outline("LOTS", Box(0, 0, 10, 10));
    // The room is closed but lies wholly outside the unit, so the unit yields no row, and without
    // rows no table is added.
    Outline("PIECES", Box(20, 0, 30, 10));
    Build();
    EXPECT_EQ(doc.m_arrTantiemes.GetCount(), 0);
    // A unit layer that does not exist ends the same way, with no table.
    BuildTantiemesFromContours(doc, "ABSENT", "NOMLOTS", "PIECES", "NOMPIECES");
    EXPECT_EQ(doc.m_arrTantiemes.GetCount(), 0);
}

} // namespace
