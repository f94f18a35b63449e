// Cameras for the camera tests: a v4l2loopback device fed by gst-launch when
// the machine has one loaded, else test pictures standing in for cameras
// through a device provider of the tests' own. Each test says which ran.
#pragma once

#include "media/capture/IGraph.h"
#include "media/capture/VideoDevice.h"

#include <QImage>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kst::test {

// The test-picture camera: 640 x 480 BGR at 30 frames a second first, then
// 320 x 240 YUY2 at 15.
inline constexpr const char* kTestCameraPath = "test:videotestsrc";

class TestCameraProvider : public XVideoDeviceProvider {
public:
    struct Camera {
        std::string name, path;
        std::vector<std::string> caps; // one fixed format each, in order
        std::string pattern = "smpte";
    };
    explicit TestCameraProvider(std::vector<Camera> cameras) : m_cameras(std::move(cameras)) {}
    std::vector<VideoCaptureDevice> ListDevices() override;
    static std::shared_ptr<TestCameraProvider> Standard();

private:
    std::vector<Camera> m_cameras;
};

// Installs a camera for one test and restores the provider afterwards.
class CameraSource {
public:
    CameraSource();
    ~CameraSource();
    CameraSource(const CameraSource&) = delete;
    CameraSource& operator=(const CameraSource&) = delete;
    // The camera's device path and what it is ("v4l2loopback /dev/video3" or
    // "videotestsrc").
    const std::string& Path() const { return m_path; }
    const std::string& Kind() const { return m_kind; }
    bool IsLoopback() const { return m_pid > 0; }

private:
    std::shared_ptr<XVideoDeviceProvider> m_previous;
    std::string m_path, m_kind;
    int m_pid = -1;
};

class RecordingWindow : public XVideoWindow {
public:
    void PresentFrame(const QImage& frame) override {
        std::lock_guard lock(m_lock);
        m_last = frame;
        ++m_frames;
    }
    void GetClientSize(std::int32_t& w, std::int32_t& h) const override {
        w = 800;
        h = 400;
    }
    int Frames() const { return m_frames.load(); }
    QImage Last() {
        std::lock_guard lock(m_lock);
        return m_last;
    }

private:
    std::mutex m_lock;
    QImage m_last;
    std::atomic<int> m_frames{0};
};

// Polls until the condition holds or 30 s have gone.
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::seconds deadline = std::chrono::seconds(30));

// The graph's next frames until one satisfies the test (30 s at most).
bool WaitForFrame(IGraph& graph, const std::function<bool(const QImage&)>& test, QImage* frame = nullptr);

// Whether a pixel is black (every channel below 16).
bool IsBlack(QRgb pixel);

} // namespace kst::test
