// "Saisie coordonnées station": what is known of a station's position, its
// coordinates typed or taken from a sight or another station.
#pragma once

#include "ui/GModalDialog.h"

class XDocFieldBook;
class CStationVavo;

class CDialogCoordonneesStation : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 742;
    enum : int {
        kConnuXY = 1399,
        kConnuZ = 1400,
        kConnuV0 = 1018,
        kX = 1401,
        kY = 1402,
        kZ = 1403,
        kV0 = 1017,
        kDeVisee = 4873,
        kDeStation = 1101,
    };

    CDialogCoordonneesStation(XDocFieldBook& doc, CStationVavo& station, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // The fields read into the station, and shown from it.
    void SaveFields();
    void ShowFields();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void EnableFields();

    XDocFieldBook& m_doc;
    CStationVavo& m_station;
};
