/*
 * Runs a live camera picture in a modal dialog and takes photos and recordings from it.
 * OnInitDialog finds the devices and queues OnStartCapture, which builds the graph with a sink
 * that carries frames to the video area. After that, OnCommand turns each button into a call on
 * the camera, and the buttons change only as ReportCameraError answers. The camera and its state
 * are lent by reference to the settings dialog, which may rebuild the graph, so the title overlay
 * is refreshed when it closes.
 */
#include "media/ui/CCameraDialog.h"

#include "media/multimedia/XMultimedia.h"
#include "media/ui/CCameraSettingDialog.h"
#include "media/ui/CCameraTitreDialog.h"
#include "media/ui/MediaWindows.h"

#include "settings/XMessageHook.h"
#include "ui/DialogScaling.h"
#include "ui/controls/CustomControls.h"
#include "ui/controls/VexaButton.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"

#include <QFileDialog>
#include <QPainter>
#include <QPointer>
#include <QSlider>
#include <QStandardPaths>

#include <filesystem>

namespace {

void RegisterCameraControls() {
    // The static initialiser runs once per process, however many camera dialogs are built.
    static const bool once = [] {
        RegisterCustomControls();
        // The settings dialog registers the same slider class, so whichever comes first is kept.
        if (!platform::IsControlClassRegistered("msctls_trackbar32"))
            platform::RegisterControlClass(
                "msctls_trackbar32", [](const platform::ControlTemplate&, QWidget* parent) {
                    return static_cast<QWidget*>(new QSlider(Qt::Horizontal, parent));
                });
        platform::RegisterControlClass("KstVideoArea", [](const platform::ControlTemplate&, QWidget* parent) {
            return static_cast<QWidget*>(new CVideoArea(parent));
        });
        return true;
    }();
    (void)once;
}

} // namespace

// ---- The video area ----

CVideoArea::CVideoArea(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background for this widget, so paintEvent has to cover the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The deep copy detaches the picture from the sender's buffer, which may be reused once the call
// returns. The lock covers only the exchange, and the repaint is queued because update() belongs
// to the interface thread.
void CVideoArea::SetFrame(const QImage& frame) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_frame = frame.copy();
    }
    QMetaObject::invokeMethod(
        this, [this] { update(); }, Qt::QueuedConnection);
}

// The returned image shares its pixels with m_frame, so the lock is held briefly. SetFrame
// replaces the image rather than drawing in it, so the caller's copy stays as it was.
QImage CVideoArea::Frame() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_frame;
}

void CVideoArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QImage frame = Frame();
    if (frame.isNull()) return;
    // The frame is fitted whole and centred: 1280x720 in an area of 400x300 becomes 400x225, drawn
    // 37 pixels from the top, with the black fill showing above and below.
    QSize size = frame.size().scaled(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, frame);
}

// ---- The dialog ----

CCameraDialog::CCameraDialog(std::unique_ptr<XCameraControl> camera, XMultimedia* object, QWidget* parent)
    : GDialog(kTemplateId, parent), m_camera(std::move(camera)), m_pObject(object) {
    RegisterCameraControls();
}

CCameraDialog::~CCameraDialog() {
    // The graph goes first, so that a recording is closed while the dialog stands.
    if (m_camera) m_camera->DeleteCameraGraph();
}

// Null when the template has no such control or it is of another class; FrameSink then gives an
// empty sink.
CVideoArea* CCameraDialog::VideoArea() const {
    return dynamic_cast<CVideoArea*>(GetDlgItem(kVideo));
}

XCameraFrameSink CCameraDialog::FrameSink() {
    CVideoArea* area = VideoArea();
    if (!area) return {};
    QPointer<CVideoArea> guard(area);
    // The graph stops before the area goes (the destructor above); the
    // guard covers a frame already on its way.
    return [guard, area](const QImage& frame) {
        if (guard) area->SetFrame(frame);
    };
}

void CCameraDialog::Show(int id, bool shown) {
    if (QWidget* w = GetDlgItem(id)) w->setVisible(shown);
}

void CCameraDialog::SetRecordImage(unsigned image) {
    if (auto* button = dynamic_cast<VexaButton*>(GetDlgItem(kRecord))) button->SetPicture(image);
}

// Leaves the slow or closing steps to queued calls, so that initialisation returns before the
// capture starts or the dialog is cancelled. It returns true in both cases.
bool CCameraDialog::OnInitDialog() {
    GDialog::OnInitDialog();
    // The rugged tablet's light library does not exist here: the camera
    // works without it and the light button stays hidden.
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // The file used for recordings when there is no multimedia object to name them.
    m_state.recordingPath = (std::filesystem::path(videos.toStdString()) / "Untitle.avi").string();
    // The buttons stay hidden until OnStartCapture has a working graph; the casts give the list a
    // single element type.
    for (int id : {int(kStart), int(kPause), int(kPhoto), int(kRecord), 4651, 4744, int(kLight)})
        Show(id, false);
    if (auto* zoom = qobject_cast<QSlider*>(GetDlgItem(kZoom))) {
        zoom->setRange(10, 80);
        connect(zoom, &QSlider::valueChanged, this, [this](int position) { OnZoom(position); });
    }
    ReportCameraError(m_camera->InitializeCameraController());
    const int listed = m_camera->ListCameraDevices(m_state.devices, 3);
    if (listed != 0 || m_state.devices.empty()) {
        // A list that is empty without an error is reported as code 1, because 0 counts as
        // success.
        ReportCameraError(listed != 0 ? listed : 1);
        QMetaObject::invokeMethod(
            this, [this] { OnCancel(); }, Qt::QueuedConnection);
        return true;
    }
    m_state.current = m_state.devices.front();
    QMetaObject::invokeMethod(
        this, [this] { OnStartCapture(); }, Qt::QueuedConnection);
    return true;
}

// Builds the graph on the current device with its first format, or a default one if it lists none.
// Without a video area the camera is not called and code 1 is reported. On failure the method
// stops before showing the buttons.
void CCameraDialog::OnStartCapture() {
    const XCameraFormat first =
        m_state.current.formats.empty() ? XCameraFormat{} : m_state.current.formats.front();
    XCameraFrameSink sink = FrameSink();
    const int code = sink ? m_camera->CreateCameraGraph(m_state.current, first, sink, {}) : 1;
    if (!ReportCameraError(code)) return;
    Show(kStart, false);
    Show(kPause, true);
    Show(kPhoto, true);
    Show(kRecord, true);
    // -1 makes the settings dialog look up the row of the current camera by its device path.
    m_state.selectedDevice = -1;
    m_state.saved = m_state.current;
    ReadGraphSettings(*m_camera, m_state);
    if (auto* zoom = qobject_cast<QSlider*>(GetDlgItem(kZoom))) {
        // Without the blocker, placing the slider would call OnZoom and send the rounded value
        // back to the camera.
        const QSignalBlocker quiet(zoom);
        zoom->setRange(10, 80);
        // The slider counts tenths and the added 0.5 rounds: a zoom of 2.37 gives 24.2, so
        // position 24.
        zoom->setValue(int(m_state.zoom * 10 + 0.5));
    }
    ReportCameraError(m_camera->RefreshTitleOverlay(m_pObject));
}

// With an object the name comes from its own naming; without one the user picks the file. The
// result tells whether a photo was saved: path can already hold a name when false is returned
// after a failed save.
bool CCameraDialog::TakeSnapshot(std::string& path) {
    if (m_pObject) {
        if (!m_pObject->MakeMediaFileName(path)) return false;
        if (ReportCameraError(m_camera->SaveSnapshot(path))) {
            XShowMessage(kMbOk | kMbIconInformation, FillMessage("Image %s enregistrée", {path}));
            return true;
        }
        XShowMessage(kMbOk | kMbIconInformation, FillMessage("Image %s non enregistrée", {path}));
        return false;
    }
    const QString chosen = QFileDialog::getSaveFileName(
        this, QString::fromUtf8("Enregistrer l'image"), QStringLiteral("Sans titre"),
        QStringLiteral("Image JPEG (*.jpg *.jpeg);;Image BMP (*.bmp);;Image GIF (*.gif);;Image PNG (*.png)"));
    if (chosen.isEmpty()) return false;
    path = chosen.toStdString();
    // A name typed without an extension, such as "vue", becomes "vue.jpg"; an extension already
    // there is kept.
    if (std::filesystem::path(path).extension().empty()) path += ".jpg";
    if (!ReportCameraError(m_camera->SaveSnapshot(path))) return false;
    XShowMessage(kMbOk | kMbIconInformation, "Image enregistrée");
    return true;
}

// Starts or stops by the recording flag, which changes only after the camera has accepted the
// call. A refused start or stop therefore leaves the title, the picture and the flag as they were.
void CCameraDialog::OnRecord() {
    if (!m_state.recording) {
        std::string path;
        if (m_pObject && !m_pObject->MakeMediaFileName(path, ".avi")) return;
        if (!m_pObject) path = m_state.recordingPath;
        m_state.recordingPath = path;
        if (!ReportCameraError(m_camera->StartRecording(path))) return;
        SetRecordImage(kRecordingImage);
        setWindowTitle(QStringLiteral("Enregistrement vidéo..."));
        Show(kStart, false);
        Show(kPause, false);
        Show(kPhoto, true);
        m_state.recording = true;
    } else {
        if (!ReportCameraError(m_camera->StopRecording())) return;
        setWindowTitle(QStringLiteral("Capture vidéo..."));
        // The idle picture has the same number as the button's control id, so kRecord serves as
        // both.
        SetRecordImage(kRecord);
        Show(kStart, false);
        Show(kPause, true);
        m_state.recording = false;
    }
    ReportCameraError(m_camera->RefreshTitleOverlay(m_pObject));
}

void CCameraDialog::OnZoom(int position) {
    // Dividing by 10.0 keeps the tenths: position 25 asks for 2.5, where an integer division would
    // give 2.
    ReportCameraError(m_camera->SetZoomFactor(position / 10.0));
}

bool CCameraDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // The low word is the control and the high word the notification; those other than clicks go
    // to the base class.
    const unsigned id = wParam & 0xFFFF, code = wParam >> 16;
    if (code != platform::kNotifyClicked) return GDialog::OnCommand(wParam, sender);
    switch (id) {
    case kStartCapture:
        OnStartCapture();
        return true;
    case kStart:
        if (ReportCameraError(m_camera->StartPreview())) {
            Show(kStart, false);
            Show(kPause, true);
        }
        return true;
    case kPause:
        if (ReportCameraError(m_camera->PausePreview())) {
            Show(kStart, true);
            Show(kPause, false);
        }
        return true;
    case kPhoto: {
        Show(kPause, false);
        Show(kStart, false);
        std::string path;
        TakeSnapshot(path);
        Show(kPause, true);
        Show(kStart, false);
        return true;
    }
    case kPhotoRetouch: {
        // The photo opens in the program the desktop gives its type.
        std::string path;
        // The dialog closes only when a photo was saved; after a cancel or a failure it stays open
        // for another try.
        if (TakeSnapshot(path)) {
            OpenMediaFile(path);
            EndDialog(platform::kIdOk);
        }
        return true;
    }
    case kRecord:
        OnRecord();
        return true;
    case kSettings: {
        // Scaling is off only while the settings dialog is built and run, and the earlier value is
        // put back rather than simply switched on.
        const bool scaling = IsDialogScalingEnabled();
        SetDialogScalingEnabled(false);
        CCameraSettingDialog settings(*m_camera, m_state, FrameSink(), this);
        settings.DoModal();
        SetDialogScalingEnabled(scaling);
        ReportCameraError(m_camera->RefreshTitleOverlay(m_pObject));
        return true;
    }
    case kTitle: {
        // The title dialog stores its values itself, so refreshing the overlay is enough to bring
        // a new title into the picture.
        CCameraTitreDialog title(this);
        title.DoModal();
        ReportCameraError(m_camera->RefreshTitleOverlay(m_pObject));
        return true;
    }
    case kAutoFocus:
        m_camera->SetAutoFocus(true);
        return true;
    case kNear:
        ReportCameraError(m_camera->SetFocusMode(1));
        return true;
    case kFar:
        ReportCameraError(m_camera->SetFocusMode(2));
        return true;
    default:
        return GDialog::OnCommand(wParam, sender);
    }
}

void RunCameraDialog(XMultimedia* object) {
    // The dialog owns the camera, and leaving this function destroys both after the modal loop,
    // which deletes the graph.
    CCameraDialog dialog(MakeCameraControl(), object);
    dialog.DoModal();
}
