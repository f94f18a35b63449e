/*
 * Runs XResourceFile against real containers in a temporary folder and checks both what its calls
 * return and the bytes they leave on disk. Tests store entries through Put and read them back
 * through Get; each opens the path with an object of its own, so what Get returns has been through
 * a Close and a fresh open. Bytes gives the raw file for checks of the layout, for
 * before-and-after comparisons and as the stock from which damaged containers are made.
 */
#include "grids/XResourceFile.h"

#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ResourceFileTest : public ::testing::Test {
protected:
    // Must stay declared before path, whose initializer uses it.
    kst::test::TempDir dir;
    std::string path = (dir / "kestrane.rsc").string();

    // A failed ASSERT leaves only this helper, which has to return void for it; the calling test
    // carries on.
    void Put(const std::string& name, int type, const std::string& data) {
        XResourceFile file(path);
        ASSERT_TRUE(file.CreateEntry(name, type, "desc"));
        ASSERT_TRUE(file.Write(data.data(), data.size()));
        ASSERT_TRUE(file.Close());
    }
    // A nullopt result keeps an entry that can't be opened apart from an empty one. The string is
    // cut to the count Read reports, so a short read shows up in the comparison.
    std::optional<std::string> Get(const std::optional<std::string>& name, int type) {
        XResourceFile file(path);
        if (!file.OpenEntry(name, type)) return std::nullopt;
        std::string data(file.GetEntryLength(), '\0');
        data.resize(file.Read(data.data(), data.size()));
        return data;
    }
    std::string Bytes() {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ResourceFileTest, NewContainerHoldsFiveHundredSlotsBeforeItsFirstData) {
    Put("Visee", 93, "0123456789");
    const std::string bytes = Bytes();
    // The directory is a 4-byte head and 500 records of 71 bytes: 4 + 500 * 71 = 35504. The ten
    // data bytes follow it directly.
    ASSERT_EQ(bytes.size(), 35504u + 10u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x00);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x03);
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0xF4); // 500
    EXPECT_EQ(static_cast<unsigned char>(bytes[3]), 0x01);
    // First record: type, upper-case name, description, size, offset, length.
    EXPECT_EQ(bytes[4], 93);
    EXPECT_EQ(bytes.substr(5, 6), std::string("VISEE\0", 6));
    EXPECT_EQ(bytes.substr(4 + 18, 5), std::string("desc\0", 5));
    // Joins the low three bytes, lowest first, which is enough for values below 2^24. The unsigned
    // char casts matter where char is signed: 35504 is 0x8AB0, and both of its bytes would turn
    // negative.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16;
    };
    EXPECT_EQ(u32(4 + 57), 10u);
    EXPECT_EQ(u32(4 + 61), 35504u);
    EXPECT_EQ(u32(4 + 65), 10u);
    EXPECT_EQ(bytes.substr(35504), "0123456789");
}

TEST_F(ResourceFileTest, TheFiveHundredAndFirstEntryGrowsTheDirectoryByTenSlots) {
    for (int i = 0; i < 500; ++i)
        Put("E" + std::to_string(i), 93, "data of " + std::to_string(i));
    EXPECT_EQ(Bytes()[2], static_cast<char>(0xF4));
    Put("LAST", 93, "last");
    const std::string bytes = Bytes();
    // 510 is 0x01FE, stored as FE 01.
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]) | static_cast<unsigned char>(bytes[3]) << 8, 510);
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(Get("E" + std::to_string(i), 93), "data of " + std::to_string(i)) << i;
    EXPECT_EQ(Get("LAST", 93), "last");
}

TEST_F(ResourceFileTest, AProcessKilledWhileTheDirectoryGrowsLeavesTheOldContainer) {
    for (int i = 0; i < 500; ++i)
        Put("E" + std::to_string(i), 93, "x" + std::to_string(i));
    const std::string before = Bytes();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set after the fork, so the hook exists only in the child. The 500 entries above fill the
        // directory, which forces this new one to grow it.
        XResourceFile::SetBeforeReplaceHook([] { raise(SIGKILL); });
        XResourceFile file(path);
        file.CreateEntry("GROWN", 93, "");
        file.Write("abc", 3);
        file.Close();
        // Reached only if the hook never fired. The child then ends normally, WIFSIGNALED is false
        // and the test fails; _exit also keeps the child from running the rest of the tests.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Get("E499", 93), "x499");
    EXPECT_FALSE(Get("GROWN", 93));
}

TEST_F(ResourceFileTest, NamesMatchOnTheirFirstEightCharactersIgnoringCase) {
    Put("Satellite", 93, "one");
    EXPECT_EQ(Get("SATELLITE", 93), "one");
    EXPECT_EQ(Get("satellit", 93), "one");
    EXPECT_EQ(Get("SATELLITES", 93), "one");
    EXPECT_FALSE(Get("SATELLITE", 111)); // another type
    // Type and first eight characters match the entry above, so its slot is reused. The new data
    // goes behind the old, which gives the 3 + 3 data bytes expected below.
    Put("SATELLITE", 93, "two");
    EXPECT_EQ(Get("Satellite", 93), "two");
    XResourceFile file(path);
    EXPECT_EQ(file.FindEntryAt(93, 0), "SATELLIT");
    EXPECT_FALSE(file.FindEntryAt(93, 1)); // replaced, not added
    // The old block stays in the file.
    EXPECT_EQ(Bytes().size(), 35504u + 6u);
    // With no name given, the type alone finds the entry.
    EXPECT_EQ(Get(std::nullopt, 93), "two");
}

TEST_F(ResourceFileTest, ReadsStopAtTheEntryAndReadingLeavesTheFileAlone) {
    Put("A", 93, "abc");
    Put("B", 93, "defgh");
    const std::string before = Bytes();
    XResourceFile file(path);
    ASSERT_TRUE(file.OpenEntry("A", 93));
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(std::string(buffer), "abc");
    // B's data lies behind A's in the file, yet a second read gets nothing: the end of the entry
    // counts, not the end of the file.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(Bytes(), before);
}

TEST_F(ResourceFileTest, AnOpenedEntryIsOverwrittenInPlaceAndCannotGrow) {
    Put("A", 93, "abc");
    Put("B", 93, "def");
    {
        XResourceFile file(path);
        ASSERT_TRUE(file.OpenEntry("A", 93));
        EXPECT_TRUE(file.Write("xyz", 3));
        EXPECT_TRUE(file.Close());
    }
    EXPECT_EQ(Get("A", 93), "xyz");
    {
        XResourceFile file(path);
        ASSERT_TRUE(file.OpenEntry("A", 93));
        EXPECT_FALSE(file.Write("wxyz", 4));
        // The refused write also makes Close report failure. None of the four bytes may land,
        // since the fourth would fall on B's block.
        EXPECT_FALSE(file.Close());
    }
    EXPECT_EQ(Get("A", 93), "xyz");
    EXPECT_EQ(Get("B", 93), "def");
}

TEST_F(ResourceFileTest, DeletingTellsWhetherThereWasAnEntry) {
    XResourceFile missing(path);
    EXPECT_FALSE(missing.DeleteEntry("A", 93)); // no container at all
    Put("A", 93, "abc");
    XResourceFile file(path);
    EXPECT_FALSE(file.DeleteEntry("B", 93));
    EXPECT_TRUE(file.DeleteEntry("a", 93));
    // Get opens the container anew while file is still alive, so the deletion has to be on disk
    // without a Close.
    EXPECT_FALSE(Get("A", 93));
    EXPECT_FALSE(file.DeleteEntry("A", 93));
}

TEST_F(ResourceFileTest, DamagedContainersAreRefusedWithAMessage) {
    Put("A", 93, "abc");
    const std::string good = Bytes();
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string outside = good;
    // The offset goes from 0x008AB0 to 0x108AFF, about a million bytes past the end.
    outside[4 + 61] = static_cast<char>(0xFF); // data offset far beyond the file
    outside[4 + 63] = 0x10;
    std::string negative = good;
    // The count is a signed 16-bit value at bytes 2 and 3, so the top bit of byte 3 is its sign.
    negative[3] = static_cast<char>(0x80); // slot count below 0
    const Case cases[] = {
        {"empty", ""},
        {"two bytes", good.substr(0, 2)},
        {"directory cut", good.substr(0, 1000)},
        {"data cut", good.substr(0, good.size() - 1)},
        {"block outside", outside},
        {"negative slot count", negative},
    };
    for (const Case& c : cases) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        XResourceFile file(path);
        EXPECT_FALSE(file.OpenEntry("A", 93)) << c.what;
        EXPECT_NE(file.GetError(), "") << c.what;
    }
}

} // namespace
