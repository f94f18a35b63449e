// Driver scripts run on a link against an instrument on a pseudo-terminal
// pair, and the GNSS profiles of "GPSProfils.lst".
#include "instruments/CDrvScript.h"
#include "instruments/CGPSParam.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "instruments/LinkHooks.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsStore.h"
#include "settings/XDico.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace {

using namespace std::chrono_literals;

struct ProgressHost : kst::test::RecordingLinkHost {
    void ScriptProgress(int percent, const std::string&) override {
        if (percent >= 0) percents.push_back(percent);
    }
    std::vector<int> percents;
};

std::unique_ptr<CDrvCmd> Step(std::uint16_t type, std::string label, std::string send, std::string expected,
                              std::string positive, std::string negative = {}) {
    auto s = std::make_unique<CDrvCmd>();
    s->DRVTYPE = type;
    s->DRVLABEL = std::move(label);
    s->DRVSENDCMD = std::move(send);
    s->DRVEXPECTED = std::move(expected);
    s->DRVPOSITIVEACTION = std::move(positive);
    s->DRVNEGATIVEACTION = std::move(negative);
    return s;
}

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Ready());
        link.CreateEvents(0x7FFF, false);
        link.Port.PortName = pty.Near();
        ASSERT_TRUE(link.Port.Open(false, &link));
        // The sends of a script go through the running driver routine.
        link.m_bRunning = true;
        driver = std::thread([this] { link.RunDriver(); });
        for (const auto deadline = std::chrono::steady_clock::now() + 30s;
             !link.pAppareil.load() && std::chrono::steady_clock::now() < deadline;)
            std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        link.hStopEvent->Set();
        if (driver.joinable()) driver.join();
        link.m_bRunning = false;
    }
    std::filesystem::path Write(CDrvScript& script, const std::string& name) {
        platform::Archive ar;
        script.Serialize(ar);
        ar.Finish();
        const auto file = std::filesystem::path(GetPilotePath()) / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << ar.Bytes();
        return file;
    }

    kst::test::IsolatedUserFolders folders;
    ProgressHost host;
    kst::test::PtyPair pty;
    kst::test::InstrumentEmulator instrument{pty.Far()};
    CRecepThreadInfo link;
    std::thread driver;
};

TEST_F(ScriptTest, OneStepShowsNothingDoneAndSends) {
    CDrvScript script;
    script.m_steps.push_back(Step(0, "A", "HELLO0xDH", "", ""));
    Write(script, "one.scr");
    EXPECT_EQ(link.SendCommand("SCRIPT one.scr"), 1u);
    EXPECT_EQ(host.percents, std::vector<int>{0});
    ASSERT_TRUE(instrument.WaitReceived(6, 30s));
    EXPECT_EQ(instrument.Received(), "HELLO\r");
}

TEST_F(ScriptTest, ATestStepTakesThePositiveActionOfItsLine) {
    auto mode = CLocalVariables::Parse("Radio;MODE;Mode;%s;1;0");
    ASSERT_TRUE(mode);
    mode->valeur = "C";
    link.LocalVariables.push_back(std::make_unique<CLocalVariables>(*mode));
    CDrvScript script;
    script.m_steps.push_back(Step(1, "T", "MODE", "A\r\nB\r\nC", "ONE\r\nTWO\r\nTHREE"));
    script.m_steps.push_back(Step(0, "ONE", "1", "", "END"));
    script.m_steps.push_back(Step(0, "TWO", "2", "", "END"));
    script.m_steps.push_back(Step(0, "THREE", "3", "", "END"));
    script.m_steps.push_back(Step(0, "END", "", "", ""));
    EXPECT_TRUE(script.Run(link, nullptr));
    ASSERT_TRUE(instrument.WaitReceived(1, 30s));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(instrument.Received(), "3");
}

TEST_F(ScriptTest, ALoopStopsAtTheBoundAndLinesKeepTheirLastCharacter) {
    CDrvScript script;
    script.m_steps.push_back(Step(0, "L", "", "", "L"));
    EXPECT_FALSE(script.Run(link, nullptr));
    EXPECT_EQ(host.Messages().back(), "Script interrompu: trop d'étapes");
    EXPECT_EQ(CDrvScript::Lines("AB\nCD\r\nEF"), (std::vector<std::string>{"AB", "CD", "EF"}));
    // Messages: two characters at least between the quotes.
    EXPECT_EQ(script.DoAction(0, "\"x\""), 1);
    EXPECT_EQ(script.DoAction(0, "L \"Saut\""), 0);
    EXPECT_EQ(host.Messages().back(), "Saut");
    EXPECT_LT(script.DoAction(0, "NOWHERE"), 0);
}

TEST_F(ScriptTest, ADamagedScriptShowsItsErrorAndSendsNothing) {
    const auto file = std::filesystem::path(GetPilotePath()) / "bad.scr";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << std::string("\x02\x00\x05\x00\xFF\xFF\x01\x00\x07\x00" "CDr", 13);
    EXPECT_EQ(link.SendCommand("SCRIPT bad.scr"), 0u);
    ASSERT_FALSE(host.Messages().empty());
    EXPECT_NE(host.Messages().back().find("bad.scr"), std::string::npos);
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(instrument.Received().empty());
}

TEST_F(ScriptTest, AVersionOneFileTakesTheNegativeActionAsTimeOutAction) {
    platform::Archive ar;
    ar.WriteU16(1);
    ar.WriteCount(1);
    ar.WriteU16(0xFFFF);
    ar.WriteU16(1);
    ar.WriteU16(7);
    ar.WriteBytes("CDrvCmd");
    ar.WriteU16(0);
    for (const char* s : {"L", ""})
        ar.WriteString(s);
    ar.WriteU32(0);
    for (const char* s : {"", "", "NEG", "", ""})
        ar.WriteString(s);
    ar.Finish();
    const auto file = std::filesystem::path(GetPilotePath()) / "v1.scr";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << ar.Bytes();
    CDrvScript script;
    script.Load(file);
    ASSERT_EQ(script.m_steps.size(), 1u);
    EXPECT_EQ(script.m_steps[0]->DRVTIMEOUTACTION, "NEG");
}

class ProfilesTest : public ::testing::Test {
protected:
    void SetUp() override { WriteKeyString(".\\Config\\", dir.Path().string()); }
    std::string FileBytes() const {
        std::ifstream in(GpsProfilesPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
};

TEST_F(ProfilesTest, OneProfileIsWrittenWithItsClassAndSealedSecrets) {
    CGPSParam p;
    p.ProfileName = "Chantier";
    p.PinCode = "4321";
    p.GprsPassword = "secret-caster";
    p.AccessPointPassword = "apn-pass";
    p.ModemName = "modem";
    ASSERT_TRUE(SaveGpsProfiles({p, p}));
    const std::string bytes = FileBytes();
    ASSERT_GE(bytes.size(), 17u);
    EXPECT_EQ(bytes.substr(0, 17), std::string("\x02\x00\xFF\xFF\x01\x00\x09\x00"
                                               "CGPSParam",
                                               17));
    EXPECT_NE(bytes.find(std::string("\x01\x80", 2)), std::string::npos);
    for (const char* secret : {"4321", "secret-caster", "apn-pass"})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
    std::vector<CGPSParam> read;
    ASSERT_TRUE(LoadGpsProfiles(read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].PinCode, "4321");
    EXPECT_EQ(read[0].GprsPassword, "secret-caster");
    EXPECT_EQ(read[0].ProfileName, "Chantier");
    EXPECT_TRUE(read[0].ModemName.empty()); // not stored
}

TEST_F(ProfilesTest, AnotherSchemaIsRefusedAndNothingIsLoaded) {
    ASSERT_TRUE(SaveGpsProfiles({CGPSParam()}));
    std::string bytes = FileBytes();
    bytes[4] = 2; // the schema
    std::ofstream(GpsProfilesPath(), std::ios::binary | std::ios::trunc) << bytes;
    std::vector<CGPSParam> read(3);
    try {
        LoadGpsProfiles(read);
        FAIL() << "a schema 2 profile was read";
    } catch (const platform::ArchiveError& e) {
        EXPECT_EQ(e.Cause(), platform::ArchiveCause::BadSchema);
    }
    EXPECT_EQ(read.size(), 3u);
    std::filesystem::remove(GpsProfilesPath());
    EXPECT_FALSE(LoadGpsProfiles(read));
}

TEST_F(ProfilesTest, ADriverVariableSetsTheStoredParameter) {
    CRecepThreadInfo link;
    link.FormatFichier = 10;
    auto v = CLocalVariables::Parse("GNSS;GPSELEVATION;Masque;%.2f;15;0");
    ASSERT_TRUE(v);
    v->valeur = "15";
    link.LocalVariables.push_back(std::make_unique<CLocalVariables>(*v));
    XDico dico;
    CGPSParam registered;
    RegisterGpsParamVariables(dico, &registered);
    XDicoVariable record;
    EXPECT_EQ(dico.GetVariable("GPSPARAM.GPSCODEPIN", record), nullptr);
    ApplyGpsParamVariables(link, dico);
    CGPSParam stored;
    ReadKeyGPS(stored);
    EXPECT_DOUBLE_EQ(stored.ElevationMask, 15.0);
}

} // namespace
