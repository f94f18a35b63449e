#include "instruments/GPSSection.h"
#include "instruments/CGPSParam.h"
#include "platform/registry/Registry.h"
#include "platform/secret/Secret.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/settings/StoredText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

const std::string kGPS = ".\\Initialisation\\GPS\\";

std::string Stored(const std::string& name) {
    return kst::test::StoredText(kGPS + name);
}

// Every byte the settings folder holds (the store, its journal, the key).
std::string FolderBytes(const std::filesystem::path& root) {
    std::string all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        all.append(std::istreambuf_iterator<char>(in), {});
    }
    return all;
}

} // namespace

class GPSSectionTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
};

TEST_F(GPSSectionTest, FreshSetThenEmptySection) {
    CGPSParam p;
    EXPECT_EQ(p.m_dElevation, 6.0);
    EXPECT_EQ(p.m_nEnvironnement, 4);
    EXPECT_EQ(p.m_nAmbiguite, 2);
    EXPECT_EQ(p.m_nSocketGsm, 0);
    EXPECT_EQ(p.m_strTelephone, "*99***1#");

    ReadKeyGPS(p);
    EXPECT_EQ(p.m_dElevation, 10.0);
    EXPECT_EQ(p.m_dPdop, 30.0);
    EXPECT_EQ(p.m_bTrajetsMultiples, 1);
    EXPECT_EQ(p.m_bCoop, 1);
    EXPECT_EQ(p.m_bGlonass, 1);
    EXPECT_EQ(p.m_nEnvironnement, 2);
    EXPECT_EQ(p.m_dOffsetMobile, 0.0);
    EXPECT_EQ(p.m_strTelephone, "*99***1#");
    EXPECT_EQ(p.m_nSocketGsm, 2101);
    EXPECT_EQ(p.m_nSocketGprs, 2101);
    EXPECT_EQ(p.m_nStationId, 1);
    EXPECT_EQ(p.m_strCanalRadio, "1");
    EXPECT_EQ(p.m_strPortDonnees, "C");
    EXPECT_EQ(p.m_strPortRadio, "B");
    EXPECT_EQ(p.m_strPtAccesCaster, "VRS30");
    EXPECT_EQ(p.m_nAmbiguite, 1);
    EXPECT_EQ(p.m_nFormat, 4);
    EXPECT_EQ(p.m_nMethode, 0);
    EXPECT_EQ(p.m_bEBubble, 0);
    EXPECT_EQ(p.m_nProtocoleRadio, 3);
    for (const auto* s : {&p.m_strProfil, &p.m_strModemName, &p.m_strRadioName, &p.m_strCodePin,
                          &p.m_strPointAcces, &p.m_strLoginPtAcces, &p.m_strPasswordPtAcces, &p.m_strLogin,
                          &p.m_strPassword, &p.m_strAdresseIp}) {
        EXPECT_EQ(*s, "");
    }
    // Reading creates nothing.
    EXPECT_FALSE(KeyValueExists(kGPS + "elevation"));
}

TEST_F(GPSSectionTest, NumbersAndFlagsAsStored) {
    struct Case {
        const char* name;
        const char* stored;
        double read;
        double CGPSParam::*real = nullptr;
        std::int16_t CGPSParam::*flag = nullptr;
        std::int32_t CGPSParam::*number = nullptr;
    } cases[] = {
        {"trajetsmultiples", "5", 1, nullptr, &CGPSParam::m_bTrajetsMultiples},
        {"coop", "abc", 0, nullptr, &CGPSParam::m_bCoop},
        {"GLONASS", "-1", 1, nullptr, &CGPSParam::m_bGlonass},
        {"EBUBBLE", "7", 7, nullptr, &CGPSParam::m_bEBubble},
        {"ENVIRONNEMENT", "xyz", 0, nullptr, &CGPSParam::m_nEnvironnement},
        {"PDOP", "abc", 0, &CGPSParam::m_dPdop},
        {"elevation", "15.5", 15.5, &CGPSParam::m_dElevation},
        {"STATIONID", "12abc", 12, nullptr, nullptr, &CGPSParam::m_nStationId},
        {"FORMAT", "", 0, nullptr, nullptr, &CGPSParam::m_nFormat},
    };
    for (const auto& c : cases) {
        WriteKeyString(kGPS + c.name, c.stored);
        CGPSParam p;
        ReadKeyGPS(p);
        double got = c.real ? p.*c.real : c.flag ? p.*c.flag : p.*c.number;
        EXPECT_EQ(got, c.read) << c.name << "=" << c.stored;
    }
}

TEST_F(GPSSectionTest, ElevationIsStoredWithTwoDecimals) {
    CGPSParam p;
    ReadKeyGPS(p);
    p.m_dElevation = 12.3456;
    p.m_dPdop = 4.56789;
    WriteKeyGPS(p);
    EXPECT_EQ(Stored("elevation"), "12.35");
    EXPECT_EQ(Stored("PDOP"), "4.568");
    CGPSParam back;
    ReadKeyGPS(back);
    EXPECT_EQ(back.m_dElevation, 12.35);
    EXPECT_EQ(back.m_dPdop, 4.568);
}

TEST_F(GPSSectionTest, MissingAccountValuesKeepWhatTheSetHolds) {
    CGPSParam p;
    p.m_strPassword = "caster-pw";
    p.m_strLogin = "user";
    p.m_strCodePin = "0000";
    p.m_nFormat = 9;
    p.m_nMethode = 2;
    p.m_bEBubble = 1;
    p.m_strCanalRadio = "7"; // not kept: has a default
    ReadKeyGPS(p);
    EXPECT_EQ(p.m_strPassword, "caster-pw");
    EXPECT_EQ(p.m_strLogin, "user");
    EXPECT_EQ(p.m_strCodePin, "0000");
    EXPECT_EQ(p.m_nFormat, 9);
    EXPECT_EQ(p.m_nMethode, 2);
    EXPECT_EQ(p.m_bEBubble, 1);
    EXPECT_EQ(p.m_strCanalRadio, "1");
}

TEST_F(GPSSectionTest, SecretsNeverReachTheStoreInClear) {
    CGPSParam p;
    p.m_strCodePin = "PIN-4711-kst";
    p.m_strPassword = "caster-secret-été";
    p.m_strPasswordPtAcces = "apn-secret-xyz";
    p.m_strLogin = "visible-login";
    WriteKeyGPS(p);

    for (const char* name : {"CODEPIN", "PASSWORD", "PASSWORDPTACCES"}) {
        EXPECT_TRUE(platform::secret::IsProtected(Stored(name))) << name;
    }
    auto bytes = FolderBytes(folders.Root());
    EXPECT_NE(bytes.find("visible-login"), std::string::npos); // the search does see the store
    for (const char* secret : {"PIN-4711-kst", "caster-secret", "apn-secret-xyz"}) {
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
    }

    CGPSParam back;
    ReadKeyGPS(back);
    EXPECT_EQ(back.m_strCodePin, "PIN-4711-kst");
    EXPECT_EQ(back.m_strPassword, "caster-secret-été");
    EXPECT_EQ(back.m_strPasswordPtAcces, "apn-secret-xyz");
}

TEST_F(GPSSectionTest, ClearSecretReadsAndIsSealedAtTheNextWrite) {
    WriteKeyString(kGPS + "PASSWORD", "typed-by-hand");
    CGPSParam p;
    ReadKeyGPS(p);
    EXPECT_EQ(p.m_strPassword, "typed-by-hand");
    WriteKeyGPS(p);
    EXPECT_NE(Stored("PASSWORD"), "typed-by-hand");
    EXPECT_TRUE(platform::secret::IsProtected(Stored("PASSWORD")));
    // Nor does the clear value stay in the store's file or its log.
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream in(platform::Registry::DefaultFile().string() + suffix, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("typed-by-hand"), std::string::npos) << suffix;
    }
    CGPSParam back;
    ReadKeyGPS(back);
    EXPECT_EQ(back.m_strPassword, "typed-by-hand");

    // Sealed under a key that is gone: the field keeps what it had.
    std::filesystem::remove(platform::secret::KeyFile());
    CGPSParam lost;
    lost.m_strPassword = "previous";
    ReadKeyGPS(lost);
    EXPECT_EQ(lost.m_strPassword, "previous");
}

TEST_F(GPSSectionTest, WithoutAUsableKeySecretsAreBlankedNotStoredInClear) {
    WriteKeyString(kGPS + "CODEPIN", "old-clear-pin");
    auto key = platform::secret::KeyFile();
    std::filesystem::create_directories(key.parent_path());
    std::ofstream(key) << "not a key";
    CGPSParam p;
    ReadKeyGPS(p);
    EXPECT_EQ(p.m_strCodePin, "old-clear-pin"); // a clear value needs no key
    p.m_strPassword = "new-password";
    p.m_strLogin = "login";
    WriteKeyGPS(p);
    EXPECT_EQ(Stored("CODEPIN"), "");
    EXPECT_EQ(Stored("PASSWORD"), "");
    EXPECT_EQ(Stored("LOGIN"), "login"); // the rest of the section is written
}

TEST_F(GPSSectionTest, WriteThenReadRestoresEveryField) {
    CGPSParam p;
    p.m_strProfil = "RTK réseau";
    p.m_bTrajetsMultiples = 0;
    p.m_bCoop = 0;
    p.m_bGlonass = 0;
    p.m_nEnvironnement = -3;
    p.m_dElevation = 15.25;
    p.m_dPdop = 6.125;
    p.m_dOffsetMobile = -0.042;
    p.m_strModemName = "modem";
    p.m_strRadioName = "radio";
    p.m_strCanalRadio = "12";
    p.m_strPortDonnees = "A";
    p.m_strPortRadio = "D";
    p.m_bEBubble = 3;
    p.m_strTelephone = "0612345678";
    p.m_strCodePin = "1234";
    p.m_nSocketGsm = 5000;
    p.m_strPointAcces = "internet.apn";
    p.m_strLoginPtAcces = "apnuser";
    p.m_strPasswordPtAcces = "apnpass";
    p.m_strLogin = "caster";
    p.m_strPassword = "";
    p.m_strAdresseIp = "192.0.2.10";
    p.m_strPtAccesCaster = "MOUNT1";
    p.m_nSocketGprs = 2102;
    p.m_nStationId = 42;
    p.m_nAmbiguite = 3;
    p.m_nFormat = 1;
    p.m_nMethode = 2;
    p.m_nProtocoleRadio = 5;
    WriteKeyGPS(p);
    CGPSParam back;
    back.m_strPassword = "not kept: an empty password was stored";
    ReadKeyGPS(back);
    EXPECT_EQ(back, p);
}
