/*
 * Edits a mesh choice: the fields are filled from the caller's record, read into a copy on OK, and
 * that copy replaces the record once it passes the checks. Layer names and formula parsing reach
 * the dialog only through the callbacks in its services, each of which is tested before it is
 * called. The two option boxes decide which other controls are enabled, at the start and after
 * each click.
 */
#include "surfaces/ui/CMaillageDialog.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/ui/SurfaceDialogFields.h"

#include <QComboBox>

#include <utility>

using namespace surfaces_ui;

CMaillageDialog::CMaillageDialog(QWidget* parent, XMeshChoice& choice, bool withFormula, Services services)
    : GDialog(kTemplateId, parent), m_choice(choice), m_bWithFormula(withFormula),
      m_services(std::move(services)) {}

bool CMaillageDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    // The surface is proposed at every opening, even when the record came in with 0.
    m_choice.makeSurface = 1;
    for (int id : {kMeshLayerId, kContourLayerId, kBreaklinesId})
        if (m_services.fillLayers && GetDlgItem(id)) m_services.fillLayers(this, id);
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kBreaklinesId))) {
        // Keywords offered beside the layer names; OnOK accepts them without a layer lookup, so a
        // layer bearing one of these names is taken as the keyword.
        combo->addItem("AUCUN");
        combo->addItem("TOUS");
    }
    if (m_bWithFormula) SetText(GetDlgItem(kFormulaId), m_choice.formula);
    if (QWidget* formula = GetDlgItem(kFormulaId)) formula->setEnabled(m_bWithFormula);
    SetText(GetDlgItem(kMeshLayerId), m_choice.meshLayer);
    SetText(GetDlgItem(kContourLayerId), m_choice.contourLayer);
    SetText(GetDlgItem(kBreaklinesId), m_choice.breaklines);
    SetReal(GetDlgItem(kStepId), "%.3lf", m_choice.step);
    SetReal(GetDlgItem(kThresholdId), "%.2lf", m_choice.threshold);
    SetChecked(GetDlgItem(kMakeSurfaceId), m_choice.makeSurface != 0);
    SetChecked(GetDlgItem(kMakeContoursId), m_choice.makeContours != 0);
    SetChecked(GetDlgItem(kPoly3dId), m_choice.poly3d != 0);
    SetChecked(GetDlgItem(kDepthId), m_choice.subtractDepth != 0);
    // Later updates come only from clicks, so the starting state has to be set here, after the
    // boxes are filled.
    OnOptionChanged();
    return result;
}

// Without the formula option its field is disabled, and the record's formula is kept instead of
// the field's text.
XMeshChoice CMaillageDialog::Read() const {
    XMeshChoice c = m_choice;
    if (m_bWithFormula) c.formula = platform::ControlText(GetDlgItem(kFormulaId)).toStdString();
    c.meshLayer = LayerText(GetDlgItem(kMeshLayerId));
    c.contourLayer = LayerText(GetDlgItem(kContourLayerId));
    c.breaklines = LayerText(GetDlgItem(kBreaklinesId));
    c.step = ReadReal(GetDlgItem(kStepId));
    c.threshold = ReadReal(GetDlgItem(kThresholdId));
    c.makeSurface = IsChecked(GetDlgItem(kMakeSurfaceId)) ? 1 : 0;
    c.makeContours = IsChecked(GetDlgItem(kMakeContoursId)) ? 1 : 0;
    c.poly3d = IsChecked(GetDlgItem(kPoly3dId)) ? 1 : 0;
    c.subtractDepth = IsChecked(GetDlgItem(kDepthId)) ? 1 : 0;
    return c;
}

void CMaillageDialog::OnOptionChanged() {
    const bool surface = IsChecked(GetDlgItem(kMakeSurfaceId));
    const bool contours = IsChecked(GetDlgItem(kMakeContoursId));
    if (QWidget* w = GetDlgItem(kMeshLayerId)) w->setEnabled(surface);
    for (int id : {kContourLayerId, kStepId, kPoly3dId})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(contours);
}

bool CMaillageDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const bool handled = GDialog::OnCommand(wParam, sender);
    const unsigned id = platform::CommandId(wParam);
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked &&
        (id == static_cast<unsigned>(kMakeSurfaceId) || id == static_cast<unsigned>(kMakeContoursId)))
        OnOptionChanged();
    return handled;
}

void CMaillageDialog::OnOK() {
    const XMeshChoice c = Read();
    // With no parser supplied, a dialog that uses the formula cannot be accepted; when the formula
    // is not in use, it is not checked at all.
    if (m_bWithFormula && (!m_services.parseFormula || !m_services.parseFormula(c.formula))) return;
    // A missing layer lookup counts every name as unknown, which refuses OK.
    auto exists = [&](const std::string& name) {
        return m_services.layerExists && m_services.layerExists(name);
    };
    for (const std::string* name : {&c.meshLayer, &c.contourLayer}) {
        if (!exists(*name)) {
            XShowMessage(kMbIconError, FillMessage(GetString(53240), {*name}));
            return;
        }
    }
    if (c.breaklines != "AUCUN" && c.breaklines != "TOUS" && !exists(c.breaklines)) {
        XShowMessage(kMbIconError, FillMessage(GetString(53240), {c.breaklines}));
        return;
    }
    // Negated so that a NaN is refused along with 0 and negative values; 0.5 passes.
    if (!(c.step > 0)) {
        XShowMessage(kMbIconError, GetString(53334));
        return;
    }
    if (!(c.threshold > 0)) {
        XShowMessage(kMbIconError, GetString(53335));
        return;
    }
    m_choice = c;
    GDialog::OnOK();
}
