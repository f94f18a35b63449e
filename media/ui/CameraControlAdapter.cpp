// The camera dialogs' camera: the capture controller behind the dialogs'
// interface, installed with the media windows.
#include "entities/XEntityDocument.h"
#include "media/camera/CCameraController.h"
#include "media/multimedia/XMultimedia.h"
#include "media/ui/MediaWindows.h"
#include "media/ui/XCameraControl.h"

#include <cmath>
#include <mutex>

namespace {

// The result is filled by position, so the order here has to follow the fields of XCameraFormat:
// width, height, frame rate, bit rate.
XCameraFormat ToDialog(const VideoFormatInfo& f) {
    return {f.m_nWidth, f.m_nHeight, f.m_dFrameRate, f.m_nBitRate};
}

// Hands the graph's frames to the dialog's sink, which takes them on the
// streaming thread and queues them to its own.
class SinkWindow : public XVideoWindow {
public:
    explicit SinkWindow(XCameraFrameSink sink) : m_sink(std::move(sink)) {}
    // The sink runs with the mutex held, so it must not call GetClientSize on this window: the
    // mutex is not recursive. A slow sink also holds up a caller asking for the size.
    void PresentFrame(const QImage& frame) override {
        std::lock_guard lock(m_mutex);
        if (m_sink) m_sink(frame);
        m_size = frame.size();
    }
    // The size is that of the last frame presented. Before the first one, or after an empty image,
    // each missing dimension falls back to its half of 640 x 480.
    void GetClientSize(std::int32_t& width, std::int32_t& height) const override {
        std::lock_guard lock(m_mutex);
        width = m_size.width() > 0 ? m_size.width() : 640;
        height = m_size.height() > 0 ? m_size.height() : 480;
    }

private:
    mutable std::mutex m_mutex;
    XCameraFrameSink m_sink;
    QSize m_size;
};

// Translates between the dialogs' types and the controller's and passes the result codes through.
// It keeps the controller's own device records from the last listing, because the dialogs'
// XCameraDevice carries just a part of what the controller takes, and it owns the window that the
// graph draws into.
class ControllerCamera : public XCameraControl {
public:
    ~ControllerCamera() override {
        // Members are destroyed in reverse order, m_window before m_controller, so the graph is
        // deleted here while the window it was given still exists.
        if (m_controller.GetGraph()) m_controller.DeleteCameraGraph();
        m_controller.UninitializeCameraController();
    }

    int InitializeCameraController() override { return m_controller.InitializeCameraController(); }

    int ListCameraDevices(std::vector<XCameraDevice>& devices, int capacity) override {
        devices.clear();
        // The controller writes into this array, so it is sized to the capacity beforehand; a
        // negative capacity gives an empty array.
        m_devices.assign(static_cast<std::size_t>(std::max(capacity, 0)), VideoDeviceInfo{});
        std::int32_t count = capacity;
        const int code = m_controller.ListCameraDevices(m_devices.data(), &count);
        // count went in as the room available and comes back as the number of cameras found. On an
        // error both lists end up empty: with capacity 10 and 2 cameras, 10 records shrink to 2.
        m_devices.resize(code == kCameraOk ? static_cast<std::size_t>(count) : 0);
        for (const VideoDeviceInfo& d : m_devices) {
            XCameraDevice device{d.m_strName, d.m_strDevicePath, {}};
            for (std::int32_t i = 0; i < d.m_nFormatCount; ++i)
                device.formats.push_back(ToDialog(d.m_formats[static_cast<std::size_t>(i)]));
            devices.push_back(std::move(device));
        }
        return code;
    }

    int CreateCameraGraph(const XCameraDevice& device, const XCameraFormat& format, XCameraFrameSink sink,
                          const std::string& recordPath) override {
        // Tested before anything is torn down, so a call without a sink leaves the running graph
        // as it was.
        if (!sink) return kCameraInvalidArgument;
        VideoDeviceInfo info;
        // The path identifies the camera, not the name, which two cameras of one model may share.
        // The full record from the last listing is preferred to the dialog's copy.
        for (const VideoDeviceInfo& d : m_devices)
            if (d.m_strDevicePath == device.devicePath) info = d;
        // A camera that is not in the last listing is still tried, with its name and path alone
        // and no formats.
        if (info.m_strDevicePath.empty()) {
            info.m_strName = device.name;
            info.m_strDevicePath = device.devicePath;
        }
        VideoFormatInfo wanted;
        wanted.m_nWidth = format.width;
        wanted.m_nHeight = format.height;
        wanted.m_dFrameRate = format.frameRate;
        // The old graph goes before its window.
        if (m_controller.GetGraph()) m_controller.DeleteCameraGraph();
        // The controller gets a plain pointer to this window, so it has to stay here until the
        // graph is deleted.
        m_window = std::make_unique<SinkWindow>(std::move(sink));
        // An empty path means a preview: the path argument is then left out rather than passed as
        // a pointer to an empty text.
        return recordPath.empty() ? m_controller.CreateCameraGraph(info, wanted, m_window.get())
                                  : m_controller.CreateCameraGraph(info, wanted, m_window.get(), &recordPath);
    }

    int DeleteCameraGraph() override { return m_controller.DeleteCameraGraph(); }
    int StartPreview() override { return m_controller.StartPreview(); }
    int PausePreview() override { return m_controller.PausePreview(); }
    int SetCaptureFormat(std::int32_t width, std::int32_t height, double frameRate) override {
        return m_controller.SetCaptureFormat(width, height, frameRate);
    }
    int GetCurrentFormat(XCameraFormat& format) override {
        VideoFormatInfo f;
        const int code = m_controller.GetCurrentFormat(&f);
        // On failure the caller gets the default format, -1 in each field, and not a half-filled
        // one.
        format = code == kCameraOk ? ToDialog(f) : XCameraFormat{};
        return code;
    }
    int SetFocusMode(int mode) override { return m_controller.SetFocusMode(mode); }
    int SetAutoFocus(bool on) override { return m_controller.SetAutoFocus(on); }
    int GetImageProperty(int position, std::int32_t& value) override {
        return m_controller.GetImageProperty(position, &value);
    }
    int GetImagePropertyRange(int position, std::int32_t& minimum, std::int32_t& maximum,
                              std::int32_t& step) override {
        return m_controller.GetImagePropertyRange(position, &minimum, &maximum, &step);
    }
    int SetImageProperty(int position, std::int32_t value) override {
        return m_controller.SetImageProperty(position, value);
    }
    int GetOrientationMode(std::int32_t& mode) override { return m_controller.GetOrientationMode(&mode); }
    int SetOrientationMode(std::int32_t mode) override { return m_controller.SetOrientationMode(mode); }
    int GetZoomFactor(double& factor) override { return m_controller.GetZoomFactor(&factor); }
    int SetZoomFactor(double factor) override { return m_controller.SetZoomFactor(factor); }
    int SaveSnapshot(const std::string& path) override { return m_controller.SaveSnapshot(path); }
    int StartRecording(const std::string& path) override { return m_controller.StartRecording(path); }
    int StopRecording() override { return m_controller.StopRecording(); }
    int RefreshTitleOverlay(XMultimedia* object) override {
        // The object's own document comes first, then the current one. With neither, the title is
        // given a scale denominator of 1.
        const XEntityDocument* doc = object && object->m_pDoc ? object->m_pDoc : XEntityDocument::GetCurrent();
        // The context is set before the update, so that a formula is evaluated for this object and
        // scale and not for those of the call before.
        m_controller.SetTitleContext(object, doc ? doc->GetScaleDenominator() : 1.0);
        return m_controller.UpdateTitleOverlay();
    }

private:
    CCameraController m_controller;
    std::vector<VideoDeviceInfo> m_devices;
    std::unique_ptr<SinkWindow> m_window;
};

} // namespace

// Each call of the factory makes a new adapter with its own controller, so two dialog runs share
// no graph or device list.
void InstallControllerCamera() {
    SetCameraControlFactory([] { return std::make_unique<ControllerCamera>(); });
}
