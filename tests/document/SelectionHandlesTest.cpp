// The handles of the selection on the classic drawing view: the vertex the
// drawing tool of a lone selected entity's kind is at shows active.
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "entities/XLine.h"
#include "entities/XPlanView.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Drawn() returns the colours handed to FillRect, so these two have to equal what
// DrawSelectionHandles uses for an active and for an ordinary handle.
constexpr std::uint32_t kActive = 0x0000FF, kOther = 0xFF0000;

// The colours of the handles drawn, in order.
class Handles : public XDeviceContext {
public:
    bool IsPrinting() const override { return false; }
    // Hands back the pen that was selected before, so drawing code can put it back when it is
    // done.
    XPen SelectPen(const XPen& p) override { return std::exchange(pen, p); }
    void SetTextColor(std::uint32_t) override {}
    void DrawLine(XDevicePoint, XDevicePoint) override {}
    void DrawPolyline(const std::vector<XDevicePoint>&) override {}
    // A handle is counted by its fill; FrameRect drops its call, so an outline around the same
    // handle adds nothing to the list.
    void FillRect(const XDeviceRect&, std::uint32_t color) override { fills.push_back(color); }
    void FrameRect(const XDeviceRect&) override {}
    void DrawText(int, int, const std::string& text, int) override { texts.push_back(text); }
    // A fixed width of 6 per byte keeps text measurement independent of fonts: "BORDA" measures
    // 30.
    int TextWidth(const std::string& t) const override { return int(t.size()) * 6; }
    XPen pen;
    std::vector<std::uint32_t> fills;
    std::vector<std::string> texts;
};

class SelectionHandlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(doc.OnNewDocument());
        XEntityDocument::SetCurrent(&doc);
        // Two separate lines, (0,0) to (20,5) and (0,10) to (20,15). The document takes ownership,
        // and the raw pointers kept in lines serve to select them later.
        for (double y : {0.0, 10.0}) {
            auto line = std::make_unique<XLine>(XEntityExtents{0, y, 20, y + 5, 0, 0}, 0);
            lines.push_back(line.get());
            doc.AddEntity(std::move(line));
        }
    }
    // The hook and the current document are shared beyond this fixture. A hook left in place could
    // call a lambda whose captured reference to a test's local vector is dead, and the current
    // document would point at a destroyed one.
    void TearDown() override {
        XCadDoc::ToolVertexHook() = nullptr;
        XEntityDocument::SetCurrent(nullptr);
    }
    // A new device per call, so the result holds the fills of one drawing pass.
    std::vector<std::uint32_t> Drawn() {
        Handles device;
        Draw(device);
        return device.fills;
    }
    void Draw(Handles& device) {
        const XPlanView view(0, 0, 1, 200, 200);
        doc.DrawSelectionHandles(device, view);
    }

    // Declared before app and doc, so the isolated folders exist before either is constructed and
    // outlast both.
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    std::vector<XLine*> lines;
};

} // namespace

TEST_F(SelectionHandlesTest, TheToolOfALoneSelectedEntityShowsItsVertexActive) {
    std::vector<int> asked;
    // The hook answers with a vertex number counted from 1: 2 makes the second of the line's two
    // handles active, which gives kOther, kActive below.
    XCadDoc::ToolVertexHook() = [&asked](int kind) -> std::optional<int> {
        asked.push_back(kind);
        return 2;
    };
    EXPECT_TRUE(Drawn().empty()) << "nothing selected";
    doc.Select(lines[0]);
    EXPECT_EQ(Drawn(), (std::vector<std::uint32_t>{kOther, kActive}));
    // Two passes have run by now, yet there is one entry: the pass with an empty selection did not
    // ask, and the other asked once, with the kind of the selected line.
    EXPECT_EQ(asked, std::vector<int>{lines[0]->m_nKind});

    // Two selected: every handle, none active, no tool asked.
    asked.clear();
    // Two lines with two handles each give the four fills expected next.
    doc.AddToSelection(lines[1], nullptr, false, 0);
    EXPECT_EQ(Drawn(), std::vector<std::uint32_t>(4, kOther));
    EXPECT_TRUE(asked.empty());

    // No tool for the kind: none active.
    XCadDoc::ToolVertexHook() = [](int) { return std::optional<int>(); };
    doc.ClearSelection();
    doc.Select(lines[1]);
    EXPECT_EQ(Drawn(), std::vector<std::uint32_t>(2, kOther));
    // With no callable in the hook, drawing has to behave just as it does when the hook returns an
    // empty optional.
    XCadDoc::ToolVertexHook() = nullptr;
    EXPECT_EQ(Drawn(), std::vector<std::uint32_t>(2, kOther));
}

TEST_F(SelectionHandlesTest, AnOpenAlignmentShowsItsArrowNamedByTheOpenCodeWhenTheOptionSaysSo) {
    XDisplaySettings& display = XDisplaySettings::Current();
    // The display settings are shared by the process, so a copy is taken here and put back at the
    // end of the test.
    const XDisplaySettings saved = display;
    display.markerSize = 10;
    auto owned = std::make_unique<XAlignement>();
    XAlignement* line = owned.get();
    auto* axis = new XPolyline(XEntityExtents{});
    line->AddGraphic(axis);
    // Nodes and axis vertices are added in step at (0,50) and (40,50), so the graphic follows the
    // same path as the alignment's nodes.
    for (const double x : {0.0, 40.0}) {
        auto node = std::make_unique<CCodeVertex>();
        node->m_dX = x, node->m_dY = 50;
        node->m_nLiaison = 1;
        line->AddVertex(node, 1);
        axis->AddVertex(std::make_unique<XVertex>(x, 50.0, 0.0));
    }
    doc.AddEntity(std::move(owned));
    CCode* open = doc.AddOpenCode(std::make_unique<CCode>("BORDA", CCode::kAlignment, &doc));

    struct Case {
        bool building;  // the open code builds this alignment
        std::int16_t option;
        std::vector<std::string> texts;
    };
    // The label needs both conditions: the first case meets them, and the other two each drop one,
    // the option or the link.
    const Case cases[] = {{true, 1, {"BORDA"}}, {true, 0, {}}, {false, 1, {}}};
    for (const Case& c : cases) {
        // The link between the open code and the alignment is switched through m_pCode, while the
        // code itself stays open in the document in all three cases.
        open->m_pCode = c.building ? line : nullptr;
        app.options.m_bAfficherCodeOuvert = c.option;
        Handles device;
        Draw(device);
        EXPECT_EQ(device.texts, c.texts) << c.building << " " << c.option;
    }
    // Closed, it has no arrow to name.
    open->m_pCode = line;
    app.options.m_bAfficherCodeOuvert = 1;
    // Changing the last node's m_nLiaison from 1 to 0 is the one difference from the first case,
    // and it is enough to take the text away. The node count serves as the index of the last node,
    // so vertices are numbered from 1.
    line->GetVertexAt(line->GetNodeCount())->m_nLiaison = 0;
    Handles device;
    Draw(device);
    EXPECT_TRUE(device.texts.empty());
    // The checks above are EXPECTs, which do not leave the test when they fail, so the link and
    // the shared settings are still reset after a failed check.
    open->m_pCode = nullptr;
    display = saved;
}
