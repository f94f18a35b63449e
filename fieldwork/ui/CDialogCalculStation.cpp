/*
 * Runs the station calculation as a loop between a shared computation object and the window:
 * SaveFields copies the instrument height, the altimetry box and the grid's selection into it,
 * Compute works on them, and ShowFields and ShowList bring the results back. The computation
 * object is the caller's and holds the sights; the dialog keeps plain pointers to them for the
 * grid. Handlers that use the selection call SaveFields first, because until then it lives in the
 * grid.
 */
#include "fieldwork/ui/CDialogCalculStation.h"

#include "compute/CStationVavo.h"
#include "document/XDocFacets.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CCarnetView.h"
#include "fieldwork/ui/CDialogOrientationVisee.h"
#include "fieldwork/ui/StationDialogFields.h"
#include "instruments/StatusMessages.h"
#include "platform/gui/Commands.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

using namespace stationfields;

CDialogCalculStation::CDialogCalculStation(CStationComputation& computation, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_calcul(computation) {}

CDialogCalculStation::~CDialogCalculStation() = default;

bool CDialogCalculStation::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    m_pGrid = new CCarnetView(&m_calcul.Document(), this, "MISEENSTATION");
    m_pGrid->AttachToControl(GetDlgItem(kGrille), FieldBookOf(&m_calcul.Document()), nullptr);
    ShowList();
    // The stored selection must reach the grid, and the fields must be filled, before OnCalculer:
    // it starts with SaveFields, which overwrites the stored selection and the height with what
    // the window holds.
    std::vector<std::uint32_t> marks;
    for (const int row : m_calcul.m_selected)
        marks.push_back(static_cast<std::uint32_t>(row));
    m_pGrid->SetSelectedRecords(marks);
    ShowFields();
    OnCalculer();
    return result;
}

void CDialogCalculStation::ShowList() {
    // m_rows is a member because the grid is given its address. It holds unowned pointers into
    // List(), so it is rebuilt after an edit or a deletion there.
    m_rows.clear();
    for (const auto& v : m_calcul.List())
        m_rows.push_back(v.get());
    if (m_pGrid) m_pGrid->ShowViseeList(&m_rows);
}

void CDialogCalculStation::ShowFields() {
    const CStationVavo& s = m_calcul.Station();
    SetDialogItemText(this, kStation, s.m_strNumSt);
    SetChecked(this, kAltimetrie, m_calcul.m_nAltimetrie & 1);
    SetNumber(this, kX, s.m_dXst, 3);
    SetNumber(this, kY, s.m_dYst, 3);
    SetNumber(this, kZ, s.m_dZst, 3);
    SetNumber(this, kV0, s.m_dV0, 4);
    SetNumber(this, kHt, s.m_dHt, 3);
    SetNumber(this, kEcartX, m_calcul.m_dMaxX, 3);
    SetNumber(this, kEcartY, m_calcul.m_dMaxY, 3);
    SetNumber(this, kEcartZ, m_calcul.m_dMaxZ, 3);
    SetNumber(this, kEcartV0, m_calcul.m_dMaxV0, 4);
}

void CDialogCalculStation::SaveFields() {
    m_calcul.Station().SetHT(Number(this, kHt, m_calcul.Station().m_dHt));
    // Replaces bit 0 alone: with the box ticked 6 becomes 7, with it clear 7 becomes 6, and the
    // higher bits stay.
    m_calcul.m_nAltimetrie = (m_calcul.m_nAltimetrie & ~1) | (IsChecked(this, kAltimetrie) ? 1 : 0);
    if (m_pGrid) m_calcul.m_selected = m_pGrid->GetSelectedRecords();
}

void CDialogCalculStation::OnCalculer() {
    SaveFields();
    // On failure the fields and rows are not refreshed and keep what they showed.
    if (!m_calcul.Compute()) {
        LinkMessage(kMbIconInformation, GetString(53145));
        return;
    }
    ShowFields();
    ShowList();
}

void CDialogCalculStation::OnNouvelleVisee() {
    EndDialog(kNouvelleVisee);
}

bool CDialogCalculStation::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) != platform::kNotifyClicked)
        return GModalDialog::OnCommand(wParam, sender);
    switch (static_cast<int>(platform::CommandId(wParam))) {
    case kCalculer:
        OnCalculer();
        return true;
    case kNouvelleVisee:
        OnNouvelleVisee();
        return true;
    case kModifier:
        SaveFields();
        if (!m_calcul.m_selected.empty()) {
            const int row = m_calcul.m_selected.front();
            if (row >= 0 && static_cast<std::size_t>(row) < m_calcul.List().size()) {
                CDialogOrientationVisee edit(m_calcul.Document(), *m_calcul.List()[row], &m_calcul.Station(),
                                             true, m_calcul.List().size(), this);
                CVisee fix;
                // Without a fix, or without a function to ask for one, the dialog gets null. fix
                // is declared in this block so that its address stays valid during Run.
                const bool recent = m_calcul.localisationFix && m_calcul.localisationFix(fix);
                edit.SetLocalisation(recent ? &fix : nullptr, &m_calcul.List());
                edit.Run();
                ShowList();
            }
        }
        return true;
    case kSupprimer:
        SaveFields();
        if (LinkMessage(kMbYesNo | kMbIconQuestion, GetString(53074)) == kIdYes) m_calcul.DeleteSelected();
        ShowList();
        return true;
    default:
        return GModalDialog::OnCommand(wParam, sender);
    }
}

void CDialogCalculStation::OnOK() {
    SaveFields();
    m_calcul.FileSights();
    EndDialog(platform::kIdOk);
}
