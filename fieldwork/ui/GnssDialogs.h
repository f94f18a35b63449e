// The small GNSS dialogs of the drawing view: the GNSS reference the station
// set-up creates, the raw recording's site and period, the averaging and
// the tracing settings; and the routine that hands them to the field work.
#pragma once

#include "ui/GModalDialog.h"

#include <string>

class CFieldWork;
class CKestDoc;
class CStationSetup;
struct XGeneralOptions;

// "Création de pivot GPS": the pole height, and the quality line the
// caller built.
class CDialogCreationPivotGPS : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 8589;
    enum : int { kHauteur = 1010, kQualite = 1011 };
    CDialogCreationPivotGPS(double& poleHeight, const std::string& quality, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    double& m_dHauteur;
    const std::string& m_strQualite;
};

// "Enregistrements": the site name (4 characters at most) and the period.
class CDialogEnregistrerPosition : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 640;
    enum : int { kSite = 1020, kPeriode = 1021 };
    CDialogEnregistrerPosition(std::string& site, double& period, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string& m_strSite;
    double& m_dPeriode;
};

// "Moyenne GPS": the averaging options, written on OK.
class CDialogMoyennageGPS : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 699;
    enum : int {
        kAuto = 1030,
        kApresDeclenchement = 1031,
        kDeclencheAuto = 1032,
        kSurDeclenchement = 1033,
        kNbPoints = 1034,
        kEcartXY = 1035,
        kEcartZ = 1036
    };
    CDialogMoyennageGPS(XGeneralOptions& options, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XGeneralOptions& m_options;
};

// "Mode Traçage": tracing by time or by distance, and both gaps.
class CDialogTracageGPS : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 716;
    enum : int { kTemps = 1040, kDistance = 1041, kSecondes = 1042, kMetres = 1043 };
    CDialogTracageGPS(XGeneralOptions& options, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XGeneralOptions& m_options;
};

// The field work's and the station set-up's GNSS dialogs, over window.
void InstallGnssDialogs(CFieldWork& work, CStationSetup& setup, CKestDoc& doc, QWidget* window);
