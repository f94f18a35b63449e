// How the site is shown: the screen palette of the drawing colours, the
// display rotation, the window the next drawing view opens on, the labels
// and fonts of the observations and of the constraints, and the flags of
// what the generated drawing carries.
//
// A drawing view or a display option dialog takes this part of the document.
#pragma once

#include "fieldbook/CViseeDocument.h"
#include "settings/XLogicalFont.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class XEntity;

class XDocDisplay {
public:
    static constexpr int kConstraintStyles = 8;

    virtual ~XDocDisplay() = default;

    // The display rotation of the drawing (radians). Setting another one
    // writes the mirrors of the texts kept upright again.
    virtual void SetDisplayRotation(double radians) = 0;

    // The room the constraint labels need around the drawing: the tallest
    // label font (fonts 0 to 3 and 5 to 7). Without an entity all four
    // margins take it; with a constraint, only when its kind's labels are
    // shown.
    virtual void GetLabelFontMargins(std::int32_t margins[4], const XEntity* entity) const = 0;

    // The labels the drawing view shows of the observations and stations,
    // installed by the view (without one nothing is drawn).
    std::function<bool(CViseeDocument::ViseeLabels&)> m_viseeLabelsOfView;
    std::function<bool(bool&, bool&)> m_stationLabelsOfView;

    // The world box the last drawing view of the site showed when it closed
    // (x min, y min, x max, y max, z max, z min): the next one opens on it.
    std::optional<std::array<double, 6>> m_viewWindow;
    // The screen colour of each drawing colour number, built at construction:
    // 0..7 the basic colours, 8 and 9 two light tints, 10..249 the drawing
    // device's hues, 250..255 six basic colours again.
    struct PaletteEntry {
        std::uint8_t red = 0, green = 0, blue = 0, flags = 0;
    };
    static constexpr std::uint16_t kPaletteVersion = 0x300;
    std::array<PaletteEntry, 256> m_palette;
    double m_dDisplayRotation = 0;
    bool m_bContrainteDirty = false;
    struct Contrainte {
        std::int32_t nFlag = 255;
        double dEcartDistance = 0.05;
        double dEcartAngle = 0.1;
        double dSeuilCalcul = 0.0025;
    } m_contrainte;
    std::array<XLogicalFont, kConstraintStyles> m_lfContrainte;
    // The fonts of the observations and of the information tooltips.
    XLogicalFont m_lfVisees;
    XLogicalFont m_lfTooltips;
    std::array<std::uint32_t, kConstraintStyles> m_crContrainte{};

    // What the generated drawing carries (numbers, altitudes, comments...).
    std::int32_t m_nGenererFlags = 0;
};
