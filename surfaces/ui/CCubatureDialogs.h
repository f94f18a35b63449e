// The dialogs of the three volume commands. Each asks for the report title
// and, when no surface was chosen in the drawing, the layers whose surfaces
// take part; the threshold command also asks for its level. Button 1
// computes and shows the totals, 26 prints the report as well and 25
// previews it; a layer that does not exist keeps the dialog open.
#pragma once

#include "ui/GDialog.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct XCubatureChoice {
    std::string title;
    std::string layer;          // project surfaces, or the surfaces measured
    std::string referenceLayer; // the two-surface command's reference surfaces
    double threshold = 0;
    bool print = false;
    bool preview = false;
};

class XCubatureDialog : public GDialog {
public:
    static constexpr int kTitleId = 1413;
    static constexpr int kLayerId = 1440;
    static constexpr int kReferenceLayerId = 1166;
    static constexpr int kThresholdId = 1403;
    static constexpr int kPrintId = 26;
    static constexpr int kPreviewId = 25;

    struct Services {
        // The layer names into a list of the dialog.
        std::function<void(QWidget* dialog, int controlId)> fillLayers;
        std::function<bool(const std::string&)> layerExists;
    };

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    XCubatureDialog(unsigned templateId, QWidget* parent, XCubatureChoice& choice, Services services);
    bool OnInitDialog() override;
    void OnOK() override;
    void OnPrint();
    void OnPreview();

private:
    bool ReadAndCheck();

    XCubatureChoice& m_choice;
    Services m_services;
};

// A volume command's dialog: the first template asks for layers, the
// second serves for surfaces chosen in the drawing.
template <unsigned LayersTemplate, unsigned SurfacesTemplate>
class XCubatureDialogOf : public XCubatureDialog {
public:
    static constexpr unsigned kLayersTemplateId = LayersTemplate;
    static constexpr unsigned kSurfacesTemplateId = SurfacesTemplate;
    XCubatureDialogOf(QWidget* parent, XCubatureChoice& choice, bool askLayers, Services services = {})
        : XCubatureDialog(askLayers ? LayersTemplate : SurfacesTemplate, parent, choice,
                          std::move(services)) {}
};

// Two sets of surfaces: 419 with the two layers, 8516 for two surfaces given.
using CCubature2MNTDialog = XCubatureDialogOf<419, 8516>;
// Surfaces against a level: 420 with the layer, 8515 for a surface given.
using CCubatureSeuilDialog = XCubatureDialogOf<420, 8515>;
// Stockpiles: 8517 with the layer, 11314 for a surface given.
using CCubatureTasDialog = XCubatureDialogOf<8517, 11314>;
