// What a station asks of the document that owns it: the station array, the
// observations, and the drawing mirror.
//
// The survey document lives above the computations and implements this
// interface (which extends what observations ask of it). The document owns
// its stations and observations and outlives them; a station keeps a plain
// pointer to its document. The look-ups are the document's own, written once
// here over the two arrays.
#pragma once

#include "fieldbook/CViseeDocument.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CCalculVavo;
class CStationVavo;

class CStationDocument : public CViseeDocument {
public:
    virtual std::size_t GetStationCount() const { return 0; }
    virtual CStationVavo* GetStationAt(std::size_t) const { return nullptr; }
    // Pushes the station to its mirror in the drawing database (DWG or DGN by
    // the mode); while the drawing is deferred, marks it to be pushed then.
    virtual void UpdateDrawing(CStationVavo& station);
    using CViseeDocument::UpdateDrawing;

    // The first station whose name equals the text exactly; none for an empty name.
    CStationVavo* FindStation(std::string_view name) const;
    // The same without the empty-name test: an empty text finds a station without name.
    // Here a walk through the stations; a document may keep an index.
    virtual CStationVavo* FindStationByName(std::string_view name) const;
    // The drawing view's station labels (names, altitudes); false when the
    // document has no drawing view, and stations draw nothing.
    virtual bool GetStationLabels(bool& names, bool& altitudes) const { return false; }
    // A sighting's station, found by FindStation.
    CViseeStation* FindViseeStation(std::string_view name) const override;
    // The first observation of that point name that is designated as the next station (0x1000).
    CVisee* FindViseeWithFlag(std::string_view name) const;
    // The sightings of the point, first match in document order (from the
    // station when one is named; measured ones only when asked), all of them
    // into out when given.
    CVisee* FindVisees(std::string_view station, std::string_view point, bool measuredOnly,
                       std::vector<CVisee*>* out = nullptr) const;

    // Stations that a computation makes for its run: filed at the end (the
    // document takes it and station is emptied; a document without a station
    // array leaves it with the caller), and given back (none when the
    // document does not hold it).
    virtual void AppendStation(std::unique_ptr<CStationVavo>& station) {}
    virtual std::unique_ptr<CStationVavo> DetachStation(CStationVavo* station);

    // Resumed set-ups. Fix: a station without REPRISE takes the station its
    // name resumes, a REPRISE naming no station is emptied. Resolve: every
    // chain shortened to its first link; false after the message on a
    // REPRISE that names no station (the check stops there).
    void FixStationReprises();
    bool ResolveStationReprises();
    // A change of stations or computations: the modified and data-changed flags.
    virtual void MarkDataModified() {}
    // The instrument link runs and its drawing view works from this station.
    virtual bool IsInstrumentStation(const CStationVavo&) const { return false; }

    // The computation sheet, in sheet order.
    virtual std::size_t GetCalculCount() const { return 0; }
    virtual CCalculVavo* GetCalculAt(std::size_t) const { return nullptr; }
    // What a run of computations shows and brings up to date. The defaults
    // show nothing; the subsystems that keep the objects fill them in.
    virtual void SetCalculStatus(const std::string&) {}
    virtual void BeginCalculProgress() {}
    virtual void StepCalculProgress(int /*percent*/, const std::string&) {}
    virtual void EndCalculProgress() {}
    virtual void RecalculateReseaux() {}
    virtual void RefreshAllObservations() {}
    // The coded drawing follows the observations; false when nothing could be rebuilt.
    virtual bool RebuildCodedObjects() { return false; }
    virtual void RebuildTraverseLegs() {}

protected:
    // The observations, then the stations.
    void PushDeferredDrawing() override;
};
