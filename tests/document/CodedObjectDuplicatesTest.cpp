// Topographic objects generated twice: the later copies go, each named in
// the report, and only exact copies of code and nodes count.
#include "document/CodedObjectDuplicates.h"
#include "FakeAppServices.h"
#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCodePoint.h"
#include "document/CKestDoc.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Nodes = std::vector<std::array<double, 3>>;

class CodedObjectDuplicatesTest : public ::testing::Test {
protected:
    CodedObjectDuplicatesTest() {
        doc.OnNewDocument();
        for (const char* name : {"BORD", "MUR"})
            doc.m_arrCodes.Add(std::make_unique<CCode>(name, CCode::kPoint, &doc));
        // Carriage returns are dropped on the way in, so the expected reports can be written with
        // plain line feeds.
        doc.m_appendToPad = [this](const std::string& text) {
            for (char c : text)
                if (c != '\r') report += c;
            return true;
        };
    }

    // Builds an object with one node per coordinate triple and hands it to the document. The
    // pointer returned serves to identify it afterwards.
    XCode* Object(const char* code, const Nodes& nodes) {
        auto object = std::make_unique<XCodePoint>(code);
        XCodePoint* raw = object.get();
        raw->m_pDoc = &doc;
        for (const auto& p : nodes) {
            auto node = std::make_unique<CCodeVertex>();
            node->m_dX = p[0], node->m_dY = p[1], node->m_dZ = p[2];
            raw->AddVertex(node, 1);
        }
        doc.AddEntity(std::move(object));
        return raw;
    }

    std::vector<XEntity*> Listed() const { return doc.GetEntityList().Items(); }

    // The folders and the fake services come before the document so that they exist when it is
    // constructed and outlive it.
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    std::string report;
};

// The heights rise along the side, so the same three points in reverse order make a different
// sequence.
const Nodes kSide = {{0, 0, 10}, {5, 0, 10.5}, {5, 5, 11}};

TEST_F(CodedObjectDuplicatesTest, OnlyAnExactCopyOfCodeAndNodesIsRemoved) {
    struct Case {
        const char* what;
        const char* code;
        Nodes nodes;
        // How many objects must go. Coordinates compare by value and without tolerance: 0.000001
        // in Z keeps both objects, while -0.0 equals 0.0 and the copy goes.
        int removed;
    } cases[] = {
        {"the same code and nodes", "BORD", kSide, 1},
        {"the nodes reversed", "BORD", {kSide[2], kSide[1], kSide[0]}, 0},
        {"another code", "MUR", kSide, 0},
        {"one Z apart", "BORD", {kSide[0], kSide[1], {5, 5, 11.000001}}, 0},
        {"a node fewer", "BORD", {kSide[0], kSide[1]}, 0},
        {"-0.0 for 0.0", "BORD", {{-0.0, 0, 10}, kSide[1], kSide[2]}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the document leaves each case with just its own two objects; the codes added by
        // the constructor stay.
        doc.RemoveEntities([](const XEntity&) { return true; });
        report.clear();
        XCode* first = Object("BORD", kSide);
        XCode* second = Object(c.code, c.nodes);
        EXPECT_EQ(RemoveDuplicateCodedObjects(doc), c.removed);
        const std::vector<XEntity*> left = Listed();
        if (c.removed) {
            // Comparing addresses shows that the earlier object survives, which equal contents
            // could not tell.
            EXPECT_EQ(left, std::vector<XEntity*>{first});
            EXPECT_EQ(report, "Suppression objet BORD\nNombre d'objets supprimés: 1\n");
        } else {
            EXPECT_EQ(left, (std::vector<XEntity*>{first, second}));
            EXPECT_EQ(report, "");
        }
    }
}

TEST_F(CodedObjectDuplicatesTest, EachFirstObjectKeepsItsPlaceAndItsCopiesAreNamedAfterIt) {
    XCode* bord = Object("BORD", kSide);
    XCode* mur = Object("MUR", kSide);
    Object("BORD", kSide);
    Object("MUR", kSide);
    // Same code as the first object but other nodes, so it must survive among the copies.
    XCode* other = Object("BORD", {{1, 2, 3}});
    Object("BORD", kSide);
    // The selected object is one of those kept, yet the selection is expected to be empty after
    // the removal.
    doc.Select(mur);
    EXPECT_EQ(RemoveDuplicateCodedObjects(doc), 3);
    EXPECT_EQ(Listed(), (std::vector<XEntity*>{bord, mur, other}));
    // The walk from the first BORD finds both its copies before the MUR's.
    EXPECT_EQ(report, "Suppression objet BORD\nSuppression objet BORD\nSuppression objet MUR\n"
                      "Nombre d'objets supprimés: 3\n");
    EXPECT_EQ(doc.GetSelection().GetCount(), 0);
    // Once cleaned, nothing more goes.
    report.clear();
    // With no copy left, the second run returns 0 and writes nothing, not even a total line.
    EXPECT_EQ(RemoveDuplicateCodedObjects(doc), 0);
    EXPECT_EQ(report, "");
}

// FOSSE is not among the codes the constructor adds. Two identical objects of it therefore both
// stay, and the report stays empty.
TEST_F(CodedObjectDuplicatesTest, ObjectsOfACodeTheCodificationLacksAreLeftAlone) {
    Object("FOSSE", kSide);
    Object("FOSSE", kSide);
    EXPECT_EQ(RemoveDuplicateCodedObjects(doc), 0);
    EXPECT_EQ(Listed().size(), 2u);
    EXPECT_EQ(report, "");
}

} // namespace
