// The drawing view's overlay drawable: registered with the viewer's device,
// it is drawn over the drawing on every update (never cached) and asks for
// the viewport draw, where the survey state is drawn at screen size.
#pragma once

#include "platform/drawing/Drawer.h"
#include "platform/drawing/GsDevice.h"

#include <cstdint>
#include <functional>
#include <string>

class OdEdKestManager : public platform::drawing::GsDrawable {
public:
    // The drawable's attribute flags on DWG and on DGN drawings.
    static constexpr std::uint32_t kFlagsDwg = 257;
    static constexpr std::uint32_t kFlagsDgn = 320;

    // The flags of the application's mode.
    std::uint32_t SetAttributes() const;
    // Nothing in the world draw, so that the viewport draw is asked for.
    bool WorldDraw() const { return false; }
    void Draw(platform::drawing::ViewportDrawer& drawer) const override {
        if (m_viewportDraw) m_viewportDraw(drawer);
    }
    std::function<void(platform::drawing::ViewportDrawer&)> m_viewportDraw;

    // One line of text right-aligned at x (its start x less its character
    // count times the style's character width) at the line height y, along
    // the X axis with Z as normal; y then goes down by the line step.
    static void DrawTextLine(platform::drawing::Drawer& drawer, double& y, double x, double lineStep,
                             const std::string& text, double charWidth, double height);
};
