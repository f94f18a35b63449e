// The export settings: shown from the settings, the browse of the chosen
// product's dossiers, written on OK only; the line-type title.
#include "building/ui/CMetresExportDialog.h"
#include "building/ui/CMetresLignesTypesDialog.h"
#include "platform/gui/Controls.h"
#include "settings/ExportSections.h"
#include "tests/ui/UiTestApp.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

namespace {

// Runs the export settings dialog twice over the same stored settings, first cancelled and then
// accepted, and reads the settings back after each run. The file chooser is the static
// AskDossier() hook, replaced here by one that records the extension and filter it was asked for
// and returns a fixed path.
TEST(QuantitiesExportDialog, BrowsesTheChosenProductAndWritesOnOkOnly) {
    kst::test::EnsureApplication();
    // Known starting settings: the flag 1 stands for the kOstrelan button, which the dialog must
    // show checked.
    WriteKeyExportDevis("/d/client.osl", 1);
    std::vector<std::string> asked;
    auto previous = CMetresExportDialog::AskDossier();
    CMetresExportDialog::AskDossier() = [&](QWidget*, const std::string& ext, const std::string& filter) {
        asked.push_back(ext + " " + filter);
        return std::string("/d/chantier.qul");
    };
    {
        CMetresExportDialog d;
        ASSERT_TRUE(d.Create());
        EXPECT_TRUE(
            qobject_cast<QAbstractButton*>(d.GetDlgItem(CMetresExportDialog::kOstrelan))->isChecked());
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(CMetresExportDialog::kChemin)).toStdString(),
                  "/d/client.osl");
        qobject_cast<QAbstractButton*>(d.GetDlgItem(CMetresExportDialog::kQuellarn))->setChecked(true);
        kst::test::PressButton(d, CMetresExportDialog::kParcourir);
        // The extension and filter follow the product checked at that moment, not the stored one.
        EXPECT_EQ(asked, std::vector<std::string>{"qul Quellarn (*.qul)"});
        EXPECT_EQ(kst::test::PressButton(d, 2), platform::kIdCancel);
    }
    std::string path;
    // Starts at 0 so that the 1 expected below must come from the settings.
    std::uint8_t ostrelan = 0;
    ReadKeyExportDevis(path, ostrelan);
    // The browsed path was dropped by Cancel, so the first path still stands.
    EXPECT_EQ(path, "/d/client.osl");
    EXPECT_EQ(ostrelan, 1);
    {
        CMetresExportDialog d;
        ASSERT_TRUE(d.Create());
        qobject_cast<QAbstractButton*>(d.GetDlgItem(CMetresExportDialog::kQuellarn))->setChecked(true);
        kst::test::PressButton(d, CMetresExportDialog::kParcourir);
        EXPECT_EQ(kst::test::PressButton(d, 1), platform::kIdOk);
    }
    ReadKeyExportDevis(path, ostrelan);
    EXPECT_EQ(path, "/d/chantier.qul");
    // The other product was accepted, so the flag falls to 0 together with the new path.
    EXPECT_EQ(ostrelan, 0);
    // The hook is static and captures the local list, so it must not outlast the test.
    CMetresExportDialog::AskDossier() = previous;
}

TEST(QuantitiesExportDialog, LineTypeTitleIsTrimmed) {
    kst::test::EnsureApplication();
    CMetresLignesTypesDialog d;
    ASSERT_TRUE(d.Create());
    platform::SetControlText(d.GetDlgItem(CMetresLignesTypesDialog::kTitre), " Murs ");
    EXPECT_EQ(kst::test::PressButton(d, 1), platform::kIdOk);
    EXPECT_EQ(d.GetTitle(), "Murs");
}

} // namespace
