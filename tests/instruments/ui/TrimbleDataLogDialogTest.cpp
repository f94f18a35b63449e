// Post-processing logging of a GNSS receiver against the fake sensor.
#include "instruments/trimble/ui/CGPSTrimbleEnregistrerPosDialog.h"

#include "platform/gui/Commands.h"
#include "tests/instruments/ui/SensorDialogTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Dialog = CGPSTrimbleEnregistrerPosDialog;
using platform::sensor::DataLogParameter;

// Each test scripts what the receiver can do before the dialog is built, acts in the window, then
// compares what the sensor recorded, the status lines kept by host or the message boxes.
class TrimbleDataLogDialogTest : public kst::test::SensorDialogTest {
protected:
    void SetUp() override {
        sensor.script.dataLog = true;
    }
    static QLineEdit* Edit(GModalDialog& d, int id) { return qobject_cast<QLineEdit*>(d.GetDlgItem(id)); }
    static std::string Text(GModalDialog& d, int id) { return Edit(d, id)->text().toStdString(); }
    // Status lines are recorded with a "bar: " prefix, and the rest has to match in full.
    bool Shown(const std::string& status) const {
        const auto statuses = host.Statuses();
        return std::find(statuses.begin(), statuses.end(), "bar: " + status) != statuses.end();
    }

};

TEST_F(TrimbleDataLogDialogTest, AScheduledLoggingSendsWhatTheReceiverTakes) {
    // This receiver takes no point code.
    sensor.script.logParameters = {DataLogParameter::AntennaHeight, DataLogParameter::Duration,
                                   DataLogParameter::StartTime, DataLogParameter::PointName};
    Dialog dialog(&sensor);
    const int result = Run(dialog, [&](GModalDialog& d) {
        EXPECT_EQ(Text(d, Dialog::kDurationId), "2700");
        EXPECT_EQ(Text(d, Dialog::kIntervalId), "1");
        auto* types = qobject_cast<QComboBox*>(d.GetDlgItem(Dialog::kTypeId));
        // ASSERT_EQ inside the lambda leaves the lambda, not the test. Run then finds the window
        // still open and answers Cancel.
        ASSERT_EQ(types->count(), 2);
        EXPECT_FALSE(d.GetDlgItem(Dialog::kStartDateId)->isVisibleTo(&d));
        types->setCurrentIndex(1);
        emit types->activated(1);
        // The start is shown only for a scheduled logging.
        EXPECT_TRUE(d.GetDlgItem(Dialog::kStartDateId)->isVisibleTo(&d));
        // Row 1 brings up the start but not the delays, which are absent from the scripted
        // parameters.
        EXPECT_FALSE(d.GetDlgItem(Dialog::kDelay4Id)->isVisibleTo(&d));
        qobject_cast<QDateEdit*>(d.GetDlgItem(Dialog::kStartDateId))->setDate(QDate(2026, 3, 5));
        qobject_cast<QTimeEdit*>(d.GetDlgItem(Dialog::kStartTimeId))->setTime(QTime(14, 30, 0));
        Edit(d, Dialog::kDurationId)->setText("3600");
        Edit(d, Dialog::kIntervalId)->setText("5");
        Edit(d, Dialog::kPointId)->setText("B12");
        // PointCode is not among the scripted parameters, so this text is typed but must not be
        // sent: sent.pointCode stays empty.
        Edit(d, Dialog::kCodeId)->setText("BORNE");
        Edit(d, Dialog::kAntennaId)->setText("1.523");
        d.show();
        // Pending events are handled between show and grab, so that the picture is of a window
        // already laid out.
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/trimble-data-logging.png"));
        d.Press(Dialog::kRecordId);
    });
    EXPECT_EQ(result, platform::kIdOk);
    // The start is asynchronous, so the fake sensor is drained before its record and the success
    // status are read.
    sensor.Drain();
    const auto& sent = sensor.lastLog;
    EXPECT_EQ(sent.loggingType, 1);
    EXPECT_DOUBLE_EQ(sent.interval, 5);
    // The optional values are dereferenced below, so the test must stop here if one is missing.
    ASSERT_TRUE(sent.antennaHeight && sent.duration && sent.startTime && sent.pointName);
    EXPECT_DOUBLE_EQ(*sent.antennaHeight, 1.523);
    EXPECT_EQ(*sent.duration, 3600u);
    // The day and the time of day picked, read as UTC.
    EXPECT_EQ(*sent.startTime, QDateTime(QDate(2026, 3, 5), QTime(14, 30), Qt::UTC).toSecsSinceEpoch());
    EXPECT_EQ(*sent.pointName, "B12");
    EXPECT_FALSE(sent.pointCode);
    EXPECT_FALSE(sent.fastStaticDelays);
    EXPECT_TRUE(Shown("Début des enregistrements"));
    EXPECT_TRUE(Shown("Enregistrement lancé avec succès"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(TrimbleDataLogDialogTest, AReceiverAlreadyLoggingFillsTheFieldsAndStopReportsItsFailure) {
    platform::sensor::DataLogSettings current;
    current.loggingType = 0;
    current.interval = 15;
    current.duration = 1800;
    current.pointName = "S4";
    current.pointCode = "REP";
    // The first delay, 600, fills kDelay4Id and the last, 400, fills kDelay6Id.
    current.fastStaticDelays = std::array<std::uint32_t, 3>{600, 500, 400};
    sensor.script.currentLog = current;
    // The fake fails the stop with this error. It comes back as "Exception: " followed by the
    // error's text, both in the status line and in the host's messages.
    sensor.script.logError = std::make_exception_ptr(std::runtime_error("récepteur occupé"));
    Dialog dialog(&sensor);
    const int result = Run(dialog, [&](GModalDialog& d) {
        EXPECT_EQ(Text(d, Dialog::kIntervalId), "15");
        EXPECT_EQ(Text(d, Dialog::kDurationId), "1800");
        EXPECT_EQ(Text(d, Dialog::kPointId), "S4");
        EXPECT_EQ(Text(d, Dialog::kCodeId), "REP");
        EXPECT_EQ(Text(d, Dialog::kDelay4Id), "600");
        EXPECT_EQ(Text(d, Dialog::kDelay6Id), "400");
        // Stop leaves the window open.
        d.Press(Dialog::kStopId);
        EXPECT_LT(d.Result(), 0);
        d.Press(platform::kIdCancel);
    });
    EXPECT_EQ(result, platform::kIdCancel);
    // The failure of the stop can arrive after the press, so the sensor is drained before the
    // status lines are looked up.
    sensor.Drain();
    EXPECT_TRUE(Shown("Enregistrement en cours"));
    EXPECT_TRUE(Shown("Demande d'arrêt des enregistrements"));
    EXPECT_TRUE(Shown("Exception: récepteur occupé"));
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"Exception: récepteur occupé"});
    const auto calls = sensor.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "BeginEndLog"), 1);
    // Opening the window on a running logging must not start another one.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "BeginStartLog"), 0);
}

TEST_F(TrimbleDataLogDialogTest, WithoutLoggingTheReceiverSaysErreurAndStartsNothing) {
    sensor.script.dataLog = false;
    Dialog dialog(&sensor);
    Run(dialog, [&](GModalDialog& d) { d.Press(Dialog::kRecordId); });
    // Two boxes in all: the test does no more than open the window and press Record once. The
    // sensor itself receives no call.
    EXPECT_EQ(messages, (std::vector<std::string>{"erreur", "erreur"}));
    EXPECT_EQ(sensor.Calls().size(), 0u);
}

} // namespace
