// "Enregistrer position": a GNSS receiver logs its raw observations for
// post-processing, at once or from a given time, and stops on request.
#pragma once

#include "ui/GModalDialog.h"

namespace platform::sensor {
class Sensor;
class DataLogSurvey;
} // namespace platform::sensor

class CGPSTrimbleEnregistrerPosDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 24127;
    enum : int {
        kTypeId = 1000,
        kStartLabelId = 1001,
        kStartDateId = 1002,
        kStartTimeId = 1003,
        kDurationId = 1004,
        kIntervalId = 1005,
        kPointId = 1006,
        kCodeId = 1007,
        kAntennaId = 1008,
        kDelaysLabelId = 1009,
        kDelay4Id = 1010,
        kDelay5Id = 1011,
        kDelay6Id = 1012,
        kRecordId = 1013,
        kStopId = 1014,
    };
    CGPSTrimbleEnregistrerPosDialog(platform::sensor::Sensor* sensor, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;

private:
    void ShowFieldsOfType();
    void OnRecord();
    void OnStop();
    platform::sensor::DataLogSurvey* m_pLog = nullptr;
};
