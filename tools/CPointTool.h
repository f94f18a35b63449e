// The point tool (shape id 3): the commands of one drawn point handed over
// by the selection tool: stake it out or delete it. Points are not made
// here: a click only runs the base behaviour. The stake-out steps serve the
// station tool too.
#pragma once

#include "tools/CContextTool.h"

#include <functional>

class CPointTool : public CContextTool {
public:
    static constexpr int kShape = 3;
    static constexpr int kCmdImplanter = 100, kCmdSupprimer = 105, kCmdSortir = 106;

    CPointTool();
    static void RegisterInstance();

    void BuildContextMenu(XPopupMenu& menu) const override;
    void OnTypedInput(const std::string& text, XCadView* view) override;
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override;
    void OnCommand(int index, int extra) override;
    bool AnswersIndex(int index) const override {
        return index == 13 || index == kCmdImplanter || index == kCmdSupprimer || index == kCmdSortir;
    }
    bool BuildRibbonContext(XRibbonContext& out) const override;
    void OnActivate() override;
    void OnCancel() override;
    bool IsBusy() const override { return m_pEntity != nullptr; }

    // The view leaves its selection to the selection tool, goes to stake-out
    // mode, aims at the point, centres on it and shows the field-work ribbon.
    static void StakeOutAt(const double p[3]);

    static std::function<void(const XRibbonContext&)> s_showRibbonContext;
    static std::function<void()> s_showStakeOutCategory;

protected:
    const RibbonHook& Ribbon() const override { return s_showRibbonContext; }
};
