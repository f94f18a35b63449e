/*
 * Fills and reads the controls of the dialogs around an instrument link, and routes the settings
 * dialogs through two replaceable functions. The command dialog copies between its controls and
 * its own members. The caster dialog works directly on the link it was given: the port choice goes
 * into the link's NTRIP block, is tried, and is then saved with WritePilotFile.
 */
#include "fielddata/ui/LinkSideDialogs.h"

#include "instruments/CRecepThreadInfo.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <filesystem>

namespace {

// Built on first use, so a setter called during another unit's static initialisation still finds a
// constructed object.
XLinkSettingsDialog& TheSettingsDialog() {
    static XLinkSettingsDialog dialog;
    return dialog;
}

XPortProtocolDialog& TheProtocolDialog() {
    static XPortProtocolDialog dialog;
    return dialog;
}

constexpr int kGatewayPorts = 99;

} // namespace

// A folder that cannot be opened gives an empty list, since the error code keeps the iterator's
// construction from throwing. The names are sorted because directory order is unspecified; the
// sort compares bytes, so "B.sta" comes before "a.sta".
void FillDriverList(QComboBox* list) {
    if (!list) return;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(GetPilotePath(), ec)) {
        const std::filesystem::path& p = entry.path();
        if (entry.is_regular_file(ec) && platform::text::EqualsNoCase(p.extension().string(), ".sta"))
            names.push_back(p.filename().string());
    }
    std::sort(names.begin(), names.end());
    list->clear();
    for (const std::string& n : names)
        list->addItem(QString::fromStdString(n));
}

void SelectDriverIn(QComboBox* list, const std::string& driver) {
    if (!list || list->count() == 0) return;
    const int at = list->findText(QString::fromStdString(driver));
    list->setCurrentIndex(at >= 0 ? at : 0);
}

void SetLinkSettingsDialog(XLinkSettingsDialog dialog) {
    TheSettingsDialog() = std::move(dialog);
}

bool ShowLinkSettingsDialog(CRecepThreadInfo& link, const std::string& name, int mode, QWidget* parent) {
    // The emptiness test comes first because calling an empty std::function throws.
    return TheSettingsDialog() && TheSettingsDialog()(link, name, mode, parent);
}

void SetPortProtocolDialog(XPortProtocolDialog dialog) {
    TheProtocolDialog() = std::move(dialog);
}

bool ShowPortProtocolDialog(CRS232& port, QWidget* parent) {
    return TheProtocolDialog() && TheProtocolDialog()(port, parent);
}

// --- Envoi de commandes ---

bool CEnvoiCmdDialog::OnInitDialog() {
    GModalDialog::OnInitDialog();
    DoDataExchange(false);
    return true;
}

// A control that is not found leaves its member as it was. CommandTemplate reads the members, so
// it sees the typed text only after an exchange with save true.
void CEnvoiCmdDialog::DoDataExchange(bool save) {
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kCommandId));
    auto* box = qobject_cast<QCheckBox*>(GetDlgItem(kCrLfId));
    if (save) {
        if (edit) m_strCommand = edit->text().toStdString();
        if (box) m_nCrLf = box->isChecked() ? 1 : 0;
    } else {
        if (edit) edit->setText(QString::fromStdString(m_strCommand));
        if (box) box->setChecked(m_nCrLf != 0);
    }
}

// --- Réception CASTER ---

CReceptionCASTERDialog::CReceptionCASTERDialog(CRecepThreadInfo& link, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_link(link) {}

bool CReceptionCASTERDialog::OnInitDialog() {
    GModalDialog::OnInitDialog();
    if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(kSharedId)))
        box->setChecked(m_link.CMDNTRIPCOMShared != 0);
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kPortListId))) {
        list->clear();
        for (int i = 1; i <= kGatewayPorts; ++i)
            list->addItem(QStringLiteral("COM%1").arg(i));
    }
    // Needs the list filled first, since the port is found by its text: "COM7" is entry 6, and a
    // name outside COM1 to COM99 shows COM1.
    SelectGatewayPort();
    UpdatePortControls();
    return true;
}

void CReceptionCASTERDialog::SelectGatewayPort() {
    auto* list = qobject_cast<QComboBox*>(GetDlgItem(kPortListId));
    if (!list) return;
    const int at = list->findText(QString::fromStdString(m_link.NtripPort.PortName));
    list->setCurrentIndex(at >= 0 ? at : 0);
}

// A missing check box counts as not shared, as it does in ValidateData, so both agree on when a
// gateway port is needed.
void CReceptionCASTERDialog::UpdatePortControls() {
    const auto* box = qobject_cast<QCheckBox*>(GetDlgItem(kSharedId));
    const bool own = !box || !box->isChecked();
    for (int id : {kPortListId, kProtocolId})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(own);
}

void CReceptionCASTERDialog::OnProtocole() {
    if (!ShowPortProtocolDialog(m_link.NtripPort, this)) return;
    // Saved at once, before this dialog itself is confirmed. The port was passed by non-const
    // reference and its name may have changed, hence the new selection.
    m_link.WritePilotFile();
    SelectGatewayPort();
}

bool CReceptionCASTERDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (platform::CommandId(wParam)) {
        case kSharedId:
            UpdatePortControls();
            return true;
        case kProtocolId:
            OnProtocole();
            return true;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

// The link is updated before the trial, which needs the chosen name; the pilot file is written
// only when the trial succeeds or the port is shared.
bool CReceptionCASTERDialog::ValidateData() {
    const auto* box = qobject_cast<QCheckBox*>(GetDlgItem(kSharedId));
    const bool shared = box && box->isChecked();
    m_link.CMDNTRIPCOMShared = shared ? 1 : 0;
    if (!shared) {
        if (const auto* list = qobject_cast<QComboBox*>(GetDlgItem(kPortListId)))
            m_link.NtripPort.PortName = list->currentText().toStdString();
        // The port is tried once, so that a wrong choice is told here (the
        // port routine says why) and not when the corrections start.
        if (!m_link.NtripPort.Open(false, nullptr)) return false;
        // The trial must not keep the port, or a later opening for the corrections could find it
        // busy.
        m_link.NtripPort.Close();
    }
    m_link.WritePilotFile();
    return true;
}
