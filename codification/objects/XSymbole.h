// The object of a symbol code: a block placed, scaled and turned by its
// nodes (one node, or two or three that fit the block's reference points).
#pragma once

#include "codification/objects/XCode.h"

#include <array>
#include <vector>

class CCodeAssocieDesc;
class CCodeVertex;
class XAttrib;
class XInsert;
class XMLeader;

class XSymbole : public XCode {
    KST_DECLARE_SERIAL(XSymbole)

public:
    XSymbole();
    // For the code: its name and the ordering word of its first offset.
    explicit XSymbole(const CCode& code);

    Kind GetCodedKind() const override { return Kind::Symbole; }
    bool IsCodeLineOrSymbol() const override { return true; }
    // False without its code or for a symbol code without option 0; else
    // nodes and a last link of 0 or 2.
    bool IsOpen() const override;

    void Serialize(platform::Archive& ar) override;
    // Each node through a working copy of the symbol code, or of the
    // substitute for its node count (25310 in the status line); 53290
    // without either, 53490 for a code of another kind. A working code that
    // closes before the last node leaves 53491 and the remaining nodes go.
    bool Regenerate(int mode) override;
    // Each node's symbol along its tangent relative to its station.
    void OrientNodeSymbols() override;

    // DeleteVertex without associated nodes; the symbol then leaves the open
    // code that placed it. True when the symbol went with the node.
    bool DeleteSymbolVertex(CCodeVertex* node, bool ask);
    // For a symbol made by an associated code: the object of its first
    // node's pivot; none otherwise.
    XCode* GetPivotObject() const;
    // A first frame vector off zero in X or Y: the symbol is displaced.
    bool IsDisplaced() const { return m_frame[0][0] != 0 || m_frame[0][1] != 0; }
    // The label follows the symbol displacement of the first node.
    bool GetLabelDisplacement(double& dx, double& dy) const override;
    void SetLabelDisplacement(double dx, double dy) override;

    // --- edits from the drawing (XCodeEdits.cpp) ---------------------------
    // The first node's symbol displacement moved by to - from (an open
    // symbol is not moved: message); the graphics follow at regeneration.
    void Move(const double from[3], const double to[3]) override;
    // A new symbol (not in the drawing) on copies of the nodes moved by
    // to - from, hung where the source nodes hang; none without node.
    XEntity* Copy(const double from[3], const double to[3]) override;
    // The nearest answer of the graphics asked in mode 0, in plan from (px,
    // py); when none answers, asked again in the caller's mode when it is
    // not 0.
    bool GetNearestPoint(double px, double py, double bearing, double* outX, double* outY, double* outBearing,
                         int mode) const override;
    // The first node's displacement in the drawing; (0, 0) without node.
    int GetSymbolDisplacement(double& dx, double& dy) const override;
    using XEntity::SetSymbolDisplacement;
    void SetSymbolDisplacement(double dx, double dy);
    void SetSymbolDisplacementZ(double dz) override;
    // Every node's displacement rotation.
    void SetSymbolRotation(double rotation) override;

    // --- placement (XSymbolePlacement.cpp) -------------------------------
    // A vector of the block (block units) in the drawing: scaled by the
    // first node's scales and turned by its tangent; unchanged without nodes.
    void ToWorld(const double in[3], double out[3]) const;
    // The insert on the first node: its insertion reference there, moved by
    // the node's symbol displacement, turned by its tangent plus its
    // displacement rotation, at its scales. The object's insertion follows.
    void PlaceInsert(XInsert& insert);
    // Where the insert goes: the first node less the turned insertion
    // reference, moved by the node's symbol displacement.
    void InsertionPoint(double& x, double& y) const;
    // The points a grip of node n (1-based) may put on that node: the
    // characteristic points of the code's block, in the block's units and
    // placed in the drawing (plan, height 0); none for a missing node, a
    // node of link 1, a code not oriented or a label.
    int GetGripCandidates(int node, std::vector<std::array<double, 3>>& block,
                          std::vector<std::array<double, 3>>& drawing) const;
    // The leader's arrow where the insert would go, its text turned as the
    // insert would be; no scale.
    void PlaceMLeader(XMLeader& leader) const;
    // Rotation and X scale (and Y equal to it with both) that bring the
    // reference point onto the node, the insertion reference held on the
    // first node; Newton steps, at most 99, each below 1e-5 to succeed.
    // Failing leaves every node as it was.
    bool FitToTwoNodes(CCodeVertex* node, int reference, bool bothScales, bool withExcLigne = true);
    // With exactly three nodes: rotation and both scales, the third node
    // across the axis on the third reference point.
    bool FitToThreeNodes(bool withExcLigne = true);
    void SetAllTangents(double angle);

    // Reference points of the block: insertion, second point, third point
    // and the third's working copy.
    double m_ref[4][3] = {};
    // The next regeneration asks the block's attributes even though it
    // rebuilds the symbol (the "Attributs" command).
    bool m_bAttributeEntry = false;
    // The symbol waits for its reference line's vertex to be final.
    bool m_bWaiting = false;

    // The four frame vectors the symbol generation computes.
    double m_frame[4][3] = {};
    // The open code whose placed symbols hold this one; none.
    CCode* m_pPlacingOpenCode = nullptr;
    std::uint16_t m_nGeneration1 = 0, m_nGeneration2 = 0;
    // Attribute values of the block, each "TAG:value[placement]".
    std::vector<std::string> m_arrAttributes;
    // The value the symbol holds for the attribute's tag goes into the
    // attribute: 1, or 0 when it holds none (a text without its bracketed
    // placement holds none).
    int ApplyAttributeValue(XAttrib& attribute) const;
    // The attribute's current value replaces the text of its tag, which
    // moves to the end of the list and keeps its placement.
    void StoreAttributeValue(const XAttrib& attribute);
    double m_dScale[3] = {1, 1, 1};
    // The associated code that made the symbol at another object's node.
    const CCodeAssocieDesc* m_pCreatingAssociated = nullptr;

private:
    // The nodes already moved by their own P and X operators, so that a
    // later fit does not move them twice.
    std::vector<const CCodeVertex*> m_shifted;
    bool Solve(int unknowns, CCodeVertex* second, const double ref2[3], CCodeVertex* third, const double ref3[3],
               bool bothScales, bool withExcLigne);
};
