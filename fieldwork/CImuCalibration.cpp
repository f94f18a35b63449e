/*
 * Runs the guided calibration as a state machine driven by its caller's timer, beside two free
 * functions that read the receiver's status. Start enters step 0; OnTick then changes step through
 * Enter, which restarts the step's clock and gives its instruction. Steps 2 and 3 alternate until
 * the status is exactly ready, and step 4 holds for a moment before success is returned.
 * AdvancePicture only reads the current step, so drawing never moves the calibration on.
 */
#include "fieldwork/CImuCalibration.h"

#include "platform/text/Text.h"

#include <cmath>
#include <cstdio>

std::string GetImuStatusText(std::uint32_t status) {
    std::string text;
    if (status & 0x1) text += "FInit ";
    // Ready is a comparison of the whole word, not a bit test: 0x2 gives "Ready ", while 0x6 gives
    // only "Inaccurate ". A status of 0 gives an empty text.
    if (status == 2) text += "Ready ";
    static const struct {
        std::uint32_t bit;
        const char* name;
    } kBits[] = {{0x4, "Inaccurate "},     {0x8, "TiltReject "},  {0x10, "GnssReject "},
                 {0x20, "GyrOverRange "},  {0x40, "NeedMoving "}, {0x80, "GnssLost "},
                 {0x100, "AccOverRange "}, {0x200, "MemsOnly "},  {0x400, "MagEnvChange "}};
    for (const auto& b : kBits)
        if (status & b.bit) text += b.name;
    return text;
}

ImuCalibrationStart CheckImuCalibrationStart(std::uint32_t status, std::int32_t gpsMode, double hpos,
                                             double vpos) {
    if (status == 0) return ImuCalibrationStart::kNotActivated;
    // The receivers give their precisions in single precision: 0.03 must pass.
    constexpr double kSlack = 1e-6;
    // Both limits need the slack's protection against rounding: 0.05 held in single precision
    // widens to about 0.0500000007, which a bare comparison would refuse.
    if (gpsMode == 4 && hpos <= 0.03 + kSlack && vpos <= 0.05 + kSlack) return ImuCalibrationStart::kAsk;
    return ImuCalibrationStart::kNotFixed;
}

int CImuCalibration::s_nFrame = 0;

void CImuCalibration::Enter(int step, std::uint64_t now) {
    m_nStep = step;
    // The clock restarts even when no instruction callback is set, since the timed steps measure
    // from here.
    m_nStepStart = now;
    if (!instruct) return;
    switch (step) {
    case 0:
        instruct("Calibration magnétique:\n\n  1. mouvements circulaires de la canne",
                 "Calibration magnétique mouvements circulaires de la canne");
        break;
    case 1:
        instruct("Stabilisation de la canne\n\n  2. buller parfaitement la canne\n",
                 "buller parfaitement la canne");
        break;
    case 2:
        instruct("Calibration\n\n 3.mouvements avant / arrière dynamiques",
                 "mouvements avant arrière dynamiques");
        break;
    case 3:
        instruct("Stabiliser la canne\n\n  4.rotation de 90°", "tourner la canne de quatre vingt dix degrés");
        break;
    default:
        break;
    }
}

void CImuCalibration::Start(std::uint64_t now) {
    std::string reply;
    // The receiver takes whole millimetres.
    if (send && m_dAntennaHeight && std::isfinite(*m_dAntennaHeight) && *m_dAntennaHeight > 0)
        send(platform::text::Format("SET,DEVICE.ANT_HEIGHT,%.0lf0xDH0xAH", *m_dAntennaHeight * 1000.0),
             nullptr, reply);
    Enter(0, now);
}

CImuCalibration::TickResult CImuCalibration::OnTick(const XImuState& state, std::uint64_t now) {
    TickResult result;
    switch (m_nStep) {
    case 0:
        if (!(state.m_nStatus & kMagEnvChange)) Enter(1, now);
        break;
    case 1:
        // Both angles must be strictly under the limit, whatever their sign: 4.9 passes, 5.0 does
        // not. Until then the angles are returned for display.
        if (std::fabs(state.m_dTilt[0]) >= kLevelDegrees || std::fabs(state.m_dTilt[1]) >= kLevelDegrees) {
            result.values = platform::text::Format("%.3lf - %.3lf", state.m_dTilt[0], state.m_dTilt[1]);
            break;
        }
        // The step is entered before the command goes out, so the moves are timed from this tick
        // and waiting for the reply counts in them. A refusal therefore leaves the step at 2.
        Enter(2, now);
        {
            std::string reply;
            const bool answered =
                send && send("SET,SENSOR.CALIBRATE.POLE0xDH0xAH", "SET,SENSOR.CALIBRATE.POLE", reply);
            // A reply that starts as expected may still carry an error. The message then quotes it
            // from "ERROR" on, without its line ending; with no answer only the fixed text is
            // shown.
            const std::size_t error = reply.find("ERROR");
            if (!answered || error != std::string::npos) {
                result.outcome = Tick::kRefused;
                result.message =
                    "IMU non prête pour la calibration " +
                    (answered && error != std::string::npos ? reply.substr(error) : std::string());
                while (!result.message.empty() &&
                       (result.message.back() == '\r' || result.message.back() == '\n'))
                    result.message.pop_back();
                return result;
            }
        }
        break;
    case 2:
        // The difference is unsigned, so the caller's clock must never run backwards: an earlier
        // time would wrap to a huge value and end the step at once.
        if (now - m_nStepStart >= kMovesMs) Enter(3, now);
        break;
    case 3:
        if (now - m_nStepStart >= kTurnMs) Enter(2, now);
        break;
    case 4:
        // The step does not change after success, so further ticks would return it again; the
        // caller has to stop ticking.
        if (now - m_nStepStart >= kSuccessMs) {
            result.outcome = Tick::kSucceeded;
            result.message = "Calibration réussie";
            return result;
        }
        break;
    default:
        break;
    }
    // Checked after the switch, so readiness cuts short whichever step is current, even one just
    // entered. Excluding step 4 keeps its clock from restarting on every ready tick, which would
    // put success off.
    if (state.m_nStatus == kStatusReady && m_nStep != 4) Enter(4, now);
    return result;
}

void CImuCalibration::Finish() {
    std::string reply;
    if (send) send("SET,SENSOR.CALIBRATE.FINISH0xDH0xAH", "SET,SENSOR.CALIBRATE.FINISH", reply);
}

CImuCalibration::Picture CImuCalibration::AdvancePicture() {
    Picture p;
    int count = 1;
    switch (m_nStep) {
    case 0:
        p.set = 0, count = 4;
        break;
    case 1:
        p.set = 1, count = 1;
        break;
    case 3:
        p.set = 3, count = 3;
        break;
    default:
        p.set = 2, count = 3;
        break;
    }
    // Twelve is a multiple of both set sizes, 4 and 3, so the wrap from 11 to 0 falls at the end
    // of a cycle in each: 11 is the last picture of either, 0 the first.
    s_nFrame = (s_nFrame + 1) % 12;
    p.index = count == 1 ? 0 : s_nFrame % count;
    return p;
}
