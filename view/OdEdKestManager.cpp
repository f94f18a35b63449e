/*
 * Supplies the overlay's attribute flags and its lines of text; without application services the
 * DWG flags apply.
 */
#include "view/OdEdKestManager.h"

#include "document/XAppServices.h"

std::uint32_t OdEdKestManager::SetAttributes() const {
    XAppServices* app = GetAppServices();
    return !app || app->IsDwgMode() ? kFlagsDwg : kFlagsDgn;
}

void OdEdKestManager::DrawTextLine(platform::drawing::Drawer& drawer, double& y, double x, double lineStep,
                                   const std::string& text, double charWidth, double height) {
    platform::drawing::TextPrimitive t;
    // With x = 100, a text of size 5 and width 2 starts at 90.
    t.position = platform::drawing::Point3d(x - static_cast<double>(text.size()) * charWidth, y, 0);
    t.height = height;
    t.text = text;
    t.normal = platform::drawing::Vector3d::UnitZ();
    drawer.Text(t);
    y -= lineStep;
}
