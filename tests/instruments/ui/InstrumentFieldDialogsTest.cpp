// The field dialogs of an instrument link, opened off screen as a user
// would, against instrument emulators on pseudo-terminal pairs; each leaves
// a screenshot in the build folder.
#include "instruments/ui/InstrumentFieldDialogs.h"

#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/HiTargetRecords.h"
#include "instruments/InstrumentDialogs.h"
#include "instruments/XLinkView.h"
#include "platform/gui/Controls.h"
#include "settings/InstrumentSections.h"
#include "settings/SettingsStore.h"
#include "settings/XMessageHook.h"
#include "tests/common/FakeLinkView.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"
#include "ui/XMessageBox.h"
#include "ui/controls/BitmapRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;
using kst::test::Answers;
using kst::test::InstrumentEmulator;

// The mask SetUp hands to CreateEvents. The tests need at least hStopEvent, which TearDown sets to
// end the driver thread, and hMeasureEvent, which starts an order on the link.
constexpr std::uint32_t kAllEvents = 0x7FFF;

using FakeView = kst::test::StationLinkView;

using NoTarget = kst::test::NoReceptionTarget;

// Stations and sights, in document order.
class Book : public CStationDocument {
public:
    std::size_t GetStationCount() const override { return stations.size(); }
    // No bounds check: the index must be below GetStationCount. The document keeps ownership, so
    // the pointer must not be deleted by whoever asks for it.
    CStationVavo* GetStationAt(std::size_t i) const override { return stations[i].get(); }
    std::size_t GetViseeCount() const override { return sights.size(); }
    CVisee* GetViseeAt(std::size_t i) const override { return sights[i].get(); }
    // The returned reference stays valid when more stations are added, because the vector holds
    // pointers to heap objects and only the pointers move. The angle test relies on this: it keeps
    // S1 while S2 is added.
    CStationVavo& AddStation(const char* name, double x, double y) {
        stations.push_back(std::make_unique<CStationVavo>(this));
        CStationVavo& s = *stations.back();
        s.m_strNumSt = name;
        s.m_dXst = x;
        s.m_dYst = y;
        return s;
    }
    // The bearing is in gon, and x and y are the coordinates of the sighted point, not of the
    // station.
    CVisee& AddSight(const char* station, const char* point, double az, double x, double y) {
        sights.push_back(std::make_unique<CVisee>());
        CVisee& v = *sights.back();
        v.m_strStation = station;
        v.m_strPoint = point;
        v.m_dAz = az;
        v.m_dXpt = x;
        v.m_dYpt = y;
        return v;
    }
    // Each station is built with this document's address, so a Book must stay where it was created
    // for as long as its stations are used.
    std::vector<std::unique_ptr<CStationVavo>> stations;
    std::vector<std::unique_ptr<CVisee>> sights;
};

// Gives null when the control is of another class than T. The tests use the result without
// checking it, so the id and the type asked for must match.
template <class T> T* Item(GModalDialog& d, int id) {
    return qobject_cast<T*>(d.GetDlgItem(id));
}

std::string Label(GModalDialog& d, int id) {
    return platform::ControlText(d.GetDlgItem(id)).toStdString();
}

// Asks isHidden rather than isVisible, so a control counts as shown even while the dialog itself
// has never been put on screen. An id without a control counts as not shown.
bool Shown(GModalDialog& d, int id) {
    return d.GetDlgItem(id) && !d.GetDlgItem(id)->isHidden();
}

// The dialog as a new user sees it, into the build folder.
void Screenshot(GModalDialog& d, const char* name) {
    // Showing the dialog and letting Qt handle its events first gives the controls their final
    // layout and faces before the picture is grabbed. A picture that cannot be saved fails the
    // test.
    d.show();
    QApplication::processEvents();
    EXPECT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/" + name + ".png"));
}

// Each test gets a live link: the driver loop runs on its own thread at the near end of the
// pseudo-terminal, and an emulator answers at the far end. The dialogs run on the test's thread
// and talk through the link's m_appareil.
class InstrumentFieldDialogsTest : public ::testing::Test {
protected:
    // The order matters: the port's path is stored before the port is opened, and the events,
    // view, target and open port are in place before the driver thread starts. A failed ASSERT
    // leaves at once, yet TearDown still runs, so it has to cope with a half-built fixture.
    void SetUp() override {
        ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
        // Pictures as the program draws them, so screenshots show the faces.
        BitmapRegistry::setCacheFolder(std::string(KST_TEST_OUTPUT) + "/bitmaps");
        // Maps the name COM7 to the near end of the pair, so the link opens the pseudo-terminal
        // under an ordinary port name.
        WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
        link.CreateEvents(kAllEvents, false);
        link.Port.PortName = "COM7";
        link.pCadView = &view;
        link.pReceptionTarget = &target;
        // The handler looks into answers at each request, so a test can call answers.Set while a
        // dialog is open and change what the instrument replies from then on.
        instrument = std::make_unique<InstrumentEmulator>(
            pty.Far(), [this](const std::string& in) { return answers(in); });
        ASSERT_TRUE(instrument->IsOpen());
        ASSERT_TRUE(link.Port.Open(false, &link));
        link.m_bRunning = true;
        driver = std::thread([this] { link.RunDriver(); });
        // pAppareil is set from the driver thread, so the test polls it for up to 30 seconds
        // before it uses the driver. Going on earlier would race with the start of that thread.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!link.pAppareil.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(link.pAppareil.load());
        // Message boxes are answered without being shown. The value of reply is read when the box
        // comes up, so a test can change its answer between two questions.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return reply;
        });
    }
    // The responders go first, since they refer to the fixture and to locals of the test. The
    // thread is then stopped and joined before the transport closes, so it cannot be using the
    // port at that moment.
    void TearDown() override {
        GModalDialog::SetResponder({});
        SetXMessageBoxResponder(nullptr);
        // Not joinable when SetUp failed before the thread was started; in that case there is
        // nothing to stop.
        if (driver.joinable()) {
            link.hStopEvent->Set();
            driver.join();
            link.m_bRunning = false;
        }
        link.CloseTransport();
        link.pCadView = nullptr;
        link.pReceptionTarget = nullptr;
    }
    CAppareil& Driver() { return link.m_appareil; }
    // Returns what the instrument received since the last call. The pause gives the bytes time to
    // cross the pseudo-terminal. With 20 bytes seen before and 33 now, it returns the last 13.
    // Calling it without using the result drops earlier traffic, so the next check sees one action
    // alone.
    std::string Sent() {
        std::this_thread::sleep_for(50ms);
        const std::string all = instrument->Received();
        std::string fresh = all.substr(std::min(m_seen, all.size()));
        m_seen = all.size();
        return fresh;
    }
    // Runs a dialog with what the user does in it; its result.
    int Run(GModalDialog& dialog, const std::function<void(GModalDialog&)>& act) {
        // A result of 0 or more means the dialog has already closed, for example while it was
        // being set up, and then act is not run. While it is open the result is -1, which the
        // tests use to check that a press was refused.
        GModalDialog::SetResponder([&](GModalDialog& d) {
            if (d.Result() >= 0) return d.Result();
            act(d);
            return d.Result();
        });
        return dialog.Run();
    }
    bool HasMessage(const std::string& text) const {
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    }

    // Members are destroyed in reverse order, so the link goes before the view, the target and the
    // pseudo-terminal it uses, and the emulator goes before the answers its handler reads.
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::PtyPair pty;
    Answers answers;
    std::unique_ptr<InstrumentEmulator> instrument;
    FakeView view;
    NoTarget target;
    CRecepThreadInfo link;
    std::thread driver;
    std::size_t m_seen = 0;
    std::vector<std::string> messages;
    int reply = platform::kIdYes;
};

// The two tilts are the sixth and seventh values after the colon, in radians, and are shown in
// gon: 0.0001 × 200/π = 0.00637 and -0.0002 × 200/π = -0.01273. The bubble's x takes the first
// value with its sign turned, its y the second as it is. The title rounds both to three decimals.
TEST_F(InstrumentFieldDialogsTest, TheLevelShowsTheLeicaTilt) {
    link.FormatFichier = 2;
    answers.Set({{"%R1Q,2003", "%R1P,0,0:0,1.5,1.6,0,0,0.0001,-0.0002,0,0\r\n"}});
    CNivelleDialog level(Driver());
    const int result = Run(level, [&](GModalDialog& d) {
        EXPECT_EQ(Label(d, CNivelleDialog::kFirstValueId), "0.00637 g");
        EXPECT_EQ(Label(d, CNivelleDialog::kSecondValueId), "-0.01273 g");
        EXPECT_NEAR(level.Bubble(0).x, -0.00637, 1e-5);
        EXPECT_NEAR(level.Bubble(0).y, -0.01273, 1e-5);
        EXPECT_DOUBLE_EQ(level.Bubble(0).xMin, -0.1);
        EXPECT_FALSE(Shown(d, CNivelleDialog::kStateIconId));
        EXPECT_FALSE(Shown(d, CNivelleDialog::kCompensatorId));
        EXPECT_EQ(d.windowTitle().toStdString(), "Visée: -0.013: Tourillon: 0.006: État --");
        Screenshot(d, "level");
        // The instrument goes silent: the third reading without reply closes it.
        answers.Set({});
        for (int i = 0; i < 3; ++i)
            level.OnTimer();
    });
    // Nothing was pressed in this dialog, so the Cancel result can only come from the dialog
    // closing itself.
    EXPECT_EQ(result, platform::kIdCancel);
}

// For the Sokkia the two replies differ only in the next-to-last field: 0 gives the bad icon and
// 0.9 the good one. RefreshTilt reads again without waiting for the timer.
TEST_F(InstrumentFieldDialogsTest, TheLevelOfASokkiaAndOfAGeotronics) {
    link.FormatFichier = 1;
    answers.Set({{"Ee", "Ee,1,2,3,4,5,0,0.9\r\n"}});
    CNivelleDialog sokkia(Driver());
    Run(sokkia, [&](GModalDialog& d) {
        EXPECT_TRUE(Shown(d, CNivelleDialog::kStateIconId));
        EXPECT_EQ(sokkia.StateIcon(), CNivelleDialog::kBadIcon);
        answers.Set({{"Ee", "Ee,1,2,3,4,5,0.9,0.9\r\n"}});
        sokkia.RefreshTilt();
        EXPECT_EQ(sokkia.StateIcon(), CNivelleDialog::kGoodIcon);
        d.Press(platform::kIdOk);
    });

    link.FormatFichier = 0;
    link.FluxProtocol = 4;
    // Drops the Sokkia exchanges, so that the last check of this test covers the Geotronics dialog
    // alone.
    Sent();
    CNivelleDialog geotronics(Driver());
    Run(geotronics, [&](GModalDialog& d) {
        // Four ticks, one more than the silent readings that close the Leica level. Here the
        // dialog must stay open with empty values, and the instrument must not have been asked
        // anything.
        for (int i = 0; i < 4; ++i)
            geotronics.OnTimer();
        EXPECT_EQ(d.Result(), -1);
        EXPECT_EQ(Label(d, CNivelleDialog::kFirstValueId), "");
        d.Press(platform::kIdOk);
    });
    EXPECT_EQ(Sent(), "");
}

// Each bubble shows its vial: the face is drawn where the ball is not, the
// control keeps to the dialog after taking its picture's height, and the
// ball stays whole inside it.
TEST_F(InstrumentFieldDialogsTest, TheLevelBubblesShowTheirVials) {
    link.FormatFichier = 2;
    answers.Set({{"%R1Q,2003", "%R1P,0,0:0,1.5,1.6,0,0,0.0001,-0.0002,0,0\r\n"}});
    CNivelleDialog level(Driver());
    Run(level, [&](GModalDialog& d) {
        d.show();
        QApplication::processEvents();
        // Fractions keep the sampling point on the vial whatever size the control takes: 0.5 and
        // 0.12 on a control of 100 by 100 pixels sample the pixel at 50, 12.
        struct Face {
            int id;
            double fx, fy;  // a point of the vial, as fractions of the control
        };
        const Face faces[] = {{CNivelleDialog::kTwoAxisId, 0.5, 0.12},
                              {CNivelleDialog::kHorizontalId, 0.15, 0.5},
                              {CNivelleDialog::kVerticalId, 0.5, 0.15}};
        std::vector<QRect> placed;
        for (const Face& f : faces) {
            SCOPED_TRACE(f.id);
            auto* bubble = dynamic_cast<BubbleCtrl*>(d.GetDlgItem(f.id));
            // An ASSERT in a lambda leaves only the lambda, so the loop and the closing press are
            // skipped, but the test body goes on.
            ASSERT_NE(bubble, nullptr);
            const QRect r = bubble->geometry();
            EXPECT_TRUE(d.rect().contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
            for (const QRect& other : placed)
                EXPECT_FALSE(r.intersects(other));
            placed.push_back(r);
            const QImage shot = bubble->grab().toImage();
            const QPoint face(static_cast<int>(f.fx * r.width()), static_cast<int>(f.fy * r.height()));
            // The palette's button colour is what a control without its picture would show at this
            // point, so any other colour means that the face was drawn.
            EXPECT_NE(shot.pixelColor(face).rgb(), bubble->palette().button().color().rgb());
            const QPoint c = bubble->BallCentre();
            // The ball is taken as a square of 40 pixels around its centre. With the centre at 30,
            // 30 it covers pixels 10 to 49 in both directions, and all of it must lie within the
            // control.
            EXPECT_TRUE(bubble->rect().contains(QRect(c.x() - 20, c.y() - 20, 40, 40)));
        }
        d.Press(platform::kIdOk);
    });
}

// The saved speed sets the slider, and the slider sets the figure in the turning order: 100 gives
// 16 and 25 gives 04, which is 16 × 25 / 100.
TEST_F(InstrumentFieldDialogsTest, TheRemoteControlTurnsWhileAnArrowKeyIsHeld) {
    link.FormatFichier = 1;
    // The stop order is written with its line end in hexadecimal, 0xDH0xAH. It reaches the
    // instrument as *SR followed by CR and LF, both on a key release and on the stop button.
    link.Command(106) = "*SR0xDH0xAH";
    link.Command(108) = "DEFAUT";
    WriteKeyVitesseRotation(100);
    answers.Set({{"*JH", "OK\r\n"}});
    CAppareilJoystickDialog joystick(Driver());
    Run(joystick, [&](GModalDialog& d) {
        EXPECT_EQ(Item<QSlider>(d, CAppareilJoystickDialog::kSliderId)->value(), 100);
        EXPECT_TRUE(Shown(d, CAppareilJoystickDialog::kHorizontalId));
        EXPECT_FALSE(Shown(d, CAppareilJoystickDialog::kSearchId));
        EXPECT_FALSE(Shown(d, 32918));
        Screenshot(d, "remote-control");
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(&d, &press);
        EXPECT_EQ(Sent(), "*JH+16V+00\r\n");
        EXPECT_TRUE(view.rotation);
        // The last argument marks the event as an automatic repeat. A held key sends a stream of
        // these, and the dialog must ignore them, or the turning order would go out again and
        // again.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&d, &repeat);
        EXPECT_EQ(Sent(), "");
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(&d, &release);
        EXPECT_EQ(Sent(), "*SR\r\n");
        EXPECT_FALSE(view.rotation);
        // The slider's speed is the one saved at the next start.
        Item<QSlider>(d, CAppareilJoystickDialog::kSliderId)->setValue(25);
        // Unlike the key, the button needs no release: the instrument goes on turning until the
        // stop button is pressed.
        d.Press(CAppareilJoystickDialog::kLeftId);
        EXPECT_EQ(Sent(), "*JH+04V+00\r\n");
        d.Press(CAppareilJoystickDialog::kStopId);
        EXPECT_EQ(Sent(), "*SR\r\n");
        d.Press(platform::kIdCancel);
    });
    std::int32_t saved = 0;
    // The dialog was left with Cancel, yet the new speed is stored: Cancel does not undo the
    // slider.
    ReadKeyVitesseRotation(saved);
    EXPECT_EQ(saved, 25);
}

// Angles are in gon, clockwise from north along y. The sight from S2 reads 350, and seen from the
// other end it is 350 + 200 - 400 = 150. S2 at (0, 100) lies at 0, and P7 at (-100, 0) lies at
// 300.
TEST_F(InstrumentFieldDialogsTest, TheAngleToSetFromTheKeypadOrASight) {
    Book book;
    CStationVavo& current = book.AddStation("S1", 0, 0);
    book.AddStation("S2", 0, 100);
    book.AddSight("S2", "S1", 350.0, 0, 0);
    book.AddSight("S1", "P7", 0, -100, 0);
    // The dialog keeps a reference to this variable: it supplies the first text shown and receives
    // the typed angle on OK.
    double angle = 123;
    CDialogSetAz dialog(&current, angle);
    const int result = Run(dialog, [&](GModalDialog& d) {
        auto* field = Item<QLineEdit>(d, CDialogSetAz::kAngleId);
        auto* sights = Item<QComboBox>(d, CDialogSetAz::kSightsId);
        EXPECT_EQ(field->text(), "123.0000");
        // One entry for no sight, two for the stations and two for the sighted points. The indexes
        // 2 and 4 used below pick S2 and P7.
        ASSERT_EQ(sights->count(), 5);
        EXPECT_EQ(sights->itemText(0), "Aucune");
        EXPECT_EQ(sights->itemText(2), "S2");
        Screenshot(d, "set-angle");
        // "Aucune" computes nothing.
        d.SelChange(CDialogSetAz::kSightsId);
        EXPECT_EQ(field->text(), "123.0000");
        // The foresight from S2 to the current station, turned by 200.
        sights->setCurrentIndex(2);
        d.SelChange(CDialogSetAz::kSightsId);
        EXPECT_EQ(field->text(), "150.0000");
        EXPECT_EQ(dialog.Caret(), 7);
        // Still a single message, so choosing "Aucune" before did not ask anything.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Voulez-vous affecter la valeur de la visée avant depuis la station S2 "
                               "jusqu'à la station courante?");
        // No: the bearing to S2, due north.
        reply = platform::kIdNo;
        d.SelChange(CDialogSetAz::kSightsId);
        EXPECT_EQ(field->text(), "0.0000");
        // A point: the bearing to its first sight, due west.
        sights->setCurrentIndex(4);
        d.SelChange(CDialogSetAz::kSightsId);
        EXPECT_EQ(field->text(), "300.0000");

        // The keypad types over the selection, at the caret the dialog kept
        // (the end of the last text shown).
        field->setText("123");
        // The selected "2" is removed, leaving "13". The kept caret lies beyond these two
        // characters, so the 9 goes to the end and gives 139; typing in the place of the selection
        // would have given 193.
        field->setSelection(1, 1);
        d.Press(2108); // "9"
        EXPECT_EQ(field->text().toStdString(), "139");
        EXPECT_EQ(dialog.Caret(), 3);
        // The minus key switches the sign and moves the caret along with the text: 139 becomes
        // -139 with the caret at 4. A second press takes the sign away again.
        d.Press(CDialogSetAz::kMinusId);
        EXPECT_EQ(field->text().toStdString(), "-139");
        EXPECT_EQ(dialog.Caret(), 4);
        d.Press(CDialogSetAz::kMinusId);
        d.Press(CDialogSetAz::kPointId);
        d.Press(2130); // "1"
        EXPECT_EQ(field->text().toStdString(), "139.1");
        // The arrow steps back over the last 1 without removing it, and delete then takes the
        // character after the caret. The text left, "139.", still reads as 139 on OK.
        d.Press(2156); // "<-"
        d.Press(CDialogSetAz::kDeleteId);
        EXPECT_EQ(field->text().toStdString(), "139.");
        d.Press(platform::kIdOk);
    });
    EXPECT_EQ(result, platform::kIdOk);
    EXPECT_DOUBLE_EQ(angle, 139.0);
}

// The number before the semicolon in the chosen entry is the register used. Reading 30 sends RG,30
// and shows what follows the equals sign in the reply; writing 5 to 123 sends WG,123=5. Each order
// ends with the byte 4.
TEST_F(InstrumentFieldDialogsTest, TheLabelDialogReadsAndWritesRegisters) {
    link.FormatFichier = 0;
    link.FluxProtocol = 4;
    answers.Set({{"RG,30", "30=12\r\n"}, {"WG,123", "123=5\r\n"}});
    CLabelGEOTRONICSDialog dialog(Driver());
    Run(dialog, [&](GModalDialog& d) {
        auto* labels = Item<QComboBox>(d, CLabelGEOTRONICSDialog::kLabelsId);
        auto* value = Item<QLineEdit>(d, CLabelGEOTRONICSDialog::kValueId);
        ASSERT_EQ(labels->count(), 10);
        Screenshot(d, "label");
        labels->setCurrentIndex(2); // "30; PPM"
        d.Press(CLabelGEOTRONICSDialog::kReadId);
        EXPECT_EQ(Sent(), "RG,30\x04");
        EXPECT_EQ(value->text(), "12");
        labels->setCurrentIndex(6); // "123; beep (1-255)"
        value->clear();
        d.Press(2104); // "5"
        d.Press(CLabelGEOTRONICSDialog::kWriteId);
        EXPECT_EQ(Sent(), "WG,123=5\x04");
        d.Press(platform::kIdOk);
    });
    EXPECT_DOUBLE_EQ(dialog.Value(), 5.0);
}

TEST_F(InstrumentFieldDialogsTest, TheBluetoothBaseAndTheCamera) {
    std::vector<std::string> names{"3 : base", "3 : far"};
    std::string chosen;
    CBaseBluetoothDialog base(names, chosen);
    EXPECT_EQ(Run(base,
                  [&](GModalDialog& d) {
                      Screenshot(d, "bluetooth-base");
                      Item<QListWidget>(d, CBaseBluetoothDialog::kListId)->setCurrentRow(1);
                      d.Press(platform::kIdOk);
                  }),
              platform::kIdOk);
    EXPECT_EQ(chosen, "3 : far");

    // With an empty list no row can be selected, so OK is refused with a message and the dialog
    // has to be left with Cancel.
    std::vector<std::string> none;
    CBaseBluetoothDialog empty(none, chosen);
    Run(empty, [&](GModalDialog& d) {
        d.Press(platform::kIdOk);
        EXPECT_EQ(d.Result(), -1);
        d.Press(platform::kIdCancel);
    });
    EXPECT_TRUE(HasMessage("Vous devez sélectionner un périphèrique bluetooth pour la base"));

    CAppareilVisionDialog vision(Driver());
    Run(vision, [&](GModalDialog& d) {
        Screenshot(d, "camera");
        d.Press(platform::kIdOk);
    });
}

TEST_F(InstrumentFieldDialogsTest, TheLeicaSettingsShowTheTrackingLight) {
    link.FormatFichier = 2;
    using D = CParametreLeicaDialog;
    // The reply to 1058 decides which light button is on: 1 selects low and 7 selects off. The
    // loop's name reply hides the fixture's member of that name, which is not needed here.
    for (const auto& [reply, checked] : std::vector<std::pair<const char*, int>>{
             {"%R1P,0,0:0,1\r\n", D::kLightLowId}, {"%R1P,0,0:0,7\r\n", D::kLightOffId}}) {
        SCOPED_TRACE(reply);
        answers.Set({{"1058", reply},
                     {"5003", "%R1P,0,0:0,12345\r\n"},
                     {"5035", "%R1P,0,0:0,TCRP1201\r\n"},
                     {"17022", "%R1P,0,0:0,1\r\n"},
                     {"5039", "%R1P,0,0:0,80\r\n"}});
        D dialog(Driver());
        Run(dialog, [&](GModalDialog& d) {
            // Goes through all four buttons, so that a second one left checked would fail too.
            for (int id : {D::kLightLowId, D::kLightMediumId, D::kLightHighId, D::kLightOffId})
                EXPECT_EQ(Item<QAbstractButton>(d, id)->isChecked(), id == checked) << id;
            EXPECT_EQ(Label(d, D::kSerialId), "12345");
            EXPECT_EQ(Label(d, D::kConfigurationId), "TCRP1201");
            EXPECT_EQ(Label(d, D::kEnergyId), "80");
            // Unanswered: the start values stay.
            EXPECT_TRUE(Item<QAbstractButton>(d, D::kLockId)->isChecked());
            EXPECT_FALSE(Item<QAbstractButton>(d, D::kReflectorId)->isChecked());
            if (checked == D::kLightOffId) Screenshot(d, "leica-settings");
            // Drops the requests made while the dialog was filled, so the next check sees only the
            // order sent by the button.
            Sent();
            d.Press(D::kReflectorId);
            EXPECT_EQ(Sent(), "%R1Q,17021:1\r\n");
            EXPECT_EQ(link.ReflectorlessMode, 1u);
            d.Press(platform::kIdCancel);
        });
    }
}

// NotifyByMessage is 1 before the dialog opens and must be 1 again once it has closed. Filling the
// dialog also updates the link itself: TargetLocked becomes 1 and InstrumentReady 0.
TEST_F(InstrumentFieldDialogsTest, TheGeotronicsSettingsReadTheRegistersQuietly) {
    link.FormatFichier = 0;
    link.FluxProtocol = 4;
    link.NotifyByMessage = 1;
    answers.Set({{"RG,55", "55=A123\r\n"}, {"RG,32", "32=13\r\n"}, {"PV,20=4", "0\r\n"}});
    CParametreGeotronicsDialog dialog(Driver());
    Run(dialog, [&](GModalDialog& d) {
        EXPECT_EQ(Label(d, CParametreGeotronicsDialog::kSerialId), "A123");
        EXPECT_EQ(Label(d, CParametreGeotronicsDialog::kConfigurationId), "O*-");
        EXPECT_FALSE(Item<QAbstractButton>(d, CParametreGeotronicsDialog::kCompensatorId)->isChecked());
        EXPECT_EQ(link.TargetLocked, 1u);
        EXPECT_EQ(link.InstrumentReady, 0u);
        Screenshot(d, "geotronics-settings");
        Sent();
        d.Press(CParametreGeotronicsDialog::kLightHighId);
        EXPECT_EQ(Sent(), "PV,8=2\x04");
        d.Press(platform::kIdOk);
    });
    EXPECT_EQ(link.NotifyByMessage, 1u);
}

TEST_F(InstrumentFieldDialogsTest, AnOrderOfTheLinkThreadOpensItsDialogHereAndSendsFromIt) {
    // Provides the dialogs that the link thread asks for. The hooks belong to the program and not
    // to the fixture, so the test takes them away itself at its end.
    InstallInstrumentFieldDialogs();
    link.FormatFichier = 2;
    // The dialog runs on this thread while the link thread waits for it; its
    // own exchanges are made here meanwhile.
    answers.Set({{"RG,30", "30=12\r\n"}});
    GModalDialog::SetResponder([&](GModalDialog& d) {
        if (d.Result() >= 0) return d.Result();
        Item<QLineEdit>(d, CDialogSetAz::kAngleId)->setText("100");
        d.Press(platform::kIdOk);
        return d.Result();
    });
    // The action is written before the event is set, because the event is what wakes the link
    // thread to read it. Action 57 opens the angle dialog and 254 the label dialog.
    link.RequestedAction = 57;
    link.hMeasureEvent->Set();
    // Events must be handled here while waiting, since the dialog opens on this thread; a plain
    // wait would leave both threads waiting for each other. The 100 gon typed go out in radians,
    // π/2 = 1.57079633.
    ASSERT_TRUE(kst::test::PumpUntil(
        [&] { return instrument->Received().find("%R1Q,2113:1.57079633\r\n") != std::string::npos; }, 30s));

    link.FormatFichier = 0;
    link.FluxProtocol = 4;
    std::string read;
    GModalDialog::SetResponder([&](GModalDialog& d) {
        if (d.Result() >= 0) return d.Result();
        Item<QComboBox>(d, CLabelGEOTRONICSDialog::kLabelsId)->setCurrentIndex(2);
        d.Press(CLabelGEOTRONICSDialog::kReadId);
        read = Item<QLineEdit>(d, CLabelGEOTRONICSDialog::kValueId)->text().toStdString();
        d.Press(platform::kIdOk);
        return d.Result();
    });
    link.RequestedAction = 254;
    link.hMeasureEvent->Set();
    // The responder fills read on this same thread, so a text that is no longer empty shows that
    // the second dialog was opened and its register read.
    ASSERT_TRUE(kst::test::PumpUntil([&] { return !read.empty(); }, 30s));
    EXPECT_EQ(read, "12");
    SetInstrumentDialogs({});
}

// An empty text means the values are accepted. Both limits of the filter are allowed, 0 and 85,
// and a period of 0 passes as well. The last case turns -1 into 65535.
TEST(HiTargetRecordingRequest, PeriodAndElevationFilter) {
    using D = CDialogHiTargetEnregistrerPosition;
    EXPECT_EQ(D::Refusal(0, 85), "");
    EXPECT_EQ(D::Refusal(-1, 10), "La période d'enregistrement doit être positive");
    EXPECT_EQ(D::Refusal(1, 86), "Le filtre délévation doit être compris entre 0 et 85 degrés");
    // A negative filter typed is read as unsigned: far above 85.
    EXPECT_NE(D::Refusal(1, static_cast<std::uint16_t>(-1)), "");
}

// Each refused OK gives one message and leaves the result at -1, so the user can correct the
// field. The period goes from 5 to the accepted 0, which shows that zero is stored like any other
// value.
TEST_F(InstrumentFieldDialogsTest, TheRecordingRequestStaysOpenOnARefusedValue) {
    CDialogHiTargetEnregistrerPosition::XRequest request;
    request.period = 5;
    CDialogHiTargetEnregistrerPosition dialog(request);
    const int result = Run(dialog, [&](GModalDialog& d) {
        Screenshot(d, "hitarget-recording");
        Item<QLineEdit>(d, CDialogHiTargetEnregistrerPosition::kPeriodId)->setText("-1");
        d.Press(platform::kIdOk);
        EXPECT_EQ(d.Result(), -1);
        Item<QLineEdit>(d, CDialogHiTargetEnregistrerPosition::kPeriodId)->setText("0");
        Item<QLineEdit>(d, CDialogHiTargetEnregistrerPosition::kMaskId)->setText("86");
        d.Press(platform::kIdOk);
        EXPECT_EQ(d.Result(), -1);
        Item<QLineEdit>(d, CDialogHiTargetEnregistrerPosition::kMaskId)->setText("85");
        Item<QLineEdit>(d, CDialogHiTargetEnregistrerPosition::kNameId)->setText("STATIC01");
        d.Press(platform::kIdOk);
    });
    EXPECT_EQ(result, platform::kIdOk);
    EXPECT_EQ(messages,
              (std::vector<std::string>{"La période d'enregistrement doit être positive",
                                        "Le filtre délévation doit être compris entre 0 et 85 degrés"}));
    EXPECT_EQ(request.period, 0);
    EXPECT_EQ(request.mask, 85);
    EXPECT_EQ(request.name, "STATIC01");
}

TEST_F(InstrumentFieldDialogsTest, TheRecordingManagerSetsTheReceiverUpAndListsItsFiles) {
    link.FormatFichier = 10;
    link.FluxProtocol = 22;
    // Function settings without CR or LF, so the answer comes in one piece.
    std::string functions(34, '\x20');
    // The lengths are given because the keys hold zero bytes, where a plain C string would end.
    // The two bytes after IK carry the payload length, low byte first: 0 asks for the settings,
    // and 0x22 = 34 announces the record sent back.
    answers.Set({{std::string("$$IK\0\0", 6), BuildHiTargetFrame("IK", functions)},
                 {std::string("$$IK\x22\0", 6), BuildHiTargetFrame("IK", {})}});
    CHiTargetFileRecordDialog dialog(Driver());
    Run(dialog, [&](GModalDialog& d) {
        Screenshot(d, "hitarget-files");
        const std::string sent = Sent();
        const auto at = sent.find(std::string("$$IK\x22\0", 6));
        ASSERT_NE(at, std::string::npos);
        ASSERT_GE(sent.size(), at + 43);
        // The frame is 6 bytes of header, the 34 of the record and 3 that close it, 43 in all. The
        // size is checked first, so that a frame cut short fails clearly.
        const std::string frame = sent.substr(at, 43);
        std::string record = frame.substr(6, 34);
        // The dialog changes chosen bytes of the record it has read and sends the whole back. Byte
        // 0 still holds the blank from the answer, so the settings it does not touch are kept.
        EXPECT_EQ(record[1], 1);
        EXPECT_EQ(record[2], 0);
        EXPECT_EQ(record[28], 1);
        EXPECT_EQ(record[29], 0);
        EXPECT_EQ(record[30], 1);
        EXPECT_EQ(record[31], 16);
        EXPECT_EQ(record[0], 0x20);
        // Building the frame again from its own record must give the same bytes, which also checks
        // the closing bytes without spelling them out.
        EXPECT_EQ(frame, BuildHiTargetFrame("IK", record));
        // The file list was asked for after the settings.
        EXPECT_NE(sent.find("$$FM", at), std::string::npos);
        d.Press(CHiTargetFileRecordDialog::kDeleteId);
        EXPECT_TRUE(HasMessage("Vous devez sélectionner un fichier dans la liste"));
        d.Press(platform::kIdOk);
    });
}

} // namespace
