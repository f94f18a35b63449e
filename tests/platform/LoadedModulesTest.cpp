// The modules of the large outside libraries are opened on first use, from
// lib/kestrane beside the program or from the build's own folder for its
// programs.
#include "platform/system/LoadedModules.h"
#include "platform/io/XFtpCurl.h"

#include <gtest/gtest.h>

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
