/*
 * Edits a caller's facade points in place, through name lists and nine coordinate fields. Opening
 * fills the lists and proposes the last two observations; after that a picked name or typed
 * figures go through the fields into the points. ShowFields and ReadFields carry the values
 * between the two, and OK closes the dialog once the points settle. As the points are written
 * while the dialog is open, callers go by the result of RunFacadeDialog.
 */
#include "view/ui/CDialogVueFacade.h"

#include "view/ui/ViewAsks.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/ui/XDialogNameList.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "ui/XMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {
constexpr std::uint32_t kDistinctPoints = 56943;
} // namespace

CDialogVueFacade::CDialogVueFacade(CKestDoc& doc, XFacadePoints& points, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_doc(doc), m_points(points) {}

std::array<double, 3>& CDialogVueFacade::Point(int index) {
    return index == 0 ? m_points.p1 : index == 1 ? m_points.p2 : m_points.p3;
}

bool CDialogVueFacade::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    // The third point starts off whatever the caller passed; EnableThirdPoint reads this flag, not
    // the check box.
    m_points.third = false;
    for (int picker : kPickers) {
        XDialogNameList names(this, picker);
        FieldBookOf(&m_doc)->FillNameCombo(names, true, true);
        if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(picker))) combo->setCurrentIndex(-1);
    }
    // Must come before the picks below: PickPoint reads the fields back first, so unfilled ones
    // would overwrite the points.
    ShowFields();
    // The last two observations, as they were likely taken on the facade.
    const std::ptrdiff_t n = FieldBookOf(&m_doc)->m_arrVisees.GetCount();
    if (n >= 2) {
        // With five observations, indexes 3 and 4 go to the first and second point.
        const std::string names[2] = {FieldBookOf(&m_doc)->m_arrVisees[n - 2]->m_strPoint,
                                      FieldBookOf(&m_doc)->m_arrVisees[n - 1]->m_strPoint};
        for (int i = 0; i < 2; ++i) {
            auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kPickers[i]));
            const int found = combo->findText(QString::fromStdString(names[i]), Qt::MatchExactly);
            // A name not in the list leaves that point as the caller gave it.
            if (found < 0) continue;
            combo->setCurrentIndex(found);
            PickPoint(i);
        }
    }
    qobject_cast<QCheckBox*>(GetDlgItem(kThird))->setChecked(false);
    EnableThirdPoint();
    return result;
}

// Shows three decimals, so a later ReadFields takes 12.34567 back as 12.346.
void CDialogVueFacade::ShowFields() {
    for (int p = 0; p < 3; ++p)
        for (int c = 0; c < 3; ++c)
            qobject_cast<QLineEdit*>(GetDlgItem(kFields[p][c]))
                ->setText(QString::fromStdString(platform::text::Format("%.3lf", Point(p)[c])));
}

void CDialogVueFacade::ReadFields() {
    for (int p = 0; p < 3; ++p)
        for (int c = 0; c < 3; ++c)
            Point(p)[c] = platform::text::ToDouble(
                qobject_cast<QLineEdit*>(GetDlgItem(kFields[p][c]))->text().toStdString());
}

void CDialogVueFacade::EnableThirdPoint() {
    const bool third = m_points.third;
    GetDlgItem(kPickers[2])->setEnabled(third);
    for (int id : kFields[2])
        GetDlgItem(id)->setEnabled(third);
}

void CDialogVueFacade::PickPoint(int index) {
    const std::string name =
        qobject_cast<QComboBox*>(GetDlgItem(kPickers[index]))->currentText().toStdString();
    // Saves figures typed for the other points before ShowFields rewrites the nine fields.
    ReadFields();
    FacadePointOfName(m_doc, name, Point(index));
    ShowFields();
}

bool CDialogVueFacade::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated()) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        const auto code = platform::CommandCode(wParam);
        if (id == kThird && code == platform::kNotifyClicked) {
            m_points.third = qobject_cast<QCheckBox*>(GetDlgItem(kThird))->isChecked();
            EnableThirdPoint();
            return true;
        }
        for (int i = 0; i < 3; ++i)
            if (id == kPickers[i] && code == platform::kNotifySelChange) {
                PickPoint(i);
                return true;
            }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CDialogVueFacade::OnOK() {
    ReadFields();
    // A refusal keeps the dialog open with the typed figures still in the fields.
    if (!SettleFacadePoints(m_points)) {
        XMessageBox(kMbIconExclamation, "%s", GetString(kDistinctPoints).c_str());
        return;
    }
    EndDialog(platform::kIdOk);
}

bool RunFacadeDialog(CKestDoc& doc, XFacadePoints& points, QWidget* parent) {
    CDialogVueFacade dialog(doc, points, parent);
    return dialog.Run() == platform::kIdOk;
}
