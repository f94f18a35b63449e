// The value dialogs of the drawing view, off screen: the prism height with
// the driver's measure modes and its keypad, the next point number, and one
// target of the driver.
#include "fieldwork/ui/CPrismHeightDialogs.h"
#include "fieldwork/ui/TargetIcons.h"

#include "document/ui/DialogItemText.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/CTarget.h"
#include "settings/MeasuringAidSections.h"
#include "settings/XLogicalFont.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the prism height, target and point number dialogs by control id, as their keys and
// buttons would. The dialogs get a link that is filled in by hand and has no port or driver thread
// behind it, and they write their result into a variable or target passed by reference. A test
// therefore prepares the link first, creates the dialog, presses keys, and then looks at both the
// dialog's result and the caller's variable. Settings go to isolated user folders, so a stored
// font or height list stays within its test.
class PrismHeightDialogsTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    CRecepThreadInfo link;
};

TEST_F(PrismHeightDialogsTest, TheHeightShowsOnlyTheDriversModesAndTypesOnItsKeypad) {
    // A driver without targets, defining the reflector mode only.
    link.Command(165) = "REFL";
    double height = 1.5;
    CDialogHt d(link, height);
    int beeps = 0;
    // The beep and the posted command are replaced by recorders, so the test can count the one and
    // list the other.
    d.beep = [&beeps] { ++beeps; };
    std::vector<int> posted;
    d.postCommand = [&posted](int id) { posted.push_back(id); };
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(DialogItemText(&d, CDialogHt::kHeightId), "1.500");
    EXPECT_FALSE(d.GetDlgItem(CDialogHt::kReflecteurOn)->isHidden());
    for (int id : {CDialogHt::kReflecteurOff, CDialogHt::kReflecteur360On, CDialogHt::kReflecteurSheetOn})
        EXPECT_TRUE(d.GetDlgItem(id)->isHidden()) << id;
    auto* field = qobject_cast<QLineEdit*>(d.GetDlgItem(CDialogHt::kHeightId));
    // The whole value is selected: the first key replaces it.
    for (int key : {2130, 1142, 2104, 2109})
        d.Press(key);
    EXPECT_EQ(field->text(), "1.50");
    // This key toggles the sign: the first press puts a minus in front and the second takes it
    // away.
    d.Press(2111);
    EXPECT_EQ(field->text(), "-1.50");
    d.Press(2111);
    EXPECT_EQ(field->text(), "1.50");
    // This key removes the last character, so 1.50 becomes 1.5.
    d.Press(2156);
    EXPECT_EQ(field->text(), "1.5");
    // A second point beeps and changes nothing.
    d.Press(1142);
    EXPECT_EQ(field->text(), "1.5");
    EXPECT_EQ(beeps, 1);
    // Removing the 5 leaves "1.", and the next key adds a 7.
    d.Press(2156);
    d.Press(2106);
    EXPECT_EQ(field->text(), "1.7");
    auto* usual = qobject_cast<QListWidget*>(d.GetDlgItem(CDialogHt::kUsualId));
    ASSERT_EQ(usual->count(), 17);
    EXPECT_TRUE(d.grab().save(QString(KST_TEST_OUTPUT) + "/435-hauteur-prisme.png"));
    // A usual height is taken at once.
    usual->setCurrentRow(2);
    d.SelChange(CDialogHt::kUsualId);
    EXPECT_EQ(d.Result(), 1);
    EXPECT_DOUBLE_EQ(height, 1.55);
    // Choosing a height asks the view for no measure mode.
    EXPECT_TRUE(posted.empty());
}

TEST_F(PrismHeightDialogsTest, AMeasureModeIsAskedOfTheViewThenConfirmed) {
    link.Command(165) = "REFL";
    double height = 1.8;
    CDialogHt d(link, height);
    std::vector<int> posted;
    d.postCommand = [&posted](int id) { posted.push_back(id); };
    ASSERT_TRUE(d.Create());
    // One press does two things: it posts the button's own id to the view and closes the dialog as
    // OK, with the height kept at 1.8.
    d.Press(CDialogHt::kReflecteurOn);
    EXPECT_EQ(posted, std::vector<int>{CDialogHt::kReflecteurOn});
    EXPECT_EQ(d.Result(), 1);
    EXPECT_DOUBLE_EQ(height, 1.8);
}

TEST_F(PrismHeightDialogsTest, TheUsualHeightsAreDrawnInThePrismHeightFont) {
    // The order of the cases matters. The stored case writes settings that later dialogs would
    // read, so the default one has to run first.
    const struct {
        const char* name;
        bool stored;
        int pixels;
        int rows;
    } cases[] = {{"default", false, 38, 17}, {"stored", true, 24, 2}};
    for (const auto& c : cases) {
        // The height of -24 gives a font of 24 pixels, and the bar separates the heights, so
        // "1.10|2.20" fills two rows.
        if (c.stored) WriteKeyHpFont(XLogicalFont::Regular(-24, "DejaVu Sans"), "1.10|2.20");
        double height = 1.5;
        CDialogHt ht(link, height);
        ASSERT_TRUE(ht.Create());
        CChoixTargetDialog chooser(link, height);
        ASSERT_TRUE(chooser.Create());
        // Both dialogs show the list under the same control id, so a single loop checks them
        // through their common base.
        for (const GDialog* d : {static_cast<const GDialog*>(&ht), static_cast<const GDialog*>(&chooser)}) {
            auto* usual = qobject_cast<QListWidget*>(d->GetDlgItem(CDialogHt::kUsualId));
            ASSERT_TRUE(usual) << c.name;
            EXPECT_EQ(usual->count(), c.rows) << c.name;
            EXPECT_EQ(usual->font().pixelSize(), c.pixels) << c.name;
        }
    }
}

namespace {
// Image comparison takes the format into account as well as the pixels, so icons are brought to
// one size and one format before they are compared.
QImage Picture(const QIcon& icon) {
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}
} // namespace

TEST_F(PrismHeightDialogsTest, EachTargetKindHasItsOwnPictureAndAnUnknownOneTheQuestion) {
    std::vector<QImage> pictures;
    for (int type = 0; type < kTargetIconCount; ++type) {
        const QImage image = Picture(TargetIcon(type));
        ASSERT_EQ(image.size(), QSize(32, 32)) << type;
        // Each new picture is compared with those before it, which covers every pair once.
        for (std::size_t other = 0; other < pictures.size(); ++other)
            EXPECT_NE(image, pictures[other]) << type << " looks like " << other;
        pictures.push_back(image);
    }
    const QImage unknown = Picture(TargetIcon(-1));
    // Valid kinds run from 0 to kTargetIconCount - 1. The values just outside, -1 and the count
    // itself, have to give the same picture.
    EXPECT_EQ(Picture(TargetIcon(kTargetIconCount)), unknown);
    for (const QImage& known : pictures)
        EXPECT_NE(known, unknown);

    // The chooser's rows and the configuration's choices show them.
    for (int type : {1, 3, 99}) {
        auto target = std::make_unique<CTarget>();
        target->nom = "T" + std::to_string(type);
        target->type = type;
        link.Targets.push_back(std::move(target));
    }
    double height = 1.6;
    CChoixTargetDialog chooser(link, height);
    ASSERT_TRUE(chooser.Create());
    auto* rows = qobject_cast<QListWidget*>(chooser.GetDlgItem(CChoixTargetDialog::kTargets));
    ASSERT_EQ(rows->count(), 3);
    EXPECT_EQ(Picture(rows->item(0)->icon()), pictures[1]);
    EXPECT_EQ(Picture(rows->item(1)->icon()), pictures[3]);
    EXPECT_EQ(Picture(rows->item(2)->icon()), unknown);
    EXPECT_TRUE(chooser.grab().save(QString(KST_TEST_OUTPUT) + "/684-choix-cible-icones.png"));
    CConfigureTargetDialog configure(*link.Targets[0], kTargetIconCount, false);
    ASSERT_TRUE(configure.Create());
    auto* icons = qobject_cast<QComboBox*>(configure.GetDlgItem(CConfigureTargetDialog::kIcone));
    ASSERT_EQ(icons->count(), kTargetIconCount);
    // The choices run from the last kind down to the first, so index 0 shows kind kTargetIconCount
    // - 1.
    EXPECT_EQ(Picture(icons->itemIcon(0)), pictures[kTargetIconCount - 1]);
}

TEST_F(PrismHeightDialogsTest, TheNextPointNumber) {
    std::string number = "12";
    CDialogNumPt d(number);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(DialogItemText(&d, CDialogNumPt::kNumberId), "12");
    // The first key replaces the 12 and the second one appends, giving 31.
    d.Press(2102);
    d.Press(2130);
    EXPECT_EQ(DialogItemText(&d, CDialogNumPt::kNumberId), "31");
    EXPECT_TRUE(d.grab().save(QString(KST_TEST_OUTPUT) + "/462-numero-point.png"));
    d.Press(1);
    EXPECT_EQ(number, "31");
}

TEST_F(PrismHeightDialogsTest, ATargetIsConfigured) {
    for (bool sokkia : {false, true}) {
        CTarget target;
        target.type = 2;
        target.workingMode = 1;
        target.constante = -0.0175;
        CConfigureTargetDialog d(target, 4, sokkia);
        ASSERT_TRUE(d.Create());
        auto* modes = qobject_cast<QComboBox*>(d.GetDlgItem(CConfigureTargetDialog::kType));
        // The SOKKIA flag adds a fourth working mode at the end of the list; the first three
        // positions exist either way.
        ASSERT_EQ(modes->count(), sokkia ? 4 : 3);
        EXPECT_EQ(modes->itemText(modes->count() - 1), sokkia ? "Prisme360" : "Sans réflecteur");
        // The constant is shown with three decimals, so -0.0175 reads -0.018.
        EXPECT_EQ(DialogItemText(&d, CConfigureTargetDialog::kConstante), "-0.018");
        auto* icons = qobject_cast<QComboBox*>(d.GetDlgItem(CConfigureTargetDialog::kIcone));
        // With four kinds in descending order, the first entry reads 3. The current kind is read
        // from the entry's data, not from its position.
        EXPECT_EQ(icons->itemText(0), "3");
        EXPECT_EQ(icons->currentData().toInt(), 2);
        // The blanks at both ends are dropped and the inner one becomes an underscore, giving
        // Mini_prism.
        SetDialogItemText(&d, CConfigureTargetDialog::kNom, "  Mini prism ");
        // Index 0 stands for kind 3, while index 2 of the modes stands for working mode 2. The
        // position equals the value in the mode list but not in the icon list.
        icons->setCurrentIndex(0);
        modes->setCurrentIndex(2);
        if (sokkia) {
            EXPECT_TRUE(d.grab().save(QString(KST_TEST_OUTPUT) + "/9274-configuration-cible.png"));
        }
        d.Press(1);
        EXPECT_EQ(target.nom, "Mini_prism");
        EXPECT_EQ(target.type, 3);
        EXPECT_EQ(target.workingMode, 2);
    }
    // A target that is not editable is only shown.
    CTarget fixed;
    fixed.editable = 0;
    fixed.nom = "Fixe";
    CConfigureTargetDialog d(fixed, 4, false);
    ASSERT_TRUE(d.Create());
    EXPECT_FALSE(d.GetDlgItem(CConfigureTargetDialog::kNom)->isEnabled());
    // The text is set by program in spite of the disabled field, to check that OK writes nothing
    // back to such a target.
    SetDialogItemText(&d, CConfigureTargetDialog::kNom, "Autre");
    d.Press(1);
    EXPECT_EQ(fixed.nom, "Fixe");
}

TEST_F(PrismHeightDialogsTest, TheTargetChooserTellsTheLinkAndTheHeightFollows) {
    kst::test::RecordingWindow window;
    link.hNotifyWnd = window.Handle();
    // The link posts its notices under the ids held in this table, so the slot has to be filled
    // for the window to receive 0x401.
    link.MsgIds[CRecepThreadInfo::kMsgInformation] = 0x401;
    for (const char* name : {"Prisme_rond", "Mini_prism"}) {
        auto target = std::make_unique<CTarget>();
        target->nom = name;
        link.Targets.push_back(std::move(target));
    }
    // The chooser opens on the link's current target, here the second row.
    link.CurTargetIndex = 1;
    double height = 1.6;
    CChoixTargetDialog d(link, height);
    ASSERT_TRUE(d.Create());
    auto* targets = qobject_cast<QListWidget*>(d.GetDlgItem(CChoixTargetDialog::kTargets));
    ASSERT_EQ(targets->count(), 2);
    EXPECT_EQ(targets->currentRow(), 1);
    EXPECT_EQ(DialogItemText(&d, CChoixTargetDialog::kHeightId), "1.600");
    // The keys type 1.65, which replaces the 1.600 shown at the opening.
    for (int key : {2130, 1142, 2105, 2104})
        d.Press(key);
    EXPECT_TRUE(d.grab().save(QString(KST_TEST_OUTPUT) + "/684-choix-cible.png"));
    d.Press(1);
    EXPECT_DOUBLE_EQ(height, 1.65);
    EXPECT_TRUE(window.WaitFor(0x401, std::chrono::seconds(30), 10));
}

} // namespace
