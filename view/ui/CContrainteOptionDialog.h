// "Options" of the floor-plan sketch: which constraint values it shows,
// their tolerances, the solution's stop threshold, and the font and colour
// and colour of each kind of label, and the colour of the alignments.
#pragma once

#include "ui/GModalDialog.h"

#include <QFont>

#include <cstdint>
#include <functional>

class CKestDoc;

class CContrainteOptionDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 403;
    static constexpr int kLinkFont = 2352, kParallelFont = 2353;
    static constexpr int kDistanceFont = 2351, kAngleFont = 2354, kPerpendicularFont = 2355, kGapFont = 2356,
                         kOutOfToleranceFont = 2357, kAlignmentColour = 2364;
    // The document keeps its label fonts by group of kinds (0 distances, 1
    // links, 2 angles, 3 perpendicular distances, 5 the others, 6 and 7 the
    // gaps within and beyond the tolerance) and its colours in the order
    // of the kinds' colours (0 distances, 1 links, 2 parallels, 3
    // perpendicular distances, 4 alignments, 5 angles, 6 and 7 the gaps).
    static constexpr int kLinkStyle = 1, kParallelStyle = 5;
    struct Style {
        int font, colour;
    };
    static constexpr Style kDistanceLabels{0, 0}, kAngleLabels{2, 5}, kPerpendicularLabels{3, 3},
        kGapLabels{6, 6}, kOutOfToleranceLabels{7, 7};
    static constexpr int kAlignmentColourSlot = 4;
    explicit CContrainteOptionDialog(CKestDoc& doc, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // The font chooser (tests answer it): scalable fonts, from the style's
    // font; true with the chosen one. Unset, the system's font dialog.
    using FontChooser = std::function<bool(QFont& font, QWidget* parent)>;
    static void SetFontChooser(FontChooser chooser);
    // The colour chooser (tests answer it), from a 0x00BBGGRR colour; true
    // with the chosen one. Unset, the system's colour dialog.
    using ColourChooser = std::function<bool(std::uint32_t& colour, QWidget* parent)>;
    static void SetColourChooser(ColourChooser chooser);
    // Chooses the font of a label style; on OK the style's font is
    // replaced (its size kept within 6 to 64 points), its colour stored and
    // the sketch options marked changed.
    bool ChooseStyleFont(int style);
    // The font, then the colour of a label style: both are stored, and the
    // options marked changed, only when neither chooser was cancelled.
    bool ChooseStyleFontAndColour(Style style);
    // The colour of the alignments.
    bool ChooseAlignmentColour();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;

private:
    CKestDoc& m_doc;
    std::int32_t m_nFlag;
    double m_dDistance, m_dAngle, m_dThreshold;
};
