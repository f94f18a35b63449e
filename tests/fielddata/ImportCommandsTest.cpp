// The import commands: their file dialogs and what follows the reader.
#include "fielddata/FieldBookImportCommands.h"
#include "fielddata/ui/FieldBookImportDialog.h"

#include "document/CKestDoc.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <QApplication>
#include <QFileDialog>
#include <gtest/gtest.h>

#include <fstream>

namespace {

// Looks up the command by its menu text, then checks what PrepareImportDialog makes of that
// command's filter on a dialog that is never shown.
TEST(ImportCommandsTest, LeicaDialogAndFilters) {
    const XFieldBookImportCommand* leica = FindFieldBookImportCommand("Format LEICA...");
    ASSERT_NE(leica, nullptr);
    EXPECT_EQ(leica->filter, "Kest (*.gsi)|*.*||");

    // QApplication keeps references to argc and argv, so they are declared before the object that
    // uses them and outlive it.
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name};
    // Qt allows one application object per process: an existing one is reused, and one made here
    // is destroyed after the dialog, which needs it.
    QApplication* qt = qobject_cast<QApplication*>(QCoreApplication::instance());
    std::unique_ptr<QApplication> own;
    if (!qt) own = std::make_unique<QApplication>(argc, argv);
    QFileDialog dialog;
    PrepareImportDialog(dialog, *leica);
    EXPECT_EQ(dialog.windowTitle(), "Importe un carnet au format LEICA");
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    // The label "Kest (*.gsi)" stays whole and its pattern *.* becomes (*), so every file is
    // listed while the default suffix is still gsi.
    EXPECT_EQ(dialog.nameFilters(), QStringList{"Kest (*.gsi) (*)"});
    EXPECT_EQ(dialog.defaultSuffix(), "gsi");
}

TEST(ImportCommandsTest, CheckFollowsTheReaderUnlessCancelled) {
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
    std::string report;
    doc.m_appendToPad = [&](const std::string& text) {
        report += text;
        return true;
    };
    const std::string path = (dir / "carnet.aga").string();
    // S2 is a station that does not sight S1 back: the check reports it.
    std::ofstream(path) << "2=S1\n5=S2 7=100 8=100 9=10\n2=S2\n5=12 7=1 8=100 9=5\n";
    const XFieldBookImportCommand& trimble = *FindFieldBookImportCommand("Format Trimble...");
    // An empty path stands for a cancelled dialog: the import returns 0 and adds no sight.
    EXPECT_EQ(RunFieldBookImport(doc, trimble, [](const XFieldBookImportCommand&) { return std::nullopt; }),
              0);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    EXPECT_EQ(RunFieldBookImport(doc, trimble, [&](const XFieldBookImportCommand&) { return path; }), 1);
    // One sight for each line starting with 5=; the 2= lines open the stations.
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 2);
    EXPECT_FALSE(report.empty()); // the field-book check wrote its report

    // The callback appends, so the first import's text must go before the second is judged.
    report.clear();
    app.options.m_bVerifierCarnet = 0;
    EXPECT_EQ(RunFieldBookImport(doc, trimble, [&](const XFieldBookImportCommand&) { return path; }), 1);
    EXPECT_EQ(report.find("Vérification du carnet"), std::string::npos) << report;
}

} // namespace
