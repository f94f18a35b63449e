// The camera's picture and focus controls, read and set on its V4L2 node.
// A device path that is no V4L2 node, or a control the camera lacks, fails.
#pragma once

#include <cstdint>
#include <string>

struct VideoControlRange {
    std::int32_t minimum = 0, maximum = 0, step = 0, defaultValue = 0;
};

// Processing-amplifier property numbers (brightness 0, contrast 1, hue 2,
// saturation 3, sharpness 4, gamma 5, gain 9).
bool GetProcAmpValue(const std::string& devicePath, std::int32_t property, std::int32_t& value);
bool GetProcAmpRange(const std::string& devicePath, std::int32_t property, VideoControlRange& range);
bool SetProcAmpValue(const std::string& devicePath, std::int32_t property, std::int32_t value);

// Focus: the absolute position and whether the camera focuses by itself.
bool GetFocusRange(const std::string& devicePath, VideoControlRange& range);
bool GetFocus(const std::string& devicePath, std::int32_t& value, bool& automatic);
// Automatic focus on, or off at the given position.
bool SetFocus(const std::string& devicePath, std::int32_t value, bool automatic);
