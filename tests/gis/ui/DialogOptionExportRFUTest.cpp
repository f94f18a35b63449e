// The options of the RFU export: read from the settings, written back by
// either action button with its mode, left alone by Cancel.
#include "gis/ui/CDialogOptionExportRFU.h"

#include "settings/DrawingGenerationSections.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using D = CDialogOptionExportRFU;

// Goes through the two action buttons and Cancel with the same edits, then reads the settings
// store and not the dialog, so what counts is what was really written.
TEST(CDialogOptionExportRFU, EachActionButtonSetsItsModeAndKeepsTheOptions) {
    struct Case {
        int button, mode;
    };
    // The mode -1 marks Cancel, for which the dialog's mode isn't checked.
    for (const Case c : {Case{D::kPreview, D::kModePreview}, Case{D::kGenerateGml, D::kModeGml}, Case{2, -1}}) {
        // Made anew for each case: the starting values are checked on each pass and would fail if
        // the options saved by the case before were still there.
        kst::test::IsolatedUserFolders settings;
        D d({"0", "LIMITES"});
        ASSERT_TRUE(d.Create());
        auto* layer = qobject_cast<QComboBox*>(d.GetDlgItem(D::kLayer));
        auto* projection = qobject_cast<QComboBox*>(d.GetDlgItem(D::kProjection));
        ASSERT_TRUE(layer && projection);
        EXPECT_EQ(layer->currentText(), "0");
        EXPECT_EQ(projection->count(), 14);
        EXPECT_EQ(projection->currentText(), "RGF93CC43");
        EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetDlgItem(D::kColour))->text(), "10");
        EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetDlgItem(D::kWidth))->text(), "0.20");
        if (c.button == D::kGenerateGml)
            d.grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/rfu-export-options.png"));

        layer->setCurrentIndex(1);
        projection->setCurrentIndex(projection->findText("RGM04UTM38S"));
        qobject_cast<QLineEdit*>(d.GetDlgItem(D::kColour))->setText("3");
        // Typed with a decimal comma; the store gives back 0.5.
        qobject_cast<QLineEdit*>(d.GetDlgItem(D::kWidth))->setText("0,5");
        qobject_cast<QLineEdit*>(d.GetDlgItem(D::kSurveyor))->setText("Géo & Cie");
        // Both action buttons end the dialog with 1 and Cancel with 2, so the caller tells preview
        // from GML by m_nMode.
        EXPECT_EQ(kst::test::PressButton(d, c.button), c.mode < 0 ? 2 : 1);

        std::string l, p, s;
        std::int32_t colour = 0;
        double width = 0;
        ReadKeyRFU(l, colour, width, p, s);
        // After Cancel the store still gives the values shown at the start, although the fields
        // had been changed.
        if (c.mode < 0) {
            EXPECT_EQ(l, "0");
            EXPECT_EQ(p, "RGF93CC43");
            continue;
        }
        EXPECT_EQ(d.m_nMode, c.mode);
        EXPECT_EQ(l, "LIMITES");
        EXPECT_EQ(colour, 3);
        EXPECT_DOUBLE_EQ(width, 0.5);
        EXPECT_EQ(p, "RGM04UTM38S");
        EXPECT_EQ(s, "Géo & Cie");
    }
}

} // namespace
