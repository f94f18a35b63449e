// The pending observations' passes: which run, with which option bits, what
// a stop leaves, and the word the caller's four flags give back.
#include "FakeAppServices.h"
#include "document/CKestDoc.h"
#include "settings/UserAbort.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>

#include <memory>

namespace {

constexpr std::int32_t kIgnore = 0x2, kAltitudes = 0x8, kNumbers = 0x10, kStations = 0x20,
                       kAltitudesAfter = 0x400, kPointEntities = 0x800, kNumbersAfter = 0x1000,
                       kComments = 0x2000;
constexpr std::int32_t kPassBits = kIgnore | kAltitudes | kNumbers | kPointEntities | kComments;

class InterpretPendingTest : public ::testing::Test {
protected:
    InterpretPendingTest() {
        doc.OnNewDocument();
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        doc.m_arrCodes.Add(std::make_unique<CCode>("PT", CCode::kPoint, &doc));
        for (const char* point : {"1", "S2", "3"})
            Add(point, "PT");
        auto station = std::make_unique<CStationVavo>(&doc);
        station->m_strNumSt = "S2";
        doc.AddStation(station, -1, false);
    }
    void Add(const std::string& point, const std::string& code) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "S1";
        v->m_strPoint = point;
        v->m_strCode = code;
        v->m_dXpt = 10, v->m_dYpt = 20, v->m_dZpt = 100;
        v->m_dDsp = 10;
        doc.AddVisee(v, -1);
    }
    // Each step with the pass bits of the word while it runs.
    bool Run(bool pass1, bool pass2, bool keepBit2, bool pass3) {
        return doc.InterpretPendingVisees(doc.m_arrVisees.Items(), pass1, pass2, keepBit2, pass3,
                                          [this](int percent, const std::string& text) {
                                              steps.push_back(std::to_string(percent) + " " + text);
                                              words.push_back(doc.m_nGenererFlags & kPassBits);
                                              if (onStep) onStep();
                                          });
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    std::vector<std::string> steps;
    std::vector<std::int32_t> words;
    std::function<void()> onStep;
};

TEST_F(InterpretPendingTest, NothingLeftToAfterwardsRunsNoPass) {
    for (std::int32_t word : {kStations | kAltitudes, kStations | kAltitudes | kNumbersAfter}) {
        doc.m_nGenererFlags = word;
        // Altitudes are not left to a pass, and the numbers' pass is not asked.
        EXPECT_TRUE(Run(true, false, false, true));
        EXPECT_TRUE(steps.empty());
        EXPECT_EQ(doc.m_nGenererFlags, word);
    }
}

TEST_F(InterpretPendingTest, ThreePassesEachWithItsOwnBitsThenTheCallersWord) {
    doc.m_nGenererFlags = kAltitudesAfter | kNumbersAfter | kPointEntities | kStations;
    EXPECT_TRUE(Run(true, true, false, true));
    // The station's point is counted, never interpreted.
    EXPECT_EQ(steps, (std::vector<std::string>{"33 Visée 1", "100 Visée 3", "33 Visée 1", "100 Visée 3",
                                               "33 Visée 1", "100 Visée 3"}));
    EXPECT_EQ(words,
              (std::vector<std::int32_t>{kAltitudes | kIgnore, kAltitudes | kIgnore, kNumbers | kIgnore,
                                         kNumbers | kIgnore, kComments | kIgnore, kComments | kIgnore}));
    EXPECT_EQ(doc.m_nGenererFlags, kAltitudesAfter | kNumbersAfter | kPointEntities | kStations | kAltitudes |
                                       kNumbers | kComments);
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
}

TEST_F(InterpretPendingTest, EscapeInTheFirstPassStopsAndTheWordFollowsTheInputs) {
    int argc = 1;
    char name[] = "tests_document";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> qt;
    if (!QCoreApplication::instance()) qt = std::make_unique<QCoreApplication>(argc, argv);
    // The Escape watch starts with the process's first check: when this test
    // runs alone, that check must come before the key, as it does in a
    // program that has run any long operation.
    EXPECT_FALSE(CheckUserAbort());
    QObject window;
    onStep = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &press);
    };
    std::vector<std::string> asked;
    const auto previous = SetXMessageHandler([&](unsigned int, const std::string& text) {
        asked.push_back(text);
        return kIdYes;
    });
    doc.m_nGenererFlags = kAltitudesAfter | kComments;
    const bool finished = Run(true, true, true, false);
    SetXMessageHandler(previous);
    EXPECT_FALSE(finished);
    EXPECT_EQ(asked, (std::vector<std::string>{"Voulez-vous arrêter le traitement?"}));
    EXPECT_EQ(steps, (std::vector<std::string>{"33 Visée 1"})) << "no other observation, no other pass";
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);
    // Not the pass's bits (0x8 | 0x2 and no 0x10): the four inputs'.
    EXPECT_EQ(doc.m_nGenererFlags, kAltitudesAfter | kAltitudes | kNumbers | kIgnore);
}

TEST_F(InterpretPendingTest, AFailedCodeAsksAndCancelStopsEveryPass) {
    doc.m_arrVisees[0]->m_strCode = "INCONNU";
    doc.m_nGenererFlags = kNumbersAfter | kPointEntities;
    app.answer = 2; // Cancel
    EXPECT_FALSE(Run(false, true, false, true));
    EXPECT_EQ(steps, (std::vector<std::string>{"33 Visée 1"}));
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.back(), "Voulez-vous continuer?");
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);
    EXPECT_EQ(doc.m_nGenererFlags, kNumbersAfter | kPointEntities | kNumbers | kComments);
}

} // namespace
