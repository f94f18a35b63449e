// The GNSS receiver's parameters ("Paramètres GPS"): masks, telephony,
// caster and radio, one record of the settings that OK stores. Beside it the
// user keeps named profiles in "GPSProfils.lst", written by "Enregistrer"
// alone, and fills the access fields from the shipped provider lists or
// the mount point from the caster's own source table.
#pragma once

#include "instruments/CGPSParam.h"
#include "instruments/ProviderList.h"
#include "ui/GModalDialog.h"

#include <functional>
#include <string>
#include <vector>

class QComboBox;

// A provider of "GSM.cfg" or "Caster.cfg" (841, "Configuration GSM" for
// both). OK with no line chosen counts as Annuler: its caller expects a
// filled entry or nothing.
class CConfigurationGSMDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 841;
    static constexpr int kList = 4998, kUpdateMountPoint = 4783;

    CConfigurationGSMDialog(const std::vector<XProviderEntry>& entries, QWidget* parent = nullptr);

    // The chosen entry after OK.
    const XProviderEntry& Chosen() const { return m_chosen; }

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;
    // The caster variant keeps the mount point only when asked to.
    virtual void TakeEntry(const XProviderEntry& entry) { m_chosen = entry; }

    const std::vector<XProviderEntry>& m_entries;
    XProviderEntry m_chosen;
};

class CConfigurationCasterDialog : public CConfigurationGSMDialog {
public:
    using CConfigurationGSMDialog::CConfigurationGSMDialog;

protected:
    bool OnInitDialog() override;
    void TakeEntry(const XProviderEntry& entry) override;

private:
    // "Mettre à jour le point d'accès", ticked at the start.
    std::int16_t m_bUpdateMountPoint = 1;
};

class CParametreGPSDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 704;
    enum : int {
        kElevation = 3862,
        kPdop = 3721,
        kEBubble = 3878,
        kEBubbleHelp = 3887,
        kPhone = 1333,
        kPin = 1326,
        kGsmPort = 3780,
        kProvider = 3888,
        kAccessPoint = 3781,
        kAccessLogin = 1330,
        kAccessPassword = 3867,
        kMethod = 34196,
        kFormat = 34182,
        kCasterPort = 1328,
        kCasterList = 3886,
        kCasterAddress = 3785,
        kCasterLogin = 3782,
        kCasterPassword = 3460,
        kMountLookup = 3884,
        kMountPoint = 3869,
        kRadioProtocol = 11390,
        kRadioChannel = 3786,
        kAmbiguity = 56399,
        kProfile = 4485,
        kSaveProfile = 11009,
        kDeleteProfile = 11410,
    };

    explicit CParametreGPSDialog(QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    const CGPSParam& Param() const { return m_param; }
    const std::vector<CGPSParam>& Profiles() const { return m_profiles; }
    QComboBox* ProfileCombo() const;

    // Whether the caster at host:port can be reached before its source
    // table is asked for (tests answer it).
    using Reachability = std::function<bool(const std::string& host, int port)>;
    static void SetReachability(Reachability reachable);

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    void FillProfileCombo();
    void OnProfileChosen();
    void OnSaveProfile();
    void OnDeleteProfile();
    void OnProvider(bool caster);
    void OnMountLookup();
    void SetEditText(int id, const std::string& text);
    int FindProfile(const std::string& name) const;
    std::string ProfileText() const;

    CGPSParam m_param;
    std::vector<CGPSParam> m_profiles;
    std::string m_methods[3];
    const char* m_methodTexts[3] = {};
    const char* m_ambiguityTexts[3] = {"95.0%", "99.0%", "99.9%"};
};

// The options dialog's "Paramétrage GPS": the dialog, then, whatever its
// result, the open document takes the stored mobile antenna offset.
void RunParametreGPSDialog(QWidget* parent);
