/*
 * Checks how cameras are listed, how GStreamer caps become fixed formats, and the small
 * conversions for frame times, photo file types and image properties. The listing tests install a
 * TestCameraProvider through ProviderScope, after which the global functions see the made-up
 * cameras. Those functions take a count that goes in as the room available and comes back as the
 * number filled. The conversion tests need no provider and call the functions directly.
 */
#include "media/capture/VideoDevice.h"

#include "tests/common/TempDir.h"
#include "tests/media/capture/CameraTestSource.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using kst::test::TestCameraProvider;

// Swaps the global provider for the length of a scope. The constructor keeps what
// SetVideoDeviceProvider returned and the destructor puts it back, so a test that leaves early
// through a failed ASSERT restores it too.
class ProviderScope {
public:
    explicit ProviderScope(std::shared_ptr<XVideoDeviceProvider> p) : m_previous(SetVideoDeviceProvider(p)) {}
    ~ProviderScope() { SetVideoDeviceProvider(m_previous); }

private:
    std::shared_ptr<XVideoDeviceProvider> m_previous;
};

// One pixel format, one size and one rate, so a camera with these caps offers exactly one format.
const char* kVga =
    "video/x-raw, format=(string)YUY2, width=(int)640, height=(int)480, framerate=(fraction)30/1";

} // namespace

TEST(VideoDevices, FourCamerasAtCapacityThreeFillThreeAndTwoOfOneModelStayApart) {
    std::vector<TestCameraProvider::Camera> cameras;
    // Gives the even paths /dev/video0, 2, 4 and 6 under one shared name, so the path alone tells
    // the cameras apart and /dev/video1 is a path nobody has.
    for (int i = 0; i < 4; ++i)
        cameras.push_back({"USB Camera", "/dev/video" + std::to_string(2 * i), {kVga}});
    ProviderScope scope(std::make_shared<TestCameraProvider>(cameras));

    VideoDeviceInfo records[4];
    // The capacity on the way in. With four cameras and room for three, the fourth record must
    // stay untouched.
    std::int32_t count = 3;
    EnumerateVideoDevices(records, count);
    ASSERT_EQ(count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i].m_strName, "USB Camera");
        EXPECT_EQ(records[i].m_strDevicePath, "/dev/video" + std::to_string(2 * i));
        EXPECT_EQ(records[i].m_nFormatCount, 1);
    }
    EXPECT_TRUE(records[3].m_strDevicePath.empty());
    // A capacity of zero or less fills nothing, and a negative one comes back as 0 rather than as
    // it was.
    count = 0;
    EnumerateVideoDevices(records, count);
    EXPECT_EQ(count, 0);
    count = -2;
    EnumerateVideoDevices(records, count);
    EXPECT_EQ(count, 0);

    auto found = FindVideoDevice("/dev/video4");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->devicePath, "/dev/video4");
    EXPECT_FALSE(FindVideoDevice("/dev/video1"));
    EXPECT_FALSE(FindVideoDevice("/DEV/VIDEO4")); // compared exactly
}

TEST(VideoDevices, ACameraOfferingOneHundredTwentyFormatsListsItsFirstSeventyFive) {
    // 12 sizes x 10 rates, expanded from the lists in the caps' order.
    std::string widths, rates;
    for (int i = 0; i < 12; ++i)
        widths += (i ? ", " : "") + std::to_string(160 + 16 * i);
    for (int i = 0; i < 10; ++i)
        rates += (i ? ", " : "") + std::to_string(5 + i) + "/1";
    const std::string caps = "video/x-raw, format=(string)YUY2, width=(int){ " + widths +
                             " }, height=(int)120, framerate=(fraction){ " + rates + " }";
    // Proves first that the caps really expand to 12 x 10 = 120 under a limit of 1000, so the 75
    // found below is the record's own limit and not the parser's.
    ASSERT_EQ(FormatsFromCaps(caps, 1000).size(), 120u);
    ProviderScope scope(std::make_shared<TestCameraProvider>(
        std::vector<TestCameraProvider::Camera>{{"Many", "/dev/video9", {caps}}}));

    VideoDeviceInfo record;
    std::int32_t count = 1;
    EnumerateVideoDevices(&record, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(record.m_nFormatCount, 75);
    EXPECT_EQ(record.m_formats[0].m_nWidth, 160);
    EXPECT_NEAR(record.m_formats[0].m_dFrameRate, 5.0, 1e-6);
    // The rate varies fastest, so an index is 10 x size + rate. Index 10 is the second width, 176;
    // index 74 is size 7 and rate 4, which gives 160 + 16 * 7 = 272 and 5 + 4 = 9.
    EXPECT_EQ(record.m_formats[10].m_nWidth, 176);
    EXPECT_EQ(record.m_formats[74].m_nWidth, 272);
    EXPECT_NEAR(record.m_formats[74].m_dFrameRate, 9.0, 1e-6);

    std::int32_t total = 0;
    // The count is not cut at 75, unlike the formats kept in a record.
    CountDeviceFormats("/dev/video9", total);
    EXPECT_EQ(total, 120);
    // A size takes two numbers, width then height, so three sizes need six places.
    std::int32_t rateList[3], sizeList[6];
    std::int32_t n = 3;
    ListDeviceFrameRates("/dev/video9", rateList, n);
    ASSERT_EQ(n, 3);
    // The first three formats run at 5, 6 and 7, and the rate is handed over as a whole number.
    EXPECT_EQ(rateList[2], 7);
    n = 3;
    ListDeviceSizes("/dev/video9", sizeList, n);
    // Places 4 and 5 hold the third format's size. It is still 160 x 120, because the list follows
    // the formats and does not drop repeated sizes.
    EXPECT_EQ(sizeList[4], 160);
    EXPECT_EQ(sizeList[5], 120);
    n = 5;
    ListDeviceSizes("/dev/nothing", sizeList, n);
    EXPECT_EQ(n, 0);
}

TEST(VideoDevices, RatesComeFromWholeFrameTimesAndCapsGiveFixedFormats) {
    // Frame times count units of 100 ns: 10,000,000 / 30 is cut to 333,333, and dividing back
    // gives 30.00003 instead of 30. A zero on either side answers 0 instead of dividing by it.
    EXPECT_EQ(AverageFrameTime(30, 1), 333333);
    EXPECT_NEAR(FrameRateFromAverageTime(333333), 30.00003, 1e-6);
    EXPECT_EQ(FrameRateFromAverageTime(0), 0.0);
    EXPECT_EQ(AverageFrameTime(0, 1), 0);

    // Two pixel formats by two rates give formats 0 to 3, the JPEG entry gives format 4, and the
    // entry with ranges adds none.
    const auto formats =
        FormatsFromCaps("video/x-raw, format=(string){ YUY2, NV12 }, width=(int)1280, "
                        "height=(int)720, framerate=(fraction){ 30/1, 15/2 }; "
                        "image/jpeg, width=(int)640, height=(int)480, framerate=(fraction)30/1, "
                        "bitrate=(int)4000000; "
                        "video/x-raw, width=(int)[ 1, 4096 ], height=(int)[ 1, 2160 ]",
                        100);
    ASSERT_EQ(formats.size(), 5u);                        // a size range lists nothing
    EXPECT_NEAR(formats[1].m_dFrameRate, 7.500002, 1e-6); // from 1,333,333
    // Caps without a bitrate field count as 0.
    EXPECT_EQ(formats[0].m_nBitRate, 0);
    EXPECT_EQ(formats[4].m_nBitRate, 4000000);
    EXPECT_EQ(formats[4].m_nWidth, 640);
    // Formats 0 and 1 are the YUY2 pair, so the NV12 pair starts at index 2 and its caps name the
    // single pixel format chosen.
    EXPECT_NE(formats[2].m_strCaps.find("NV12"), std::string::npos);
    EXPECT_EQ(formats[4].m_strCaps.rfind("image/jpeg", 0), 0u);
    EXPECT_EQ(FormatsFromCaps(kVga, 0).size(), 0u);
}

TEST(VideoDevices, PhotoTypesComeFromTheExtensionAndAnExistingFolder) {
    kst::test::TempDir dir;
    const std::string folder = dir.Path().string();
    std::filesystem::create_directories(folder + "/photos");
    const struct {
        std::string path;
        bool result;
        std::int32_t type;
    } cases[] = {
        {folder + "/photos/a.JPEG", true, 0},  {folder + "/photos/a.jpg", true, 0},
        {folder + "/photos/a.jif", true, 0},   {folder + "/photos/a.BMP", true, 1},
        {folder + "/photos/a.png", true, 2},   {folder + "/photos/a.GIF", true, 3},
        {folder + "/photos/a.Png", false, -1}, {folder + "/photos/a.Jpg", false, -1},
        {folder + "/photos/.tif", false, -1},  {folder + "/photos/a", false, -1},
        {folder + "/photos/", false, -1},      {"a.jpg", false, 0}, // a name without folder
        {folder + "/missing/a.jpg", false, 0},
    };
    // The type starts at -1, so a refused path that still yields 0 shows that the extension was
    // recognised before the folder was found missing. Extensions count in all lower or all upper
    // case; the mixed "Png" and "Jpg" are refused.
    for (const auto& c : cases) {
        std::int32_t type = -1;
        EXPECT_EQ(GetImageFileType(c.path, type), c.result) << c.path;
        EXPECT_EQ(type, c.type) << c.path;
    }
    EXPECT_EQ(GetImageEncoder("image/gif"), "gif");
    EXPECT_EQ(GetImageEncoder("image/tiff"), "");
}

TEST(VideoDevices, ImagePropertyPositionsMapToProcessingAmplifierProperties) {
    // Positions 1 and 2 trade places and 6 goes to 9. Positions outside 0 to 6 give 0, the same
    // answer as position 0, so the result alone does not reveal a bad position.
    const std::int32_t expected[] = {0, 2, 1, 3, 4, 5, 9, 0, 0};
    const std::int32_t positions[] = {0, 1, 2, 3, 4, 5, 6, 7, -1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(ImagePropertyToProcAmp(positions[i]), expected[i]) << positions[i];
}
