// "Coordonnées de la Base": where the base receiver stands (name, plane
// coordinates, antenna height), typed or taken from an observation, a
// station, a point of the drawing or the receiver itself, with the
// receiver's live quality refreshed every second.
#pragma once

#include "ui/GModalDialog.h"

#include <memory>

class CFieldWork;
class CKestDoc;
class XDocFieldBook;
class XDocLinks;
class CStationVavo;
class QTimer;

class CGPSBaseDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 642;
    // The dialog's own end: a point is to be picked in the drawing.
    static constexpr int kIdSaisieDessin = 3;
    enum : int {
        kNom = 1050,
        kHt = 1051,
        kX = 1052,
        kY = 1053,
        kZ = 1054,
        kDeVisee = 1055,
        kDeStation = 1056,
        kValeursGps = 1057,
        kSaisieDessin = 1058,
        kPdop = 1060,
        kHdop = 1061,
        kVdop = 1062,
        kRadio = 1063,
        kRecepteurX = 1064,
        kRecepteurY = 1065,
        kRecepteurZ = 1066,
        kMode = 1067,
    };

    CGPSBaseDialog(CKestDoc& doc, CFieldWork& work, CStationVavo& base, double& ht,
                   QWidget* parent = nullptr);
    ~CGPSBaseDialog() override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // The receiver's values shown again (timer 100).
    void OnTimer();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void SaveFields();
    void ShowFields();

    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    XDocLinks& m_links;
    CFieldWork& m_work;
    CStationVavo& m_base;
    double& m_dHt;
    std::unique_ptr<QTimer> m_timer;
};
