/*
 * Tests the registry store, a tree of keys and typed values kept in an SQLite file. The calls take
 * a root number, then a path whose parts are separated by backslashes, and names match without
 * regard to case. Besides the public calls, some tests read the raw files and their modes, or
 * write from a second process. The fixture gives each test its own store in its own temporary
 * folder.
 */
#include "platform/registry/Registry.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::Registry;
using platform::RegistryType;

class RegistryTest : public ::testing::Test {
protected:
    // Declared before the store because members are built in order and destroyed in reverse: the
    // folder is there when the store's path is formed, and the store goes first at the end.
    kst::test::TempDir dir;
    Registry store{dir / "store.sqlite"};
};

TEST_F(RegistryTest, SetCreatesParentsAndNamesIgnoreCase) {
    EXPECT_FALSE(store.KeyExists(1, "A\\B\\C"));
    ASSERT_TRUE(store.Set(1, "A\\B\\C", "V", {RegistryType::String, "x"}));
    EXPECT_TRUE(store.KeyExists(1, "A"));
    EXPECT_TRUE(store.KeyExists(1, "a\\b"));
    // The same name under another root is another key, and writing under root 1 creates nothing
    // under root 0.
    EXPECT_FALSE(store.KeyExists(0, "A"));
    auto v = store.Query(1, "a\\B\\c", "v");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->data, "x");
    EXPECT_EQ(v->type, RegistryType::String);
}

TEST_F(RegistryTest, EnumeratesSubKeysInNameOrder) {
    // Created out of order and in mixed case: a plain byte comparison would put "Mid" and "Zeta"
    // before "alpha".
    for (auto name : {"Zeta", "alpha", "Mid"}) store.CreateKey(1, std::string("K\\") + name);
    EXPECT_EQ(store.SubKey(1, "K", 0), "alpha");
    EXPECT_EQ(store.SubKey(1, "K", 1), "Mid");
    EXPECT_EQ(store.SubKey(1, "K", 2), "Zeta");
    EXPECT_FALSE(store.SubKey(1, "K", 3));
    EXPECT_FALSE(store.SubKey(1, "Missing", 0));
}

TEST_F(RegistryTest, DeletesOnlyLeafKeys) {
    store.Set(1, "P\\Leaf", "v", {RegistryType::String, "1"});
    store.CreateKey(1, "P\\Inner\\Child");
    // Inner has a child key and is refused. Leaf holds only a value, which does not prevent the
    // deletion and goes with the key.
    EXPECT_EQ(store.DeleteSubKey(1, "P", "Inner"), Registry::DeleteResult::HasSubKeys);
    EXPECT_EQ(store.DeleteSubKey(1, "P", "Leaf"), Registry::DeleteResult::Deleted);
    EXPECT_FALSE(store.Query(1, "P\\Leaf", "v"));
    EXPECT_EQ(store.DeleteSubKey(1, "P", "Leaf"), Registry::DeleteResult::NoKey);
    EXPECT_EQ(store.DeleteSubKey(1, "Nowhere", "Leaf"), Registry::DeleteResult::NoParent);
}

TEST_F(RegistryTest, MalformedPathsAreRefused) {
    // Each call breaks one rule: a separator at the start, an empty part between two separators,
    // and a root number that is not accepted.
    EXPECT_FALSE(store.Set(1, "\\Lead", "v", {}));
    EXPECT_FALSE(store.Set(1, "A\\\\B", "v", {}));
    EXPECT_FALSE(store.Set(7, "A", "v", {}));
}

TEST_F(RegistryTest, NamesWithNulAreRefusedAndLoggedWithoutTheirValue) {
    using namespace std::string_literals;
    ASSERT_TRUE(store.Set(1, "K", "a", {RegistryType::String, "plain"}));
    testing::internal::CaptureStderr();
    // The s suffix keeps the NUL and what follows it in the string; a plain literal would end
    // there.
    EXPECT_FALSE(store.Set(1, "K\0x"s, "v", {RegistryType::String, "secret-value"}));
    EXPECT_FALSE(store.Set(1, "K", "a\0b"s, {RegistryType::String, "secret-value"}));
    const std::string log = testing::internal::GetCapturedStderr();
    // The log shows the NUL as '?' and names the place, but not the value.
    EXPECT_NE(log.find("1\\K?x\\v not written"), std::string::npos) << log;
    EXPECT_NE(log.find("1\\K\\a?b not written"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret-value"), std::string::npos) << log;
    // Names that differ only after the NUL are not the key or value before it.
    EXPECT_FALSE(store.Query(1, "K", "a\0b"s));
    EXPECT_FALSE(store.KeyExists(1, "K\0x"s));
    // A value named "a" exists, so a name cut at its NUL would delete it. The query below shows
    // that it is still there.
    EXPECT_FALSE(store.DeleteValue(1, "K", "a\0zzz"s));
    EXPECT_EQ(store.Query(1, "K", "a")->data, "plain");
}

TEST_F(RegistryTest, FolderAndFilesAreTheUsersAlone) {
    // This mask alone would allow a 0755 folder and 0644 files, so the stricter modes have to come
    // from the store.
    const mode_t previous = umask(022);
    Registry inner(dir / "Quorvane" / "store.sqlite");
    ASSERT_TRUE(inner.Set(1, "K", "v", {RegistryType::String, "1"}));
    umask(previous);
    // The inner store is still open here, which matters because SQLite normally removes the -wal
    // file when the last connection closes.
    for (const auto& [file, mode] : {std::pair{dir / "Quorvane", 0700u}, {dir / "Quorvane" / "store.sqlite", 0600u},
                                     {dir / "Quorvane" / "store.sqlite-wal", 0600u}}) {
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0) << file;
        EXPECT_EQ(st.st_mode & 0777, mode) << file;
    }
}

TEST_F(RegistryTest, AReplacedValueLeavesNoTraceAfterACheckpoint) {
    ASSERT_TRUE(store.Set(1, "GPS", "PIN", {RegistryType::String, "clear-pin-4711"}));
    ASSERT_TRUE(store.Set(1, "GPS", "PIN", {RegistryType::String, "sealed"}));
    ASSERT_TRUE(store.Checkpoint());
    // An overwritten value could survive in unused space of the main file or in the write-ahead
    // log, so both are searched as raw bytes.
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream in(dir.Path().string() + "/store.sqlite" + suffix, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("clear-pin-4711"), std::string::npos) << suffix;
    }
    EXPECT_EQ(store.Query(1, "GPS", "PIN")->data, "sealed");
}

// The parent opens no connection before it forks: an SQLite connection must
// never cross a fork.
TEST_F(RegistryTest, AnotherProcessSeesTheWrites) {
    pid_t child = fork();
    if (child == 0) {
        Registry other(dir / "store.sqlite");
        // _exit runs no destructors, so the copy of the fixture that the child got from the fork
        // is not torn down there.
        _exit(other.Set(1, "Shared", "fromChild", {RegistryType::String, "2"}) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto v = store.Query(1, "Shared", "fromChild");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->data, "2");
}

TEST_F(RegistryTest, AWriterKilledMidWayLeavesAReadableStore) {
    // The pipe carries one byte once "Stable" is written, so the kill cannot come before the value
    // that must survive.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        Registry writer(dir / "store.sqlite");
        writer.Set(1, "Stable", "v", {RegistryType::String, "kept"});
        char go = 1;
        if (write(ready[1], &go, 1) != 1) _exit(1);
        for (long i = 0;; ++i)
            writer.Set(1, "Busy\\K" + std::to_string(i % 50), "n", {RegistryType::String, std::to_string(i)});
    }
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1);
    // Gives the writer 100 ms in its endless loop, so the kill lands somewhere among its writes.
    usleep(100 * 1000);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    auto v = store.Query(1, "Stable", "v");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->data, "kept");
    EXPECT_TRUE(store.SubKey(1, "Busy", 0).has_value());
    // A new write must succeed too: the killed writer may not leave a lock that blocks the others.
    EXPECT_TRUE(store.Set(1, "Stable", "after", {RegistryType::String, "ok"}));
}
