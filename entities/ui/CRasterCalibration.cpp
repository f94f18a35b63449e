/*
 * Lists the calibration points of a raster and lets the user reassign or delete the selected one.
 * The changes go through m_calibration at once, and FillList then rebuilds the whole list from its
 * lines, so the residuals shown follow the new state. OnCancel has the calibration undo them
 * before the dialog closes.
 */
#include "entities/ui/CRasterCalibration.h"

#include "entities/ui/XRasterWindows.h"
#include "platform/gui/Commands.h"

#include <QListWidget>

CRasterCalibration::CRasterCalibration(XRaster& raster, XEntityDocument* document, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_calibration(raster), m_pDocument(document) {}

bool CRasterCalibration::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    FillList();
    return result;
}

bool CRasterCalibration::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // Both 0 and 1 are valid lists, so only a negative result goes on to the other commands.
    if (const int list = AssignedList(wParam); list >= 0) {
        OnAssign(list == 1);
        return true;
    }
    if (platform::CommandId(wParam) == static_cast<std::uint32_t>(kDelete) &&
        platform::CommandCode(wParam) == platform::kNotifyClicked) {
        OnDelete();
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CRasterCalibration::OnCancel() {
    m_calibration.Cancel();
    GModalDialog::OnCancel();
}

void CRasterCalibration::FillList() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    if (!list) return;
    list->clear();
    for (const std::string& line : m_calibration.Lines())
        list->addItem(QString::fromStdString(line));
}

int CRasterCalibration::Selection() const {
    const auto* list = qobject_cast<const QListWidget*>(GetDlgItem(kList));
    // The row serves directly as the point's index, which holds because FillList adds the lines in
    // their order. A current item that is not selected counts as none.
    return list && list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
}

void CRasterCalibration::OnAssign(bool station) {
    const int k = Selection();
    if (k < 0) return;
    // Left unset on purpose of the call below: they are read only when it returns true.
    double x, y;
    if (!ChooseSurveyPoint(station, m_pDocument, this, x, y)) return;
    m_calibration.Reassign(k, x, y);
    FillList();
}

void CRasterCalibration::OnDelete() {
    const int k = Selection();
    if (k < 0) return;
    m_calibration.Remove(k);
    FillList();
}
