// "Angle horizontal Appareil": the angle in grads, a keypad and the sights.
#pragma once

#include "ui/GModalDialog.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CStationDocument;
class CStationVavo;
class QLineEdit;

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
