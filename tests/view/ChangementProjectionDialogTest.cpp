// The change of coordinate system: the grids a system suggests, the lists
// of the grid folder, both sides starting on the origin, "Aucune" given
// back as no grid.
#include "platform/gui/Commands.h"
#include "settings/InstrumentSections.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"
#include "ui/controls/CustomControls.h"
#include "view/ProjectionGridDefaults.h"
#include "view/ui/CChangementProjectionDialog.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Checks the grid and geoid file names proposed for a coordinate system, first from
// ProjectionGridDefaults alone, then through the dialog that uses them. The fixture builds a grid
// folder of dummy files and points the settings at it, so the combo boxes can be compared with
// known names. The dialog test then follows one edit from the destination combo, through
// OnCommand, to the XProjectionChange filled in on OK. Index 0 is the origin side and index 1 the
// destination side throughout.
TEST(ProjectionGridDefaults, FollowTheBeginningOfTheSystemsName) {
    const struct {
        const char* projection;
        bool suggests;
        const char* grid;
        const char* geoid;
    } cases[] = {
        {"NTF - Lambert IV", true, "gr3df97a.mnt", "RAC09_BL.geo"},
        {"NTF - Lambert II étendu", true, "gr3df97a.mnt", "RAF18b.geo"},
        {"RGF93 - CC42", true, "Aucune", "RAC09_BL.geo"},
        {"RGF93 - CC46", true, "Aucune", "RAF18b.geo"},
        {"RGNC91-93 Lambert", true, "Aucune", "Ranc08_Circe.geo"},
        {"GRS80 UTM 20", true, "Aucune", "Ranc08_Circe.geo"},
        {"WGS84 UTM 31", false, "kept", "kept"},
        {"Lambert NTF", false, "kept", "kept"},
    };
    for (const auto& c : cases) {
        // Both strings start with a marker, so an unrecognised system must return false and also
        // leave the caller's values alone: "WGS84 UTM 31" still reads "kept" twice.
        std::string grid = "kept", geoid = "kept";
        EXPECT_EQ(ProjectionGridDefaults(c.projection, grid, geoid), c.suggests) << c.projection;
        EXPECT_EQ(grid, c.grid) << c.projection;
        EXPECT_EQ(geoid, c.geoid) << c.projection;
    }
}

struct ChangementProjection : ::testing::Test {
    ChangementProjection() {
        kst::test::EnsureApplication();
        RegisterCustomControls();
        // The content is a dummy "x": the lists depend on the file names. notes.txt is there to be
        // left out of both lists.
        for (const char* name : {"gr3df97a.mnt", "RAF18b.geo", "RAC09_BL.geo", "ranc.byn", "notes.txt"})
            std::ofstream(etc / name) << "x";
        // Folder and suggested grids must be in the settings before a test creates the dialog,
        // which fills its combos from them.
        WriteKeyString(".\\etc\\", etc.Path().string());
        WriteKeyGPSGrilles("NTF - Lambert IV", "gr3df97a.mnt", "RAF18b.geo");
    }
    // Runs before the members are destroyed, so the setting is rewritten while the isolated user
    // folders still exist.
    ~ChangementProjection() override { WriteKeyString(".\\etc\\", ""); }
    static std::vector<std::string> Items(const QComboBox* combo) {
        std::vector<std::string> items;
        for (int i = 0; i < combo->count(); ++i)
            items.push_back(combo->itemText(i).toStdString());
        return items;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir etc;
};

TEST_F(ChangementProjection, ListsTheGridsStartsBothSidesOnTheOriginAndGivesAucuneBackEmpty) {
    XProjectionChange change;
    CChangementProjectionDialog d(change);
    ASSERT_TRUE(d.Create());
    using D = CChangementProjectionDialog;
    // "Aucune" comes first, then the .mnt files. The geoid list takes both .geo and .byn files.
    EXPECT_EQ(Items(d.Combo(D::kGrid[0])), (std::vector<std::string>{"Aucune", "gr3df97a.mnt"}));
    EXPECT_EQ(Items(d.Combo(D::kGeoid[1])),
              (std::vector<std::string>{"Aucune", "RAC09_BL.geo", "RAF18b.geo", "ranc.byn"}));
    // The settings' grids on the origin side, the same on the destination side.
    EXPECT_EQ(d.Combo(D::kGeoid[0])->currentText().toStdString(), "RAF18b.geo");
    EXPECT_EQ(d.Combo(D::kGeoid[1])->currentText().toStdString(), "RAF18b.geo");
    EXPECT_EQ(d.Combo(D::kGrid[1])->currentText().toStdString(), "gr3df97a.mnt");

    // A system chosen on the destination side suggests its grids there only.
    QComboBox* destination = d.Combo(D::kProjection[1]);
    destination->addItem(QStringLiteral("RGF93 - CC42"));
    destination->setCurrentIndex(destination->count() - 1);
    // The dialog is told of the new selection by an explicit notification, as its handler expects;
    // the suggestion is applied there.
    d.OnCommand(platform::MakeCommand(D::kProjection[1], platform::kNotifySelChange), nullptr);
    EXPECT_EQ(d.Combo(D::kGrid[1])->currentText().toStdString(), "Aucune");
    EXPECT_EQ(d.Combo(D::kGeoid[1])->currentText().toStdString(), "RAC09_BL.geo");
    EXPECT_EQ(d.Combo(D::kGrid[0])->currentText().toStdString(), "gr3df97a.mnt");
    EXPECT_EQ(d.Combo(D::kGeoid[0])->currentText().toStdString(), "RAF18b.geo");

    d.OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(change.projection[1], "RGF93 - CC42");
    EXPECT_EQ(change.grid[1], "") << "Aucune is no grid";
    EXPECT_EQ(change.geoid[1], "RAC09_BL.geo");
    EXPECT_EQ(change.grid[0], "gr3df97a.mnt");
    EXPECT_EQ(change.geoid[0], "RAF18b.geo");
}

} // namespace
