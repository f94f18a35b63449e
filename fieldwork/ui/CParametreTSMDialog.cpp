/*
 * Turns the clicks of five buttons into actions on the link's data collector: three toggle a
 * display directly through the link's Tsm, two post a command to the link, which is held by
 * reference and must outlive the dialog.
 */
#include "fieldwork/ui/CParametreTSMDialog.h"

#include "instruments/CRecepThreadInfo.h"
#include "platform/gui/Commands.h"

CParametreTSMDialog::CParametreTSMDialog(CRecepThreadInfo& link, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_link(link) {}

bool CParametreTSMDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (!IsCreated() || platform::CommandCode(wParam) != platform::kNotifyClicked)
        return GModalDialog::OnCommand(wParam, sender);
    const int id = static_cast<int>(platform::CommandId(wParam));
    // Without the data collector's pipes there is nothing to show.
    const bool tsm = m_link.Tsm.IsOpen();
    switch (id) {
    case kStationTotaleId:
        if (tsm) m_link.Tsm.ToggleTacStatus(m_link);
        return true;
    case kGpsId:
        if (tsm) m_link.Tsm.ToggleGpsStatus(m_link);
        return true;
    case kSenseursId:
        if (tsm) m_link.Tsm.ToggleToolboxDevices(m_link);
        return true;
    case kParametresCapteursId:
        if (tsm) m_link.PostCommand(kCmdParametresCapteurs);
        return true;
    case kParametresTsmId:
        if (tsm) m_link.PostCommand(kCmdParametresTsm);
        return true;
    default:
        return GModalDialog::OnCommand(wParam, sender);
    }
}
