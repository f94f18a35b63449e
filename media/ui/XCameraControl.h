// The camera as the camera dialogs drive it: the cameras and their formats,
// the running capture graph, photos, recordings, the image settings and the
// title overlay. Every operation answers a camera result code (0 done,
// 1 invalid argument, 2 invalid state, 3 input/output error, 4 unsupported
// function, 5 internal error, 6 buffer overflow), which the dialogs report
// with ReportCameraError.
//
// The capture work installs the camera of its own (SetCameraControlFactory);
// until it does, a camera dialog finds no camera.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class XMultimedia;

struct XCameraFormat {
    std::int32_t width = -1, height = -1;
    double frameRate = -1;
    std::int64_t bitRate = -1;
};

struct XCameraDevice {
    std::string name;
    std::string devicePath;
    std::vector<XCameraFormat> formats;
};

// Where a graph hands the frames it previews (from its streaming thread).
using XCameraFrameSink = std::function<void(const QImage&)>;

// The seven image properties by their positions: brightness, hue, contrast,
// saturation, sharpness, gamma, gain.
inline constexpr int kImagePropertyCount = 7;

class XCameraControl {
public:
    virtual ~XCameraControl() = default;

    virtual int InitializeCameraController() = 0;
    // At most capacity cameras.
    virtual int ListCameraDevices(std::vector<XCameraDevice>& devices, int capacity) = 0;
    // Replaces the graph by a running one for the device in that format:
    // a preview, or a recording into recordPath when it is not empty. An
    // empty sink is "no video window" (code 1).
    virtual int CreateCameraGraph(const XCameraDevice& device, const XCameraFormat& format,
                                  XCameraFrameSink sink, const std::string& recordPath) = 0;
    virtual int DeleteCameraGraph() = 0;
    virtual int StartPreview() = 0;
    virtual int PausePreview() = 0;
    // A new preview graph of the same camera in another format.
    virtual int SetCaptureFormat(std::int32_t width, std::int32_t height, double frameRate) = 0;
    virtual int GetCurrentFormat(XCameraFormat& format) = 0;
    virtual int SetFocusMode(int mode) = 0;
    virtual int SetAutoFocus(bool on) = 0;
    virtual int GetImageProperty(int position, std::int32_t& value) = 0;
    virtual int GetImagePropertyRange(int position, std::int32_t& minimum, std::int32_t& maximum,
                                      std::int32_t& step) = 0;
    virtual int SetImageProperty(int position, std::int32_t value) = 0;
    virtual int GetOrientationMode(std::int32_t& mode) = 0;
    virtual int SetOrientationMode(std::int32_t mode) = 0;
    virtual int GetZoomFactor(double& factor) = 0;
    virtual int SetZoomFactor(double factor) = 0;
    // The last frame, with its zoom, orientation and title, to a photo file.
    virtual int SaveSnapshot(const std::string& path) = 0;
    virtual int StartRecording(const std::string& path) = 0;
    virtual int StopRecording() = 0;
    // The title of the camera settings, evaluated for the object when it is
    // a formula, written into every frame from now on.
    virtual int RefreshTitleOverlay(XMultimedia* object) = 0;
};

using XCameraControlFactory = std::function<std::unique_ptr<XCameraControl>()>;
void SetCameraControlFactory(XCameraControlFactory factory);
std::unique_ptr<XCameraControl> MakeCameraControl();

// What one camera dialog run knows of its camera: the list, the current
// camera and what was read from its graph, and the copy the settings
// dialog restores on cancel.
struct XCameraState {
    std::vector<XCameraDevice> devices;
    XCameraDevice current;
    XCameraDevice saved;
    XCameraFormat format;
    XCameraFormat savedFormat;
    std::int32_t orientation = 0;
    std::int32_t savedOrientation = 0;
    // By position.
    std::array<std::int32_t, kImagePropertyCount> properties{};
    std::array<std::int32_t, kImagePropertyCount> savedProperties{};
    double zoom = 1.0;
    bool recording = false;
    std::string recordingPath;
    int selectedDevice = -1;
};

// Reads format, orientation, the seven properties and the zoom of the
// running graph into the state; the format's code.
int ReadGraphSettings(XCameraControl& camera, XCameraState& state);

// Shows "Erreur de la caméra : " and the code's text for any code but 0;
// true for 0.
bool ReportCameraError(int code);
