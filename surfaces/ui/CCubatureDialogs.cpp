/*
 * Serves several templates with one class by treating the layer and threshold controls as
 * optional. OnInitDialog fills what the template has; OnOK, OnPrint and OnPreview each pass
 * through ReadAndCheck, then set the print and preview flags and close through the base OnOK. The
 * caller learns from those flags which button was used, and at most one of them is set. The choice
 * is held by reference and must outlive the dialog.
 */
#include "surfaces/ui/CCubatureDialogs.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/ui/SurfaceDialogFields.h"

#include <utility>

using namespace surfaces_ui;

XCubatureDialog::XCubatureDialog(unsigned templateId, QWidget* parent, XCubatureChoice& choice,
                                 Services services)
    : GDialog(templateId, parent), m_choice(choice), m_services(std::move(services)) {}

bool XCubatureDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    for (int id : {kLayerId, kReferenceLayerId})
        if (GetDlgItem(id)) {
            if (m_services.fillLayers) m_services.fillLayers(this, id);
            SetText(GetDlgItem(id), id == kLayerId ? m_choice.layer : m_choice.referenceLayer);
        }
    SetText(GetDlgItem(kTitleId), m_choice.title);
    SetReal(GetDlgItem(kThresholdId), "%.3lf", m_choice.threshold);
    return result;
}

// Works on a copy, so a refused layer leaves m_choice untouched, including the title already read.
bool XCubatureDialog::ReadAndCheck() {
    XCubatureChoice c = m_choice;
    c.title = platform::ControlText(GetDlgItem(kTitleId)).toStdString();
    // Without a threshold control the copy keeps the caller's value instead of reading one from
    // nothing.
    if (QWidget* threshold = GetDlgItem(kThresholdId)) c.threshold = ReadReal(threshold);
    for (int id : {kLayerId, kReferenceLayerId}) {
        QWidget* control = GetDlgItem(id);
        // A template without this layer control skips its check, and the layer name in the choice
        // stays as given.
        if (!control) continue;
        const std::string name = LayerText(control);
        if (!m_services.layerExists || !m_services.layerExists(name)) {
            XShowMessage(kMbIconError, FillMessage(GetString(53240), {name}));
            return false;
        }
        (id == kLayerId ? c.layer : c.referenceLayer) = name;
    }
    m_choice = c;
    return true;
}

void XCubatureDialog::OnOK() {
    if (!ReadAndCheck()) return;
    m_choice.print = m_choice.preview = false;
    GDialog::OnOK();
}

void XCubatureDialog::OnPrint() {
    if (!ReadAndCheck()) return;
    m_choice.print = true;
    m_choice.preview = false;
    GDialog::OnOK();
}

void XCubatureDialog::OnPreview() {
    if (!ReadAndCheck()) return;
    m_choice.print = false;
    m_choice.preview = true;
    GDialog::OnOK();
}

bool XCubatureDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // Before the dialog is created, or for notifications other than a click, the base class
    // handles the command.
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked) {
        const unsigned id = platform::CommandId(wParam);
        if (id == static_cast<unsigned>(kPrintId)) {
            OnPrint();
            return true;
        }
        if (id == static_cast<unsigned>(kPreviewId)) {
            OnPreview();
            return true;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}
