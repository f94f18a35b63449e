// The coded objects as entities of a document: their nodes, graphics and the
// links between objects, nodes and observations, and that every way of
// taking them apart leaves nothing dangling (the sanitized suite checks it).
#include "CodeFixture.h"
#include "tests/entities/EntityFixture.h"

#include "codification/CCodeAssocieDesc.h"
#include "codification/objects/AltitudePlacement.h"
#include "codification/objects/AssociatedCodeValidity.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCodePoint.h"
#include "codification/objects/XSymbole.h"

#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// A survey document as the objects see it: entity list and layers, code
// library and open codes, blocks.
struct ObjectsDoc : kst::test::FakeDocument, TestCodeDocument {
    ObjectsDoc() {
        XCode::SetEntityLister([](const XEntityDocument& doc, std::vector<XEntity*>& out) {
            for (const auto& e : static_cast<const ObjectsDoc&>(doc).entities)
                out.push_back(e.get());
        });
    }
    ~ObjectsDoc() override {
        entities.clear();
        XCode::SetEntityLister({});
    }
    XBlock* FindBlock(std::string_view name) const override {
        for (const auto& b : blocks)
            if (b->m_name == name) return b.get();
        return nullptr;
    }
    XBlock* TakeBlock(XBlock* block) override {
        for (auto it = blocks.begin(); it != blocks.end(); ++it)
            if (it->get() == block) {
                XBlock* out = it->release();
                blocks.erase(it);
                return out;
            }
        return nullptr;
    }
    template <class T> T* AddObject(T* object) {
        object->m_pDoc = static_cast<XEntityDocument*>(this);
        return Add(object);
    }
    std::vector<std::unique_ptr<XBlock>> blocks;
};

// Field-book side: stations by name, for the node tangents.
struct Stations : CStationDocument {
    std::size_t GetStationCount() const override { return list.size(); }
    CStationVavo* GetStationAt(std::size_t i) const override { return list[i].get(); }
    std::vector<std::unique_ptr<CStationVavo>> list;
};

CCodeVertex* Node(XCode& object, CVisee* visee = nullptr, int position = 1, int link = 1) {
    auto node = std::make_unique<CCodeVertex>();
    node->m_nLiaison = link;
    CCodeVertex* raw = node.get();
    if (visee) raw->SetVisee(visee);
    object.AddVertex(node, position);
    if (node) node.release(); // position 0: the test lets it go itself
    return raw;
}

bool HasNode(const CVisee& v, const CCodeVertex* node) {
    const auto& list = v.GetCodeVertices();
    return std::find(list.begin(), list.end(), node) != list.end();
}

// A bulk deletion forgets its nodes in one walk: the others keep their
// order, and a node forgotten this way is not looked for again.
TEST(XCode, ManyNodesAreForgottenAtOnceAndTheOthersKeepTheirOrder) {
    XAlignement line;
    const std::size_t created = CCodeVertex::GetCreatedVertices().size();
    std::vector<CCodeVertex*> nodes;
    for (int i = 0; i < 5; ++i)
        nodes.push_back(Node(line, nullptr, 1));
    CCodeVertex::ForgetCreated({nodes[0], nodes[2], nodes[4], nullptr});
    const auto& list = CCodeVertex::GetCreatedVertices();
    ASSERT_EQ(list.size(), created + 2);
    EXPECT_EQ(list[created], nodes[1]);
    EXPECT_EQ(list[created + 1], nodes[3]);
    // Deleting the object forgets the other two the usual way.
    line.DeleteAllVertices();
    EXPECT_EQ(CCodeVertex::GetCreatedVertices().size(), created);
}

TEST(XCode, AddVertexAppendsPrependsOrOnlyOwns) {
    XAlignement line;
    const std::size_t created = CCodeVertex::GetCreatedVertices().size();
    CCodeVertex* a = Node(line, nullptr, 1);
    CCodeVertex* b = Node(line, nullptr, -1);
    CCodeVertex* c = Node(line, nullptr, 5);
    ASSERT_EQ(line.GetNodeCount(), 3);
    EXPECT_EQ(line.GetVertexAt(1), b);
    EXPECT_EQ(line.GetVertexAt(2), a);
    EXPECT_EQ(line.GetVertexAt(3), c);
    EXPECT_EQ(line.GetVertexAt(0), nullptr);
    EXPECT_EQ(line.GetVertexAt(4), nullptr);

    auto loose = std::make_unique<CCodeVertex>();
    EXPECT_FALSE(line.AddVertex(loose, 0));
    ASSERT_TRUE(loose) << "the caller keeps a node listed nowhere";
    EXPECT_EQ(line.GetNodeCount(), 3);
    EXPECT_EQ(loose->m_pObject, &line);
    EXPECT_EQ(CCodeVertex::GetCreatedVertices().size(), created + 4);
    EXPECT_EQ(CCodeVertex::GetCreatedVertices().back(), loose.get());
    loose.reset();
    EXPECT_EQ(CCodeVertex::GetCreatedVertices().size(), created + 3);

    line.m_bRegenerating = 1;
    auto ignored = std::make_unique<CCodeVertex>();
    EXPECT_FALSE(line.AddVertex(ignored, 1));
    EXPECT_EQ(line.GetNodeCount(), 3);
    EXPECT_EQ(ignored->m_pObject, nullptr);
    EXPECT_EQ(CCodeVertex::GetCreatedVertices().size(), created + 3);

    CCodeVertex *prev, *next;
    EXPECT_EQ(line.GetVertexNeighbours(1, prev, next), b);
    EXPECT_EQ(prev, nullptr);
    EXPECT_EQ(next, a);
    EXPECT_EQ(line.GetVertexNeighbours(4, prev, next), nullptr);
    a->m_dX = 10, a->m_dY = 20;
    const double near[2] = {10.004, 19.996};
    EXPECT_EQ(line.FindVertexAt(near, 0.005), 2);
    EXPECT_EQ(line.FindVertexAt(near, 0.001), -2);
    EXPECT_EQ(line.GetVertex(2)[1], 20);
    EXPECT_EQ(line.GetVertex(9)[0], 0);
}

TEST(XCode, WhenObjectsStillTakeNodes) {
    XAlignement line;
    EXPECT_FALSE(line.IsOpen());
    CCodeVertex* last = Node(line);
    for (int link : {3, 4, 8, 9, 0, -9}) {
        last->m_nLiaison = link;
        EXPECT_FALSE(line.IsOpen()) << link;
    }
    for (int link : {1, 2, -1, 5}) {
        last->m_nLiaison = link;
        EXPECT_TRUE(line.IsOpen()) << link;
    }
    XCodePoint point("PT");
    Node(point);
    EXPECT_FALSE(point.IsOpen());

    ObjectsDoc doc;
    CCode& tree = doc.AddCode("ARB", CCode::kSymbol);
    tree.SetOption(0, true);
    auto* symbol = doc.AddObject(new XSymbole(tree));
    EXPECT_FALSE(symbol->IsOpen()) << "no node yet";
    CCodeVertex* n = Node(*symbol, nullptr, 1, 0);
    EXPECT_TRUE(symbol->IsOpen());
    n->m_nLiaison = 1;
    EXPECT_FALSE(symbol->IsOpen());
    n->m_nLiaison = 2;
    tree.SetOption(0, false);
    EXPECT_FALSE(symbol->IsOpen()) << "a symbol code without option 0";
    XSymbole orphan;
    orphan.m_strCodeName = "NONE";
    Node(orphan, nullptr, 1, 0);
    EXPECT_FALSE(orphan.IsOpen()) << "a missing code";
    EXPECT_TRUE(symbol->IsCodeLineOrSymbol());
    EXPECT_FALSE(point.IsCodeLineOrSymbol());
    EXPECT_TRUE(point.IsCodeObject());
}

TEST(CCodeVertex, TangentAndDisplacementFollowTheStation) {
    Stations book;
    book.list.push_back(std::make_unique<CStationVavo>());
    book.list.back()->m_strNumSt = "S1";
    book.list.back()->m_dV0 = 100; // a quarter turn
    CVisee v;
    v.SetDocument(&book);
    v.m_strStation = "S1";
    v.m_dG = 50;
    CCodeVertex node;
    node.SetVisee(&v);
    for (double a : {0.0, 1.0, 4.0, 6.0, -1.0}) {
        node.SetAngleXY(a);
        EXPECT_GE(node.m_dAngleXY, 0.0);
        EXPECT_LT(node.m_dAngleXY, 2 * kPi);
        EXPECT_NEAR(std::remainder(node.m_dAngleXY - (a + kPi / 2), 2 * kPi), 0.0, 1e-12) << a;
        EXPECT_NEAR(std::remainder(node.GetAngleXY() - a, 2 * kPi), 0.0, 1e-12) << a;
    }
    node.SetDisplacementXY(1.5, -0.25);
    double dx, dy;
    node.GetDisplacementXY(dx, dy);
    EXPECT_NEAR(dx, 1.5, 1e-12);
    EXPECT_NEAR(dy, -0.25, 1e-12);
    EXPECT_NE(node.m_dDeplacementX, 1.5) << "kept in the observation's frame";

    // Operators relative to the object become the station's: D/G and A.
    v.m_dXpt = 10, v.m_dYpt = 0;
    struct Case {
        double x, y, excLigne, prolongement, excVisee, ajout;
    };
    for (const Case& c : {Case{10, 2, 2, 0, 2, 0}, {12, 0, 0, 2, 0, 2}, {10, -1.5, -1.5, 0, -1.5, 0}}) {
        node.m_dX = c.x, node.m_dY = c.y;
        node.m_distances = {};
        node.m_distances.excLigne = c.excLigne;
        node.m_distances.prolongement = c.prolongement;
        node.ConvertToStationOperators();
        EXPECT_NEAR(node.m_distances.excVisee, c.excVisee, 1e-9) << c.x << " " << c.y;
        EXPECT_NEAR(node.m_distances.ajoutDist, c.ajout, 1e-9) << c.x << " " << c.y;
        EXPECT_EQ(node.m_distances.excLigne, 0);
        EXPECT_EQ(node.m_distances.prolongement, 0);
    }

    CCodeVertex alone;
    alone.m_distances.excLigne = 1;
    alone.ConvertToStationOperators();
    EXPECT_EQ(alone.m_distances.excLigne, 1) << "without observation nothing changes";
    alone.SetAngleXY(-kPi / 2);
    EXPECT_NEAR(alone.m_dAngleXY, 3 * kPi / 2, 1e-12);
    EXPECT_NEAR(alone.GetAngleXY(), 3 * kPi / 2, 1e-12);
}

TEST(CCodeVertex, LinksAreSymmetricWhicheverSideGoesFirst) {
    XSymbole symbol;
    XAlignement line;
    CCodeVertex* pivot = Node(line);
    Node(line);
    CCodeVertex* a = Node(symbol, nullptr, 1, 7);
    a->SetPivot(pivot);
    a->SetReference(pivot);
    ASSERT_EQ(pivot->GetDependants().size(), 2u);
    a->SetReference(nullptr);
    EXPECT_EQ(a->m_nLiaison, 5) << "a symbol node without reference is placed, not oriented";
    EXPECT_EQ(pivot->GetDependants().size(), 1u);
    a->m_nLiaison = -7;
    a->SetReference(pivot);
    {
        CVisee v;
        a->SetVisee(&v);
        EXPECT_TRUE(HasNode(v, a));
    } // the observation goes first
    EXPECT_EQ(a->GetVisee(), nullptr);

    // The pivot goes: its dependants forget it.
    line.DeleteVertex(pivot, false, false);
    EXPECT_EQ(a->GetPivot(), nullptr);
    EXPECT_EQ(a->GetReference(), nullptr);
    EXPECT_EQ(a->m_nLiaison, -5);

    // Sub-nodes follow the link kind and leave both lists.
    XAlignement other;
    CCodeVertex* base = Node(other);
    Node(other);
    XAlignement joined;
    CCodeVertex* sub = Node(joined);
    base->AddSubVertex(sub);
    EXPECT_EQ(sub->GetPivot(), base);
    base->SetLiaison(9);
    EXPECT_EQ(sub->m_nLiaison, 9);
    EXPECT_FALSE(base->RemoveDependant(sub)) << "a sub-node is not a dependant";
    EXPECT_TRUE(base->GetSubVertices().empty());

    // A node joined by '&' is both a dependant and a sub-node of its pivot;
    // going, it leaves both.
    {
        auto joinedNode = std::make_unique<CCodeVertex>();
        joinedNode->SetPivot(base);
        base->AddSubVertex(joinedNode.get());
        ASSERT_EQ(base->GetSubVertices().size(), 1u);
        ASSERT_EQ(base->GetDependants().size(), 1u);
    }
    EXPECT_TRUE(base->GetSubVertices().empty());
    EXPECT_TRUE(base->GetDependants().empty());

    // An adopted observation dies with its node; a document one only lets go.
    CVisee kept;
    {
        CCodeVertex owner;
        owner.AdoptVisee(std::make_unique<CVisee>());
        CCodeVertex tied;
        tied.SetVisee(&kept);
    }
    EXPECT_TRUE(kept.GetCodeVertices().empty());
}

TEST(XCode, DeletingNodesAsksMovesParametersAndTakesTheLastWithIt) {
    ObjectsDoc doc;
    doc.AddCode("MUR", CCode::kAlignment);
    auto* line = doc.AddObject(new XAlignement(*doc.FindCode("MUR"), false));
    CCodeVertex* first = Node(*line);
    first->m_nParam = {1, 2, 3, 4, 5, 6};
    first->m_nNbParam = 6;
    CCodeVertex* second = Node(*line, nullptr, 1, 3);

    XSymbole hung;
    Node(hung)->SetPivot(first);
    int asked = 0, answer = kIdNo;
    std::string text;
    XMessageHandler before = SetXMessageHandler([&](unsigned int, const std::string& t) {
        ++asked;
        text = t;
        return answer;
    });
    EXPECT_FALSE(line->DeleteVertex(first, true, false));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(text, "Le noeud est référencé par d'autres objets, voulez-vous le supprimer?");
    EXPECT_EQ(line->GetNodeCount(), 2) << "No changes nothing";
    answer = kIdYes;
    EXPECT_FALSE(line->DeleteVertex(first, true, false));
    SetXMessageHandler(before);
    ASSERT_EQ(line->GetNodeCount(), 1);
    EXPECT_EQ(second->m_nParam[5], 6);
    EXPECT_EQ(second->m_nNbParam, 6);
    EXPECT_EQ(second->m_nLiaison, 1) << "a lone closing node reopens";
    EXPECT_EQ(hung.GetVertexAt(1)->GetPivot(), nullptr);

    EXPECT_FALSE(line->DeleteVertex(first, false, false)) << "not one of its nodes";
    EXPECT_TRUE(line->DeleteVertex(second, false, false));
    EXPECT_TRUE(doc.entities.empty()) << "the object went with its last node";
}

TEST(XCode, GraphicsBelongToTheObjectAndAnAnonymousBlockGoesWithThem) {
    ObjectsDoc doc;
    auto* line = doc.AddObject(new XAlignement);
    line->m_nDrawOrder = 4;
    line->m_nSpare = 2;
    CCodeVertex* node = Node(*line);
    auto* axis = new XLine;
    line->AddGraphic(axis);
    EXPECT_EQ(axis->m_pParent, line);
    EXPECT_EQ(axis->m_nDrawOrder, 4);
    EXPECT_EQ(axis->m_nSpare, 2);
    auto* label = new XText;
    node->SetLabelText1(label);
    auto* marker = new XPoint;
    node->SetPointMarker(marker);
    EXPECT_EQ(line->GetGraphics().size(), 3u);
    node->SetPointMarker(new XPoint); // the old marker is replaced and destroyed
    EXPECT_EQ(line->GetGraphics().size(), 3u);

    EXPECT_TRUE(line->RemoveMember(label));
    EXPECT_EQ(node->GetLabelText(1), nullptr);
    EXPECT_EQ(label->m_pParent, nullptr);
    EXPECT_FALSE(line->RemoveGraphic(label));
    delete label;

    for (const char* name : {"*U1", "ARBRE"}) {
        auto block = std::make_unique<XBlock>();
        block->m_name = name;
        block->m_blockFlags = XBlock::kGroupFlags;
        doc.blocks.push_back(std::move(block));
        auto* insert = new XInsert;
        insert->m_blockName = name;
        node->SetSymbolInsert(nullptr);
        line->AddGraphic(insert);
    }
    line->AddOutline(axis);
    line->m_pStartGraphic = axis;
    line->ClearGraphics();
    EXPECT_TRUE(line->GetGraphics().empty());
    EXPECT_TRUE(line->GetOutlines().empty());
    EXPECT_EQ(line->m_pStartGraphic, nullptr);
    EXPECT_EQ(node->GetPointMarker(), nullptr);
    ASSERT_EQ(doc.blocks.size(), 1u) << "the anonymous block went, the named one stays";
    EXPECT_EQ(doc.blocks[0]->m_name, "ARBRE");
}

TEST(XCode, AnObjectTakesWithItTheObjectsItsAssociatedCodesMade) {
    ObjectsDoc doc;
    CCode& wall = doc.AddCode("MUR", CCode::kAlignment);
    wall.m_arrCodesAssocies.push_back(std::make_unique<CCodeAssocieDesc>());
    wall.m_arrCodesAssocies.back()->m_strCode = "ARB";
    CCode& tree = doc.AddCode("ARB", CCode::kSymbol);
    auto hang = [&](XCode& symbol, CCodeVertex* on) {
        CCodeVertex* n = Node(symbol);
        n->SetPivot(on);
        n->m_bGeneratedByAssociated = 1;
        return n;
    };
    auto* line = doc.AddObject(new XAlignement(wall, false));
    CCodeVertex* node = Node(*line);
    auto* symbol = doc.AddObject(new XSymbole(tree));
    CCodeVertex* hung = hang(*symbol, node);
    auto* alone = doc.AddObject(new XSymbole(tree));
    Node(*alone);
    EXPECT_EQ(node->FindAssociatedObject(tree), symbol);
    EXPECT_EQ(node->FindAssociatedCodeDesc(*hung), wall.m_arrCodesAssocies[0].get());
    EXPECT_EQ(hung->FindAssociatedCodeDesc(*node), nullptr);
    EXPECT_EQ(symbol->GetPivotObject(), nullptr) << "not made by an associated code of the symbol's";
    symbol->m_pCreatingAssociated = wall.m_arrCodesAssocies[0].get();
    EXPECT_EQ(symbol->GetPivotObject(), line);
    line->DeleteObject();
    ASSERT_EQ(doc.entities.size(), 1u);
    EXPECT_EQ(doc.entities[0].get(), alone);

    // An object out of the document's list belongs to whoever took it out.
    auto* again = doc.AddObject(new XAlignement(wall, false));
    auto taken = std::make_unique<XSymbole>(tree);
    taken->m_pDoc = static_cast<XEntityDocument*>(&doc);
    CCodeVertex* held = hang(*taken, Node(*again));
    again->DeleteObject();
    EXPECT_EQ(held->GetPivot(), nullptr);
    EXPECT_EQ(taken->GetNodeCount(), 1);
}

TEST(XAlignement, LinkedAndHungObjectsAreForgottenOnBothSides) {
    auto* carrier = new XAlignement;
    auto* hungLine = new XAlignement;
    auto* hungSymbol = new XSymbole;
    EXPECT_TRUE(carrier->AddLinkedObject(hungSymbol));
    EXPECT_FALSE(carrier->AddLinkedObject(hungSymbol));
    EXPECT_EQ(carrier->GetLinkedObjects().size(), 1u);
    carrier->AddAssociatedOffset(2, hungLine);
    carrier->AddAssociatedOffset(3, hungSymbol);
    EXPECT_EQ(carrier->GetAssociatedOffsets().size(), 2u);
    ASSERT_EQ(hungLine->GetCarriers().size(), 1u) << "an alignment hung on another lists its carrier";
    EXPECT_EQ(hungLine->GetCarriers()[0]->m_pObject, carrier);
    EXPECT_EQ(hungLine->GetCarriers()[0]->m_nIndex, 0u);

    delete hungSymbol;
    EXPECT_TRUE(carrier->GetLinkedObjects().empty());
    EXPECT_EQ(carrier->GetAssociatedOffsets().size(), 1u);
    delete carrier;
    EXPECT_TRUE(hungLine->GetCarriers().empty());
    auto* other = new XAlignement;
    other->AddAssociatedOffset(1, hungLine);
    delete hungLine;
    EXPECT_TRUE(other->GetAssociatedOffsets().empty());
    EXPECT_FALSE(other->RemoveLinkedObject(other));
    delete other;
}

// Objects tied every way (observations, pivots, references, sub-nodes,
// links, hung offsets), taken apart observations first and objects first.
TEST(XCode, ObjectsTiedEveryWayGoWithoutLeak) {
    for (bool observationsFirst : {true, false}) {
        ObjectsDoc doc;
        doc.AddCode("MUR", CCode::kAlignment);
        auto visees = std::make_unique<std::array<CVisee, 3>>();
        auto* a = doc.AddObject(new XAlignement);
        auto* b = doc.AddObject(new XAlignement);
        auto* s = doc.AddObject(new XSymbole);
        a->m_strCodeName = "MUR";
        CCodeVertex* a1 = Node(*a, &(*visees)[0]);
        CCodeVertex* a2 = Node(*a, &(*visees)[1]);
        CCodeVertex* b1 = Node(*b, &(*visees)[1]);
        CCodeVertex* s1 = Node(*s, &(*visees)[2]);
        b1->SetPivot(a1);
        s1->SetPivot(a2);
        s1->SetReference(b1);
        s1->m_bGeneratedByAssociated = 1;
        a2->AddSubVertex(Node(*b, &(*visees)[2]));
        a->AddLinkedObject(b);
        a->AddAssociatedOffset(1, b);
        a->AddAssociatedOffset(2, s);
        b->AddLinkedObject(s);
        a->AddGraphic(new XLine);
        s1->SetSymbolInsert(new XInsert);
        std::vector<XCode*> found;
        std::vector<const CCodeVertex*> visited;
        a2->CollectDependantObjects(found, visited);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0], s);
        if (observationsFirst) {
            visees.reset();
            EXPECT_EQ(a1->GetVisee(), nullptr);
            doc.entities.clear();
        } else {
            (*visees)[1].DeleteCodeObjects(); // a and b
            EXPECT_TRUE((*visees)[0].GetCodeVertices().empty());
            EXPECT_EQ(s1->GetPivot(), nullptr);
            EXPECT_EQ(s1->GetReference(), nullptr);
            ASSERT_EQ(doc.entities.size(), 1u);
            doc.entities.clear();
            EXPECT_TRUE((*visees)[2].GetCodeVertices().empty());
        }
    }
}

TEST(XCode, ClippingSkipsAxesOutlinesAndObjectsStillOpen) {
    ObjectsDoc doc;
    auto square = [](double x0, double y0, double side) {
        auto* p = new XPolyline;
        for (auto [x, y] : {std::pair{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}})
            p->AddVertex(std::make_unique<XVertex>(x, y, 0.0));
        p->SetClosed(true);
        p->UpdateExtents();
        return p;
    };
    auto* cutter = doc.AddObject(new XSymbole);
    cutter->m_nDrawOrder = 10; // an outline cuts what lies below it
    XPolyline* outline = square(0, 0, 10);
    cutter->AddGraphic(outline);
    cutter->AddOutline(outline);
    auto crossing = [&](XCode& object) {
        auto* l = new XLine;
        l->m_x1 = -5, l->m_y1 = 5, l->m_x2 = 15, l->m_y2 = 5;
        l->UpdateExtents();
        l->m_pDoc = static_cast<XEntityDocument*>(&doc);
        object.AddGraphic(l);
        return l;
    };
    auto* line = doc.AddObject(new XAlignement);
    XLine* axis = crossing(*line);
    crossing(*line);
    auto* open = doc.AddObject(new XAlignement);
    crossing(*open);
    crossing(*open);
    doc.Open("OUV").m_pCode = open;

    const bool before = XCode::SetClippingSwitch(false);
    cutter->ClipOtherObjects();
    EXPECT_EQ(line->GetGraphics().size(), 2u) << "the switch is off";
    XCode::SetClippingSwitch(true);
    cutter->OnCodeClosed();
    XCode::SetClippingSwitch(before);
    ASSERT_EQ(line->GetGraphics().size(), 3u) << "the axis stays, the other line is cut in two";
    EXPECT_EQ(line->GetGraphics()[0], axis);
    EXPECT_EQ(open->GetGraphics().size(), 2u) << "an object still open is left alone";
    EXPECT_EQ(cutter->GetGraphics().size(), 1u);
    for (XEntity* g : line->GetGraphics())
        EXPECT_EQ(g->m_pParent, line);
    doc.open.clear();
}

TEST(XCode, AnOutlineCutsThePolylinesOfTheOtherObjects) {
    ObjectsDoc doc;
    auto* cutter = doc.AddObject(new XSymbole);
    cutter->m_nDrawOrder = 10;
    auto* outline = new XPolyline;
    for (const auto& p : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
        outline->AddVertex(std::make_unique<XVertex>(p.first, p.second, 0.0));
    outline->SetClosed(true);
    outline->UpdateExtents();
    cutter->AddGraphic(outline);
    cutter->AddOutline(outline);
    auto* line = doc.AddObject(new XAlignement);
    auto polyline = [&](double y) {
        auto* p = new XPolyline;
        p->AddVertex(std::make_unique<XVertex>(-5, y, 0.0));
        p->AddVertex(std::make_unique<XVertex>(15, y, 0.0));
        p->UpdateExtents();
        p->m_pDoc = static_cast<XEntityDocument*>(&doc);
        line->AddGraphic(p);
        return p;
    };
    XPolyline* axis = polyline(5);
    polyline(5);
    const bool before = XCode::SetClippingSwitch(true);
    cutter->ClipOtherObjects();
    XCode::SetClippingSwitch(before);
    ASSERT_EQ(line->GetGraphics().size(), 3u) << "the axis stays, the other polyline is cut in two";
    EXPECT_EQ(line->GetGraphics()[0], axis);
    for (std::size_t i = 1; i < 3; ++i) {
        auto* piece = dynamic_cast<XPolyline*>(line->GetGraphics()[i]);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->m_pParent, line);
        EXPECT_EQ(piece->GetVertexList().size(), 2u);
        const double x = piece->FirstVertex()->m_x, to = piece->LastVertex()->m_x;
        EXPECT_TRUE((x == -5 && to == 0) || (x == 10 && to == 15)) << x << " " << to;
    }
}

TEST(XCode, UndoTakesBackTheLastNodesEntered) {
    ObjectsDoc doc;
    auto* line = doc.AddObject(new XAlignement);
    Node(*line);
    CCodeVertex* stop = Node(*line);
    Node(*line);
    Node(*line);
    XCode::UndoLastVertices(nullptr, false);
    EXPECT_EQ(line->GetNodeCount(), 3);
    XCode::UndoLastVertices(stop, false);
    EXPECT_EQ(line->GetNodeCount(), 2);
    XCode::UndoLastVertices(stop, true);
    EXPECT_EQ(line->GetNodeCount(), 1);
    XCode::UndoLastVertices(nullptr, false);
    EXPECT_TRUE(doc.entities.empty()) << "the last node took the object";
}

TEST(XCode, DuplicateNodesCollapse) {
    XAlignement line;
    CVisee v;
    for (double z : {1.0, 1.0, 2.0, 2.0, 2.0})
        Node(line, &v)->m_dZ = z;
    line.GetVertexAt(5)->m_dX = 0.001;
    line.RemoveDuplicateVertices();
    EXPECT_EQ(line.GetNodeCount(), 3);
}

} // namespace

#include "codification/objects/CodeVertexFormulaBinder.h"
#include "settings/XDico.h"

namespace {

// The formulas evaluated along an alignment's axis read the node tied to
// each vertex.
TEST(CodeVertexFormulaBinder, FormulasAlongTheAxisReadTheNodes) {
    static CCodeVertex sample;
    XDico dico;
    dico.AddCategory("CVERTEX", &sample);
    dico.AddDouble("EXCLIGNE",
                   XDicoRef<double>::Of<CCodeVertex>([](CCodeVertex& n) { return &n.m_distances.excLigne; }));
    XAlignement line;
    auto* axis = new XPolyline;
    for (double x : {0.0, 10.0, 20.0}) {
        CCodeVertex* node = Node(line);
        node->m_distances.excLigne = 2.5;
        auto v = std::make_unique<XVertex>(x, 0.0, 0.0);
        v->m_codeNode = node->GetLinkId();
        axis->AddVertex(std::move(v));
    }
    line.AddGraphic(axis);
    EXPECT_EQ(line.GetVertexAt(2)->FindDependantVertex(), std::next(axis->GetVertexList().begin())->get());
    auto before = XPolyline::SetVertexFormulaBinder({});
    InstallCodeVertexFormulaBinder();
    double first = 0;
    auto parallel = axis->OffsetByFormula("CVERTEX.EXCLIGNE", "", first, kPi / 2, kPi / 2, 1);
    XPolyline::SetVertexFormulaBinder(before);
    ASSERT_TRUE(parallel);
    EXPECT_DOUBLE_EQ(first, 2.5);
    for (const auto& v : parallel->GetVertexList())
        EXPECT_NEAR(v->m_y, 2.5, 1e-9);
    line.ClearGraphics();
    EXPECT_EQ(line.GetVertexAt(2)->FindDependantVertex(), nullptr);
}

} // namespace

namespace {

// An alignment that counts its rebuilds (the generation itself is the
// codification's business, not the observation's).
struct CountedLine : XAlignement {
    int regenerated = 0;
    bool Regenerate(int mode) override {
        EXPECT_EQ(mode, 1);
        ++regenerated;
        return true;
    }
};

struct CountedSymbol : XSymbole {
    int regenerated = 0;
    bool Regenerate(int mode) override {
        regenerated += mode;
        return true;
    }
};

} // namespace

// What an observation does to the real objects on its nodes: rebuild them
// once per node, take its nodes out of them (a symbol reached through a later
// node goes whole, an object left without nodes goes), or delete them.
TEST(XCode, AnObservationRebuildsDetachesOrDeletesTheObjectsOnItsNodes) {
    ObjectsDoc doc;
    auto visees = std::make_unique<std::array<CVisee, 3>>();
    CVisee &p0 = (*visees)[0], &p1 = (*visees)[1], &p2 = (*visees)[2];
    auto* wall = doc.AddObject(new CountedLine);    // p0 p1 p1 p2: stands without p1
    auto* lone = doc.AddObject(new CountedLine);    // p1 only: goes with it
    auto* tree = doc.AddObject(new CountedSymbol);  // p1 first, then p0: keeps p0
    auto* gate = doc.AddObject(new CountedSymbol);  // p2 first, then p1: goes whole
    Node(*wall, &p0);
    Node(*wall, &p1);
    Node(*wall, &p1);
    CCodeVertex* wallEnd = Node(*wall, &p2);
    Node(*lone, &p1);
    Node(*tree, &p1);
    CCodeVertex* treeSecond = Node(*tree, &p0);
    CCodeVertex* gateFirst = Node(*gate, &p2);
    Node(*gate, &p1);
    ASSERT_EQ(p1.GetCodeVertices().size(), 5u);

    p1.UpdateCodes();
    EXPECT_EQ(wall->regenerated, 2) << "once per node on the observation";
    EXPECT_EQ(lone->regenerated, 1);
    EXPECT_EQ(tree->regenerated, 1);
    EXPECT_EQ(gate->regenerated, 1);

    p1.DetachCodeObjects();
    EXPECT_TRUE(p1.GetCodeVertices().empty());
    ASSERT_EQ(doc.entities.size(), 2u) << "the lone line and the gate are gone";
    EXPECT_TRUE(doc.IsInEntityList(wall));
    EXPECT_TRUE(doc.IsInEntityList(tree));
    ASSERT_EQ(wall->GetNodeCount(), 2);
    EXPECT_EQ(wall->GetVertexAt(2), wallEnd);
    EXPECT_EQ(wall->regenerated, 4) << "rebuilt without each of its two nodes";
    ASSERT_EQ(tree->GetNodeCount(), 1);
    EXPECT_EQ(tree->GetVertexAt(1), treeSecond);
    EXPECT_EQ(tree->regenerated, 2);
    EXPECT_FALSE(HasNode(p2, gateFirst)) << "the gate's first node left P2 with it";
    EXPECT_EQ(p2.GetCodeVertices().size(), 1u);
    EXPECT_EQ(p0.GetCodeVertices().size(), 2u);

    p0.DeleteCodeObjects();
    EXPECT_TRUE(doc.entities.empty());
    EXPECT_TRUE(p0.GetCodeVertices().empty());
    EXPECT_TRUE(p2.GetCodeVertices().empty()) << "the wall's end left P2 as the wall went";
}

// A symbol an associated code made at a node of the observation stands on
// the same observation: the node goes alone, and the symbol goes through
// its own node, once.
TEST(XCode, DetachingANodeLeavesTheAssociatedSymbolToItsOwnNode) {
    ObjectsDoc doc;
    auto visees = std::make_unique<std::array<CVisee, 2>>();
    CVisee &p0 = (*visees)[0], &p1 = (*visees)[1];
    auto* wall = doc.AddObject(new CountedLine);
    auto* post = doc.AddObject(new CountedSymbol);
    Node(*wall, &p0);
    CCodeVertex* corner = Node(*wall, &p1);
    CCodeVertex* foot = Node(*post, &p1);
    foot->SetPivot(corner);
    foot->m_bGeneratedByAssociated = 1;
    ASSERT_EQ(p1.GetCodeVertices().size(), 2u);

    p1.DetachCodeObjects();
    EXPECT_TRUE(p1.GetCodeVertices().empty());
    ASSERT_EQ(doc.entities.size(), 1u);
    EXPECT_TRUE(doc.IsInEntityList(wall));
    EXPECT_EQ(wall->GetNodeCount(), 1);
    EXPECT_EQ(wall->regenerated, 1);
    EXPECT_EQ(p0.GetCodeVertices().size(), 1u);
}

namespace {

// A node symbol follows its line, in every direction, and is never turned
// upside down: along a straight line and along an arc, and on a symbol
// by its tangent.
TEST(XAlignement, NodeSymbolsFollowTheLineButNeverUpsideDown) {
    const double pi = std::numbers::pi;
    auto upsideDown = [pi](double r) { return r > pi / 2 && r < 3 * pi / 2; };
    for (int k = 0; k < 16; ++k) {
        const double dir = k * pi / 8 + 0.01;
        XAlignement line;
        auto* axis = new XPolyline(XEntityExtents{});
        line.AddGraphic(axis);
        std::vector<CCodeVertex*> nodes;
        for (int i = 0; i < 3; ++i) {
            auto node = std::make_unique<CCodeVertex>();
            node->m_dX = 5 * i * std::cos(dir), node->m_dY = 5 * i * std::sin(dir);
            nodes.push_back(node.get());
            ASSERT_TRUE(line.AddVertex(node, 1));
            auto v = std::make_unique<XVertex>(nodes.back()->m_dX, nodes.back()->m_dY, 0.0);
            v->m_codeNode = nodes.back()->GetLinkId();
            axis->AddVertex(std::move(v));
            nodes.back()->SetSymbolInsert(new XInsert(XEntityExtents{}));
        }
        line.OrientNodeSymbols();
        for (CCodeVertex* node : nodes) {
            const double r = static_cast<XInsert*>(node->GetSymbolInsert())->m_rotation;
            EXPECT_FALSE(upsideDown(r)) << k;
            EXPECT_NEAR(std::sin(r - dir), 0.0, 1e-9) << k; // along the line, either way
        }
    }
    // A quarter arc from (5, 0) to (0, 5) around the origin: the tangent
    // at its start points north, at its end (arriving) west, turned east.
    XAlignement arc;
    auto* axis = new XPolyline(XEntityExtents{});
    arc.AddGraphic(axis);
    std::vector<CCodeVertex*> nodes;
    for (auto [x, y] : {std::pair{5.0, 0.0}, {0.0, 5.0}}) {
        auto node = std::make_unique<CCodeVertex>();
        node->m_dX = x, node->m_dY = y;
        nodes.push_back(node.get());
        arc.AddVertex(node, 1);
        auto v = std::make_unique<XVertex>(x, y, 0.0);
        v->m_codeNode = nodes.back()->GetLinkId();
        axis->AddVertex(std::move(v));
        nodes.back()->SetSymbolInsert(new XInsert(XEntityExtents{}));
    }
    axis->VertexAt(0)->m_bulge = std::tan(pi / 8);
    arc.OrientNodeSymbols();
    EXPECT_NEAR(static_cast<XInsert*>(nodes[0]->GetSymbolInsert())->m_rotation, pi / 2, 1e-9);
    EXPECT_NEAR(static_cast<XInsert*>(nodes[1]->GetSymbolInsert())->m_rotation, 0.0, 1e-9);

    // A symbol's node turned by 2 radians shows the other way up.
    XSymbole symbol;
    auto node = std::make_unique<CCodeVertex>();
    CCodeVertex* raw = node.get();
    symbol.AddVertex(node, 1);
    raw->SetAngleXY(2.0);
    raw->SetSymbolInsert(new XInsert(XEntityExtents{}));
    symbol.OrientNodeSymbols();
    EXPECT_NEAR(static_cast<XInsert*>(raw->GetSymbolInsert())->m_rotation, 2.0 + pi, 1e-9);
}

} // namespace

namespace {

// The direction arrow: none once the line is closed, one on an open line
// even with its axis hidden, along the last segment or the last arc's
// tangent, and (1, 0, 0) with one node.
TEST(XAlignement, TheDirectionArrowFollowsTheEndOfTheLine) {
    auto make = [](XAlignement& line, std::initializer_list<std::array<double, 2>> points, int lastLink) {
        auto* axis = new XPolyline(XEntityExtents{});
        line.AddGraphic(axis);
        for (const auto& p : points) {
            auto node = std::make_unique<CCodeVertex>();
            node->m_dX = p[0], node->m_dY = p[1];
            node->m_nLiaison = 1;
            line.AddVertex(node, 1);
            axis->AddVertex(std::make_unique<XVertex>(p[0], p[1], 0.0));
        }
        line.GetVertexAt(line.GetNodeCount())->m_nLiaison = lastLink;
        return axis;
    };
    double point[3], dir[3];
    for (int closing : {-9, 0, 3, 4, 8, 9}) {
        XAlignement closed;
        make(closed, {{0, 0}, {4, 0}, {0, 3}}, closing);
        EXPECT_FALSE(closed.GetArrow(point, dir)) << closing;
    }
    XAlignement open;
    make(open, {{0, 0}, {4, 0}, {4, 3}}, 1);
    open.m_bAxisVisible = 0;
    ASSERT_TRUE(open.GetArrow(point, dir));
    EXPECT_DOUBLE_EQ(point[0], 4);
    EXPECT_DOUBLE_EQ(point[1], 3);
    EXPECT_DOUBLE_EQ(dir[0], 0);
    EXPECT_DOUBLE_EQ(dir[1], 3);
    XAlignement lone;
    make(lone, {{2, 2}}, 1);
    ASSERT_TRUE(lone.GetArrow(point, dir));
    EXPECT_EQ(std::vector<double>(dir, dir + 3), (std::vector<double>{1, 0, 0}));
    // A counter-clockwise quarter arc from (5, 0) to (0, 5): pointing west.
    for (double sign : {1.0, -1.0}) {
        XAlignement arc;
        XPolyline* axis = make(arc, {{5, 0}, {0, 5}}, 2);
        axis->VertexAt(0)->m_bulge = sign * 0.4;
        ASSERT_TRUE(arc.GetArrow(point, dir));
        EXPECT_DOUBLE_EQ(dir[0], -5 * sign);
        EXPECT_DOUBLE_EQ(dir[1], 0);
    }
}

TEST(XCode, AssociatedCodeValidityListsTheCodesAndGeneralizes) {
    ObjectsDoc doc;
    CCode& mur = doc.AddCode("MUR", CCode::kAlignment);
    for (const char* name : {"HAIE", "CLOTURE", "BORNE"}) {
        auto desc = std::make_unique<CCodeAssocieDesc>();
        desc->m_strCode = name;
        mur.m_arrCodesAssocies.push_back(std::move(desc));
    }
    doc.AddCode("SEUL", CCode::kAlignment);
    auto* line = doc.AddObject(new XAlignement(mur, false));
    CCodeVertex* first = Node(*line);
    CCodeVertex* second = Node(*line, nullptr, 2);
    CCodeVertex* third = Node(*line, nullptr, 3);
    second->m_arrExcludedAssociated = {"CLOTURE"};
    std::vector<AssociatedCodeRow> rows = AssociatedCodeRows(*second);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "HAIE");
    EXPECT_EQ(rows[1].name, "CLOTURE");
    EXPECT_EQ(rows[2].name, "BORNE");
    EXPECT_TRUE(rows[0].selected && !rows[1].selected && rows[2].selected);
    // OK on this node only, then for every node of the object.
    rows[1].selected = true, rows[2].selected = false;
    ApplyAssociatedCodeRows(*second, rows, false);
    EXPECT_EQ(second->m_arrExcludedAssociated, std::vector<std::string>{"BORNE"});
    EXPECT_TRUE(first->m_arrExcludedAssociated.empty());
    rows[0].selected = false;
    ApplyAssociatedCodeRows(*first, rows, true);
    for (const CCodeVertex* node : {first, second, third})
        EXPECT_EQ(node->m_arrExcludedAssociated, (std::vector<std::string>{"HAIE", "BORNE"}));
    // Nothing opens for a code without associated codes, a lost code or a
    // node without object.
    auto* lone = doc.AddObject(new XAlignement(*doc.FindCode("SEUL"), false));
    EXPECT_TRUE(AssociatedCodeRows(*Node(*lone)).empty());
    line->m_strCodeName = "PERDU";
    EXPECT_TRUE(AssociatedCodeRows(*first).empty());
    EXPECT_TRUE(AssociatedCodeRows(CCodeVertex()).empty());
}

TEST(CCodeVertex, AltitudeTextsTakeTheFirstFreePlaceAroundThePoint) {
    EXPECT_DOUBLE_EQ(AltitudeTextWidth("100.25", 0.5), 2.4);
    // Every place taken: the eight rectangles in their order.
    std::vector<AltitudeRect> tried;
    auto record = [&](const AltitudeRect& r) {
        tried.push_back(r);
        return true;
    };
    AltitudePlace none = PlaceAltitudeText(10, 20, 2, 1, -0.5, 0.25, false, record);
    EXPECT_FALSE(none.made) << "all eight places taken and no overflow layer: no text";
    ASSERT_EQ(tried.size(), 8u);
    const double expected[8][2] = {{10.5, 20.5}, {10.5, 19.5}, {10.5, 18.5}, {9, 20.5},
                                   {9, 18.5},    {7.5, 20.5},  {7.5, 19.5},  {7.5, 18.5}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(tried[i].x0, expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(tried[i].y0, expected[i][1]) << i;
        EXPECT_DOUBLE_EQ(tried[i].x1 - tried[i].x0, 2) << i;
        EXPECT_DOUBLE_EQ(tried[i].y1 - tried[i].y0, 1) << i;
    }
    AltitudePlace spill = PlaceAltitudeText(10, 20, 2, 1, -0.5, -0.25, true, record);
    EXPECT_TRUE(spill.made && spill.overflow);
    EXPECT_DOUBLE_EQ(spill.x, 10.5);
    EXPECT_DOUBLE_EQ(spill.y, 20.25);
    // Free from the n-th place on: centred ones on the point, left ones
    // ending at x - d.
    auto firstFree = [](int n) {
        return [n, count = 0](const AltitudeRect&) mutable { return count++ < n; };
    };
    AltitudePlace first = PlaceAltitudeText(10, 20, 2, 1, 0.5, 0, false, nullptr); // nothing around
    EXPECT_TRUE(first.made && !first.overflow);
    EXPECT_EQ(first.align, AltitudePlace::kLeft);
    EXPECT_DOUBLE_EQ(first.x, 10.5);
    EXPECT_DOUBLE_EQ(first.y, 20.5);
    AltitudePlace below = PlaceAltitudeText(10, 20, 2, 1, 0.5, 0, false, firstFree(4));
    EXPECT_EQ(below.align, AltitudePlace::kCentre);
    EXPECT_DOUBLE_EQ(below.x, 10);
    EXPECT_DOUBLE_EQ(below.y, 18.5);
    AltitudePlace left = PlaceAltitudeText(10, 20, 2, 1, 0.5, 0, false, firstFree(6));
    EXPECT_EQ(left.align, AltitudePlace::kRight);
    EXPECT_DOUBLE_EQ(left.x, 9.5);
    EXPECT_DOUBLE_EQ(left.y, 19.5);
}

} // namespace

namespace {

// The nearest axis segment whose foot falls on it: inside an arc's circle
// within its sweep, or on a straight segment between its ends.
TEST(XAlignement, TheNearestDirectionIsTakenWhereThePointProjectsOnTheAxis) {
    XAlignement line;
    auto* axis = new XPolyline(XEntityExtents{});
    line.AddGraphic(axis);
    for (const auto& p : {std::array<double, 2>{5, 0}, {0, 5}, {0, 10}})
        axis->AddVertex(std::make_unique<XVertex>(p[0], p[1], 0.0));
    // A counter-clockwise quarter circle about the origin, then north.
    XVertex* arc = axis->VertexAt(0);
    arc->m_bulge = std::tan(M_PI / 8);
    arc->m_radius = 5;
    struct Case {
        double x, y;
        bool found;
        double distance, angle;
    };
    for (const Case& c :
         {Case{3, 3, true, 5 - 3 * std::sqrt(2.0), 3 * M_PI / 4}, Case{-1, 7, true, 1, M_PI / 2},
          Case{3, -3, false, 0, 0}, Case{4, 4, false, 0, 0}, Case{0, 0, false, 0, 0}}) {
        const double at[2] = {c.x, c.y};
        double distance = -1, angle = -1;
        ASSERT_EQ(line.GetNearestDirection(at, distance, angle), c.found) << c.x << " " << c.y;
        if (!c.found) continue;
        EXPECT_NEAR(distance, c.distance, 1e-9) << c.x << " " << c.y;
        EXPECT_NEAR(angle, c.angle, 1e-9) << c.x << " " << c.y;
    }
}

} // namespace

namespace {

// A node's segment label names the segment to the next node: turned along
// it at its distance and offset, or on its middle at the mean height when
// centred; a label not placed, or of the last node, stays.
TEST(XCode, SegmentLabelsFollowTheSegmentTheyName) {
    XAlignement line;
    struct Node {
        double x, y, z;
        bool placed, centred;
        double distance, offset;
    };
    const Node nodes[] = {{0, 0, 1, true, false, 2, 0.5},
                          {10, 0, 3, true, true, 0, 1},
                          {10, 10, 5, false, false, 1, 1},
                          {0, 10, 7, true, false, 1, 1}};
    std::vector<XText*> labels;
    for (const Node& n : nodes) {
        auto node = std::make_unique<CCodeVertex>();
        node->m_dX = n.x, node->m_dY = n.y, node->m_dZ = n.z;
        node->m_bSegLabelPlaced = n.placed;
        node->m_bSegLabelCentred = n.centred;
        node->m_dSegLabelDistance = n.distance;
        node->m_dSegLabelOffset = n.offset;
        CCodeVertex* kept = node.get();
        line.AddVertex(node, 1);
        auto* text = new XText(XEntityExtents{});
        text->SetPosition(-1, -1, -1);
        kept->SetLabelText3(text);
        labels.push_back(text);
    }
    line.PlaceAllSegmentLabels();
    struct Expected {
        double x, y, z, rotation;
        int mode;
    };
    const Expected expected[] = {
        {2, 0.5, 1, 0, 0}, {9, 5, 4, M_PI / 2, 1}, {-1, -1, -1, 0, 0}, {-1, -1, -1, 0, 0}};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const XText& t = *labels[i];
        EXPECT_NEAR(t.m_position[0], expected[i].x, 1e-9) << i;
        EXPECT_NEAR(t.m_position[1], expected[i].y, 1e-9) << i;
        EXPECT_NEAR(t.m_position[2], expected[i].z, 1e-9) << i;
        EXPECT_NEAR(t.m_rotation, expected[i].rotation, 1e-9) << i;
        EXPECT_EQ(t.m_horizontalMode, expected[i].mode) << i;
    }
    EXPECT_NEAR(labels[1]->m_alignmentPoint[0], 9, 1e-9);
    EXPECT_NEAR(labels[1]->m_alignmentPoint[1], 5, 1e-9);
}

} // namespace
