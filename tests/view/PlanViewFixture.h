// A drawing view on a window of its own making: a plan of 0.01 m a pixel,
// 2 m by 1 m on 200 by 100 pixels, device (100, 50) at world (0, 0).
#pragma once

#include "platform/drawing/GsView.h"
#include "view/CCadView.h"

#include <string>

namespace kst::test {

struct PlanWindow : XViewWindow {
    XDeviceRect ClientRect() const override { return {0, 0, 200, 100}; }
    void InvalidateRect(const XDeviceRect*, bool) override {}
    void UpdateWindow() override {}
    void PostPaint() override {}
    bool AskYesNo(const std::string&) override { return false; }
};

struct PlanView : CCadView {
    explicit PlanView(CKestDoc* doc) : CCadView(doc) {
        gs.SetViewport(0, 0, 200, 100);
        gs.SetView({0, 0, 100}, {0, 0, 0}, {0, 1, 0}, 2, 1);
        m_transform.SetGsView(&gs);
    }
    platform::drawing::GsView* GetGsView() override { return &gs; }
    platform::drawing::GsView gs;
};

} // namespace kst::test
