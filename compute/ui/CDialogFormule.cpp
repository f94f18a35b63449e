/*
 * Two dialogs settle a computation's type, and in both the type travels as item data, so the row
 * order never matters. The choice dialog writes the selected type straight into the caller's
 * variable. The formula dialog works on its own copy and hands it over, with the flags, weight and
 * formula text, only in ReadFields. That runs before OK closes and before a type's own dialog
 * opens, so the latter starts from what is on screen.
 */
#include "compute/ui/CDialogFormule.h"

#include "compute/CCalculFormule.h"
#include "compute/CCalculVavo.h"
#include "compute/ui/CDialogCalculCheminement.h"
#include "compute/ui/CDialogCalculProjectionGeodesique.h"
#include "compute/ui/CDialogCalculTransformationHelmert.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/controls/VexaBitmap.h"
#include "view/ui/CDialogRabattement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

namespace {
// The same id is a list box in the choice dialog and a combo box in the formula dialog.
constexpr int kTypeList = 1071;
constexpr int kHelp = 4718;
constexpr int kPicture = 4634;
constexpr int kWeightLabel = 2312, kWeight = 2839, kFormula = 4889, kAssist = 27;
} // namespace

// The type is held by reference: it changes with each selection, not at OK, so a caller that needs
// the old value after a cancel must keep a copy.
CDialogChoixCalcul::CDialogChoixCalcul(CKestDoc& doc, std::int16_t& type, QWidget* parent)
    : CCalculDialog(kTemplateId, doc, nullptr, parent), m_nType(type) {}

bool CDialogChoixCalcul::OnInitDialog() {
    const bool result = CCalculDialog::OnInitDialog();
    QListWidget* list = List(kTypeList);
    // While the flag is set, OnCommand swallows the list's selection notifications, so a
    // half-filled list cannot overwrite the caller's type.
    m_bFilling = true;
    // Only what the dispatcher runs can be created; each line knows its type.
    int current = 0;
    for (int t : CalculTypesAvailable()) {
        auto* item = new QListWidgetItem(QString::fromStdString(CalculTypeLabel(t)), list);
        item->setData(Qt::UserRole, t);
        // The item was created with the list as parent and is already counted, so count() - 1 is
        // its own row. Row 0 stands when no line matches.
        if (t == m_nType) current = list->count() - 1;
    }
    list->setCurrentRow(current);
    m_bFilling = false;
    QObject::connect(list, &QListWidget::itemDoubleClicked, this, [this] { Press(platform::kIdOk); });
    // Called by hand because the notifications were ignored during filling; it brings the picture
    // and help text in line with the first selection.
    OnSelChangeType();
    return result;
}

bool CDialogChoixCalcul::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandId(wParam) == kTypeList &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        if (!m_bFilling) OnSelChangeType();
        return true;
    }
    return CCalculDialog::OnCommand(wParam, sender);
}

void CDialogChoixCalcul::OnSelChangeType() {
    const QListWidgetItem* item = List(kTypeList)->currentItem();
    // With no current row the type, the picture and the help text stay as they were.
    if (!item) return;
    m_nType = static_cast<std::int16_t>(item->data(Qt::UserRole).toInt());
    // The two ids treat zero differently: without a picture the previous one stays, without a help
    // text the control is emptied.
    if (const int picture = CalculPictureId(m_nType))
        if (auto* bitmap = dynamic_cast<VexaBitmap*>(GetDlgItem(kPicture))) bitmap->SetPicture(picture);
    const unsigned help = CalculHelpTextId(m_nType);
    platform::SetControlText(GetDlgItem(kHelp), help ? QString::fromStdString(GetString(help)) : QString());
}

void CDialogChoixCalcul::OnOK() {
    OnSelChangeType();
    CCalculDialog::OnOK();
}

// The type is copied here, so changing the combo touches the computation only at ReadFields. Three
// of the controls bound below are also shown or hidden by id in UpdateVisibility.
CDialogFormule::CDialogFormule(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent)
    : CCalculDialog(kTemplateId, doc, &calcul, parent), m_nType(calcul.m_nType) {
    BindFlag(1074, 1);
    BindFlag(2313, 2);
    BindFlag(3250, 4);
    BindFlag(2921, 3);
}

bool CDialogFormule::OnInitDialog() {
    const bool result = CCalculDialog::OnInitDialog();
    QComboBox* combo = Combo(kTypeList);
    // The types that run, and the computation's own type, which stays as it
    // was read even when it does not run here.
    std::vector<int> types = CalculTypesAvailable();
    // upper_bound relies on the available types being in ascending order: in a list 1, 2, 11 a
    // type 4 would go between 2 and 11. A type that is not known is not added.
    if (IsKnownCalculType(m_nType) && std::find(types.begin(), types.end(), m_nType) == types.end())
        types.insert(std::upper_bound(types.begin(), types.end(), m_nType), m_nType);
    for (int t : types)
        combo->addItem(QString::fromStdString(CalculTypeLabel(t)), t);
    // findData gives -1 for a type that was not added, which leaves the combo without a selection
    // while m_nType keeps its value.
    combo->setCurrentIndex(combo->findData(static_cast<int>(m_nType)));
    ShowFlags();
    Edit(kWeight)->setText(
        QString::fromStdString(platform::text::Format("%.3lf", m_pCalcul->m_dPonderation)));
    Edit(kFormula)->setText(QString::fromStdString(m_pCalcul->m_strFormule));
    UpdateVisibility();
    return result;
}

// Must run after each change of m_nType. It only hides controls and clears nothing, so ReadFields
// still reads a hidden weight.
void CDialogFormule::UpdateVisibility() {
    GetDlgItem(kWeightLabel)->setVisible(m_nType == 11);
    GetDlgItem(kWeight)->setVisible(m_nType == 11);
    GetDlgItem(2313)->setVisible(m_nType == 2);
    GetDlgItem(3250)->setVisible(m_nType == 2);
    GetDlgItem(1074)->setVisible(m_nType != 12);
    GetDlgItem(kAssist)->setVisible(CalculHasAssist(m_nType));
    ShowHeightOption(m_nType);
}

bool CDialogFormule::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated()) {
        const auto id = platform::CommandId(wParam);
        if (id == kTypeList && platform::CommandCode(wParam) == platform::kNotifySelChange) {
            // A combo without a selection has no data to read, and the conversion would give type
            // 0; the current type is kept instead.
            if (Combo(kTypeList)->currentIndex() >= 0)
                m_nType = static_cast<std::int16_t>(Combo(kTypeList)->currentData().toInt());
            UpdateVisibility();
            return true;
        }
        if (id == kAssist && platform::CommandCode(wParam) == platform::kNotifyClicked) {
            OnAssist();
            return true;
        }
    }
    return CCalculDialog::OnCommand(wParam, sender);
}

// The weight comes back from its three-decimal text: 0.12345 is shown as 0.123 and is stored as
// 0.123.
void CDialogFormule::ReadFields() {
    m_pCalcul->m_nType = m_nType;
    ReadFlags();
    m_pCalcul->m_dPonderation = platform::text::ToDouble(Edit(kWeight)->text().toStdString());
    m_pCalcul->m_strFormule = Edit(kFormula)->text().toStdString();
}

void CDialogFormule::OnOK() {
    ReadFields();
    // Only type 11 uses the weight test. A zero or negative weight is reported and replaced by
    // 1.0, and the dialog still closes with OK.
    if (m_nType == 11 && m_pCalcul->m_dPonderation <= 0.0) {
        Tell(GetString(54237), kMbIconInformation);
        m_pCalcul->m_dPonderation = 1.0;
    }
    EndDialog(platform::kIdOk);
}

// The fields go into the computation first, because the type's dialog edits that same object; they
// stay there even if it is cancelled.
void CDialogFormule::OnAssist() {
    ReadFields();
    int result = platform::kIdCancel;
    switch (m_nType) {
    case 1:
    case 2:
    case 4:
        result = CDialogCalculCheminement(m_doc, *m_pCalcul, this).Run();
        break;
    case 11:
        result = CDialogCalculLot(m_doc, *m_pCalcul, this).Run();
        break;
    case 14:
        result = CDialogCalculProjectionGeodesique(m_doc, *m_pCalcul, this).Run();
        break;
    case 15:
        result = CDialogCalculTransformationHelmert(m_doc, *m_pCalcul, this).Run();
        break;
    case 16:
        result = CDialogCalculCalibration(m_doc, *m_pCalcul, this).Run();
        break;
    case 10:
        result = CDialogRabattement(m_doc, *m_pCalcul, this).Run();
        break;
    // A type without a dialog of its own leaves before the formula text is refreshed.
    default:
        return;
    }
    if (result == platform::kIdOk) Edit(kFormula)->setText(QString::fromStdString(m_pCalcul->m_strFormule));
}
