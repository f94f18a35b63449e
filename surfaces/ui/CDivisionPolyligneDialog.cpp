#include "surfaces/ui/CDivisionPolyligneDialog.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/ui/SurfaceDialogFields.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

using namespace surfaces_ui;

namespace {

// Radio buttons and the check box alike.
bool IsOn(const QWidget* control) {
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    return button && button->isChecked();
}

void SetOn(QWidget* control, bool on) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setChecked(on);
}

constexpr int kModeIds[] = {CDivisionPolyligneDialog::kAreaModeId, CDivisionPolyligneDialog::kLotsModeId};
constexpr int kDirectionIds[] = {CDivisionPolyligneDialog::kParallelId,
                                 CDivisionPolyligneDialog::kPerpendicularId,
                                 CDivisionPolyligneDialog::kPivotId, CDivisionPolyligneDialog::kAngleModeId};

} // namespace

CDivisionPolyligneDialog::CDivisionPolyligneDialog(QWidget* parent, XDivisionChoice& choice,
                                                   std::function<void(QWidget*, int)> fillLayers)
    : GDialog(kTemplateId, parent), m_choice(choice), m_fillLayers(std::move(fillLayers)) {}

bool CDivisionPolyligneDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    // The two radio groups share one parent: each is made exclusive on its own.
    for (const auto& ids : {std::vector<int>(std::begin(kModeIds), std::end(kModeIds)),
                            std::vector<int>(std::begin(kDirectionIds), std::end(kDirectionIds))}) {
        auto* group = new QButtonGroup(this);
        for (int id : ids)
            if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id))) group->addButton(button);
    }
    if (m_fillLayers && GetDlgItem(kLayerId)) m_fillLayers(this, kLayerId);
    SetOn(GetDlgItem(kModeIds[m_choice.mode]), true);
    SetOn(GetDlgItem(kDirectionIds[m_choice.direction]), true);
    SetReal(GetDlgItem(kAreaId), "%.2lf", m_choice.area);
    SetText(GetDlgItem(kLotsId), platform::text::Format("%d", m_choice.lots));
    SetReal(GetDlgItem(kAngleId), "%.2lf", m_choice.angle);
    SetOn(GetDlgItem(kRestId), m_choice.createRest);
    SetText(GetDlgItem(kLayerId), m_choice.layer);
    UpdateControls();
    return result;
}

XDivisionChoice CDivisionPolyligneDialog::Read() const {
    XDivisionChoice c = m_choice;
    c.mode = IsOn(GetDlgItem(kLotsModeId)) ? XDivisionChoice::kEqualLots : XDivisionChoice::kArea;
    for (int k = 0; k < 4; ++k)
        if (IsOn(GetDlgItem(kDirectionIds[k]))) c.direction = static_cast<XDivisionChoice::Direction>(k);
    c.area = ReadReal(GetDlgItem(kAreaId));
    const double lots = ReadReal(GetDlgItem(kLotsId));
    c.lots = lots >= -2e9 && lots <= 2e9 ? static_cast<int>(lots) : 0;
    c.angle = ReadReal(GetDlgItem(kAngleId));
    c.createRest = IsOn(GetDlgItem(kRestId));
    // Nothing chosen keeps the name.
    const std::string layer = LayerText(GetDlgItem(kLayerId));
    if (!layer.empty()) c.layer = layer;
    return c;
}

void CDivisionPolyligneDialog::UpdateControls() {
    const XDivisionChoice c = Read();
    if (QWidget* w = GetDlgItem(kAreaId)) w->setEnabled(c.mode == XDivisionChoice::kArea);
    if (QWidget* w = GetDlgItem(kLotsId)) w->setEnabled(c.mode == XDivisionChoice::kEqualLots);
    if (QWidget* w = GetDlgItem(kAngleId)) w->setEnabled(c.direction == XDivisionChoice::kAngle);
}

bool CDivisionPolyligneDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const bool handled = GDialog::OnCommand(wParam, sender);
    const int id = static_cast<int>(platform::CommandId(wParam));
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked &&
        (std::find(std::begin(kModeIds), std::end(kModeIds), id) != std::end(kModeIds) ||
         std::find(std::begin(kDirectionIds), std::end(kDirectionIds), id) != std::end(kDirectionIds)))
        UpdateControls();
    return handled;
}

void CDivisionPolyligneDialog::OnOK() {
    const XDivisionChoice c = Read();
    if (c.mode == XDivisionChoice::kArea && !(c.area > 1e-5)) {
        XShowMessage(kMbIconInformation, GetString(53357));
        return;
    }
    if (c.mode == XDivisionChoice::kEqualLots && c.lots < 2) {
        XShowMessage(kMbIconInformation, GetString(53358));
        return;
    }
    m_choice = c;
    GDialog::OnOK();
}
