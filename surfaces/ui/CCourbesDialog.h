// The contour-line dialog: the layer that receives the contours, the step,
// contours as 3D polylines, and the interpolation threshold. OK keeps the
// dialog open, with a message, while the layer is unknown or the step or the
// threshold is not strictly positive.
#pragma once

#include "ui/GDialog.h"

#include <functional>
#include <string>
#include <vector>

struct XContourChoice {
    std::string layer;
    double step = 1.0;
    int poly3d = 1;
    double threshold = 15.0;
};

class CCourbesDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 413;
    static constexpr int kLayerId = 2801;
    static constexpr int kStepId = 1437;
    static constexpr int kPoly3dId = 1175;
    static constexpr int kThresholdId = 1097;

    // layers: the names offered; layerExists: whether a typed name is a layer of the document.
    CCourbesDialog(QWidget* parent, XContourChoice& choice, std::vector<std::string> layers,
                   std::function<bool(const std::string&)> layerExists);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XContourChoice& m_choice;
    std::vector<std::string> m_layers;
    std::function<bool(const std::string&)> m_layerExists;
};
