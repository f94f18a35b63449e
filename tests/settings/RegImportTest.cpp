#include "settings/RegFileImport.h"

#include "platform/registry/Registry.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::Registry;

namespace {

const std::string kApp = "Software\\Quorvane\\Rizovovizad";

// The text as the registry editor writes it: UTF-16 LE with a byte-order
// mark. Only characters of the first plane are used here.
void WriteUtf16(const fs::path& file, const std::u16string& text) {
    std::ofstream out(file, std::ios::binary);
    out.put(static_cast<char>(0xFF)).put(static_cast<char>(0xFE));
    for (char16_t c : text)
        out.put(static_cast<char>(c & 0xFF)).put(static_cast<char>(c >> 8));
}

std::string Value(int root, const std::string& key, const std::string& name) {
    auto v = Registry::User().Query(root, key, name);
    return v ? v->data : "<missing>";
}

class RegImportTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
};

} // namespace

TEST_F(RegImportTest, StringValuesOfTheProgramsKeysAreImported) {
    const fs::path file = dir / "preset.reg";
    WriteUtf16(file, u"Windows Registry Editor Version 5.00\r\n"
                     u"\"Avant\"=\"no key open yet\"\r\n"
                     u"\r\n"
                     u"[HKEY_CURRENT_USER\\Software\\Quorvane\\Rizovovizad\\Initialisation\\Dessin]\r\n"
                     u"  \"Accrochage\"=\"9\"  \r\n"
                     u"\"Compteur\"=dword:00000010\r\n"
                     u"\"Chemin\"=\"C:\\\\Sites\\\\Relevé\"\r\n"
                     u"@=\"défaut\"\r\n"
                     u"; a comment\r\n"
                     u"[HKEY_USERS\\S-1-5\\Software\\Quorvane\\Rizovovizad\\X]\r\n"
                     u"\"Perdu\"=\"1\"\r\n"
                     u"[HKEY_CURRENT_USER\\Software\\Quorvane\\Rizovovizad\\GPS]\r\n"
                     u"\"Regions\"=\"3\"\r\n"
                     u"[-HKEY_CURRENT_USER\\Software\\Quorvane\\Rizovovizad\\GPS]\r\n"
                     u"\"Apres\"=\"skipped\"\r\n"
                     u"[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Rizovovizad\\Machine]\r\n"
                     u"\"M\"=\"2\"");
    const XRegImportResult r = ImportRegFile(file);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.values, 5);
    EXPECT_EQ(r.refusedKeys, 0);
    const std::string dessin = kApp + "\\Initialisation\\Dessin";
    EXPECT_EQ(Value(1, dessin, "Accrochage"), "9");
    EXPECT_EQ(Value(1, dessin, "Compteur"), "<missing>");
    EXPECT_EQ(Value(1, dessin, "Chemin"), "C:\\\\Sites\\\\Relevé") << "no escape is decoded";
    EXPECT_EQ(Value(1, dessin, ""), "défaut");
    EXPECT_EQ(Value(1, dessin, "Avant"), "<missing>");
    EXPECT_EQ(Value(1, kApp + "\\X", "Perdu"), "<missing>");
    EXPECT_EQ(Value(1, kApp + "\\GPS", "Regions"), "3");
    EXPECT_EQ(Value(1, kApp + "\\GPS", "Apres"), "<missing>");
    EXPECT_EQ(Value(2, kApp + "\\Machine", "M"), "2");
    // The values are what the settings store reads.
    std::string snap;
    EXPECT_TRUE(ReadKeyString(".\\Initialisation\\Dessin\\Accrochage", snap, 256, ""));
    EXPECT_EQ(snap, "9");
}

TEST_F(RegImportTest, KeysOutsideTheProgramsTreeAreRefused) {
    const fs::path file = dir / "hostile.reg";
    WriteUtf16(file, u"REGEDIT4\r\n"
                     u"[HKEY_CLASSES_ROOT\\.kst]\r\n@=\"Other\"\r\n"
                     u"[HKEY_LOCAL_MACHINE\\Software\\Vendor\\Run]\r\n\"x\"=\"/bin/sh\"\r\n"
                     u"[HKEY_CURRENT_USER\\Software\\Quorvane\\RizovovizadExtra]\r\n\"y\"=\"1\"\r\n"
                     u"[HKEY_CURRENT_USER]\r\n\"z\"=\"1\"\r\n"
                     u"[HKEY_CURRENT_USER\\Software\\Quorvane\\Rizovovizad]\r\n\"ok\"=\"1\"\r\n");
    const XRegImportResult r = ImportRegFile(file);
    EXPECT_TRUE(r.read);
    EXPECT_EQ(r.refusedKeys, 4);
    EXPECT_EQ(r.values, 1);
    EXPECT_FALSE(Registry::User().KeyExists(0, ".kst"));
    EXPECT_FALSE(Registry::User().KeyExists(2, "Software\\Vendor\\Run"));
    EXPECT_FALSE(Registry::User().KeyExists(1, "Software\\Quorvane\\RizovovizadExtra"));
    EXPECT_EQ(Value(1, "HKEY_CURRENT_USER", "z"), "<missing>");
    EXPECT_EQ(Value(1, kApp, "ok"), "1");
}

TEST_F(RegImportTest, LongValuesAndReturnsInsideValuesAreStoredWhole) {
    const fs::path file = dir / "long.reg";
    const std::u16string path(3000, u'p');
    WriteUtf16(file, u"Windows Registry Editor Version 5.00\r\n"
                     u"[HKEY_CURRENT_USER\\Software\\Quorvane\\Rizovovizad\\Long]\r\n"
                     u"\"Chemin\"=\"" + path + u"\"\r\n"
                     u"\"Deux\"=\"ligne\run\"\r\n"
                     u"\"Apres\"=\"2\"\r\n");
    const XRegImportResult r = ImportRegFile(file);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.values, 3);
    EXPECT_EQ(Value(1, kApp + "\\Long", "Chemin"), std::string(3000, 'p'));
    EXPECT_EQ(Value(1, kApp + "\\Long", "Deux"), "ligne\run");
    EXPECT_EQ(Value(1, kApp + "\\Long", "Apres"), "2");
}

TEST_F(RegImportTest, AFileThatCannotBeReadChangesNothing) {
    EXPECT_FALSE(ImportRegFile(dir / "missing.reg").read);
    fs::create_directory(dir / "folder.reg");
    EXPECT_FALSE(ImportRegFile(dir / "folder.reg").read);
    EXPECT_FALSE(Registry::User().KeyExists(1, kApp));
}

TEST_F(RegImportTest, DefaultFileIsImportedOnceAndRemoved) {
    const fs::path file = dir / "default.reg";
    WriteUtf16(file,
               u"[HKEY_CURRENT_USER\\Software\\Quorvane\\Rizovovizad\\Initialisation]\r\n\"A\"=\"1\"\r\n");
    EXPECT_TRUE(ImportDefaultRegFile(dir.Path()).Ok());
    EXPECT_EQ(Value(1, kApp + "\\Initialisation", "A"), "1");
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(
        Registry::User().Set(1, kApp + "\\Initialisation", "A", {platform::RegistryType::String, "user"}));
    EXPECT_FALSE(ImportDefaultRegFile(dir.Path()).attempted) << "the second start finds nothing";
    EXPECT_EQ(Value(1, kApp + "\\Initialisation", "A"), "user");
}

TEST_F(RegImportTest, DefaultFileThatCannotBeDeletedIsNotImportedAgain) {
    const fs::path file = dir / "default.reg";
    WriteUtf16(file,
               u"[HKEY_CURRENT_USER\\Software\\Quorvane\\Rizovovizad\\Initialisation]\r\n\"A\"=\"1\"\r\n");
    // A write-protected program folder; root ignores the mode, so the file
    // is made immutable instead where the file system allows it.
    chmod(dir.Path().c_str(), 0555);
    bool immutable = false;
    if (getuid() == 0)
        immutable = std::system(("chattr +i '" + file.string() + "' 2>/dev/null").c_str()) == 0;
    struct Restore {
        const kst::test::TempDir& d;
        fs::path f;
        bool immutable;
        ~Restore() {
            if (immutable) std::system(("chattr -i '" + f.string() + "'").c_str());
            chmod(d.Path().c_str(), 0755);
        }
    } restore{dir, file, immutable};
    if (getuid() == 0 && !immutable) GTEST_SKIP() << "no way to protect a file from root on this file system";

    EXPECT_TRUE(ImportDefaultRegFile(dir.Path()).Ok());
    ASSERT_TRUE(fs::exists(file));
    ASSERT_TRUE(
        Registry::User().Set(1, kApp + "\\Initialisation", "A", {platform::RegistryType::String, "user"}));
    EXPECT_FALSE(ImportDefaultRegFile(dir.Path()).attempted) << "the same file is not applied again";
    EXPECT_EQ(Value(1, kApp + "\\Initialisation", "A"), "user");
}
