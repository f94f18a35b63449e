// The drawing view's field work on the main instrument link: the link's
// messages handed over as measurements, each turned into an observation of
// the field book with its station, face, point name and coordinates.
//
// The drawing view owns one and registers it as the link's view; every
// operation runs on the interface thread.
#pragma once

#include "fieldbook/CVisee.h"
#include "fielddata/ReceivedLines.h"
#include "instruments/XLinkView.h"
#include "platform/system/WindowPost.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class CKestDoc;
class CStationVavo;

class CFieldWork : public XLinkView, public XFieldDataView {
public:
    // The view modes the measurements look at.
    enum Mode { kModeResection = 4, kModeStakeOut = 5, kModeSurvey = 6 };
    // The main link's state code that hands over a measurement.
    static constexpr std::uint32_t kStateMeasurement = 12;

    explicit CFieldWork(CKestDoc& doc);
    ~CFieldWork() override;
    CFieldWork(const CFieldWork&) = delete;
    CFieldWork& operator=(const CFieldWork&) = delete;

    // XLinkView
    bool IsProcessingMeasure() const override { return m_nProcessMesure != 0; }
    void SetCurStation(CStationVavo* station) override { m_pCurStation = station; }
    // XFieldDataView
    void SetInstrumentBattery(double value) override { m_dBatterieAppareil = value; }
    // The measure pane, once it exists, shows the link's state again.
    void UpdateMesureStatus() override {}

    // The main link's data-received message: the received text decoded
    // into a station, filed, or a measurement, processed.
    void OnInstrumentData(std::uintptr_t code);
    // A state code of a link (the localisation antenna's when antenna):
    // status texts and speech, the measuring flags, and the measurements
    // handed over (codes 12, 13 and 28) taken into the field book. value is
    // the code's integer (codes 20, 22, 29, 30) or its flag.
    void OnLinkState(std::uint32_t code, std::intptr_t value, bool antenna = false);
    // The text of a link's raw trace: control bytes spelled out.
    static std::string PrintableTrace(std::string_view text);
    // One new measurement: filed, kept for display, or dropped. False when
    // it was refused or dropped for want of a station.
    bool ProcessMesure(std::unique_ptr<CVisee> observation);
    // The next point name, past every name of the field book.
    void GetNextPointName(std::string& name);

    // The later steps of the road, run where they are set: the station
    // set-up command, the resection sight handler and the two-face
    // processing (true when the sighting stands).
    std::function<void()> onStationSetup;
    std::function<void(CVisee&)> onResectionSight;
    std::function<bool(CVisee&)> onTwoFace;

    CStationVavo* m_pCurStation = nullptr;
    CVisee m_lastMesure;
    std::string m_strNextPoint;
    double m_dHauteurPrisme = 0.0;
    int m_nMode = kModeSurvey;
    double m_dBatterieAppareil = 0.0;
    // Bit 0: the measure command may ask the instrument.
    int m_nMesureMode = 1;
    // The view's command-line prompt (the RTK link's state).
    std::string m_strCommandPrompt;
    // The instrument status line (its batteries).
    std::string m_strInstrumentStatus;
    // The drawing view's window, which takes the commands the companion
    // program's lines ask for.
    platform::WindowHandle m_hViewWnd = 0;

private:
    // Finds the station of the measurement; false when the measurement must
    // be dropped.
    bool FindStation(CVisee& observation);
    void AfterFiling(CVisee& observation, bool filed);

    CKestDoc& m_doc;
    std::uint16_t m_nProcessMesure = 0;
    std::uint16_t m_nInstrumentData = 0;
};
