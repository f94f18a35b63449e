// The settings dialogs of an instrument link: the serial line of a port, the
// connection dialog where a link's driver and port are chosen, and the
// dialog that installs a driver from the catalogue.
#pragma once

#include "instruments/CRecepThreadInfo.h"
#include "instruments/ui/InstrumentAsks.h"
#include "instruments/ui/LinkSubSettings.h"
#include "ui/GModalDialog.h"

#include <functional>
#include <string>
#include <vector>

class CRS232;

// "Paramétrage port série": one serial line, on the pages "Port" and
// "Protocole". Changes only the port; the caller writes the driver file.
class CProtocoleDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 748;
    enum : int {
        kPortId = 2766,
        kBaudId = 2089,
        kByteSizeId = 2090,
        kParityId = 2091,
        kStopBitsId = 2097,
        kDtrId = 4143,
        kRtsId = 1051,
        kCtsOutId = 4140,
        kDsrOutId = 4141,
        kDsrSensitivityId = 4144,
        kXonOutId = 4145,
        kXonInId = 4146,
        kTxContinueId = 3443,
        kXonLimId = 4147,
        kXoffLimId = 4148,
        kXonCharId = 1049,
        kXoffCharId = 1050,
        kTimeOutId = 2665,
        kPresetNoneId = 1064,
        kPresetDtrDsrId = 3438,
        kPresetRtsCtsId = 1052,
        kPresetXonXoffId = 3808,
    };

    explicit CProtocoleDialog(CRS232& port, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    bool ValidateData() override;

protected:
    bool OnInitDialog() override;

private:
    void ApplyPreset(int buttonId);
    CRS232& m_port;
};

// "Connexion à un appareil de mesures": the driver and the port of one link,
// worked on in place. portSettingsAlt picks which port-settings text of the
// driver is applied.
class CReceptionContinuDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 9288;
    enum : int {
        kDriverListId = 2092,
        kPortLabelId = 11098,
        kPortListId = 2766,
        kDriverLabelId = 2805,
        kPictureId = 11237,
        kAddressLabelId = 4545,
        kAddressId = 4712,
        kAddressButtonId = 4753,
        kProtocolId = 2310,
        kConfigurationId = 4956,
        kAddDriverId = 4957,
        kGnssId = 4958,
        kDeleteDriverId = 4960,
    };
    static constexpr int kSmartBubbleIds[] = {4548, 11285, 11027};

    CReceptionContinuDialog(const std::string& settingsName, CRecepThreadInfo& link, QWidget* parent,
                            bool portSettingsAlt);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    bool ValidateData() override;

    // The port names a driver family offers.
    static std::vector<std::string> PortNames(const CRecepThreadInfo& link);

protected:
    bool OnInitDialog() override;

private:
    void FillDriverList();
    // Selects the first driver whose name begins with prefix (no case),
    // searching from the second entry round to the first.
    bool SelectDriverStartingWith(const std::string& prefix);
    void OnDriverChanged();
    void OnPortChanged();
    void SelectPort(bool prefix);
    void OnProtocole();
    void OnConfiguration();
    void OnAddDriver();
    void OnBluetoothAddress();
    void OnGnssParameters();
    void OnDeleteDriver();
    void ShowControl(int id, bool shown);
    void ShowPortList(bool shown);
    void ShowDriverFields();
    std::string SelectedDriver() const;

    std::string m_settingsName;
    CRecepThreadInfo& m_link;
    bool m_portSettingsAlt;
};

// "Importer un pilote": copies a catalogue driver into the driver folder
// under a new name, with its scripts and the chosen receiver's constants.
class CAjouterPiloteDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 9278;
    enum : int { kDriverListId = 2092, kModelListId = 11146, kSuffixId = 11111, kPictureId = 11237 };

    CAjouterPiloteDialog(QWidget* parent, std::string& newFileName);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    bool ValidateData() override;

    // The new driver's file name: the catalogue name without its extension,
    // "-" and the model unless it is the generic last entry, the suffix with
    // the characters a file name cannot hold turned into "-", then ".sta".
    static std::string NewDriverName(const std::string& catalogueName, const std::string& model,
                                     const std::string& suffix);

protected:
    bool OnInitDialog() override;

private:
    void OnDriverChanged();
    void RefreshPicture();
    std::string SelectedModel() const;

    CRecepThreadInfo m_link;
    std::vector<CReceiverModel> m_models;
    std::string& m_newFileName;
};
