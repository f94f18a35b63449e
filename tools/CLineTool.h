// The line tool (shape id 0, the kind of XLine): each click ends the line
// that follows the cursor and starts the next one from the same point, so
// that a chain of lines is drawn point by point; "&Clore" closes the chain
// on its first point. Handed a grip of a selected line by the selection
// tool, it moves that end of the line to the next click.
//
// The line in progress is the tool's own until it is filed on the current
// layer. Without a current layer the chain does not start: a line that
// could not be filed would be lost at its end.
#pragma once

#include "tools/CContextTool.h"

#include <functional>
#include <string>

class XLine;

class CLineTool : public CContextTool {
public:
    static constexpr int kShape = 0;
    // The context menu's ids: quit, close the chain; 1 to 14 are the snap
    // items.
    static constexpr int kMenuQuit = 100, kMenuClose = 101;

    CLineTool();
    ~CLineTool() override;
    static void RegisterInstance();

    void BuildContextMenu(XPopupMenu& menu) const override;
    // What a choice of the context menu does (0: the menu closed).
    void OnMenuChoice(int id) override;
    void OnMouseMove(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnTypedInput(const std::string& text, XCadView* view) override;
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override;
    // 101 ("Extraire sommets", 32958) makes observations at the vertices of
    // the line whose context shows, 102 ("Implanter", 32959) stakes it out.
    void OnCommand(int index, int extra) override;
    bool AnswersIndex(int index) const override {
        return index == 13 || index == kCmdExtract || index == kCmdStakeOut;
    }
    static constexpr int kCmdExtract = 101, kCmdStakeOut = 102;
    // The "Ligne" context of the line drawn or selected; false when there is
    // no document.
    bool BuildRibbonContext(XRibbonContext& out) const override;
    // Set by the program: the main window shows the context, or its
    // stake-out category once a stake-out started.
    static std::function<void(const XRibbonContext&)> s_showRibbonContext;
    static std::function<void()> s_showStakeOutCategory;
    void OnActivate() override;
    void OnCancel() override;
    bool IsBusy() const override { return m_pEntity != nullptr; }
    void SetTrackingPoint(const double world[3], bool snapped) override;
    void PaintTracking(QPainter& painter, XCadView& view) override;
    // Files the line in progress on the chain's first point, then ends.
    void Close();
    // A line of the chain was filed: the menu offers to close it.
    bool CanClose() const;

protected:
    const RibbonHook& Ribbon() const override { return s_showRibbonContext; }

private:
    // The line in progress, ended at the point and filed on the current
    // layer; false (the line deleted) without one.
    bool FileLine(const double p[3]);
    // The device box of the rubber line, repainted when it changes.
    void InvalidateRubber() const;
    bool RubberEnds(double a[3], double b[3]) const;
    XLine* Line() const;
};
