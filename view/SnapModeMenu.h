// The snap kinds a drawing tool offers on the command bar of the object
// palette: one row a kind, owned by the tool (its kind is the tool's shape
// id), in the order of the tools' snap menus.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CDrawTool;

struct XSnapModeRow {
    std::int32_t id = 0;
    std::string text;
    std::int32_t kind = 0;
    std::string tooltip;
    std::int32_t image = 0;
};

// Hands each row to add, as the command bar's AddMenuItem takes them.
void SnapModeMenu(const CDrawTool& tool, const std::function<void(const XSnapModeRow&)>& add);
