// The link dimension dialog (412): the layers of the distances and of the
// arrows, the text style, the arrow blocks, the offset in centimetres of
// paper, the general angle, the arrows switch and whether the constrained
// or the compensated values are written. OK refuses a name that the
// document does not know.
#pragma once

#include "tools/CZoomTool.h"
#include "ui/GDialog.h"

#include <cstdint>

class CKestDoc;

class CCotationLiaisonDialog : public GDialog {
public:
    static constexpr unsigned kTemplate = 412;
    static constexpr int kDistanceLayer = 1424, kArrowLayer = 1423, kStyle = 1427, kRightArrow = 1425,
                         kLeftArrow = 1426, kOffset = 1105, kAngle = 1091, kArrows = 3812,
                         kConstrained = 3520, kCompensated = 3519;

    CCotationLiaisonDialog(CKestDoc& doc, CZoomTool::DimensionSettings& settings, QWidget* parent = nullptr);
    static bool Run(CKestDoc& doc, CZoomTool::DimensionSettings& settings);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    void EnableArrows();

    CKestDoc& m_doc;
    CZoomTool::DimensionSettings& m_rSettings;
    CZoomTool::DimensionSettings m_s;
    std::int32_t m_nArrows = 0;
};

// The zoom tool's dialogs 495 and 412 and its import of a library drawing.
void InstallZoomToolDialogs();
