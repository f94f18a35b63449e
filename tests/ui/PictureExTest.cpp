#include "tests/common/PeerCommand.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"
#include "ui/controls/CPictureEx.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

namespace {

using kst::test::RunCommand;
using namespace std::chrono_literals;
using namespace std::string_literals;

struct FrameFacts {
    int left, top, width, height;
    std::uint32_t delay, disposal;
    bool operator==(const FrameFacts& o) const {
        return left == o.left && top == o.top && width == o.width && height == o.height && delay == o.delay &&
               disposal == o.disposal;
    }
};
std::ostream& operator<<(std::ostream& out, const FrameFacts& f) {
    return out << f.left << "," << f.top << " " << f.width << "x" << f.height << " delay " << f.delay
               << " disposal " << f.disposal;
}

// The frames as giftext describes them: a control extension's values go to
// the image that follows it.
std::vector<FrameFacts> GiftextFrames(const std::string& text) {
    std::vector<FrameFacts> frames;
    std::uint32_t delay = 0xFFFFFFFFu, disposal = 0;
    std::istringstream in(text);
    std::string line;
    const QRegularExpression image(
        QStringLiteral("Image Size - Left = (\\d+), Top = (\\d+), Width = (\\d+), Height = (\\d+)"));
    while (std::getline(in, line)) {
        const QString l = QString::fromStdString(line);
        if (l.contains(QStringLiteral("Disposal Mode:"))) disposal = l.section(':', 1).trimmed().toUInt();
        if (l.contains(QStringLiteral("DelayTime:"))) delay = l.section(':', 1).trimmed().toUInt();
        const auto m = image.match(l);
        if (m.hasMatch() && !l.contains(QStringLiteral("Screen"))) {
            frames.push_back({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                              m.captured(4).toInt(), delay, disposal});
            delay = 0xFFFFFFFFu;
            disposal = 0;
        }
    }
    return frames;
}

std::vector<FrameFacts> OurFrames(const CPictureEx& control) {
    std::vector<FrameFacts> frames;
    for (const auto& f : control.Frames())
        frames.push_back({f.offset.x(), f.offset.y(), f.size.width(), f.size.height(), f.delay, f.disposal});
    return frames;
}

// Three frames on an 8 x 6 screen: red 3 x 2 at 1,1 (delay 0, disposal 2),
// blue 4 x 3 with a black centre at 4,2 (delay 25, disposal 1), black 2 x 2
// at 0,0 without a control extension.
const char* kGifbuildScript = R"(screen width 8
screen height 6
screen colors 4
screen background 0
screen map
	rgb 255 255 255 is .
	rgb 255 0 0 is r
	rgb 0 0 255 is b
	rgb 0 0 0 is k
end

graphics control
	disposal mode 2
	delay 0
end

image
image left 1
image top 1
image bits 3 by 2
rrr
rrr

graphics control
	disposal mode 1
	delay 25
end

image
image left 4
image top 2
image bits 4 by 3
bbbb
bkkb
bbbb

image
image bits 2 by 2
kk
kk
)";

// Each wait of the animation thread, as the thread was at that moment; from
// the blocking call on the thread waits until it is stopped.
class WaitRecorder {
public:
    struct Call {
        std::chrono::milliseconds delay;
        unsigned frame;
        QImage shown;
    };
    explicit WaitRecorder(std::size_t blockFrom) : m_blockFrom(blockFrom) {}
    CPictureEx::DelayWait Wait() {
        return [this](CPictureEx& control, std::chrono::milliseconds delay) {
            bool block;
            {
                std::lock_guard<std::mutex> guard(m_mutex);
                m_calls.push_back({delay, control.CurrentFrame(), control.Shown()});
                block = m_calls.size() >= m_blockFrom;
            }
            m_cv.notify_all();
            if (block) control.WaitUnlessStopped(24h);
        };
    }
    // Waits (30 s at most) until that many calls were made.
    bool WaitForCalls(std::size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, 30s, [&] { return m_calls.size() >= count; });
    }
    std::vector<Call> Calls() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_calls;
    }
    void BlockFrom(std::size_t count) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_blockFrom = count;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Call> m_calls;
    std::size_t m_blockFrom;
};

class PictureEx : public ::testing::Test {
protected:
    void SetUp() override { kst::test::EnsureApplication(); }
    std::string Gifbuild() {
        const auto script = dir / "anim.txt", gif = dir / "anim.gif";
        std::ofstream(script) << kGifbuildScript;
        const auto r = RunCommand("(/usr/bin/gifbuild '" + script.string() + "' > '" + gif.string() + "')");
        EXPECT_EQ(r.status, 0) << r.output;
        return gif.string();
    }
    static bool HasGiflib() {
        return std::filesystem::exists("/usr/bin/gifbuild") && std::filesystem::exists("/usr/bin/giftext");
    }

    kst::test::TempDir dir;
};

} // namespace

TEST_F(PictureEx, FramesMatchWhatGiftextReadsInGifbuildAndPillowFiles) {
    if (!HasGiflib()) GTEST_SKIP() << "giflib-tools missing";
    std::vector<std::string> files = {Gifbuild()};
    const auto pillow = dir / "pillow.gif";
    const auto r = RunCommand("/usr/bin/python3 -c \"from PIL import Image, ImageDraw\n"
                              "frames = []\n"
                              "for i, c in enumerate([(255, 0, 0), (0, 255, 0), (0, 0, 255), (9, 9, 9)]):\n"
                              "    im = Image.new('RGB', (30, 12), (255, 255, 255))\n"
                              "    ImageDraw.Draw(im).rectangle([i * 6, 2, i * 6 + 5, 7 + i], fill=c)\n"
                              "    frames.append(im)\n"
                              "frames[0].save('" +
                              pillow.string() +
                              "', save_all=True, append_images=frames[1:], duration=[30, 250, 40, 70],"
                              " disposal=[0, 2, 1, 3], loop=0)\n\"");
    if (r.status == 0)
        files.push_back(pillow.string());
    else
        ADD_FAILURE() << "Pillow: " << r.output;
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        const auto expected = GiftextFrames(RunCommand("/usr/bin/giftext '" + file + "'").output);
        ASSERT_GE(expected.size(), 3u);
        CPictureEx control;
        ASSERT_TRUE(control.LoadFile(file));
        EXPECT_TRUE(control.IsAnimated());
        EXPECT_EQ(control.GetFrameCount(), int(expected.size()));
        EXPECT_EQ(OurFrames(control), expected);
    }
}

TEST_F(PictureEx, StillPicturesShowAtTheirOwnSizeWithoutAThread) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(qRgb(200, 10, 10));
    const auto jpeg = dir / "photo.jpg";
    ASSERT_TRUE(image.save(QString::fromStdString(jpeg.string()), "JPEG"));
    std::vector<std::filesystem::path> files = {jpeg};
    const auto gif = dir / "one.gif";
    if (HasGiflib()) {
        // Qt writes no GIF: one image of 30 x 20 from gifbuild.
        std::ofstream script(dir / "one.txt");
        script << "screen width 30\nscreen height 20\nscreen colors 2\nscreen map\n\trgb 200 10 10 is r\n"
                "\trgb 0 0 0 is k\nend\n\nimage\nimage bits 30 by 20\n";
        for (int y = 0; y < 20; ++y)
            script << std::string(30, 'r') << "\n";
        script.close();
        ASSERT_EQ(
            RunCommand("(/usr/bin/gifbuild '" + (dir / "one.txt").string() + "' > '" + gif.string() + "')")
                .status,
            0);
        files.push_back(gif);
    }
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        CPictureEx control;
        ASSERT_TRUE(control.LoadFile(file.string()));
        EXPECT_EQ(control.GetImageSize(), QSize(30, 20));
        EXPECT_EQ(control.size(), QSize(30, 20));
        EXPECT_FALSE(control.IsAnimated());
        EXPECT_EQ(control.GetFrameCount(), 0);
        EXPECT_EQ(control.IsGif(), file == gif);
        EXPECT_TRUE(control.Draw());
        EXPECT_FALSE(control.IsPlaying());
        EXPECT_NEAR(qRed(control.Shown().pixel(15, 10)), 200, 12);
    }
    CPictureEx control;
    EXPECT_FALSE(control.Draw());
    EXPECT_FALSE(control.LoadFile((dir / "none.gif").string()));
    EXPECT_FALSE(control.LoadMemory("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14));
    EXPECT_FALSE(control.LoadMemory("not a picture", 13));
    EXPECT_EQ(control.GetBackgroundColour(), QColor(Qt::white));
}

TEST(PictureExDelays, ShortDelaysWaitATenthAndOthersTheirHundredths) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 100}, {4, 100}, {5, 50}, {25, 250}, {100, 1000}, {0xFFFFFFFFu, 4294967286u}};
    for (const auto& [delay, wait] : cases)
        EXPECT_EQ(FrameWaitMilliseconds(delay), wait) << delay;
}

TEST_F(PictureEx, PlayingDisposesEachFrameAndStartsAgainOnAClearedPicture) {
    if (!HasGiflib()) GTEST_SKIP() << "giflib-tools missing";
    CPictureEx control;
    ASSERT_TRUE(control.LoadFile(Gifbuild()));
    const QRgb green = qRgb(0, 255, 0);
    control.SetBackgroundColour(QColor(green));
    EXPECT_EQ(control.Shown().pixel(7, 5), green);
    WaitRecorder recorder(4);
    control.SetDelayWait(recorder.Wait());
    EXPECT_FALSE(control.Draw());
    EXPECT_TRUE(control.IsPlaying());
    ASSERT_TRUE(recorder.WaitForCalls(4));
    const auto calls = recorder.Calls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0].delay, 100ms);
    EXPECT_EQ(calls[1].delay, 250ms);
    EXPECT_EQ(calls[2].delay, std::chrono::milliseconds(4294967286u));
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(calls[i].frame, i % 3) << i;

    EXPECT_EQ(calls[0].shown.pixel(2, 1), qRgb(255, 0, 0));
    // The red frame's disposal left its rectangle in the background colour.
    EXPECT_EQ(calls[1].shown.pixel(2, 1), green);
    EXPECT_EQ(calls[1].shown.pixel(1, 2), green);
    EXPECT_EQ(calls[1].shown.pixel(4, 2), qRgb(0, 0, 255));
    EXPECT_EQ(calls[1].shown.pixel(5, 3), qRgb(0, 0, 0));
    // The blue frame stays under the black one.
    EXPECT_EQ(calls[2].shown.pixel(4, 2), qRgb(0, 0, 255));
    EXPECT_EQ(calls[2].shown.pixel(0, 0), qRgb(0, 0, 0));
    // After the last frame: all cleared, then the first one again.
    EXPECT_EQ(calls[3].shown.pixel(4, 2), green);
    EXPECT_EQ(calls[3].shown.pixel(0, 0), green);
    EXPECT_EQ(calls[3].shown.pixel(2, 1), qRgb(255, 0, 0));
    control.Stop();
    EXPECT_FALSE(control.IsPlaying());
}

TEST_F(PictureEx, DrawAfterStopResumesAtTheFrameStopped) {
    if (!HasGiflib()) GTEST_SKIP() << "giflib-tools missing";
    CPictureEx control;
    ASSERT_TRUE(control.LoadFile(Gifbuild()));
    WaitRecorder recorder(2);
    control.SetDelayWait(recorder.Wait());
    control.Draw();
    ASSERT_TRUE(recorder.WaitForCalls(2));
    control.Stop();
    EXPECT_FALSE(control.IsPlaying());
    EXPECT_EQ(control.CurrentFrame(), 1u);
    recorder.BlockFrom(3);
    control.Draw();
    ASSERT_TRUE(recorder.WaitForCalls(3));
    const auto calls = recorder.Calls();
    EXPECT_EQ(calls[2].frame, 1u);
    EXPECT_EQ(calls[2].delay, 250ms);
    control.Unload();
    EXPECT_EQ(control.CurrentFrame(), 0u);
    EXPECT_EQ(control.GetFrameCount(), 0);
}

TEST_F(PictureEx, ControlDestroyedWhilePlayingEndsItsThreadFirst) {
    if (!HasGiflib()) GTEST_SKIP() << "giflib-tools missing";
    const std::string gif = Gifbuild();
    // Real waits this time, so that the thread is caught in its wait as
    // well as while drawing.
    for (int round = 0; round < 20; ++round) {
        auto control = std::make_unique<CPictureEx>();
        ASSERT_TRUE(control->LoadFile(gif));
        control->Draw();
        ASSERT_TRUE(control->IsPlaying());
        if (round % 2) QCoreApplication::processEvents();
        control.reset();
    }
    QCoreApplication::processEvents();
}

TEST(GifWalk, DamagedDataEndsTheWalkAtTheLastWholeBlock) {
    // Header, a 2-colour global table, one image of 1 x 1, and its copy cut short.
    std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    gif += std::string("\x00\x00\x00\xff\xff\xff", 6);
    const std::string image("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00", 15);
    const std::string control("\x21\xf9\x04\x08\x07\x00\x00\x00", 8);
    const auto walk = [](const std::string& s) {
        return WalkGif(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };
    const struct {
        std::string tail;
        std::size_t frames;
    } cases[] = {
        {image + image + ";", 2},
        {control + image + control + image.substr(0, 14), 1},
        {image + control.substr(0, 5), 1},
        {image + "\x21\x99\x01\x00"s + image, 1},
        {image +
             "\x21\xfe\x03"
             "abc\x00"s +
             image,
         2},
        {image + "\x21\xfe\x30"
                 "ab"s,
         1},
        {image + ";" + image, 1},
        // A local colour table that reaches past the end.
        {"\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x87\x02"s, 0},
    };
    for (const auto& c : cases) {
        const auto layout = walk(gif + c.tail);
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(layout->frames.size(), c.frames) << c.tail.size();
    }
    const auto two = walk(gif + control + image + image + ";");
    ASSERT_EQ(two->frames.size(), 2u);
    EXPECT_EQ(two->frames[0].delay, 7u);
    EXPECT_EQ(two->frames[0].disposal, 2u);
    EXPECT_EQ(two->frames[1].delay, 0xFFFFFFFFu);
    const std::string single =
        FrameGif(reinterpret_cast<const std::uint8_t*>((gif + control + image).data()), *two, two->frames[0]);
    EXPECT_EQ(single, gif + control + image + ";");
    EXPECT_FALSE(walk("GIF89").has_value());
    EXPECT_FALSE(walk("\x89PNG\r\n\x1a\n_____").has_value());
}
