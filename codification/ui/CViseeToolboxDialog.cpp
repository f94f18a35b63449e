#include "codification/ui/CViseeToolboxDialog.h"

#include "compute/CStationVavo.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CListeViseeDialog.h"
#include "instruments/StatusMessages.h"
#include "platform/gui/Commands.h"
#include "settings/Texts.h"
#include "ui/XMessageBox.h"

#include <cmath>

CViseeToolboxDialog::CViseeToolboxDialog(CKestDoc* doc, CVisee* visee, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc), m_pVisee(visee) {}

CVisee* CViseeToolboxDialog::Previous() const {
    const std::size_t count = m_pDoc ? FieldBookOf(m_pDoc)->GetViseeCount() : 0;
    return count >= 2 ? FieldBookOf(m_pDoc)->GetViseeAt(count - 2) : nullptr;
}

bool CViseeToolboxDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    const bool two = m_pDoc && m_pVisee && FieldBookOf(m_pDoc)->GetViseeCount() >= 2;
    for (int id : {kNearest, kReplace, kZ})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(two);
    if (QWidget* w = GetDlgItem(kAngle))
        w->setEnabled(two && !(LinksOf(m_pDoc)->m_linkInstrument.m_bRunning &&
                               LinksOf(m_pDoc)->m_linkInstrument.IsGPS()));
    return result;
}

void CViseeToolboxDialog::Nearest() {
    CVisee* nearest = FieldBookOf(m_pDoc)->FindNearestVisee(m_pVisee->m_dXpt, m_pVisee->m_dYpt, m_pVisee);
    if (!nearest) {
        EndDialog(platform::kIdCancel);
        return;
    }
    if (XMessageBox(36, GetString(53371).c_str(), nearest->m_strPoint.c_str(),
                    std::fabs(nearest->m_dXpt - m_pVisee->m_dXpt),
                    std::fabs(nearest->m_dYpt - m_pVisee->m_dYpt)) != platform::kIdYes) {
        EndDialog(platform::kIdCancel);
        return;
    }
    m_pVisee->m_strPoint = nearest->m_strPoint;
    EndDialog(kRenamed);
}

void CViseeToolboxDialog::Angle() {
    CVisee* previous = Previous();
    CStationVavo* station = previous ? FieldBookOf(m_pDoc)->FindStation(previous->m_strStation) : nullptr;
    if (!station || previous->m_dDz == 0.0) {
        EndDialog(platform::kIdCancel);
        return;
    }
    previous->m_dAz = m_pVisee->m_dAz;
    previous->ComputeCoord(*station, *FieldBookOf(m_pDoc), false);
    previous->UpdateCodes();
    EndDialog(kAngle);
}

void CViseeToolboxDialog::ReplaceZ() {
    CVisee* previous = Previous();
    if (!previous || !CVisee::ReplaceZ(*previous, *m_pVisee)) {
        EndDialog(platform::kIdCancel);
        return;
    }
    TextToSpeech("Modification du Z du point précédent");
    EndDialog(kZ);
}

void CViseeToolboxDialog::Replace() {
    int index = static_cast<int>(FieldBookOf(m_pDoc)->GetViseeCount()) - 2;
    CListeViseeDialog list(&index, this, FieldBookOf(m_pDoc));
    if (list.DoModal() != platform::kIdOk || index < 0 ||
        static_cast<std::size_t>(index) >= FieldBookOf(m_pDoc)->GetViseeCount()) {
        EndDialog(platform::kIdCancel);
        return;
    }
    CVisee* chosen = FieldBookOf(m_pDoc)->GetViseeAt(static_cast<std::size_t>(index));
    if (!chosen || chosen == m_pVisee) {
        EndDialog(platform::kIdCancel);
        return;
    }
    const std::string point = chosen->m_strPoint, code = chosen->m_strCode;
    const auto detection = chosen->m_nDetectionBits;
    chosen->CopyMeasurement(*m_pVisee);
    chosen->m_strPoint = point, chosen->m_strCode = code, chosen->m_nDetectionBits = detection;
    chosen->m_strStation = m_pVisee->m_strStation;
    chosen->UpdateCodes();
    EndDialog(kReplace);
}

bool CViseeToolboxDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked && m_pDoc && m_pVisee) {
        switch (platform::CommandId(wParam)) {
        case kNearest:
            Nearest();
            return true;
        case kAngle:
            Angle();
            return true;
        case kZ:
            ReplaceZ();
            return true;
        case kReplace:
            Replace();
            return true;
        case kQuit:
            EndDialog(platform::kIdCancel);
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}
