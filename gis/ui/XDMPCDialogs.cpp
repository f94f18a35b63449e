#include "gis/ui/XDMPCDialogs.h"

#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "geodesy/XMath.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XParcelle.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "ui/XMessageBox.h"

#include <QComboBox>

#include <cmath>

namespace {

constexpr unsigned kMbInformation = 0x40;
const char* const kAucun = "Aucun";

std::string ComboText(const QComboBox* combo) {
    return combo ? combo->currentText().toStdString() : std::string();
}

double AreaOf(const CContour& contour) {
    return std::fabs(contour.ComputeSurface());
}

} // namespace

// ---- 424: a parcel ----

XDMPCParcelleMereDialog::XDMPCParcelleMereDialog(CKestDoc& doc, XParcelle& parcel, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_parcel(parcel) {}

QComboBox* XDMPCParcelleMereDialog::Combo(int id) const {
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}

bool XDMPCParcelleMereDialog::OnInitDialog() {
    AddField(kSection, m_parcel.m_strSection, 64);
    AddField(kNumero, m_parcel.m_strNumero, 64);
    AddField(kProprietaires, m_parcel.m_strProprietaires, 256);
    AddFieldExt(4, kSurfaceCadastre, &m_parcel.m_dSurfaceCadastre, 15, 2);
    AddFieldExt(4, kSurfaceArpentee, &m_parcel.m_dSurfaceArpentee, 15, 2);
    AddFieldExt(4, kSurfaceGraphique, &m_parcel.m_dSurfaceGraphique, 15, 2);
    const bool result = GDialog::OnInitDialog();
    const std::pair<int, const CContour*> combos[] = {{kContourCadastre, m_parcel.m_pContourCadastre},
                                                      {kContourTerrain, m_parcel.m_pContourTerrain}};
    for (const auto& entry : combos) {
        QComboBox* combo = Combo(entry.first);
        if (!combo) continue;
        combo->setEditable(true);
        combo->addItem(kAucun);
        int current = 0;
        for (const CContour* contour : m_doc.GetContours()) {
            if (contour == entry.second) current = combo->count();
            combo->addItem(QString::fromStdString(contour->m_strName));
        }
        combo->setCurrentIndex(current);
    }
    RefreshAreas();
    return result;
}

bool XDMPCParcelleMereDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    if ((id == kContourCadastre || id == kContourTerrain) &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        RefreshAreas();
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void XDMPCParcelleMereDialog::RefreshAreas() {
    m_parcel.m_dSurfaceArpentee = 0;
    if (CContour* cadastre = m_doc.FindContour(ComboText(Combo(kContourCadastre)))) {
        m_parcel.m_pContourCadastre = cadastre;
        m_parcel.m_dSurfaceGraphique = RoundToInt(AreaOf(*cadastre));
    }
    if (CContour* terrain = m_doc.FindContour(ComboText(Combo(kContourTerrain)))) {
        m_parcel.m_pContourTerrain = terrain;
        m_parcel.m_dSurfaceArpentee = AreaOf(*terrain);
    }
    const double graphique = m_parcel.m_dSurfaceGraphique, arpentee = m_parcel.m_dSurfaceArpentee;
    std::string ecart;
    if (graphique > 0.0001 && arpentee > 0.0001)
        ecart = platform::text::Format("%.0lf m   %.1lf pourcent", graphique - arpentee,
                                       (graphique - arpentee) / graphique * 100.0);
    if (QWidget* label = GetDlgItem(kEcart)) platform::SetControlText(label, QString::fromStdString(ecart));
    DisplayField(kSurfaceArpentee);
    DisplayField(kSurfaceGraphique);
}

bool XDMPCParcelleMereDialog::ValidateData() {
    CContour** targets[] = {&m_parcel.m_pContourCadastre, &m_parcel.m_pContourTerrain};
    const int ids[] = {kContourCadastre, kContourTerrain};
    for (int i = 0; i < 2; ++i) {
        const std::string name = ComboText(Combo(ids[i]));
        if (name == kAucun) {
            *targets[i] = nullptr;
            continue;
        }
        CContour* contour = m_doc.FindContour(name);
        if (!contour) {
            XMessageBox(kMbInformation, "Le contour %s n'existe pas", name.c_str());
            return false;
        }
        *targets[i] = contour;
    }
    const std::pair<const std::string*, const char*> required[] = {
        {&m_parcel.m_strNumero, "Vous devez renseigner un numéro de parcelle"},
        {&m_parcel.m_strSection, "Vous devez renseigner une section"},
        {&m_parcel.m_strProprietaires, "Vous devez renseigner un propriétaire"},
    };
    for (const auto& entry : required)
        if (entry.first->empty()) {
            XMessageBox(kMbInformation, "%s", entry.second);
            return false;
        }
    return true;
}

// ---- 425: an attachment point ----

XDMPCPointCalageDialog::XDMPCPointCalageDialog(CKestDoc& doc, XPointCalage& point, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_point(point) {}

QComboBox* XDMPCPointCalageDialog::Combo(int id) const {
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}

bool XDMPCPointCalageDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    const std::pair<int, const std::string*> combos[] = {{kPointCadastre, &m_point.m_strPointCadastre},
                                                         {kPointTerrain, &m_point.m_strPointTerrain}};
    for (const auto& entry : combos) {
        QComboBox* combo = Combo(entry.first);
        if (!combo) continue;
        combo->setEditable(true);
        for (const CVisee* visee : m_doc.m_arrVisees.Items())
            if (visee) combo->addItem(QString::fromStdString(visee->m_strPoint));
        combo->setCurrentText(QString::fromStdString(*entry.second));
    }
    return result;
}

bool XDMPCPointCalageDialog::ValidateData() {
    const std::string cadastre = ComboText(Combo(kPointCadastre));
    const std::string terrain = ComboText(Combo(kPointTerrain));
    double x = 0, y = 0, z = 0;
    if (!m_doc.GetPointCoord(x, y, z, cadastre) || !m_doc.GetPointCoord(x, y, z, terrain)) return false;
    m_point.m_strPointCadastre = cadastre;
    m_point.m_strPointTerrain = terrain;
    return true;
}
