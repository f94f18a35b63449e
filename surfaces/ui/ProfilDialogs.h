// The long profile's dialogs: the profile (719), a row (726), a
// generatrix's name (724), the generatrix list (725), the row list (727),
// and the choice of two generatrices for the adjustment (721) and the cut
// and fill (723). Each shows the values and hands its OK to what the
// profile accepts (surfaces/profiles/XProfilEdits.h): a refusal keeps the
// dialog open.
#pragma once

#include "surfaces/profiles/XProfilEdits.h"
#include "ui/GDialog.h"

#include <string>

class CGeneratriceProfil;
class CLigneProfil;
class XProfil;

class CProfilDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 719;
    static constexpr int kEchelleX = 1158, kEchelleZ = 1159, kLargeur = 1162, kPlanComp = 1160, kName = 1167,
                         kLayer = 1166, kStyle = 1163, kHauteurCartouche = 3625, kHauteurEchelle = 3229,
                         kHauteurPlanComp = 3230, kX = 1401, kY = 1402;
    CProfilDialog(XProfil& profile, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XProfil& m_profile;
};

class CLigneProfilEditDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 726;
    static constexpr int kTitre = 1413, kHauteur = 1161, kCouleur = 1112, kNumbered = 1431, kNumero = 1104,
                         kGeneratrice = 3224;
    // Style, height and (but for the title) type of each place.
    static constexpr int kStyles[4] = {1427, 3216, 3217, 3218};
    static constexpr int kHeights[4] = {2548, 3645, 3475, 3555};
    static constexpr int kTypes[3] = {3213, 3214, 3215};
    CLigneProfilEditDialog(CLigneProfil& row, bool isNew, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CLigneProfil& m_row;
    bool m_bNew;
};

class CChoixNomDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 724;
    static constexpr int kName = 1101, kLineType = 1125, kColor = 1112;
    CChoixNomDialog(XProfil& profile, std::string& name, std::string& lineType, int& color,
                    QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XProfil& m_profile;
    std::string& m_name;
    std::string& m_lineType;
    int& m_color;
};

// The two list dialogs: list 1169 and the buttons Créer, Sup and Voir.
class CProfilListDialog : public GDialog {
public:
    static constexpr int kList = 1169, kVoir = 24;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    int Selected() const;

protected:
    CProfilListDialog(unsigned templateId, XProfil& profile, QWidget* parent);
    bool OnInitDialog() override;
    virtual void Fill() = 0;
    // True when the id was one of the dialog's own buttons.
    virtual bool OnButton(int id) = 0;
    void Refill();

    XProfil& m_profile;
};

class CGeneratriceProfilListDialog : public CProfilListDialog {
public:
    static constexpr unsigned kTemplateId = 725;
    explicit CGeneratriceProfilListDialog(XProfil& profile, QWidget* parent = nullptr)
        : CProfilListDialog(kTemplateId, profile, parent) {}

protected:
    void Fill() override;
    bool OnButton(int id) override;
};

class CLigneProfilListDialog : public CProfilListDialog {
public:
    static constexpr unsigned kTemplateId = 727;
    static constexpr int kDown = 58813, kUp = 58812, kCotation = 7028;
    explicit CLigneProfilListDialog(XProfil& profile, QWidget* parent = nullptr)
        : CProfilListDialog(kTemplateId, profile, parent) {}

protected:
    bool OnInitDialog() override;
    void Fill() override;
    bool OnButton(int id) override;
    // Dialog 722 for the selected row, then its blocks.
    void OnCotation();
};

// 721 "Ajuster une génératrice"; its derived 723 "Calcul de cubatures"
// behaves the same with its own template.
class CGeneratriceProfilAjusterDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 721;
    static constexpr int kFirst = 3248, kSecond = 3249, kValue = 1105;
    CGeneratriceProfilAjusterDialog(XProfil& profile, int& first, int& second, double& value,
                                    QWidget* parent = nullptr);

protected:
    CGeneratriceProfilAjusterDialog(unsigned templateId, XProfil& profile, int& first, int& second,
                                    double& value, QWidget* parent);
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XProfil& m_profile;
    int& m_first;
    int& m_second;
    double& m_value;
};

class CGeneratriceProfilCubatureDialog : public CGeneratriceProfilAjusterDialog {
public:
    static constexpr unsigned kTemplateId = 723;
    CGeneratriceProfilCubatureDialog(XProfil& profile, int& first, int& second, double& value,
                                     QWidget* parent = nullptr)
        : CGeneratriceProfilAjusterDialog(kTemplateId, profile, first, second, value, parent) {}
};

// 722 "Cotation de génératrice": the layer, the blocks and the reference
// generatrix of a row's dimension blocks.
class CCotationGeneratriceDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 722;
    static constexpr int kLayer = 1166, kLinear = 3434, kLinearBlock = 3654, kNodes = 3284, kNodeBlock = 3655,
                         kDropBlock = 3656, kReference = 3224;
    CCotationGeneratriceDialog(XProfil& profile, CCotationValues& values, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XProfil& m_profile;
    CCotationValues& m_values;
};

// Makes the profiles open these dialogs, over the parent window.
void InstallProfilDialogs(QWidget* parent);
