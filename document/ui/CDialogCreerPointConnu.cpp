/*
 * Shows the point name, code and update flag held in the caller's variables, and copies the
 * controls back on OK once the name is found not to be blank. The callback given to CContour
 * builds the dialog over those variables and returns true only for OK; after any other answer they
 * are as the caller left them.
 */
#include "document/ui/CDialogCreerPointConnu.h"

#include "gis/cadastre/CContour.h"
#include "document/ui/DialogItemText.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>

CDialogCreerPointConnu::CDialogCreerPointConnu(std::string& point, std::string& code, int& update,
                                               QWidget* parent)
    : GDialog(kTemplateId, parent), m_point(point), m_code(code), m_update(update) {}

bool CDialogCreerPointConnu::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    SetDialogItemText(this, kPoint, m_point);
    SetDialogItemText(this, kCode, m_code);
    if (auto* box = qobject_cast<QAbstractButton*>(platform::FindControl(this, kUpdate)))
        box->setChecked(m_update != 0);
    return result;
}

void CDialogCreerPointConnu::OnOK() {
    const std::string point = DialogItemText(this, kPoint);
    // A name made of blanks only counts as empty. Nothing has been written yet at this point, and
    // the focus goes back to the field.
    if (platform::text::Trim(point).empty()) {
        XMessageBox(kMbIconInformation, "%s", GetString(54231).c_str());
        SetFocusField(kPoint, true);
        return;
    }
    m_point = point;
    m_code = DialogItemText(this, kCode);
    const auto* box = qobject_cast<const QAbstractButton*>(platform::FindControl(this, kUpdate));
    // A missing check box gives 0, like an unticked one.
    m_update = box && box->isChecked() ? 1 : 0;
    EndDialog(platform::kIdOk);
}

void InstallKnownPointDialog(QWidget* parent) {
    CContour::SetKnownPointDialog([parent](std::string& point, std::string& code, int& update) {
        CDialogCreerPointConnu dialog(point, code, update, parent);
        return dialog.DoModal() == platform::kIdOk;
    });
}
