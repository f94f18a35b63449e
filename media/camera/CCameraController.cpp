#include "media/camera/CCameraController.h"

#include "media/camera/XCameraLight.h"
#include "media/capture/VideoControls.h"
#include "media/multimedia/XMultimedia.h"
#include "settings/ExportSections.h"
#include "settings/FieldFormula.h"
#include "settings/XFormuleContext.h"
#include "settings/XMessageHook.h"

#include <glog/logging.h>

#include <QImage>

#include <cstring>

namespace {
constexpr unsigned int kMbIconExclamation = 0x30;
} // namespace

CCameraController::CCameraController() : m_devices(new VideoDeviceInfo[kMaxDevices]) {}

CCameraController::~CCameraController() {
    UninitializeCameraController();
}

std::string CCameraController::GetResultText(std::int32_t code) {
    static const char* const texts[] = {"",
                                        "Invalid Argument",
                                        "Invalid State",
                                        "IO Error",
                                        "Unsupported Function",
                                        "Internal Error",
                                        "Buffer Overflow"};
    return code >= 0 && code <= 6 ? texts[code] : "";
}

bool CCameraController::ReportCameraError(std::int32_t code) {
    if (code == kCameraOk) return true;
    XShowMessage(kMbIconExclamation, "Toughbook API Error: " + GetResultText(code));
    return false;
}

std::int32_t CCameraController::Error(std::string text, std::int32_t code) {
    m_strLastError = std::move(text);
    if (code != kCameraOk) LOG(INFO) << "camera: " << m_strLastError;
    return code;
}

std::int32_t CCameraController::NoGraph(const char* text) {
    return Error(text, kCameraInvalidState);
}

std::int32_t CCameraController::LoadLightLibrary() {
    if (m_light) return kCameraOk;
    auto library = GetCameraLightLibrary();
    if (!library->Load()) return Error("The camera light library cannot be loaded.", kCameraInternalError);
    void* entries[9];
    static const char* const names[9] = {
        "TBLIB_GetSDKVersion",   "TBLIB_GetModelNumber",           "TBCAM_Initialize",
        "TBCAM_Uninitialize",    "TBCAM_SetCameraLightOn",         "TBCAM_SetCameraLightOff",
        "TBCAM_IsCameraLightOn", "TBCAM_TurnCameraLightOnForTime", "TBCAM_GetCameraLightTime"};
    for (int i = 0; i < 9; ++i) {
        entries[i] = library->FindEntry(names[i]);
        // The two library entries come first: without them no camera entry is asked for.
        if (!entries[i]) {
            library->Free();
            return Error(std::string("The light library has no ") + names[i] + ".", kCameraInternalError);
        }
    }
    m_light = library;
    m_pfnOthers[0] = entries[0];
    m_pfnOthers[1] = entries[1];
    m_pfnInitialize = reinterpret_cast<LightCall>(entries[2]);
    m_pfnUninitialize = reinterpret_cast<LightCall>(entries[3]);
    m_pfnLightOn = reinterpret_cast<LightCall>(entries[4]);
    m_pfnLightOff = reinterpret_cast<LightCall>(entries[5]);
    m_pfnIsLightOn = reinterpret_cast<LightQuery>(entries[6]);
    m_pfnOthers[2] = entries[7];
    m_pfnOthers[3] = entries[8];
    return kCameraOk;
}

bool CCameraController::InitializeLight() {
    m_bLightAvailable = m_pfnInitialize && m_pfnInitialize() == 0;
    return m_bLightAvailable != 0;
}

bool CCameraController::SetCameraLight(bool on) {
    if (!m_bLightAvailable) return false;
    (on ? m_pfnLightOn : m_pfnLightOff)();
    return true;
}

bool CCameraController::IsCameraLightOn(bool* on) {
    if (!m_bLightAvailable || !on) return false;
    unsigned char flag = 0;
    m_pfnIsLightOn(&flag);
    *on = flag != 0;
    return true;
}

std::int32_t CCameraController::InitializeCameraController() {
    // The camera works without the light library: only the light is lost.
    const std::int32_t previous = m_nState;
    m_nState = kCameraBusy;
    std::string why;
    if (!EnsureCaptureRuntime(&why)) return Error("COM initialize error.", kCameraInternalError);
    m_nState = previous;
    if (m_nRuntimeStarts++ == 0) {
        m_encoders = {{0, "image/jpeg"}, {1, "image/bmp"}, {2, "image/png"}, {3, "image/gif"}};
        m_nState = kCameraStarted;
    }
    return kCameraOk;
}

std::int32_t CCameraController::UninitializeCameraController() {
    m_nState = kCameraBusy;
    m_graph.reset();
    m_bRecording = 0;
    m_encoders.clear();
    m_nRuntimeStarts = 0; // GStreamer stays for the process
    m_nState = kCameraNotStarted;
    if (m_light) {
        m_light->Free();
        m_light.reset();
    }
    m_pfnInitialize = m_pfnUninitialize = m_pfnLightOn = m_pfnLightOff = nullptr;
    m_pfnIsLightOn = nullptr;
    m_bLightAvailable = 0;
    return kCameraOk;
}

std::int32_t CCameraController::ListCameraDevices(VideoDeviceInfo* records, std::int32_t* count) {
    if (!records) return Error("Preview instance is null.", kCameraInvalidArgument);
    if (!count) return Error("Camera number buffer is null.", kCameraInvalidArgument);
    if (*count < 0) return Error("Camera number is invalid.", kCameraInvalidArgument);
    if (*count == 0) return kCameraOk;
    EnumerateVideoDevices(records, *count);
    if (*count == 0) return Error("There is no camera device.", kCameraInvalidArgument);
    return kCameraOk;
}

std::int32_t CCameraController::ListCameraDevices() {
    m_nDeviceCount = kMaxDevices;
    const std::int32_t code = ListCameraDevices(m_devices.get(), &m_nDeviceCount);
    if (code != kCameraOk) m_nDeviceCount = 0;
    return code;
}

void CCameraController::ReAddTitles() {
    if (!m_graph) return;
    for (const auto& [id, t] : m_titles)
        m_graph->GetTextAdditor()->AddText(t.text, id, t.rect.x, t.rect.y, t.rect.width, t.rect.height,
                                           t.colour, t.size);
}

std::int32_t CCameraController::Rebuild(const std::string& devicePath, XVideoWindow* window, double rate,
                                        std::int32_t width, std::int32_t height,
                                        const std::string* recordingPath) {
    m_graph.reset();
    m_nOrientation = 0;
    m_dZoom = 1.0;
    if (recordingPath)
        m_graph = std::make_unique<RecordGraph>(devicePath, window, *recordingPath, rate, width, height);
    else
        m_graph = std::make_unique<PreviewGraph>(devicePath, window, rate, width, height);
    const std::string& why = m_graph->GetError();
    if (!why.empty()) return Error(why, kCameraInternalError);
    m_bRecording = recordingPath ? 1 : 0;
    if (recordingPath) m_strRecordingPath = *recordingPath;
    ReAddTitles();
    m_nState = kCameraRunning;
    return kCameraOk;
}

std::int32_t CCameraController::CreateCameraGraph(const VideoDeviceInfo& device,
                                                  const VideoFormatInfo& format, XVideoWindow* window,
                                                  const std::string* recordingPath) {
    if (!window) return Error("Preview instance is null.", kCameraInvalidArgument);
    m_nState = kCameraBusy;
    m_titles.clear(); // a new camera run starts without titles
    m_currentDevice = device;
    return Rebuild(device.m_strDevicePath, window, format.m_dFrameRate, format.m_nWidth, format.m_nHeight,
                   recordingPath);
}

std::int32_t CCameraController::DeleteCameraGraph() {
    if (!m_graph) return NoGraph();
    m_graph.reset();
    m_bRecording = 0;
    m_nState = kCameraGraphDeleted;
    return kCameraOk;
}

std::int32_t CCameraController::StartPreview() {
    if (!m_graph) return NoGraph();
    if (!m_graph->Run()) {
        m_nState = kCameraBusy;
        return Error("Can't start preview.", kCameraInternalError);
    }
    m_nState = kCameraRunning;
    return kCameraOk;
}

std::int32_t CCameraController::PausePreview() {
    if (!m_graph) return NoGraph();
    if (!m_graph->Pause()) {
        m_nState = kCameraBusy;
        return Error("Pause preview error.", kCameraInternalError);
    }
    m_nState = kCameraPaused;
    return kCameraOk;
}

std::int32_t CCameraController::SetCaptureFormat(std::int32_t width, std::int32_t height, double frameRate) {
    if (!m_graph) return NoGraph();
    m_nState = kCameraBusy;
    const std::string path = m_graph->GetDevicePath();
    XVideoWindow* window = m_graph->GetVideoWindow();
    return Rebuild(path, window, frameRate, width, height, nullptr);
}

std::int32_t CCameraController::GetCurrentFormat(VideoFormatInfo* format) {
    if (!m_graph) return NoGraph();
    if (!format) return Error("Format instance is null.", kCameraInvalidArgument);
    if (!m_graph->ReadConnectedFormat(*format)) {
        format->m_nWidth = format->m_nHeight = format->m_nBitRate = -1;
        format->m_dFrameRate = -1;
        const std::string& why = m_graph->GetError();
        return Error(why.empty() ? "Can't read the connected format." : why, kCameraInternalError);
    }
    m_format = *format;
    return kCameraOk;
}

std::int32_t CCameraController::ChangeCamera(std::int32_t position) {
    if (position < 0 || position >= m_nDeviceCount || position >= kMaxDevices)
        return Error("Camera number is invalid.", kCameraInvalidArgument);
    m_nSelectedDevice = position;
    XVideoWindow* window = m_graph ? m_graph->GetVideoWindow() : nullptr;
    m_graph.reset();
    m_nState = kCameraGraphDeleted;
    const VideoDeviceInfo& device = m_devices[position];
    const VideoFormatInfo first = device.m_nFormatCount > 0 ? device.m_formats[0] : VideoFormatInfo{};
    const std::int32_t code =
        Rebuild(device.m_strDevicePath, window, first.m_dFrameRate, first.m_nWidth, first.m_nHeight, nullptr);
    m_currentDevice = device;
    return code;
}

std::int32_t CCameraController::SetFocusMode(std::int32_t mode) {
    if (!m_graph) return NoGraph();
    static const char* const failures[] = {"Can't set auto focus.", "Can't set near focus.",
                                           "Can't set far focus."};
    if (mode < 0 || mode > 2) return Error("Undefined focus mode.", kCameraInvalidArgument);
    const std::string& path = m_graph->GetDevicePath();
    VideoControlRange range;
    bool ok = GetFocusRange(path, range);
    if (ok) {
        if (mode == 0)
            ok = SetFocus(path, range.defaultValue, true);
        else
            ok = SetFocus(path, mode == 1 ? range.maximum : range.minimum, false);
    }
    return ok ? kCameraOk : Error(failures[mode], kCameraUnsupported);
}

std::int32_t CCameraController::SetAutoFocus(bool on) {
    if (!m_graph) return NoGraph();
    const std::string& path = m_graph->GetDevicePath();
    VideoControlRange range;
    if (!GetFocusRange(path, range) || !SetFocus(path, range.defaultValue, on))
        return Error("Can't set auto focus.", kCameraUnsupported);
    return kCameraOk;
}

std::int32_t CCameraController::GetFocusMode(std::int32_t* mode) {
    if (!m_graph) return NoGraph();
    if (!mode) return Error("Focus mode pointer is null.", kCameraInvalidArgument);
    const std::string& path = m_graph->GetDevicePath();
    VideoControlRange range;
    std::int32_t value = 0;
    bool automatic = false;
    if (!GetFocusRange(path, range) || !GetFocus(path, value, automatic))
        return Error("Can't get focus.", kCameraUnsupported);
    *mode = automatic ? 0 : value == range.maximum ? 1 : value == range.minimum ? 2 : 0;
    return kCameraOk;
}

std::int32_t CCameraController::IsAutoFocus(bool* automatic) {
    if (!m_graph) return NoGraph();
    if (!automatic) return Error("Focus mode pointer is null.", kCameraInvalidArgument);
    std::int32_t value = 0;
    if (!GetFocus(m_graph->GetDevicePath(), value, *automatic))
        return Error("Can't get focus.", kCameraUnsupported);
    return kCameraOk;
}

std::int32_t CCameraController::GetImageProperty(std::int32_t position, std::int32_t* value) {
    if (!m_graph) return NoGraph();
    if (!value) return kCameraOk;
    if (!GetProcAmpValue(m_graph->GetDevicePath(), ImagePropertyToProcAmp(position), *value))
        return Error("Can't get image property.", kCameraInvalidArgument);
    return kCameraOk;
}

std::int32_t CCameraController::GetImagePropertyRange(std::int32_t position, std::int32_t* minimum,
                                                      std::int32_t* maximum, std::int32_t* step) {
    if (!m_graph) return NoGraph();
    if (!minimum || !maximum || !step) return kCameraOk;
    VideoControlRange range;
    if (!GetProcAmpRange(m_graph->GetDevicePath(), ImagePropertyToProcAmp(position), range))
        return Error("Can't get image property range.", kCameraInvalidArgument);
    *minimum = range.minimum;
    *maximum = range.maximum;
    *step = range.step;
    return kCameraOk;
}

std::int32_t CCameraController::SetImageProperty(std::int32_t position, std::int32_t value) {
    if (!m_graph) return NoGraph();
    if (!SetProcAmpValue(m_graph->GetDevicePath(), ImagePropertyToProcAmp(position), value))
        return Error("Can't set image property.", kCameraInvalidArgument);
    return kCameraOk;
}

std::int32_t CCameraController::SetOrientationMode(std::int32_t mode) {
    if (!m_graph) return NoGraph();
    if (mode >= 0 && mode <= 7) {
        m_graph->GetOrientationEditor()->SetOrientation(mode);
        m_nOrientation = mode;
    }
    return kCameraOk;
}

std::int32_t CCameraController::GetOrientationMode(std::int32_t* mode) {
    if (!m_graph) return NoGraph();
    if (mode) m_graph->GetOrientationEditor()->GetOrientation(*mode);
    return kCameraOk;
}

std::int32_t CCameraController::GetZoomFactor(double* factor) {
    if (!m_graph) return NoGraph();
    if (!factor) return Error("Zoom level pointer is null.", kCameraInvalidArgument);
    m_graph->GetZoomInterface()->GetZoom(*factor);
    return kCameraOk;
}

std::int32_t CCameraController::SetZoomFactor(double factor) {
    if (!m_graph) return NoGraph();
    m_graph->GetZoomInterface()->SetZoom(factor);
    m_graph->GetZoomInterface()->GetZoom(m_dZoom);
    return kCameraOk;
}

std::int32_t CCameraController::AddTitleText(const std::string* text, std::uint32_t id, const VideoRect& rect,
                                             std::uint32_t colour, float size) {
    if (!m_graph) return NoGraph("Grabber instance is null.");
    if (!text) return Error("Text instance is null.", kCameraInvalidArgument);
    if (!(size >= 1.0f)) return Error("Font size is invalid.", kCameraInvalidArgument);
    m_graph->GetTextAdditor()->AddText(*text, id, rect.x, rect.y, rect.width, rect.height, colour, size);
    m_titles[id] = Title{*text, rect, colour, size};
    return kCameraOk;
}

std::int32_t CCameraController::RemoveTitleText(std::uint32_t id) {
    if (!m_graph) return NoGraph();
    m_graph->GetTextAdditor()->RemoveText(id);
    m_titles.erase(id);
    return kCameraOk;
}

std::int32_t CCameraController::ClearTitleTexts() {
    if (!m_graph) return NoGraph();
    m_graph->GetTextAdditor()->ClearTexts();
    m_titles.clear();
    return kCameraOk;
}

std::int32_t CCameraController::RefreshTitleOverlay() {
    const std::int32_t code = UpdateTitleOverlay();
    ReportCameraError(code);
    return code;
}

std::int32_t CCameraController::UpdateTitleOverlay() {
    std::string title;
    std::int32_t x = 4, y = 4, size = 20;
    std::uint32_t colour = 0xFFFFFF;
    ReadKeyCamera(title, x, y, size, colour);
    std::string text = title;
    if (!title.empty() && (title[0] == '?' || title[0] == '=')) {
        XFormuleContext context(nullptr, 0, m_dScale);
        if (m_pMultimedia) {
            m_pMultimedia->m_date = XDateTime::Now();
            context.m_dico.SetCategory("MULTIMEDIA", m_pMultimedia);
            if (CVisee* sight = m_pMultimedia->GetVisee()) context.m_dico.SetCategory("VISEE", sight);
        }
        text.clear();
        bool used = false;
        EvaluateFieldFormula(context, title, text, used);
    }
    // The format the frames have now, for the box the text may fill.
    VideoFormatInfo format;
    if (m_graph && m_graph->ReadConnectedFormat(format)) m_format = format;
    return AddTitleText(&text, 1, VideoRect{x, y, m_format.m_nWidth, m_format.m_nHeight}, colour, float(size));
}

std::int32_t CCameraController::SaveSnapshot(const std::string& path) {
    if (!m_graph) return NoGraph();
    if (path.empty()) return Error("File path is null.", kCameraInternalError);
    if (!m_graph->IsBuilt()) return Error("Grabber is no exist.", kCameraInvalidState);
    QImage frame;
    if (!m_graph->GetCurrentFrame(frame)) return Error("Can't get current buffer.", kCameraInternalError);
    std::int32_t type = -1;
    if (!GetImageFileType(path, type)) return Error("File path is invalid.", kCameraInvalidArgument);
    const auto mime = m_encoders.find(type);
    if (mime == m_encoders.end()) return Error("No encoder for the file type.", kCameraInternalError);
    std::string why;
    if (!SaveImageFile(frame, path, mime->second, m_nJpegQuality, &why))
        return Error("Can't save the photo: " + why, kCameraInternalError);
    return kCameraOk;
}

std::int32_t CCameraController::StartRecording(const std::string& path) {
    if (!m_graph) return NoGraph("Grabber instance is null.");
    if (path.empty()) return Error("File path instance is null.", kCameraInvalidArgument);
    m_nState = kCameraBusy;
    const std::string device = m_graph->GetDevicePath();
    XVideoWindow* window = m_graph->GetVideoWindow();
    VideoFormatInfo format;
    if (m_graph->ReadConnectedFormat(format)) m_format = format;
    if (!window) return Error("Graph view handle is null.", kCameraInternalError);
    if (!m_graph->Stop()) return Error("Stop preview error.", kCameraInternalError);
    return Rebuild(device, window, m_format.m_dFrameRate, m_format.m_nWidth, m_format.m_nHeight, &path);
}

std::int32_t CCameraController::StopRecording() {
    if (!m_graph) return NoGraph();
    m_nState = kCameraBusy;
    const std::string device = m_graph->GetDevicePath();
    XVideoWindow* window = m_graph->GetVideoWindow();
    VideoFormatInfo format;
    if (m_graph->ReadConnectedFormat(format)) m_format = format;
    // The stop ends the stream so that the file is complete when the graph goes.
    if (!m_graph->Stop()) return Error("Stop preview error.", kCameraInternalError);
    const std::int32_t code =
        Rebuild(device, window, m_format.m_dFrameRate, m_format.m_nWidth, m_format.m_nHeight, nullptr);
    if (code != kCameraOk) return Error("Run preview error.", code);
    if (!m_graph->Run()) {
        m_nState = kCameraBusy;
        return Error("Run preview error.", kCameraInternalError);
    }
    return kCameraOk;
}

std::int32_t CCameraController::GetCurrentFrame(std::uint8_t* buffer, std::int64_t* size) {
    if (!m_graph || !m_graph->IsBuilt()) return NoGraph();
    if (!buffer || !size) return Error("Frame buffer is null.", kCameraInvalidArgument);
    QImage frame;
    if (!m_graph->GetCurrentFrame(frame)) return Error("Can't get current buffer.", kCameraInternalError);
    frame = frame.convertToFormat(QImage::Format_BGR888);
    const std::int64_t rowBytes = std::int64_t(frame.width()) * 3;
    if (*size != rowBytes * frame.height()) {
        *size = rowBytes * frame.height();
        return Error("Frame buffer size is wrong.", kCameraBufferOverflow);
    }
    for (int y = 0; y < frame.height(); ++y)
        std::memcpy(buffer + rowBytes * y, frame.constScanLine(y), std::size_t(rowBytes));
    return kCameraOk;
}

std::int32_t CCameraController::GetVideoWindow(XVideoWindow** window) {
    if (!m_graph) return NoGraph();
    if (!window) return Error("Preview instance is null.", kCameraInvalidArgument);
    *window = m_graph->GetVideoWindow();
    return kCameraOk;
}

std::int32_t CCameraController::GetVideoPosition(std::int32_t* width, std::int32_t* height) {
    if (!m_graph) return NoGraph();
    if (!width || !height) return Error("Video size pointer is null.", kCameraInvalidArgument);
    const VideoRect r = m_graph->GetDestination();
    *width = r.width;
    *height = r.height;
    return kCameraOk;
}

std::int32_t CCameraController::SetVideoPosition(std::int32_t width, std::int32_t height) {
    if (!m_graph) return NoGraph();
    m_graph->SetDestination(width, height);
    return kCameraOk;
}

std::int32_t CCameraController::NotifyDisplayModeChanged() {
    if (!m_graph) return NoGraph();
    return kCameraOk;
}
