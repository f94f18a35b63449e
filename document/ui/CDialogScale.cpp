/*
 * Shows label settings in a dialog and writes them back through the caller's reference on OK.
 * OnInitDialog formats the numbers as text and spreads the flag word over check boxes and radio
 * buttons; OnOK parses every number before it stores the first, so a refused field leaves the
 * settings as they were. The installer puts the dialog behind the document's hook, whose bool
 * tells whether it closed with OK.
 */
#include "document/ui/CDialogScale.h"

#include "document/ui/DialogItemText.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

bool ReadNumber(const QWidget* dialog, int id, double& value) {
    return ReadTypedNumber(DialogItemText(dialog, id), value);
}

// A missing control, or one that is no button, reads as unchecked, so OnOK would clear its bit.
bool Checked(const QWidget* dialog, int id) {
    const auto* box = qobject_cast<const QAbstractButton*>(platform::FindControl(dialog, id));
    return box && box->isChecked();
}

void SetChecked(QWidget* dialog, int id, bool on) {
    if (auto* box = qobject_cast<QAbstractButton*>(platform::FindControl(dialog, id))) box->setChecked(on);
}

constexpr int kBit3d = 0, kBitPoints3d = 14;
constexpr int kPoints3d = 1122, k3d = 1175;

} // namespace

// Bits 0 and 14 sit here with the check boxes because OnOK stores them the same way; OnInitDialog
// leaves them out of its loop and picks one radio button itself.
const CDialogScale::FlagControl CDialogScale::kFlags[14] = {
    {3, 1409},  {4, 1411},  {6, 1420},  {8, 3484},   {9, 1105},   {11, 1142}, {13, 3482},
    {15, 3197}, {16, 3401}, {17, 4906}, {18, 11224}, {19, 11081}, {0, k3d},   {14, kPoints3d},
};

CDialogScale::CDialogScale(CKestDoc::LabelSettings& settings, CKestDoc& doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_settings(settings), m_doc(doc) {}

bool CDialogScale::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    using platform::text::Format;
    SetDialogItemText(this, kScale, Format("%d", m_settings.scale));
    // OnOK reads these texts back, so an offset is kept to two decimals and the angle to four:
    // 1.236 comes back as 1.24.
    SetDialogItemText(this, kPointX, Format("%.2lf", m_settings.pointX));
    SetDialogItemText(this, kPointY, Format("%.2lf", m_settings.pointY));
    SetDialogItemText(this, kAltiX, Format("%.2lf", m_settings.altiX));
    SetDialogItemText(this, kAltiY, Format("%.2lf", m_settings.altiY));
    SetDialogItemText(this, kAngle, Format("%.4lf", m_settings.angle));
    SetDialogItemText(this, kDecimals, Format("%d", m_settings.decimals));
    const auto bit = [this](int b) { return ((m_settings.flags >> b) & 1) != 0; };
    for (const FlagControl& f : kFlags)
        if (f.id != k3d && f.id != kPoints3d) SetChecked(this, f.id, bit(f.bit));
    // One of the three radio buttons: 3D before "Points en 3D" when both
    // bits are set.
    SetChecked(this, bit(kBit3d) ? k3d : bit(kBitPoints3d) ? kPoints3d : k2d, true);
    SetChecked(this, kKeep, false);
    return result;
}

bool CDialogScale::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked &&
        platform::CommandId(wParam) == static_cast<std::uint32_t>(kGlobalVariables)) {
        m_doc.EnterGlobalVariables();
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CDialogScale::OnOK() {
    double scale = 0, px = 0, py = 0, ax = 0, ay = 0, angle = 0, decimals = 0;
    const struct {
        int id;
        double* value;
    } fields[] = {{kScale, &scale}, {kPointX, &px},   {kPointY, &py},        {kAltiX, &ax},
                  {kAltiY, &ay},    {kAngle, &angle}, {kDecimals, &decimals}};
    for (const auto& f : fields)
        if (!ReadNumber(this, f.id, *f.value)) {
            XMessageBox(kMbIconInformation, "%s", "Valeur numérique invalide");
            SetFocusField(static_cast<unsigned>(f.id), true);
            return;
        }
    // The upper bound keeps the cast below within 32 bits; the fraction is dropped, so 500.9
    // becomes 500.
    if (scale < 1 || scale > 1e9) {
        XMessageBox(kMbIconInformation, "%s", "Valeur numérique invalide");
        SetFocusField(kScale, true);
        return;
    }
    m_settings.scale = static_cast<std::int32_t>(scale);
    m_settings.pointX = px;
    m_settings.pointY = py;
    m_settings.altiX = ax;
    m_settings.altiY = ay;
    m_settings.angle = angle;
    // Out of range, the caller says so and takes 2.
    m_settings.decimals = decimals < -1 || decimals > 99 ? -1 : static_cast<std::int32_t>(decimals);
    // Bits without an entry in kFlags keep their value. Bit 4 gives the mask 16: flags of 40
    // become 56 when its box is checked and stay 40 when it is not.
    for (const FlagControl& f : kFlags) {
        const std::int32_t mask = static_cast<std::int32_t>(1u << f.bit);
        m_settings.flags = Checked(this, f.id) ? (m_settings.flags | mask) : (m_settings.flags & ~mask);
    }
    m_settings.keep = Checked(this, kKeep);
    EndDialog(platform::kIdOk);
}

// The hook keeps the raw parent pointer, so parent must outlive its use; the settings and the
// document come with each call.
void InstallLabelSettingsDialog(CKestDoc& doc, QWidget* parent) {
    doc.m_labelSettingsDialog = [parent](CKestDoc::LabelSettings& settings, CKestDoc& d) {
        CDialogScale dialog(settings, d, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
}
