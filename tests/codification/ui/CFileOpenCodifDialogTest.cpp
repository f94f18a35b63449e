// The codification chooser offers the codifications that fit the drawing mode.
#include "codification/ui/CFileOpenCodifDialog.h"

#include "tests/common/TempDir.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Create fills the list without the dialog running modally, so the rows can be read back in
// display order. The guard on FileList makes a missing list return an empty result.
QStringList Shown(bool dgnMode, const kst::test::TempDir& dir) {
    CFileOpenCodifDialog dialog("Sélectionnez la bibliothèque en cliquant dans la liste", dir.Path().string(),
                                "*.cod", nullptr, dgnMode);
    EXPECT_TRUE(dialog.Create());
    QStringList shown;
    for (int i = 0; dialog.FileList() && i < dialog.FileList()->count(); ++i)
        shown << dialog.FileList()->item(i)->text();
    return shown;
}

TEST(CFileOpenCodifDialog, ListsOnlyTheCodificationsOfTheDrawingMode) {
    kst::test::TempDir dir;
    for (const char* name :
         {"Voirie.cod", "Voirie.dgn", "Eau.cod", "Gaz.cod", "Gaz.dxf", "Reseau.dgn", "notes.txt"})
        std::ofstream(dir / name) << "x";
    // Voirie.cod drops out because Voirie.dgn shares its name. Gaz.dxf does not hide Gaz.cod, and
    // Reseau.dgn alone offers nothing.
    EXPECT_EQ(Shown(false, dir).join(" "), QString("Eau.cod Gaz.cod"));
    EXPECT_EQ(Shown(true, dir).join(" "), QString("Voirie.cod"));
}

} // namespace
