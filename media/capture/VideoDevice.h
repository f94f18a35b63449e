// The machine's cameras and the formats each offers, found again by device
// path; the image-property table of the camera dialogs; photo file types and
// their writers.
//
// Cameras come from GStreamer's device monitor (V4L2 nodes through v4l2src).
// A camera is identified everywhere by its device path, so two cameras of one
// model stay apart. Tests may install a provider of their own (a test picture
// standing in for a camera) through SetVideoDeviceProvider.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QImage;
typedef struct _GstElement GstElement;

struct VideoFormatInfo {
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    double m_dFrameRate = 0; // 10,000,000 / average frame time, 0 when that time is 0
    std::int32_t m_nBitRate = 0;
    // The fixed caps the camera is asked for when this format is chosen.
    std::string m_strCaps;
};

struct VideoDeviceInfo {
    static constexpr int kMaxFormats = 75;
    std::string m_strName;       // at most 149 bytes
    std::string m_strDevicePath; // at most 499 bytes
    std::array<VideoFormatInfo, kMaxFormats> m_formats{};
    std::int32_t m_nFormatCount = 0;
};

// One camera as a provider knows it: formats in the camera's order, and how
// to make its source element (a floating reference the caller sinks).
struct VideoCaptureDevice {
    std::string name;
    std::string devicePath;
    std::vector<VideoFormatInfo> formats;
    std::function<GstElement*()> createSource;
};

class XVideoDeviceProvider {
public:
    virtual ~XVideoDeviceProvider() = default;
    virtual std::vector<VideoCaptureDevice> ListDevices() = 0;
};

// Null restores the device monitor. Returns the provider installed before.
std::shared_ptr<XVideoDeviceProvider> SetVideoDeviceProvider(std::shared_ptr<XVideoDeviceProvider> provider);

// Starts GStreamer once for the process (its module opened on first use)
// and registers the program's own video filters; false (and the reason in
// error) when it cannot start.
bool EnsureCaptureRuntime(std::string* error = nullptr);

// The 100-ns frame time of a rate num/den, and the rate it stands for.
inline std::int64_t AverageFrameTime(std::int32_t numerator, std::int32_t denominator) {
    if (numerator <= 0 || denominator <= 0) return 0;
    return static_cast<std::int64_t>(10000000.0 * denominator / numerator);
}
inline double FrameRateFromAverageTime(std::int64_t averageFrameTime) {
    return averageFrameTime == 0 ? 0.0 : 10000000.0 / static_cast<double>(averageFrameTime);
}

// The formats of a caps description ("video/x-raw, width=..., ..."): lists
// expanded in order, one entry per combination, at most capacity entries. A
// size given as a range lists nothing; a rate range lists its top rate.
std::vector<VideoFormatInfo> FormatsFromCaps(const std::string& caps, int capacity);

// One record per camera, in the provider's order, up to count (in: capacity,
// out: records filled); a capacity of 0 or less fills nothing.
void EnumerateVideoDevices(VideoDeviceInfo* records, std::int32_t& count);
// The camera of exactly that device path, or none.
std::unique_ptr<VideoCaptureDevice> FindVideoDevice(const std::string& devicePath);

void ListDeviceFormats(const std::string& devicePath, VideoFormatInfo* formats, std::int32_t& count);
void CountDeviceFormats(const std::string& devicePath, std::int32_t& count);
void ListDeviceFrameRates(const std::string& devicePath, std::int32_t* rates, std::int32_t& count);
void ListDeviceSizes(const std::string& devicePath, std::int32_t* sizes, std::int32_t& count);

// Photo file types: 0 JPEG, 1 BMP, 2 PNG, 3 GIF, told by the extension alone
// (letter case included). True only when the folder part names an existing
// entry; a name without folder gives false.
bool GetImageFileType(const std::string& path, std::int32_t& type);
// The writer of a MIME type ("image/jpeg", ...): empty when none.
std::string GetImageEncoder(const std::string& mime);
// Writes the picture through a temporary file renamed over the target. JPEG
// takes the quality; GIF is reduced to 256 colours by median cut with
// dithering. False (with the reason in error) when it cannot be written.
bool SaveImageFile(const QImage& image, const std::string& path, const std::string& mime, int jpegQuality,
                   std::string* error = nullptr);

// Image-property positions of the camera dialogs to processing-amplifier
// property numbers: 0 brightness, 1 hue, 2 contrast, 3 saturation,
// 4 sharpness, 5 gamma, 6 gain (9); any other position is brightness.
std::int32_t ImagePropertyToProcAmp(std::int32_t position);
