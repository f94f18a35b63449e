#include "media/camera/CCameraController.h"

#include "media/camera/XCameraLight.h"
#include "media/multimedia/XMultimedia.h"
#include "settings/ExportSections.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/media/capture/CameraTestSource.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>

namespace kst::test {
std::string Probe(const std::filesystem::path& file);
}

namespace {

namespace fs = std::filesystem;
using kst::test::CameraSource;
using kst::test::RecordingWindow;
using kst::test::WaitFor;

class Messages {
public:
    Messages() {
        m_previous = SetXMessageHandler([this](unsigned int style, const std::string& t) {
            texts.push_back(t);
            styles.push_back(style);
            return kIdOk;
        });
    }
    ~Messages() { SetXMessageHandler(m_previous); }
    std::vector<std::string> texts;
    std::vector<unsigned int> styles;

private:
    XMessageHandler m_previous;
};

std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        std::array<char, 512> chunk;
        while (fgets(chunk.data(), int(chunk.size()), pipe))
            out += chunk.data();
        pclose(pipe);
    }
    return out;
}

// A running controller on the test camera at 640 x 480, 30 frames a second.
class CameraControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(controller.InitializeCameraController(), kCameraOk);
        ASSERT_EQ(controller.GetState(), kCameraStarted);
        ASSERT_EQ(controller.ListCameraDevices(), kCameraOk);
        ASSERT_GE(controller.m_nDeviceCount, 1);
        const VideoDeviceInfo& device = controller.m_devices[0];
        ASSERT_EQ(device.m_strDevicePath, camera.Path());
        ASSERT_EQ(controller.CreateCameraGraph(device, device.m_formats[0], &window), kCameraOk)
            << controller.GetLastError();
        ASSERT_EQ(controller.GetState(), kCameraRunning);
        ASSERT_TRUE(WaitForFrames());
    }
    bool WaitForFrames() {
        VideoFormatInfo f;
        const bool ok = WaitFor([&] {
            QImage frame;
            return controller.GetGraph()->GetCurrentFrame(frame) &&
                   controller.GetCurrentFormat(&f) == kCameraOk;
        });
        return ok && f.m_nWidth == 640 && f.m_nHeight == 480;
    }
    kst::test::IsolatedUserFolders folders;
    CameraSource camera;
    RecordingWindow window;
    CCameraController controller;
    kst::test::TempDir dir;
};

// A light library of the tests: the nine entries, less the one named.
class FakeLight : public XCameraLightLibrary {
public:
    explicit FakeLight(std::string missing = {}) : m_missing(std::move(missing)) {}
    bool Load() override {
        ++loads;
        return true;
    }
    void* FindEntry(const char* name) override {
        asked.push_back(name);
        if (name == m_missing) return nullptr;
        static const std::map<std::string, void*> entries = {
            {"TBLIB_GetSDKVersion", reinterpret_cast<void*>(+[]() { return 1; })},
            {"TBLIB_GetModelNumber", reinterpret_cast<void*>(+[]() { return 1; })},
            {"TBCAM_Initialize", reinterpret_cast<void*>(+[]() { return 0; })},
            {"TBCAM_Uninitialize", reinterpret_cast<void*>(+[]() { return 0; })},
            {"TBCAM_SetCameraLightOn", reinterpret_cast<void*>(+[]() { return s_on = 1, 0; })},
            {"TBCAM_SetCameraLightOff", reinterpret_cast<void*>(+[]() { return s_on = 0, 0; })},
            {"TBCAM_IsCameraLightOn",
             reinterpret_cast<void*>(+[](unsigned char* f) { return *f = s_on, 0; })},
            {"TBCAM_TurnCameraLightOnForTime", reinterpret_cast<void*>(+[]() { return 0; })},
            {"TBCAM_GetCameraLightTime", reinterpret_cast<void*>(+[]() { return 0; })},
        };
        return entries.at(name);
    }
    void Free() override { ++frees; }
    static inline unsigned char s_on = 0;
    int loads = 0, frees = 0;
    std::vector<std::string> asked;

private:
    std::string m_missing;
};

} // namespace

TEST(CameraController, ResultCodesShowTheirTextAfterThePrefix) {
    Messages messages;
    EXPECT_TRUE(CCameraController::ReportCameraError(0));
    EXPECT_TRUE(messages.texts.empty());
    const std::pair<int, const char*> cases[] = {
        {1, "Argument invalide"},
        {2, "État invalide"},
        {3, "Erreur d'entrée-sortie"},
        {4, "Fonction non prise en charge"},
        {5, "Erreur interne"},
        {6, "Dépassement de tampon"},
        {9, ""},
        {-1, ""},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_FALSE(CCameraController::ReportCameraError(code));
        EXPECT_EQ(messages.texts.back(), std::string("Erreur de la caméra : ") + text);
        EXPECT_EQ(messages.styles.back(), 0x30u);
    }
}

TEST(CameraController, WithoutAGraphOperationsAnswerInvalidState) {
    CCameraController controller;
    std::int32_t value = 0;
    double factor = 0;
    const std::pair<std::function<std::int32_t()>, const char*> cases[] = {
        {[&] { return controller.StartPreview(); }, "Aucune chaîne vidéo."},
        {[&] { return controller.SaveSnapshot("/tmp/a.jpg"); }, "Aucune chaîne vidéo."},
        {[&] { return controller.StartRecording("/tmp/a.avi"); }, "Aucune capture d'image."},
        {[&] { return controller.SetZoomFactor(2.0); }, "Aucune chaîne vidéo."},
        {[&] { return controller.GetZoomFactor(&factor); }, "Aucune chaîne vidéo."},
        {[&] { return controller.GetOrientationMode(&value); }, "Aucune chaîne vidéo."},
        {[&] { return controller.DeleteCameraGraph(); }, "Aucune chaîne vidéo."},
        {[&] { return controller.NotifyDisplayModeChanged(); }, "Aucune chaîne vidéo."},
        {[&] {
             std::string t = "x";
             return controller.AddTitleText(&t, 1, {}, 0, 20);
         },
         "Aucune capture d'image."},
    };
    for (const auto& [call, text] : cases) {
        EXPECT_EQ(call(), kCameraInvalidState);
        EXPECT_EQ(controller.GetLastError(), text);
    }
    VideoDeviceInfo device;
    EXPECT_EQ(controller.CreateCameraGraph(device, {}, nullptr), kCameraInvalidArgument);
}

TEST(CameraController, TheCameraListChecksItsArguments) {
    CameraSource camera;
    CCameraController controller;
    VideoDeviceInfo records[3];
    std::int32_t count = 3;
    EXPECT_EQ(controller.ListCameraDevices(nullptr, &count), kCameraInvalidArgument);
    EXPECT_EQ(controller.GetLastError(), "Aucune fenêtre d'aperçu.");
    EXPECT_EQ(controller.ListCameraDevices(records, nullptr), kCameraInvalidArgument);
    EXPECT_EQ(controller.GetLastError(), "Aucun emplacement pour le nombre de caméras.");
    count = -1;
    EXPECT_EQ(controller.ListCameraDevices(records, &count), kCameraInvalidArgument);
    EXPECT_EQ(controller.GetLastError(), "Numéro de caméra invalide.");
    count = 0;
    EXPECT_EQ(controller.ListCameraDevices(records, &count), kCameraOk);
    count = 3;
    EXPECT_EQ(controller.ListCameraDevices(records, &count), kCameraOk);
    EXPECT_EQ(count, 1);
    auto empty =
        std::make_shared<kst::test::TestCameraProvider>(std::vector<kst::test::TestCameraProvider::Camera>{});
    auto previous = SetVideoDeviceProvider(empty);
    count = 3;
    EXPECT_EQ(controller.ListCameraDevices(records, &count), kCameraInvalidArgument);
    EXPECT_EQ(controller.GetLastError(), "Aucune caméra n'est branchée.");
    SetVideoDeviceProvider(previous);
}

TEST(CameraController, TheLightLibraryNeedsAllNineEntries) {
    CCameraController controller;
    EXPECT_EQ(controller.LoadLightLibrary(), kCameraInternalError); // none on this machine
    EXPECT_FALSE(controller.InitializeLight());
    EXPECT_FALSE(controller.SetCameraLight(true));

    auto lacking = std::make_shared<FakeLight>("TBCAM_IsCameraLightOn");
    auto previous = SetCameraLightLibrary(lacking);
    EXPECT_EQ(controller.LoadLightLibrary(), kCameraInternalError);
    EXPECT_EQ(lacking->frees, 1);
    EXPECT_EQ(lacking->asked.back(), "TBCAM_IsCameraLightOn");
    EXPECT_EQ(lacking->asked.front(), "TBLIB_GetSDKVersion");

    auto full = std::make_shared<FakeLight>();
    SetCameraLightLibrary(full);
    EXPECT_EQ(controller.LoadLightLibrary(), kCameraOk);
    EXPECT_EQ(full->asked.size(), 9u);
    EXPECT_EQ(controller.LoadLightLibrary(), kCameraOk); // loaded once
    EXPECT_EQ(full->loads, 1);
    ASSERT_TRUE(controller.InitializeLight());
    bool on = false;
    EXPECT_TRUE(controller.SetCameraLight(true));
    EXPECT_TRUE(controller.IsCameraLightOn(&on));
    EXPECT_TRUE(on);
    EXPECT_TRUE(controller.SetCameraLight(false));
    EXPECT_TRUE(controller.IsCameraLightOn(&on));
    EXPECT_FALSE(on);
    controller.UninitializeCameraController();
    EXPECT_EQ(full->frees, 1);
    EXPECT_FALSE(controller.SetCameraLight(true));
    SetCameraLightLibrary(previous);
}

TEST_F(CameraControllerTest, PhotosAreWrittenInTheFourTypesWithTheFramesSize) {
    Messages messages;
    const std::int32_t tif = controller.SaveSnapshot((dir.Path() / "a.tif").string());
    EXPECT_EQ(tif, kCameraInvalidArgument);
    EXPECT_FALSE(CCameraController::ReportCameraError(tif));
    EXPECT_EQ(messages.texts.back(), "Erreur de la caméra : Argument invalide");
    EXPECT_EQ(controller.SaveSnapshot(""), kCameraInternalError);
    EXPECT_EQ(controller.GetLastError(), "Aucun chemin de fichier.");

    const struct {
        const char* name;
        const char* driver;
    } photos[] = {{"a.jpg", "JPEG"}, {"b.BMP", "BMP"}, {"c.png", "PNG"}, {"d.gif", "GIF"}};
    for (const auto& p : photos) {
        const fs::path file = dir.Path() / p.name;
        ASSERT_EQ(controller.SaveSnapshot(file.string()), kCameraOk)
            << p.name << ": " << controller.GetLastError();
        const std::string info = RunCommand("/usr/bin/gdalinfo '" + file.string() + "'");
        EXPECT_NE(info.find(std::string("Driver: ") + p.driver), std::string::npos) << info;
        EXPECT_NE(info.find("Size is 640, 480"), std::string::npos) << info;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 4); // no temporary left
    // JPEG at quality 100: the frame comes back nearly unchanged.
    QImage saved(QString::fromStdString((dir.Path() / "a.jpg").string()));
    QImage png(QString::fromStdString((dir.Path() / "c.png").string()));
    ASSERT_FALSE(saved.isNull());
    // The colour bars (the test picture's noise corner left out), channel by
    // channel, so that swapped channels or a misread pixel format show.
    int worst = 0;
    for (int y = 4; y < 310; y += 7)
        for (int x = 4; x < 640; x += 7) {
            const QRgb a = saved.pixel(x, y), b = png.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LT(worst, 24);
}

TEST_F(CameraControllerTest, AFormulaTitleShowsTheRefreshTime) {
    XMultimedia prototype;
    XDico records;
    XMultimedia::BindMultimediaRecord(records, &prototype);
    XMultimedia object;
    controller.SetTitleContext(&object, 500);
    WriteKeyCamera("=MULTIMEDIA.OBJDATE[jj/mm/aa HH:MM:SS]", 10, 12, 18, 0x00FFFF);
    Messages messages;
    ASSERT_EQ(controller.RefreshTitleOverlay(), kCameraOk) << controller.GetLastError();
    EXPECT_TRUE(messages.texts.empty());
    auto* text = dynamic_cast<TextOverlayTransform*>(controller.GetGraph()->GetTextAdditor());
    ASSERT_NE(text, nullptr);
    auto texts = text->GetTexts();
    ASSERT_EQ(texts.count(1), 1u);
    int Y, M, D, h, m, s;
    ASSERT_TRUE(object.m_date.GetDateTime(Y, M, D, h, m, s));
    char expected[32];
    std::snprintf(expected, sizeof expected, "%02d/%02d/%02d %02d:%02d:%02d", D, M, Y % 100, h, m, s);
    EXPECT_EQ(texts[1].text, expected);
    EXPECT_EQ(texts[1].x, 10.0f);
    EXPECT_EQ(texts[1].y, 12.0f);
    EXPECT_EQ(texts[1].width, 640.0f);
    EXPECT_EQ(texts[1].size, 18.0f);
    EXPECT_EQ(texts[1].argb, 0xFFFFFF00u);

    WriteKeyCamera("Chantier 12", 4, 4, 20, 0xFFFFFF);
    ASSERT_EQ(controller.RefreshTitleOverlay(), kCameraOk);
    EXPECT_EQ(text->GetTexts()[1].text, "Chantier 12");
}

TEST_F(CameraControllerTest, ATextSizeOfZeroGivesInvalidArgumentAndNoOverlay) {
    WriteKeyCamera("Chantier", 4, 4, 0, 0xFFFFFF);
    Messages messages;
    EXPECT_EQ(controller.RefreshTitleOverlay(), kCameraInvalidArgument);
    EXPECT_EQ(controller.GetLastError(), "Taille de police invalide.");
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "Erreur de la caméra : Argument invalide");
    auto* text = dynamic_cast<TextOverlayTransform*>(controller.GetGraph()->GetTextAdditor());
    EXPECT_TRUE(text->GetTexts().empty());
}

TEST_F(CameraControllerTest, StoppingARecordingLeavesAClosedFileAndAFreshPreview) {
    std::string title = "Titre";
    ASSERT_EQ(controller.AddTitleText(&title, 1, {4, 4, 640, 480}, 0xFFFFFF, 20), kCameraOk);
    const fs::path avi = dir.Path() / "film.avi";
    ASSERT_EQ(controller.StartRecording(avi.string()), kCameraOk) << controller.GetLastError();
    EXPECT_TRUE(controller.IsRecording());
    EXPECT_TRUE(controller.GetGraph()->IsRecording());
    ASSERT_EQ(controller.SetOrientationMode(3), kCameraOk);
    ASSERT_EQ(controller.SetZoomFactor(2.0), kCameraOk);
    const int before = window.Frames();
    ASSERT_TRUE(WaitFor([&] { return window.Frames() >= before + 15; }));

    ASSERT_EQ(controller.StopRecording(), kCameraOk) << controller.GetLastError();
    EXPECT_FALSE(controller.IsRecording());
    EXPECT_EQ(controller.GetState(), kCameraRunning);
    IGraph* graph = controller.GetGraph();
    ASSERT_NE(graph, nullptr);
    EXPECT_FALSE(graph->IsRecording());
    EXPECT_EQ(graph->GetDevicePath(), camera.Path());
    ASSERT_TRUE(WaitForFrames());
    std::int32_t mode = -1;
    double factor = 0;
    EXPECT_EQ(controller.GetOrientationMode(&mode), kCameraOk);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(controller.GetZoomFactor(&factor), kCameraOk);
    EXPECT_EQ(factor, 1.0);
    auto texts = dynamic_cast<TextOverlayTransform*>(graph->GetTextAdditor())->GetTexts();
    ASSERT_EQ(texts.count(1), 1u);
    EXPECT_EQ(texts[1].text, "Titre");

    ASSERT_TRUE(fs::exists(avi));
    const std::string probe = kst::test::Probe(avi);
    if (probe.find("not found") != std::string::npos)
        GTEST_SKIP() << "ffprobe is missing (tools/install-deps)";
    EXPECT_EQ(probe.rfind("mjpeg,640,480\n", 0), 0u) << probe;
}

TEST_F(CameraControllerTest, ASourceWithoutControlsFailsThosesOperationsAndTheRestWorks) {
    std::int32_t value = 0, minimum = 0, maximum = 0, step = 0, mode = 0;
    bool automatic = false;
    EXPECT_EQ(controller.GetImageProperty(0, &value), kCameraInvalidArgument);
    EXPECT_EQ(controller.GetImagePropertyRange(2, &minimum, &maximum, &step), kCameraInvalidArgument);
    EXPECT_EQ(controller.SetImageProperty(6, 10), kCameraInvalidArgument);
    EXPECT_EQ(controller.GetLastError(), "Impossible de modifier le réglage de l'image.");
    const std::pair<int, const char*> focus[] = {{0, "Impossible de régler la mise au point automatique."},
                                                 {1, "Impossible de régler la mise au point proche."},
                                                 {2, "Impossible de régler la mise au point lointaine."}};
    for (const auto& [m, text] : focus) {
        EXPECT_EQ(controller.SetFocusMode(m), kCameraUnsupported);
        EXPECT_EQ(controller.GetLastError(), text);
    }
    EXPECT_EQ(controller.SetFocusMode(3), kCameraInvalidArgument);
    EXPECT_EQ(controller.GetLastError(), "Mode de mise au point inconnu.");
    EXPECT_EQ(controller.GetFocusMode(&mode), kCameraUnsupported);
    EXPECT_EQ(controller.IsAutoFocus(&automatic), kCameraUnsupported);
    EXPECT_EQ(controller.SetAutoFocus(true), kCameraUnsupported);

    EXPECT_EQ(controller.SetZoomFactor(9.0), kCameraOk);
    double factor = 0;
    EXPECT_EQ(controller.GetZoomFactor(&factor), kCameraOk);
    EXPECT_EQ(factor, 8.0);
    EXPECT_EQ(controller.GetZoomFactor(nullptr), kCameraInvalidArgument);
    EXPECT_EQ(controller.SetOrientationMode(12), kCameraOk); // ignored
    EXPECT_EQ(controller.GetOrientationMode(&mode), kCameraOk);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(controller.SaveSnapshot((dir.Path() / "p.png").string()), kCameraOk);
    EXPECT_EQ(controller.PausePreview(), kCameraOk);
    EXPECT_EQ(controller.GetState(), kCameraPaused);
    EXPECT_EQ(controller.StartPreview(), kCameraOk);
    EXPECT_EQ(controller.NotifyDisplayModeChanged(), kCameraOk);
}

TEST_F(CameraControllerTest, TheCurrentFrameFitsOnlyABufferOfItsSize) {
    std::vector<std::uint8_t> buffer(640 * 480 * 3);
    std::int64_t size = 100;
    EXPECT_EQ(controller.GetCurrentFrame(buffer.data(), &size), kCameraBufferOverflow);
    EXPECT_EQ(size, 640 * 480 * 3);
    EXPECT_EQ(controller.GetCurrentFrame(buffer.data(), &size), kCameraOk);
    if (!camera.IsLoopback()) { // the colour bars: yellow above, dark blue below, rows top-down
        const std::uint8_t* yellow = &buffer[(100 * 640 + 100) * 3];
        EXPECT_LT(yellow[0], 40);
        EXPECT_GT(yellow[1], 200);
        EXPECT_GT(yellow[2], 200);
        const std::uint8_t* navy = &buffer[(400 * 640 + 50) * 3];
        EXPECT_GT(navy[0], 100);
        EXPECT_LT(navy[2], 40);
    }
    EXPECT_EQ(controller.GetCurrentFrame(nullptr, &size), kCameraInvalidArgument);
    std::int32_t w = 0, h = 0;
    EXPECT_EQ(controller.GetVideoPosition(&w, &h), kCameraOk);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(controller.SetVideoPosition(400, 300), kCameraOk);
    EXPECT_EQ(controller.GetVideoPosition(&w, &h), kCameraOk);
    EXPECT_EQ(h, 300);
}

TEST_F(CameraControllerTest, AFormatChangeOrAMissingCameraRebuildsTheGraph) {
    if (!camera.IsLoopback()) {
        ASSERT_EQ(controller.SetCaptureFormat(320, 240, 15), kCameraOk);
        QImage frame;
        EXPECT_TRUE(kst::test::WaitForFrame(*controller.GetGraph(),
                                            [](const QImage& f) { return f.width() == 320; }));
    }
    VideoDeviceInfo missing;
    missing.m_strDevicePath = "/dev/no-camera";
    EXPECT_EQ(controller.CreateCameraGraph(missing, {}, &window), kCameraInternalError);
    EXPECT_NE(controller.GetLastError().find("/dev/no-camera"), std::string::npos);
    EXPECT_EQ(controller.GetState(), kCameraBusy);
    EXPECT_EQ(controller.ChangeCamera(0), kCameraOk);
    EXPECT_EQ(controller.GetCurrentDevice().m_strDevicePath, camera.Path());
    EXPECT_EQ(controller.ChangeCamera(2), kCameraInvalidArgument);
    EXPECT_EQ(controller.DeleteCameraGraph(), kCameraOk);
    EXPECT_EQ(controller.GetState(), kCameraGraphDeleted);
}
