// The code step after a new observation: the automatic code texts of a
// detection, a coded observation only centred, a cancelled entry that takes
// back only a new entry, and the interpretation switch put back.
#include "fieldwork/CodeStep.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XSymbole.h"
#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "entities/XInsert.h"
#include "fieldbook/CVisee.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "settings/XGeneralOptions.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

namespace {

class CodeStepTest : public ::testing::Test {
protected:
    ~CodeStepTest() override { doc.m_linkDetecteur.m_bRunning = false; }
    CVisee* File(const char* point) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = point;
        v->m_dXpt = 10, v->m_dYpt = 20, v->m_dZpt = 30;
        CVisee* raw = v.get();
        doc.m_arrVisees.Add(std::move(v));
        return raw;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(CodeStepTest, AutomaticCodesBuildTheCodeText) {
    struct Case {
        const char *point, *punctual, *alignment;
        bool detectionFamily;
        double distance;
        const char* expected;
    } cases[] = {
        {"A", "B", "C", false, 0.0, "A.0/B.0/C.1"},
        {"", "", "C", false, 0.25, "C.1X-25"},
        {"", "", "C", true, 0.25, "C.1"},
        {"A", "", "", false, 0.25, "A.0"},
        {"", "", "", false, 0.0, ""},
    };
    for (const Case& k : cases) {
        XAutoCodes codes{true, true, k.point, k.punctual, k.alignment};
        EXPECT_EQ(BuildAutomaticCode(doc, codes, k.detectionFamily, k.distance), k.expected) << k.expected;
    }

    // An open alignment of that code adds its offsets.
    auto open = std::make_unique<CCode>("C", CCode::kAlignment);
    auto bord = std::make_unique<CDeport>();
    bord->m_strNom = "BORD";
    bord->m_dDeports = {0.5};
    bord->m_strDeltaZ = "-0.1";
    open->m_lstDeports.push_back(std::move(bord));
    doc.AddOpenCode(std::move(open));
    XAutoCodes codes{true, true, "", "", "C"};
    EXPECT_EQ(BuildAutomaticCode(doc, codes, false, 0.0), "C.1&BORD.1X50Z-10");
}

TEST_F(CodeStepTest, UnderAutomaticCodingACodedObservationIsOnlyCentred) {
    doc.m_linkDetecteur.m_bRunning = true;
    CVisee* v = File("P1");
    v->m_strCode = "OLD";
    int centred = 0, entered = 0;
    XCodeStepHooks hooks;
    hooks.centreOn = [&](const double p[3]) {
        ++centred;
        EXPECT_EQ(p[2], 0.0);
    };
    hooks.enterCode = [&](CVisee&, int) { return ++entered; };
    XAutoCodes codes{true, true, "A", "", ""};
    EnterNewViseeCode(doc, v, 0, true, codes, 0.0, hooks);
    EXPECT_EQ(centred, 1);
    EXPECT_EQ(entered, 0);
    EXPECT_EQ(v->m_strCode, "OLD");

    CVisee* fresh = File("P2");
    EnterNewViseeCode(doc, fresh, 0, true, codes, 0.0, hooks);
    EXPECT_EQ(fresh->m_strCode, "A.0");
}

TEST_F(CodeStepTest, ACancelledEntryTakesBackOnlyANewEntry) {
    XCodeStepHooks hooks;
    hooks.enterCode = [](CVisee&, int) { return 0; };
    CVisee* first = File("P1");
    EnterNewViseeCode(doc, first, 0, true, {}, 0.0, hooks);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);

    // A sight that merged into or replaced an earlier one of the point stays
    // filed with the code it had.
    CVisee* earlier = File("P2");
    earlier->m_strCode = "MUR.1";
    File("P3");
    CVisee* merged = earlier;
    EnterNewViseeCode(doc, merged, 0, false, {}, 0.0, hooks);
    EXPECT_EQ(merged, earlier);
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 2);
    EXPECT_EQ(doc.m_arrVisees.GetAt(0)->m_strCode, "MUR.1");

    // A new entry in the middle goes, the others stay in place.
    CVisee* middle = doc.m_arrVisees.InsertAt(1, std::make_unique<CVisee>());
    EnterNewViseeCode(doc, middle, 0, true, {}, 0.0, hooks);
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 2);
    EXPECT_EQ(doc.m_arrVisees.GetAt(1)->m_strPoint, "P3");
}

TEST_F(CodeStepTest, TheConstraintToolRunsTheStepWithoutInterpretation) {
    XGeneralOptions& options = kst::document::DocumentOptions();
    options.m_bInterpretGeocodif = 1;
    std::int16_t during = -1;
    std::vector<int> handed;
    XCodeStepHooks hooks;
    hooks.currentTool = [] { return kConstraintTool; };
    hooks.handPoint = [&](int tool, const double[3], int) { handed.push_back(tool); };
    hooks.enterCode = [&](CVisee&, int) {
        during = options.m_bInterpretGeocodif;
        return 0;
    };
    CVisee* v = File("P1");
    EnterNewViseeCode(doc, v, 0, true, {}, 0.0, hooks);
    EXPECT_EQ(during, 0);
    EXPECT_EQ(options.m_bInterpretGeocodif, 1) << "back after a cancel";

    hooks.enterCode = [](CVisee&, int) { return 1; };
    v = File("P2");
    EnterNewViseeCode(doc, v, 0, true, {}, 0.0, hooks);
    EXPECT_EQ(handed, std::vector<int>{kConstraintTool});
    EXPECT_EQ(options.m_bInterpretGeocodif, 1);
}

// The walk of the point's nodes to the object the selection tool takes:
// placed symbols are passed over, a sub-node stands for its pivot's object.
TEST_F(CodeStepTest, TheSelectionTakesTheFirstObjectThePointDoesNotComplete) {
    CVisee point, base;
    XSymbole placed, waiting;
    placed.AddGraphic(new XInsert(XEntityExtents{0, 0, 0, 0, 0, 0}));
    XAlignement line, carrier;
    auto node = [](CVisee& v, XCode* object) {
        auto n = std::make_unique<CCodeVertex>();
        n->SetVisee(&v);
        n->m_pObject = object;
        return n;
    };
    std::vector<std::unique_ptr<CCodeVertex>> nodes;
    EXPECT_EQ(FindExtendedObject(point).node, nullptr) << "no node";

    nodes.push_back(node(point, &placed));
    EXPECT_EQ(FindExtendedObject(point).node, nullptr) << "every node a placed symbol";

    nodes.push_back(node(point, &waiting));
    nodes.push_back(node(point, &line));
    XExtendedObject found = FindExtendedObject(point);
    EXPECT_EQ(found.node, nodes[1].get()) << "a symbol without its block";
    EXPECT_EQ(found.object, &waiting);

    // The first node that is not a placed symbol: hung on a pivot as its
    // sub-node, the pivot's object is taken; a mere dependant keeps its own.
    nodes.erase(nodes.begin() + 1);
    auto pivot = node(base, &carrier);
    pivot->AddSubVertex(nodes[1].get());
    found = FindExtendedObject(point);
    EXPECT_EQ(found.node, nodes[1].get());
    EXPECT_EQ(found.object, &carrier);
    pivot->RemoveSubVertex(nodes[1].get());
    nodes[1]->SetPivot(pivot.get());
    EXPECT_EQ(FindExtendedObject(point).object, &line);

    // A node without object is found, with nothing to select.
    nodes[1]->SetPivot(nullptr);
    nodes[1]->m_pObject = nullptr;
    found = FindExtendedObject(point);
    EXPECT_EQ(found.node, nodes[1].get());
    EXPECT_EQ(found.object, nullptr);
    nodes.clear();
}

} // namespace
