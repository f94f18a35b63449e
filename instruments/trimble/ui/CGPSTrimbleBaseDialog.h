// "Coordonnées de la Base": a GNSS receiver of the sensor link set up as a
// radio base over a known point, which the site files as a station.
#pragma once

#include "ui/GModalDialog.h"

#include "platform/sensor/Sensor.h"

#include <functional>
#include <memory>

class CKestDoc;
class CRecepThreadInfo;
class CTrimbleSensor;
class QTimer;

class CGPSTrimbleBaseDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 24130;
    enum : int {
        kNameId = 1000, kCodeId = 1001, kIndexId = 1002,
        kXId = 1003, kYId = 1004, kZId = 1005, kHtId = 1006,
        kFormatId = 1007, kRadioId = 1008, kChannelsId = 1009, kChannelsLabelId = 1010, kScanId = 1011,
        kPortId = 1012, kSpeedId = 1013, kDataBitsId = 1014, kStopBitsId = 1015,
        kPortLabelId = 1016, kSpeedLabelId = 1017, kDataBitsLabelId = 1018, kStopBitsLabelId = 1019,
        kPdopId = 1020, kHdopId = 1021, kVdopId = 1022, kRadioValueId = 1023,
        kLiveXId = 1024, kLiveYId = 1025, kLiveZId = 1026, kQualityId = 1027,
        kUseGpsId = 1028, kObservationsId = 1029, kStationsId = 1030, kCasterId = 1031,
    };
    // What the window works with besides the receiver: the site, the link
    // whose observation holds the live position (may be null), the start of
    // the caster survey, and the completion the base survey reports to.
    struct Context {
        platform::sensor::Sensor* sensor = nullptr;
        CKestDoc* doc = nullptr;
        CRecepThreadInfo* mainLink = nullptr;
        std::function<void()> startCaster;
        platform::sensor::Completion started;
    };
    explicit CGPSTrimbleBaseDialog(Context context, QWidget* parent = nullptr);
    CGPSTrimbleBaseDialog(CTrimbleSensor& sensor, QWidget* parent = nullptr);
    ~CGPSTrimbleBaseDialog() override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // The displays brought up to date (each second while open).
    void OnTimer();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowRadioFields();
    void ScanChannels();
    void OnUseGps();
    void OnObservations();
    void OnStations();
    void OnCaster();
    Context m_context;
    platform::sensor::RtkSurvey* m_pRtk = nullptr;
    bool m_casterStarted = false;
    std::unique_ptr<QTimer> m_timer;
};
