/*
 * Gives other windows access to a view's measure box without exposing its class. Each function
 * goes through BoxOf, from the view to its field work part and on to the bar; a missing link at
 * either step means false or null, with nothing changed.
 */
#include "fieldwork/ui/MeasureBox.h"

#include "fieldwork/ui/CFieldWorkPart.h"
#include "fieldwork/ui/CMesureDialog.h"

namespace {

constexpr int kMeasureButton = 4054;

CMesureDialog* BoxOf(CCadView& view) {
    CFieldWorkPart* part = CFieldWorkPart::Of(view);
    return part ? part->Bar() : nullptr;
}

} // namespace

bool GetMeasureBoxOptions(CCadView& view, XMeasureBoxOptions& options) {
    CMesureDialog* box = BoxOf(view);
    if (!box) return false;
    options = box->GetOptions();
    return true;
}

bool SetMeasureBoxOptions(CCadView& view, const XMeasureBoxOptions& options, bool shown, bool hasInstrument) {
    CMesureDialog* box = BoxOf(view);
    if (!box) return false;
    box->SetOptions(options);
    box->UpdateLayout(shown, hasInstrument);
    return true;
}

QWidget* MeasureBoxButton(CCadView& view) {
    CMesureDialog* box = BoxOf(view);
    return box ? box->GetDlgItem(kMeasureButton) : nullptr;
}
