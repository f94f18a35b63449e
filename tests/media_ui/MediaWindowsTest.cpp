/*
 * Runs the selector, explorer, sound recorder and camera windows as real Qt widgets over a
 * document whose media lie in a temporary folder. A modal run blocks its test, so a timer armed
 * beforehand gives the answer from inside the dialog's own event loop. The camera windows work on
 * a FakeCamera, and the tests read its CameraLog and the captured messages. Windows, clock and
 * sound source are global settings, which the tests put back when they are done.
 */
#include "media/ui/MediaWindows.h"
#include "media/multimedia/XMultimedia.h"
#include "media/multimedia/XMultimediaWindows.h"
#include "media/ui/CCameraDialog.h"
#include "media/ui/CCameraSettingDialog.h"
#include "media/ui/CCameraTitreDialog.h"
#include "media/ui/CDictaphoneWindow.h"
#include "media/ui/CMultimediaExplorerDialog.h"
#include "media/ui/CMultimediaSelecteurDialog.h"

#include "fieldbook/CViseeDocument.h"
#include "media/multimedia/CMultimediaDocument.h"
#include "settings/ExportSections.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "tests/common/DesktopTree.h"
#include "tests/common/TempDir.h"
#include "tests/entities/EntityFixture.h"
#include "tests/media_ui/FakeCamera.h"
#include "tests/settings/FormulaTestSupport.h"
#include "tests/ui/UiTestApp.h"
#include "ui/CDialogClavier.h"
#include "ui/controls/CustomControls.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileSystemModel>
#include <QListView>
#include <QListWidget>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using kst::test::CameraLog;
using kst::test::FakeCamera;

// A document without sights. Its pathName decides where media go: with "chantier.kst", the object
// "info" has the folder "chantier/info" beside the document.
class SiteDocument : public kst::test::FakeDocument, public CViseeDocument, public CMultimediaDocument {
public:
    std::size_t GetViseeCount() const override { return 0; }
    CVisee* GetViseeAt(std::size_t) const override { return nullptr; }
    std::string GetMultimediaPathName() const override { return pathName; }
    const XGeneralOptions& GetViseeOptions() const override { return options; }
    // The name is set after the object joins the layer, and it becomes the name of the object's
    // media folder.
    XMultimedia* Add(const std::string& name) {
        auto* m = new XMultimedia(XEntityExtents{3, 4, 3, 4, 1, 1});
        AddEntityToLayer(layers[0].get(), m, false, true);
        m->m_strName = name;
        return m;
    }
    std::string pathName;
    XGeneralOptions options;
};

using Messages = kst::test::MessageCapture;

// Comparing the whole list with the expected texts checks the number and order of the messages as
// well as their words.
std::vector<std::string> Texts(const Messages& messages) {
    std::vector<std::string> out;
    for (const kst::test::ShownMessage& m : messages.shown)
        out.push_back(m.text);
    return out;
}

// The windows of the explorer's actions, noted.
class NotedWindows : public XMultimediaWindows {
public:
    // Installs itself and remembers the earlier windows, which the destructor puts back.
    NotedWindows() { m_previous = SetMultimediaWindows(this); }
    ~NotedWindows() override { SetMultimediaWindows(m_previous); }
    int RunSelectorDialog() override { return 2; }
    bool AskFileName(std::string&) override { return false; }
    // Copies the folder, position and missing sight out of the object, so the test can look at
    // them after the action without needing the object to exist any more.
    void RunCameraDialog(XMultimedia& o) override {
        camera.push_back({*o.GetFolder(), o.m_x, o.m_y, o.m_z, o.GetVisee() == nullptr});
    }
    bool StartSoundRecorder(const fs::path& wav) override {
        sounds.push_back(wav);
        return true;
    }
    void RunExplorer(XEntityDocument*, const std::string&) override {}
    void Beep() override {}
    struct Object {
        fs::path folder;
        double x, y, z;
        bool noSight;
    };
    std::vector<Object> camera;
    std::vector<fs::path> sounds;

private:
    XMultimediaWindows* m_previous = nullptr;
};

// Creates missing parent folders first, so a path such as "info/sub/d.jpg" works in an empty
// directory.
void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// Turns the event loop for a fixed time, for places with no condition to wait for. The short sleep
// keeps it from spinning when no events are pending.
void Pump(int ms = 50) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Turns the event loop until the condition holds, then returns at once. The condition is tested
// before the deadline, so one that came true during the last round still counts.
template <class Pred> bool WaitFor(Pred done, int seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void SaveShot(QWidget& w, const char* name) {
    // Layout and painting need a few turns of the event loop before the widget can be grabbed in
    // its final look.
    w.show();
    Pump(30);
    EXPECT_TRUE(w.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/" + name));
}

// Delivers straight to OnCommand what a click on the control would send. Lists need the selection
// code instead of the default.
int Command(platform::CommandTarget& d, int id, std::uint32_t code = platform::kNotifyClicked) {
    d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), code), nullptr);
    return 0;
}

TEST(MultimediaSelector, EachButtonIsTheAnswer) {
    RegisterCustomControls();
    // Button 20 leaves without a choice and ends the dialog with 2; the other three end it with
    // their own id.
    for (int id : {kMultimediaPhoto, kMultimediaNote, kMultimediaSound, 20}) {
        CMultimediaSelecteurDialog dialog;
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(dialog.windowTitle(), "Sélecteur");
        EXPECT_EQ(kst::test::PressButton(dialog, id), id == 20 ? 2 : id);
        if (id == 20) SaveShot(dialog, "multimedia-selector.png");
    }
}

// Presses a button of the next modal dialog of that kind, from the event
// loop its modal run turns.
template <class Dialog> void PressInNextModal(int id) {
    // Must be armed before the modal run, since that call does not return until the dialog closes.
    // The timer has no owner and outlives this function, so the lambda holds copies and the timer
    // deletes itself.
    auto* poll = new QTimer;
    const auto start = std::chrono::steady_clock::now();
    QObject::connect(poll, &QTimer::timeout, [poll, id, start] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        // Keeps polling while another window, or none, is the modal one. After 30 seconds it gives
        // up and stops without pressing.
        if (!dialog && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) return;
        // Stopped before the press, because the command may open an event loop of its own in which
        // the timer would fire again.
        poll->stop();
        poll->deleteLater();
        if (dialog)
            dialog->OnCommand(platform::MakeCommand(std::uint32_t(id), platform::kNotifyClicked), nullptr);
    });
    poll->start(10);
}

TEST(MultimediaSelector, ThePhotoOpensTheCameraOfTheObject) {
    RegisterCustomControls();
    kst::test::TempDir dir;
    SiteDocument doc;
    doc.pathName = (dir / "chantier.kst").string();
    XMultimedia* object = doc.Add("info");
    ASSERT_TRUE(object->EnsureFolder());
    // Connects the object to the real windows; the global is cleared again before the document
    // goes.
    InstallMediaWindows(nullptr);
    Messages messages;
    // Leaving the selector answers false. Choosing the photo answers true even though the camera
    // window then finds no camera and closes.
    PressInNextModal<CMultimediaSelecteurDialog>(20);
    EXPECT_FALSE(object->RunSelector());
    // Without the capture work there is no camera: the camera window says so and closes.
    PressInNextModal<CMultimediaSelecteurDialog>(kMultimediaPhoto);
    EXPECT_TRUE(object->RunSelector());
    SetMultimediaWindows(nullptr);
    EXPECT_EQ(Texts(messages), std::vector<std::string>{"Erreur de la caméra : Argument invalide"});
}

class Explorer : public testing::Test {
protected:
    void SetUp() override {
        RegisterCustomControls();
        doc.pathName = (dir / "chantier.kst").string();
        // Created out of order, so the sorted list cannot come from the order of creation. The
        // nested "sub" is there to be left out of the file view.
        for (const char* f : {"info2/b.jpg", "Cour/a.jpg", "Cour/note.rtf", "info/c.jpg", "info/sub/d.jpg"})
            Touch(dir / "chantier" / f);
    }
    kst::test::TempDir dir;
    SiteDocument doc;
};

TEST_F(Explorer, ListsTheFoldersSortedAndSelectsTheNamedOne) {
    const struct {
        const char* name;
        const char* selected;
    } cases[] = {{"INFO", "info"}, {"parti", "Cour"}, {"", "Cour"}};
    // "INFO" finds "info" regardless of case. "parti" matches no folder and the empty name asks
    // for none, and both fall back to the first one, "Cour".
    for (const auto& c : cases) {
        CMultimediaExplorerDialog dialog(&doc, c.name);
        ASSERT_TRUE(dialog.Create());
        QListWidget* folders = dialog.Folders();
        ASSERT_EQ(folders->count(), 3);
        EXPECT_EQ(folders->item(0)->text(), "Cour");
        EXPECT_EQ(folders->item(1)->text(), "info");
        EXPECT_EQ(folders->item(2)->text(), "info2");
        ASSERT_TRUE(folders->currentItem());
        EXPECT_EQ(folders->currentItem()->text(), c.selected) << c.name;
        EXPECT_EQ(dialog.ShownFolder().toStdString(), (dir / "chantier" / c.selected).string());
    }
}

TEST_F(Explorer, ShowsTheFilesOfTheChosenFolderOnly) {
    CMultimediaExplorerDialog dialog(&doc, "info");
    ASSERT_TRUE(dialog.Create());
    auto* model = qobject_cast<QFileSystemModel*>(dialog.Files()->model());
    ASSERT_TRUE(model);
    QListView* files = dialog.Files();
    // QFileSystemModel reads folders on a thread of its own and reports through events, so the
    // rows appear some time after the root is set.
    ASSERT_TRUE(WaitFor([&] { return model->rowCount(files->rootIndex()) == 1; }));
    EXPECT_EQ(model->fileName(model->index(0, 0, files->rootIndex())), "c.jpg"); // no "sub"
    dialog.Folders()->setCurrentRow(0);                                          // the user picks "Cour"
    EXPECT_EQ(dialog.ShownFolder().toStdString(), (dir / "chantier" / "Cour").string());
    ASSERT_TRUE(WaitFor([&] { return model->rowCount(files->rootIndex()) == 2; }));
    EXPECT_EQ(dialog.windowTitle(), "Multimédia");
    SaveShot(dialog, "multimedia-explorer.png");
    // A double click opens the file in the program of its type.
    kst::test::DesktopTree desktop;
    const fs::path viewer = desktop.Program("kst-viewer");
    // Ties JPEG files to the viewer prepared above, so the test does not depend on the programs of
    // the machine it runs on.
    desktop.Write("config/mimeapps.list", "[Default Applications]\nimage/jpeg=kst-viewer.desktop;\n");
    desktop.Write("data/applications/kst-viewer.desktop",
                  "[Desktop Entry]\nType=Application\nName=Photos\nExec=" + viewer.string() + " %f\n");
    const QModelIndex photo =
        model->index(QString::fromStdString((dir / "chantier" / "Cour" / "a.jpg").string()));
    ASSERT_TRUE(photo.isValid());
    // Sends the signal the view gives on activation, without simulating the mouse.
    emit files->activated(photo);
    EXPECT_EQ(kst::test::DesktopTree::ArgumentsOf(viewer),
              "[" + (dir / "chantier" / "Cour" / "a.jpg").string() + "]\n");
    EXPECT_EQ(kst::test::PressButton(dialog, 20), 2);
}

TEST_F(Explorer, ActionsWorkOnTheSelectedFolderThroughAnObjectAtTheOrigin) {
    // Created before the dialog, so the actions below reach the noting windows and open no camera
    // or recorder.
    NotedWindows windows;
    CMultimediaExplorerDialog dialog(&doc, "info2");
    ASSERT_TRUE(dialog.Create());
    Command(dialog, kMultimediaPhoto);
    Command(dialog, kMultimediaSound);
    ASSERT_EQ(windows.camera.size(), 1u);
    EXPECT_EQ(windows.camera[0].folder, dir / "chantier" / "info2");
    EXPECT_EQ(windows.camera[0].x + windows.camera[0].y + windows.camera[0].z, 0.0);
    EXPECT_TRUE(windows.camera[0].noSight);
    // The sound goes to the selected folder under the fixed name "dictaphone.wav".
    EXPECT_EQ(windows.sounds, std::vector<fs::path>{dir / "chantier" / "info2" / "dictaphone.wav"});
}

// Answers the next keypad with a text (none: Cancel), from the event loop
// its modal run turns.
void AnswerKeypad(std::optional<QString> text) {
    // Polls in the same way as PressInNextModal, but also fills the edit field before pressing 1.
    // Without a text it presses 2.
    auto* poll = new QTimer;
    const auto start = std::chrono::steady_clock::now();
    QObject::connect(poll, &QTimer::timeout, [poll, text, start] {
        auto* keypad = dynamic_cast<CDialogClavier*>(QApplication::activeModalWidget());
        if (!keypad && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) return;
        poll->stop();
        poll->deleteLater();
        // Reached when 30 seconds passed without a keypad; there is nothing to answer then.
        if (!keypad) return;
        EXPECT_EQ(keypad->windowTitle(), "Nom du fichier");
        if (text) platform::SetControlText(keypad->GetDlgItem(CDialogClavier::kEditId), *text);
        keypad->OnCommand(platform::MakeCommand(text ? 1u : 2u, platform::kNotifyClicked), nullptr);
    });
    poll->start(10);
}

TEST(MediaFileKeypad, TheTypedNameReplacesTheProposal) {
    RegisterCustomControls();
    kst::test::TempDir dir;
    SiteDocument doc;
    doc.pathName = (dir / "chantier.kst").string();
    // With this option MakeMediaFileName shows its proposal in the keypad instead of taking it
    // directly.
    doc.options.m_bMultimediaValidationNom = 1;
    XMultimedia* object = doc.Add("info");
    InstallMediaWindows(nullptr);
    std::string path;
    AnswerKeypad(QStringLiteral("facade"));
    ASSERT_TRUE(object->MakeMediaFileName(path));
    // The typed name is taken as it stands; no ".jpg" is added.
    EXPECT_EQ(path, (dir / "chantier" / "info" / "facade").string());
    // Cancelling the keypad is not a refusal: the call still answers true, with the proposed
    // ".jpg" name.
    AnswerKeypad(std::nullopt);
    ASSERT_TRUE(object->MakeMediaFileName(path));
    EXPECT_TRUE(path.ends_with(".jpg")) << path;
    SetMultimediaWindows(nullptr);
}

// ---- The sound recorder ----

TEST(Dictaphone, RecordsAWaveFileThatAPeerReads) {
    // The finished file is judged by another program, so the test is skipped where that program is
    // absent.
    if (!fs::exists("/usr/bin/ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
    kst::test::TempDir dir;
    const fs::path wav = dir / "dictaphone.wav";
    // A file already at the target path makes it visible when the recording takes its place.
    std::ofstream(wav) << "older note";
    {
        // audiotestsrc produces a tone, so no microphone is needed.
        CDictaphoneWindow window(wav, "audiotestsrc");
        std::string error;
        ASSERT_TRUE(window.Start(error)) << error;
        EXPECT_EQ(window.windowTitle(), "Dictaphone");
        // Longer than the 0.2 seconds demanded below, to leave time for the pipeline to start.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        // The older note stays whole until the new one is complete.
        std::ifstream older(wav);
        std::string text;
        std::getline(older, text);
        EXPECT_EQ(text, "older note");
        // Stopping completes the new note, so what ffprobe reads below is the recording and no
        // longer the old text.
        EXPECT_TRUE(window.Stop());
    }
    const std::string command =
        "/usr/bin/ffprobe -v error -show_entries stream=codec_name:format=duration -of "
        "default=nw=1 '" +
        wav.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    char line[256];
    std::string out;
    while (std::fgets(line, sizeof line, pipe))
        out += line;
    pclose(pipe);
    EXPECT_NE(out.find("codec_name=pcm_s16le"), std::string::npos) << out;
    const std::size_t d = out.find("duration=");
    // Without this check a missing duration would make the position below meaningless. The 9 is
    // the length of "duration=", so the number starts right after it.
    ASSERT_NE(d, std::string::npos) << out;
    EXPECT_GT(std::stod(out.substr(d + 9)), 0.2) << out;
    // One entry in the folder means that the temporary file of the recording is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator{}), 1); // no part left
}

TEST(Dictaphone, TheNoteRecordsBesideTheProgramOncePerFolder) {
    kst::test::TempDir dir;
    SiteDocument doc;
    doc.pathName = (dir / "chantier.kst").string();
    XMultimedia* object = doc.Add("info");
    InstallMediaWindows(nullptr);
    SetSoundNoteSource("audiotestsrc");
    // RecordSound answers just true or false, so the window is looked up among the top-level
    // widgets. Asking for visible ones leaves out a window that is closed but not yet deleted.
    auto recorders = [] {
        std::vector<CDictaphoneWindow*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* r = dynamic_cast<CDictaphoneWindow*>(w); r && r->isVisible()) out.push_back(r);
        return out;
    };
    ASSERT_TRUE(object->RecordSound());
    ASSERT_TRUE(object->RecordSound()); // the same note: the same window
    // The source is a global setting; it goes back to the sound input before any check can end the
    // test early.
    SetSoundNoteSource("autoaudiosrc");
    SetMultimediaWindows(nullptr);
    const auto open = recorders();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->Wav(), dir / "chantier" / "info" / "dictaphone.wav");
    // Lets the recording get some sound before the window is closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    open[0]->close(); // stops, puts the file in place and goes
    EXPECT_TRUE(fs::exists(dir / "chantier" / "info" / "dictaphone.wav"));
    // Closing may need further turns of the event loop before the window has left the list.
    ASSERT_TRUE(WaitFor([&] { return recorders().empty(); }));
}

TEST(Dictaphone, ASourceThatCannotStartIsReportedAndAnswersFalse) {
    kst::test::TempDir dir;
    SiteDocument doc;
    doc.pathName = (dir / "chantier.kst").string();
    XMultimedia* object = doc.Add("info");
    InstallMediaWindows(nullptr);
    // No GStreamer element has this name, so the recording cannot start: one message, the answer
    // false, and no file left at the target.
    SetSoundNoteSource("kst-no-such-source");
    Messages messages;
    EXPECT_FALSE(object->RecordSound());
    SetSoundNoteSource("autoaudiosrc");
    SetMultimediaWindows(nullptr);
    ASSERT_EQ(messages.shown.size(), 1u);
    // Compares the beginning alone, since what follows describes the particular failure.
    EXPECT_EQ(Texts(messages)[0].rfind("Impossible d'enregistrer le son", 0), 0u) << Texts(messages)[0];
    EXPECT_FALSE(fs::exists(dir / "chantier" / "info" / "dictaphone.wav"));
}

// ---- The camera ----

XCameraDevice Camera(const std::string& name, const std::string& path) {
    XCameraDevice d{name, path, {}};
    // Two rates over three sizes, with 640 x 480 at 15 listed twice, so the settings dialog has
    // repeats to leave out.
    d.formats = {{640, 480, 30, 100},
                 {1280, 720, 30, 200},
                 {640, 480, 15, 50},
                 {320, 240, 15, 25},
                 {640, 480, 15, 50}};
    return d;
}

// A fixed clock makes the file names predictable: 5 January 2021 at noon gives "2021-1-5-120000",
// with month and day not padded.
XDateTime Noon() {
    XDateTime t;
    t.SetDateTime(2021, 1, 5, 12, 0, 0);
    return t;
}

class CameraWindow : public testing::Test {
protected:
    // The object's folder is created up front, so photos can be saved at once. Property 0 is
    // preset to 128, the value a cancelled settings dialog has to bring back.
    void SetUp() override {
        RegisterCustomControls();
        XMultimedia::SetClock(&Noon);
        doc.pathName = (dir / "chantier.kst").string();
        object = doc.Add("info");
        object->EnsureFolder();
        log = std::make_shared<CameraLog>();
        log->properties[0] = 128;
    }
    // The clock belongs to the class and not to the object, so it would carry over into later
    // tests.
    void TearDown() override { XMultimedia::SetClock(nullptr); }
    // Builds the window without running it modally, so a test can send commands and look at the
    // state in between. The camera shares the fixture's log.
    std::unique_ptr<CCameraDialog> Open(std::vector<XCameraDevice> devices = {
                                            Camera("Caméra avant", "/dev/video0"),
                                            Camera("Caméra arrière", "/dev/video2")}) {
        auto dialog =
            std::make_unique<CCameraDialog>(std::make_unique<FakeCamera>(log, std::move(devices)), object);
        EXPECT_TRUE(dialog->Create());
        Pump(); // the first graph is built by a posted command
        return dialog;
    }
    // Asks whether the control itself was hidden. isVisible would be false for all of them here,
    // because the dialog is not on the screen.
    bool Shown(CCameraDialog& d, int id) { return d.GetDlgItem(id) && !d.GetDlgItem(id)->isHidden(); }

    // Declared first, so it is in place before the other members are made and is removed after
    // them. The title settings written by the tests go into these folders.
    kst::test::IsolatedUserFolders settings;
    kst::test::TempDir dir;
    SiteDocument doc;
    XMultimedia* object = nullptr;
    std::shared_ptr<CameraLog> log;
    Messages messages;
};

TEST_F(CameraWindow, OpensWithoutTheLightAndBuildsTheFirstGraph) {
    // Written before the window opens, because the title is read when the first graph is built.
    WriteKeyCamera("Chantier", 4, 4, 20, 0xFFFFFF);
    auto d = Open();
    EXPECT_EQ(d->windowTitle(), "Caméra");
    EXPECT_FALSE(Shown(*d, CCameraDialog::kLight));
    EXPECT_FALSE(Shown(*d, CCameraDialog::kStart));
    for (int id : {CCameraDialog::kPause, CCameraDialog::kPhoto, CCameraDialog::kRecord})
        EXPECT_TRUE(Shown(*d, id)) << id;
    EXPECT_EQ(log->device, "/dev/video0");
    EXPECT_EQ(log->format.frameRate, 30);
    EXPECT_EQ(log->title, "Chantier");
    // The slider counts tenths, so 10 stands for a factor of 1.0.
    EXPECT_EQ(qobject_cast<QSlider*>(d->GetDlgItem(CCameraDialog::kZoom))->value(), 10);
    EXPECT_TRUE(Texts(messages).empty());
    d->resize(d->size());
    ASSERT_TRUE(WaitFor([&] { return !d->VideoArea()->Frame().isNull(); }));
    SaveShot(*d, "camera-window.png");
}

TEST_F(CameraWindow, WithoutACameraItSaysSoAndCloses) {
    CCameraDialog dialog(std::make_unique<FakeCamera>(log, std::vector<XCameraDevice>{}), object);
    QTimer::singleShot(30000, &dialog, [&] { dialog.done(99); }); // never hangs the suite
    // 2 comes from the window closing itself. The timer's 99 differs from it, so a window that
    // stays open fails the test instead of passing.
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(Texts(messages), std::vector<std::string>{"Erreur de la caméra : Argument invalide"});
    // Without the capture work installed, no camera is found either.
    messages.shown.clear();
    CCameraDialog none(MakeCameraControl(), object);
    QTimer::singleShot(30000, &none, [&] { none.done(99); });
    EXPECT_EQ(none.DoModal(), 2);
    EXPECT_EQ(Texts(messages), std::vector<std::string>{"Erreur de la caméra : Argument invalide"});
}

TEST_F(CameraWindow, TheZoomSliderSetsTheFactorInTenths) {
    auto d = Open();
    auto* zoom = qobject_cast<QSlider*>(d->GetDlgItem(CCameraDialog::kZoom));
    zoom->setValue(25);
    zoom->setValue(zoom->minimum());
    // 25 becomes 2.5, and the minimum becomes 1.0. The exact list also shows that opening the
    // window sets no zoom.
    EXPECT_EQ(log->zooms, (std::vector<double>{2.5, 1.0}));
}

TEST_F(CameraWindow, RecordingSwapsTheButtonsAndTheCaption) {
    WriteKeyCamera("Chantier", 4, 4, 20, 0xFFFFFF);
    auto d = Open();
    Command(*d, CCameraDialog::kRecord);
    // Being the last call noted, the recording starts without a new graph being asked for after
    // it.
    EXPECT_EQ(log->calls.back(), "record " + (dir / "chantier" / "info" / "2021-1-5-120000.avi").string());
    EXPECT_EQ(d->windowTitle(), "Enregistrement vidéo...");
    EXPECT_FALSE(Shown(*d, CCameraDialog::kPause));
    EXPECT_FALSE(Shown(*d, CCameraDialog::kStart));
    EXPECT_TRUE(Shown(*d, CCameraDialog::kPhoto));
    EXPECT_EQ(log->recordingTitles, std::vector<std::string>{"Chantier"}); // the video carries the title
    Command(*d, CCameraDialog::kPhoto);                                    // a photo during the recording
    // Taking a photo must leave the running video and its title alone.
    EXPECT_EQ(log->title, "Chantier");
    // The same button ends the recording when pressed again.
    Command(*d, CCameraDialog::kRecord);
    EXPECT_EQ(log->calls.back(), "stop");
    // The caption does not return to the "Caméra" shown on opening.
    EXPECT_EQ(d->windowTitle(), "Capture vidéo...");
    EXPECT_TRUE(Shown(*d, CCameraDialog::kPause));
    EXPECT_EQ(log->title, "Chantier"); // added again to the new graph
}

TEST_F(CameraWindow, PhotosAreNamedByTheObjectAndAnnounced) {
    auto d = Open();
    Command(*d, CCameraDialog::kPause);
    EXPECT_TRUE(Shown(*d, CCameraDialog::kStart));
    Command(*d, CCameraDialog::kPhoto); // while paused
    const std::string photo = (dir / "chantier" / "info" / "2021-1-5-120000.jpg").string();
    // The name comes from the object and the fixed clock, and the captured message repeats it in
    // full.
    EXPECT_EQ(log->photos, std::vector<std::string>{photo});
    EXPECT_TRUE(fs::exists(photo));
    EXPECT_EQ(Texts(messages), std::vector<std::string>{"Image " + photo + " enregistrée"});
    EXPECT_TRUE(Shown(*d, CCameraDialog::kPause)); // shown, although the preview stays paused
    EXPECT_FALSE(Shown(*d, CCameraDialog::kStart));
    // A photo that cannot be saved says so.
    messages.shown.clear();
    // Removes the graph without telling the window, so the snapshot answers 2. The window reports
    // the camera's error first and then the photo that was not saved.
    log->graph = false;
    Command(*d, CCameraDialog::kPhoto);
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{"Erreur de la caméra : État invalide",
                                                         "Image " + photo + " non enregistrée"}));
}

TEST_F(CameraWindow, ThePhotoToRetouchOpensInItsProgramAndCloses) {
    kst::test::DesktopTree desktop;
    const fs::path viewer = desktop.Program("kst-paint");
    // Makes the test's own program the one for JPEG files, so the call can be read back from it.
    desktop.Write("config/mimeapps.list", "[Default Applications]\nimage/jpeg=kst-paint.desktop;\n");
    desktop.Write("data/applications/kst-paint.desktop",
                  "[Desktop Entry]\nType=Application\nName=Retouche\nExec=" + viewer.string() + " %f\n");
    auto d = Open();
    // The window is not run modally, so the result is set to a value of its own first; the 1 below
    // can then come only from the command.
    d->setResult(-1);
    Command(*d, CCameraDialog::kPhotoRetouch);
    const std::string photo = (dir / "chantier" / "info" / "2021-1-5-120000.jpg").string();
    EXPECT_EQ(kst::test::DesktopTree::ArgumentsOf(viewer), "[" + photo + "]\n");
    EXPECT_EQ(d->result(), 1);
}

// ---- The settings dialog ----

class CameraSettings : public CameraWindow {};

// Gives an empty list when the control is missing or is not a list, which then shows as a failed
// comparison.
QStringList Items(const GDialog& d, int id) {
    QStringList out;
    if (auto* c = qobject_cast<QComboBox*>(d.GetDlgItem(id)))
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
    return out;
}

// Setting the index does not send the dialog the command a user's choice would, so that is sent
// separately. A failed ASSERT ends this helper but not the test.
void Choose(CCameraSettingDialog& s, int id, int row) {
    auto* c = qobject_cast<QComboBox*>(s.GetDlgItem(id));
    ASSERT_TRUE(c);
    c->setCurrentIndex(row);
    Command(s, id, platform::kNotifySelChange);
}

TEST_F(CameraSettings, RatesAreListedOnceAndSizesFollowTheRate) {
    auto d = Open();
    // The dialog works on the window's own camera, state and frame sink, so the window has to
    // outlive it.
    CCameraSettingDialog s(d->Camera(), d->State(), d->FrameSink(), d.get());
    ASSERT_TRUE(s.Create());
    EXPECT_EQ(s.windowTitle(), "Réglages caméra");
    EXPECT_EQ(Items(s, CCameraSettingDialog::kCamera), (QStringList{"Caméra avant", "Caméra arrière"}));
    // Five formats hold two rates. Under 30 there are 640 x 480 and 1280 x 720; under 15 the
    // repeated 640 x 480 appears once, followed by 320 x 240.
    EXPECT_EQ(Items(s, CCameraSettingDialog::kFrameRate), (QStringList{"30.00", "15.00"}));
    EXPECT_EQ(Items(s, CCameraSettingDialog::kSize), (QStringList{"640x480", "1280x720"}));
    Choose(s, CCameraSettingDialog::kFrameRate, 1);
    // A choice is applied to the camera at once, without waiting for OK.
    EXPECT_EQ(log->format.frameRate, 15);
    EXPECT_EQ(Items(s, CCameraSettingDialog::kSize), (QStringList{"640x480", "320x240"}));
    EXPECT_EQ(qobject_cast<QComboBox*>(s.GetDlgItem(CCameraSettingDialog::kSize))->currentIndex(), 0);
    SaveShot(s, "camera-settings.png");
}

TEST_F(CameraSettings, OrientationModesAndTheirListPositions) {
    // Four rotations by four mirrors make 16 pairs for 8 modes, so different pairs share a mode:
    // rotation 180 alone and XY alone are both mode 2. The lists therefore may show another pair
    // than the one chosen. Positions outside the lists, such as 9 and 9, give mode 0.
    const struct {
        int rotation, mirror, mode, shownRotation, shownMirror;
    } cases[] = {
        {1, 1, 5, 3, 2}, // 90 and X: mode 5, shown as 270 and Y
        {0, 0, 0, 2, 3}, // mode 0 shows as 180 and XY
        {2, 0, 2, 2, 0}, {0, 3, 2, 2, 0}, {3, 3, 1, 3, 3}, {9, 9, 0, 2, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OrientationModeFromLists(c.rotation, c.mirror), c.mode) << c.rotation << c.mirror;
        int r = -1, m = -1;
        OrientationListsFromMode(c.mode, r, m);
        EXPECT_EQ(r, c.shownRotation) << c.mode;
        EXPECT_EQ(m, c.shownMirror) << c.mode;
        // The pair shown has to lead back to the same mode, or reopening the dialog and confirming
        // it would turn the picture.
        EXPECT_EQ(OrientationModeFromLists(r, m), c.mode);
    }
    int r = -1, m = -1;
    OrientationListsFromMode(8, r, m);
    EXPECT_EQ(r + m, 0);
    // Through the dialog: chosen, then shown again on reopening.
    auto d = Open();
    {
        CCameraSettingDialog s(d->Camera(), d->State(), d->FrameSink(), d.get());
        ASSERT_TRUE(s.Create());
        Choose(s, CCameraSettingDialog::kRotation, 1);
        Choose(s, CCameraSettingDialog::kMirror, 1);
        // Both choices together give mode 5; looking at the last entry leaves out the modes set
        // along the way.
        EXPECT_EQ(log->modes.back(), 5);
        EXPECT_EQ(kst::test::PressButton(s, 1), 1);
    }
    // A second dialog takes its lists from the mode in use, and so shows the equivalent pair
    // instead of "90 and X".
    CCameraSettingDialog again(d->Camera(), d->State(), d->FrameSink(), d.get());
    ASSERT_TRUE(again.Create());
    EXPECT_EQ(qobject_cast<QComboBox*>(again.GetDlgItem(CCameraSettingDialog::kRotation))->currentText(),
              "Rotation 270");
    EXPECT_EQ(qobject_cast<QComboBox*>(again.GetDlgItem(CCameraSettingDialog::kMirror))->currentText(),
              "Inversion Y");
}

TEST_F(CameraSettings, CancelBringsBackTheCameraSizeAndBrightness) {
    auto d = Open();
    CCameraSettingDialog s(d->Camera(), d->State(), d->FrameSink(), d.get());
    ASSERT_TRUE(s.Create());
    // The changes below reach the camera immediately, so Cancel has to undo them actively: back to
    // the first camera, to 640 x 480 at 30, and to 128 for property 0.
    Choose(s, CCameraSettingDialog::kCamera, 1);
    EXPECT_EQ(log->device, "/dev/video2");
    Choose(s, CCameraSettingDialog::kSize, 1);
    EXPECT_EQ(log->format.width, 1280);
    // A slider reports its new value through its own signal, so no command is needed as it is for
    // the lists.
    qobject_cast<QSlider*>(s.GetDlgItem(CCameraSettingDialog::kSliders[0]))->setValue(200);
    EXPECT_EQ(log->properties[0], 200);
    EXPECT_EQ(kst::test::PressButton(s, 2), 2);
    EXPECT_EQ(log->device, "/dev/video0");
    EXPECT_EQ(log->format.width, 640);
    EXPECT_EQ(log->format.frameRate, 30);
    EXPECT_EQ(log->properties[0], 128);
    // The state shared with the window must return as well, or the window would go on with a
    // camera that is no longer in use.
    EXPECT_EQ(d->State().current.devicePath, "/dev/video0");
}

// ---- The title dialog ----

TEST(CameraTitle, OkWritesTheFiveSettingsAndCancelNone) {
    RegisterCustomControls();
    // The title is kept in the user's settings, so the test works on folders of its own.
    kst::test::IsolatedUserFolders settings;
    WriteKeyCamera("Chantier", 4, 4, 20, 0xFFFFFF);
    {
        CCameraTitreDialog dialog;
        ASSERT_TRUE(dialog.Create());
        auto* list = qobject_cast<QComboBox*>(dialog.GetDlgItem(CCameraTitreDialog::kTitleList));
        EXPECT_EQ(list->currentText(), "Chantier");
        EXPECT_EQ(list->count(), 3);
        EXPECT_EQ(list->itemText(1), "=MULTIMEDIA.OBJDATE[jj/mm/aa HH:MM:SS]");
        SaveShot(dialog, "camera-title.png");
        // Two fields are changed before Cancel, so a partly written setting would show below.
        list->setEditText("Relevé");
        platform::SetControlText(dialog.GetDlgItem(CCameraTitreDialog::kSize), "0");
        EXPECT_EQ(kst::test::PressButton(dialog, 2), 2);
    }
    std::string title;
    // Zeros differ from the stored 20, so the size checked below must have been read.
    std::int32_t x = 0, y = 0, size = 0;
    std::uint32_t colour = 0;
    ReadKeyCamera(title, x, y, size, colour);
    EXPECT_EQ(title, "Chantier");
    EXPECT_EQ(size, 20);
    {
        CCameraTitreDialog dialog;
        ASSERT_TRUE(dialog.Create());
        qobject_cast<QComboBox*>(dialog.GetDlgItem(CCameraTitreDialog::kTitleList))
            ->setEditText("=VISEE.POINT");
        platform::SetControlText(dialog.GetDlgItem(CCameraTitreDialog::kX), "12");
        platform::SetControlText(dialog.GetDlgItem(CCameraTitreDialog::kY), "30");
        platform::SetControlText(dialog.GetDlgItem(CCameraTitreDialog::kSize), "0");
        SetColourButtonColour(dialog.GetDlgItem(CCameraTitreDialog::kColour), QColor(255, 0, 0));
        EXPECT_EQ(kst::test::PressButton(dialog, 1), 1);
    }
    ReadKeyCamera(title, x, y, size, colour);
    EXPECT_EQ(title, "=VISEE.POINT");
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 30);
    EXPECT_EQ(size, 0); // written as it stands; the next refresh refuses it
    // The colour is stored with red in the lowest byte, so red 255 becomes 0x0000FF.
    EXPECT_EQ(colour, 0x0000FFu);
}

TEST_F(CameraWindow, ATitleSizeOfZeroIsReportedAtTheNextRefresh) {
    auto d = Open();
    // Written after the window has opened, so the first graph is built with the earlier settings.
    // Starting the recording refreshes the title, the size below 1 is answered with error 1, and
    // exactly one message appears.
    WriteKeyCamera("Chantier", 4, 4, 0, 0xFFFFFF);
    Command(*d, CCameraDialog::kRecord);
    EXPECT_EQ(Texts(messages), std::vector<std::string>{"Erreur de la caméra : Argument invalide"});
}

} // namespace
