/*
 * Checks the message box from its caller's side: formatting and cutting of texts, choice of
 * buttons and picture, results, batch cancelling, the banner layout and the route taken by
 * settings messages. The fixture installs a responder that receives the built dialog in place of a
 * user, records a snapshot in seen, clicks the control given by answer and hands back the box's
 * result. A test therefore sets answer before it calls XMessageBox and reads seen in call order
 * afterwards. Responder, batch mode and dialog scaling outlast a test, so TearDown resets them.
 */
#include "ui/XMessageBox.h"
#include "tests/ui/UiTestApp.h"
#include "ui/DialogScaling.h"
#include "ui/controls/VexaBitmap.h"
#include "ui/controls/VexaButton.h"

#include "platform/gui/Controls.h"
#include "settings/XMessageHook.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Seen {
    std::string text;
    // Ids of the buttons that are not hidden, in the order the responder probes them, which need
    // not be their order on screen.
    std::vector<int> shown;
    unsigned image = 0;
    QString yes, no;
    bool scaling = false;
    // Both are pixels: width is the box as built, unscaledWidth the template's width converted by
    // MapDialogRect. Equal values mean that no extra scaling was applied.
    int width = 0, unscaledWidth = 0;
    int top = -1;
};

// Answers every box by clicking a button, after noting what it showed.
class Answering : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            Seen s;
            s.text = platform::ControlText(box.GetDlgItem(503)).toStdString();
            // isHidden reports the button's own state, so the answer does not depend on the box
            // being on screen.
            for (int id : {1, 2, 962, 963})
                if (!box.GetDlgItem(id)->isHidden()) s.shown.push_back(id);
            s.image = static_cast<unsigned>(dynamic_cast<VexaBitmap*>(box.GetDlgItem(4561))->PictureId());
            s.yes = dynamic_cast<VexaButton*>(box.GetDlgItem(962))->Text();
            s.no = dynamic_cast<VexaButton*>(box.GetDlgItem(963))->Text();
            s.scaling = IsDialogScalingEnabled();
            s.top = box.y();
            s.width = box.width();
            s.unscaledWidth = box.MapDialogRect(QRect(0, 0, box.Template()->width, 1)).width();
            // Stored before the click, because the click may already end the dialog.
            seen.push_back(s);
            // 27 is not looked up as a control: it selects the Escape key, so a box can be
            // cancelled even if it shows no Cancel button.
            if (answer == 27)
                QTest::keyClick(&box, Qt::Key_Escape);
            else
                QTest::mouseClick(box.GetDlgItem(answer), Qt::LeftButton, {}, QPoint(5, 5));
            return box.result();
        });
    }
    void TearDown() override {
        SetXMessageBoxResponder(nullptr);
        SetXMessageBoxBatchMode(false);
        SetDialogScalingEnabled(false);
    }
    std::vector<Seen> seen;
    // Read when the responder runs, not when it is installed, so a test can change it between two
    // boxes.
    int answer = 1;
};

} // namespace

// Two limits apply: 512 bytes for one string argument and 1022 for the finished text. Neither may
// split a UTF-8 character.
TEST_F(Answering, LongArgumentsAndTextsAreCut) {
    const std::string arg(2000, 'a');
    XMessageBox(kMbOk, "<%s>", arg.c_str());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "<" + std::string(512, 'a') + ">");
    // The four arguments, cut to 512 each, would still give 2048 letters. The second limit then
    // stops the text at 1022, so the " 100%" at the end is lost.
    XMessageBox(kMbOk, "%s%s%s%s 100%%", arg.c_str(), arg.c_str(), arg.c_str(), arg.c_str());
    EXPECT_EQ(seen[1].text, std::string(1022, 'a'));
    // Nearly all of these lead bytes lack their second byte, so this is not valid UTF-8. The text
    // is not compared, but the call adds seen[2], which is why the next check reads seen[3].
    XMessageBox(kMbOk, "%s", std::string(600, '\xC3').append("\xA9").c_str());
    const std::string accents = [] {
        std::string s;
        for (int i = 0; i < 300; ++i)
            s += "é";
        return s;
    }();
    XMessageBox(kMbOk, "%s", accents.c_str());
    EXPECT_EQ(seen[3].text, std::string(accents, 0, 512)); // 256 whole characters
}

TEST_F(Answering, YesNoQuestionShowsOuiNonAndNonIsSeven) {
    answer = 963;
    // The clicked control and the result are different numbers: control 963 comes back as kIdNo
    // and control 962 as kIdYes.
    EXPECT_EQ(XMessageBox(kMbYesNo | kMbIconQuestion, "Continuer ?"), kIdNo);
    EXPECT_EQ(seen[0].shown, (std::vector<int>{962, 963}));
    EXPECT_EQ(seen[0].image, 961u);
    EXPECT_EQ(seen[0].yes, "Oui|6,3");
    EXPECT_EQ(seen[0].no, "Non|6,3");
    answer = 962;
    EXPECT_EQ(XMessageBox(kMbYesNoCancel, "?"), kIdYes);
    EXPECT_EQ(seen[1].shown, (std::vector<int>{2, 962, 963}));
    answer = 2;
    EXPECT_EQ(XMessageBox(kMbOkCancel | kMbIconError, "x"), kIdCancel);
    EXPECT_EQ(seen[2].shown, (std::vector<int>{1, 2}));
    EXPECT_EQ(seen[2].image, 959u);
}

TEST_F(Answering, ReturnPressesTheFocusedButton) {
    // As a user answers: the box opens with its first button focused, Tab
    // moves on, Return presses the button that has the focus.
    std::vector<int> tabs;
    // Replaces the fixture's responder, so seen stays empty here. The box must be active, or
    // focusWidget would have nothing to return; it is asked again for each key because Tab moves
    // the focus.
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        kst::test::ShowActive(box);
        for (int i = 0; i < tabs.back(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return box.result();
    });
    struct Case {
        unsigned style;
        int tabs, result;
    } cases[] = {{kMbYesNo | kMbIconQuestion, 0, kIdYes},
                 {kMbYesNo | kMbIconQuestion, 1, kIdNo},
                 {kMbYesNoCancel, 0, kIdYes},
                 {kMbOkCancel, 1, kIdCancel},
                 {kMbOk, 0, kIdOk}};
    for (const auto& c : cases) {
        // Pushed before the box opens, since the responder takes its number of Tab presses from
        // tabs.back().
        tabs.push_back(c.tabs);
        EXPECT_EQ(XMessageBox(c.style, "Enregistrer ?"), c.result)
            << c.style << " after " << c.tabs << " tabs";
    }
}

// The button bits do not disturb the choice: kMbYesNo with the question icon gives 961 in the test
// above. kMbDefButton2 does, and falls back to 958, the same picture as a style of 0.
TEST_F(Answering, ImagesFollowTheIconBitsExactly) {
    struct Case {
        unsigned style, image;
    } cases[] = {{kMbIconError, 959},
                 {kMbIconQuestion, 961},
                 {kMbIconInformation, 960},
                 {kMbIconExclamation, 958},
                 {0, 958},
                 {kMbIconQuestion | kMbDefButton2, 958}};
    for (const auto& c : cases)
        EXPECT_EQ(XMessageBoxDialog::ImageFor(c.style), c.image) << c.style;
}

// An id without a string gives a text built from the number, whereas 57466 has one and shows it. A
// system error puts the caller's prefix before the description of the code and uses picture 960,
// the information one.
TEST_F(Answering, UnknownStringIdShowsItsNumber) {
    XMessageBoxId(kMbOk, 999001);
    EXPECT_EQ(seen[0].text, "Erreur n°999001");
    XMessageBoxId(kMbOk, 57466);
    EXPECT_EQ(seen[1].text, "Oui");
    XMessageBoxSystemError(2, "Ouverture");
    EXPECT_EQ(seen[2].text, "Ouverture: Fichier ou dossier introuvable");
    EXPECT_EQ(seen[2].image, 960u);
}

TEST_F(Answering, CancelStopsABatchOnly) {
    answer = 2;
    EXPECT_EQ(XMessageBox(kMbOkCancel, "a"), kIdCancel);
    SetXMessageBoxBatchMode(true);
    // In batch mode Cancel leaves by an exception instead of a return value, so a caller's loop is
    // abandoned. OK still returns normally.
    EXPECT_THROW(XMessageBox(kMbOkCancel, "b"), XMessageBoxCancel);
    answer = 1;
    EXPECT_EQ(XMessageBox(kMbOkCancel, "c"), kIdOk);
    // Escape is Cancel too, also on a box without a Cancel button.
    answer = 27;
    EXPECT_THROW(XMessageBox(kMbOk, "d"), XMessageBoxCancel);
}

TEST_F(Answering, BannerIsNotScaledAndSitsAtTheTop) {
    SetDialogScalingEnabled(true);
    // Large fonts make scaling visible in the width; without a difference the banner and the
    // normal box could not be told apart.
    SetLargeFontLayout(true);
    XMessageBox(kMbOk | kMbTopBanner, "Bandeau");
    EXPECT_EQ(seen[0].width, seen[0].unscaledWidth);
    EXPECT_EQ(seen[0].top, 0);
    const bool DialogScalingEnabled = IsDialogScalingEnabled();
    EXPECT_TRUE(DialogScalingEnabled); // on again for the next dialog
    XMessageBox(kMbOk, "Normale");
    EXPECT_GT(seen[1].width, seen[1].unscaledWidth);
    // TearDown does not reset the font layout, so the test does it.
    SetLargeFontLayout(false);
}

TEST_F(Answering, SettingsMessagesGoThroughTheBox) {
    InstallXMessageBox();
    EXPECT_EQ(XShowMessage(kMbOk, "Date Invalide"), kIdOk);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "Date Invalide");
    // Takes the handler out again, so that later settings messages do not open a box.
    SetXMessageHandler(nullptr);
}

TEST_F(Answering, ScreenshotOfAQuestion) {
    bool pictured = false;
    // Only EXPECT checks are possible in here: a failed ASSERT returns without a value, which a
    // lambda returning a result does not allow.
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        kst::test::ShowActive(box);
        // The picture is of the question as the user reads it.
        EXPECT_EQ(box.windowTitle(), "Message");
        EXPECT_EQ(platform::ControlText(box.GetDlgItem(503)),
                  QString::fromUtf8("Voulez-vous enregistrer les modifications du levé « Étang » ?"));
        EXPECT_FALSE(box.GetDlgItem(962)->isHidden());
        EXPECT_FALSE(box.GetDlgItem(963)->isHidden());
        EXPECT_TRUE(box.GetDlgItem(1)->isHidden());
        EXPECT_EQ(dynamic_cast<VexaButton*>(box.GetDlgItem(962))->Text(), "Oui|6,3");
        EXPECT_EQ(dynamic_cast<VexaButton*>(box.GetDlgItem(963))->Text(), "Non|6,3");
        EXPECT_EQ(dynamic_cast<VexaBitmap*>(box.GetDlgItem(4561))->PictureId(), 961);
        const QImage picture = box.grab().toImage();
        EXPECT_FALSE(picture.isNull());
        EXPECT_GT(picture.width(), 100);
        // Saving an image does not create folders, so the path has to exist first.
        QDir(KST_TEST_OUTPUT).mkpath("screenshots");
        pictured = picture.save(QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath("message-box.png"));
        // Nothing is clicked: XMessageBox passes on the responder's own return value, and 6 is
        // kIdYes.
        return 6;
    });
    EXPECT_EQ(XMessageBox(kMbYesNo | kMbIconQuestion,
                          "Voulez-vous enregistrer les modifications du levé « %s » ?", "Étang"),
              kIdYes);
    // Also proves that the responder ran, since the checks inside it would otherwise be skipped
    // silently.
    EXPECT_TRUE(pictured);
}
