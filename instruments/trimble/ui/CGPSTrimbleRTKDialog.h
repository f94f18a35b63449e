// "Configuration Mobile": a GNSS receiver set up as a radio rover of a base
// it hears on one channel of its internal radio.
#pragma once

#include "platform/sensor/Sensor.h"
#include "ui/GModalDialog.h"

class CGPSTrimbleRTKDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 24126;
    enum : int { kBaseIndexId = 1000, kFormatId = 1001, kChannelsId = 1002, kScanId = 1003 };
    // started receives the survey's completion, on the back-end's thread,
    // after the window has closed.
    CGPSTrimbleRTKDialog(platform::sensor::Sensor* sensor, platform::sensor::Completion started,
                         QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ScanChannels();
    platform::sensor::Sensor* m_pSensor;
    platform::sensor::Completion m_started;
};
