// What a link needs of the drawing view that drives it and of the document
// it files into. Both live above the links, so they implement these
// interfaces and the link holds them (pCadView, pReceptionTarget) while it
// runs. Every operation of XReceptionTarget and the filing operations of
// XLinkView are called on the interface thread (the link thread waits);
// DecodeLeicaEvent is called on the link thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CRecepThreadInfo;
class CStationVavo;
class CVisee;

// The bits of the view's measure-mode word.
inline constexpr int kModeContinu = 1; // continuous, or tracking
inline constexpr int kModeNormal = 2;
inline constexpr int kModeRapide = 4;
inline constexpr int kModeFin = 8;
inline constexpr int kModeTrackingRapide = 16;

class XLinkView {
public:
    virtual ~XLinkView() = default;
    // A measurement is being processed: received observations are not taken.
    virtual bool IsProcessingMeasure() const = 0;
    virtual void SetCurStation(CStationVavo* station) = 0;
    // The station the view measures from; none.
    virtual const CStationVavo* GetCurStation() const { return nullptr; }
    // A measurement decoded on the link, before the link keeps it: the
    // instrument's state in the measure pane and the pole tilt.
    virtual void PrepareReceivedVisee(CRecepThreadInfo& link, CVisee& observation, const std::string& text) {}
    virtual void UpdateMesureStatus() {}
    virtual void ApplyLocalisation(CVisee& observation) {}
    // The measure bar's measure button (6517) becomes the record button (2268).
    virtual void ChangeMeasureButton(std::uint32_t from, std::uint32_t to) {}
    // The measure-mode word the instrument routines set and test (the kMode
    // bits below). Read and written from the link thread as well as the
    // interface thread.
    virtual int GetMeasureMode() const { return 0; }
    virtual void SetMeasureMode(int mode) {}
    // A rotation of the remote control is under way.
    virtual bool IsRotationRunning() const { return false; }
    virtual void SetRotationRunning(bool running) {}
    // The position readout after the measuring changed (continuous on or off).
    virtual void UpdatePositionDisplay(bool redraw) {}
    // A Geotronics register-32 reply: the document's tracking flags from its
    // bits, and the status text to show.
    virtual void DecodeRegister32(const std::string& text, std::string& statusOut) { statusOut.clear(); }
    // What the start-up of a link needs of the view and its document: the
    // application's wait cursor, the document's GNSS antenna constant
    // (metres), whether its caster stream is open, the stop of the main
    // instrument link's correction stream, and the main instrument link
    // itself (whose current target the antenna link adds).
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    virtual double GetAntennaConstant() const { return 0; }
    virtual void SetAntennaConstant(double metres) {}
    virtual bool IsCasterStreamOpen() const { return false; }
    virtual void StopInstrumentNtripStream() {}
    virtual CRecepThreadInfo* GetInstrumentLink() { return nullptr; }
    // What a motorised instrument's turn to a point reads: the prism height
    // of the measure panel (m) and the angles of the last observation
    // received (grads). The station read back from an instrument goes into
    // the station to update (null for none), whose drawing object is then
    // rewritten with UpdateStationDrawing.
    virtual double GetPrismHeight() const { return 0.0; }
    virtual void GetLastObservationAngles(double& hz, double& v) const { hz = v = 0.0; }
    virtual CStationVavo* GetCurStationToUpdate() { return nullptr; }
    virtual void UpdateStationDrawing(CStationVavo& station) {}
    // A GeoCOM event line: its error text and code (both emptied when the
    // line is no event).
    virtual void DecodeLeicaEvent(const std::string& line, std::string& errorText, std::uint32_t& errorCode) {
        errorText.clear();
        errorCode = 0;
    }
};

class XReceptionTarget {
public:
    // Results of DispatchReceivedLine.
    enum { kNothing = 0, kStation = 1, kObservation = 2 };
    virtual ~XReceptionTarget() = default;
    // Decodes a received line into the station or the observation.
    virtual int DispatchReceivedLine(const std::string& text, CStationVavo& station, CVisee& observation,
                                     CRecepThreadInfo& link) = 0;
    // Files a named station at the end of the document (taking it) and
    // places it: at the point of its name when the document has one, else
    // each zero coordinate at X 1000, Y 5000, Z 100. The station filed, null
    // when the document kept the one it had.
    virtual CStationVavo* FileReceivedStation(std::unique_ptr<CStationVavo>& station) = 0;
    // The document counts the change towards its automatic save.
    virtual void CountModification() {}
    // The reception-beep option.
    virtual bool IsReceptionBeepOn() const { return false; }
};
