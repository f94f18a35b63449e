// The text pad's three small dialogs: the tab width (1 to 16 characters),
// the printed header and footer, and a raw command for the instrument.
#pragma once

#include "ui/XModalDialog.h"

#include <string>

class CPadPageSetup;

class CSetTabStops : public XModalDialog {
public:
    explicit CSetTabStops(int characters, QWidget* parent = nullptr);
    int m_nTabStops;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

class CPadPageSetupDlg : public XModalDialog {
public:
    explicit CPadPageSetupDlg(CPadPageSetup& setup, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CPadPageSetup& m_setup;
};

class CEnvoiCommandeDialog : public XModalDialog {
public:
    CEnvoiCommandeDialog(std::string& command, QWidget* parent = nullptr);
    bool m_bCrLf = false;
    bool m_bPeriodic = false;
    bool m_bBinary = false;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string& m_command;
};
