// The windows of the sensor-library link: the connection wait, the
// atmospheric correction, the target choice with its prism height and the
// configuration of one target. InstallTrimbleDialogs (TrimbleAsks.h) hands
// them to the link.
#pragma once

#include "instruments/trimble/ui/TrimbleAsks.h"
#include "ui/GModalDialog.h"

#include <string>

class CConnectSession;
class CRecepThreadInfo;
class CTarget;
class CTrimbleSensor;
class QLineEdit;

// "Connexion": shows the attempt and closes once it ended.
class CConnectTrimbleDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 24120;
    explicit CConnectTrimbleDialog(CConnectSession& session, QWidget* parent = nullptr);
    ~CConnectTrimbleDialog() override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void Refresh();
    CConnectSession& m_session;
};

// "correction sur la distance (ppm)".
class CTemperaturePressionDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 24121;
    enum : int { kTemperatureId = 1001, kPressureId = 1002, kPpmId = 1003 };
    CTemperaturePressionDialog(double temperature, double pressure, double carrierWaveLength,
                               double refractiveIndex, double& ppm, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // ppm = refractive index - carrier wave length * pressure / (temperature + 273.13).
    static double Correction(double temperature, double pressure, double carrierWaveLength,
                             double refractiveIndex);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void Recompute();
    double m_temperature, m_pressure, m_carrier, m_index;
    double& m_ppm;
};

// "Choix de la cible".
class CChoixTargetTrimble : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 24122;
    enum : int {
        kHeightId = 2100,
        kHeightsId = 4770,
        kTargetsId = 1173,
        kSelectId = 3000,
        kConfigureId = 3001,
        kPointId = 1142,
        kMinusId = 2111,
        kBackspaceId = 2156,
        kDeleteId = 2157,
    };
    CChoixTargetTrimble(CTrimbleSensor* sensor, CRecepThreadInfo& link, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnKeypadKey(char key);
    void OnSelect();
    void OnConfigure(bool doubleClick);
    void OnHeightChosen();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QLineEdit* Field() const;
    void Apply();
    CTrimbleSensor* m_pSensor;
    CRecepThreadInfo& m_link;
    int m_nCaret = 0;
    int m_nSelStart = -1, m_nSelEnd = -1;
};

// "Configuration de la cible".
class CConfigureTargetTrimble : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 24123;
    enum : int {
        kTypeId = 1200,
        kLaserId = 1201,
        kWeakId = 1202,
        kConstantId = 1203,
        kMinId = 1204,
        kMaxId = 1205,
        kIdentityId = 1206,
        kWorkingModeId = 1207,
        kSearchModeId = 1208,
    };
    CConfigureTargetTrimble(CTarget& target, QWidget* parent = nullptr);
    // The type's name as this dialog shows it (empty for types it does not name).
    static std::string TypeLabel(int type);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CTarget& m_target;
};
