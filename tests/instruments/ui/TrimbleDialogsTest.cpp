// The windows of the sensor-library link, off screen: the connection wait
// and its cancel, the atmospheric correction, the target choice with its
// prism height, and the configuration of one target.
#include "instruments/trimble/ui/TrimbleDialogs.h"

#include "document/CKestDoc.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/CTarget.h"
#include "instruments/trimble/CTrimbleSensor.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/FieldTabletSections.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/FakeSensor.h"
#include "tests/instruments/LinkTestSupport.h"
#include "tests/instruments/SensorPostLog.h"
#include "ui/KeypadKey.h"
#include "ui/XMessageBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// These windows work on a document's link record, a target or a connection session, so the fixture
// has its own doc and app rather than one shared sensor. The connection test builds a sensor of
// its own.
class TrimbleDialogsTest : public ::testing::Test {
protected:
    // Message boxes are answered with reply, which is Yes by default, and their texts are kept in
    // messages.
    void SetUp() override {
        app.currentDoc = &doc;
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return reply;
        });
    }
    // The responders are global and the modal one refers to locals of Run, so both are cleared
    // before the fixture goes.
    void TearDown() override {
        GModalDialog::SetResponder({});
        SetXMessageBoxResponder(nullptr);
    }
    // The responder plays the user. A window that already has its result answers at once without
    // act; otherwise act runs and the result is returned as it stands, so act must press a closing
    // button itself.
    template <typename Dialog> int Run(Dialog& dialog, const std::function<void(GModalDialog&)>& act) {
        GModalDialog::SetResponder([&](GModalDialog& d) {
            if (d.Result() >= 0) return d.Result();
            act(d);
            return d.Result();
        });
        return dialog.Run();
    }
    static QLineEdit* Edit(GModalDialog& d, int id) { return qobject_cast<QLineEdit*>(d.GetDlgItem(id)); }
    bool HasMessage(const std::string& text) const {
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    std::vector<std::string> messages;
    int reply = kIdYes;
};

TEST_F(TrimbleDialogsTest, TheConnectionWaitCancelsOnceAndClosesWhenTheAttemptEnds) {
    kst::test::FakeSensor sensor;
    // holdConnect keeps the attempt pending, so that Cancel meets a connection still in progress.
    sensor.script.holdConnect = true;
    sensor.BeginConnect({}, [](const platform::sensor::AsyncResult&) {});
    CConnectSession session(sensor);
    session.SetTitle("Connexion en cours...");
    CConnectTrimbleDialog dialog(session);
    const int result = Run(dialog, [&](GModalDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Connexion en cours...");
        d.Press(platform::kIdCancel);
        // Still open: the attempt has not ended.
        EXPECT_LT(d.Result(), 0);
        EXPECT_EQ(d.windowTitle().toStdString(), "Arrêt de la connexion...");
        // The disabled button keeps a second press from asking again; CancelConnect must be
        // counted once.
        EXPECT_FALSE(d.GetDlgItem(platform::kIdCancel)->isEnabled());
        // The attempt now ends without an error. The window learns of it through the event loop,
        // so events are pumped until it has a result, for 30 s at most.
        session.Finish(nullptr);
        session.Close();
        kst::test::PumpUntil([&] { return d.Result() >= 0; }, 30s);
    });
    EXPECT_EQ(result, platform::kIdCancel);
    const auto calls = sensor.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CancelConnect"), 1);
}

TEST_F(TrimbleDialogsTest, TheCorrectionFollowsTemperatureAndPressure) {
    double ppm = 0;
    // ppm is passed by reference and receives the correction when OK is pressed.
    CTemperaturePressionDialog dialog(15.0, 1024.0, 0.2904, 281.8, ppm);
    const int result = Run(dialog, [&](GModalDialog& d) {
        const double expected = 281.8 - 0.2904 * 1024.0 / (15.0 + 273.13);
        // 0.2904 * 1024 / 288.13 is about 1.032, so the correction is about 280.768 and the field
        // shows 281.
        EXPECT_EQ(Edit(d, CTemperaturePressionDialog::kPpmId)->text().toStdString(),
                  platform::text::Format("%.0lf", expected));
        Edit(d, CTemperaturePressionDialog::kTemperatureId)->setText("25");
        d.Press(platform::kIdOk);
    });
    EXPECT_EQ(result, platform::kIdOk);
    // At 25 degrees the correction is about 280.803, which also rounds to 281. The tolerance of
    // 1e-9 therefore shows that the result is computed from the temperature typed and is not the
    // rounded text.
    EXPECT_NEAR(ppm, 281.8 - 0.2904 * 1024.0 / (25.0 + 273.13), 1e-9);
}

TEST_F(TrimbleDialogsTest, AReflectorlessTargetZeroesTheHeightAndAPrismBringsItBack) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.CMDLastHp = "1.650";
    // Row 0 of the list is the reflectorless type 0 and row 1 the prism of type 3.
    for (const int type : {0, 3}) {
        link.Targets.push_back(std::make_unique<CTarget>());
        link.Targets.back()->type = type;
    }
    kst::test::SensorPostLog posts;
    // The link posts to this handle under the number stored for kMsgInformation, which is what
    // lets the test wait for 0x401 after the window closes.
    link.hNotifyWnd = posts.Handle();
    link.MsgIds[CRecepThreadInfo::kMsgInformation] = 0x401;
    CChoixTargetTrimble dialog(nullptr, link);
    const int result = Run(dialog, [&](GModalDialog& d) {
        auto* targets = qobject_cast<QListWidget*>(d.GetDlgItem(CChoixTargetTrimble::kTargetsId));
        ASSERT_EQ(targets->count(), 2);
        EXPECT_EQ(targets->item(0)->text().toStdString(), "DirectReflex");
        EXPECT_EQ(Edit(d, CChoixTargetTrimble::kHeightId)->text().toStdString(), "1.650");
        targets->setCurrentRow(0);
        // The box that asks whether to zero the height is answered Yes by reply. The field then
        // gets 0.0001, not a plain 0.
        d.Press(CChoixTargetTrimble::kSelectId);
        EXPECT_TRUE(HasMessage("Mise à 0 de la hauteur prisme?"));
        EXPECT_EQ(Edit(d, CChoixTargetTrimble::kHeightId)->text().toStdString(), "0.0001");
        targets->setCurrentRow(1);
        d.Press(CChoixTargetTrimble::kSelectId);
        // 0.0001 lies under the 0.001 limit, so choosing the prism brings back the stored 1.650.
        EXPECT_EQ(Edit(d, CChoixTargetTrimble::kHeightId)->text().toStdString(), "1.650");
        // A height above 0.001 stays for a prism.
        Edit(d, CChoixTargetTrimble::kHeightId)->setText("0.5");
        d.Press(CChoixTargetTrimble::kSelectId);
        EXPECT_EQ(Edit(d, CChoixTargetTrimble::kHeightId)->text().toStdString(), "0.5");
        d.Press(platform::kIdOk);
    });
    EXPECT_EQ(result, platform::kIdOk);
    EXPECT_DOUBLE_EQ(platform::text::ToDouble(link.CMDLastHp), 0.5);
    EXPECT_EQ(link.CurTargetIndex, 1);
    EXPECT_TRUE(posts.WaitFor(0x401, 30s, 10));
    // Without a sensor the target cannot be applied.
    EXPECT_TRUE(HasMessage("Impossible de positionner le type de prisme"));
}

TEST_F(TrimbleDialogsTest, TheKeypadEditsTheHeightAtItsCaret) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.CMDLastHp = "1.5";
    CChoixTargetTrimble dialog(nullptr, link);
    Run(dialog, [&](GModalDialog& d) {
        auto& choice = static_cast<CChoixTargetTrimble&>(d);
        QLineEdit* field = Edit(d, CChoixTargetTrimble::kHeightId);
        // The whole text is selected at first: a digit replaces it.
        d.Press(2102);
        EXPECT_EQ(field->text().toStdString(), "2");
        d.Press(CChoixTargetTrimble::kPointId);
        d.Press(2105);
        EXPECT_EQ(field->text().toStdString(), "2.5");
        // The number takes one decimal point, so a second press changes nothing.
        d.Press(CChoixTargetTrimble::kPointId);
        EXPECT_EQ(field->text().toStdString(), "2.5");
        // The sign goes to the front though the digits were typed at the end, and a second press
        // takes it off. The backspace afterwards still removes the 5.
        d.Press(CChoixTargetTrimble::kMinusId);
        EXPECT_EQ(field->text().toStdString(), "-2.5");
        d.Press(CChoixTargetTrimble::kMinusId);
        EXPECT_EQ(field->text().toStdString(), "2.5");
        choice.OnKeypadKey(kKeypadBackspace);
        EXPECT_EQ(field->text().toStdString(), "2.");
        d.Press(platform::kIdCancel);
    });
}

TEST_F(TrimbleDialogsTest, ATargetsConfigurationShowsWhatItsTypeHas) {
    CTarget target;
    target.type = 6;
    target.id = 3;
    target.workingMode = 1;
    target.p360CheckIdMode = 2;
    CConfigureTargetTrimble dialog(target);
    const int result = Run(dialog, [&](GModalDialog& d) {
        auto* search = qobject_cast<QComboBox*>(d.GetDlgItem(CConfigureTargetTrimble::kSearchModeId));
        ASSERT_EQ(search->count(), 3);
        EXPECT_EQ(search->itemText(0).toStdString(), "Search");
        EXPECT_EQ(search->itemText(1).toStdString(), "SearchAndMeasure");
        EXPECT_EQ(search->itemText(2).toStdString(), "Always");
        EXPECT_EQ(search->currentIndex(), 2);
        EXPECT_FALSE(d.GetDlgItem(CConfigureTargetTrimble::kLaserId)->isVisibleTo(&d));
        EXPECT_TRUE(d.GetDlgItem(CConfigureTargetTrimble::kIdentityId)->isVisibleTo(&d));
        // Rows count from 0 and ids from 1: row 6 gives id 7.
        qobject_cast<QComboBox*>(d.GetDlgItem(CConfigureTargetTrimble::kIdentityId))->setCurrentIndex(6);
        // Row 1 is stored in both p360CheckIdMode and multitrackCheckIdMode, while workingMode
        // keeps its 1.
        search->setCurrentIndex(1);
        d.Press(platform::kIdOk);
    });
    EXPECT_EQ(result, platform::kIdOk);
    EXPECT_EQ(target.id, 7);
    EXPECT_EQ(target.p360CheckIdMode, 1);
    EXPECT_EQ(target.multitrackCheckIdMode, 1);
    EXPECT_EQ(target.workingMode, 1);
    EXPECT_EQ(CConfigureTargetTrimble::TypeLabel(3), "");
    EXPECT_EQ(CConfigureTargetTrimble::TypeLabel(15), "TrimbleActiveTrack360");

    // Types 8 and 10 search actively or semi-actively; a reflector type shows no mode.
    for (const std::pair<int, int>& shown : {std::pair{8, 2}, {10, 2}, {0, 0}}) {
        CTarget other;
        other.type = shown.first;
        const int count = shown.second;
        CConfigureTargetTrimble d2(other);
        Run(d2, [&](GModalDialog& d) {
            // A type without search modes has an empty combo, not a missing one: the cast result
            // is used unchecked.
            EXPECT_EQ(qobject_cast<QComboBox*>(d.GetDlgItem(CConfigureTargetTrimble::kSearchModeId))->count(),
                      count);
            d.Press(platform::kIdCancel);
        });
    }
}

} // namespace
