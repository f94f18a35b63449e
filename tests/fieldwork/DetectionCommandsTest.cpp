// The automatic codes of detections and the choice of the alignment the
// next detections continue.
#include "fieldwork/DetectionCommands.h"

#include "codification/CCode.h"
#include "document/CKestDoc.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "settings/XGeneralOptions.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

namespace {

using K = CDetectionCommands;

// The fixture replaces each dialog and ribbon call of the commands with a lambda that records it
// or gives a prepared answer. Tests press buttons through OnCommand and then compare the options,
// the captions and the recorded calls.
class DetectionCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.currentDoc = &doc;
        doc.m_arrCodes.Add(std::make_unique<CCode>("C", CCode::kAlignment));
        // The switches are shared state outside the fixture, so they are cleared here to keep one
        // test's codes from reaching the next.
        DetectionSwitches() = {};
        // An answer without a value plays the cancelled chooser, which is the state each test
        // starts in.
        commands.chooseCode = [this](K::Kind kind) -> std::optional<std::string> {
            chosen.push_back(kind);
            return answer;
        };
        // Posted commands are only noted, not run. A test that wants the effect passes the number
        // to OnCommand itself.
        commands.postCommand = [this](int c) { posted.push_back(c); };
        commands.setRibbonText = [this](int c, const std::string& t) { texts[c] = t; };
        commands.openAlignments = [this] { return open; };
        commands.alignmentDialog =
            [this](const std::vector<XOpenAlignment>& c) -> std::optional<std::string> {
            ++dialogs;
            return NewAlignmentName("C", c);
        };
    }
    kst::test::TempDir settings;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    XGeneralOptions options;
    // Built from doc and options, so both must be declared before it. Tests also write to options
    // directly and expect the commands to see the change.
    CDetectionCommands commands{doc, options};
    std::optional<std::string> answer;
    std::vector<K::Kind> chosen;
    std::vector<int> posted;
    std::map<int, std::string> texts;
    std::vector<XOpenAlignment> open;
    int dialogs = 0;
};

TEST_F(DetectionCommandsTest, CheckBoxesEmptyACodeOrOpenItsChooser) {
    options.m_strDetectionCodeAlignement = "C";
    EXPECT_TRUE(commands.IsChecked(K::kCheckCodeAlignement));
    EXPECT_TRUE(DetectionSwitches().automatic);
    // Unticking empties it without asking; that was the last code.
    commands.OnCommand(K::kCheckCodeAlignement);
    EXPECT_EQ(options.m_strDetectionCodeAlignement, "");
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(texts[K::kCmdCodeAlignement], "Code alignement");
    EXPECT_FALSE(commands.IsChecked(K::kCheckCodeAlignement));
    EXPECT_FALSE(DetectionSwitches().automatic);
    // Ticking it with none set posts the button, whose chooser cancelled
    // says so and leaves it unticked.
    commands.OnCommand(K::kCheckCodeAlignement);
    EXPECT_EQ(posted, std::vector<int>{K::kCmdCodeAlignement});
    commands.OnCommand(posted.back());
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"Suppression du code alignement"});
    EXPECT_FALSE(commands.IsChecked(K::kCheckCodeAlignement));
    // A point code chosen shows on its button.
    answer = "ARB";
    commands.OnCommand(K::kCmdCodePoint);
    EXPECT_EQ(texts[K::kCmdCodePoint], "Code ARB");
    EXPECT_TRUE(DetectionSwitches().automatic);
}

// With the sounder family the box is greyed and shown ticked. With the detection family it can be
// used and starts unticked, so one press ticks it.
TEST_F(DetectionCommandsTest, DetectionSwitchFollowsTheDetectorsFamily) {
    doc.m_linkDetecteur.FormatFichier = links::kFamilySondeur;
    EXPECT_FALSE(commands.IsEnabled(K::kCheckDetectionActive));
    EXPECT_TRUE(commands.IsChecked(K::kCheckDetectionActive));
    doc.m_linkDetecteur.FormatFichier = links::kFamilyDetection;
    EXPECT_TRUE(commands.IsEnabled(K::kCheckDetectionActive));
    EXPECT_FALSE(commands.IsChecked(K::kCheckDetectionActive));
    commands.OnCommand(K::kCheckDetectionActive);
    EXPECT_TRUE(commands.IsChecked(K::kCheckDetectionActive));
}

TEST_F(DetectionCommandsTest, OneOpenAlignmentAsksOnlyAfterTheCodeButton) {
    doc.m_linkDetecteur.FormatFichier = links::kFamilyDetection;
    options.m_strDetectionCodeAlignement = "C";
    open = {{"C", {1, 2, 3}}};
    commands.OnCommand(K::kCheckDetectionActive);
    EXPECT_EQ(dialogs, 0);
    answer = "C";
    commands.OnCommand(K::kCmdCodeAlignement);
    // The dialog stands in for the user by proposing the next free name. With C already open that
    // is CB, which then replaces the chosen C in the options.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(options.m_strDetectionCodeAlignement, "CB");
}

TEST_F(DetectionCommandsTest, NewNamesAndAnUnknownCode) {
    // The letters after the code start at B: CB is taken, so CC is the first one free.
    EXPECT_EQ(NewAlignmentName("C", {{"C"}, {"CB"}}), "CC");
    std::vector<XOpenAlignment> all;
    for (char l = 'B'; l <= 'Z'; ++l)
        all.push_back({std::string("C") + l});
    // All 25 names from CB to CZ are taken, so there is no result. The bare C is not in the list,
    // yet it is not offered either.
    EXPECT_EQ(NewAlignmentName("C", all), std::nullopt);
    options.m_strDetectionCodeAlignement = " ZZ ";
    commands.ChoixAlignementDetection(false);
    // The message shows ZZ without the blanks it was stored with. The document knows only the code
    // C, so the option is emptied as well.
    EXPECT_EQ(host.Messages().back(), "Le code alignement ZZ sélectionné pour la détection n'est pas valide");
    EXPECT_EQ(options.m_strDetectionCodeAlignement, "");
}

TEST_F(DetectionCommandsTest, TheDelayIsStoredAndShown) {
    // The dialog changes the seconds in place and returns true for an accepted entry.
    commands.delayDialog = [](int& s) {
        s = 3;
        return true;
    };
    commands.OnCommand(K::kCmdDelai);
    EXPECT_EQ(options.m_wDetectionDelai, 3);
    EXPECT_EQ(texts[K::kCmdDelai], "délai pour mesure 3s");
    // Reading into a fresh object shows that the delay was saved, not merely kept in the options
    // the commands hold.
    XGeneralOptions read;
    ReadKeyOptions(read);
    EXPECT_EQ(read.m_wDetectionDelai, 3);
}

} // namespace
