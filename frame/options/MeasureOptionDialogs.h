// What the field work shows and accepts while measuring: the measurement
// display of the drawing view, the GNSS quality filter and the measure box.
// Each binds to the application's general options; OK stores them all.
// The measure box dialog applies each choice to the view at once, and its
// Annuler puts back what it found.
#pragma once

#include "fieldwork/ui/MeasureBox.h"
#include "settings/XGeneralOptions.h"
#include "ui/GModalDialog.h"

class CCadView;
class QWidget;
class XOptionFrame;

class CAfficheurDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 4896;
    static constexpr int kActive = 4537, kDistAlert = 4717, kAlert = 4766;

    explicit CAfficheurDialog(XGeneralOptions& options, QWidget* parent = nullptr);
    // The values this dialog edits, from one set of options to another.
    static void CopyValues(const XGeneralOptions& from, XGeneralOptions& to);

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    XGeneralOptions& m_options;
};

class CFiltreMesureGPSDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 8629;
    static constexpr int kConfirm = 4659, kBlock = 4655, kActive = 4658;

    explicit CFiltreMesureGPSDialog(XGeneralOptions& options, QWidget* parent = nullptr);
    static void CopyValues(const XGeneralOptions& from, XGeneralOptions& to);

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    XGeneralOptions& m_options;
};

class CConfigBoitMesureDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 9251;
    enum : int {
        kPaneMode = 11084,
        kVertical = 4546,
        kInverse = 11283,
        kReduced = 4581,
        kScale = 1075,
        kTopLeft = 11116,
        kTopRight = 11118,
        kBottomLeft = 4536,
        kBottomRight = 11067,
    };

    // view: the drawing view whose measure box is configured (none: the
    // choices change nothing on screen); frame shows or hides its pane.
    CConfigBoitMesureDialog(XGeneralOptions& options, CCadView* view, XOptionFrame* frame,
                            QWidget* parent = nullptr);
    static void CopyValues(const XGeneralOptions& from, XGeneralOptions& to);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // Reads the choices and lays the view's measure box out with them.
    void ApplyLive();

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;
    void OnCancel() override;

private:
    XGeneralOptions& m_options;
    XGeneralOptions m_opening;
    CCadView* m_pView;
    XOptionFrame* m_pFrame;
    bool m_bInitialising = true;
    // The view's box as it stood before the first live change.
    XMeasureBoxOptions m_barOpening;
    bool m_bApplied = false;
    // The four corner buttons, read into the corner.
    std::int16_t m_corners[4] = {};
};
