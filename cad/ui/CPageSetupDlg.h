// "Page Setup": the controls of a layout's page set-up bound to XPageSetup,
// which writes each change into the plot settings; "Papier personnalisé",
// the user paper of "Custom Device".
#pragma once

#include "cad/print/XPageSetup.h"
#include "ui/GModalDialog.h"

#include <cstdint>

class CPageSetupDlg : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 34560;
    enum : int {
        kDevice = 34581, kPaper = 34570, kAddMedia = 35185, kStyleSheet = 34598, kEditStyle = 34599,
        kShowStyles = 34608, kShadeMode = 34605, kResLevel = 34606, kDpi = 34607, kArea = 34585,
        kViews = 34586, kWindow = 34587, kFit = 34589, kScale = 34614, kNumerator = 34573, kUnits = 34613,
        kDenominator = 34574, kUnitLabel = 34575, kScaleLineweights = 34590, kPortrait = 34571,
        kLandscape = 34572, kUpsideDown = 34591, kX = 34576, kXUnit = 34577, kY = 34578, kYUnit = 34579,
        kCentred = 34588, kPrintLineweights = 34592, kPlotStyles = 34594, kTransparency = 35186,
        kViewportsFirst = 34595, kHidden = 34593, kMarginLeft = 34600, kImageOriginX = 34596,
        kWindowMinX = 34609, kPaperName = 34604
    };

    // The window pick hides the dialog until the corners are given.
    CPageSetupDlg(XPageSetup& setup, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // What the controls show now, from the set-up.
    void Show();

protected:
    bool OnInitDialog() override;

private:
    void AddUserPaper();
    void Options();

    XPageSetup& m_setup;
    bool m_showing = false;
};

class CCustomMediaDlg : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 11417;
    enum : int { kName = 11418, kWidth = 11419, kHeight = 11420, kTop = 11421, kBottom = 11422,
                 kLeft = 11423, kRight = 11424, kUnits = 35184 };
    CCustomMediaDlg(platform::print::UserPaperInfo& paper, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    platform::print::UserPaperInfo& m_paper;
};
