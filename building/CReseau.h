// A constraint network of a floor-plan sketch: a name, its vertices and its
// constraints, solved by least squares into coordinates and fitted onto the
// survey points it sits on.
//
// The members are drawing entities that the document's entity list owns;
// the network's lists only point at them (intermediate vertices first), and
// DeleteAll takes them out of the document and destroys them. The parts made
// by SplitConnected share the members of their network and own nothing.
#pragma once

#include "platform/archive/Serializable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CReseauDocument;
class CViseeDocument;
class XContrainte;
class XEntity;
class XEntityDocument;
class XPolyline;
class XSommetReseau;

class CReseau : public platform::Serializable {
    KST_DECLARE_SERIAL(CReseau)
public:
    CReseau() = default;
    explicit CReseau(std::string name) : m_strName(std::move(name)) {}
    ~CReseau() override;
    CReseau(const CReseau&) = delete;
    CReseau& operator=(const CReseau&) = delete;

    // Takes the network's constraints and vertices out of the document and
    // deletes them; the network itself is deleted by its owner afterwards.
    virtual void RemoveConstraints() { DeleteAll(true); }

    // The name, then the vertex and constraint lists; on reading, the
    // parents of intermediate points are found again (or repaired).
    void Serialize(platform::Archive& ar) override;

    // Editing.
    void AddContrainte(XContrainte* constraint, bool atHead = false);
    XSommetReseau* GetOrCreateSommet(double point[2], bool intermediate = false, bool alwaysNew = false);
    XSommetReseau* FindSommet(double point[2], double tolerance) const;
    XContrainte* HitTestDistance(const double point[2], double out[2], double tolerance) const;
    void DeleteAll(bool removeFromDocument);
    // The sketch's own removal of one member, with what hangs on it.
    void DeleteContrainte(XContrainte* constraint);
    void DeleteSommet(XSommetReseau* vertex);
    bool GetExtents(double box[6]) const;
    bool HasFixedVertex() const;
    virtual bool Translate(const double from[2], const double to[2]);
    virtual int CopyTranslated(const double from[2], const double to[2]);
    virtual bool Rotate(const double centre[2], double angle);
    virtual void UpdateGeometry();
    // Every link of two vertices or more becomes a polyline of the DWG drawing.
    void ConvertLinksToLines();

    // Solving.
    int Compute();
    void SplitConnected(std::vector<std::unique_ptr<CReseau>>& parts) const;
    int SolveLeastSquares();
    void UndoCompute();
    // Carries each connected part onto its survey points by a plane
    // similarity when the points moved and the fit is tight.
    void FitToKnownPoints();

    // The closed room around the point, walked along the link constraints
    // with the point on the right: the vertices met (the start first and
    // last) and one polyline vertex each, arcs where an arc constraint
    // bounds the room. 1 when the walk closed, else 0 with the part walked.
    // A link of fewer than two vertices throws std::invalid_argument.
    int TraceContour(const double point[2], std::vector<XSommetReseau*>& vertices, XPolyline& polyline);

    bool HoldsSommet(const XSommetReseau* vertex) const;
    bool HoldsContrainte(const XContrainte* constraint) const;

    // The document the network belongs to (the current one when none was given).
    XEntityDocument* GetDocument() const;
    CReseauDocument* GetReseauDocument() const;
    CViseeDocument* GetViseeDocument() const;
    void MarkModified() const;

    // Missing coordinates read from a file take 101.0, 102.0 ... from one
    // counter of the program; Replaced counts them since the last reset.
    static double ReplaceMissing(double value);
    static void ResetMissingCounter(double start = 100.0);
    static int TakeMissingCount();
    // The network whose lists are being read (its members take it as owner).
    static CReseau* ReadingReseau();

    std::vector<XSommetReseau*> m_lstSommets;   // not owned
    std::vector<XContrainte*> m_lstContraintes; // not owned
    bool m_bSolved = false;
    std::string m_strName;
    XEntityDocument* m_pDoc = nullptr;

private:
    void AddSommetOrdered(XSommetReseau* vertex);
    void ResolveParents();
    void DestroyMember(XEntity* member, bool removeFromDocument);
    void AddTemporaryArcLinks();
    void RemoveTemporaryArcLinks();
};
