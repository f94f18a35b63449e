#include "ui/controls/CustomControls.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/BtnMesure.h"
#include "ui/controls/BubbleCtrl.h"
#include "ui/controls/VexaBitmap.h"
#include "ui/controls/VexaButton.h"
#include "ui/controls/VexaGroup.h"
#include "ui/controls/VexaLookup.h"

#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Recorder : public QWidget, public platform::CommandTarget {
public:
    std::vector<std::uint32_t> commands;
    bool OnCommand(std::uint32_t wParam, QWidget*) override {
        commands.push_back(wParam);
        return true;
    }
};

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCustomControls();
        BitmapRegistry::setCacheFolder((dir / "cache").string());
        window.resize(400, 300);
        kst::test::ShowActive(window);
    }
    template <class T> T* Make(const char* className, int id, const char* caption, QRect geometry) {
        platform::ControlTemplate t;
        t.id = id;
        t.className = className;
        t.caption = caption;
        QWidget* w = platform::CreateControl(t, &window);
        w->setGeometry(geometry);
        w->show();
        return dynamic_cast<T*>(w);
    }

    bool m_app = (kst::test::EnsureApplication(), true);
    kst::test::TempDir dir;
    Recorder window;
};

} // namespace

TEST(ControlText, LabelAndLayout) {
    struct Case {
        const char* text;
        const char* label;
        unsigned format;
        int margin;
        bool layout;
    } cases[] = {{"&Voir|0x26,3", "&Voir", 0x26, 3, true},
                 {"a|b|25,2", "a|b", 0x25, 2, true},
                 {"Plain", "Plain", 0, 0, false},
                 {"&Créer|0x2A,2", "&Créer", 0x2A, 2, true}};
    for (const auto& c : cases) {
        const ControlTextLayout l = SplitControlText(QString::fromUtf8(c.text));
        EXPECT_EQ(l.label, QString::fromUtf8(c.label)) << c.text;
        EXPECT_EQ(l.format, c.format) << c.text;
        EXPECT_EQ(l.margin, c.margin) << c.text;
        EXPECT_EQ(l.hasLayout, c.layout) << c.text;
    }
    EXPECT_EQ(SplitControlText("a|b|25,2", true).label, "a");
}

TEST_F(Controls, TabGroupSelectsByIdAndNotifiesOnce) {
    auto* g =
        Make<VexaGroup>("VexaGroup", 3001, "3,1,601=Dossier,602=GeoFoncier,603=Option", {0, 0, 300, 200});
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Columns(), 3);
    EXPECT_EQ(g->Rows(), 1);
    EXPECT_EQ(g->SelectedId(), 601);
    EXPECT_EQ(g->Select(602), 1);
    EXPECT_EQ(window.commands, std::vector<std::uint32_t>{3001});
    EXPECT_EQ(g->SelectedId(), 602);
    EXPECT_EQ(g->Select(602), 0);
    EXPECT_EQ(g->Select(999), 0);
    EXPECT_EQ(window.commands.size(), 1u);
    // The page lies below the tabs.
    const QRect page = g->PageRect();
    EXPECT_EQ(page.top(), g->mapToGlobal(QPoint(0, g->RowHeight() + 3)).y());
}

TEST_F(Controls, DisabledTabIsSkippedByArrowsAndRefusesClicks) {
    auto* g =
        Make<VexaGroup>("VexaGroup", 3001, "3,1,601=Dossier,602=GeoFoncier,603=Option", {0, 0, 300, 200});
    EXPECT_EQ(g->EnableItem(602, false), 1);
    EXPECT_EQ(g->Text(), "3,1,601=Dossier,602=!GeoFoncier,603=Option");
    EXPECT_FALSE(g->IsItemEnabled(602));
    EXPECT_EQ(g->EnableItem(604, false), 0);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Right);
    EXPECT_EQ(g->SelectedId(), 603);
    const int beeps = platform::BeepCount();
    const QRect middle = g->TabRect(0, 1);
    QTest::mouseClick(g, Qt::LeftButton, {}, middle.center());
    EXPECT_EQ(g->SelectedId(), 603);
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    EXPECT_EQ(g->EnableItem(602, true), 1);
    QTest::mouseClick(g, Qt::LeftButton, {}, middle.center());
    EXPECT_EQ(g->SelectedId(), 602);
}

TEST_F(Controls, TabGroupCountsAndRotation) {
    auto* g = Make<VexaGroup>("VexaGroup", 1, "2,1=a,2=b", {0, 0, 200, 100});
    EXPECT_EQ(g->Columns(), 2);
    EXPECT_EQ(g->Rows(), 1); // "1=a": the text has no row count of its own
    platform::SetControlText(g, "0,0,5=x");
    EXPECT_EQ(g->Columns(), 1);
    EXPECT_EQ(g->Rows(), 1);
    platform::SetControlText(g, "2,2,10=a,11=b,12=c,13=d");
    EXPECT_EQ(g->Select(-1, 0u | (1u << 16)), 1); // row 1, column 0
    EXPECT_EQ(g->SelectedId(), 12);
    EXPECT_EQ(g->ItemAt(0, 0), 2);
    EXPECT_EQ(g->ItemAt(0, 1), 1);
}

TEST_F(Controls, LookupSendsItsCommandOnF4ReleaseOrAClickOnItsButton) {
    auto* l = Make<VexaLookup>("VexaLookup", 1500, "", {10, 10, 150, 24});
    ASSERT_TRUE(l);
    int lookups = 0;
    l->SetLookupHandler([&] { ++lookups; });
    l->setFocus();
    QTest::keyPress(l, Qt::Key_F4);
    EXPECT_EQ(lookups, 0);
    EXPECT_TRUE(l->ButtonPressed());
    QTest::keyRelease(l, Qt::Key_F4);
    EXPECT_EQ(lookups, 1);
    const QPoint button = l->ButtonRect().center();
    QTest::mousePress(l, Qt::LeftButton, {}, button);
    QTest::mouseRelease(l, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(lookups, 1);
    QTest::mouseClick(l, Qt::LeftButton, {}, button);
    EXPECT_EQ(lookups, 2);
    for (std::uint32_t c : window.commands)
        EXPECT_NE(c, kLookupCommand); // it goes to the field itself
    QTest::keyClicks(l, "abc");
    EXPECT_EQ(l->text(), "abc");
}

TEST_F(Controls, ButtonReportsClicksAndLongPresses) {
    std::int64_t now = 1000;
    SetControlTickSource([&] { return now; });
    auto* b = Make<VexaButton>("VexaButton", 1, "&Ok", {10, 10, 96, 40});
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->HasPicture());
    // 94-pixel cells of a 96 x 32 view box are 31 high, plus the frame.
    EXPECT_EQ(b->height(), 33);
    auto press = [&](std::int64_t held, QPoint release) {
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
        now += held;
        QTest::mouseRelease(b, Qt::LeftButton, {}, release);
    };
    press(2001, {5, 5});
    SetCustomControlState(b, 1);
    EXPECT_TRUE(IsLongPressButton(b));
    press(2001, {5, 5});
    press(2000, {5, 5});
    press(10, {500, 5}); // released outside: nothing
    EXPECT_EQ(window.commands, (std::vector<std::uint32_t>{1, 1 + 0x10000, 1}));
    EXPECT_EQ(b->State(), VexaButton::kFocused);
    QTest::keyClick(b, Qt::Key_Space);
    EXPECT_EQ(window.commands.size(), 4u);
    b->SetPushed(true);
    EXPECT_EQ(b->State(), VexaButton::kFocused | VexaButton::kPushed);
    SetControlTickSource(nullptr);
}

TEST_F(Controls, ResizedButtonReloadsItsOverlayAtScaleOne) {
    BitmapRegistry::RegisterSvgResource(
        7031,
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#000000"/></svg>)");
    auto* b = Make<VexaButton>("VexaButton", 1, "", {0, 0, 98, 40});
    b->SetPicture(1, 7031u | (50u << 16)); // overlay at half the height
    // 96 x 32 cells: at half scale the overlay is 16 x 16 at (8, 8), at scale 1 it fills the height.
    auto black = [&](int x, int y) {
        return QColor(b->Face().pixel(x, y)).rgb() == QColor(Qt::black).rgb();
    };
    EXPECT_TRUE(black(12, 12));
    EXPECT_FALSE(black(2, 2));
    // The cache key has no scale: empty the cache so that the reload is seen.
    BitmapRegistry::getInstance()->purgeAll();
    b->resize(98, b->height() + 1); // a new size reloads the picture
    EXPECT_EQ(b->OverlayId(), 7031u);
    EXPECT_TRUE(black(2, 2));
    BitmapRegistry::RegisterSvgResource(7031, QByteArray());
}

TEST_F(Controls, ButtonShowsEachStateAsTheCachesStripDrawsIt) {
    BitmapRegistry::RegisterSvgResource(
        7032, R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 12 6"><rect width="6" height="6" fill="#c02020"/>)"
              R"(<circle cx="9" cy="3" r="2" fill="#2040a0"/></svg>)");
    auto* b = Make<VexaButton>("VexaButton", 2, "", {0, 0, 98, 40});
    b->SetPicture(7032);
    const QImage strip = BitmapRegistry::getInstance()->getButtonStrip(7032, 96);
    ASSERT_EQ(strip.size(), QSize(3 * 96, 48));
    ASSERT_EQ(b->Face().size(), QSize(96, 48));
    // Inside the focus frames the button draws its face one for one.
    auto showsCell = [&](int cell) {
        const QImage shown = b->grab().toImage();
        for (int y = 3; y < 47; ++y)
            for (int x = 3; x < 95; ++x)
                if (QColor(shown.pixel(x, y)).rgb() != QColor(strip.pixel(cell * 96 + x - 1, y - 1)).rgb())
                    return ::testing::AssertionFailure() << "cell " << cell << " differs at " << x << "," << y;
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(showsCell(0));
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(b, &focusIn);
    ASSERT_EQ(b->State(), VexaButton::kFocused);
    EXPECT_TRUE(showsCell(1));
    b->SetPushed(true);
    EXPECT_TRUE(showsCell(2));
    BitmapRegistry::RegisterSvgResource(7032, QByteArray());
}

TEST_F(Controls, MeasureButtonIgnoresPushedStateAndStoresTruncatedValues) {
    auto* m = Make<BtnMesure>("BtnMesure", 1, "", {10, 10, 80, 80});
    ASSERT_TRUE(m);
    m->SetPushed(true);
    EXPECT_EQ(m->State() & VexaButton::kPushed, 0u);
    SetMesureButtonValues(m, 0.123, -0.456, 2);
    SetMesureButtonLimits(m, 1.9999, 0.0105);
    EXPECT_EQ(m->m_first, 12);
    EXPECT_EQ(m->m_second, -45);
    EXPECT_EQ(m->m_lengthFactor, 1999);
    EXPECT_EQ(m->m_tolerance, 10);
    EXPECT_FALSE(m->grab().isNull());
}

TEST_F(Controls, BubbleBallIsClampedInsideTheFace) {
    auto* b = Make<BubbleCtrl>("BubbleCtrl", 0, "", {0, 0, 100, 100});
    ASSERT_TRUE(b);
    BubbleData data;
    data.x = 0.1;
    data.xMin = -0.1;
    data.xMax = 0.1;
    data.y = 0;
    b->SetData(&data);
    EXPECT_EQ(b->BallCentre(), QPoint(80, 50)); // an offset of 50, clamped to 30
    data.xOff = 1;
    EXPECT_EQ(b->BallCentre().x(), 50);
}

TEST_F(Controls, BubbleRecordFindsItsControlAndMovesTheBall) {
    auto* b = Make<BubbleCtrl>("BubbleCtrl", 4321, "", {0, 0, 100, 100});
    ASSERT_TRUE(b);
    XBubbleData data;
    data.setWindowCtrl(&window, 4321);
    EXPECT_EQ(data.window, b);
    data.setRangeX(-0.005, 0.005);
    data.setRangeY(-0.005, 0.005);
    data.setX(0.001);
    data.setY(-0.0005);
    data.Paint();
    EXPECT_EQ(b->BallCentre(), QPoint(60, 45));
    data.setFixed(false, true);
    EXPECT_EQ(b->BallCentre(), QPoint(60, 50));
    XBubbleData none;
    none.setWindowCtrl(&window, 9999);
    EXPECT_EQ(none.window, nullptr);
    none.Paint(); // nothing to repaint, no fault
}

TEST_F(Controls, PictureTakesItsNaturalSizeForANegativeIdAndCrossesWithout) {
    auto* natural = Make<VexaBitmap>("VexaBitmap", -512, "", {0, 0, 10, 10});
    ASSERT_TRUE(natural);
    EXPECT_TRUE(natural->HasPicture());
    EXPECT_EQ(natural->size(), QSize(40, 30));
    auto* none = Make<VexaBitmap>("VexaBitmap", 4561, "", {0, 0, 30, 30});
    EXPECT_FALSE(none->HasPicture());
    const QImage crossed = none->grab().toImage();
    EXPECT_EQ(QColor(crossed.pixel(15, 15)).rgb(), QColor(Qt::black).rgb()); // the diagonals cross
    none->SetPicture(960);
    EXPECT_TRUE(none->HasPicture());
    BitmapRegistry::RegisterSvgResource(7020, "<svg broken");
    none->SetPicture(7020);
    EXPECT_FALSE(none->HasPicture()); // an invalid picture: the crossed box again
    BitmapRegistry::RegisterSvgResource(7020, QByteArray());
    EXPECT_TRUE(none->testAttribute(Qt::WA_TransparentForMouseEvents));
}
