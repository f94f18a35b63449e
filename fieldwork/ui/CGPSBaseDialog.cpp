/*
 * Lets the user settle the base station's name, coordinates and antenna height, then configures
 * the base with them. The fields and the caller's station are kept in step by a pair of methods:
 * one reads the controls into the station, the other shows the station again. Each source button
 * first saves what was typed, then replaces the values it knows and redisplays. A one-second timer
 * separately refreshes the receiver's readings, which are never read back from the controls.
 */
#include "fieldwork/ui/CGPSBaseDialog.h"

#include "compute/CStationVavo.h"
#include "compute/ui/CListeStationDialog.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CListeViseeDialog.h"
#include "fieldwork/CFieldWork.h"
#include "fieldwork/ui/StationDialogFields.h"
#include "instruments/StatusMessages.h"
#include "platform/gui/Commands.h"
#include "settings/XMessageHook.h"

#include <QTimer>

using namespace stationfields;

// The base and the height are references to the caller's variables: they must outlive the dialog,
// and they change as soon as a button saves the fields, before OK.
CGPSBaseDialog::CGPSBaseDialog(CKestDoc& doc, CFieldWork& work, CStationVavo& base, double& ht,
                               QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_doc(doc), m_fieldBook(*FieldBookOf(&doc)), m_links(*LinksOf(&doc)),
      m_work(work), m_base(base), m_dHt(ht) {}

// Defined here because the header only forward-declares QTimer, and unique_ptr needs the complete
// type to delete it.
CGPSBaseDialog::~CGPSBaseDialog() = default;

bool CGPSBaseDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    // An unnamed base is offered the next station name, which has to be set before the fields are
    // shown.
    if (m_base.m_strNumSt.empty()) m_fieldBook.GetNextStation(m_base.m_strNumSt, false);
    ShowFields();
    // Called once directly so that the readings do not wait a second for the first tick.
    OnTimer();
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(1000);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { OnTimer(); });
    m_timer->start();
    return result;
}

void CGPSBaseDialog::ShowFields() {
    SetDialogItemText(this, kNom, m_base.m_strNumSt);
    SetNumber(this, kHt, m_dHt, 3);
    SetNumber(this, kX, m_base.m_dXst, 3);
    SetNumber(this, kY, m_base.m_dYst, 3);
    SetNumber(this, kZ, m_base.m_dZst, 3);
}

void CGPSBaseDialog::SaveFields() {
    m_base.m_strNumSt = DialogItemText(this, kNom);
    m_dHt = Number(this, kHt, m_dHt);
    m_base.m_dXst = Number(this, kX, m_base.m_dXst);
    m_base.m_dYst = Number(this, kY, m_base.m_dYst);
    m_base.m_dZst = Number(this, kZ, m_base.m_dZst);
}

void CGPSBaseDialog::OnTimer() {
    SetNumber(this, kPdop, m_links.m_fPDOP, 2);
    SetNumber(this, kHdop, m_links.m_fHDOP, 2);
    SetNumber(this, kVdop, m_links.m_fVDOP, 2);
    SetDialogItemText(this, kRadio, std::to_string(m_links.m_nRadio));
    SetNumber(this, kRecepteurX, m_work.m_lastMesure.m_dXpt, 3);
    SetNumber(this, kRecepteurY, m_work.m_lastMesure.m_dYpt, 3);
    SetNumber(this, kRecepteurZ, m_work.m_lastMesure.m_dZpt, 3);
}

bool CGPSBaseDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    // Only clicks are handled here; other notifications, such as edits in a field, go to the base
    // class.
    if (platform::CommandCode(wParam) != platform::kNotifyClicked)
        return GModalDialog::OnCommand(wParam, sender);
    switch (id) {
    case kDeStation: {
        SaveFields();
        int index = -1;
        CListeStationDialog list(&index, this, &m_fieldBook);
        // The index stays at -1 until the list sets it, and the range test protects GetAt from a
        // value outside the array.
        if (list.Run() == platform::kIdOk && index >= 0 && index < m_fieldBook.m_arrStations.GetCount()) {
            const CStationVavo& s = *m_fieldBook.m_arrStations.GetAt(index);
            m_base.m_strNumSt = s.m_strNumSt;
            m_base.m_dXst = s.m_dXst, m_base.m_dYst = s.m_dYst, m_base.m_dZst = s.m_dZst;
            ShowFields();
        }
        return true;
    }
    case kDeVisee: {
        SaveFields();
        int index = -1;
        CListeViseeDialog list(&index, this, &m_fieldBook);
        if (list.Run() == platform::kIdOk && index >= 0 && index < m_fieldBook.m_arrVisees.GetCount()) {
            const CVisee& v = *m_fieldBook.m_arrVisees.GetAt(index);
            m_base.m_strNumSt = v.m_strPoint;
            m_base.m_dXst = v.m_dXpt, m_base.m_dYst = v.m_dYpt, m_base.m_dZst = v.m_dZpt;
            // The question is asked only for a GPS observation. A yes makes the height the pole
            // plus the antenna constant: 2.000 + 0.100 gives 2.100.
            if (v.IsGPS() &&
                LinkMessage(kMbYesNo | kMbIconQuestion, "Mise à jour de la hauteur tourillons?") == kIdYes)
                m_dHt = v.m_dHp + v.m_dCsteAntenne;
            ShowFields();
        }
        return true;
    }
    case kValeursGps:
        SaveFields();
        m_base.m_dXst = m_work.m_lastMesure.m_dXpt;
        m_base.m_dYst = m_work.m_lastMesure.m_dYpt;
        // Measured Z plus pole and antenna constant gives the antenna's level; taking off Ht
        // brings it down to the base point. With 100.000, 2.000, 0.100 and an Ht of 1.600, Z is
        // 100.500. SaveFields must come first so that the Ht just typed is used.
        m_base.m_dZst = m_links.m_dCsteAntenne + m_work.m_dHauteurPrisme + m_work.m_lastMesure.m_dZpt - m_dHt;
        ShowFields();
        LinkMessage(
            kMbIconInformation,
            "La coordonnée Z tient compte de la valeur du champ Ht, si vous changez ce champ vous devez soit "
            "redemander les valeurs du GPS soit modifier la coordonnée Z manuellement");
        return true;
    case kSaisieDessin:
        // The typed values are saved before closing, so the caller still has them after the point
        // is picked.
        SaveFields();
        EndDialog(kIdSaisieDessin);
        return true;
    default:
        return GModalDialog::OnCommand(wParam, sender);
    }
}

void CGPSBaseDialog::OnOK() {
    SaveFields();
    // A refused configuration leaves the dialog open with the timer running, so the user can
    // correct the values and try again.
    if (!m_work.ConfigureBase(m_base, m_dHt)) return;
    if (m_timer) m_timer->stop();
    EndDialog(platform::kIdOk);
}
