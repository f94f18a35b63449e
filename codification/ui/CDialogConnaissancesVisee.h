// What is known of the point an observation aims at (778): the point,
// chosen among the document's stations and observed points or typed, its
// known coordinates, and the prism's eccentricities from the point. OK
// corrects the measurement by the eccentricities and gives the known
// coordinates to the other sightings of the point.
#pragma once

#include "ui/GDialog.h"

#include <string>

class CKestDoc;
class CStationVavo;
class CVisee;
class QComboBox;

class CDialogConnaissancesVisee : public GDialog {
public:
    static constexpr unsigned kTemplateId = 778;
    static constexpr int kPoint = 2098, kX = 1401, kY = 1402, kZ = 1403, kKnownXY = 3715, kKnownZ = 2176,
                         kD = 2295, kG = 2636, kA = 2204, kValidateGps = 4307;

    // The station is the caller's: its name is left out of the list.
    CDialogConnaissancesVisee(CKestDoc* doc, CVisee* visee, CStationVavo* station, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    QComboBox* PointBox() const;
    // A point of the list chosen: its coordinates copied, the distance checked.
    void SelectPoint(const std::string& name);
    void ValidateGps();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Display();
    void EnableKnown();
    void CheckDistance();
    void Key(int id);
    bool ReadFields();

    CKestDoc* m_pDoc;
    CVisee* m_pVisee;
    CStationVavo* m_pStation;
    // Fixed at opening: the observation has its own GNSS position.
    bool m_bGnss = false;
    std::string m_strSelected;
    int m_nTarget = 0, m_nSelStart = -1, m_nSelEnd = -1;
    bool m_bShowing = false;
};
