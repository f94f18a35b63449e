// The camera settings: camera, frame rate, size, the seven image properties
// and the orientation, each acting on the live picture at once; "&Annuler"
// puts back what the dialog found when it opened.
#pragma once

#include "media/ui/XCameraControl.h"
#include "ui/GDialog.h"

class CCameraSettingDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 8546;
    enum : int {
        kCamera = 34677,
        kFrameRate = 34676,
        kSize = 34678,
        kMirror = 34695,
        kRotation = 34694,
    };
    // The sliders by property position: brightness, hue ("Netteté"),
    // contrast, saturation, sharpness ("Teinte"), gamma, gain.
    static constexpr int kSliders[kImagePropertyCount] = {34681, 34682, 34679, 34680, 34683, 34692, 34691};

    // sink: the camera dialog's video area, for the graphs made here.
    CCameraSettingDialog(XCameraControl& camera, XCameraState& state, XCameraFrameSink sink,
                         QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    void FillFrameRateList(const XCameraFormat& current);
    void FillSizeList(const XCameraFormat& current);

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void FillDeviceList();
    void FillPropertySliders();
    void FillOrientationLists();
    void OnCameraChosen();
    void OnFrameRateChosen();
    void OnSizeChosen();
    void OnOrientationChosen();

    XCameraControl& m_camera;
    XCameraState& m_state;
    XCameraFrameSink m_sink;
};

// The orientation mode of the rotation and mirror positions, and back.
int OrientationModeFromLists(int rotation, int mirror);
void OrientationListsFromMode(int mode, int& rotation, int& mirror);
