// A tool with a context of its own: a right click opens its menu, its ribbon
// shows the category that its state builds, through the hook the program set
// for that tool class (the base tool's ribbon without one). The tools that
// carry the commands of one object handed over by the selection tool (a
// point, a station, a reference) also share their prompt and how they let
// the object go.
#pragma once

#include "tools/XRibbonContext.h"
#include "view/CDrawTool.h"

#include <functional>

class XPopupMenu;

// The enabled entries of a tool's menu before its first separator (the snap
// modes follow it), as the options of the tool's prompt.
std::vector<XPromptOption> PromptOptionsOfMenu(const XPopupMenu& menu);

class CContextTool : public CDrawTool {
public:
    using RibbonHook = std::function<void(const XRibbonContext&)>;

    void OnRButtonDown(XCadView* view, unsigned flags, XDevicePoint p) override;
    void ShowRibbonContext() override;
    virtual void BuildContextMenu(XPopupMenu& menu) const = 0;
    virtual bool BuildRibbonContext(XRibbonContext& out) const = 0;
    // The menu's choice, 0 when it was closed: the tool's command.
    virtual void OnMenuChoice(int id) {
        if (id) OnCommand(id, 0);
    }
    // The prompt's options are the entries of the menu.
    std::vector<XPromptOption> PromptOptions() const override;
    void RunPromptOption(int id) override { OnMenuChoice(id); }

protected:
    using CDrawTool::CDrawTool;
    // The program's ribbon hook of the tool's class.
    virtual const RibbonHook& Ribbon() const = 0;
    // The base activation, then the prompt of that string id.
    void ActivateWithPrompt(int promptId);
    // The handed-over object is let go: freed when the tool made it and it
    // never reached the drawing (owned), else redrawn without its marks;
    // then the command line is cleared and the base cancel runs.
    void ReleaseHeldEntity(bool owned);
};
