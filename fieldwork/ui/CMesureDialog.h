// The measure bar: the big picture buttons laid over a corner of the drawing
// view during field work (or, in pane mode, hidden in favour of the main
// frame's docked pane). Every button is handed to the view as its command;
// the view's field work sets the pictures through XMesurePane.
#pragma once

#include "fieldwork/CMesureStatus.h"
#include "fieldwork/ui/MeasureBox.h"
#include "ui/GDialog.h"

#include <QPointer>
#include <QRect>

#include <functional>
#include <vector>

class XPaneDialog;

// A picture button's picture with its level over it (mesurepane::
// PictureOverlay), text and tooltip (empty ones unchanged), repainted at
// once; nothing for a control that is no picture button.
void SetPaneButtonImage(QWidget* control, int picture, const std::string& text, const std::string& tooltip,
                        int level = 0, double fraction = 0.0);

// The main frame's docked measure pane as the field work's pane (pane mode).
class CFramePaneButtons : public XMesurePane {
public:
    explicit CFramePaneButtons(XPaneDialog* pane);
    void SetButton(int control, int picture, const std::string& text, const std::string& tooltip,
                   int level = 0, double fraction = 0.0) override;
    void EnableButtons(bool enabled) override;
    XPaneDialog* Pane() const { return m_pPane; }

private:
    XPaneDialog* m_pPane;
};

class CMesureDialog : public GDialog, public XMesurePane {
public:
    static constexpr unsigned kTemplateId = 9250;

    // The application options the bar copies when it is made.
    using Options = XMeasureBoxOptions;

    explicit CMesureDialog(QWidget* view);

    // Makes the bar from its template with the options; hidden in pane mode.
    bool Create(const Options& options);
    // Sizes, orders and places the buttons and the bar in the view's
    // client area; hides the bar when asked, in pane mode, or without an
    // instrument.
    void UpdateLayout(bool show, bool hasInstrument);
    // The button size in pixels for a scale setting (clamped to 50 ... 300).
    static int ButtonSize(int scale);
    // Where each button and the bar go, for a client area.
    struct Layout {
        QRect bar;
        std::vector<QRect> buttons; // in the order of the pane's buttons
    };
    static Layout ComputeLayout(const Options& options, QRect client);
    // The view's drawing rectangle: the client area less the bar's band;
    // the stake-out display (display mode 3, working mode 5) also leaves
    // the upper fifth to its readouts.
    QRect AdjustClientRect(QRect client, int displayMode = 0, int workingMode = 0) const;

    // XMesurePane
    void SetButton(int control, int picture, const std::string& text, const std::string& tooltip,
                   int level = 0, double fraction = 0.0) override;
    void EnableButtons(bool enabled) override;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // Where the buttons' commands go (the view's command handler).
    std::function<void(int command)> onCommand;
    const Options& GetOptions() const { return m_options; }
    // New options, taken at the next layout (the measure box dialog's
    // choices, applied as they are made).
    void SetOptions(const Options& options) { m_options = options; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Options m_options;
};
