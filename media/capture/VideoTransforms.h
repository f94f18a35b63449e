// The program's three in-place video filters: zoom about the frame centre,
// rotation or mirror, and title texts. The capture graphs put them on every
// frame, in that order, before the frame is grabbed, shown or recorded.
//
// Each filter is a C++ object with its control interface; the graph wraps it
// in a GStreamer element (MakeVideoTransformElement) whose streaming thread
// calls Transform. Frames are top-down (the first row in memory is the top of
// the picture), so every operation acts on the picture as it is seen.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

typedef struct _GstElement GstElement;

enum class VideoPixelFormat { kNone, kRgb555, kRgb565, kRgb24, kRgb32 };

// What the input pin's media type gave: size, pixel format, row stride.
struct VideoFrameFormat {
    std::int32_t width = 0, height = 0;
    VideoPixelFormat pixel = VideoPixelFormat::kNone;
    std::int32_t stride = 0;
    std::int32_t rateNumerator = 0, rateDenominator = 1;
};

// The stride of an uncompressed row: width x bytes per pixel raised to 4.
std::int32_t VideoRowStride(std::int32_t width, VideoPixelFormat pixel);

class IZoomInterface {
public:
    virtual ~IZoomInterface() = default;
    virtual bool SetPosition(std::int32_t x, std::int32_t y) = 0; // false: out of the frame
    virtual void GetPosition(std::int32_t& x, std::int32_t& y) const = 0;
    virtual void SetZoom(double factor) = 0;
    virtual void GetZoom(double& factor) const = 0;
};

class IOrientationEditor {
public:
    virtual ~IOrientationEditor() = default;
    virtual void GetOrientation(std::int32_t& mode) const = 0;
    virtual void SetOrientation(std::int32_t mode) = 0;
};

class ITextAdditor {
public:
    virtual ~ITextAdditor() = default;
    // colour is 0x00BBGGRR; size in points.
    virtual void AddText(const std::string& text, std::uint32_t id, std::int32_t x, std::int32_t y,
                         std::int32_t width, std::int32_t height, std::uint32_t colour, float size) = 0;
    virtual void ClearTexts() = 0;
    virtual void RemoveText(std::uint32_t id) = 0;
};

// What a filter's element calls on the streaming thread: the format of the
// frames to come, then each frame.
class XVideoFilterCalls {
public:
    virtual ~XVideoFilterCalls() = default;
    virtual bool SetMediaType(const VideoFrameFormat& format) = 0;
    // Works on the frame in place; the buffer holds height rows of the stride.
    virtual void Transform(std::uint8_t* data, std::size_t length) = 0;
};

class XVideoTransform : public XVideoFilterCalls {
public:
    // Accepted input: raw video in RGB15, RGB16, BGR or BGRx.
    static bool CheckInputType(const std::string& caps);
    // False for a pixel format the filters do not handle.
    bool SetMediaType(const VideoFrameFormat& format) override;
    VideoFrameFormat GetFormat() const {
        std::lock_guard lock(m_lock);
        return m_format;
    }
    virtual const char* GetName() const = 0;

protected:
    mutable std::mutex m_lock; // held for a whole frame
    VideoFrameFormat m_format;
};

class ZoomTransform : public XVideoTransform, public IZoomInterface {
public:
    bool SetPosition(std::int32_t x, std::int32_t y) override;
    void GetPosition(std::int32_t& x, std::int32_t& y) const override;
    void SetZoom(double factor) override;
    void GetZoom(double& factor) const override { factor = m_dFactor.load(); }
    void Transform(std::uint8_t* data, std::size_t length) override;
    const char* GetName() const override { return "Zoom Transform"; }
    // The translation of a frame of that size at that factor.
    static void Translation(std::int32_t width, std::int32_t height, double factor, std::int32_t& tx,
                            std::int32_t& ty);

private:
    // Written by the interface thread while the streaming thread reads them.
    std::atomic<double> m_dFactor{1.0};
    std::atomic<std::int32_t> m_nX{0}, m_nY{0};
};

class OrientationTransform : public XVideoTransform, public IOrientationEditor {
public:
    void GetOrientation(std::int32_t& mode) const override { mode = m_nMode.load(); }
    void SetOrientation(std::int32_t mode) override { m_nMode.store(mode); }
    void Transform(std::uint8_t* data, std::size_t length) override;
    const char* GetName() const override { return "Orientation Transform"; }

private:
    std::atomic<std::int32_t> m_nMode{0};
};

struct OverlayText {
    static constexpr std::size_t kMaxChars = 249;
    std::string text; // UTF-8, at most 249 characters
    float x = 0, y = 0, width = 0, height = 0;
    std::uint32_t argb = 0xFF000000;
    float size = 10.0f;
};

class TextOverlayTransform : public XVideoTransform, public ITextAdditor {
public:
    void AddText(const std::string& text, std::uint32_t id, std::int32_t x, std::int32_t y,
                 std::int32_t width, std::int32_t height, std::uint32_t colour, float size) override;
    void ClearTexts() override;
    void RemoveText(std::uint32_t id) override;
    void Transform(std::uint8_t* data, std::size_t length) override;
    const char* GetName() const override { return "Text Overlay Transform"; }
    std::map<std::uint32_t, OverlayText> GetTexts();

private:
    std::map<std::uint32_t, OverlayText> m_texts;
};

// A floating element that runs the filter on every buffer. The filter must
// outlive the element's pipeline.
GstElement* MakeVideoTransformElement(XVideoTransform* filter, const char* name);
