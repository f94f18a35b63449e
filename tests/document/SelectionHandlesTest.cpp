// The handles of the selection on the classic drawing view: the vertex the
// drawing tool of a lone selected entity's kind is at shows active.
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "entities/XEntityDocument.h"
#include "entities/XLine.h"
#include "entities/XPlanView.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kActive = 0x0000FF, kOther = 0xFF0000;

// The colours of the handles drawn, in order.
class Handles : public XDeviceContext {
public:
    bool IsPrinting() const override { return false; }
    XPen SelectPen(const XPen& p) override { return std::exchange(pen, p); }
    void SetTextColor(std::uint32_t) override {}
    void DrawLine(XDevicePoint, XDevicePoint) override {}
    void DrawPolyline(const std::vector<XDevicePoint>&) override {}
    void FillRect(const XDeviceRect&, std::uint32_t color) override { fills.push_back(color); }
    void FrameRect(const XDeviceRect&) override {}
    void DrawText(int, int, const std::string&, int) override {}
    int TextWidth(const std::string& t) const override { return int(t.size()) * 6; }
    XPen pen;
    std::vector<std::uint32_t> fills;
};

class SelectionHandlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(doc.OnNewDocument());
        XEntityDocument::SetCurrent(&doc);
        for (double y : {0.0, 10.0}) {
            auto line = std::make_unique<XLine>(XEntityExtents{0, y, 20, y + 5, 0, 0}, 0);
            lines.push_back(line.get());
            doc.AddEntity(std::move(line));
        }
    }
    void TearDown() override {
        XCadDoc::ToolVertexHook() = nullptr;
        XEntityDocument::SetCurrent(nullptr);
    }
    std::vector<std::uint32_t> Drawn() {
        Handles device;
        const XPlanView view(0, 0, 1, 200, 200);
        doc.DrawSelectionHandles(device, view);
        return device.fills;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    std::vector<XLine*> lines;
};

} // namespace

TEST_F(SelectionHandlesTest, TheToolOfALoneSelectedEntityShowsItsVertexActive) {
    std::vector<int> asked;
    XCadDoc::ToolVertexHook() = [&asked](int kind) -> std::optional<int> {
        asked.push_back(kind);
        return 2;
    };
    EXPECT_TRUE(Drawn().empty()) << "nothing selected";
    doc.Select(lines[0]);
    EXPECT_EQ(Drawn(), (std::vector<std::uint32_t>{kOther, kActive}));
    EXPECT_EQ(asked, std::vector<int>{lines[0]->m_nKind});

    // Two selected: every handle, none active, no tool asked.
    asked.clear();
    doc.AddToSelection(lines[1], nullptr, false, 0);
    EXPECT_EQ(Drawn(), std::vector<std::uint32_t>(4, kOther));
    EXPECT_TRUE(asked.empty());

    // No tool for the kind: none active.
    XCadDoc::ToolVertexHook() = [](int) { return std::optional<int>(); };
    doc.ClearSelection();
    doc.Select(lines[1]);
    EXPECT_EQ(Drawn(), std::vector<std::uint32_t>(2, kOther));
    XCadDoc::ToolVertexHook() = nullptr;
    EXPECT_EQ(Drawn(), std::vector<std::uint32_t>(2, kOther));
}
