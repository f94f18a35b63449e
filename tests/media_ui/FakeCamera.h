// A camera of the tests: cameras and formats given by the test, a test
// pattern with the title written on it handed to the video area, photos
// saved with Qt, and every call noted.
#pragma once

#include "media/multimedia/XMultimedia.h"
#include "media/ui/XCameraControl.h"
#include "settings/ExportSections.h"

#include <QImage>
#include <QPainter>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kst::test {

// Shared between a test and its camera: the camera itself is handed over to the window, so the
// test keeps this log to read what happened. A test may also write to it, for example to preset a
// property or to drop the graph behind the window's back.
struct CameraLog {
    std::vector<std::string> calls;
    std::vector<double> zooms;
    std::vector<std::int32_t> modes;
    std::map<int, std::int32_t> properties; // by position, as the camera holds them
    std::vector<std::string> photos;
    std::string device;   // the graph's camera
    XCameraFormat format; // the graph's format
    bool graph = false;
    bool recording = false;
    std::string title; // what the overlay writes
    std::vector<std::string> recordingTitles;
};

class FakeCamera : public XCameraControl {
public:
    FakeCamera(std::shared_ptr<CameraLog> log, std::vector<XCameraDevice> devices)
        : m_log(std::move(log)), m_devices(std::move(devices)) {}

    int InitializeCameraController() override { return Note("init"), 0; }
    // Hands over at most the given number of cameras. Having none is an error, 1, which the camera
    // window shows as "Argument invalide".
    int ListCameraDevices(std::vector<XCameraDevice>& devices, int capacity) override {
        Note("list");
        if (m_devices.empty()) return 1;
        devices.assign(m_devices.begin(),
                       m_devices.begin() + std::min<std::ptrdiff_t>(capacity, m_devices.size()));
        return 0;
    }
    // Starts over: the title, zoom and orientation of the earlier graph are gone, so the caller
    // has to refresh the overlay. Without a sink it answers 1 and the present graph stays as it
    // was.
    int CreateCameraGraph(const XCameraDevice& device, const XCameraFormat& format, XCameraFrameSink sink,
                          const std::string& recordPath) override {
        Note("graph " + device.devicePath);
        if (!sink) return 1;
        m_sink = std::move(sink);
        m_log->graph = true;
        m_log->device = device.devicePath;
        m_log->format = format;
        m_log->recording = !recordPath.empty();
        m_log->title.clear();
        m_zoom = 1.0;
        m_mode = 0;
        // Comes last, because the frame is drawn from the format and title set above and is
        // delivered only while a graph exists.
        Deliver();
        return 0;
    }
    int DeleteCameraGraph() override {
        Note("delete");
        // Calls that need a graph answer 2 without one, shown by the window as "État invalide".
        // The sink is kept here, but Deliver sends nothing while the graph is gone.
        if (!m_log->graph) return 2;
        m_log->graph = false;
        return 0;
    }
    int StartPreview() override { return Note("run"), m_log->graph ? 0 : 2; }
    int PausePreview() override { return Note("pause"), m_log->graph ? 0 : 2; }
    // Looks for the size and rate among the current camera's formats and takes the first match, so
    // its fourth value comes along: 640 x 480 at 30 brings 100 in the windows' tests. Rates are
    // compared exactly, which works for values taken from the same list.
    int SetCaptureFormat(std::int32_t w, std::int32_t h, double rate) override {
        Note("format");
        if (!m_log->graph) return 2;
        for (const XCameraDevice& d : m_devices)
            if (d.devicePath == m_log->device)
                for (const XCameraFormat& f : d.formats)
                    if (f.width == w && f.height == h && f.frameRate == rate) {
                        m_log->format = f;
                        return 0;
                    }
        // An unlisted format is accepted too, with 0 as its fourth value.
        m_log->format = {w, h, rate, 0};
        return 0;
    }
    int GetCurrentFormat(XCameraFormat& format) override {
        // Empties the caller's format before answering 2, so no old format is left in it.
        if (!m_log->graph) return format = {}, 2;
        format = m_log->format;
        return 0;
    }
    int SetFocusMode(int mode) override { return Note("focus " + std::to_string(mode)), 0; }
    int SetAutoFocus(bool) override { return Note("autofocus"), 0; }
    int GetImageProperty(int position, std::int32_t& value) override {
        // A position not set before is created here with the value 0.
        value = m_log->properties[position];
        return 0;
    }
    int GetImagePropertyRange(int, std::int32_t& minimum, std::int32_t& maximum,
                              std::int32_t& step) override {
        minimum = 0, maximum = 255, step = 1;
        return 0;
    }
    int SetImageProperty(int position, std::int32_t value) override {
        m_log->properties[position] = value;
        return 0;
    }
    int GetOrientationMode(std::int32_t& mode) override { return mode = m_mode, 0; }
    int SetOrientationMode(std::int32_t mode) override {
        m_mode = mode;
        m_log->modes.push_back(mode);
        return 0;
    }
    int GetZoomFactor(double& factor) override { return factor = m_zoom, 0; }
    int SetZoomFactor(double factor) override {
        // Zoom needs a graph, whereas the orientation can be set without one.
        if (!m_log->graph) return 2;
        m_zoom = factor;
        m_log->zooms.push_back(factor);
        return 0;
    }
    int SaveSnapshot(const std::string& path) override {
        if (!m_log->graph) return 2;
        // Writes JPEG whatever the extension of the path. The photo is logged after a successful
        // save, and a failed one answers 5.
        if (!Frame().save(QString::fromStdString(path), "JPG", 100)) return 5;
        m_log->photos.push_back(path);
        return 0;
    }
    int StartRecording(const std::string& path) override {
        Note("record " + path);
        // The title survives the start but not the stop, so the window has to refresh the overlay
        // after stopping. The flag must be set before a refresh for the title to count as part of
        // the video.
        m_log->recording = true;
        return 0;
    }
    int StopRecording() override {
        Note("stop");
        m_log->recording = false;
        m_log->title.clear();
        return 0;
    }
    // Reads the stored title settings afresh each time, so a change made in the meantime takes
    // effect here. A size below 1 answers 1 and leaves the earlier title in place; a good refresh
    // delivers a new frame.
    int RefreshTitleOverlay(XMultimedia*) override {
        std::string title;
        std::int32_t x = 4, y = 4, size = 20;
        std::uint32_t colour = 0xFFFFFF;
        ReadKeyCamera(title, x, y, size, colour);
        if (size < 1) return 1;
        m_log->title = title;
        if (m_log->recording) m_log->recordingTitles.push_back(title);
        Deliver();
        return 0;
    }

    // Falls back to 640 x 480 while no format is set.
    QImage Frame() const {
        const int w = m_log->format.width > 0 ? m_log->format.width : 640;
        const int h = m_log->format.height > 0 ? m_log->format.height : 480;
        QImage frame(w, h, QImage::Format_RGB888);
        QPainter p(&frame);
        const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue};
        // The extra pixel closes the gaps left by whole-number division. At 640 wide, bar 2 starts
        // at 182 and bar 3 at 274; a width of 91 would leave column 273 unpainted in an image that
        // starts uninitialised.
        for (int i = 0; i < 7; ++i)
            p.fillRect(i * w / 7, 0, w / 7 + 1, h, bars[i]);
        if (!m_log->title.empty()) {
            QFont font;
            font.setPixelSize(20);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QRect(4, 4, w, h), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(m_log->title));
        }
        return frame;
    }

private:
    void Note(const std::string& call) { m_log->calls.push_back(call); }
    void Deliver() {
        if (m_sink && m_log->graph) m_sink(Frame());
    }

    std::shared_ptr<CameraLog> m_log;
    std::vector<XCameraDevice> m_devices;
    XCameraFrameSink m_sink;
    double m_zoom = 1.0;
    std::int32_t m_mode = 0;
};

} // namespace kst::test
