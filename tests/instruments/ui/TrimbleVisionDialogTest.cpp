// The vision window against the fake sensor: video images reach the window
// only by posting and stop once it closed, clicks aim the station, and area
// scans are framed, followed and saved as PLY in the job folder.
#include "instruments/trimble/ui/CTrimbleVisionDialog.h"

#include "document/CKestDoc.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/FakeSensor.h"
#include "tests/instruments/LinkTestSupport.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QBuffer>
#include <QAbstractButton>
#include <QComboBox>
#include <QSlider>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using Dialog = CTrimbleVisionDialog;
using platform::sensor::VideoFrame;
constexpr double kPi = std::numbers::pi;
// Driver name for which the dialog's IsSSeries() is true. The scan tests open the window with it.
constexpr const char* kSSeries = "Trimble.Ssi.Driver.SSeries.dll";

// Builds a video frame the way the sensor delivers it: an encoded image, here PNG made in memory,
// with its camera geometry. The principal point is the middle of the image, (80, 60) for 160 x
// 120. A principal distance of 0 gives an image whose field of view cannot be computed.
VideoFrame Frame(int width, int height, QColor colour, double principalDistance) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    VideoFrame frame;
    frame.encoded.assign(bytes.begin(), bytes.end());
    frame.intrinsics = platform::sensor::VideoIntrinsics{width, height, width / 2, height / 2, principalDistance};
    return frame;
}

// The window runs modally against a fake instrument with vision and three cameras. Tests push
// images in through ShowImage, act on the controls or click in the video, and then compare the
// fake's call log and its last turn with the expected angles. Message boxes are collected and
// answered with 1.
class TrimbleVisionDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        sensor.script.vision = true;
        sensor.script.cameras = {0, 1, 3};
        // Horizontal 1.0 and vertical 1.5 are the angles the station reports, and so the starting
        // point from which the expected turns are computed.
        sensor.script.idle = platform::sensor::Angles{1.0, 1.5};
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return 1;
        });
    }
    void TearDown() override {
        GModalDialog::SetResponder({});
        SetXMessageBoxResponder(nullptr);
    }
    // The window is shown and its events processed before act, since visibility checks and the
    // size of the video depend on it. Afterwards Cancel closes a window that is still open. During
    // a scan Cancel asks only for a stop, so an act that starts a scan has to wait for its end
    // before it returns.
    int Run(Dialog& dialog, const std::function<void(GModalDialog&)>& act) {
        GModalDialog::SetResponder([&](GModalDialog& d) {
            if (d.Result() >= 0) return d.Result();
            d.show();
            QApplication::processEvents();
            act(d);
            if (d.Result() < 0) d.Press(platform::kIdCancel);
            return d.Result();
        });
        return dialog.Run();
    }
    // Keeps the entries that begin with prefix, in the order they were made. rfind with position 0
    // can match only at the start, so this is a plain "starts with" test.
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : sensor.Calls())
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    // Shows an image of the camera and waits until the window drew it.
    void ShowImage(Dialog& dialog, int camera, double principalDistance = 400, int width = 160) {
        sensor.RaiseVideo(camera, Frame(width, 120, QColor(40, 90, 140), principalDistance));
        ASSERT_TRUE(kst::test::PumpUntil([&] { return dialog.Video()->ImageWidth() == width; }, 30s));
    }
    // Sends the press and the release straight to the widget at the same point, which is what the
    // video takes as a click. The release lists no pressed button, as the left one is already up
    // by then.
    static void Click(QWidget* w, int x, int y) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, y), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }
    static std::string Text(GModalDialog& d, int id) { return platform::ControlText(d.GetDlgItem(id)).toStdString(); }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::FakeSensor sensor;
    std::vector<std::string> messages;
};

TEST_F(TrimbleVisionDialogTest, PostedImagesReachTheWindowUntilItCloses) {
    Dialog dialog(&sensor, "Trimble.Ssi.Driver.VX.dll", nullptr);
    Run(dialog, [&](GModalDialog& d) {
        // SDK cameras 3 and 1 give program cameras 1 then 3; camera 0 is
        // offered only alone.
        EXPECT_EQ(dialog.Cameras(), (std::vector<int>{1, 3}));
        EXPECT_FALSE(d.GetDlgItem(Dialog::kWeakerId)->isEnabled());
        EXPECT_TRUE(d.GetDlgItem(Dialog::kStrongerId)->isEnabled());
        EXPECT_FALSE(d.GetDlgItem(Dialog::kScanListId)->isVisible());
        EXPECT_EQ(sensor.VideoSubscribers(3), 1u);
        ShowImage(dialog, 3);
        // Zoom 1 on the fake magnifies 1.
        EXPECT_NEAR(dialog.Video()->FieldH(), 2 * std::atan(160 / 800.0), 1e-12);
        EXPECT_NEAR(dialog.Video()->FieldV(), 2 * std::atan(120 / 800.0), 1e-12);
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/trimble-vision.png"));

        // Moves from the first to the second camera of the list. The old subscription must be gone
        // before the new images count, otherwise both cameras would draw in the same window.
        d.Press(Dialog::kStrongerId);
        EXPECT_EQ(dialog.CameraIndex(), 1);
        EXPECT_TRUE(d.GetDlgItem(Dialog::kWeakerId)->isEnabled());
        EXPECT_FALSE(d.GetDlgItem(Dialog::kStrongerId)->isEnabled());
        EXPECT_EQ(sensor.VideoSubscribers(3), 0u);
        EXPECT_EQ(sensor.VideoSubscribers(1), 1u);
        // The new camera starts blank.
        EXPECT_EQ(dialog.Video()->ImageWidth(), 0);
    });
    // The entries read camera, then zoom. Each start is matched by a stop, the last one coming
    // from closing the window.
    EXPECT_EQ(Calls("StartVideo"), (std::vector<std::string>{"StartVideo:3:1", "StartVideo:1:1"}));
    EXPECT_EQ(Calls("StopVideo"), (std::vector<std::string>{"StopVideo:3", "StopVideo:1"}));
    EXPECT_EQ(sensor.VideoSubscribers(1), 0u);
    // Closed: a late image reaches no one.
    sensor.RaiseVideo(1, Frame(64, 48, Qt::red, 100));
    sensor.Drain();
    QApplication::processEvents();
    EXPECT_EQ(dialog.Video()->ImageWidth(), 0);
}

TEST_F(TrimbleVisionDialogTest, CamerasOfferedByWhatTheInstrumentHas) {
    struct Case {
        bool vision;
        std::vector<int> sdk;
        bool opens;
        std::vector<int> cameras;
    };
    // Camera 0 is used when it is the only one and left out beside another. An instrument without
    // cameras, or without vision although it lists some, does not open the window.
    const Case cases[] = {
        {true, {0}, true, {0}},
        {true, {0, 2}, true, {2}},
        {true, {}, false, {}},
        {false, {0, 1}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vision << " " << c.sdk.size());
        messages.clear();
        kst::test::FakeSensor fake;
        fake.script.vision = c.vision;
        fake.script.cameras = c.sdk;
        Dialog dialog(&fake, "", nullptr);
        bool opened = false;
        Run(dialog, [&](GModalDialog& d) {
            opened = true;
            // With a single camera there is nothing to switch to in either direction.
            EXPECT_FALSE(d.GetDlgItem(Dialog::kWeakerId)->isEnabled());
            EXPECT_FALSE(d.GetDlgItem(Dialog::kStrongerId)->isEnabled());
        });
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(dialog.Cameras(), c.cameras);
        // The message is expected only for the cases that stay closed.
        if (!c.opens) EXPECT_EQ(messages, std::vector<std::string>{"Impossible d'initialiser la vidéo"});
    }
}

TEST_F(TrimbleVisionDialogTest, AClickAimsTheStationThroughTheImage) {
    // Near the zenith a click above the centre goes over it: the vertical
    // turns back and the horizontal by a half turn.
    sensor.script.idle = platform::sensor::Angles{2 * kPi + 0.25, 0.01};
    Dialog dialog(&sensor, "", nullptr);
    Run(dialog, [&](GModalDialog&) {
        ShowImage(dialog, 3);
        VideoCtrl* video = dialog.Video();
        const int cx = video->width() / 2, cy = video->height() / 2;
        // The centre of the image is where the station already points, so this click has to return
        // the current angles.
        Click(video, cx, cy);
        ASSERT_EQ(Calls("TurnTo").size(), 1u);
        EXPECT_EQ(sensor.lastTurn.kind, 0);
        EXPECT_NEAR(sensor.lastTurn.horizontal, 0.25, 1e-6);
        EXPECT_NEAR(sensor.lastTurn.vertical, 0.01, 1e-6);

        // One pixel inside the upper edge of the displayed image, the highest point that still
        // counts as a click on it.
        const int y = cy - video->DisplayedHeight() / 2 + 1;
        // Offset from the centre in pixels times the angle of one pixel. With the image shown 120
        // pixels high this is -59 x 0.298 / 120, about -0.146 rad.
        const double dv = (y - video->height() / 2) * video->FieldV() / video->ImageHeight();
        // Makes sure that the click really passes the zenith; otherwise the two checks below would
        // test an ordinary turn.
        ASSERT_LT(0.01 + dv, 0);
        Click(video, cx, y);
        ASSERT_EQ(Calls("TurnTo").size(), 2u);
        // 0.01 - 0.146 is -0.136, a direction beyond the zenith. The same direction is reached
        // with +0.136 and the horizontal angle turned by π.
        EXPECT_NEAR(sensor.lastTurn.vertical, -(0.01 + dv), 1e-6);
        EXPECT_NEAR(sensor.lastTurn.horizontal, 0.25 + kPi, 1e-6);

        // A press and a release at different points, or outside the image,
        // aim nothing.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(cx, cy), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(video, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(cx + 5, cy), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(video, &release);
        Click(video, 0, 0);
        EXPECT_EQ(Calls("TurnTo").size(), 2u);
    });
}

TEST_F(TrimbleVisionDialogTest, ArrowsTurnByAThirdOfTheVisibleField) {
    Dialog dialog(&sensor, "", nullptr);
    Run(dialog, [&](GModalDialog& d) {
        // Without a principal distance the field is unknown: nothing turns.
        ShowImage(dialog, 3, 0, 150);
        d.Press(Dialog::kLeftId);
        EXPECT_TRUE(Calls("TurnTo").empty());
        ShowImage(dialog, 3, 400);
        // About 0.395 / 3 = 0.132 rad, so the first left arrow aims at 0.868.
        const double step = dialog.Video()->FieldH() / 3;
        d.Press(Dialog::kLeftId);
        // Clockwise angles: left is negative.
        EXPECT_NEAR(sensor.lastTurn.horizontal, 1.0 - step, 1e-6);
        d.Press(Dialog::kQuarterRightId);
        // The quarter turn does not depend on the field. It starts from 1.0 again and not from the
        // previous target, because the fake goes on reporting its idle angles.
        EXPECT_NEAR(sensor.lastTurn.horizontal, 1.0 + kPi / 2, 1e-6);
        d.Press(Dialog::kUpId);
        // Vertical angles count from the zenith, so looking up makes them smaller: 1.5 - 0.298 / 3
        // is about 1.401.
        EXPECT_NEAR(sensor.lastTurn.vertical, 1.5 - dialog.Video()->FieldV() / 3, 1e-6);
    });
    // Three presses turned the station; the one made without a known field left no entry.
    EXPECT_EQ(Calls("TurnTo").size(), 3u);
}

TEST_F(TrimbleVisionDialogTest, ZoomAndFocusFollowTheirSliders) {
    sensor.script.cameraFocus = true;
    // Mode 0 is manual focus: the box opens checked, unchecking it sends mode 1 and checking it
    // sends 0 again.
    sensor.script.focusMode = 0;
    for (const char* assembly : {"Trimble.Ssi.Driver.VX.dll", kSSeries}) {
        SCOPED_TRACE(assembly);
        sensor.script.focus = 250;
        // Both passes share one fake, so the length of the log is noted here and only the calls
        // made after it are compared.
        const std::size_t before = sensor.Calls().size();
        Dialog dialog(&sensor, assembly, nullptr);
        Run(dialog, [&](GModalDialog& d) {
            auto* zoom = qobject_cast<QSlider*>(d.GetDlgItem(Dialog::kZoomId));
            ASSERT_NE(zoom, nullptr);
            EXPECT_EQ(zoom->maximum(), 6);
            // Moving a slider takes effect by itself, whereas the check box below needs its
            // command pressed as well.
            zoom->setValue(3);
            auto* check = qobject_cast<QAbstractButton*>(d.GetDlgItem(Dialog::kManualFocusId));
            auto* focus = qobject_cast<QSlider*>(d.GetDlgItem(Dialog::kFocusId));
            EXPECT_TRUE(check->isChecked());
            EXPECT_TRUE(focus->isEnabled());
            EXPECT_EQ(focus->maximum(), 500);
            EXPECT_EQ(focus->value(), 250);
            // Done while the focus is still manual, since the slider is disabled as soon as the
            // box is unchecked.
            focus->setValue(300);
            check->setChecked(false);
            d.Press(Dialog::kManualFocusId);
            EXPECT_FALSE(focus->isEnabled());
            check->setChecked(true);
            d.Press(Dialog::kManualFocusId);
        });
        const auto all = sensor.Calls();
        const std::vector<std::string> calls(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        // Scanning stations restart the video for a new zoom.
        const std::vector<std::string> expected =
            dialog.IsSSeries()
                ? std::vector<std::string>{"StartVideo:3:1", "StopVideo:3", "StartVideo:3:3", "SetFocus:300",
                                           "SetFocusMode:1", "SetFocusMode:0", "StopVideo:3"}
                : std::vector<std::string>{"StartVideo:3:1", "ChangeVideo:3", "SetFocus:300", "SetFocusMode:1",
                                           "SetFocusMode:0", "StopVideo:3"};
        // The whole list is compared in order, so a superfluous call, such as a second SetFocus
        // when manual focus returns, would fail the test too.
        EXPECT_EQ(calls, expected);
    }
}

// Adds a scanner and a document to the vision fixture. The document's path decides where scans are
// saved: chantier.kst in the isolated root gives the job folder chantier beside it, which Plys
// lists after the window has closed.
class TrimbleVisionScanTest : public TrimbleVisionDialogTest {
protected:
    void SetUp() override {
        // The base set-up comes first, as it scripts the cameras and installs the message box
        // responder that these tests need as well.
        TrimbleVisionDialogTest::SetUp();
        sensor.script.scanner = true;
        sensor.script.scanVertical = {0.0, 2 * kPi};
        doc.SetPathName((folders.Root() / "chantier.kst").string());
    }
    // A folder that does not exist yet counts as no files, because directory_iterator would throw
    // on it. Everything in the folder is returned whatever its extension, so a stray file changes
    // the count as well.
    std::vector<std::filesystem::path> Plys() const {
        std::vector<std::filesystem::path> out;
        const auto job = folders.Root() / "chantier";
        if (!std::filesystem::exists(job)) return out;
        for (const auto& e : std::filesystem::directory_iterator(job)) out.push_back(e.path());
        return out;
    }
    CKestDoc doc;
};

TEST_F(TrimbleVisionScanTest, ACompleteScanStartsAtOnceAndIsSavedInTheJobFolder) {
    Dialog dialog(&sensor, kSSeries, &doc);
    Run(dialog, [&](GModalDialog& d) {
        EXPECT_TRUE(dialog.IsSSeries());
        EXPECT_TRUE(d.GetDlgItem(Dialog::kScanListId)->isVisible());
        auto* list = qobject_cast<QComboBox*>(d.GetDlgItem(Dialog::kScanListId));
        ASSERT_EQ(list->count(), 6);
        EXPECT_EQ(list->itemText(2).toStdString(), "Complet");
        list->setCurrentIndex(2);
        // Choosing an entry from code does not notify the dialog, so the selection change is sent
        // explicitly.
        d.SelChange(Dialog::kScanListId);
        // A complete scan needs no corners, so it runs without a click in the image.
        EXPECT_TRUE(dialog.IsScanning());
        EXPECT_EQ(Calls("BeginStartScan"), std::vector<std::string>{"BeginStartScan:3"});
        // The highest format the scanner lists: with colour.
        EXPECT_EQ(sensor.lastScan.pointFormat, 2);

        platform::sensor::ScanDataBlock block;
        block.pointFormat = 2;
        // A point is x, y, z, then a luminance, then red, green and blue. In format 2 the colours
        // are used and the luminance of 0 is not.
        block.points = {{1.5, -2.25, 3.0, 0, 10, 200, 255}, {4, 5, 6, 0, 0, 128, 7}};
        sensor.RaiseScanData(block);
        // Luminance greys the point; a format the scanner never named is
        // reported and its points dropped.
        platform::sensor::ScanDataBlock grey{1, {{7, 8, 9, 77, 1, 2, 3}}};
        sensor.RaiseScanData(grey);
        // 0.42 shows as 42%, and 65 seconds as 00:01:05.
        sensor.RaiseScanProgress({0.42f, 1000, 65});
        sensor.RaiseScanState(1);
        // Format 9 is the unknown one. Its point must be missing from the file, which leaves 2 + 1
        // = 3 vertices.
        sensor.RaiseScanData({9, {{0, 0, 0}}});
        sensor.Drain();
        ASSERT_TRUE(kst::test::PumpUntil(
            [&] { return Text(d, Dialog::kProgressId) == "Progression: 42%\nNb points: 1000\nRemaining time: 00:01:05"; },
            30s));
        EXPECT_EQ(sensor.ScanSubscribers(), 3u);
        ASSERT_TRUE(kst::test::PumpUntil(
            [&] { return Text(d, Dialog::kInfoId).rfind("Erreur de lecture des points scannés : ", 0) == 0; },
            30s));
        // State 0 ends the scan, while state 1 above left it running. The window then drops its
        // subscriptions and offers the list of scan types again.
        sensor.RaiseScanState(0);
        sensor.Drain();
        ASSERT_TRUE(kst::test::PumpUntil([&] { return !dialog.IsScanning(); }, 30s));
        EXPECT_EQ(sensor.ScanSubscribers(), 0u);
        EXPECT_TRUE(d.GetDlgItem(Dialog::kScanListId)->isVisible());
    });
    const auto files = Plys();
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    // 12 characters of prefix, 15 in the middle and 4 of extension make 31, so the extension
    // starts at 27. The size is tested before substr, which throws when the start lies beyond the
    // end.
    EXPECT_TRUE(name.rfind("TrimbleScan-", 0) == 0 && name.size() == 31 && name.substr(27) == ".ply") << name;
    EXPECT_EQ(dialog.LastPlyPath(), files[0].string());
    // Binary mode keeps the \r\n of the header and the point bytes as they were written.
    std::ifstream in(files[0], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string end = "end_header\r\n";
    const auto header = bytes.find(end);
    ASSERT_NE(header, std::string::npos);
    EXPECT_NE(bytes.find("element vertex 3\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("property uchar blue\r\n"), std::string::npos);
    // Each vertex takes three doubles and three colour bytes, 24 + 3 = 27, so three make 81. The
    // equality also shows that nothing follows the last point.
    ASSERT_EQ(bytes.size() - header - end.size(), 3u * 27);
    const std::string first = bytes.substr(header + end.size(), 27);
    double x;
    // Copied rather than cast, since the bytes in the string need not be aligned for a double.
    std::memcpy(&x, first.data(), 8);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(static_cast<unsigned char>(first[24]), 10);
    // Without the cast a signed char would give -1 instead of 255.
    EXPECT_EQ(static_cast<unsigned char>(first[26]), 255);
    const std::string third = bytes.substr(header + end.size() + 2 * 27, 27);
    // 0x4d is 77, the luminance of the grey point, three times over.
    EXPECT_EQ(third.substr(24), std::string(3, '\x4d'));
}

TEST_F(TrimbleVisionScanTest, ARectangleAcrossDirectionZeroIsScannedTheShortWay) {
    sensor.script.idle = platform::sensor::Angles{0.0, 1.5};
    Dialog dialog(&sensor, kSSeries, &doc);
    Run(dialog, [&](GModalDialog& d) {
        ShowImage(dialog, 3);
        // Asks for the type directly, without going through the list. Type 0 waits for two clicks
        // before it scans.
        dialog.ChooseScanType(0);
        EXPECT_EQ(Text(d, Dialog::kInfoId), "Veuillez cliquer sur les deux extrémités du rectangle angulaire à scanner");
        VideoCtrl* video = dialog.Video();
        const int cx = video->width() / 2, cy = video->height() / 2;
        // Left of the centre while the station points at 0, so this corner falls just below a full
        // turn. The second click, right of the centre, gives a small positive angle.
        Click(video, cx - 30, cy - 20);
        EXPECT_EQ(Text(d, Dialog::kInfoId), "Cliquer sur le 2 ème point...");
        EXPECT_FALSE(dialog.IsScanning());
        QApplication::processEvents();
        Click(video, cx + 30, cy + 20);
        ASSERT_TRUE(dialog.IsScanning());
        // While corners are being picked a click marks a point and must not aim the station.
        EXPECT_TRUE(Calls("TurnTo").empty());
        // Interrupting asks the scanner; the window stays open until it
        // stopped.
        d.Press(platform::kIdCancel);
        EXPECT_EQ(d.Result(), -1);
        EXPECT_EQ(Calls("BeginStopScan").size(), 1u);
        sensor.Drain();
        // The scan has to be over before act returns, as the Cancel that Run presses would not
        // close the window while it lasts.
        ASSERT_TRUE(kst::test::PumpUntil([&] { return !dialog.IsScanning(); }, 30s));
    });
    const auto& frame = sensor.lastScan.frame;
    EXPECT_EQ(frame.kind, platform::sensor::ScanFrameKind::Rectangle);
    ASSERT_EQ(frame.corners.size(), 2u);
    // From just left of 0 (near 2π) to just right of it.
    EXPECT_GT(frame.corners[0].horizontal, kPi);
    EXPECT_LT(frame.corners[1].horizontal, kPi);
    EXPECT_LT(frame.corners[0].vertical, frame.corners[1].vertical);
    // Stopped without points: an empty file is still saved.
    ASSERT_EQ(Plys().size(), 1u);
}

TEST_F(TrimbleVisionScanTest, APolygonIsPickedUntilItsEndIsPressed) {
    Dialog dialog(&sensor, kSSeries, &doc);
    Run(dialog, [&](GModalDialog& d) {
        ShowImage(dialog, 3);
        // With type 5 the number of corners is open, so the button that ends the polygon takes the
        // place of the list.
        dialog.ChooseScanType(5);
        EXPECT_FALSE(d.GetDlgItem(Dialog::kScanListId)->isVisible());
        EXPECT_TRUE(d.GetDlgItem(Dialog::kEndPolygonId)->isVisible());
        VideoCtrl* video = dialog.Video();
        const int cx = video->width() / 2, cy = video->height() / 2;
        // The offsets stay within 80 by 60 pixels of the centre, half the size of the test image,
        // so that the clicks land on it.
        for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{-40, -30}, {40, -20}, {10, 35}})
            Click(video, cx + dx, cy + dy);
        EXPECT_EQ(dialog.PickedBeams().size(), 3u);
        EXPECT_FALSE(dialog.IsScanning());
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/trimble-vision-scan.png"));
        // The third corner did not start the scan; this button does.
        d.Press(Dialog::kEndPolygonId);
        EXPECT_TRUE(dialog.IsScanning());
        EXPECT_TRUE(d.GetDlgItem(Dialog::kInterruptId)->isVisible());
        d.Press(Dialog::kInterruptId);
        // The request is only announced here. The scan counts as ended once the fake has confirmed
        // it, after Drain and the pumping.
        EXPECT_EQ(Text(d, Dialog::kInfoId), "demande d'arrêt du scan...");
        sensor.Drain();
        ASSERT_TRUE(kst::test::PumpUntil([&] { return !dialog.IsScanning(); }, 30s));
        EXPECT_EQ(Text(d, Dialog::kInfoId), "Cliquer dans l'image pour déplacer le pointé de l'appareil.");
    });
    EXPECT_EQ(Calls("BeginStartScan"), std::vector<std::string>{"BeginStartScan:2"});
    // Three picks give three corners; the first is not repeated to close the figure.
    EXPECT_EQ(sensor.lastScan.frame.corners.size(), 3u);
    EXPECT_TRUE(Calls("TurnTo").empty());
}

TEST_F(TrimbleVisionScanTest, AResolutionItCannotSetStartsNothing) {
    sensor.script.scanResolution = 2;
    Dialog dialog(&sensor, kSSeries, &doc);
    Run(dialog, [&](GModalDialog& d) {
        // Type 2 otherwise starts immediately, so the resolution is the only thing that holds it
        // back here.
        dialog.ChooseScanType(2);
        EXPECT_EQ(Text(d, Dialog::kInfoId), "Résolution de scan non prise en charge : 2");
        EXPECT_FALSE(dialog.IsScanning());
    });
    EXPECT_TRUE(Calls("BeginStartScan").empty());
    // A scan that never started leaves no file, unlike one stopped before its first point.
    EXPECT_TRUE(Plys().empty());
}

} // namespace
