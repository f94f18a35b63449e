// The tool that stands for a selected long profile (shape id 16, the kind of
// XProfil): it finds the table cell under the cursor and offers the cell
// operations (merge, partition, divide, smooth, coded object, observations,
// generalise) on the ribbon, and the profile's own (generatrix adjustment,
// cut and fill, reversal, properties) in its context menu. Points and grips
// are the polyline tool's.
#pragma once

#include "tools/CPolyTool.h"

class CCellProfil;
class CLigneProfil;
class XProfil;

class CProfilTool : public CPolyTool {
public:
    static constexpr int kShape = 16;
    // The cell commands (ribbon 32987 to 32993) and the menu's.
    static constexpr int kCmdMergeCells = 130, kCmdPartition = 131, kCmdDivide = 132, kCmdSmoothCells = 133,
                         kCmdCellObject = 134, kCmdExtractVisees = 135, kCmdGeneralise = 136,
                         kCmdProfileQuit = 137, kCmdAdjust = 138, kCmdCubatures = 139,
                         kCmdProfileProperties = 141, kCmdInvert = 142;

    CProfilTool();
    static void RegisterInstance();

    void OnRButtonDown(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnCommand(int index, int extra) override;
    bool AnswersIndex(int index) const override;
    void ShowRibbonContext() override;
    // The cell under the tracking point of the first selected profile; also
    // sets the current cell. Null on a row's header or outside the table.
    CCellProfil* FindCurrentCell();
    void BuildProfilMenu(XPopupMenu& menu) const;

    CCellProfil* m_pCurrentCell = nullptr;
    static std::function<void(const XRibbonContext&)> s_showProfilContext;

private:
    // The first selected entity when it is a long profile.
    XProfil* SelectedProfil() const;
    void OnCellCommand(int index, XProfil& profile, CCellProfil& cell);
    void Regenerate(XProfil& profile);
    void ExtractByCells(XProfil& profile, CLigneProfil& row);
};
