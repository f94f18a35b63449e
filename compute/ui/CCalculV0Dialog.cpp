/*
 * Computes a station's V0 from the sightings selected in a grid and holds the figures in the
 * dialog until the user answers for them. OnInitDialog picks the station, ties the result fields
 * to the members and lists the sightings; FillVisees rebuilds that list when the station changes.
 * OnCalculer hands the selection to ComputeV0 and sets m_bComputed, the mark of a result still
 * waiting for an answer. OnStationChange and OnOK test that mark to decide whether Validate must
 * run.
 */
#include "compute/ui/CCalculV0Dialog.h"

#include "compute/CStationVavo.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CCarnetView.h"
#include "platform/gui/Commands.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

constexpr unsigned kNoSight = 54309, kCannotCompute = 54310, kValidate = 54311;

} // namespace

CCalculV0Dialog::CCalculV0Dialog(CKestDoc& doc, CStationVavo* station, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_doc(doc), m_fieldBook(*FieldBookOf(&doc)), m_pStation(station) {}

CCalculV0Dialog::~CCalculV0Dialog() = default;

// A target that is itself a station is judged by IsUsableTarget alone; the sighting's own
// georeference counts only when no station bears the point's name.
bool CCalculV0Dialog::IsUsable(const CKestDoc& doc, const CVisee& visee) {
    const XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    if (const CStationVavo* target = fieldBook.FindStation(visee.m_strPoint)) return target->IsUsableTarget();
    return visee.IsGeoreferenced();
}

void CCalculV0Dialog::ClearResults() {
    m_nCount = 0;
    m_dMinimum = m_dMaximum = m_dV0 = m_dEcart = 0;
}

bool CCalculV0Dialog::OnInitDialog() {
    ClearResults();
    m_bComputed = false;
    if (!m_pStation) m_pStation = m_fieldBook.GetStation(0);
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kStation))) {
        // Blocking the signals keeps the filling and the first selection from passing for a choice
        // by the user.
        const QSignalBlocker quiet(combo);
        for (const CStationVavo* s : m_fieldBook.m_arrStations.Items())
            combo->addItem(QString::fromStdString(s->m_strNumSt));
        // Combo rows follow the order of m_arrStations, and OnStationChange relies on it when it
        // uses the row as a station index.
        for (std::ptrdiff_t i = 0; i < m_fieldBook.m_arrStations.GetCount(); ++i)
            if (m_fieldBook.m_arrStations.GetAt(i) == m_pStation) combo->setCurrentIndex(static_cast<int>(i));
    }
    m_pGrid = new CCarnetView(&m_doc, this, "VISEEV0");
    // The layout is the dialog's own; the rows are observations.
    m_pGrid->SetCategory("VISEE");
    m_pGrid->AttachToControl(GetDlgItem(kGrid), &m_fieldBook, nullptr);
    AddField(kCount, &m_nCount);
    for (auto [id, value] :
         {std::pair{kMinimum, &m_dMinimum}, {kMaximum, &m_dMaximum}, {kV0, &m_dV0}, {kEcart, &m_dEcart}})
        AddField(id, value)->SetDigits(17, 4)->SetPicture("*17.4");
    AddField(kReport, &m_bReport, 0, 0);
    const bool result = GModalDialog::OnInitDialog();
    m_pGrid->ShowViseeList(&m_visees);
    FillVisees();
    return result;
}

void CCalculV0Dialog::FillVisees() {
    // The figures belong to the previous list, so they go back to zero before the new one is
    // shown.
    ClearResults();
    m_visees.clear();
    if (m_pStation)
        for (CVisee* v : m_fieldBook.m_arrVisees.Items())
            if (v->m_strStation == m_pStation->m_strNumSt && IsUsable(m_doc, *v)) m_visees.push_back(v);
    if (m_pGrid) {
        m_pGrid->ShowViseeList(&m_visees);
        // The first sighting starts out selected; an empty list has no record 0 to select.
        m_pGrid->SetSelectedRecords(m_visees.empty() ? std::vector<std::uint32_t>{}
                                                     : std::vector<std::uint32_t>{0});
        m_pGrid->update();
    }
    DisplayFields(true);
}

void CCalculV0Dialog::OnCalculer() {
    std::vector<CVisee*> chosen = m_pGrid ? m_pGrid->GetSelectedVisees() : std::vector<CVisee*>{};
    if (chosen.empty()) {
        XMessageBox(kMbIconInformation, "%s", GetString(kNoSight).c_str());
        return;
    }
    if (!m_pStation) return;
    CheckField(kReport);
    if (!m_pStation->ComputeV0(m_nCount, m_dMinimum, m_dMaximum, m_dV0, &chosen, m_bReport != 0)) {
        XMessageBox(kMbIconInformation, "%s",
                    FillText(GetFormatString(kCannotCompute), {m_pStation->m_strNumSt}).c_str());
        return;
    }
    // A minimum of 12.3400 and a maximum of 12.3460 give a spread of 0.0060.
    m_dEcart = m_dMaximum - m_dMinimum;
    DisplayFields(true);
    m_bComputed = true;
}

// Needs a non-null m_pStation, which both callers test. After a No, OnOK keeps the dialog open
// with the result still pending, whereas OnStationChange ignores the answer and drops the result.
bool CCalculV0Dialog::Validate() {
    if (XMessageBox(kMbYesNo | kMbIconQuestion, "%s", GetString(kValidate).c_str()) != platform::kIdYes)
        return false;
    m_pStation->m_dV0 = m_dV0;
    m_pStation->Set(2, true);
    m_fieldBook.MarkDataModified();
    return true;
}

void CCalculV0Dialog::OnStationChange() {
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kStation));
    if (!combo || combo->currentIndex() < 0) return;
    // This must come before m_pStation changes, because Validate writes to the station it points
    // to.
    if (m_bComputed && m_pStation) Validate();
    m_pStation = m_fieldBook.GetStation(combo->currentIndex());
    m_bComputed = false;
    FillVisees();
}

void CCalculV0Dialog::OnSuivant() {
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kStation));
    // On the last station nothing happens: with three stations, row 2 gives 2 + 1 >= 3. An empty
    // combo stops here too, as -1 + 1 >= 0.
    if (!combo || combo->currentIndex() + 1 >= combo->count()) return;
    {
        // The signals are blocked because OnStationChange is called by hand below; the change is
        // then handled once.
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(combo->currentIndex() + 1);
    }
    OnStationChange();
}

bool CCalculV0Dialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated()) {
        const unsigned id = platform::CommandId(wParam), code = platform::CommandCode(wParam);
        if (id == kStation && code == platform::kNotifySelChange) {
            OnStationChange();
            return true;
        }
        if (code == platform::kNotifyClicked && id == kCalculer) {
            OnCalculer();
            return true;
        }
        if (code == platform::kNotifyClicked && id == kSuivant) {
            OnSuivant();
            return true;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CCalculV0Dialog::OnOK() {
    if (m_bComputed && m_pStation && !Validate()) return;
    EndDialog(platform::kIdOk);
}
