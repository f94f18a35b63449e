// The options of the RFU export (layer, colour and width of the preview
// polylines, projection named with each vertex, creating surveyor), kept in
// the settings, and the choice between a preview and the GML file.
#pragma once

#include "ui/GDialog.h"

#include <cstdint>
#include <string>
#include <vector>

class CDialogOptionExportRFU : public GDialog {
public:
    static constexpr unsigned kTemplateId = 730;
    static constexpr int kLayer = 1001, kColour = 1002, kWidth = 1003, kProjection = 1004, kSurveyor = 1005;
    static constexpr int kPreview = 1006, kGenerateGml = 1007;
    static constexpr int kModePreview = 0, kModeGml = 1;

    // The layers offered are those of the loaded codification.
    explicit CDialogOptionExportRFU(std::vector<std::string> layers, QWidget* parent = nullptr);

    // Either action button: the mode set, the options written back, the dialog confirmed.
    void OnPreview();
    void OnGenerateGml();
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    std::string m_strLayer = "0";
    std::int32_t m_nColour = 10;
    double m_dWidth = 0.2;
    std::string m_strProjection = "RGF93CC43";
    std::string m_strSurveyor;
    int m_nMode = kModeGml;

protected:
    bool OnInitDialog() override;

private:
    void Confirm(int mode);
    std::vector<std::string> m_layers;
};
