/*
 * Edits a station in place: the three boxes say which of XY, Z and V0 are known, and the matching
 * number fields are open only for those. ShowFields copies the station to the window and
 * SaveFields copies the window back; picking another station or a sight fills the station first
 * and then shows it. There is no working copy, so a clicked box or a picked source changes the
 * caller's station at once, before OK.
 */
#include "fieldwork/ui/CDialogCoordonneesStation.h"

#include "compute/CStationVavo.h"
#include "compute/ui/CListeStationDialog.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CListeViseeDialog.h"
#include "fieldwork/CStationSetup.h"
#include "fieldwork/ui/StationDialogFields.h"
#include "platform/gui/Commands.h"

using namespace stationfields;

CDialogCoordonneesStation::CDialogCoordonneesStation(XDocFieldBook& doc, CStationVavo& station,
                                                     QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_doc(doc), m_station(station) {}

bool CDialogCoordonneesStation::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    ShowFields();
    return result;
}

void CDialogCoordonneesStation::ShowFields() {
    SetChecked(this, kConnuXY, m_station.m_nFlags & CStationVavo::kKnownXY);
    SetChecked(this, kConnuZ, m_station.m_nFlags & CStationVavo::kKnownZ);
    SetChecked(this, kConnuV0, m_station.m_nFlags & CStationVavo::kKnownV0);
    SetNumber(this, kX, m_station.m_dXst, 3);
    SetNumber(this, kY, m_station.m_dYst, 3);
    SetNumber(this, kZ, m_station.m_dZst, 3);
    SetNumber(this, kV0, m_station.m_dV0, 4);
    EnableFields();
}

void CDialogCoordonneesStation::SaveFields() {
    // Set takes a position, 0 for XY, 1 for Z and 2 for V0, where the reads in ShowFields and
    // EnableFields use the kKnown masks.
    m_station.Set(0, IsChecked(this, kConnuXY));
    m_station.Set(1, IsChecked(this, kConnuZ));
    m_station.Set(2, IsChecked(this, kConnuV0));
    m_station.m_dXst = Number(this, kX, m_station.m_dXst);
    m_station.m_dYst = Number(this, kY, m_station.m_dYst);
    m_station.m_dZst = Number(this, kZ, m_station.m_dZst);
    m_station.m_dV0 = Number(this, kV0, m_station.m_dV0);
}

void CDialogCoordonneesStation::EnableFields() {
    Enable(this, kX, m_station.m_nFlags & CStationVavo::kKnownXY);
    Enable(this, kY, m_station.m_nFlags & CStationVavo::kKnownXY);
    Enable(this, kZ, m_station.m_nFlags & CStationVavo::kKnownZ);
    Enable(this, kV0, m_station.m_nFlags & CStationVavo::kKnownV0);
}

bool CDialogCoordonneesStation::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    if (platform::CommandCode(wParam) != platform::kNotifyClicked)
        return GModalDialog::OnCommand(wParam, sender);
    if (id == kConnuXY || id == kConnuZ || id == kConnuV0) {
        // EnableFields looks at the station's flags and not at the boxes, so the new tick has to
        // be saved first; otherwise ticking Z would leave its field closed.
        SaveFields();
        EnableFields();
        return true;
    }
    if (id == kDeStation) {
        int index = -1;
        CListeStationDialog list(&index, this, &m_doc);
        // index stays -1 unless the list sets it. The bounds test keeps GetAt within the array:
        // with 4 stations only 0 to 3 pass.
        if (list.Run() == platform::kIdOk && index >= 0 && index < m_doc.m_arrStations.GetCount()) {
            TakeStationCoordinates(m_station, *m_doc.m_arrStations.GetAt(index));
            ShowFields();
        }
        return true;
    }
    if (id == kDeVisee) {
        int index = -1;
        CListeViseeDialog list(&index, this, &m_doc);
        if (list.Run() == platform::kIdOk && index >= 0 && index < m_doc.m_arrVisees.GetCount()) {
            TakeStationCoordinates(m_station, *m_doc.m_arrVisees.GetAt(index));
            // Boxes, numbers and open fields are redrawn together from the station, over any
            // typing not yet saved.
            ShowFields();
        }
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CDialogCoordonneesStation::OnOK() {
    SaveFields();
    EndDialog(platform::kIdOk);
}
