/*
 * Sites are written in the layouts of older format versions, read back through the document, and
 * their block definitions compared with the ones that were written. The fixture owns the layers,
 * line type, blocks and lines; Site() only points at them, so a test changes a member first and
 * then writes the bytes. Read() feeds those bytes to the fixture's document and requires that none
 * is left over, which catches a field read with the wrong width. The document being read must be
 * the current one, so the fixture sets it and a test that reads into another document switches it.
 * The last test goes through ReadSiteFile instead, where a failed read turns into a message and an
 * empty document.
 */
#include "OldSiteWriter.h"

#include "FakeAppServices.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Sites of older versions that still kept their block definitions.
class SiteBlocksTest : public ::testing::Test {
protected:
    SiteBlocksTest() {
        layer.m_strName = "0";
        murs.m_strName = "Murs";
        solid.m_strName = "CONTINU";
        solid.m_strDescription = "Solid line";
        porte.m_name = "PORTE";
        porte.m_extents = {0, 0, 2, 1, 0, 0};
        // Index 1 is valid because Site() lists two layers. It is not zero, so a field that was
        // skipped on reading would show.
        porte.m_layerIndex = 1;
        porte.m_blockFlags = 2;
        porte.m_basePoint[0] = 1.5;
        porte.m_basePoint[2] = 0.25;
        porte.m_useCount = 3;
        porte.m_archiveKey = 77;
        jambage.m_x2 = 2;
        jambage.m_y2 = 1;
        seuil.m_x1 = 0.5;
        seuil.m_x2 = 2;
        // The digits matter: after a load that takes group numbers into account, the document's
        // anonymous block counter is expected to stand at 12.
        groupe.m_name = "*X12";
        groupe.m_blockFlags = XBlock::kGroupFlags;
        XEntityDocument::SetCurrent(&doc);
    }
    ~SiteBlocksTest() override { XEntityDocument::SetCurrent(nullptr); }

    // The result holds addresses of the fixture's members, not copies. It must not outlive the
    // fixture, and a member changed before the bytes are written shows up in them.
    kst::test::OldSite Site() {
        kst::test::OldSite site;
        site.layers = {&layer, &murs};
        site.lineTypes = {&solid};
        site.blocks = {{&porte, {&jambage, &seuil}}, {&groupe, {}}};
        return site;
    }
    // A failed ASSERT leaves only this helper, and the calling test runs on with whatever was
    // read.
    void Read(const std::string& bytes) {
        platform::Archive ar(bytes);
        ASSERT_NO_THROW(doc.Serialize(ar));
        EXPECT_EQ(ar.Remaining(), 0u);
    }

    // Members are destroyed in reverse order, so the document goes before the application services
    // and the user folders it was used with.
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    XLayer layer, murs;
    XLineType solid;
    XBlock porte, groupe;
    XLine jambage, seuil;
    CKestDoc doc;
};

TEST_F(SiteBlocksTest, BlocksOfEveryFormatLevelAreReadWithTheirMembers) {
    // Levels 1 and 7 (fixed 20-byte names) and 11; identities of 32 bits
    // before 57, no draw order before 37, no dash list before 32.
    for (int v : {19, 24, 25, 31, 37, 50, 56}) {
        SCOPED_TRACE(v);
        doc.OnNewDocument();
        // A known start value tells the two outcomes apart: the group "*X12" lifts the counter to
        // 12 from version 25 on, while versions 19 and 24 must leave it at 1.
        doc.m_nAnonymousBlock = 1;
        auto old = std::make_unique<XBlock>();
        old->m_name = "ANCIEN";
        doc.AddBlock(std::move(old));
        Read(kst::test::WriteSiteAsVersion(Site(), v));

        ASSERT_EQ(doc.m_lstBlocks.GetCount(), 2);
        EXPECT_EQ(doc.FindBlock("ANCIEN"), nullptr); // the previous site's blocks are gone
        XBlock* b = doc.FindBlock("PORTE");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(doc.m_lstBlocks[0], b);
        EXPECT_EQ(b->m_document, &doc);
        EXPECT_EQ(b->m_layerIndex, 1);
        EXPECT_EQ(b->m_blockFlags, 2);
        EXPECT_EQ(b->m_basePoint[0], 1.5);
        EXPECT_EQ(b->m_basePoint[2], 0.25);
        EXPECT_EQ(b->m_extents.xmax, 2);
        EXPECT_EQ(b->m_useCount, 3u);
        ASSERT_EQ(b->GetEntities().size(), 2u);
        // The second line is checked because its values come out right only if the first one was
        // read at its exact length.
        auto* second = dynamic_cast<XLine*>(b->GetEntities()[1]);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->m_x1, 0.5);
        EXPECT_EQ(second->m_x2, 2);
        EXPECT_EQ(second->GetOwnerBlock(), b);
        EXPECT_EQ(second->m_pDoc, &doc);
        EXPECT_EQ(second->m_pLayer, doc.FindLayer("0"));
        EXPECT_EQ(second->m_pLineType, doc.m_arrLineTypes[0]);
        EXPECT_EQ(doc.m_lstBlocks[1]->m_name, "*X12");
        // From level 10 on, a loaded group number is never given out again.
        EXPECT_EQ(doc.m_nAnonymousBlock, v >= 25 ? 12 : 1);
        // Reading an old site must not leave its version in force, or whatever is serialized next
        // would use the old layout.
        EXPECT_EQ(GetCadFormatVersion(), kCadFormatVersionCurrent);
        doc.DeleteContents();
    }
}

TEST_F(SiteBlocksTest, FilesWithoutABlockListKeepNone) {
    for (int v : {15, 18}) {
        SCOPED_TRACE(v);
        doc.OnNewDocument();
        // Site() still names two blocks here. The empty list and the fully consumed bytes show
        // that these versions hold no block list, rather than one that was skipped.
        Read(kst::test::WriteSiteAsVersion(Site(), v));
        EXPECT_TRUE(doc.m_lstBlocks.IsEmpty());
        doc.DeleteContents();
    }
}

TEST_F(SiteBlocksTest, TheLongLayoutHoldsForTheRestOfALoadAndEndsWithIt) {
    // The low bytes of a height of 0.1 make no valid layer index, so the
    // first block switches the load to the layout with the two heights.
    porte.m_extents.zmin = 0.1;
    porte.m_extents.zmax = 4.5;
    groupe.m_layerIndex = 1;
    kst::test::OldSite site = Site();
    // The third value asks the writer for the long layout. The first block has a single member
    // this time, so the sizes checked below differ from those of the plain Site().
    site.blocks = {{&porte, {&jambage}, true}, {&groupe, {}, true}};
    Read(kst::test::WriteSiteAsVersion(site, 50));
    ASSERT_EQ(doc.m_lstBlocks.GetCount(), 2);
    EXPECT_EQ(doc.m_lstBlocks[0]->m_extents.zmin, 0.1);
    EXPECT_EQ(doc.m_lstBlocks[0]->m_extents.zmax, 4.5);
    EXPECT_EQ(doc.m_lstBlocks[0]->m_layerIndex, 1);
    // The second block's index (1, valid) is still read after its heights.
    EXPECT_EQ(doc.m_lstBlocks[1]->m_name, "*X12");
    EXPECT_EQ(doc.m_lstBlocks[1]->m_layerIndex, 1);
    EXPECT_EQ(doc.m_lstBlocks[0]->GetEntities().size(), 1u);

    // The next site read starts again in the short layout.
    CKestDoc other;
    XEntityDocument::SetCurrent(&other);
    // "PORTE" still has its heights of 0.1 and 4.5, but Site() does not ask for the long layout.
    // Had the switch survived the first load, this read would go out of step.
    platform::Archive ar(kst::test::WriteSiteAsVersion(Site(), 50));
    ASSERT_NO_THROW(other.Serialize(ar));
    EXPECT_EQ(ar.Remaining(), 0u);
    ASSERT_NE(other.FindBlock("PORTE"), nullptr);
    EXPECT_EQ(other.FindBlock("PORTE")->m_layerIndex, 1);
    EXPECT_EQ(other.FindBlock("PORTE")->GetEntities().size(), 2u);
}

TEST_F(SiteBlocksTest, ACurrentFileLeavesNoBlockOfThePreviousSite) {
    doc.OnNewDocument();
    Read(kst::test::WriteSiteAsVersion(Site(), 50));
    ASSERT_FALSE(doc.m_lstBlocks.IsEmpty());
    CKestDoc fresh;
    fresh.OnNewDocument();
    platform::Archive out;
    fresh.Serialize(out);
    // The document is not emptied between the two reads, so the second read itself has to drop the
    // old blocks.
    Read(out.Bytes());
    EXPECT_TRUE(doc.m_lstBlocks.IsEmpty());
}

TEST_F(SiteBlocksTest, ASiteWhoseBlocksCannotBeReadIsRefusedWhole) {
    std::string whole = kst::test::WriteSiteAsVersion(Site(), 50);
    kst::test::OldSite noLineType = Site();
    noLineType.lineTypes.clear();
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Cut just after the first block's name and flags; members with no line
    // type to take.
    const Case cases[] = {{"cut", whole.substr(0, whole.find("PORTE") + 5 + 2)},
                          {"no line type", kst::test::WriteSiteAsVersion(noLineType, 50)}};
    kst::test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.messages.clear();
        std::filesystem::path file = dir / "Coupe.kst";
        std::ofstream(file, std::ios::binary) << c.bytes;
        // The two cases fail at different depths, one for want of bytes and one for want of a line
        // type, and both must end alike: false, no block or layer kept, and one message that names
        // the file.
        EXPECT_FALSE(doc.ReadSiteFile(file.string()));
        EXPECT_TRUE(doc.m_lstBlocks.IsEmpty());
        EXPECT_TRUE(doc.m_arrLayers.IsEmpty());
        ASSERT_EQ(app.messages.size(), 1u);
        EXPECT_NE(app.messages[0].find("Coupe.kst"), std::string::npos);
    }
}

} // namespace
