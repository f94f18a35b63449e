// The modules of the large outside libraries are opened on first use, from
// lib/kestrane beside the program or from the build's own folder for its
// programs.
#include "platform/system/LoadedModules.h"
#include "platform/io/XFtpCurl.h"
#include "platform/system/HttpGet.h"
#include "tests/common/MappedFiles.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

TEST(LoadedModules, TheBuildsTransferModuleIsOpenedOnceAndAMissingModuleOrEntryIsSaidInFrench) {
    std::string error;
    platform::io::XFtpCurl* curl = platform::io::FtpCurl(error);
    ASSERT_NE(curl, nullptr) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(platform::io::FtpCurl(error), curl);
    EXPECT_TRUE(platform::io::FtpModuleError().empty());
    std::string escaped;
    ASSERT_TRUE(curl->Escape("Mise à jour/1.zip", escaped));
    EXPECT_EQ(escaped, "Mise%20%C3%A0%20jour%2F1.zip");

    EXPECT_EQ(OpenLoadedModule("libkst_absent.so", "KstModule", error), nullptr);
    EXPECT_EQ(error, "Le module « libkst_absent.so » est introuvable : réinstaller Kestrane.");
    error.clear();
    EXPECT_EQ(OpenLoadedModule("libkst_platform_curl.so", "KstAbsentEntry", error), nullptr);
    EXPECT_EQ(error.rfind("Le module « libkst_platform_curl.so » ne peut pas être chargé (", 0), 0u) << error;
    EXPECT_NE(error.find("n'a pas de point d'entrée) : réinstaller Kestrane."), std::string::npos) << error;
}

// The point of the request module: the program loads Qt Network, and the
// Kerberos libraries it brings, only for its first request. Run in a fresh
// copy of the test program, which nothing before has made load it.
namespace {
using kst::test::Mapped;

[[noreturn]] void RequestAndSayWhatIsLoaded() {
    int argc = 1;
    char name[] = "tests_platform";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const bool before = Mapped("libQt5Network.so");
    std::string error;
    // A port nobody listens on: refused at once.
    const bool answered = platform::HttpGet("http://127.0.0.1:1/", 30000, &error).has_value();
    const bool after = Mapped("libQt5Network.so");
    std::fprintf(stderr, "before %d answered %d after %d said %d\n", before, answered, after, !error.empty());
    std::exit(0);
}
} // namespace

TEST(LoadedModulesDeathTest, QtNetworkIsLoadedByTheFirstRequest) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RequestAndSayWhatIsLoaded(), ::testing::ExitedWithCode(0),
                "before 0 answered 0 after 1 said 1");
}
