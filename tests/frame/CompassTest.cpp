// The tablet's compass read by the main frame, from a compass backend of the
// test's own: the heading pane, the turns of the views, the release and the
// start-up rule of the setting.
#include "frame/CMainFrame.h"

#include "document/CKestDoc.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"
#include "ui/services/XStatusBar.h"
#include "view/CCadView.h"

#include <QCompass>
#include <QSensorBackend>
#include <QSensorManager>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr const char* kBackend = "kst.test.compass";

// Reads the setting back from the store, so a test can tell a saved value from one that only
// changed in the options in memory.
std::string StoredSetting() {
    std::string value;
    ReadKeyString(".\\Initialisation\\localisation\\compasTablette", value, 8, "");
    return value;
}

// Readings reach the frame inside the call to Turn, so a test can check the pane on the next
// statement without running an event loop.
class TestCompass : public QSensorBackend {
public:
    TestCompass(QSensor* sensor, bool answers) : QSensorBackend(sensor), m_bAnswers(answers) {
        // Passing null makes the Qt base class create the reading and keep ownership of it; this
        // pointer is only borrowed to fill it in.
        m_pReading = setReading<QCompassReading>(nullptr);
        addDataRate(1, 100);
        s_pCurrent = this;
    }
    ~TestCompass() override {
        // The check matters when a newer backend was built before this one goes: the pointer then
        // belongs to the newer one and must stay.
        if (s_pCurrent == this) s_pCurrent = nullptr;
    }
    void start() override {
        // An answering compass reports azimuth 0 as soon as it starts, which is where the first
        // "360°" comes from. A silent one starts too but sends no reading.
        if (m_bAnswers) Turn(0);
    }
    void stop() override {}
    void Turn(double azimuth) {
        m_pReading->setAzimuth(azimuth);
        m_pReading->setTimestamp(++m_nStamp);
        newReadingAvailable();
    }
    static TestCompass* s_pCurrent;

private:
    QCompassReading* m_pReading = nullptr;
    bool m_bAnswers;
    quint64 m_nStamp = 0;
};
TestCompass* TestCompass::s_pCurrent = nullptr;

// The answers flag is read when the sensor asks for its backend, so it must be set before the
// frame builds a sensor.
struct Factory : QSensorBackendFactory {
    QSensorBackend* createBackend(QSensor* sensor) override { return new TestCompass(sensor, answers); }
    bool answers = true;
};

struct HintView : XDocumentView {
    // Counts the updates whose hint is 46, the ones that turn the views; other hints add 0.
    void OnUpdate(const void*, int hint, const void*) override { hints += hint == 46; }
    int hints = 0;
};

class CompassTest : public ::testing::Test {
protected:
    CompassTest() {
        // Answers a message box at once with 1 and keeps its text, so no test blocks on a dialog.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            asked.push_back(box.Text());
            return 1;
        });
        doc.AddView(&view);
        app.currentDoc = &doc;
    }
    ~CompassTest() override {
        // The frame goes first, while the backend, the document and the view it may still use
        // exist. The factory is unregistered before it is destroyed, since Qt keeps a bare pointer
        // to it.
        frame.reset();
        if (registered) QSensorManager::unregisterBackend(QCompass::type, kBackend);
        doc.RemoveView(&view);
        SetXMessageBoxResponder({});
    }
    // Call this before Build when start-up itself has to find the compass.
    void Register(bool answers) {
        factory.answers = answers;
        QSensorManager::registerBackend(QCompass::type, kBackend, &factory);
        registered = true;
    }
    CMainFrame& Build() {
        frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame->LoadFrame());
        return *frame;
    }
    std::string Pane() const { return frame->PaneText(CMainFrame::kPaneCompass); }

    kst::test::IsolatedUserFolders folders;
    QApplication& qt = kst::test::EnsureApplication();
    FakeAppServices app;
    CKestDoc doc;
    HintView view;
    Factory factory;
    bool registered = false;
    // Built on demand, so a test can register a backend and set options before start-up reads
    // them.
    std::unique_ptr<CMainFrame> frame;
    std::vector<std::string> asked;
};

} // namespace

TEST_F(CompassTest, TheHeadingShowsInThePaneAndTurnsTheViewsPastATenthOfARadian) {
    Register(true);
    CMainFrame& f = Build();
    doc.m_linkInstrument.m_bRunning = true;
    ASSERT_TRUE(f.InitSensors(CMainFrame::SensorCategory::Orientation));
    ASSERT_TRUE(f.Sensor() && TestCompass::s_pCurrent);
    EXPECT_EQ(app.options.m_bCompasTablette, 1);
    EXPECT_EQ(StoredSetting(), "1");
    // The pane shows 360 minus the azimuth: 0 gives 360, 90 gives 270. The heading kept for the
    // views is the azimuth itself, in radians.
    EXPECT_EQ(Pane(), "360°");
    XStatusBar* bar = f.StatusBar();
    ASSERT_TRUE(bar->FindPane(CMainFrame::kPaneCompass));
    EXPECT_EQ(std::abs(bar->FindPane(CMainFrame::kPaneCompass)->width),
              bar->GetTextWidth(QString::fromUtf8("0360°")));
    TestCompass::s_pCurrent->Turn(90);
    EXPECT_EQ(Pane(), "270°");
    EXPECT_NEAR(CCadView::s_dCompassHeading, M_PI / 2, 1e-12);

    // From the last turn: 0.15 rad moves the pane only, 0.18 turns the views once.
    const double degree = 180 / M_PI;
    view.hints = 0;
    // 0.15 rad is about 8.59 degrees, so the pane shows 360 - 98.59 = 261.41, cut to 261.
    TestCompass::s_pCurrent->Turn(90 + 0.15 * degree);
    EXPECT_EQ(Pane(), "261°");
    EXPECT_EQ(view.hints, 0);
    TestCompass::s_pCurrent->Turn(90 + 0.18 * degree);
    EXPECT_EQ(view.hints, 1);
    // The turn at 0.18 became the new reference, so this reading is only 0.02 rad away from it and
    // turns nothing.
    TestCompass::s_pCurrent->Turn(90 + 0.2 * degree);
    EXPECT_EQ(view.hints, 1);

    // Without a connected instrument the views never turn; the pane follows.
    doc.m_linkInstrument.m_bRunning = false;
    TestCompass::s_pCurrent->Turn(200);
    EXPECT_EQ(Pane(), "160°");
    EXPECT_EQ(view.hints, 1);

    // A reading that is no number leaves the last heading, in the pane and the views.
    doc.m_linkInstrument.m_bRunning = true;
    TestCompass::s_pCurrent->Turn(std::nan(""));
    EXPECT_EQ(Pane(), "160°");
    EXPECT_NEAR(CCadView::s_dCompassHeading, 200 / degree, 1e-12);
    EXPECT_EQ(view.hints, 1);
    doc.m_linkInstrument.m_bRunning = false;

    // Releasing removes the pane along with the sensor, and a second release must change nothing.
    f.ReleaseSensors();
    EXPECT_FALSE(f.Sensor());
    EXPECT_FALSE(bar->FindPane(CMainFrame::kPaneCompass));
    f.ReleaseSensors();
    EXPECT_FALSE(f.Sensor());
    EXPECT_TRUE(asked.empty());
}

TEST_F(CompassTest, NoAnsweringCompassLeavesNoSensorAndTheLocationCategoryFails) {
    // Start-up clears a stored 1 when no compass answers.
    Register(false);
    app.options.m_bCompasTablette = 1;
    CMainFrame& f = Build();
    EXPECT_FALSE(f.Sensor());
    EXPECT_EQ(app.options.m_bCompasTablette, 0);
    EXPECT_EQ(StoredSetting(), "0");
    EXPECT_FALSE(f.StatusBar()->FindPane(CMainFrame::kPaneCompass));
    // Success here does not promise a sensor: with a silent compass the call returns true and
    // Sensor() stays null.
    EXPECT_TRUE(f.InitSensors(CMainFrame::SensorCategory::Orientation));
    EXPECT_FALSE(f.Sensor());
    EXPECT_TRUE(asked.empty());

    EXPECT_FALSE(f.InitSensors(CMainFrame::SensorCategory::Location));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Impossible d'accèder au gestionnaire des capteurs");
}
