// "Satellites": the sky plot and the list of the satellites the receiver
// tracks, its dilutions, its counts per constellation, the radio value and
// the current position, all refreshed every second.
#pragma once

#include "ui/GModalDialog.h"

class CFieldWork;
class CKestDoc;
class XDocLinks;
class CSatelliteLookup;
class QTimer;
class CSatelliteView;

class CSatelliteDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 648;
    enum : int {
        kPdop = 1101,
        kHdop = 1102,
        kVdop = 1103,
        kRadio = 1104,
        kGps = 1105,
        kGlonass = 1106,
        kBeidou = 1107,
        kGalileo = 1108,
        kX = 1109,
        kY = 1110,
        kZ = 1111,
        kSkyPlot = 1112,
        kListe = 1113,
    };
    static constexpr int kTimerId = 100, kTimerMs = 1000;

    // work: the view's field work, whose last position is shown (none: 0).
    CSatelliteDialog(CKestDoc& doc, const CFieldWork* work, QWidget* parent = nullptr);
    ~CSatelliteDialog() override;

    // The timer's work: the plot and the list repainted, the fields shown.
    void OnTimer();
    CSatelliteLookup* SkyPlot() const { return m_pLookup; }
    CSatelliteView* List() const { return m_pList; }
    QTimer* Timer() const { return m_pTimer; }

protected:
    bool OnInitDialog() override;
    void done(int result) override;

private:
    void ShowFields();
    void FillList();

    CKestDoc& m_doc;
    XDocLinks& m_links;
    const CFieldWork* m_pWork;
    CSatelliteLookup* m_pLookup = nullptr;
    CSatelliteView* m_pList = nullptr;
    QTimer* m_pTimer = nullptr;
    bool m_bGps = false, m_bGlonass = false;
};
