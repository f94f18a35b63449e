// "Nivelle" of a total station on the sensor link: its tilt, streamed, on
// three bubbles, and its compensator switched on or off.
#pragma once

#include "platform/sensor/Signal.h"
#include "ui/GModalDialog.h"
#include "ui/controls/BubbleCtrl.h"

namespace platform::sensor {
class Sensor;
class TiltCompensator;
struct TiltReading;
} // namespace platform::sensor

class CNivelleTrimbleDialog : public GModalDialog {
public:
    // The electronic level's layout.
    static constexpr unsigned kTemplateId = 701;
    enum : int {
        kStateIconId = 3,
        kTwoAxisId = 4,
        kTrunnionBubbleId = 33421,
        kVerticalBubbleId = 33422,
        // Under "Visée" and "Tourillons".
        kSightingValueId = 4182,
        kTrunnionValueId = 4183,
        kCompensatorId = 4857,
    };
    static constexpr unsigned kGoodIcon = 15187;
    static constexpr unsigned kBadIcon = 15188;

    explicit CNivelleTrimbleDialog(platform::sensor::Sensor* sensor, QWidget* parent = nullptr);
    ~CNivelleTrimbleDialog() override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    unsigned StateIcon() const { return m_nIcon; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // A tilt report, on the interface thread.
    void tiltDelegate(const platform::sensor::TiltReading& tilt);
    void OnCompensator();
    void Close(int result);
    platform::sensor::TiltCompensator* m_pTilt = nullptr;
    platform::sensor::Token m_token = 0;
    bool m_closing = false;
    unsigned m_nIcon = 0;
    XBubbleData m_bubbles[3];
};
