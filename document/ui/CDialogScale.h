// The drawing-generation settings of a site (dialog 363): the scale the
// coded points are drawn at, the offsets of their number and altitude texts
// in paper millimetres, the text angle, the altitude decimals and the
// generation bits.
#pragma once

#include "document/CKestDoc.h"
#include "ui/GDialog.h"

class CDialogScale : public GDialog {
public:
    static constexpr unsigned kTemplateId = 363;
    static constexpr int kScale = 1075, kPointX = 1092, kPointY = 1093, kAltiX = 1094, kAltiY = 1095,
                         kAngle = 1091, kDecimals = 1589, k2d = 1590, kKeep = 2633, kGlobalVariables = 34804;
    // The check boxes by generation bit (bits 0 and 14 are the radio buttons
    // "3D" and "Points en 3D").
    struct FlagControl {
        int bit, id;
    };
    static const FlagControl kFlags[14];

    CDialogScale(CKestDoc::LabelSettings& settings, CKestDoc& doc, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CKestDoc::LabelSettings& m_settings;
    CKestDoc& m_doc;
};

// Makes the dialog the site's drawing-generation settings dialog.
void InstallLabelSettingsDialog(CKestDoc& doc, QWidget* parent);
