// The display settings of the application that entity drawing reads at every
// pen choice, grip and marker, and the back-end the program runs with.
//
// The application fills the record at start-up; 0 stands for a setting that is
// absent. Colours are 0x00BBGGRR.
#pragma once

#include <cstdint>

struct XDisplaySettings {
    bool dwgBackEnd = true;          // false: the DGN-style database
    std::int16_t singleColour = 0;   // draw every entity in the ink colour
    std::int16_t penWidth = 0;       // pixels, least width of every pen
    std::int16_t simplified = 0;     // no dashes, no polyline widths
    std::int16_t darkBackground = 0; // ink is white on screen
    std::int16_t gripSize = 0;       // pixels
    std::int16_t markerSize = 0;     // pixels; markers from 5 on
    std::uint32_t backgroundColour = 0xFFFFFF;
    // Sagitta of the chords that stand for curves, drawing units.
    double chordDistance = 0.03;

    static XDisplaySettings& Current();
};
