// The gas detector's pane: start-up and polling, the noise mode and gain
// commands, the measures as bars and their deletion, moving the selection,
// and its picture offscreen.
#include "fielddata/ui/CDialogBarGasTracker.h"
#include "fielddata/ui/CGraphCtrl.h"
#include "platform/gui/Controls.h"
#include "settings/XMessageHook.h"
#include "tests/instruments/LinkTestSupport.h"
#include "tests/ui/UiTestApp.h"
#include "ui/controls/CustomControls.h"
#include "ui/services/XGauge.h"

#include <QAbstractButton>
#include <QListWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using fielddata::BuildGasCommand;

// Closes a body with its checksum, 255 minus the byte sum modulo 256, in two hex digits. For
// "020113" the sum is 295, the remainder 39 and the checksum 216, which gives "{020113D8}". Bytes
// are added as unsigned so that accented text does not count as negative.
std::string Frame(const std::string& body) {
    unsigned sum = 0;
    for (char c : body)
        sum += static_cast<unsigned char>(c);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", 255 - sum % 256);
    return "{" + body + hex + "}";
}

// Builds a "02" body: a length that counts the code and the parameters, then each of them in two
// hex digits. Reply(8, {20}) has the body "02020814". Parameters must lie between 0 and 255,
// because the three-char buffer cuts off a third digit.
std::string Reply(int code, std::initializer_list<int> params) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(params.size() + 1));
    std::string body = std::string("02") + hex;
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(code));
    body += hex;
    for (int p : params) {
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(p));
        body += hex;
    }
    return Frame(body);
}

// Text travels as it is behind "01", and its length counts bytes, not characters: "2 nack" gives
// 06, while an accented letter in UTF-8 counts twice.
std::string TextReply(const std::string& text) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(text.size()));
    return Frame(std::string("01") + hex + text);
}

// The reply a well-behaved detector gives to each request.
std::string Answer(const std::string& frame) {
    // Each reply code is the request code plus one. The version byte 0x12 is later shown as "1.2",
    // one hex digit for each part. A request not listed here gets an empty string, which the tests
    // use for a silent detector.
    if (frame == BuildGasCommand(19)) return Reply(20, {0x12});
    if (frame == BuildGasCommand(11)) return Reply(12, {80});
    if (frame == BuildGasCommand(4)) return Reply(5, {3});
    if (frame == BuildGasCommand(7)) return Reply(8, {20});
    return {};
}

// The application and the template controls come before any window.
struct WithApplication {
    WithApplication() {
        kst::test::EnsureApplication();
        RegisterCustomControls();
    }
};

// WithApplication is a base and not a member because bases are constructed before members: the
// pane is a member, and the application must exist before it.
class GasTrackerBar : public ::testing::Test, protected WithApplication {
protected:
    GasTrackerBar() {
        // Replaces the message boxes, so no test waits for a user. Every text is recorded; yes/no
        // questions get the current answer, anything else gets OK.
        previous = SetXMessageHandler([this](unsigned style, const std::string& text) {
            shown.push_back(text);
            return (style & kMbYesNo) ? answer : kIdOk;
        });
        // An ASSERT cannot be used in a constructor because it returns from the function.
        EXPECT_TRUE(bar.Create());
        // Both ways of sending write to the same list, so a test can check the order of requests
        // across them.
        bar.Tracker().send = [this](const std::string& f) { sent.push_back(f); };
        bar.Tracker().sendWait = [this](const std::string& f) {
            sent.push_back(f);
            return Answer(f);
        };
        bar.beep = [this] { ++beeps; };
    }
    // The handler captures this fixture, so it must be taken out before the fixture is gone.
    ~GasTrackerBar() override { SetXMessageHandler(previous); }

    void Measure(int value, int quality, int saturation) {
        bar.OnDataReceived(Reply(15, {value, quality, saturation}));
    }
    std::string Text(int id) const { return platform::ControlText(bar.GetDlgItem(id)).toStdString(); }
    bool Checked(int id) const {
        // A control that is missing or is not a button counts as unchecked.
        auto* b = qobject_cast<QAbstractButton*>(bar.GetDlgItem(id));
        return b && b->isChecked();
    }

    kst::test::RecordingLinkHost host;
    XMessageHandler previous;
    std::vector<std::string> shown, sent;
    int answer = kIdYes;
    int beeps = 0;
    // Declared last, so destroyed first: its callbacks use the lists and counters above, which
    // must outlive it.
    CDialogBarGasTracker bar;
};

TEST_F(GasTrackerBar, StartsItsTimersOnlyOnceTheDetectorAnsweredEveryRequest) {
    // Only the version request is answered. Start must give up at the silent battery request, so
    // the mode and gain requests are never sent, but the version already received stays displayed.
    bar.Tracker().sendWait = [this](const std::string& f) {
        sent.push_back(f);
        return f == BuildGasCommand(19) ? Answer(f) : std::string();
    };
    EXPECT_FALSE(bar.Start());
    EXPECT_EQ(sent, (std::vector<std::string>{"{020113D8}", BuildGasCommand(11)}));
    EXPECT_FALSE(bar.IsTimerActive(CDialogBarGasTracker::kTimerBattery));
    EXPECT_FALSE(bar.IsTimerActive(CDialogBarGasTracker::kTimerStatus));
    EXPECT_EQ(Text(CDialogBarGasTracker::kStaticVersion), "Version: 1.2");

    bar.Tracker().sendWait = [](const std::string& f) { return Answer(f); };
    ASSERT_TRUE(bar.Start());
    EXPECT_TRUE(bar.IsTimerActive(CDialogBarGasTracker::kTimerBattery));
    EXPECT_TRUE(bar.IsTimerActive(CDialogBarGasTracker::kTimerStatus));
    EXPECT_EQ(Text(CDialogBarGasTracker::kStaticBattery), "Bat: 80%");
    EXPECT_EQ(Text(CDialogBarGasTracker::kStaticGain), "Gain: 20");
    EXPECT_TRUE(Checked(CDialogBarGasTracker::kRadioMoyen));

    // A timer that fires sends its request and is set again.
    sent.clear();
    // Calls the handler directly instead of waiting for the clock; the status request has code 9.
    bar.OnTimer(CDialogBarGasTracker::kTimerStatus);
    bar.OnTimer(CDialogBarGasTracker::kTimerBattery);
    EXPECT_EQ(sent, (std::vector<std::string>{"{020109D3}", BuildGasCommand(11)}));
    EXPECT_TRUE(bar.IsTimerActive(CDialogBarGasTracker::kTimerStatus));
    bar.StopTimers();
    EXPECT_FALSE(bar.IsTimerActive(CDialogBarGasTracker::kTimerBattery));
    EXPECT_FALSE(bar.IsTimerActive(CDialogBarGasTracker::kTimerStatus));
    EXPECT_FALSE(bar.Tracker().m_bStarted);
}

TEST_F(GasTrackerBar, ANoiseModeChangeAsksFirstAndClearsTheMeasuresOnlyWhenAccepted) {
    // Two frames in one block: the pane must split them itself, as a link may deliver several at
    // once.
    bar.OnDataReceived(Reply(8, {20}) + Reply(5, {3}));
    Measure(42, 64, 15);
    answer = kIdNo;
    sent.clear();
    bar.OnModeChosen(4);
    // This 4 is the request code that asks for the current mode, not the mode 4 just refused. An
    // accepted change goes out as code 3 with the mode as its parameter.
    EXPECT_EQ(sent, std::vector<std::string>{BuildGasCommand(4)});
    EXPECT_EQ(bar.Tracker().m_measures.size(), 1u);
    EXPECT_EQ(bar.Graph()->GetBarCount(), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Le changement du mode de bruit"), std::string::npos);

    // The detector that takes the mode answers with its echo.
    answer = kIdYes;
    sent.clear();
    bar.Tracker().sendWait = [this](const std::string& f) {
        sent.push_back(f);
        return Reply(3, {4});
    };
    bar.OnModeChosen(4);
    // Length 02, code 03, mode 04; the byte sum is 395, so the checksum is 255 - 139 = 116, hex
    // 74.
    EXPECT_EQ(sent, std::vector<std::string>{"{0202030474}"});
    EXPECT_TRUE(bar.Tracker().m_measures.empty());
    EXPECT_EQ(bar.Graph()->GetBarCount(), 0);
    EXPECT_TRUE(Checked(CDialogBarGasTracker::kRadioEleve));
    EXPECT_FALSE(Checked(CDialogBarGasTracker::kRadioMoyen));

    // No reply: nothing is lost.
    Measure(10, 10, 0);
    // The question is still answered yes, so only the missing echo keeps the measure from being
    // cleared.
    bar.Tracker().sendWait = [](const std::string&) { return std::string(); };
    bar.OnModeChosen(6);
    EXPECT_EQ(bar.Tracker().m_measures.size(), 1u);
}

TEST_F(GasTrackerBar, GainButtonsAskTheGainBackOnlyWhenTheDetectorAnswered) {
    bar.Tracker().sendWait = [this](const std::string& f) {
        sent.push_back(f);
        // Code 16 raises no doubt about the reply, but 17 gets none, so the second OnGain must not
        // go on to ask for the gain.
        return f == BuildGasCommand(16) ? Reply(16, {}) : f == BuildGasCommand(7) ? Reply(8, {40}) : "";
    };
    bar.OnGain(true);
    EXPECT_EQ(sent, (std::vector<std::string>{BuildGasCommand(16), BuildGasCommand(7)}));
    EXPECT_EQ(Text(CDialogBarGasTracker::kStaticGain), "Gain: 40");
    sent.clear();
    bar.OnGain(false);
    EXPECT_EQ(sent, std::vector<std::string>{BuildGasCommand(17)});
}

TEST_F(GasTrackerBar, BarsFollowTheGainWhileTheMeasuresKeepTheirValues) {
    // The gain must be known before the measures arrive, since each one keeps the gain it was
    // taken at.
    bar.OnDataReceived(Reply(8, {20}));
    Measure(42, 64, 15); // green, hatched
    Measure(10, 20, 3);  // red
    Measure(30, 45, 0);  // yellow
    CGraphCtrl& graph = *bar.Graph();
    ASSERT_EQ(graph.GetBarCount(), 3);
    // The newest measure becomes the selected one. The index counts from 0, the displayed number
    // from 1.
    EXPECT_EQ(bar.Selected(), 2);
    EXPECT_EQ(Text(CDialogBarGasTracker::kStaticNum), "Num: 3");
    EXPECT_EQ(Text(CDialogBarGasTracker::kStaticCO), "CO:  30");
    EXPECT_EQ(Text(CDialogBarGasTracker::kStaticGAIN), "GAIN:20");
    EXPECT_EQ(graph.GetBar(0).colour, QColor(0, 255, 0));
    EXPECT_TRUE(graph.GetBar(0).hatched);
    EXPECT_EQ(graph.GetBar(1).colour, QColor(255, 0, 0));
    EXPECT_EQ(graph.GetBar(2).colour, QColor(255, 255, 0));
    EXPECT_EQ(graph.GetBar(2).label, "3");

    bar.OnDataReceived(Reply(8, {40}));
    ASSERT_EQ(graph.GetBarCount(), 3);
    // Bars are scaled by the current gain over the measure's own: 42 * 40 / 20 = 84. The maximum
    // checked below, 105, is a quarter above this tallest bar.
    EXPECT_EQ(graph.GetBar(0).value, 84);
    EXPECT_EQ(graph.GetBar(1).value, 20);
    EXPECT_EQ(graph.GetMaximum(), 105);
    EXPECT_EQ(bar.Tracker().m_measures[0].value, 42);
    // The selected measure still shows its own values.
    EXPECT_EQ(Text(CDialogBarGasTracker::kStaticCO), "CO:  30");
    // The first 31 characters are the first measure's line up to its carriage return; it reports
    // the gain of 20 it was taken at, not the current 40.
    EXPECT_EQ(bar.GetMeasuresText().substr(0, 31), "GAIN=20 CO=42% S/B=64% SAT=15%\r");
}

TEST_F(GasTrackerBar, DeletingMeasures) {
    bar.OnDataReceived(Reply(8, {20}));
    // An index of -1 means no selection; deleting then shows a notice and asks nothing.
    bar.SelectMeasure(-1);
    bar.OnSupprimer();
    EXPECT_EQ(shown, std::vector<std::string>{"pas de mesure sélectionnée"});

    for (int v : {10, 20, 30})
        Measure(v, 50, 0);
    bar.SelectMeasure(1);
    shown.clear();
    answer = kIdNo;
    bar.OnSupprimer();
    EXPECT_EQ(shown,
              std::vector<std::string>{"Voulez-vous supprimer la mesure 2 Valeur 20 qualité 50 gain 20?"});
    EXPECT_EQ(bar.Tracker().m_measures.size(), 3u);
    answer = kIdYes;
    bar.OnSupprimer();
    ASSERT_EQ(bar.Tracker().m_measures.size(), 2u);
    EXPECT_EQ(bar.Tracker().m_measures[1].value, 30);
    ASSERT_EQ(bar.Graph()->GetBarCount(), 2);
    // Labels follow the position, so the measure of 30 moves from "3" to "2".
    EXPECT_EQ(bar.Graph()->GetBar(1).label, "2");

    // The last one deleted leaves no selection behind.
    bar.SelectMeasure(1);
    bar.OnSupprimer();
    EXPECT_EQ(bar.Selected(), -1);
    EXPECT_EQ(Text(CDialogBarGasTracker::kStaticNum), "");

    answer = kIdNo;
    bar.OnClear();
    EXPECT_EQ(bar.Tracker().m_measures.size(), 1u);
    answer = kIdYes;
    bar.OnClear();
    EXPECT_TRUE(bar.Tracker().m_measures.empty());
    EXPECT_EQ(bar.Graph()->GetBarCount(), 0);
}

TEST_F(GasTrackerBar, NextAndPreviousMoveTheSelectionAndBeepAtTheEnds) {
    struct Case {
        int count, selected;
        bool next;
        int expected; // -2: a beep, the selection unchanged
    };
    // Without a selection, next counts from the first measure and previous from the last: with
    // three measures both reach index 1, and with two previous reaches 0. A single measure leaves
    // nowhere to go, so it beeps.
    const Case cases[] = {
        {3, 0, true, 1},   {3, 2, true, -2},   {3, -1, true, 1},  {1, -1, true, -2},
        {3, 2, false, 1},  {3, 0, false, 1},   {3, -1, false, 1}, {1, 0, false, -2},
        {2, -1, false, 0}, {0, -1, false, -2}, {0, -1, true, -2},
    };
    for (const Case& c : cases) {
        // Fills the list directly, without replies, so each case starts from its own count
        // whatever the one before left.
        bar.Tracker().m_measures.assign(static_cast<std::size_t>(c.count), CGasTrackerMeasure{});
        bar.SelectMeasure(c.selected);
        // Reset after the selection is set, so only the move itself is counted.
        beeps = 0;
        c.next ? bar.OnNext() : bar.OnPrevious();
        SCOPED_TRACE(testing::Message() << c.count << " " << c.selected << " " << c.next);
        EXPECT_EQ(beeps, c.expected == -2 ? 1 : 0);
        EXPECT_EQ(bar.Selected(), c.expected == -2 ? c.selected : c.expected);
    }
}

TEST_F(GasTrackerBar, StatusAndMessagesAreShown) {
    bar.OnDataReceived(Reply(10, {1, 55}));
    EXPECT_EQ(sent, std::vector<std::string>{BuildGasCommand(14)});
    EXPECT_EQ(bar.Gauge()->DisplayText(), "- Mesure -");
    EXPECT_EQ(bar.Gauge()->Pos(), 55u);
    const std::string nack = TextReply("2 nack");
    bar.OnDataReceived(TextReply("2 prêt") + nack + nack);
    bar.OnDataReceived(nack);
    QListWidget* list = bar.MessageList();
    ASSERT_NE(list, nullptr);
    // Four texts arrived but the three equal ones in a row share one line, even though the last
    // came in a separate block.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text().toStdString(), "Mesure:...");
    EXPECT_EQ(list->currentRow(), 1);
    bar.OnDataReceived(Reply(10, {0, 0}));
    EXPECT_EQ(bar.Gauge()->DisplayText(), "  0%");
}

TEST_F(GasTrackerBar, ThePaneIsPaintedOffscreen) {
    bar.OnDataReceived(Reply(20, {0x12}) + Reply(12, {80}) + Reply(8, {20}) + Reply(5, {3}));
    // One number serves as value and quality; only 75 and 55 get a saturation.
    for (int v : {12, 40, 75, 30, 55})
        Measure(v, v, v > 50 ? 12 : 0);
    bar.resize(bar.DefaultSize());
    bar.show();
    const QImage picture = bar.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // The graph's black background is in the picture.
    const QRect graph = bar.Graph()->geometry();
    // A point three pixels in from the graph's top right corner, converted to the pane's
    // coordinates because the picture covers the whole pane.
    const QPoint inside = bar.Graph()->mapTo(&bar, QPoint(graph.width() - 3, 3));
    EXPECT_EQ(picture.pixelColor(inside), QColor(Qt::black));
    const std::filesystem::path out = std::filesystem::path(testing::TempDir()) / "gastracker-pane.png";
    EXPECT_TRUE(picture.save(QString::fromStdString(out.string())));
}

} // namespace
