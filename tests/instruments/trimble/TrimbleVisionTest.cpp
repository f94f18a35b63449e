/*
 * Checks the scanning and camera logic behind the vision screen with GoogleTest, without an
 * instrument. The first tests compare pure functions with worked values: camera numbering, clicks
 * to beams and back, scan rectangles, picking setups and displayed text. One test appends to the
 * shared point store from several threads and drains it after they have joined. The PLY tests each
 * work in their own temporary directory, which the fixture creates before and deletes after, and
 * check the written bytes, an outside reader's view and what a failed write leaves on disk.
 */
#include "instruments/trimble/TrimbleVision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

using namespace trimble;
constexpr double kPi = 3.14159265358979323846;

// SDK numbers 1 and 3 swap on their way to program numbers, and SDK camera 0 is listed only when
// it is alone: {0, 1, 2, 3} gives {1, 2, 3}, but {0} stays {0}.
TEST(TrimbleVision, CameraListAndButtons) {
    struct Case {
        std::vector<int> sdk;
        std::vector<int> list;
    } cases[] = {
        {{0}, {0}},
        {{0, 1, 2, 3}, {1, 2, 3}},
        {{1}, {3}},
        {{3, 1}, {1, 3}},
        {{}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(CameraList(c.sdk), c.list);
    // Only SDK camera 0: program camera 0, neither button.
    auto only = CameraButtonsAt(0, 1);
    EXPECT_FALSE(only.weaker);
    EXPECT_FALSE(only.stronger);
    // The arguments are a position in the list and the list's length, so position 0 of 3 can only
    // go stronger and position 2 of 3 only weaker.
    auto first = CameraButtonsAt(0, 3);
    EXPECT_FALSE(first.weaker);
    EXPECT_TRUE(first.stronger);
    auto last = CameraButtonsAt(2, 3);
    EXPECT_TRUE(last.weaker);
    EXPECT_FALSE(last.stronger);
    EXPECT_EQ(SdkCameraOf(1), 3);
    EXPECT_EQ(SdkCameraOf(3), 1);
    // A number with no matching camera gives -1, which callers must test before using the result.
    EXPECT_EQ(SdkCameraOf(7), -1);
}

// Builds a view aimed at the given direction in radians. The 4:3 field matches the 640 by 480
// image, so one pixel spans 0.0003125 rad on both axes.
ViewGeometry View(float h, float v) {
    ViewGeometry view;
    view.centre = {h, v};
    view.fieldH = 0.2;
    view.fieldV = 0.15;
    view.imageWidth = 640;
    view.imageHeight = 480;
    return view;
}

// The offset from the centre is taken as a fraction of the displayed size and multiplied by the
// field: 160 / 640 * 0.2 = 0.05 rad to the right. Vertical angles grow downwards, so a click on
// the top edge subtracts half of 0.15.
TEST(TrimbleVision, ClickAimsWithinTheView) {
    ViewGeometry view = View(1.0f, 1.5f);
    // The exact centre keeps the current direction.
    Beam centre = ClickToBeam(view, 320, 240, 640, 480);
    EXPECT_FLOAT_EQ(centre.horizontal, 1.0f);
    EXPECT_FLOAT_EQ(centre.vertical, 1.5f);
    // A quarter of the width right: a quarter of the field.
    Beam right = ClickToBeam(view, 480, 240, 640, 480);
    EXPECT_NEAR(right.horizontal, 1.05, 1e-6);
    Beam up = ClickToBeam(view, 320, 0, 640, 480);
    EXPECT_NEAR(up.vertical, 1.5 - 0.075, 1e-6);
}

TEST(TrimbleVision, ClickFoldsTheVerticalAndTurnsTheHorizontal) {
    // Near the zenith: a click above takes the vertical below 0.
    ViewGeometry view = View(0.5f, 0.02f);
    // 0.02 - 0.075 = -0.055 is folded to +0.055. Passing over the zenith faces the other way, so
    // the horizontal must also turn by π or the beam would point to the opposite side.
    Beam b = ClickToBeam(view, 320, 0, 640, 480);
    EXPECT_NEAR(b.vertical, 0.055, 1e-6);
    EXPECT_NEAR(b.horizontal, 0.5 + kPi, 1e-6);
    // Past 2π the other way, the horizontal wrapping into [0, 2π).
    ViewGeometry low = View(4.0f, static_cast<float>(2 * kPi - 0.02));
    Beam c = ClickToBeam(low, 320, 480, 640, 480);
    EXPECT_NEAR(c.vertical, 2 * kPi - 0.055, 1e-5);
    // 4.0 + π is about 7.14, beyond a full turn, so 2π comes off and leaves about 0.86.
    EXPECT_NEAR(c.horizontal, 4.0 + kPi - 2 * kPi, 1e-5);
}

TEST(TrimbleVision, BeamToPixelRoundTripsWithClick) {
    ViewGeometry view = View(1.0f, 1.5f);
    Pixel centre = BeamToPixel(view, view.centre);
    EXPECT_EQ(centre.column, 320);
    EXPECT_EQ(centre.row, 240);
    // An off-centre pixel with a different offset on each axis would expose swapped axes or a
    // wrong sign, which the centre alone cannot.
    Beam b = ClickToBeam(view, 100, 400, 640, 480);
    Pixel p = BeamToPixel(view, b);
    EXPECT_EQ(p.column, 100);
    EXPECT_EQ(p.row, 400);
    double fh, fv;
    // A focal length of zero must give a field of 0 instead of dividing by it.
    FieldsOfView(640, 480, 0, 1, fh, fv);
    EXPECT_EQ(fh, 0);
    // The last argument multiplies the focal length: 640 / (2 * 320 * 2) = 0.5 is the tangent of
    // the half angle.
    FieldsOfView(640, 480, 320, 2, fh, fv);
    EXPECT_NEAR(fh, 2 * std::atan(0.5), 1e-12);
    EXPECT_NEAR(fv, 2 * std::atan(480.0 / 1280), 1e-12);
}

// The two corners may come in any order. The horizontals are ordered along the shorter arc, here
// about 0.18 rad through 0 rather than 6.1 the other way, while the verticals are sorted
// separately, so a resulting corner can mix both inputs.
TEST(TrimbleVision, RectangleGoesTheShortWay) {
    // Straddling the direction 0: from 6.2 through 0 to 0.1.
    RectangleFrame f = ScanRectangle({0.1f, 1.6f}, {6.2f, 1.4f});
    EXPECT_FLOAT_EQ(f.from.horizontal, 6.2f);
    EXPECT_FLOAT_EQ(f.to.horizontal, 0.1f);
    EXPECT_FLOAT_EQ(f.from.vertical, 1.4f);
    EXPECT_FLOAT_EQ(f.to.vertical, 1.6f);
    // Within one side: ordered as they are.
    RectangleFrame g = ScanRectangle({2.0f, 1.6f}, {1.0f, 1.5f});
    EXPECT_FLOAT_EQ(g.from.horizontal, 1.0f);
    EXPECT_FLOAT_EQ(g.to.horizontal, 2.0f);
    // A horizontal given outside [0, 2π) is wrapped first.
    RectangleFrame h = ScanRectangle({-0.1f, 1.6f}, {0.2f, 1.5f});
    EXPECT_FLOAT_EQ(h.from.horizontal, static_cast<float>(2 * kPi - 0.1));
    EXPECT_FLOAT_EQ(h.to.horizontal, 0.2f);
}

TEST(TrimbleVision, ScanTypesSetUpTheirPicking) {
    // "Complet" picks nothing and so starts at once.
    EXPECT_EQ(SetupOf(ScanType::Complete).beamsToPick, 0);
    EXPECT_EQ(SetupOf(ScanType::Complete).frameKind, -1);
    // The negative value is not a count, so code looping up to beamsToPick must handle it apart.
    EXPECT_EQ(SetupOf(ScanType::Polygon).beamsToPick, -1);
    EXPECT_EQ(SetupOf(ScanType::Dome).frameKind, 5);
    EXPECT_EQ(SetupOf(ScanType::Dome).beamsToPick, 1);
    EXPECT_STREQ(SetupOf(ScanType::Crown).name, "Couronne");
    EXPECT_EQ(NextPointText(2), "Cliquer sur le 2 ème point...");
}

TEST(TrimbleVision, ProgressText) {
    // 0.42f is slightly below 0.42, so cutting off the exact product with 100 would show 41%; the
    // expected 42% guards against that.
    EXPECT_EQ(ScanProgressText({0.42f, 1000, 65}),
              "Progression: 42%\nNb points: 1000\nRemaining time: 00:01:05");
    EXPECT_EQ(ScanProgressText({1.0f, 7, 3 * 3600 + 59 * 60 + 1}),
              "Progression: 100%\nNb points: 7\nRemaining time: 03:59:01");
}

// Four threads append 250 points each, so a lost update would leave fewer than 1000. The second
// Take shows that the first one emptied the store.
TEST(TrimbleVision, PointStoreTakesWhatTheThreadsAppended) {
    ScanPointStore store;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&store] {
            for (int i = 0; i < 250; ++i) store.Append({ScanPoint{1, 2, 3}});
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(store.Take().size(), 1000u);
    EXPECT_TRUE(store.Take().empty());
}

class PlyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes running at the same time out of each
        // other's directories.
        dir = std::filesystem::temp_directory_path() /
              ("kst-ply-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left, since leftovers would
        // upset the tests that count directory entries.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The error code overloads keep cleanup from throwing, and owner rights are restored first
        // because a directory without write permission could not be emptied.
        std::error_code ec;
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir, ec);
    }
    // Binary mode keeps the bytes as written, CRLF included. A file that cannot be opened reads as
    // an empty string.
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::filesystem::path dir;
};

// With no points the file is still a complete header, without colour properties because the last
// argument is false.
TEST_F(PlyTest, EmptyScanWritesACountOfZero) {
    auto path = dir / "empty.ply";
    ASSERT_EQ(WriteBinaryPlyPoints(path, {}, false), PlyWrite::Ok);
    EXPECT_EQ(Read(path), "ply\r\nformat binary_little_endian 1.0\r\nelement vertex 0\r\n"
                          "property double x\r\nproperty double y\r\nproperty double z\r\n"
                          "end_header\r\n");
}

TEST_F(PlyTest, ColouredPointsReadBack) {
    std::vector<ScanPoint> points;
    // The casts wrap at 256, so the colours run through the whole byte range, including values
    // above 127 that a signed byte would turn negative.
    for (int i = 0; i < 1000; ++i)
        points.push_back({i * 0.5, -i * 1.25, 1e6 + i, static_cast<std::uint8_t>(i),
                          static_cast<std::uint8_t>(255 - i % 256),
                          static_cast<std::uint8_t>(200 + i % 50)});
    // std::tm counts months from 0 and years from 1900, so 0 and 124 mean January 2024.
    auto path = dir / PlyFileName(std::tm{5, 4, 3, 2, 0, 124});
    EXPECT_EQ(path.filename(), "TrimbleScan-20240102-030405.ply");
    ASSERT_EQ(WriteBinaryPlyPoints(path, points, true), PlyWrite::Ok);
    std::string bytes = Read(path);
    const std::string end = "end_header\r\n";
    auto at = bytes.find(end);
    ASSERT_NE(at, std::string::npos);
    std::string header = bytes.substr(0, at + end.size());
    EXPECT_NE(header.find("element vertex 1000\r\n"), std::string::npos);
    EXPECT_NE(header.find("property uchar red\r\nproperty uchar green\r\nproperty uchar blue\r\n"),
              std::string::npos);
    std::string body = bytes.substr(at + end.size());
    // Each record is three 8-byte doubles followed by three colour bytes, 27 in all, with no
    // padding.
    ASSERT_EQ(body.size(), 1000u * 27);
    for (int i = 0; i < 1000; ++i) {
        const unsigned char* r = reinterpret_cast<const unsigned char*>(body.data()) + i * 27;
        double xyz[3];
        for (int k = 0; k < 3; ++k) {
            std::uint64_t bits = 0;
            // Assembling the value from its lowest byte upwards checks the little-endian layout
            // whatever the byte order of the host.
            for (int b = 0; b < 8; ++b) bits |= std::uint64_t(r[k * 8 + b]) << (8 * b);
            std::memcpy(&xyz[k], &bits, 8);
        }
        ASSERT_EQ(xyz[0], points[i].x);
        ASSERT_EQ(xyz[1], points[i].y);
        ASSERT_EQ(xyz[2], points[i].z);
        ASSERT_EQ(r[24], points[i].red);
        ASSERT_EQ(r[25], points[i].green);
        ASSERT_EQ(r[26], points[i].blue);
    }
}

// Read back by an independent reader, meshio, when the system has it.
TEST_F(PlyTest, MeshioReadsTheColouredPoints) {
    const char* python = "/usr/bin/python3";
    if (std::system((std::string(python) + " -c 'import meshio' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "python3-meshio is not installed";
    std::vector<ScanPoint> points;
    for (int i = 0; i < 1000; ++i)
        points.push_back({i * 0.25, -i * 0.5, 100.0 + i, static_cast<std::uint8_t>(i % 256),
                          static_cast<std::uint8_t>(255 - i % 256), static_cast<std::uint8_t>(130 + i % 100)});
    auto path = dir / "scan.ply";
    ASSERT_EQ(WriteBinaryPlyPoints(path, points, true), PlyWrite::Ok);
    // meshio holds the colours as signed bytes: compare them as bytes.
    std::string command = std::string(python) +
                          " -c \"import meshio,sys; m=meshio.read(sys.argv[1]);"
                          "d=m.point_data; r,g,b=(d[k].astype('uint8') for k in ('red','green','blue'));"
                          "[print(repr(float(p[0])),repr(float(p[1])),repr(float(p[2])),int(r[i]),int(g[i]),int(b[i]))"
                          " for i,p in enumerate(m.points)]\" " +
                          path.string();
    // The script prints one vertex per line, using repr so that each double survives the trip
    // through text and can be compared exactly.
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // The pipe is drained before closing, so the script cannot block on a full pipe; a non-zero
    // exit status then fails the test before its output is parsed.
    ASSERT_EQ(::pclose(pipe), 0);
    std::istringstream lines(out);
    std::size_t count = 0;
    double x, y, z;
    // Read as int because extracting into an 8-bit type would take a single character instead of a
    // number.
    int r, g, b;
    while (lines >> x >> y >> z >> r >> g >> b) {
        ASSERT_LT(count, points.size());
        const ScanPoint& p = points[count++];
        ASSERT_EQ(x, p.x);
        ASSERT_EQ(y, p.y);
        ASSERT_EQ(z, p.z);
        ASSERT_EQ(r, p.red);
        ASSERT_EQ(g, p.green);
        ASSERT_EQ(b, p.blue);
    }
    // The loop also ends on text it cannot parse, so the count is needed to prove that no point
    // was dropped.
    EXPECT_EQ(count, points.size());
}

TEST_F(PlyTest, UnwritableFolderFailsAndLeavesNothing) {
    // A job "folder" that is a file refuses even the superuser.
    std::ofstream(dir / "job") << "x";
    PlyWrite r = WriteBinaryPlyPoints(dir / "job" / "scan.ply", {ScanPoint{1, 2, 3}}, false);
    EXPECT_EQ(r, PlyWrite::HeaderFailed);
    EXPECT_EQ(PlyWriteMessage(r), "Échec de l'enregistrement du fichier PLY");
    EXPECT_EQ(Read(dir / "job"), "x");
    // The single entry is "job" itself, so no partial or temporary file was left beside it.
    std::size_t entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 1u);
}

// The writer does not create missing parent folders: it reports the failure at the header stage
// and the directory stays empty.
TEST_F(PlyTest, MissingFolderFailsAndLeavesNothing) {
    auto path = dir / "absent" / "scan.ply";
    PlyWrite r = WriteBinaryPlyPoints(path, {ScanPoint{1, 2, 3}}, true);
    EXPECT_EQ(r, PlyWrite::HeaderFailed);
    EXPECT_EQ(PlyWriteMessage(r), "Échec de l'enregistrement du fichier PLY");
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    EXPECT_EQ(PlyWriteMessage(PlyWrite::DataFailed), "Erreur d'enregistrement du fichier PLY");
}

} // namespace
