// What the camera's capture and the dictaphone ask of GStreamer: its start,
// the reading of caps, the machine's cameras, the program's video filters as
// elements, the capture graph and the sound recording. Served by the module
// libkst_media_gstreamer.so (MediaGstreamer() below), so that the program
// starts without GStreamer and the libraries it brings.
#pragma once

#include "media/capture/VideoDevice.h"
#include "media/capture/VideoTransforms.h"

#include <memory>
#include <string>
#include <vector>

class QImage;
typedef struct _GstElement GstElement;

// Receives the preview's frames, on the streaming thread.
class XCaptureFrames {
public:
    virtual ~XCaptureFrames() = default;
    virtual void Present(const QImage& frame) = 0;
};

// What the capture graph is made of, in the graph's order: the camera's
// source, the camera format (empty for its own), the three filters, the
// preview (null for none) and the file written while recording (empty for
// none).
struct CaptureGraphParts {
    GstElement* source = nullptr; // floating, sunk by the graph
    std::string format;
    XVideoFilterCalls* filters[3] = {};
    const char* filterNames[3] = {};
    XCaptureFrames* preview = nullptr;
    std::string recordFile;
};

// A built capture pipeline; deleting it releases it (set to its null state
// first by the owner).
class XCapturePipeline {
public:
    virtual ~XCapturePipeline() = default;
    // False when the pipeline cannot be linked (its elements stay in it).
    virtual bool IsLinked() const = 0;
    // The state changes; false when the change fails.
    virtual bool Play() = 0;
    virtual bool Pause() = 0;
    virtual bool Release() = 0;
    // The next error on the bus, false when there is none.
    virtual bool PopError(std::string& error) = 0;
    // A playing pipeline's end of stream, waited for at most seconds; false
    // when it was sent and did not come in time.
    virtual bool EndStream(int seconds) = 0;
    // A copy of the grabber's last frame (32-bit, top-down), or false.
    virtual bool LastFrame(QImage& frame) = 0;
};

// A sound recording from a source element to a wave file.
class XSoundRecording {
public:
    virtual ~XSoundRecording() = default; // stops without waiting
    // Ends the stream and waits for its end at most seconds; true when the
    // file was completed.
    virtual bool Stop(int seconds) = 0;
    // An end of stream or error that came: true with error empty for an end.
    virtual bool Poll(std::string& error) = 0;
};

class XMediaGstreamer {
public:
    virtual ~XMediaGstreamer() = default;
    // Starts GStreamer once and registers the filters' element type.
    virtual bool Start(std::string& error) = 0;
    virtual bool IsFilterInput(const std::string& caps) = 0;
    virtual std::vector<VideoFormatInfo> FormatsOfCaps(const std::string& caps, int capacity) = 0;
    // The cameras of the device monitor ("Video/Source").
    virtual std::vector<VideoCaptureDevice> MonitorDevices() = 0;
    virtual GstElement* MakeFilterElement(XVideoFilterCalls* filter, const char* name) = 0;
    // Null only when GStreamer has no pipeline; failure names the missing
    // part when the pipeline cannot be linked.
    virtual std::unique_ptr<XCapturePipeline> BuildCapture(const CaptureGraphParts& parts) = 0;
    // A recording started, or null with error set.
    virtual std::unique_ptr<XSoundRecording> StartSound(const std::string& sourceFactory,
                                                        const std::string& wavFile, std::string& error) = 0;
};

// The module, opened on first use; null when it is missing, with error set to
// the French message.
XMediaGstreamer* MediaGstreamer(std::string& error);
