// The insert tool (shape id 6, the kind of XInsert): the tool the selection
// tool hands a block reference's grip to. The next click moves the
// reference's insertion point there (its attributes with it); a reference to
// an anonymous block ("*X...") is refused with the exclamation sound. Its
// menu is the line tool's, and a selected reference shows the command
// tool's context.
#pragma once

#include "view/CDrawTool.h"

class XInsert;

class CInsertTool : public CDrawTool {
public:
    static constexpr int kShape = 6;
    static constexpr int kMenuQuit = 100, kMenuClose = 101;

    CInsertTool();
    static void RegisterInstance();

    void OnRButtonDown(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnMouseMove(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnTypedInput(const std::string& text, XCadView* view) override;
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override;
    void ShowRibbonContext() override;
    void OnCancel() override;
    bool IsBusy() const override { return m_pEntity != nullptr; }
    // The reference where the drag would put it, over the view's picture.
    void PaintTracking(QPainter& painter, XCadView& view) override;
    // What a choice of the menu does (0: the menu closed).
    void OnMenuChoice(int id);

private:
    XInsert* Insert() const;
    void InvalidateGhost() const;
};
