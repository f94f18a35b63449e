#include "platform/system/FileLock.h"
#include "platform/system/FileLockError.h"

#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::FileLock;

// A child process that takes the lock of file, says so through a pipe and
// waits to be killed; its pid, or -1 when it could not take the lock.
pid_t HoldInChild(const fs::path& file) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        FileLock lock;
        const char answer = lock.Take(file) == FileLock::Result::kTaken ? 'y' : 'n';
        if (::write(ready[1], &answer, 1) != 1) _exit(2);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    const bool taken = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
    if (!taken && child > 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

TEST(FileLock, AnotherProgramFindsTheFileTakenAndWhoHoldsItUntilItDies) {
    kst::test::TempDir dir;
    const fs::path site = dir / "Rue.kst";
    const pid_t child = HoldInChild(site);
    ASSERT_GT(child, 0);
    FileLock lock;
    platform::LockHolder holder;
    EXPECT_EQ(lock.Take(site, &holder), FileLock::Result::kHeldElsewhere);
    EXPECT_FALSE(lock.IsHeld());
    const platform::LockHolder self = FileLock::Self();
    EXPECT_EQ(holder.pid, static_cast<long>(child));
    EXPECT_EQ(holder.user, self.user);
    EXPECT_EQ(holder.host, self.host);
    EXPECT_FALSE(holder.host.empty());

    // Killed, it holds nothing: the lock file it left is taken over.
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_TRUE(fs::exists(FileLock::LockFileOf(site)));
    EXPECT_EQ(lock.Take(site), FileLock::Result::kTaken);
    EXPECT_TRUE(lock.IsHeld());
    lock.Release();
    EXPECT_FALSE(fs::exists(FileLock::LockFileOf(site)));
}

TEST(FileLock, OwnersInOneProgramShareTheLockAndTheLastLetsGo) {
    kst::test::TempDir dir;
    const fs::path site = dir / "Rue.kst", other = dir / "Autre.kst";
    FileLock first, second;
    ASSERT_EQ(first.Take(site), FileLock::Result::kTaken);
    ASSERT_EQ(second.Take(site), FileLock::Result::kTaken);
    first.Release();
    // Still held for the second owner: another program is refused.
    pid_t child = HoldInChild(site);
    EXPECT_EQ(child, -1);
    // Taking another file lets go of the first.
    ASSERT_EQ(second.Take(other), FileLock::Result::kTaken);
    EXPECT_EQ(second.File(), other);
    EXPECT_FALSE(fs::exists(FileLock::LockFileOf(site)));
    child = HoldInChild(site);
    ASSERT_GT(child, 0);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST(FileLock, AFolderThatCannotBeWrittenTakesNoLock) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes any folder";
    kst::test::TempDir dir;
    fs::create_directory(dir / "ro");
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    FileLock lock;
    EXPECT_EQ(lock.Take(dir / "ro" / "Rue.kst"), FileLock::Result::kFailed);
    EXPECT_EQ(platform::LastLockError(), EACCES);
    EXPECT_FALSE(lock.IsHeld());
    fs::permissions(dir / "ro", fs::perms::owner_all);
}

// Whoever may write the site's folder may open its lock file for writing,
// whatever the mask of the user who made it: else a second user's program
// could not see the lock taken.
TEST(FileLock, TheLockFileMayBeWrittenByWhoeverMayWriteTheFolder) {
    kst::test::TempDir dir;
    const struct {
        mode_t folder, lockFile;
    } cases[] = {{0700, 0644}, {0755, 0644}, {0775, 0664}, {0777, 0666}, {01777, 0666}};
    const mode_t mask = ::umask(077);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const fs::path folder = dir / std::to_string(c.folder);
        fs::create_directory(folder);
        ::chmod(folder.c_str(), c.folder);
        FileLock lock;
        ASSERT_EQ(lock.Take(folder / "Rue.kst"), FileLock::Result::kTaken);
        struct stat st {};
        ASSERT_EQ(::stat(FileLock::LockFileOf(folder / "Rue.kst").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.lockFile);
        EXPECT_EQ(platform::LastLockError(), 0);
    }
    ::umask(mask);
}

// Whatever bears the lock file's name without being a lock file of its own
// is left byte for byte and no lock is taken: the holder's lines would have
// gone into the user's file.
TEST(FileLock, ANameTakenByALinkOrAnotherFileIsLeftAsItIs) {
    kst::test::TempDir dir;
    const fs::path site = dir / "Rue.kst";
    const fs::path lockFile = FileLock::LockFileOf(site);
    const fs::path mine = dir / "mes-notes.txt";
    const std::string notes = "Borne 12 : à revoir\n";
    struct Case {
        const char* what;
        void (*plant)(const fs::path& lockFile, const fs::path& mine);
    };
    const Case cases[] = {
        {"symbolic link", [](const fs::path& l, const fs::path& m) { fs::create_symlink(m, l); }},
        {"link to nothing",
         [](const fs::path& l, const fs::path& m) { fs::create_symlink(m.string() + ".x", l); }},
        {"hard link", [](const fs::path& l, const fs::path& m) { fs::create_hard_link(m, l); }},
        {"folder", [](const fs::path& l, const fs::path&) { fs::create_directory(l); }},
        {"pipe", [](const fs::path& l, const fs::path&) { ASSERT_EQ(::mkfifo(l.c_str(), 0644), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        { std::ofstream(mine, std::ios::binary) << notes; }
        ::chmod(mine.c_str(), 0644);
        c.plant(lockFile, mine);
        FileLock lock;
        EXPECT_EQ(lock.Take(site), FileLock::Result::kUnsafe);
        EXPECT_FALSE(lock.IsHeld());
        lock.Release();
        std::ifstream in(mine, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), notes);
        EXPECT_FALSE(fs::exists(mine.string() + ".x"));
        EXPECT_TRUE(fs::exists(fs::symlink_status(lockFile)));
        fs::remove_all(lockFile);
    }
    // Once the name is free again, the lock is taken as usual.
    FileLock lock;
    EXPECT_EQ(lock.Take(site), FileLock::Result::kTaken);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lockFile)));
}

TEST(FileLock, ALockFileSaysOnlyWhatCanBeShown) {
    struct Case {
        const char* text;
        const char* user;
        const char* host;
        long pid;
    };
    const Case cases[] = {
        {"marie\nposte-terrain\n4242\n", "marie", "poste-terrain", 4242},
        {"marie\nposte", "marie", "poste", 0},      // cut while written
        {"", "", "", 0},                            // empty: a holder that died at once
        {"ma\x1brie\nposte\n-5\n", "", "poste", 0}, // a control character, a negative id
        {"a\nb\n99999999999\n", "a", "b", 0},       // an id too long
    };
    for (const Case& c : cases) {
        const platform::LockHolder h = platform::ParseLockHolder(c.text);
        EXPECT_EQ(h.user, c.user) << c.text;
        EXPECT_EQ(h.host, c.host) << c.text;
        EXPECT_EQ(h.pid, c.pid) << c.text;
    }
}

} // namespace
