// The small dialogs around the instrument links: the command typed for the
// instrument, the serial port the NTRIP corrections are relayed to, and the
// link settings dialogs they open, which live with the link windows and are
// installed by them (without one, a settings dialog counts as cancelled).
#pragma once

#include "ui/GModalDialog.h"

#include <functional>
#include <string>

class CRecepThreadInfo;
class CRS232;
class QComboBox;
class QWidget;

// The driver combo box of the field-book windows: the "*.sta" files of the
// driver folder, sorted; then the link's driver selected (the first entry
// when it is not listed).
void FillDriverList(QComboBox* list);
void SelectDriverIn(QComboBox* list, const std::string& driver);

// The connection dialog of a link under a settings name, in a mode; true
// when confirmed.
using XLinkSettingsDialog =
    std::function<bool(CRecepThreadInfo& link, const std::string& name, int mode, QWidget* parent)>;
void SetLinkSettingsDialog(XLinkSettingsDialog dialog);
bool ShowLinkSettingsDialog(CRecepThreadInfo& link, const std::string& name, int mode, QWidget* parent);

// The protocol dialog of a port; true when confirmed.
using XPortProtocolDialog = std::function<bool(CRS232& port, QWidget* parent)>;
void SetPortProtocolDialog(XPortProtocolDialog dialog);
bool ShowPortProtocolDialog(CRS232& port, QWidget* parent);

// "Envoi de commandes": the command and whether CR LF follows it.
class CEnvoiCmdDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 20652;
    static constexpr int kCommandId = 2544;
    static constexpr int kCrLfId = 2545;

    explicit CEnvoiCmdDialog(QWidget* parent = nullptr) : GModalDialog(kTemplateId, parent) {}

    std::string m_strCommand;
    int m_nCrLf = 1;
    // The command as the instrument gets it: CR LF appended when ticked.
    std::string CommandTemplate() const { return m_nCrLf ? m_strCommand + "0xDH0xAH" : m_strCommand; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;
};

// "Réception CASTER": the gateway port of the link's NTRIP block, or the
// GNSS receiver's own port when shared.
class CReceptionCASTERDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 20653;
    static constexpr int kPortListId = 2766;
    static constexpr int kSharedId = 3872;
    static constexpr int kProtocolId = 2310;

    explicit CReceptionCASTERDialog(CRecepThreadInfo& link, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void UpdatePortControls();
    void OnProtocole();
    bool ValidateData() override;

protected:
    bool OnInitDialog() override;

private:
    void SelectGatewayPort();
    CRecepThreadInfo& m_link;
};
