// The windows and application values the document's drawing format
// commands reach, installed by the application at start-up (the dialogs and
// the application object live above the document). Without a hook the
// command does nothing.
#pragma once

#include <cstdint>
#include <functional>

class CKestDoc;

struct XDrawingFormatHooks {
    // The layer dialog over the document's DWG database, modal: its result.
    std::function<int(CKestDoc& doc)> layerDialog;
    // The colour dialog, fully open, from colour (0x00BBGGRR): false for
    // Cancel, else colour is the one chosen.
    std::function<bool(std::uint32_t& colour)> chooseColour;
    // The application's background colour of the drawing views.
    std::function<std::uint32_t()> backgroundColour;
    std::function<void(std::uint32_t colour)> setBackgroundColour;
};

XDrawingFormatHooks& DrawingFormatHooks();
