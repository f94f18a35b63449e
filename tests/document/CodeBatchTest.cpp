// The bulk edits of coded objects: re-coding by rules, the altitude
// operator's sign, the "non nivelé" mark, and the order of the open codes.
#include "FakeAppServices.h"
#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCodePoint.h"
#include "codification/objects/XSymbole.h"
#include "document/CKestDoc.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Gives each test a document with four alignment codes, one point code and one symbol code, and a
// report file in a temporary folder. The document is declared last, so it is destroyed before the
// services and folders it was used with.
class CodeBatchTest : public ::testing::Test {
protected:
    CodeBatchTest() {
        doc.OnNewDocument();
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        doc.m_szReportFile = (dir.Path() / "site.log").string();
        for (const char* name : {"A", "B", "C", "D"}) Add(name, CCode::kAlignment);
        Add("P", CCode::kPoint);
        Add("S", CCode::kSymbol);
    }

    // The code is appended, so the last element is the new one. The document keeps ownership and
    // the caller gets a reference to it.
    CCode& Add(const char* name, std::int16_t kind) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        return *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
    }

    // Creates an object of the given kind with one vertex per deltaZ value and hands it to the
    // document; the returned pointer does not own it. Except for XCodePoint, the code must already
    // exist, because the result of FindCode is dereferenced unchecked. The tests address the
    // vertices from 1.
    template <class T>
    T* Object(const char* code, std::initializer_list<double> deltaZ = {}) {
        std::unique_ptr<T> object;
        if constexpr (std::is_same_v<T, XCodePoint>)
            object = std::make_unique<T>(code);
        else if constexpr (std::is_same_v<T, XAlignement>)
            object = std::make_unique<T>(*doc.FindCode(code), false);
        else
            object = std::make_unique<T>(*doc.FindCode(code));
        T* raw = object.get();
        raw->m_pDoc = static_cast<XEntityDocument*>(&doc);
        for (double dz : deltaZ) {
            auto node = std::make_unique<CCodeVertex>();
            node->m_distances.deltaZ = dz;
            raw->AddVertex(node, 1);
        }
        doc.AddEntity(std::move(object));
        return raw;
    }

    // Binary mode keeps the "\r\n" line ends that one test looks for. If no report was written,
    // the stream does not open and the result is an empty string.
    std::string Report() const {
        std::ifstream in(doc.m_szReportFile, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    kst::test::TempDir dir;
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(CodeBatchTest, TheFirstRuleOfACodeWinsAndMalformedOrUnknownRulesAreIgnored) {
    XAlignement* a1 = Object<XAlignement>("A", {0});
    XAlignement* a2 = Object<XAlignement>("A", {0});
    XAlignement* c = Object<XAlignement>("C", {0});
    XAlignement* d = Object<XAlignement>("D", {0});
    // Of these rules only "A > B" has an effect. " > D" and "C > " lack one side, "C >D" and "C>D"
    // lack a space around the sign, NONE is not a code, and "A > C" comes after another rule for
    // A. The count of 2 is the two objects coded A.
    const int count = doc.TransformCodes({" > D", "C >D", "C>D", "D > NONE", "A > B", "A > C", "C > "}, true);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(a1->GetCodedName(), "B");
    EXPECT_EQ(a2->GetCodedName(), "B");
    EXPECT_EQ(c->GetCodedName(), "C");
    EXPECT_EQ(d->GetCodedName(), "D") << "a rule to a code that does not exist is dropped";
    EXPECT_EQ(Report().find("transformation impossible"), std::string::npos) << "dropped silently";
    EXPECT_EQ(doc.TransformCodes({"X > NONE", "garbage"}, true), 0);
}

TEST_F(CodeBatchTest, AnObjectOfAnotherKindKeepsItsCodeAndIsReported) {
    XAlignement* a = Object<XAlignement>("A", {0});
    XSymbole* s = Object<XSymbole>("S", {0});
    // Both rules would change the kind, alignment to point and symbol to alignment, so the count
    // is 0 even with the report switched off.
    EXPECT_EQ(doc.TransformCodes({"A > P", "S > B"}, false), 0);
    EXPECT_TRUE(Report().empty()) << "report off";
    EXPECT_EQ(doc.TransformCodes({"A > P"}, true), 0);
    EXPECT_EQ(a->GetCodedName(), "A");
    EXPECT_EQ(s->GetCodedName(), "S");
    EXPECT_NE(Report().find("A > P: objets de types diff"), std::string::npos) << Report();
    EXPECT_NE(Report().find("transformation impossible\r\n"), std::string::npos);
}

TEST_F(CodeBatchTest, InvertingFlipsNonZeroOperatorsOfLinesAndSymbolsOnly) {
    XAlignement* a = Object<XAlignement>("A", {0.25, 0.0, -1.5});
    XSymbole* s = Object<XSymbole>("S", {2.0});
    XCodePoint* p = Object<XCodePoint>("P", {0.75});
    // The result counts changed objects, not vertices: the alignment has two flipped values but
    // counts once, and the symbol makes 2. The null pointer in the list is skipped.
    EXPECT_EQ(doc.InvertDeltaZ({a, s, p, nullptr}), 2);
    EXPECT_DOUBLE_EQ(a->GetVertexAt(1)->m_distances.deltaZ, -0.25);
    EXPECT_EQ(a->GetVertexAt(2)->m_distances.deltaZ, 0.0);
    // -0.0 compares equal to 0.0, so the equality check above cannot tell them apart and the sign
    // bit is tested as well.
    EXPECT_FALSE(std::signbit(a->GetVertexAt(2)->m_distances.deltaZ)) << "0 stays 0, not -0";
    EXPECT_DOUBLE_EQ(a->GetVertexAt(3)->m_distances.deltaZ, 1.5);
    EXPECT_DOUBLE_EQ(s->GetVertexAt(1)->m_distances.deltaZ, -2.0);
    EXPECT_DOUBLE_EQ(p->GetVertexAt(1)->m_distances.deltaZ, 0.75) << "code points are skipped";
    EXPECT_EQ(doc.InvertDeltaZ({}), 0);
}

TEST_F(CodeBatchTest, TheNotLevelledMarkIsSetAndClearedOnEveryNode) {
    XAlignement* a = Object<XAlignement>("A", {0, 0});
    XCodePoint* p = Object<XCodePoint>("P", {0});
    // The count is 1 because the code point is passed over; its mark stays 0.
    EXPECT_EQ(doc.SetNotLevelled({a, p}, true), 1);
    EXPECT_EQ(a->GetVertexAt(1)->m_nNonNivele, 1);
    EXPECT_EQ(a->GetVertexAt(2)->m_nNonNivele, 1);
    EXPECT_EQ(p->GetVertexAt(1)->m_nNonNivele, 0);
    EXPECT_EQ(doc.SetNotLevelled({a}, false), 1);
    EXPECT_EQ(a->GetVertexAt(1)->m_nNonNivele, 0);
    EXPECT_EQ(a->GetVertexAt(2)->m_nNonNivele, 0);
}

TEST_F(CodeBatchTest, OpenCodesLinkedToAnOpenAlignmentMoveToTheHead) {
    XAlignement* line = Object<XAlignement>("A", {0});
    XAlignement* b = Object<XAlignement>("B", {0});
    XAlignement* c = Object<XAlignement>("C", {0});
    XAlignement* lone = Object<XAlignement>("D", {0});
    // Opens a code on an object: the clone points to the object through m_pCode, and the document
    // takes the clone over. The returned pointer serves to compare positions later.
    auto open = [&](XCode* object, const char* name) {
        auto code = doc.FindCode(name)->Clone();
        code->m_pCode = object;
        return doc.AddOpenCode(std::move(code));
    };
    CCode* oa = open(line, "A");
    CCode* od = open(lone, "D");
    CCode* ob = open(b, "B");
    CCode* oc = open(c, "C");
    EXPECT_TRUE(doc.IsObjectOpen(b));
    EXPECT_FALSE(doc.IsObjectOpen(nullptr));

    EXPECT_FALSE(doc.ReorderOpenCodes()) << "nothing linked yet";
    EXPECT_EQ(doc.GetCurrentOpenCode(), oa) << "the current open code is the first";

    line->AddLinkedObject(b);
    line->AddLinkedObject(c);
    // The open order is A, D, B, C. Moving B to the head gives B, A, D, C, then moving C gives C,
    // B, A, D. D is linked to nothing and keeps its place behind A.
    ASSERT_TRUE(doc.ReorderOpenCodes());
    ASSERT_EQ(doc.GetOpenCodeCount(), 4u);
    EXPECT_EQ(doc.GetOpenCodeAt(0), oc) << "the last moved ends first";
    EXPECT_EQ(doc.GetOpenCodeAt(1), ob);
    EXPECT_EQ(doc.GetOpenCodeAt(2), oa);
    EXPECT_EQ(doc.GetOpenCodeAt(3), od);
    EXPECT_EQ(doc.GetCurrentOpenCode(), oc);

    // Closed, the object is no longer open.
    auto closed = doc.RemoveOpenCode(ob);
    // The removed clone now belongs to the test, and its link to the object is cut before it is
    // destroyed. The loop below does the same for the codes still open.
    closed->m_pCode = nullptr;
    EXPECT_FALSE(doc.IsObjectOpen(b));
    for (std::size_t i = 0; i < doc.GetOpenCodeCount(); ++i) doc.GetOpenCodeAt(i)->m_pCode = nullptr;
}

} // namespace
