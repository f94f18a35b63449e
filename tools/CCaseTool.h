// The sheet-box tool (shape id 26, the kind of XCase): a click makes the
// map-sheet box of the grid cell under it, or builds the cells of the box
// already there again, and hands the box to the selection tool. It also
// carries the commands of a selected box: extract its streets from the
// drawing's texts, edit its identification and its street list, and cut
// its delivery files.
//
// The grid's cells are 140 wide and 100 high, their corners truncated
// toward zero: a click at (-10, -10) is in the cell of corner (0, 0).
#pragma once

#include "tools/CContextTool.h"

#include <functional>
#include <string>

class XCase;

class CCaseTool : public CContextTool {
public:
    static constexpr int kShape = 26;
    static constexpr int kCmdQuit = 100, kCmdEdit = 101, kCmdExtract = 102, kCmdEditStreets = 103,
                         kCmdCut = 104;
    static constexpr double kCellWidth = 140, kCellHeight = 100;

    CCaseTool();
    static void RegisterInstance();

    // The corner of the grid cell that holds the point.
    static void CellCorner(double x, double y, double& cornerX, double& cornerY);

    void BuildContextMenu(XPopupMenu& menu) const override;
    void OnMenuChoice(int id) override;
    void OnTypedInput(const std::string& text, XCadView* view) override;
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override;
    void OnCommand(int index, int extra) override;
    bool AnswersIndex(int index) const override;
    bool BuildRibbonContext(XRibbonContext& out) const override;
    void OnActivate() override;
    void OnCancel() override;
    bool IsBusy() const override { return m_pEntity != nullptr; }

    // Set by the program: the main window shows the context; the streets
    // named by the drawing's texts are added to a box (their number).
    static std::function<void(const XRibbonContext&)> s_showRibbonContext;
    static std::function<int(XCase& box)> s_updateVoiesFromTextes;
    // The box's dialogs; true when confirmed.
    static std::function<bool(XCase& box)> s_editCase, s_editVoies;

protected:
    const RibbonHook& Ribbon() const override { return s_showRibbonContext; }

private:
    // The one selected entity when it is a box; none otherwise.
    static XCase* SelectedCase();
    void Cut(bool ask);
};
