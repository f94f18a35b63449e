// What a click on a palette row does: start the code tool with a code, open
// a code chooser, switch page, type a macro, locate or continue an open
// code, and ask a connected instrument to measure. The decisions are made
// here; the view, its command line, the code choosers and the code tool are
// reached through XPaletteTarget, which the drawing view's side implements.
#pragma once

#include "properties/palette/CPaletteModel.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

class CCode;
class CVisee;
class XCode;

enum class PaletteChooser { Point, Symbol, OrientedSymbol, Line };

// The main instrument link and the detector link, as a click needs them.
struct PaletteLinkState {
    bool running = false;
    int family = 0;
    int protocol = 0;
    bool recording = false;
    bool detectorRunning = false;
    bool detectionAlignment = false; // the application's detection-alignment switch
};

// What the code tool is given when a palette item starts it.
struct PaletteCodeToolStart {
    std::string code;
    std::string objectName;
    std::uint32_t colour = kNoPaletteColour;
    bool setLinks = false;
    std::array<std::string, 3> links; // each through ChooseAlignementCode first
    bool continueObject = false;      // step 5 on the open code's object
    bool confirmNewObject = false;    // ConfirmNewOpenObject on code and object name
};

class XPaletteTarget {
public:
    virtual ~XPaletteTarget() = default;
    virtual PaletteLinkState LinkState() const = 0;
    virtual void SetInput(const std::string& text) = 0;
    // Opens a chooser; the presets given (null: keep) hold during the
    // chooser and the previous ones come back after. True when confirmed.
    virtual bool ChooseCode(PaletteChooser chooser, const std::string* theme, const std::string* classe,
                            int displayKind) = 0;
    // Makes the code tool current, with its ribbon context or not yet.
    virtual void SelectCodeTool(bool showRibbon) = 0;
    virtual void StartCodeTool(const PaletteCodeToolStart& start) = 0;
    virtual void ClearSelection() = 0;
    virtual void CenterOnObservation(const CVisee& observation) = 0;
    // Selects the object alone and makes the selection tool current.
    virtual void SelectCodedObject(XCode& object) = 0;
    virtual void SetDetectionAlignmentCode(const std::string& code) = 0;
    // The current page changed: store it, write the options, hint 42.
    virtual void PageChanged(int page) = 0;
    // Speaks and shows "Mesure" when speak, and posts the command to the view.
    virtual void RequestMeasure(int command, bool speak) = 0;
    // A row put in the list by a drawing tool goes back to that tool.
    virtual void ToolCommand(int shape, int id) = 0;
};

// Command ids posted to the view after a completed action.
inline constexpr int kCmdDemandeMesure = 6517;
inline constexpr int kCmdEnregistrer = 2268;

// The clock of the guard against repeated clicks while an instrument
// measures (one for every palette list); monotonic, in milliseconds.
using PaletteClock = std::function<std::int64_t()>;
void SetPaletteClock(PaletteClock clock);
void ResetPaletteClickGuard();

// Runs a clicked row. The open codes come from the document, latest first.
void RunPaletteRow(CPaletteModel& model, const CCmdMenuItem& row, XPaletteTarget& target,
                   const CKestDoc* document);
