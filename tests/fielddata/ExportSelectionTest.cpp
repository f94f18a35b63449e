// The export selection dialog and the SDR export command behind it.
#include "fielddata/ui/CExportAGADialog.h"
#include "fielddata/ui/FieldBookImportDialog.h"

#include "document/CKestDoc.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

namespace {

// Fixture with one sight, point 12 at X 1000 and Y 2000, the only thing a selection formula can
// match or the SDR file can hold.
class ExportSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One application object serves the whole test run, so it is built only if none exists. Qt
        // keeps references to argc and argv, which is why they are static.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "tests";
            static char* argv[] = {name};
            new QApplication(argc, argv);
        }
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = "12";
        v->m_dXpt = 1000;
        v->m_dYpt = 2000;
        doc.AddVisee(v, -1);
    }
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(ExportSelectionTest, ClosesOnlyOnAFormulaThatParses) {
    CExportAGADialog dialog(doc, true);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.windowTitle(), "Exportation du carnet");
    auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(CExportAGADialog::kFormulaId));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "-");
    EXPECT_EQ(edit->maxLength(), 255);
    EXPECT_TRUE(qobject_cast<QCheckBox*>(dialog.GetDlgItem(CExportAGADialog::kStationsId))->isChecked());
    // Point 12 exists and Z does not: one unmatched name is enough to refuse the whole formula,
    // and the message names it.
    dialog.SetFormula("12 Z");
    EXPECT_FALSE(dialog.ValidateData());
    EXPECT_EQ(app.messages.back(), "Aucune visée trouvée sur Z");
    dialog.SetFormula("12");
    dialog.SetWithStations(false);
    EXPECT_TRUE(dialog.ValidateData());
    EXPECT_EQ(dialog.Formula(), "12");
    EXPECT_FALSE(dialog.WithStations());
}

TEST_F(ExportSelectionTest, Sdr33ExportOfTheSelection) {
    const std::string path = (dir / "out.imp").string();
    // OK on the selection as it is offered ("-", stations ticked).
    QTimer::singleShot(0, [] {
        // The export call blocks in the dialog, so this click is queued before it and runs from
        // the dialog's own event loop. Queued after the call, it would come too late.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<CExportAGADialog*>(w)) d->OnCommand(1, nullptr);
    });
    ASSERT_EQ(OnExportSdr(doc, true, nullptr, [&] { return std::optional<std::string>(path); }), 1);
    std::ifstream in(path);
    std::string header, job, record;
    std::getline(in, header);
    std::getline(in, job);
    std::getline(in, record);
    EXPECT_EQ(header, "00EDSDR33    V03-017000001-Apr-00 00:00 111111");
    // Y is written before X: 2000.000, then 1000.000. The unset height comes out as 0.000.
    EXPECT_EQ(record, "08TV12                      2000.000        1000.000           0.000");
}

} // namespace
