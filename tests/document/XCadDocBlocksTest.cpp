/*
 * Checks how a drawing keeps its block definitions: exact look-up by name, replacement, refusal of
 * a block that places itself, purging and the layer given to members. Block builds a definition
 * outside the document, AddBlock hands it over, and Place adds a reference that finds its
 * definition by name. Purging follows those references from the drawing through the definitions.
 * Names shows the resulting list in order, since a replaced definition changes its position.
 */
#include "document/XCadDoc.h"

#include "FakeAppServices.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"

#include <gtest/gtest.h>

namespace {

class XCadDocBlocksTest : public ::testing::Test {
protected:
    // A current layer exists from the start, because entities added to the document or to a block
    // take theirs from it.
    XCadDocBlocksTest() { doc.SetCurrentLayer(doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, "0"))); }

    // A block of lines (and references to the named blocks), not yet in the document.
    static std::unique_ptr<XBlock> Block(const std::string& name, std::vector<std::string> placed = {},
                                         int lines = 1) {
        auto block = std::make_unique<XBlock>();
        block->m_name = name;
        std::vector<XEntity*> members;
        for (int i = 0; i < lines; ++i)
            members.push_back(new XLine(XEntityExtents{0, 0, double(i + 1), 1, 0, 0}, 1));
        for (const std::string& p : placed) {
            auto* reference = new XInsert;
            reference->m_blockName = p;
            members.push_back(reference);
        }
        // The members go straight into the list instead of through XBlock::AddEntity, so the links
        // back to the block are set by hand. They get no layer this way.
        for (XEntity* e : members) {
            e->SetOwnerBlock(block.get());
            e->SetGroupBlock(block.get());
            block->GetEntities().push_back(e);
        }
        return block;
    }
    void Place(const std::string& name) {
        auto reference = std::make_unique<XInsert>();
        reference->m_blockName = name;
        doc.AddEntity(std::move(reference));
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (XBlock* b : doc.m_lstBlocks.Items())
            out.push_back(b->m_name);
        return out;
    }

    FakeAppServices app;
    XCadDoc doc;
};

TEST_F(XCadDocBlocksTest, FindBlockIsExact) {
    doc.AddBlock(Block("Borne"));
    EXPECT_NE(doc.FindBlock("Borne"), nullptr);
    EXPECT_EQ(doc.FindBlock("borne"), nullptr);
    EXPECT_EQ(doc.FindBlock("Borne "), nullptr);
    EXPECT_EQ(doc.FindBlock("Born"), nullptr);
    // Block leaves m_document alone, so it is AddBlock that ties the definition to its document.
    EXPECT_EQ(doc.FindBlock("Borne")->m_document, &doc);
}

TEST_F(XCadDocBlocksTest, EmptyingTheTablesForgetsTheBlocks) {
    // A document emptied for the next site must not keep this site's blocks.
    doc.AddBlock(Block("Borne"));
    doc.DeleteTables();
    EXPECT_EQ(doc.FindBlock("Borne"), nullptr);
    EXPECT_EQ(doc.m_lstBlocks.GetCount(), 0);
}

TEST_F(XCadDocBlocksTest, ANewDefinitionReplacesTheOldAtTheEnd) {
    doc.AddBlock(Block("A"));
    doc.AddBlock(Block("B"));
    // The result is 1 here and also when a block is refused below, so it does not tell whether the
    // definition was taken.
    EXPECT_EQ(doc.AddBlock(Block("A", {}, 3)), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(doc.FindBlock("A")->GetEntities().size(), 3u);
}

TEST_F(XCadDocBlocksTest, ABlockPlacingItselfIsRefusedAndTheOldDefinitionKept) {
    doc.AddBlock(Block("A", {}, 2));
    XBlock* old = doc.FindBlock("A");
    EXPECT_EQ(doc.AddBlock(Block("A", {"A"})), 1);
    // The pointer is what proves the refusal: the rejected block also has two members, one line
    // and one reference, so the count below would match either.
    EXPECT_EQ(doc.FindBlock("A"), old);
    EXPECT_EQ(old->GetEntities().size(), 2u);
    EXPECT_EQ(doc.m_lstBlocks.GetCount(), 1);

    EXPECT_EQ(doc.AddBlock(Block("SELF", {"SELF"})), 1); // refused with no namesake either
    EXPECT_EQ(doc.FindBlock("SELF"), nullptr);
}

TEST_F(XCadDocBlocksTest, PurgeKeepsWhatTheDrawingUsesDirectlyOrThroughBlocks) {
    doc.AddBlock(Block("UNUSED", {"ONLY_BY_UNUSED"}));
    doc.AddBlock(Block("ONLY_BY_UNUSED"));
    doc.AddBlock(Block("PLACED", {"NESTED"}));
    doc.AddBlock(Block("NESTED"));
    // These two place each other, so counting references alone would keep both. They go because no
    // path from the drawing leads to them, just as ONLY_BY_UNUSED goes with UNUSED.
    doc.AddBlock(Block("LOOP_A", {"LOOP_B"}));
    doc.AddBlock(Block("LOOP_B", {"LOOP_A"}));
    Place("PLACED");
    doc.PurgeBlocks();
    EXPECT_EQ(Names(), (std::vector<std::string>{"PLACED", "NESTED"}));
    EXPECT_EQ(doc.FindBlock("PLACED")->m_useCount, 1u);

    // Once nothing places it, the chain goes too.
    doc.RemoveEntity(doc.GetEntityList()[0]);
    doc.PurgeBlocks();
    EXPECT_TRUE(doc.m_lstBlocks.IsEmpty());
}

TEST_F(XCadDocBlocksTest, BlockMembersTakeTheCurrentLayer) {
    XLayer* murs = doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, "MURS"));
    doc.AddBlock(Block("B", {}, 0));
    XBlock* block = doc.FindBlock("B");
    block->AddEntity(new XLine(XEntityExtents{0, 0, 1, 1, 0, 0}, 1));
    // The layer is fixed when the member is added; the change of current layer below affects the
    // next line and not this one.
    EXPECT_EQ(block->GetEntities()[0]->m_pLayer, doc.m_arrLayers[0]);
    doc.SetCurrentLayer(murs);
    block->AddEntity(new XLine(XEntityExtents{0, 0, 1, 1, 0, 0}, 1));
    EXPECT_EQ(block->GetEntities()[1]->m_pLayer, murs);

    XBlock group;
    group.m_document = &doc;
    // The counter is raised before it is used, so 1 gives "*X2".
    doc.m_nAnonymousBlock = 1;
    group.SetAnonymousName();
    EXPECT_EQ(group.m_name, "*X2");
}

} // namespace
