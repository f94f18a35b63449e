// The cameras of a station: live video, digital zoom and focus.
#pragma once

#include "platform/sensor/Signal.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::sensor {

struct VideoIntrinsics {
    int width = 0, height = 0;                 // pixels
    int principalColumn = 0, principalRow = 0; // pixels
    double principalDistance = 0;              // pixels
};
// One video image as the camera encodes it (PNG, JPEG...), with the
// intrinsics of the image when the camera reports them.
struct VideoFrame {
    std::vector<std::uint8_t> encoded;
    std::optional<VideoIntrinsics> intrinsics;
};
enum class CaptureParameterKind { DigitalZoom = 5, Quality = 13 };
struct CaptureParameter {
    CaptureParameterKind kind = CaptureParameterKind::Quality;
    double value = 0; // quality 0..1, or the zoom step
};
struct FocusRange {
    int minimum = 0, maximum = 0; // stepper positions
};
class Camera {
public:
    virtual ~Camera() = default;
    virtual bool HasVideo() = 0;
    virtual bool HasFocus() = 0;
    virtual int FocusMode() = 0; // 0 manual, 1 automatic
    virtual void SetFocusMode(int mode) = 0;
    virtual FocusRange GetFocusRange() = 0;
    virtual int Focus() = 0;
    virtual void SetFocus(int position) = 0;
    virtual int ZoomSteps() = 0;
    virtual double GetMagnification(int step) = 0;
    virtual void StartVideo(const std::vector<CaptureParameter>& parameters) = 0;
    // Changes the parameters of the running video.
    virtual void ChangeVideo(const std::vector<CaptureParameter>& parameters) = 0;
    virtual void StopVideo() = 0;
    Signal<VideoFrame> VideoUpdate;
};

} // namespace platform::sensor
