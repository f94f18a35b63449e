// The link of an RTK survey to its corrections and where they come from.
#pragma once

#include "platform/sensor/AsyncResult.h"
#include "platform/sensor/Signal.h"

#include <string>

namespace platform::sensor {

struct SurveyLink {
    // 0 the receiver's internet, 1 the controller's, 5 its internal radio,
    // 7 an external radio on a serial port
    int kind = 0;
    std::string accessPoint, user, password, pin;
    int channel = 0;                                         // of the internal radio
    int port = 1, speed = 38400, dataBits = 8, stopBits = 1; // of the external radio
};
struct CorrectionSource {
    int kind = 0;      // 0 NTRIP, 3 radio rover, 4 radio base
    int baseIndex = 0; // the base station a radio rover listens to, or a base's own
    // A base's name, code and where it stands (WGS84, radians and metres).
    std::string code, name;
    double latitude = 0, longitude = 0, height = 0;
    std::string address;
    int port = 0;
    std::string mountPoint, user, password;
    int dataFormat = 0;
};
struct SurveySettings {
    SurveyLink link;
    CorrectionSource source;
};
class RtkSurvey {
public:
    virtual ~RtkSurvey() = default;
    virtual bool SupportsLinkKind(int kind) = 0;
    virtual bool SupportsDataFormat(int format) = 0;
    virtual void BeginStartSurvey(const SurveySettings& settings, Completion done) = 0;
    virtual void EndStartSurvey(const AsyncResult& result) = 0;
    virtual void CancelStartSurvey() = 0;
    // Ends the survey running, if any.
    virtual void EndSurvey() = 0;
    Signal<int> SurveyStateChanged;
    Signal<int> ReferenceStationUpdated;
    Signal<int> XFillStateChanged;
    Signal<int> DatumRTCMGridResidualsUpdate;
    Signal<int> DatumRTCMParametersUpdate;
};

} // namespace platform::sensor
