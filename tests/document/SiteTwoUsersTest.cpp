// Two users on one site: the second user's program runs under another uid
// (setpriv, the test being root) and must see the first one's lock as a
// second program of the same user does.
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "document/DocumentMessages.h"
#include "platform/system/FileLock.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kSetpriv = "/usr/bin/setpriv";
constexpr uid_t kSecondUser = 65534; // nobody

using kst::test::ReadFile;

// What the second user's program did, as it wrote it down.
struct SecondRun {
    int status = -1;
    std::string report;
};

// Runs SecondUser.OpensAndSaves of this very program as the other user on
// site; home is a folder that user may write.
SecondRun RunAsSecondUser(const fs::path& site, const fs::path& home) {
    const fs::path report = home / "report.txt";
    fs::remove(report);
    const pid_t child = ::fork();
    if (child == 0) {
        ::unsetenv("GTEST_TOTAL_SHARDS");
        ::unsetenv("GTEST_SHARD_INDEX");
        ::setenv("KST_SECOND_USER_SITE", site.c_str(), 1);
        ::setenv("KST_SECOND_USER_REPORT", report.c_str(), 1);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("TMPDIR", home.c_str(), 1);
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
            ::unsetenv(name);
        const std::string uid = std::to_string(kSecondUser);
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        ::execl(kSetpriv, "setpriv", ("--reuid=" + uid).c_str(), ("--regid=" + uid).c_str(), "--clear-groups",
                self.c_str(), "--gtest_filter=SecondUser.OpensAndSaves", "--gtest_brief=1",
                static_cast<char*>(nullptr));
        _exit(127);
    }
    SecondRun run;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.report = ReadFile(report);
    return run;
}

class SiteTwoUsersTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "a second user needs root to be started";
        if (::access(kSetpriv, X_OK) != 0) GTEST_SKIP() << "setpriv (package util-linux) is missing";
        // The second user passes through the test's folders to the site's.
        for (fs::path p = fs::read_symlink("/proc/self/exe").parent_path(); p != p.root_path();
             p = p.parent_path())
            if (::access(p.c_str(), F_OK) == 0 &&
                (fs::status(p).permissions() & fs::perms::others_exec) == fs::perms::none)
                GTEST_SKIP() << p << " cannot be passed by another user";
        ::chmod(dir.Path().c_str(), 0755);
        fs::create_directories(home);
        ::chown(home.c_str(), kSecondUser, kSecondUser);
        fs::create_directories(shared);
        ::chmod(shared.c_str(), 0777); // a folder both users may write
        site = shared / "Rue.kst";
        CKestDoc doc;
        doc.OnNewDocument();
        doc.InsertNewStation(0);
        doc.m_arrStations[0]->m_strNumSt = "S1";
        doc.SetPathName(site.string());
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
        ::chmod(site.c_str(), 0666);
        bytes = ReadFile(site);
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    fs::path home = dir / "second", shared = dir / "commun", site;
    std::string bytes;
    FakeAppServices app;
};

TEST_F(SiteTwoUsersTest, TheSecondUserIsAskedWhileTheFirstHoldsTheSite) {
    CKestDoc first;
    ASSERT_TRUE(first.ReadSiteFile(site.string()));
    ASSERT_TRUE(first.HoldsSiteLock());
    const fs::path lockFile = platform::FileLock::LockFileOf(site);
    struct Case {
        const char* what;
        mode_t lockMode; // 0: as the program makes it
    } cases[] = {
        {"the lock file as it is made", 0},
        // As an earlier program made it, for its owner to write alone.
        {"a lock file only its owner may write", 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.lockMode) ::chmod(lockFile.c_str(), c.lockMode);
        const SecondRun second = RunAsSecondUser(site, home);
        EXPECT_EQ(second.status, 0) << second.report;
        // Asked, answered yes: read-only, and its save refused.
        EXPECT_NE(second.report.find("question: Le chantier " + site.string() + " est déjà ouvert par root"),
                  std::string::npos)
            << second.report;
        EXPECT_NE(second.report.find("read-only: 1"), std::string::npos) << second.report;
        EXPECT_NE(second.report.find("saved: 0"), std::string::npos) << second.report;
        EXPECT_EQ(ReadFile(site), bytes);
        EXPECT_TRUE(fs::exists(lockFile));
    }
    // The lock the program makes may be taken by whoever may write the folder.
    struct stat st {};
    ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u); // as the test left it
    first.ReleaseSite();
    CKestDoc again;
    ASSERT_TRUE(again.ReadSiteFile(site.string()));
    ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0666, 0666u);
}

TEST_F(SiteTwoUsersTest, ALockLeftByTheFirstUserIsTakenOverAndAFolderThatCannotBeWrittenOpensReadOnly) {
    // A lock file of the first user with no program behind it.
    const fs::path lockFile = platform::FileLock::LockFileOf(site);
    std::ofstream(lockFile) << "root\nailleurs\n1\n";
    ::chmod(lockFile.c_str(), 0644);
    SecondRun second = RunAsSecondUser(site, home);
    EXPECT_EQ(second.status, 0) << second.report;
    EXPECT_EQ(second.report.find("question:"), std::string::npos) << second.report;
    EXPECT_NE(second.report.find("read-only: 0"), std::string::npos) << second.report;
    EXPECT_NE(second.report.find("saved: 1"), std::string::npos) << second.report;

    // A folder the second user may not write: no lock, so no writing.
    fs::remove(lockFile);
    ::chmod(shared.c_str(), 0755);
    const std::string now = ReadFile(site);
    second = RunAsSecondUser(site, home);
    EXPECT_EQ(second.status, 0) << second.report;
    EXPECT_NE(
        second.report.find("message: Le chantier " + site.string() +
                           " est ouvert en lecture seule : son fichier de verrou " + lockFile.string() +
                           " ne peut pas être pris (cet utilisateur ne peut pas écrire dans le dossier"),
        std::string::npos)
        << second.report;
    EXPECT_NE(second.report.find("read-only: 1"), std::string::npos) << second.report;
    EXPECT_NE(second.report.find("saved: 0"), std::string::npos) << second.report;
    EXPECT_EQ(ReadFile(site), now);
}

// The second user's program of the tests above: opens the site, answering
// yes to any question, adds a station and saves, and writes down what it
// was told and what it did.
TEST(SecondUser, OpensAndSaves) {
    const char* path = std::getenv("KST_SECOND_USER_SITE");
    const char* reportPath = std::getenv("KST_SECOND_USER_REPORT");
    if (!path || !reportPath) GTEST_SKIP() << "started by SiteTwoUsersTest only";
    FakeAppServices app;
    app.answer = 6; // yes
    std::ofstream report(reportPath);
    CKestDoc doc;
    const bool opened = doc.ReadSiteFile(path);
    for (std::size_t i = 0; i < app.messages.size(); ++i)
        report << (app.types[i] == kst::document::kIconQuestionYesNo ? "question: " : "message: ")
               << app.messages[i] << "\n";
    report << "opened: " << opened << "\nread-only: " << doc.IsReadOnlySite() << "\n";
    doc.InsertNewStation(1);
    report << "saved: " << doc.OnSaveDocument(path) << "\n";
}

} // namespace
