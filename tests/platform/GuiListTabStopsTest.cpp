// Tab stops of the list boxes: each column of an entry starts at its stop.

#include "platform/gui/Controls.h"
#include "tests/ui/UiTestApp.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class GuiListTabStops : public ::testing::Test {
protected:
    GuiListTabStops() {
        QPalette palette = list.palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        list.setPalette(palette);
        list.resize(400, 200);
        for (const char* text : {"X", "\tX", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\tX", "MMMM"})
            list.addItem(QString::fromUtf8(text));
    }
    // The columns of entry row that hold ink, as the list shows it.
    std::vector<int> Ink(int row) {
        list.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
        QApplication::processEvents();
        const QImage image = list.viewport()->grab().toImage();
        const QRect r = list.visualItemRect(list.item(row)).intersected(image.rect());
        std::vector<int> columns;
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (qGray(image.pixel(x, y)) < 128) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    }

    static QListWidget* NewList() {
        kst::test::EnsureApplication();
        return new QListWidget;
    }
    std::unique_ptr<QListWidget> holder{NewList()};
    QListWidget& list = *holder;
};

TEST_F(GuiListTabStops, ColumnsStartAtTheirStopAndStopShortOfTheNext) {
    constexpr int kStop = 150;
    platform::SetListTabStops(&list, {kStop});
    EXPECT_EQ(platform::ListTabStops(&list), std::vector<int>{kStop});
    const auto plain = Ink(0);
    ASSERT_FALSE(plain.empty());
    const int left = plain.front();
    // An empty first column: the second starts right at the stop.
    const auto second = Ink(1);
    ASSERT_FALSE(second.empty());
    EXPECT_NEAR(second.front(), left + kStop, 1);
    // A first column too long for its room is cut before the stop, and the
    // second column still starts there.
    const auto crowded = Ink(2);
    ASSERT_FALSE(crowded.empty());
    EXPECT_NEAR(crowded.front(), left, 1);
    int before = -1, after = -1;
    for (int x : crowded)
        if (x < left + kStop - 2)
            before = x;
        else if (after < 0)
            after = x;
    EXPECT_GT(before, left + kStop / 2);
    EXPECT_NEAR(after, left + kStop, 1);
    // An entry without a tab is drawn as it always was.
    EXPECT_FALSE(Ink(3).empty());
    EXPECT_NEAR(Ink(3).front(), left, 1);
}

TEST_F(GuiListTabStops, NoStopsGiveBackThePlainList) {
    platform::SetListTabStops(&list, {80});
    platform::SetListTabStops(&list, {});
    EXPECT_TRUE(platform::ListTabStops(&list).empty());
    EXPECT_NE(list.itemDelegate(), nullptr);
    platform::SetListTabStops(nullptr, {10});
    EXPECT_TRUE(platform::ListTabStops(nullptr).empty());
}

} // namespace
