// "Nivelle": the two tilt readings and three bubbles, twice a second.
#pragma once

#include "instruments/CAppareil.h"
#include "instruments/LevelReadout.h"
#include "ui/GModalDialog.h"
#include "ui/controls/BubbleCtrl.h"

#include <QTimer>

// Holds the readout, the bubble data and the timer together, since each refresh carries one
// reading through all three bubbles.
class CNivelleDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 701;
    enum : int {
        kStateIconId = 3,
        kTwoAxisId = 4,
        kHorizontalId = 33421,
        kVerticalId = 33422,
        kFirstValueId = 4182,
        kSecondValueId = 4183,
        kStateLabelId = 4186,
        kCompensatorId = 4857,
    };
    static constexpr unsigned kGoodIcon = 15187;
    static constexpr unsigned kBadIcon = 15188;

    explicit CNivelleDialog(CAppareil& driver, QWidget* parent = nullptr);
    void RefreshTilt();
    void OnTimer();
    // The last icon id passed to SetIcon, or 0 before the first.
    unsigned StateIcon() const { return m_nIcon; }
    // i must be 0 to 2: two-axis, horizontal, then vertical.
    const BubbleData& Bubble(int i) const { return m_bubbles[i]; }
    XLevelReadout& Readout() { return m_readout; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void SetIcon(unsigned id);
    CAppareil& m_driver;
    XLevelReadout m_readout;
    // The bubble controls point into this array, so its elements must stay in place while the
    // controls use them.
    BubbleData m_bubbles[3];
    QTimer m_timer;
    unsigned m_nIcon = 0;
};
