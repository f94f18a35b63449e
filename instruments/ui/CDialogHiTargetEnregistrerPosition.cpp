#include "instruments/ui/CDialogHiTargetEnregistrerPosition.h"

#include "instruments/ui/InstrumentFieldDialogSupport.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "ui/XMessageBox.h"

#include <QLineEdit>
#include <algorithm>
#include <cstdlib>
#include <thread>

using namespace fielddialogs;

namespace {

constexpr std::uint32_t kPeriodNegative = 53135;

constexpr const char* kMaskOutOfRange = "Le filtre délévation doit être compris entre 0 et 85 degrés";

} // namespace

// ---------------------------------------------------------------------------
// The recordings of a Hi-Target receiver.

CDialogHiTargetEnregistrerPosition::CDialogHiTargetEnregistrerPosition(XRequest& request, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_request(request) {}

std::string CDialogHiTargetEnregistrerPosition::Refusal(std::int16_t period, std::uint16_t mask) {
    if (period < 0) return GetString(kPeriodNegative);
    if (mask > 85) return kMaskOutOfRange;
    return {};
}

bool CDialogHiTargetEnregistrerPosition::OnInitDialog() {
    if (!GModalDialog::OnInitDialog()) return false;
    platform::SetControlText(GetDlgItem(kNameId), Q(m_request.name));
    platform::SetControlText(GetDlgItem(kPeriodId), QString::number(m_request.period));
    platform::SetControlText(GetDlgItem(kMaskId), QString::number(m_request.mask));
    platform::SetControlText(GetDlgItem(kHeightId), QString::number(m_request.heightMm));
    if (auto* name = qobject_cast<QLineEdit*>(GetDlgItem(kNameId))) name->setMaxLength(8);
    return true;
}

void CDialogHiTargetEnregistrerPosition::OnOK() {
    auto number = [this](int id) {
        return std::atol(platform::ControlText(GetDlgItem(id)).toStdString().c_str());
    };
    const auto period = static_cast<std::int16_t>(number(kPeriodId));
    // Read as unsigned: a negative filter is far above 85.
    const auto mask = static_cast<std::uint16_t>(number(kMaskId));
    const std::string refusal = Refusal(period, mask);
    if (!refusal.empty()) {
        Inform(refusal);
        return;
    }
    m_request.name = platform::ControlText(GetDlgItem(kNameId)).toStdString().substr(0, 8);
    m_request.period = period;
    m_request.mask = mask;
    m_request.heightMm = static_cast<std::uint16_t>(number(kHeightId));
    GModalDialog::OnOK();
}
