/*
 * Shows the level's two tilt values, a good or bad icon and three bubbles, refreshed by a timer
 * while the dialog is open. Each tick asks m_readout for a new display; the answer either leaves
 * the window alone, closes it or updates the texts, icon and bubbles together. The bubble controls
 * draw from m_bubbles, so a refresh changes that data first and then tells the controls.
 */
#include "instruments/ui/CNivelleDialog.h"

#include "compute/CStationVavo.h"
#include "instruments/ui/InstrumentFieldDialogSupport.h"
#include "platform/gui/Controls.h"
#include "ui/XMessageBox.h"
#include "ui/controls/VexaButton.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

using namespace fielddialogs;

namespace {

constexpr int kFirstTickMs = 1000;

constexpr int kTickMs = 500;

} // namespace

// ---------------------------------------------------------------------------
// The electronic level.

CNivelleDialog::CNivelleDialog(CAppareil& driver, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_driver(driver) {
    // Single shot: OnTimer starts the next wait after its reading is done, so a slow exchange with
    // the instrument does not pile up ticks.
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

bool CNivelleDialog::OnInitDialog() {
    m_readout.m_bBusy = false;
    m_readout.m_nEchecs = 0;
    RefreshTilt();
    if (!GModalDialog::OnInitDialog()) return false;
    const int ids[3] = {kTwoAxisId, kHorizontalId, kVerticalId};
    for (int i = 0; i < 3; ++i) {
        BubbleData& b = m_bubbles[i];
        b.window = GetDlgItem(ids[i]);
        // Both axes of each bubble run from -0.1 to 0.1, centred on zero.
        b.xMin = b.yMin = -0.1;
        b.xMax = b.yMax = 0.1;
        // The control receives the address of the member, which is why later changes to m_bubbles
        // need just a Refresh.
        if (auto* bubble = dynamic_cast<BubbleCtrl*>(b.window)) bubble->SetData(&b);
    }
    // The bars show one axis each.
    m_bubbles[1].yOff = 1;
    m_bubbles[2].xOff = 1;
    SetIcon(kBadIcon);
    Show(*this, kStateLabelId, false);
    Show(*this, kStateIconId, false);
    Show(*this, kCompensatorId, false);
    RefreshTilt();
    m_timer.start(kFirstTickMs);
    return true;
}

void CNivelleDialog::SetIcon(unsigned id) {
    // The id is recorded even if the control is not a VexaButton, so StateIcon() does not depend
    // on the picture being set.
    m_nIcon = id;
    if (auto* button = dynamic_cast<VexaButton*>(GetDlgItem(kStateIconId))) button->SetPicture(id);
}

void CNivelleDialog::RefreshTilt() {
    XLevelReadout::XDisplay display;
    switch (m_readout.Refresh(m_driver, display)) {
    case XLevelReadout::kUnchanged:
        return;
    case XLevelReadout::kClose:
        OnCancel();
        return;
    case XLevelReadout::kShown:
        break;
    }
    setWindowTitle(Q(display.caption));
    platform::SetControlText(GetDlgItem(kFirstValueId), Q(XLevelReadout::ValueText(display.first)));
    platform::SetControlText(GetDlgItem(kSecondValueId), Q(XLevelReadout::ValueText(display.second)));
    // When the state is hidden the last icon is kept.
    if (display.stateShown) SetIcon(display.good ? kGoodIcon : kBadIcon);
    Show(*this, kStateLabelId, display.stateShown);
    Show(*this, kStateIconId, display.stateShown);
    m_bubbles[0].x = display.bubbleX;
    m_bubbles[0].y = display.bubbleY;
    // The horizontal bar follows x alone and the vertical bar y alone; the two-axis bubble takes
    // both.
    m_bubbles[1].x = display.bubbleX;
    m_bubbles[2].y = display.bubbleY;
    for (BubbleData& b : m_bubbles)
        if (auto* bubble = dynamic_cast<BubbleCtrl*>(b.window)) bubble->Refresh();
}

void CNivelleDialog::OnTimer() {
    // A hidden dialog skips the reading but keeps its timer going, so readings resume once it is
    // visible again.
    if (isVisible()) RefreshTilt();
    // The reading may have closed the dialog.
    if (Result() < 0) m_timer.start(kTickMs);
}

void CNivelleDialog::OnOK() {
    m_timer.stop();
    GModalDialog::OnOK();
}

void CNivelleDialog::OnCancel() {
    // RefreshTilt can come here from inside OnTimer, whose check of Result() then keeps the
    // stopped timer from being started again.
    m_timer.stop();
    GModalDialog::OnCancel();
}
