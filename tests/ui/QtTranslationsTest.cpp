// Qt's own buttons and dialogs speak French once the start-up installed the
// translation (the test program does it as the start-up does).
#include "ui/QtTranslations.h"

#include "tests/ui/UiTestApp.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

TEST(QtTranslationsTest, ButtonBoxesAndFileDialogsAreFrench) {
    kst::test::EnsureApplication();
    ASSERT_TRUE(InstallQtFrenchTranslations());
    EXPECT_TRUE(InstallQtFrenchTranslations()) << "a second call keeps the one translator";

    QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QString("Enregistrer"));
    EXPECT_EQ(box.button(QDialogButtonBox::Open)->text(), QString("Ouvrir"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QString("Annuler"));

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* lookIn = dialog.findChild<QLabel*>("lookInLabel");
    auto* fileName = dialog.findChild<QLabel*>("fileNameLabel");
    ASSERT_NE(lookIn, nullptr);
    ASSERT_NE(fileName, nullptr);
    EXPECT_EQ(lookIn->text(), QString::fromUtf8("Voir dans :"));
    EXPECT_EQ(fileName->text(), QString::fromUtf8("&Nom de fichier :"));

    // The open dialog of the start, as a picture under the build folder for a
    // look by eye (run under xvfb-run it shows the real window).
    dialog.setNameFilter("Kest (*.kst)");
    dialog.resize(700, 450);
    dialog.show();
    QCoreApplication::processEvents();
    const std::filesystem::path shots =
        std::filesystem::path(KST_TEST_OUTPUT).parent_path().parent_path() / "screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString((shots / "file-dialog.png").string())));
}
