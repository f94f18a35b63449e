// The camera dialog: the live picture of a camera, photos and videos for a
// multimedia object, zoom, focus, and the settings and title dialogs.
//
// The dialog drives an XCameraControl and keeps what it read of the camera
// in an XCameraState, which the settings dialog shares. Photos and videos
// are named by the object (its media file naming), so they join its folder.
#pragma once

#include "media/ui/XCameraControl.h"
#include "ui/GDialog.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <mutex>

class XMultimedia;

// The video area: the last frame of the graph, letter-boxed on black.
class CVideoArea : public QWidget {
public:
    explicit CVideoArea(QWidget* parent = nullptr);
    // Any thread: the frame is kept and painted on the interface thread.
    void SetFrame(const QImage& frame);
    QImage Frame() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    mutable std::mutex m_lock;
    QImage m_frame;
};

class CCameraDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 11344;
    enum : int {
        kVideo = 32911,
        kStart = 34668,
        kPause = 34669,
        kPhoto = 34667,
        kPhotoRetouch = 56340,
        kSettings = 56341,
        kLight = 11414,
        kRecord = 34670,
        kTitle = 1413,
        kZoom = 34693,
        kAutoFocus = 34674,
        kNear = 34672,
        kFar = 34673,
        kStartCapture = 4650,
    };
    // The images the record button shows while recording and idle.
    static constexpr unsigned kRecordingImage = 56339;

    // object: the multimedia object the media are for (not owned; may be null).
    CCameraDialog(std::unique_ptr<XCameraControl> camera, XMultimedia* object, QWidget* parent = nullptr);
    ~CCameraDialog() override;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // A photo named by the object (a file chosen by the user without one);
    // its path in path.
    bool TakeSnapshot(std::string& path);
    void OnStartCapture();

    XCameraControl& Camera() { return *m_camera; }
    XCameraState& State() { return m_state; }
    CVideoArea* VideoArea() const;
    XCameraFrameSink FrameSink();

protected:
    bool OnInitDialog() override;

private:
    void Show(int id, bool shown);
    void OnRecord();
    void OnZoom(int position);
    void SetRecordImage(unsigned image);

    std::unique_ptr<XCameraControl> m_camera;
    XCameraState m_state;
    XMultimedia* m_pObject;
};

// Runs the camera dialog for an object, modal, with the installed camera.
void RunCameraDialog(XMultimedia* object);
