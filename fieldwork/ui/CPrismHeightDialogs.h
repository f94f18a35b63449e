// The value dialogs of the drawing view between two measurements, for a
// touch screen: the prism height (with the instrument's measure modes), the
// number of the next sight, and one target of the instrument's driver. The
// keypads edit their field as a keyboard would (ui/KeypadKey).
#pragma once

#include "ui/GModalDialog.h"

#include <functional>
#include <string>

class CRecepThreadInfo;
class QLineEdit;
class CTarget;
class QFont;
struct XLogicalFont;

// The stored prism-height font as the usual-heights lists draw it.
QFont PrismHeightFont(const XLogicalFont& stored);

// The keypad key of a button of these dialogs; false for another button.
bool PrismKeypadKeyOf(int id, char& key);

// The warning beep the height fields give a second decimal point.
void PrismHeightBeep();

// "Hauteur prisme" (435): the height, the usual heights, and a button per
// measure mode the driver defines, which the view runs before OK.
class CDialogHt : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 435;
    enum : int {
        kHeightId = 2100,
        kUsualId = 4770,
        kReflecteurOn = 6709,
        kReflecteur360On = 7190,
        kReflecteurSheetOn = 7176,
        kReflecteurOff = 6710,
    };
    CDialogHt(const CRecepThreadInfo& link, double& height, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnKeypadKey(char key);
    // The command a measure-mode button asks the view for (its own id).
    std::function<void(int command)> postCommand;
    // The beep of a second decimal point: the warning beep unless replaced.
    std::function<void()> beep = &PrismHeightBeep;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QLineEdit* Field() const;
    const CRecepThreadInfo& m_link;
    double& m_dHeight;
    int m_nCaret = 0;
};

// "Numéro de la prochaine visée" (462).
class CDialogNumPt : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 462;
    enum : int { kNumberId = 2098 };
    CDialogNumPt(std::string& number, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QLineEdit* Field() const;
    std::string& m_strNumber;
    int m_nCaret = 0;
};

// "Configuration de la cible" (9274): the target's name, constant, offset,
// icon and working mode; a target that is not editable is only shown.
class CConfigureTargetDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 9274;
    enum : int { kNom = 1167, kConstante = 4822, kOffset = 11090, kIcone = 11140, kType = 4853 };
    // icons: how many target icons the list holds.
    CConfigureTargetDialog(CTarget& target, int icons, bool sokkia, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CTarget& m_target;
    int m_nIcons;
    bool m_bSokkia;
};

// "Choix de la cible" (684): the target among the driver's, each selected
// on the instrument at once, and the prism height. OK tells the link's
// window (information code 10).
class CChoixTargetDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 684;
    enum : int { kTargets = 4807, kHeightId = 2100, kUsualId = 4770, kSelect = 4858, kConfigure = 4859 };
    // height: the prism height the measurements take (the view's).
    CChoixTargetDialog(CRecepThreadInfo& link, double& height, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnKeypadKey(char key);
    // A double click on a row (-1: on no row).
    void OnDoubleClick(int row);
    std::function<void()> beep = &PrismHeightBeep;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QLineEdit* Field() const;
    void FillTargets();
    // The selected row made the link's current target; false without one.
    bool SelectTarget(int row);
    void Configure();
    CRecepThreadInfo& m_link;
    double& m_dHeight;
    int m_nCaret = 0;
};

// A target's name as the driver file keeps it: trimmed, blanks made "_".
std::string TargetFileName(const std::string& name);
