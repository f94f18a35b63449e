// The ground point of a point clicked on a raster (481 "Point homologue"):
// X and Y typed, or taken from a station or an observation of the site.
#pragma once

#include "ui/GModalDialog.h"

class XEntityDocument;

class CRasterSaisiePointHomologue : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 481;
    static constexpr int kX = 1401, kY = 1402, kAssignVisee = 4049, kAssignStation = 7194;

    // point: x, y, z of the caller, x and y written on OK or by a list.
    CRasterSaisiePointHomologue(double* point, XEntityDocument* document, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;

private:
    void OnAssign(bool station);

    double* m_pPoint;
    XEntityDocument* m_pDocument;
};
