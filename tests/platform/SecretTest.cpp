#include "platform/secret/Secret.h"

#include "tests/common/MappedFiles.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

namespace secret = platform::secret;
namespace fs = std::filesystem;

class SecretTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
};

TEST_F(SecretTest, SealedTextsOpenAgainAndHideTheirContent) {
    const std::string texts[] = {"", "1234", "mot de passe été", std::string(300, 'x'), "KsS1"};
    for (const auto& plain : texts) {
        auto sealed = secret::Protect(plain);
        ASSERT_TRUE(sealed) << plain;
        EXPECT_TRUE(secret::IsProtected(*sealed)) << plain;
        if (plain.size() >= 4) {
            EXPECT_EQ(sealed->find(plain), std::string::npos) << plain;
        }
        EXPECT_EQ(
            sealed->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
        EXPECT_EQ(secret::Unprotect(*sealed), plain);
    }
    // A fresh nonce each time: the same secret never gives the same text twice.
    EXPECT_NE(secret::Protect("1234"), secret::Protect("1234"));
}

TEST_F(SecretTest, KeyFileIsTheUsersOwnAndPrivate) {
    ASSERT_TRUE(secret::Protect("x"));
    auto file = secret::KeyFile();
    EXPECT_EQ(file.parent_path(), folders.Root() / "config" / "Quorvane");
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);

    // Loosened by hand (0644): others may have read it, so it is refused as it
    // stands, neither used nor silently tightened.
    auto sealed = secret::Protect("y");
    ASSERT_TRUE(sealed);
    fs::permissions(file, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    EXPECT_EQ(secret::Protect("z"), std::nullopt);
    EXPECT_EQ(secret::Unprotect(*sealed), std::nullopt);
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    fs::permissions(file, fs::perms::group_read | fs::perms::others_read, fs::perm_options::remove);
    EXPECT_EQ(secret::Unprotect(*sealed), "y");
}

TEST_F(SecretTest, ClearTextsPassThroughAndForeignSealsDoNot) {
    // Texts stored in clear, Base64-looking ones included, read as they stand.
    for (const char* clear : {"secret", "QUJDRA==", "AAAA", "", "Zm9v YmFy"}) {
        EXPECT_FALSE(secret::IsProtected(clear)) << clear;
        EXPECT_EQ(secret::Unprotect(clear), clear);
    }
    auto sealed = *secret::Protect("motdepasse");
    std::string tampered = sealed;
    tampered[20] = tampered[20] == 'A' ? 'B' : 'A';
    EXPECT_EQ(secret::Unprotect(tampered), std::nullopt);

    // Another key (the file lost, or another user's value copied here).
    fs::remove(secret::KeyFile());
    EXPECT_EQ(secret::Unprotect(sealed), std::nullopt);
}

TEST_F(SecretTest, KeyThatIsNotAPrivateRegularFileIsRefused) {
    auto file = secret::KeyFile();
    fs::create_directories(file.parent_path());
    { std::ofstream(file) << "short"; }
    EXPECT_EQ(secret::Protect("x"), std::nullopt);
    fs::remove(file);
    fs::create_symlink(folders.Root() / "elsewhere.key", file);
    EXPECT_EQ(secret::Protect("x"), std::nullopt);
}

TEST_F(SecretTest, ThreadsCreatingTheKeyAtOnceAgreeOnOne) {
    constexpr int kThreads = 8;
    std::vector<std::optional<std::string>> sealed(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] { sealed[i] = secret::Protect("pin"); });
    for (auto& t : threads)
        t.join();
    for (const auto& s : sealed) {
        ASSERT_TRUE(s);
        EXPECT_EQ(secret::Unprotect(*s), "pin");
    }
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(secret::KeyFile().parent_path()))
        left.insert(e.path().filename());
    EXPECT_EQ(left, std::set<std::string>{"secret.key"});
}

// A value sealed and stored before stays readable: the layout (marker,
// nonce, cipher text, tag, the marker as associated data) and the cipher are
// those of the stored settings. Sealed once with AES-256-GCM under the key
// 00 01 .. 1f and the nonce 64 65 .. 6f by another implementation.
TEST_F(SecretTest, AValueSealedBeforeUnderAKnownKeyOpens) {
    const fs::path file = secret::KeyFile();
    fs::create_directories(file.parent_path());
    {
        std::ofstream key(file, std::ios::binary);
        for (int i = 0; i < 32; ++i)
            key.put(static_cast<char>(i));
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    const std::string stored = "S3NTMWRlZmdoaWprbG1ubyV0qkYdjHbuXxEsjfqmw4mBa9zq60jgrI2aKBQI++uqf5A=";
    ASSERT_TRUE(secret::IsProtected(stored));
    EXPECT_EQ(secret::Unprotect(stored), "mot de passe été");
}

// OpenSSL comes with the first sealed text, not with the program. Run in a
// fresh copy of the test program, which nothing before has made load it.
namespace {
bool LibCryptoMapped() {
    return kst::test::Mapped("/libcrypto.so");
}

[[noreturn]] void SealAndSayWhenOpenSslCame() {
    const bool before = LibCryptoMapped();
    const auto sealed = secret::Protect("1234");
    const bool opened = sealed && secret::Unprotect(*sealed) == "1234";
    const bool after = LibCryptoMapped();
    std::fprintf(stderr, "before %d opened %d after %d\n", before, opened, after);
    std::exit(!before && opened && after ? 0 : 1);
}
} // namespace

TEST_F(SecretTest, OpenSslIsLoadedWithTheFirstSealedText) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SealAndSayWhenOpenSslCame(), ::testing::ExitedWithCode(0), "before 0 opened 1 after 1");
}
