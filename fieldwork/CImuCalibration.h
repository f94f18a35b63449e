// The pole's inertial unit: the receiver's IMU status word as the user
// reads it, whether a receiver may start its calibration, and the guided
// calibration of a STONEX receiver step by step (magnetic calibration,
// levelling, forward and backward moves alternating with quarter turns,
// until the receiver says it is ready).
//
// The steps take the clock, the receiver's state and the link's replies
// from their caller, so that they run without a window or a receiver.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The receiver's IMU state as its sentences give it.
struct XImuState {
    std::uint32_t m_nStatus = 0;
    double m_dTilt[2] = {0.0, 0.0}; // degrees
};

// "FInit Inaccurate " and so on, in the order of the bits.
std::string GetImuStatusText(std::uint32_t status);

// What "Calibration Bulle" does with a STONEX receiver.
enum class ImuCalibrationStart {
    kNotActivated, // the IMU is off: the user is told to initialise RTK first
    kAsk,          // fixed precisely enough: the user is asked
    kNotFixed,     // the user is told the precision needed
};
ImuCalibrationStart CheckImuCalibrationStart(std::uint32_t status, std::int32_t gpsMode, double hpos,
                                             double vpos);

class CImuCalibration {
public:
    static constexpr std::uint32_t kStatusReady = 2;
    static constexpr std::uint32_t kMagEnvChange = 0x400;
    static constexpr double kLevelDegrees = 5.0;
    static constexpr std::uint64_t kMovesMs = 8000, kTurnMs = 2000, kSuccessMs = 2000;
    static constexpr int kFirstTickMs = 1000, kTickMs = 500, kReplyMs = 2000;

    // The link: a command template sent with the reply it must start with
    // (none: any reply), the reply received; false without one.
    std::function<bool(const std::string& command, const char* expected, std::string& reply)> send;
    // The instruction shown and the same said aloud.
    std::function<void(const std::string& instruction, const std::string& speech)> instruct;

    enum class Tick { kGoOn, kSucceeded, kRefused };
    struct TickResult {
        Tick outcome = Tick::kGoOn;
        std::string values;  // the tilt angles while the pole is not level
        std::string message; // the text to show on success or refusal
    };

    // The pole height the user set (m). The receiver keeps its own height
    // otherwise: a height made up here would bias every tilted measure.
    std::optional<double> m_dAntennaHeight;

    // The antenna height sent when there is one, step 0 and its instruction.
    void Start(std::uint64_t now);
    // One tick of the timer with the receiver's state now.
    TickResult OnTick(const XImuState& state, std::uint64_t now);
    // Every close ends the receiver's calibration, a refusal's too.
    void Finish();

    int Step() const { return m_nStep; }
    std::uint64_t StepStart() const { return m_nStepStart; }
    // The picture of the step after the counter advanced: the set (0 magnetic,
    // 1 level, 2 moves and success, 3 turn) and the picture in it.
    struct Picture {
        int set = 0, index = 0;
    };
    Picture AdvancePicture();

private:
    void Enter(int step, std::uint64_t now);

    int m_nStep = 0;
    std::uint64_t m_nStepStart = 0;
    // Shared by every calibration dialog, as the pictures' place in their cycle.
    static int s_nFrame;
};
