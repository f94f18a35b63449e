// The calibration list of a raster (480 "Calibration "): every homologous
// point with its residual, and the buttons that give a point the ground
// coordinates of a station or an observation or delete it. Cancel puts
// back the points and the placement the list opened with.
#pragma once

#include "entities/XRasterCalibration.h"
#include "ui/GModalDialog.h"

class XEntityDocument;
class XRaster;

class CRasterCalibration : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 480;
    static constexpr int kList = 1173, kAssignStation = 7194, kAssignVisee = 4049, kDelete = 4050;

    CRasterCalibration(XRaster& raster, XEntityDocument* document, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void FillList();
    // The selected line, -1 when none.
    int Selection() const;
    void OnAssign(bool station);
    void OnDelete();

    XRasterCalibration m_calibration;
    XEntityDocument* m_pDocument;
};
