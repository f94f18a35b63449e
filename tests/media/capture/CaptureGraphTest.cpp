#include "media/capture/IGraph.h"

#include "tests/common/TempDir.h"
#include "tests/media/capture/CameraTestSource.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

using kst::test::CameraSource;
using kst::test::IsBlack;
using kst::test::RecordingWindow;
using kst::test::WaitFor;
using kst::test::WaitForFrame;

bool HasSize(const QImage& f, int w, int h) {
    return f.width() == w && f.height() == h;
}

} // namespace

namespace kst::test {

// What ffprobe reads of a file: "codec width height" per stream, then the
// duration; empty when ffprobe is not there.
std::string Probe(const std::filesystem::path& file) {
    const std::string command = "/usr/bin/ffprobe -v error -show_entries stream=codec_name,width,height "
                                "-show_entries format=duration -of csv=p=0 '" +
                                file.string() + "' 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 256> chunk;
        while (fgets(chunk.data(), int(chunk.size()), pipe))
            out += chunk.data();
        pclose(pipe);
    }
    return out;
}

} // namespace kst::test

TEST(CaptureGraphs, TheGrabberGivesFramesCarryingZoomOrientationAndTitle) {
    CameraSource camera;
    RecordingWindow window;
    PreviewGraph graph(camera.Path(), &window, 30.00003, 640, 480);
    ASSERT_TRUE(graph.GetError().empty()) << graph.GetError();
    QImage frame;
    ASSERT_TRUE(WaitForFrame(
        graph, [](const QImage& f) { return HasSize(f, 640, 480); }, &frame))
        << camera.Kind() << " gave " << frame.width() << " x " << frame.height();
    EXPECT_TRUE(WaitFor([&] { return window.Frames() > 2; }));
    EXPECT_TRUE(HasSize(window.Last(), 640, 480));
    VideoFormatInfo format;
    ASSERT_TRUE(graph.ReadConnectedFormat(format));
    EXPECT_EQ(format.m_nWidth, 640);
    EXPECT_NEAR(format.m_dFrameRate, 30.00003, 1e-4);

    // Quarter turn: the right of the frame goes black; a white title drawn
    // after the turn shows in that black area; the zoom changes the picture.
    graph.GetOrientationEditor()->SetOrientation(1);
    graph.GetZoomInterface()->SetZoom(2.0);
    graph.GetTextAdditor()->AddText("TITRE", 1, 420, 200, 220, 80, 0xFFFFFF, 28);
    auto carriesAll = [](const QImage& f) {
        if (!HasSize(f, 640, 480) || !IsBlack(f.pixel(400, 50)) || !IsBlack(f.pixel(630, 470))) return false;
        int white = 0;
        for (int y = 200; y < 280; ++y)
            for (int x = 420; x < 640; ++x)
                white += qRed(f.pixel(x, y)) > 200 && qBlue(f.pixel(x, y)) > 200;
        int picture = 0;
        for (int y = 0; y < 480; y += 10)
            for (int x = 0; x < 350; x += 10)
                picture += !IsBlack(f.pixel(x, y));
        return white > 30 && picture > 35 * 48 / 2;
    };
    ASSERT_TRUE(WaitForFrame(graph, carriesAll, &frame)) << camera.Kind();
}

TEST(CaptureGraphs, ARateOfZeroKeepsTheCamerasFormatAndAMatchChoosesIt) {
    CameraSource camera;
    RecordingWindow window;
    {
        PreviewGraph graph(camera.Path(), &window, 0, 320, 240);
        EXPECT_TRUE(WaitForFrame(graph, [](const QImage& f) { return HasSize(f, 640, 480); }))
            << camera.Kind();
    }
    {
        PreviewGraph graph(camera.Path(), &window, 25, 320, 240); // no such format: kept too
        EXPECT_TRUE(WaitForFrame(graph, [](const QImage& f) { return HasSize(f, 640, 480); }))
            << camera.Kind();
    }
    if (camera.IsLoopback()) GTEST_SKIP() << "the loopback camera has one format";
    PreviewGraph graph(camera.Path(), &window, 15, 320, 240);
    EXPECT_NE(graph.SelectCaptureFormat(15, 320, 240).find("YUY2"), std::string::npos);
    EXPECT_TRUE(graph.SelectCaptureFormat(15, -1, 240).empty());
    EXPECT_TRUE(WaitForFrame(graph, [](const QImage& f) { return HasSize(f, 320, 240); }));
}

TEST(CaptureGraphs, TheRecordingWritesOneMjpegStreamThatFfprobeReads) {
    CameraSource camera;
    RecordingWindow window;
    kst::test::TempDir dir;
    const auto avi = dir.Path() / "prise.avi";
    {
        RecordGraph graph(camera.Path(), &window, avi.string(), 30.00003, 640, 480);
        ASSERT_TRUE(graph.GetError().empty()) << graph.GetError();
        EXPECT_TRUE(graph.IsRecording());
        ASSERT_TRUE(WaitFor([&] { return window.Frames() >= 15; })) << camera.Kind();
        EXPECT_TRUE(HasSize(window.Last(), 640, 480));
        EXPECT_FALSE(std::filesystem::exists(avi)); // written aside until it is complete
    }
    ASSERT_TRUE(std::filesystem::exists(avi));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    const std::string probe = kst::test::Probe(avi);
    if (probe.find("not found") != std::string::npos)
        GTEST_SKIP() << "ffprobe is missing (tools/install-deps)";
    // One stream line and the duration line.
    ASSERT_EQ(probe.rfind("mjpeg,640,480\n", 0), 0u) << probe;
    const double duration = std::stod(probe.substr(probe.find('\n') + 1));
    EXPECT_GT(duration, 0.2) << probe;
}

TEST(CaptureGraphs, APathNamingNoCameraLeavesTheGraphUnbuiltWithItsReason) {
    CameraSource camera;
    RecordingWindow window;
    PreviewGraph graph("/dev/no-such-camera", &window, 30, 640, 480);
    EXPECT_FALSE(graph.IsBuilt());
    EXPECT_NE(graph.GetError().find("/dev/no-such-camera"), std::string::npos);
    QImage frame;
    EXPECT_FALSE(graph.GetCurrentFrame(frame));
    VideoFormatInfo format;
    EXPECT_FALSE(graph.ReadConnectedFormat(format));
    EXPECT_FALSE(graph.Run());
    PreviewGraph unknown("", &window, 30, 640, 480);
    EXPECT_EQ(unknown.GetDevicePath(), "Unknown");
}

TEST(CaptureGraphs, TheVideoIsLetterBoxedInItsWindow) {
    const struct {
        std::int32_t fw, fh, aw, ah;
        VideoRect r;
    } cases[] = {
        {640, 480, 800, 400, {133, 0, 533, 400}},
        {640, 480, 640, 800, {0, 160, 640, 480}},
        {640, 480, 320, 240, {0, 0, 320, 240}},
        {640, 480, 0, 240, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const VideoRect r = LetterBox(c.fw, c.fh, c.aw, c.ah);
        EXPECT_EQ(r.x, c.r.x);
        EXPECT_EQ(r.y, c.r.y);
        EXPECT_EQ(r.width, c.r.width);
        EXPECT_EQ(r.height, c.r.height);
    }
}
