// The bar graph of the gas tracker: its scale, its setters' limits, its
// bars and hit test, and its picture.
#include "fielddata/ui/CGraphCtrl.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

class GraphCtrl : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "tests";
            static char* argv[] = {name};
            new QApplication(argc, argv);
        }
    }
};

TEST_F(GraphCtrl, AutoScaleAndTheSettersLimits) {
    CGraphCtrl graph;
    for (int v : {10, 40, 80})
        graph.AddBar(v, Qt::red, "", false);
    graph.SetRange(20, 30);
    graph.AutoScale();
    EXPECT_EQ(graph.GetMinimum(), 0);
    EXPECT_EQ(graph.GetMaximum(), 100);
    graph.SetStep(0);
    EXPECT_EQ(graph.GetStep(), 5);
    graph.SetRange(-5, 10);
    EXPECT_EQ(graph.GetMaximum(), 100);
    // All bars at 0: the range stays.
    CGraphCtrl flat;
    flat.AddBar(0, Qt::red, "", false);
    flat.SetRange(0, 50);
    flat.AutoScale();
    EXPECT_EQ(flat.GetMaximum(), 50);
}

TEST_F(GraphCtrl, RemovingBarsAndHittingThem) {
    CGraphCtrl graph;
    graph.resize(250, 240);
    EXPECT_EQ(graph.AddBar(50, Qt::green, "1", false), 1);
    EXPECT_EQ(graph.RemoveBar(1), -1);
    EXPECT_EQ(graph.RemoveBar(0), 0);
    EXPECT_EQ(graph.GetBarCount(), 0);
    EXPECT_EQ(graph.HitTest({100, 150}), -1);
    graph.AddBar(0, Qt::red, "1", false); // at the minimum: no rectangle
    graph.AddBar(100, Qt::green, "2", true);
    // Bar 1 stands from x 150, 105 wide, 180 high on the base at 200.
    EXPECT_EQ(graph.HitTest({170, 150}), 1);
    EXPECT_EQ(graph.HitTest({60, 195}), -1);
    EXPECT_EQ(graph.HitTest({300, 150}), -1);
}

TEST_F(GraphCtrl, ThePictureShowsTheBarsColours) {
    CGraphCtrl graph;
    graph.resize(250, 240);
    graph.SetBackgroundColour(Qt::black);
    graph.AddBar(100, QColor(0, 255, 0), "1", false);
    const QImage image = graph.Render();
    ASSERT_EQ(image.size(), QSize(250, 240));
    EXPECT_EQ(image.pixelColor(150, 150), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(245, 5), QColor(Qt::black));
}

} // namespace

namespace {

// More bars than pixels: they all stand on one column, and the picture shows
// at each height the colour of the last bar reaching it.
TEST_F(GraphCtrl, BarsNarrowerThanAPixelShowTheLastBarReachingEachRow) {
    CGraphCtrl graph;
    graph.resize(100, 240);
    graph.AddBar(80, Qt::red, "1", false);
    for (int i = 0; i < 98; ++i)
        graph.AddBar(0, Qt::blue, std::to_string(i + 2), false);
    graph.AddBar(40, Qt::green, "100", false);
    graph.SetRange(0, 100);
    graph.SetStep(10);
    const QImage picture = graph.Render();
    const int base = 240 - 40, left = 50;
    const int s = (base - 5) / 10;                     // pixels per step of 10
    const int low = base - 2 * s, high = base - 6 * s; // inside the green bar, above it
    EXPECT_EQ(picture.pixelColor(left - 1, low), QColor(Qt::green));
    EXPECT_EQ(picture.pixelColor(left - 1, high), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(left, high), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(left, base - 9 * s), QColor(224, 232, 240)); // above every bar
    // The selected bar is outlined on top.
    graph.m_nSelected = 0;
    EXPECT_EQ(graph.Render().pixelColor(left, high), QColor(255, 0, 255));
}

} // namespace
