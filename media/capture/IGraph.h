// The capture graphs: one camera's video through the zoom, orientation and
// title filters to a grabber that keeps the last frame for photos, to the
// video window and, when recording, to an AVI file (MJPEG frames).
//
// A graph is built and started in its constructor and never changes shape:
// to change camera, format or recording state the owner deletes it and makes
// a new one. A graph that cannot be built or started keeps the reason
// (GetError) and answers false to what it is asked.
#pragma once

#include "media/capture/VideoDevice.h"
#include "media/capture/VideoTransforms.h"
#include "media/capture/XMediaGstreamer.h"

#include <cstdint>
#include <memory>
#include <string>

class QImage;

// Where the video is shown. PresentFrame is called on the streaming thread:
// the window hands the frame to its own thread and draws it letter-boxed.
class XVideoWindow {
public:
    virtual ~XVideoWindow() = default;
    virtual void PresentFrame(const QImage& frame) = 0;
    virtual void GetClientSize(std::int32_t& width, std::int32_t& height) const = 0;
};

struct VideoRect {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
};
// The largest rectangle of the frame's proportions centred in the area
// (black borders around it).
VideoRect LetterBox(std::int32_t frameWidth, std::int32_t frameHeight, std::int32_t areaWidth,
                    std::int32_t areaHeight);

class IGraph : public XCaptureFrames {
public:
    ~IGraph() override;
    IGraph(const IGraph&) = delete;
    IGraph& operator=(const IGraph&) = delete;

    virtual IZoomInterface* GetZoomInterface() { return &m_zoom; }
    virtual IOrientationEditor* GetOrientationEditor() { return &m_orientation; }
    ITextAdditor* GetTextAdditor() { return &m_text; }
    const std::string& GetDevicePath() const { return m_strDevicePath; }
    XVideoWindow* GetVideoWindow() const { return m_pWindow; }
    bool IsRecording() const { return !m_strFile.empty(); }

    // The reason the graph failed, empty while it works.
    const std::string& GetError();
    bool IsBuilt() const { return m_pipeline != nullptr && m_bLinked; }

    // The media control: run, pause with the last frame kept, stop. A
    // recording's stop finishes its file first (at most 5 s).
    bool Run();
    bool Pause();
    bool Stop();

    // A copy of the last frame the grabber received (32-bit, top-down), or false.
    bool GetCurrentFrame(QImage& frame);
    // Size and rate of the frames the filters receive; false before the
    // first frame's format is known.
    bool ReadConnectedFormat(VideoFormatInfo& format);
    // The camera format matching rate and size (average frame time, width,
    // height), as fixed caps; empty when the rate is 0 or below, a size is
    // negative or nothing matches: the camera keeps its current format.
    std::string SelectCaptureFormat(double frameRate, std::int32_t width, std::int32_t height) const;

    VideoRect GetDestination() const { return m_destination; }
    void SetDestination(std::int32_t width, std::int32_t height) { m_destination = {0, 0, width, height}; }

    // Called by the preview branch for each frame.
    void Present(const QImage& frame) override;

protected:
    IGraph(const std::string& devicePath, XVideoWindow* window);
    // Builds source, format, colour conversion, the three filters and the
    // tee with the grabber and the preview; recording adds the file branch.
    void Build(double frameRate, std::int32_t width, std::int32_t height, const std::string& aviPath);

    bool Fail(std::string reason);

private:
    void PollBus();
    void Teardown();

    std::string m_strDevicePath = "Unknown";
    XVideoWindow* m_pWindow = nullptr;
    std::string m_strFile;
    std::string m_strTempFile; // written while recording, renamed to m_strFile at the end
    std::string m_strError;
    std::unique_ptr<VideoCaptureDevice> m_device;
    ZoomTransform m_zoom;
    OrientationTransform m_orientation;
    TextOverlayTransform m_text;
    std::unique_ptr<XCapturePipeline> m_pipeline;
    bool m_bLinked = false;
    VideoRect m_destination;
};

class PreviewGraph : public IGraph {
public:
    PreviewGraph(const std::string& devicePath, XVideoWindow* window, double frameRate, std::int32_t width,
                 std::int32_t height);
};

class RecordGraph : public IGraph {
public:
    RecordGraph(const std::string& devicePath, XVideoWindow* window, const std::string& aviPath,
                double frameRate, std::int32_t width, std::int32_t height);
};
