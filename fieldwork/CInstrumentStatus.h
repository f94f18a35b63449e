// The drawing view's one-line status of the connected instrument, rebuilt
// at every reply or position: a TOPCON total station's battery, measure
// mode and tracking state, or a GNSS receiver's correction age, satellites,
// fix, averaging and precisions. For a GNSS receiver the same step reduces
// the position to the ground mark, beeps on fix changes and averages the
// positions of a series. The ribbon's shorter quality line and the words the
// measure pane speaks on a fix change are built here too.
//
// The view owns one; it runs on the interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class XDocLinks;
class CRecepThreadInfo;
class CVisee;

// The name shown for a fix kind: "INV", "AUTO", "DGPS", "FLOAT", "FIXED", "XFILL", "UNK".
const char* GetGnssFixName(int kind);
// The ribbon's GNSS quality line (command 34207).
std::string ShowGnssQuality(const XDocLinks& doc);

class CInstrumentStatus {
public:
    // Rebuilds m_strStatus from the link's reply and its last observation;
    // prismHeight is the view's. May change the observation's heights (GNSS)
    // and the link's lock flags (TOPCON, TSM).
    void BuildInstrumentStatus(XDocLinks& doc, CRecepThreadInfo& link, CVisee& visee,
                               const std::string& received, double prismHeight);
    // The averaging starts again (averaging switched, point recorded).
    void ClearAveraging();
    // The mean of the series, plane coordinates; false before a position.
    bool GetMean(double& x, double& y, double& z) const;
    // The word the measure pane speaks when the fix kind changed since the
    // last call ("Auto", "Flotant", "Fixe", "X Fill"); empty otherwise.
    static std::string FixChangeWord(int kind);
    // Whether the link is a GNSS receiver for the status (GPS, TSM with
    // protocol 1, TRIMBLESDK with protocol 12).
    static bool IsGnssLink(const CRecepThreadInfo& link);

    std::string m_strStatus;
    // Set by the measure command when the averaging waits for it.
    bool m_bMoyennageDeclenche = false;
    int m_nMoyenne = 0;
    double m_dFirstLatitude = 0, m_dFirstLongitude = 0, m_dFirstHauteur = 0;
    double m_dSigmaX = 0, m_dSigmaY = 0, m_dSigmaZ = 0;
    // The localisation antenna beside a total station, as the view knows
    // it: "-" open, "X" with a position under 2000 ms old, "*" when that
    // position is good enough for the filters too; empty when closed.
    std::string AntennaMarker() const;
    bool m_bAntennaOpen = false;
    std::uint64_t m_nAntennaTicks = 0;
    double m_dAntennaHdop = 50.0;
    int m_nAntennaSat = 0;
    // Told when a TOPCON battery level changes (the view's battery message).
    std::function<void(int percent)> onBattery;
    // Told when the measure pane should be refreshed.
    std::function<void()> onPaneRefresh;

private:
    void BuildTopcon(CRecepThreadInfo& link, const std::string& received, bool beepOn);
    void Average(XDocLinks& doc, CVisee& visee);

    // The series' sums, relative to its first position: positions on both
    // sides of a round coordinate stay close, and the digits stay.
    double m_dOriginX = 0, m_dOriginY = 0, m_dOriginZ = 0;
    double m_dSumX = 0, m_dSumY = 0, m_dSumZ = 0;
    double m_dSum2X = 0, m_dSum2Y = 0, m_dSum2Z = 0;
};
