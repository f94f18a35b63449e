/*
 * Checks the CP850 conversions in both directions, first against each other and a few fixed
 * samples, then against the system's iconv where it is installed.
 */
#include "platform/text/OemText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace platform::text;

TEST(OemText, EveryByteRoundTripsAndMatchesTheSystemConverter) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = FromCp850(all);
    int unmapped = 0;
    EXPECT_EQ(ToCp850(utf8, &unmapped), all);
    EXPECT_EQ(unmapped, 0);
    EXPECT_EQ(FromCp850("\x82\x85\x87\x8A"), "éàçè");
    // CP850 has no euro sign, so it becomes one '?' and is counted once.
    EXPECT_EQ(ToCp850("é€", &unmapped), "\x82?");
    EXPECT_EQ(unmapped, 1);

    if (!std::filesystem::exists("/usr/bin/iconv")) GTEST_SKIP() << "iconv is missing (package libc-bin)";
    const auto file = std::filesystem::temp_directory_path() / "kst-cp850-bytes.bin";
    // Only bytes 128 to 255 go to iconv, the half in which CP850 differs from ASCII.
    std::ofstream(file, std::ios::binary).write(all.data() + 128, 128);
    FILE* p = popen(("/usr/bin/iconv -f CP850 -t UTF-8 '" + file.string() + "'").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string got;
    char buf[512];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        got.append(buf, n);
    pclose(p);
    std::filesystem::remove(file);
    EXPECT_EQ(got, FromCp850(all.substr(128)));
}
