#include "settings/XBase64.h"

#include "tests/common/CommandOutput.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(XBase64, RandomDataCodesAsCoreutilsAndDecodesBack) {
    if (!std::filesystem::exists("/usr/bin/base64")) GTEST_SKIP() << "coreutils' base64 is missing";
    kst::test::TempDir dir;
    std::mt19937 random(20261219);
    XBase64 coder;
    for (std::size_t length = 0; length <= 300; ++length) {
        std::vector<std::uint8_t> data(length);
        for (auto& b : data)
            b = static_cast<std::uint8_t>(random());
        const std::filesystem::path file = dir / "data.bin";
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(length));
        const std::string expected = kst::test::CommandOutput("/usr/bin/base64 -w0 '" + file.string() + "'");
        // A length of 0 is read as a text: an empty one here.
        const std::uint8_t empty = 0;
        const std::string coded = coder.Encode(length ? data.data() : &empty, length);
        ASSERT_EQ(coded, expected) << length << " bytes";
        std::size_t count = 99;
        const std::uint8_t* decoded = coder.Decode(coded.c_str(), &count);
        ASSERT_EQ(count, length);
        EXPECT_EQ(std::vector<std::uint8_t>(decoded, decoded + count), data) << length << " bytes";
    }
}

TEST(XBase64, ALengthOfZeroCodesTheDataAsText) {
    XBase64 coder;
    EXPECT_STREQ(coder.Encode("ABC", 0), "QUJD");
    EXPECT_STREQ(coder.Encode("Kestrane", 0), "S2VzdHJhbmU=");
    EXPECT_STREQ(coder.Encode(nullptr, 5), "");
}

TEST(XBase64, DecodingSkipsLineEndsAndRefusesAnythingElse) {
    const struct {
        const char* text;
        const char* bytes; // null: a count of 0
    } cases[] = {
        {"QUJD", "ABC"},    {"QUJD\r\nREVG\n", "ABCDEF"},
        {"QUI=", "AB"},     {"QQ==", "A"},
        {"QQ\n==", "A"},    {"", nullptr},
        {"QUJD!", nullptr}, {"QUJD REVG", nullptr},
        {"QUJ", nullptr},   {"Q===", nullptr},
        {"QQ=A", nullptr},  {"QQ==QUJD", nullptr},
        {"QUJD=", nullptr}, {"-_-_", nullptr},
    };
    XBase64 coder;
    for (const auto& c : cases) {
        std::size_t count = 99;
        const std::uint8_t* out = coder.Decode(c.text, &count);
        ASSERT_NE(out, nullptr);
        if (!c.bytes) {
            EXPECT_EQ(count, 0u) << c.text;
            continue;
        }
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), count), c.bytes) << c.text;
        EXPECT_EQ(out[count], 0) << c.text;
    }
    std::size_t count = 99;
    coder.Decode(nullptr, &count);
    EXPECT_EQ(count, 0u);
}

} // namespace
