// What opening and saving a site may do to the files around it: a damaged
// site is refused without ending the program, opening touches no drawing,
// saving keeps the file's rights, links and backup whole.
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "entities/XLine.h"
#include "platform/archive/Archive.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using kst::test::ReadFile;

using kst::test::WriteFile;

mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
}

// The lock of a site open in the test is no leftover: it goes with the site.
std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (!e.path().filename().string().ends_with("-verrou")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SiteFileSafetyTest : public ::testing::Test {
protected:
    void FillSite(CKestDoc& doc, int visees) {
        doc.OnNewDocument();
        doc.InsertNewStation(0);
        doc.m_arrStations[0]->m_strNumSt = "S1";
        for (int i = 0; i < visees; ++i) {
            auto v = std::make_unique<CVisee>();
            v->m_strStation = "S1";
            v->m_strPoint = std::to_string(i + 1);
            doc.AddVisee(v, -1);
        }
    }
    // A saved site of n observations at path.
    std::string SaveSite(const fs::path& path, int visees) {
        CKestDoc doc;
        FillSite(doc, visees);
        doc.SetPathName(path.string());
        EXPECT_TRUE(doc.OnSaveDocument(path.string()));
        return ReadFile(path);
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
};

TEST_F(SiteFileSafetyTest, ARecordTheSiteCannotPlaceIsADamagedSite) {
    // A line among the records kept for later versions, before any layer
    // exists: its record cannot be placed.
    CKestDoc empty;
    platform::Archive ar;
    empty.m_header.Serialize(ar);
    for (int i = 0; i < 3; ++i)
        ar.WriteCount(0); // usage records, observations, stations
    XLine line;
    ar.WriteCount(1);
    ar.WriteObject(&line);
    const fs::path file = dir / "Ligne.kst";
    WriteFile(file, ar.Bytes());

    CKestDoc doc;
    EXPECT_FALSE(doc.ReadSiteFile(file.string()));
    EXPECT_TRUE(doc.m_arrLayers.IsEmpty());
    EXPECT_TRUE(doc.m_arrVisees.IsEmpty());
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_NE(app.messages[0].find("Ligne.kst ne peut pas être lu"), std::string::npos);
    EXPECT_EQ(ReadFile(file), ar.Bytes());
}

TEST_F(SiteFileSafetyTest, OpeningLeavesEveryDrawingAsItWas) {
    // A site saved in one folder, its drawing beside it; the site is then
    // copied into another folder beside a drawing of its own.
    const fs::path first = dir / "un", second = dir / "deux", elsewhere = dir / "ailleurs";
    fs::create_directories(first);
    fs::create_directories(second);
    fs::create_directories(elsewhere);
    SaveSite(first / "Rue.kst", 2);
    WriteFile(first / "Rue-fdp.dxf", "premier");
    fs::copy_file(first / "Rue.kst", second / "Rue.kst");
    WriteFile(second / "Rue-fdp.dxf", "second");

    CKestDoc doc;
    ASSERT_TRUE(doc.ReadSiteFile((second / "Rue.kst").string()));
    EXPECT_EQ(ReadFile(second / "Rue-fdp.dxf"), "second");
    EXPECT_EQ(ReadFile(first / "Rue-fdp.dxf"), "premier");
    EXPECT_EQ(doc.m_fondsDePlan.Find(0)->m_strPath, (second / "Rue-fdp.dxf").string());
    EXPECT_EQ(doc.m_fondsDePlan.Find(0)->ReadPath(), (second / "Rue-fdp.dxf").string());

    // A site naming a drawing in another folder, nothing beside it: that
    // drawing is another site's, left alone and not read; the map is the
    // one beside the site, and no file is made by the opening.
    CKestDoc naming;
    FillSite(naming, 1);
    naming.SetPathName((second / "Autre.kst").string());
    naming.m_fondsDePlan.Find(0)->m_strPath = (second / ".." / "ailleurs" / "prive.dxf").string();
    WriteFile(elsewhere / "prive.dxf", "prive");
    ASSERT_TRUE(naming.OnSaveDocument((second / "Autre.kst").string()));
    const auto before = FolderEntries(second);
    CKestDoc opened;
    ASSERT_TRUE(opened.ReadSiteFile((second / "Autre.kst").string()));
    EXPECT_EQ(ReadFile(elsewhere / "prive.dxf"), "prive");
    EXPECT_EQ(FolderEntries(elsewhere), std::vector<std::string>{"prive.dxf"});
    EXPECT_EQ(FolderEntries(second), before);
    const CFondDePlan* map = opened.m_fondsDePlan.Find(0);
    EXPECT_EQ(map->m_strPath, (second / "Autre-fdp.dxf").string());
    EXPECT_EQ(map->ReadPath(), (second / "Autre-fdp.dxf").string());
}

TEST_F(SiteFileSafetyTest, OpeningRemovesWhatAKilledSaveLeft) {
    const fs::path file = dir / "Rue.kst";
    const std::string site = SaveSite(file, 3);
    // Temporaries of the site and of its backup, as a killed save leaves
    // them, and files that only look alike.
    for (const char* name :
         {".Rue.kst.a1B2c3", ".Rue.sav.Zz9876", ".Rue.kst.abc", ".Autre.kst.a1B2c3", "Rue.kst.a1B2c3"})
        WriteFile(dir / name, site);
    CKestDoc doc;
    ASSERT_TRUE(doc.ReadSiteFile(file.string()));
    EXPECT_EQ(FolderEntries(dir.Path()),
              (std::vector<std::string>{".Autre.kst.a1B2c3", ".Rue.kst.abc", "Rue.kst", "Rue.kst.a1B2c3"}));
}

TEST_F(SiteFileSafetyTest, SavingKeepsRightsAndLinksAndRefusesAReadOnlyFile) {
    const fs::path file = dir / "Rue.kst";
    SaveSite(file, 1);
    ::chmod(file.c_str(), 0600);
    CKestDoc doc;
    ASSERT_TRUE(doc.ReadSiteFile(file.string()));
    doc.InsertNewVisee(0);
    ASSERT_TRUE(doc.OnSaveDocument(file.string()));
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(ModeOf(dir / "Rue.sav"), 0600u);
    EXPECT_FALSE(doc.IsModified());

    // Through a link: the target is replaced, the link stays a link.
    const fs::path link = dir / "Lien.kst";
    fs::create_symlink(file, link);
    CKestDoc linked;
    ASSERT_TRUE(linked.ReadSiteFile(link.string()));
    linked.InsertNewVisee(0);
    ASSERT_TRUE(linked.OnSaveDocument(link.string()));
    EXPECT_TRUE(fs::is_symlink(link));
    CKestDoc back;
    ASSERT_TRUE(back.ReadSiteFile(file.string()));
    EXPECT_EQ(back.m_arrVisees.GetCount(), 3);

    // A read-only file in a writable folder is not replaced.
    ::chmod(file.c_str(), 0444);
    const std::string readOnly = ReadFile(file);
    back.InsertNewVisee(0);
    app.messages.clear();
    EXPECT_FALSE(back.OnSaveDocument(file.string()));
    EXPECT_EQ(ReadFile(file), readOnly);
    EXPECT_EQ(ModeOf(file), 0444u);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Le fichier " + file.string() + " est en lecture seule");
    EXPECT_TRUE(back.IsModified());
}

TEST_F(SiteFileSafetyTest, ALinkPlantedAsTheLockOpensTheSiteReadOnlyAndLeavesItsTargetWhole) {
    const fs::path file = dir / "Rue.kst";
    const std::string site = SaveSite(file, 2);
    const fs::path mine = dir / "releves.csv", lock = dir / ".Rue.kst-verrou";
    const std::string notes = "1;652000.125;6862000.5\n2;652001.25;6862003\n";
    WriteFile(mine, notes);
    fs::create_symlink(mine, lock);
    CKestDoc doc;
    app.messages.clear();
    ASSERT_TRUE(doc.ReadSiteFile(file.string()));
    EXPECT_TRUE(doc.IsReadOnlySite());
    EXPECT_FALSE(doc.HoldsSiteLock());
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_NE(app.messages[0].find(lock.string()), std::string::npos) << app.messages[0];
    EXPECT_NE(app.messages[0].find("lecture seule"), std::string::npos) << app.messages[0];
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 2);
    doc.InsertNewVisee(0);
    EXPECT_FALSE(doc.OnSaveDocument(file.string()));
    doc.ReleaseSite();
    EXPECT_EQ(ReadFile(mine), notes);
    EXPECT_EQ(ReadFile(file), site);
    EXPECT_TRUE(fs::is_symlink(lock));

    // Saved under a name whose lock is such a link: refused, the link kept.
    const fs::path other = dir / "Autre.kst", otherLock = dir / ".Autre.kst-verrou";
    fs::create_symlink(mine, otherLock);
    CKestDoc fresh;
    FillSite(fresh, 1);
    app.messages.clear();
    EXPECT_FALSE(fresh.OnSaveDocument(other.string()));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_NE(app.messages[0].find(otherLock.string()), std::string::npos) << app.messages[0];
    EXPECT_FALSE(fs::exists(other));
    EXPECT_EQ(ReadFile(mine), notes);
}

TEST_F(SiteFileSafetyTest, ABackupThatCannotBeMadeLeavesTheSiteAndTheOldBackup) {
    const fs::path file = dir / "Rue.kst";
    const std::string site = SaveSite(file, 2);
    // A backup name the new backup cannot replace.
    fs::create_directories(dir / "Rue.sav" / "dedans");
    CKestDoc doc;
    ASSERT_TRUE(doc.ReadSiteFile(file.string()));
    doc.InsertNewVisee(0);
    EXPECT_FALSE(doc.OnSaveDocument(file.string()));
    EXPECT_EQ(ReadFile(file), site);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0].rfind("Erreur lors de l'écriture du fichier " + file.string() + "\n", 0), 0u)
        << app.messages[0];
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"Rue.kst", "Rue.sav"}));
}

// A site saved over and over while the saving process is killed at random
// moments: after each kill the site is the previous one or the new one, whole;
// the backup is a whole earlier site; the next opening leaves no temporary.
// The saver is this test program started again (an SQLite connection must
// never cross a fork). KST_KILLED_SAVES and KST_KILLED_SAVE_SIGHTINGS scale
// it up (50 and 100000 for the full check); the defaults run in seconds.
int EnvOr(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

TEST_F(SiteFileSafetyTest, SavesKilledAtRandomLeaveAWholeSiteAndBackup) {
    const int rounds = EnvOr("KST_KILLED_SAVES", 6);
    const int sightings = EnvOr("KST_KILLED_SAVE_SIGHTINGS", 3000);
    const fs::path file = dir / "Rue.kst";
    // Waits in the span of a few saves, as long as a save takes on this machine.
    const auto before = std::chrono::steady_clock::now();
    SaveSite(file, sightings);
    const int saveMs = 1 + static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - before)
                                                .count());
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> wait(saveMs / 2, 4 * saveMs);
    kst::test::TempDir signals;
    const fs::path ready = signals / "ready";
    setenv("KST_SAVER_SITE", file.c_str(), 1);
    setenv("KST_SAVER_READY", ready.c_str(), 1);
    std::ptrdiff_t saved = sightings;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The saver runs its one test whatever shard this process is.
            unsetenv("GTEST_TOTAL_SHARDS");
            unsetenv("GTEST_SHARD_INDEX");
            execl("/proc/self/exe", "saver", "--gtest_filter=SiteSaver.SavesUntilKilled", "--gtest_brief=1",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // Killed once it has opened the site, at a moment of its saves.
        for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             !fs::exists(ready) && std::chrono::steady_clock::now() < deadline;)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        fs::remove(ready);
        std::this_thread::sleep_for(std::chrono::milliseconds(wait(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver ended by itself: " << status;

        for (const fs::path& whole : {file, fs::path(CKestDoc::BackupName(file.string()))}) {
            if (whole != file && !fs::exists(whole)) continue;
            CKestDoc back;
            ASSERT_TRUE(back.ReadSiteFile(whole.string())) << whole;
            EXPECT_GE(back.m_arrVisees.GetCount(), sightings) << whole;
            if (whole == file) saved = back.m_arrVisees.GetCount();
        }
        // That opening removed what the killed save left.
        for (const std::string& name : FolderEntries(dir.Path()))
            EXPECT_TRUE(name == "Rue.kst" || name == "Rue.sav") << name;
    }
    unsetenv("KST_SAVER_SITE");
    unsetenv("KST_SAVER_READY");
    EXPECT_GT(saved, sightings) << "no save was complete before a kill";
    EXPECT_TRUE(app.messages.empty());
}

// The saver of the test above: opens the site and saves it, one more
// sighting each time, until it is killed.
TEST(SiteSaver, SavesUntilKilled) {
    const char* path = std::getenv("KST_SAVER_SITE");
    if (!path) GTEST_SKIP() << "started by SavesKilledAtRandomLeaveAWholeSiteAndBackup only";
    FakeAppServices app;
    CKestDoc doc;
    if (!doc.ReadSiteFile(path)) _exit(3);
    std::ofstream(std::getenv("KST_SAVER_READY")) << "1";
    for (int i = 0;; ++i) {
        CVisee* v = doc.InsertNewVisee(doc.m_arrVisees.GetCount());
        v->m_strStation = "S1";
        v->m_strPoint = "N" + std::to_string(i);
        if (!doc.OnSaveDocument(path)) _exit(4);
    }
}

} // namespace
