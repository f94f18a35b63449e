#include "fieldbook/ui/ObservationDialogs.h"

#include "gis/cadastre/CContour.h"
#include "document/CKestDoc.h"
#include "fieldbook/ui/CViseeConnaissances.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSignalBlocker>

namespace {

constexpr unsigned kMbOkCancelQuestion = 0x01 | 0x20;

bool ReadsAsPoint(const CKestDoc& doc, const std::string& text) {
    double x = 0, y = 0, z = 0;
    return doc.GetPointCoord(x, y, z, text);
}

bool ReadsAsPointList(const CKestDoc& doc, const std::string& text) {
    CKestDoc::XPointList list;
    const bool read = doc.ParsePointFormula(text, list) == 1;
    CKestDoc::DeleteUnattachedEntities(list);
    return read;
}

void SetChecked(QWidget* w, bool on) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setChecked(on);
}

bool IsChecked(const QWidget* w) {
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    return b && b->isChecked();
}

} // namespace

CCodeDialog::CCodeDialog(std::string* code, QWidget* parent, unsigned templateId)
    : GDialog(templateId, parent), m_pCode(code) {}

bool CCodeDialog::OnInitDialog() {
    AddField(kCode, *m_pCode, 0);
    return GDialog::OnInitDialog();
}

CNomStationDialog::CNomStationDialog(std::string* name, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pName(name) {}

bool CNomStationDialog::OnInitDialog() {
    AddField(kName, *m_pName, 0);
    return GDialog::OnInitDialog();
}

CHpDialog::CHpDialog(double* height, QWidget* parent) : GDialog(kTemplateId, parent), m_pHeight(height) {}

bool CHpDialog::OnInitDialog() {
    AddField(kHeight, m_pHeight)->SetDigits(15, 3)->SetPicture("*15.3");
    return GDialog::OnInitDialog();
}

CCstePrismeDialog::CCstePrismeDialog(double* constant, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pConstant(constant) {}

bool CCstePrismeDialog::OnInitDialog() {
    AddField(kConstant, m_pConstant)->SetDigits(15, 3)->SetPicture("*15.3");
    return GDialog::OnInitDialog();
}

CChangementBaseDialog::CChangementBaseDialog(double* dx, double* dy, double* dz, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDx(dx), m_pDy(dy), m_pDz(dz) {}

bool CChangementBaseDialog::OnInitDialog() {
    AddField(kDx, m_pDx)->SetDigits(17, 4);
    AddField(kDy, m_pDy)->SetDigits(17, 4);
    AddField(kDz, m_pDz)->SetDigits(17, 4);
    return GDialog::OnInitDialog();
}

CRotationDialog::CRotationDialog(const CKestDoc& doc, std::string* centre, double* angle, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_pCentre(centre), m_pAngle(angle) {}

bool CRotationDialog::OnInitDialog() {
    AddField(kCentre, *m_pCentre, 0);
    AddField(kAngle, m_pAngle)->SetDigits(15, 4);
    return GDialog::OnInitDialog();
}

bool CRotationDialog::ValidateData() {
    if (ReadsAsPoint(m_doc, *m_pCentre)) return true;
    SetFocusField(kCentre, true);
    return false;
}

CHomothetieDialog::CHomothetieDialog(const CKestDoc& doc, std::string* centre, double* ratio,
                                     std::int32_t* withZ, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_pCentre(centre), m_pRatio(ratio), m_pWithZ(withZ) {}

bool CHomothetieDialog::OnInitDialog() {
    AddField(kCentre, *m_pCentre, 0);
    AddField(kRatio, m_pRatio)->SetDigits(15, 4);
    AddField(kInZ, m_pWithZ, 0, 0);
    return GDialog::OnInitDialog();
}

bool CHomothetieDialog::ValidateData() {
    if (ReadsAsPoint(m_doc, *m_pCentre)) return true;
    SetFocusField(kCentre, true);
    return false;
}

CRemplacerCodeDialog::CRemplacerCodeDialog(std::string* searched, std::string* replacement, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pSearched(searched), m_pReplacement(replacement) {}

bool CRemplacerCodeDialog::OnInitDialog() {
    AddField(kSearched, *m_pSearched, kMaxChars);
    AddField(kReplacement, *m_pReplacement, kMaxChars);
    return GDialog::OnInitDialog();
}

CSelectionDialog::CSelectionDialog(const CKestDoc& doc, std::string* list, int size, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_pList(list), m_nSize(size) {}

bool CSelectionDialog::OnInitDialog() {
    AddField(kList, *m_pList, m_nSize - 1);
    return GDialog::OnInitDialog();
}

bool CSelectionDialog::ValidateData() {
    if (ReadsAsPointList(m_doc, *m_pList)) return true;
    SetFocusField(kList, true);
    return false;
}

CTrierViseesDialog::CTrierViseesDialog(std::int16_t* numeric, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pNumeric(numeric) {}

bool CTrierViseesDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    for (unsigned id : {55528u, 55529u, 55530u})
        if (QWidget* w = GetDlgItem(static_cast<int>(id)))
            platform::SetControlText(w, QString::fromStdString(GetString(id)));
    DoDataExchange(false);
    return result;
}

void CTrierViseesDialog::DoDataExchange(bool save) {
    if (save) {
        *m_pNumeric =
            static_cast<std::int16_t>((*m_pNumeric & ~1) | (IsChecked(GetDlgItem(kNumeric)) ? 1 : 0));
        return;
    }
    const bool numeric = (*m_pNumeric & 1) != 0;
    SetChecked(GetDlgItem(kNumeric), numeric);
    SetChecked(GetDlgItem(kAlpha), !numeric);
}

CCalculSurfaceDialog::CCalculSurfaceDialog(CKestDoc& doc, std::string* list, int size, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_pList(list), m_nSize(size) {}

bool CCalculSurfaceDialog::OnInitDialog() {
    AddField(kList, *m_pList, m_nSize - 1);
    const bool result = GDialog::OnInitDialog();
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kContour))) {
        const QSignalBlocker quiet(combo);
        const XObArray<XEntity>& entities = m_doc.GetEntityList();
        for (std::ptrdiff_t i = 0; i < entities.GetCount(); ++i)
            if (const auto* contour = dynamic_cast<const CContour*>(entities.GetAt(i)))
                combo->addItem(QString::fromStdString(contour->m_strName));
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
    return result;
}

CContour* CCalculSurfaceDialog::ChosenContour() const {
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kContour));
    if (!combo || combo->currentIndex() < 0 || combo->currentText() != combo->itemText(combo->currentIndex()))
        return nullptr;
    int n = 0;
    const XObArray<XEntity>& entities = m_doc.GetEntityList();
    for (std::ptrdiff_t i = 0; i < entities.GetCount(); ++i)
        if (auto* contour = dynamic_cast<CContour*>(entities.GetAt(i)))
            if (n++ == combo->currentIndex()) return contour;
    return nullptr;
}

bool CCalculSurfaceDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandId(wParam) == kContour &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        if (CContour* contour = ChosenContour()) {
            *m_pList = contour->m_strPointsDescription.substr(0, static_cast<std::size_t>(m_nSize - 1));
            DisplayField(kList);
        }
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CCalculSurfaceDialog::OnOK() {
    if (const unsigned invalid = GetFirstInvalidField()) {
        SetFocusField(invalid, true);
        return;
    }
    if (!ReadsAsPointList(m_doc, *m_pList)) {
        SetFocusField(kList, true);
        return;
    }
    if (CContour* contour = ChosenContour()) {
        if (!platform::text::EqualsNoCase(contour->m_strPointsDescription, *m_pList) &&
            XMessageBox(kMbOkCancelQuestion, "%s",
                        FillMessage(GetString(53321), {contour->m_strName}).c_str()) == platform::kIdOk) {
            contour->m_strPointsDescription = *m_pList;
            m_doc.SetModifiedFlag(true);
        }
    }
    // A contour is made from its vertices and their links in the contour
    // dialog; a name typed here without one names none.
    EndDialog(platform::kIdOk);
}

CNewListeImplantationDialog::CNewListeImplantationDialog(CKestDoc& doc, Mode mode, std::string name,
                                                         QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_mode(mode), m_strOldName(name), m_strName(std::move(name)) {
}

bool CNewListeImplantationDialog::OnInitDialog() {
    if (m_mode == kCreation) m_strName.clear();
    AddField(kName, m_strName, 0);
    return GDialog::OnInitDialog();
}

void CNewListeImplantationDialog::OnOK() {
    if (const unsigned invalid = GetFirstInvalidField()) {
        SetFocusField(invalid, true);
        return;
    }
    if (m_mode == kCreation) {
        CListeImplantation* list =
            m_doc.AddListeImplantation(std::make_unique<CListeImplantation>(m_strName), false);
        m_doc.SetCurListeImplantation(list);
        m_doc.SetModifiedFlag(true);
    } else {
        for (std::ptrdiff_t i = 0; i < m_doc.m_arrListesImplantation.GetCount(); ++i) {
            CListeImplantation* list = m_doc.m_arrListesImplantation.GetAt(i);
            if (list->m_strName != m_strOldName) continue;
            list->m_strName = m_strName;
            m_doc.SetModifiedFlag(true);
            break;
        }
    }
    EndDialog(platform::kIdOk);
}

void InstallObservationDialogs(CKestDoc& doc, QWidget* parent) {
    doc.m_prismHeightDialog = [parent](double& height) {
        CHpDialog dialog(&height, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
    doc.m_prismHeightKeypad = [&doc](double& height) {
        return doc.SaisieGenerique(GetString(61023), height);
    };
    doc.m_viseeKnowledgeDialog = [parent](CVisee& visee, CKestDoc& site) {
        CViseeConnaissances dialog(visee, site, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
}
