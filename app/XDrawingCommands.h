// The drawing commands the program adds to the command stack: ZOOM of the
// DGN view, and SELECT and VIEW of the DWG view.
//
// They act on the view of the command context through XDrawingView; a
// command that needs a view and finds none is cancelled.
#pragma once

#include "app/XCommandServices.h"

class XDrawingView {
public:
    virtual ~XDrawingView() = default;
    virtual void ZoomBy(double factor) = 0;
    // Nothing when the active model is empty.
    virtual void ZoomExtents() = 0;
    // The selection with the view's working set as the starting set; false
    // when the user gave up.
    virtual bool SelectObjects() { return false; }
    // The named-views dialog; true on OK.
    virtual bool ShowNamedViews() { return false; }
};

class Cmd_ZOOM : public XCommand {
public:
    static constexpr const char* kPrompt =
        "Specify corner of window, enter a scale factor (nX or nXP), or\n"
        "[All/Center/Dynamic/Extents/Previous/Scale/Window/Object] <real time>:";
    static constexpr const char* kKeywords = "All Center Dynamic Extents Previous Scale Window Object";
    static constexpr const char* kBadInput = "Requires a distance, numberX, or option keyword.";

    std::string GlobalName() const override { return "ZOOM"; }
    std::string GroupName() const override { return "ZOOM"; }
    void Execute(XCommandContext& ctx) override;

    // The factor of a typed answer: a number alone or followed by "X" (any
    // case). False for no number or anything else after it ("2xp", "2y").
    static bool ParseFactor(const std::string& text, double& factor);
};

class Cmd_SELECT : public XCommand {
public:
    std::string GlobalName() const override { return "SELECT"; }
    std::string GroupName() const override { return "ODAMFCAPP"; }
    void Execute(XCommandContext& ctx) override;
};

class Cmd_VIEW : public XCommand {
public:
    std::string GlobalName() const override { return "VIEW"; }
    std::string GroupName() const override { return "ODAMFCAPP"; }
    void Execute(XCommandContext& ctx) override;
};
