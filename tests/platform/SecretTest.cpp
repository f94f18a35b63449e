#include "platform/secret/Secret.h"

#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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
