#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "fieldbook/CViseeStation.h"
#include "fieldbook/XOpenXCode.h"
#include "fieldbook/XViseeCodeNode.h"
#include "fieldbook/XViseeHolders.h"
#include "geodesy/GeodesyServices.h"
#include "platform/system/Waits.h"
#include "settings/CShapeAttribute.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Answers from plain fields that a test sets before the call under test, and records what the
// observation asks of it in detached, regenerated and deleted. It doesn't own its nodes; the
// fixture does, so a node taken out of here still exists afterwards.
struct Object : XViseeCodedObject {
    Kind kind = Kind::Alignement;
    std::string code = "BOR";
    CodeInfo info{true, false, 0, "Aucun"};
    std::vector<const XViseeCodeNode*> nodes;
    std::vector<std::string> attributes;
    std::string table;
    std::vector<const CShapeAttribute*> shape;
    std::vector<XViseeCodeNode*> detached;
    bool standsWithoutNode = true; // DeleteVertexNode's answer
    int regenerated = 0;
    bool deleted = false;

    Kind GetCodedKind() const override { return kind; }
    std::string GetCodedName() const override { return code; }
    CodeInfo GetCodeInfo() const override { return info; }
    std::vector<const XViseeCodeNode*> GetCodeNodes() const override { return nodes; }
    bool GetFirstBlockAttributes(std::vector<std::string>& texts) const override {
        texts = attributes;
        return !attributes.empty();
    }
    // An empty table name stands for an object without a shape record; name and list are then left
    // untouched.
    bool GetShapeRecord(std::string& name, std::vector<const CShapeAttribute*>& list) const override {
        if (table.empty()) return false;
        name = table;
        list = shape;
        return true;
    }
    bool DeleteVertexNode(XViseeCodeNode* node) override;
    void RegenerateFromLibrary(int mode) override {
        EXPECT_EQ(mode, 1);
        ++regenerated;
    }
    void DeleteObject() override;
};

// As a real node does, leaves its observation when it goes and forgets an
// observation that goes first.
struct Node : XViseeCodeNode {
    Node() = default;
    // The observation and the owner keep this node's address, so a copy would be an unregistered
    // node whose destructor still asks for a removal.
    Node(const Node&) = delete;
    // visee is null once the node has left its observation or the observation has gone, so no
    // removal is asked of a destroyed CVisee.
    ~Node() {
        if (visee) visee->RemoveCodeVertex(this);
    }
    // The comparison matters because a node may already have been moved off the observation that
    // is going; only a pointer to that one is cleared.
    void ViseeDestroyed(const CVisee* v) override {
        if (visee == v) visee = nullptr;
    }
    Object* owner = nullptr;
    const XViseeCodeNode* pivot = nullptr;
    const XViseeCodeNode* reference = nullptr;
    CVisee* visee = nullptr;
    XViseeCodeValues values;
    bool vertex = true;

    bool IsCodeVertex() const override { return vertex; }
    XViseeCodedObject* GetOwnerObject() const override { return owner; }
    const XViseeCodeNode* GetPivotNode() const override { return pivot; }
    const XViseeCodeNode* GetReferenceNode() const override { return reference; }
    CVisee* GetNodeVisee() const override { return visee; }
    XViseeCodeValues GetCodeValues() const override { return values; }
};

bool Object::DeleteVertexNode(XViseeCodeNode* node) {
    detached.push_back(node);
    // As a real node taken out of its object, it leaves its observation for good.
    if (CVisee* v = std::exchange(static_cast<Node*>(node)->visee, nullptr)) v->RemoveCodeVertex(node);
    // The owner's list must lose the node as well, since rank in that list decides whether a
    // symbol's node is its first. The return value then tells the caller whether the object can
    // stay as it is or has to be regenerated.
    std::erase(nodes, node);
    return standsWithoutNode;
}

// Takes the object's nodes out of whatever observations they sit on, not just the one that asked.
// Each visee pointer is emptied before RemoveCodeVertex is called, so the Node destructor later
// finds nothing to remove. The list is cleared after the loop because the loop walks it.
void Object::DeleteObject() {
    deleted = true;
    for (const XViseeCodeNode* node : nodes) {
        auto* own = static_cast<Node*>(const_cast<XViseeCodeNode*>(node));
        if (CVisee* v = std::exchange(own->visee, nullptr)) v->RemoveCodeVertex(own);
    }
    nodes.clear();
}

struct Doc : CViseeDocument {
    std::vector<std::unique_ptr<CVisee>> visees;
    // Mutable because ShowViseeMessage is const but has to record the text.
    mutable std::vector<std::string> messages;
    // The button returned for each message: 6 is Yes and 7 is No. Tests change it between calls to
    // take both branches of the deletion question.
    int answer = 6;
    int computed = 0;
    std::size_t GetViseeCount() const override { return visees.size(); }
    CVisee* GetViseeAt(std::size_t i) const override { return visees[i].get(); }
    int ShowViseeMessage(const std::string& text, unsigned int) const override {
        messages.push_back(text);
        return answer;
    }
    void MarkCoordinatesComputed() override { ++computed; }
};

// Makes doc the current document for the length of a test. AddVisee never calls SetDocument, so
// its observations reach doc through that current pointer, which the destructor resets before the
// members are destroyed.
class CViseeCodeLinksTest : public ::testing::Test {
protected:
    CViseeCodeLinksTest() { CViseeDocument::SetCurrent(&doc); }
    ~CViseeCodeLinksTest() override { CViseeDocument::SetCurrent(nullptr); }

    // Observations are held by unique_ptr, so the returned reference stays valid when later calls
    // make the vector grow.
    CVisee& AddVisee(const std::string& station, const std::string& point, double x = 0, double y = 0) {
        doc.visees.push_back(std::make_unique<CVisee>());
        CVisee& v = *doc.visees.back();
        v.m_strStation = station;
        v.m_strPoint = point;
        v.m_dXpt = x;
        v.m_dYpt = y;
        return v;
    }
    Object& AddObject(XViseeCodedObject::Kind kind, const std::string& code) {
        objects.push_back(std::make_unique<Object>());
        objects.back()->kind = kind;
        objects.back()->code = code;
        return *objects.back();
    }
    // Ties the node on all sides: owner and visee in the node, then the owner's list, then the
    // observation's vertices. Call order therefore fixes both the element order in the extracted
    // code and the node's rank in its object. A liaison of -1 writes no number, so CAN comes out
    // bare while 1 gives BOR.1.
    Node& AddNode(CVisee& v, Object& owner, std::int32_t liaison = -1) {
        nodes.push_back(std::make_unique<Node>());
        Node& n = *nodes.back();
        n.owner = &owner;
        n.visee = &v;
        n.values.liaison = liaison;
        owner.nodes.push_back(&n);
        v.AddCodeVertex(&n);
        return n;
    }

    // Members are destroyed in reverse order, so the nodes go while doc still holds the
    // observations their destructors call. Moving doc below nodes would leave those calls with
    // dangling pointers.
    Doc doc;
    std::vector<std::unique_ptr<Object>> objects;
    std::vector<std::unique_ptr<Node>> nodes;
    XOpenCodeList open;
};

using Kind = XViseeCodedObject::Kind;

TEST_F(CViseeCodeLinksTest, SeparatorsNamesParametersAndOperators) {
    CVisee& v = AddVisee("S1", "P1");
    Node& a = AddNode(v, AddObject(Kind::Alignement, "BOR"), 1);
    Node& b = AddNode(v, AddObject(Kind::Alignement, "CAN"));
    // The pivot is the element just written, so CAN is joined with '='. MUR below has the same
    // pivot, but CAN now stands between them, and it gets '/' instead.
    b.pivot = &a;
    Node& c = AddNode(v, AddObject(Kind::Alignement, "MUR"), 2);
    c.pivot = &a; // not the element just before it
    // Just the first nbParam entries are written, here .3.-4; the 9s must not appear. The lengths
    // that follow come out multiplied by 100: 0.1 gives S10, -0.3 gives X-30 and 0.04 gives A4.
    // The sign of excVisee goes into the letter, so -0.25 is D25 and, further down, 0.5 is G50.
    c.values.nbParam = 2;
    c.values.params = {3, -4, 9, 9, 9, 9};
    c.values.symetrie = 0.1;
    c.values.prolongement = 0.2;
    c.values.excLigne = -0.3;
    c.values.ajoutDist = 0.04;
    c.values.deltaZ = 1;
    c.values.excVisee = -0.25;
    v.ExtractCodes(open);
    EXPECT_EQ(v.m_strCode, "BOR.1=CAN/MUR.2.3.-4S10P20X-30A4Z100D25");

    // Resetting the values also drops the liaison and parameters, so MUR is bare. The pivot
    // belongs to the node and not to its values, so the '/' stays.
    c.values = {};
    c.values.excVisee = 0.5;
    v.ExtractCodes(open);
    EXPECT_EQ(v.m_strCode, "BOR.1=CAN/MURG50");
    c.values.excVisee = 0;
    v.ExtractCodes(open);
    EXPECT_EQ(v.m_strCode, "BOR.1=CAN/MUR") << "EXCVISEE 0 writes neither G nor D";

    CVisee& empty = AddVisee("S1", "P2");
    // With no vertices the previous code is overwritten by an empty string, not kept.
    empty.m_strCode = "OLD";
    empty.ExtractCodes(open);
    EXPECT_EQ(empty.m_strCode, "");
}

TEST_F(CViseeCodeLinksTest, OpenCodesTakeSuffixesWhilePointObjectsCloseAtOnce) {
    CVisee& first = AddVisee("S1", "P1");
    CVisee& second = AddVisee("S1", "P2");
    // Both ARB points keep the plain name because a point object doesn't hold its code open. The
    // first BOR has liaison 1 and stays open, which forces the suffix on the second: BOR, then
    // BORa.
    AddNode(first, AddObject(Kind::CodePoint, "ARB"));
    AddNode(first, AddObject(Kind::Alignement, "BOR"), 1);
    AddNode(second, AddObject(Kind::CodePoint, "ARB"));
    AddNode(second, AddObject(Kind::Alignement, "BOR"), 1);
    first.ExtractCodes(open);
    second.ExtractCodes(open);
    EXPECT_EQ(first.m_strCode, "ARB/BOR.1");
    EXPECT_EQ(second.m_strCode, "ARB/BORa.1");
    ASSERT_EQ(open.Entries().size(), 2u) << "the two alignments stay open";

    // Closing liaisons free the name for the next object of the code.
    CVisee& third = AddVisee("S1", "P3");
    // Objects are numbered by creation: 0 and 2 are the ARB points, 1 and 3 the two BOR lines.
    // Liaisons 0 and 9 both close, yet each element is still written under its open name before
    // the entry goes.
    AddNode(third, *objects[1], 0);
    AddNode(third, *objects[3], 9);
    third.ExtractCodes(open);
    EXPECT_EQ(third.m_strCode, "BOR.0/BORa.9");
    EXPECT_TRUE(open.Entries().empty());
}

TEST_F(CViseeCodeLinksTest, TheTwentyEighthObjectOfACodeKeepsZ) {
    std::vector<std::string> names;
    // The first object takes the bare code and the next 26 take a to z, so index 1 is HAIEa and
    // index 26 is HAIEz. Index 27 has no letter left and repeats z, which means names are not
    // unique beyond 27 open objects.
    for (int i = 0; i < 28; ++i)
        names.push_back(open.FindOrAdd(AddObject(Kind::Alignement, "HAIE")).name);
    EXPECT_EQ(names[0], "HAIE");
    EXPECT_EQ(names[1], "HAIEa");
    EXPECT_EQ(names[26], "HAIEz");
    EXPECT_EQ(names[27], "HAIEz");
    EXPECT_EQ(GetOpenCodeName(open, *objects[5]), "HAIEe") << "an object with an entry keeps its name";

    Object& unknown = AddObject(Kind::Alignement, "XYZ");
    // A code missing from the library still yields its plain name, together with one message, so
    // the caller gets a usable string.
    unknown.info.found = false;
    EXPECT_EQ(GetOpenCodeName(open, unknown), "XYZ");
    ASSERT_EQ(doc.messages.size(), 1u);
    EXPECT_EQ(doc.messages[0], "Impossible de trouver le code XYZ dans la bibliothèque");
}

TEST_F(CViseeCodeLinksTest, ReferencesSymbolsAssociatedCodesAndComments) {
    CVisee& base = AddVisee("S1", "P1");
    Object& line = AddObject(Kind::Alignement, "BOR");
    Node& onLine = AddNode(base, line, 1);
    // Has to run before the symbol is extracted: liaison 1 leaves BOR in the open list, and that
    // entry supplies the name written after ARB.
    base.ExtractCodes(open);

    CVisee& v = AddVisee("S1", "P2");
    Object& symbol = AddObject(Kind::Symbole, "ARB");
    symbol.attributes = {"12", "CHENE"};
    Node& s = AddNode(v, symbol);
    s.reference = &onLine;
    // Just one comment ends the code, after two spaces. The later node's "dernier" is the one that
    // appears, and this text is dropped.
    s.values.commentaire = "premier";
    Object& lost = AddObject(Kind::Alignement, "CLO");
    Node& orphan = AddNode(v, AddObject(Kind::CodePoint, "PT"));
    Node& other(AddNode(AddVisee("S1", "P9"), lost));
    // Observation P9 is never extracted, so CLO has no open name. PT is then written without a
    // reference and a message is raised, quoting the code as it stands before the comment is
    // added.
    orphan.reference = &other; // CLO is not open
    orphan.values.commentaire = "dernier";
    v.ExtractCodes(open);
    EXPECT_EQ(v.m_strCode, "ARBBOR!12!CHENE!/PT  dernier");
    ASSERT_EQ(doc.messages.size(), 1u);
    EXPECT_EQ(doc.messages[0],
              "Impossible de résoudre l'orientation: visée de S1 sur P2, code ARBBOR!12!CHENE!/PT");

    // An associated code's node is consumed: the next node writes nothing.
    CVisee& w = AddVisee("S1", "P3");
    Object& main = AddObject(Kind::Alignement, "CAB");
    // The vertices are CAB, X, CAB2 and FIN, at indexes 0 to 3. X is not a code vertex and is
    // passed over, so CAB2 is the node consumed for the association. FIN takes index 2 as its
    // pivot and gets '=' although CAB2 itself wrote nothing.
    main.info.associatedCount = 1;
    main.info.associatedName = "CAB2";
    AddNode(w, main, 1);
    Node& filler = AddNode(w, AddObject(Kind::Alignement, "X"));
    filler.vertex = false;
    AddNode(w, AddObject(Kind::Alignement, "CAB2"), 1);
    Node& after = AddNode(w, AddObject(Kind::Alignement, "FIN"));
    after.pivot = w.GetCodeVertices()[2];
    w.ExtractCodes(open);
    EXPECT_EQ(w.m_strCode, "CAB.1=FIN") << "the consumed node counts as the element before the next";
}

TEST_F(CViseeCodeLinksTest, OffsetOperators) {
    CVisee& ref = AddVisee("S1", "R", 0, 0);
    CVisee& v = AddVisee("S1", "P", 10, 0);
    v.ApplyOffsetOperators(0, 0, 0, 0, 0, 0, 0, nullptr, &ref);
    EXPECT_EQ(doc.computed, 0) << "all zeros touch nothing";
    EXPECT_EQ(v.m_dXpt, 10);

    std::vector<XGeodesyMessage> messages;
    // The hook captures the local vector by reference. It is put back before the first ASSERT,
    // which could leave the test early with the hook still pointing at a dead vector.
    GeodesyMessageHook old = SetGeodesyMessageHook([&](const XGeodesyMessage& m) { messages.push_back(m); });
    // The line runs from ref at (0, 0) to (10, 0), so an extension of 1 moves X to 11. The
    // perpendicular offset of 20 is refused with a message and leaves Y at 0, and the last 0.5
    // raises Z. However many operators apply, the document is told once.
    v.ApplyOffsetOperators(0, 0, 1, 20, 0, 0, 0.5, nullptr, &ref);
    SetGeodesyMessageHook(old);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Excentrement perpendiculaire non possible!!!");
    EXPECT_NEAR(v.m_dXpt, 11, 1e-9) << "the extension still applies";
    EXPECT_NEAR(v.m_dYpt, 0, 1e-9);
    EXPECT_NEAR(v.m_dZpt, 0.5, 1e-9);
    EXPECT_EQ(doc.computed, 1);

    struct Station : CViseeStation {
        std::string name = "S1";
        const std::string& GetStationName() const override { return name; }
        double GetStationX() const override { return 0; }
        double GetStationY() const override { return 0; }
        double GetStationZ() const override { return 0; }
        double GetInstrumentHeight() const override { return 0; }
        double GetOrientation() const override { return 0; }
        bool IsKnownInPlan() const override { return true; }
        bool IsKnownInHeight() const override { return false; }
    } station;
    CVisee& w = AddVisee("S1", "Q", 10, 0);
    // No reference observation is given, so the direction comes from the station at the origin.
    // Sighting along +X puts the left side at +Y, and the point goes from (10, 0) to (10, 1).
    w.ApplyOffsetOperators(0, 1, 0, 0, 0, 0, 0, &station, nullptr);
    EXPECT_NEAR(w.m_dXpt, 10, 1e-9);
    EXPECT_NEAR(w.m_dYpt, 1, 1e-9) << "positive G is to the left of the line of sight";
}

TEST_F(CViseeCodeLinksTest, RenamesReachEveryConstructionReferenceAndTheCogoRadiusFollows) {
    // The point name is matched whatever the station: both S1:P5 and S2:P5 change in the second
    // case, and so does a P5 with an empty station. Another point, a construction without operands
    // and free text come back unchanged.
    const struct {
        std::string before, after;
    } cases[] = {
        {"!I!S1:P5:1.000000:2.000000:3.000000!", "!I!S1:P6:1.000000:2.000000:3.000000!"},
        {"!B!S1:P5:3!S2:P5:4!", "!B!S1:P6:3!S2:P6:4!"},
        {"!C!:P5!", "!C!:P6!"},
        {"!M!S2:P5!", "!M!S2:P6!"},
        {"!B!S1:P7:3!", "!B!S1:P7:3!"},
        {"!I!", "!I!"},
        {"texte libre", "texte libre"},
    };
    for (const auto& c : cases) {
        CVisee v;
        v.m_strPoint = "P5";
        v.m_strAttrib[7] = c.before;
        v.RenamePoint("P5", "P6");
        EXPECT_EQ(v.m_strAttrib[7], c.after) << c.before;
        EXPECT_EQ(v.m_strPoint, "P6");
    }

    // Two observations share the name P5 at different distances from the arc at the origin: 10 for
    // (6, 8) and 5 for (3, 4). The radius therefore shows which one was picked.
    CVisee& far = AddVisee("S1", "P5", 6, 8);
    CVisee& near = AddVisee("S2", "P5", 3, 4);
    CVisee& arc = AddVisee("S1", "A1", 0, 0);
    arc.m_strAttrib[7] = "!C!:P5!";
    arc.UpdateCogoRadius();
    EXPECT_DOUBLE_EQ(arc.m_dCogoRayon, 10) << "an empty station takes the first observation of the point";
    arc.m_strAttrib[7] = "!M!S2:P5!";
    arc.UpdateCogoRadius();
    EXPECT_DOUBLE_EQ(arc.m_dCogoRayon, 5);

    // arc is included although its own name is A1, because its construction text still names P5.
    // Renaming the points alone would leave that reference with nothing to find.
    for (CVisee* v : {&far, &near, &arc})
        v->RenamePoint("P5", "P6");
    arc.UpdateCogoRadius();
    EXPECT_DOUBLE_EQ(arc.m_dCogoRayon, 5) << "the renamed point is still found";

    for (const char* none : {"", "!I!S2:P6:0:0:0!", "!C!P6!", "!C!"}) {
        arc.m_strAttrib[7] = none;
        // The 99 shows that a construction giving no radius writes 0 and doesn't leave the earlier
        // value. "!C!P6!" falls in this group because it lacks the colon between station and
        // point.
        arc.m_dCogoRayon = 99;
        arc.UpdateCogoRadius();
        EXPECT_EQ(arc.m_dCogoRayon, 0) << none;
    }
}

TEST_F(CViseeCodeLinksTest, ShapeAttributesByRankAndSort) {
    // Declared before the attributes, which are built from their addresses.
    CShapeAttributeDesc name("NOM", kShapeString), height("HAUT", kShapeReal);
    std::vector<std::unique_ptr<CShapeAttribute>> values;
    CVisee& v = AddVisee("S1", "P1");
    const std::pair<const char*, const char*> records[] = {{"A", "5"}, {"B", "12"}, {"C", "7"}};
    for (auto [n, h] : records) {
        Object& o = AddObject(Kind::CodePoint, "ARB");
        o.table = "ARBRES";
        for (auto [desc, text] : {std::pair{&name, n}, std::pair{&height, h}}) {
            values.push_back(std::make_unique<CShapeAttribute>(desc));
            values.back()->m_strValue = text;
            o.shape.push_back(values.back().get());
        }
        AddNode(v, o);
    }
    // Turns a null result into "-", so a missing rank can be compared as text. A null sort leaves
    // the records in vertex order, and ranks start at 1.
    auto find = [&](int rank, const char* sort, bool ascending = true) -> std::string {
        const std::string s = sort ? sort : "";
        const CShapeAttribute* a =
            v.FindShapeAttribute("ARBRES", "nom", rank, sort ? &s : nullptr, ascending);
        return a ? a->m_strValue : "-";
    };
    EXPECT_EQ(find(1, nullptr), "A");
    EXPECT_EQ(find(3, nullptr), "C");
    EXPECT_EQ(find(1, "HAUT"), "A");
    // The heights 5, 12 and 7 sort to A, C, B. As text, "12" would come first and rank 2 would be
    // A.
    EXPECT_EQ(find(2, "haut"), "C") << "numbers compare as numbers: 7 before 12";
    EXPECT_EQ(find(1, "HAUT DESC"), "B");
    EXPECT_EQ(find(1, "HAUT", false), "B");
    EXPECT_EQ(find(1, "NOM DESC"), "C");
    EXPECT_EQ(find(0, nullptr), "-");
    EXPECT_EQ(find(4, "HAUT"), "-");
    EXPECT_EQ(v.FindShapeAttribute("arbres", "NOM", 1, nullptr, true), nullptr) << "the table name is exact";
}

TEST_F(CViseeCodeLinksTest, UseByObjectsAndTheDeletionQuestion) {
    CVisee& v = AddVisee("S1", "P1");
    CVisee& w = AddVisee("S1", "P2");
    Object& line = AddObject(Kind::Alignement, "BOR");
    // Has the same code as line but no node, so use is decided by the object and not by its name.
    Object& none = AddObject(Kind::Alignement, "BOR");
    AddNode(v, line);
    AddNode(w, line);
    AddNode(v, AddObject(Kind::CodePoint, "ARB"));
    EXPECT_TRUE(v.IsUsedByObject(line));
    EXPECT_FALSE(v.IsUsedByObject(none));

    doc.answer = 7; // No
    // The count in the message is of objects with a node on this observation, BOR and ARB.
    // Answering No must leave both nodes in place so that the question can be asked again below.
    EXPECT_FALSE(v.ConfirmDelete());
    EXPECT_EQ(v.GetCodeVertices().size(), 2u);
    ASSERT_EQ(doc.messages.size(), 1u);
    EXPECT_NE(doc.messages[0].find("La visée de S1 sur P1 est référencée par un 2 objet(s)"),
              std::string::npos);
    doc.answer = 6; // Yes
    EXPECT_TRUE(v.ConfirmDelete());
    EXPECT_TRUE(v.GetCodeVertices().empty());
    EXPECT_EQ(line.detached.size(), 1u);
    EXPECT_EQ(w.GetCodeVertices().size(), 1u) << "the other observation keeps its node";
    EXPECT_TRUE(AddVisee("S1", "P3").ConfirmDelete()) << "nothing to ask";
}

// The holders above the field book, as the contours and the sketch install them.
struct Holders {
    // Static because the hooks are lambdas without captures and can reach nothing else. The
    // destructor must reset these, or one test's records would show up in the next.
    static inline const CVisee* underContour = nullptr;
    static inline std::vector<std::pair<XSommetReseau*, char>> told; // 'u' unfixed, 'r' released
    Holders() {
        // Each setter returns the hook it replaces, which the destructor puts back.
        previousUse = XViseeHolders::SetContourUse([](const CVisee& v) { return &v == underContour; });
        previousUnfixer = XViseeHolders::SetSommetUnfixer([](XSommetReseau* s) { told.emplace_back(s, 'u'); });
        previousReleaser = CVisee::SetSommetReleaser([](XSommetReseau* s) { told.emplace_back(s, 'r'); });
    }
    ~Holders() {
        XViseeHolders::SetContourUse(previousUse);
        XViseeHolders::SetSommetUnfixer(previousUnfixer);
        CVisee::SetSommetReleaser(previousReleaser);
        underContour = nullptr;
        told.clear();
    }
    XViseeHolders::ContourUse previousUse;
    XViseeHolders::SommetUnfixer previousUnfixer;
    CVisee::SommetReleaser previousReleaser;
};

TEST_F(CViseeCodeLinksTest, AContourKeepsTheObservationAndItsSketchVertexLetsGo) {
    Holders holders;
    auto* vertexA = reinterpret_cast<XSommetReseau*>(0x1000); // never read here
    auto* vertexB = reinterpret_cast<XSommetReseau*>(0x2000);
    CVisee& bound = AddVisee("", "B1");
    Object& line = AddObject(Kind::Alignement, "BOR");
    AddNode(bound, line);
    bound.m_pSommetReseau = vertexA;
    // ConfirmDelete checks in a fixed order, shown by the three attempts here: the contour first,
    // then the question on coded objects, and last the sketch vertex. A refusal at either of the
    // first two steps leaves the vertex pointer set and calls no hook.
    Holders::underContour = &bound;
    EXPECT_FALSE(bound.ConfirmDelete());
    ASSERT_EQ(doc.messages.size(), 1u) << "refused before any question on the coded objects";
    EXPECT_EQ(doc.messages[0],
              "La visée est référencée par un contour supprimez cette référence avant de supprimer la visée");
    EXPECT_EQ(bound.GetCodeVertices().size(), 1u);
    EXPECT_EQ(bound.m_pSommetReseau, vertexA);
    EXPECT_TRUE(Holders::told.empty());

    doc.answer = 7; // No to the coded objects: the vertex keeps its point
    Holders::underContour = nullptr;
    EXPECT_FALSE(bound.ConfirmDelete());
    EXPECT_EQ(bound.m_pSommetReseau, vertexA);
    EXPECT_TRUE(Holders::told.empty());

    doc.answer = 6;
    bound.m_nFlags = CVisee::kKnownXY;
    EXPECT_TRUE(bound.ConfirmDelete());
    EXPECT_EQ(bound.m_pSommetReseau, nullptr);
    // With known plan coordinates the vertex is unfixed and then released. The order is part of
    // the comparison, since told is an ordered list.
    const std::vector<std::pair<XSommetReseau*, char>> known{{vertexA, 'u'}, {vertexA, 'r'}};
    EXPECT_EQ(Holders::told, known);

    Holders::told.clear();
    CVisee& measured = AddVisee("S1", "P1");
    measured.m_pSommetReseau = vertexB;
    EXPECT_TRUE(measured.ConfirmDelete()) << "nothing to ask";
    const std::vector<std::pair<XSommetReseau*, char>> notKnown{{vertexB, 'r'}};
    EXPECT_EQ(Holders::told, notKnown) << "a point not known leaves the vertex's mark alone";
}

TEST_F(CViseeCodeLinksTest, DetachingTakesNodesOutAndASymbolGoesWholeFromAnyButItsFirstNode) {
    CVisee& v = AddVisee("S1", "P1");
    CVisee& w = AddVisee("S1", "P2");
    Object& line = AddObject(Kind::Alignement, "BOR");
    Object& rebuilt = AddObject(Kind::Alignement, "MUR");
    rebuilt.standsWithoutNode = false;
    Object& fromFirst = AddObject(Kind::Symbole, "ARB");
    Object& fromSecond = AddObject(Kind::Symbole, "REG");
    AddNode(v, line);
    AddNode(w, line);
    AddNode(v, rebuilt);
    // Creation order sets the ranks: ARB has its first node on v, REG has its first on w.
    // Detaching v therefore takes one node out of ARB but deletes REG whole, through its second
    // node.
    AddNode(v, fromFirst);
    AddNode(w, fromFirst);
    AddNode(w, fromSecond);
    AddNode(v, fromSecond);
    Node& other = AddNode(v, line);
    other.vertex = false; // passed over, owner or not

    v.DetachCodeObjects();
    EXPECT_TRUE(v.GetCodeVertices().empty());
    // line has two nodes on v, but the one with vertex false is not handed to DeleteVertexNode, so
    // one detachment is recorded while the observation's list still ends empty.
    EXPECT_EQ(line.detached.size(), 1u);
    EXPECT_EQ(line.regenerated, 0);
    EXPECT_FALSE(line.deleted);
    EXPECT_EQ(rebuilt.regenerated, 1) << "an object that cannot stand without the node is rebuilt";
    EXPECT_EQ(fromFirst.detached.size(), 1u);
    EXPECT_FALSE(fromFirst.deleted);
    EXPECT_TRUE(fromSecond.detached.empty());
    EXPECT_TRUE(fromSecond.deleted);
    // w started with three nodes; deleting REG took away the one it had there.
    EXPECT_EQ(w.GetCodeVertices().size(), 2u) << "the line's and the first symbol's nodes on P2 stay";
}

TEST_F(CViseeCodeLinksTest, DeletingDestroysEveryObjectOnceAndRebuildingGoesNodeByNode) {
    CVisee& v = AddVisee("S1", "P1");
    CVisee& w = AddVisee("S1", "P2");
    Object& line = AddObject(Kind::Alignement, "BOR");
    Object& tree = AddObject(Kind::Symbole, "ARB");
    AddNode(v, line);
    AddNode(v, line); // twice on the one observation
    AddNode(w, line);
    AddNode(v, tree);

    v.UpdateCodes();
    EXPECT_EQ(line.regenerated, 2) << "once per node";
    EXPECT_EQ(tree.regenerated, 1);

    // DeleteObject calls RemoveCodeVertex on v while this call is still running, and line drops
    // both of its nodes at once. Code that walks the vertex list here must allow for it shrinking
    // by more than one.
    v.DeleteCodeObjects();
    EXPECT_TRUE(v.GetCodeVertices().empty());
    EXPECT_TRUE(line.deleted);
    EXPECT_TRUE(tree.deleted);
    EXPECT_TRUE(w.GetCodeVertices().empty()) << "the deleted line's node left P2 too";
}

TEST_F(CViseeCodeLinksTest, AnotherThreadPostsTheRebuildInsteadOfTouchingTheObjects) {
    // Records the posted identity and rebuilds nothing, so regenerated stays 0 until UpdateCodes
    // runs on the interface thread.
    struct PostingDoc : Doc {
        std::vector<std::uint64_t> posted;
        void PostUpdateCodes(std::uint64_t identity) override { posted.push_back(identity); }
    } posting;
    auto visee = std::make_unique<CVisee>();
    visee->SetDocument(&posting);
    Object& line = AddObject(Kind::Alignement, "BOR");
    AddNode(*visee, line);

    // Registers the test's own thread as the interface thread, so the call from link counts as
    // foreign. It is reset at the end because the registration outlives the test.
    platform::SetMessagePump(std::this_thread::get_id(), [] {});
    std::thread link([&] { visee->UpdateCodes(); });
    // The join comes before the checks, so that posted and regenerated are not read while the
    // other thread may write them.
    link.join();
    EXPECT_EQ(line.regenerated, 0);
    EXPECT_EQ(posting.posted, (std::vector<std::uint64_t>{visee->XEntity::GetIdentity()}));
    visee->UpdateCodes(); // on the interface thread
    EXPECT_EQ(line.regenerated, 1);
    platform::SetMessagePump({}, {});
    // The node belongs to the fixture and outlives visee, so it is detached while the observation
    // still exists.
    visee->DetachCodeObjects();
}

} // namespace
