// The arrow keys of a drawing view turn a connected motorised instrument
// instead of panning: the field work, which knows the view's link, answers
// whether the view's document has an instrument connected and whether a
// motion it started is still running.
#pragma once

#include <functional>

class XCadView;

namespace instrument_keys {

// The view commands the arrows send (their menu texts name the motion).
constexpr int kCmdDroite = 2314;
constexpr int kCmdGauche = 2315;
constexpr int kCmdBas = 2316;
constexpr int kCmdHaut = 2317;
// Stops the motion: sent when an arrow is released.
constexpr int kCmdAnnuler = 7029;

struct Hooks {
    std::function<bool(XCadView* view)> connected;
    std::function<bool(XCadView* view)> motionRunning;
};
// Installed once by the application; empty, the arrows always pan.
Hooks& Get();

// The command an arrow key (Windows virtual key) sends, 0 for any other key.
int CommandOfArrow(unsigned key);

} // namespace instrument_keys
