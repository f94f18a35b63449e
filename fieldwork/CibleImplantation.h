// The stake-out record of a line or a polyline: which way the object is
// staked out (its direction, offsets at the ends of a segment, the point
// nearest the rod, offsets at a chainage), the current segment, and the
// target computed from them.
//
// The staked entity owns its record (XEntity::GetStakeOut) and
// keeps it from one stake-out to the next. Chainages along a polyline come
// from a table of cumulative lengths built once per polyline shape, so that
// stepping along an axis of many vertices never walks them.
#pragma once

#include "entities/XEntity.h"

#include <cstdint>
#include <memory>
#include <vector>

class XLine;
class XPolyline;
class XVertex;

// The cumulative lengths of a polyline's segments, vertex by vertex; the
// closing segment of a closed polyline is the last one.
class CImplantationAxe {
public:
    explicit CImplantationAxe(const XPolyline& polyline);
    // Still describes the polyline (same vertices, same closed flag).
    bool Matches(const XPolyline& polyline) const;

    std::size_t VertexCount() const { return m_vertices.size(); }
    std::size_t SegmentCount() const;
    const XVertex& Vertex(std::size_t i) const { return *m_vertices[i]; }
    // The vertex that ends segment i (the first one for the closing segment).
    std::size_t SegmentEnd(std::size_t i) const { return i + 1 < m_vertices.size() ? i + 1 : 0; }
    // Length from the first vertex to the start of segment i; i = SegmentCount() gives the whole length.
    double LengthTo(std::size_t i) const { return m_lengths[i]; }
    double Length() const { return m_lengths.back(); }
    bool IsClosed() const { return m_bClosed; }
    // The segment holding the length (the earlier one at a vertex between two).
    std::size_t SegmentAt(double length) const;
    // The point, its bearing (radians) at a length in [0, Length()]; false outside.
    bool PointAt(double length, double point[3], double& bearing) const;
    bool PointAt(double length, double point[3], double& bearing, std::size_t& segment) const;
    // The point of the axis nearest in plan to the position, with its length;
    // vertex is the index of the vertex the point is, or -1 inside a segment.
    double Nearest(const double position[3], double nearest[3], double& length, std::ptrdiff_t& vertex) const;
    // The first vertex standing within 1e-5 in plan of the point, -1 when none.
    std::ptrdiff_t FindVertex(const double point[3]) const;

private:
    const XPolyline* m_pPolyline;
    std::vector<const XVertex*> m_vertices;
    std::vector<double> m_lengths;
    bool m_bClosed = false;
};

class CibleImplantation : public XEntityStakeOut {
public:
    enum Mode {
        kFile = 0,  // direction of the segment
        kLigne = 1, // nearest point of the axis
        kDeportFinAvant = 2,
        kDeportDebutArriere = 3,
        kDeportDebutDroite = 4,
        kDeportDebutGauche = 5,
        kDeportDebutAvant = 6,
        kDeportFinArriere = 7,
        kDeportFinDroite = 8,
        kDeportFinGauche = 9,
        kPKDroite = 10,
        kPKGauche = 11,
    };

    explicit CibleImplantation(XEntity* entity);

    // The record an entity carries, created (mode 1) when it has none; null
    // for an entity that is neither a line nor a polyline.
    static CibleImplantation* Get(XEntity* entity);
    static CibleImplantation* GetOrCreate(XEntity* entity, bool* created = nullptr);

    XPolyline* Polyline() const;
    XLine* Line() const;
    // The cumulative table of the polyline staked out, rebuilt when its shape changed; null for a line.
    const CImplantationAxe* Axe();
    // Makes the polyline's segment i current (its two vertices become the first and second points).
    void SetSegment(std::size_t i);
    std::size_t Segment() const { return m_nSegment; }
    // The current segment index checked against the first point (an edit of
    // the polyline can move it); the first matching vertex otherwise.
    std::size_t CheckSegment();
    bool HasOffset() const { return m_dDeport != 0.0 || m_bPente != 0; }
    bool IsOffsetMode() const { return m_nMode >= 2 && m_nMode <= 9; }
    bool IsPKMode() const { return m_nMode == kPKDroite || m_nMode == kPKGauche; }
    // A staked terrain mesh has no axis: its own Z offset lives in the step
    // origin's field.
    double& OffsetMnt() { return m_dOriginePas; }
    double OffsetMnt() const { return m_dOriginePas; }

    std::int32_t m_nMode = kLigne;
    double m_ptDebut[3] = {0, 0, 0};
    double m_ptFin[3] = {0, 0, 0};
    double m_ptCible[3] = {0, 0, 0};
    double m_ptBase[3] = {0, 0, 0};
    // Plan unit vector (X, Y); the third word holds the cross slope or the rise.
    double m_direction[3] = {0, 0, 0};
    double m_dPK0 = 0;        // "PK0"
    double m_dPK = 0;         // current PK
    double m_dPas = 0;        // "Pas"
    double m_dOriginePas = 0; // step origin
    double m_dDeport = 0;     // offset
    double m_dDeportZ = 0;    // height offset
    double m_dDevers = 0;     // cross slope
    double m_dPente = 0;      // design slope of "Entrée en terre"
    std::int32_t m_bPente = 0;
    std::int16_t m_bSuiviCanne = 0;
    std::int32_t m_bSommet = 0;
    double m_dEchelleOnglet = 1.0;
    XEntity* m_pEntity = nullptr;

private:
    std::size_t m_nSegment = 0;
    std::unique_ptr<CImplantationAxe> m_axe;
};

// Base point, offset direction and target of the record's mode.
void UpdateCibleImplantation(CibleImplantation& r);
// The offset direction (and the mitre scale at an inner vertex).
void ComputeDirectionImplantation(CibleImplantation& r);
// The base point of the record's mode only, the PK reset when out of range.
void ComputeBaseImplantation(CibleImplantation& r);

// Segment stepping on a polyline (nothing on a line); each recomputes the record.
void ImplantationPremierSegment(CibleImplantation& r);
void ImplantationDernierSegment(CibleImplantation& r);
void ImplantationSegmentPrecedent(CibleImplantation& r);
void ImplantationSegmentSuivant(CibleImplantation& r);
// PK stepping in modes 10 and 11; each recomputes the record.
void ImplantationPKSuivant(CibleImplantation& r);
void ImplantationPKPrecedent(CibleImplantation& r);
// The offset positions of modes 2..9 (and 10 <-> 11).
int ImplantationPositionSuivante(int mode);
int ImplantationPositionPrecedente(int mode);

// The distance in plan from the position to the axis (a line or a
// polyline), with the nearest point, its PK from the first vertex and
// whether it is an inner vertex; -1 when the entity is no axis.
double GetNearestPointOnAxe(XEntity* axe, const double position[3], double nearest[3], double& pk,
                            std::int32_t& sommet, CibleImplantation* record = nullptr);
