// The conversion program of the benchmarks, run as a child process: its
// altitudes must say when the geoid of the system was not applied.
#include "tests/geodesy/GeodesyTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace geotest;

#ifdef KST_GEOCONVERT

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string RunTool(const std::string& options, const std::string& input) {
    auto out = RunWithInput(std::string("'") + KST_GEOCONVERT + "' " + options, input);
    EXPECT_TRUE(out) << options;
    return out.value_or("");
}

// The altitude of a forward line, and whether it carries the mark.
std::pair<std::string, bool> Altitude(const std::string& line) {
    std::istringstream in(line);
    std::string x, y, alt, mark;
    in >> x >> y >> alt >> mark;
    return {alt, mark == "#"};
}

} // namespace

TEST(GeoConvertTool, MarksAltitudesWithoutTheGeoidOfTheSystem) {
    EtcFolder etc;
    // A constant geoid of 50 m over 6 W..10 E, 40..52 N.
    const std::vector<std::int16_t> values(17 * 13, 5000);
    const std::string input = "2.35 48.85 100\n12 48 100\nnot a point\n";
    for (const char* path : {"'RGF93 - Lambert 93'", "--own 'RGF93 - Lambert 93'"}) {
        SCOPED_TRACE(path);
        GeoV2(40, 52, -6, 10, 1, 1, 0, 100, values).Save(etc.Path() / "RAF18b.geo");
        auto lines = Lines(RunTool(path, input));
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(Altitude(lines[0]), std::make_pair(std::string("50.0000"), false)) << lines[0];
        EXPECT_EQ(Altitude(lines[1]), std::make_pair(std::string("100.0000"), true)) << lines[1]; // outside
        EXPECT_EQ(lines[2], "*");
        // Back from the plane: the geoid comes off again.
        auto back = Lines(RunTool(std::string("-i ") + path, lines[0] + "\n"));
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].substr(back[0].rfind(' ') + 1), "100.0000") << back[0];

        // The system's geoid cannot be opened: heights come through, every one marked.
        std::filesystem::remove(etc.Path() / "RAF18b.geo");
        lines = Lines(RunTool(path, input));
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(Altitude(lines[0]), std::make_pair(std::string("100.0000"), true)) << lines[0];
        back = Lines(RunTool(std::string("-i ") + path, "652301.5648 6861302.7258 100\n"));
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].substr(back[0].size() - 2), " #") << back[0];
    }
    // A system without geoid: the height is its altitude, nothing is missing.
    auto lines = Lines(RunTool("'WGS84 - Mercator31'", "3 45 100\n"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Altitude(lines[0]), std::make_pair(std::string("100.0000"), false)) << lines[0];
}

#endif
