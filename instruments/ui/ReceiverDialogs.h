// The dialogs of a GNSS receiver's tools: the Hi-Target toolbox, the status
// pages of a Stonex receiver and the choice of the receiver's Wi-Fi access
// point for its web interface. Each holds what it works on; the exchanges
// with the receiver are the driver object's.
#pragma once

#include "instruments/CAppareil.h"
#include "instruments/StonexPages.h"
#include "ui/GModalDialog.h"

#include <string>
#include <vector>

// "HiTarget Toolbox": the tilt sensor's calibrations and the radio module.
// Closing it, either way, toggles the main link's reception in the view.
class CDialogHiTargetToolbox : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 8619;
    enum : int { kBubbleId = 4526, kCompassId = 11413, kDeviationId = 11264, kRadioId = 3725 };
    static constexpr std::uint32_t kCmdReception = 6183;

    explicit CDialogHiTargetToolbox(CAppareil& driver, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnCalibrateBubble() { m_driver.HiTargetCalibration(2); }
    void OnCalibrateCompass() { m_driver.HiTargetCalibration(3); }
    void OnCalibrateDeviation() { m_driver.HiTargetCalibration(4); }

protected:
    void OnOK() override;
    void OnCancel() override;

private:
    CAppareil& m_driver;
};

// "Paramétrage GNSS" of a Stonex receiver: one page of its state at a time
// in the list, read when its button is pressed, and the maintenance
// commands, each followed by the page it changes.
class CParametreGPSSTONEXDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 15219;
    enum : int {
        kListId = 11494,
        kRadioId = 3725,
        kDeviceId = 11495,
        kNetworkId = 11496,
        kGpsId = 3726,
        kDisconnectId = 4487,
        kReconnectId = 11487,
        kResetNetworkId = 11100,
        kResetRadioId = 4486,
        kSelfTestId = 3727,
    };

    explicit CParametreGPSSTONEXDialog(CAppareil& driver, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // One line of the page; false when the receiver did not answer.
    bool QueryValue(const std::string& key, const std::string& label, bool translate);
    // The page anew, up to the first query without an answer.
    bool ShowPage(XStonexPage page);
    bool ShowDevicePage() { return ShowPage(XStonexPage::kDevice); }
    bool ShowGpsPage() { return ShowPage(XStonexPage::kGps); }
    bool ShowNetworkPage() { return ShowPage(XStonexPage::kNetwork); }
    bool ShowRadioPage() { return ShowPage(XStonexPage::kRadio); }
    void OnDevice() { ShowDevicePage(); }
    void OnDisconnectNetwork() { RunCommand(kStonexDisconnectNetwork); }
    void OnReconnectNetwork() { RunCommand(kStonexReconnectNetwork); }
    void OnResetNetwork() { RunCommand(kStonexResetNetwork); }
    void OnResetRadio() { RunCommand(kStonexResetRadio); }
    void OnSelfTest();
    std::vector<std::string> Lines() const;

protected:
    bool OnInitDialog() override;

private:
    void RunCommand(const XStonexCommand& command);
    CAppareil& m_driver;
};

// "Web Interface": the receiver's access point among the networks in range
// (one already chosen is selected when it is among them) and the address of
// its page; OK without an access point stays open.
class CWebInterfaceDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 11357;
    enum : int { kAccessPointId = 11148, kAddressId = 3785 };

    CWebInterfaceDialog(const std::vector<std::string>& networks, std::string& accessPoint,
                        std::string& address, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    const std::vector<std::string>& m_networks;
    std::string& m_accessPoint;
    std::string& m_address;
};

// Installs these dialogs, and the recording manager, where the driver
// routines open them.
// Shows the toolbox for a driver object, on the interface thread; true when
// it was closed with OK.
bool ShowHiTargetToolbox(CAppareil& driver);

void InstallReceiverDialogs();
