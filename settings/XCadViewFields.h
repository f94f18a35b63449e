// The drawing view's values that the settings fill: the labels it shows,
// the current prism height and next point number, and the place of its
// code-command bar, with the moments at which the view reads and writes them.
//
// A plain record for now: the drawing view sits above this folder and takes
// these fields over (with its own GNSS parameters, read at construction).
#pragma once

#include "settings/XWindowRect.h"

#include <cstdint>
#include <string>

struct XCadViewFields {
    std::int32_t m_bNumptVisee = 1;
    std::int32_t m_bNumptPoint = 1;
    std::int32_t m_bNumptStation = 1;
    std::int32_t m_bAltiVisee = 0;
    std::int32_t m_bAltiPoint = 0;
    std::int32_t m_bAltiStation = 0;
    std::int32_t m_bCodeVisee = 0;
    double m_dHt = 1.5;      // current prism height, metres
    std::string m_strNumpt;  // next point number
    XWindowRect m_rcCmdCode; // code-command bar, pixels
    std::uint8_t m_bCmdCodeVisible = 1;

    // When the view is built: the labels.
    void ReadAtConstruction();
    // On the view's first update: prism height, point number, command bar.
    void ReadAtFirstUpdate();
    // When the view is destroyed: the labels and the prism height. The point
    // number is written as the store holds it now, so a number changed
    // elsewhere meanwhile is kept: the view never changes it.
    void WriteAtDestruction() const;
};
