// The drawing view's commands of the floor-plan sketch: the ones that make
// the constraint tool current with a kind, and those that manage the
// document's sketch networks (create, rename, delete, choose, compute, undo
// a computation, the presentation options, the lot extraction and the
// known marks of a selected constraint's ends) and the ribbon's choice of a
// dimension's style.
#pragma once

#include <functional>
#include <string>

class CCadView;
class CDrawTool;

struct XSketchCommandHooks {
    // The position chosen in the ribbon's network selector (34195); -1
    // without one (set by the main frame, which owns the combo box).
    static std::function<int()> s_networkComboPosition;
    // The style chosen in the ribbon's dimension-style list (34312); false
    // without a choice (set by the main frame).
    static std::function<bool(std::string& style)> s_dimensionStyleChoice;
    // Gives the style to the constraint tool's own object when it is a
    // dimension; false otherwise (set by the tools).
    static std::function<bool(const std::string& style)> s_applyToolDimensionStyle;
    // Switches the constraint tool's attachment mode on (set by the tools).
    static std::function<void(CDrawTool& tool)> s_switchAttachmentOn;
};

// Runs a sketch command of the view; false when the command is not one.
bool RunSketchCommand(CCadView& view, int command);
