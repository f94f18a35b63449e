#include "platform/system/FileReplace.h"

#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <stdexcept>
#include <sys/resource.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t EntriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(FileReplace, BackupReplacesTheOldOneWholeOrNotAtAll) {
    kst::test::TempDir dir;
    const fs::path site = dir / "Rue.kst", backup = dir / "Rue.sav";
    std::ofstream(site, std::ios::binary) << "nouveau";
    std::ofstream(backup, std::ios::binary) << "ancien";
    platform::KeepBackup(site, backup);
    EXPECT_EQ(ReadFile(backup), "nouveau");
    // The site replaced afterwards leaves the backup as it was.
    platform::ReplaceFileContents(site, "suivant");
    EXPECT_EQ(ReadFile(backup), "nouveau");
    EXPECT_EQ(EntriesIn(dir.Path()), 2u);

    EXPECT_THROW(platform::KeepBackup(dir / "absent.kst", backup), std::system_error);
    EXPECT_EQ(ReadFile(backup), "nouveau");
    EXPECT_EQ(EntriesIn(dir.Path()), 2u);
}

TEST(FileReplace, ADiskFilledDuringTheBackupCopyKeepsThePreviousBackup) {
    // A file on another file system cannot be linked: the backup is a copy.
    kst::test::TempDir dir;
    const fs::path shm = "/dev/shm";
    std::error_code ec;
    if (!fs::is_directory(shm, ec) || ::access(shm.c_str(), W_OK) != 0) GTEST_SKIP() << "no /dev/shm";
    const fs::path site = shm / ("kst-filereplace-" + std::to_string(::getpid()) + ".kst");
    const std::string big(1 << 20, 'x');
    std::ofstream(site, std::ios::binary) << big;
    const fs::path backup = dir / "Rue.sav";
    std::ofstream(backup, std::ios::binary) << "ancien";

    // The disk is full after 64 KiB.
    struct rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    limit.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_THROW(platform::KeepBackup(site, backup), std::system_error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(ReadFile(backup), "ancien");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
    platform::KeepBackup(site, backup);
    EXPECT_EQ(ReadFile(backup), big);
    fs::remove(site);
}

// Contents handed over in pieces land whole and in order; a producer that
// fails part way, after bytes were written, leaves the old file and no
// temporary one.
TEST(FileReplace, ProducedContentsAreWrittenAsTheyComeOrNotAtAll) {
    kst::test::TempDir dir;
    const fs::path site = dir / "Rue.kst";
    std::ofstream(site, std::ios::binary) << "ancien";
    const std::string block(100 * 1024, 'b');
    std::vector<std::size_t> heard;
    platform::ReplaceFileContents(
        site,
        [&](const platform::ByteSink& write) {
            write("a");
            write(block);
            write("");
            write("c");
        },
        [&](std::size_t written) { heard.push_back(written); });
    EXPECT_EQ(ReadFile(site), "a" + block + "c");
    EXPECT_EQ(heard, (std::vector<std::size_t>{1, 1 + 64 * 1024, 1 + block.size(), 2 + block.size()}));

    EXPECT_THROW(platform::ReplaceFileContents(site,
                                               [&](const platform::ByteSink& write) {
                                                   write(block);
                                                   throw std::runtime_error("record refused");
                                               }),
                 std::runtime_error);
    EXPECT_EQ(ReadFile(site), "a" + block + "c");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

} // namespace
