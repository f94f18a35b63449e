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
#include <string>
#include <string_view>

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

protected:
    // The observations, then the stations.
    void PushDeferredDrawing() override;
};
