// The batter-board tool (shape id 23, the kind of XChaise): each click ends
// the board that follows the cursor and starts the next one at the same
// point, so that a chain of boards is drawn point by point; "&Clore" closes
// the chain on its first point. Handed a grip of a selected board by the
// selection tool, it moves that end of the board to the next click.
//
// The tool has no ribbon category: it hides the tools' contexts. The board
// in progress is the tool's own until it is filed on the current layer;
// without a current layer the chain does not start.
#pragma once

#include "tools/CContextTool.h"

#include <string>

class XChaise;

class CChaiseTool : public CContextTool {
public:
    static constexpr int kShape = 23;
    static constexpr int kMenuQuit = 100, kMenuClose = 101;

    CChaiseTool();
    ~CChaiseTool() override;
    static void RegisterInstance();

    void BuildContextMenu(XPopupMenu& menu) const override;
    void OnMenuChoice(int id) override;
    void OnMouseMove(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnTypedInput(const std::string& text, XCadView* view) override;
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override;
    void OnCommand(int index, int extra) override;
    bool AnswersIndex(int index) const override { return index == 13; }
    bool BuildRibbonContext(XRibbonContext&) const override { return false; }
    void OnActivate() override;
    void OnCancel() override;
    bool IsBusy() const override { return m_pEntity != nullptr; }
    void SetTrackingPoint(const double world[3], bool snapped) override;
    void PaintTracking(QPainter& painter, XCadView& view) override;
    // Files the board in progress on the chain's first point, then ends.
    void Close();
    // A board of the chain was filed: the menu offers to close it.
    bool CanClose() const;

protected:
    const RibbonHook& Ribbon() const override;

private:
    // The board in progress, ended at the point and filed on the current
    // layer; false (the board deleted) without one.
    bool FileBoard(const double p[3]);
    void InvalidateRubber() const;
    bool RubberEnds(double a[3], double b[3]) const;
    XChaise* Board() const;
};
