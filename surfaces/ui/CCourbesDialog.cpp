/*
 * Loads a contour choice into the controls and replaces it as a whole once OnOK has accepted the
 * input. The layer names offered and the test for an existing layer are separate inputs:
 * OnInitDialog uses the list, OnOK asks the function. The choice is held by reference and must
 * outlive the dialog, while the names and the function are moved into it.
 */
#include "surfaces/ui/CCourbesDialog.h"

#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/ui/SurfaceDialogFields.h"

#include <QCheckBox>
#include <QComboBox>

#include <utility>

using surfaces_ui::LayerName;

CCourbesDialog::CCourbesDialog(QWidget* parent, XContourChoice& choice, std::vector<std::string> layers,
                               std::function<bool(const std::string&)> layerExists)
    : GDialog(kTemplateId, parent), m_choice(choice), m_layers(std::move(layers)),
      m_layerExists(std::move(layerExists)) {}

bool CCourbesDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kLayerId))) {
        for (const std::string& name : m_layers)
            combo->addItem(QString::fromStdString(name));
        // Set after the names are added, because a combo box that is not editable can only take a
        // text it already lists.
        combo->setCurrentText(QString::fromStdString(m_choice.layer));
    }
    if (QWidget* step = GetDlgItem(kStepId))
        platform::SetControlText(step,
                                 QString::fromStdString(platform::text::Format("%.3lf", m_choice.step)));
    if (QWidget* threshold = GetDlgItem(kThresholdId))
        platform::SetControlText(threshold,
                                 QString::fromStdString(platform::text::Format("%.2lf", m_choice.threshold)));
    if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(kPoly3dId))) box->setChecked(m_choice.poly3d != 0);
    return result;
}

void CCourbesDialog::OnOK() {
    const std::string layer = LayerName(platform::ControlText(GetDlgItem(kLayerId)).toStdString());
    const double step = platform::text::ToDouble(platform::ControlText(GetDlgItem(kStepId)).toStdString());
    const double threshold =
        platform::text::ToDouble(platform::ControlText(GetDlgItem(kThresholdId)).toStdString());
    const auto* box = qobject_cast<QCheckBox*>(GetDlgItem(kPoly3dId));
    const int poly3d = box && box->isChecked() ? 1 : 0;
    // With no function supplied, each layer name is refused, so OK cannot succeed without one.
    if (!m_layerExists || !m_layerExists(layer)) {
        XShowMessage(kMbIconError, FillMessage(GetString(53240), {layer}));
        return;
    }
    // This form also refuses NaN, as does the threshold test below.
    if (!(step > 0)) {
        XShowMessage(kMbIconError, GetString(53334));
        return;
    }
    if (!(threshold > 0)) {
        XShowMessage(kMbIconError, GetString(53335));
        return;
    }
    // The values follow the declaration order of XContourChoice: layer, step, poly3d, threshold.
    // Reordering the fields there would silently mix up the numbers here.
    m_choice = {layer, step, poly3d, threshold};
    GDialog::OnOK();
}
