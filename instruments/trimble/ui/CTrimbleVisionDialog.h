// "Vision" of a station with cameras on the sensor link: live video with a
// crosshair, aiming by a click in the image or by the arrows, camera, zoom
// and focus, and on scanning stations an angular area picked in the image,
// scanned and saved as PLY in the job folder.
#pragma once

#include "instruments/trimble/TrimbleVision.h"
#include "platform/sensor/Sensor.h"
#include "ui/GModalDialog.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CKestDoc;
class QPainter;

// The image of the camera, scaled to fit (scanning stations) or shown at
// full size, centred, with a red crosshair at its centre.
class VideoCtrl : public QWidget {
public:
    using Intrinsics = platform::sensor::VideoIntrinsics;
    explicit VideoCtrl(QWidget* parent = nullptr);
    // Takes the image (a null one blanks the control) and its intrinsics;
    // magnification is the present zoom's.
    void SetImage(const QImage& image, const std::optional<Intrinsics>& intrinsics, double magnification);
    void SetScaled(bool scaled) { m_scaled = scaled; }
    double FieldH() const { return m_fieldH; }
    double FieldV() const { return m_fieldV; }
    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }
    int DisplayedWidth() const { return m_displayedWidth; }
    int DisplayedHeight() const { return m_displayedHeight; }
    const Intrinsics& GetIntrinsics() const { return m_intrinsics; }
    const QImage& Image() const { return m_image; }
    // A press and release at the same point of the displayed image.
    std::function<void(int x, int y)> onClick;
    // Draws over the image, in image pixels (the painter is set up so).
    std::function<void(QPainter& painter)> onOverlay;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
    QImage m_image;
    int m_imageWidth = 0, m_imageHeight = 0;
    int m_displayedWidth = 0, m_displayedHeight = 0;
    int m_originX = 0, m_originY = 0;
    double m_fieldH = 0, m_fieldV = 0;
    QPoint m_down{-1, -1};
    Intrinsics m_intrinsics;
    bool m_scaled = false;
};

class CTrimbleVisionDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 24131;
    enum : int {
        kVideoId = 1000,
        kInfoId = 1001,
        kScanLabelId = 1002,
        kScanListId = 1003,
        kEndPolygonId = 1004,
        kInterruptId = 1005,
        kWeakerId = 1006,
        kStrongerId = 1007,
        kZoomId = 1008,
        kManualFocusId = 1009,
        kFocusId = 1010,
        kUpId = 1011,
        kDownId = 1012,
        kLeftId = 1013,
        kRightId = 1014,
        kQuarterLeftId = 1015,
        kQuarterRightId = 1016,
        kProgressId = 1017,
    };

    // assembly: the driver's name, which tells the scanning stations;
    // doc: whose job folder receives the scans.
    CTrimbleVisionDialog(platform::sensor::Sensor* sensor, const std::string& assembly, CKestDoc* doc,
                         QWidget* parent = nullptr);
    ~CTrimbleVisionDialog() override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    bool IsSSeries() const { return m_sSeries; }
    const std::vector<int>& Cameras() const { return m_cameras; }
    int CameraIndex() const { return m_cameraIndex; }
    void SelectCamera(int index);
    VideoCtrl* Video() const { return m_video; }
    // A click in the video control, in its coordinates.
    void OnVideoClick(int x, int y);
    void ChooseScanType(int type);
    bool IsScanning() const { return m_scanning; }
    const std::vector<trimble::Beam>& PickedBeams() const { return m_beams; }
    // The path of the last scan saved, empty when none.
    const std::string& LastPlyPath() const { return m_lastPly; }

    // The sensor's reports, on the back-end's threads: brought to the
    // dialog's thread, or stored under a lock for the points.
    class VisionDelegate {
    public:
        explicit VisionDelegate(CTrimbleVisionDialog& dialog);
        ~VisionDelegate();
        void CameraOnVideoUpdate(const platform::sensor::VideoFrame& frame);
        void OnScanData(const platform::sensor::ScanDataBlock& block);
        void OnScanProgress(const platform::sensor::ScanProgressReport& progress);
        void OnScanStateChanged(int state);
        void OnStartScanDone(const platform::sensor::AsyncResult& result);
        void OnStopScanDone(const platform::sensor::AsyncResult& result);
        // Runs work on the dialog's thread while the dialog is open.
        void Post(std::function<void(CTrimbleVisionDialog&)> work);
        // The completions may come after the dialog went: they reach the
        // scanner through this, not through the dialog.
        platform::sensor::Scanner* scanner = nullptr;

    private:
        CTrimbleVisionDialog& m_dialog;
        struct Guard;
        std::shared_ptr<Guard> m_guard;
    };

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    friend class VisionDelegate;
    void StopVideo();
    void StartVideo();
    void OnZoom(int step);
    void OnFocus(int position);
    void OnManualFocus();
    std::optional<trimble::Beam> CentreBeam();
    trimble::ViewGeometry Geometry(const trimble::Beam& centre) const;
    void TurnTo(const trimble::Beam& beam);
    void Arrow(int id);
    void AddBeam(trimble::Beam beam);
    void StartScan();
    void Interrupt();
    void ScanOver();
    void ShowProgress(const trimble::ScanProgressInfo& progress);
    void AddPoints(const platform::sensor::ScanDataBlock& block);
    void Info(const std::string& text);
    void ShowScanList(bool show);
    void Show(int id, bool show);
    void UnsubscribeScan();
    void DrawOverlay(QPainter& painter);

    platform::sensor::Sensor* m_pSensor;
    platform::sensor::Vision* m_pVision = nullptr;
    platform::sensor::Scanner* m_pScanner = nullptr;
    platform::sensor::Camera* m_pCamera = nullptr;
    CKestDoc* m_pDoc;
    bool m_sSeries;
    bool m_horizontalDirection = true;
    std::vector<int> m_cameras;
    int m_cameraIndex = -1;
    int m_zoom = 1;
    VideoCtrl* m_video = nullptr;
    // Shared with the completions in flight.
    std::shared_ptr<VisionDelegate> m_delegate;
    platform::sensor::Token m_videoToken = 0;
    platform::sensor::Token m_dataToken = 0, m_progressToken = 0, m_stateToken = 0;
    std::optional<trimble::ScanType> m_scanType;
    std::vector<trimble::Beam> m_beams;
    int m_beamsToPick = 0;
    int m_pointFormat = 0;
    bool m_scanning = false;
    trimble::ScanPointStore m_points;
    std::string m_lastPly;
};
