// Coded objects in the site file and rebuilt from the library: the records
// written and read back (identities, ties between objects, flags, the
// observations of their nodes), the gates of older files, damaged files,
// and the regeneration of each kind with its fallbacks.
#include "FakeAppServices.h"
#include "OldSiteWriter.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCodePoint.h"
#include "codification/objects/XSymbole.h"
#include "document/CKestDoc.h"
#include "document/CStatistiqueUser.h"
#include "entities/XBlock.h"
#include "entities/XText.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr std::uint32_t kFlags = 0x8 | 0x10 | 0x100 | 0x200 | 0x800 | 0x2000 | 0x10000;

// A site with a small library: the point code PT (point, number,
// altitude) and the line codes BORD, MUR and BOR.
class CodeObjectSiteTest : public ::testing::Test {
protected:
    // Each opening stamps the site's usage record: a fixed clock, so that two
    // openings a second apart on a loaded machine still write the same bytes.
    static platform::DateTime FixedClock() { return platform::DateTime::FromParts(2026, 12, 16, 10, 0, 0); }
    void SetUp() override {
        CStatistiqueUser::SetClock(&FixedClock);
        Library(doc);
    }
    void TearDown() override { CStatistiqueUser::SetClock(nullptr); }

    static void Library(CKestDoc& d) {
        d.OnNewDocument();
        if (!d.FindStyle("STANDARD")) d.AddStyle("STANDARD");
        d.m_nGenererFlags = kFlags;
        d.m_nLabelPrecision = 3;
        auto& pt = Add(d, "PT", CCode::kPoint);
        for (int bit : {CCode::kDrawPoint, CCode::kDrawNumber, CCode::kDrawAltitude})
            pt.SetOption(bit, true);
        Add(d, "A", CCode::kPoint);
        for (const char* line : {"BORD", "MUR", "BOR"})
            Add(d, line, CCode::kAlignment).GetDeport(0)->m_strPlan = "0";
    }
    static CCode& Add(CKestDoc& d, const char* name, std::int16_t kind) {
        d.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &d));
        return *d.m_arrCodes.GetAt(d.m_arrCodes.GetCount() - 1);
    }

    // An observation of the document at (x, y, z) with the code text, applied.
    CVisee& Shoot(const std::string& code, double x, double y, double z = 10.5) {
        auto visee = std::make_unique<CVisee>();
        visee->m_strStation = "S1";
        visee->m_strPoint = std::to_string(doc.m_arrVisees.GetCount() + 100);
        visee->m_strCode = code;
        visee->m_dXpt = x, visee->m_dYpt = y, visee->m_dZpt = z;
        doc.AddVisee(visee, -1);
        CVisee* added = doc.m_arrVisees.GetLast();
        doc.ApplyObservationCodes(added, nullptr, false);
        return *added;
    }

    static std::vector<XCode*> Objects(const CKestDoc& d) {
        std::vector<XCode*> out;
        for (XEntity* e : d.GetEntityList().Items())
            if (auto* o = dynamic_cast<XCode*>(e)) out.push_back(o);
        return out;
    }
    static std::string Write(CKestDoc& d) {
        platform::Archive ar;
        d.Serialize(ar);
        return ar.Bytes();
    }
    // Read as the opening does: the site, then its drawing's tables (here
    // the style the library uses), then the objects rebuilt.
    static void Open(CKestDoc& d, std::string bytes) {
        platform::Archive ar(std::move(bytes));
        d.Serialize(ar);
        if (!d.FindStyle("STANDARD")) d.AddStyle("STANDARD");
        d.RegenerateCodeObjects(1);
    }
    static XPolyline* Axis(const XCode& o) {
        return o.GetGraphics().empty() ? nullptr : dynamic_cast<XPolyline*>(o.GetGraphics().front());
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
};

// A site of every kind of tie, written, reopened, rebuilt and written again.
TEST_F(CodeObjectSiteTest, CodedObjectsComeBackAndASecondSaveIsByteIdentical) {
    Shoot("PT", 1, 2, 3);
    Shoot("BORD.1", 0, 0);
    Shoot("BORD.1 A", 10, 0); // A hangs on that node
    Shoot("BORD.0", 10, 10);
    Shoot("MUR.1", 0, 20);
    Shoot("MUR.1", 5, 20);
    ASSERT_TRUE(app.messages.empty()) << app.messages.front();
    std::vector<XCode*> objects = Objects(doc);
    ASSERT_EQ(objects.size(), 4u);
    auto* mur = dynamic_cast<XAlignement*>(objects[3]);
    ASSERT_TRUE(mur);
    mur->m_nReversed = 1; // the reversed flag alone
    auto* bord = dynamic_cast<XAlignement*>(objects[1]);
    bord->AddAssociatedOffset(2, mur);
    bord->m_bAxisVisible = 0;
    bord->m_dStartTangent = 1.25;
    // A node whose observation is not the document's travels with it.
    auto own = std::make_unique<CVisee>();
    own->m_strPoint = "HORS";
    own->m_dXpt = 7;
    mur->m_vertices[1]->AdoptVisee(std::move(own));
    mur->m_vertices[1]->m_arrExcludedAssociated = {"HAIE"};
    mur->m_vertices[1]->m_dDeplacementX = 0.5;

    const std::string first = Write(doc);
    CKestDoc second;
    Library(second);
    Open(second, first);
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
    objects = Objects(second);
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_TRUE(dynamic_cast<XCodePoint*>(objects[0]));
    EXPECT_EQ(objects[0]->m_strCodeName, "PT");
    ASSERT_EQ(objects[0]->GetNodeCount(), 1);
    EXPECT_EQ(objects[0]->GetVertexAt(1)->GetVisee(), second.m_arrVisees[0]);
    EXPECT_DOUBLE_EQ(objects[0]->GetVertexAt(1)->m_dY, 2.0);
    // The point's texts are drawn again: number and altitude.
    ASSERT_TRUE(objects[0]->GetVertexAt(1)->GetLabelText(1));

    bord = dynamic_cast<XAlignement*>(objects[1]);
    ASSERT_TRUE(bord);
    ASSERT_EQ(bord->GetNodeCount(), 3);
    EXPECT_EQ(bord->m_bAxisVisible, 0);
    EXPECT_DOUBLE_EQ(bord->m_dStartTangent, 1.25);
    ASSERT_TRUE(Axis(*bord));
    EXPECT_EQ(Axis(*bord)->GetVertexList().size(), 3u);
    // The pivot tie across objects is back, on both sides.
    XCode* a = objects[2];
    EXPECT_EQ(a->m_strCodeName, "A");
    EXPECT_EQ(a->GetVertexAt(1)->GetPivot(), bord->GetVertexAt(2));
    ASSERT_EQ(bord->GetVertexAt(2)->GetDependants().size(), 1u);

    mur = dynamic_cast<XAlignement*>(objects[3]);
    ASSERT_TRUE(mur);
    // Reversed alone reads back as written, without the fixed orientation.
    EXPECT_EQ(mur->m_nReversed, 1);
    EXPECT_EQ(mur->m_bFixedOrientation, 0);
    ASSERT_EQ(bord->GetAssociatedOffsets().size(), 1u);
    EXPECT_EQ(bord->GetAssociatedOffsets()[0]->m_pObject, mur);
    EXPECT_EQ(bord->GetAssociatedOffsets()[0]->m_nIndex, 2u);
    ASSERT_EQ(mur->GetCarriers().size(), 1u);
    EXPECT_EQ(mur->GetCarriers()[0]->m_pObject, bord);
    CCodeVertex* outside = mur->GetVertexAt(2);
    ASSERT_TRUE(outside->GetVisee());
    EXPECT_EQ(outside->GetVisee()->m_strPoint, "HORS");
    EXPECT_EQ(second.m_arrVisees.GetCount(), 6);
    EXPECT_EQ(outside->m_arrExcludedAssociated, std::vector<std::string>{"HAIE"});
    EXPECT_DOUBLE_EQ(outside->m_dDeplacementX, 0.5);

    // The second write differs from the first by the usage record of the
    // opening; from there on the site writes back as it was read.
    const std::string again = Write(second);
    CKestDoc third;
    Library(third);
    Open(third, again);
    EXPECT_EQ(Write(third), again);
}

TEST_F(CodeObjectSiteTest, TheFlagsWordKeepsEachFlag) {
    Shoot("MUR.1", 0, 0);
    Shoot("MUR.1", 5, 0);
    XCode* mur = Objects(doc)[0];
    struct Case {
        std::uint8_t reversed, fixed;
    };
    for (Case c : {Case{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        mur->m_nReversed = c.reversed;
        mur->m_bFixedOrientation = c.fixed;
        CKestDoc back;
        Library(back);
        Open(back, Write(doc));
        ASSERT_EQ(Objects(back).size(), 1u);
        EXPECT_EQ(Objects(back)[0]->m_nReversed, c.reversed);
        EXPECT_EQ(Objects(back)[0]->m_bFixedOrientation, c.fixed);
    }
}

// Every cut of the file inside the drawing objects refuses the whole file.
TEST_F(CodeObjectSiteTest, EveryTruncationRefusesTheFile) {
    Shoot("BORD.1", 0, 0);
    Shoot("BORD.1 A", 10, 0);
    Shoot("BORD.0", 10, 10);
    const std::string bytes = Write(doc);
    // The objects take the end of the file, before the sketch networks.
    int refused = 0, cuts = 0;
    CKestDoc back;
    Library(back);
    for (std::size_t n = bytes.size() > 2000 ? bytes.size() - 2000 : 0; n < bytes.size(); ++n, ++cuts) {
        platform::Archive ar(bytes.substr(0, n));
        try {
            back.Serialize(ar);
        } catch (const std::exception&) {
            ++refused;
        }
    }
    EXPECT_GT(cuts, 100);
    EXPECT_EQ(refused, cuts);
}

TEST_F(CodeObjectSiteTest, FileIdentitiesComeFromACounter) {
    Shoot("BORD.1", 0, 0);
    Shoot("BORD.1", 10, 0);
    XCode* bord = Objects(doc)[0];
    // The same site written twice in a row names everything alike, and
    // the nodes by 1, 2 in writing order.
    const std::string a = Write(doc), b = Write(doc);
    EXPECT_EQ(a, b);
    CKestDoc back;
    Library(back);
    platform::Archive ar(a);
    back.Serialize(ar);
    ASSERT_EQ(Objects(back).size(), 1u);
    EXPECT_EQ(Objects(back)[0]->GetVertexAt(1)->m_nStoredIdentity, 1u);
    EXPECT_EQ(Objects(back)[0]->GetVertexAt(2)->m_nStoredIdentity, 2u);
    // Read without regeneration: no drawing.
    EXPECT_TRUE(Objects(back)[0]->GetGraphics().empty());
    EXPECT_FALSE(bord->GetGraphics().empty());
}

// --- older files ------------------------------------------------------------------

// A node as a program of file version v wrote it.
class OldNode : public platform::Serializable {
public:
    struct Fields {
        double x = 0, y = 0, z = 0;
        std::int64_t index = 0;
        std::int32_t link = 1;
        std::uint64_t identity = 0, pivot = 0;
        std::int32_t nonNivele = 0;
        std::int32_t oldCount = 20; // the counted block of versions 38 to 49
    };
    OldNode(Fields f, int v) : m_f(f), m_v(v) {}
    const platform::ClassInfo& GetRuntimeClass() const override { return CCodeVertex::classInfo; }
    void Serialize(platform::Archive& ar) override {
        for (double d : {m_f.x, m_f.y, m_f.z, 0.0, 0.0})
            ar.WriteF64(d);
        if (m_v >= 38) ar.WriteF64(0.25); // DELTAZ
        for (int i = 0; i < 4; ++i)
            ar.WriteF64(0);
        ar.WriteI32(m_f.link);
        for (int i = 0; i < 6; ++i)
            ar.WriteI32(i);
        ar.WriteI32(6);
        ar.WriteF64(0.5);
        ar.WriteString("vieux");
        const std::int64_t index = m_v >= 57 ? m_f.index : static_cast<std::int32_t>(m_f.index);
        m_v >= 57 ? ar.WriteI64(index) : ar.WriteI32(static_cast<std::int32_t>(index));
        if (index == -1) ar.WriteObject(nullptr);
        if (m_v >= 51) ar.WriteU16(0);
        if (m_v >= 54) ar.WriteCount(0);
        auto id = [&](std::uint64_t value) {
            m_v >= 57 ? ar.WriteU64(value) : ar.WriteU32(static_cast<std::uint32_t>(value));
        };
        id(m_f.pivot);
        id(0);
        for (int i = 0; i < 4; ++i)
            id(0);
        id(m_f.identity);
        if (m_v >= 38)
            for (double d : {0.0, 1.5, 0.0, 0.0})
                ar.WriteF64(d);
        if (m_v >= 50) {
            ar.WriteI32(m_f.nonNivele);
        } else if (m_v >= 38) {
            ar.WriteI32(m_f.oldCount);
            ar.WriteI32(m_f.nonNivele);
            for (int i = 0, n = m_f.oldCount == 20 ? 19 : m_f.oldCount; i < n; ++i)
                ar.WriteI32(-7);
        }
    }

private:
    Fields m_f;
    int m_v;
};

// An alignment as a program of file version v at entity level e wrote it.
class OldAlignment : public platform::Serializable {
public:
    OldAlignment(std::vector<OldNode::Fields> nodes, int v, int e, std::uint64_t identity = 0)
        : m_v(v), m_e(e), m_identity(identity) {
        for (const auto& f : nodes)
            m_nodes.push_back(std::make_unique<OldNode>(f, v));
    }
    const platform::ClassInfo& GetRuntimeClass() const override { return XAlignement::classInfo; }
    void Serialize(platform::Archive& ar) override {
        auto id = [&](std::uint64_t value) {
            m_v >= 57 ? ar.WriteU64(value) : ar.WriteU32(static_cast<std::uint32_t>(value));
        };
        ar.WriteI16(XCode::kKind);
        for (int i = 0; i < 7; ++i)
            ar.WriteF64(i == 6 ? 1.0 : 0.0); // box, normal
        ar.WriteI16(0);
        ar.WriteI16(0);
        ar.WriteI16(256);
        ar.WriteI32(0);
        ar.WriteI32(0);
        if (m_e >= 7) ar.WriteF64(1.0);
        ar.WriteI16(1);
        ar.WriteI16(0);
        id(m_identity);
        id(0);
        if (m_v >= 37) ar.WriteI16(0);
        ar.WriteString("BORD");
        ar.WriteCount(0);
        ar.WriteCount(m_nodes.size());
        for (const auto& n : m_nodes)
            ar.WriteObject(n.get());
        if (m_v >= 42) ar.WriteI32(0);
        if (m_v >= 49) ar.WriteI32(0);
        ar.WriteI32(1);
        id(0);
        id(0);
        if (m_e >= 5) {
            ar.WriteF64(0.1);
            ar.WriteF64(0.2);
        }
        if (m_e >= 3) ar.WriteI32(4);
        if (m_e >= 4) ar.WriteU16(8 | 1);
        if (m_v >= 33) {
            ar.WriteCount(0);
            ar.WriteCount(0);
        }
    }

private:
    int m_v, m_e;
    std::uint64_t m_identity;
    std::vector<std::unique_ptr<OldNode>> m_nodes;
};

class CodeObjectOldSiteTest : public CodeObjectSiteTest {
protected:
    // The site of version v holding the alignments, read.
    void ReadOld(CKestDoc& into, int v, std::vector<const platform::Serializable*> objects, int format = 11) {
        kst::test::OldSite site;
        site.header.m_nVersion = static_cast<std::uint16_t>(v);
        CVisee one;
        one.m_strPoint = "1";
        CVisee two;
        two.m_strPoint = "2";
        site.visees = {&one, &two};
        site.drawingObjects = std::move(objects);
        site.format = static_cast<std::uint32_t>(format);
        Library(into);
        platform::Archive ar(kst::test::WriteSiteAsVersion(site, v));
        into.Serialize(ar);
    }
};

TEST_F(CodeObjectOldSiteTest, EachVersionGateReadsItsFields) {
    struct Case {
        int v, e;
        double deltaZ, displacement;
        double startTangent;
        std::int32_t sens;
        std::uint16_t flags;
    };
    const double half = std::numbers::pi / 2;
    for (Case c : {Case{37, 11, 0, 0, 0.1, 4, 1}, Case{45, 11, 0.25, 1.5, 0.1, 4, 1},
                   Case{53, 11, 0.25, 1.5, 0.1, 4, 9}, Case{57, 4, 0.25, 1.5, half, 4, 9},
                   Case{57, 2, 0.25, 1.5, half, 0, 0}}) {
        OldAlignment line({{0, 0, 1, 0, 1, 11, 0, 1}, {5, 0, 1, 1, 0, 12, 11, 0}}, c.v, c.e);
        CKestDoc back;
        ReadOld(back, c.v, {&line}, c.e);
        const auto objects = Objects(back);
        ASSERT_EQ(objects.size(), 1u) << c.v;
        auto* a = dynamic_cast<XAlignement*>(objects[0]);
        ASSERT_TRUE(a);
        ASSERT_EQ(a->GetNodeCount(), 2) << c.v;
        const CCodeVertex* first = a->GetVertexAt(1);
        const CCodeVertex* second = a->GetVertexAt(2);
        EXPECT_DOUBLE_EQ(first->m_distances.deltaZ, c.deltaZ) << c.v;
        EXPECT_DOUBLE_EQ(first->m_dDeplacementX, c.displacement) << c.v;
        EXPECT_EQ(first->m_nParam[5], 5) << c.v;
        EXPECT_EQ(first->m_strCommentaire, "vieux") << c.v;
        EXPECT_EQ(first->GetVisee(), back.m_arrVisees[0]) << c.v;
        EXPECT_EQ(second->GetVisee(), back.m_arrVisees[1]) << c.v;
        EXPECT_EQ(first->m_nNonNivele, c.v >= 38 ? 1 : 0) << c.v;
        // The second node hangs on the first through the 32- or 64-bit identities.
        EXPECT_EQ(second->GetPivot(), first) << c.v;
        EXPECT_DOUBLE_EQ(a->m_dStartTangent, c.startTangent) << c.v;
        EXPECT_EQ(a->m_nSens, c.sens) << c.v;
        // Below 52 the other-side flag 8 is dropped.
        EXPECT_EQ(a->m_nGenerationFlags, c.flags) << c.v;
    }
}

TEST_F(CodeObjectOldSiteTest, OldCountedBlockAndThirtyTwoBitIndices) {
    // A count other than 20 skips that many values.
    OldNode::Fields f{0, 0, 1, 1, 1, 3, 0, 1};
    f.oldCount = 3;
    OldAlignment line({f}, 40, 11);
    CKestDoc back;
    ReadOld(back, 40, {&line});
    ASSERT_EQ(Objects(back).size(), 1u);
    EXPECT_EQ(Objects(back)[0]->GetVertexAt(1)->m_nNonNivele, 1);
    // 0xFFFFFFFF is -1: an observation of the node's own follows (none here).
    OldAlignment own({{4, 5, 1, 0xFFFFFFFF, 1, 0xFFFFFFFE, 0, 0}}, 56, 11);
    CKestDoc mine;
    ReadOld(mine, 56, {&own});
    ASSERT_EQ(Objects(mine).size(), 1u);
    EXPECT_EQ(Objects(mine)[0]->GetVertexAt(1)->GetVisee(), nullptr);
    EXPECT_EQ(Objects(mine)[0]->GetVertexAt(1)->m_nStoredIdentity, 0xFFFFFFFEu);
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
}

TEST_F(CodeObjectOldSiteTest, AWrongIndexIsTheChainingErrorAndTheReadGoesOn) {
    OldAlignment line({{12.3456, 6.7, 1, 9, 1, 1, 0, 0}, {5, 0, 1, 1, 0, 2, 0, 0}}, 57, 11);
    CKestDoc back;
    ReadOld(back, 57, {&line});
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Erreur de chaînage dans le fichier en coordonnées 12.35, 6.70");
    ASSERT_EQ(Objects(back).size(), 1u);
    const CCodeVertex* node = Objects(back)[0]->GetVertexAt(1);
    ASSERT_TRUE(node->GetVisee());
    EXPECT_DOUBLE_EQ(node->GetVisee()->m_dXpt, 12.3456);
    EXPECT_EQ(back.m_arrVisees.GetCount(), 2);
    EXPECT_EQ(Objects(back)[0]->GetVertexAt(2)->GetVisee(), back.m_arrVisees[1]);
}

// --- regeneration ---------------------------------------------------------------------

TEST_F(CodeObjectSiteTest, AnAlignmentOfALostCodeContinuesUnderTheShorterName) {
    Shoot("BORD.1", 0, 0);
    Shoot("BORD.1", 10, 0);
    XCode* line = Objects(doc)[0];
    line->m_strCodeName = "BOR2";
    EXPECT_TRUE(line->Regenerate(1));
    EXPECT_EQ(line->m_strCodeName, "BOR");
    EXPECT_EQ(line->m_strObjectName, "2");
    ASSERT_TRUE(Axis(*line));
    EXPECT_EQ(Axis(*line)->GetVertexList().size(), 2u);
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
    // The working copy is left open and current for the next nodes.
    ASSERT_TRUE(doc.GetCurrentOpenCode());
    EXPECT_EQ(doc.GetCurrentOpenCode()->m_pCode, line);
    EXPECT_EQ(doc.GetCurrentOpenCode()->m_strCode, "BOR2");
}

TEST_F(CodeObjectSiteTest, WithoutCodeOrSubstituteNothingChanges) {
    Shoot("BORD.1", 0, 0);
    Shoot("BORD.1", 10, 0);
    Shoot("PT", 3, 3);
    XCode* line = Objects(doc)[0];
    XCode* point = Objects(doc)[1];
    const std::vector<XEntity*> lineGraphics = line->GetGraphics(), pointGraphics = point->GetGraphics();
    ASSERT_FALSE(pointGraphics.empty());
    line->m_strCodeName = "HAIE";
    point->m_strCodeName = "ARBRE";
    app.messages.clear();
    EXPECT_FALSE(line->Regenerate(1));
    EXPECT_FALSE(point->Regenerate(1));
    ASSERT_EQ(app.messages.size(), 2u);
    EXPECT_EQ(app.messages[0], "Impossible de trouver le code HAIE");
    EXPECT_EQ(app.messages[1], "Impossible de trouver le code ARBRE");
    EXPECT_EQ(line->GetNodeCount(), 2);
    EXPECT_EQ(line->GetGraphics(), lineGraphics);
    EXPECT_EQ(point->GetGraphics(), pointGraphics);
    EXPECT_EQ(line->m_bRegenerating, 0);
    // A code of another kind is said so.
    line->m_strCodeName = "PT";
    app.messages.clear();
    EXPECT_FALSE(line->Regenerate(1));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Le code PT n'est plus un code de type alignement, modifiez la géocodification");
    // With the library's alignment substitute the lost code is drawn.
    line->m_strCodeName = "HAIE";
    doc.BuildFallbackCodes();
    app.messages.clear();
    EXPECT_TRUE(line->Regenerate(1));
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
    EXPECT_EQ(line->m_strCodeName, "HAIE");
    ASSERT_TRUE(Axis(*line));
    EXPECT_EQ(Axis(*line)->GetVertexList().size(), 2u);
}

TEST_F(CodeObjectSiteTest, ANestedRequestAnswersFalseAndClosingLinksEndTheLine) {
    Shoot("BORD.1", 0, 0);
    Shoot("BORD.1", 10, 0);
    Shoot("BORD.1", 10, 10);
    Shoot("BORD.1", 0, 10);
    XCode* line = Objects(doc)[0];
    line->m_bRegenerating = 1;
    EXPECT_FALSE(line->Regenerate(1));
    line->m_bRegenerating = 0;
    // Link 3 on the third node closes the triangle: the node after it
    // goes, its observation stays.
    CVisee* fourth = line->GetVertexAt(4)->GetVisee();
    line->GetVertexAt(3)->m_nLiaison = 3;
    EXPECT_TRUE(line->Regenerate(1));
    EXPECT_EQ(line->GetNodeCount(), 3);
    EXPECT_TRUE(fourth->GetCodeVertices().empty());
    ASSERT_TRUE(Axis(*line));
    EXPECT_TRUE(Axis(*line)->IsClosed());
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 4);
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
}

// Applying codes and rebuilding draw the same: one regeneration more
// leaves the axis and the point texts as they were.
TEST_F(CodeObjectSiteTest, ARegenerationRedrawsWhatTheCodingDrew) {
    Shoot("PT", 1, 2, 3);
    Shoot("BORD.2", 5, 0);
    Shoot("BORD.2", 0, 5);
    Shoot("BORD.0", -5, 0);
    std::vector<XCode*> objects = Objects(doc);
    ASSERT_EQ(objects.size(), 2u);
    auto shape = [](const XCode& o) {
        std::string out;
        for (const XEntity* g : o.GetGraphics()) {
            out += std::to_string(g->m_nKind) + ":";
            if (auto* p = dynamic_cast<const XPolyline*>(g))
                for (const auto& v : p->GetVertexList())
                    out += platform::text::Format("(%.6f %.6f %.6f)", v->m_x, v->m_y, v->m_bulge);
            if (auto* t = dynamic_cast<const XText*>(g)) out += t->m_text;
            out += ";";
        }
        return out;
    };
    const std::string point = shape(*objects[0]), line = shape(*objects[1]);
    EXPECT_TRUE(objects[0]->Regenerate(1));
    EXPECT_TRUE(objects[1]->Regenerate(1));
    EXPECT_EQ(shape(*objects[0]), point);
    EXPECT_EQ(shape(*objects[1]), line);
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
}

} // namespace

#include "platform/drawing/DxfWriter.h"
#include "tests/platform/DrawingTestSupport.h"

#include <sstream>

namespace {

// The drawing of a coded site, written to DXF, and the same site reopened
// and rebuilt into a new drawing: ezdxf lists the same entities in both.
TEST_F(CodeObjectSiteTest, TheRebuiltDrawingHoldsWhatItHeldBefore) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    auto drawing = [](CKestDoc& d) {
        d.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
        d.m_nGenererFlags |= XCode::kOptionGraphicsToDatabase;
        XEntityDocument::SetCurrent(&d);
    };
    drawing(doc);
    Shoot("PT", 1, 1, 2);
    Shoot("BORD.2", 5, 0);
    Shoot("BORD.2", 0, 5);
    Shoot("BORD.0", -5, 0);
    Shoot("MUR.1", 20, 0);
    Shoot("MUR.1", 30, 0);
    ASSERT_TRUE(app.messages.empty()) << app.messages.front();
    kst::test::TempDir dir;
    platform::drawing::DxfWriter::Write(*doc.GetDwgDatabase(), dir / "before.dxf");
    const std::string bytes = Write(doc);

    CKestDoc back;
    Library(back);
    drawing(back);
    platform::Archive ar(bytes);
    back.Serialize(ar);
    if (!back.FindStyle("STANDARD")) back.AddStyle("STANDARD");
    EXPECT_EQ(back.RegenerateCodeObjects(1), 0);
    platform::drawing::DxfWriter::Write(*back.GetDwgDatabase(), dir / "after.dxf");
    XEntityDocument::SetCurrent(nullptr);

    const std::string script = R"(import ezdxf, sys
def listing(path):
    doc = ezdxf.readfile(path)
    out = [str(len(doc.audit().errors))]
    for e in doc.modelspace():
        t = e.dxftype()
        if t == 'LWPOLYLINE':
            key = ' '.join('%.4f,%.4f,%.4f' % (p[0], p[1], p[4]) for p in e.get_points())
        elif t in ('TEXT', 'POINT'):
            key = '%.4f,%.4f %s' % (e.dxf.insert[0] if t == 'TEXT' else e.dxf.location[0],
                                     e.dxf.insert[1] if t == 'TEXT' else e.dxf.location[1],
                                     e.dxf.text if t == 'TEXT' else '')
        else:
            key = ''
        out.append(t + ' ' + e.dxf.layer + ' ' + key)
    return sorted(out)
a, b = listing(sys.argv[1]), listing(sys.argv[2])
print('SAME' if a == b else 'DIFFERENT')
print(len(a))
print('\n'.join(a))
print('--')
print('\n'.join(b))
)";
    const auto result = kst::test::RunPython(
        dir.Path(), script, "'" + (dir / "before.dxf").string() + "' '" + (dir / "after.dxf").string() + "'");
    std::istringstream lines(result.output);
    std::string same, count;
    std::getline(lines, same);
    std::getline(lines, count);
    EXPECT_EQ(same, "SAME") << result.output;
    // Two polylines, a point and its two texts; the audit lines.
    EXPECT_GE(std::atoi(count.c_str()), 5) << result.output;
}

} // namespace

namespace {

// Another code for an object: the object takes it and is rebuilt on its
// layer; an unknown code or a refused parameter entry change nothing.
TEST_F(CodeObjectSiteTest, AnObjectTakesAnotherCodeAndIsRebuilt) {
    doc.AddLayer("MURS");
    doc.FindCode("MUR")->GetDeport(0)->m_strPlan = "MURS";
    Shoot("BORD.1", 0, 0);
    Shoot("BORD.0", 10, 0);
    XCode* line = Objects(doc)[0];
    ASSERT_FALSE(line->GetGraphics().empty());
    EXPECT_FALSE(line->ChangeCode("RIEN"));
    EXPECT_EQ(line->m_strCodeName, "BORD");
    EXPECT_TRUE(line->ChangeCode("MUR.<"));
    EXPECT_EQ(line->m_strCodeName, "MUR");
    ASSERT_FALSE(line->GetGraphics().empty());
    ASSERT_TRUE(line->GetGraphics()[0]->m_pLayer);
    EXPECT_EQ(line->GetGraphics()[0]->m_pLayer->GetLayerName(), "MURS");

    CCode& bor = *doc.FindCode("BOR");
    bor.m_nNbParam = 1;
    auto dialogs = CCode::SetDialogs({{}, {}, [](CCode&) { return false; }});
    EXPECT_FALSE(line->ChangeCode("BOR"));
    EXPECT_EQ(line->m_strCodeName, "MUR");
    CCode::SetDialogs({{}, {}, [](CCode& c) {
                           c.m_nParam = {4};
                           c.m_nParamCount = 1;
                           return true;
                       }});
    EXPECT_TRUE(line->ChangeCode("BOR"));
    EXPECT_EQ(line->GetVertexAt(1)->m_nParam[0], 4);
    CCode::SetDialogs(dialogs);
}

// "Grouper": a symbol's graphics join one anonymous block, made anew by
// each regeneration; without the option, or with fewer than two, none.
TEST_F(CodeObjectSiteTest, GroupedGraphicsJoinOneAnonymousBlock) {
    auto block = std::make_unique<XBlock>();
    block->m_name = "ARBRE";
    block->AddEntity(new XText(XEntityExtents{}), doc.FindLayerByName("0"));
    ASSERT_TRUE(doc.AdoptBlock(std::move(block)));
    auto& tree = Add(doc, "ARB", CCode::kSymbol);
    tree.GetDeport(0)->m_strPlan = "0";
    tree.GetDeport(0)->m_strBlock = "ARBRE";
    for (int bit : {int(CCode::kPonctuel), int(CCode::kDrawPoint), int(CCode::kDrawNumber), int(CCode::kDrawAltitude), 7})
        tree.SetOption(bit, true);
    Shoot("ARB", 4, 4);
    ASSERT_TRUE(app.messages.empty()) << app.messages.front();
    XCode* symbol = Objects(doc)[0];
    ASSERT_TRUE(dynamic_cast<XSymbole*>(symbol));
    EXPECT_TRUE(symbol->Regenerate(1));
    ASSERT_GE(symbol->GetGraphics().size(), 2u);
    XBlock* group = symbol->GetGraphics()[0]->GetGroupBlock();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->m_name.compare(0, 2, "*X"), 0);
    EXPECT_EQ(doc.FindBlock(group->m_name), group);
    for (XEntity* g : symbol->GetGraphics())
        EXPECT_EQ(g->GetGroupBlock(), group);
    EXPECT_EQ(group->GetEntities().size(), symbol->GetGraphics().size());
    // The next regeneration takes the old block away with the graphics.
    const std::string first = group->m_name;
    EXPECT_TRUE(symbol->Regenerate(1));
    EXPECT_FALSE(doc.FindBlock(first));
    ASSERT_TRUE(symbol->GetGraphics()[0]->GetGroupBlock());
    EXPECT_NE(symbol->GetGraphics()[0]->GetGroupBlock()->m_name, first);
    // Without the option nothing is grouped.
    tree.SetOption(7, false);
    EXPECT_TRUE(symbol->Regenerate(1));
    for (XEntity* g : symbol->GetGraphics())
        EXPECT_FALSE(g->GetGroupBlock());
    // One graphic alone is never grouped.
    tree.SetOption(7, true);
    tree.SetOption(CCode::kDrawPoint, false);
    tree.SetOption(CCode::kDrawNumber, false);
    tree.SetOption(CCode::kDrawAltitude, false);
    EXPECT_TRUE(symbol->Regenerate(1));
    ASSERT_EQ(symbol->GetGraphics().size(), 1u); // the insert
    EXPECT_FALSE(symbol->GetGraphics()[0]->GetGroupBlock());
}

} // namespace

#include "entities/XAttDef.h"
#include "entities/XInsert.h"
#include "entities/XEntityMesures.h"

namespace {

// Renumbering the counter N gives back the attributes whose definition
// reads #N or #N[format], never one reading #NB.
TEST_F(CodeObjectSiteTest, ResettingACounterClearsOnlyItsOwnReferences) {
    auto block = std::make_unique<XBlock>();
    block->m_name = "ARBRE";
    for (auto [tag, def] : {std::pair{"NUM", "#N[2]"}, {"ALT", "#N"}, {"B", "#NB"}, {"C", "=VISEE.POINT"}}) {
        auto* definition = new XAttDef(XEntityExtents{});
        definition->m_tag = tag;
        definition->m_text = def;
        block->AddEntity(definition, doc.FindLayerByName("0"));
    }
    ASSERT_TRUE(doc.AdoptBlock(std::move(block)));
    auto* symbol = new XSymbole();
    static_cast<XEntityDocument&>(doc).AddEntityToLayer(doc.FindLayerByName("0"), symbol, false, true);
    auto* insert = new XInsert(XEntityExtents{});
    insert->m_pDoc = &doc;
    for (const char* tag : {"NUM", "ALT", "B", "C"}) {
        auto attribute = std::make_unique<XAttrib>(XEntityExtents{});
        attribute->m_tag = tag;
        insert->AddAttribute(std::move(attribute));
    }
    insert->m_blockName = "ARBRE";
    symbol->AddGraphic(insert);
    symbol->m_arrAttributes = {"NUM:12", "ALT:7", "B:9", "C:4", ":x", "SANS"};
    EXPECT_EQ(symbol->ResetCounterReferences(" N "), 2);
    EXPECT_EQ(symbol->m_arrAttributes,
              (std::vector<std::string>{"NUM:#", "ALT:#", "B:9", "C:4", ":x", "SANS"}));
    EXPECT_EQ(symbol->ResetCounterReferences(""), 0);
}

// The measures of an alignment never count its axis; polylines all too
// short leave the caller's slope alone.
TEST_F(CodeObjectSiteTest, MeasuresSkipTheAxis) {
    auto line = [](std::initializer_list<std::array<double, 3>> points) {
        auto* p = new XPolyline(XEntityExtents{});
        for (const auto& q : points)
            p->AddVertex(std::make_unique<XVertex>(q[0], q[1], q[2]));
        p->UpdateExtents();
        return p;
    };
    XAlignement a;
    a.AddGraphic(line({{0, 0, 0}, {10, 0, 0}}));
    a.AddGraphic(line({{0, 1, 0}, {4, 1, 0}}));
    XEntityMesures m;
    m.m_sums[XEntityMesures::kPente] = 7;
    a.AccumulateMeasures(m);
    EXPECT_NEAR(m.m_sums[XEntityMesures::kLongueur], 4.0, 1e-9);
    XAlignement tiny;
    tiny.AddGraphic(line({{0, 0, 0}, {10, 0, 0}}));
    tiny.AddGraphic(line({{0, 1, 0}, {0, 1, 1}}));
    XEntityMesures kept;
    kept.m_sums[XEntityMesures::kPente] = 7;
    tiny.AccumulateMeasures(kept);
    EXPECT_EQ(kept.m_sums[XEntityMesures::kPente], 7);
    EXPECT_NEAR(kept.m_sums[XEntityMesures::kLongueur], 0.0, 1e-9);
}

} // namespace
