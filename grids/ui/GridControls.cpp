#include "grids/ui/GridControls.h"

#include "grids/ui/XArrayView.h"
#include "platform/gui/Controls.h"
#include "ui/controls/CustomControls.h"

void RegisterGridControls() {
    RegisterCustomControls();
    platform::ReplaceControlClass("VexaGrid", [](const platform::ControlTemplate& item, QWidget* parent) {
        // The dialog gives the grid its layout, dictionary and rows once it
        // knows them (XArrayView::LoadLayout, SetDictionary, AttachToControl).
        auto* grid = new XArrayView("", nullptr, false, parent);
        platform::SetControlIdentity(grid, item.id, "VexaGrid", item.style);
        return static_cast<QWidget*>(grid);
    });
}
