// The split frame: its panes are views of the template's view class, at most
// two by two, numbered as the frame library numbers them, and a pane dragged
// to its minimum size closes.
#include "frame/CSplitFrame.h"
#include "frame/XDocTemplate.h"
#include "platform/gui/Controls.h"
#include "tests/ui/UiTestApp.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMdiArea>
#include <QMouseEvent>
#include <QSplitter>

namespace {

class SplitFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        area.resize(800, 600);
        area.show();
        frame = new CSplitFrame(&views);
        area.addSubWindow(frame);
        frame->resize(400, 400);
        frame->show();
    }
    // Goes row by row, left to right, so one comparison checks the number of panes, their ids and
    // their order.
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (int r = 0; r < frame->RowCount(); ++r)
            for (int c = 0; c < frame->ColumnCount(); ++c)
                ids.push_back(platform::ControlId(frame->Pane(r, c)));
        return ids;
    }
    // Drags the first handle of the splitter by delta pixels, as the mouse does.
    static void Drag(QSplitter* splitter, int delta) {
        // Handle 0 of a QSplitter is always hidden; handle 1 lies between the first two widgets.
        QWidget* handle = splitter->handle(1);
        const bool vertical = splitter->orientation() == Qt::Vertical;
        const QPoint from(2, 2);
        const QPoint to = vertical ? QPoint(2, 2 + delta) : QPoint(2 + delta, 2);
        QMouseEvent press(QEvent::MouseButtonPress, from, handle->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // A move has no button of its own but reports the left one as held; without that the
        // splitter handle ignores it.
        QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &press);
        QCoreApplication::sendEvent(handle, &move);
        QCoreApplication::sendEvent(handle, &release);
        QCoreApplication::processEvents();
    }

    int made = 0;
    // Declared before area, the template outlives the frame that was given its address, since area
    // owns the frame and is destroyed first.
    XDocTemplate views{1379, "CCarnetView", [this](CKestDoc*) -> QWidget* {
                           ++made;
                           return new QLabel("vue");
                       }};
    QMdiArea area;
    CSplitFrame* frame = nullptr;
};

} // namespace

// The expected ids follow 59648 + 16 * row + column, so the lower right pane is 59648 + 16 + 1 =
// 59665.
TEST_F(SplitFrameTest, TwoByTwoPanesOfTheTemplatesViewsAtMost) {
    ASSERT_TRUE(frame->OnCreateClient(nullptr));
    EXPECT_FALSE(frame->OnCreateClient(nullptr)) << "one splitter per frame";
    EXPECT_EQ(made, 1);
    EXPECT_EQ(Ids(), (std::vector<int>{59648}));
    EXPECT_TRUE(frame->SplitColumn());
    EXPECT_FALSE(frame->SplitColumn());
    EXPECT_TRUE(frame->SplitRow());
    EXPECT_FALSE(frame->SplitRow());
    // One view at creation, one for the second column, then one per column for the second row: 1 +
    // 1 + 2. The refused calls make none.
    EXPECT_EQ(made, 4);
    EXPECT_EQ(Ids(), (std::vector<int>{59648, 59649, 59664, 59665}));
    for (const int id : Ids())
        EXPECT_NE(dynamic_cast<QLabel*>(platform::FindControl(frame, id)), nullptr) << id;
    // The second row moves up into the place of the first, so its 59664 and 59665 become 59648 and
    // 59649.
    EXPECT_TRUE(frame->DeleteRow(0));
    EXPECT_EQ(Ids(), (std::vector<int>{59648, 59649})) << "numbered again from the first";
    EXPECT_TRUE(frame->DeleteColumn(1));
    EXPECT_FALSE(frame->DeleteColumn(0)) << "the last pane stays";
    EXPECT_FALSE(frame->DeleteRow(0));
    EXPECT_EQ(Ids(), (std::vector<int>{59648}));
}

TEST_F(SplitFrameTest, APaneDraggedToItsMinimumCloses) {
    ASSERT_TRUE(frame->OnCreateClient(nullptr));
    ASSERT_TRUE(frame->SplitRow());
    ASSERT_TRUE(frame->SplitColumn());
    QCoreApplication::processEvents();
    // The outer splitter stacks the rows, and each of its widgets is itself a QSplitter holding
    // that row's columns.
    auto* row0 = static_cast<QSplitter*>(frame->Splitter()->widget(0));
    // A small move keeps every pane, and the rows keep one column width.
    Drag(row0, -20);
    EXPECT_EQ(frame->ColumnCount(), 2);
    EXPECT_EQ(row0->sizes(), static_cast<QSplitter*>(frame->Splitter()->widget(1))->sizes());
    // Pulled far past the left edge, the first column shrinks to its minimum and closes in both
    // rows, though only the upper row's handle was dragged.
    Drag(row0, -1000);
    EXPECT_EQ(frame->ColumnCount(), 1);
    EXPECT_EQ(frame->RowCount(), 2);
    // The outer splitter is vertical, so this pulls its handle down and squeezes the lower row.
    Drag(frame->Splitter(), 1000);
    EXPECT_EQ(frame->RowCount(), 1);
    EXPECT_EQ(Ids(), (std::vector<int>{59648}));
}

TEST_F(SplitFrameTest, ATemplateWithoutAViewMakesNoSplitter) {
    // When the factory returns null, creation fails and the frame stays without rows; asking for a
    // pane then gives null.
    XDocTemplate empty(1379, "CCarnetView", [](CKestDoc*) -> QWidget* { return nullptr; });
    CSplitFrame bare(&empty);
    EXPECT_FALSE(bare.OnCreateClient(nullptr));
    EXPECT_EQ(bare.RowCount(), 0);
    EXPECT_EQ(bare.Pane(0, 0), nullptr);
}
