/*
 * Checks that a CGPSParam survives the trip through the stored GPS section, by way of WriteKeyGPS
 * and ReadKeyGPS. Tests put text in the store, directly or through a written set, then read it
 * into another set and compare. The settings folder is the shared state, and the fixture gives
 * each test its own. The PIN and the two passwords take a separate path: they are sealed on
 * writing and opened on reading with a key file, so those tests also look at the raw stored text
 * and file bytes.
 */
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

// Ends with a separator, so a value's name can be appended directly.
const std::string kGPS = ".\\Initialisation\\GPS\\";

// Gives the text as it lies in the store, without the number conversion or unsealing that
// ReadKeyGPS applies.
std::string Stored(const std::string& name) {
    return kst::test::StoredText(kGPS + name);
}

// Every byte the settings folder holds (the store, its journal, the key).
std::string FolderBytes(const std::filesystem::path& root) {
    // Files are read in binary and joined into one string, so a single search covers the whole
    // folder. Directories are skipped because they cannot be read as streams.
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
    // A new set and an empty section do not agree: the mask goes from 6 to 10, the environment
    // from 4 to 2, the ambiguity from 2 to 1 and the GSM port from 0 to 2101. Code that skips the
    // read therefore works with other values.
    CGPSParam p;
    EXPECT_EQ(p.ElevationMask, 6.0);
    EXPECT_EQ(p.Environment, 4);
    EXPECT_EQ(p.Ambiguity, 2);
    EXPECT_EQ(p.GsmSocketPort, 0);
    EXPECT_EQ(p.PhoneNumber, "*99***1#");

    ReadKeyGPS(p);
    EXPECT_EQ(p.ElevationMask, 10.0);
    EXPECT_EQ(p.PdopMax, 30.0);
    EXPECT_EQ(p.MultiPath, 1);
    EXPECT_EQ(p.Coop, 1);
    EXPECT_EQ(p.Glonass, 1);
    EXPECT_EQ(p.Environment, 2);
    EXPECT_EQ(p.AntennaOffset, 0.0);
    EXPECT_EQ(p.PhoneNumber, "*99***1#");
    EXPECT_EQ(p.GsmSocketPort, 2101);
    EXPECT_EQ(p.GprsSocketPort, 2101);
    EXPECT_EQ(p.StationId, 1);
    EXPECT_EQ(p.RadioChannel, "1");
    EXPECT_EQ(p.DataPort, "C");
    EXPECT_EQ(p.RadioPort, "B");
    EXPECT_EQ(p.CasterMountPoint, "VRS30");
    EXPECT_EQ(p.Ambiguity, 1);
    EXPECT_EQ(p.CorrectionFormat, 4);
    EXPECT_EQ(p.Method, 0);
    EXPECT_EQ(p.UseEBubble, 0);
    EXPECT_EQ(p.RadioProtocol, 3);
    for (const auto* s : {&p.ProfileName, &p.ModemName, &p.RadioName, &p.PinCode,
                          &p.AccessPoint, &p.AccessPointLogin, &p.AccessPointPassword, &p.GprsLogin,
                          &p.GprsPassword, &p.ServerAddress}) {
        EXPECT_EQ(*s, "");
    }
    // Reading creates nothing.
    EXPECT_FALSE(KeyValueExists(kGPS + "elevation"));
}

TEST_F(GPSSectionTest, NumbersAndFlagsAsStored) {
    // One of the three member pointers is set in a row and the others stay null. The rows show
    // that a flag such as coop is reduced to 0 or 1 while EBUBBLE keeps its 7, that trailing
    // letters are ignored ("12abc" is 12), and that a stored empty text reads as 0, not as the
    // default.
    struct Case {
        const char* name;
        const char* stored;
        double read;
        double CGPSParam::*real = nullptr;
        std::int16_t CGPSParam::*flag = nullptr;
        std::int32_t CGPSParam::*number = nullptr;
    } cases[] = {
        {"trajetsmultiples", "5", 1, nullptr, &CGPSParam::MultiPath},
        {"coop", "abc", 0, nullptr, &CGPSParam::Coop},
        {"GLONASS", "-1", 1, nullptr, &CGPSParam::Glonass},
        {"EBUBBLE", "7", 7, nullptr, &CGPSParam::UseEBubble},
        {"ENVIRONNEMENT", "xyz", 0, nullptr, &CGPSParam::Environment},
        {"PDOP", "abc", 0, &CGPSParam::PdopMax},
        {"elevation", "15.5", 15.5, &CGPSParam::ElevationMask},
        {"STATIONID", "12abc", 12, nullptr, nullptr, &CGPSParam::StationId},
        {"FORMAT", "", 0, nullptr, nullptr, &CGPSParam::CorrectionFormat},
    };
    for (const auto& c : cases) {
        WriteKeyString(kGPS + c.name, c.stored);
        CGPSParam p;
        ReadKeyGPS(p);
        // Falls through to the number pointer, so a row must set one of the three or a null member
        // pointer is used.
        double got = c.real ? p.*c.real : c.flag ? p.*c.flag : p.*c.number;
        EXPECT_EQ(got, c.read) << c.name << "=" << c.stored;
    }
}

TEST_F(GPSSectionTest, ElevationIsStoredWithTwoDecimals) {
    CGPSParam p;
    ReadKeyGPS(p);
    p.ElevationMask = 12.3456;
    p.PdopMax = 4.56789;
    WriteKeyGPS(p);
    // Rounded, not cut: 12.3456 becomes 12.35. The lost digits do not come back, as the second
    // read shows.
    EXPECT_EQ(Stored("elevation"), "12.35");
    EXPECT_EQ(Stored("PDOP"), "4.568");
    CGPSParam back;
    ReadKeyGPS(back);
    EXPECT_EQ(back.ElevationMask, 12.35);
    EXPECT_EQ(back.PdopMax, 4.568);
}

TEST_F(GPSSectionTest, MissingAccountValuesKeepWhatTheSetHolds) {
    CGPSParam p;
    p.GprsPassword = "caster-pw";
    p.GprsLogin = "user";
    p.PinCode = "0000";
    // These three behave like the account values: the missing name leaves 9, 2 and 1 in place,
    // whereas the radio channel below is reset to "1".
    p.CorrectionFormat = 9;
    p.Method = 2;
    p.UseEBubble = 1;
    p.RadioChannel = "7"; // not kept: has a default
    ReadKeyGPS(p);
    EXPECT_EQ(p.GprsPassword, "caster-pw");
    EXPECT_EQ(p.GprsLogin, "user");
    EXPECT_EQ(p.PinCode, "0000");
    EXPECT_EQ(p.CorrectionFormat, 9);
    EXPECT_EQ(p.Method, 2);
    EXPECT_EQ(p.UseEBubble, 1);
    EXPECT_EQ(p.RadioChannel, "1");
}

TEST_F(GPSSectionTest, SecretsNeverReachTheStoreInClear) {
    CGPSParam p;
    p.PinCode = "PIN-4711-kst";
    p.GprsPassword = "caster-secret-été";
    p.AccessPointPassword = "apn-secret-xyz";
    p.GprsLogin = "visible-login";
    WriteKeyGPS(p);

    for (const char* name : {"CODEPIN", "PASSWORD", "PASSWORDPTACCES"}) {
        EXPECT_TRUE(platform::secret::IsProtected(Stored(name))) << name;
    }
    auto bytes = FolderBytes(folders.Root());
    EXPECT_NE(bytes.find("visible-login"), std::string::npos); // the search does see the store
    // The caster password is searched without its accented end, so the match does not depend on
    // how those letters are encoded.
    for (const char* secret : {"PIN-4711-kst", "caster-secret", "apn-secret-xyz"}) {
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
    }

    CGPSParam back;
    ReadKeyGPS(back);
    EXPECT_EQ(back.PinCode, "PIN-4711-kst");
    EXPECT_EQ(back.GprsPassword, "caster-secret-été");
    EXPECT_EQ(back.AccessPointPassword, "apn-secret-xyz");
}

TEST_F(GPSSectionTest, ClearSecretReadsAndIsSealedAtTheNextWrite) {
    WriteKeyString(kGPS + "PASSWORD", "typed-by-hand");
    CGPSParam p;
    ReadKeyGPS(p);
    EXPECT_EQ(p.GprsPassword, "typed-by-hand");
    // Reading left the store as it was; it is this write that replaces the clear text by a sealed
    // one.
    WriteKeyGPS(p);
    EXPECT_NE(Stored("PASSWORD"), "typed-by-hand");
    EXPECT_TRUE(platform::secret::IsProtected(Stored("PASSWORD")));
    // Nor does the clear value stay in the store's file or its log.
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream in(platform::Registry::DefaultFile().string() + suffix, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration. If there is
        // no log file, the stream gives an empty string and the check holds.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("typed-by-hand"), std::string::npos) << suffix;
    }
    CGPSParam back;
    ReadKeyGPS(back);
    EXPECT_EQ(back.GprsPassword, "typed-by-hand");

    // Sealed under a key that is gone: the field keeps what it had.
    std::filesystem::remove(platform::secret::KeyFile());
    CGPSParam lost;
    // A value that is neither empty nor the stored one, so that "kept" can be told from "blanked"
    // and from "read".
    lost.GprsPassword = "previous";
    ReadKeyGPS(lost);
    EXPECT_EQ(lost.GprsPassword, "previous");
}

TEST_F(GPSSectionTest, WithoutAUsableKeySecretsAreBlankedNotStoredInClear) {
    WriteKeyString(kGPS + "CODEPIN", "old-clear-pin");
    auto key = platform::secret::KeyFile();
    // Nothing has been sealed yet, so the key's folder may not exist, and opening a stream does
    // not create folders.
    std::filesystem::create_directories(key.parent_path());
    std::ofstream(key) << "not a key";
    CGPSParam p;
    ReadKeyGPS(p);
    EXPECT_EQ(p.PinCode, "old-clear-pin"); // a clear value needs no key
    p.GprsPassword = "new-password";
    p.GprsLogin = "login";
    WriteKeyGPS(p);
    // The PIN was not changed by this test, yet the write blanks it too: without a key the old
    // clear value is removed, not left behind.
    EXPECT_EQ(Stored("CODEPIN"), "");
    EXPECT_EQ(Stored("PASSWORD"), "");
    EXPECT_EQ(Stored("LOGIN"), "login"); // the rest of the section is written
}

TEST_F(GPSSectionTest, WriteThenReadRestoresEveryField) {
    // Apart from the empty caster password, each value differs from what an empty section reads
    // as, so a name left out on either side shows up. The two-decimal mask survives the rounding
    // done on writing.
    CGPSParam p;
    p.ProfileName = "RTK réseau";
    p.MultiPath = 0;
    p.Coop = 0;
    p.Glonass = 0;
    p.Environment = -3;
    p.ElevationMask = 15.25;
    p.PdopMax = 6.125;
    p.AntennaOffset = -0.042;
    p.ModemName = "modem";
    p.RadioName = "radio";
    p.RadioChannel = "12";
    p.DataPort = "A";
    p.RadioPort = "D";
    p.UseEBubble = 3;
    p.PhoneNumber = "0612345678";
    p.PinCode = "1234";
    p.GsmSocketPort = 5000;
    p.AccessPoint = "internet.apn";
    p.AccessPointLogin = "apnuser";
    p.AccessPointPassword = "apnpass";
    p.GprsLogin = "caster";
    p.GprsPassword = "";
    p.ServerAddress = "192.0.2.10";
    p.CasterMountPoint = "MOUNT1";
    p.GprsSocketPort = 2102;
    p.StationId = 42;
    p.Ambiguity = 3;
    p.CorrectionFormat = 1;
    p.Method = 2;
    p.RadioProtocol = 5;
    WriteKeyGPS(p);
    CGPSParam back;
    // A stored empty text is not a missing one: it must overwrite this value, where a missing name
    // would have kept it.
    back.GprsPassword = "not kept: an empty password was stored";
    ReadKeyGPS(back);
    EXPECT_EQ(back, p);
}
