/*
 * Checks how ribbon profiles are stored, read back and matched with the registered categories and
 * buttons. Expected files are built byte by byte with a small writer, so the format is tested
 * against something other than the dictionary's own output. A file keeps only text ids and flags
 * for the buttons; commands, icons and images come back from the registration when profiles are
 * updated. The fixture gives each test its own folder, dictionary and beep counter. Later tests
 * cover the fallback to the default profile, saving to the user's folder, damaged input and the
 * registered tool categories.
 */
#include "frame/ribbon/CUserProfileDictionary.h"
#include "frame/ribbon/RibbonIds.h"

#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

// Little-endian pieces of an expected file.
struct Bytes {
    std::string s;
    // The cast to unsigned makes the shifts well defined for negative values: -2 becomes FE FF FF
    // FF.
    Bytes& i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            s += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
        return *this;
    }
    // Low byte first, so 0x8005 is written as 05 80.
    Bytes& u16(std::uint16_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
        return *this;
    }
    Bytes& u8(std::uint8_t v) {
        s += static_cast<char>(v);
        return *this;
    }
    // One length byte, then the text without a terminator: "Terrain" gives 07 and seven bytes. The
    // length counts bytes, not characters, and has to stay below 256.
    Bytes& text(const std::string& t) {
        u8(static_cast<std::uint8_t>(t.size()));
        s += t;
        return *this;
    }
    // The first record of a class: 0xFFFF, schema 1, the name.
    Bytes& newClass(const std::string& name) {
        u16(0xFFFF).u16(1).u16(static_cast<std::uint16_t>(name.size()));
        s += name;
        return *this;
    }
};

// A profile "Terrain" with two categories: the first with buttons 2 and 3,
// the second without buttons.
std::unique_ptr<CUserProfile> SmallProfile() {
    // Button 2 is visible and button 3 hidden; the second category is not customizable. Both flags
    // thus occur with 0 and 1 in the expected bytes. The names 2 and 3 are text ids, their
    // commands being 10 and 11.
    auto p = std::make_unique<CUserProfile>();
    p->m_strName = "Terrain";
    CCategoryProfile* c = p->AddCategoryProfile(100, 0, 1, -1, 1);
    c->AddButtonProfile(10, 2, 0, 0, 1, -1, -1, -1);
    c->AddButtonProfile(11, 3, 1, 1, 1, -1, -1, -1)->m_bVisible = 0;
    p->AddCategoryProfile(200, 0, 1, -1, 1)->m_bCustomizable = 0;
    return p;
}

// The same profile as a version-2 file with current index 0.
std::string SmallFileVersion2() {
    Bytes b;
    // The header is the negated version, the current index and the number of profiles.
    b.i32(-2).i32(0).u16(1);
    // Classes and objects share one running count, starting at 1. A later object of a known class
    // writes 0x8000 plus that class's number instead of the name, so 0x8005 is another button and
    // 0x8003 another category. Adding a record earlier in the file shifts these numbers.
    b.newClass("CUserProfile").text("Terrain").u16(2);          // class 1, object 2
    // After the id come the visible and customizable flags, then the button count.
    b.newClass("CCategoryProfile").i32(100).u8(1).u8(1).u16(2); // class 3, object 4
    b.newClass("CButtonProfile").i32(2).u8(1).u8(1);            // class 5, object 6
    b.u16(0x8005).i32(3).u8(0).u8(1);                           // object 7
    b.u16(0x8003).i32(200).u8(1).u8(0).u16(0);                  // object 8
    return b.s;
}

class UserProfilesTest : public ::testing::Test {
protected:
    kst::test::TempDir dir;
    int beeps = 0;
    CUserProfileDictionary dict;
    UserProfilesTest() {
        // Replaces the sound with a counter. The lambda holds this, so it is valid only as long as
        // the fixture, which owns the dictionary.
        dict.m_beep = [this] { ++beeps; };
    }
    void WriteFile(const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the next line reads them.
        std::ofstream(dir.Path() / CUserProfileDictionary::kFileName, std::ios::binary) << bytes;
    }
    std::string ReadFile() {
        std::ifstream in(dir.Path() / CUserProfileDictionary::kFileName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace

TEST_F(UserProfilesTest, Version2FileIsWrittenByteForByteAndReadBackIdentical) {
    dict.m_arProfiles.push_back(SmallProfile());
    dict.m_nCurrent = 0;
    const std::string expected = SmallFileVersion2();
    EXPECT_EQ(dict.WriteBytes(), expected);

    CUserProfileDictionary back;
    ASSERT_TRUE(back.ReadBytes(expected));
    ASSERT_EQ(back.m_arProfiles.size(), 1u);
    // The current profile is a pointer into the list, not a copy.
    EXPECT_EQ(back.m_pCurrentProfile, back.m_arProfiles[0].get());
    const CUserProfile& p = *back.m_arProfiles[0];
    EXPECT_EQ(p.m_strName, "Terrain");
    ASSERT_EQ(p.m_arCategories.size(), 2u);
    EXPECT_EQ(p.m_arCategories[0]->m_arButtons[1]->m_bVisible, 0);
    EXPECT_EQ(p.m_arCategories[1]->m_bCustomizable, 0);
    // Written again without an update: the text ids and flags that were read are enough to
    // reproduce the file.
    EXPECT_EQ(back.WriteBytes(), expected);
}

TEST_F(UserProfilesTest, Version1FileHasNoCustomizableBytesAndIsSavedAsVersion2) {
    Bytes b;
    // A version-1 file has no version field. Its first number is the current index itself, here 0,
    // followed directly by the profile count.
    b.i32(0).u16(1);
    b.newClass("CUserProfile").text("Terrain").u16(2);
    b.newClass("CCategoryProfile").i32(100).u8(1).u16(2);
    b.newClass("CButtonProfile").i32(2).u8(1);
    b.u16(0x8005).i32(3).u8(0);
    b.u16(0x8003).i32(200).u8(1).u16(0);
    ASSERT_TRUE(dict.ReadBytes(b.s));
    EXPECT_EQ(dict.m_nVersion, 1);
    ASSERT_EQ(dict.m_arProfiles.size(), 1u);
    EXPECT_EQ(dict.m_arProfiles[0]->m_arCategories[1]->m_bCustomizable, 1) << "listed in the dialog";
    // The next save writes version 2: the same profile with its default customisable bytes.
    auto expected = SmallProfile();
    // SmallProfile sets this flag to 0, but a version-1 file cannot say so and reading gives 1.
    // The expected profile has to match that.
    expected->m_arCategories[1]->m_bCustomizable = 1;
    CUserProfileDictionary v2;
    v2.m_arProfiles.push_back(std::move(expected));
    v2.m_nCurrent = 0;
    EXPECT_EQ(dict.WriteBytes(), v2.WriteBytes());
}

TEST_F(UserProfilesTest, CurrentIndexOutsideTheListGivesTheDefaultProfile) {
    // -1 is still read as an index and not as a negated version, which starts at -2. 5 lies beyond
    // the empty list.
    for (std::int32_t first : {-1, 5}) {
        Bytes b;
        b.i32(first).u16(0);
        ASSERT_TRUE(dict.ReadBytes(b.s));
        EXPECT_EQ(dict.m_nVersion, 1);
        EXPECT_EQ(dict.m_pCurrentProfile, &dict.m_defaultProfile) << first;
    }
}

TEST_F(UserProfilesTest, LaterVersionBeepsLeavesTheListEmptyAndIsNotOverwritten) {
    // A profile is put in first, so the empty list after Load shows that the old content was
    // dropped.
    dict.m_arProfiles.push_back(SmallProfile());
    // -3 announces version 3, one above what the dictionary writes.
    std::string later = Bytes().i32(-3).i32(0).u16(0).s;
    WriteFile(later);
    dict.Load(dir.Path());
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(dict.m_arProfiles.empty());
    EXPECT_EQ(dict.m_pCurrentProfile, &dict.m_defaultProfile);
    // Save refuses after such a load, which keeps the newer file's content from being lost.
    EXPECT_FALSE(dict.Save(dir.Path()));
    EXPECT_EQ(ReadFile(), later);
}

TEST_F(UserProfilesTest, SaveThenLoadKeepsTheChoicesOfEveryProfile) {
    GetUserProfiles(); // the process's dictionary exists beside any other
    auto p = std::make_unique<CUserProfile>();
    p->m_strName = "Géomètre";
    RegisterAllCategories(*p);
    p->GetCategory(ribbon::kCatCarnet)->m_bVisible = 0;
    // The second button of this category is command 57601, looked up again after loading.
    p->GetCategory(ribbon::kCatFichier)->m_arButtons[1]->m_bVisible = 0;
    dict.m_arProfiles.push_back(std::move(p));
    dict.m_nCurrent = 0;
    ASSERT_TRUE(dict.Save(dir.Path()));
    const std::string first = ReadFile();

    CUserProfileDictionary back;
    back.Load(dir.Path());
    ASSERT_EQ(back.m_arProfiles.size(), 1u);
    CUserProfile* cur = back.m_pCurrentProfile;
    ASSERT_EQ(cur, back.m_arProfiles[0].get());
    EXPECT_EQ(cur->m_strName, "Géomètre");
    // FindCategory passes over hidden categories, while GetCategory returns them too; the pair of
    // checks tells "hidden" from "missing".
    EXPECT_EQ(cur->FindCategory(ribbon::kCatCarnet), nullptr) << "a hidden category stays hidden";
    ASSERT_NE(cur->GetCategory(ribbon::kCatCarnet), nullptr);
    const CCategoryProfile* fichier = cur->FindCategory(ribbon::kCatFichier);
    ASSERT_NE(fichier, nullptr);
    EXPECT_NE(fichier->FindButton(57600), nullptr);
    EXPECT_EQ(fichier->FindButton(57601), nullptr);
    EXPECT_EQ(fichier->m_arButtons[0]->m_nIconId, 15173) << "the registration gives the icon back";
    ASSERT_TRUE(back.Save(dir.Path()));
    // Loading also updates the profile from the registration, and saving after that must not
    // change a byte.
    EXPECT_EQ(ReadFile(), first);
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename(), CUserProfileDictionary::kFileName) << "no temporary file left";
    // A folder without the file: no profile of the earlier load stays.
    kst::test::TempDir empty;
    back.Load(empty.Path());
    EXPECT_TRUE(back.m_arProfiles.empty());
    EXPECT_EQ(back.m_pCurrentProfile, &back.m_defaultProfile);
}

TEST_F(UserProfilesTest, TheProgramFoldersFileIsReadAndOnlyAChangeIsWrittenToTheUsersFolder) {
    // The program folder holds the profiles the program came with.
    auto p = std::make_unique<CUserProfile>();
    p->m_strName = "Atelier";
    RegisterAllCategories(*p);
    dict.m_arProfiles.push_back(std::move(p));
    ASSERT_TRUE(dict.Save(dir.Path()));
    const std::string shipped = ReadFile();
    // The time is kept as well as the bytes, because rewriting the file with equal content would
    // pass a comparison of bytes alone.
    const auto written = fs::last_write_time(dir.Path() / CUserProfileDictionary::kFileName);

    kst::test::TempDir user;
    CUserProfileDictionary mine;
    // The user's folder is searched first and is empty here, so the file comes from the second
    // folder.
    mine.Load(user.Path(), dir.Path());
    ASSERT_EQ(mine.m_arProfiles.size(), 1u);
    EXPECT_EQ(mine.m_arProfiles[0]->m_strName, "Atelier");
    // Having nothing to write still counts as success.
    EXPECT_TRUE(mine.Save(user.Path()));
    EXPECT_FALSE(fs::exists(user.Path() / CUserProfileDictionary::kFileName))
        << "nothing changed, nothing written";

    mine.m_arProfiles[0]->GetCategory(ribbon::kCatCarnet)->m_bVisible = 0;
    ASSERT_TRUE(mine.Save(user.Path()));
    EXPECT_TRUE(fs::exists(user.Path() / CUserProfileDictionary::kFileName));
    EXPECT_EQ(ReadFile(), shipped);
    EXPECT_EQ(fs::last_write_time(dir.Path() / CUserProfileDictionary::kFileName), written);

    // The user's own file wins over the program folder's from then on.
    CUserProfileDictionary next;
    next.Load(user.Path(), dir.Path());
    ASSERT_EQ(next.m_arProfiles.size(), 1u);
    EXPECT_EQ(next.m_arProfiles[0]->FindCategory(ribbon::kCatCarnet), nullptr);
}

TEST_F(UserProfilesTest, UpdateDropsWhatIsNoLongerRegisteredAndAddsWhatIsNew) {
    auto p = std::make_unique<CUserProfile>();
    // Category 4242 and the button with text 4343 are not registered; the update has to remove
    // both.
    CCategoryProfile* gone = p->AddCategoryProfile(4242, 0, 1, -1, 1);
    gone->AddButtonProfile(1, 1, 0, 0, 1, -1, -1, -1);
    CCategoryProfile* fichier = p->AddCategoryProfile(ribbon::kCatFichier, 0, 1, -1, 1);
    fichier->AddButtonProfile(57601, 55167, 0, 0, 1, -1, -1, -1)->m_bVisible = 0;
    fichier->AddButtonProfile(99, 4343, 0, 0, 1, -1, -1, -1);
    dict.m_arProfiles.push_back(std::move(p));
    // The trip through the file format strips the command ids, so the update must find the buttons
    // by their text ids, as it does after a real load.
    ASSERT_TRUE(dict.ReadBytes(dict.WriteBytes()));
    dict.UpdateProfiles();

    const CUserProfile& q = *dict.m_arProfiles[0];
    EXPECT_EQ(q.GetCategory(4242), nullptr);
    // 4242 stood first; with it gone, the stored category moves up to index 0, ahead of the added
    // ones.
    EXPECT_EQ(q.m_arCategories[0]->m_nCategoryId, ribbon::kCatFichier) << "a stored category keeps its place";
    EXPECT_EQ(q.m_arCategories[1]->m_nCategoryId, ribbon::kCatMenuPrincipal) << "new ones follow";
    const CCategoryProfile* f = q.GetCategory(ribbon::kCatFichier);
    ASSERT_EQ(f->m_arButtons.size(), 2u);
    EXPECT_EQ(f->m_arButtons[0]->m_nTextId, 55167);
    EXPECT_EQ(f->m_arButtons[0]->m_bVisible, 0) << "the stored choice stays";
    // The command is back from the registration, found through text 55167.
    EXPECT_EQ(f->m_arButtons[0]->m_nCommandId, 57601u);
    EXPECT_EQ(f->m_arButtons[1]->m_nCommandId, 57600u) << "the new button comes at the end";
    EXPECT_EQ(f->m_arButtons[1]->m_bVisible, 1);
    // The default profile holds every registration.
    EXPECT_NE(dict.m_defaultProfile.FindCategory(ribbon::kCatSaisiePoint), nullptr);
    // This count changes with the registrations: adding or removing a category means adjusting it.
    EXPECT_EQ(dict.m_defaultProfile.m_arCategories.size(), 40u);
}

TEST_F(UserProfilesTest, OneCommandUnderTwoTextsGivesTwoButtonsAndFindButtonTakesTheFirst) {
    CCategoryProfile c;
    c.AddButtonProfile(500, 1, 0, 0, 1, -1, 7, -1);
    c.AddButtonProfile(500, 2, 1, 1, 1, -1, -1, -1);
    // Command and text together form the key. The pair 500 and 1 exists, so the first button takes
    // icon 8 and image 3 in place of 7 and 0.
    c.AddButtonProfile(500, 1, 3, 3, 1, -1, 8, -1); // the same pair: refreshed, not added
    ASSERT_EQ(c.m_arButtons.size(), 2u);
    EXPECT_EQ(c.m_arButtons[0]->m_nIconId, 8);
    // The larger of images 3 and 1; without the refresh it would be 1.
    EXPECT_EQ(c.GetMaxImage(), 3);
    EXPECT_TRUE(c.HasIcons());
    EXPECT_EQ(c.FindButton(500), c.m_arButtons[0].get());
    c.m_arButtons[0]->m_bVisible = 0;
    // The search stops at the first button with the command. That one is hidden, so the result is
    // null although the second is visible.
    EXPECT_EQ(c.FindButton(500), nullptr) << "the first match decides";
    EXPECT_EQ(CCategoryProfile().GetMaxImage(), -1);
}

TEST_F(UserProfilesTest, DamagedFilesNeverCrashAndLeaveTheDefaultProfile) {
    dict.m_arProfiles.push_back(SmallProfile());
    const std::string good = SmallFileVersion2();
    // Every cut of a good file, and the file with one byte changed.
    for (std::size_t n = 0; n < good.size(); ++n) {
        CUserProfileDictionary d;
        EXPECT_FALSE(d.ReadBytes(good.substr(0, n))) << n;
        EXPECT_TRUE(d.m_arProfiles.empty());
        EXPECT_EQ(d.m_pCurrentProfile, &d.m_defaultProfile);
    }
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 rng(25);
    for (int i = 0; i < 2000; ++i) {
        std::string bad = good;
        bad[rng() % bad.size()] = static_cast<char>(rng());
        // Each third file is also cut at a random length, which may be 0.
        if (i % 3 == 0) bad.resize(rng() % bad.size());
        CUserProfileDictionary d;
        // A changed byte can still leave a readable file, for instance a different letter in the
        // name. Success is therefore not ruled out, and only a failed read must give the default
        // profile.
        if (!d.ReadBytes(bad)) {
            EXPECT_EQ(d.m_pCurrentProfile, &d.m_defaultProfile);
        }
        // Also runs on what was read from changed bytes, where ids may match no registration.
        d.UpdateProfiles();
    }
    // A damaged file at start: the default profile serves and the save works.
    WriteFile(good.substr(0, good.size() - 3));
    dict.Load(dir.Path());
    EXPECT_TRUE(dict.m_arProfiles.empty());
    EXPECT_EQ(dict.m_pCurrentProfile, &dict.m_defaultProfile);
    // Load fills the default profile from the registration even when the file cannot be read.
    EXPECT_NE(dict.m_pCurrentProfile->FindCategory(ribbon::kCatFichier), nullptr);
    // Unlike a file of a later version, a damaged one does not block saving.
    EXPECT_TRUE(dict.Save(dir.Path()));
}

namespace {

// The text and raster tools' categories hold their buttons with the texts
// and images of their lists.
TEST(ToolCategoryProfiles, TextAndImageCategoriesHoldTheirButtons) {
    CUserProfile profile;
    RegisterAllCategories(profile);
    // Commands 32958 to 32960 occur in both categories with different texts, so each button has to
    // be looked up within its own category.
    struct Case {
        std::int32_t category;
        std::uint32_t images;
        std::vector<std::array<std::int32_t, 3>> buttons; // command, text, image
    } cases[] = {
        {33196,
         33075,
         {{32959, 33182, 0}, {32960, 33519, 7}, {32958, 33802, 0}, {32957, 57455, 4}, {6266, 54835, 2}}},
        {33195,
         33094,
         {{32960, 55125, 0},
          {32961, 55126, 1},
          {32963, 52050, 2},
          {32962, 55127, 3},
          {32958, 55128, 4},
          {32959, 55129, 5}}},
    };
    for (const Case& c : cases) {
        const CCategoryProfile* category = profile.FindCategory(c.category);
        ASSERT_NE(category, nullptr) << c.category;
        EXPECT_EQ(category->m_nImageResId, c.images);
        // The loop below looks only for expected buttons; the size check catches an extra one.
        ASSERT_EQ(category->m_arButtons.size(), c.buttons.size()) << c.category;
        for (const auto& [command, text, image] : c.buttons) {
            // FindButton skips hidden buttons, so a result also shows that the button is
            // registered as visible.
            const CButtonProfile* button = category->FindButton(static_cast<std::uint32_t>(command));
            ASSERT_NE(button, nullptr) << command;
            EXPECT_EQ(button->m_nTextId, text) << command;
            EXPECT_EQ(button->m_nSmallImage, image) << command;
        }
    }
}

} // namespace
