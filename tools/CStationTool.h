// The station tool (shape id 14): the commands of one survey station shown
// in the drawing, handed over by the selection tool: stake-out of its point,
// instrument height, known coordinates, code and deletion. A click only runs
// the base behaviour.
#pragma once

#include "tools/CContextTool.h"

#include <functional>
#include <string>

class CKestDoc;
class CStationVavo;

class CStationTool : public CContextTool {
public:
    static constexpr int kShape = 14;
    enum Command {
        kCmdImplanter = 100,
        kCmdHauteur = 101,
        kCmdConnaissances = 102,
        kCmdSupprimer = 103,
        kCmdSortir = 104,
        kCmdCode = 105
    };

    CStationTool();
    static void RegisterInstance();

    void BuildContextMenu(XPopupMenu& menu) const override;
    void OnTypedInput(const std::string& text, XCadView* view) override;
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override;
    void OnCommand(int index, int extra) override;
    bool AnswersIndex(int index) const override { return index == 13 || (index >= 100 && index <= 105); }
    bool BuildRibbonContext(XRibbonContext& out) const override;
    void OnActivate() override;
    void OnCancel() override;
    bool IsBusy() const override { return m_pEntity != nullptr; }
    CStationVavo* Edited() const;

    // The dialogs, set by the program (without them: Cancel).
    static std::function<bool(double& height)> s_askInstrumentHeight; // 11330
    // What is known of the station (737), on a working station holding its
    // flags, computed X, Y, Z and V0: true on OK, with flags and known X, Y, Z.
    static std::function<bool(CKestDoc& doc, CStationVavo& working, CStationVavo& station)> s_editKnowledge;
    static std::function<bool(CKestDoc& doc, std::string& code)> s_chooseCode; // 9235
    static std::function<void(const XRibbonContext&)> s_showRibbonContext;

protected:
    const RibbonHook& Ribbon() const override { return s_showRibbonContext; }
};
