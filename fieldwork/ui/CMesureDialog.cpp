/*
 * Lays a bar of picture buttons over a corner of its parent view and passes their clicks on as
 * commands. Options come in through Create or SetOptions, ComputeLayout turns them into rectangles
 * without touching a widget, and UpdateLayout applies those to the bar and its buttons.
 * AdjustClientRect runs the same computation to keep the drawing area off the bar. The bar itself
 * and the wrapper of a docked pane both implement XMesurePane, and share one routine for the
 * pictures and one list of button ids.
 */
#include "fieldwork/ui/CMesureDialog.h"

#include "settings/SectionValues.h"
#include "ui/controls/VexaButton.h"
#include "ui/services/XPaneDialog.h"

#include <QEvent>

#include <algorithm>

namespace {

// A second number for the Saisie button: OnCommand turns it into kButtonSaisie before the lookup.
constexpr int kSaisieCommand = 956;
// Buttons a line of a reduced bar.
constexpr int kReducedPerLine = 3;

} // namespace

// Flags are stored as numbers, any non-zero value counting as set. The scale is returned as
// stored; Create, UpdateLayout and ButtonSize each clamp it before use.
XMeasureBoxOptions XMeasureBoxOptions::Read() {
    XMeasureBoxOptions o;
    auto flag = [](const char* path, bool def) { return settings::ReadSectionLong(path, def ? 1 : 0) != 0; };
    o.paneMode = flag(".\\MesureDialog\\wndMesurePaneMode", false);
    o.reduced = flag(".\\MesureDialog\\wndMesureReduite", false);
    o.vertical = flag(".\\MesureDialog\\wndMesureVerticale", false);
    o.inverse = flag(".\\MesureDialog\\wndMesureInverse", false);
    o.corner = static_cast<int>(settings::ReadSectionLong(".\\MesureDialog\\wndMesureCorner", 1));
    o.scale = static_cast<int>(settings::ReadSectionLong(".\\MesureDialog\\wndMesureScale", 100));
    return o;
}

CMesureDialog::CMesureDialog(QWidget* view) : GDialog(kTemplateId, view) {
    // Plain widget flags embed the bar in the view instead of giving it a window of its own, so
    // setGeometry takes coordinates of the view's client area.
    setWindowFlags(Qt::Widget);
    // The bar keeps its corner when the view is resized.
    if (view) view->installEventFilter(this);
}

bool CMesureDialog::eventFilter(QObject* watched, QEvent* event) {
    // A hidden bar is left alone, so a resize can't bring it back; for a shown one both arguments
    // are true to keep it shown. The event still goes on to the base.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden()) UpdateLayout(true, true);
    return GDialog::eventFilter(watched, event);
}

bool CMesureDialog::Create(const Options& options) {
    m_options = options;
    m_options.scale = std::clamp(m_options.scale, 50, 300);
    if (!GDialog::Create()) return false;
    // Comes after the base Create, which makes the controls looked up here. The notify window is
    // what brings the clicks to this class's OnCommand.
    for (const int id : mesurepane::kButtons)
        if (auto* button = dynamic_cast<VexaButton*>(GetDlgItem(id))) button->SetNotifyWindow(this);
    if (m_options.paneMode) hide();
    return true;
}

// Integer arithmetic: 100 gives 48 pixels, 50 gives 24, 300 gives 144, and 55 gives 26, the
// fraction being dropped.
int CMesureDialog::ButtonSize(int scale) {
    // The scale is the button's side in percent of 48 pixels.
    return std::clamp(scale, 50, 300) * 48 / 100;
}

// Button rectangles are relative to the bar, the bar's own rectangle to the coordinates of client.
// No state is read, so the result depends on the arguments alone.
CMesureDialog::Layout CMesureDialog::ComputeLayout(const Options& options, QRect client) {
    Layout layout;
    const int side = ButtonSize(options.scale);
    const int count = static_cast<int>(std::size(mesurepane::kButtons));
    const int perLine = options.reduced ? kReducedPerLine : count;
    // Rounds up, so a partly filled last line still counts: eight buttons at three a line would
    // give (8 + 2) / 3 = 3 lines. Unreduced, perLine equals count and there is one line.
    const int lines = (count + perLine - 1) / perLine;
    const int across = options.vertical ? lines : perLine;
    const int down = options.vertical ? perLine : lines;
    for (int i = 0; i < count; ++i) {
        const int k = options.inverse ? count - 1 - i : i;
        const int line = k / perLine, place = k % perLine;
        const int col = options.vertical ? line : place;
        const int row = options.vertical ? place : line;
        layout.buttons.emplace_back(col * side, row * side, side, side);
    }
    const int w = across * side, h = down * side;
    const int corner = std::clamp(options.corner, 0, 3);
    // Bit 0 of the corner means right and bit 1 bottom, so 0 is top left and 3 bottom right.
    // QRect::right() is the last pixel inside, hence the + 1: in a client 800 wide from 0, a bar
    // of 144 starts at 799 + 1 - 144 = 656.
    const int x = (corner & 1) ? client.right() + 1 - w : client.left();
    const int y = (corner & 2) ? client.bottom() + 1 - h : client.top();
    layout.bar = QRect(x, y, w, h);
    return layout;
}

void CMesureDialog::UpdateLayout(bool show, bool hasInstrument) {
    // SetOptions stores its options as they are, so the scale is brought into range again here.
    m_options.scale = std::clamp(m_options.scale, 50, 300);
    if (!show || m_options.paneMode || !hasInstrument || !parentWidget()) {
        hide();
        return;
    }
    const Layout layout = ComputeLayout(m_options, parentWidget()->rect());
    for (std::size_t i = 0; i < layout.buttons.size(); ++i)
        if (QWidget* button = GetDlgItem(mesurepane::kButtons[i])) {
            button->setGeometry(layout.buttons[i]);
            button->show();
        }
    // The bar is placed after its buttons, whose positions are relative to it; raise then puts it
    // above the view's other children.
    setGeometry(layout.bar);
    QWidget::show();
    raise();
}

QRect CMesureDialog::AdjustClientRect(QRect client, int displayMode, int workingMode) const {
    // The fifth is taken off first, so the bar's band is computed in what is left: a height of 500
    // from 0 first moves the top to 100.
    if (displayMode == 3 && workingMode == 5) client.setTop(client.top() + client.height() / 5);
    if (m_options.paneMode || isHidden()) return client;
    const Layout layout = ComputeLayout(m_options, client);
    // The bar takes a band along the side it stands against.
    if (m_options.vertical) {
        // The band runs along the whole side, even where the bar is shorter. QRect edges are
        // inclusive, so the area begins one pixel past the bar: a bar 48 high at 0 has its bottom
        // at 47 and the area's top becomes 48.
        if (m_options.corner & 1)
            client.setRight(layout.bar.left() - 1);
        else
            client.setLeft(layout.bar.right() + 1);
    } else if (m_options.corner & 2) {
        client.setBottom(layout.bar.top() - 1);
    } else {
        client.setTop(layout.bar.bottom() + 1);
    }
    return client;
}

void SetPaneButtonImage(QWidget* control, int picture, const std::string& text, const std::string& tooltip,
                        int level, double fraction) {
    // The cast gives null for a null control as well, so a button missing from the template is
    // skipped. A picture of 0 or less keeps the present one.
    auto* button = dynamic_cast<VexaButton*>(control);
    if (!button) return;
    const std::uint32_t overlay = mesurepane::PictureOverlay(level, fraction);
    // The button keeps no fraction to compare: a level is always set again.
    if (picture > 0 &&
        (static_cast<unsigned>(picture) != button->BaseId() || overlay != 0 || button->OverlayId() != 0))
        button->SetPicture(static_cast<unsigned>(picture), overlay);
    if (!text.empty()) button->SetText(QString::fromStdString(text));
    if (!tooltip.empty()) button->setToolTip(QString::fromStdString(tooltip));
    // repaint draws before it returns, where update would wait for the event loop, so a new state
    // shows even while the caller stays busy.
    button->repaint();
}

CFramePaneButtons::CFramePaneButtons(XPaneDialog* pane) : m_pPane(pane) {}

void CFramePaneButtons::SetButton(int control, int picture, const std::string& text,
                                  const std::string& tooltip, int level, double fraction) {
    // A null pane turns the calls into no-ops. The pane is neither owned nor watched, so it must
    // outlive this object or at least its last call.
    if (m_pPane) SetPaneButtonImage(m_pPane->GetDlgItem(control), picture, text, tooltip, level, fraction);
}

void CFramePaneButtons::EnableButtons(bool enabled) {
    if (!m_pPane) return;
    for (const int id : mesurepane::kButtons)
        if (QWidget* button = m_pPane->GetDlgItem(id)) button->setEnabled(enabled);
}

void CMesureDialog::SetButton(int control, int picture, const std::string& text, const std::string& tooltip,
                              int level, double fraction) {
    SetPaneButtonImage(GetDlgItem(control), picture, text, tooltip, level, fraction);
}

void CMesureDialog::EnableButtons(bool enabled) {
    for (const int id : mesurepane::kButtons)
        if (QWidget* button = GetDlgItem(id)) button->setEnabled(enabled);
}

bool CMesureDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // The control id sits in the low 16 bits: 0x000103BC gives 0x3BC, or 956, which the next line
    // maps to kButtonSaisie.
    const int id = static_cast<int>(wParam & 0xFFFF);
    const int command = id == kSaisieCommand ? mesurepane::kButtonSaisie : id;
    for (const int button : mesurepane::kButtons)
        if (button == command) {
            // A button's command counts as handled even with no handler set, so the base never
            // gets it.
            if (onCommand) onCommand(command);
            return true;
        }
    return GDialog::OnCommand(wParam, sender);
}
