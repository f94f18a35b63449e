// The document's drawing format commands: the background colour, the layer
// dialog of a DWG-mode site, and the block that stands for a DGN model.
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "document/XDocumentView.h"
#include "document/XDrawingFormatHooks.h"
#include "entities/XBlock.h"
#include "entities/XEntityDocument.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DgnDatabase.h"
#include "settings/Profile.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

using namespace platform::drawing;

namespace {

struct Hints : XDocumentView {
    void OnUpdate(const void*, int hint, const void*) override { hints.push_back(hint); }
    std::vector<int> hints;
};

class DrawingFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(doc.OnNewDocument());
        XEntityDocument::SetCurrent(&doc);
        doc.AddView(&views);
        DrawingFormatHooks().backgroundColour = [this] { return background; };
        DrawingFormatHooks().setBackgroundColour = [this](std::uint32_t c) { background = c; };
        DrawingFormatHooks().chooseColour = [this](std::uint32_t& c) {
            offered.push_back(c);
            if (!answer) return false;
            c = *answer;
            return true;
        };
    }
    void TearDown() override {
        DrawingFormatHooks() = {};
        doc.RemoveView(&views);
        XEntityDocument::SetCurrent(nullptr);
    }
    XBlock* Block(const std::string& name, std::uint64_t cell) {
        auto block = std::make_unique<XBlock>();
        block->m_name = name;
        block->m_dgnCellId = cell;
        block->m_document = &doc;
        XBlock* raw = block.get();
        // Into the list as it stands: adding by name would replace a block of
        // the same name.
        doc.m_lstBlocks.Add(std::move(block));
        return raw;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    Hints views;
    std::uint32_t background = 0x123456;
    std::optional<std::uint32_t> answer;
    std::vector<std::uint32_t> offered;
};

} // namespace

TEST_F(DrawingFormatTest, TheBackgroundColourChosenIsStoredAndTheDisplayMayOverrideIt) {
    constexpr std::uint32_t red = 0x0000FF;
    const struct {
        std::int16_t fond, couleur;
        std::uint32_t shown;
    } cases[] = {{1, 0, 0x000000}, {0, 1, 0xFFFFFF}, {1, 1, 0x000000}, {0, 0, red}};
    for (const auto& c : cases) {
        app.options.m_wFond = c.fond;
        app.options.m_wAffichageCouleur = c.couleur;
        background = 0x123456;
        offered.clear();
        views.hints.clear();
        answer = red | 0xAB000000; // only the colour's 24 bits count
        doc.OnBackgroundColour();
        EXPECT_EQ(offered, std::vector<std::uint32_t>{0x123456});
        EXPECT_EQ(background, c.shown) << c.fond << c.couleur;
        EXPECT_EQ(GetProfileInt("format", "Background colour", -1), int(red));
        EXPECT_EQ(views.hints, std::vector<int>{41});
    }
    // Annuler changes nothing.
    answer.reset();
    views.hints.clear();
    WriteProfileInt("format", "Background colour", 7);
    doc.OnBackgroundColour();
    EXPECT_EQ(background, red);
    EXPECT_EQ(GetProfileInt("format", "Background colour", -1), 7);
    EXPECT_TRUE(views.hints.empty());
}

TEST_F(DrawingFormatTest, TheLayerDialogNeedsTheDwgDatabase) {
    int shown = 0;
    DrawingFormatHooks().layerDialog = [&shown](CKestDoc&) {
        ++shown;
        return 1;
    };
    doc.m_pDwgDatabase.reset();
    doc.OnFormatLayers();
    EXPECT_EQ(shown, 0) << "DGN mode";
    doc.m_pDwgDatabase = std::make_shared<Database>();
    doc.OnFormatLayers();
    EXPECT_EQ(shown, 1);
}

TEST_F(DrawingFormatTest, TheBlockOfADgnModelIsTheLinkedOneOrTheFirstOfItsName) {
    DgnDatabase library;
    const DgElementId tree = library.AddModel("ARBRE", false);
    const DgElementId well = library.AddModel("PUITS", false);
    const DgElementId wall = library.AddModel("MUR", false);
    XBlock* first = Block("ARBRE", 0);
    XBlock* second = Block("ARBRE", 0);
    XBlock* linked = Block("ANCIEN PUITS", well.GetNumber());
    Block("PUITS", 0);
    EXPECT_EQ(doc.FindBlockForDgnModel(tree), first);
    EXPECT_EQ(first->m_dgnCellId, tree.GetNumber()) << "linked from now on";
    EXPECT_EQ(second->m_dgnCellId, 0u);
    EXPECT_EQ(doc.FindBlockForDgnModel(tree), first);
    EXPECT_EQ(doc.FindBlockForDgnModel(well), linked) << "the link, before a block of the model's name";
    EXPECT_EQ(doc.FindBlockForDgnModel(wall), nullptr);
    EXPECT_EQ(doc.FindBlockForDgnModel(DgElementId()), nullptr);
}
