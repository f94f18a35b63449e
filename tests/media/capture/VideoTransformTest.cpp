/*
 * Runs the orientation, zoom and text filters over a frame held in memory and reads the pixels
 * back. Frame::Run first tells a filter the frame's format through SetMediaType and then lets
 * Transform change the bytes in place, so a filter's settings are made before Run. Frame::Image
 * gives a view of those same bytes, used both to paint the input and to inspect the result. One
 * test also puts a filter into a real GStreamer pipeline to see which format reaches it.
 */
#include "media/capture/VideoTransforms.h"

#include "media/capture/VideoDevice.h"
#include "tests/media/capture/CameraTestSource.h"

#include <gst/gst.h>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using kst::test::IsBlack;

// A grey 640 x 480 BGR frame with a red 20 x 20 marker at its top-left corner.
struct Frame {
    // The bytes must have their full size before Image() takes a pointer to them. For a width of
    // 640 the stride is 1920, so the buffer holds 1920 * 480 bytes.
    explicit Frame(int w = 640, int h = 480)
        : format{w, h, VideoPixelFormat::kRgb24, VideoRowStride(w, VideoPixelFormat::kRgb24)} {
        bytes.assign(std::size_t(format.stride) * h, 0);
        QImage view = Image();
        view.fill(QColor(128, 128, 128));
        QPainter(&view).fillRect(0, 0, 20, 20, Qt::red);
    }
    // Wraps the bytes without copying them: painting on the view changes the frame, and the view
    // is valid only while the vector keeps its storage. The kRgb24 layout stores blue first, hence
    // BGR888.
    QImage Image() {
        return QImage(bytes.data(), format.width, format.height, format.stride, QImage::Format_BGR888);
    }
    // A failed ASSERT here ends Run but not the calling test, which then looks at a frame no
    // filter has touched.
    void Run(XVideoTransform& filter) {
        ASSERT_TRUE(filter.SetMediaType(format));
        filter.Transform(bytes.data(), bytes.size());
    }
    VideoFrameFormat format;
    std::vector<std::uint8_t> bytes;
};

// The limits leave room for slight colour shifts from scaling, while the grey background at 128
// fails on all three channels.
bool IsRed(QRgb p) {
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

} // namespace

// A quarter turn makes the picture 480 x 640, which is scaled to the height of 480 and so becomes
// 480 * 480 / 640 = 360 columns wide. Modes 1, 3 and 7 place it at the left, columns 0 to 359, and
// mode 5 at the right, columns 280 to 639. The marker shrinks to 15 pixels there, so the probes
// sit 5 pixels from an edge.
TEST(VideoTransforms, OrientationsActOnThePictureAsItIsSeen) {
    // Where the picture (x range) and the top-left marker land, per mode.
    const struct {
        std::int32_t mode;
        int pictureLeft, pictureRight; // columns holding picture, the rest black
        QPoint marker;
    } cases[] = {
        {0, 0, 639, {5, 5}},   {1, 0, 359, {354, 5}},   {2, 0, 639, {634, 474}},
        {3, 0, 359, {5, 474}}, {4, 0, 639, {634, 5}},   {5, 280, 639, {285, 5}},
        {6, 0, 639, {5, 474}}, {7, 0, 359, {354, 474}}, {9, 0, 639, {5, 5}}, // outside 1 to 7: unchanged
    };
    for (const auto& c : cases) {
        Frame frame;
        OrientationTransform filter;
        filter.SetOrientation(c.mode);
        frame.Run(filter);
        const QImage image = frame.Image();
        EXPECT_TRUE(IsRed(image.pixel(c.marker))) << "mode " << c.mode;
        // The columns lie just beside the picture's borders, 279 and 281 around 280, 358 and 361
        // around 359, and leave out the border columns themselves. Row 240 is well away from the
        // marker.
        for (int x : {0, 100, 279, 281, 358, 361, 500, 639}) {
            const bool inside = x >= c.pictureLeft && x <= c.pictureRight;
            EXPECT_EQ(!IsBlack(image.pixel(x, 240)), inside) << "mode " << c.mode << " x " << x;
        }
        // The mode is read back as it was set, even 9, which leaves the picture unchanged.
        std::int32_t mode = -1;
        filter.GetOrientation(mode);
        EXPECT_EQ(mode, c.mode);
    }
}

TEST(VideoTransforms, ZoomIsClampedAndEnlargesTheCentre) {
    ZoomTransform zoom;
    const struct { double in, stored; } factors[] = {{0.5, 1.0}, {9.0, 8.0}, {2.5, 2.5}, {-3, 1.0}};
    for (const auto& f : factors) {
        zoom.SetZoom(f.in);
        double z = 0;
        zoom.GetZoom(z);
        EXPECT_EQ(z, f.stored) << f.in;
    }
    std::int32_t tx = 0, ty = 0;
    // The shift is half of what the zoom cuts off, in source pixels: (640 - 640 / 2) / 2 = 160. At
    // factor 3 it is 213.33, cut towards zero to -213.
    ZoomTransform::Translation(640, 480, 2.0, tx, ty);
    EXPECT_EQ(tx, -160);
    EXPECT_EQ(ty, -120);
    ZoomTransform::Translation(640, 480, 3.0, tx, ty);
    EXPECT_EQ(tx, -213);
    EXPECT_EQ(ty, -160);

    // A marker at (160, 120) goes to the top-left corner, twice its size.
    Frame frame;
    {
        QImage view = frame.Image();
        QPainter(&view).fillRect(160, 120, 10, 10, Qt::blue);
    }
    zoom.SetZoom(2.0);
    frame.Run(zoom);
    const QImage image = frame.Image();
    // Source pixel 160 lands on 0 and the 10-pixel marker covers 0 to 19, so 17 is inside and 25
    // is back on grey, whose blue is 128.
    EXPECT_GT(qBlue(image.pixel(2, 2)), 200);
    EXPECT_GT(qBlue(image.pixel(17, 17)), 200);
    EXPECT_LT(qBlue(image.pixel(25, 25)), 200);
    EXPECT_FALSE(IsRed(image.pixel(5, 5))); // the corner marker is outside the enlarged area
}

TEST(VideoTransforms, ThePanPositionStaysInTheFrameAndReadsZeroWithoutZoom) {
    ZoomTransform zoom;
    Frame frame;
    // The format comes first because a position is judged against the frame: 641 is refused on a
    // width of 640.
    ASSERT_TRUE(zoom.SetMediaType(frame.format));
    std::int32_t x = -1, y = -1;
    zoom.GetPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    zoom.SetZoom(2.0);
    EXPECT_TRUE(zoom.SetPosition(100, 50));
    zoom.GetPosition(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    EXPECT_FALSE(zoom.SetPosition(-1, 0));
    EXPECT_FALSE(zoom.SetPosition(641, 0));
    zoom.GetPosition(x, y);
    EXPECT_EQ(x, 100); // the old position stays
    // Without enlargement there is nothing to pan over, so the position reads 0 although 100 was
    // set before.
    zoom.SetZoom(1.0);
    zoom.GetPosition(x, y);
    EXPECT_EQ(x, 0);
}

TEST(VideoTransforms, OnlyRawRgbInputIsAcceptedAndRowsAreFourByteAligned) {
    // GStreamer has to be initialised before the first caps or element call below.
    ASSERT_TRUE(EnsureCaptureRuntime());
    const struct {
        const char* caps;
        bool accepted;
    } cases[] = {
        {"video/x-raw, format=YUY2, width=640, height=480, framerate=30/1", false},
        {"image/jpeg, width=640, height=480, framerate=30/1", false},
        {"video/x-raw, format=I420, width=640, height=480", false},
        {"video/x-raw, format=BGRx, width=640, height=480, framerate=30/1", true},
        {"video/x-raw, format=BGR, width=640, height=480", true},
        {"video/x-raw, format=RGB16, width=640, height=480", true},
        {"video/x-raw, format=RGB15, width=640, height=480", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XVideoTransform::CheckInputType(c.caps), c.accepted) << c.caps;

    // Rows are rounded up to a multiple of four: 642 * 3 = 1926 becomes 1928, 641 * 2 = 1282
    // becomes 1284, and 641 * 4 = 2564 already fits.
    EXPECT_EQ(VideoRowStride(642, VideoPixelFormat::kRgb24), 1928);
    EXPECT_EQ(VideoRowStride(641, VideoPixelFormat::kRgb555), 1284);
    EXPECT_EQ(VideoRowStride(641, VideoPixelFormat::kRgb32), 2564);

    // The element sees the same stride on a 642-pixel frame.
    OrientationTransform filter;
    GstElement* pipeline = gst_pipeline_new("stride");
    GstElement* source = gst_element_factory_make("videotestsrc", nullptr);
    // The source would otherwise run without end; after two buffers it sends the end of stream
    // that the wait below looks for.
    g_object_set(source, "num-buffers", 2, nullptr);
    GstElement* caps = gst_element_factory_make("capsfilter", nullptr);
    GstCaps* wanted = gst_caps_from_string("video/x-raw, format=BGR, width=642, height=10");
    g_object_set(caps, "caps", wanted, nullptr);
    // The capsfilter holds its own reference to the caps, so this one can be given up at once.
    gst_caps_unref(wanted);
    // The element is given the filter's address, so the filter has to outlive the pipeline. It is
    // declared earlier and the pipeline is released within the test.
    GstElement* element = MakeVideoTransformElement(&filter, "Orientation");
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    // The bin takes over the new elements, which is why the pipeline alone is released at the end.
    gst_bin_add_many(GST_BIN(pipeline), source, caps, element, sink, nullptr);
    ASSERT_TRUE(gst_element_link_many(source, caps, element, sink, nullptr));
    filter.SetOrientation(2);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Waits for the end or an error, whichever comes first, and gives null after 30 seconds.
    GstMessage* end = gst_bus_timed_pop_filtered(
        bus, 30 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(GST_MESSAGE_TYPE(end), GST_MESSAGE_EOS);
    gst_message_unref(end);
    gst_object_unref(bus);
    // Elements must be back in the NULL state before their last reference is dropped.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    EXPECT_EQ(filter.GetFormat().width, 642);
    EXPECT_EQ(filter.GetFormat().stride, 1928);
    EXPECT_EQ(filter.GetFormat().pixel, VideoPixelFormat::kRgb24);
}

TEST(VideoTransforms, TextsAreKeptByIdCutAt249CharactersAndDrawnInIdOrder) {
    TextOverlayTransform text;
    text.AddText("first", 7, 0, 0, 100, 50, 0x0000FF, 12);
    // The same id replaces the earlier text with its place, colour and size instead of adding a
    // second one.
    text.AddText("second", 7, 4, 4, 640, 480, 0x00FF00, 20);
    auto texts = text.GetTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[7].text, "second");
    // Colours come in as 0x00BBGGRR and are kept as opaque ARGB. Green sits in the middle and
    // looks the same either way; the red 0x0000FF further down becomes 0xFFFF0000 and shows the
    // swap.
    EXPECT_EQ(texts[7].argb, 0xFF00FF00u);
    EXPECT_EQ(texts[7].x, 4.0f);
    EXPECT_EQ(texts[7].size, 20.0f);
    text.AddText(std::string(300, 'A'), 8, 0, 0, 10, 10, 0x0000FF, 12);
    EXPECT_EQ(text.GetTexts()[8].text, std::string(249, 'A'));
    EXPECT_EQ(text.GetTexts()[8].argb, 0xFFFF0000u); // COLORREF red
    std::string accents;
    for (int i = 0; i < 300; ++i)
        accents += "\xC3\xA9"; // é
    // The cut counts characters, not bytes: 249 characters of two bytes each make 498, and none is
    // split in the middle.
    text.AddText(accents, 9, 0, 0, 10, 10, 0, 12);
    EXPECT_EQ(text.GetTexts()[9].text.size(), 498u); // 249 whole characters
    text.RemoveText(8);
    // No text has this id, so nothing happens; 7 and 9 remain.
    text.RemoveText(42);
    EXPECT_EQ(text.GetTexts().size(), 2u);
    text.ClearTexts();
    EXPECT_TRUE(text.GetTexts().empty());

    // Red under id 1, green over it under id 2: no pure red is left, and
    // nothing is drawn outside the texts' box.
    Frame frame;
    frame.Image().fill(Qt::black);
    // Id 2 is added before id 1, so the result depends on the order of ids and not on the order of
    // adding. Both texts share the same letters and box, so the later one covers the earlier
    // completely.
    text.AddText("MMMM", 2, 100, 100, 300, 60, 0x00FF00, 20);
    text.AddText("MMMM", 1, 100, 100, 300, 60, 0x0000FF, 20);
    frame.Run(text);
    const QImage image = frame.Image();
    int green = 0, red = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (IsBlack(p)) continue;
            if (x < 100 || y < 100 || y > 160) ++outside;
            if (qGreen(p) > 200) ++green;
            if (qRed(p) > 200) ++red;
        }
    EXPECT_GT(green, 50);
    EXPECT_EQ(red, 0);
    EXPECT_EQ(outside, 0);
}

TEST(VideoTransforms, AShortBufferIsLeftAlone) {
    Frame frame;
    OrientationTransform filter;
    filter.SetOrientation(1);
    ASSERT_TRUE(filter.SetMediaType(frame.format));
    // One byte short of stride times height. Mode 1 would leave column 600 black, so a pixel that
    // is still grey proves the frame was not touched.
    filter.Transform(frame.bytes.data(), frame.bytes.size() - 1);
    EXPECT_FALSE(IsBlack(frame.Image().pixel(600, 240)));
    // A format without a pixel layout is refused.
    EXPECT_FALSE(filter.SetMediaType(VideoFrameFormat{10, 10, VideoPixelFormat::kNone, 0}));
}
