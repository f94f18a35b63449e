// The measurement pane: the big field buttons of the connected instrument,
// floated beside the drawing on a tablet and resized freely. Its buttons
// line up in a column, a grid or a row as the pane's shape asks; their
// commands go to the drawing view through the frame.
#pragma once

#include "ui/services/XPaneDialog.h"

#include <QRect>

#include <array>

class XPaneMesureDialog : public XPaneDialog {
public:
    static constexpr unsigned kTemplateId = 11319;
    static constexpr int kWindowId = 7203;
    // The buttons in layout order: measure, two instrument commands,
    // measuring method, entry.
    static constexpr std::array<int, 5> kButtons = {4054, 4055, 4056, 11226, 4059};

    explicit XPaneMesureDialog(QWidget* parent = nullptr);

    // Where each button goes in a pane of w x h pixels; an empty rectangle is
    // a hidden button. Nothing (all nullopt-like: every rectangle invalid with
    // moved false) when the pane is wider than high with no width.
    struct Layout {
        bool moved = true;
        std::array<QRect, 5> buttons;
    };
    static Layout ComputeLayout(int w, int h);
    // Floats at the rectangle; an empty one gives the template's size + 6,
    // placed at its first show inside the main window's working area, its
    // title bar on the screen and the ribbon's application button free.
    void FloatPane(const QRect& rect);
    // Lays the buttons out for the pane's present size.
    void ArrangeButtons();

protected:
    // The buttons follow every size of the pane's content.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape closes the pane floated on its own, as its close button does.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_bArranging = false;
    bool m_bPlaced = false;
};
