// The mesh dialog: the point formula (when no observation was passed), the
// surface and its layer, the contour lines with their layer, step and 3D
// form, the interpolation threshold, the breakline layer ("AUCUN", "TOUS" or
// a layer) and whether the depth is taken off the heights. OK keeps the
// dialog open, with a message, until every check passes, whether or not the
// surface and the contours are wanted.
#pragma once

#include "ui/GDialog.h"

#include <functional>
#include <string>
#include <vector>

// The command's working record; the first five values are the stored ones.
struct XMeshChoice {
    std::string meshLayer;
    std::string contourLayer;
    std::string breaklines = "AUCUN";
    int poly3d = 1;
    double threshold = 15.0;
    double step = 1.0;
    int makeSurface = 1;
    int makeContours = 0;
    int subtractDepth = 1;
    std::string formula = "-";
};

class CMaillageDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 456;
    static constexpr int kFormulaId = 1157;
    static constexpr int kMeshLayerId = 1166;
    static constexpr int kMakeSurfaceId = 1496;
    static constexpr int kMakeContoursId = 3811;
    static constexpr int kContourLayerId = 2801;
    static constexpr int kStepId = 1437;
    static constexpr int kPoly3dId = 1175;
    static constexpr int kThresholdId = 1097;
    static constexpr int kBreaklinesId = 2769;
    static constexpr int kDepthId = 4781;

    struct Services {
        // The layer names into a list of the dialog (the document's FillLayerList).
        std::function<void(QWidget* dialog, int controlId)> fillLayers;
        std::function<bool(const std::string&)> layerExists;
        // False when the formula names no usable point list (the parser has said why).
        std::function<bool(const std::string&)> parseFormula;
    };

    // withFormula: no observation was passed, so the formula chooses the points.
    CMaillageDialog(QWidget* parent, XMeshChoice& choice, bool withFormula, Services services);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

private:
    XMeshChoice Read() const;
    void OnOptionChanged();

    XMeshChoice& m_choice;
    bool m_bWithFormula;
    Services m_services;
};
