// The parameters of a GNSS receiver: mask and filters, the modem and radio,
// the mobile-data access point and the correction caster with its account.
//
// One settings section holds them for the whole program; every copy (the
// drawing view's, a link's, a dialog's) is filled from it. A copy belongs to
// its owner, which guards it as it guards the rest of its link.
#pragma once

#include <cstdint>
#include <string>

class CGPSParam {
public:
    bool operator==(const CGPSParam&) const = default;

    std::string m_strProfil;
    std::int16_t m_bTrajetsMultiples = 1;
    std::int16_t m_bCoop = 1;
    std::int16_t m_bGlonass = 1;
    std::int16_t m_nEnvironnement = 4;
    double m_dElevation = 6.0;
    double m_dPdop = 30.0;
    double m_dOffsetMobile = 0.0;
    std::string m_strModemName;
    std::string m_strRadioName;
    std::string m_strCanalRadio;
    std::string m_strPortDonnees;
    std::string m_strPortRadio;
    std::int16_t m_bEBubble = 0;
    std::string m_strTelephone = "*99***1#";
    std::string m_strCodePin;
    std::int32_t m_nSocketGsm = 0;
    std::string m_strPointAcces;
    std::string m_strLoginPtAcces;
    std::string m_strPasswordPtAcces;
    std::string m_strLogin;
    std::string m_strPassword;
    std::string m_strAdresseIp;
    std::string m_strPtAccesCaster;
    std::int32_t m_nSocketGprs = 2101;
    std::int32_t m_nStationId = 1;
    std::int32_t m_nAmbiguite = 2;
    std::int32_t m_nFormat = 4;
    std::int32_t m_nMethode = 0;
    std::int32_t m_nProtocoleRadio = 3;
};
