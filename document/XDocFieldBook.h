// The field book of the survey document: its observations, stations and
// computations, the site header, the stake-out lists, the measured planes,
// the coordinate system and tolerances, and the filings and look-ups over
// them.
//
// A reader, a computation or a window that works on the field book takes
// this part of the document.
#pragma once

#include "compute/CCalculVavo.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "document/CHeader.h"
#include "document/XNameList.h"
#include "document/XObArray.h"
#include "document/XTolerance.h"
#include "fieldbook/CListeImplantation.h"
#include "fieldbook/CPolygonalSegment.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CProjectionPlane.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CCode;
class CKestDoc;
class CTableParametresProjection;
class XEntity;
class XPolyline;

class XDocFieldBook : public CStationDocument {
public:
    ~XDocFieldBook() override;

    // What this part asks of the whole document.
    virtual void SetModifiedFlag(bool modified = true) = 0;
    virtual void UpdateAllViews(const void* sender, int hint, const void* object = nullptr) = 0;
    virtual int ShowMessage(const std::string& text, unsigned int type) = 0;
    virtual const std::string& GetPathName() const = 0;
    virtual bool IsDwgMode() const = 0;
    virtual int PrintReportText(int destination, const std::string& text) = 0;

    // At the index when 0 <= index <= count - 1, else appended.
    virtual int InsertCalcul(std::unique_ptr<CCalculVavo> calcul, std::ptrdiff_t index) = 0;

    // What stations and observations ask of their document.
    std::size_t GetStationCount() const override {
        return static_cast<std::size_t>(m_arrStations.GetCount());
    }
    CStationVavo* GetStationAt(std::size_t i) const override {
        return m_arrStations.GetAt(static_cast<std::ptrdiff_t>(i));
    }
    std::size_t GetViseeCount() const override { return static_cast<std::size_t>(m_arrVisees.GetCount()); }
    CVisee* GetViseeAt(std::size_t i) const override {
        return m_arrVisees.GetAt(static_cast<std::ptrdiff_t>(i));
    }
    std::size_t GetCalculCount() const override { return static_cast<std::size_t>(m_arrCalculs.GetCount()); }
    CCalculVavo* GetCalculAt(std::size_t i) const override {
        return m_arrCalculs.GetAt(static_cast<std::ptrdiff_t>(i));
    }
    CAssociationEllipseProjection* GetCoordinateSystem() const override { return m_pCoordinateSystem.get(); }
    int GetProjectionPlaneCount() const override { return static_cast<int>(m_arrPlanes.size()); }

    // Recomputes every sighting from its station, with progress; asks about
    // a missing station (Escape ends the run).
    virtual void CalculVisees() = 0;

    // Forgets the coordinates computed from sightings and the computed set-ups.
    virtual void ClearComputedCoords() = 0;

    // Return sightings, distances and (with heights) height closures
    // against the tolerances; returns 1. With found, whether anything was
    // reported goes there and the closing box is left to the caller.
    virtual int VerifierCarnet(bool checkHeights, bool* found = nullptr) = 0;

    // Repeated points out of tolerance and near points within it; false
    // when stopped from its message box.
    virtual bool AnalyseDoublePoints() = 0;

    // A station made from the observation's point, filed at the end.
    virtual void AddStationFromVisee(const CVisee& visee) = 0;

    // Look-ups in the field book, first match in document order, names exact.
    // The index at or after start (-1 when none or start is past the end).
    virtual std::ptrdiff_t FindViseeFrom(std::string_view point, std::ptrdiff_t start) const = 0;
    virtual std::ptrdiff_t FindViseeIndex(std::string_view point) const = 0;
    virtual CVisee* FindViseeXY(double x, double y, bool knownOnly, double tolerance) const = 0;

    // By the JSON "ident" of the cloud device link.
    virtual CVisee* FindViseeByIdent(std::uint32_t ident) const = 0;
    virtual std::ptrdiff_t GetViseeIndex(const CVisee* visee) const = 0;
    virtual CVisee* FindNearestVisee(double x, double y, const CVisee* exclude) const = 0;

    // The sighting of (x, y, z) from the station, or a known point when the
    // station does not exist; none when an existing sighting was updated.
    virtual CVisee* AddViseeFromCoord(double x, double y, double z, const std::string& station,
                                      const std::string& point, const std::string& code, bool update,
                                      bool knownZ) = 0;

    // "(x, y[, z])" or a point name; -1.0 for what the text does not give.
    virtual bool GetPointCoord(double& x, double& y, double& z, std::string_view text) const = 0;
    virtual bool GetPointCoordXY(double& x, double& y, std::string_view text) const = 0;

    // The points a point formula names: names, ranges "A-B", coordinates
    // "(x, y[, z])" (temporary observations the list owns) and the point of
    // an arc token. 1 when the whole text was read, 0 after the message of
    // its first error (what was read before stays in the list). With a
    // polyline, each point added is also its vertex, the arc tokens shape
    // the edges they start, and a polyline ending on its first vertex closes.
    struct XPointList {
        std::vector<CVisee*> points;
        std::vector<std::unique_ptr<CVisee>> temporaries;
    };
    virtual int ParsePointFormula(std::string_view text, XPointList& list,
                                  XPolyline* polyline = nullptr) const = 0;

    // Deletes the temporary observations of the list and empties it.
    static void DeleteUnattachedEntities(XPointList& list);

    // Appends a station for each station name of the field book that no
    // station bears, with progress; the number appended.
    virtual int CreateMissingStations() = 0;

    // Without force a station that sightings use is kept, with a message;
    // the station the running instrument measures from is always kept.
    virtual bool DeleteStation(CStationVavo* station, bool force) = 0;

    // Stake-out lists. With rename, a list whose name is taken becomes
    // "name-1", "name-2" ... the first free one; the document owns it.
    virtual CListeImplantation* AddListeImplantation(std::unique_ptr<CListeImplantation> list,
                                                     bool rename) = 0;

    // Makes the list (or none) current, unmarking the old members and marking the new.
    virtual void SetCurListeImplantation(CListeImplantation* list) = 0;
    CListeImplantation* GetCurrentStakeOutList() const override { return m_pCurListeImplantation; }
    void SetCurrentStakeOutList(CListeImplantation* list) override { m_pCurListeImplantation = list; }
    virtual void RemoveViseeFromListes(CVisee* visee) = 0;

    // The traverse legs again from the whole field book.
    virtual void RebuildPolygonalSegments() = 0;

    // Mirrors every observation, then every station, that has none yet.
    virtual void WriteViseesToDrawing() = 0;
    virtual void WriteStationsToDrawing() = 0;

    // An empty station of this document at the index, clamped to 0 ... count
    // (count appends). Returns 1.
    virtual int InsertNewStation(std::ptrdiff_t index) = 0;

    // The same insertion under the name the station table calls it by.
    int InsertStation(std::ptrdiff_t row) { return InsertNewStation(row); }

    // Merge bits of AddVisee.
    enum : std::uint32_t {
        kMergeXY = 0x001,
        kMergeZ = 0x002,
        kMergeAz = 0x008,
        kMergeDsp = 0x010,
        kMergeDz = 0x200,
        kMergeCode = 0x400,
    };

    // Files an observation: 1 when it was inserted as a new entry (at the
    // position, appended when outside the field book; the document then
    // owns it and visee is empty), 0 when it was merged into existing
    // sightings (visee stays the caller's) or replaced a re-measured point
    // (visee is emptied). kept, when given, receives the observation the
    // field book holds for it. A sighting from an unknown station first
    // files that station.
    virtual int AddVisee(std::unique_ptr<CVisee>& visee, std::ptrdiff_t position,
                         std::uint32_t mergeFlags = 0, CVisee** kept = nullptr) = 0;

    // Files a station: 1 when inserted (the document owns it, station is
    // emptied); 0 when a station of the name took it over (update-only) or
    // already stands with the same instrument height; station stays the
    // caller's then.
    virtual int AddStation(std::unique_ptr<CStationVavo>& station, std::ptrdiff_t position,
                           bool updateOnly) = 0;

    // A field-book import files its sightings and stations by the
    // thousand: between Begin and End the filings find the sightings of a
    // point name through an index instead of walking the field book, with
    // the same first-match-in-order results. Nothing but the filings changes
    // names while a reader runs, so a station name the station index lacks
    // is not looked for among the stations either; calls nest.
    virtual void BeginFieldBookImport() = 0;
    virtual void EndFieldBookImport() = 0;

    // The station's ellipsoidal height from a GNSS sighting of its point.
    virtual void ComputeStationHeightFromGnss(CStationVavo& station) = 0;

    // An empty observation at the index, clamped to 0 ... count (count
    // appends). After the first, it takes the previous observation's station
    // and prism height and the next free point name after its point.
    virtual CVisee* InsertNewVisee(std::ptrdiff_t index) = 0;

    // Takes the observation out of the field book and hands it back.
    virtual std::unique_ptr<CVisee> RemoveViseeAt(std::ptrdiff_t index) = 0;

    // The first free name from the given one: its trailing number counted up
    // (from the number itself unless next) until no observation, no station
    // and no exclusion holds it. An empty name starts from the last point
    // that is neither a station ("ST...") nor holds a capital "I".
    virtual void GetNextFreePointName(std::string& name, bool next,
                                      const std::vector<std::string>* exclusions = nullptr) const = 0;

    // One known observation at each vertex of the entity (none: of the
    // selection) where none lies yet, numbered from a first number the user
    // confirms (proposed from firstNumber, made free); texts have none.
    // False when there is nothing to work on, or the number is cancelled or
    // empty.
    virtual bool ExtractSommets(XEntity* entity, const std::string* firstNumber = nullptr) = 0;

    // "GPS<n>", "REF<n>" and "ST<n>" with one more than the highest number
    // read after the prefix: GNSS bases count the stations only; references
    // count the field book's points, the extra observations and the
    // stations; stations count the stations and, unless stationsOnly, the
    // field book's points.
    virtual void GetNextGpsStationName(std::string& text) const = 0;
    virtual void GetNextReferenceName(std::string& text,
                                      const std::vector<CVisee*>* extra = nullptr) const = 0;
    virtual void GetNextStation(std::string& text, bool stationsOnly) const = 0;

    // The first station at or after index whose name begins with the prefix;
    // index is left on it. None: null.
    virtual CStationVavo* FindStationByPrefix(std::string_view prefix, std::ptrdiff_t& index) const = 0;
    virtual CStationVavo* GetStation(std::ptrdiff_t index) const = 0;

    // Appends the selected observations; answers the list's count.
    virtual std::size_t GetSelectedVisees(std::vector<CVisee*>& list) const = 0;

    // The field book's observations by increasing X, then Y; equal keys keep
    // their order.
    virtual std::vector<CVisee*> SortViseesByXY() const = 0;
    static void SortViseesByXY(std::vector<CVisee*>& list);

    // The measured planes. SelectPlane makes a plane current and opens its
    // session at the field book's end (an index outside the array changes
    // nothing); ClosePlaneSession files the session's 2D projection (a type-10
    // computation) when sights with angles followed, and leaves no plane
    // current; DeletePlaneProjection detaches the plane's observations and
    // moves those of later planes down (false when no plane has the name).
    virtual int GetCurrentPlaneIndex() const = 0;
    virtual void SelectPlane(int index) = 0;
    virtual void ClosePlaneSession() = 0;
    virtual bool DeletePlaneProjection(std::string_view name) = 0;

    // The coordinate-system table from "Gps.cfg"; false, with the table as
    // it was, when the file cannot be opened or is refused.
    static bool LoadProjectionTable(CTableParametresProjection& table);

    // Each deletes what it takes out.
    virtual void DeleteAllVisees() = 0;
    virtual void DeleteAllStations() = 0;
    virtual void DeleteAllCalculs() = 0;

    // The station names (when asked), then the field book's point names
    // (when asked), in their order, duplicates kept.
    virtual void FillNameCombo(XNameList& list, bool points, bool stations) const = 0;

    // Dialog 764 on the observation's knowledge (it edits a working copy and
    // writes it back on OK only); after OK the floor-plan vertex the point
    // anchors is fixed as the point now says. False on Cancel.
    virtual bool EditViseeConnaissances(CVisee* visee) = 0;
    std::function<bool(CVisee& visee, CKestDoc& doc)> m_viseeKnowledgeDialog;

    CHeader m_header;
    // The report file that the report output writes to when no pad view takes it.
    std::string m_szReportFile;
    XObArray<CVisee> m_arrVisees;
    XObArray<CStationVavo> m_arrStations;
    XObArray<CCalculVavo> m_arrCalculs;

    // An observation of the field book the user asked to measure again;
    // the next filing replaces it.
    CVisee* m_pAux20 = nullptr;
    XTolerance m_tolerance;

    // The coordinate system of the site; none until one is chosen.
    std::unique_ptr<CAssociationEllipseProjection> m_pCoordinateSystem;

    // The projection planes, and the current one (one of them, or none).
    std::vector<std::unique_ptr<CProjectionPlane>> m_arrPlanes;
    CProjectionPlane* m_pCurPlane = nullptr;
    XObArray<CListeImplantation> m_arrListesImplantation;
    CListeImplantation* m_pCurListeImplantation = nullptr;
    // While set, each new observation filed also joins the current stake-out list.
    bool m_bAux10 = false;

    // The traverse legs (the diagram of the drawing view); rebuilt, never stored.
    CPolygonalSegmentList m_lstOwned;

    // Set to 1 after coordinates changed.
    std::int32_t m_nCoordinatesComputed = 0;

    // Set while a field-book import started from the field book itself runs.
    bool m_bImportFromCarnet = false;

    // The site's data changed since it was last written (MarkDataModified
    // sets it, a save that wrote the drawing clears it).
    bool m_bDataModified = false;
};
