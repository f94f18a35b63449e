#include "view/SnapModeMenu.h"

#include "settings/Texts.h"
#include "view/CDrawTool.h"

void SnapModeMenu(const CDrawTool& tool, const std::function<void(const XSnapModeRow&)>& add) {
    // The ids are the one-shot snap bits the palette's rows set.
    static constexpr struct {
        std::int32_t id;
        std::uint32_t text;
    } kRows[] = {{1, 55081}, {2, 55082}, {3, 55083},  {4, 55084},  {14, 24469}, {5, 55085},
                 {6, 55086}, {7, 55087}, {8, 55088}, {10, 55089}, {11, 55090}, {12, 55091}};
    if (!add) return;
    for (const auto& row : kRows)
        add(XSnapModeRow{row.id, GetString(row.text), tool.GetShape(), {}, 0});
}
