// The small dialogs of the options tree: link display, scroll-bar size,
// prism heights and the dimension options of the open site.
#include "frame/options/OptionSubDialogs.h"

#include "document/CKestDoc.h"
#include "document/XDocumentView.h"
#include "frame/options/COptionDialog.h"
#include "platform/gui/Controls.h"
#include "settings/DisplaySections.h"
#include "settings/MeasuringAidSections.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Plays the user answering a number prompt: a test sets number and answerOk beforehand, then reads
// prompts to see what was asked. The dialogs are never handed this object, yet their questions and
// messages arrive in it, so it must exist before a dialog is used.
class NumberApp : public FakeAppServices {
public:
    // The number is written to value even when the answer is a refusal, so a caller has to go by
    // the return value and not by whether value changed.
    bool AskNumber(const std::string& prompt, double& value) override {
        prompts.push_back(prompt);
        value = number;
        return answerOk;
    }
    double number = 0.0;
    bool answerOk = true;
    std::vector<std::string> prompts;
};

class OptionSubDialogsTest : public ::testing::Test {
protected:
    // The font and colour choosers are set through free functions and outlive any one dialog.
    // Emptying them here keeps a chooser of one test from answering in the next.
    ~OptionSubDialogsTest() override {
        SetFontChooser({});
        SetColourChooser({});
    }
    // Sends the click straight to OnCommand, without an event loop. True means the dialog ended
    // with the id of this very button; buttons that leave it open, such as kAdd, give false and
    // their callers ignore the return value.
    static bool Press(platform::Dialog& d, int button) {
        // Clears what an earlier click may have left, so a dialog that ignores this one cannot
        // pass with an old result.
        d.setResult(-1);
        d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(button), platform::kNotifyClicked),
                    nullptr);
        return d.result() == button;
    }
    static void Type(platform::Dialog& d, int id, const char* text) {
        platform::SetControlText(d.GetDlgItem(id), QString::fromUtf8(text));
    }
    // Reads the prism heights from top to bottom. If the control is missing or is no list, the
    // result is empty and the size checks of the callers fail instead of a null pointer being
    // used.
    static std::vector<std::string> Lines(platform::Dialog& d) {
        std::vector<std::string> lines;
        auto* list = dynamic_cast<QListWidget*>(d.GetDlgItem(CConfigurationHpDialog::kList));
        for (int i = 0; list && i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }
    kst::test::IsolatedUserFolders store;
    NumberApp app;
};

TEST_F(OptionSubDialogsTest, LinkMinimumHeightIsAtLeast20) {
    // One value on each side of the limit: 12 is raised to 20 without a refusal, and 25 is kept as
    // typed. Each round starts from fresh options, so the second cannot profit from the first.
    for (auto [typed, kept] : {std::pair{"12", 20}, std::pair{"25", 25}}) {
        XGeneralOptions options;
        CAffichageLiaisonsDialog d(options);
        ASSERT_TRUE(d.Create());
        Type(d, CAffichageLiaisonsDialog::kMinimumHeight, typed);
        EXPECT_TRUE(Press(d, platform::kIdOk));
        EXPECT_EQ(options.m_wMinHeightLiaisonCode, kept) << typed;
        EXPECT_EQ(options.m_wAfficherLiaisonCode, 2);
    }
    // Annuler leaves the copy as it was.
    XGeneralOptions options;
    CAffichageLiaisonsDialog d(options);
    ASSERT_TRUE(d.Create());
    Type(d, CAffichageLiaisonsDialog::kMinimumHeight, "70");
    EXPECT_TRUE(Press(d, platform::kIdCancel));
    // 50 is what a fresh XGeneralOptions holds. The 70 typed is above the minimum of 20, so it is
    // the cancelling and not the limit that keeps it out.
    EXPECT_EQ(options.m_wMinHeightLiaisonCode, 50);
}

TEST_F(OptionSubDialogsTest, ScrollBarSizeIsCheckedThenStored) {
    // The refused sizes come first because the store is shared by the whole test: once a size has
    // been accepted, ReadKeyScrollSize would find it and could no longer show that a refusal
    // writes nothing.
    for (const char* refused : {"6", "67"}) {
        app.messages.clear();
        CAscenseurDialog d;
        ASSERT_TRUE(d.Create());
        Type(d, CAscenseurDialog::kSize, refused);
        // A refused size gives one message and does not end the dialog with OK.
        EXPECT_FALSE(Press(d, platform::kIdOk)) << refused;
        ASSERT_EQ(app.messages.size(), 1u);
        EXPECT_EQ(app.messages[0], GetString(25263));
        std::int32_t height = 0;
        EXPECT_FALSE(ReadKeyScrollSize(height)) << refused;
    }
    app.messages.clear();
    CAscenseurDialog d;
    ASSERT_TRUE(d.Create());
    Type(d, CAscenseurDialog::kSize, "20");
    EXPECT_TRUE(Press(d, platform::kIdOk));
    std::int32_t height = 0;
    EXPECT_TRUE(ReadKeyScrollSize(height));
    // The stored height is the size typed times -15: 20 gives -300, and 17 further down gives
    // -255.
    EXPECT_EQ(height, -300);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], GetString(25264));
    CAscenseurDialog seventeen;
    ASSERT_TRUE(seventeen.Create());
    Type(seventeen, CAscenseurDialog::kSize, "17");
    EXPECT_TRUE(Press(seventeen, platform::kIdOk));
    // A height is already stored here, so the return value would prove nothing. The variable still
    // holds -300 from the first read, so -255 shows that the second OK replaced it.
    ReadKeyScrollSize(height);
    EXPECT_EQ(height, -255);
}

TEST_F(OptionSubDialogsTest, PrismHeightsAreAddedInTextOrderAndStored) {
    CConfigurationHpDialog d;
    ASSERT_TRUE(d.Create());
    // The list starts with the heights from 1.45 to 2.25 in steps of 0.05, which makes 17 lines.
    ASSERT_EQ(Lines(d).size(), 17u);
    app.number = 1.6;
    Press(d, CConfigurationHpDialog::kAdd);
    EXPECT_EQ(app.prompts, std::vector<std::string>{"Hauteur prisme"});
    const auto lines = Lines(d);
    ASSERT_EQ(lines.size(), 18u);
    // The number 1.6 is added as "1.600", with three decimals, beside the "1.60" already there:
    // lines are compared as text, so equal heights are not merged. "1.60" is a prefix of "1.600"
    // and sorts before it, and "1.65" comes after both.
    EXPECT_EQ(lines[3], "1.60");
    EXPECT_EQ(lines[4], "1.600");
    EXPECT_EQ(lines[5], "1.65");
    // The prompt still delivers 1.6 but is now refused, so the count staying at 18 shows that the
    // dialog heeds the return value.
    app.answerOk = false;
    Press(d, CConfigurationHpDialog::kAdd);
    EXPECT_EQ(Lines(d).size(), 18u);
    EXPECT_TRUE(Press(d, platform::kIdOk));
    XLogicalFont font;
    std::string list;
    ReadKeyHpFont(font, list);
    // OK stores the lines in list order, joined by "|", with the added "1.600" in its sorted
    // place.
    EXPECT_EQ(list,
              "1.45|1.50|1.55|1.60|1.600|1.65|1.70|1.75|1.80|1.85|1.90|1.95|2.00|2.05|2.10|2.15|2.20|2.25");
}

TEST_F(OptionSubDialogsTest, DeletingWantsASelectedLine) {
    CConfigurationHpDialog d;
    ASSERT_TRUE(d.Create());
    // A new list has no selected line, so this click only gives the message and all 17 heights
    // stay.
    Press(d, CConfigurationHpDialog::kDelete);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Vous devez sélectionner la hauteur prisme à supprimer");
    EXPECT_EQ(Lines(d).size(), 17u);
    auto* list = dynamic_cast<QListWidget*>(d.GetDlgItem(CConfigurationHpDialog::kList));
    list->setCurrentRow(0);
    Press(d, CConfigurationHpDialog::kDelete);
    // Row 0 was "1.45"; once it is gone the next height moves up to the front.
    EXPECT_EQ(Lines(d).front(), "1.50");
}

TEST_F(OptionSubDialogsTest, ChoosingAFontStoresTheListAndAsksToReopen) {
    {
        // A chooser returning false stands for a cancelled font dialog: no font counts as chosen
        // and the dialog does not end with OK.
        SetFontChooser([](QFont&, QWidget*) { return false; });
        CConfigurationHpDialog d;
        ASSERT_TRUE(d.Create());
        Press(d, CConfigurationHpDialog::kFont);
        EXPECT_FALSE(d.FontChosen());
        EXPECT_NE(d.result(), platform::kIdOk);
    }
    SetFontChooser([](QFont& font, QWidget*) {
        font = QFont("DejaVu Sans");
        font.setPixelSize(24);
        font.setBold(true);
        return true;
    });
    CConfigurationHpDialog d;
    ASSERT_TRUE(d.Create());
    auto* list = dynamic_cast<QListWidget*>(d.GetDlgItem(CConfigurationHpDialog::kList));
    // Row 16 is the last of the 17 lines, "2.25". It is deleted without pressing OK, so that the
    // list read back later shows whether choosing a font stores the edited list too.
    list->setCurrentRow(16);
    Press(d, CConfigurationHpDialog::kDelete);
    d.grab().save(KST_TEST_OUTPUT "/prism-heights-11336.png");
    // Press would compare the result with kFont, but choosing a font ends the dialog with kIdOk,
    // so the click is sent by hand and the result checked separately.
    d.setResult(-1);
    d.OnCommand(platform::MakeCommand(CConfigurationHpDialog::kFont, platform::kNotifyClicked), nullptr);
    EXPECT_TRUE(d.FontChosen());
    EXPECT_EQ(d.result(), platform::kIdOk);
    XLogicalFont font;
    std::string stored;
    ReadKeyHpFont(font, stored);
    EXPECT_EQ(font.lfFaceName, "DejaVu Sans");
    // A pixel size of 24 is stored as a negative height, the LOGFONT convention for character
    // height, and bold becomes weight 700.
    EXPECT_EQ(font.lfHeight, -24);
    EXPECT_EQ(font.lfWeight, 700);
    // The last four characters are "2.20" because "2.25" was deleted before the font was chosen.
    EXPECT_EQ(stored.substr(stored.size() - 4), "2.20");
}

// The hints the document's views get.
struct HintView : XDocumentView {
    void OnUpdate(const void*, int hint, const void*) override { hints.push_back(hint); }
    std::vector<int> hints;
};

// A control that is missing or is no button counts as unticked.
bool Checked(platform::Dialog& d, int id) {
    auto* box = dynamic_cast<QAbstractButton*>(d.GetDlgItem(id));
    return box && box->isChecked();
}

TEST_F(OptionSubDialogsTest, DimensionOptionsEditTheSitesValuesAndTheirThreeStyles) {
    using D = CContrainteCotationOptionDialog;
    CKestDoc doc;
    doc.m_contrainte.nFlag = 0x3F; // every value shown, no deviation
    doc.m_bContrainteDirty = false;
    // These are copies, taken before the dialog can touch the document, to compare with after the
    // cancelled choice.
    const XLogicalFont deviationFont = doc.m_lfContrainte[6];
    const std::uint32_t deviationColour = doc.m_crContrainte[6];
    {
        D d(doc);
        ASSERT_TRUE(d.Create());
        EXPECT_TRUE(Checked(d, D::kValue));
        EXPECT_FALSE(Checked(d, D::kDeviation));
        EXPECT_FALSE(Checked(d, D::kOutOfTolerance));
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(D::kDistance)).toStdString(), "0.05");
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(D::kThreshold)).toStdString(), "0.0025");
        // ">>" beside "Écart hors tolérance": a font too large is kept at 64
        // points, and the style changes at once.
        SetFontChooser([](QFont& font, QWidget*) {
            font = QFont("DejaVu Sans");
            // 200 pixels is beyond the limit. At 96 dots per inch 64 points are 64 * 96 / 72 =
            // 85.33 pixels, hence the height of -85 expected below.
            font.setPixelSize(200);
            return true;
        });
        SetColourChooser([](std::uint32_t& colour, QWidget*) {
            colour = 0x00336699;
            return true;
        });
        Press(d, D::kOutOfToleranceFont);
        EXPECT_EQ(doc.m_lfContrainte[7].lfFaceName, "DejaVu Sans");
        EXPECT_EQ(doc.m_lfContrainte[7].lfHeight, -85);
        EXPECT_EQ(doc.m_crContrainte[7], 0x00336699u);
        // The style was written to the document without OK, so the document is already marked as
        // changed at this point.
        EXPECT_TRUE(doc.m_bContrainteDirty);
        // ">>" beside "Ecart" with the colour cancelled changes neither.
        SetColourChooser([](std::uint32_t&, QWidget*) { return false; });
        // The font chooser set above is still in place and accepts, so only the colour is refused.
        // Font and colour are stored together or not at all.
        Press(d, D::kDeviationFont);
        EXPECT_EQ(doc.m_lfContrainte[6].lfFaceName, deviationFont.lfFaceName);
        EXPECT_EQ(doc.m_lfContrainte[6].lfHeight, deviationFont.lfHeight);
        EXPECT_EQ(doc.m_crContrainte[6], deviationColour);
        // Annuler keeps the style chosen, and nothing of the fields.
        platform::SetControlText(d.GetDlgItem(D::kDistance), "0.20");
        dynamic_cast<QAbstractButton*>(d.GetDlgItem(D::kDeviation))->setChecked(true);
        EXPECT_TRUE(Press(d, platform::kIdCancel));
        // The deviation box was ticked and 0.20 typed, yet flags and distance keep their values.
        // The colour of style 7 stays, since it was stored when it was chosen.
        EXPECT_EQ(doc.m_contrainte.nFlag, 0x3F);
        EXPECT_DOUBLE_EQ(doc.m_contrainte.dEcartDistance, 0.05);
        EXPECT_EQ(doc.m_crContrainte[7], 0x00336699u);
    }
    // OK: the three bits, the others as they were, and the two values.
    doc.m_bContrainteDirty = false;
    D d(doc);
    ASSERT_TRUE(d.Create());
    dynamic_cast<QAbstractButton*>(d.GetDlgItem(D::kValue))->setChecked(false);
    dynamic_cast<QAbstractButton*>(d.GetDlgItem(D::kOutOfTolerance))->setChecked(true);
    platform::SetControlText(d.GetDlgItem(D::kDistance), "0.12");
    platform::SetControlText(d.GetDlgItem(D::kThreshold), "0.0031");
    EXPECT_TRUE(Press(d, platform::kIdOk));
    // Unticking the value clears bit 0, so 0x3F becomes 0x3E, and ticking out of tolerance adds
    // 0x80, which gives 0xBE. Bits 1 to 5 have no box changed here and must survive.
    EXPECT_EQ(doc.m_contrainte.nFlag, 0x3E | 0x80);
    EXPECT_DOUBLE_EQ(doc.m_contrainte.dEcartDistance, 0.12);
    EXPECT_DOUBLE_EQ(doc.m_contrainte.dSeuilCalcul, 0.0031);
    // The angle was not edited, so OK has to leave it alone.
    EXPECT_DOUBLE_EQ(doc.m_contrainte.dEcartAngle, 0.1);
    EXPECT_TRUE(doc.m_bContrainteDirty);
    d.grab().save(KST_TEST_OUTPUT "/dimension-options-11311.png");
}

TEST_F(OptionSubDialogsTest, TheOptionsDimensionNodeSendsHintZeroAfterOkOnly) {
    CKestDoc doc;
    HintView view;
    doc.AddView(&view);
    // The options take the site from the application, so it is set before they are created.
    app.currentDoc = &doc;
    COptionDialog options;
    ASSERT_TRUE(options.Create());
    // Cancelling comes first; both rounds share one view, whose single hint at the end must then
    // come from OK.
    for (int button : {platform::kIdCancel, platform::kIdOk}) {
        bool opened = false;
        // The command below does not return until the modal dialog is closed. The timer is
        // therefore queued beforehand and fires inside the dialog's own event loop, where it
        // presses the button.
        QTimer::singleShot(0, [&opened, button] {
            auto* dimensions =
                dynamic_cast<CContrainteCotationOptionDialog*>(QApplication::activeModalWidget());
            opened = dimensions != nullptr;
            // The button goes to whatever modal dialog is open, even one of another type, so that
            // an unexpected dialog is closed and reported through opened instead of blocking the
            // test.
            if (QWidget* modal = QApplication::activeModalWidget())
                dynamic_cast<platform::Dialog*>(modal)->OnCommand(
                    platform::MakeCommand(static_cast<std::uint32_t>(button), platform::kNotifyClicked),
                    nullptr);
        });
        doc.m_bContrainteDirty = false;
        options.OnCommand(platform::MakeCommand(34315, platform::kNotifyClicked), nullptr);
        EXPECT_TRUE(opened);
        EXPECT_EQ(doc.m_bContrainteDirty, button == platform::kIdOk);
    }
    EXPECT_EQ(view.hints, std::vector<int>{0});
    // The view is destroyed before the document, which is declared earlier, so it is taken off
    // while both still exist. The application outlives both and must drop its pointer too.
    doc.RemoveView(&view);
    app.currentDoc = nullptr;
}

} // namespace
