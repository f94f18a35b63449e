// Drawing entities become observations: the groups that fill the wizard,
// the three numberings, the three altitude sources, the stake-out lists and
// the one undo of a whole extraction.
#include "surfaces/ui/PointExtraction.h"

#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"
#include "entities/XPoint.h"
#include "entities/XText.h"
#include "fieldbook/CListeImplantation.h"
#include "fieldbook/CVisee.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Runs the extraction of points and block references from drawing layers into observations, on a
// document built in memory. The helpers put entities on layers made at first use and add
// observations that exist beforehand. A test then takes a basic request, changes the fields it is
// about, runs the extraction and reads the observations back by name or in list order. Entities
// have to be in place before the request runs, and the order in which they are added matters,
// since it decides running numbers and ties.
class PointExtractionTest : public ::testing::Test {
protected:
    void SetUp() override { doc.OnNewDocument(); }
    // Finds or creates, so entities added under one name share a layer and a test need not declare
    // it first.
    XLayer* Layer(const std::string& name) {
        if (XLayer* l = doc.FindLayer(name)) return l;
        return doc.AddLayer(name);
    }
    // The point goes to the layer as a bare pointer and nothing here deletes it. Its extents are
    // updated after the coordinates are set and before the layer receives it.
    XPoint* Point(const std::string& layer, double x, double y, double z) {
        auto* p = new XPoint();
        p->m_x = x, p->m_y = y, p->m_z = z;
        p->UpdateExtents();
        Layer(layer)->AddEntity(p, false, true);
        return p;
    }
    XText* Text(const std::string& layer, double x, double y, const std::string& text) {
        auto* t = new XText();
        t->m_position[0] = x, t->m_position[1] = y;
        t->m_text = text;
        Layer(layer)->AddEntity(t, false, true);
        return t;
    }
    XBlock* Block(const std::string& name) {
        auto block = std::make_unique<XBlock>();
        block->m_name = name;
        // Taken before the move, which leaves block empty.
        XBlock* raw = block.get();
        doc.AddBlock(std::move(block));
        return raw;
    }
    // The attributes come from a map, so they are added in order of tag and a tag can occur only
    // once.
    XInsert* Reference(const std::string& layer, const std::string& block, double x, double y, double z,
                       const std::map<std::string, std::string>& attributes = {}) {
        auto* r = new XInsert();
        r->m_blockName = block;
        r->m_insertion[0] = x, r->m_insertion[1] = y, r->m_insertion[2] = z;
        for (const auto& [tag, value] : attributes) {
            auto a = std::make_unique<XAttrib>();
            a->m_tag = tag;
            a->m_text = value;
            r->AddAttribute(std::move(a));
        }
        Layer(layer)->AddEntity(r, false, true);
        return r;
    }
    // A request for the points of one layer, numbered from 100. The count of 1 in the layer entry
    // does not limit the extraction: tests with two or three points on the layer get them all.
    XPointExtraction Points(const std::string& layer) {
        XPointExtraction p;
        p.mode = XPointExtraction::kPoints;
        p.firstNumber = "100";
        p.code = "EXT";
        p.layers.push_back(CObjectByLayer{Layer(layer), nullptr, 1});
        return p;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const CVisee* v : doc.m_arrVisees.Items())
            names.push_back(v->m_strPoint);
        return names;
    }
    // Returns the first match in list order, or null when no observation has the name.
    CVisee* Named(const std::string& name) const {
        for (CVisee* v : doc.m_arrVisees.Items())
            if (v->m_strPoint == name) return v;
        return nullptr;
    }
    // Flags only the plan position as known, not the height.
    void Known(const std::string& name, double x, double y) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_dXpt = x, v->m_dYpt = y;
        v->m_nFlags |= CVisee::kKnownXY;
        doc.AddVisee(v, -1);
    }

    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(PointExtractionTest, GroupsCountPointLayersAndNamedBlocksInOneWalk) {
    Block("TCPOINT");
    Block("ARBRE");
    Block("*U1");
    Point("A", 0, 0, 0);
    Point("B", 1, 0, 0);
    Point("A", 2, 0, 0);
    Reference("S", "*U1", 0, 0, 0);
    // Both references to TCPOINT count towards the symbol's 2, but only this one carries an
    // attribute, so the attributed group counts 1.
    Reference("S", "TCPOINT", 0, 0, 0, {{"ALT", "1"}});
    Reference("T", "TCPOINT", 0, 0, 0);
    Reference("S", "ARBRE", 0, 0, 0);
    Reference("S", "INCONNU", 0, 0, 0);
    const XExtractionGroups g = BuildExtractionGroups(doc);
    ASSERT_EQ(g.layers.size(), 2u);
    EXPECT_EQ(g.layers[0].layer, doc.FindLayer("A"));
    EXPECT_EQ(g.layers[0].count, 2);
    EXPECT_EQ(g.layers[1].count, 1);
    ASSERT_EQ(g.symbols.size(), 2u) << "anonymous and unknown blocks are left out";
    EXPECT_EQ(g.symbols[0].block, doc.FindBlock("TCPOINT"));
    EXPECT_EQ(g.symbols[0].count, 2);
    ASSERT_EQ(g.attributed.size(), 1u);
    EXPECT_EQ(g.attributed[0].count, 1);

    const std::vector<CObjectByLayer> layers = GroupLayersOfBlock(doc, "TCPOINT");
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].layer, doc.FindLayer("S"));
    EXPECT_EQ(layers[1].layer, doc.FindLayer("T"));
    EXPECT_TRUE(GroupLayersOfBlock(doc, "tcpoint").empty()) << "block names are compared exactly";

    // A separate document, as the fixture's already has groups. One reference to an anonymous
    // block must leave the result empty.
    CKestDoc anonymousOnly;
    anonymousOnly.OnNewDocument();
    auto reference = std::make_unique<XInsert>();
    reference->m_blockName = "*U1";
    anonymousOnly.AddEntity(std::move(reference));
    EXPECT_TRUE(BuildExtractionGroups(anonymousOnly).IsEmpty());
}

TEST_F(PointExtractionTest, RunningNumbersSkipTakenNamesAndKeepTheEntityHeight) {
    // Numbering starts at 100 and 101 is taken, so the second point goes on to 102. The known
    // point stays first in the list because it was there before.
    Known("101", 50, 50);
    Point("P", 1, 2, 3.5);
    Point("P", 4, 5, 6);
    Point("Q", 7, 8, 9); // another layer
    const XPointExtractionResult r = RunPointExtraction(doc, Points("P"), false);
    ASSERT_EQ(r.created.size(), 2u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"101", "100", "102"}));
    const CVisee* first = Named("100");
    EXPECT_DOUBLE_EQ(first->m_dXpt, 1);
    EXPECT_DOUBLE_EQ(first->m_dZpt, 3.5);
    EXPECT_EQ(first->m_strCode, "EXT");
    EXPECT_TRUE(first->m_strStation.empty());
    EXPECT_EQ(first->m_nFlags & (CVisee::kKnownXY | CVisee::kKnownZ), CVisee::kKnownXY | CVisee::kKnownZ);
    EXPECT_EQ(r.altitudesNotRead, 0);
}

// The first point, at 0.5, is 0.5 from text A. A second point at 10.5 is also 0.5 from text B: not
// farther, so it takes 12 and the first becomes 12-1. At 30 it is 20 away and gets 12-1 itself. An
// equal distance therefore favours the later point.
TEST_F(PointExtractionTest, EqualTextNumbersGiveTheFartherPointTheSecondName) {
    struct Case {
        const char* name;
        double second; // x of the second point; the text "12" of each point lies at its x
        std::vector<std::string> names;
    };
    // Text A at x 0 (nearest to point 1), text B at x 10; the second point
    // takes B's number "12" unless it is farther from B than the first is.
    for (const Case& c : {Case{"second nearer to its text", 10.5, {"12-1", "12"}},
                          Case{"second farther from its text", 30, {"12", "12-1"}}}) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so each case empties the document itself; otherwise
        // the first case's texts and names would affect the second.
        doc.DeleteContents();
        doc.OnNewDocument();
        Text("NUM", 0, 0, "12");
        Text("NUM", 10, 0, "12");
        Point("P", 0.5, 0, 0);
        Point("P", c.second, 0, 0);
        XPointExtraction p = Points("P");
        p.numberByText = true;
        p.numberTextLayer = "NUM";
        ASSERT_EQ(RunPointExtraction(doc, p, false).created.size(), 2u);
        EXPECT_EQ(Names(), c.names);
    }
}

TEST_F(PointExtractionTest, NearestTextRulesHoldThroughTheGrid) {
    // Texts every 10 m over 200 m, and one more at the end of the list as
    // near to the first point as T0 and T1 are: the first of them in list
    // order wins, whatever order the grid hands them in.
    for (int i = 0; i < 400; ++i)
        Text("NUM", (i % 20) * 10.0, (i / 20) * 10.0, "T" + std::to_string(i));
    // This text, T0 at (0,0) and T1 at (10,0) are all exactly 5 away from the point (5,0).
    Text("NUM", 5, -5, "TIE");
    Point("P", 5, 0, 0);
    // The texts end at (190,190), which is T399, the corner nearest to this point.
    Point("P", 1e6, 1e6, 0); // far from every text: still numbered by the nearest
    // The text at (90,60) is column 9 of row 6, so 6 x 20 + 9 = T129. Its squared distance is 9 +
    // 9 = 18, against 58 for each of the other two.
    Point("P", 93, 57, 0);   // (90, 60) is nearer than (90, 50) or (100, 60)
    XPointExtraction p = Points("P");
    p.numberByText = true;
    p.numberTextLayer = "NUM";
    RunPointExtraction(doc, p, false);
    EXPECT_EQ(Names(), (std::vector<std::string>{"T0", "T399", "T129"}));
}

TEST_F(PointExtractionTest, AttributeNumbersAndAltitudes) {
    Block("TCPOINT");
    Reference("S", "TCPOINT", 1, 1, 5, {{"NUM", "A7"}, {"ALT", "12,5"}});
    // There is no NUM here. The first reference is named A7 but still uses up 100, so this one
    // becomes 101.
    Reference("S", "TCPOINT", 2, 2, 6, {{"ALT", "12.5"}});
    Reference("S", "TCPOINT", 3, 3, 7, {{"NUM", "A9"}, {"ALT", "abc"}});
    // On the same layer but of another block, so the block name in the request keeps it out and no
    // X appears among the names.
    Reference("S", "AUTRE", 4, 4, 8, {{"NUM", "X"}});
    XPointExtraction p = Points("S");
    p.mode = XPointExtraction::kAttributedBlock;
    p.blockName = "TCPOINT";
    p.numberTag = "NUM";
    p.altitudeTag = "ALT";
    const XPointExtractionResult r = RunPointExtraction(doc, p, false);
    // The reference without the tag keeps the running number, which still advances.
    EXPECT_EQ(Names(), (std::vector<std::string>{"A7", "101", "A9"}));
    EXPECT_DOUBLE_EQ(Named("A7")->m_dZpt, 12.5);
    EXPECT_DOUBLE_EQ(Named("101")->m_dZpt, 12.5);
    EXPECT_DOUBLE_EQ(Named("A9")->m_dZpt, 7) << "no number in the attribute: the entity's height stays";
    EXPECT_EQ(r.altitudesNotRead, 1);
}

TEST_F(PointExtractionTest, AltitudeTextsReadFrenchAndDotNumbers) {
    Text("ALT", 0, 0, "12.5");
    Text("ALT", 10, 0, "12,5");
    Text("ALT", 20, 0, "abc");
    // Each point is 1 away from its own text and just over 10 from the next, so the pairing is
    // never in doubt.
    Point("P", 0, 1, 1);
    Point("P", 10, 1, 2);
    Point("P", 20, 1, 3);
    XPointExtraction p = Points("P");
    p.altitudeByText = true;
    p.altitudeTextLayer = "ALT";
    const XPointExtractionResult r = RunPointExtraction(doc, p, false);
    ASSERT_EQ(r.created.size(), 3u);
    EXPECT_DOUBLE_EQ(r.created[0]->m_dZpt, 12.5);
    EXPECT_DOUBLE_EQ(r.created[1]->m_dZpt, 12.5);
    EXPECT_DOUBLE_EQ(r.created[2]->m_dZpt, 3);
    // Comma and dot both read as 12.5. Only abc is counted, and its point keeps its own z of 3.
    EXPECT_EQ(r.altitudesNotRead, 1);

    // A layer without texts leaves the entity's height.
    doc.DeleteContents();
    doc.OnNewDocument();
    // The layer exists but holds no text, which is a different case from a text that cannot be
    // read.
    Layer("VIDE");
    Point("P", 0, 0, 4);
    p = Points("P");
    p.altitudeByText = true;
    p.altitudeTextLayer = "VIDE";
    // An empty result makes at(0) throw, so the test fails instead of reading past the end.
    EXPECT_DOUBLE_EQ(RunPointExtraction(doc, p, false).created.at(0)->m_dZpt, 4);
}

TEST_F(PointExtractionTest, EachLayerFillsAListOfItsNameAndAnOldListKeepsItsContent) {
    Known("1", 100, 100);
    // The name A is already in use by a list, so layer A's points go to a new list A-1 and this
    // one still holds just observation 1. B is free and is used as it stands.
    auto old = std::make_unique<CListeImplantation>("A");
    old->AddVisee(doc.m_arrVisees[0]);
    doc.AddListeImplantation(std::move(old), false);
    Point("A", 0, 0, 0);
    Point("B", 1, 0, 0);
    Point("A", 2, 0, 0);
    XPointExtraction p = Points("A");
    p.layers.push_back(CObjectByLayer{Layer("B"), nullptr, 1});
    RunPointExtraction(doc, p, true);
    ASSERT_EQ(doc.m_arrListesImplantation.GetCount(), 3);
    EXPECT_EQ(doc.m_arrListesImplantation[0]->m_arrVisees.size(), 1u);
    EXPECT_EQ(doc.m_arrListesImplantation[0]->m_arrVisees[0]->m_strPoint, "1");
    EXPECT_EQ(doc.m_arrListesImplantation[1]->m_strName, "A-1");
    EXPECT_EQ(doc.m_arrListesImplantation[1]->m_arrVisees.size(), 2u);
    EXPECT_EQ(doc.m_arrListesImplantation[2]->m_strName, "B");
    ASSERT_EQ(doc.m_arrListesImplantation[2]->m_arrVisees.size(), 1u);
    // The point at x 1 was added between the two of layer A, so lists are filled by layer and not
    // by order of creation.
    EXPECT_DOUBLE_EQ(doc.m_arrListesImplantation[2]->m_arrVisees[0]->m_dXpt, 1);
    EXPECT_FALSE(doc.m_bAux10) << "later observations join no list";
}

TEST_F(PointExtractionTest, OneUndoTakesBackTheWholeExtraction) {
    Known("12", 0, 0);
    for (int i = 0; i < 1000; ++i)
        Point("P", i, 1, 0);
    // The text is 0.5 from the new point at y 1 and 0.5 from the known 12 at y 0. The tie goes to
    // the new point, as in the test of equal numbers, and the known one becomes 12-1.
    Text("NUM", 0, 0.5, "12"); // as near to the older 12, which is renamed
    // These texts lie exactly on their points and all differ, so they cause no further renaming.
    for (int i = 1; i < 1000; ++i)
        Text("NUM", i, 1, "N" + std::to_string(i));
    XPointExtraction p = Points("P");
    p.numberByText = true;
    p.numberTextLayer = "NUM";
    std::vector<std::function<void()>> undo;
    // The callback only collects the undo actions, so that their number can be checked: a single
    // one has to cover 1000 points, their list and the renaming.
    const XPointExtractionResult r = RunPointExtraction(
        doc, p, true, [&](std::function<void()> action) { undo.push_back(std::move(action)); });
    ASSERT_EQ(r.created.size(), 1000u);
    EXPECT_EQ(Named("12-1")->m_dYpt, 0) << "the older 12 was renamed";
    ASSERT_EQ(undo.size(), 1u);
    undo[0]();
    // The undo has to give the older observation its name back as well as remove the new ones.
    EXPECT_EQ(Names(), (std::vector<std::string>{"12"}));
    EXPECT_EQ(doc.m_arrListesImplantation.GetCount(), 0);
    // With the lists gone, the pointer to the current one must be null too, or it could outlast
    // the list it points to.
    EXPECT_EQ(doc.m_pCurListeImplantation, nullptr);
}

} // namespace
