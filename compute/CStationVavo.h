// One set-up of an instrument on a ground point: its name, the station it
// resumes, its code, coordinates, orientation, instrument height, geographic
// position and instrument, with its archive record (gated by the file
// version), its one-line text form and its row of the station list's copy.
//
// The document owns its stations (an array in insertion order) and outlives
// them; a station keeps a plain pointer to its document and finds other
// stations and its observations through it. Observations name their station;
// they hold no pointer to it. The station is a drawing entity of kind 14; its
// own archive record stands in place of the common entity record.
#pragma once

#include "compute/CPoleCalibration.h"
#include "entities/XEntity.h"
#include "fieldbook/CViseeStation.h"
#include "platform/archive/Archive.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CStationDocument;
class CVisee;

class CStationVavo : public XEntity, public CViseeStation {
    KST_DECLARE_SERIAL(CStationVavo)
public:
    // FLAGS bits.
    enum : std::uint16_t {
        kKnownXY = 0x01,       // "X, Y Connus"
        kKnownZ = 0x02,        // "Z Connu"
        kKnownV0 = 0x04,       // "V0 Connu"
        kComputedXY = 0x08,    // "Calculée (X, Y)"
        kComputedZ = 0x10,     // "Calculée Z"
        kDecimetricGps = 0x20, // "Localisée par un gps décimétrique"
        kComputedV0 = 0x40,    // "Calculée V0"
    };
    static constexpr int kDefaultColor = 14;

    // A station of the application's current document (not added to its array).
    CStationVavo();
    explicit CStationVavo(CStationDocument* document);
    ~CStationVavo() override;
    CStationVavo(const CStationVavo&) = delete;
    // Copies the record: names, code, aux words, flags, orientation, height,
    // geographic position with its tags, coordinates, tilt and the further
    // values, precisions and instrument texts; not the document, the pole
    // calibration, the station observation or the date.
    CStationVavo& operator=(const CStationVavo& other);

    // Every field back to its default; the instrument texts stay.
    void Init();

    // Predicates.
    bool HasPreciseGnssPosition() const {
        return m_dLatitudeSt != 0.0 && m_dLongitudeSt != 0.0 && !(m_nFlags & kDecimetricGps);
    }
    bool IsPositioned() const { return (m_nFlags & kComputedXY) || HasPreciseGnssPosition(); }
    bool Is(int bit) const { return bit >= 0 && bit < 16 && (m_nFlags >> bit) & 1u; }
    // Sets or clears one FLAGS bit (0 for 0x01, 1 for 0x02, ...) and refreshes the mirror.
    void Set(int bit, bool on);
    void SetHT(double height) { m_dHt = height; }
    // Clears the computed marks (refreshing the mirror after each) and the
    // computed values that no known mark or precise GNSS position holds.
    void ClearComputedState();
    // Known or computed in X, Y, or placed by a precise GNSS position: a point others may sight.
    bool IsUsableTarget() const;

    // Set-up from the field book.
    // X, Y, Z (and the GNSS position) from the observations of the station's
    // point: a GNSS one first, else the known points, else the mean; 0 when none.
    int UpdateFromVisees();
    // Latitude, longitude and ellipsoidal height of the station from the
    // observation's tilt-corrected GNSS position; the plane coordinates stay.
    void ComputeFromVisee(const CVisee& visee);
    // The geographic position of another station, its height carried over the
    // difference of the two instrument heights.
    void CopyGeoPosition(const CStationVavo& other);
    // Free-station position and V0 from the sightings of known points; true
    // when computed or nothing was to do.
    bool ComputeFromKnownPoints(CStationDocument& document);
    // The plane similarity fit of those sightings; false leaves (1000, 5000).
    bool FitToKnownPoints(CStationDocument& document, const std::vector<CVisee*>& visees);
    // The distance-weighted orientation over sightings of known points (the
    // field book when none are given), with its spread, optionally reported;
    // false when no sighting counts. The station's V0 is not changed.
    bool ComputeV0(int& count, double& minimum, double& maximum, double& v0,
                   const std::vector<CVisee*>* visees = nullptr, bool report = false) const;
    // The tilted instrument's shift into the free coordinates and into the given values.
    void ApplyTilt(double* x = nullptr, double* y = nullptr, double* z = nullptr);

    // What its sightings read.
    const std::string& GetStationName() const override { return m_strNumSt; }
    double GetStationX() const override { return m_dXst; }
    double GetStationY() const override { return m_dYst; }
    double GetStationZ() const override { return m_dZst; }
    double GetInstrumentHeight() const override { return m_dHt; }
    double GetOrientation() const override { return m_dV0; }
    bool IsKnownInPlan() const override { return (m_nFlags & kKnownXY) || HasPreciseGnssPosition(); }
    bool IsKnownInHeight() const override { return (m_nFlags & kKnownZ) || HasPreciseGnssPosition(); }

    // Names.
    // The name without its resumed-set-up suffix ("R" and digits): S12R3 and
    // S12R give S12, 12 stays 12, R5 gives "". NUMST when no name is given.
    std::string& GetBaseName(std::string& out, std::optional<std::string_view> name = {}) const;
    // The station this one resumes, by REPRISE or by its name; none without a document.
    CStationVavo* GetRepriseStation() const;
    // Makes this station the next resumed set-up of base: NUMST base + "R" + the first free n.
    void MakeReferenceName(std::string_view base);
    // The number of observations taken from this station.
    int CountVisees() const;

    // Keeping the references consistent. Rename gives the station its new
    // name in every observation, formula field and resumed set-up (a name
    // another station bears is not refused here: the callers check).
    void Rename(const std::string& newName);
    // Commits an edit of this station's fields, before holding them as they
    // were: refuses an emptied or duplicate name (every field back from
    // before), settles the resumed set-ups and carries a changed known state
    // to the observations of the point and to the set-ups on it, each
    // station once.
    void ApplyEdit(const CStationVavo& before);
    // Coordinates and known bits to the stations linked by REPRISE.
    void PropagateToReprises();
    // Whether the station may be deleted, after asking or refusing.
    bool CanDelete();

    CStationDocument* GetDocument() const { return m_pDocument; }
    // Also gives the entity base the document's entity side, when it has one.
    void SetDocument(CStationDocument* document);
    int GetColorIndex() const { return m_nColor; }
    // The station is its own record: nothing is read back from its DWG mirror.
    void ReadDwg(const platform::drawing::ObjectId&) override {}
    // The mirror: an XDbStation point at XST, YST, ZST, made when the
    // run-time classes are registered; moved with the station.
    bool WriteDwg(platform::drawing::ObjectId space) override;
    void UpdateDwgEntity() override;
    // The same in the DGN database: an XDgStation line of zero length at
    // XST, YST, ZST, made when its class is registered, in a model or a
    // cell; its ends follow the station. Reading it back takes its position
    // (its height in a 3D drawing only).
    bool WriteDgn(platform::drawing::DgElementId owner, int flag) override;
    void UpdateDgnElement() override;
    void ReadDgn(const platform::drawing::DgElementId& id) override;
    // The plain cross at the station, with the entity's pen on a device
    // context, and on a vector device.
    void DrawSymbol(XDeviceContext& dc, const XEntityView& view);
    void DrawVector(AdaptedDC& device, bool withProperties) override;
    // Geometry of the record.
    int GetVertexCount() const override { return 1; }
    std::array<double, 3> GetVertex(int) const override { return {m_dXst, m_dYst, 0.0}; }
    bool IntersectsRect(const double rect[4]) const override {
        return m_dXst >= rect[0] && m_dXst <= rect[2] && m_dYst >= rect[1] && m_dYst <= rect[3];
    }
    int HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                const XEntityView* view) override;
    void UpdateExtents() override;

    // Stored forms.
    void Serialize(platform::Archive& ar) override;
    // The line of the text interchange form's station section (UTF-8).
    std::string WriteText() const;
    // Accepts a line only when all ten values read; a refused line changes nothing.
    bool ReadText(std::string_view line);
    // Appends the station's row of the station list's copy.
    void AppendClipboardRow(std::string& text) const;

    // Fields, in declared order; the comments give the dictionary names.
    CPoleCalibration m_poleCalibration;
    std::string m_strNumSt;   // NUMST
    std::string m_strReprise; // REPRISE
    std::string m_strCode;    // CODE
    std::int32_t m_nAux1 = 1;
    std::int32_t m_nAux2 = 1;
    std::uint16_t m_nFlags = 0;
    double m_dV0 = 0.0;          // gon
    double m_dHt = 0.0;          // HT
    double m_dLongitudeSt = 0.0; // rad
    std::uint32_t m_nLongitudeTag = 0;
    double m_dLatitudeSt = 0.0; // rad
    std::uint32_t m_nLatitudeTag = 0;
    double m_dHauteurSt = 0.0;
    double m_dXst = 0.0, m_dYst = 0.0, m_dZst = 0.0;
    double m_dX0st = 0.0, m_dY0st = 0.0, m_dZ0st = 0.0;
    double m_dTilt = 0.0, m_dTiltDirection = 0.0; // rad, from the field-book importers; not stored
    double m_dExtra[3] = {0.0, 0.0, 0.0};         // cleared and copied only
    std::unique_ptr<CVisee> m_pVisee;             // the observation that draws the station's code; owned
    double m_dXPrec = 0.0, m_dYPrec = 0.0, m_dZPrec = 0.0;
    std::string m_strAppareil; // APPAREIL
    std::string m_strNoSerie;  // NOSERIE
    std::string m_strMarque;   // MARQUE
    platform::DateTime m_date;

private:
    friend class CStationDocument; // keeps the deferred-drawing mark
    void Store(platform::Archive& ar) const;
    void Load(platform::Archive& ar);
    void Refresh();
    void ApplyEditOnce(const CStationVavo& before, std::vector<const CStationVavo*>& visited);
    void TakeKnownState(const CStationVavo& from);

    CStationDocument* m_pDocument = nullptr;
    bool m_bDrawingDeferred = false; // a push to the drawing waits for the end of a read
};
