// "Appareil TRIMBLE": the launch pad of the data collector's windows, for a
// main link that runs through it.
#pragma once

#include "ui/GModalDialog.h"

class CRecepThreadInfo;

class CParametreTSMDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 712;
    enum : int {
        kStationTotaleId = 4051,
        kGpsId = 7195,
        kSenseursId = 7196,
        kParametresCapteursId = 4052,
        kParametresTsmId = 4053,
    };
    // The commands the link's window takes for the data collector's settings.
    enum : int { kCmdParametresTsm = 33025, kCmdParametresCapteurs = 33026 };
    explicit CParametreTSMDialog(CRecepThreadInfo& link, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

private:
    CRecepThreadInfo& m_link;
};
