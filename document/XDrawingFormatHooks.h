// The windows and application values the document's drawing format
// commands reach, installed by the application at start-up (the dialogs and
// the application object live above the document). Without a hook the
// command does nothing.
#pragma once

#include <cstdint>
#include <functional>

class CKestDoc;
namespace platform::drawing {
class Database;
class ObjectId;
} // namespace platform::drawing

// What the line-weight dialog shows and returns.
struct XLineweightSettings {
    bool display = false;
    int current = -1;       // hundredths of a millimetre, -1 by layer, -2 by block, -3 the default
    int defaultWeight = 25; // the weight "the default" stands for
    int scalePosition = 0;  // the display scale's slider, (scale - 0.1) / 0.05
};

struct XDrawingFormatHooks {
    // The layer dialog over the document's DWG database, modal: its result.
    std::function<int(CKestDoc& doc)> layerDialog;
    // The colour dialog, fully open, from colour (0x00BBGGRR): false for
    // Cancel, else colour is the one chosen.
    std::function<bool(std::uint32_t& colour)> chooseColour;
    // The application's background colour of the drawing views.
    std::function<std::uint32_t()> backgroundColour;
    std::function<void(std::uint32_t colour)> setBackgroundColour;
    // The line type dialog over the database's line types, from linetype:
    // false for Cancel, else linetype is the one chosen.
    std::function<bool(platform::drawing::Database& db, platform::drawing::ObjectId& linetype)>
        chooseLinetype;
    // The line-weight dialog: false for Cancel, else settings are the ones
    // confirmed.
    std::function<bool(XLineweightSettings& settings)> lineweightDialog;
    // The host's default line weight (the document sets it through its
    // application services).
    std::function<int()> defaultLineweight;
    // The application's line-weight display scale.
    std::function<double()> lineweightScale;
    std::function<void(double scale)> setLineweightScale;
    // The multiline style dialog, editing the database's styles: true for OK.
    std::function<bool(platform::drawing::Database& db)> multilineStyleDialog;
};

XDrawingFormatHooks& DrawingFormatHooks();
