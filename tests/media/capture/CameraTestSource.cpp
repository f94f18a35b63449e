#include "tests/media/capture/CameraTestSource.h"

#include <gst/gst.h>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <thread>

namespace kst::test {

std::vector<VideoCaptureDevice> TestCameraProvider::ListDevices() {
    std::vector<VideoCaptureDevice> out;
    for (const Camera& c : m_cameras) {
        VideoCaptureDevice d;
        d.name = c.name;
        d.devicePath = c.path;
        std::string all;
        for (const std::string& caps : c.caps) {
            for (VideoFormatInfo& f : FormatsFromCaps(caps, 1000))
                d.formats.push_back(f);
            all += (all.empty() ? "" : "; ") + caps;
        }
        // Like a camera, the picture offers only its own formats.
        const std::string description =
            "videotestsrc is-live=true pattern=" + c.pattern + " ! capsfilter caps=\"" + all + "\"";
        d.createSource = [description]() -> GstElement* {
            GError* error = nullptr;
            GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
            if (error) g_error_free(error);
            return bin;
        };
        out.push_back(std::move(d));
    }
    return out;
}

std::shared_ptr<TestCameraProvider> TestCameraProvider::Standard() {
    return std::make_shared<TestCameraProvider>(std::vector<Camera>{
        {"Test camera",
         kTestCameraPath,
         {"video/x-raw, format=(string)BGR, width=(int)640, height=(int)480, framerate=(fraction)30/1",
          "video/x-raw, format=(string)YUY2, width=(int)320, height=(int)240, framerate=(fraction)15/1"}}});
}

namespace {

// The first /dev/video node whose driver is v4l2loopback.
std::string FindLoopback() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("video", 0) != 0) continue;
        const int fd = ::open(entry.path().c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        v4l2_capability cap{};
        const bool loop = ::ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0 &&
                          std::strstr(reinterpret_cast<const char*>(cap.driver), "loopback") != nullptr;
        ::close(fd);
        if (loop) return entry.path().string();
    }
    return {};
}

} // namespace

CameraSource::CameraSource() {
    EnsureCaptureRuntime();
    const std::string loop = FindLoopback();
    if (!loop.empty() && access("/usr/bin/gst-launch-1.0", X_OK) == 0) {
        m_pid = fork();
        if (m_pid == 0) {
            const std::string sink = "device=" + loop;
            execl("/usr/bin/gst-launch-1.0", "gst-launch-1.0", "-q", "videotestsrc", "is-live=true", "!",
                  "video/x-raw,format=YUY2,width=640,height=480,framerate=30/1", "!", "v4l2sink",
                  sink.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // The node shows as a camera once it is fed.
        m_previous = SetVideoDeviceProvider(nullptr);
        WaitFor([&] { return FindVideoDevice(loop) != nullptr; });
        m_path = loop;
        m_kind = "v4l2loopback " + loop;
    } else {
        m_previous = SetVideoDeviceProvider(TestCameraProvider::Standard());
        m_path = kTestCameraPath;
        m_kind = "videotestsrc (no v4l2loopback device loaded)";
    }
    std::cout << "[ camera   ] source: " << m_kind << std::endl;
}

CameraSource::~CameraSource() {
    SetVideoDeviceProvider(m_previous);
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

bool WaitForFrame(IGraph& graph, const std::function<bool(const QImage&)>& test, QImage* frame) {
    QImage last;
    const bool ok = WaitFor([&] { return graph.GetCurrentFrame(last) && test(last); });
    if (frame) *frame = last;
    return ok;
}

bool IsBlack(QRgb p) {
    return qRed(p) < 16 && qGreen(p) < 16 && qBlue(p) < 16;
}

} // namespace kst::test
