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

    // Each node's length from the start, slope and tangent along the axis.
    void UpdateNodeMeasures();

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
