/*
 * Runs the plane list for the façade command and hands it a callback that turns the view upright.
 * The list calls back when a plane is chosen, so the turn does not depend on how the dialog is
 * then closed.
 */
#include "view/ui/CFoldingPlanePart.h"

#include "platform/gui/Dialog.h"
#include "settings/XCommandRegistry.h"
#include "view/ui/CDialogRabattementSelection.h"

namespace {

const XCommandTable kFoldingPlaneCommands(CFoldingPlanePart::kCommandScope, XCommandTable::kView,
                                          {CFoldingPlanePart::kCmdFacade});

} // namespace

CFoldingPlanePart::CFoldingPlanePart(CKestDoc& doc, CCadView& view, QWidget* window)
    : m_doc(doc), m_view(view) {
    m_runPlaneList = [window](CKestDoc& site, std::function<void()> onChoosePlane) {
        return CDialogRabattementSelection(site, std::move(onChoosePlane), window).Run() == platform::kIdOk;
    };
}

bool CFoldingPlanePart::OnViewCommand(int command) {
    switch (kFoldingPlaneCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        return false;
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    // Without a runner the command still counts as handled.
    if (!m_runPlaneList) return true;
    CCadView& view = m_view;
    m_runPlaneList(m_doc, [&view] {
        // The rotation is zeroed first, so the device rectangle and the display rotation are then
        // set from an upright view before the repaint.
        view.Transform().SetRotation(0.0);
        view.Transform().SetDeviceRect(view.ClientRect(), view.GetGsView());
        view.UpdateDisplayRotation();
        view.Invalidate(false);
    });
    return true;
}
