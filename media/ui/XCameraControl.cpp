/*
 * Chooses the camera that the dialogs drive: the one made by the installed factory, or a stand-by
 * that answers with fixed codes, so that the dialogs need no null test. ReadGraphSettings then
 * copies the settings of the running graph into the dialog's state.
 */
#include "media/ui/XCameraControl.h"

#include "media/camera/CCameraController.h"

namespace {

// The controller's own order of the properties, by position.
constexpr int kReadOrder[kImagePropertyCount] = {0, 2, 1, 3, 4, 6, 5};

// Initialisation succeeds here, so the lack of a camera first shows as code 1 from the listing;
// creating a graph answers 5 and the other operations 2, invalid state.
class NoCamera : public XCameraControl {
public:
    int InitializeCameraController() override { return 0; }
    int ListCameraDevices(std::vector<XCameraDevice>&, int) override { return 1; }
    int CreateCameraGraph(const XCameraDevice&, const XCameraFormat&, XCameraFrameSink,
                          const std::string&) override {
        return 5;
    }
    int DeleteCameraGraph() override { return 2; }
    int StartPreview() override { return 2; }
    int PausePreview() override { return 2; }
    int SetCaptureFormat(std::int32_t, std::int32_t, double) override { return 2; }
    int GetCurrentFormat(XCameraFormat& f) override {
        f = {};
        return 2;
    }
    int SetFocusMode(int) override { return 2; }
    int SetAutoFocus(bool) override { return 2; }
    int GetImageProperty(int, std::int32_t&) override { return 2; }
    int GetImagePropertyRange(int, std::int32_t&, std::int32_t&, std::int32_t&) override { return 2; }
    int SetImageProperty(int, std::int32_t) override { return 2; }
    int GetOrientationMode(std::int32_t&) override { return 2; }
    int SetOrientationMode(std::int32_t) override { return 2; }
    int GetZoomFactor(double&) override { return 2; }
    int SetZoomFactor(double) override { return 2; }
    int SaveSnapshot(const std::string&) override { return 2; }
    int StartRecording(const std::string&) override { return 2; }
    int StopRecording() override { return 2; }
    int RefreshTitleOverlay(XMultimedia*) override { return 2; }
};

// A static inside a function is built on first use, so the factory can be set at any point of
// start-up.
XCameraControlFactory& Factory() {
    static XCameraControlFactory factory;
    return factory;
}

} // namespace

void SetCameraControlFactory(XCameraControlFactory factory) {
    Factory() = std::move(factory);
}

std::unique_ptr<XCameraControl> MakeCameraControl() {
    // A missing factory and a factory that returns null both lead to NoCamera; the result is never
    // null.
    if (Factory())
        if (auto camera = Factory()()) return camera;
    return std::make_unique<NoCamera>();
}

int ReadGraphSettings(XCameraControl& camera, XCameraState& state) {
    const int code = camera.GetCurrentFormat(state.format);
    camera.GetOrientationMode(state.orientation);
    // The order affects the calls, not the storage: the second read is position 2 and lands in
    // properties[2]. Failed reads are not reported; with NoCamera the old values stay and the
    // function returns 2.
    for (int position : kReadOrder)
        camera.GetImageProperty(position, state.properties[std::size_t(position)]);
    camera.GetZoomFactor(state.zoom);
    return code;
}

bool ReportCameraError(int code) {
    return CCameraController::ReportCameraError(code);
}
