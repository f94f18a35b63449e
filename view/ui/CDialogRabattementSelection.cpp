#include "view/ui/CDialogRabattementSelection.h"

#include "document/PlaneFolding.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"
#include "view/ui/CDialogRabattement.h"

#include <QComboBox>

namespace {
constexpr unsigned kAucune = 52085;
constexpr unsigned kAskProject = 26423, kAskRestore = 26424;

QComboBox* List(const GDialog& d) {
    return qobject_cast<QComboBox*>(d.GetDlgItem(CDialogRabattementSelection::kList));
}

int PlaneIndexOf(const CKestDoc& doc, const std::string& name) {
    for (std::size_t i = 0; i < FieldBookOf(&doc)->m_arrPlanes.size(); ++i)
        if (FieldBookOf(&doc)->m_arrPlanes[i]->GetName() == name) return static_cast<int>(i);
    return -1;
}
} // namespace

CDialogRabattementSelection::CDialogRabattementSelection(CKestDoc& doc, std::function<void()> onChoosePlane,
                                                         QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_doc(doc), m_onChoosePlane(std::move(onChoosePlane)) {}

bool CDialogRabattementSelection::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    QComboBox* list = List(*this);
    list->addItem(QString::fromStdString(GetString(kAucune)));
    int selected = 0;
    for (std::size_t i = 0; i < FieldBookOf(&m_doc)->m_arrPlanes.size(); ++i) {
        list->addItem(QString::fromStdString(FieldBookOf(&m_doc)->m_arrPlanes[i]->GetName()));
        if (FieldBookOf(&m_doc)->m_arrPlanes[i].get() == FieldBookOf(&m_doc)->m_pCurPlane)
            selected = static_cast<int>(i) + 1;
    }
    list->setCurrentIndex(selected);
    return result;
}

int CDialogRabattementSelection::CurrentItem() const {
    return List(*this)->currentIndex();
}

void CDialogRabattementSelection::OnView() {
    if (CurrentItem() <= 0) return;
    const int index = PlaneIndexOf(m_doc, List(*this)->currentText().toStdString());
    if (index < 0) return;
    CProjectionPlane copy = *FieldBookOf(&m_doc)->m_arrPlanes[static_cast<std::size_t>(index)];
    if (CDialogRabattement(m_doc, copy, this).Run() != platform::kIdOk) return;
    ReplaceFoldingPlane(m_doc, index, copy);
    List(*this)->setItemText(CurrentItem(), QString::fromStdString(copy.GetName()));
}

void CDialogRabattementSelection::OnCreate() {
    CProjectionPlane plane = NewFoldingPlane(m_doc);
    if (CDialogRabattement(m_doc, plane, this).Run() != platform::kIdOk) return;
    QComboBox* list = List(*this);
    list->addItem(QString::fromStdString(plane.GetName()));
    FieldBookOf(&m_doc)->m_arrPlanes.push_back(std::make_unique<CProjectionPlane>(plane));
    FieldBookOf(&m_doc)->SetModifiedFlag(true);
    list->setCurrentIndex(list->count() - 1);
}

void CDialogRabattementSelection::OnDelete() {
    const int item = CurrentItem();
    if (item <= 0) return;
    const std::string name = List(*this)->currentText().toStdString();
    if (XMessageBox(kMbYesNo | kMbIconQuestion, "Voulez-vous supprimer le projection plane %s?",
                    name.c_str()) != platform::kIdYes)
        return;
    if (!FieldBookOf(&m_doc)->DeletePlaneProjection(name)) return;
    FieldBookOf(&m_doc)->SetModifiedFlag(true);
    List(*this)->removeItem(item);
}

void CDialogRabattementSelection::OnProject(bool back) {
    const int item = CurrentItem();
    if (item <= 0) return;
    const int plane = item - 1;
    if (plane >= static_cast<int>(FieldBookOf(&m_doc)->m_arrPlanes.size())) return;
    const std::string name = List(*this)->currentText().toStdString();
    const std::string question =
        platform::text::Format(GetString(back ? kAskRestore : kAskProject).c_str(), name.c_str());
    if (XMessageBox(kMbYesNo | kMbIconQuestion, "%s", question.c_str()) != platform::kIdYes) return;
    const bool rebuild = FieldBookOf(&m_doc)->GetViseeOptions().m_bCalculDoRegen != 0;
    if (back)
        UnfoldPlaneVisees(m_doc, plane, rebuild);
    else
        FoldPlaneVisees(m_doc, plane, rebuild);
}

bool CDialogRabattementSelection::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (platform::CommandId(wParam)) {
        case kVoir:
            OnView();
            return true;
        case kIdCreer:
            OnCreate();
            return true;
        case kIdSup:
            OnDelete();
            return true;
        case kCalculer:
            OnProject(false);
            return true;
        case kAnnulerProjection:
            OnProject(true);
            return true;
        default:
            break;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CDialogRabattementSelection::OnOK() {
    const int item = CurrentItem();
    EndDialog(platform::kIdOk);
    if (item > 0 && m_onChoosePlane) m_onChoosePlane();
    ChooseFoldingPlane(m_doc, item);
}

void InstallFoldingPlaneDialogs() {
    PlaneListDialogHook() = [](CKestDoc& doc) {
        return CDialogRabattementSelection(doc).Run() == platform::kIdOk;
    };
}
