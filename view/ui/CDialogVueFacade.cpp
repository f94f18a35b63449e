#include "view/ui/CDialogVueFacade.h"

#include "document/CKestDoc.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

CDialogVueFacade::CDialogVueFacade(CKestDoc& doc, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_doc(doc) {}

bool CDialogVueFacade::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    for (int picker : kPickers) {
        XDialogNameList names(this, picker);
        m_doc.FillNameCombo(names, true, true);
        if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(picker))) combo->setCurrentIndex(-1);
    }
    m_bThird = false;
    qobject_cast<QCheckBox*>(GetDlgItem(kThird))->setChecked(false);
    ShowFields();
    EnableThirdPoint();
    return result;
}

void CDialogVueFacade::ShowFields() {
    for (int p = 0; p < 3; ++p)
        for (int c = 0; c < 3; ++c)
            qobject_cast<QLineEdit*>(GetDlgItem(kFields[p][c]))
                ->setText(QString::fromStdString(platform::text::Format("%.3lf", m_points[p][c])));
}

void CDialogVueFacade::ReadFields() {
    for (int p = 0; p < 3; ++p)
        for (int c = 0; c < 3; ++c)
            m_points[p][c] = platform::text::ToDouble(
                qobject_cast<QLineEdit*>(GetDlgItem(kFields[p][c]))->text().toStdString());
}

void CDialogVueFacade::EnableThirdPoint() {
    GetDlgItem(kPickers[2])->setEnabled(m_bThird);
    for (int id : kFields[2])
        GetDlgItem(id)->setEnabled(m_bThird);
}

bool CDialogVueFacade::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && static_cast<int>(platform::CommandId(wParam)) == kThird &&
        platform::CommandCode(wParam) == platform::kNotifyClicked) {
        // The box has turned itself already: the flag follows it.
        const auto* box = qobject_cast<QCheckBox*>(GetDlgItem(kThird));
        m_bThird = box && box->isChecked();
        EnableThirdPoint();
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CDialogVueFacade::OnOK() {
    ReadFields();
    GModalDialog::OnOK();
}
