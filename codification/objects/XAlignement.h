// The object of a line code: a line through its nodes. Its first graphic is
// the axis polyline through the nodes, the others the lines, blocks, hatches
// and texts of the code's offsets.
//
// An alignment keeps three lists of other objects, none owned: the objects
// linked to it (each once), the objects hung on its offsets and the
// alignments it hangs on (its carriers). Hanging an alignment on another
// makes an entry on both sides; every entry is taken out on both sides when
// either object goes.
#pragma once

#include "codification/objects/XCode.h"
#include "codification/objects/XDeportAssocie.h"

#include <numbers>

class XAlignement : public XCode {
    KST_DECLARE_SERIAL(XAlignement)

public:
    // Generation flag: the offsets lie on the other side.
    static constexpr std::uint16_t kOtherSide = 8;

    XAlignement();
    // For the code: its name, the ordering word of its first offset, and the
    // offsets on the other side with otherSide.
    XAlignement(const CCode& code, bool otherSide);
    // Leaves its associated objects and its carriers before the object goes.
    ~XAlignement() override;

    Kind GetCodedKind() const override { return Kind::Alignement; }
    bool IsCodeLineOrSymbol() const override { return true; }
    // Nodes, and a last link none of -9, 0, 3, 4, 8, 9.
    bool IsOpen() const override;
    void ClearGraphics() override;
    // Each node through a working copy of the line code: the code of the
    // name less its last character, then the alignment substitute, stand in
    // for a lost code (else 53290; 53489 for a code of another kind). The
    // nodes after a closing link go.
    bool Regenerate(int mode) override;
    // Each node's symbol along the axis at its vertex.
    void OrientNodeSymbols() override;
    // Every graphic whatever its layer (the axis only when visible), then
    // the direction arrow.
    void Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) override;
    // Where the direction arrow stands and where it points: at the last
    // node, along the axis's last segment (its tangent after an arc), (1,
    // 0, 0) without one; false, no arrow, without nodes or once the last
    // link closes or ends the line.
    bool GetArrow(double point[3], double direction[3]) const;

    void Serialize(platform::Archive& ar) override;
    // After reading: each offset entry takes the object find gives for its
    // identity (an entry naming none goes); the carriers follow from the
    // offsets of the other alignments, so those read are let go.
    void ResolveArchivedOffsets(XCode* (*find)(std::uint64_t, const void*), const void* context);

    // The axis segment nearest to the point among those whose perpendicular
    // foot (arcs: radial projection, the point inside the circle) falls on
    // them: its distance and its direction there; false when none does.
    bool GetNearestDirection(const double point[2], double& distance, double& angle) const;

    // Each node's length from the start, slope and tangent along the axis.
    void UpdateNodeMeasures();

    // --- edits from the drawing (XCodeEdits.cpp) ---------------------------
    // A new alignment (not in the drawing) through copies of the nodes moved
    // by to - from, regenerated; none without a node to copy.
    XEntity* Copy(const double from[3], const double to[3]) override;
    // The axis offset, filed in the drawing by the axis: returned as a plain
    // polyline, or, when the user makes it a coded object, gone (none).
    XEntity* Offset(const double point[2], double distance, bool ask = false) override;
    // The axis's end nearest the pick brought onto a boundary: the end
    // node's prolongation (or its perpendicular, away from 0) grows by what
    // the axis grew; the alignment regenerates.
    bool ExtendToEntity(const double pick[2], double out[3], const std::vector<XEntity*>& boundaries,
                        int extra) override;
    // The nearest answer, in plan from (px, py), of the polylines and the
    // end lines among the graphics.
    bool GetNearestPoint(double px, double py, double bearing, double* outX, double* outY, double* outBearing,
                         int mode) const override;
    // The line between the two ends, farthest apart, of the open polylines
    // at the start (or end), on the main offset's layer; nothing when the
    // object has that line already or the code is not a line code (a beep).
    void CloseEnds(bool atStart);
    // The direction arrow, labelled with the name of the open code building
    // the alignment when the options show it; false when none is drawn.
    bool DrawArrowWithCode(XDeviceContext& dc, const XEntityView& view);
    // The node of the axis segment under the point (within 0.01); -2 when
    // none. usedPrevious tells whether it came from the vertex before.
    int FindVertexAtPoint(const double point[3], bool* usedPrevious = nullptr) const;
    // Cut at the node under the point, without duplication.
    void SplitAt(double point[2]) override;
    // Cut after node n (1-based): the first n nodes go to a new alignment
    // in the same layer; with duplicate the cut node also starts this one.
    // At the last node of a closed alignment, without duplicate: reopened.
    // Returns the new alignment (owned by the drawing when this one is in
    // it), none when nothing was cut.
    XAlignement* SplitAtVertex(int n, bool duplicate);
    // The other alignment's nodes and links are appended to this one, the
    // other goes; every entry that named it names this one.
    bool MergeWith(XAlignement* other);

    // False, nothing changed, when the object is linked already.
    bool AddLinkedObject(XCode* object);
    // False when it was not linked.
    bool RemoveLinkedObject(XCode* object);
    const std::vector<XCode*>& GetLinkedObjects() const { return m_linkedObjects; }
    // Hangs the object at the offset; a hung alignment also lists this one
    // among its carriers.
    void AddAssociatedOffset(std::uint32_t index, XCode* object);
    // Every entry, and the carrier entries naming this one in the hung alignments.
    void ClearAssociatedOffsets();
    // Every carrier entry, and the entries naming this one in the carriers.
    void ClearCarriers();
    const std::vector<std::unique_ptr<XDeportAssocie>>& GetAssociatedOffsets() const {
        return m_associatedOffsets;
    }
    const std::vector<std::unique_ptr<XDeportAssocie>>& GetCarriers() const { return m_carriers; }
    // Every entry naming the object, which is going.
    void ForgetObject(const XCode* object);

    // The line across the start (or end) of the open offset lines and the
    // axis, on the main offset's layer; none with fewer than two such ends
    // or when the object has that line already.
    void BuildEndLine(const CCode& code, bool start);
    // 0: the axis is neither drawn nor written to vector output.
    std::uint8_t m_bAxisVisible = 1;
    XEntity* m_pStartGraphic = nullptr;
    XEntity* m_pEndGraphic = nullptr;
    double m_dStartTangent = std::numbers::pi / 2, m_dEndTangent = std::numbers::pi / 2;
    std::uint16_t m_nGenerationFlags = 0;

private:
    std::vector<XCode*> m_linkedObjects;
    std::vector<std::unique_ptr<XDeportAssocie>> m_associatedOffsets;
    std::vector<std::unique_ptr<XDeportAssocie>> m_carriers;
};
