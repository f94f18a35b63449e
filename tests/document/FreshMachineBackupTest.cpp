// A site on a machine where the program has never run: the start-up makes
// the backups' default folder, and the first filed points are backed up.
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "settings/ProgramFolders.h"
#include "settings/XGeneralOptions.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(FreshMachineBackupTest, TheFirstPointsAreBackedUpInTheDefaultFolder) {
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    const fs::path program = dir / "share" / "kestrane"; // as the build leaves it, without "sauve"
    fs::create_directories(program);
    setenv("KESTRANE_DATA_DIR", program.c_str(), 1);
    FakeAppServices app;
    ReadKeyOptions(app.options); // nothing stored yet: the defaults
    EXPECT_EQ(app.options.m_strBackupChemin, program.string() + "/sauve/");
    app.options.m_nBackupNbVisees = 2;
    ASSERT_TRUE(CreateMissingFolders({app.options.m_strBackupChemin})); // what the start-up does
    {
        CKestDoc doc;
        doc.SetPathName((dir / "Rue.kst").string());
        doc.m_linkInstrument.m_bRunning = true;
        for (const char* point : {"1", "2"}) {
            auto v = std::make_unique<CVisee>();
            v->m_strStation = "S1";
            v->m_strPoint = point;
            EXPECT_EQ(doc.AddVisee(v, -1), 1);
        }
        doc.m_linkInstrument.m_bRunning = false;
    }
    unsetenv("KESTRANE_DATA_DIR");
    EXPECT_EQ(
        std::count(app.status.begin(), app.status.end(), "Sauvegarde non réalisée: problème de répertoire"),
        0);
    EXPECT_TRUE(fs::exists(program / "sauve" / "Rue1.kst"));
}

} // namespace
