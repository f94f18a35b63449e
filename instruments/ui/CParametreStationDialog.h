// "Appareil LEICA" and "Appareil TRIMBLE": the settings of the main total
// station, read at opening and changed by the buttons.
#pragma once

#include "instruments/CAppareil.h"
#include "ui/GModalDialog.h"

// Base of the two settings dialogs: it keeps the settings and moves them to and from the controls,
// while the derived classes read the instrument and send its commands.
class CParametreStationDialog : public GModalDialog {
public:
    // Shared by both templates, which need not contain each control; the helpers tolerate missing
    // check boxes.
    enum : int {
        kSerialId = 3509,
        kInstrumentId = 3649,
        kConfigurationId = 3478,
        kVersionId = 3557,
        kReleaseId = 3268,
        kLockId = 3433,
        kCompensatorId = 3274,
        kReflectorId = 3639,
        kLightLowId = 3276,
        kLightMediumId = 3277,
        kLightHighId = 3451,
        kLightOffId = 3278,
        kEnergyId = 3275,
        kLaserOnId = 3585,
        kLaserOffId = 3542,
    };
    CParametreStationDialog(unsigned templateId, CAppareil& driver, QWidget* parent);
    // The reference stays valid only as long as the dialog.
    const CAppareil::XStationSettings& Settings() const { return m_settings; }

protected:
    void Display();
    void ReadControls();
    bool Checked(int id) const;
    CAppareil& m_driver;
    // Filled by the driver at opening, then partly updated by ReadControls on clicks.
    CAppareil::XStationSettings m_settings;
};

// Expects a reply to its button commands and also updates the link's state.
class CParametreLeicaDialog : public CParametreStationDialog {
public:
    static constexpr unsigned kTemplateId = 710;
    explicit CParametreLeicaDialog(CAppareil& driver, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
};

// Sends its button commands without waiting for a given reply text.
class CParametreGeotronicsDialog : public CParametreStationDialog {
public:
    static constexpr unsigned kTemplateId = 702;
    explicit CParametreGeotronicsDialog(CAppareil& driver, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
};
