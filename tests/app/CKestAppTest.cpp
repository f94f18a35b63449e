/*
 * Checks the application object without a main window: angle conventions, single instance,
 * remembered commands, message sinks, reactors, operators, themes and program folders. One
 * CKestApp may live at a time, so each test keeps its own on the stack and must let it go before
 * the next begins. Tests that write settings first set up IsolatedUserFolders, and those that need
 * program files point KESTRANE_DATA_DIR at a temporary folder and unset it at the end.
 */
#include "app/CKestApp.h"

#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

constexpr double kPi = 3.141592653589793;

struct AngleCase {
    // Internal bearing, in radians counter-clockwise from east, at which the user's angle is 0:
    // kPi / 2 is north.
    double origin;
    // Unit and direction together. In the cases below 8 goes with grads and 4 with degrees, 1 with
    // counter-clockwise and 2 with clockwise, so 10 means clockwise grads.
    std::uint16_t flags;
    double angle;  // user angle
    double radian; // expected internal bearing
};

class AngleConversionTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AngleConversionTest, BothWays) {
    const AngleCase& c = GetParam();
    CKestApp app;
    app.m_options.m_dOrigineAngles = c.origin;
    app.m_options.m_wFlagsAngles = c.flags;
    EXPECT_NEAR(app.AngleToRadian(c.angle), c.radian, 1e-12);
    double back = app.RadianToAngle(c.radian);
    // AngleUnit is half a turn, so this is 400 in grads and 360 in degrees.
    double full = app.AngleUnit() * 2;
    // Both sides are reduced to one turn because the way back is folded: 400 grads goes in and 0
    // comes out.
    EXPECT_NEAR(std::fmod(back, full), std::fmod(c.angle, full), 1e-9);
    EXPECT_GE(back, 0.0);
    EXPECT_LT(back, full);
}

// Clockwise angles are subtracted from the origin and the result folded into one turn. For 300
// grads from north, kPi / 2 - 3 * kPi / 2 is -kPi, which folds to kPi.
INSTANTIATE_TEST_SUITE_P(Conventions, AngleConversionTest,
                         ::testing::Values(
                             // Defaults: grads, clockwise from north.
                             AngleCase{kPi / 2, 10, 0, kPi / 2}, AngleCase{kPi / 2, 10, 100, 0},
                             AngleCase{kPi / 2, 10, 300, kPi}, AngleCase{kPi / 2, 10, 50, kPi / 4},
                             // Counter-clockwise grads from east: the bearing itself, 400 folds to 0.
                             AngleCase{0, 9, 400, 0}, AngleCase{0, 9, 100, kPi / 2},
                             // Degrees, counter-clockwise from north.
                             AngleCase{kPi / 2, 5, 90, kPi}, AngleCase{kPi / 2, 5, 270, 0},
                             // Degrees clockwise from east.
                             AngleCase{0, 6, 90, 3 * kPi / 2}));

TEST(CKestAppTest, DefaultAnglesAndUnitConversions) {
    CKestApp app;
    EXPECT_NEAR(app.AngleToRadian(0), kPi / 2, 1e-15);
    EXPECT_NEAR(app.AngleToRadian(100), 0, 1e-15);
    EXPECT_NEAR(app.RadianToAngle(0), 100, 1e-12);
    // Unit conversions ignore origin and direction: they carry differences.
    EXPECT_DOUBLE_EQ(app.RadianToAngleUnit(kPi), 200);
    // The sign survives and nothing is folded: -50 of 200 grads per half turn is -kPi / 4.
    EXPECT_DOUBLE_EQ(app.AngleUnitToRadian(-50), -kPi / 4);
    app.m_options.m_wFlagsAngles = 4 | 2;
    EXPECT_DOUBLE_EQ(app.RadianToAngleUnit(kPi), 180);
    app.m_options.m_wFlagsAngles = 9;
    app.m_options.m_dOrigineAngles = 0;
    // A whole turn comes back as 0, not as 400.
    EXPECT_NEAR(app.RadianToAngle(2 * kPi), 0, 1e-12);
}

TEST(CKestAppTest, StoredAngleSettingsReachTheConversions) {
    kst::test::IsolatedUserFolders folders;
    // Degrees, counter-clockwise ("Sens direct"), from north.
    WriteKeyString(".\\Initialisation\\Angles\\Flags", "5");
    WriteKeyString(".\\Initialisation\\Angles\\Origine", "0");
    CKestApp app;
    app.ReadSettings();
    EXPECT_EQ(app.m_options.m_wFlagsAngles, 5);
    // With a stored origin of 0 and a counter-clockwise direction the user's angle is the internal
    // bearing itself, merely in degrees.
    EXPECT_NEAR(app.AngleToRadian(90), kPi / 2, 1e-12);
    EXPECT_NEAR(app.RadianToAngle(kPi), 180, 1e-12);
}

TEST(CKestAppTest, OneObjectReachedThroughTheAccessors) {
    // Holds when no earlier test has left an application object alive.
    EXPECT_EQ(GetKestApp(), nullptr);
    EXPECT_EQ(GetAppServices(), nullptr);
    {
        CKestApp app;
        EXPECT_EQ(GetKestApp(), &app);
        EXPECT_EQ(GetAppServices(), &app);
        EXPECT_THROW(CKestApp second, std::logic_error);
        // The constructor that threw must not have replaced or cleared the registration of the
        // first object.
        EXPECT_EQ(GetKestApp(), &app);
    }
    EXPECT_EQ(GetKestApp(), nullptr);
    EXPECT_EQ(GetAppServices(), nullptr);
}

TEST(CKestAppTest, RecentCommandWritesOnlyAChange) {
    kst::test::IsolatedUserFolders folders;
    CKestApp app;
    std::string path = CKestApp::ProfilePath("options", "Recent Command");
    // Empty equals the value the object starts with, so no key is created.
    app.SetRecentCommand("");
    EXPECT_FALSE(KeyValueExists(path));
    app.SetRecentCommand("LINE");
    std::string stored;
    ASSERT_TRUE(ReadKeyString(path, stored, 256, ""));
    EXPECT_EQ(stored, "LINE");
    // The same command again must not touch the profile.
    WriteKeyString(path, "changed elsewhere");
    // Compared with the command the object holds, not with the stored one; the text planted in the
    // profile therefore survives.
    app.SetRecentCommand("LINE");
    ReadKeyString(path, stored, 256, "");
    EXPECT_EQ(stored, "changed elsewhere");
    EXPECT_EQ(app.GetRecentCommand(), "LINE");

    EXPECT_EQ(app.GetRecentGsModule(), "VuvIvovavU.txv");
    app.SetRecentGsModule("other.txv");
    ReadKeyString(CKestApp::ProfilePath("options", "recent GS"), stored, 256, "");
    EXPECT_EQ(stored, "other.txv");
    EXPECT_EQ(app.GetRecentGsModule(), "other.txv");
}

TEST(CKestAppTest, FeatureActiveFromTheRadius) {
    CKestApp app;
    EXPECT_TRUE(app.IsFeatureActive());
    // Zero and negative radii switch the feature off; 1 is the smallest that switches it on.
    for (std::int16_t radius : {0, -1, -60}) {
        app.m_options.m_wOperatorSelectorRadius = radius;
        EXPECT_FALSE(app.IsFeatureActive()) << radius;
    }
    app.m_options.m_wOperatorSelectorRadius = 1;
    EXPECT_TRUE(app.IsFeatureActive());
}

TEST(CKestAppTest, MessagesGoVerbatimToPromptElseStatus) {
    CKestApp app;
    std::string prompt, status;
    app.m_statusSink = [&](const std::string& t) { status = t; };
    // The percent signs would be altered or misread if the text were ever used as a format.
    app.PutMessage("100% %s %d");
    EXPECT_EQ(status, "100% %s %d");
    // Once a prompt sink is set it takes the message alone, and the status keeps its earlier text.
    app.m_promptSink = [&](const std::string& t) { prompt = t; };
    app.PutMessage("Point suivant:");
    EXPECT_EQ(prompt, "Point suivant:");
    EXPECT_EQ(status, "100% %s %d");
    // Without a message box, a question is answered No.
    EXPECT_EQ(app.ShowMessage("Continuer?", 36), 7);
    EXPECT_EQ(app.ShowMessage("Fait", 64), 1);
}

TEST(CKestAppTest, ReactorsKeepOrderAndAreNeverTwiceInTheList) {
    CKestApp app;
    struct Idle : XAppReactor {
        void OnIdle() override {}
    } a, b, c;
    app.AddAppReactor(&a);
    app.AddAppReactor(&b);
    // Adding a second time neither duplicates the reactor nor moves it: a stays ahead of b.
    app.AddAppReactor(&a);
    app.AddAppReactor(&c);
    EXPECT_EQ(app.GetAppReactors(), (std::vector<XAppReactor*>{&a, &b, &c}));
    app.RemoveAppReactor(&b);
    // Removing a reactor that is no longer in the list changes nothing.
    app.RemoveAppReactor(&b);
    EXPECT_EQ(app.GetAppReactors(), (std::vector<XAppReactor*>{&a, &c}));
}

} // namespace

namespace {

TEST(OperatorsTest, UsersFileLinesLoseTheirLeadingNonLetters) {
    // Mixes a byte order mark, both line endings and Latin-1 bytes. The leading 0xC9 is dropped as
    // a non-letter, giving "lise", while 0xE9 inside a name becomes a UTF-8 "é". Trailing blanks
    // stay, and lines left without a letter, such as "123", give no entry.
    std::string bytes = "\xEF\xBB\xBFJean Dupont\r\n  12 Marie  \n\xC9lise\n\n123\nZo\xE9";
    EXPECT_EQ(XCadApp::ParseUsersFile(bytes),
              (std::vector<std::string>{"Jean Dupont", "Marie  ", "lise", "Zoé"}));
    EXPECT_TRUE(XCadApp::ParseUsersFile("").empty());
}

TEST(OperatorsTest, SelectionThroughTheLoginDialog) {
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir programDir;
    setenv("KESTRANE_DATA_DIR", programDir.Path().c_str(), 1);
    CKestApp app;
    // No file, no names: nothing asked.
    EXPECT_TRUE(app.SelectUser(nullptr));
    std::vector<std::string> seen;
    // Stands in for the user: accepts while no operator is chosen and cancels afterwards, so the
    // second call with the same file takes the cancel path.
    app.m_userLoginDialog = [&](const std::vector<std::string>& names,
                                const std::string& current) -> std::optional<std::string> {
        seen = names;
        if (current.empty()) return std::string("Anne/Paul");
        return std::nullopt;
    };
    // The temporary stream closes at the end of this statement, so the file is complete before
    // SelectUser reads it.
    std::ofstream(programDir / "users.ini", std::ios::binary) << "Anne\r\nPaul\r\n";
    EXPECT_TRUE(app.SelectUser(nullptr));
    EXPECT_EQ(seen, (std::vector<std::string>{"Anne", "Paul"}));
    EXPECT_EQ(app.GetOperatorNames(), "Anne/Paul");
    // Cancel: the start may not go on, the choice stays.
    EXPECT_FALSE(app.SelectUser(nullptr));
    EXPECT_EQ(app.GetOperatorNames(), "Anne/Paul");
    std::ofstream(programDir / "users.ini", std::ios::trunc);
    EXPECT_TRUE(app.SelectUser(nullptr)); // an empty file asks nothing
    // The variable belongs to the whole process and would otherwise reach later tests.
    unsetenv("KESTRANE_DATA_DIR");
}

TEST(OperatorsTest, ThemePathsAreKnownComponentByComponent) {
    CKestApp app;
    EXPECT_FALSE(app.IsKnownThemePath("Reseaux"));
    app.m_arrThemes = {"Reseaux", "EU", "|X"};
    // A path is known when each part between bars is in the list, in whatever order and with exact
    // case. "|X" is known because it is listed with its bar, but "Reseaux||X" is not.
    const std::pair<const char*, bool> cases[] = {
        {"Reseaux", true},  {"Reseaux|EU", true}, {"Reseaux|EP", false}, {"EU|Reseaux", true},
        {"reseaux", false}, {"|X", true},         {"Reseaux||X", false},
    };
    for (auto [path, known] : cases)
        EXPECT_EQ(app.IsKnownThemePath(path), known) << path;
}

} // namespace

namespace {

// Each movable folder: its setting wins, with the getter's final "/" rule;
// without it the default, the program's or the user's.
TEST(ProgramFoldersTest, EachFolderFollowsItsSettingOrItsDefault) {
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir root;
    const std::filesystem::path program = root.Path() / "share" / "kestrane";
    std::filesystem::create_directories(program);
    setenv("KESTRANE_DATA_DIR", program.c_str(), 1);
    const std::string p = program.string() + "/";
    // Taken after the isolated folders are set up; the variable must exist, since a std::string
    // cannot be built from a null pointer.
    const std::string data = std::string(std::getenv("XDG_DATA_HOME")) + "/Quorvane/";
    struct Case {
        std::string (*get)();
        bool (*set)(const std::string&);
        std::string byDefault, setting, result;
    };
    // Two rules for the final "/" show in the results: the configuration and driver folders gain
    // one when it is missing, the others lose theirs. The rule touches settings alone, so the
    // default "Dessin/" keeps its slash.
    const Case cases[] = {
        {&XCadApp::GetBibliothequesPath, &XCadApp::SetBibliothequesPath, p + "BIBLIO", "/b/", "/b"},
        {&XCadApp::GetConfigPath, &XCadApp::SetConfigPath, p + "config/", "/c", "/c/"},
        {&XCadApp::GetDessinPath, &XCadApp::SetDessinPath, data + "Dessin/", "/d/", "/d"},
        {&XCadApp::GetModelesPath, &XCadApp::SetModelesPath, p + "MODELES", "/m/", "/m"},
        {&XCadApp::GetPilotePath, &XCadApp::SetPilotePath, data + "Pilotes/", "/pi", "/pi/"},
        {&XCadApp::GetWorkingPath, &XCadApp::SetWorkingPath, data + "Travail/", "/t/", "/t"},
        {&XCadApp::GetScenesPath, &XCadApp::SetScenesPath, "", "/s/", "/s"},
        {&XCadApp::GetPendrakeMapsPath, &XCadApp::SetPendrakeMapsPath, "", "rel/p/", "rel/p"},
    };
    for (const Case& c : cases) {
        // The default has to be read before the setter runs, because the setting then persists for
        // the rest of the test.
        EXPECT_EQ(c.get(), c.byDefault) << c.setting;
        ASSERT_TRUE(c.set(c.setting));
        EXPECT_EQ(c.get(), c.result) << c.setting;
    }
    // An empty setting is still the user's: the rule applies to it.
    ASSERT_TRUE(XCadApp::SetConfigPath(""));
    // The empty setting gains the final "/" here, while the drawing folder below, whose rule
    // removes one, stays empty.
    EXPECT_EQ(XCadApp::GetConfigPath(), "/");
    ASSERT_TRUE(XCadApp::SetDessinPath(""));
    EXPECT_EQ(XCadApp::GetDessinPath(), "");

    // The sibling folders, resolved, once they are there.
    ASSERT_TRUE(XCadApp::SetScenesPath("x"));
    std::filesystem::create_directories(root.Path() / "share" / "Scenes");
    std::filesystem::create_directories(root.Path() / "share" / "Pendrake" / "maps");
    // Replaces the settings written so far, "x" among them, so the getters fall back to their
    // defaults and find the folders just created beside the program's.
    kst::test::IsolatedUserFolders fresh;
    EXPECT_EQ(XCadApp::GetScenesPath(),
              std::filesystem::canonical(root.Path() / "share" / "Scenes").string());
    EXPECT_EQ(XCadApp::GetPendrakeMapsPath(),
              std::filesystem::canonical(root.Path() / "share" / "Pendrake" / "maps").string());
    // The fixed ones.
    EXPECT_EQ(XCadApp::GetDriversPath(), p + "Drivers/");
    EXPECT_EQ(XCadApp::GetSymbPath(), p + "Symb/");
    EXPECT_EQ(XCadApp::GetCasterFile(), p + "Caster.cfg");
    EXPECT_EQ(XCadApp::GetGsmFile(), p + "GSM.cfg");
    // The cache variable is read at this point so that it matches the second set of user folders.
    EXPECT_EQ(XCadApp::GetUpdatePath(), std::string(std::getenv("XDG_CACHE_HOME")) + "/Quorvane/Update/");
    EXPECT_EQ(XCadApp::GetGpsConfigFile(), XCadApp::GetEtcPath() + "Gps.cfg");

    // The folders below the application reach the same getters.
    CKestApp app;
    XAppServices& services = *GetAppServices();
    // Goes through the same rule as the static setter, which is why the final "/" is gone in both
    // getters.
    ASSERT_TRUE(services.SetProgramFolder(XProgramFolder::kTravail, "/chantiers/"));
    EXPECT_EQ(XCadApp::GetWorkingPath(), "/chantiers");
    EXPECT_EQ(services.GetProgramFolder(XProgramFolder::kTravail), "/chantiers");
    EXPECT_EQ(services.GetProgramFolder(XProgramFolder::kSymb), p + "Symb/");
    // A refused change must also leave the folder as it was, which the next check confirms.
    EXPECT_FALSE(services.SetProgramFolder(XProgramFolder::kSymb, "/ailleurs")) << "fixed";
    EXPECT_EQ(services.GetProgramFolder(XProgramFolder::kSymb), p + "Symb/");
    unsetenv("KESTRANE_DATA_DIR");
}

} // namespace
