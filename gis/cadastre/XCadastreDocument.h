// What the cadastral model asks of the survey document that holds it.
//
// The survey document lives above gis/cadastre: a contour, a cadastral
// modification document and the cutting of the daughter parcels reach it
// through this interface, which the document implements. The document's
// drawing owns the contours and the cadastral documents (they are entities
// of its list); the two arrays below only refer to them, in creation order.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CContour;
class CVisee;
class XDMPC;
class XParcelle;
class XPolyline;

class XCadastreDocument {
public:
    virtual ~XCadastreDocument() = default;

    // Files the entity in the drawing on layer "0" (the drawing taking it
    // over), appends it to its array and marks the document and its drawing
    // changed.
    virtual void AddContour(std::unique_ptr<CContour> contour) = 0;
    virtual void AddDMPC(std::unique_ptr<XDMPC> document) = 0;
    // Take the first equal entry out of the array; the entity stays in the drawing.
    virtual void RemoveContour(const CContour* contour) = 0;
    virtual void RemoveDMPC(const XDMPC* document) = 0;
    virtual const std::vector<CContour*>& GetContours() const = 0;
    virtual const std::vector<XDMPC*>& GetDMPCs() const = 0;
    // The first contour of that exact name; null when none.
    CContour* FindContour(std::string_view name) const;
    // Every attachment point of every document naming the old point names the new.
    void RenamePointInDMPCs(const std::string& oldName, const std::string& newName) const;
    // Every contour linked to the observation rebuilds its point-list text.
    void UpdateContoursUsingVisee(const CVisee& visee) const;
    std::vector<CContour*> GetContoursUsingVisee(const CVisee& visee) const;
    // A contour leaving the drawing: no parcel of any document refers to it
    // any more, and it leaves the contour array.
    void ForgetContour(const CContour* contour);
    // The first parcel (mother or daughter) of any document that uses the
    // contour, cadastral or field; null when none.
    XParcelle* FindParcelUsing(const CContour* contour) const;

    // The survey document changed (its drawing too).
    virtual void MarkCadastreModified() = 0;

    // What the insertion of a known point on a boundary asks of the field
    // book: the next free point name, the observation of a name (null when
    // none), an observation made known in plan and redrawn, and a new one
    // filed at the end of the field book (the one kept, null when refused).
    virtual std::string NextFreePointName() const = 0;
    virtual CVisee* FindVisee(std::string_view point) const = 0;
    virtual void MakeKnownAndRedraw(CVisee& visee) = 0;
    virtual CVisee* FileVisee(std::unique_ptr<CVisee> visee) = 0;

    // Rebuilds the polyline's vertices from a point-list text, each vertex
    // with the observation it stands on (null for a point given by its
    // coordinates); the number of points, 0 when the text does not parse.
    virtual int ParsePointsOf(std::string_view text, XPolyline& polyline,
                              std::vector<CVisee*>& visees) const = 0;
};
