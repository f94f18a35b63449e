// The camera state of one camera dialog run: the cameras and the current
// one, the running capture graph, the settings read from it, the photo
// encoders, the recording path, the last error and the camera light.
//
// Every operation answers a result code (ECameraResult) and leaves an English
// text in the last error; the dialogs pass the code to ReportCameraError,
// which shows the code's message. A change of camera, format or recording
// state replaces the whole graph; the titles added before are added again to
// the new one, while orientation and zoom start over (mode 0, factor 1.0).
// All operations run on the user-interface thread.
#pragma once

#include "media/capture/IGraph.h"
#include "media/capture/VideoDevice.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class XMultimedia;
class XCameraLightLibrary;

enum ECameraResult : std::int32_t {
    kCameraOk = 0,
    kCameraInvalidArgument = 1,
    kCameraInvalidState = 2,
    kCameraIoError = 3,
    kCameraUnsupported = 4,
    kCameraInternalError = 5,
    kCameraBufferOverflow = 6,
};

enum ECameraState : std::int32_t {
    kCameraNotStarted = 0,
    kCameraStarted = 1,
    kCameraRunning = 2,
    kCameraPaused = 3,
    kCameraGraphDeleted = 4,
    kCameraBusy = 5, // an operation is under way, or the last one failed
};

class CCameraController {
public:
    static constexpr int kMaxDevices = 3;

    CCameraController();
    ~CCameraController();
    CCameraController(const CCameraController&) = delete;
    CCameraController& operator=(const CCameraController&) = delete;

    // "Erreur de la caméra : " and the code's text through the message box;
    // true (and nothing shown) for code 0.
    static bool ReportCameraError(std::int32_t code);
    static std::string GetResultText(std::int32_t code);

    std::int32_t LoadLightLibrary();
    std::int32_t InitializeCameraController();
    std::int32_t UninitializeCameraController();

    // count: in the capacity, out the cameras filled.
    std::int32_t ListCameraDevices(VideoDeviceInfo* records, std::int32_t* count);
    // The controller's own list (at most three cameras).
    std::int32_t ListCameraDevices();

    std::int32_t CreateCameraGraph(const VideoDeviceInfo& device, const VideoFormatInfo& format,
                                   XVideoWindow* window, const std::string* recordingPath = nullptr);
    std::int32_t DeleteCameraGraph();
    std::int32_t StartPreview();
    std::int32_t PausePreview();
    std::int32_t SetCaptureFormat(std::int32_t width, std::int32_t height, double frameRate);
    std::int32_t GetCurrentFormat(VideoFormatInfo* format);
    // The camera of that position of the device list, at its first format.
    std::int32_t ChangeCamera(std::int32_t position);

    // 0 automatic, 1 near (range maximum), 2 far (range minimum).
    std::int32_t SetFocusMode(std::int32_t mode);
    std::int32_t SetAutoFocus(bool on);
    std::int32_t GetFocusMode(std::int32_t* mode);
    std::int32_t IsAutoFocus(bool* automatic);

    // Positions of ImagePropertyToProcAmp.
    std::int32_t GetImageProperty(std::int32_t position, std::int32_t* value);
    std::int32_t GetImagePropertyRange(std::int32_t position, std::int32_t* minimum, std::int32_t* maximum,
                                       std::int32_t* step);
    std::int32_t SetImageProperty(std::int32_t position, std::int32_t value);

    std::int32_t SetOrientationMode(std::int32_t mode);
    std::int32_t GetOrientationMode(std::int32_t* mode);
    std::int32_t GetZoomFactor(double* factor);
    std::int32_t SetZoomFactor(double factor);

    // colour 0x00BBGGRR, size in points (1.0 or more).
    std::int32_t AddTitleText(const std::string* text, std::uint32_t id, const VideoRect& rect,
                              std::uint32_t colour, float size);
    std::int32_t RemoveTitleText(std::uint32_t id);
    std::int32_t ClearTitleTexts();
    // The title of the camera settings, a formula read against the dialog's
    // multimedia object and its sight; reports its code.
    std::int32_t RefreshTitleOverlay();
    // The same, leaving the report to the caller.
    std::int32_t UpdateTitleOverlay();
    // The object and scale the title formulas read (none: nothing bound).
    void SetTitleContext(XMultimedia* object, double documentScale) {
        m_pMultimedia = object;
        m_dScale = documentScale;
    }

    std::int32_t SaveSnapshot(const std::string& path);
    std::int32_t StartRecording(const std::string& path);
    std::int32_t StopRecording();

    // The last frame as width x height x 3 bytes (B, G, R), rows top-down.
    std::int32_t GetCurrentFrame(std::uint8_t* buffer, std::int64_t* size);
    std::int32_t GetVideoWindow(XVideoWindow** window);
    std::int32_t GetVideoPosition(std::int32_t* width, std::int32_t* height);
    std::int32_t SetVideoPosition(std::int32_t width, std::int32_t height);
    // The Windows renderer's display-mode notice: nothing to tell here.
    std::int32_t NotifyDisplayModeChanged();

    // The camera light (entry points of the light library).
    bool InitializeLight();
    bool SetCameraLight(bool on);
    bool IsCameraLightOn(bool* on);

    std::int32_t GetState() const { return m_nState; }
    const std::string& GetLastError() const { return m_strLastError; }
    IGraph* GetGraph() const { return m_graph.get(); }
    bool IsRecording() const { return m_bRecording != 0; }
    const VideoFormatInfo& GetFormat() const { return m_format; }
    const VideoDeviceInfo& GetCurrentDevice() const { return m_currentDevice; }

    VideoDeviceInfo m_savedDevice; // copied when the settings dialog opens
    std::array<std::int32_t, 7>
        m_imageProperties{}; // brightness, contrast, hue, saturation, sharpness, gain, gamma
    std::string m_strRecordingPath;
    std::string m_strDefaultFileName = "/Untitle.avi";
    std::unique_ptr<VideoDeviceInfo[]> m_devices;
    std::int32_t m_nDeviceCount = -1;
    std::int32_t m_nSelectedDevice = -1;
    std::int32_t m_nJpegQuality = 100;

private:
    std::int32_t Error(std::string text, std::int32_t code);
    std::int32_t NoGraph(const char* text = "Aucune chaîne vidéo.");
    // Replaces the graph; code 5 (with the graph's reason) when the new one
    // does not run.
    std::int32_t Rebuild(const std::string& devicePath, XVideoWindow* window, double rate, std::int32_t width,
                         std::int32_t height, const std::string* recordingPath);
    void ReAddTitles();

    struct Title {
        std::string text;
        VideoRect rect;
        std::uint32_t colour;
        float size;
    };

    std::int32_t m_nState = kCameraNotStarted;
    VideoFormatInfo m_format;
    std::int32_t m_nOrientation = 0;
    double m_dZoom = 1.0;
    std::int32_t m_bRecording = 0;
    std::string m_strLastError;
    std::int32_t m_bLightAvailable = 0;
    VideoDeviceInfo m_currentDevice;
    std::int32_t m_nRuntimeStarts = 0;
    std::unique_ptr<IGraph> m_graph;
    std::map<std::int32_t, std::string> m_encoders;
    std::map<std::uint32_t, Title> m_titles;
    XMultimedia* m_pMultimedia = nullptr;
    double m_dScale = 0;

    std::shared_ptr<XCameraLightLibrary> m_light; // held while loaded
    using LightCall = int (*)();
    using LightQuery = int (*)(unsigned char*);
    LightCall m_pfnInitialize = nullptr, m_pfnUninitialize = nullptr, m_pfnLightOn = nullptr,
              m_pfnLightOff = nullptr;
    LightQuery m_pfnIsLightOn = nullptr;
    void* m_pfnOthers[4] = {};
};
