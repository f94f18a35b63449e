// The code buttons of the pickers, their drag and drop, and the colour
// controls of the code dialogs.
#include "codification/CCode.h"
#include "codification/ui/CCodeLookup.h"
#include "codification/ui/CColorLookup.h"
#include "tests/common/TempDir.h"
#include "ui/controls/BitmapRegistry.h"
#include "tests/document/FakeAppServices.h"

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Calls the mouse and drop handlers directly with built events, so no window needs to be shown.
// Replacing StartDrag turns a real drag into an entry in the dragged list, holding the text that
// would have travelled.
struct Button : CDragDropCodeLookup {
    using CDragDropCodeLookup::CDragDropCodeLookup;
    // The override takes over the data it receives, so it must delete it once the text is copied
    // out.
    void StartDrag(QMimeData* data) override {
        dragged.push_back(data->data(kMimeType).toStdString());
        delete data;
    }
    void Press(QPoint at) {
        QMouseEvent e(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        mousePressEvent(&e);
    }
    // Qt reports a move with no causing button; the left button being held shows only in the
    // button mask.
    void Move(QPoint at) {
        QMouseEvent e(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        mouseMoveEvent(&e);
    }
    void Release(QPoint at) {
        QMouseEvent e(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        mouseReleaseEvent(&e);
    }
    // The event is ignored first, so a true result can only come from the handler accepting it.
    bool Drop(const QByteArray& source) {
        QMimeData data;
        data.setData(kMimeType, source);
        QDropEvent e(QPointF(5, 5), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        e.ignore();
        dropEvent(&e);
        return e.isAccepted();
    }
    std::vector<std::string> dragged;
};

TEST(CodeButtons, ADragStartsPastTenPixelsAndADropNamesBothButtons) {
    FakeAppServices app;
    Button button(5);
    button.resize(100, 60);
    button.Press({5, 5});
    button.Move({13, 11}); // 8 and 6: exactly 10 pixels
    EXPECT_TRUE(button.dragged.empty());
    // 9 across and 6 down is about 10.8 pixels from the press, just over the limit, which is
    // measured in a straight line.
    button.Move({14, 11});
    EXPECT_EQ(button.dragged, std::vector<std::string>{"5"});
    // A press and release without moving is a plain click.
    button.Press({5, 5});
    button.Release({6, 6});
    // The point (-100, -100) marks that no press is waiting. It is far from the next move at (40,
    // 40), so the handler has to recognise the mark rather than measure from it.
    EXPECT_EQ(button.PressPoint(), QPoint(-100, -100));
    button.Move({40, 40});
    EXPECT_EQ(button.dragged.size(), 1u);
    // Leaving the button first ends the wait.
    button.Press({5, 5});
    // The button is 100 wide, so x = 150 lies outside it. The move back to (20, 20) is about 21
    // pixels from the press, yet no drag starts because the wait has ended.
    button.Move({150, 5});
    button.Move({20, 20});
    EXPECT_EQ(button.dragged.size(), 1u);

    Button target(2);
    std::vector<std::pair<int, int>> drops;
    // The callback receives the source button first and the target second: dropping "5" on button
    // 2 gives {5, 2}.
    target.m_onDropped = [&](int s, int t) { drops.emplace_back(s, t); };
    EXPECT_TRUE(target.acceptDrops());
    EXPECT_TRUE(target.Drop("5"));
    EXPECT_TRUE(target.Drop("2")); // onto itself: nothing to tell
    // A text that is not a button number is refused, while a drop onto the button itself is
    // accepted but not reported.
    EXPECT_FALSE(target.Drop("x"));
    EXPECT_EQ(drops, (std::vector<std::pair<int, int>>{{5, 2}}));

    // "bCodeCanMove" off: neither a drag nor a drop.
    app.options.m_bCodeCanMove = 0;
    // This button is built after the option is cleared, and its drop acceptance is already off
    // once the constructor returns.
    Button still(7);
    EXPECT_FALSE(still.acceptDrops());
    still.resize(100, 60);
    still.Press({5, 5});
    still.Move({40, 40});
    EXPECT_TRUE(still.dragged.empty());
    // Sharing the callback means that a drop wrongly carried out here would add a second entry to
    // drops.
    still.m_onDropped = target.m_onDropped;
    EXPECT_FALSE(still.Drop("5"));
    EXPECT_EQ(drops.size(), 1u);
}

TEST(ColorControls, TheIndexAndTheCaptionFollowThePalette) {
    CColorLookup colour;
    colour.SetColorIndex(1);
    EXPECT_EQ(colour.Color(), 0x0000FFu); // red
    // Only 1 to 255 change the colour. 0, 256 and negative indexes leave the previous one, here
    // still the red of index 1.
    for (int outside : {0, 256, -3}) {
        colour.SetColorIndex(outside);
        EXPECT_EQ(colour.Color(), 0x0000FFu) << outside;
    }
    // The ink contrasts with the palette colour: white on 5, black on 1, 2 and 3. An index outside
    // the palette gives white; 0 comes right after the black of 2, so its white cannot be a
    // leftover.
    const std::pair<int, std::uint32_t> captions[] = {{5, 0xFFFFFF}, {2, 0x000000}, {0, 0xFFFFFF}, {256, 0xFFFFFF},
                                                      {3, 0x000000}, {1, 0x000000}};
    for (const auto& [index, ink] : captions) {
        colour.SetColorText("Couche", index);
        EXPECT_EQ(colour.TextColor(), ink) << index;
    }
    EXPECT_EQ(colour.Caption(), "Couche");
}

TEST(CodeButtons, PictureOfTheButtons) {
    kst::test::TempDir dir;
    BitmapRegistry::setCacheFolder((dir / "cache").string());
    CCode withIcon, without;
    withIcon.m_strCode = "ARB";
    withIcon.m_strDescription = "Arbre isolé";
    without.m_strCode = "BOR";
    without.m_strDescription = "Bordure de trottoir en béton";
    QImage icon(48, 48, QImage::Format_RGB32);
    icon.fill(QColor(0, 160, 0));
    // The picture carries the code's name, ARB, inside the folder given to SetIconFolders below;
    // that is how the button finds it. BOR has no picture and falls back to its text and button
    // colour.
    ASSERT_TRUE(icon.save(QString::fromStdString((dir / "ARB.bmp").string()), "BMP"));
    CCodeLookup a, b, none;
    a.SetCode(&withIcon);
    a.SetIconFolders(dir.Path().string() + "/");
    b.SetCode(&without);
    b.SetButtonColor(0xE0FFFF);
    CColorLookup colour;
    colour.SetColorIndex(5);
    colour.SetColorText("Bleu", 5);
    // Four cells of 130 pixels, each a 120 pixel button and a 10 pixel gap. Starting at x = 5, the
    // last button covers 395 to 515 of the 520.
    QImage shot(4 * 130, 70, QImage::Format_RGB32);
    shot.fill(Qt::lightGray);
    QPainter painter(&shot);
    int x = 5;
    for (QWidget* w : std::initializer_list<QWidget*>{&a, &b, &none, &colour}) {
        w->resize(120, 60);
        painter.drawImage(x, 5, w->grab().toImage());
        x += 130;
    }
    painter.end();
    ASSERT_TRUE(shot.save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/code-buttons.png")));
    const QImage first = a.grab().toImage();
    // Both probes depend on the 120 by 60 size set in the loop above. (20, 20) falls inside the 48
    // pixel icon, and x = 1 on the left border.
    EXPECT_EQ(first.pixelColor(20, 20), QColor(0, 160, 0)) << "the icon at the top-left corner";
    EXPECT_EQ(first.pixelColor(1, 10), QColor(0, 0, 255)) << "its blue frame";
}

} // namespace
