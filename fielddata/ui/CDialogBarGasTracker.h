// The gas detector's docking pane: it polls the detector on the detection
// link, lets the user change its noise mode and gain, triggers measures and
// draws every measure as a bar. The detector's state and measures are
// CGasTracker's; the pane shows them and turns the user's clicks into
// command frames.
#pragma once

#include "fielddata/GasTracker.h"
#include "ui/services/XDialogBar.h"

#include <QTimer>

#include <functional>
#include <string>

class CGraphCtrl;
class QListWidget;
class XGauge;

class CDialogBarGasTracker : public XDialogBar {
public:
    static constexpr unsigned kTemplate = 9227;
    static constexpr int kPane = 4890;
    enum Control : int {
        kStaticVersion = 3557,
        kStaticBattery = 11062,
        kRadioFaible = 11063,
        kRadioMoyen = 11064,
        kRadioEleve = 4534,
        kRadioExtreme = 11066,
        kStaticGain = 34232,
        kGauge = 11069,
        kList = 11068,
        kGraph = 11070,
        kStaticNum = 11075,
        kStaticCO = 11074,
        kStaticSB = 11071,
        kStaticSAT = 11072,
        kStaticGAIN = 11073,
        kBtnPrevious = 32928,
        kBtnNext = 32923,
        kBtnGainUp = 4891,
        kBtnGainDown = 35270,
        kBtnClear = 35269,
        kBtnSave = 4804,
        kBtnDelete = 11076,
        kBtnMesure = 11415,
    };
    // The battery request every 20 s and the status request every 500 ms.
    static constexpr int kTimerBattery = 230, kTimerStatus = 231;

    explicit CDialogBarGasTracker(QWidget* parent = nullptr);
    ~CDialogBarGasTracker() override;

    // The pane the main frame shows, if any: the detection link's data goes
    // to it.
    static CDialogBarGasTracker* Current();

    void BindControls() override;
    // The start-up requests; the timers run once all four were answered.
    bool Start();
    void StopTimers();
    bool IsTimerActive(int id) const;
    // What a timer does when it fires (the timers call it).
    void OnTimer(int id);
    // A received text of the detection link.
    void OnDataReceived(const std::string& text);
    // The measures for the observation that takes them.
    std::string GetMeasuresText() const { return m_tracker.GetMeasuresText(); }

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // The user's commands, as the buttons run them.
    void OnModeChosen(int mode);
    void OnGain(bool up);
    void OnMesure();
    void OnClear();
    void OnSupprimer();
    void OnEnregistrer();
    void OnNext();
    void OnPrevious();
    void SelectMeasure(int index);

    CGasTracker& Tracker() { return m_tracker; }
    CGraphCtrl* Graph() const { return m_pGraph; }
    XGauge* Gauge() const { return m_pGauge; }
    QListWidget* MessageList() const { return m_pList; }
    int Selected() const;
    // The exclamation beep of a move past the ends.
    std::function<void()> beep;

private:
    void AddBarOf(int index);
    void RebuildGraph();
    void ShowSelected();
    void ShowStatus();
    void ShowState();
    void DeleteAllMeasures();
    void SetText(int id, const std::string& text);

    CGasTracker m_tracker;
    CGraphCtrl* m_pGraph = nullptr;
    XGauge* m_pGauge = nullptr;
    QListWidget* m_pList = nullptr;
    QTimer m_timerBattery, m_timerStatus;
};
