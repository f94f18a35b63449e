// The dialogs a total station's or a receiver's driver routines open in the
// field: the electronic level, the remote control, the horizontal angle to
// set, the GEOTRONICS label, the Bluetooth base, the camera and the Hi-Target
// recordings. Each holds the driver object of its link; what they send and
// read is the driver object's.
#pragma once

#include "instruments/CAppareil.h"
#include "instruments/LevelReadout.h"
#include "ui/GModalDialog.h"
#include "ui/controls/BubbleCtrl.h"

#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CStationDocument;
class CStationVavo;
class QLineEdit;
class QSlider;

// "Nivelle": the two tilt readings and three bubbles, twice a second.
class CNivelleDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 701;
    enum : int {
        kStateIconId = 3,
        kTwoAxisId = 4,
        kHorizontalId = 33421,
        kVerticalId = 33422,
        kFirstValueId = 4182,
        kSecondValueId = 4183,
        kStateLabelId = 4186,
        kCompensatorId = 4857,
    };
    static constexpr unsigned kGoodIcon = 15187;
    static constexpr unsigned kBadIcon = 15188;

    explicit CNivelleDialog(CAppareil& driver, QWidget* parent = nullptr);
    void RefreshTilt();
    void OnTimer();
    unsigned StateIcon() const { return m_nIcon; }
    const BubbleData& Bubble(int i) const { return m_bubbles[i]; }
    XLevelReadout& Readout() { return m_readout; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void SetIcon(unsigned id);
    CAppareil& m_driver;
    XLevelReadout m_readout;
    BubbleData m_bubbles[3];
    QTimer m_timer;
    unsigned m_nIcon = 0;
};

// The trackbar of the templates, a plain horizontal slider; registered
// once by the windows that hold one.
void RegisterSliderClass();

// "Joystick": four arrows turning the instrument at the slider's speed.
class CAppareilJoystickDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 695;
    enum : int {
        kSliderId = 2534,
        kUpId = 32919,
        kRightId = 32923,
        kDownId = 32925,
        kLeftId = 32928,
        kHorizontalId = 32930,
        kStopId = 32922,
        kLightId = 6502,
        kSearchId = 6508,
    };
    static constexpr int kExtraArrowIds[] = {32918, 32920, 32924, 32926};

    explicit CAppareilJoystickDialog(CAppareil& driver, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    int Speed() const;

protected:
    bool OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool ArrowOfKey(int key, CAppareil::XArrow& arrow) const;
    void OnArrow(CAppareil::XArrow arrow);
    CAppareil& m_driver;
};

// "Vision": the camera of the instrument, its dialog base only.
class CAppareilVisionDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 869;
    explicit CAppareilVisionDialog(CAppareil& driver, QWidget* parent = nullptr);

private:
    CAppareil& m_driver;
};

// "Base bluetooth": one of the devices the receiver found.
class CBaseBluetoothDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 11323;
    static constexpr int kListId = 1173;
    CBaseBluetoothDialog(const std::vector<std::string>& names, std::string& chosen,
                         QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    const std::vector<std::string>& m_names;
    std::string& m_chosen;
};

// The horizontal angle set on a sight chosen among the document's stations
// and points: a chosen station with a sight from it to the current station
// offers that sight's reading turned by 200 (question asks; false goes on
// with the station's position), else the bearing from the current station
// to the station or first point of that name. None when nothing matches.
std::optional<double> SightAngle(const CStationDocument& document, const CStationVavo& current,
                                 const std::string& name,
                                 const std::function<bool(const std::string&)>& question);
// The names offered: "Aucune", the stations, then the points of the sights.
std::vector<std::string> SightNames(const CStationDocument* document);

// "Angle horizontal Appareil": the angle in grads, a keypad and the sights.
class CDialogSetAz : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 492;
    enum : int { kAngleId = 2100, kSightsId = 3485, kMinusId = 2111, kPointId = 1142, kDeleteId = 2157 };

    CDialogSetAz(const CStationVavo* current, double& grads, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnKeypadKey(char key);
    int Caret() const { return m_nCaret; }
    void OnSelectVisee();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QLineEdit* Field() const;
    const CStationVavo* m_pCurrent;
    double& m_dAngle;
    int m_nCaret = 0;
};

// "Label (lire/écrire)": one register of a GEOTRONICS read or written.
class CLabelGEOTRONICSDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 696;
    enum : int {
        kLabelsId = 1009,
        kValueId = 1106,
        kReadId = 3830,
        kWriteId = 3831,
        kMinusId = 2111,
        kPointId = 1142,
        kDeleteId = 2157,
    };

    CLabelGEOTRONICSDialog(CAppareil& driver, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnKeypadKey(char key);
    // The value the instrument holds as last read or written, as a number.
    double Value() const { return m_dValue; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QLineEdit* Field() const;
    std::string SelectedLabel() const;
    CAppareil& m_driver;
    int m_nCaret = 0;
    double m_dValue = 0;
};

// "Enregistrements": the name, period, elevation filter and height of a
// static recording of a Hi-Target receiver.
class CDialogHiTargetEnregistrerPosition : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 8618;
    enum : int { kNameId = 3868, kPeriodId = 1334, kMaskId = 3660, kHeightId = 1161 };
    struct XRequest {
        std::string name;
        std::int16_t period = 0;
        std::uint16_t mask = 0;
        std::uint16_t heightMm = 0;
    };
    CDialogHiTargetEnregistrerPosition(XRequest& request, QWidget* parent = nullptr);
    // The message of a refused request, empty when it is accepted.
    static std::string Refusal(std::int16_t period, std::uint16_t mask);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XRequest& m_request;
};

// "Gestionnaire d'enregistrement": the files of a Hi-Target receiver.
class CHiTargetFileRecordDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 8617;
    enum : int {
        kListId = 1173,
        kRefreshId = 4589,
        kStopId = 4644,
        kDeleteId = 3538,
        kRecordId = 4643,
        kFormatId = 3539,
    };

    explicit CHiTargetFileRecordDialog(CAppareil& driver, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void RefreshFileList();
    // A static recording asked in "Enregistrements" (8618) and started.
    void OnEnregistrer();
    // The memory card formatted, after the user's Yes.
    void OnFormater();

protected:
    bool OnInitDialog() override;

private:
    void OnStop();
    void OnSupprimer();
    CAppareil& m_driver;
};

// "Appareil LEICA" and "Appareil TRIMBLE": the settings of the main total
// station, read at opening and changed by the buttons.
class CParametreStationDialog : public GModalDialog {
public:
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
    const CAppareil::XStationSettings& Settings() const { return m_settings; }

protected:
    void Display();
    void ReadControls();
    bool Checked(int id) const;
    CAppareil& m_driver;
    CAppareil::XStationSettings m_settings;
};

class CParametreLeicaDialog : public CParametreStationDialog {
public:
    static constexpr unsigned kTemplateId = 710;
    explicit CParametreLeicaDialog(CAppareil& driver, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
};

class CParametreGeotronicsDialog : public CParametreStationDialog {
public:
    static constexpr unsigned kTemplateId = 702;
    explicit CParametreGeotronicsDialog(CAppareil& driver, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
};

// Installs these dialogs where the driver routines open them.
void InstallInstrumentFieldDialogs();
// Runs a dialog of a link's driver object on the interface thread. The
// driver routine waits for it there: the dialog's exchanges are made in the
// routine's turn, on this thread, while it waits.
bool RunForDriver(CAppareil& driver, const std::function<bool()>& dialog);
