#include "surfaces/ui/ContourCommand.h"

#include "settings/SurfaceSections.h"
#include "settings/Texts.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/ui/CCourbesDialog.h"
#include "ui/services/XStatusBarProgress.h"

int GenerateCourbes(XPolyline& surface, QWidget* parent, const std::vector<std::string>& layers,
                    const std::function<XEntityLayer*(const std::string&)>& findLayer,
                    const std::function<void(std::unique_ptr<XPolyline>)>& place) {
    if (!surface.HasFaces()) return -1;
    std::string meshLayer, contourLayer, breaklines;
    std::int32_t poly3d = 1;
    double threshold = 15.0;
    ReadKeyMaillage(meshLayer, contourLayer, breaklines, poly3d, threshold);
    XContourChoice choice{contourLayer, 1.0, poly3d, threshold};
    CCourbesDialog dialog(parent, choice, layers,
                          [&](const std::string& name) { return findLayer && findLayer(name) != nullptr; });
    if (dialog.DoModal() != platform::kIdOk) return -1;
    WriteKeyMaillage(meshLayer, choice.layer, breaklines, choice.poly3d, choice.threshold);
    XStatusBarProgress progress(QString::fromStdString(GetString(54331)));
    return surface.CreateContours(choice.step, findLayer(choice.layer), choice.poly3d, choice.threshold,
                                  place, [&](int percent) { progress.SetPercent(percent); });
}
