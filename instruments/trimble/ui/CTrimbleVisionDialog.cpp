/*
 * Shows a station's live camera image, turns the instrument from clicks and arrows, and on
 * m_sSeries models picks scan frames in the image and runs the scans. Back-end reports enter
 * VisionDelegate, which posts work to the interface thread; scan points alone go straight into
 * m_points. A scan passes from ChooseScanType through AddBeam to StartScan and ends in ScanOver,
 * which writes the PLY file. m_scanType is set while a frame is picked or scanned, m_scanning
 * while the scan runs, and m_beamsToPick counts the clicks still awaited.
 */
#include "instruments/trimble/ui/CTrimbleVisionDialog.h"

#include "document/GisFiles.h"
#include "document/XAppServices.h"
#include "document/XDocFacets.h"
#include "gis/XOgrExchange.h"
#include "instruments/ui/InstrumentFieldDialogs.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/MeasuringAidSections.h"
#include "settings/XLogicalFont.h"
#include "settings/XMessageHook.h"
#include "settings/XOptionSections.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <numbers>

using namespace platform::sensor;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * kPi;

// Turning clockwise is the program's horizontal direction unless the angles
// are set counter-clockwise: left and right then change sides.
bool HorizontalDirection() {
    XAppServices* app = GetAppServices();
    // Without application services the answer is the clockwise default.
    return !app || (app->GetOptions().m_wFlagsAngles & kAngleCounterClockwise) == 0;
}

void RegisterVideoControl() {
    // Called from the constructor's initializer list, ahead of the base class, so that both
    // control classes are known before the dialog template is used.
    RegisterSliderClass();
    // The static makes the registration happen once, however many dialogs are opened.
    static const bool once = platform::RegisterControlClass(
        "TrimbleVideo", [](const platform::ControlTemplate& item, QWidget* parent) {
            auto* video = new VideoCtrl(parent);
            platform::SetControlIdentity(video, item.id, "TrimbleVideo", item.style);
            return static_cast<QWidget*>(video);
        });
    (void)once;
}

// The job folder's failures as message boxes.
class JobFolderMessages : public XGisExchangeServices {
public:
    // The requested icon is ignored: every message gets a plain OK box.
    void ShowMessage(const std::string& text, Icon) override { XMessageBox(kMbOk, "%s", text.c_str()); }
    bool AskYesNo(const std::string& text) override {
        return XMessageBox(kMbYesNo | kMbIconQuestion, "%s", text.c_str()) == kIdYes;
    }
    void StatusText(const std::string&) override {}
};

} // namespace

// --- VideoCtrl ---

VideoCtrl::VideoCtrl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// Also takes an empty image, which is how SelectCamera blanks the view: the size becomes 0, Layout
// leaves no picture area, and paintEvent draws only background, edge and crosshair.
void VideoCtrl::SetImage(const QImage& image, const std::optional<Intrinsics>& intrinsics, double magnification) {
    m_image = image;
    m_imageWidth = image.width();
    m_imageHeight = image.height();
    // An image without intrinsics falls back to the defaults and does not inherit those of the
    // image before it.
    m_intrinsics = intrinsics.value_or(Intrinsics{});
    trimble::FieldsOfView(m_imageWidth, m_imageHeight, m_intrinsics.principalDistance, magnification, m_fieldH,
                          m_fieldV);
    // The new image may differ in size from the last one, so the picture area is recomputed before
    // the repaint.
    Layout();
    update();
}

void VideoCtrl::Layout() {
    const int w = width(), h = height();
    if (m_imageWidth <= 0 || m_imageHeight <= 0) {
        // With no picture the origin is the middle of the control, which keeps the crosshair
        // centred.
        m_displayedWidth = m_displayedHeight = 0;
        m_originX = w / 2;
        m_originY = h / 2;
        return;
    }
    if (m_scaled) {
        // The smaller ratio keeps the whole image visible. An 800 x 600 control and a 640 x 320
        // image give min(1.25, 1.875) = 1.25, so 800 x 400 is shown from (0, 100).
        const double scale = std::min(static_cast<double>(w) / m_imageWidth, static_cast<double>(h) / m_imageHeight);
        m_displayedWidth = static_cast<int>(m_imageWidth * scale);
        m_displayedHeight = static_cast<int>(m_imageHeight * scale);
    } else {
        // Unscaled, this is the part that fits, not a resized image: 640 x 480 in a 400 x 300
        // control shows 400 x 300 pixels.
        m_displayedWidth = std::min(w, m_imageWidth);
        m_displayedHeight = std::min(h, m_imageHeight);
    }
    m_originX = (w - m_displayedWidth) / 2;
    m_originY = (h - m_displayedHeight) / 2;
}

void VideoCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
}

void VideoCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QRect shown(m_originX, m_originY, m_displayedWidth, m_displayedHeight);
    if (!m_image.isNull() && !shown.isEmpty()) {
        painter.save();
        // Keeps both the image and the overlay inside the picture area, as overlay shapes may
        // reach beyond the image.
        painter.setClipRect(shown);
        if (m_scaled) {
            painter.drawImage(shown, m_image);
        } else {
            // Centred at full size: what does not fit is cut on both sides.
            painter.drawImage(QPoint((width() - m_imageWidth) / 2, (height() - m_imageHeight) / 2), m_image);
        }
        if (onOverlay) {
            // Image pixels onto the control.
            const double sx = m_scaled ? static_cast<double>(m_displayedWidth) / m_imageWidth : 1.0;
            const double sy = m_scaled ? static_cast<double>(m_displayedHeight) / m_imageHeight : 1.0;
            // The same offset as the cut image above, negative when the image is wider than the
            // control: 400 against 640 gives -120.
            const double ox = m_scaled ? m_originX : (width() - m_imageWidth) / 2.0;
            const double oy = m_scaled ? m_originY : (height() - m_imageHeight) / 2.0;
            // Translating before scaling keeps the offset in control pixels: image column c lands
            // at ox + c * sx.
            painter.translate(ox, oy);
            painter.scale(sx, sy);
            onOverlay(painter);
        }
        // Drops the clip and the image transform; the edge and the crosshair are drawn in control
        // pixels.
        painter.restore();
    }
    // Sunken edge.
    const QRect edge = shown.isEmpty() ? rect().adjusted(0, 0, -1, -1) : shown.adjusted(-2, -2, 1, 1);
    painter.setPen(palette().dark().color());
    painter.drawLine(edge.topLeft(), edge.topRight());
    painter.drawLine(edge.topLeft(), edge.bottomLeft());
    painter.setPen(palette().light().color());
    painter.drawLine(edge.bottomLeft(), edge.bottomRight());
    painter.drawLine(edge.topRight(), edge.bottomRight());
    // Crosshair.
    const int cx = m_originX + m_displayedWidth / 2, cy = m_originY + m_displayedHeight / 2;
    painter.setPen(QColor(255, 0, 0));
    // The four arms leave a gap around the single centre point, so the target itself stays
    // visible.
    painter.drawLine(cx - 20, cy, cx - 3, cy);
    painter.drawLine(cx + 4, cy, cx + 21, cy);
    painter.drawLine(cx, cy - 20, cx, cy - 3);
    painter.drawLine(cx, cy + 4, cx, cy + 21);
    painter.drawPoint(cx, cy);
}

void VideoCtrl::mousePressEvent(QMouseEvent* event) {
    m_down = event->pos();
}

void VideoCtrl::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint up = event->pos();
    const QPoint down = m_down;
    // (-1, -1) lies outside any picture area, so a release without its own press is not taken for
    // a click.
    m_down = QPoint(-1, -1);
    const QRect shown(m_originX, m_originY, m_displayedWidth, m_displayedHeight);
    // Only a press and release on the same pixel inside the picture counts; a drag does nothing.
    // The position passed on is in control pixels, which ClickToBeam converts with the control's
    // size.
    if (up == down && shown.contains(up) && onClick) onClick(up.x(), up.y());
}

// --- VisionDelegate ---

struct CTrimbleVisionDialog::VisionDelegate::Guard {
    // Becomes null when the dialog is destroyed. Posted work shares the guard, so it can test this
    // even after the delegate is gone.
    QPointer<CTrimbleVisionDialog> dialog;
};

CTrimbleVisionDialog::VisionDelegate::VisionDelegate(CTrimbleVisionDialog& dialog)
    : m_dialog(dialog), m_guard(std::make_shared<Guard>()) {
    m_guard->dialog = &dialog;
}

CTrimbleVisionDialog::VisionDelegate::~VisionDelegate() = default;

void CTrimbleVisionDialog::VisionDelegate::Post(std::function<void(CTrimbleVisionDialog&)> work) {
    // The work holds the guard and not the delegate itself, because it may run after both delegate
    // and dialog have been destroyed.
    std::shared_ptr<Guard> guard = m_guard;
    QMetaObject::invokeMethod(
        qApp,
        [guard, work = std::move(work)] {
            // A result below 0 means the dialog has not ended. Work arriving later is dropped, so
            // posted functions may use the dialog without testing this again.
            if (CTrimbleVisionDialog* d = guard->dialog.data(); d && d->Result() < 0) work(*d);
        },
        Qt::QueuedConnection);
}

void CTrimbleVisionDialog::VisionDelegate::CameraOnVideoUpdate(const VideoFrame& frame) {
    // Decoded here, off the dialog's thread; the posted work owns the image.
    QImage image = QImage::fromData(frame.encoded.data(), static_cast<int>(frame.encoded.size()));
    // Copied out of the frame, as the posted work runs after this call has returned.
    std::optional<VideoIntrinsics> intrinsics = frame.intrinsics;
    Post([image = std::move(image), intrinsics](CTrimbleVisionDialog& d) {
        // The camera can have been deselected between the posting and this moment.
        if (!d.m_video || !d.m_pCamera) return;
        double magnification = 1;
        try {
            // Taken for the zoom step in force when the image is shown. If the camera cannot tell,
            // the magnification stays 1.
            magnification = d.m_pCamera->GetMagnification(d.m_zoom);
        } catch (const std::exception&) {
        }
        d.m_video->SetImage(image, intrinsics, magnification);
    });
}

void CTrimbleVisionDialog::VisionDelegate::OnScanData(const ScanDataBlock& block) {
    // Runs in the raising thread, unlike the other reports. AddPoints must therefore leave the
    // controls alone, and sends its error text through Post.
    m_dialog.AddPoints(block);
}

void CTrimbleVisionDialog::VisionDelegate::OnScanProgress(const ScanProgressReport& progress) {
    const trimble::ScanProgressInfo info{progress.percentage, progress.points, progress.remainingSeconds};
    Post([info](CTrimbleVisionDialog& d) { d.ShowProgress(info); });
}

void CTrimbleVisionDialog::VisionDelegate::OnScanStateChanged(int state) {
    // State 0 closes the scan; 1 and 2 both show the running message; other values change nothing.
    if (state == 0)
        Post([](CTrimbleVisionDialog& d) { d.ScanOver(); });
    else if (state == 1 || state == 2)
        Post([](CTrimbleVisionDialog& d) {
            d.Info("Scan en cours de réalisation...\nAttendez la fin de l'opération ou cliquez sur interrompre pour "
                   "l'arrêter");
        });
}

void CTrimbleVisionDialog::VisionDelegate::OnStartScanDone(const AsyncResult& result) {
    try {
        // Collects the result of BeginStartScan and throws if the start failed. On success nothing
        // is left to do here: the subscribed reports carry the scan on. The delegate's own scanner
        // pointer spares this callback from reading the dialog.
        if (scanner) scanner->EndStartScan(result);
    } catch (const std::exception& e) {
        // The text is copied because the exception no longer exists when the posted work runs.
        std::string text = e.what();
        Post([text](CTrimbleVisionDialog& d) {
            XMessageBox(kMbOk, "%s", text.c_str());
            d.ScanOver();
        });
    }
}

void CTrimbleVisionDialog::VisionDelegate::OnStopScanDone(const AsyncResult& result) {
    try {
        if (scanner) scanner->EndStopScan(result);
    } catch (const std::exception&) {
    }
    // Posted even when the stop reported an error, so the dialog does not stay in its scanning
    // state.
    Post([](CTrimbleVisionDialog& d) {
        d.Info("Cliquer dans l'image pour déplacer le pointé de l'appareil.");
        // The state report 0 may have closed the scan already; then only the prompt is renewed.
        if (d.m_scanning) d.ScanOver();
    });
}

// --- The dialog ---

CTrimbleVisionDialog::CTrimbleVisionDialog(Sensor* sensor, const std::string& assembly, CKestDoc* doc,
                                           QWidget* parent)
    : GModalDialog((RegisterVideoControl(), kTemplateId), parent), m_pSensor(sensor), m_pDoc(doc),
      m_sSeries(assembly.find("SSeries") != std::string::npos) {
    // Shared, because the start and stop callbacks of a scan hold the delegate until they have
    // run.
    m_delegate = std::make_shared<VisionDelegate>(*this);
}

CTrimbleVisionDialog::~CTrimbleVisionDialog() {
    // Unsubscribing waits for a report being raised: none runs past here.
    UnsubscribeScan();
    // Does something only when the window goes away without OnCancel, which zeroes the token.
    if (m_pCamera && m_videoToken) m_pCamera->VideoUpdate.Unsubscribe(m_videoToken);
}

void CTrimbleVisionDialog::Show(int id, bool show) {
    if (QWidget* w = GetDlgItem(id)) w->setVisible(show);
}

void CTrimbleVisionDialog::ShowScanList(bool show) {
    Show(kScanListId, show);
    Show(kScanLabelId, show);
}

void CTrimbleVisionDialog::Info(const std::string& text) {
    platform::SetControlText(GetDlgItem(kInfoId), QString::fromStdString(text));
}

bool CTrimbleVisionDialog::OnInitDialog() {
    const bool ok = GModalDialog::OnInitDialog();
    // Read once here: a change of the angle setting takes effect at the next opening.
    m_horizontalDirection = HorizontalDirection();
    m_pVision = m_pSensor ? m_pSensor->GetVision() : nullptr;
    m_pScanner = m_pSensor ? m_pSensor->GetScanner() : nullptr;
    // Has to be set before any scan starts, since the start and stop completions go through this
    // pointer.
    m_delegate->scanner = m_pScanner;
    m_video = dynamic_cast<VideoCtrl*>(GetDlgItem(kVideoId));
    if (m_video) {
        // S series images are scaled to fit the control; the others are shown at full size and
        // cut.
        m_video->SetScaled(m_sSeries);
        m_video->onClick = [this](int x, int y) { OnVideoClick(x, y); };
        m_video->onOverlay = [this](QPainter& painter) { DrawOverlay(painter); };
    }
    if (auto* zoom = qobject_cast<QSlider*>(GetDlgItem(kZoomId))) {
        // Provisional range, replaced by the camera's own steps in SelectCamera. The slider is
        // connected only after its value is set, so OnZoom is not called from here.
        zoom->setRange(1, 6);
        zoom->setValue(1);
        QObject::connect(zoom, &QSlider::valueChanged, this, [this](int step) { OnZoom(step); });
    }
    if (auto* focus = qobject_cast<QSlider*>(GetDlgItem(kFocusId))) {
        focus->setRange(0, 200);
        focus->setValue(100);
        QObject::connect(focus, &QSlider::valueChanged, this, [this](int position) { OnFocus(position); });
    }
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kScanListId))) {
        list->clear();
        // Entries follow the enum's order, because OnCommand passes the list index on as the scan
        // type. The loop relies on Polygon being the last value.
        for (int t = 0; t <= static_cast<int>(trimble::ScanType::Polygon); ++t)
            list->addItem(QString::fromUtf8(trimble::SetupOf(static_cast<trimble::ScanType>(t)).name));
        // Nothing is selected at first; OnCommand ignores a negative index.
        list->setCurrentIndex(-1);
    }
    if (!m_pScanner) ShowScanList(false);
    Show(kEndPolygonId, false);
    Show(kInterruptId, false);
    Show(kProgressId, false);
    XLogicalFont stored;
    std::string choices;
    ReadKeyHpFont(stored, choices);
    if (QWidget* info = GetDlgItem(kInfoId)) {
        // Empty or zero fields of the stored font leave the control's own setting in place.
        QFont font = info->font();
        if (!stored.lfFaceName.empty()) font.setFamily(QString::fromStdString(stored.lfFaceName));
        // The stored height may be negative; only its size is used.
        if (stored.lfHeight != 0) font.setPixelSize(std::abs(stored.lfHeight));
        // Brings the stored weight to a scale of 0 to 99: 700 gives 70, and 1000 gives 99 and not
        // 100.
        if (stored.lfWeight > 0) font.setWeight(std::clamp(stored.lfWeight / 10, 0, 99));
        font.setItalic(stored.lfItalic != 0);
        info->setFont(font);
        if (auto* label = qobject_cast<QLabel*>(info)) label->setWordWrap(true);
    }
    Info("Cliquer dans l'image pour déplacer le pointé de l'appareil.");

    std::vector<int> sdk;
    try {
        if (m_pVision) sdk = m_pVision->Cameras();
    } catch (const std::exception&) {
    }
    // A failed query leaves the input empty. Entries of m_cameras are not the numbers GetCamera
    // expects: SdkCameraOf converts them.
    m_cameras = trimble::CameraList(sdk);
    if (!m_pVision || m_cameras.empty()) {
        XMessageBox(kMbOk, "%s", "Impossible d'initialiser la vidéo");
        EndDialog(platform::kIdCancel);
        return ok;
    }
    // Scanning is offered only on the S series, even if another model has a scanner.
    if (!m_sSeries) ShowScanList(false);
    SelectCamera(0);
    return ok;
}

void CTrimbleVisionDialog::StopVideo() {
    if (!m_pCamera) return;
    try {
        // Errors are swallowed so that switching cameras and closing the window can go on.
        m_pCamera->StopVideo();
    } catch (const std::exception&) {
    }
}

void CTrimbleVisionDialog::StartVideo() {
    if (!m_pCamera) return;
    try {
        // Passes the current zoom, so a restart after a turn keeps the step the user chose.
        m_pCamera->StartVideo({{CaptureParameterKind::Quality, 0.5},
                               {CaptureParameterKind::DigitalZoom, static_cast<double>(m_zoom)}});
    } catch (const std::exception&) {
        XMessageBox(kMbOk, "%s", "Impossible d'activer la caméra");
    }
}

void CTrimbleVisionDialog::SelectCamera(int index) {
    // The camera buttons pass the index plus or minus one unchecked; a step past either end stops
    // here, before the running camera is touched.
    if (index < 0 || index >= static_cast<int>(m_cameras.size())) return;
    if (m_pCamera) {
        StopVideo();
        // Waits for an image being raised; those already posted are drawn
        // and then blanked below.
        if (m_videoToken) m_pCamera->VideoUpdate.Unsubscribe(m_videoToken);
        m_videoToken = 0;
    }
    if (m_video) m_video->SetImage(QImage(), std::nullopt, 1);
    m_cameraIndex = index;
    const trimble::CameraButtons buttons = trimble::CameraButtonsAt(index, static_cast<int>(m_cameras.size()));
    if (QWidget* w = GetDlgItem(kWeakerId)) w->setEnabled(buttons.weaker);
    if (QWidget* w = GetDlgItem(kStrongerId)) w->setEnabled(buttons.stronger);

    // Cleared first: if GetCamera throws, no pointer to the previous, already stopped camera is
    // left.
    m_pCamera = nullptr;
    try {
        m_pCamera = m_pVision->GetCamera(trimble::SdkCameraOf(m_cameras[index]));
        // A camera without video is treated like a missing one, so the rest of the dialog only has
        // to test the pointer.
        if (!m_pCamera || !m_pCamera->HasVideo()) {
            m_pCamera = nullptr;
            XMessageBox(kMbOk, "%s", "Impossible d'activer la caméra");
            return;
        }
        auto* check = qobject_cast<QAbstractButton*>(GetDlgItem(kManualFocusId));
        auto* focus = qobject_cast<QSlider*>(GetDlgItem(kFocusId));
        const bool hasFocus = m_pCamera->HasFocus();
        Show(kManualFocusId, hasFocus);
        Show(kFocusId, hasFocus);
        if (hasFocus && check && focus) {
            // Focus mode 0 is manual, as in OnManualFocus. Only then is the slider enabled and
            // given the camera's range.
            const bool manual = m_pCamera->FocusMode() == 0;
            check->setChecked(manual);
            focus->setEnabled(manual);
            if (manual) {
                const FocusRange range = m_pCamera->GetFocusRange();
                // Without this, loading the camera's own focus into the slider would come back
                // through OnFocus as a command.
                const QSignalBlocker quiet(focus);
                focus->setRange(range.minimum, range.maximum);
                focus->setValue(m_pCamera->Focus());
            }
        }
        // Subscribed before StartVideo, so the first image is not missed. The raw pointer holds
        // because the destructor unsubscribes before m_delegate is released.
        m_videoToken = m_pCamera->VideoUpdate.Subscribe(
            [delegate = m_delegate.get()](const VideoFrame& frame) { delegate->CameraOnVideoUpdate(frame); });
        // A new camera starts at step 1. The slider is moved with its signals blocked, as OnZoom
        // would otherwise act on a video that is not started yet.
        m_zoom = 1;
        if (auto* zoom = qobject_cast<QSlider*>(GetDlgItem(kZoomId))) {
            const QSignalBlocker quiet(zoom);
            // A camera reporting 0 steps still gets the valid range 1 to 1.
            zoom->setRange(1, std::max(1, m_pCamera->ZoomSteps()));
            zoom->setValue(1);
        }
        m_pCamera->StartVideo({{CaptureParameterKind::Quality, 0.5}, {CaptureParameterKind::DigitalZoom, 1}});
    } catch (const std::exception&) {
        XMessageBox(kMbOk, "%s", "Impossible d'activer la caméra");
    }
}

void CTrimbleVisionDialog::OnZoom(int step) {
    // Kept even without a camera; StartVideo and the magnification of each image read it.
    m_zoom = step;
    if (!m_pCamera) return;
    // On the S series the new zoom is applied by restarting the video, on the others by changing
    // the running one.
    if (m_sSeries) {
        StopVideo();
        StartVideo();
        return;
    }
    try {
        m_pCamera->ChangeVideo({{CaptureParameterKind::Quality, 0.5},
                                {CaptureParameterKind::DigitalZoom, static_cast<double>(step)}});
    } catch (const std::exception&) {
    }
}

void CTrimbleVisionDialog::OnFocus(int position) {
    if (!m_pCamera) return;
    try {
        m_pCamera->SetFocus(position);
    } catch (const std::exception&) {
    }
}

void CTrimbleVisionDialog::OnManualFocus() {
    auto* check = qobject_cast<QAbstractButton*>(GetDlgItem(kManualFocusId));
    auto* focus = qobject_cast<QSlider*>(GetDlgItem(kFocusId));
    if (!m_pCamera || !check) return;
    const bool manual = check->isChecked();
    try {
        // The mode goes first: if the camera refuses it, the slider keeps its state.
        m_pCamera->SetFocusMode(manual ? 0 : 1);
        if (focus) {
            focus->setEnabled(manual);
            if (manual) {
                const FocusRange range = m_pCamera->GetFocusRange();
                // The slider takes over the focus the camera has now, without sending it back.
                const QSignalBlocker quiet(focus);
                focus->setRange(range.minimum, range.maximum);
                focus->setValue(m_pCamera->Focus());
            }
        }
    } catch (const std::exception&) {
    }
}

std::optional<trimble::Beam> CTrimbleVisionDialog::CentreBeam() {
    // The instrument's current direction stands for the image centre. There is none during a scan,
    // without a sensor or angles, or after an error, and the callers then do nothing: clicks,
    // arrows and overlay all rest while a scan runs.
    if (m_scanning || !m_pSensor) return std::nullopt;
    IdleAngles* idle = m_pSensor->GetIdleAngles();
    if (!idle) return std::nullopt;
    try {
        const std::optional<Angles> angles = idle->GetIdleAngles();
        if (!angles) return std::nullopt;
        return trimble::Beam{static_cast<float>(trimble::WrapTwoPi(angles->horizontal)),
                             static_cast<float>(angles->vertical)};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

trimble::ViewGeometry CTrimbleVisionDialog::Geometry(const trimble::Beam& centre) const {
    trimble::ViewGeometry view;
    // Centre and fields belong together: the sizes are those of the last image shown, so the
    // conversion is as current as that image.
    view.centre = centre;
    if (m_video) {
        view.fieldH = m_video->FieldH();
        view.fieldV = m_video->FieldV();
        view.imageWidth = m_video->ImageWidth();
        view.imageHeight = m_video->ImageHeight();
    }
    return view;
}

void CTrimbleVisionDialog::TurnTo(const trimble::Beam& beam) {
    Servo* servo = m_pSensor ? m_pSensor->GetServo() : nullptr;
    if (!servo) return;
    TurnParameter turn;
    turn.kind = 0;
    // The horizontal angle wraps and the vertical one is limited: -0.1 becomes about 6.18
    // horizontally, but 0 vertically.
    turn.horizontal = trimble::WrapTwoPi(beam.horizontal);
    turn.vertical = std::clamp(static_cast<double>(beam.vertical), 0.0, kTwoPi);
    try {
        servo->TurnTo(turn);
    } catch (const std::exception&) {
    }
}

void CTrimbleVisionDialog::OnVideoClick(int x, int y) {
    // Without fields of view, as before the first image, a pixel cannot be turned into angles.
    if (!m_video || m_video->FieldH() <= 0 || m_video->FieldV() <= 0) return;
    // A chosen type with no beam left to pick means the scan has its frame: further clicks must
    // neither add to it nor turn the instrument.
    if (m_scanType && m_beamsToPick == 0) return;
    const std::optional<trimble::Beam> centre = CentreBeam();
    if (!centre) return;
    const trimble::Beam beam =
        trimble::ClickToBeam(Geometry(*centre), x, y, m_video->width(), m_video->height());
    // While a frame is being picked the click adds a beam and the instrument stays still; the
    // repaint shows the new mark.
    if (m_scanType) {
        AddBeam(beam);
        m_video->update();
        return;
    }
    // On the S series the video is stopped during the turn and started again after it.
    if (m_sSeries) StopVideo();
    TurnTo(beam);
    if (m_sSeries) StartVideo();
}

void CTrimbleVisionDialog::Arrow(int id) {
    if (!m_video || m_video->GetIntrinsics().principalDistance <= 0) return;
    // A displayed size above 0 implies an image size above 0, which the divisions below need.
    if (m_video->DisplayedWidth() <= 0 || m_video->DisplayedHeight() <= 0) return;
    if (m_scanType && m_beamsToPick == 0) return;
    const std::optional<trimble::Beam> centre = CentreBeam();
    if (!centre) return;
    const double share = m_sSeries ? 0.9 : 1.0 / 3.0;
    // Step over a share of the visible field. An image of 640 pixels cut to 320, with a field of
    // 0.03, shows 0.015 and steps 0.005 at the one third share.
    const double stepH = m_video->FieldH() * m_video->DisplayedWidth() / m_video->ImageWidth() * share;
    const double stepV = m_video->FieldV() * m_video->DisplayedHeight() / m_video->ImageHeight() * share;
    // Left turns against the program's horizontal direction.
    const double left = m_horizontalDirection ? -1 : 1;
    // Example with the clockwise setting, where left is -1: kLeftId with a step of 0.1 from 0.05
    // gives -0.05, which is wrapped to about 6.23 before the turn.
    double h = centre->horizontal, v = centre->vertical;
    switch (id) {
    case kUpId: v -= stepV; break;
    case kDownId: v += stepV; break;
    case kLeftId: h += left * stepH; break;
    case kRightId: h -= left * stepH; break;
    // Quarter turns do not depend on the image's field.
    case kQuarterLeftId: h += left * kPi / 2; break;
    case kQuarterRightId: h -= left * kPi / 2; break;
    default: return;
    }
    v = std::clamp(v, 0.0, kTwoPi);
    if (m_sSeries) StopVideo();
    TurnTo({static_cast<float>(trimble::WrapTwoPi(h)), static_cast<float>(v)});
    if (m_sSeries) StartVideo();
}

bool CTrimbleVisionDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // Commands arriving before the window counts as created go to the base class alone and start
    // nothing here.
    if (!IsCreated()) return GModalDialog::OnCommand(wParam, sender);
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifySelChange && id == kScanListId) {
        if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kScanListId)); list && list->currentIndex() >= 0)
            ChooseScanType(list->currentIndex());
        return true;
    }
    if (code != platform::kNotifyClicked) return GModalDialog::OnCommand(wParam, sender);
    switch (id) {
    case kWeakerId: SelectCamera(m_cameraIndex - 1); return true;
    case kStrongerId: SelectCamera(m_cameraIndex + 1); return true;
    case kManualFocusId: OnManualFocus(); return true;
    case kEndPolygonId:
        if (m_scanType && !m_scanning) {
            // Ends the picking by hand: no further click is accepted, and StartScan works with the
            // beams picked so far or gives up if the type needs more.
            m_beamsToPick = 0;
            StartScan();
        }
        return true;
    case kInterruptId: Interrupt(); return true;
    case kUpId:
    case kDownId:
    case kLeftId:
    case kRightId:
    case kQuarterLeftId:
    case kQuarterRightId: Arrow(id); return true;
    default: break;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

// --- Scanning ---

void CTrimbleVisionDialog::ChooseScanType(int type) {
    // The type must lie in the enum's range, since it is cast and used to look up its setup.
    if (!m_pScanner || !m_sSeries || m_scanning || type < 0 || type > static_cast<int>(trimble::ScanType::Polygon))
        return;
    m_beams.clear();
    ShowScanList(false);
    m_scanType = static_cast<trimble::ScanType>(type);
    const trimble::ScanTypeSetup& setup = trimble::SetupOf(*m_scanType);
    // 0 starts the scan at once and a positive count runs down in AddBeam. A negative count would
    // never reach 0 there, so picking would go on until kEndPolygonId or an interrupt.
    m_beamsToPick = setup.beamsToPick;
    Show(kEndPolygonId, true);
    Info(setup.prompt);
    if (m_beamsToPick == 0) StartScan();
}

void CTrimbleVisionDialog::AddBeam(trimble::Beam beam) {
    // Needs m_scanType to be set, which OnVideoClick tests before calling.
    const trimble::ScanTypeSetup& setup = trimble::SetupOf(*m_scanType);
    try {
        const SearchLimits limits = m_pScanner->FrameVerticalLimits(static_cast<ScanFrameKind>(setup.frameKind));
        // The click is brought within the vertical range the scanner allows for this kind of
        // frame. The inner max keeps the upper bound from falling below the lower one, which
        // std::clamp requires. If the limits cannot be read, the beam is kept as clicked.
        beam.vertical = static_cast<float>(std::clamp(static_cast<double>(beam.vertical), limits.minimum,
                                                      std::max(limits.minimum, limits.maximum)));
    } catch (const std::exception&) {
    }
    m_beams.push_back(beam);
    // Announces the point to come: after the first beam the text is for point 2.
    Info(trimble::NextPointText(static_cast<int>(m_beams.size()) + 1));
    if (m_beamsToPick > 0 && --m_beamsToPick == 0) StartScan();
}

void CTrimbleVisionDialog::StartScan() {
    if (!m_pScanner || !m_scanType || m_scanning) return;
    Show(kEndPolygonId, false);
    Show(kInterruptId, true);
    ScanParameters parameters;
    try {
        parameters = m_pScanner->CreateScanParameters();
        // Only resolution type 0 is handled; any other abandons the scan before it begins.
        if (parameters.resolutionType != 0) {
            Info("Résolution de scan non prise en charge : " + std::to_string(parameters.resolutionType));
            Show(kInterruptId, false);
            // Reset by hand and not through ScanOver, whose final prompt would overwrite the
            // message just shown.
            m_scanType.reset();
            m_beams.clear();
            ShowScanList(true);
            return;
        }
        const std::vector<int> formats = m_pScanner->PointFormats();
        // The highest format on offer, or 0 if none is listed: formats 0 and 2 give 2. ScanOver
        // later tells the PLY writer whether this differs from 0.
        m_pointFormat = formats.empty() ? 0 : *std::max_element(formats.begin(), formats.end());
    } catch (const std::exception& e) {
        XMessageBox(kMbOk, "%s", e.what());
        // m_scanning is still false here, so ScanOver only resets the controls and writes no file.
        // The same holds for the calls below made for want of beams.
        ScanOver();
        return;
    }
    parameters.pointFormat = m_pointFormat;
    ScanFrame& frame = parameters.frame;
    auto direction = [](const trimble::Beam& b) { return ScanDirection{b.horizontal, b.vertical}; };
    switch (*m_scanType) {
    case trimble::ScanType::Rectangle:
    case trimble::ScanType::ComplementaryRectangle: {
        // Possible when the picking was ended by kEndPolygonId before the second click.
        if (m_beams.size() < 2) {
            ScanOver();
            return;
        }
        frame.kind = *m_scanType == trimble::ScanType::Rectangle ? ScanFrameKind::Rectangle
                                                                 : ScanFrameKind::ComplementaryRectangle;
        const trimble::RectangleFrame r = trimble::ScanRectangle(m_beams[0], m_beams[1]);
        frame.corners = {direction(r.from), direction(r.to)};
        break;
    }
    case trimble::ScanType::Complete: frame.kind = ScanFrameKind::Complete; break;
    case trimble::ScanType::Dome:
        if (m_beams.empty()) {
            ScanOver();
            return;
        }
        frame.kind = ScanFrameKind::Dome;
        // Only the height of the click matters for a dome; its horizontal angle is not used.
        frame.verticalFrom = m_beams[0].vertical;
        break;
    case trimble::ScanType::Crown:
        if (m_beams.size() < 2) {
            ScanOver();
            return;
        }
        frame.kind = ScanFrameKind::Crown;
        // The two clicks may come in either order: 1.2 then 0.8 gives a crown from 0.8 to 1.2.
        frame.verticalFrom = std::min(m_beams[0].vertical, m_beams[1].vertical);
        frame.verticalTo = std::max(m_beams[0].vertical, m_beams[1].vertical);
        break;
    case trimble::ScanType::Polygon:
        frame.kind = ScanFrameKind::Polygon;
        // Corners keep the order of the clicks, which is also the order DrawOverlay joins them in.
        for (const trimble::Beam& b : m_beams) frame.corners.push_back(direction(b));
        break;
    }
    // Emptied before subscribing, so that no point of the new scan is lost and none of an earlier
    // one remains.
    m_points.Clear();
    ShowProgress({});
    Show(kProgressId, true);
    // A raw pointer is enough for the three subscriptions, as UnsubscribeScan ends them before the
    // delegate is released.
    VisionDelegate* delegate = m_delegate.get();
    m_dataToken = m_pScanner->ScanData.Subscribe([delegate](const ScanDataBlock& b) { delegate->OnScanData(b); });
    m_progressToken =
        m_pScanner->ScanProgress.Subscribe([delegate](const ScanProgressReport& p) { delegate->OnScanProgress(p); });
    m_stateToken = m_pScanner->ScanStateChanged.Subscribe([delegate](const int& s) { delegate->OnScanStateChanged(s); });
    // Set before the start request: ScanOver removes the subscriptions only when this is true, and
    // the request may fail at once.
    m_scanning = true;
    try {
        // No unsubscribing covers this callback, so it holds a share of the delegate and can run
        // even after the dialog is gone.
        m_pScanner->BeginStartScan(parameters,
                                   [keep = m_delegate](const AsyncResult& r) { keep->OnStartScanDone(r); });
    } catch (const std::exception& e) {
        XMessageBox(kMbOk, "%s", e.what());
        ScanOver();
    }
}

void CTrimbleVisionDialog::AddPoints(const ScanDataBlock& block) {
    std::vector<trimble::ScanPoint> points;
    points.reserve(block.points.size());
    // The whole block is dropped when its format is unknown; only the message goes to the
    // interface thread.
    if (block.pointFormat < 0 || block.pointFormat > 2) {
        const std::string text = "format " + std::to_string(block.pointFormat) + " inconnu";
        m_delegate->Post(
            [text](CTrimbleVisionDialog& d) { d.Info("Erreur de lecture des points scannés : " + text); });
        return;
    }
    for (const ScannedPoint& p : block.points) {
        trimble::ScanPoint out{p.x, p.y, p.z};
        // Format 1 carries one brightness, stored as grey: 120 becomes 120, 120, 120. Format 0
        // leaves the colours at their defaults.
        if (block.pointFormat == 1) out.red = out.green = out.blue = p.luminance;
        if (block.pointFormat == 2) {
            out.red = p.red;
            out.green = p.green;
            out.blue = p.blue;
        }
        points.push_back(out);
    }
    // Added in one call per block, after all its points are converted.
    m_points.Append(points);
}

void CTrimbleVisionDialog::ShowProgress(const trimble::ScanProgressInfo& progress) {
    platform::SetControlText(GetDlgItem(kProgressId), QString::fromStdString(trimble::ScanProgressText(progress)));
}

void CTrimbleVisionDialog::Interrupt() {
    Info("demande d'arrêt du scan...");
    if (m_scanning && m_pScanner) {
        try {
            m_pScanner->BeginStopScan([keep = m_delegate](const AsyncResult& r) { keep->OnStopScanDone(r); });
            // The scan is not over yet: OnStopScanDone or the state report 0 will call ScanOver. A
            // stop that could not be sent falls through to it directly.
            return;
        } catch (const std::exception&) {
        }
    }
    // Also the way out while a frame is still being picked: with no scan running, this only clears
    // the choice.
    ScanOver();
}

void CTrimbleVisionDialog::UnsubscribeScan() {
    if (!m_pScanner) return;
    // Each waits for a report being raised.
    if (m_dataToken) m_pScanner->ScanData.Unsubscribe(m_dataToken);
    if (m_progressToken) m_pScanner->ScanProgress.Unsubscribe(m_progressToken);
    if (m_stateToken) m_pScanner->ScanStateChanged.Unsubscribe(m_stateToken);
    // Zeroed tokens make a second call harmless; ScanOver, OnCancel and the destructor can each
    // call this for the same scan.
    m_dataToken = m_progressToken = m_stateToken = 0;
}

void CTrimbleVisionDialog::ScanOver() {
    // One scan may bring several calls, from the state report and from the stop completion. Only
    // the first finds the flag set, so the file is written once.
    if (m_scanning) {
        // Comes before the points are taken: once it returns, no block is still being added.
        UnsubscribeScan();
        // Cleared before any message box below, which may let another queued ScanOver run.
        m_scanning = false;
        Show(kProgressId, false);
        std::vector<trimble::ScanPoint> points = m_points.Take();
        std::string folder;
        JobFolderMessages messages;
        // Writing needs a document and its job folder; problems with the folder are shown through
        // messages.
        if (m_pDoc && CreateJobDir(*m_pDoc, folder, messages)) {
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            // The file is named after the local time at which the scan ended.
            localtime_r(&now, &local);
            const std::filesystem::path path = std::filesystem::path(folder) / trimble::PlyFileName(local);
            const trimble::PlyWrite written = trimble::WriteBinaryPlyPoints(path, points, m_pointFormat != 0);
            if (written == trimble::PlyWrite::Ok)
                m_lastPly = path.string();
            else if (written == trimble::PlyWrite::HeaderFailed)
                XMessageBox(kMbOk, "%s", trimble::PlyWriteMessage(written).c_str());
            else
                XMessageBox(kMbOk | kMbIconError, "%s", trimble::PlyWriteMessage(written).c_str());
        }
    }
    // From here on the reset applies to every caller, whether or not a scan had started.
    m_scanType.reset();
    m_beams.clear();
    m_beamsToPick = 0;
    Show(kInterruptId, false);
    Show(kEndPolygonId, false);
    if (m_pScanner && m_sSeries) ShowScanList(true);
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kScanListId))) {
        // Clearing the selection must not come back as a new choice of scan type.
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(-1);
    }
    Info("Cliquer dans l'image pour déplacer le pointé de l'appareil.");
    // Repaints without the frame, since DrawOverlay draws nothing once m_scanType is empty.
    if (m_video) m_video->update();
}

// --- Overlay ---

void CTrimbleVisionDialog::DrawOverlay(QPainter& painter) {
    if (!m_scanType || !m_video || m_video->FieldH() <= 0 || m_video->FieldV() <= 0) return;
    // Read again at each paint, so the frame stays on its target when the instrument has turned.
    const std::optional<trimble::Beam> centre = CentreBeam();
    if (!centre) return;
    const trimble::ViewGeometry view = Geometry(*centre);
    const int w = view.imageWidth, h = view.imageHeight;
    painter.setPen(QPen(QColor(0x00, 0x80, 0x00), 1));
    painter.setBrush(QBrush(QColor(0xC0, 0xC0, 0xC0), Qt::DiagCrossPattern));
    auto px = [&](const trimble::Beam& b) {
        const trimble::Pixel p = trimble::BeamToPixel(view, b);
        return QPoint(p.column, p.row);
    };
    // Row of a vertical angle, taken in the centre column; domes and crowns have no horizontal
    // limits.
    auto rowOf = [&](float vertical) { return px({centre->horizontal, vertical}).y(); };
    switch (*m_scanType) {
    case trimble::ScanType::Rectangle:
        // The second corner may lie left of or above the first, hence normalized.
        if (m_beams.size() >= 2) painter.drawRect(QRect(px(m_beams[0]), px(m_beams[1])).normalized());
        break;
    case trimble::ScanType::ComplementaryRectangle:
        if (m_beams.size() >= 2) {
            const QRect inner = QRect(px(m_beams[0]), px(m_beams[1])).normalized();
            // Hatches the bands left and right of the picked rectangle, at its height. Their outer
            // sides lie at -2 and w + 3, beyond the image, so only the inner borders show.
            painter.drawRect(QRect(QPoint(-2, inner.top()), QPoint(inner.left(), inner.bottom())));
            painter.drawRect(QRect(QPoint(inner.right(), inner.top()), QPoint(w + 3, inner.bottom())));
        }
        break;
    case trimble::ScanType::Complete: painter.drawRect(0, 0, w - 1, h - 1); break;
    case trimble::ScanType::Dome:
        if (!m_beams.empty()) {
            // A border below the image is held at its bottom, so the dome covers the whole view; a
            // border above it gives a negative row and nothing is drawn.
            const int row = std::min(rowOf(m_beams[0].vertical), h);
            if (row >= 0) {
                painter.drawRect(0, 0, w - 1, row);
                painter.drawLine(0, row, w - 1, row);
            }
        }
        break;
    case trimble::ScanType::Crown:
        if (m_beams.size() >= 2) {
            int a = rowOf(m_beams[0].vertical), b = rowOf(m_beams[1].vertical);
            if (a > b) std::swap(a, b);
            // Drawn only if the band meets the image: rows -30 to -5, or h + 10 to h + 40, are
            // skipped.
            if (b >= 0 && a <= h) {
                painter.drawRect(0, a, w - 1, b - a);
                painter.drawLine(0, a, w - 1, a);
                painter.drawLine(0, b, w - 1, b);
            }
        }
        break;
    case trimble::ScanType::Polygon:
        // Two beams already give a line; from the third on there is an area to fill.
        if (m_beams.size() >= 2) {
            QPolygon polygon;
            for (const trimble::Beam& b : m_beams) polygon << px(b);
            painter.drawPolygon(polygon, Qt::WindingFill);
        }
        break;
    }
    painter.setBrush(Qt::NoBrush);
    for (const trimble::Beam& b : m_beams) {
        const QPoint p = px(b);
        // Marks more than 2 pixels outside the image are left out: with a width of 640, column 642
        // is still drawn and 643 is not.
        if (p.x() < -2 || p.y() < -2 || p.x() > w + 2 || p.y() > h + 2) continue;
        painter.drawLine(p.x() - 2, p.y(), p.x() + 3, p.y());
        painter.drawLine(p.x(), p.y() - 2, p.x(), p.y() + 3);
    }
}

// --- Closing ---

void CTrimbleVisionDialog::OnOK() {
    OnCancel();
}

void CTrimbleVisionDialog::OnCancel() {
    // Applies while a frame is only being picked too: the first cancel drops the scan, and another
    // one is needed to close the window.
    if (m_scanType) {
        // A scan under way is stopped first; the window stays open.
        Interrupt();
        return;
    }
    // All subscriptions are ended before EndDialog, so no new report is raised for a closed
    // window.
    UnsubscribeScan();
    m_scanning = false;
    StopVideo();
    if (m_pCamera && m_videoToken) m_pCamera->VideoUpdate.Unsubscribe(m_videoToken);
    // Tells the destructor that the video subscription is already gone.
    m_videoToken = 0;
    EndDialog(platform::kIdCancel);
}
