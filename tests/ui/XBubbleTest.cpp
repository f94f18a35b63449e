// The yellow bubble: its place below the hot rectangle, the show delay and
// the tracking, stepped on a clock of the test's own.
#include "ui/services/XBubble.h"

#include "tests/ui/UiTestApp.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <map>

namespace {

// Records the timers as started (period) or stopped (absent).
class StepClock : public XBubble::Clock {
public:
    explicit StepClock(std::map<int, int>& running, std::vector<std::pair<int, int>>& starts)
        : m_running(running), m_starts(starts) {}
    void Start(int id, int ms) override {
        // Starting a timer that already runs replaces its period here, while the list below keeps
        // every start in order, repeats included.
        m_running[id] = ms;
        m_starts.emplace_back(id, ms);
    }
    // Erasing an absent id does nothing, so stopping a timer twice is allowed.
    void Stop(int id) override { m_running.erase(id); }

private:
    std::map<int, int>& m_running;
    std::vector<std::pair<int, int>>& m_starts;
};

// No real time passes in these tests: a timer fires when a test calls OnTimer with its id. The
// pointer is read through a lambda, so assigning to the pointer member moves the mouse.
class BubbleTest : public ::testing::Test {
protected:
    BubbleTest() {
        parent.setGeometry(0, 0, 1000, 700);
        bubble = new XBubble(&parent);
        bubble->SetClock(std::make_unique<StepClock>(running, starts));
        bubble->SetPointer([this] { return pointer; });
    }
    bool Running(int id) const { return running.count(id) != 0; }

    QWidget parent;
    XBubble* bubble;
    std::map<int, int> running;
    std::vector<std::pair<int, int>> starts;
    QPoint pointer{110, 205};
    const QRect hot{QPoint(100, 200), QSize(40, 20)}; // (100, 200)-(140, 220)
};

TEST_F(BubbleTest, ItGoesBelowTheHotRectangleAndShowsAfterTheDelay) {
    bubble->Show(hot, QString::fromUtf8("Côte"));
    // The hot rectangle ends at 220 and is 40 wide: 220 + 40 / 4 = 230.
    EXPECT_EQ(bubble->BubbleRect().top(), 230); // bottom + width / 4
    EXPECT_EQ(bubble->BubbleRect().left(), 100);
    EXPECT_EQ(running[XBubble::kTrackTimer], 200);
    EXPECT_EQ(running[XBubble::kShowTimer], 500);
    EXPECT_FALSE(bubble->IsShown());
    bubble->OnTimer(XBubble::kShowTimer);
    EXPECT_TRUE(bubble->IsShown());
    EXPECT_TRUE(bubble->isVisible());
    // The show timer fires once and is then stopped, whereas the tracking has to go on.
    EXPECT_FALSE(Running(XBubble::kShowTimer));
    // Another text while shown comes at once.
    bubble->Show(hot, "Altitude");
    EXPECT_EQ(running[XBubble::kShowTimer], 1);

    const QImage image = bubble->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // The mask drops the alpha byte. The corner belongs to the black frame; one pixel in from the
    // left, the yellow ground begins.
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(image.pixel(1, image.height() - 2) & 0xFFFFFF, 0xFFFF00u);
    QDir(KST_TEST_OUTPUT).mkpath("screenshots");
    EXPECT_TRUE(image.save(QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath("bubble.png")));
}

TEST_F(BubbleTest, TheSameRectangleAndTextOnlyRestartTheTracking) {
    bubble->Show(hot, "Point 12");
    const QRect placed = bubble->geometry();
    // Forgets the starts of the first Show, so the list holds those of the second alone. Had the
    // show timer been restarted too, repeated calls for one place would keep putting the bubble
    // off.
    starts.clear();
    bubble->Show(hot, "Point 12");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], std::make_pair(XBubble::kTrackTimer, 200));
    EXPECT_EQ(bubble->geometry(), placed);
}

TEST_F(BubbleTest, APointerOutsideHidesItAtTheNextTick) {
    bubble->Show(hot, "Point 12");
    bubble->OnTimer(XBubble::kShowTimer);
    bubble->OnTimer(XBubble::kTrackTimer); // still inside
    EXPECT_TRUE(bubble->IsShown());
    pointer = QPoint(140, 205); // the right edge lies outside
    bubble->OnTimer(XBubble::kTrackTimer);
    EXPECT_FALSE(bubble->IsShown());
    EXPECT_FALSE(bubble->isVisible());
    // Hiding stops the tracking as well, so no timer runs for a hidden bubble.
    EXPECT_TRUE(running.empty());
    // Shown again later, it waits the whole delay.
    pointer = QPoint(110, 205);
    bubble->Show(hot, "Point 13");
    // The short 1 ms delay applies while a bubble is up; once hidden, the full 500 ms count again.
    EXPECT_EQ(running[XBubble::kShowTimer], 500);
    bubble->Hide();
    EXPECT_TRUE(running.empty());
    EXPECT_TRUE(bubble->Text().isEmpty());
}

TEST_F(BubbleTest, ItStaysInsideTheParentsRightEdge) {
    // Only 10 pixels remain between this left edge and the parent's right edge at 1000, so the
    // bubble has to move left to fit.
    const QRect nearEdge(QPoint(990, 200), QSize(8, 10));
    bubble->Show(nearEdge, "Un texte assez long");
    // Up to 4 pixels of the bubble's width may pass the parent's edge.
    EXPECT_LE(bubble->BubbleRect().left() + bubble->BubbleRect().width() - 4, 1000);
    EXPECT_LT(bubble->BubbleRect().left(), 990);
}

} // namespace
