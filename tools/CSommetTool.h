// The vertex tool (id 12, the kind of a sketch vertex): the selection tool
// hands it a vertex to drag (step 6) or to edit by its menu and commands:
// the known flag, the deletion and the solve of its network.
#pragma once

#include "view/CDrawTool.h"

class XPopupMenu;
class XSommetReseau;

class CSommetTool : public CDrawTool {
public:
    static constexpr int kShape = 12;
    static constexpr int kCmdConnu = 100, kCmdDelete = 101, kCmdCompute = 102, kCmdPick = 103;

    CSommetTool();
    static void RegisterInstance();

    // The vertex handed over, with the step it is handed in (6 for a drag);
    // the selection tool hands it as every tool's entity (m_pEntity).
    void SetCurrentSommet(XSommetReseau* vertex, int step);
    XSommetReseau* GetCurrentSommet() const;

    void OnTypedInput(const std::string& text, XCadView* view) override;
    // The drop of the dragged vertex.
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override;
    // The rubber line from the vertex to the cursor while it is dragged.
    void OnMouseMove(XCadView* view, unsigned flags, XDevicePoint p) override;
    void PaintTracking(QPainter& painter, XCadView& view) override;
    // The menu of the current vertex; during a drag it cancels the drag.
    void OnRButtonDown(XCadView* view, unsigned flags, XDevicePoint p) override;
    void BuildContextMenu(XPopupMenu& menu, const XSommetReseau& vertex) const;
    void OnCommand(int index, int extra) override;
    bool AnswersIndex(int index) const override { return index >= kCmdConnu && index <= kCmdPick; }
    void OnCancel() override;
    // The vertex the commands act on: the current one, else the only
    // selected object when it is a vertex.
    XSommetReseau* Target() const;

private:
    // The rubber line's two ends, or false when none shows.
    bool RubberLine(double from[3], double to[3]) const;
    void InvalidateRubberLine() const;

    bool m_bTracking = false;
};
