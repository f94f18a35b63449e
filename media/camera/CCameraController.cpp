/*
 * Drives one camera at a time through m_graph, which is either a preview graph or a recording
 * graph. A change of camera, format or recording replaces the graph in Rebuild, and m_titles and
 * m_format carry over what the new one needs. Methods that work on the graph return
 * kCameraInvalidState without one; failures pass through Error, which keeps their text in
 * m_strLastError. The light is separate: LoadLightLibrary, then InitializeLight, must succeed
 * before it can be switched.
 */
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

// One block of kMaxDevices records serves the controller's whole life; m_nDeviceCount tells how
// many of them the last listing filled.
CCameraController::CCameraController() : m_devices(new VideoDeviceInfo[kMaxDevices]) {}

CCameraController::~CCameraController() {
    UninitializeCameraController();
}

// The code is the index into the table, whose order must follow the result codes 0 to 6. Code 0,
// and codes outside that range, give an empty text.
std::string CCameraController::GetResultText(std::int32_t code) {
    static const char* const texts[] = {"",
                                        "Argument invalide",
                                        "État invalide",
                                        "Erreur d'entrée-sortie",
                                        "Fonction non prise en charge",
                                        "Erreur interne",
                                        "Dépassement de tampon"};
    return code >= 0 && code <= 6 ? texts[code] : "";
}

// Shows a message box for a failure and returns whether the code was a success, so a caller can
// report and test in one step.
bool CCameraController::ReportCameraError(std::int32_t code) {
    if (code == kCameraOk) return true;
    XShowMessage(kMbIconExclamation, "Erreur de la caméra : " + GetResultText(code));
    return false;
}

// Keeps the text, logs it for a failure, and hands the code back so that callers can write return
// Error(...). It does not touch m_nState: a method that set a state before failing leaves that
// state in place.
std::int32_t CCameraController::Error(std::string text, std::int32_t code) {
    m_strLastError = std::move(text);
    if (code != kCameraOk) LOG(INFO) << "camera: " << m_strLastError;
    return code;
}

std::int32_t CCameraController::NoGraph(const char* text) {
    return Error(text, kCameraInvalidState);
}

std::int32_t CCameraController::LoadLightLibrary() {
    // A library already loaded is kept; m_light is set only after all nine entries were found, so
    // it also means that the function pointers are valid.
    if (m_light) return kCameraOk;
    auto library = GetCameraLightLibrary();
    if (!library->Load())
        return Error("La bibliothèque de l'éclairage de la caméra ne peut pas être chargée.",
                     kCameraInternalError);
    void* entries[9];
    static const char* const names[9] = {
        "TBLIB_GetSDKVersion",   "TBLIB_GetModelNumber",           "TBCAM_Initialize",
        "TBCAM_Uninitialize",    "TBCAM_SetCameraLightOn",         "TBCAM_SetCameraLightOff",
        "TBCAM_IsCameraLightOn", "TBCAM_TurnCameraLightOnForTime", "TBCAM_GetCameraLightTime"};
    for (int i = 0; i < 9; ++i) {
        entries[i] = library->FindEntry(names[i]);
        // The two library entries come first: without them no camera entry is asked for.
        if (!entries[i]) {
            // One missing entry gives up the whole library. No member has been set by then, so the
            // light stays unavailable and a later call starts afresh.
            library->Free();
            return Error(std::string("La bibliothèque de l'éclairage n'a pas de fonction ") + names[i] + ".",
                         kCameraInternalError);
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
    // LoadLightLibrary must come first: without it the pointer is null and the light counts as
    // unavailable. The library's entry returns 0 for success.
    m_bLightAvailable = m_pfnInitialize && m_pfnInitialize() == 0;
    return m_bLightAvailable != 0;
}

bool CCameraController::SetCameraLight(bool on) {
    // This flag is set only after a successful call through the loaded library, so the two
    // pointers used next are valid when it is set. True means that the call was made.
    if (!m_bLightAvailable) return false;
    (on ? m_pfnLightOn : m_pfnLightOff)();
    return true;
}

bool CCameraController::IsCameraLightOn(bool* on) {
    if (!m_bLightAvailable || !on) return false;
    // The library writes a whole byte; it is received in one and turned into a bool, so any
    // nonzero value reads as on.
    unsigned char flag = 0;
    m_pfnIsLightOn(&flag);
    *on = flag != 0;
    return true;
}

std::int32_t CCameraController::InitializeCameraController() {
    // The camera works without the light library: only the light is lost.
    const std::int32_t previous = m_nState;
    // Busy while the capture runtime starts; the previous state is put back after that, so a
    // repeated call does not disturb a camera that is running.
    m_nState = kCameraBusy;
    std::string why;
    if (!EnsureCaptureRuntime(&why)) return Error("La capture vidéo ne démarre pas.", kCameraInternalError);
    m_nState = previous;
    // Only the first start fills the encoder table and sets the started state; further calls just
    // raise the count.
    if (m_nRuntimeStarts++ == 0) {
        // The keys are the type numbers that SaveSnapshot gets from GetImageFileType; a type
        // without an entry here cannot be saved.
        m_encoders = {{0, "image/jpeg"}, {1, "image/bmp"}, {2, "image/png"}, {3, "image/gif"}};
        m_nState = kCameraStarted;
    }
    return kCameraOk;
}

std::int32_t CCameraController::UninitializeCameraController() {
    m_nState = kCameraBusy;
    // The graph goes first, which ends any preview or recording before the rest is taken down.
    m_graph.reset();
    m_bRecording = 0;
    m_encoders.clear();
    // Set to zero, not lowered by one: a single call undoes any number of starts, and the next
    // start fills the encoder table again.
    m_nRuntimeStarts = 0; // GStreamer stays for the process
    m_nState = kCameraNotStarted;
    if (m_light) {
        m_light->Free();
        m_light.reset();
    }
    // These addresses lie in the library just freed. Together with the cleared flag, this makes
    // the light methods return false until the library is loaded and initialized again.
    m_pfnInitialize = m_pfnUninitialize = m_pfnLightOn = m_pfnLightOff = nullptr;
    m_pfnIsLightOn = nullptr;
    m_bLightAvailable = 0;
    return kCameraOk;
}

// count goes in as the room in records and comes out as the number of cameras. Room for 0 is
// accepted and does nothing, while room with no camera found is an error.
std::int32_t CCameraController::ListCameraDevices(VideoDeviceInfo* records, std::int32_t* count) {
    if (!records) return Error("Aucune fenêtre d'aperçu.", kCameraInvalidArgument);
    if (!count) return Error("Aucun emplacement pour le nombre de caméras.", kCameraInvalidArgument);
    if (*count < 0) return Error("Numéro de caméra invalide.", kCameraInvalidArgument);
    if (*count == 0) return kCameraOk;
    EnumerateVideoDevices(records, *count);
    if (*count == 0) return Error("Aucune caméra n'est branchée.", kCameraInvalidArgument);
    return kCameraOk;
}

std::int32_t CCameraController::ListCameraDevices() {
    m_nDeviceCount = kMaxDevices;
    const std::int32_t code = ListCameraDevices(m_devices.get(), &m_nDeviceCount);
    // On an error the count may still hold kMaxDevices; at 0, ChangeCamera refuses every position
    // instead of using stale records.
    if (code != kCameraOk) m_nDeviceCount = 0;
    return code;
}

// The texts drawn over the image belong to a graph and go with it. m_titles is the lasting record
// from which each new graph gets them again, under the same ids.
void CCameraController::ReAddTitles() {
    if (!m_graph) return;
    for (const auto& [id, t] : m_titles)
        m_graph->GetTextAdditor()->AddText(t.text, id, t.rect.x, t.rect.y, t.rect.width, t.rect.height,
                                           t.colour, t.size);
}

// The one place where a working graph is made: with a recordingPath it builds a recording graph,
// with null a preview graph.
std::int32_t CCameraController::Rebuild(const std::string& devicePath, XVideoWindow* window, double rate,
                                        std::int32_t width, std::int32_t height,
                                        const std::string* recordingPath) {
    // The old graph is destroyed before the new one is built, so the two never hold the camera
    // together. devicePath must therefore not refer to a string inside the old graph; callers that
    // take the path from it pass a copy.
    m_graph.reset();
    // Both describe the graph that has just gone, so they return to their neutral values; unlike
    // the titles, orientation and zoom are not carried over.
    m_nOrientation = 0;
    m_dZoom = 1.0;
    if (recordingPath)
        m_graph = std::make_unique<RecordGraph>(devicePath, window, *recordingPath, rate, width, height);
    else
        m_graph = std::make_unique<PreviewGraph>(devicePath, window, rate, width, height);
    // The constructors report a failure as text; an empty text means that the graph is usable.
    // After a failure m_bRecording, m_strRecordingPath and the titles on the graph are not
    // updated.
    const std::string& why = m_graph->GetError();
    if (!why.empty()) return Error(why, kCameraInternalError);
    m_bRecording = recordingPath ? 1 : 0;
    if (recordingPath) m_strRecordingPath = *recordingPath;
    ReAddTitles();
    m_nState = kCameraRunning;
    return kCameraOk;
}

// Unlike ChangeCamera, it takes the device and format from the caller, not from the listed
// records, and can start directly with a recording.
std::int32_t CCameraController::CreateCameraGraph(const VideoDeviceInfo& device,
                                                  const VideoFormatInfo& format, XVideoWindow* window,
                                                  const std::string* recordingPath) {
    if (!window) return Error("Aucune fenêtre d'aperçu.", kCameraInvalidArgument);
    m_nState = kCameraBusy;
    m_titles.clear(); // a new camera run starts without titles
    m_currentDevice = device;
    return Rebuild(device.m_strDevicePath, window, format.m_dFrameRate, format.m_nWidth, format.m_nHeight,
                   recordingPath);
}

// m_titles is kept, so a graph made later by ChangeCamera shows the same titles again.
std::int32_t CCameraController::DeleteCameraGraph() {
    if (!m_graph) return NoGraph();
    m_graph.reset();
    m_bRecording = 0;
    m_nState = kCameraGraphDeleted;
    return kCameraOk;
}

// Needs a graph from CreateCameraGraph or ChangeCamera. If it does not start, the graph is kept,
// so the call can be repeated.
std::int32_t CCameraController::StartPreview() {
    if (!m_graph) return NoGraph();
    if (!m_graph->Run()) {
        m_nState = kCameraBusy;
        return Error("Impossible de démarrer l'aperçu.", kCameraInternalError);
    }
    m_nState = kCameraRunning;
    return kCameraOk;
}

std::int32_t CCameraController::PausePreview() {
    if (!m_graph) return NoGraph();
    if (!m_graph->Pause()) {
        m_nState = kCameraBusy;
        return Error("Impossible de suspendre l'aperçu.", kCameraInternalError);
    }
    m_nState = kCameraPaused;
    return kCameraOk;
}

std::int32_t CCameraController::SetCaptureFormat(std::int32_t width, std::int32_t height, double frameRate) {
    if (!m_graph) return NoGraph();
    m_nState = kCameraBusy;
    // Path and window are read now because Rebuild destroys the graph that knows them.
    const std::string path = m_graph->GetDevicePath();
    XVideoWindow* window = m_graph->GetVideoWindow();
    // The null recording path makes the result a preview graph.
    return Rebuild(path, window, frameRate, width, height, nullptr);
}

std::int32_t CCameraController::GetCurrentFormat(VideoFormatInfo* format) {
    if (!m_graph) return NoGraph();
    if (!format) return Error("Aucun format.", kCameraInvalidArgument);
    // On a failure the caller gets -1 in these fields, while m_format keeps the last format read,
    // which StartRecording and the title box may still use.
    if (!m_graph->ReadConnectedFormat(*format)) {
        format->m_nWidth = format->m_nHeight = format->m_nBitRate = -1;
        format->m_dFrameRate = -1;
        const std::string& why = m_graph->GetError();
        return Error(why.empty() ? "Impossible de lire le format de la caméra." : why, kCameraInternalError);
    }
    m_format = *format;
    return kCameraOk;
}

std::int32_t CCameraController::ChangeCamera(std::int32_t position) {
    // Valid positions run from 0 to m_nDeviceCount - 1, as filled by the last ListCameraDevices
    // without arguments. With 2 cameras, 0 and 1 pass and 2 is refused.
    if (position < 0 || position >= m_nDeviceCount || position >= kMaxDevices)
        return Error("Numéro de caméra invalide.", kCameraInvalidArgument);
    m_nSelectedDevice = position;
    // Taken from the old graph before it goes, so the new camera shows in the same window; without
    // a graph the window is null.
    XVideoWindow* window = m_graph ? m_graph->GetVideoWindow() : nullptr;
    m_graph.reset();
    m_nState = kCameraGraphDeleted;
    const VideoDeviceInfo& device = m_devices[position];
    // The camera's first listed format is used, or a default VideoFormatInfo when it lists none.
    const VideoFormatInfo first = device.m_nFormatCount > 0 ? device.m_formats[0] : VideoFormatInfo{};
    const std::int32_t code =
        Rebuild(device.m_strDevicePath, window, first.m_dFrameRate, first.m_nWidth, first.m_nHeight, nullptr);
    // Rebuild does not clear the titles, so those of the previous camera appear on this one.
    m_currentDevice = device;
    return code;
}

std::int32_t CCameraController::SetFocusMode(std::int32_t mode) {
    if (!m_graph) return NoGraph();
    static const char* const failures[] = {"Impossible de régler la mise au point automatique.",
                                           "Impossible de régler la mise au point proche.",
                                           "Impossible de régler la mise au point lointaine."};
    // Must come before failures[mode], whose table has just these three modes.
    if (mode < 0 || mode > 2) return Error("Mode de mise au point inconnu.", kCameraInvalidArgument);
    const std::string& path = m_graph->GetDevicePath();
    VideoControlRange range;
    bool ok = GetFocusRange(path, range);
    // Mode 0 hands focus to the camera, with the default position; mode 1 (near) fixes it at the
    // range's maximum and mode 2 (far) at its minimum. For a range of 0 to 250, mode 1 sets 250
    // and mode 2 sets 0.
    if (ok) {
        if (mode == 0)
            ok = SetFocus(path, range.defaultValue, true);
        else
            ok = SetFocus(path, mode == 1 ? range.maximum : range.minimum, false);
    }
    return ok ? kCameraOk : Error(failures[mode], kCameraUnsupported);
}

// Switching it off does not freeze the present focus: the position becomes the range's default.
std::int32_t CCameraController::SetAutoFocus(bool on) {
    if (!m_graph) return NoGraph();
    const std::string& path = m_graph->GetDevicePath();
    VideoControlRange range;
    if (!GetFocusRange(path, range) || !SetFocus(path, range.defaultValue, on))
        return Error("Impossible de régler la mise au point automatique.", kCameraUnsupported);
    return kCameraOk;
}

std::int32_t CCameraController::GetFocusMode(std::int32_t* mode) {
    if (!m_graph) return NoGraph();
    if (!mode) return Error("Aucun emplacement pour le mode de mise au point.", kCameraInvalidArgument);
    const std::string& path = m_graph->GetDevicePath();
    VideoControlRange range;
    std::int32_t value = 0;
    bool automatic = false;
    // Reads back what SetFocusMode sets. With a range of 0 to 250 and manual focus, 250 gives mode
    // 1, 0 gives mode 2, and a position between them, such as 120, gives 0 like automatic focus.
    if (!GetFocusRange(path, range) || !GetFocus(path, value, automatic))
        return Error("Impossible de lire la mise au point.", kCameraUnsupported);
    *mode = automatic ? 0 : value == range.maximum ? 1 : value == range.minimum ? 2 : 0;
    return kCameraOk;
}

std::int32_t CCameraController::IsAutoFocus(bool* automatic) {
    if (!m_graph) return NoGraph();
    if (!automatic) return Error("Aucun emplacement pour le mode de mise au point.", kCameraInvalidArgument);
    std::int32_t value = 0;
    if (!GetFocus(m_graph->GetDevicePath(), value, *automatic))
        return Error("Impossible de lire la mise au point.", kCameraUnsupported);
    return kCameraOk;
}

std::int32_t CCameraController::GetImageProperty(std::int32_t position, std::int32_t* value) {
    if (!m_graph) return NoGraph();
    // A null value is not an error: the call succeeds without asking the camera.
    if (!value) return kCameraOk;
    // position is the controller's own numbering; ImagePropertyToProcAmp turns it into the
    // control's, here and in the range and set methods.
    if (!GetProcAmpValue(m_graph->GetDevicePath(), ImagePropertyToProcAmp(position), *value))
        return Error("Impossible de lire le réglage de l'image.", kCameraInvalidArgument);
    return kCameraOk;
}

std::int32_t CCameraController::GetImagePropertyRange(std::int32_t position, std::int32_t* minimum,
                                                      std::int32_t* maximum, std::int32_t* step) {
    if (!m_graph) return NoGraph();
    // All three places are needed; if one is null nothing is written, and the result is still
    // kCameraOk.
    if (!minimum || !maximum || !step) return kCameraOk;
    VideoControlRange range;
    if (!GetProcAmpRange(m_graph->GetDevicePath(), ImagePropertyToProcAmp(position), range))
        return Error("Impossible de lire les limites du réglage de l'image.", kCameraInvalidArgument);
    *minimum = range.minimum;
    *maximum = range.maximum;
    *step = range.step;
    return kCameraOk;
}

std::int32_t CCameraController::SetImageProperty(std::int32_t position, std::int32_t value) {
    if (!m_graph) return NoGraph();
    if (!SetProcAmpValue(m_graph->GetDevicePath(), ImagePropertyToProcAmp(position), value))
        return Error("Impossible de modifier le réglage de l'image.", kCameraInvalidArgument);
    return kCameraOk;
}

std::int32_t CCameraController::SetOrientationMode(std::int32_t mode) {
    if (!m_graph) return NoGraph();
    // A mode outside 0 to 7 changes nothing and still returns kCameraOk, so the result does not
    // tell whether the mode was taken.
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
    if (!factor) return Error("Aucun emplacement pour le niveau de zoom.", kCameraInvalidArgument);
    m_graph->GetZoomInterface()->GetZoom(*factor);
    return kCameraOk;
}

std::int32_t CCameraController::SetZoomFactor(double factor) {
    if (!m_graph) return NoGraph();
    m_graph->GetZoomInterface()->SetZoom(factor);
    // Read back so that m_dZoom holds the factor the graph reports, which need not be the one
    // asked for.
    m_graph->GetZoomInterface()->GetZoom(m_dZoom);
    return kCameraOk;
}

std::int32_t CCameraController::AddTitleText(const std::string* text, std::uint32_t id, const VideoRect& rect,
                                             std::uint32_t colour, float size) {
    if (!m_graph) return NoGraph("Aucune capture d'image.");
    if (!text) return Error("Aucun texte.", kCameraInvalidArgument);
    // The negated test also refuses NaN, which a plain size < 1 would let through.
    if (!(size >= 1.0f)) return Error("Taille de police invalide.", kCameraInvalidArgument);
    m_graph->GetTextAdditor()->AddText(*text, id, rect.x, rect.y, rect.width, rect.height, colour, size);
    // Recorded only after the checks, and replaces an earlier title with the same id. Without this
    // entry the title would be lost at the next Rebuild.
    m_titles[id] = Title{*text, rect, colour, size};
    return kCameraOk;
}

std::int32_t CCameraController::RemoveTitleText(std::uint32_t id) {
    if (!m_graph) return NoGraph();
    m_graph->GetTextAdditor()->RemoveText(id);
    // Removed from both places; left in m_titles, the title would come back with the next graph.
    m_titles.erase(id);
    return kCameraOk;
}

std::int32_t CCameraController::ClearTitleTexts() {
    if (!m_graph) return NoGraph();
    m_graph->GetTextAdditor()->ClearTexts();
    m_titles.clear();
    return kCameraOk;
}

// UpdateTitleOverlay with a message box on failure, for callers who want the user told; the code
// is returned either way.
std::int32_t CCameraController::RefreshTitleOverlay() {
    const std::int32_t code = UpdateTitleOverlay();
    ReportCameraError(code);
    return code;
}

std::int32_t CCameraController::UpdateTitleOverlay() {
    std::string title;
    // Starting values for ReadKeyCamera: white text of size 20, four pixels from the corner.
    std::int32_t x = 4, y = 4, size = 20;
    std::uint32_t colour = 0xFFFFFF;
    ReadKeyCamera(title, x, y, size, colour);
    std::string text = title;
    // A title beginning with ? or = is a formula to evaluate; any other is shown as written. The
    // test for empty protects title[0].
    if (!title.empty() && (title[0] == '?' || title[0] == '=')) {
        XFormuleContext context(nullptr, 0, m_dScale);
        if (m_pMultimedia) {
            // Changes the multimedia object itself: its date becomes the present time, so a
            // formula that uses the date shows the time of this refresh.
            m_pMultimedia->m_date = XDateTime::Now();
            context.m_dico.SetCategory("MULTIMEDIA", m_pMultimedia);
            if (CVisee* sight = m_pMultimedia->GetVisee()) context.m_dico.SetCategory("VISEE", sight);
        }
        // Emptied first, so that a formula without a result leaves no text instead of showing its
        // own source.
        text.clear();
        bool used = false;
        EvaluateFieldFormula(context, title, text, used);
    }
    // The format the frames have now, for the box the text may fill.
    VideoFormatInfo format;
    // If the format cannot be read, the box below uses the size last known.
    if (m_graph && m_graph->ReadConnectedFormat(format)) m_format = format;
    // The fixed id 1 makes each refresh replace the previous overlay instead of adding another.
    return AddTitleText(&text, 1, VideoRect{x, y, m_format.m_nWidth, m_format.m_nHeight}, colour, float(size));
}

std::int32_t CCameraController::SaveSnapshot(const std::string& path) {
    if (!m_graph) return NoGraph();
    if (path.empty()) return Error("Aucun chemin de fichier.", kCameraInternalError);
    // A graph can exist although its construction failed; only a built one has frames.
    if (!m_graph->IsBuilt()) return Error("La capture d'image n'existe pas.", kCameraInvalidState);
    QImage frame;
    if (!m_graph->GetCurrentFrame(frame))
        return Error("Impossible de lire l'image courante.", kCameraInternalError);
    std::int32_t type = -1;
    // The kind of picture is derived from the path alone.
    if (!GetImageFileType(path, type)) return Error("Chemin de fichier invalide.", kCameraInvalidArgument);
    const auto mime = m_encoders.find(type);
    // The table is filled by InitializeCameraController and emptied on shutdown; outside that span
    // no type finds an encoder.
    if (mime == m_encoders.end())
        return Error("Aucun encodeur pour ce type de fichier.", kCameraInternalError);
    std::string why;
    if (!SaveImageFile(frame, path, mime->second, m_nJpegQuality, &why))
        return Error("Impossible d'enregistrer la photo : " + why, kCameraInternalError);
    return kCameraOk;
}

std::int32_t CCameraController::StartRecording(const std::string& path) {
    if (!m_graph) return NoGraph("Aucune capture d'image.");
    if (path.empty()) return Error("Aucun chemin de fichier.", kCameraInvalidArgument);
    m_nState = kCameraBusy;
    const std::string device = m_graph->GetDevicePath();
    XVideoWindow* window = m_graph->GetVideoWindow();
    VideoFormatInfo format;
    // Read while the preview is still connected, so that the recording takes the same size and
    // rate. Failing that, the last known format serves.
    if (m_graph->ReadConnectedFormat(format)) m_format = format;
    if (!window) return Error("Aucune fenêtre pour la vidéo.", kCameraInternalError);
    // Rebuild would only destroy the graph; the explicit stop lets a refusal be reported while the
    // preview graph still exists.
    if (!m_graph->Stop()) return Error("Impossible d'arrêter l'aperçu.", kCameraInternalError);
    return Rebuild(device, window, m_format.m_dFrameRate, m_format.m_nWidth, m_format.m_nHeight, &path);
}

// Turns the recording graph back into a running preview of the same camera, window and format.
std::int32_t CCameraController::StopRecording() {
    if (!m_graph) return NoGraph();
    m_nState = kCameraBusy;
    const std::string device = m_graph->GetDevicePath();
    XVideoWindow* window = m_graph->GetVideoWindow();
    VideoFormatInfo format;
    if (m_graph->ReadConnectedFormat(format)) m_format = format;
    // The stop ends the stream so that the file is complete when the graph goes.
    if (!m_graph->Stop()) return Error("Impossible d'arrêter l'aperçu.", kCameraInternalError);
    const std::int32_t code =
        Rebuild(device, window, m_format.m_dFrameRate, m_format.m_nWidth, m_format.m_nHeight, nullptr);
    // The code from Rebuild is kept, but this general text replaces its detailed one in
    // m_strLastError; the detailed one is in the log.
    if (code != kCameraOk) return Error("Impossible de lancer l'aperçu.", code);
    // The recording graph was stopped, so the new preview has to be started here for the picture
    // to resume.
    if (!m_graph->Run()) {
        m_nState = kCameraBusy;
        return Error("Impossible de lancer l'aperçu.", kCameraInternalError);
    }
    return kCameraOk;
}

// Copies the frame as rows of blue, green, red bytes, from the top and without padding. The caller
// must give the exact size in bytes.
std::int32_t CCameraController::GetCurrentFrame(std::uint8_t* buffer, std::int64_t* size) {
    if (!m_graph || !m_graph->IsBuilt()) return NoGraph();
    if (!buffer || !size) return Error("Aucun tampon d'image.", kCameraInvalidArgument);
    QImage frame;
    if (!m_graph->GetCurrentFrame(frame))
        return Error("Impossible de lire l'image courante.", kCameraInternalError);
    frame = frame.convertToFormat(QImage::Format_BGR888);
    const std::int64_t rowBytes = std::int64_t(frame.width()) * 3;
    // A size that differs, larger or smaller, writes the needed one to *size and returns
    // kCameraBufferOverflow, so a second call can succeed. A 640 × 480 frame needs 640 * 3 * 480 =
    // 921600 bytes.
    if (*size != rowBytes * frame.height()) {
        *size = rowBytes * frame.height();
        return Error("Taille du tampon d'image incorrecte.", kCameraBufferOverflow);
    }
    // Copied row by row because QImage pads its rows to a multiple of 4 bytes: at a width of 641,
    // a row has 1923 bytes in the buffer but 1924 in the image.
    for (int y = 0; y < frame.height(); ++y)
        std::memcpy(buffer + rowBytes * y, frame.constScanLine(y), std::size_t(rowBytes));
    return kCameraOk;
}

std::int32_t CCameraController::GetVideoWindow(XVideoWindow** window) {
    if (!m_graph) return NoGraph();
    if (!window) return Error("Aucune fenêtre d'aperçu.", kCameraInvalidArgument);
    *window = m_graph->GetVideoWindow();
    return kCameraOk;
}

std::int32_t CCameraController::GetVideoPosition(std::int32_t* width, std::int32_t* height) {
    if (!m_graph) return NoGraph();
    if (!width || !height)
        return Error("Aucun emplacement pour la taille de la vidéo.", kCameraInvalidArgument);
    // This is the size at which the picture is shown, as set by SetVideoPosition, not the camera's
    // frame size, which GetCurrentFormat gives.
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

// Tells only whether there is a graph; a change of display mode leaves the graph and the state as
// they are.
std::int32_t CCameraController::NotifyDisplayModeChanged() {
    if (!m_graph) return NoGraph();
    return kCameraOk;
}
