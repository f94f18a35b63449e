#include "gis/ui/CContourDialog.h"

#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XParcelle.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "ui/XMessageBox.h"

#include <QListWidget>

#include <algorithm>
#include <memory>

namespace {

constexpr unsigned kMbYesNo = 0x04;
constexpr unsigned kMbQuestion = 0x20;
constexpr unsigned kMbInformation = 0x40;

QString Row(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// ---- 335: one contour ----

CContourDialogDlg::CContourDialogDlg(CContour& contour, QWidget* parent)
    : GDialog(kTemplateId, parent), m_contour(contour), m_strName(contour.m_strName),
      m_strFormula(contour.m_strPointsDescription),
      m_nColor(static_cast<std::int16_t>(std::clamp(contour.m_nColor, 0, 255))) {}

QListWidget* CContourDialogDlg::Links() const {
    return qobject_cast<QListWidget*>(GetDlgItem(kLinks));
}

bool CContourDialogDlg::OnInitDialog() {
    AddField(kName, m_strName, 256);
    AddField(kFormula, m_strFormula, 4096);
    AddField(kColor, &m_nColor);
    const bool result = GDialog::OnInitDialog();
    if (QListWidget* list = Links())
        for (const auto& link : m_contour.Links())
            list->addItem(Row(link->GetRow()));
    return result;
}

bool CContourDialogDlg::ValidateData() {
    const std::string before = m_contour.m_strPointsDescription;
    m_contour.m_strName = m_strName;
    m_contour.m_nColor = m_nColor > 255 || m_nColor < 0 ? 1 : m_nColor;
    if (m_strFormula == before) return true;
    if (XMessageBox(kMbYesNo | kMbQuestion, "%s",
                    "Vous avez modifié la formule si vous continuez les informations sur les liaisons seront "
                    "perdues: voulez vous continuer?") != platform::kIdYes) {
        m_strFormula = before;
        return true;
    }
    m_contour.m_strPointsDescription = m_strFormula;
    if (!m_contour.RebuildFromPoints()) {
        platform::Beep();
        return false;
    }
    return true;
}

// ---- 334: the list ----

CContourDialog::CContourDialog(CKestDoc* doc, QWidget* parent) : GDialog(kTemplateId, parent), m_pDoc(doc) {}

QListWidget* CContourDialog::List() const {
    return qobject_cast<QListWidget*>(GetDlgItem(kList));
}

bool CContourDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (QListWidget* list = List()) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnVoir(); });
    }
    // Their work comes with the tint, the dimensioned polylines, the
    // coordinate tables and the RFU export, not built yet.
    for (int id : {kTint, kDimension, kTable, kExportRfu})
        if (QWidget* button = GetDlgItem(id)) button->setEnabled(false);
    Fill();
    return result;
}

void CContourDialog::Fill() {
    m_rows.clear();
    QListWidget* list = List();
    if (!list) return;
    list->clear();
    if (!m_pDoc) return;
    for (CContour* contour : m_pDoc->GetContours()) {
        if (!contour) continue;
        m_rows.push_back(contour);
        list->addItem(Row(contour->GetRow()));
    }
}

std::vector<CContour*> CContourDialog::Selected() const {
    std::vector<CContour*> selected;
    const QListWidget* list = List();
    if (!list) return selected;
    for (int i = 0; i < list->count() && static_cast<std::size_t>(i) < m_rows.size(); ++i)
        if (list->item(i)->isSelected()) selected.push_back(m_rows[static_cast<std::size_t>(i)]);
    return selected;
}

bool CContourDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (id) {
        case kCreate: OnCreer(); return true;
        case kDelete: OnSup(); return true;
        case kView: OnVoir(); return true;
        case kSurface: OnSurface(); return true;
        case kGenerate: OnGenerer(); return true;
        default: break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CContourDialog::OnCreer() {
    if (!m_pDoc) return;
    auto contour = std::make_unique<CContour>();
    contour->m_pDoc = m_pDoc;
    CContourDialogDlg editor(*contour, this);
    if (editor.DoModal() != platform::kIdOk) return;
    m_pDoc->AddContour(std::move(contour));
    Fill();
}

void CContourDialog::OnSup() {
    if (!m_pDoc) return;
    const std::vector<CContour*> selected = Selected();
    if (XMessageBox(kMbOkCancel | kMbQuestion, "%s", "Voulez vous supprimer les contours sélectionnés") != platform::kIdOk)
        return;
    for (CContour* contour : selected) {
        if (const XParcelle* parcel = m_pDoc->FindParcelUsing(contour)) {
            XMessageBox(kMbInformation,
                        "Le contour est référencé dans la parcelle %s %s supprimez cette référence pour pouvoir "
                        "le supprimer",
                        parcel->m_strSection.c_str(), parcel->m_strNumero.c_str());
            // The rows of the contours already gone go too: no row may
            // stand for a contour that is no more.
            Fill();
            return;
        }
        contour->RemoveFromDatabase();
        m_pDoc->RemoveEntity(contour);
        m_pDoc->MarkCadastreModified();
    }
    Fill();
}

void CContourDialog::OnVoir() {
    const std::vector<CContour*> selected = Selected();
    if (selected.empty() || !m_pDoc) return;
    CContourDialogDlg editor(*selected.front(), this);
    if (editor.DoModal() != platform::kIdOk) return;
    m_pDoc->MarkCadastreModified();
    Fill();
}

void CContourDialog::OnSurface() {
    if (!m_pDoc) return;
    for (const CContour* contour : Selected())
        m_pDoc->ReportSurface(contour->m_strPointsDescription, contour->m_strName.c_str(), true);
}

void CContourDialog::OnGenerer() {
    if (!m_pDoc) return;
    // The points of every selected contour, each once, in order of appearance.
    CKestDoc::XPointList all;
    std::string names;
    std::vector<std::string> seen;
    for (const CContour* contour : Selected()) {
        CKestDoc::XPointList one;
        if (!m_pDoc->ParsePointFormula(contour->m_strPointsDescription, one)) {
            CKestDoc::DeleteUnattachedEntities(one);
            CKestDoc::DeleteUnattachedEntities(all);
            return;
        }
        for (CVisee* point : one.points) {
            if (std::find(seen.begin(), seen.end(), point->m_strPoint) != seen.end()) continue;
            seen.push_back(point->m_strPoint);
            names += " " + point->m_strPoint;
            all.points.push_back(point);
        }
        for (auto& temporary : one.temporaries)
            all.temporaries.push_back(std::move(temporary));
        one.temporaries.clear();
        one.points.clear();
    }
    bool assisted = false;
    m_pDoc->GenerateDessinFromCodes(all, assisted, &names);
    CKestDoc::DeleteUnattachedEntities(all);
}
