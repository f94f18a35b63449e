#include "view/ui/CCadastreCommandsPart.h"

#include "document/XDocFacets.h"
#include "gis/ui/CContourDialog.h"
#include "gis/ui/XDMPCDialogs.h"
#include "settings/XCommandRegistry.h"

namespace {

const XCommandTable kCadastreCommands(CCadastreCommandsPart::kCommandScope, XCommandTable::kView,
                                      {CCadastreCommandsPart::kCmdContours, CCadastreCommandsPart::kCmdDMPC});

} // namespace

CCadastreCommandsPart::CCadastreCommandsPart(CKestDoc& doc, QWidget* window)
    : m_doc(doc), m_pWindow(window) {}

bool CCadastreCommandsPart::OnViewCommand(int command) {
    switch (kCadastreCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        return false;
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    // The lists are the hubs of their objects: what they change is filed
    // in the document as it is done, so their answer matters not.
    if (command == kCmdContours) {
        CContourDialog dialog(&m_doc, m_pWindow);
        dialog.DoModal();
    } else {
        XDMPCListeDialog dialog(m_doc, m_pWindow);
        dialog.DoModal();
    }
    return true;
}
