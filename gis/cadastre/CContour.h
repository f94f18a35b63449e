// A parcel boundary of the cadastral functions: a polyline whose vertices
// are linked, one link each, to the observations of the known points they
// stand on, with its name, its point description (the point-list text of
// its vertices) and its colour.
//
// The links say which point a vertex is: the point description is built
// from them, and a vertex inserted on the boundary is first given its point
// (an existing observation of that name made known, or a new known point
// at the foot), asked for through the known-point dialog of the document.
#pragma once

#include "platform/archive/Serializable.h"
#include "surfaces/entities/XPolyline.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CVisee;

// The link of one boundary vertex: the observation the vertex stands on,
// the vertex, the link that follows it on the boundary (the last of a
// closed boundary is followed by the first), and the note shown in the link
// list.
class CContourLiaison : public platform::Serializable {
    KST_DECLARE_SERIAL(CContourLiaison)

public:
    CVisee* m_pVisee = nullptr;
    XVertex* m_pVertex = nullptr;
    CContourLiaison* m_pLinked = nullptr;
    std::int32_t m_nValue1 = 0;
    std::int32_t m_nValue2 = 0;
    std::string m_strName;

    // Both segments run between the same two observations, in either
    // order, with the same arc (radii within 0.01) or none.
    bool IsSameSegment(const CContourLiaison& other) const;
    // A new link with the note and the two values, without observation,
    // vertex or successor.
    std::unique_ptr<CContourLiaison> Duplicate() const;
    // "point\tnext\tcourbe|droit\tnote", the row of the link list.
    std::string GetRow() const;

    // The observation goes by its place in the field book; the vertex and
    // the successor are the contour's to give back.
    void Serialize(platform::Archive& ar) override;
};

class CContour : public XPolyline {
    KST_DECLARE_SERIAL(CContour)

public:
    CContour();
    ~CContour() override;

    // Appends a link of the vertex (a vertex of this boundary) to the observation.
    CContourLiaison* AddLink(XVertex* vertex, CVisee* visee);
    // A link for the new vertex to the observation, right after the link of
    // vertex a; false, nothing done, when a has none.
    bool InsertLinkAfter(const XVertex* a, XVertex* inserted, CVisee* visee);
    // Takes out and deletes the link of the vertex, if it has one.
    void DeleteVertexEntry(const XVertex* vertex);
    // The link of a vertex, none when it has none.
    CContourLiaison* FindLink(const XVertex* vertex) const;
    const std::vector<std::unique_ptr<CContourLiaison>>& Links() const { return m_links; }

    // Chains every link to the next, the last to the first when closed.
    void ChainLinks();
    // Vertices and links made again from the point-list text; null (the
    // contour left empty) when it does not parse into two points or more,
    // or when the contour is in no survey document.
    CContour* RebuildFromPoints();
    // The first link on the observation moves its vertex onto it; false when none.
    bool SyncVertexWithVisee(const CVisee& visee);
    void RemoveLinkOfVertex(const XVertex* vertex) { DeleteVertexEntry(vertex); }
    // Every parcel forgets the contour and the survey document's contour
    // array lets it go, once it has left the drawing.
    void RemoveFromDatabase() override;
    // Read back, the links take the vertices in order; a contour whose links
    // outnumber its vertices, or one of a file that kept no vertices, is
    // made again from its point-list text.
    void Serialize(platform::Archive& ar) override;

    // "name\tcolour\tpoint list", the row of the contour list.
    std::string GetRow() const;

    // Where a link of another boundary falls on a segment of this contour
    // (0.01 for its vertex, 0.005 for its successor's) more than 0.0001 from
    // the segment's ends, a vertex is put there, linked to that link's
    // observation, so that both boundaries share the point; the number of
    // vertices put in (0, 1 or 2).
    static int InsertLinkVertex(CContour& contour, const CContourLiaison& link);
    // Moves the vertex onto the contour: to the nearest foot on a segment,
    // else to a contour vertex nearer than 1.0; false when it stays.
    static bool SnapVertex(const CContour& contour, XVertex& vertex);

    // Rebuilds the point description from the links.
    void UpdatePointsDescription();
    // From the links in order, each giving its point's name and its vertex's
    // arc; false (no beep) at a link without observation or with no vertex
    // of the boundary, the text holding what was built so far.
    bool GetPointsDescription(std::string& text) override;

    // The known-point dialog (417) on a point name, a code and the update
    // switch, false on Cancel; without one no point can be asked for and
    // no vertex is inserted.
    using KnownPointDialog = std::function<bool(std::string& point, std::string& code, int& update)>;
    static void SetKnownPointDialog(KnownPointDialog dialog);

    std::string m_strName;
    // Not part of the contour's record: the site keeps the owners apart,
    // after the records that other readers know (CKestDoc::Store).
    std::string m_strOwner;
    std::string m_strPointsDescription;
    std::string m_strComment;
    std::int32_t m_nColor = 7;

protected:
    bool PlaceInsertedVertex(const double foot[3], double at[3]) override;
    void VertexInserted(XVertex& after, XVertex& inserted) override;
    // The vertex's link goes with it, and the description is made again.
    void VertexLeaving(const XVertex& vertex) override;

private:
    bool HoldsVertex(const XVertex* vertex) const;
    bool m_bDescribing = false;

    std::vector<std::unique_ptr<CContourLiaison>> m_links;
    // The point chosen for the vertex being inserted.
    CVisee* m_pInsertedPoint = nullptr;
};
